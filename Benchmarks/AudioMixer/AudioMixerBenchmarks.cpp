// A mixer of 16 groups (the master and 15 below it), each with its fader, and a duck in the
// first group fed by a send in the second, under 64 looping voices (four a group), mixed in
// 1,024-frame stereo blocks on the manual output with one mixer update a block; against the
// plain float loop a programmer would write for the same gains: each voice added into its
// group's block, the first group's block ducked by the same compressor listening to the second
// group's block of the block before (the mixer's send reaches the duck a block later, the
// second group being mixed after the first), each group's block added into the output at the
// group's gain. Before timing, the two are mixed side by side and must agree.

#include "Benchmarks/Common/KitVoices.h"
#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/mixer/AudioMixerAllocator.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Utilities/CRC32.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const int kGroups = 16;
const int kVoices = 64;
const unsigned int kFrames = 1024;
const unsigned int kSoundFrames = 48000;
const int kRate = 48000;
// Parameters: each group's volume (dB) and its pitch, then the duck's seven.
const uint32_t kPitch = kGroups;
const uint32_t kDuckFirst = kGroups + 1;
const uint32_t kParameters = kDuckFirst + 7;
// The duck's threshold (dB), ratio, attack and release (s), make-up gain and knee (dB) and
// side-chain mix.
const float kDuck[7] = {-20.0f, 4.0f, 0.01f, 0.3f, 0.0f, 6.0f, 1.0f};

float GroupVolume(int group)
{
    return group == 0 ? 0.0f : -1.0f - float(group % 6);
}

std::vector<float> VoiceSamples(int voice)
{
    std::vector<float> samples(kSoundFrames);
    for (unsigned int i = 0; i < kSoundFrames; ++i)
        samples[i] = float((i * 7 + unsigned(voice) * 13) % 200) / 200.0f - 0.5f;
    return samples;
}

template<class T>
T* Fill(AudioMixerAllocator& allocator, OffsetPtr<T>& pointer, size_t count)
{
    T* elements = allocator.ConstructArray<T>(count);
    pointer.Set(elements);
    return elements;
}

// The graph description built in memory as a reader would leave it.
AudioMixerConstant* BuildConstant(AudioMixerAllocator& allocator)
{
    AudioMixerConstant* c = allocator.ConstructArray<AudioMixerConstant>(1);
    c->groupCount = kGroups;
    GroupConstant* groups = Fill(allocator, c->groups, kGroups);
    Fill(allocator, c->groupGUIDs, kGroups);
    std::string names;
    for (int g = 0; g < kGroups; ++g)
    {
        groups[g].parentConstantIndex = g == 0 ? -1 : 0;
        groups[g].volumeIndex = uint32_t(g);
        groups[g].pitchIndex = kPitch;
        c->groupGUIDs[g].data[0] = uint32_t(g + 1);
        names += "Group" + std::to_string(g) + '\0';
    }
    c->groupNameBufferSize = uint32_t(names.size());
    std::memcpy(Fill(allocator, c->groupNameBuffer, names.size()), names.data(), names.size());
    c->effectCount = 2;
    EffectConstant* effects = Fill(allocator, c->effects, 2);
    Fill(allocator, c->effectGUIDs, 2);
    effects[0].type = kMixerEffectDuckVolume;
    effects[0].groupConstantIndex = 1;
    effects[0].parameterCount = 7;
    uint32_t* duckParameters = Fill(allocator, effects[0].parameterIndices, 7);
    for (uint32_t k = 0; k < 7; ++k)
        duckParameters[k] = kDuckFirst + k;
    effects[1].type = kMixerEffectSend;
    effects[1].groupConstantIndex = 2;
    effects[1].sendTargetEffectIndex = 0;
    effects[1].wetMixLevelIndex = 0;
    c->numSideChainBuffers = 1;
    c->snapshotCount = 1;
    SnapshotConstant* snapshot = Fill(allocator, c->snapshots, 1);
    Fill(allocator, c->snapshotGUIDs, 1);
    snapshot->valueCount = kParameters;
    float* values = Fill(allocator, snapshot->values, kParameters);
    for (int g = 0; g < kGroups; ++g)
        values[g] = GroupVolume(g);
    values[kPitch] = 1.0f;
    std::copy(kDuck, kDuck + 7, values + kDuckFirst);
    return c;
}

