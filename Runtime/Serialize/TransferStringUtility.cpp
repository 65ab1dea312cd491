/*
 * Two forward scans over characters: one copies a bounded run and moves the caller's cursor, the
 * other just counts.
 */
#include "Runtime/Serialize/TransferStringUtility.h"

void ReadZeroTerminatedString(TolvaStr& text, const uint8_t*& cursor, const uint8_t* end)
{
    const uint8_t* start = cursor;
    while (cursor < end && *cursor != 0)
        ++cursor;
    text.assign(reinterpret_cast<const char*>(start), size_t(cursor - start));
    // Without a terminator the cursor stays at end.
    if (cursor < end)
        ++cursor;
}

size_t LengthBeforeDot(const char* text)
{
    size_t length = 0;
    while (text[length] != '\0' && text[length] != '.')
        ++length;
    return length;
}
