/*
 * Mixes the input with three delayed copies of itself whose delays swing with a sine. CreateChorus
 * has to succeed first, because it allocates the ChorusState that the reset, parameter and read
 * callbacks fetch from plugindata. ReadChorus goes frame by frame: it reads the taps through
 * TapOf, writes the output, then stores the new input in a ring buffer and steps on. Buffer, write
 * place and phase carry over between calls, so a sound cut into blocks is processed as one stream.
 */
#include "External/FMOD/ChorusUnit.h"

#include "External/FMOD/BuiltinUnit.h"
#include "External/FMOD/ZeroedSamples.h"

#include <algorithm>
#include <cmath>

namespace FMOD
{
namespace
{
const double kPi = 3.14159265358979323846;
const int kTaps = 3;
// The longest a tap reads back: the longest delay at the deepest modulation.
const double kLongestTapMs = 100.0 * 2.0;

struct ChorusState
{
    int sampleRate = 48000;
    int channels = 2;
    // In the order of gChorusParameters, whose defaults these repeat; change both together.
    float parameters[8] = {0.5f, 0.5f, 0.5f, 0.5f, 40.0f, 0.8f, 0.03f, 0.0f};
    ZeroedSamples line;                 // frames x channels
    size_t frames = 1;
    // The slot written next. Until then it holds the oldest frame, and the slot before it the
    // newest.
    size_t at = 0;
    double phase = 0.0;                 // of the modulation, in cycles
};

FMOD_DSP_PARAMETERDESC gChorusParameters[8] = {
    {0.0f, 1.0f, 0.5f, "Dry mix", "", "Volume of original signal to pass to output."},
    {0.0f, 1.0f, 0.5f, "Wet mix 1", "", "Volume of 1st chorus tap."},
    {0.0f, 1.0f, 0.5f, "Wet mix 2", "", "Volume of 2nd chorus tap, 90 degrees after the 1st."},
    {0.0f, 1.0f, 0.5f, "Wet mix 3", "", "Volume of 3rd chorus tap, 90 degrees after the 2nd."},
    {0.1f, 100.0f, 40.0f, "Delay", "ms", "Chorus delay in ms."},
    {0.0f, 20.0f, 0.8f, "Rate", "hz", "Chorus modulation rate in hz."},
    {0.0f, 1.0f, 0.03f, "Depth", "", "Chorus modulation depth."},
    {0.0f, 1.0f, 0.0f, "Feedback", "", "Chorus feedback."},
};

FMOD_RESULT CreateChorus(FMOD_DSP_STATE* state)
{
    ChorusState* chorus = new ChorusState();
    MixerFormatOf(state, chorus->sampleRate, chorus->channels);
    // At 48000 Hz this is 9600 + 2 = 9602 frames, so a tap 9600 frames back still fits under
    // ReadChorus's limit of frames - 2.
    chorus->frames = size_t(kLongestTapMs * chorus->sampleRate / 1000.0) + 2;
    if (!chorus->line.Assign(chorus->frames * size_t(chorus->channels)))
    {
        delete chorus;
        return FMOD_ERR_MEMORY;
    }
    state->plugindata = chorus;
    return FMOD_OK;
}

FMOD_RESULT ResetChorus(FMOD_DSP_STATE* state)
{
    ChorusState& chorus = *static_cast<ChorusState*>(state->plugindata);
    chorus.line.Zero();
    chorus.at = 0;
    chorus.phase = 0.0;
    return FMOD_OK;
}

FMOD_RESULT SetChorusParameter(FMOD_DSP_STATE* state, int index, float value)
{
    static_cast<ChorusState*>(state->plugindata)->parameters[index] = value;
    return FMOD_OK;
}

// The line's sample of the channel the given frames (at least 1, fractional) before the newest.
float TapOf(const ChorusState& chorus, int channel, double back)
{
    // Adding frames keeps the place positive, so the cast rounds down. With 9602 frames, at 0 and
    // back 1920.5 the place is 7681.5, and the result lies halfway between slots 7681 and 7682.
    const double place = double(chorus.at) - back + double(chorus.frames);
    const size_t whole = size_t(place);
    const float part = float(place - double(whole));
    const float a = chorus.line.Data()[(whole % chorus.frames) * size_t(chorus.channels) + size_t(channel)];
    const float b = chorus.line.Data()[((whole + 1) % chorus.frames) * size_t(chorus.channels) + size_t(channel)];
    return a + (b - a) * part;
}

FMOD_RESULT ReadChorus(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    ChorusState& chorus = *static_cast<ChorusState*>(state->plugindata);
    const float* p = chorus.parameters;
    const int channels = std::min(inChannels, outChannels);
    const int chorused = std::min(channels, chorus.channels);
    // Delay and rate are worked out once per call, so a new value counts from the next block. 40
    // ms at 48000 Hz is 1920 frames.
    const double delayFrames = double(p[4]) * chorus.sampleRate / 1000.0;
    const double step = double(p[5]) / chorus.sampleRate;
    for (unsigned int frame = 0; frame < length; ++frame)
    {
        const float* source = in + size_t(frame) * inChannels;
        float* target = out + size_t(frame) * outChannels;
        double back[kTaps];
        for (int tap = 0; tap < kTaps; ++tap)
        {
            const double angle = 2.0 * kPi * (chorus.phase + 0.25 * tap);
            // Below 1 the blend would reach the slot about to be written, which still holds the
            // oldest frame. With the defaults at 48000 Hz the delay swings between about 1862 and
            // 1978 frames.
            back[tap] = std::max(1.0, std::min(delayFrames * (1.0 + p[6] * std::sin(angle)), double(chorus.frames - 2)));
        }
        for (int channel = 0; channel < chorused; ++channel)
        {
            const float x = source[channel];
            float wet = 0.0f, first = 0.0f;
            for (int tap = 0; tap < kTaps; ++tap)
            {
                const float value = TapOf(chorus, channel, back[tap]);
                wet += p[1 + tap] * value;
                if (tap == 0)
                    first = value;
            }
            target[channel] = p[0] * x + wet;
            // Stored after the taps are read, since this overwrites the oldest frame. Feedback
            // takes the first tap before its wet level is applied.
            chorus.line.Data()[chorus.at * size_t(chorus.channels) + size_t(channel)] = x + p[7] * first;
        }
        for (int channel = chorused; channel < channels; ++channel)
            target[channel] = p[0] * source[channel];
        for (int channel = channels; channel < outChannels; ++channel)
            target[channel] = 0.0f;
        chorus.at = chorus.at + 1 == chorus.frames ? 0 : chorus.at + 1;
        chorus.phase += step;
        // Wrapped into 0 to 1, so the phase loses no precision over a long run.
        chorus.phase -= std::floor(chorus.phase);
    }
    return FMOD_OK;
}
}

FMOD_DSP_DESCRIPTION ChorusDescription()
{
    return BuiltinDescription("FMOD Chorus", CreateChorus, ReleaseBuiltinState<ChorusState>, ResetChorus, ReadChorus, 8, gChorusParameters,
                              SetChorusParameter);
}
}
