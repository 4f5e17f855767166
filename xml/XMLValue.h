#pragma once
#include <string>
#include <string_view>

// The text forms of the numbers inside partner XML fields.

// Read: blanks around are ignored. A text with "," is read as the program
// reads any number (Variant: "," decimal, "." grouping thousands), so
// "12,5" reads 12.5; any other text is a number written with "." and goes
// through the fixed-point reader, which refuses what it would have to guess.
// A text that is no number raises the conversion error ("'…' no es un valor
// numérico válido"); an integer field rounds a fraction and refuses a value
// outside 32 bits.
int XMLTextToInteger(std::string_view text);
double XMLTextToFloat(std::string_view text);

// Written: decimal digits with "-" when negative; a double in the shortest
// form of at most 15 significant digits, "." as decimal point and no grouping
// whatever the process locale (0.5 -> "0.5", 2 -> "2"); exponent form only
// for values beyond the range a weight or an amount can take.
std::string XMLIntegerText(int value);
std::string XMLFloatText(double value);
