/*
 * Does the sample work of the mixer's built-in units and describes each one to the audio kit as an
 * effect definition. The kit's callbacks lead to process functions over interleaved samples.
 * Faders, sends and receives use their record directly as effect data, while a duck swaps it for
 * its own state on creation. Sends add into side-chain buffers that receives and ducks read, so
 * the order of units decides what those hear. Words shared with the main thread, such as a fader's
 * target gain, go through LoadMixerWord and StoreMixerWord.
 */
#include "Runtime/Audio/mixer/AudioMixerUnits.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Added at each follower step so that in silence the levels settle above zero instead of sinking
// into slow denormal floats.
const float kDenormalGuard = 1e-16f;
const float kTenLog10Of2 = 3.0102999566f;       // 10 log10(2)
const float kLog2Of10 = 3.3219280949f;

AudioEffectDefinition MakeDefinition(const char* name, uint32_t flags)
{
    AudioEffectDefinition definition;
    std::memset(&definition, 0, sizeof(definition));
    definition.structsize = sizeof(AudioEffectDefinition);
    definition.paramstructsize = sizeof(AudioEffectParameterDefinition);
    definition.apiversion = TOLVA_AUDIO_HOST_VERSION;
    definition.pluginversion = 0x010000;
    definition.flags = flags;
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    return definition;
}

// A unit whose effect data is its record: the record's process step, or a copy without one.
template<class Record, void (*Process)(Record&, const float*, float*, unsigned int, int)>
int RecordProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    // The definitions built on this step set no create callback, so whoever makes the unit must
    // put the record into effectdata.
    if (state->effectdata != nullptr)
        Process(*static_cast<Record*>(state->effectdata), in, out, length, inChannels);
    else if (in != out)
        std::memcpy(out, in, size_t(length) * size_t(inChannels) * sizeof(float));
    return 0;
}

// Finds the effect's record in effectdata and leaves the duck state there instead. The side-chain
// length is copied only here, so the record must hold it before the unit is created.
int DuckCreate(AudioEffectState* state)
{
    const AudioMixerEffectRecord* record = static_cast<const AudioMixerEffectRecord*>(state->effectdata);
    AudioMixerDuckState* duck = static_cast<AudioMixerDuckState*>(TOLVA_MALLOC(kMemAudio, sizeof(AudioMixerDuckState)));
    if (duck == nullptr)
        return 1;
    std::memset(duck, 0, sizeof(*duck));
    duck->sideChainLength = record != nullptr ? record->sideChainLength : 0;
    state->effectdata = duck;
    return 0;
}

int DuckRelease(AudioEffectState* state)
{
    TOLVA_FREE(kMemAudio, state->effectdata);
    state->effectdata = nullptr;
    return 0;
}

int DuckProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    ProcessMixerDuck(*static_cast<AudioMixerDuckState*>(state->effectdata), state->sidechainbuffer, float(state->samplerate), in, out, length,
                     inChannels);
    return 0;
}

int DuckSetFloat(AudioEffectState* state, int index, float value)
{
    AudioMixerDuckState& duck = *static_cast<AudioMixerDuckState*>(state->effectdata);
    // The position here is the parameter index and must match kParameters in
    // GetMixerDuckDefinition. Values are stored unclamped; other indices are ignored.
    float* const fields[] = {&duck.threshold, &duck.ratio, &duck.attackTime, &duck.releaseTime, &duck.makeupGain, &duck.knee, &duck.sideChainMix};
    if (index >= 0 && index < int(sizeof(fields) / sizeof(fields[0])))
        *fields[index] = value;
    return 0;
}

int DuckGetFloatBuffer(AudioEffectState* state, const char*, float* buffer, int)
{
    const AudioMixerDuckState& duck = *static_cast<const AudioMixerDuckState*>(state->effectdata);
    // The level is a power and the gain an amplitude, hence 10 and 20: level 0.01 and gain 0.1
    // both read -20 dB.
    buffer[0] = 10.0f * std::log10(duck.level);
    buffer[1] = 20.0f * std::log10(duck.gain);
    return 0;
}

AudioEffectParameterDefinition DuckParameter(const char* name, const char* unit, const char* description, float min, float max, float defaultValue,
                                             float scale, float exponent)
{
    AudioEffectParameterDefinition parameter;
    std::memset(&parameter, 0, sizeof(parameter));
    std::strncpy(parameter.name, name, sizeof(parameter.name));
    std::strncpy(parameter.unit, unit, sizeof(parameter.unit));
    parameter.description = description;
    parameter.min = min;
    parameter.max = max;
    parameter.defaultval = defaultValue;
    parameter.displayscale = scale;
    parameter.displayexponent = exponent;
    return parameter;
}

