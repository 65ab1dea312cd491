// MakeMediaFixture <kind> <file> <arguments...>: writes a fixture file whose content a test can
// compute on its own.
//   wav <file> <channels> <rate> <frames>   16-bit PCM; interleaved sample i is
//                                           (i x 977 mod 65536) - 32768
//   ogg <file> <channels> <rate> <frames>   Ogg Vorbis of sines, channel c at 440 x (c + 1) Hz,
//                                           amplitude 0.5
// Exit code 0 when written, 1 for wrong arguments, 2 when the file cannot be written.

#include "External/FMOD/TestFixtures/EncodedSounds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> PatternWav(int channels, int rate, int frames)
{
    std::vector<int16_t> samples(size_t(channels) * size_t(frames));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(int32_t((uint64_t(i) * 977) % 65536) - 32768);
    return EncodePCM16Wav(samples, channels, rate);
}

bool Positive(const char* text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || parsed < 1 || parsed > 100000000)
        return false;
    value = int(parsed);
    return true;
}
}

int main(int argc, char** argv)
{
    int channels = 0, rate = 0, frames = 0;
    if (argc != 6 || !Positive(argv[3], channels) || !Positive(argv[4], rate) || !Positive(argv[5], frames) || channels > 8)
    {
        std::fprintf(stderr, "usage: MakeMediaFixture wav|ogg <file> <channels> <rate> <frames>\n");
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (std::strcmp(argv[1], "wav") == 0)
        bytes = PatternWav(channels, rate, frames);
    else if (std::strcmp(argv[1], "ogg") == 0)
    {
        std::vector<double> frequencies;
        for (int c = 0; c < channels; ++c)
            frequencies.push_back(440.0 * (c + 1));
        bytes = EncodeVorbis(Sines(frequencies, rate, frames), channels, rate);
    }
    else
    {
        std::fprintf(stderr, "unknown kind %s\n", argv[1]);
        return 1;
    }
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr || bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    {
        if (file != nullptr)
            std::fclose(file);
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 2;
    }
    return std::fclose(file) == 0 ? 0 : 2;
}
