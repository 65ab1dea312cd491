#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file form of one registry unit: its keys relative to the unit with their values. The
// layout, little-endian: "TREG", version 1, the unit path, the key count, per key its relative
// path and value count, per value its name, type, size and bytes; texts are a 32-bit byte count
// and UTF-8; a CRC-32 of everything before it ends the file.

struct RegistryFileValue
{
    std::string             name;
    uint32_t                type = 0;
    std::vector<uint8_t>    data;
};

struct RegistryFileKey
{
    std::string                     path;       // relative to the unit, '\' separated; "" is the unit
    std::vector<RegistryFileValue>  values;
};

struct RegistryFile
{
    std::string                     unitPath;   // below the current user's root, e.g. "Software\Tolva Technologies"
    std::vector<RegistryFileKey>    keys;
};

std::vector<uint8_t>    EncodeRegistryFile(const RegistryFile& file);
// False for a truncated, damaged or foreign file; file is then unspecified.
bool                    DecodeRegistryFile(const uint8_t* bytes, size_t size, RegistryFile& file);

// The file name of a unit: its path below "Software" with every character other than an ASCII
// letter, digit, '-', '_' or '.' made '_', components joined by '#', then '-' and the CRC-32 of
// the lower-cased path in hexadecimal, then ".reg".
std::string             RegistryUnitFileName(const std::string& unitPath);

// Writes the bytes to folder/name through folder/name.<pid>.tmp, synced, then renamed over the
// old file. writeLimit >= 0 stops after that many bytes and leaves the temporary file behind, as a
// crash would (tests). False with a logged error on failure.
bool                    WriteFileAtomically(const std::string& folder, const std::string& name,
                                            const std::vector<uint8_t>& bytes, long writeLimit);
