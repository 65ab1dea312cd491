// Without libFuzzer: replays the seeds (baked tiles in both byte orders, with and without trees,
// their truncations and single-field corruptions of every header word, the box's floats among
// them, and of bytes through the arrays, inner links turned to their own polygon or another) or
// every file of a corpus folder through the tile fuzz target, or (--write-corpus) writes the seeds
// as a starting corpus.

#include "Tools/Fuzz/FuzzReplay.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <cmath>
#include <cstring>

namespace
{
std::vector<std::vector<uint8_t>> Seeds()
{
    std::vector<std::vector<uint8_t>> bases;
    for (bool tree : {false, true})
        for (bool foreign : {false, true})
        {
            NavMeshBakeTile tile = MakeGridTile(1, -1, 10.0f, 3, {4});
            tile.buildTree = tree;
            tile.foreignByteOrder = foreign;
            bases.push_back(BakeNavMeshTile(tile));
        }
    std::vector<std::vector<uint8_t>> seeds = bases;
    for (const std::vector<uint8_t>& base : bases)
    {
        for (size_t cut : {size_t(0), size_t(71), size_t(72), base.size() / 2, base.size() - 1})
            seeds.emplace_back(base.begin(), base.begin() + cut);
        std::vector<uint8_t> longer = base;
        longer.resize(base.size() + 4);
        seeds.push_back(longer);
        // Every header word set to hostile values, then bytes through the arrays.
        const uint32_t values[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1000, 7};
        for (size_t word = 2; word < 11; ++word)
            for (uint32_t value : values)
            {
                std::vector<uint8_t> seed = base;
                std::memcpy(seed.data() + word * 4, &value, 4);
                seeds.push_back(seed);
            }
        // Each float of the header's box and the tree's quantisation factor not a number,
        // infinite, and at the far end of the range (a box extent past it).
        const float floats[] = {std::nanf(""), INFINITY, -3.0e38f, 3.0e38f};
        for (size_t word = 11; word < 18; ++word)
            for (float value : floats)
            {
                std::vector<uint8_t> seed = base;
                std::memcpy(seed.data() + word * 4, &value, 4);
                seeds.push_back(seed);
            }
        for (size_t at = 72; at < base.size(); at += 3)
        {
            std::vector<uint8_t> seed = base;
            seed[at] = uint8_t(seed[at] ^ 0xFF);
            seeds.push_back(seed);
        }
    }
    // In the native-order tile without a tree, each inner link turned to its own polygon and to
    // the next one: the walks over such links would never end.
    const std::vector<uint8_t>& native = bases[0];
    int32_t polyCount = 0, vertCount = 0;
    std::memcpy(&polyCount, native.data() + 20, 4);
    std::memcpy(&vertCount, native.data() + 24, 4);
    const size_t polys = 72 + size_t(vertCount) * 12;
    for (int i = 0; i < polyCount; ++i)
        for (int j = 0; j < 6; ++j)
        {
            const size_t at = polys + size_t(i) * 32 + 12 + size_t(j) * 2;
            uint16_t nei = 0;
            std::memcpy(&nei, native.data() + at, 2);
            if (nei == 0 || (nei & 0x8000) != 0)
                continue;
            for (uint16_t other : {uint16_t(i + 1), uint16_t((i + 1) % polyCount + 1)})
            {
                std::vector<uint8_t> seed = native;
                std::memcpy(seed.data() + at, &other, 2);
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
