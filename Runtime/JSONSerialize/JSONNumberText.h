#pragma once

#include <cstddef>
#include <cstdint>

// The value a JSON number's text stands for, the text already checked against the JSON grammar:
// without fraction and exponent an integer when it fits 64 bits (Int or Int64 when negative,
// Uint or Uint64 otherwise, the 32-bit kinds when they fit), else the double nearest to the
// decimal value, correctly rounded however many digits it has. kTooBig for a value beyond the
// largest double; values below the smallest one read as zero of their sign.
struct JSONNumberValue
{
    enum Kind { kInt, kUint, kInt64, kUint64, kDouble, kTooBig };
    Kind     kind = kDouble;
    int64_t  signedValue = 0;   // kInt, kInt64
    uint64_t unsignedValue = 0; // kUint, kUint64
    double   doubleValue = 0;   // kDouble
};

JSONNumberValue ParseJSONNumberText(const char* text, size_t length);
