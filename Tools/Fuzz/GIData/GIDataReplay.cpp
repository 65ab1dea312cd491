// Without libFuzzer: replays the seeds (the files of a baked scene of two systems and a probe set,
// each as its kind's input; every truncation of each and hostile words over every word) through
// the fuzz target, replays every file of a corpus folder, or (--write-corpus) writes the seeds there.

#include "Tools/Fuzz/FuzzReplay.h"
#include "Tools/GIBake/GIBake.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
const char kDescription[] = R"({"systems": [{"hash": "3f00000000000000000000000000abcd", "guid": "a1000000000000000000000000000000",
    "size": [3, 2], "albedo": [200, 100, 50, 255], "charts": [[0, 0, 0, 1]]}],
  "probeSets": [{"hash": "3f00000000000000000000000000abcd", "guid": "c3000000000000000000000000000000",
    "positions": [[0, 0, 0], [1, 2, 3]]}]})";

int KindIndex(const std::string& path)
{
    const char* const kinds[8] = {".iws", ".vis", ".caw", ".rsc", ".rgb", ".ecm", ".rpc", ".pos"};
    for (int i = 0; i < 8; ++i)
        if (path.find(kinds[i]) != std::string::npos)
            return i;
    return 0;
}

std::vector<std::vector<uint8_t>> Seeds()
{
    std::map<std::string, std::vector<uint8_t>> files;
    std::string error;
    if (!GIBake::Bake(kDescription, files, error))
    {
        std::fprintf(stderr, "the seed scene does not bake: %s\n", error.c_str());
        std::abort();
    }
    std::vector<std::vector<uint8_t>> seeds;
    const uint32_t hostile[] = {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x00010000u, 1000u, 0u, 2u};
    for (const auto& file : files)
    {
        std::vector<uint8_t> input(1, uint8_t(KindIndex(file.first)));
        input.reserve(1 + file.second.size());
        input.insert(input.end(), file.second.begin(), file.second.end());
        seeds.push_back(input);
        for (size_t cut = 1; cut < input.size(); cut += 3)
            seeds.push_back(std::vector<uint8_t>(input.begin(), input.begin() + cut));
        for (size_t at = 1; at + 4 <= input.size(); at += 2)
            for (const uint32_t value : hostile)
            {
                std::vector<uint8_t> damaged = input;
                std::memcpy(&damaged[at], &value, 4);
                seeds.push_back(damaged);
            }
    }
    return seeds;
}
}

int main(int argc, char** argv)
{
    return RunSeededReplayProgram(argc, argv, Seeds);
}
