/*
 * Bends each sample through a soft clipping curve whose steepness is the one value kept per unit.
 * The create callback allocates that state and stores it in plugindata. The parameter callback
 * turns a level into the curve's k, and the read callback uses k for the whole block.
 */
#include "External/FMOD/DistortionUnit.h"

#include "External/FMOD/BuiltinUnit.h"

#include <algorithm>
#include <cmath>

namespace FMOD
{
namespace
{
struct DistortionState
{
    // 2 is also what CurveOf gives for the default level: 2 x 0.5 / (1 - 0.5).
    float k = 2.0f;
};

FMOD_DSP_PARAMETERDESC gDistortionParameters[1] = {
    {0.0f, 1.0f, 0.5f, "Level", "", "Distortion value."},
};

float CurveOf(float level)
{
    // Level 1 would divide by zero; capped, it gives a k of about 1998.
    const float l = std::min(level, 0.999f);
    return 2.0f * l / (1.0f - l);
}

FMOD_RESULT CreateDistortion(FMOD_DSP_STATE* state)
{
    DistortionState* distortion = new DistortionState();
    distortion->k = CurveOf(gDistortionParameters[0].defaultval);
    state->plugindata = distortion;
    return FMOD_OK;
}

FMOD_RESULT SetDistortionParameter(FMOD_DSP_STATE* state, int, float value)
{
    static_cast<DistortionState*>(state->plugindata)->k = CurveOf(value);
    return FMOD_OK;
}

FMOD_RESULT ReadDistortion(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    const float k = static_cast<DistortionState*>(state->plugindata)->k;
    const int channels = std::min(inChannels, outChannels);
    for (unsigned int frame = 0; frame < length; ++frame)
    {
        const float* source = in + size_t(frame) * inChannels;
        float* target = out + size_t(frame) * outChannels;
        // With k = 2, an input of 0.5 becomes 1.5 / 2 = 0.75, while 1 stays 1.
        for (int channel = 0; channel < channels; ++channel)
            target[channel] = (1.0f + k) * source[channel] / (1.0f + k * std::fabs(source[channel]));
        for (int channel = channels; channel < outChannels; ++channel)
            target[channel] = 0.0f;
    }
    return FMOD_OK;
}
}

FMOD_DSP_DESCRIPTION DistortionDescription()
{
    return BuiltinDescription("FMOD Distortion", CreateDistortion, ReleaseBuiltinState<DistortionState>, nullptr, ReadDistortion, 1,
                              gDistortionParameters, SetDistortionParameter);
}
}
