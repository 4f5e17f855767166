#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"

// The program is Spanish whatever the machine's locale: one process-wide set
// of format settings drives every number and date shown, read or written as
// text. Nothing here depends on the C or Qt locale.
struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d 'de' mmmm 'de' yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  // Two-digit years fall within this many years before the current one.
  int TwoDigitYearCenturyWindow = 50;
};
const TFormatSettings& FormatSettings();

// ---- numbers -------------------------------------------------------------

// Float masks as the platform's FormatFloat: "0" a digit, "#" an optional
// digit, the first "." the decimal point (written as ","), a "," in the
// section turns on thousands separators ("."), quoted or other text is kept;
// up to three sections "positive;negative;zero". The value is taken at 15
// significant digits and rounded half away from zero to the mask's decimals.
// FormatFloat("#,##0.00", 1234.5) == "1.234,50"; FormatFloat("0000", 7) == "0007".
std::string FormatFloat(std::string_view mask, double value);
// Up to 15 significant digits, no trailing zeros, "," decimal: 12.5 -> "12,5",
// 0.1 + 0.2 -> "0,3", 1e15 -> "1E15". Variant writes doubles through it.
std::string FloatToStr(double value);
std::string IntToStr(int64_t value);

// Text to number, the one Spanish reader (Variant reads texts through it):
// blanks around are allowed; "," is the decimal separator with "." grouping
// thousands in threes ("1.234,5", "1.234.567"); a text without "," takes a
// single "." as the decimal point ("12.5"). An exponent ("1,5E3", "1e3") is
// allowed. An empty text is no number.
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);  // raises Exception
double StrToFloatDef(std::string_view text, double defaultValue);

// The fixed-point reader for amounts that partner files and XML documents
// write with "." as the decimal point, whatever the program's settings:
// blanks around, an optional sign, digits with at most one "." and an
// optional exponent ("12.5", "-0.25", ".5", "1e3"). A "," or a thousands
// group is refused, never guessed: "1,5" and "1.234.567" are no number here.
bool TryStrToFloatPunto(std::string_view text, double& value);
double StrToFloatPunto(std::string_view text);  // raises Exception
double StrToFloatPuntoDef(std::string_view text, double defaultValue);

// The same reader taking "," for the decimal point as well as ".": the
// partners whose programs turn every "." of a number into "," and read it
// with the decimal comma (Begano, Spar, Tien21) get "7.25" and "7,25" alike.
// Still one separator at most and no thousands group: "1.5.0", "1,5,0" and
// "1.234,5" are no number.
bool TryStrToFloatPuntoOComa(std::string_view text, double& value);
double StrToFloatPuntoOComa(std::string_view text);  // raises Exception

// Integers as the platform's StrToInt: leading blanks, an optional sign, then
// decimal digits, or hexadecimal after "$", "x" or "0x".
bool TryStrToInt(std::string_view text, int& value);
bool TryStrToInt64(std::string_view text, int64_t& value);
int StrToInt(std::string_view text);  // raises Exception
int64_t StrToInt64(std::string_view text);
int StrToIntDef(std::string_view text, int defaultValue);
int64_t StrToInt64Def(std::string_view text, int64_t defaultValue);

// ---- dates and times -----------------------------------------------------

// Date masks as the platform's FormatDateTime, letters in either case:
// d dd ddd dddd ddddd, m mm mmm mmmm (minutes right after an hour), yy yyyy,
// h hh, n nn, s ss, z zzz, t tt, c, am/pm, a/p, "/" and ":" as the
// separators, text between quotes kept. FormatDateTime("YYYYMMDD", d).
std::string FormatDateTime(std::string_view mask, TDateTime value);
std::string DateToStr(TDateTime value);      // "dd/mm/yyyy"
std::string TimeToStr(TDateTime value);      // "hh:nn:ss"
std::string DateTimeToStr(TDateTime value);  // "dd/mm/yyyy hh:nn:ss"

// "d/m/yyyy", "dd/mm/yy" (two-digit years by the century window), "d/m"
// (current year) or "yyyy/mm/dd"; "-" and "." also separate.
bool TryStrToDate(std::string_view text, TDateTime& value);
TDateTime StrToDate(std::string_view text);  // raises Exception
TDateTime StrToDateDef(std::string_view text, TDateTime defaultValue);
// "hh:nn[:ss[.zzz]]" with an optional "am"/"pm".
bool TryStrToTime(std::string_view text, TDateTime& value);
TDateTime StrToTime(std::string_view text);
// A date, optionally followed by blanks and a time; or a time alone.
bool TryStrToDateTime(std::string_view text, TDateTime& value);
TDateTime StrToDateTime(std::string_view text);

// "YYYYMMDD" both ways (the partners' dates).
std::string DateToYYYYMMDD(TDateTime value);
bool TryYYYYMMDDToDate(std::string_view text, TDateTime& value);
