#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <vector>

// Building, trimming, splitting and escaping engine strings. Results are allocated once, at
// their final capacity.

// a followed by b.
TolvaStr Append(const char* a, const char* b);
TolvaStr Append(const TolvaStr& a, const char* b);
// first, the separator only when both parts are non-empty, then second.
TolvaStr JoinWithSeparator(const TolvaStr& first, const TolvaStr& separator, const TolvaStr& second);
// The text between the first and last character not in the set; empty when all are in it.
TolvaStr Trim(const TolvaStr& text, const TolvaStr& characters);
// Appends the non-empty parts between separators; with limit > 0 at most limit parts, the last
// holding the unsplit rest.
void Split(const TolvaStr& text, char separator, std::vector<TolvaStr>& parts, int limit = 0);
// Split where any character of separators separates.
void Split(const TolvaStr& text, const char* separators, std::vector<TolvaStr>& parts, int limit = 0);
// Replaces every occurrence of find, left to right, resuming after each replacement; an empty
// find changes nothing.
void ReplaceString(TolvaStr& text, const TolvaStr& find, const TolvaStr& replacement);
// Escapes line feeds as "\n", carriage returns as "\r" and backslashes as "\\", in place.
void EncodeStringWithNewlines(TolvaStr& text);
// Undoes EncodeStringWithNewlines in place; an unknown escape keeps its character.
void DecodeStringWithNewlines(TolvaStr& text);
