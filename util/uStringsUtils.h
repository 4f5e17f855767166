#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"

// Small text and number chores shared by the business objects, the search
// dialogs and the partner forms. Lengths count characters.

// Blanks out, leading zeros out, then leading zeros up to width n; a longer
// code is returned whole, never cut: PadCodigo(" 0012 3", 5) == "00123".
std::string PadCodigo(std::string_view text, int n);
// One "0" in front for each character the text lacks to reach n.
std::string PadCeros(std::string_view text, int n);
// `fill` put in front again and again until the text is at least n long
// (an empty fill leaves the text as it is).
std::string PadLeft(std::string_view text, std::string_view fill, int n);
// While the text starts with c, that c and every blank or control character
// after it go: TrimLeftChar("00 7", '0') == "7".
std::string TrimLeftChar(std::string_view text, char c);
// Trimmed of characters of code 32 or less, then without any blank.
std::string RemoveBlancos(std::string_view text);
std::string RemoveChar(std::string_view text, char c);

// Halves away from zero, computed in doubles with no tolerance for the
// representation error: RoundDecimales(1.005, 2) == 1.0 (1.005 is stored
// slightly below), RoundDecimales(2.675, 2) == 2.68. n may be negative.
double RoundDecimales(double value, int n);
// Rounds to cents, halves away from zero: value / 0.01, plus 0.5 (minus 0.5
// when negative), cut toward zero, times 0.01, each step in doubles under the
// default rounding direction, which nothing in the program changes.
// R2(2.675) == 2.68, R2(-1.125) == -1.13. An amount on a half cent gets the
// cent its double gives (a line of 1 × 0.015: 0.02; of 1 × 0.285: 0.28), so a
// document total can differ by one cent from one computed in extended
// precision rounding upward (downward for a negative quantity).
double R2(double value);

// Year from characters 1-4, month 5-6, day 7-8; raises Exception on digits
// that are no number or on an impossible date.
TDateTime ParseFechaYYYYMMDD(std::string_view text);

// Lower case with the first character in upper case.
std::string Capitalize(std::string_view text);

// The words of a search text: blanks separate them, a part between double
// quotes is one word without its quotes.
std::vector<std::string> SplitPalabrasFiltro(std::string_view text);
// "(col CONTAINING UPPER('w1') AND col CONTAINING UPPER('w2'))", each word
// as an SQL literal with its quotes doubled; "()" for no words.
std::string BuildFiltroContaining(std::string_view column, std::string_view text);
