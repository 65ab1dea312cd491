#include "External/FMOD/CompressedAudio.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>

namespace FMOD
{
namespace
{
mpg123_ssize_t ReadMpegSource(void* source, void* buffer, size_t count)
{
    return mpg123_ssize_t(ReadMemoryFile(*static_cast<MemoryFile*>(source), buffer, count));
}

off_t SeekMpegSource(void* source, off_t offset, int whence)
{
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    return SeekMemoryFile(file, offset, whence) ? off_t(file.at) : off_t(-1);
}

// The bytes of an ID3v2 tag at the start (its header, the size its four 7-bit bytes give, and
// its footer when the flags announce one), or 0 without a tag.
size_t LeadingTagBytes(const uint8_t* bytes, size_t size)
{
    if (size < 10 || std::memcmp(bytes, "ID3", 3) != 0)
        return 0;
    const size_t body = size_t(bytes[6] & 0x7F) << 21 | size_t(bytes[7] & 0x7F) << 14 | size_t(bytes[8] & 0x7F) << 7 | size_t(bytes[9] & 0x7F);
    return 10 + body + ((bytes[5] & 0x10) != 0 ? 10 : 0);
}

// The decoder decodes into float at the file's own rate and channels; it prints nothing.
mpg123_handle* NewFloatDecoder()
{
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    if (decoder == nullptr)
        return nullptr;
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    // Tags are skipped, never read: the library would size a tag's memory by what its header
    // claims.
    bool ready = mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0.0) == MPG123_OK &&
                 mpg123_format_none(decoder) == MPG123_OK;
    for (size_t i = 0; ready && i < rateCount; ++i)
        ready = mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) == MPG123_OK;
    if (!ready)
    {
        mpg123_delete(decoder);
        return nullptr;
    }
    return decoder;
}

const size_t kMpegSamplesPerRead = 8192;
const int kMostIdleReads = 64;
}

FMOD_RESULT DecodeMpeg(const uint8_t* bytes, size_t size, size_t maxSamples, DecodedAudio& out)
{
    mpg123_handle* decoder = NewFloatDecoder();
    if (decoder == nullptr)
        return FinishDecoding(FMOD_ERR_MEMORY, out);
    // A leading tag is stepped over here; one that claims more than the file holds is broken.
    const size_t tagBytes = LeadingTagBytes(bytes, size);
    if (tagBytes > size)
    {
        mpg123_delete(decoder);
        return FinishDecoding(FMOD_ERR_FILE_BAD, out);
    }
    MemoryFile file = {bytes + tagBytes, size - tagBytes, 0};
    if (mpg123_replace_reader_handle(decoder, ReadMpegSource, SeekMpegSource, nullptr) != MPG123_OK || mpg123_open_handle(decoder, &file) != MPG123_OK)
    {
        mpg123_delete(decoder);
        return FinishDecoding(FMOD_ERR_FILE_BAD, out);
    }
    out.type = FMOD_SOUND_TYPE_MPEG;
    float buffer[kMpegSamplesPerRead];
    FMOD_RESULT result = FMOD_OK;
    int idleReads = 0;
    for (;;)
    {
        size_t done = 0;
        const int read = mpg123_read(decoder, buffer, sizeof(buffer), &done);
        if (read == MPG123_NEW_FORMAT)
        {
            long rate = 0;
            int channels = 0, encoding = 0;
            // A stream that changes its layout part way cannot be held as one sound.
            if (mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_FLOAT_32 || rate < 1 ||
                rate > kMostDecodedRate || channels < 1 || channels > 2 || (out.channels != 0 && (channels != out.channels || rate != out.sampleRate)))
            {
                result = FMOD_ERR_FORMAT;
                break;
            }
            out.channels = channels;
            out.sampleRate = int(rate);
        }
        else if (read != MPG123_OK && read != MPG123_DONE)
        {
            // Damage after the first frames ends the sound there, as a cut file does.
            result = out.samples.empty() ? FMOD_ERR_FILE_BAD : FMOD_OK;
            break;
        }
        const size_t samples = done / sizeof(float);
        if (out.channels == 0 && samples > 0)
        {
            result = FMOD_ERR_FILE_BAD;
            break;
        }
        // Whole frames only.
        if (!AppendDecodedSamples(out, buffer, samples - samples % std::max(out.channels, 1), maxSamples))
        {
            result = FMOD_ERR_MEMORY;
            break;
        }
        // A decoder that neither ends nor gives frames is given up on.
        idleReads = done == 0 ? idleReads + 1 : 0;
        if (read == MPG123_DONE || idleReads > kMostIdleReads)
            break;
    }
    mpg123_close(decoder);
    mpg123_delete(decoder);
    return FinishDecoding(result, out);
}
}
