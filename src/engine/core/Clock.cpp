/*
 * Returns the current time from a replaceable function, falling back to the system clock when none
 * is set.
 */
#include "engine/core/Clock.h"

namespace Clock {

namespace {
std::function<QDateTime()> & override()
{
    // Function-local static; an empty function means the system clock is used.
    static std::function<QDateTime()> fn;
    return fn;
}
} // namespace

QDateTime now()
{
    const auto &fn = override();
    return fn ? fn() : QDateTime::currentDateTime();
}

void setNowForTesting(std::function<QDateTime()> now)
{
    override() = std::move(now);
}

} // namespace Clock
