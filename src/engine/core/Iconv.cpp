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
        if (result == std::size_t(-1) && !flushing && replace && (error == EILSEQ || error == EINVAL)) {
            const std::optional<QByteArray> replacement = replace(static_cast<unsigned char>(*in));
            if (!replacement)
                return std::nullopt;
            if (out.size() - written < replacement->size())
                out.resize(2 * out.size() + replacement->size());
            std::memcpy(out.data() + written, replacement->constData(), std::size_t(replacement->size()));
            written += replacement->size();
            ++in;
            --inLeft;
            reset();
            continue;
        }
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
