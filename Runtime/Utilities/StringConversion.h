#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>

// Number-to-text and text-to-number conversions, engine version numbers and hexadecimal text.
// Number texts are made by Format.

TolvaStr IntToString(std::int32_t value);            // "%i"
TolvaStr UnsignedIntToString(std::uint32_t value);   // "%u"
TolvaStr Int64ToString(std::int64_t value);          // "%lli"
TolvaStr UnsignedInt64ToString(std::uint64_t value); // "%llu"
TolvaStr DoubleToString(double value);               // "%f"
// "NaN", "-Infinity", "Infinity", else the value widened to double in the caller's format.
TolvaStr FloatToString(float value, const char* format = "%f");

// The atoi parse: white space, optional sign, digits; 0 without digits.
int StringToInt(const char* text);
// Sign, digits and an optional fraction (no exponent); *consumed gets the characters read.
float SimpleStringToFloat(const char* text, int* consumed = nullptr);
// True for an optionally signed decimal number with at most one "." or "," and a digit.
bool IsStringNumber(const char* text);
bool IsStringNumber(const TolvaStr& text);
// Packs a version such as "1.2.3p4" into 0x0123A004; 0 for the empty text.
std::uint32_t VersionStringToNumber(const char* text);

// The value 0-15 of one hexadecimal digit of either case; -1 for any other character.
int HexDigitValue(char c);
// Writes count bytes from 2 * count hexadecimal digits of either case; other characters give 0.
void HexStringToBytes(const char* hex, size_t count, void* bytes);
// Writes 2 * count lower-case digits, high nibble first, no terminator; returns count.
size_t BytesToHexString(const void* bytes, size_t count, char* hex);
