#pragma once

// A set of shader keyword indices 0 to 127: index i is bit i mod 32 of word i / 32.

#include <cstdint>
#include <cstring>

struct ShaderKeywordSet
{
    uint32_t words[4] = {0, 0, 0, 0};

    void Enable(int keyword)            { words[keyword >> 5] |= 1u << (keyword & 31); }
    void Disable(int keyword)           { words[keyword >> 5] &= ~(1u << (keyword & 31)); }
    bool IsEnabled(int keyword) const   { return (words[keyword >> 5] >> (keyword & 31)) & 1u; }
    bool operator==(const ShaderKeywordSet& other) const { return std::memcmp(words, other.words, sizeof(words)) == 0; }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }
};
