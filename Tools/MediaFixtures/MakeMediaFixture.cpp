// MakeMediaFixture <kind> <file> <arguments...>: writes a fixture file whose content a test can
// compute on its own.
//   wav <file> <channels> <rate> <frames>   16-bit PCM; interleaved sample i is
//                                           (i x 977 mod 65536) - 32768
//   dc <file> <channels> <rate> <frames>    16-bit PCM, every sample 16384 (0.5)
//   ogg <file> <channels> <rate> <frames>   Ogg Vorbis of sines, channel c at 440 x (c + 1) Hz,
//                                           amplitude 0.5
//   ogv <file> <width> <height> <frames>    Ogg Theora at 25 frames a second of the colour bars and
//                                           frame counter of Runtime/Audio/TestFixtures/EncodedMovies.h
//   ogvtone <file> <width> <height> <frames>  the same with a sound as long: a mono 44100 Hz sine of
//                                           1378.125 Hz at amplitude 0.5
// Exit code 0 when written, 1 for wrong arguments, 2 when the file cannot be written.

#include "Runtime/Audio/TestFixtures/EncodedMovies.h"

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

std::vector<uint8_t> ConstantWav(int channels, int rate, int frames)
{
    return EncodePCM16Wav(std::vector<int16_t>(size_t(channels) * size_t(frames), int16_t(16384)), channels, rate);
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

// On bin 64 of a 2048-sample spectrum at 44100 Hz.
const double kMovieToneHz = 1378.125;

int main(int argc, char** argv)
{
    int first = 0, second = 0, frames = 0;
    const bool tone = argc == 6 && std::strcmp(argv[1], "ogvtone") == 0;
    const bool movie = argc == 6 && (std::strcmp(argv[1], "ogv") == 0 || tone);
    if (argc != 6 || !Positive(argv[3], first) || !Positive(argv[4], second) || !Positive(argv[5], frames) || (!movie && first > 8) ||
        (movie && (first > 4096 || second > 4096 || frames > 11)))
    {
        std::fprintf(stderr, "usage: MakeMediaFixture wav|dc|ogg <file> <channels> <rate> <frames>, or ogv|ogvtone <file> <width> <height> <frames>\n");
        return 1;
    }
    const int channels = first, rate = second;
    std::vector<uint8_t> bytes;
    if (movie)
    {
        MovieFixture fixture;
        fixture.width = first;
        fixture.height = second;
        fixture.frames = frames;
        if (tone)
            fixture.toneHz = kMovieToneHz;
        bytes = EncodeMovie(fixture);
    }
    else if (std::strcmp(argv[1], "wav") == 0)
        bytes = PatternWav(channels, rate, frames);
    else if (std::strcmp(argv[1], "dc") == 0)
        bytes = ConstantWav(channels, rate, frames);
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
