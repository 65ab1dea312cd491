// Without libFuzzer: replays the seeds (DXT chains of several sides, crunched streams our own
// writer made, truncations of them and headers that claim more than the data holds) or every
// file of a corpus folder through the software block decoding fuzz target, or (--write-corpus)
// writes the seeds as a starting corpus.

#include "External/Crunch/CrunchWriter.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Tools/Fuzz/FuzzReplay.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Input(int format, int width, int height, int mipCount, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> input = {uint8_t(format), uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
                                  uint8_t(mipCount)};
    input.reserve(input.size() + body.size());
    input.insert(input.end(), body.begin(), body.end());
    return input;
}

// The levels of a chain of the format, their bytes a pattern.
std::vector<uint8_t> Chain(int format, int width, int height, int mipCount)
{
    std::vector<uint8_t> chain(CalculateImageMipMapSize(width, height, format, mipCount));
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i] = uint8_t(i * 29 + 3);
    return chain;
}

std::vector<std::vector<uint8_t>> Seeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    const int sides[][2] = {{4, 4}, {6, 10}, {64, 32}, {1, 1}, {13, 7}};
    for (const int format : {kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5})
        for (const auto& side : sides)
        {
            const int levels = CalculateMipMapCount3D(side[0], side[1], 1);
            const std::vector<uint8_t> whole = Input(format, side[0], side[1], levels, Chain(format, side[0], side[1], levels));
            seeds.push_back(whole);
            seeds.emplace_back(whole.begin(), whole.begin() + std::min<size_t>(whole.size(), 6 + whole.size() / 2));
            // a header claiming a larger texture and more levels than the data has
            std::vector<uint8_t> claims = whole;
            claims[1] = 0x00;
            claims[2] = 0x10;
            claims[5] = 0xFF;
            seeds.push_back(claims);
        }
    for (const int crunched : {kTexFormatDXT1Crunched, kTexFormatDXT5Crunched})
    {
        const int dxt = crunched == kTexFormatDXT1Crunched ? kTexFormatDXT1 : kTexFormatDXT5;
        const std::vector<uint8_t> stream = CrunchWriteContainer(16, 8, 5, 1, crunched == kTexFormatDXT1Crunched ? 0 : 1,
                                                                 Chain(dxt, 16, 8, 5));
        const std::vector<uint8_t> whole = Input(crunched, 16, 8, 5, stream);
        for (size_t cut = 6; cut <= whole.size(); cut += 7)
            seeds.emplace_back(whole.begin(), whole.begin() + cut);
        seeds.push_back(whole);
        seeds.push_back(Input(crunched, 4096, 4096, 13, stream));
    }
    return seeds;
}
}

int main(int argc, char** argv)
{
    return RunSeededReplayProgram(argc, argv, Seeds);
}
