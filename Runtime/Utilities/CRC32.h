#pragma once

#include <cstddef>
#include <cstdint>

// Reflected CRC-32 (polynomial 0xEDB88320, the one zlib computes). A running register starts at
// CRC32Finish(0) and the final value is CRC32Finish of the running register.

inline uint32_t CRC32Finish(uint32_t crc)  { return ~crc; }                     // bitwise complement
uint32_t    CRC32Update(uint32_t crc, const void* data, size_t length);          // register after the bytes
// The register after the low byte of each 16-bit unit; bits is the OR of the whole units seen.
uint32_t    CRC32UpdateLowBytes(uint32_t crc, const char16_t* units, size_t count, uint32_t& bits);
uint32_t    ComputeStringCRC32(const char* text);                               // whole CRC-32 of a NUL-terminated text