void PlayVoices(FMOD::System* system, AudioMixerRuntime& runtime)
{
    for (int voice = 0; voice < kVoices; ++voice)
    {
        FMOD::Channel* channel = PlayPausedLoopingVoice(system, VoiceSamples(voice), kRate);
        channel->setChannelGroup(runtime.GetGroupChannelGroup(voice % kGroups));
        channel->setPaused(false);
    }
}

// The mixer under test, set up on a manual kit system.
class KitMixer
{
public:
    KitMixer()
        : m_System(MakeManualKitSystem(kRate, kFrames, kVoices))
        , m_Allocator(kMemAudio)
        , m_RuntimeAllocator(kMemAudio)
    {
        AudioMixerConstant* constant = BuildConstant(m_Allocator);
        if (!IsAudioMixerConstantValid(*constant, "Benchmark"))
            return;
        GetAudioEffectHostInfo() = {0, kAudioEffectStateFlags_IsPlaying, kRate, kFrames};
        m_Runtime = AudioMixerRuntime::Create(*constant, *m_System, m_RuntimeAllocator, 0, true, nullptr);
        FMOD::ChannelGroup* master = nullptr;
        m_System->getMasterChannelGroup(&master);
        master->addGroup(m_Runtime->GetMasterGroup());
        PlayVoices(m_System, *m_Runtime);
    }
    ~KitMixer()
    {
        if (m_Runtime != nullptr)
            m_Runtime->Release();
        m_System->release();
    }
    bool Made() const { return m_Runtime != nullptr; }
    void Block(float* out)
    {
        m_Runtime->Update(float(kFrames) / float(kRate), 1e-8f);
        m_System->mixFrames(out, kFrames);
        GetAudioEffectHostInfo().dsptick += kFrames;
    }

private:
    FMOD::System* m_System;
    AudioMixerAllocator m_Allocator, m_RuntimeAllocator;
    AudioMixerRuntime* m_Runtime = nullptr;
};

