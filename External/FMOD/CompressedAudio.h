#pragma once

#include "External/FMOD/FMODTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FMOD
{
// A compressed sound decoded into interleaved float frames.
struct DecodedAudio
{
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;         // channels x frames
};

// The channel counts and rates a decoded sound may have; anything else is refused as a format.
const int kMostDecodedChannels = 16;
const int kMostDecodedRate = 384000;

// Which compressed kind the bytes hold: Ogg Vorbis, MPEG audio or a tracker module (IT, XM, S3M,
// MOD), by their first bytes; the suggested type is tried first. Unknown when none fits.
FMOD_SOUND_TYPE DetectCompressedType(const uint8_t* bytes, size_t size, FMOD_SOUND_TYPE suggested);

// Decodes a whole compressed sound held in memory. The input is trusted for nothing: the output
// grows only as frames are decoded, and a sound of more than maxSamples samples is refused (43).
// 25 for bytes of no kind this kit decodes, 19 for a file of a known kind that is broken before
// any frame could be decoded; a file cut short after its first frames keeps the frames it holds.
FMOD_RESULT DecodeCompressed(const uint8_t* bytes, size_t size, FMOD_SOUND_TYPE suggested, size_t maxSamples, DecodedAudio& out);

// The decoders DecodeCompressed picks from, with its contract; out is empty after a failure.
FMOD_RESULT DecodeVorbis(const uint8_t* bytes, size_t size, size_t maxSamples, DecodedAudio& out);
FMOD_RESULT DecodeMpeg(const uint8_t* bytes, size_t size, size_t maxSamples, DecodedAudio& out);
FMOD_RESULT DecodeTracker(const uint8_t* bytes, size_t size, size_t maxSamples, DecodedAudio& out);

// The bytes of a sound held in memory, read and sought by the decoders' reader callbacks.
struct MemoryFile
{
    const uint8_t* bytes;
    size_t size;
    size_t at;
};
size_t ReadMemoryFile(MemoryFile& file, void* buffer, size_t count);
// To offset from the start, the current place or the end (SEEK_SET, SEEK_CUR, SEEK_END); false,
// and the place kept, for a place outside the bytes.
bool SeekMemoryFile(MemoryFile& file, int64_t offset, int whence);

// A decoder's last step: a sound without frames is broken (19), and a failure leaves out empty.
FMOD_RESULT FinishDecoding(FMOD_RESULT result, DecodedAudio& out);

// Room for count (at least 1) more samples at the end of out, or null when that would take it past maxSamples.
float* GrowDecodedSamples(DecodedAudio& out, size_t count, size_t maxSamples);
// Appends samples to out unless that would take it past maxSamples; false then.
bool AppendDecodedSamples(DecodedAudio& out, const float* samples, size_t count, size_t maxSamples);
}
