// 64 voices mixed into 1,024-frame stereo blocks: through the audio kit's mixer (voices in the
// master group, its units and the output unit, one block per iteration on the manual output)
// against the plain float loop a programmer would write for the same mix (each mono voice added
// into the stereo block with its left and right gains).

#include "Benchmarks/Common/KitVoices.h"
#include "External/FMOD/fmod.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const int kVoices = 64;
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

void KitMixer(benchmark::State& state)
{
    FMOD::System* system = MakeManualKitSystem(kRate, kFrames, kVoices);
    for (int voice = 0; voice < kVoices; ++voice)
    {
        FMOD::Channel* channel = PlayPausedLoopingVoice(system, VoiceSamples(voice), kRate);
        channel->setVolume(0.5f);
        channel->setPan(float(voice % 5) / 4.0f - 0.5f);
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

void PlainLoop(benchmark::State& state)
{
    std::vector<std::vector<float>> voices;
    std::vector<float> left(kVoices), right(kVoices);
    for (int voice = 0; voice < kVoices; ++voice)
    {
        voices.push_back(VoiceSamples(voice));
        const float pan = float(voice % 5) / 4.0f - 0.5f;
        left[voice] = 0.5f * (pan > 0.0f ? 1.0f - pan : 1.0f);
        right[voice] = 0.5f * (pan < 0.0f ? 1.0f + pan : 1.0f);
    }
    std::vector<float> out(kFrames * 2);
    unsigned int position = 0;
    for (auto _ : state)
    {
        std::memset(out.data(), 0, out.size() * sizeof(float));
        for (int voice = 0; voice < kVoices; ++voice)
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
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kVoices);
}

BENCHMARK(KitMixer);
BENCHMARK(PlainLoop);
}
