#include "engine/core/SqlToolStore.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/MovementTotalsState.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

// GBK through the system's converter; a byte that starts no valid character becomes U+FFFD.
QString fromGbk(const QByteArray &bytes)
{
    iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("GBK text cannot be converted on this system");
    // Every input byte gives at most three output bytes (a replacement character for one byte).
    QByteArray out(bytes.size() * 3 + 4, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        static const char replacement[] = "\xEF\xBF\xBD";
        for (int i = 0; i < 3; ++i)
            *outPtr++ = replacement[i];
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    out.truncate(outPtr - out.data());
    return QString::fromUtf8(out);
}

} // namespace

void SqlToolStore::requireRight() const
{
    if (!m_dm.rights().allowsMenuItem(QStringLiteral("mmSQL")))
        throw SqlError(QStringLiteral("您没有使用SQL脚本维护工具的权限。"));
}

DataSet SqlToolStore::query(const QString &text)
{
    requireRight();
    const QSqlDatabase db = m_dm.database();
    // A query changes nothing: its transaction is rolled back once the rows are fetched, so a
    // changing statement run in this mode by mistake leaves the data as it was.
    DbTransaction readOnly(db);
    DataSet rows = Sql::fetch(db, text.trimmed());
    if (rows.columnCount() == 0)
        throw SqlError(QStringLiteral("这不是查询命令，它已被撤销；请选择“更新命令”后再执行。"));
    return rows;
}

int SqlToolStore::update(const QString &text)
{
    requireRight();
    const QString statement = withoutBlankLines(text);
    if (statement.trimmed().isEmpty())
        throw SqlError(QStringLiteral("SQL命令不能为空。"));
    // Whatever the statement changed, the movement totals are computed again before they are
    // next read: it may have changed documents outside their approval.
    const QSqlDatabase db = m_dm.database();
    int changed = 0;
    DbTransaction::run(db, [&] {
        changed = Sql::change(db, statement);
        MovementTotalsState::requireRebuild(db);
    });
    return changed;
}

QString SqlToolStore::withoutBlankLines(const QString &text)
{
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            kept << (line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line);
    return kept.join(QLatin1Char('\n'));
}

QString SqlToolStore::decodeScript(const QByteArray &bytes)
{
    QString text;
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        text = decoder(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        if (utf8.hasError())
            text = fromGbk(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString SqlToolStore::readScriptFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    return decodeScript(file.readAll());
}
