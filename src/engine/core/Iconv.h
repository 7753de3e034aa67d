#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <iconv.h>

#include <cstddef>
#include <functional>
#include <optional>

// One conversion of the C library's iconv, opened with the object and closed with it. Its tables
// are the system's own (GBK, GB18030, the Windows code pages), whatever codecs Qt was built with.
class Iconv {
public:
    Iconv(const char *to, const char *from);
    ~Iconv();
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    // False when the system has no such conversion.
    bool isOpen() const;
    // Back to the initial state, as before a new text.
    void reset();
    // One call of iconv(3): converts what it can, advancing the pointers; its result and errno as
    // iconv leaves them.
    std::size_t convert(char **in, std::size_t *inLeft, char **out, std::size_t *outLeft);
    // The bytes converted whole, or nullopt when one sequence has no form in the other encoding
    // or is cut off (nothing is replaced), or when the conversion is not open.
    std::optional<QByteArray> convertAll(QByteArrayView bytes);
    // What stands in the target encoding for a byte that starts no sequence of the source (or
    // one cut off at the end); nullopt makes the whole conversion none.
    using Replacement = std::function<std::optional<QByteArray>(unsigned char)>;
    // The bytes converted, each byte that cannot be converted replaced as `replace` says and the
    // next one converted anew (a sequence the conversion reads whole and then rejects is replaced
    // once); a character the conversion holds back is kept before the replacement. nullopt when
    // `replace` gives none, or when the conversion is not open.
    std::optional<QByteArray> convertReplacing(QByteArrayView bytes, const Replacement &replace);

private:
    // convertReplacing once a sequence without a character was met: a character at a time, each
    // call given no more than the longest sequence, so what the conversion reports of its input
    // is checked against what it was given.
    std::optional<QByteArray> convertEachReplacing(QByteArrayView bytes, const Replacement &replace);

    iconv_t m_handle;
};
