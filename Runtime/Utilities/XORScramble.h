#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>

// A keyed XOR scrambler with a hexadecimal text form. It hides text from a casual look and is
// its own inverse; it is NOT encryption: anyone with the output recovers the key stream. Use it
// only for data that is not secret.

// out[i] = data[i] ^ ((key[i % keyLength] + i) mod 256). An empty key copies data unchanged.
// out may equal data.
void XORCrypt(const void* key, size_t keyLength, const void* data, size_t length, void* out);
// Scrambles data with key and writes it as lower-case hexadecimal, twice the data length.
void XOREncryptToHexString(const TolvaStr& key, const TolvaStr& data, TolvaStr& out);
// Reads half the hexadecimal text's length in bytes and unscrambles them into out.
void XORDecryptFromHexString(const TolvaStr& key, const TolvaStr& hex, TolvaStr& out);
