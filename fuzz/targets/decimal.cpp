// Decimal::parse on any text, and what it accepts formatted and parsed back to the same value.
#include "engine/core/Decimal.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value)
        return 0;
    const std::optional<Decimal> again = Decimal::parse(value->toString());
    if (!again || *again != *value)
        std::abort();
    return 0;
}
