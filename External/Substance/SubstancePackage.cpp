/*
 * Turns a package of graph prototypes into bytes and back. The writer and the reader go through
 * the fields in the same order, so a change of layout has to be made in both. Reading checks each
 * count before a vector is sized by it, and the caller's package is set only once the last byte
 * has been used up.
 */
#include "External/Substance/SubstancePackage.h"

#include "External/Substance/SubstanceBytes.h"

#include <set>

namespace
{
const uint8_t kPackageMagic[4] = {'T', 'S', 'B', 'P'};
const uint32_t kPackageVersion = 1;

bool ReadPrototype(SubstanceByteReader& reader, SubstancePackagePrototype& prototype)
{
    uint32_t length = 0;
    // Checked before the resize, so a damaged length can't ask for more than
    // kSubstancePackageMaxNameLength characters. Refusing 0 also means there is a first character
    // for the read below to start at.
    if (!reader.Read32(length) || length == 0 || length > kSubstancePackageMaxNameLength)
        return false;
    prototype.name.resize(length);
    if (!reader.Read(&prototype.name[0], length))
        return false;
    // One set serves both loops, so an output can't repeat the UID of an input either. It starts
    // empty for each prototype: two prototypes may use the same UIDs.
    std::set<uint32_t> uids;
    uint32_t count = 0;
    if (!reader.Read32(count) || count > kSubstanceGraphMaxEntries)
        return false;
    prototype.inputs.resize(count);
    for (SubstanceGraphInput& input : prototype.inputs)
        if (!reader.Read32(input.uid) || !reader.Read32(input.type) || !reader.Read8(input.format) || input.type > kSubstanceGraphImage || input.uid == 0 ||
            !uids.insert(input.uid).second)
            return false;
    if (!reader.Read32(count) || count > kSubstanceGraphMaxEntries)
        return false;
    prototype.outputs.resize(count);
    for (SubstanceGraphOutput& output : prototype.outputs)
        if (!reader.Read32(output.uid) || !reader.Read16(output.width) || !reader.Read16(output.height) || output.uid == 0 ||
            !SubstanceGraphSideFits(output.width) || !SubstanceGraphSideFits(output.height) || !uids.insert(output.uid).second)
            return false;
    return true;
}
}

std::vector<uint8_t> WriteSubstancePackage(const SubstancePackage& package)
{
    // One prototype named "a" with one input and one output gives 12 + (4 + 1) + (4 + 9) + (4 + 8)
    // = 42 bytes.
    std::vector<uint8_t> out(kPackageMagic, kPackageMagic + 4);
    SubstancePut32(out, kPackageVersion);
    SubstancePut32(out, uint32_t(package.prototypes.size()));
    for (const SubstancePackagePrototype& prototype : package.prototypes)
    {
        SubstancePut32(out, uint32_t(prototype.name.size()));
        out.insert(out.end(), prototype.name.begin(), prototype.name.end());
        SubstancePut32(out, uint32_t(prototype.inputs.size()));
        for (const SubstanceGraphInput& input : prototype.inputs)
        {
            SubstancePut32(out, input.uid);
            SubstancePut32(out, input.type);
            out.push_back(input.format);
        }
        SubstancePut32(out, uint32_t(prototype.outputs.size()));
        for (const SubstanceGraphOutput& output : prototype.outputs)
        {
            SubstancePut32(out, output.uid);
            SubstancePut16(out, output.width);
            SubstancePut16(out, output.height);
        }
    }
    return out;
}

bool ReadSubstancePackage(const uint8_t* bytes, size_t size, SubstancePackage& package)
{
    SubstanceByteReader reader(bytes, size);
    uint8_t magic[4];
    uint32_t version = 0;
    uint32_t count = 0;
    if (!reader.Read(magic, 4) || std::memcmp(magic, kPackageMagic, 4) != 0 || !reader.Read32(version) || version != kPackageVersion ||
        !reader.Read32(count) || count == 0 || count > kSubstancePackageMaxPrototypes)
        return false;
    // Filled aside, so that a failure half way leaves the caller's package as it was.
    SubstancePackage read;
    read.prototypes.resize(count);
    for (SubstancePackagePrototype& prototype : read.prototypes)
        if (!ReadPrototype(reader, prototype))
            return false;
    // Bytes left over after the last prototype make the whole package invalid.
    if (!reader.AtEnd())
        return false;
    package = read;
    return true;
}
