#pragma once

#include <QDateTime>

// The program's notion of "now". Tests set a fixed instant or an offset;
// everything that stamps or compares with the current time asks here.
namespace Clock {
QDateTime now();
// A fixed local instant returned by now() until reset(); an invalid value resets.
void setFixed(const QDateTime& instant);
void reset();
} // namespace Clock
