#include "engine/documents/ScannerFile.h"

#include "engine/core/DbDecimal.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace {

constexpr int kMaxLineChars = 200;
// A line of 200 characters takes at most 800 bytes in UTF-8 or GB18030 (plus BOM and CR LF), so
// a read of this size always holds a whole acceptable line and a huge file is never held whole.
constexpr qint64 kLineReadCap = 1024;

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

struct RawLine {
    int number;
    QByteArray bytes;
};

// Blank in the file format's sense: the characters 1 to 32 (0 never reaches here).
bool isBlank(char16_t c)
{
    return c <= 32;
}

bool isBlankBytes(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) > 32)
            return false;
    }
    return true;
}

bool isBlankText(QStringView text)
{
    for (QChar c : text) {
        if (!isBlank(c.unicode()))
            return false;
    }
    return true;
}

qsizetype codePoints(QStringView text)
{
    qsizetype count = 0;
    for (QChar c : text) {
        if (!c.isLowSurrogate())
            ++count;
    }
    return count;
}

// Every character from 1 to 32 separates fields besides the chosen separator, and since blanks
// are skipped before the separator is looked for, a tab separator never yields an empty field.
QStringList splitLine(QStringView line, QChar separator)
{
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && isBlank(line[i].unicode()))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString field;
        if (line[i] == u'"') {
            // Runs to the closing quote (or the end of the line); a doubled quote stands for one.
            for (++i; i < n; ++i) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        field += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(line[i].unicode()) && line[i] != separator)
                ++i;
            field = line.sliced(start, i - start).toString();
        }
        fields << field;
        skipBlanks();
        if (i < n && line[i] == separator) {
            if (i + 1 == n)
                fields << QString();
            ++i;
            skipBlanks();
        }
    }
    return fields;
}

// Decodes every line with a fresh stateless decoder, so a sequence cut at a line's end is an error.
std::optional<QList<QString>> decodeAll(const QList<RawLine> &lines, const auto &makeDecoder)
{
    QList<QString> texts;
    texts.reserve(lines.size());
    for (const RawLine &line : lines) {
        QStringDecoder decoder = makeDecoder();
        QString text = decoder.decode(line.bytes);
        if (decoder.hasError())
            return std::nullopt;
        texts << text;
    }
    return texts;
}

} // namespace

ScannerFileResult readScannerFile(const QString &path, ScannerSeparator separator, int maxRows)
{
    const auto refusal = [&path](const QString &reason) {
        return ScannerFileError(QStringLiteral("无法导入文件“%1”：\n%2").arg(path, reason));
    };

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScannerFileError(QStringLiteral("无法打开文件“%1”：%2").arg(path, file.errorString()));

    // The lines are gathered raw first: whether the file is UTF-8 is decided over all of them.
    ScannerFileResult result;
    QList<RawLine> taken;
    bool hasBom = false;
    int lineNumber = 0;
    int overlongLine = 0;
    bool inBlankLine = false; // the last read stopped inside a line of blanks, however long
    while (!file.atEnd()) {
        QByteArray bytes = file.readLine(kLineReadCap);
        if (bytes.isEmpty())
            throw refusal(QStringLiteral("读取文件失败：%1").arg(file.errorString()));
        const bool whole = bytes.endsWith('\n') || file.atEnd();
        if (!inBlankLine) {
            ++lineNumber;
            if (lineNumber == 1 && bytes.startsWith(kUtf8Bom)) {
                hasBom = true;
                bytes.remove(0, kUtf8Bom.size());
            }
        }
        if (taken.size() >= maxRows) {
            if (!isBlankBytes(bytes)) {
                result.truncated = true;
                break;
            }
            inBlankLine = !whole;
            continue;
        }
        if (bytes.contains('\0'))
            throw refusal(QStringLiteral("文件含有空字符(NUL)，不是文本文件"));
        if (whole && bytes.endsWith('\n'))
            bytes.chop(1);
        if (whole && bytes.endsWith('\r'))
            bytes.chop(1);
        if (isBlankBytes(bytes)) {
            inBlankLine = !whole;
            continue;
        }
        if (inBlankLine || !whole) {
            // Earlier bad lines are reported first, so the lines before this one are still checked.
            overlongLine = lineNumber;
            break;
        }
        taken << RawLine{lineNumber, bytes};
    }
    file.close();

    const auto utf8 = [] {
        // A BOM further on is a character of its field, not a mark to drop.
        return QStringDecoder(QStringDecoder::Utf8,
                              QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    };
    std::optional<QList<QString>> texts = decodeAll(taken, utf8);
    if (!texts) {
        // A file that marks itself as UTF-8 is not second-guessed into another encoding.
        if (hasBom)
            throw refusal(QStringLiteral("文件以UTF-8标记开头，但内容不是有效的UTF-8文本"));
        if (!QStringDecoder("GB18030").isValid())
            throw refusal(QStringLiteral("文件不是UTF-8文本，而本系统不支持GB18030编码"));
        texts = decodeAll(taken, [] { return QStringDecoder("GB18030", QStringConverter::Flag::Stateless); });
        if (!texts)
            throw refusal(QStringLiteral("文件既不是有效的UTF-8文本，也不是有效的GB18030文本"));
    }

    const QChar separatorChar = separator == ScannerSeparator::Tab ? QChar(u'\t') : QChar(u',');
    for (qsizetype k = 0; k < taken.size(); ++k) {
        const int number = taken[k].number;
        const QString &text = (*texts)[k];
        if (codePoints(text) > kMaxLineChars)
            throw refusal(QStringLiteral("第%1行超过%2个字符").arg(number).arg(kMaxLineChars));
        const QStringList fields = splitLine(text, separatorChar);
        if (fields.size() < 2)
            throw refusal(QStringLiteral("第%1行缺少数量").arg(number));
        // A count without a barcode could never become a stock-take line; dropping it would lose it silently.
        if (isBlankText(fields[0]))
            throw refusal(QStringLiteral("第%1行缺少条码").arg(number));
        // "." whatever the locale: scanners write the same file on every system.
        const std::optional<Decimal> qty = Decimal::parse(fields[1]);
        if (!qty || qty->units() >= DbDecimal::kLimitUnits || qty->units() <= -DbDecimal::kLimitUnits)
            throw refusal(QStringLiteral("第%1行的数量不是合法的数字").arg(number));
        result.rows << ScannedCount{fields[0], *qty};
        result.lastLine = number;
    }
    if (overlongLine > 0)
        throw refusal(QStringLiteral("第%1行超过%2个字符").arg(overlongLine).arg(kMaxLineChars));
    return result;
}
