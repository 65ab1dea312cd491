/*
 * Owns the FMOD system: starts it, builds the groups that voices play through, restarts it when
 * settings change and shuts it down. InitializeFMOD sets up the output, the master unit, the
 * groups and the sound manager; CloseFMOD takes them down but leaves the system object to its
 * caller. The member fields hold the wanted settings, and m_ActiveConfiguration holds those the
 * system was started with. ReloadFMODSounds closes and starts again, then gives clips, custom
 * units, sources, listeners and reverb zones their kit objects back. Device changes arrive in a
 * callback that sets flags, and NotifyConfigurationChanged passes the news on.
 */
#include "Runtime/Audio/AudioManager.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundChecks.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
const int kStereo = FMOD_SPEAKERMODE_STEREO;
const int kNeverLoweredSpeakerMode = FMOD_SPEAKERMODE_SRS5_1_MATRIX;
// Counted in bytes with the unit below, so the playing time it covers depends on the stream's
// format.
const unsigned int kStreamBufferSize = 64000;
const FMOD_TIMEUNIT kStreamBufferUnit = FMOD_TIMEUNIT(8);   // raw bytes
const int kMaxInputChannels = 8;

const char* kFailedToInitialize = "FMOD failed to initialize ... ";
const char* kFailedGroups = "FMOD failed to setup channel groups ... ";
const char* kExclusiveAccess =
    "FMOD failed to initialize. This may be because your sound card is configured to give applications exclusive access, thus "
    "preventing Tolva from using this device. You can change this in Control Panel > Audio Devices and Sound Themes > Playback "
    "Device > Properties > Options ... ";
const char* kRecursion =
    "It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been aborted after two "
    "recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration in response to device changes.";

int Clamp(int value, int lowest, int highest)
{
    return std::min(highest, std::max(lowest, value));
}

float Clamp(float value, float lowest, float highest)
{
    // Only NaN differs from itself; one read from data becomes the lowest allowed value.
    if (!(value == value))
        return lowest;
    return std::min(highest, std::max(lowest, value));
}

// The master unit: counts the mixer's clock into the host record it was made with, and passes
// the mix on unchanged.
int MasterProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int, int outChannels)
{
    // The mixer runs on its own thread, so the addition is atomic. It counts sample frames, not
    // samples: a block of 1024 stereo frames adds 1024.
    __atomic_fetch_add(&static_cast<AudioEffectHostInfo*>(state->effectdata)->dsptick, uint64_t(length), __ATOMIC_RELAXED);
    // Samples are interleaved floats, so 1024 frames of 2 channels are 1024 * 2 * 4 = 8192 bytes.
    std::memcpy(out, in, size_t(length) * size_t(outChannels) * sizeof(float));
    return 0;
}

// The no-sound and capture outputs mix what the game's unscaled clock owes.
template<class T, class Function>
void ForEachObjectOfClass(Function function)
{
    // Searches by class instead of walking the manager's lists, so components that are not
    // registered at the moment are reached too.
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(T::GetClassIDStatic(), objects);
    for (Object* object : objects)
        function(*static_cast<T*>(object));
}

double GameClockSeconds(void*)
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetRealtime() : 0.0;
}

FMOD_RESULT DeviceListChanged(FMOD::System* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    int drivers = 0;
    const FMOD_RESULT counted = system->getNumDrivers(&drivers);
    // With no device left there is nothing to select, and no change is flagged.
    if (counted != FMOD_OK || drivers == 0)
        return counted;
    // Driver 0 is the default device, so playback follows a new default.
    const FMOD_RESULT selected = system->setDriver(0);
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return selected;
    manager->SetConfigurationChangedFlag();
    if (selected != FMOD_OK)
    {
        WarningString(Format("Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to reset sound system.",
                             FMOD_ErrorString(selected)).c_str());
        // Only a flag, because the system cannot be closed from inside its own callback.
        manager->SetDeviceChangeResetNeeded();
    }
    return selected;
}
}

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_ListenerVolume(1.0f)
    , m_ListenerPause(false)
    , m_ApplicationPause(false)
    , m_PausedTotal(0)
    , m_PauseStart(0)
    , m_PauseTimed(false)
    , m_FMODSystem(nullptr)
    , m_ChannelGroup_FMODMaster(nullptr)
    , m_ChannelGroup_FX_IgnoreVolume(nullptr)
    , m_ChannelGroup_FX_UseVolume(nullptr)
    , m_ChannelGroup_NoFX_IgnoreVolume(nullptr)
    , m_ChannelGroup_NoFX_UseVolume(nullptr)
    , m_DriverCaps(0)
    , m_ControlPanelSpeakerMode(0)
    , m_ActiveConfiguration{0, 0, 0, 0, 0}
    , m_LastErrorCode(0)
    , m_ConfigurationChanged(false)
    , m_DeviceWasChanged(false)
    , m_ResetNeeded(false)
    , m_NotificationDepth(0)
    , m_MasterDSP(nullptr)
{
    // The project settings are missing from the list above and get their first values here.
    Reset();
}

