#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The program's "now". Everything that stamps or numbers by date asks here, so a test can fix
// the time.
namespace Clock {

QDateTime now();
inline QDate today()
{
    return now().date();
}

// Replaces the clock until reset (an empty function restores the system clock).
void setNowForTesting(std::function<QDateTime()> now);

} // namespace Clock
