// 64 looping 3D sources around a listener, each with a low-pass filter whose cutoff follows its
// distance, one 1,024-frame stereo block per iteration: the audio manager's update (the sources'
// 3D state, rolloff and cutoff) and the kit's mix of their channels through their groups and
// filter units, against the plain float loop a programmer would write for the same sound (each
// voice's samples through its own biquad, recomputed per block as a moving source needs, then
// into the block with its left and right gains). Then 1,000 or 8,000 idle sources (no clip)
// beside 4 playing looping 2D ones: the update and the mix of one block, against the plain loop
// of the 4 voices. And 1,000 echo, chorus or reverb filters added to objects with an idle audio
// source (timed alone), each making its unit and the unit its delay lines, against what a
// programmer would write for the same lines: each unit's floats zeroed from calloc.

#include "Benchmarks/Common/Against.h"
#include "External/FMOD/BiquadUnit.h"
#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/TestFixtures/AudioTestSupport.h"
#include "External/FMOD/TestFixtures/EncodedSounds.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const int kVoices = 64;
const unsigned int kFrames = 1024;
const int kRate = 48000;
const int kSoundFrames = 48000;

std::vector<int16_t> VoiceSamples()
{
    std::vector<int16_t> samples(kSoundFrames);
    for (int i = 0; i < kSoundFrames; ++i)
        samples[size_t(i)] = int16_t((i * 7 % 200 - 100) * 100);
    return samples;
}

Vector3f VoicePosition(int voice)
{
    const float angle = float(voice) * 0.1f;
    const float distance = 2.0f + float(voice) * 0.5f;
    return Vector3f(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance);
}

template<class T>
T& Add(Tolva::GameObject& gameObject)
{
    return *static_cast<T*>(AddComponent(gameObject, T::GetClassIDStatic(), nullptr, nullptr));
}

// The audio manager of a benchmark (capturing into a file of its own, at the rate in blocks of
// kFrames) and a looping mono clip of the voice samples, until Stop.
struct EngineAudio
{
    EngineAudio();
    void Stop();

    std::string capture, resourcePath;
    AudioManager* manager = nullptr;
    AudioClip* clip = nullptr;
};

EngineAudio::EngineAudio()
{
    StartAudioObjectModel();
    capture = "audio-source-benchmark-" + std::to_string(getpid()) + ".wav";
    resourcePath = "audio-source-benchmark-" + std::to_string(getpid()) + ".resource";
    setenv("TOLVA_AUDIO_CAPTURE", capture.c_str(), 1);
    manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    manager->Reset();
    manager->m_SampleRate = kRate;
    manager->m_DSPBufferSize = int(kFrames);
    SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);

    const std::vector<uint8_t> wav = EncodePCM16Wav(VoiceSamples(), 1, kRate);
    std::FILE* file = std::fopen(resourcePath.c_str(), "wb");
    std::fwrite(wav.data(), 1, wav.size(), file);
    std::fclose(file);
    StreamedResource resource;
    resource.m_Source = resourcePath.c_str();
    resource.m_Offset = 0;
    resource.m_Size = wav.size();
    clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    clip->Reset();
    clip->SetDescription(kDecompressOnLoad, 1, kRate, 16, 1.0f, false, 0);
    clip->SetResource(resource);
}

void EngineAudio::Stop()
{
    clip->MainThreadCleanup();
    DestroySingleObject(clip);
    manager->MainThreadCleanup();
    SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
    DestroySingleObject(manager);
    std::remove(capture.c_str());
    std::remove(resourcePath.c_str());
    unsetenv("TOLVA_AUDIO_CAPTURE");
}

