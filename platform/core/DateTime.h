#pragma once
#include <cstdint>

// Dates and times are kept as the ERP always kept them: days since
// 30 December 1899, the fraction being the time of day. 0 means "no date".
using TDateTime = double;

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool IsValidDate(int year, int month, int day);
// Raises Exception on an impossible date.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);
TDateTime EncodeDateTime(const DateParts& parts);
// Only finite values within the years 1 to 9999 are dates: anything else
// raises Exception "Fecha no válida" (also where a date is formatted, since
// formatting decodes it).
DateParts DecodeDateTime(TDateTime value);
// Whole days (the date part), as the run-time's Trunc did for dates; raises
// as DecodeDateTime on a value that is no date.
int DateOf(TDateTime value);
// Current local date and time; a test can pin it with SetFixedNow.
TDateTime Now();
void SetFixedNow(TDateTime value);  // 0 restores the real clock
