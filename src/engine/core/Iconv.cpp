#include "engine/core/Iconv.h"

#include <cerrno>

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
        written = to - out.constData();
        if (result == std::size_t(-1) && errno == E2BIG) {
            out.resize(2 * out.size());
            continue;
        }
        // Anything but a clean conversion (an invalid or cut-off sequence, a replacement made
        // for a character without a form) is none.
        if (result != 0)
            return std::nullopt;
        if (flushing)
            break;
        flushing = true;
    }
    out.truncate(written);
    return out;
}
