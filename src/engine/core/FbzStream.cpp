/*
 * Packs a database file into the ".fbz" form and unpacks it, passing the bytes through zlib in
 * fixed-size blocks. CompressStream writes the length header first, so it needs a source whose
 * size is known, then deflates to the end and calls progress after each block. DecompressStream
 * checks the header against what the remaining input could plausibly inflate to. It then inflates
 * block by block, refusing any output beyond that length and any bytes after the stream. Each
 * direction owns its zlib state for the length of the call and releases it on every return.
 */
#include "engine/core/FbzStream.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace {

// Size of each read and of each output buffer: 256 KiB, small enough to pass to zlib as uInt.
constexpr qint64 kBlock = 256 * 1024;
// Deflate's best case: zlib documents a limit of about 1032 to 1, reached by long runs of one byte.
constexpr qint64 kMaxRatio = 1032;

// QIODevice::write may take only part of the data, so the rest is offered again until all is
// written or a write fails.
bool writeAll(QIODevice &target, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = target.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// zlib's next_in and next_out take Bytef pointers, not char.
Bytef *bytes(QByteArray &buffer)
{
    return reinterpret_cast<Bytef *>(buffer.data());
}

} // namespace

bool CompressStream(QIODevice &source, QIODevice &target, const Fbz::Progress &progress,
                    const std::function<bool()> &stopped)
{
    // The length must be written before the first deflated byte, so a sequential source, whose
    // size is unknown, is refused.
    if (!source.isReadable() || !target.isWritable() || source.isSequential())
        return false;
    // Counted from the current position, so only the rest of a source that has already been partly
    // read is packed.
    const qint64 length = source.size() - source.pos();
    if (length <= 0 || length > Fbz::kMaxLength)
        return false;

    char header[Fbz::kHeaderSize];
    // The cast keeps the value, because length was just held to kMaxLength.
    qToLittleEndian<qint32>(static_cast<qint32>(length), header);
    if (!writeAll(target, header, Fbz::kHeaderSize))
        return false;

    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        return false;
    // Ends the deflate state on every return below, including the early failures.
    struct End {
        z_stream &z;
        ~End() { deflateEnd(&z); }
    } end{z};

    QByteArray in(kBlock, Qt::Uninitialized);
    QByteArray out(kBlock, Qt::Uninitialized);
    qint64 done = 0;
    int flush = Z_NO_FLUSH;
    do {
        // A file that grew meanwhile is read only up to the length already in the header. For
        // example, 600000 bytes are read as 262144, 262144 and 75712.
        const qint64 read = source.read(in.data(), std::min(kBlock, length - done));
        // A file that shrinks while it is read no longer matches the length already written.
        if (read < 0 || (read == 0 && done < length))
            return false;
        done += read;
        // Z_FINISH is passed with the block holding the last byte. In the example above that is
        // the third block, when done reaches 600000.
        flush = done >= length ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = bytes(in);
        z.avail_in = static_cast<uInt>(read);
        // Output is drained until deflate leaves room in the buffer, which means it has taken all
        // of this block's input (or, with Z_FINISH, ended the stream).
        do {
            z.next_out = bytes(out);
            z.avail_out = static_cast<uInt>(kBlock);
            if (deflate(&z, flush) == Z_STREAM_ERROR)
                return false;
            if (!writeAll(target, out.constData(), kBlock - z.avail_out))
                return false;
        } while (z.avail_out == 0);
        if (progress)
            progress(done, length);
        // Not asked after the last block, so a stream that is already complete is never given up.
        if (flush != Z_FINISH && stopped && stopped())
            return false;
    } while (flush != Z_FINISH);
    // After Z_FINISH no input may remain unconsumed.
    return z.avail_in == 0;
}

bool DecompressStream(QIODevice &source, QIODevice &target, const Fbz::Progress &progress)
{
    if (!source.isReadable() || !target.isWritable())
        return false;
    char header[Fbz::kHeaderSize];
    if (source.read(header, Fbz::kHeaderSize) != Fbz::kHeaderSize)
        return false;
    // Read as signed, so a header with its top bit set gives a negative length, which the next
    // check refuses.
    const qint64 length = qFromLittleEndian<qint32>(header);
    if (length <= 0)
        return false;
    // Only a source of known size gets the ratio check. For a sequential one, the check at each
    // write is the only bound on the output.
    if (!source.isSequential()) {
        const qint64 packed = source.size() - source.pos();
        // For example, 1000 packed bytes admit a length of at most 1032000.
        if (packed <= 0 || length > packed * kMaxRatio)
            return false;
    }

    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    // Ends the inflate state on every return below.
    struct End {
        z_stream &z;
        ~End() { inflateEnd(&z); }
    } end{z};

    QByteArray in(kBlock, Qt::Uninitialized);
    QByteArray out(kBlock, Qt::Uninitialized);
    qint64 produced = 0;
    int rc = Z_OK;
    // Input is fed a block at a time until zlib reports the end of the stream. Input that runs out
    // first is refused.
    while (rc != Z_STREAM_END) {
        const qint64 read = source.read(in.data(), kBlock);
        if (read <= 0)
            return false; // truncated before the end of the stream
        z.next_in = bytes(in);
        z.avail_in = static_cast<uInt>(read);
        do {
            z.next_out = bytes(out);
            z.avail_out = static_cast<uInt>(kBlock);
            rc = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means inflate could make no progress with this buffer, so it is let
            // through and more input is read.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                return false;
            const qint64 have = kBlock - z.avail_out;
            // Checked before writing, so target never receives more than the header's length.
            if (produced + have > length)
                return false;
            if (!writeAll(target, out.constData(), have))
                return false;
            produced += have;
        } while (z.avail_out == 0 && rc != Z_STREAM_END);
        if (progress)
            progress(produced, length);
    }
    // The stream is the rest of the file: nothing may follow it.
    if (z.avail_in != 0)
        return false;
    // A further read must give 0 bytes, meaning the source is at its end.
    char extra;
    if (source.read(&extra, 1) != 0)
        return false;
    // A stream that ends early gives fewer bytes than the header claims.
    return produced == length;
}