// Does the kit's shutdown if MainThreadCleanup has not; after that method the pointer is null and
// nothing is left to do.
AudioManager::~AudioManager()
{
    if (m_FMODSystem != nullptr)
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
}

void AudioManager::Reset()
{
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = kStereo;
    // 0 for the rate and the buffer size means the kit's own value, which ConfigureOutput then
    // keeps.
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
}

// These fields go on to FMOD without another range check, so SetConfiguration calls this before it
// restarts the system. A rate of -1 becomes 0, the kit's own, and 192000 becomes 96000.
void AudioManager::CheckConsistency()
{
    m_Volume = Clamp(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = Clamp(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = Clamp(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = Clamp(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = Clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = Clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = Clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = Clamp(m_RealVoiceCount, 1, 255);
}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", TransferMetaFlags(2048));
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    // The flag before this is a single byte, so the stream is brought back to its alignment for
    // whatever follows.
    transfer.Align();
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(AudioManager)
void AudioManager::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void AudioManager::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
void AudioManager::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }

// Returns true on failure, so that calls can be chained with || and stop at the first that fails.
// The error is logged and kept; a later success does not clear it.
bool AudioManager::Failed(int result, const char* message)
{
    if (result == FMOD_OK)
        return false;
    m_LastErrorCode = result;
    m_LastErrorString = FMOD_ErrorString(FMOD_RESULT(result));
    ErrorString((TolvaStr(message) + m_LastErrorString).c_str());
    return true;
}

// Serves the first start and each restart. On a restart the system object is still there, only
// closed, so creating it and installing the callbacks is skipped.
bool AudioManager::InitializeFMOD()
{
    if (m_DisableAudio)
        return false;
    // Text that is not a number gives level 0, as atoi does.
    FMOD::Debug_SetLevel(unsigned(std::atoi(GetFirstValueForARGV("fmoddebuglevel").c_str())));
    if (m_FMODSystem == nullptr)
    {
        InstallFMODMemoryCallbacks();
        if (Failed(FMOD::System_Create(&m_FMODSystem), kFailedToInitialize))
        {
            m_FMODSystem = nullptr;
            return false;
        }
        InstallFMODFileCallbacks(*m_FMODSystem);
    }
    if (!ConfigureOutput())
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
        // Keeps later calls from trying again: this method and AwakeFromLoad both return at once
        // while it is set.
        m_DisableAudio = true;
        return false;
    }
    m_FMODSystem->setOutputClock(&GameClockSeconds, nullptr);
    if (Failed(m_FMODSystem->setStreamBufferSize(kStreamBufferSize, kStreamBufferUnit), kFailedToInitialize) ||
        Failed(m_FMODSystem->setCallback(&DeviceListChanged), "FMOD failed to setup system callbacks ... ") ||
        Failed(m_FMODSystem->set3DRolloffCallback(&AudioSource::RolloffCallback), "FMOD failed to setup channel callbacks ... ") ||
        Failed(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), kFailedGroups))
        return false;

    // This record is shared with the effect units. It gets the rate FMOD really runs at, which can
    // differ from the requested one.
    AudioEffectHostInfo& host = GetAudioEffectHostInfo();
    int sampleRate = 0;
    CheckFMODResult(m_FMODSystem->getSoftwareFormat(&sampleRate, NULL, NULL, NULL, NULL, NULL));
    StoreHostWord(host.samplerate, unsigned(sampleRate));
    StoreHostWord(host.dspbuffersize, unsigned(m_DSPBufferSize));
    unsigned int high = 0, low = 0;
    m_FMODSystem->getDSPClock(&high, &low);
    // The clock comes in two 32-bit halves: high 1 and low 5 make 4294967301. The cast must come
    // before the shift, as shifting a 32-bit value by 32 is undefined. MasterProcess counts on
    // from here.
    StoreHostWord(host.dsptick, uint64_t(high) << 32 | low);

    AudioEffectDefinition master;
    // Zeroed so that the callbacks and counts not set below are null and 0.
    std::memset(&master, 0, sizeof(master));
    master.structsize = sizeof(AudioEffectDefinition);
    master.paramstructsize = sizeof(AudioEffectParameterDefinition);
    std::strcpy(master.name, "MasterDSP");
    master.process = &MasterProcess;
    {
        // The wrapper is needed only to make the unit and ends with this block; the unit lives on
        // until CloseFMOD releases it.
        AudioEffectInternal once(master, false);
        m_MasterDSP = once.CreateDSP(m_FMODSystem, &host, nullptr, nullptr);
    }
    if (m_MasterDSP != nullptr)
        CheckFMODResult(m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));

    if (!CreateGroups())
        return false;
    RerouteReverb();
    // Records the settings as requested, over the speaker mode that ConfigureOutput may have
    // lowered. Otherwise the comparison in AwakeFromLoad would find a difference at each load and
    // restart the system every time.
    m_ActiveConfiguration = {m_DefaultSpeakerMode, m_DSPBufferSize, m_SampleRate, m_RealVoiceCount, m_VirtualVoiceCount};
    m_SoundManager.reset(new SoundManager(*m_FMODSystem));
    // The new system's clock starts at 0: pauses timed on the old clock no longer apply.
    m_PausedTotal = 0;
    m_PauseStart = 0;
    m_PauseTimed = false;
    UpdatePauseState();
    return true;
}

