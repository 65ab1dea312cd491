/*
 * Turns raw bytes and hex text into 128-bit hashes and back.
 */
#include "Runtime/Utilities/Hash128.h"

#include "Runtime/Utilities/StringConversion.h"

#include <cstring>

bool Hash128::IsValid() const
{
    return *this != Hash128();
}

Hash128 Hash128FromBytes(const void* data, size_t length)
{
    Hash128 hash;
    // The constructor zeroed the hash, so bytes past a short input stay zero.
    std::memcpy(hash.bytes, data, length < sizeof(hash.bytes) ? length : sizeof(hash.bytes));
    return hash;
}

Hash128 HexStringToHash128(const char* text, size_t length)
{
    Hash128 hash;
    // Whole pairs only: 3 digits give 1 byte, and 32 or more give 16.
    HexStringToBytes(text, length <= 32 ? length / 2 : 16, hash.bytes);
    return hash;
}

Hash128 HexStringToHash128(const TolvaStr& text)
{
    return HexStringToHash128(text.data(), text.size());
}

TolvaStr Hash128ToString(const Hash128& hash)
{
    // No terminator is stored; the length is passed along.
    char text[32];
    BytesToHexString(hash.bytes, sizeof(hash.bytes), text);
    return TolvaStr(text, sizeof(text));
}
