/*
 * Reads and writes 16-, 32- and 64-bit integers in either byte order, one byte at a time, so
 * neither the pointer's alignment nor the machine's own order matters. The wider functions are
 * built from the narrower ones, and none checks how much room p has.
 */
#pragma once

// Byte order of the transport's datagrams: big-endian unless a field says otherwise.

#include <cstdint>

inline uint16_t ReadBE16(const uint8_t* p)             { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t ReadBE32(const uint8_t* p)             { return (uint32_t(ReadBE16(p)) << 16) | ReadBE16(p + 2); }
inline uint16_t ReadLE16(const uint8_t* p)             { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t ReadLE32(const uint8_t* p)             { return uint32_t(ReadLE16(p)) | (uint32_t(ReadLE16(p + 2)) << 16); }
inline uint64_t ReadLE64(const uint8_t* p)             { return uint64_t(ReadLE32(p)) | (uint64_t(ReadLE32(p + 4)) << 32); }
inline void     WriteBE16(uint8_t* p, uint32_t v)      { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
// Passing the whole v for the low half works because WriteBE16 keeps only the low 16 bits:
// 0x01020304 is stored as 01 02 03 04.
inline void     WriteBE32(uint8_t* p, uint32_t v)      { WriteBE16(p, v >> 16); WriteBE16(p + 2, v); }
inline void     WriteLE16(uint8_t* p, uint32_t v)      { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void     WriteLE32(uint8_t* p, uint32_t v)      { WriteLE16(p, v); WriteLE16(p + 2, v >> 16); }
inline void     WriteLE64(uint8_t* p, uint64_t v)      { WriteLE32(p, uint32_t(v)); WriteLE32(p + 4, uint32_t(v >> 32)); }
