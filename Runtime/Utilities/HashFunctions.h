#pragma once

#include <cstddef>
#include <cstdint>

// Non-cryptographic hashes of names, keywords and data blocks. Multi-byte blocks are read
// little-endian from unaligned input.

// 32-bit FNV-1a over the text's characters sign-extended to 32 bits, then a final mix.
uint32_t    HashStringFNV1a(const char* text);
// MurmurHash2A (the incremental variant); the engine seeds it with 0x9747B28C and 0xD00DD00D.
uint32_t    MurmurHash2A(const void* data, size_t length, uint32_t seed);
// MurmurHash3 x86 32-bit; writes the hash to *out.
void        MurmurHash3_x86_32(const void* data, size_t length, uint32_t seed, void* out);
// MurmurHash64A.
uint64_t    MurmurHash64A(const void* data, size_t length, uint64_t seed);
