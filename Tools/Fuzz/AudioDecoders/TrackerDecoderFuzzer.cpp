// The fuzz target of the audio kit's tracker-module decoder (libopenmpt: IT, XM, S3M, MOD): each input is decoded whole, as a sound
// file held in memory.

#include "Tools/Fuzz/AudioDecoders/AudioDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzAudioDecoder(FMOD::DecodeTracker, data, size);
}
