/*
 * Mixes a signal with a delayed copy of itself, held in a circular line of interleaved frames.
 * Creation takes the mixer's rate and channel count first, because the line's size depends on
 * both. Reading moves one shared position through the line, taking out the old frame and storing
 * the new one in its place. Setting the delay or resetting the unit empties the line and restarts
 * that position.
 */
#include "External/FMOD/EchoUnit.h"

#include "External/FMOD/BuiltinUnit.h"
#include "External/FMOD/ZeroedSamples.h"

#include <algorithm>

namespace FMOD
{
namespace
{
struct EchoState
{
    int sampleRate = 48000;
    int channels = 2;
    float decay = 0.5f;
    float dry = 1.0f;
    float wet = 1.0f;
    ZeroedSamples line;                 // frames x channels
    size_t frames = 1;
    // Counted in frames, from 0 to frames - 1; multiply by channels for an index into the line.
    size_t at = 0;
    bool played = false;                // the line was written since it was emptied

    bool SetDelay(float milliseconds)
    {
        // Rounds to the nearest frame: 500 ms at 48000 Hz gives 24000. At least one frame is kept,
        // so the line always has a place to read and write.
        const size_t wanted = std::max<size_t>(1, size_t(double(milliseconds) * sampleRate / 1000.0 + 0.5));
        // At an unchanged size the buffer is reused, and cleared only if something was written to
        // it.
        if (wanted * size_t(channels) == line.Size())
        {
            if (played)
                line.Zero();
        }
        else if (!line.Assign(wanted * size_t(channels)))
            return false;
        // Reached only once the line has the wanted size, so frames matches the buffer that
        // ReadEcho walks.
        frames = wanted;
        at = 0;
        played = false;
        return true;
    }
};

FMOD_DSP_PARAMETERDESC gEchoParameters[5] = {
    {10.0f, 5000.0f, 500.0f, "Delay", "ms", "Echo delay in ms."},
    {0.0f, 1.0f, 0.5f, "Decay", "%", "Echo decay per delay."},
    {0.0f, 16.0f, 0.0f, "Max channels", "channels", "Maximum channels supported."},
    {0.0f, 1.0f, 1.0f, "Drymix", "", "Volume of original signal to pass to output."},
    {0.0f, 1.0f, 1.0f, "Wetmix", "", "Volume of echo signal to pass to output."},
};

FMOD_RESULT CreateEcho(FMOD_DSP_STATE* state)
{
    EchoState* echo = new EchoState();
    MixerFormatOf(state, echo->sampleRate, echo->channels);
    if (!echo->SetDelay(gEchoParameters[0].defaultval))
    {
        delete echo;
        return FMOD_ERR_MEMORY;
    }
    state->plugindata = echo;
    return FMOD_OK;
}

FMOD_RESULT ResetEcho(FMOD_DSP_STATE* state)
{
    EchoState& echo = *static_cast<EchoState*>(state->plugindata);
    echo.line.Zero();
    echo.at = 0;
    echo.played = false;
    return FMOD_OK;
}

FMOD_RESULT SetEchoParameter(FMOD_DSP_STATE* state, int index, float value)
{
    EchoState& echo = *static_cast<EchoState*>(state->plugindata);
    switch (index)
    {
        case 0: return echo.SetDelay(value) ? FMOD_OK : FMOD_ERR_MEMORY;
        case 1: echo.decay = value; break;
        case 3: echo.dry = value; break;
        case 4: echo.wet = value; break;
        // Index 2, the channel limit, ends up here: it is accepted and changes nothing.
        default: break;
    }
    return FMOD_OK;
}

FMOD_RESULT ReadEcho(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    EchoState& echo = *static_cast<EchoState*>(state->plugindata);
    const int channels = std::min(inChannels, outChannels);
    const int echoed = std::min(channels, echo.channels);
    echo.played = true;
    for (unsigned int frame = 0; frame < length; ++frame)
    {
        const float* source = in + size_t(frame) * inChannels;
        float* target = out + size_t(frame) * outChannels;
        float* delayed = echo.line.Data() + echo.at * size_t(echo.channels);
        // The old value must be read before its slot is overwritten. With the default levels, a
        // single input of 1 comes out at once as 1, then as 1, 0.5 and 0.25 after one, two and
        // three delays.
        for (int channel = 0; channel < echoed; ++channel)
        {
            const float x = source[channel];
            const float late = delayed[channel];
            target[channel] = echo.dry * x + echo.wet * late;
            delayed[channel] = x + echo.decay * late;
        }
        for (int channel = echoed; channel < channels; ++channel)
            target[channel] = echo.dry * source[channel];
        for (int channel = channels; channel < outChannels; ++channel)
            target[channel] = 0.0f;
        echo.at = echo.at + 1 == echo.frames ? 0 : echo.at + 1;
    }
    return FMOD_OK;
}
}

FMOD_DSP_DESCRIPTION EchoDescription()
{
    return BuiltinDescription("FMOD Echo", CreateEcho, ReleaseBuiltinState<EchoState>, ResetEcho, ReadEcho, 5, gEchoParameters,
                              SetEchoParameter);
}
}