// Chooses output, speaker mode, buffer size, format and voice count, and calls init last, because
// FMOD takes these settings only before it is initialized.
bool AudioManager::ConfigureOutput()
{
    // The capture output writes the master mix where the environment says; tests read it back.
    const char* capture = std::getenv("TOLVA_AUDIO_CAPTURE");
    const bool capturing = capture != nullptr && *capture != 0;
    if (capturing)
        m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_WAVWRITER);
    int drivers = 0;
    if (Failed(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // A machine without a sound device gets the silent output instead of a failed start.
    if (drivers == 0 && Failed(m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND), "FMOD failed to initialize nosound device ... "))
        return false;
    int driver = 0;
    FMOD_SPEAKERMODE controlPanel = FMOD_SPEAKERMODE_STEREO;
    if (Failed(m_FMODSystem->getDriver(&driver), "FMOD failed to get driver capabilities ... ") ||
        Failed(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, NULL, NULL, &controlPanel), "FMOD failed to get driver capabilities ... "))
        return false;
    m_ControlPanelSpeakerMode = controlPanel;
    m_ActiveConfiguration = {m_DefaultSpeakerMode, m_DSPBufferSize, m_SampleRate, m_RealVoiceCount, m_VirtualVoiceCount};
    // Never asks for more speakers than the control panel is set to: 5.1 on a stereo setup runs as
    // stereo. The matrix mode is exempt because it packs its surround into a stereo signal.
    if (m_ControlPanelSpeakerMode < m_ActiveConfiguration.speakerMode && m_ActiveConfiguration.speakerMode != kNeverLoweredSpeakerMode)
        m_ActiveConfiguration.speakerMode = m_ControlPanelSpeakerMode;
    if (m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE(m_ActiveConfiguration.speakerMode)) != FMOD_OK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        m_ActiveConfiguration.speakerMode = kStereo;
        if (Failed(m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO), "FMOD failed to set speaker mode ... "))
            return false;
    }
    if (m_DSPBufferSize != 0)
    {
        // The number of buffers is read and handed back as it was, so only their length changes.
        int count = 0;
        if (Failed(m_FMODSystem->getDSPBufferSize(NULL, &count), "FMOD failed to get DSP Buffer size ... ") ||
            Failed(m_FMODSystem->setDSPBufferSize(unsigned(m_DSPBufferSize), count), "FMOD failed to set DSP Buffer size ... "))
            return false;
    }
    // Format and resampler are likewise read first and passed back unchanged, since the setter
    // takes them all together.
    int kitRate = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    if (Failed(m_FMODSystem->getSoftwareFormat(&kitRate, &format, NULL, NULL, &resampler, NULL), "FMOD failed to get driver capabilities ... "))
        return false;
    FMOD_RESULT result = m_FMODSystem->setSoftwareFormat(m_SampleRate != 0 ? m_SampleRate : kitRate, format, 0, kMaxInputChannels, resampler);
    // A sample rate the kit refuses gives way to its own rate instead of stopping the start.
    if (result == FMOD_ERR_INVALID_PARAM)
        result = m_FMODSystem->setSoftwareFormat(kitRate, format, 0, kMaxInputChannels, resampler);
    if (Failed(result, "FMOD failed to get driver capabilities ... ") ||
        Failed(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;
    // The last argument is the output's own data; for the WAV writer it is the path of the file to
    // write.
    result = m_FMODSystem->init(m_VirtualVoiceCount, FMOD_INIT_NORMAL, capturing ? const_cast<char*>(capture) : nullptr);
    if (result != FMOD_OK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        // A device that cannot be opened still leaves a running, silent system, so the rest of the
        // engine works as usual.
        m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
        result = m_FMODSystem->init(m_VirtualVoiceCount, FMOD_INIT_NORMAL, nullptr);
    }
    // Judges whichever init ran last. The long text about exclusive access is kept for a failure
    // of the output itself.
    return !Failed(result, result == FMOD_ERR_OUTPUT_INIT ? kExclusiveAccess : kFailedToInitialize);
}

// Builds two branches under the master, each with its "UseVol" group inside its "IgnoreVol" group.
// A filter on the outer FX group therefore covers both FX groups, while the listener volume set on
// an inner group leaves the sounds placed directly in the outer one alone.
bool AudioManager::CreateGroups()
{
    FMOD::ChannelGroup** groups[4] = {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                      &m_ChannelGroup_NoFX_UseVolume};
    const char* names[4] = {"FX_IgnoreVol", "FX_UseVol", "NoFX_IgnoreVol", "NoFX_UseVol"};
    for (int i = 0; i < 4; ++i)
    {
        // The names and the pointers are paired by index, so both arrays must keep the same order.
        if (Failed(m_FMODSystem->createChannelGroup(names[i], groups[i]), kFailedGroups))
            return false;
    }
    return !Failed(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), kFailedGroups) &&
           !Failed(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), kFailedGroups) &&
           !Failed(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), kFailedGroups) &&
           !Failed(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), kFailedGroups);
}