// One hold of a meter: takes a new high at once and keeps it for the hold length, then decays.
void FollowHold(float value, float& hold, int32_t& counter, const AudioMixerFader& fader)
{
    if (value > hold)
    {
        hold = value;
        counter = fader.holdLength;
        return;
    }
    // With a holdLength of 3, three frames without a new high leave the hold alone and the fourth
    // starts the decay. An equal value is no new high.
    --counter;
    if (counter < 0)
        hold = fader.holdDecay * hold + kDenormalGuard;
}

void Meter(AudioMixerFader& fader, const float* out, unsigned int frames, int channels)
{
    const int metered = std::min(channels, kFaderMeteredChannels);
    for (unsigned int f = 0; f < frames; ++f)
    {
        float peak = 0.0f, peakHold = 0.0f, meanSquare = 0.0f, meanSquareHold = 0.0f;
        for (int k = 0; k < metered; ++k)
        {
            const float x = out[size_t(f) * size_t(channels) + size_t(k)];
            AudioMixerChannelMeter& meter = fader.meters[k];
            meter.meanSquare = (x * x - meter.meanSquare) * fader.smoothing + kDenormalGuard + meter.meanSquare;
            FollowHold(meter.meanSquare, meter.meanSquareHold, meter.meanSquareHoldCounter, fader);
            const float magnitude = std::fabs(x);
            meter.peak = magnitude >= meter.peak ? magnitude : fader.peakRelease * meter.peak + kDenormalGuard;
            FollowHold(meter.peak, meter.peakHold, meter.peakHoldCounter, fader);
            peak = std::max(peak, meter.peak);
            peakHold = std::max(peakHold, meter.peakHold);
            meanSquare = std::max(meanSquare, meter.meanSquare);
            meanSquareHold = std::max(meanSquareHold, meter.meanSquareHold);
        }
        // The loudest metered channel, overwritten on each frame, so after the block these
        // describe its last frame and not its maximum.
        fader.lastPeak = peak;
        fader.lastPeakHold = peakHold;
        fader.lastMeanSquare = meanSquare;
        fader.lastMeanSquareHold = meanSquareHold;
    }
}

void TrackSuspendLevel(AudioMixerFader& fader, const float* out, unsigned int frames, int channels)
{
    float level = LoadMixerWord(fader.suspendLevel);
    for (unsigned int f = 0; f < frames; ++f)
    {
        float peak = 0.0f;
        for (int k = 0; k < channels; ++k)
            peak = std::max(peak, std::fabs(out[size_t(f) * size_t(channels) + size_t(k)]));
        level = (peak * peak - level) * fader.smoothing + kDenormalGuard + level;
    }
    StoreMixerWord(fader.suspendLevel, level);
    // Stops at 0: 100 frames left and a block of 256 give 0. Negative counts stay, so the -1 of a
    // suspended mixer survives.
    const int32_t counter = LoadMixerWord(fader.holdOffCounter);
    if (counter > 0)
        StoreMixerWord(fader.holdOffCounter, std::max(counter - int32_t(frames), 0));
}
}

// Splits x into a whole k and a fraction f, takes 2^f from a quadratic that runs from 1 to 2, and
// scales by 2^k. For 1.5 that is 1.4206 * 2 = 2.841, against an exact 2.828.
float FastExp2(float x)
{
    x = std::max(x, -127.0f);
    const float k = std::floor(x);
    const float f = x - k;
    return std::ldexp(1.0f + 0.6822701f * f + 0.31772992f * f * f, int(k));
}

// Needs a positive x. The cubic approximates log2(1 + m): 8 splits into 0.5 * 2^4, so m is 0 and
// the result is 4 - 1 = 3.
float FastLog2(float x)
{
    int exponent = 0;
    const float fraction = std::frexp(x, &exponent);   // x = fraction * 2^exponent, fraction in [0.5, 1)
    const float m = fraction * 2.0f - 1.0f;
    return float(exponent - 1) + 1.4379071f * m + (0.19438113f * m - 0.6322882f) * m * m;
}

float SmoothingCoefficient(float a, float m)
{
    return m <= 0.0f ? 1.0f : 1.0f - FastExp2(FastLog2(1.0f - a) / m);
}

float DecibelToLinear(float dB)
{
    // The cut gives true silence where the formula would still leave about 0.0001.
    return dB <= -80.0f ? 0.0f : FastExp2(dB * 0.05f * FastLog2(10.0f));
}

