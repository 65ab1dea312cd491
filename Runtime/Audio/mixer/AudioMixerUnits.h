#pragma once

#include "Runtime/Audio/AudioPluginInterface.h"

#include <cstdint>

// The signal-processing units the mixer runtime puts into its groups, run through the effect
// adapter on the kit's mixer thread: the fader (gain ramp, meters and the suspend level), the
// send, the receive and the duck (a compressor listening to a side-chain). Samples are
// interleaved floats; n frames of c channels per block.

namespace FMOD
{
class DSP;
class DSPConnection;
}

// Words the main thread and the mixer thread share without a lock: relaxed atomic accesses.
template<class T> inline T    LoadMixerWord(const T& word)          { T value; __atomic_load(&word, &value, __ATOMIC_RELAXED); return value; }
template<class T> inline void StoreMixerWord(T& word, T value)      { __atomic_store(&word, &value, __ATOMIC_RELAXED); }

float FastExp2(float x);                        // 2^x within 0.7 %, x clamped to at least -127
float FastLog2(float x);                        // log2 of a positive normal x, by its exponent and mantissa
float SmoothingCoefficient(float a, float m);   // 1 - (1 - a)^(1/m) by the fast helpers; 1 when m <= 0
float DecibelToLinear(float dB);                // 0 at or below -80 dB, else about 10^(dB/20)

enum AudioMixerFaderFlags
{
    kFaderApplyGain = 1,
    kFaderMeter = 2,
    kFaderTrackSuspendLevel = 4,
};

const int kFaderMeteredChannels = 8;

struct AudioMixerChannelMeter
{
    float   peak;
    float   peakHold;
    float   meanSquare;
    float   meanSquareHold;
    int32_t peakHoldCounter;
    int32_t meanSquareHoldCounter;
};

// The record behind a fader unit, owned by the mixer runtime. The main thread writes the target
// gain and the flags; the unit ramps the current gain and writes the meters and the suspend
// level; both write the hold-off counter (-1 while suspended).
struct AudioMixerFader
{
    float   targetGain;
    float   currentGain;
    float   smoothing;                          // mean-square coefficient a
    float   peakRelease;                        // per-sample multiplier of the falling peak
    float   holdDecay;                          // per-sample multiplier of a released hold
    float   suspendLevel;                       // smoothed squared peak
    int32_t holdLength;                         // samples
    uint32_t flags;                             // AudioMixerFaderFlags
    int32_t holdOffCounter;                     // samples
    AudioMixerChannelMeter meters[kFaderMeteredChannels];
    float   lastPeak;                           // largest over the channels, last frame of the block
    float   lastPeakHold;
    float   lastMeanSquare;
    float   lastMeanSquareHold;
};

// The coefficients of a fader for output sample rate s: 99 % of the mean square within 0.3 s,
// peaks falling to 10 % within 1.7 s, holds of 2 s decaying 10 dB a second.
void InitializeFaderCoefficients(AudioMixerFader& fader, float sampleRate);

// The record of one effect of a mixer, kept by the runtime; a send's unit reads its wet level
// (the send level) and owns its ramp level.
struct AudioMixerEffectRecord
{
    FMOD::DSP*              unit;
    FMOD::DSPConnection*    wetConnection;      // the unit's output connection
    FMOD::DSPConnection*    dryConnection;      // from the unit's input to its output target
    float                   wetLevel;           // linear
    float                   sendRampLevel;
    float*                  sideChainBuffer;    // the slice it reads, or for a send the one it feeds
    uint32_t                sideChainLength;    // floats in that slice
};

// The duck's parameters and detector (the state its create callback makes).
struct AudioMixerDuckState
{
    float   level;                              // mean-square detector
    float   gain;                               // last applied
    float   threshold;                          // dB
    float   ratio;
    float   attackTime;                         // s
    float   releaseTime;                        // s
    float   makeupGain;                         // dB
    float   knee;                               // dB
    float   sideChainMix;                       // 0 own input .. 1 side-chain only
    uint32_t sideChainLength;                   // floats of its side-chain slice
};

// The definitions of the built-in units, by name: "EmbeddedFader" and "VUFader" (effect data: an
// AudioMixerFader), "Send" and "Receive" (effect data: the AudioMixerEffectRecord), "Duck Volume"
// (effect data at creation: the AudioMixerEffectRecord, replaced by its AudioMixerDuckState).
const AudioEffectDefinition& GetMixerFaderDefinition(bool embedded);
const AudioEffectDefinition& GetMixerSendDefinition();
const AudioEffectDefinition& GetMixerReceiveDefinition();
const AudioEffectDefinition& GetMixerDuckDefinition();

// The process steps on arrays, as the units run them.
void ProcessMixerFader(AudioMixerFader& fader, const float* in, float* out, unsigned int frames, int channels);
void ProcessMixerSend(AudioMixerEffectRecord& send, const float* in, float* out, unsigned int frames, int channels);
void ProcessMixerReceive(const AudioMixerEffectRecord& receive, const float* in, float* out, unsigned int frames, int channels);
void ProcessMixerDuck(AudioMixerDuckState& duck, const float* sideChain, float sampleRate, const float* in, float* out, unsigned int frames,
                      int channels);