// Moves FMOD's reverb units from beside the master's head to a point two inputs below it, so that
// their sound also passes through the master chain. If any step of the walk finds no unit, the
// graph stays as it is.
void AudioManager::RerouteReverb()
{
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    m_FMODSystem->update();
    FMOD::DSP* dspMaster = nullptr;
    FMOD::DSP* dspMasterParent = nullptr;
    FMOD::DSP* dspTarget = nullptr;
    CheckFMODResult(m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster));
    if (dspMaster == nullptr || dspMaster->getOutput(0, &dspMasterParent, NULL) != FMOD_OK || dspMasterParent == nullptr)
        return;
    if (dspMaster->getInput(0, &dspTarget, NULL) != FMOD_OK || dspTarget == nullptr || dspTarget->getInput(0, &dspTarget, NULL) != FMOD_OK ||
        dspTarget == nullptr)
        return;
    int numInputs = 0;
    CheckFMODResult(dspMasterParent->getNumInputs(&numInputs));
    // Counts down because a moved unit leaves the input list and the later ones shift; counting up
    // would skip the neighbour of each unit moved.
    for (int n = numInputs - 1; n >= 0; --n)
    {
        FMOD::DSP* dspToBeRerouted = nullptr;
        if (dspMasterParent->getInput(n, &dspToBeRerouted, NULL) != FMOD_OK || dspToBeRerouted == nullptr)
            continue;
        // FMOD may write up to 32 bytes of name, so the buffer must not be smaller.
        char namebuf[32] = "";
        CheckFMODResult(dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL));
        if (std::strcmp(namebuf, "SFX Reverb") != 0)
            continue;
        // Cuts the outputs only. What feeds the reverb stays connected.
        CheckFMODResult(dspToBeRerouted->disconnectAll(false, true));
        CheckFMODResult(dspTarget->addInput(dspToBeRerouted, NULL));
    }
}

