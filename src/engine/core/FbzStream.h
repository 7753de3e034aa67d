#pragma once

#include <QtGlobal>

#include <functional>

class QIODevice;

// The ".fbz" backup format: the length of the database file as a signed 32-bit little-endian
// integer, then the whole file as one zlib stream (RFC 1950 wrapper, deflate at level 9). Both
// directions stream through zlib a block at a time, so an account set never has to fit in memory.
namespace Fbz {

inline constexpr int kHeaderSize = 4;
// The largest file the length field can describe (2 GiB less one byte).
inline constexpr qint64 kMaxLength = 0x7FFFFFFF;

// How far a long step is: bytes of the database file done out of its length.
using Progress = std::function<void(qint64 done, qint64 total)>;

} // namespace Fbz

// Writes the ".fbz" form of everything source holds from its position to its end into target.
// False when source is empty, sequential (its length must be known before the first byte is
// written) or longer than Fbz::kMaxLength (refused before anything is written), when a read or
// write fails, or when stopped (asked after each block) says so; target then holds an unfinished
// stream that the caller discards.
bool CompressStream(QIODevice &source, QIODevice &target, const Fbz::Progress &progress = {},
                    const std::function<bool()> &stopped = {});

// Inflates a ".fbz" read from source into target. Trusts nothing: false for a missing, negative
// or zero length, a length larger than the stream could inflate to, a damaged or truncated
// stream, bytes after its end, or an inflated size different from the length. Never writes more
// than the length to target.
bool DecompressStream(QIODevice &source, QIODevice &target, const Fbz::Progress &progress = {});
