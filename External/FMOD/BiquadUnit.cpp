/*
 * Runs a second-order low-pass or high-pass filter as a mixer unit. The create callback stores a
 * BiquadState as the unit's plug-in data, and the other callbacks work on that state until the
 * release callback deletes it. Coefficients are worked out at creation and on each parameter
 * change, so the read callback only applies them and carries each channel's history from block to
 * block.
 */
#include "External/FMOD/BiquadUnit.h"

#include "External/FMOD/BuiltinUnit.h"

#include <algorithm>
#include <cmath>

namespace FMOD
{
namespace
{
const int kFilteredChannels = 16;

struct BiquadState
{
    bool highPass = false;
    double sampleRate = 48000.0;
    float cutoff = 5000.0f;
    float q = 1.0f;
    BiquadCoefficients coefficients = {};
    double z1[kFilteredChannels] = {};
    double z2[kFilteredChannels] = {};

    void Recompute() { coefficients = ComputeBiquad(highPass, cutoff, q, sampleRate); }
};

// The third number in each row is the default and repeats the starting value in BiquadState.
// CreateBiquad computes from the state's value, so the two must change together.
FMOD_DSP_PARAMETERDESC gBiquadParameters[2] = {
    {10.0f, 22000.0f, 5000.0f, "Cutoff freq", "hz", "Cutoff frequency in hz."},
    {1.0f, 10.0f, 1.0f, "Resonance", "", "Resonance value (Q)."},
};

FMOD_RESULT CreateBiquad(FMOD_DSP_STATE* state, bool highPass)
{
    BiquadState* biquad = new BiquadState();
    biquad->highPass = highPass;
    int rate = 48000, channels = 2;
    MixerFormatOf(state, rate, channels);
    biquad->sampleRate = rate;
    // Must follow the rate: the same cutoff gives other coefficients at 44100 Hz than at 48000.
    biquad->Recompute();
    state->plugindata = biquad;
    return FMOD_OK;
}

FMOD_RESULT CreateLowPass(FMOD_DSP_STATE* state) { return CreateBiquad(state, false); }
FMOD_RESULT CreateHighPass(FMOD_DSP_STATE* state) { return CreateBiquad(state, true); }

// Clears only the history; cutoff, resonance and coefficients stay as set.
FMOD_RESULT ResetBiquad(FMOD_DSP_STATE* state)
{
    BiquadState& biquad = *static_cast<BiquadState*>(state->plugindata);
    std::fill(biquad.z1, biquad.z1 + kFilteredChannels, 0.0);
    std::fill(biquad.z2, biquad.z2 + kFilteredChannels, 0.0);
    return FMOD_OK;
}

FMOD_RESULT SetBiquadParameter(FMOD_DSP_STATE* state, int index, float value)
{
    BiquadState& biquad = *static_cast<BiquadState*>(state->plugindata);
    (index == 0 ? biquad.cutoff : biquad.q) = value;
    // The history is kept, so a change during play carries on from the running signal.
    biquad.Recompute();
    return FMOD_OK;
}

// Transposed direct form II, one section per channel.
FMOD_RESULT ReadBiquad(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    BiquadState& history = *static_cast<BiquadState*>(state->plugindata);
    const BiquadCoefficients& k = history.coefficients;
    const int channels = std::min(inChannels, outChannels);
    // With 20 channels in and 18 out, 16 are filtered and 2 copied; with 1 in and 2 out, the
    // second is silent.
    const int filtered = std::min(channels, kFilteredChannels);
    for (unsigned int frame = 0; frame < length; ++frame)
    {
        const float* source = in + size_t(frame) * inChannels;
        float* target = out + size_t(frame) * outChannels;
        for (int channel = 0; channel < filtered; ++channel)
        {
            const double x = source[channel];
            const double y = k.b0 * x + history.z1[channel];
            // z1 takes the old z2, so it has to be updated before z2 is overwritten below.
            history.z1[channel] = k.b1 * x - k.a1 * y + history.z2[channel];
            history.z2[channel] = k.b2 * x - k.a2 * y;
            target[channel] = float(y);
        }
        for (int channel = filtered; channel < channels; ++channel)
            target[channel] = source[channel];
        for (int channel = channels; channel < outChannels; ++channel)
            target[channel] = 0.0f;
    }
    return FMOD_OK;
}
}

BiquadCoefficients ComputeBiquad(bool highPass, double cutoff, double q, double sampleRate)
{
    const double kPi = 3.14159265358979323846;
    // At 22050 Hz a cutoff of 22000 becomes 10804.5, which keeps w below pi and alpha positive.
    const double frequency = std::min(cutoff, sampleRate * 0.49);
    const double w = 2.0 * kPi * frequency / sampleRate;
    const double cosine = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    // Low-pass at 1000 Hz, q 1, rate 48000: cosine 0.99144 and alpha 0.06526 give edge 0.00428 and
    // b0 0.00402.
    const double edge = highPass ? (1.0 + cosine) / 2.0 : (1.0 - cosine) / 2.0;
    BiquadCoefficients k;
    k.b0 = edge / a0;
    k.b1 = (highPass ? -2.0 * edge : 2.0 * edge) / a0;
    k.b2 = edge / a0;
    k.a1 = -2.0 * cosine / a0;
    k.a2 = (1.0 - alpha) / a0;
    return k;
}

FMOD_DSP_DESCRIPTION BiquadDescription(bool highPass)
{
    return BuiltinDescription(highPass ? "FMOD Highpass" : "FMOD Lowpass", highPass ? CreateHighPass : CreateLowPass,
                              ReleaseBuiltinState<BiquadState>, ResetBiquad, ReadBiquad, 2, gBiquadParameters, SetBiquadParameter);
}
}