// Works from the users of the system down to the system itself: components and mixers give up
// their units first, then the groups, the master unit and the sounds go, and close comes last.
// Closing earlier would leave components holding pointers into a closed system. The system object
// survives for a restart or for the caller to release.
void AudioManager::CloseFMOD()
{
    if (m_FMODSystem == nullptr)
        return;
    ForEachObjectOfClass<AudioSource>([](AudioSource& source) { source.ReleaseChannelGroups(); });
    ReleaseMixerRuntimes();
    ForEachObjectOfClass<AudioListener>([](AudioListener& listener) { listener.ReleaseFilterDSPs(); });
    ForEachObjectOfClass<AudioReverbZone>([](AudioReverbZone& zone) { zone.ReleaseReverb(); });
    AudioCustomFilter::ReleaseAllUnits();
    FMOD::ChannelGroup** groups[4] = {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume, &m_ChannelGroup_FX_UseVolume,
                                      &m_ChannelGroup_NoFX_UseVolume};
    for (FMOD::ChannelGroup** group : groups)
    {
        // A start that failed halfway leaves some groups null; those are skipped.
        if (*group != nullptr)
            CheckFMODResult((*group)->release());
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        CheckFMODResult(m_MasterDSP->release());
    m_MasterDSP = nullptr;
    // The master group belongs to the system, so it is forgotten here, not released.
    m_ChannelGroup_FMODMaster = nullptr;
    m_SoundManager.reset();
    m_FMODSystem->close();
}

void AudioManager::ReloadFMODSounds()
{
    if (m_FMODSystem == nullptr)
        return;
    CloseFMOD();
    InitializeFMOD();
    // Every clip opens its sound again on the new system.
    dynamic_array<Object*> clips(kMemTempAlloc);
    // Clips come first because the sources play their sounds, and the custom units come before the
    // listeners because ApplyFilters collects them.
    Object::FindObjectsOfType(AudioClip::GetClassIDStatic(), clips);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->ReloadSound();
    AudioCustomFilter::RecreateAllUnits();
    ForEachObjectOfClass<AudioSource>([](AudioSource& source) { source.AwakeFromLoad(kDefaultAwakeFromLoad); });
    // CloseFMOD took the filter units from every listener; the registered ones are fitted out
    // again here, and the reverb zones after them.
    for (ListNode<AudioListener>& node : m_Listeners)
        node.GetData()->ApplyFilters();
    for (ListNode<AudioReverbZone>& node : m_ReverbZones)
        node.GetData()->CreateReverb();
    // Leaves the device flag alone, so a restart the game asked for is not reported as a device
    // change.
    m_ConfigurationChanged = true;
}

// Buffer size and sample rate are asked of FMOD, so a setting of 0 comes back as the real number;
// the other three are those recorded at the start. Without a system all five are 0.
AudioConfiguration AudioManager::GetConfiguration() const
{
    AudioConfiguration configuration = {0, 0, 0, 0, 0};
    if (m_FMODSystem == nullptr)
        return configuration;
    configuration.speakerMode = m_ActiveConfiguration.speakerMode;
    CheckFMODResult(m_FMODSystem->getDSPBufferSize((unsigned int*)&configuration.dspBufferSize, NULL));
    CheckFMODResult(m_FMODSystem->getSoftwareFormat(&configuration.sampleRate, NULL, NULL, NULL, NULL, NULL));
    configuration.realVoiceCount = m_ActiveConfiguration.realVoiceCount;
    configuration.virtualVoiceCount = m_ActiveConfiguration.virtualVoiceCount;
    return configuration;
}

// Takes the request over into the project settings, limits it and restarts. Without a running
// system nothing changes, not even the fields.
bool AudioManager::SetConfiguration(const AudioConfiguration& configuration)
{
    if (m_FMODSystem == nullptr)
        return false;
    m_DefaultSpeakerMode = configuration.speakerMode;
    m_DSPBufferSize = configuration.dspBufferSize;
    m_SampleRate = configuration.sampleRate;
    m_RealVoiceCount = configuration.realVoiceCount;
    m_VirtualVoiceCount = configuration.virtualVoiceCount;
    CheckConsistency();
    ReloadFMODSounds();
    // The restart may have released the system, hence the null check; the result of update then
    // tells a system that exists but was not initialized from a running one.
    return m_FMODSystem != nullptr && m_FMODSystem->update() != FMOD_ERR_UNINITIALIZED;
}

// Starts the system at the first load. Later loads restart it only when one of the five start
// settings differs; volume, Doppler factor and rolloff are applied to the running system.
void AudioManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitializeFMOD();
        m_ListenerPause = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    // After a successful start both sides are equal, so the first load does not start the system
    // twice.
    const AudioConfiguration& active = m_ActiveConfiguration;
    if (active.speakerMode != m_DefaultSpeakerMode || active.sampleRate != m_SampleRate || active.dspBufferSize != m_DSPBufferSize ||
        active.virtualVoiceCount != m_VirtualVoiceCount || active.realVoiceCount != m_RealVoiceCount)
    {
        ReloadFMODSounds();
        if (m_FMODSystem == nullptr)
            return;
    }
    // A load puts the project volume in place of a listener volume set at run time.
    m_ListenerVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        CheckFMODResult(m_ChannelGroup_FX_UseVolume->setVolume(m_ListenerVolume));
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        CheckFMODResult(m_ChannelGroup_NoFX_UseVolume->setVolume(m_ListenerVolume));
    // The middle value is FMOD's distance factor: one world unit counts as one metre.
    CheckFMODResult(m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale));
}

