#include "Runtime/Utilities/TolvaGUID.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace
{
// 16 bytes from the kernel's random source; a non-zero errno on failure.
int SystemGUIDGenerator(uint8_t bytes[16])
{
    size_t filled = 0;
    while (filled < 16)
    {
        const ssize_t got = getrandom(bytes + filled, 16 - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return errno != 0 ? errno : -1;
        }
        filled += static_cast<size_t>(got);
    }
    return 0;
}

std::atomic<GUIDGeneratorFunction> gGUIDGenerator(SystemGUIDGenerator);
}

GUIDGeneratorFunction SetGUIDGenerator(GUIDGeneratorFunction generator)
{
    return gGUIDGenerator.exchange(generator != nullptr ? generator : SystemGUIDGenerator);
}

int TolvaGUID::Init()
{
    uint8_t bytes[16] = {};
    const int status = gGUIDGenerator.load()(bytes);
    for (int i = 0; i < 4; ++i)
        data[i] = bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) | (static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
    return status;
}

bool TolvaGUID::operator==(const TolvaGUID& other) const
{
    return std::memcmp(data, other.data, sizeof(data)) == 0;
}

TolvaStr GUIDToString(const TolvaGUID& guid)
{
    static const char kHexDigits[] = "0123456789abcdef";
    char text[32];
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            text[8 * word + nibble] = kHexDigits[(guid.data[word] >> (4 * nibble)) & 0xF];
    return TolvaStr(text, sizeof(text));
}
