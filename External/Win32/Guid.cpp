/*
 * Makes GUIDs by filling 16 bytes from the kernel, fixing the version and variant bits and
 * spreading the bytes over the fields, and formats them as text.
 */
#include "External/Win32/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

HRESULT CoCreateGuid(GUID* guid)
{
    if (guid == nullptr)
        return E_FAIL;
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // continues from what is filled.
        const ssize_t count = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return E_FAIL;
        filled += static_cast<size_t>(count);
    }
    // Byte 7 is the high byte of Data3 in little-endian memory: 0xAB becomes 0x4B, so the third
    // text group starts with 4.
    bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);   // version 4, in the high nibble of Data3
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);   // the standard variant
    std::memcpy(&guid->Data1, bytes, 4);
    std::memcpy(&guid->Data2, bytes + 4, 2);
    std::memcpy(&guid->Data3, bytes + 6, 2);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return S_OK;
}

int StringFromGUID2(const GUID& guid, LPWSTR text, int size)
{
    if (text == nullptr || size < 39)
        return 0;
    char narrow[40];
    std::snprintf(narrow, sizeof(narrow), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(guid.Data1),
                  guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    // 39 units are the 38 characters and the terminator, which this loop copies too.
    for (int i = 0; i < 39; ++i)
        text[i] = static_cast<WCHAR>(narrow[i]);
    return 39;
}
