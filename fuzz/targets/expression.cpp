// A template expression on any text: parsed, and when accepted worked out over a document held in
// memory. Refusals are ExpressionError; anything else (another exception, a crash, a hang, memory
// out of proportion) is a fault.
#include "FixedRows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString source = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const ReportExpression expression = ReportExpression::parse(source);
        const FixedRows rows;
        expression.evaluate(rows);
    } catch (const ExpressionError &) {
        return 0;
    } catch (...) {
        std::abort();
    }
    return 0;
}