void InitializeFaderCoefficients(AudioMixerFader& fader, float sampleRate)
{
    // Rates per frame: the mean square covers about 99% of a jump in 0.3 s, the peak loses about
    // 90% in 1.7 s, and holds last 2 s before falling to about a third each second.
    fader.smoothing = SmoothingCoefficient(0.99f, 0.3f * sampleRate);
    fader.peakRelease = 1.0f - SmoothingCoefficient(0.9f, 1.7f * sampleRate);
    fader.holdDecay = FastExp2((-0.5f / sampleRate) * FastLog2(10.0f));
    fader.holdLength = int32_t(std::floor(2.0f * sampleRate));
}

void ProcessMixerFader(AudioMixerFader& fader, const float* in, float* out, unsigned int frames, int channels)
{
    const uint32_t flags = LoadMixerWord(fader.flags);
    const float target = LoadMixerWord(fader.targetGain);
    const size_t samples = size_t(frames) * size_t(channels > 0 ? channels : 0);
    // A target within 0.001 of 1 counts as unity and is only copied. Testing frames also protects
    // the division for the step.
    if ((flags & kFaderApplyGain) != 0 && std::fabs(target - 1.0f) >= 0.001f && frames != 0)
    {
        const float gain = fader.currentGain;
        if (gain == target)
        {
            for (size_t i = 0; i < samples; ++i)
                out[i] = in[i] * gain;
        }
        else
        {
            // Frame j at gain + j step: the ramp ends on the target.
            const float step = (target - gain) / float(frames);
            for (unsigned int f = 0; f < frames; ++f)
            {
                const float g = gain + step * float(f);
                for (int k = 0; k < channels; ++k)
                    out[size_t(f) * size_t(channels) + size_t(k)] = in[size_t(f) * size_t(channels) + size_t(k)] * g;
            }
        }
        // The last frame stays one step short and the next block opens on the target: 0 to 0.5
        // over 4 frames plays 0, 0.125, 0.25, 0.375, then 0.5.
        fader.currentGain = target;
    }
    else
    {
        if (in != out)
            std::memmove(out, in, samples * sizeof(float));
        // A skipped stage is at its target: the next ramp starts from there.
        fader.currentGain = target;
    }
    // Metering comes after the gain, so it sees what leaves the fader, even when the gain was
    // skipped.
    if ((flags & kFaderMeter) != 0)
        Meter(fader, out, frames, channels);
    if ((flags & kFaderTrackSuspendLevel) != 0)
        TrackSuspendLevel(fader, out, frames, channels);
}

void ProcessMixerSend(AudioMixerEffectRecord& send, const float* in, float* out, unsigned int frames, int channels)
{
    const size_t samples = size_t(frames) * size_t(channels > 0 ? channels : 0);
    float level = send.sendRampLevel;
    const float target = LoadMixerWord(send.wetLevel);
    // Spread over samples, not frames. Starting from the level actually reached keeps rounding
    // errors from building up across blocks.
    const float step = samples != 0 ? (target - level) / float(samples) : 0.0f;
    const size_t fed = send.sideChainBuffer != nullptr ? std::min<size_t>(samples, send.sideChainLength) : 0;
    for (size_t i = 0; i < samples; ++i)
    {
        const float x = in[i];
        out[i] = x;
        // Adding lets several sends share a buffer, which is not cleared here. The level keeps
        // ramping past the buffer's end to reach its target.
        if (i < fed)
            send.sideChainBuffer[i] += x * level;
        level += step;
    }
    send.sendRampLevel = level;
}

void ProcessMixerReceive(const AudioMixerEffectRecord& receive, const float* in, float* out, unsigned int frames, int channels)
{
    const size_t samples = size_t(frames) * size_t(channels > 0 ? channels : 0);
    // Samples beyond the buffer pass unchanged. The buffer is only read, so other units can listen
    // to it too.
    const size_t received = receive.sideChainBuffer != nullptr ? std::min<size_t>(samples, receive.sideChainLength) : 0;
    for (size_t i = 0; i < samples; ++i)
        out[i] = in[i] + (i < received ? receive.sideChainBuffer[i] : 0.0f);
}

