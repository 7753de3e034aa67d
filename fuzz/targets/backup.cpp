// The ".fbz" reader on any bytes, from a file and from a sequential stream (where the length
// header cannot be weighed against the file's size first): what it accepts inflates to exactly
// the length in its header, and it never writes more than that length. The bytes compressed and
// read back give the bytes again.
#include "engine/core/FbzStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// A source whose length is unknown, like a pipe or a socket.
class Sequential : public QIODevice {
public:
    explicit Sequential(const QByteArray &bytes) : m_bytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, qint64(m_bytes.size()) - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

// The inflated bytes, or nothing when the reader refused.
std::optional<QByteArray> readFbz(QIODevice &source, qint64 declared)
{
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    const bool ok = DecompressStream(source, target);
    if (out.size() > std::max<qint64>(declared, 0))
        std::abort();
    if (!ok)
        return std::nullopt;
    if (out.size() != declared)
        std::abort();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        const qint64 declared = size >= 4 ? qFromLittleEndian<qint32>(data) : 0;

        QBuffer file;
        file.setData(bytes);
        file.open(QIODevice::ReadOnly);
        const std::optional<QByteArray> fromFile = readFbz(file, declared);
        Sequential stream(bytes);
        const std::optional<QByteArray> fromStream = readFbz(stream, declared);
        // The file's size only adds a refusal; it never changes what is read.
        if (fromFile && fromStream != fromFile)
            std::abort();

        if (!bytes.isEmpty()) {
            QByteArray packed;
            QBuffer target(&packed);
            target.open(QIODevice::WriteOnly);
            QBuffer source;
            source.setData(bytes);
            source.open(QIODevice::ReadOnly);
            if (!CompressStream(source, target))
                std::abort();
            QBuffer back;
            back.setData(packed);
            back.open(QIODevice::ReadOnly);
            if (readFbz(back, bytes.size()) != bytes)
                std::abort();
        }
    } catch (...) {
        std::abort();
    }
    return 0;
}
