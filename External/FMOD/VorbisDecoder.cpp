#include "External/FMOD/CompressedAudio.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>

namespace FMOD
{
namespace
{
size_t ReadVorbisSource(void* buffer, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    MemoryFile& file = *static_cast<MemoryFile*>(source);
    const size_t items = std::min(count, (file.size - file.at) / size);
    return ReadMemoryFile(file, buffer, items * size) / size;
}

const int kVorbisFramesPerRead = 4096;
}

FMOD_RESULT DecodeVorbis(const uint8_t* bytes, size_t size, size_t maxSamples, DecodedAudio& out)
{
    // Read straight through, never sought: a file cut short plays up to the cut, and nothing is
    // searched for at the far end of a hostile file.
    MemoryFile file = {bytes, size, 0};
    const ov_callbacks callbacks = {ReadVorbisSource, nullptr, nullptr, nullptr};
    OggVorbis_File vorbis;
    const int opened = ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks);
    if (opened != 0)
        return FinishDecoding(opened == OV_ENOTVORBIS ? FMOD_ERR_FORMAT : FMOD_ERR_FILE_BAD, out);
    const vorbis_info* info = ov_info(&vorbis, -1);
    FMOD_RESULT result = FMOD_OK;
    if (info == nullptr || info->channels < 1 || info->channels > kMostDecodedChannels || info->rate < 1 || info->rate > kMostDecodedRate)
        result = FMOD_ERR_FORMAT;
    else
    {
        out.type = FMOD_SOUND_TYPE_OGGVORBIS;
        out.channels = info->channels;
        out.sampleRate = int(info->rate);
    }
    int link = 0;
    while (result == FMOD_OK)
    {
        float** pcm = nullptr;
        const long frames = ov_read_float(&vorbis, &pcm, kVorbisFramesPerRead, &link);
        if (frames == 0)
            break;
        if (frames == OV_HOLE)
            continue;               // a gap in the data: decoding goes on after it
        if (frames < 0)
        {
            // Damage after the first frames ends the sound there, as a cut file does.
            result = out.samples.empty() ? FMOD_ERR_FILE_BAD : FMOD_OK;
            break;
        }
        // Chained streams must keep the first one's layout: the sound has one.
        const vorbis_info* linkInfo = ov_info(&vorbis, link);
        if (linkInfo == nullptr || linkInfo->channels != out.channels || linkInfo->rate != out.sampleRate || frames > kVorbisFramesPerRead)
        {
            result = FMOD_ERR_FORMAT;
            break;
        }
        float* interleaved = GrowDecodedSamples(out, size_t(frames) * out.channels, maxSamples);
        if (interleaved == nullptr)
        {
            result = FMOD_ERR_MEMORY;
            break;
        }
        for (long frame = 0; frame < frames; ++frame)
        {
            for (int channel = 0; channel < out.channels; ++channel)
                interleaved[frame * out.channels + channel] = pcm[channel][frame];
        }
    }
    ov_clear(&vorbis);
    return FinishDecoding(result, out);
}
}
