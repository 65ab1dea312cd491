// Without libFuzzer: replays the seeds (a small controller of every record kind in both byte
// orders, its truncations, every word set to hostile counts and indices, and bytes flipped
// through it) or every file of a corpus folder through the controller constant's fuzz target,
// or (--write-corpus) writes the seeds as a starting corpus.

#include "Runtime/kinetra/TestFixtures/SmallController.h"
#include "Tools/Fuzz/FuzzReplay.h"

#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

#include <cstring>

namespace
{
template<int kSwap>
std::vector<uint8_t> Stored(kinetra::ControllerConstant& constant)
{
    dynamic_array<uint8_t> bytes;
    ByteArrayCacheWriter sink(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    writer.Transfer(constant, "Base");
    writer.GetCachedWriter().CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::vector<uint8_t>> Seeds()
{
    kinetra::BlobAllocator allocator;
    kinetra::ControllerConstant* constant = kinetra_test::MakeSmallController(allocator);
    const std::vector<std::vector<uint8_t>> bases = {Stored<0>(*constant), Stored<1>(*constant)};
    std::vector<std::vector<uint8_t>> seeds = bases;
    for (const std::vector<uint8_t>& base : bases)
    {
        for (size_t cut : {size_t(0), size_t(3), size_t(4), base.size() / 3, base.size() / 2, base.size() - 1})
            seeds.emplace_back(base.begin(), base.begin() + cut);
        const uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 30000, 30001, 29999, 3, 2, 1};
        for (size_t word = 0; word + 4 <= base.size(); word += 4)
            for (uint32_t value : values)
            {
                std::vector<uint8_t> seed = base;
                std::memcpy(seed.data() + word, &value, 4);
                seeds.push_back(seed);
            }
        for (size_t at = 0; at < base.size(); at += 5)
        {
            std::vector<uint8_t> seed = base;
            seed[at] = uint8_t(seed[at] ^ 0xFF);
            seeds.push_back(seed);
        }
    }
    return seeds;
}
}

int main(int argc, char** argv)
{
    return RunSeededReplayProgram(argc, argv, Seeds);
}
