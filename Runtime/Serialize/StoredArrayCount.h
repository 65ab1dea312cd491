#pragma once

#include "Runtime/Logging/LogAssert.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The check every reader makes on an element count read from bytes (an array, a string, a
// curve's keys) before it resizes anything: files and bundles may be damaged or hostile, so a
// count is refused when negative or when count elements of at least recordSize stored bytes each
// cannot fit in the bytes left to read. The arithmetic is done in 64 bits.

// true when count records of recordSize bytes fit in bytesLeft; otherwise logs an error naming the
// damaged count and returns false, and the reader leaves the array empty
inline bool CheckStoredArrayCount(int64_t count, size_t recordSize, size_t bytesLeft)
{
    if (count >= 0 && (recordSize == 0 || uint64_t(count) <= bytesLeft / recordSize))
        return true;
    char message[160];
    std::snprintf(message, sizeof(message),
        "Stored array of %lld elements of %zu bytes does not fit in the %zu bytes left: the file is corrupted",
        (long long)count, recordSize, bytesLeft);
    ErrorString(message);
    return false;
}
