// The pinyin search codes on any bytes taken as code page 936 text, and on any text taken
// through its code page 936 form as the stores do: a code is never longer than asked, and
// without "keep all" holds only letters, digits and (when asked) the mark of an unknown character.
//
// Input: the flags byte (signed), the length byte, then the text.
#include "engine/core/IMCode.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const QString &code, int flags, int maxLength)
{
    if (flags < 0 || maxLength <= 0) {
        if (!code.isEmpty())
            std::abort();
        return;
    }
    if (code.size() > maxLength)
        std::abort();
    if (flags & IMCodeFlags::KeepAll)
        return;
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        const bool alnum = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!alnum && !(u == '?' && (flags & IMCodeFlags::MarkUnknown)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int flags = static_cast<std::int8_t>(data[0]); // NOLINT(bugprone-signed-char-misuse): signed on purpose
    const int maxLength = data[1];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    try {
        check(GetIMCode(bytes, flags, maxLength), flags, maxLength);

        // Each character becomes one or two bytes ("?" for one without a form).
        const QString text = QString::fromUtf8(bytes);
        const QByteArray gbk = ToCodePage936(text);
        const qsizetype characters = text.toUcs4().size();
        if (gbk.size() < characters || gbk.size() > 2 * characters)
            std::abort();
        check(GetIMCode(gbk, IMCodeFlags::MarkUnknown, 255), IMCodeFlags::MarkUnknown, 255);
    } catch (...) {
        std::abort();
    }
    return 0;
}
