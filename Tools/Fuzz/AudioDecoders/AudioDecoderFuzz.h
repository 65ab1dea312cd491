#pragma once

// What every audio decoder's fuzz target checks: the decoder answers, within its output limit,
// with a sound whose layout it can hold, and aborts the run when it does not. Inputs above 1 MiB
// are skipped.

#include "External/FMOD/CompressedAudio.h"

#include <cstdio>
#include <cstdlib>

typedef FMOD_RESULT (*AudioDecoderFunction)(const uint8_t* bytes, size_t size, size_t maxSamples, FMOD::DecodedAudio& out);

inline int FuzzAudioDecoder(AudioDecoderFunction decode, const uint8_t* data, size_t size)
{
    const size_t kMaxInputSize = 1 << 20;
    // A few seconds of sound: enough to reach every part of a file, little enough to stay fast.
    const size_t kMostSamples = 1 << 20;
    if (data == nullptr || size > kMaxInputSize)
        return 0;
    FMOD::DecodedAudio out;
    const FMOD_RESULT result = decode(data, size, kMostSamples, out);
    const bool sound = out.channels >= 1 && out.channels <= FMOD::kMostDecodedChannels && out.sampleRate >= 1 &&
                       out.sampleRate <= FMOD::kMostDecodedRate && out.samples.size() % size_t(out.channels) == 0;
    if (out.samples.size() > kMostSamples || (result == FMOD_OK && !sound))
    {
        std::fprintf(stderr, "decoder answered %d with %d channels at %d Hz and %zu samples\n", int(result), out.channels, out.sampleRate,
                     out.samples.size());
        std::abort();
    }
    return 0;
}
