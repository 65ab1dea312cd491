// The fuzz target of the audio kit's MPEG audio decoder (libmpg123): each input is decoded whole, as a sound
// file held in memory.

#include "Tools/Fuzz/AudioDecoders/AudioDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzAudioDecoder(FMOD::DecodeMpeg, data, size);
}
