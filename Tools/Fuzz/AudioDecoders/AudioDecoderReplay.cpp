// Without libFuzzer: replays the seeds (Ogg Vorbis and MP3 files the packaged encoders make of
// mono and stereo tones, the test module, and truncations of each) or every file of a corpus
// folder through an audio decoder's fuzz target, or (--write-corpus) writes the seeds.

#include "External/FMOD/TestFixtures/EncodedSounds.h"
#include "Tools/Fuzz/FuzzReplay.h"

namespace
{
std::vector<std::vector<uint8_t>> Seeds()
{
    std::vector<std::vector<uint8_t>> whole;
    for (const int channels : {1, 2})
    {
        const std::vector<float> tone = Sines(channels == 1 ? std::vector<double>{440} : std::vector<double>{440, 660}, 22050, 11025);
        whole.push_back(EncodeVorbis(tone, channels, 22050));
        whole.push_back(EncodeMp3(tone, channels, 22050));
    }
    whole.push_back(MakeProTrackerModule());
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::vector<uint8_t>& file : whole)
    {
        seeds.push_back(file);
        for (const size_t cut : {file.size() / 3, file.size() / 2, file.size() - 1})
            seeds.emplace_back(file.begin(), file.begin() + cut);
    }
    return seeds;
}
}

int main(int argc, char** argv)
{
    return RunSeededReplayProgram(argc, argv, Seeds);
}
