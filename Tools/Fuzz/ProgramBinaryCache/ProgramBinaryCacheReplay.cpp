// Without libFuzzer: replays the seeds (cache files the cache itself wrote for the target's key,
// truncations of one and each of its header bytes flipped) or every file of a corpus folder
// through the program-binary cache's fuzz target, or (--write-corpus) writes the seeds.

#include "Runtime/GfxDevice/opengl/ProgramBinaryCacheGLES.h"
#include "Tools/Fuzz/FuzzReplay.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

const ProgramBinaryDriverGLES& FuzzedDriver();
ProgramBinaryCacheGLES::Key FuzzedKey();
ProgramBinaryCacheGLES& FuzzedCache();

namespace
{
std::vector<std::vector<uint8_t>> Seeds()
{
    ProgramBinaryCacheGLES& cache = FuzzedCache();
    std::vector<std::vector<uint8_t>> seeds;
    for (const size_t length : {size_t(0), size_t(1), size_t(100)})
    {
        std::vector<uint8_t> binary(length);
        for (size_t i = 0; i < length; ++i)
            binary[i] = uint8_t(i * 7 + 1);
        if (!cache.Write(FuzzedKey(), FuzzedDriver(), 0x8741, binary.data(), binary.size()))
        {
            std::fprintf(stderr, "the cache cannot write into %s\n", cache.GetFolder().c_str());
            std::abort();
        }
        const std::vector<uint8_t> file = ReadCorpusFile(cache.GetEntryPath(FuzzedKey()).c_str());
        std::remove(cache.GetEntryPath(FuzzedKey()).c_str());
        seeds.push_back(file);
        if (length != 100)
            continue;
        for (size_t cut = 0; cut < file.size(); cut += 9)
            seeds.emplace_back(file.begin(), file.begin() + cut);
        for (size_t at = 0; at < file.size() - length; ++at)
        {
            std::vector<uint8_t> flipped = file;
            flipped[at] ^= 0x80;
            seeds.push_back(flipped);
        }
    }
    return seeds;
}
}

int main(int argc, char** argv)
{
    return RunSeededReplayProgram(argc, argv, Seeds);
}
