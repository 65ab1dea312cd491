#pragma once

// A set of shader keyword indices 0 to 127: index i is bit i mod 32 of word i / 32. The
// conversions to and from names go through the keyword table (ShaderKeywords.h).

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct ShaderKeywordSet
{
    uint32_t words[4] = {0, 0, 0, 0};

    void Enable(int keyword)            { words[keyword >> 5] |= 1u << (keyword & 31); }
    void Disable(int keyword)           { words[keyword >> 5] &= ~(1u << (keyword & 31)); }
    bool IsEnabled(int keyword) const   { return (words[keyword >> 5] >> (keyword & 31)) & 1u; }
    bool operator==(const ShaderKeywordSet& other) const { return std::memcmp(words, other.words, sizeof(words)) == 0; }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }

    // Clears the set, then enables every name of the text; names are separated by spaces
    // (character 32 only) and registered when new.
    void SetFromString(const char* text, size_t length);
    void SetFromString(const TolvaStr& text)    { SetFromString(text.data(), text.size()); }
    // The names of the enabled keywords in ascending byte order.
    void GetNames(std::vector<TolvaStr>& names) const;
    // The names joined by single spaces.
    void ToString(TolvaStr& text) const;
};

// The names sorted in ascending byte order and joined by single spaces.
void KeywordNamesToString(const std::vector<TolvaStr>& names, TolvaStr& text);
// The names in their order, joined by single spaces.
void JoinKeywordNames(const std::vector<TolvaStr>& names, TolvaStr& text);
