#pragma once

#include <cstdint>

// MD5 digest. It detects accidental damage only: it is no defence against deliberate tampering,
// so never use it to authenticate downloaded content.
struct MD5Context
{
    uint32_t    lengthLow;      // total input bytes, low half
    uint32_t    lengthHigh;     // total input bytes, high half
    uint32_t    state[4];
    uint8_t     buffer[64];     // partial block
};

void    MD5Init(MD5Context* context);                                   // empty message
void    MD5Update(MD5Context* context, const void* data, int length);   // appends bytes; lengths <= 0 are ignored
void    MD5Final(MD5Context* context, uint8_t digest[16]);              // pads and writes the 16-byte digest
