// 64 voices mixed into 1,024-frame stereo blocks: through the audio kit's mixer (voices in the
// master group, its units and the output unit, one block per iteration on the manual output)
// against the plain float loop a programmer would write for the same mix (each mono voice added
// into the stereo block with its left and right gains). Then the groups of many audio sources,
// each source's dry group under its wet group, all under one group: 4 voices playing in 4 of them
// mixed beside the rest idle, against the plain loop of the 4 voices; and the groups of 1,000 or
// 8,000 sources made and released, against a plain tree of as many nodes made and taken down.

#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Common/KitVoices.h"
#include "External/FMOD/fmod.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
const int kVoices = 64;
const int kPlayingAmongSources = 4;
const unsigned int kFrames = 1024;
const unsigned int kSoundFrames = 48000;
const int kRate = 48000;

std::vector<float> VoiceSamples(int voice)
{
    std::vector<float> samples(kSoundFrames);
    for (unsigned int i = 0; i < kSoundFrames; ++i)
        samples[i] = float((i * 7 + unsigned(voice) * 13) % 200) / 200.0f - 0.5f;
    return samples;
}

float VoicePan(int voice)
{
    return float(voice % 5) / 4.0f - 0.5f;
}

void KitMixer(benchmark::State& state)
{
    FMOD::System* system = MakeManualKitSystem(kRate, kFrames, kVoices);
    for (int voice = 0; voice < kVoices; ++voice)
    {
        FMOD::Channel* channel = PlayPausedLoopingVoice(system, VoiceSamples(voice), kRate);
        channel->setVolume(0.5f);
        channel->setPan(VoicePan(voice));
        channel->setPaused(false);
    }
    std::vector<float> out(kFrames * 2);
    for (auto _ : state)
    {
        system->mixFrames(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kVoices);
    system->release();
}

void MixPlainly(benchmark::State& state, int voiceCount)
{
    std::vector<std::vector<float>> voices;
    std::vector<float> left(static_cast<size_t>(voiceCount)), right(static_cast<size_t>(voiceCount));
    for (int voice = 0; voice < voiceCount; ++voice)
    {
        voices.push_back(VoiceSamples(voice));
        const float pan = VoicePan(voice);
        left[size_t(voice)] = 0.5f * (pan > 0.0f ? 1.0f - pan : 1.0f);
        right[size_t(voice)] = 0.5f * (pan < 0.0f ? 1.0f + pan : 1.0f);
    }
    std::vector<float> out(kFrames * 2);
    unsigned int position = 0;
    for (auto _ : state)
    {
        std::memset(out.data(), 0, out.size() * sizeof(float));
        for (int voice = 0; voice < voiceCount; ++voice)
        {
            const float* in = voices[size_t(voice)].data();
            const float l = left[size_t(voice)], r = right[size_t(voice)];
            // Straight runs up to the sound's end, so the compiler can vectorise them.
            unsigned int at = position;
            for (unsigned int i = 0; i < kFrames;)
            {
                const unsigned int run = std::min(kFrames - i, kSoundFrames - at);
                float* to = out.data() + 2 * i;
                const float* from = in + at;
                for (unsigned int k = 0; k < run; ++k)
                {
                    to[2 * k] += from[k] * l;
                    to[2 * k + 1] += from[k] * r;
                }
                i += run;
                at = (at + run) % kSoundFrames;
            }
        }
        position = (position + kFrames) % kSoundFrames;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * voiceCount);
}

void PlainLoop(benchmark::State& state)
{
    MixPlainly(state, kVoices);
}

void PlainFewVoices(benchmark::State& state)
{
    MixPlainly(state, kPlayingAmongSources);
}

struct SourceGroups
{
    FMOD::ChannelGroup* dry;
    FMOD::ChannelGroup* wet;
};

// The groups of count sources, as an audio source routes its own: dry under wet under sources.
std::vector<SourceGroups> MakeSourceGroups(FMOD::System* system, FMOD::ChannelGroup* sources, int count)
{
    std::vector<SourceGroups> made(static_cast<size_t>(count));
    for (SourceGroups& groups : made)
    {
        system->createChannelGroup("ASrcDryGroup", &groups.dry);
        system->createChannelGroup("ASrcWetGroup", &groups.wet);
        groups.wet->addGroup(groups.dry);
        sources->addGroup(groups.wet);
    }
    return made;
}

void KitMixBesideIdleSources(benchmark::State& state)
{
    const int sourceCount = int(state.range(0)) + kPlayingAmongSources;
    FMOD::System* system = MakeManualKitSystem(kRate, kFrames, 512);
    FMOD::ChannelGroup* sources = nullptr;
    system->createChannelGroup("Sources", &sources);
    const std::vector<SourceGroups> groups = MakeSourceGroups(system, sources, sourceCount);
    for (int voice = 0; voice < kPlayingAmongSources; ++voice)
    {
        FMOD::Channel* channel = PlayPausedLoopingVoice(system, VoiceSamples(voice), kRate);
        channel->setVolume(0.5f);
        channel->setPan(VoicePan(voice));
        channel->setChannelGroup(groups[size_t(voice * sourceCount / kPlayingAmongSources)].dry);
        channel->setPaused(false);
    }
    std::vector<float> out(kFrames * 2);
    for (auto _ : state)
    {
        system->mixFrames(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kPlayingAmongSources);
    TolvaBench::MeasureAgainst(state, "PlainFewVoices");
    system->release();
}

void KitSourceGroupsMadeAndReleased(benchmark::State& state)
{
    const int sourceCount = int(state.range(0));
    FMOD::System* system = MakeManualKitSystem(kRate, kFrames, 512);
    FMOD::ChannelGroup* sources = nullptr;
    system->createChannelGroup("Sources", &sources);
    for (auto _ : state)
    {
        // Released as a scene's unload releases its sources: in the order they were made.
        for (const SourceGroups& groups : MakeSourceGroups(system, sources, sourceCount))
        {
            groups.dry->release();
            groups.wet->release();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * sourceCount);
    TolvaBench::MeasureAgainst(state, "PlainGroupTree");
    system->release();
}

// What a programmer would write instead: a node per group with its children in a vector, each
// child knowing its place there, taken out by moving the last child into it.
struct PlainNode
{
    PlainNode* parent = nullptr;
    size_t place = 0;
    std::vector<PlainNode*> children;
};

void Adopt(PlainNode* parent, PlainNode* child)
{
    if (child->parent != nullptr)
    {
        std::vector<PlainNode*>& siblings = child->parent->children;
        siblings[child->place] = siblings.back();
        siblings[child->place]->place = child->place;
        siblings.pop_back();
    }
    child->parent = parent;
    child->place = parent->children.size();
    parent->children.push_back(child);
}

void Orphan(PlainNode* node)
{
    for (PlainNode* child : std::vector<PlainNode*>(node->children))
        Adopt(node->parent, child);
    std::vector<PlainNode*>& siblings = node->parent->children;
    siblings[node->place] = siblings.back();
    siblings[node->place]->place = node->place;
    siblings.pop_back();
    delete node;
}

void PlainGroupTree(benchmark::State& state)
{
    const int sourceCount = int(state.range(0));
    PlainNode root, sources;
    Adopt(&root, &sources);
    std::vector<std::pair<PlainNode*, PlainNode*>> made(static_cast<size_t>(sourceCount));
    for (auto _ : state)
    {
        for (auto& pair : made)
        {
            pair.first = new PlainNode();
            pair.second = new PlainNode();
            Adopt(&root, pair.first);
            Adopt(&root, pair.second);
            Adopt(pair.second, pair.first);
            Adopt(&sources, pair.second);
        }
        for (auto& pair : made)
        {
            Orphan(pair.first);
            Orphan(pair.second);
        }
        benchmark::DoNotOptimize(sources.children.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * sourceCount);
}

BENCHMARK(KitMixer);
BENCHMARK(PlainLoop);
BENCHMARK(KitMixBesideIdleSources)->Arg(1000)->Arg(8000);
BENCHMARK(PlainFewVoices);
BENCHMARK(KitSourceGroupsMadeAndReleased)->Arg(1000)->Arg(8000);
BENCHMARK(PlainGroupTree)->Arg(1000)->Arg(8000);
}
