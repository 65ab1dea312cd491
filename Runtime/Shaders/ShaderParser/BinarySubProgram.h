#pragma once

// Compiled sub-programs stored in a shader asset's binary data: little-endian 32-bit words, texts
// as a byte length and the bytes padded to a multiple of four. The data comes from assets and
// downloaded bundles, so every length is checked against what remains before it is used.

#include <cstddef>
#include <cstdint>
#include <memory>

struct ParsedSubProgram;

enum { kBinarySubProgramMagic = 0x0C02C8A6 };

// The sub-program of the record, or none when the record is shorter than its header, has another
// magic or has a field that runs past its end.
std::unique_ptr<ParsedSubProgram> ReadBinarySubProgram(const uint8_t* bytes, size_t size);