void ProcessMixerDuck(AudioMixerDuckState& duck, const float* sideChain, float sampleRate, const float* in, float* out, unsigned int frames,
                      int channels)
{
    const size_t samples = size_t(frames) * size_t(channels > 0 ? channels : 0);
    // The detector steps once per interleaved sample, hence the factor channels: 0.1 s at 48000 Hz
    // in stereo takes 9600 steps to cover 99%. A time of 0 makes it instant.
    const float attackProduct = duck.attackTime * sampleRate * float(channels);
    const float releaseProduct = duck.releaseTime * sampleRate * float(channels);
    const float attack = attackProduct > 0.0f ? 1.0f - std::pow(1.0f - 0.99f, 1.0f / attackProduct) : 1.0f;
    const float release = releaseProduct > 0.0f ? 1.0f - std::pow(1.0f - 0.99f, 1.0f / releaseProduct) : 1.0f;
    const float makeup = std::pow(10.0f, duck.makeupGain * 0.05f);
    const float inverseThreshold = std::pow(10.0f, -duck.threshold * 0.1f);
    // The knee runs from this multiple of the threshold power to its inverse: 10 dB gives 0.1 to
    // 10.
    const float kneeEdge = std::pow(10.0f, -duck.knee * 0.1f);
    // Halved because w is a power and the gain an amplitude. Ratio 4 gives -0.375, so 25 times the
    // threshold power yields 25^-0.375 = 0.299.
    const float m = (1.0f / duck.ratio - 1.0f) * 0.5f;
    // Makes the knee meet the straight curve: at its upper edge e is 2 * knee, so e * e * o equals
    // m * knee / 10, the power of ten in w^m. With knee 0 that branch is never taken.
    const float o = m * 0.025f / (duck.knee > 0.0f ? duck.knee : 1.0f);
    const size_t listened = sideChain != nullptr ? std::min<size_t>(samples, duck.sideChainLength) : 0;
    for (size_t i = 0; i < samples; ++i)
    {
        const float x = in[i];
        // A mix of 0 listens to the input and 1 to the side-chain; past the side-chain's end the
        // input stands in.
        float v = x + ((i < listened ? sideChain[i] : x) - x) * duck.sideChainMix;
        v = v * v + 1e-11f;
        duck.level = duck.level + (v - duck.level) * (v > duck.level ? attack : release) + kDenormalGuard;
        const float w = duck.level * inverseThreshold;
        float g = makeup;
        if (w >= kneeEdge)
        {
            // 10 log10(w) and 10^x by base-2 logarithms and powers, which cost less.
            if (w < 1.0f / kneeEdge)
            {
                const float e = kTenLog10Of2 * std::log2(w) + duck.knee;
                g *= std::exp2(e * e * o * kLog2Of10);
            }
            else
                g *= std::exp2(m * std::log2(w));
        }
        duck.gain = g;
        out[i] = x * g;
    }
}

// Both definitions run the same step and differ only in name. Each is built once, on the first
// call, and the reference stays valid afterwards.
const AudioEffectDefinition& GetMixerFaderDefinition(bool embedded)
{
    static const AudioEffectDefinition kEmbedded = [] {
        AudioEffectDefinition definition = MakeDefinition("EmbeddedFader", 0);
        definition.process = &RecordProcess<AudioMixerFader, &ProcessMixerFader>;
        return definition;
    }();
    static const AudioEffectDefinition kEnd = [] {
        AudioEffectDefinition definition = MakeDefinition("VUFader", 0);
        definition.process = &RecordProcess<AudioMixerFader, &ProcessMixerFader>;
        return definition;
    }();
    return embedded ? kEmbedded : kEnd;
}

const AudioEffectDefinition& GetMixerSendDefinition()
{
    static const AudioEffectDefinition kSend = [] {
        AudioEffectDefinition definition = MakeDefinition("Send", 0);
        definition.process = &RecordProcess<AudioMixerEffectRecord, &ProcessMixerSend>;
        return definition;
    }();
    return kSend;
}

const AudioEffectDefinition& GetMixerReceiveDefinition()
{
    static const AudioEffectDefinition kReceive = [] {
        AudioEffectDefinition definition = MakeDefinition("Receive", kAudioEffectDefinitionFlags_IsSideChainTarget);
        definition.process = &RecordProcess<const AudioMixerEffectRecord, &ProcessMixerReceive>;
        return definition;
    }();
    return kReceive;
}

const AudioEffectDefinition& GetMixerDuckDefinition()
{
    // Static because the definition keeps a pointer to it. The order must match the fields in
    // DuckSetFloat.
    static AudioEffectParameterDefinition kParameters[] = {
        DuckParameter("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f),
        DuckParameter("Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f),
        DuckParameter("Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f),
        DuckParameter("Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f),
        DuckParameter("Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f),
        DuckParameter("Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f),
        DuckParameter("Sidechain Mix", "%",
                      "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f, 1.0f, 1.0f,
                      100.0f, 1.0f),
    };
    static const AudioEffectDefinition kDuck = [] {
        AudioEffectDefinition definition = MakeDefinition("Duck Volume", kAudioEffectDefinitionFlags_IsSideChainTarget);
        definition.numparameters = sizeof(kParameters) / sizeof(kParameters[0]);
        definition.paramdefs = kParameters;
        definition.create = &DuckCreate;
        definition.release = &DuckRelease;
        definition.process = &DuckProcess;
        definition.setfloatparameter = &DuckSetFloat;
        definition.getfloatbuffer = &DuckGetFloatBuffer;
        return definition;
    }();
    return kDuck;
}
