// Comma lists of decimal numbers as the options store keeps them.
#pragma once
#include <vector>

// The numbers of a comma list, last first: each part after a comma is
// converted (an empty part gives 0), then a non-empty remainder before the
// first comma. Conversion is atoi's: leading blanks and a sign, digits up to
// the first other character, 0 without digits.
std::vector<int> numbersFromEnd(const char* text);
