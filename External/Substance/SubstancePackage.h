#pragma once

// A package of procedural graphs as the linker reads it: prototypes by name, each with its inputs
// and outputs by UID. The bytes are little-endian:
//   "TSBP", u32 version 1, u32 prototype count (1 to 64), per prototype {u32 name length (1 to 255),
//   the name's bytes, u32 input count, per input {u32 uid, u32 type, u8 image format}, u32 output count, per output
//   {u32 uid, u16 width, u16 height}}.
// Counts and sizes are those of linked graphs (SubstanceGraph.h); a UID is never 0 and appears once
// in a prototype.

#include "External/Substance/SubstanceGraph.h"

#include <string>
#include <vector>

struct SubstancePackagePrototype
{
    std::string name;
    std::vector<SubstanceGraphInput> inputs;
    std::vector<SubstanceGraphOutput> outputs;     // sizes only; no mipmaps, groups or channels
};

struct SubstancePackage
{
    std::vector<SubstancePackagePrototype> prototypes;
};

const size_t kSubstancePackageMaxPrototypes = 64;
const size_t kSubstancePackageMaxNameLength = 255;

std::vector<uint8_t> WriteSubstancePackage(const SubstancePackage& package);
// False for bytes that are short, long, of another version or out of the ranges above.
bool ReadSubstancePackage(const uint8_t* bytes, size_t size, SubstancePackage& package);
