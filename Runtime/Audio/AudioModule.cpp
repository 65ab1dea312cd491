/*
 * Connects the audio code to the engine by registering its classes and script calls and by
 * publishing two interface objects, one for general audio services and one for script filters.
 * RegisterModule_Audio only hands callbacks to the module manager; the objects exist from
 * SetupAudio until CleanupAudio. The general interface forwards updates, pauses and statistics to
 * the audio manager, which it looks up on each call and tolerates being absent. It also turns
 * finished or running downloads into clips and movie textures. The filter interface passes FMOD
 * units through the engine's opaque AudioDSP type.
 */
#include "Runtime/Audio/AudioModule.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioBindingsRegistry.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilters.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/MovieTexture.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Mono/ScriptModuleInterfaces.h"
#include "Runtime/Network/WebDownload.h"
#include "Runtime/Video/BaseVideoTexture.h"

#include <cmath>
#include <cstring>

namespace
{
// IAudio over the audio manager and its sound layer; holds no data.
class AudioModuleInterface : public IAudio
{
public:
    // Words 4 and 5 count channel instances and handles, 6 to 17 hold the sound layer's figures,
    // 18 and 19 the playing channels and open files, and 20 to 23 the CPU load. Words 0 to 3 stay
    // zero.
    void GetProfilerStatistics(uint32_t words[kStatisticsWords]) override
    {
        // Cleared first so that the early return, or a missing sound layer, reports zeros rather
        // than the caller's old contents.
        std::memset(words, 0, sizeof(uint32_t) * kStatisticsWords);
        const AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr || manager->GetFMODSystem() == nullptr)
            return;
        if (const SoundManager* sounds = manager->GetSoundManager())
        {
            // The size has to match what GetProfilerData fills in. The twelve values land in words
            // 6 to 17, directly before the channel count in word 18.
            int32_t layer[12];
            sounds->GetProfilerData(layer);
            for (int i = 0; i < 12; ++i)
                words[6 + i] = uint32_t(layer[i]);
            words[4] = uint32_t(GetSoundLayerCounters().channelInstances.load());
            words[5] = uint32_t(GetSoundLayerCounters().channelHandles.load());
        }
        int playing = 0;
        manager->GetFMODSystem()->getChannelsPlaying(&playing);
        words[18] = uint32_t(playing);
        words[19] = uint32_t(GetOpenAudioFileCount());
        float dsp = 0, stream = 0, geometry = 0, update = 0, total = 0;
        manager->GetFMODSystem()->getCPUUsage(&dsp, &stream, &geometry, &update, &total);
        // Tenths of a percent, halves up.
        words[20] = uint32_t(std::floor(total * 10.0f + 0.5f));
        // A load of 3.25 percent becomes 32.5 + 0.5 = 33, that is 3.3 percent.
        words[21] = uint32_t(std::floor(dsp * 10.0f + 0.5f));
        words[22] = uint32_t(std::floor(stream * 10.0f + 0.5f));
        // The remainder is taken from the rounded words, not from the floats, so words 21, 22 and
        // 23 add up to word 20. A total of 50 with 30 for mixing and 5 for streaming leaves 15.
        words[23] = words[20] - words[21] - words[22];
    }

    void GetProfilerData(dynamic_array<AudioProfilerRecord>& records, dynamic_array<uint8_t>& names) override
    {
        records.clear();
        names.clear();
        const char table[] = "\0UNKNOWN\0\0\0";
        // Twelve bytes are the whole array: a leading zero, seven letters, three written zeros and
        // the literal's own terminator. The records stay empty, so only this name table is
        // delivered.
        for (size_t i = 0; i < 12; ++i)
            names.push_back(uint8_t(table[i]));
    }

