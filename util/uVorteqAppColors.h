#pragma once

// The theme colour of the maker's programs, as a Windows colour value
// ($00BBGGRR). Programs of the family could pick theirs by application code;
// this one never sets a code, so the colour is always the family's green.
int GetAppColor();