// The plain loop: mono group blocks spread to both sides at the end, the duck's detector run
// twice a frame as it meets each of a stereo frame's two equal samples.
class PlainMix
{
public:
    PlainMix()
        : m_Gains(kGroups)
        , m_Group(kFrames)
        , m_SideChain(kFrames, 0.0f)
        , m_NextSideChain(kFrames)
        , m_DuckGains(2 * kFrames)
    {
        for (int voice = 0; voice < kVoices; ++voice)
            m_Voices.push_back(VoiceSamples(voice));
        for (int g = 0; g < kGroups; ++g)
            m_Gains[size_t(g)] = std::pow(10.0f, GroupVolume(g) / 20.0f);
    }
    void Block(float* out)
    {
        std::memset(out, 0, kFrames * 2 * sizeof(float));
        for (int g = 0; g < kGroups; ++g)
        {
            std::memset(m_Group.data(), 0, m_Group.size() * sizeof(float));
            for (int voice = g; voice < kVoices; voice += kGroups)
            {
                const float* in = m_Voices[size_t(voice)].data();
                unsigned int at = m_Position;
                for (unsigned int i = 0; i < kFrames;)
                {
                    const unsigned int run = std::min(kFrames - i, kSoundFrames - at);
                    for (unsigned int k = 0; k < run; ++k)
                        m_Group[i + k] += in[at + k];
                    i += run;
                    at = (at + run) % kSoundFrames;
                }
            }
            const float gain = m_Gains[size_t(g)];
            if (g == 1)
            {
                Duck();
                for (unsigned int i = 0; i < kFrames; ++i)
                {
                    out[2 * i] += m_Group[i] * m_DuckGains[2 * i] * gain;
                    out[2 * i + 1] += m_Group[i] * m_DuckGains[2 * i + 1] * gain;
                }
                continue;
            }
            if (g == 2)
                std::copy(m_Group.begin(), m_Group.end(), m_NextSideChain.begin());
            for (unsigned int i = 0; i < kFrames; ++i)
            {
                out[2 * i] += m_Group[i] * gain;
                out[2 * i + 1] += m_Group[i] * gain;
            }
        }
        m_SideChain.swap(m_NextSideChain);
        m_Position = (m_Position + kFrames) % kSoundFrames;
    }

private:
    // The duck's gain for each stereo sample of the first group's block, listening to the side
    // chain (threshold, ratio, attack, release, make-up, knee, side-chain mix as kDuck).
    void Duck()
    {
        const float rate = float(kRate) * 2.0f;
        const float attack = 1.0f - std::pow(0.01f, 1.0f / (kDuck[2] * rate));
        const float release = 1.0f - std::pow(0.01f, 1.0f / (kDuck[3] * rate));
        const float makeup = std::pow(10.0f, kDuck[4] * 0.05f);
        const float inverseThreshold = std::pow(10.0f, -kDuck[0] * 0.1f);
        const float kneeEdge = std::pow(10.0f, -kDuck[5] * 0.1f);
        const float m = (1.0f / kDuck[1] - 1.0f) * 0.5f;
        const float o = m * 0.025f / kDuck[5];
        for (unsigned int i = 0; i < 2 * kFrames; ++i)
        {
            const float x = m_Group[i / 2];
            float v = x + (m_SideChain[i / 2] - x) * kDuck[6];
            v = v * v + 1e-11f;
            m_Level += (v - m_Level) * (v > m_Level ? attack : release) + 1e-16f;
            const float w = m_Level * inverseThreshold;
            float g = makeup;
            // 10 log10(w) and powers of 10 by base-2 logarithms and powers, which cost less.
            if (w >= kneeEdge && w < 1.0f / kneeEdge)
            {
                const float e = 3.0103f * std::log2(w) + kDuck[5];
                g *= std::exp2(e * e * o * 3.3219281f);
            }
            else if (w >= kneeEdge)
                g *= std::exp2(m * std::log2(w));
            m_DuckGains[i] = g;
        }
    }

    std::vector<std::vector<float>> m_Voices;
    std::vector<float> m_Gains, m_Group, m_SideChain, m_NextSideChain, m_DuckGains;
    float m_Level = 0.0f;
    unsigned int m_Position = 0;
};

// The largest difference between the two mixes over a few blocks, once the first blocks' ramps
// and the duck's start are over, relative to the plain mix's largest sample.
float Disagreement()
{
    KitMixer kit;
    PlainMix plain;
    std::vector<float> a(kFrames * 2), b(kFrames * 2);
    float difference = 0.0f, peak = 0.0f;
    for (int block = 0; block < 12; ++block)
    {
        kit.Block(a.data());
        plain.Block(b.data());
        for (size_t i = 0; i < a.size() && block >= 4; ++i)
        {
            difference = std::max(difference, std::fabs(a[i] - b[i]));
            peak = std::max(peak, std::fabs(b[i]));
        }
    }
    return peak > 0.0f ? difference / peak : 1.0f;
}

// The mixer's fast decibel conversion is within 0.7 % of the exact gain the plain loop uses.
const float kMostDisagreement = 0.01f;

void Mixer(benchmark::State& state)
{
    const float disagreement = Disagreement();
    if (!(disagreement <= kMostDisagreement))
    {
        state.SkipWithError(("the mixer and the plain loop disagree by " + std::to_string(disagreement)).c_str());
        return;
    }
    KitMixer kit;
    if (!kit.Made())
    {
        state.SkipWithError("the benchmark's mixer is refused");
        return;
    }
    std::vector<float> out(kFrames * 2);
    for (auto _ : state)
    {
        kit.Block(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kVoices);
}

void PlainLoop(benchmark::State& state)
{
    PlainMix plain;
    std::vector<float> out(kFrames * 2);
    for (auto _ : state)
    {
        plain.Block(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kVoices);
}

BENCHMARK(Mixer);
BENCHMARK(PlainLoop);
}
