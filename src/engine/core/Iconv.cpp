#include "engine/core/Iconv.h"

#include <cerrno>
#include <cstring>

Iconv::Iconv(const char *to, const char *from) : m_handle(iconv_open(to, from)) {}

Iconv::~Iconv()
{
    if (isOpen())
        iconv_close(m_handle);
}

bool Iconv::isOpen() const
{
    return m_handle != reinterpret_cast<iconv_t>(-1);
}

void Iconv::reset()
{
    iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
}

std::size_t Iconv::convert(char **in, std::size_t *inLeft, char **out, std::size_t *outLeft)
{
    return iconv(m_handle, in, inLeft, out, outLeft);
}

std::optional<QByteArray> Iconv::convertAll(QByteArrayView bytes)
{
    return convertReplacing(bytes, nullptr);
}

std::optional<QByteArray> Iconv::convertReplacing(QByteArrayView bytes, const Replacement &replace)
{
    if (!isOpen())
        return std::nullopt;
    reset();
    QByteArray out(2 * bytes.size() + 8, Qt::Uninitialized);
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = std::size_t(bytes.size());
    qsizetype written = 0;
    // The last call, without input, writes what the state still holds.
    for (bool flushing = false;;) {
        char *to = out.data() + written;
        std::size_t toLeft = std::size_t(out.size() - written);
        const std::size_t result =
            flushing ? iconv(m_handle, nullptr, nullptr, &to, &toLeft) : iconv(m_handle, &in, &inLeft, &to, &toLeft);
        const int error = errno;
        written = to - out.constData();
        if (result == std::size_t(-1) && error == E2BIG) {
            out.resize(2 * out.size());
            continue;
        }
        // A sequence without a character: the text is converted again a character at a time,
        // where no conversion can read past what it is given.
        if (result == std::size_t(-1) && !flushing && replace && (error == EILSEQ || error == EINVAL))
            return convertEachReplacing(bytes, replace);
        // Anything else but a clean conversion (a replacement iconv made itself for a character
        // without a form, without `replace` an invalid or cut-off sequence) is none.
        if (result == std::size_t(-1) || (!replace && result != 0))
            return std::nullopt;
        if (flushing)
            break;
        flushing = true;
    }
    out.truncate(written);
    return out;
}

std::optional<QByteArray> Iconv::convertEachReplacing(QByteArrayView bytes, const Replacement &replace)
{
    // Longer than any character of the code pages (GB18030's four bytes, an escape sequence).
    constexpr qsizetype kLongestSequence = 8;
    // Room for what one call may write: a character held back and the one after it.
    constexpr qsizetype kRoom = 64;
    reset();
    QByteArray out;
    qsizetype written = 0;
    const auto call = [&](const char *from, std::size_t length) -> std::pair<std::size_t, std::size_t> {
        if (out.size() - written < kRoom)
            out.resize(2 * out.size() + kRoom);
        char *in = const_cast<char *>(from);
        std::size_t inLeft = length;
        char *to = out.data() + written;
        std::size_t toLeft = std::size_t(out.size() - written);
        const std::size_t result =
            from ? iconv(m_handle, &in, &inLeft, &to, &toLeft) : iconv(m_handle, nullptr, nullptr, &to, &toLeft);
        const int error = errno;
        written = to - out.constData();
        // What was read, as far as it lies in what was given: a conversion that reports reading
        // past it is not believed.
        const std::size_t read = from && in >= from && in <= from + length ? std::size_t(in - from) : 0;
        return {result == std::size_t(-1) ? std::size_t(error) : 0, read};
    };
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype left = bytes.size() - at;
        qsizetype length = 1;
        // How many bytes from `at` to give up as one sequence without a character; 0 while
        // converting goes on.
        qsizetype bad = 0;
        for (;;) {
            const auto [error, read] = call(bytes.data() + at, std::size_t(length));
            if (error == 0 && read > 0) {
                at += qsizetype(read);
                break;
            }
            if (error == EILSEQ) {
                // Most conversions stop at the sequence; one that read it whole names its length.
                at += qsizetype(read) < length ? qsizetype(read) : 0;
                bad = qsizetype(read) == length ? length : 1;
                break;
            }
            if (error != 0 && error != EINVAL)
                return std::nullopt;
            // Cut off (or nothing read yet): one byte more, up to the longest sequence.
            at += qsizetype(read);
            if (read > 0)
                break;
            if (length == qMin(left, kLongestSequence)) {
                bad = 1;
                break;
            }
            ++length;
        }
        if (bad == 0)
            continue;
        // What the state holds back (a character a combining mark might still follow) comes
        // before the replacement; writing it out returns the state to the start.
        if (call(nullptr, 0).first != 0)
            return std::nullopt;
        const std::optional<QByteArray> replacement = replace(static_cast<unsigned char>(bytes[at]));
        if (!replacement)
            return std::nullopt;
        out.resize(written);
        out += *replacement;
        written = out.size();
        at += bad;
    }
    if (call(nullptr, 0).first != 0)
        return std::nullopt;
    out.truncate(written);
    return out;
}
