/*
 * Renders a tracker module held in memory to interleaved stereo float samples through libopenmpt.
 * The module is opened, its kind and computed length are read, and blocks are then appended to the
 * output until that length is reached, the library gives no more frames or an append fails. Each
 * way out passes its result through FinishDecoding, and a module that was opened is destroyed
 * before that.
 */
#include "External/FMOD/CompressedAudio.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FMOD
{
namespace
{
// Modules are rendered once through, in stereo at this rate.
const int32_t kTrackerRate = 44100;
const size_t kTrackerFramesPerRead = 4096;

FMOD_SOUND_TYPE TrackerType(openmpt_module* module)
{
    const char* type = openmpt_module_get_metadata(module, "type");
    FMOD_SOUND_TYPE result = FMOD_SOUND_TYPE_UNKNOWN;
    if (type == nullptr)
        return result;
    if (std::strcmp(type, "it") == 0)
        result = FMOD_SOUND_TYPE_IT;
    else if (std::strcmp(type, "xm") == 0)
        result = FMOD_SOUND_TYPE_XM;
    else if (std::strcmp(type, "s3m") == 0)
        result = FMOD_SOUND_TYPE_S3M;
    else if (std::strcmp(type, "mod") == 0)
        result = FMOD_SOUND_TYPE_MOD;
    // The library hands the string over to the caller, so it is freed here, after the last
    // comparison.
    openmpt_free_string(type);
    return result;
}
}

FMOD_RESULT DecodeTracker(const uint8_t* bytes, size_t size, size_t maxSamples, DecodedAudio& out)
{
    int error = 0;
    openmpt_module* module = openmpt_module_create_from_memory2(bytes, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
                                                                nullptr, &error, nullptr, nullptr);
    if (module == nullptr)
        return FinishDecoding(error == OPENMPT_ERROR_OUT_OF_MEMORY ? FMOD_ERR_MEMORY : FMOD_ERR_FILE_BAD, out);
    // Only the four module kinds of the kit are played; the library reads many more.
    out.type = TrackerType(module);
    out.channels = 2;
    out.sampleRate = kTrackerRate;
    // An unknown kind skips the rendering loop but still reaches the destroy call below.
    FMOD_RESULT result = out.type == FMOD_SOUND_TYPE_UNKNOWN ? FMOD_ERR_FORMAT : FMOD_OK;
    // The song ends at its computed length; the library's fade-out tail after it is left out.
    const double seconds = openmpt_module_get_duration_seconds(module);
    // The range test also turns a NaN or infinite length into 0 frames; 2.5 seconds give 110250.
    size_t framesLeft = seconds > 0.0 && seconds < 1e7 ? size_t(std::llround(seconds * kTrackerRate)) : 0;
    float buffer[kTrackerFramesPerRead * 2];
    while (result == FMOD_OK && framesLeft > 0)
    {
        // The last block is cut to what is left: 5000 frames are read as 4096, then 904.
        const size_t frames = openmpt_module_read_interleaved_float_stereo(module, kTrackerRate, std::min(framesLeft, kTrackerFramesPerRead), buffer);
        if (frames == 0)
            break;
        framesLeft -= frames;
        if (!AppendDecodedSamples(out, buffer, frames * 2, maxSamples))
            result = FMOD_ERR_MEMORY;
    }
    openmpt_module_destroy(module);
    return FinishDecoding(result, out);
}
}