// Unlinks the components before anything is destroyed, because the list nodes live inside them and
// would otherwise still be linked to the lists of a manager that is gone.
void AudioManager::MainThreadCleanup()
{
    for (List<ListNode<AudioSource>>* list : {&m_Sources, &m_ScheduledSources})
    {
        // Removing a node shortens the list, so the loop takes the front one until none is left
        // instead of stepping through.
        while (!list->empty())
            list->front().RemoveFromList();
    }
    while (!m_Listeners.empty())
        m_Listeners.front().RemoveFromList();
    while (!m_ReverbZones.empty())
        m_ReverbZones.front().RemoveFromList();
    if (m_FMODSystem != nullptr)
    {
        CloseFMOD();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    m_EffectRegistry.Clear();
    Super::MainThreadCleanup();
}

void AudioManager::NotifyConfigurationChanged(ConfigurationChangedCallback callback, void* userData)
{
    if (!m_ConfigurationChanged)
        return;
    const bool deviceWasChanged = m_DeviceWasChanged;
    // Cleared before the callback runs, so a SetConfiguration call inside it raises the flag anew
    // and that change is not lost.
    m_ConfigurationChanged = false;
    m_DeviceWasChanged = false;
    ++m_NotificationDepth;
    // The depth counts calls nested in one another: the first and second run the callback, a third
    // only logs the error.
    if (m_NotificationDepth <= 2)
    {
        if (callback != nullptr)
            callback(deviceWasChanged, userData);
    }
    else
        ErrorString(kRecursion);
    --m_NotificationDepth;
}

// The cast is unchecked, so this slot of the context must hold an AudioManager or null; callers
// test for null.
AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerFromContext(ManagerContext::kAudioManager));
}

// Also allow for null when there is a manager, because CloseFMOD drops the sound manager and a
// failed start does not make a new one.
SoundManager* GetSoundManager()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}
