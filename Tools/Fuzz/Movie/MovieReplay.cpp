// Without libFuzzer: replays the seeds (colour-bar movies of even and odd sizes, one with a Vorbis
// stream, and truncations of each) or every file of a corpus folder through the movie fuzz target,
// or (--write-corpus) writes the seeds.

#include "Runtime/Audio/TestFixtures/EncodedMovies.h"
#include "Tools/Fuzz/FuzzReplay.h"

namespace
{
std::vector<std::vector<uint8_t>> Seeds()
{
    std::vector<std::vector<uint8_t>> whole;
    MovieFixture even;
    whole.push_back(EncodeMovie(even));
    MovieFixture odd;
    odd.width = 33;
    odd.height = 17;
    odd.frames = 2;
    odd.vorbisDuration = "1.5";
    whole.push_back(EncodeMovie(odd));
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::vector<uint8_t>& file : whole)
    {
        seeds.push_back(file);
        for (const size_t cut : {size_t(58), file.size() / 3, file.size() / 2, file.size() - 1})
            seeds.emplace_back(file.begin(), file.begin() + ptrdiff_t(cut));
    }
    return seeds;
}
}

int main(int argc, char** argv)
{
    return RunSeededReplayProgram(argc, argv, Seeds);
}
