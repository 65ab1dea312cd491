// Without libFuzzer: replays the seeds (WAV files of every sample format, an Ogg Vorbis file, a
// container of two sounds, and truncations of each) or every file of a corpus folder through
// the sound-file fuzz target, or (--write-corpus) writes the seeds.

#include "External/FMOD/SoundBank.h"
#include "External/FMOD/TestFixtures/EncodedSounds.h"
#include "External/FMOD/WavFile.h"
#include "Tools/Fuzz/FuzzReplay.h"

namespace
{
std::vector<uint8_t> FloatWav(const std::vector<float>& frames, int channels, int rate)
{
    std::vector<uint8_t> wav;
    AppendFloatWavHeader(wav, channels, rate, uint32_t(frames.size() / size_t(channels)));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(frames.data());
    wav.insert(wav.end(), bytes, bytes + frames.size() * sizeof(float));
    return wav;
}

std::vector<std::vector<uint8_t>> Seeds()
{
    const std::vector<float> tone = Sines({440, 660}, 8000, 400);
    std::vector<std::vector<uint8_t>> whole;
    whole.push_back(FloatWav(tone, 2, 8000));
    std::vector<int16_t> pcm;
    for (const float sample : tone)
        pcm.push_back(int16_t(sample * 32767.0f));
    whole.push_back(EncodePCM16Wav(pcm, 2, 8000));
    whole.push_back(EncodeVorbis(Sines({440}, 8000, 4000), 1, 8000));
    whole.push_back(MakeSoundBank({whole[0], whole[1]}));
    whole.push_back(MakeSoundBank({whole[1], whole[2]}));
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::vector<uint8_t>& file : whole)
    {
        seeds.push_back(file);
        // odd lengths open without blocking
        std::vector<uint8_t> padded = file;
        padded.push_back(0);
        seeds.push_back(padded);
        for (const size_t cut : {size_t(12), size_t(40), file.size() / 2, file.size() - 1})
            seeds.emplace_back(file.begin(), file.begin() + ptrdiff_t(cut));
    }
    return seeds;
}
}

int main(int argc, char** argv)
{
    return RunSeededReplayProgram(argc, argv, Seeds);
}
