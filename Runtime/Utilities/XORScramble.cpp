#include "Runtime/Utilities/XORScramble.h"

#include "Runtime/Utilities/StringConversion.h"

#include <cstring>

void XORCrypt(const void* key, size_t keyLength, const void* data, size_t length, void* out)
{
    const unsigned char* keyBytes = static_cast<const unsigned char*>(key);
    const unsigned char* in = static_cast<const unsigned char*>(data);
    unsigned char* result = static_cast<unsigned char*>(out);
    if (keyLength == 0)
    {
        if (result != in)
            std::memmove(result, in, length);
        return;
    }
    for (size_t i = 0; i < length; ++i)
        result[i] = static_cast<unsigned char>(in[i] ^ ((keyBytes[i % keyLength] + i) & 0xFF));
}

void XOREncryptToHexString(const TolvaStr& key, const TolvaStr& data, TolvaStr& out)
{
    // The scrambled bytes are written to the upper half of the output and expanded into hex
    // from the front: byte i's digits land at 2i and 2i+1, never past byte i's own position.
    size_t length = data.size();
    out.resize(2 * length);
    char* buffer = &out[0];
    XORCrypt(key.data(), key.size(), data.data(), length, buffer + length);
    BytesToHexString(buffer + length, length, buffer);
}

void XORDecryptFromHexString(const TolvaStr& key, const TolvaStr& hex, TolvaStr& out)
{
    size_t length = hex.size() / 2;
    out.resize(length);
    if (length == 0)
        return;
    HexStringToBytes(hex.c_str(), length, &out[0]);
    XORCrypt(key.data(), key.size(), out.data(), length, &out[0]);
}
