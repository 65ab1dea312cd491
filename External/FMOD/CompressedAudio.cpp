/*
 * Recognises a compressed sound by its bytes and hands it to the matching decoder.
 * DecodeCompressed clears the output, asks DetectCompressedType for the kind and picks the decoder
 * from the answer. The remaining functions are shared helpers for decoders: reading and seeking in
 * a block of memory, growing the output within a sample limit, and turning an empty or failed
 * result into an error with no samples.
 */
#include "External/FMOD/CompressedAudio.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace FMOD
{
namespace
{
bool IsTrackerType(FMOD_SOUND_TYPE type)
{
    return type == FMOD_SOUND_TYPE_IT || type == FMOD_SOUND_TYPE_MOD || type == FMOD_SOUND_TYPE_S3M || type == FMOD_SOUND_TYPE_XM;
}

// An ID3v2 tag, or an MPEG audio frame header: 11 sync bits, a layer, a bit rate other than
// "bad" and a sampling rate other than "reserved".
bool LooksLikeMpeg(const uint8_t* bytes, size_t size)
{
    if (size >= 10 && std::memcmp(bytes, "ID3", 3) == 0)
        return true;
    // For example FF FB 90 passes: FB has the sync bits and layer bits 02, and 90 has neither all
    // bit rate bits nor both sampling rate bits set.
    return size >= 4 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x06) != 0 && (bytes[2] & 0xF0) != 0xF0 &&
           (bytes[2] & 0x0C) != 0x0C;
}

bool LooksLikeTracker(const uint8_t* bytes, size_t size)
{
    return openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_MODULES, bytes, size, size, openmpt_log_func_silent, nullptr,
                                     openmpt_error_func_ignore, nullptr, nullptr, nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
}

bool Fits(FMOD_SOUND_TYPE type, const uint8_t* bytes, size_t size)
{
    if (type == FMOD_SOUND_TYPE_OGGVORBIS)
        return size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
    if (type == FMOD_SOUND_TYPE_MPEG)
        return LooksLikeMpeg(bytes, size);
    // The probe does not tell the tracker kinds apart, so a suggested XM is also accepted for an
    // IT module.
    return IsTrackerType(type) && LooksLikeTracker(bytes, size);
}
}

FMOD_SOUND_TYPE DetectCompressedType(const uint8_t* bytes, size_t size, FMOD_SOUND_TYPE suggested)
{
    if (bytes == nullptr || size == 0)
        return FMOD_SOUND_TYPE_UNKNOWN;
    // An unknown suggestion fits nothing and falls through to the loop, where MOD stands for all
    // four tracker kinds.
    if (Fits(suggested, bytes, size))
        return suggested;
    // Ogg and MPEG announce themselves in their first bytes; a module's mark may sit deeper.
    for (const FMOD_SOUND_TYPE type : {FMOD_SOUND_TYPE_OGGVORBIS, FMOD_SOUND_TYPE_MPEG, FMOD_SOUND_TYPE_MOD})
    {
        if (Fits(type, bytes, size))
            return type;
    }
    return FMOD_SOUND_TYPE_UNKNOWN;
}

FMOD_RESULT DecodeCompressed(const uint8_t* bytes, size_t size, FMOD_SOUND_TYPE suggested, size_t maxSamples, DecodedAudio& out)
{
    out = DecodedAudio();
    const FMOD_SOUND_TYPE type = DetectCompressedType(bytes, size, suggested);
    FMOD_RESULT result = FMOD_ERR_FORMAT;
    if (type == FMOD_SOUND_TYPE_OGGVORBIS)
        result = DecodeVorbis(bytes, size, maxSamples, out);
    else if (type == FMOD_SOUND_TYPE_MPEG)
        result = DecodeMpeg(bytes, size, maxSamples, out);
    else if (IsTrackerType(type))
        result = DecodeTracker(bytes, size, maxSamples, out);
    return result;
}

FMOD_RESULT FinishDecoding(FMOD_RESULT result, DecodedAudio& out)
{
    if (result == FMOD_OK && out.samples.empty())
        result = FMOD_ERR_FILE_BAD;
    if (result != FMOD_OK)
        out = DecodedAudio();
    return result;
}

size_t ReadMemoryFile(MemoryFile& file, void* buffer, size_t count)
{
    // Needs at <= size, or the subtraction would wrap; SeekMemoryFile keeps to that. At the end
    // this reads 0 bytes.
    const size_t bytes = std::min(count, file.size - file.at);
    std::memcpy(buffer, file.bytes + file.at, bytes);
    file.at += bytes;
    return bytes;
}

bool SeekMemoryFile(MemoryFile& file, int64_t offset, int whence)
{
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(file.at) : whence == SEEK_END ? int64_t(file.size) : -1;
    // Compares against the room on either side instead of adding first, so a huge offset cannot
    // overflow. With 100 bytes and place 40, SEEK_CUR takes -40 to 60; the end itself is a valid
    // place. An unknown whence has base -1 and is refused.
    if (base < 0 || offset < -base || offset > int64_t(file.size) - base)
        return false;
    file.at = size_t(base + offset);
    return true;
}

float* GrowDecodedSamples(DecodedAudio& out, size_t count, size_t maxSamples)
{
    const size_t had = out.samples.size();
    // The first test keeps the unsigned subtraction from wrapping. With a limit of 100 and a count
    // of 30, up to 70 samples may be there already. A refusal leaves out as it was.
    if (count > maxSamples || had > maxSamples - count)
        return nullptr;
    // May move the samples, so pointers from earlier calls are no longer valid.
    out.samples.resize(had + count);
    return out.samples.data() + had;
}

bool AppendDecodedSamples(DecodedAudio& out, const float* samples, size_t count, size_t maxSamples)
{
    // Handled here because the data pointer of an empty vector may be null, which would read as a
    // refusal.
    if (count == 0)
        return true;
    float* room = GrowDecodedSamples(out, count, maxSamples);
    if (room == nullptr)
        return false;
    std::copy(samples, samples + count, room);
    return true;
}
}