void EngineSources(benchmark::State& state)
{
    EngineAudio audio;
    AudioManager* manager = audio.manager;
    std::vector<Tolva::GameObject*> objects;
    Tolva::GameObject& ears = CreateGameObject("Ears", "Transform", nullptr);
    Add<AudioListener>(ears);
    objects.push_back(&ears);
    for (int voice = 0; voice < kVoices; ++voice)
    {
        Tolva::GameObject& object = CreateGameObject("Voice", "Transform", nullptr);
        object.SetSelfActive(false);
        object.QueryComponent<Transform>()->SetPosition(VoicePosition(voice));
        Add<AudioLowPassFilter>(object);
        AudioSource& source = Add<AudioSource>(object);
        source.SetClip(audio.clip);
        source.SetLoop(true);
        source.SetVolume(0.5f);
        source.SetSpatialBlend(1.0f);
        object.SetSelfActive(true);
        objects.push_back(&object);
    }
    FMOD::System* system = manager->GetFMODSystem();
    std::vector<float> out(size_t(kFrames) * 2);
    for (auto _ : state)
    {
        manager->Update();
        system->mixFrames(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kVoices);
    state.counters["playing"] = double(manager->GetPlayingSourceCount());
    for (Tolva::GameObject* object : objects)
        DestroyObjectHighLevel(object, true);
    audio.Stop();
}

const int kPlayingBesideIdle = 4;

// The output clock of the idle-source rows: it never owes a frame, so the update mixes nothing
// and each iteration mixes its one block.
double StoppedClock(void*)
{
    return 0.0;
}

void EngineIdleSources(benchmark::State& state)
{
    const int idle = int(state.range(0));
    EngineAudio audio;
    FMOD::System* system = audio.manager->GetFMODSystem();
    system->setOutputClock(&StoppedClock, nullptr);
    std::vector<Tolva::GameObject*> objects;
    const int sourceCount = idle + kPlayingBesideIdle;
    for (int i = 0; i < sourceCount; ++i)
    {
        Tolva::GameObject& object = CreateGameObject("Source", "Transform", nullptr);
        object.SetSelfActive(false);
        object.QueryComponent<Transform>()->SetPosition(Vector3f(float(i % 100) * 2.0f, float(i / 100) * 2.0f, 0.0f));
        AudioSource& source = Add<AudioSource>(object);
        if (i % (sourceCount / kPlayingBesideIdle) == 0)
        {
            source.SetClip(audio.clip);
            source.SetLoop(true);
            source.SetVolume(0.5f);
        }
        object.SetSelfActive(true);
        objects.push_back(&object);
    }
    std::vector<float> out(size_t(kFrames) * 2);
    for (auto _ : state)
    {
        audio.manager->Update();
        system->mixFrames(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kPlayingBesideIdle);
    state.counters["playing"] = double(audio.manager->GetPlayingSourceCount());
    TolvaBench::MeasureAgainst(state, "PlainPlayingVoices");
    for (Tolva::GameObject* object : objects)
        DestroyObjectHighLevel(object, true);
    audio.Stop();
}

void PlainLoop(benchmark::State& state)
{
    const std::vector<int16_t> pcm = VoiceSamples();
    std::vector<float> samples(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        samples[i] = float(pcm[i]) / 32768.0f;
    struct Voice
    {
        float left, right, distance;
        double z1 = 0.0, z2 = 0.0;
    };
    std::vector<Voice> voices;
    for (int voice = 0; voice < kVoices; ++voice)
    {
        const Vector3f at = VoicePosition(voice);
        const float distance = std::sqrt(at.x * at.x + at.z * at.z);
        const float attenuation = 0.5f / distance;           // logarithmic rolloff, minimum distance 1
        const float pan = at.x / distance;
        voices.push_back({attenuation * std::min(1.0f, 1.0f - pan), attenuation * std::min(1.0f, 1.0f + pan), distance});
    }
    std::vector<float> out(size_t(kFrames) * 2);
    unsigned int position = 0;
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (Voice& voice : voices)
        {
            const double cutoff = 22000.0 - 0.77272725 * 21990.0;
            const FMOD::BiquadCoefficients k = FMOD::ComputeBiquad(false, cutoff, 1.0, kRate);
            unsigned int at = position;
            for (unsigned int i = 0; i < kFrames; ++i)
            {
                const double x = samples[at];
                const double y = k.b0 * x + voice.z1;
                voice.z1 = k.b1 * x - k.a1 * y + voice.z2;
                voice.z2 = k.b2 * x - k.a2 * y;
                out[2 * i] += float(y) * voice.left;
                out[2 * i + 1] += float(y) * voice.right;
                if (++at == unsigned(kSoundFrames))
                    at = 0;
            }
        }
        position = (position + kFrames) % unsigned(kSoundFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kVoices);
}

// The idle sources' alternative: the playing voices' samples into the block at half volume.
void PlainPlayingVoices(benchmark::State& state)
{
    const std::vector<int16_t> pcm = VoiceSamples();
    std::vector<float> samples(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        samples[i] = float(pcm[i]) / 32768.0f * 0.5f;
    std::vector<float> out(size_t(kFrames) * 2);
    unsigned int position = 0;
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int voice = 0; voice < kPlayingBesideIdle; ++voice)
        {
            unsigned int at = position;
            for (unsigned int i = 0; i < kFrames; ++i)
            {
                out[2 * i] += samples[at];
                out[2 * i + 1] += samples[at];
                if (++at == unsigned(kSoundFrames))
                    at = 0;
            }
        }
        position = (position + kFrames) % unsigned(kSoundFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames * kPlayingBesideIdle);
}

// The delay lines' floats of one unit at 48000 Hz in stereo, as the kit's units size them: the
// echo's 500 ms; the chorus's 200 ms and 2 frames; the reverb's 0.4 s and 2 frames before the
// tail, four combs and two all-passes of the lengths at 44100 Hz scaled, a frame more each.
size_t LineFloats(int kind)
{
    const double scale = kRate / 44100.0;
    switch (kind)
    {
        case 0: return size_t(0.5 * kRate) * 2;
        case 1: return (size_t(0.2 * kRate) + 2) * 2;
        default:
        {
            size_t floats = size_t(0.4 * kRate) + 2;
            for (const double frames : {1116.0, 1188.0, 1277.0, 1356.0, 556.0, 441.0})
                floats += size_t(frames * scale) + 1;
            return floats * 2;
        }
    }
}

const char* const kFilterRows[] = {"EngineAddEchoFilters", "EngineAddChorusFilters", "EngineAddReverbFilters"};
const char* const kPlainFilterRows[] = {"PlainZeroedEchoLines", "PlainZeroedChorusLines", "PlainZeroedReverbLines"};

void EngineAddFilters(benchmark::State& state, int kind)
{
    EngineAudio audio;
    const int classID = kind == 0 ? AudioEchoFilter::GetClassIDStatic()
                        : kind == 1 ? AudioChorusFilter::GetClassIDStatic()
                                    : AudioReverbFilter::GetClassIDStatic();
    const size_t count = size_t(state.range(0));
    std::vector<Tolva::GameObject*> objects(count);
    std::vector<AudioFilter*> filters(count);
    size_t units = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < count; ++i)
        {
            objects[i] = &CreateGameObject("Filtered", "Transform", nullptr);
            objects[i]->SetSelfActive(false);
            Add<AudioSource>(*objects[i]).SetPlayOnAwake(false);
            objects[i]->SetSelfActive(true);
        }
        state.ResumeTiming();
        for (size_t i = 0; i < count; ++i)
            filters[i] = static_cast<AudioFilter*>(AddComponent(*objects[i], classID, nullptr, nullptr));
        state.PauseTiming();
        units = 0;
        for (AudioFilter* filter : filters)
            units += filter != nullptr && filter->GetDSP() != nullptr ? 1 : 0;
        for (Tolva::GameObject* object : objects)
            DestroyObjectHighLevel(object, true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    state.counters["units"] = double(units);
    TolvaBench::MeasureAgainst(state, kPlainFilterRows[kind]);
    audio.Stop();
}

void PlainZeroedLines(benchmark::State& state, int kind)
{
    const size_t count = size_t(state.range(0));
    const size_t floats = LineFloats(kind);
    std::vector<float*> lines(count);
    for (auto _ : state)
    {
        for (float*& line : lines)
        {
            line = static_cast<float*>(std::calloc(floats, sizeof(float)));
            benchmark::DoNotOptimize(line);
        }
        state.PauseTiming();
        for (float* line : lines)
            std::free(line);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}

const bool kFilterRowsRegistered = [] {
    for (int kind = 0; kind < 3; ++kind)
    {
        benchmark::RegisterBenchmark(kFilterRows[kind], EngineAddFilters, kind)->Arg(1000)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(kPlainFilterRows[kind], PlainZeroedLines, kind)->Arg(1000)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

BENCHMARK(EngineSources);
BENCHMARK(PlainLoop);
BENCHMARK(EngineIdleSources)->Arg(1000)->Arg(8000);
BENCHMARK(PlainPlayingVoices);
}
