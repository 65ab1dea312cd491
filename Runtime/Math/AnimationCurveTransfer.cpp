/*
 * Refuses a stored element count that is negative or larger than the remaining bytes can hold, and
 * logs the reason.
 */
#include "Runtime/Math/AnimationCurveTransfer.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

bool CheckStoredArrayCount(int32_t count, size_t recordSize, size_t bytesLeft)
{
    // Dividing avoids an overflowing product: 10 bytes left hold two 4-byte records, not three.
    if (count >= 0 && (recordSize == 0 || size_t(count) <= bytesLeft / recordSize))
        return true;
    char message[160];
    std::snprintf(message, sizeof(message),
        "Stored array of %d elements of %zu bytes does not fit in the %zu bytes left: the file is corrupted",
        int(count), recordSize, bytesLeft);
    ErrorString(message);
    return false;
}
