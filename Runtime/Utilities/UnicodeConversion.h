#pragma once

#include <cstddef>
#include <string>

// Strict UTF-8 to UTF-16: on success writes the number of code units produced and returns true;
// a malformed, overlong, surrogate, out-of-range or truncated sequence writes 0 and returns false.
// The output holds at least one code unit per input byte.
bool ConvertUTF8toUTF16(const char* utf8, size_t byteCount, char16_t* output, size_t& outCount);
// UTF-16 to UTF-8 of at most maxBytes bytes (whole characters only); an unpaired surrogate
// becomes U+FFFD.
std::string ConvertUTF16toUTF8(const char16_t* utf16, size_t unitCount, size_t maxBytes);
