#pragma once

// Converters between UTF-8 and UTF-16 (char16_t). Positions advance past what was converted;
// on an error they stay at the start of the offending sequence. Characters outside the Basic
// Multilingual Plane travel as surrogate pairs in both directions, and every write is checked
// against the target's end.

#include <cstddef>
#include <cstdint>

enum ConversionResult
{
    kConversionOK = 0,
    kSourceExhausted = 1,   // a sequence is cut off by the source's end
    kTargetExhausted = 2,   // the next character does not fit before the target's end
    kSourceIllegal = 3,     // a malformed sequence (strict mode; in lenient mode only bad UTF-8)
};

// Well-formedness of one UTF-8 sequence of length 1-4 (overlong forms, surrogates and values
// above U+10FFFF are not); any other length is illegal.
bool IsLegalUTF8(const uint8_t* bytes, int length);

// Lenient: an encoded surrogate or a value above U+10FFFF becomes U+FFFD instead of an error.
ConversionResult ConvertUTF8toUTF16(const uint8_t** source, const uint8_t* sourceEnd, char16_t** target,
                                    const char16_t* targetEnd, bool lenient);
// Lenient: an unpaired surrogate is written as its own 3-byte form. A high surrogate that ends
// the source is written so in both modes.
ConversionResult ConvertUTF16toUTF8(const char16_t** source, const char16_t* sourceEnd, uint8_t** target,
                                    const uint8_t* targetEnd, bool lenient);
// Lenient conversion of count bytes into output (room for count units); false, with unitCount 0,
// on malformed UTF-8. A sequence cut off at the end is dropped.
bool ConvertUTF8toUTF16Lenient(const char* bytes, size_t count, char16_t* output, size_t& unitCount);
