#pragma once

#include "Runtime/Audio/AudioConfiguration.h"
#include "Runtime/Audio/AudioEffectRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace FMOD
{
class System;
class ChannelGroup;
class DSP;
}
class AudioClip;
class AudioEffectInternal;
class AudioListener;
class AudioMixer;
class AudioReverbZone;
class AudioSource;
class SoundManager;
struct Vector3f;
namespace Tolva
{
class GameObject;
}

// The global manager of audio: the project's audio settings, the audio kit's system started
// from them (with the no-sound fallback), the fixed tree of channel groups every voice ends in,
// the master unit that counts the mixer's clock, the pause clock and the restart of the whole
// system for a new configuration or output device. Main thread only.
class AudioManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager, 11, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    AudioManager(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                      // the defaults of every setting
    void CheckConsistency() override;           // clamps every setting to its range
    void AwakeFromLoad(AwakeFromLoadMode mode) override;   // starts audio unless disabled
    void MainThreadCleanup() override;          // closes and releases the kit

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool InitializeFMOD();                      // starts the kit system; false (logged) when audio stays off
    void CloseFMOD();                           // releases every kit object of audio; the system is closed, not released
    void ReloadFMODSounds();                    // closes and starts the kit again and rebuilds on it
    AudioConfiguration GetConfiguration() const;        // zeros without a kit system
    bool SetConfiguration(const AudioConfiguration& configuration);   // false without a kit system
    void RerouteReverb();                       // the kit's reverb unit into the master chain

    // The frame work.
    void Update();                              // once a frame, before the sound layer's
    void FixedUpdate();                         // once a fixed step

    // The registries of audio components: playing sources, sources waiting for their start on
    // the DSP clock (processed at the next Update), and active listeners.
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);     // also unschedules it
    void ScheduleSource(AudioSource& source, double time);
    void UnscheduleSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    void AddReverbZone(AudioReverbZone& zone);         // leaves through its own link
    void AddMixer(AudioMixer& mixer);           // at the front (again); leaves through its own link
    // The graphs of the mixers whose output group belongs to mixer, and in turn of theirs.
    void ReleaseMixersRoutedInto(const AudioMixer& mixer);
    void RerouteSourcesAndMixers();             // every source's output routing, then every mixer's
    void UpdateMixers();                        // each registered mixer by the frame's delta time
    void ReleaseMixerRuntimes();                // every mixer's graph alone (the kit is closing)
    // The listener the sources consult: the most recently registered one; null when none.
    AudioListener* GetActiveListener() const;
    // 1 when the game object or an ancestor has a Rigidbody (velocities at the fixed step), else 2.
    static int FindVelocityUpdateMode(const Tolva::GameObject& gameObject);
    void Set3DListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward, const Vector3f& up);
    size_t GetPlayingSourceCount() const        { return m_Sources.size(); }
    void SetListenerVolume(float volume);       // on the two volume groups, while the kit runs
    float GetListenerVolume() const             { return m_ListenerVolume; }
    void SetListenerPause(bool paused);         // the scripts' listener pause
    bool GetListenerPause() const               { return m_ListenerPause; }
    void SetApplicationPause(bool paused);      // the player's pause or lost focus
    bool IsPaused(bool ignoreListenerPause) const;
    double GetDSPTime() const;                  // seconds of DSP clock, pauses left out; 0 without a kit
    uint64_t GetDSPClock() const;               // the kit's DSP clock in samples
    // The DSP clock a source scheduled at time starts at: a positive time is absolute DSP
    // time (the paused total added), a negative one a delay from the current clock.
    uint64_t ScheduledStartClock(double time, uint64_t currentClock) const;
    uint64_t GetPausedTotal() const             { return m_PausedTotal; }

    // Microphones (AudioManagerMicrophone.cpp): all need a kit system; the device list and the
    // recording also need the user's microphone authorisation.
    std::vector<TolvaStr> GetRecordDevices();   // the recording drivers' names, made unique with " 1", " 2" ...
    int GetMicrophoneDeviceIDFromName(const TolvaStr& name);   // 0 for a name no driver has
    AudioClip* StartRecording(int deviceID, bool loop, int lengthSec, int frequency);   // null (logged) on failure
    void EndRecording(int deviceID);
    bool IsRecording(int deviceID) const;
    unsigned int GetRecordPosition(int deviceID) const;         // frames; 0 without a kit system
    void GetDeviceCaps(int deviceID, int* minFrequency, int* maxFrequency) const;

    // The plug-ins' effects, rescanned; null with count 0 while audio is disabled.
    AudioEffectInternal* const* GetRegisteredAudioEffects(int* count);
    // The spatializer effect "m_SpatializerPlugin" names (exact name), rescanned; null for an
    // empty name or one no plug-in defines.
    AudioEffectInternal* GetSpatializer();

    // The configuration-change notification: runs the callback with the device-was-changed
    // flag at depth 1 and 2, logs the recursion error from depth 3 on.
    typedef void (*ConfigurationChangedCallback)(bool deviceWasChanged, void* userData);
    void NotifyConfigurationChanged(ConfigurationChangedCallback callback, void* userData);
    void SetConfigurationChangedFlag()          { m_ConfigurationChanged = true; }

    FMOD::System*       GetFMODSystem() const                       { return m_FMODSystem; }
    FMOD::ChannelGroup* GetChannelGroup_FMODMaster() const          { return m_ChannelGroup_FMODMaster; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const     { return m_ChannelGroup_FX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_FX_UseVolume() const        { return m_ChannelGroup_FX_UseVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const   { return m_ChannelGroup_NoFX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const      { return m_ChannelGroup_NoFX_UseVolume; }
    FMOD::DSP*          GetMasterDSP() const                        { return m_MasterDSP; }
    SoundManager*       GetSoundManager() const                     { return m_SoundManager.get(); }
    AudioEffectRegistry& GetEffectRegistry()                        { return m_EffectRegistry; }
    bool IsAudioDisabled() const                { return m_DisableAudio; }
    int GetControlPanelSpeakerMode() const      { return m_ControlPanelSpeakerMode; }   // the driver's, read when the output was set up
    const AudioConfiguration& GetActiveConfiguration() const        { return m_ActiveConfiguration; }
    const TolvaStr& GetLastFMODErrorString() const                  { return m_LastErrorString; }
    int GetLastFMODErrorCode() const            { return m_LastErrorCode; }
    const TolvaStr& GetSpatializerPluginName() const                { return m_SpatializerPlugin; }
    void SetDeviceChangeResetNeeded()           { m_ResetNeeded = true; m_DeviceWasChanged = true; m_ConfigurationChanged = true; }

    // The settings as stored.
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_SampleRate;
    int m_DSPBufferSize;
    int m_VirtualVoiceCount;
    int m_RealVoiceCount;
    TolvaStr m_SpatializerPlugin;
    bool m_DisableAudio;

protected:
    ~AudioManager() override;

private:
    bool ConfigureOutput();
    bool Failed(int result, const char* message);       // stores and logs a start-up failure
    bool CreateGroups();
    void UpdatePauseState();
    void ProcessScheduledSources();

    float m_ListenerVolume;
    bool m_ListenerPause;
    bool m_ApplicationPause;
    uint64_t m_PausedTotal;
    uint64_t m_PauseStart;
    bool m_PauseTimed;                          // a pause is being timed from m_PauseStart
    FMOD::System* m_FMODSystem;
    FMOD::ChannelGroup* m_ChannelGroup_FMODMaster;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroup_FX_UseVolume;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_UseVolume;
    unsigned int m_DriverCaps;
    int m_ControlPanelSpeakerMode;
    AudioConfiguration m_ActiveConfiguration;
    TolvaStr m_LastErrorString;
    int m_LastErrorCode;
    std::unique_ptr<SoundManager> m_SoundManager;
    bool m_ConfigurationChanged;
    bool m_DeviceWasChanged;
    bool m_ResetNeeded;
    int m_NotificationDepth;
    FMOD::DSP* m_MasterDSP;
    AudioEffectRegistry m_EffectRegistry;
    List<ListNode<AudioSource>> m_Sources;
    List<ListNode<AudioSource>> m_ScheduledSources;
    List<ListNode<AudioListener>> m_Listeners;
    List<ListNode<AudioReverbZone>> m_ReverbZones;
    std::vector<std::pair<TolvaStr, int>> m_MicrophoneNames;    // unique name, driver index
    List<ListNode<AudioMixer>> m_Mixers;
};

AudioManager* GetAudioManagerPtr();             // the manager of context slot 3, or null
SoundManager* GetSoundManager();                // null while audio does not run

// The kit's memory and file callbacks (AudioManager.Callbacks.cpp).
void InstallFMODMemoryCallbacks();
void InstallFMODFileCallbacks(FMOD::System& system);
int  GetOpenAudioFileCount();
