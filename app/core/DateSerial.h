#pragma once

// A date value (days since 1899-12-30) from year, month and day numbers, by
// the classic rule: a year from 0 to 29 means 2000-2029 and from 30 to 99
// means 1930-1999; a month or day outside its range rolls over into the
// neighbouring months and years (month 0 is December of the year before,
// month 13 January of the year after, day 0 the last day of the month before).
// Raises error 5 "Invalid procedure call or argument" when the date falls
// outside the years 100 to 9999.
double dateSerial(int year, int month, int day);