    void SetPause(bool paused) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetApplicationPause(paused);
        // Only pausing reaches the video textures; a call with false resumes the manager's audio
        // and leaves the movies as they are.
        if (paused)
            BaseVideoTexture::PauseAll();
    }

    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }

    Object* GetAudioClipFromWWW(WWW& download, bool, bool stream, int audioType) override
    {
        // The type check is what permits the static cast to WebDownload below, so it has to stay
        // ahead of it.
        if (download.GetType() != WWW::kWWWBuffered)
            return nullptr;
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        clip->Reset();
        if (!clip->InitStream(&static_cast<WebDownload&>(download), stream, false, audioType))
        {
            // The clip has already been produced, so a failed start must clean it up and destroy
            // it before returning null.
            clip->MainThreadCleanup();
            DestroySingleObject(clip);
            return nullptr;
        }
        return clip;
    }

    Object* GetMovieTextureFromWWW(WWW& download) override
    {
        // The same guard as for clips: a download of another type must not reach the cast.
        if (download.GetType() != WWW::kWWWBuffered)
            return nullptr;
        MovieTexture* texture = static_cast<MovieTexture*>(Object::Produce(MovieTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        texture->Reset();
        texture->SetMovieFromDownload(&static_cast<WebDownload&>(download));
        return texture;
    }

    // The video textures decode first (a movie queues its sound), then the manager's update:
    // voices the kit ended there are gone before the sound layer polls its lists.
    void Update() override
    {
        BaseVideoTexture::UpdateAll();
        AudioManager* manager = GetAudioManagerPtr();
        // Video textures have been updated by this point, so they keep running even when there is
        // no audio manager.
        if (manager == nullptr)
            return;
        manager->Update();
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Update();
    }
};

// The script components' custom filters, as kit units (the graph's AudioDSP is the kit's unit).
class ScriptAudioFilters : public IScriptAudioFilters
{
public:
    AudioDSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override
    {
        // The result is an FMOD unit under an opaque type. It must only be cast back, as
        // SetDSPBypass does, and never used as an AudioDSP object.
        return filter != nullptr ? reinterpret_cast<AudioDSP*>(filter->GetOrCreateDSP()) : nullptr;
    }
    AudioCustomFilter* CreateScriptFilter(MonoBehaviour& behaviour) override
    {
        // The caller owns the filter and must give it back through DestroyScriptFilter, which
        // frees it under the same memory label.
        return TOLVA_NEW(AudioCustomFilter, kMemAudio)(behaviour);
    }
    void DestroyScriptFilter(AudioCustomFilter* filter) override
    {
        TOLVA_DELETE(filter, kMemAudio);
    }
    AudioDSP* GetFilterDSP(AudioCustomFilter* filter) override
    {
        return filter != nullptr ? reinterpret_cast<AudioDSP*>(filter->GetDSP()) : nullptr;
    }
    void SetDSPBypass(AudioDSP* dsp, bool bypass) override
    {
        if (dsp != nullptr)
            reinterpret_cast<FMOD::DSP*>(dsp)->setBypass(bypass);
    }
};

// Also serves as the marker that the module is set up: both SetupAudio and CleanupAudio test it,
// which makes repeated calls harmless.
AudioModuleInterface* gInterface = nullptr;
ScriptAudioFilters* gScriptFilters = nullptr;

void RegisterAudioClasses(ClassRegistrationContext&)
{
    AudioManager::RegisterClassCallbacks();
    SampleClip::RegisterClassCallbacks();
    AudioClip::RegisterClassCallbacks();
    MovieTexture::RegisterClassCallbacks();
    AudioBehaviour::RegisterClassCallbacks();
    AudioListener::RegisterClassCallbacks();
    AudioSource::RegisterClassCallbacks();
    AudioFilter::RegisterClassCallbacks();
    AudioLowPassFilter::RegisterClassCallbacks();
    AudioHighPassFilter::RegisterClassCallbacks();
    AudioEchoFilter::RegisterClassCallbacks();
    AudioChorusFilter::RegisterClassCallbacks();
    AudioDistortionFilter::RegisterClassCallbacks();
    AudioReverbFilter::RegisterClassCallbacks();
    AudioReverbZone::RegisterClassCallbacks();
    AudioMixer::RegisterClassCallbacks();
    AudioMixerSnapshot::RegisterClassCallbacks();
    AudioMixerGroup::RegisterClassCallbacks();
}

void SetupAudio()
{
    if (gInterface != nullptr)
        return;
    gInterface = TOLVA_NEW(AudioModuleInterface, kMemAudio)();
    SetIAudio(gInterface);
    gScriptFilters = TOLVA_NEW(ScriptAudioFilters, kMemAudio)();
    SetScriptAudioFilters(gScriptFilters);
}

void CleanupAudio()
{
    if (gInterface == nullptr)
        return;
    // Both published pointers are withdrawn before the objects behind them are deleted, so a
    // lookup during cleanup cannot return freed memory.
    SetIAudio(nullptr);
    SetScriptAudioFilters(nullptr);
    TOLVA_DELETE(gScriptFilters, kMemAudio);
    gScriptFilters = nullptr;
    GetScriptAudioBuffers().Reset();
    TOLVA_DELETE(gInterface, kMemAudio);
    // Set back to null so that a later SetupAudio builds the interfaces again instead of returning
    // early.
    gInterface = nullptr;
}
}

// Nothing is created here. The classes, interfaces and script calls come into being when the
// module manager runs these callbacks.
extern "C" void RegisterModule_Audio()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(&RegisterAudioClasses);
    modules.AddSetupCallback(&SetupAudio);
    modules.AddCleanupAllModulesCallback(&CleanupAudio);
    modules.AddRegisterICallsCallback(&RegisterAudioInternalCalls);
}
