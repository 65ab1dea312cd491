/*
 * Turns each input channel into a dry signal plus early reflections and a late tail. A sample
 * passes two tone shelves into a pre-delay line, which is tapped twice: one tap is heard as the
 * reflection, the other feeds four parallel damped combs followed by two all-passes in series. The
 * channels keep their own lines and filter memories but share lengths, positions and gains, so
 * positions move once per frame. Creation allocates every line at full length; parameter changes
 * then only alter lengths at once and gains at the next read.
 */
#include "External/FMOD/ReverbUnit.h"

#include "External/FMOD/BuiltinUnit.h"
#include "External/FMOD/ZeroedSamples.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace FMOD
{
namespace
{
const double kReverbPi = 3.14159265358979323846;
// The comb count also divides the late level, so the sum of the combs stays an average when it
// changes.
const int kCombs = 4;
const int kAllPasses = 2;
// Lengths in frames at 44100 Hz, scaled to the mixer's rate (combs also by the density).
const double kCombFrames[kCombs] = {1116, 1188, 1277, 1356};
// Unequal lengths keep the echoes of the different lines from falling on the same frames.
const double kAllPassFrames[kAllPasses] = {556, 441};
// Must cover the largest Reflections Delay plus the largest Reverb Delay in the table below, since
// the late tap lies that far back.
const double kLongestPreDelay = 0.3 + 0.1;  // reflections delay and reverb delay at their most

// The order is the parameter index: it must match the rows of gReverbParameters, and the count
// stays last because it sizes both arrays.
enum ReverbParameter
{
    kDryLevel, kRoom, kRoomHF, kDecayTime, kDecayHFRatio, kReflections, kReflectionsDelay, kReverb, kReverbDelay,
    kDiffusion, kDensity, kHFReference, kRoomLF, kLFReference, kReverbParameterCount
};

// Each row gives minimum, maximum and default. The line sizes rest on the maxima of the two delays
// and of Density, so raising one needs longer lines in CreateReverb. With Room at its default of
// -10000 the reverberated part is scaled by 0.00001, all but silent.
FMOD_DSP_PARAMETERDESC gReverbParameters[kReverbParameterCount] = {
    {-10000.0f, 0.0f, 0.0f, "Dry Level", "mB", "Dry level."},
    {-10000.0f, 0.0f, -10000.0f, "Room", "mB", "Room effect level at mid frequencies."},
    {-10000.0f, 0.0f, 0.0f, "Room HF", "mB", "Relative room effect level at high frequencies."},
    {0.1f, 20.0f, 1.0f, "Decay Time", "s", "Reverberation decay time at mid frequencies."},
    {0.1f, 2.0f, 0.5f, "Decay HF Ratio", "", "High-frequency to mid-frequency decay time ratio."},
    {-10000.0f, 1000.0f, -10000.0f, "Reflections", "mB", "Early reflections level relative to room effect."},
    {0.0f, 0.3f, 0.02f, "Reflections Delay", "s", "Initial reflection delay time."},
    {-10000.0f, 2000.0f, 0.0f, "Reverb", "mB", "Late reverberation level relative to room effect."},
    {0.0f, 0.1f, 0.04f, "Reverb Delay", "s", "Late reverberation delay time relative to initial reflection."},
    {0.0f, 100.0f, 100.0f, "Diffusion", "%", "Reverberation diffusion (echo density)."},
    {0.0f, 100.0f, 100.0f, "Density", "%", "Reverberation density (modal density)."},
    {20.0f, 20000.0f, 5000.0f, "HF Reference", "Hz", "Reference high frequency."},
    {-10000.0f, 0.0f, 0.0f, "Room LF", "mB", "Relative room effect level at low frequencies."},
    {20.0f, 10000.0f, 250.0f, "LF Reference", "Hz", "Reference low frequency."},
};

// Amplitude gain of a level in hundredths of a decibel: 0 gives 1, -2000 gives 0.1, and -10000
// gives 0.00001 rather than a true zero.
double GainOf(float millibels)
{
    return std::pow(10.0, double(millibels) / 2000.0);
}

// One channel's lines (in the unit's block) and filter memories.
struct ReverbChannel
{
    // These pointers only borrow from ReverbState::lines; they hold as long as that block is not
    // assigned again.
    float* preDelay = nullptr;
    float* combs[kCombs] = {};
    float* allPasses[kAllPasses] = {};
    double combMemory[kCombs] = {};
    double highShelf = 0.0;
    double lowShelf = 0.0;
};

struct ReverbState
{
    int sampleRate = 48000;
    float parameters[kReverbParameterCount] = {};
    ZeroedSamples lines;                // every channel's lines, each at its longest
    std::vector<ReverbChannel> channels;
    // Positions and lengths are common to all channels, which is why ReverbSample leaves them
    // alone and ReadReverb advances them.
    size_t preLength = 1;
    size_t preAt = 0;
    size_t combAt[kCombs] = {};
    size_t allPassAt[kAllPasses] = {};
    // Derived from the parameters.
    double dry = 1.0, early = 0.0, late = 0.0, roomHF = 1.0, roomLF = 1.0, highPole = 0.0, lowPole = 0.0;
    size_t reflectionsFrames = 0, lateFrames = 0;
    size_t combLength[kCombs] = {};
    size_t allPassLength[kAllPasses] = {};
    double combFeedback[kCombs] = {};
    double combDamping[kCombs] = {};
    double allPass = 0.7;

    // Starts false, so the first ReadReverb derives the levels from the defaults.
    bool levelsTaken = false;           // the values above follow the parameters

    // The lines' lengths, at every change: a place past a shortened line wraps when it shortens.
    void DeriveLengths()
    {
        const double scale = sampleRate / 44100.0;
        // Density 0 halves the combs and 100 leaves them whole: at 48000 Hz the first comb has 607
        // or 1214 frames. It never lengthens them, so they fit the capacity taken at creation.
        const double density = 0.5 + 0.5 * double(parameters[kDensity]) / 100.0;
        for (int i = 0; i < kCombs; ++i)
            combLength[i] = std::max<size_t>(1, size_t(kCombFrames[i] * scale * density));
        for (int i = 0; i < kAllPasses; ++i)
            allPassLength[i] = std::max<size_t>(1, size_t(kAllPassFrames[i] * scale));
        // ReadReverb wraps a position only when it equals the length, so one left beyond a
        // shortened line would run on past the end. Place 1000 in a line cut to 607 becomes 393.
        for (int i = 0; i < kCombs; ++i)
            combAt[i] %= combLength[i];
        for (int i = 0; i < kAllPasses; ++i)
            allPassAt[i] %= allPassLength[i];
    }

    // The levels, poles, delays and feedbacks, read only while processing: taken at the first
    // read after a change, once for a whole set of parameters.
    void DeriveLevels()
    {
        const float* p = parameters;
        const double room = GainOf(p[kRoom]);
        dry = GainOf(p[kDryLevel]);
        early = room * GainOf(p[kReflections]);
        // Both wet levels are relative to Room, hence the product.
        late = room * GainOf(p[kReverb]) / kCombs;
        roomHF = GainOf(p[kRoomHF]);
        roomLF = GainOf(p[kRoomLF]);
        // One-pole coefficient for the reference frequency, held just under half the sample rate:
        // 5000 Hz at 48000 Hz gives about 0.52.
        highPole = std::exp(-2.0 * kReverbPi * std::min(double(p[kHFReference]), sampleRate * 0.49) / sampleRate);
        lowPole = std::exp(-2.0 * kReverbPi * std::min(double(p[kLFReference]), sampleRate * 0.49) / sampleRate);
        reflectionsFrames = size_t(double(p[kReflectionsDelay]) * sampleRate + 0.5);
        // The late delay counts from the first reflection, so the two are added: 0.02 s and 0.04 s
        // at 48000 Hz give taps at 960 and 2880 frames.
        lateFrames = reflectionsFrames + size_t(double(p[kReverbDelay]) * sampleRate + 0.5);
        for (int i = 0; i < kCombs; ++i)
        {
            const double seconds = double(combLength[i]) / sampleRate;
            // Gain per trip round the comb that makes the tail fall 60 dB in Decay Time. A
            // 1214-frame comb at 48000 Hz takes 0.0253 s, so a decay of 1 s needs about 0.84. It
            // reads combLength, so DeriveLengths must have run first.
            combFeedback[i] = std::pow(10.0, -3.0 * seconds / p[kDecayTime]);
            // The loop's low-pass lets the highest frequencies through by H = (1 - d) / (1 + d):
            // chosen so that they fall 60 dB in Decay Time x Decay HF Ratio.
            const double highFeedback = std::pow(10.0, -3.0 * seconds / (p[kDecayTime] * p[kDecayHFRatio]));
            // A ratio above 1 would ask the highs to outlast the mids, which a low-pass cannot do;
            // the cap turns damping off instead. With ratio 0.5 and the feedback of 0.84 above,
            // pass is 0.84 and damping about 0.087.
            const double pass = std::min(1.0, highFeedback / combFeedback[i]);
            combDamping[i] = (1.0 - pass) / (1.0 + pass);
        }
        // Diffusion 0 turns the all-passes into plain delays; 100 gives the full coefficient of
        // 0.7, below the 1 at which they would stop decaying.
        allPass = 0.7 * double(p[kDiffusion]) / 100.0;
        levelsTaken = true;
    }
};

// Builds the state and hands it to the unit through plugindata only once all memory is there; on
// failure the state is deleted and plugindata is left untouched.
FMOD_RESULT CreateReverb(FMOD_DSP_STATE* state)
{
    ReverbState* reverb = new ReverbState();
    int channels = 2;
    MixerFormatOf(state, reverb->sampleRate, channels);
    for (int i = 0; i < kReverbParameterCount; ++i)
        reverb->parameters[i] = gReverbParameters[i].defaultval;
    // Every line at its longest, so that no parameter change allocates.
    const double scale = reverb->sampleRate / 44100.0;
    // The two spare frames keep the longest tap inside the line, short of a full turn back to the
    // sample just written.
    reverb->preLength = size_t(kLongestPreDelay * reverb->sampleRate) + 2;
    size_t combCapacity[kCombs], allPassCapacity[kAllPasses];
    size_t perChannel = reverb->preLength;
    // The inner assignment runs first, so each capacity is both remembered and summed. At 44100 Hz
    // a channel takes 17642 + 4941 + 999 = 23582 floats.
    for (int i = 0; i < kCombs; ++i)
        perChannel += combCapacity[i] = size_t(kCombFrames[i] * scale) + 1;
    for (int i = 0; i < kAllPasses; ++i)
        perChannel += allPassCapacity[i] = size_t(kAllPassFrames[i] * scale) + 1;
    reverb->channels.resize(size_t(std::max(channels, 1)));
    if (!reverb->lines.Assign(perChannel * reverb->channels.size()))
    {
        delete reverb;
        return FMOD_ERR_MEMORY;
    }
    // Cuts the one block into lines; the steps must use the same capacities as the sum above, or
    // lines would overlap or pass the end.
    float* line = reverb->lines.Data();
    for (ReverbChannel& channel : reverb->channels)
    {
        channel.preDelay = line;
        line += reverb->preLength;
        for (int i = 0; i < kCombs; ++i)
        {
            channel.combs[i] = line;
            line += combCapacity[i];
        }
        for (int i = 0; i < kAllPasses; ++i)
        {
            channel.allPasses[i] = line;
            line += allPassCapacity[i];
        }
    }
    // Lengths start at 0, and ReadReverb and DeriveLevels both need real ones before the first
    // frame.
    reverb->DeriveLengths();
    state->plugindata = reverb;
    return FMOD_OK;
}

// Silences the tail but keeps parameters, gains and positions; in zeroed lines, where a position
// stands makes no difference.
FMOD_RESULT ResetReverb(FMOD_DSP_STATE* state)
{
    ReverbState& reverb = *static_cast<ReverbState*>(state->plugindata);
    reverb.lines.Zero();
    for (ReverbChannel& channel : reverb.channels)
    {
        std::fill(channel.combMemory, channel.combMemory + kCombs, 0.0);
        channel.highShelf = channel.lowShelf = 0.0;
    }
    return FMOD_OK;
}

// Fourteen parameters set in a row cost fourteen cheap length updates but a single DeriveLevels,
// with its powers and exponentials, at the next read.
FMOD_RESULT SetReverbParameter(FMOD_DSP_STATE* state, int index, float value)
{
    ReverbState& reverb = *static_cast<ReverbState*>(state->plugindata);
    reverb.parameters[index] = value;
    reverb.DeriveLengths();
    reverb.levelsTaken = false;
    return FMOD_OK;
}

// Runs one sample through one channel at the current positions, without moving them.
float ReverbSample(ReverbState& reverb, ReverbChannel& channel, float x)
{
    // The room's input: high and low shelves around one-pole splits.
    channel.highShelf = (1.0 - reverb.highPole) * x + reverb.highPole * channel.highShelf;
    // The one-pole keeps the lows and the remainder is the highs, scaled by roomHF; at gain 1 the
    // two parts add up to the input again.
    const double shelved = channel.highShelf + reverb.roomHF * (x - channel.highShelf);
    channel.lowShelf = (1.0 - reverb.lowPole) * shelved + reverb.lowPole * channel.lowShelf;
    const double room = reverb.roomLF * channel.lowShelf + (shelved - channel.lowShelf);
    const size_t preLength = reverb.preLength;
    // Written before the taps are read, so a delay of 0 frames yields the current sample.
    channel.preDelay[reverb.preAt] = float(room);
    // Adding preLength before subtracting keeps the unsigned index from going below zero.
    const double reflection = channel.preDelay[(reverb.preAt + preLength - reverb.reflectionsFrames) % preLength];
    const double lateIn = channel.preDelay[(reverb.preAt + preLength - reverb.lateFrames) % preLength];
    double tail = 0.0;
    for (int i = 0; i < kCombs; ++i)
    {
        // The slot holds what was written one comb length ago; it is read first, then overwritten
        // with new input plus the damped feedback.
        float& slot = channel.combs[i][reverb.combAt[i]];
        const double out = slot;
        channel.combMemory[i] = (1.0 - reverb.combDamping[i]) * out + reverb.combDamping[i] * channel.combMemory[i];
        slot = float(lateIn + reverb.combFeedback[i] * channel.combMemory[i]);
        tail += out;
    }
    for (int i = 0; i < kAllPasses; ++i)
    {
        float& slot = channel.allPasses[i][reverb.allPassAt[i]];
        const double delayed = slot;
        // Spreads echoes in time while leaving the level of every frequency as it was: at 0.7, a
        // pulse of 1 gives -0.7 at once and 0.51 one line length later.
        const double y = -reverb.allPass * tail + delayed;
        slot = float(tail + reverb.allPass * y);
        tail = y;
    }
    return float(reverb.dry * x + reverb.early * reflection + reverb.late * tail);
}

// Channels beyond those allocated at creation get only the dry signal, and outputs without an
// input are zeroed.
FMOD_RESULT ReadReverb(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    ReverbState& reverb = *static_cast<ReverbState*>(state->plugindata);
    if (!reverb.levelsTaken)
        reverb.DeriveLevels();
    const int channels = std::min(inChannels, outChannels);
    const int reverberated = std::min(channels, int(reverb.channels.size()));
    for (unsigned int frame = 0; frame < length; ++frame)
    {
        const float* source = in + size_t(frame) * inChannels;
        float* target = out + size_t(frame) * outChannels;
        for (int channel = 0; channel < reverberated; ++channel)
            target[channel] = ReverbSample(reverb, reverb.channels[size_t(channel)], source[channel]);
        for (int channel = reverberated; channel < channels; ++channel)
            target[channel] = float(reverb.dry * source[channel]);
        for (int channel = channels; channel < outChannels; ++channel)
            target[channel] = 0.0f;
        // Advances after all channels have used the frame; moving inside the channel loop would
        // shift the lines of one channel against another.
        reverb.preAt = reverb.preAt + 1 == reverb.preLength ? 0 : reverb.preAt + 1;
        for (int i = 0; i < kCombs; ++i)
            reverb.combAt[i] = reverb.combAt[i] + 1 == reverb.combLength[i] ? 0 : reverb.combAt[i] + 1;
        for (int i = 0; i < kAllPasses; ++i)
            reverb.allPassAt[i] = reverb.allPassAt[i] + 1 == reverb.allPassLength[i] ? 0 : reverb.allPassAt[i] + 1;
    }
    return FMOD_OK;
}
}

FMOD_DSP_DESCRIPTION ReverbDescription()
{
    // The type given to ReleaseBuiltinState must be the one CreateReverb stores in plugindata.
    return BuiltinDescription("SFX Reverb", CreateReverb, ReleaseBuiltinState<ReverbState>, ResetReverb, ReadReverb, kReverbParameterCount,
                              gReverbParameters, SetReverbParameter);
}
}
