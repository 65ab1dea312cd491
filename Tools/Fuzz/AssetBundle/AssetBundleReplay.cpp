// Without libFuzzer: replays every file of a corpus folder through the bundle fuzz target, or
// (--write-corpus) writes the seed corpus: a bundle of two assets in every layout a load from
// memory meets, intact, cut short and with damaged sizes.

#include "Runtime/AssetBundles/TestFixtures/AssetBundleTestSupport.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestData.h"
#include "Tools/Fuzz/FuzzReplay.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace AssetBundleTests;

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

// The archive of one serialized-file node, written by the archive creator in a layout.
std::vector<uint8_t> Archive(const std::string& folder, const std::vector<uint8_t>& file, int type, bool streamed)
{
    const TolvaStr source = (folder + "/seed.source").c_str();
    const TolvaStr archive = (folder + "/seed.archive").c_str();
    if (!WriteFixtureFile(source.c_str(), file))
        return {};
    {
        ArchiveStorageCreator creator;
        creator.SetCompressorFactory(CreateFixtureCompressor);
        const bool written = creator.Initialize(archive, true, false) &&
                             (streamed ? creator.BeginStreamedBlock(type, 5) : creator.BeginBlock(type, 1, 1024)) &&
                             creator.AddFile(source, "CAB-shapes", kNodeSerializedFile) && creator.Finalize();
        if (!written)
            return {};
    }
    std::vector<uint8_t> bytes = ReadFixtureFile(archive.c_str());
    std::remove(source.c_str());
    std::remove(archive.c_str());
    return bytes;
}

int WriteCorpus(const std::string& folder)
{
    InitializeMemory();
    BundleDescription description;
    description.assetBundleName = "shapes";
    description.preloadTable = {11, 13};
    description.container = {{"assets/cube.prefab", 0, 1, 11}, {"assets/other.asset", 1, 1, 13}};
    description.mainAsset = {"", 0, 1, 11};
    const std::vector<uint8_t> file = BundleFile(description, {{11, 110, 0, 13}, {13, 130}});
    struct Seed
    {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Seed> seeds = {
        {"lz4-blocks", Archive(folder, file, kCompressionLz4, false)},
        {"stored-blocks", Archive(folder, file, kCompressionNone, false)},
        {"streamed-lzma", Archive(folder, file, kCompressionLzma, true)},
        {"lzma-blocks", Archive(folder, file, kCompressionLzma, false)},
        {"legacy-web", MakeLegacyArchive({{"CAB-shapes", std::string(file.begin(), file.end())}}, true)},
    };
    // The current layouts keep their blocks info after a 46-byte header; the first block's stored
    // size lies 24 bytes into it. Damaged copies: a stored size far beyond the data, cut short.
    const size_t intact = seeds.size();
    for (size_t i = 0; i < intact; ++i)
    {
        if (seeds[i].bytes.empty())
        {
            std::fprintf(stderr, "cannot make seed %s\n", seeds[i].name.c_str());
            return 1;
        }
        std::vector<uint8_t> huge = seeds[i].bytes;
        PutU32(huge, 46 + 24, 0xFFFFFE80u);
        seeds.push_back({seeds[i].name + "-stored-size-damaged", huge});
        std::vector<uint8_t> cut = seeds[i].bytes;
        cut.resize(cut.size() * 2 / 3);
        seeds.push_back({seeds[i].name + "-cut", cut});
    }
    for (const Seed& seed : seeds)
        if (!WriteFixtureFile(folder + "/" + seed.name, seed.bytes))
        {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), seed.name.c_str());
            return 1;
        }
    std::printf("wrote %zu seeds to %s\n", seeds.size(), folder.c_str());
    return 0;
}
}

int main(int argc, char** argv)
{
    return RunReplayProgram(argc, argv, WriteCorpus);
}
