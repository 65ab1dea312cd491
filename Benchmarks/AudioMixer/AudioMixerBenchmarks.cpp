// A mixer of 16 groups (the master and 15 below it), each with its fader, and a duck in the
// first group fed by a send in the second, under 64 looping voices (four a group), mixed in
// 1,024-frame stereo blocks on the manual output with one mixer update a block; against the
// plain float loop a programmer would write for the same gains (each voice added into its
// group's block, each group's block added into the output at the group's gain).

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
    const float duck[7] = {-20.0f, 4.0f, 0.01f, 0.3f, 0.0f, 6.0f, 1.0f};
    std::copy(duck, duck + 7, values + kDuckFirst);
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

void Mixer(benchmark::State& state)
{
    FMOD::System* system = MakeManualKitSystem(kRate, kFrames, kVoices);
    AudioMixerAllocator allocator(kMemAudio), runtimeAllocator(kMemAudio);
    AudioMixerConstant* constant = BuildConstant(allocator);
    if (!IsAudioMixerConstantValid(*constant, "Benchmark"))
    {
        state.SkipWithError("the benchmark's mixer is refused");
        return;
    }
    GetAudioEffectHostInfo() = {0, kAudioEffectStateFlags_IsPlaying, kRate, kFrames};
    AudioMixerRuntime* runtime = AudioMixerRuntime::Create(*constant, *system, runtimeAllocator, 0, true, nullptr);
    FMOD::ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    master->addGroup(runtime->GetMasterGroup());
    PlayVoices(system, *runtime);
    std::vector<float> out(kFrames * 2);
    for (auto _ : state)
    {
        runtime->Update(float(kFrames) / float(kRate), 1e-8f);
        system->mixFrames(out.data(), kFrames);
        GetAudioEffectHostInfo().dsptick += kFrames;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kVoices);
    runtime->Release();
    system->release();
}

void PlainLoop(benchmark::State& state)
{
    std::vector<std::vector<float>> voices;
    for (int voice = 0; voice < kVoices; ++voice)
        voices.push_back(VoiceSamples(voice));
    std::vector<float> gains(kGroups);
    for (int g = 0; g < kGroups; ++g)
        gains[size_t(g)] = std::pow(10.0f, GroupVolume(g) / 20.0f);
    std::vector<float> out(kFrames * 2), group(kFrames);
    unsigned int position = 0;
    for (auto _ : state)
    {
        std::memset(out.data(), 0, out.size() * sizeof(float));
        for (int g = 0; g < kGroups; ++g)
        {
            std::memset(group.data(), 0, group.size() * sizeof(float));
            for (int voice = g; voice < kVoices; voice += kGroups)
            {
                const float* in = voices[size_t(voice)].data();
                unsigned int at = position;
                for (unsigned int i = 0; i < kFrames;)
                {
                    const unsigned int run = std::min(kFrames - i, kSoundFrames - at);
                    for (unsigned int k = 0; k < run; ++k)
                        group[i + k] += in[at + k];
                    i += run;
                    at = (at + run) % kSoundFrames;
                }
            }
            const float gain = gains[size_t(g)];
            for (unsigned int i = 0; i < kFrames; ++i)
            {
                out[2 * i] += group[i] * gain;
                out[2 * i + 1] += group[i] * gain;
            }
        }
        position = (position + kFrames) % kSoundFrames;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kVoices);
}

BENCHMARK(Mixer);
BENCHMARK(PlainLoop);
}
