#pragma once

#include <cstddef>

// Byte-wise comparisons and prefix/suffix tests. Case folding is plain ASCII: only 'A'..'Z' fold,
// whatever the current locale; bytes compare as unsigned values.

// The character plus 32 for 'A'..'Z', otherwise the character unchanged.
inline char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Difference of the first differing bytes, 0 when equal.
int StrCmp(const char* a, const char* b);
// StrCmp after ASCII folding of both bytes.
int StrICmp(const char* a, const char* b);
// StrICmp over at most n characters; 0 when n is 0.
int StrNICmp(const char* a, const char* b, size_t n);

// True when s starts with prefix; an empty prefix always matches.
bool BeginsWith(const char* s, const char* prefix);
// BeginsWith after ASCII folding.
bool BeginsWithCaseInsensitive(const char* s, const char* prefix);
// True when the last suffixLength characters of s equal the suffix; false when s is shorter.
bool EndsWith(const char* s, size_t length, const char* suffix, size_t suffixLength);
// EndsWith after ASCII folding.
bool EndsWithCaseInsensitive(const char* s, size_t length, const char* suffix, size_t suffixLength);
