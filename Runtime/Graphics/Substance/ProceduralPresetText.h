#pragma once

// The line scan that reads preset text: attribute names are looked for anywhere in a line, not
// parsed as XML.

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <vector>

// The characters from cursor up to the next line feed (excluded) or the end; cursor moves past it.
TolvaStr ReadPresetLine(const TolvaStr& text, size_t& cursor);
// The comma-separated values of the first occurrence of name="..." in the line (an empty value
// between commas counts, an empty last one does not); 0 when the name is absent or not followed
// by =" and at least one more character.
size_t ReadPresetAttribute(const TolvaStr& line, const char* name, std::vector<TolvaStr>& values);
