// Without libFuzzer: replays the seeds (a serialized file of every format version in both byte
// orders, every truncation of it, hostile bytes at the places its layout names, and the files
// that once broke the reader) through the fuzz target, replays every file of a corpus folder, or
// (--write-corpus) writes them as a starting corpus for libFuzzer.

#include "Tools/Fuzz/FuzzReplay.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace W = SerializedFileWriter;

// Writes a 32-bit value at offset in the file's byte order, when it fits.
void Poke(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value, bool bigEndian)
{
    if (offset == 0 || offset + 4 > bytes.size())
        return;
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = uint8_t(value >> (bigEndian ? 24 - 8 * i : 8 * i));
}

std::vector<std::vector<uint8_t>> Seeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const uint32_t hostile[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x00010000u};
    for (uint32_t version = 2; version <= 15; ++version)
        for (const bool bigEndian : {false, true})
        {
            W::Layout layout;
            const std::vector<uint8_t> whole = W::Write(W::SampleFile(version, bigEndian), &layout);
            seeds.push_back(whole);
            for (size_t cut = 0; cut < whole.size(); cut += 7)
                seeds.emplace_back(whole.begin(), whole.begin() + cut);
            std::vector<uint32_t> places = {layout.typeCountOffset, layout.objectCountOffset,
                                            layout.externalCountOffset};
            places.insert(places.end(), layout.objectEntryOffsets.begin(), layout.objectEntryOffsets.end());
            places.insert(places.end(), layout.externalPathOffsets.begin(), layout.externalPathOffsets.end());
            for (const uint32_t place : places)
                for (const uint32_t value : hostile)
                {
                    std::vector<uint8_t> damaged = whole;
                    Poke(damaged, place, value, bigEndian);
                    seeds.push_back(damaged);
                }
            // The header's first words (stored big-endian): metadata size, file size, version, data offset.
            for (uint32_t place = 0; place < 16; place += 4)
                for (const uint32_t value : hostile)
                {
                    std::vector<uint8_t> damaged = whole;
                    for (int i = 0; i < 4 && place + i < damaged.size(); ++i)
                        damaged[place + i] = uint8_t(value >> (24 - 8 * i));
                    seeds.push_back(damaged);
                }
        }
    return seeds;
}

// Files that once broke the reader: a type whose stored tree has no node (its objects were read
// through a tree without a root), and an object table holding one identifier twice.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Regressions()
{
    W::File rootless;
    W::Type type;
    type.typeID = 23;
    rootless.types.push_back(type);
    for (int64_t id : {1, 2})
    {
        W::Object object;
        object.localIdentifierInFile = id;
        object.typeID = 23;
        object.classID = 23;
        object.data.assign(12, uint8_t(id));
        rootless.objects.push_back(object);
    }
    W::File duplicates = W::SampleFile(15, false);
    duplicates.objects[1].localIdentifierInFile = duplicates.objects[0].localIdentifierInFile;
    W::File duplicatesOld = W::SampleFile(9, true);
    duplicatesOld.objects[1].localIdentifierInFile = duplicatesOld.objects[0].localIdentifierInFile;
    return {{"type-tree-without-nodes", W::Write(rootless)},
            {"duplicate-local-identifiers", W::Write(duplicates)},
            {"duplicate-local-identifiers-old-big-endian", W::Write(duplicatesOld)}};
}

int ReplaySeeds()
{
    std::vector<std::vector<uint8_t>> seeds = Seeds();
    for (const auto& regression : Regressions())
        seeds.push_back(regression.second);
    for (const std::vector<uint8_t>& seed : seeds)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    std::printf("replayed %zu seeds\n", seeds.size());
    return 0;
}

int WriteCorpus(const std::string& folder)
{
    return WriteSeedsAndRegressions(folder, Seeds(), Regressions());
}
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--seeds") == 0)
        return ReplaySeeds();
    if (argc == 3 && std::strcmp(argv[1], "--write-corpus") == 0)
        return WriteCorpus(argv[2]);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s --seeds | <corpus folder> | --write-corpus <folder>\n", argv[0]);
        return 2;
    }
    return ReplayCorpusFolder(argv[1]);
}
