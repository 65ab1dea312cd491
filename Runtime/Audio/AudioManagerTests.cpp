/*
 * Drives a real AudioManager against FMOD and checks its settings, start-up, fallbacks, clock,
 * configuration changes and spatializer lookup. The fixture builds a new manager for each test and
 * points the output at a temporary capture file through an environment variable, so a test that
 * wants another output changes the environment before starting FMOD. Tests start the system either
 * through AwakeFromLoad or directly through InitializeFMOD. Time is advanced by hand with
 * mixFrames, which makes the clock checks exact. Log expectations count the messages captured by
 * the base class.
 */
#include "Runtime/Audio/AudioManager.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/TestFixtures/AudioTestPlugins.h"
#include "Runtime/Audio/TestFixtures/AudioTestSupport.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
class AudioManagerTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        StartAudioObjectModel();
        m_CapturePath = ::testing::TempDir() + "audio-manager-capture.wav";
        // Set before any test starts FMOD, since the variable decides the output at start-up. It
        // belongs to the whole process, so TearDown has to remove it again.
        setenv("TOLVA_AUDIO_CAPTURE", m_CapturePath.c_str(), 1);
        m_Manager = static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        ASSERT_NE(nullptr, m_Manager);
        m_Manager->Reset();
        // At this rate 48000 mixed frames are exactly one second, which the pause tests rely on.
        m_Manager->m_SampleRate = 48000;
    }
    void TearDown() override
    {
        // The manager is cleaned up before it is destroyed, and both before the capture file is
        // deleted.
        m_Manager->MainThreadCleanup();
        DestroySingleObject(m_Manager);
        unsetenv("TOLVA_AUDIO_CAPTURE");
        unsetenv("SDL_AUDIODRIVER");
        std::remove(m_CapturePath.c_str());
        LogCapture::TearDown();
    }
    static size_t MessagesContaining(const char* text) { return LoggedMessagesContaining(text); }
    FMOD_OUTPUTTYPE Output() const
    {
        // Starts from a value no test expects, so a query that writes nothing shows up as a
        // mismatch.
        FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
        m_Manager->GetFMODSystem()->getOutput(&output);
        return output;
    }
    std::string GroupName(FMOD::ChannelGroup* group) const
    {
        char name[64] = "";
        group->getName(name, sizeof(name));
        return name;
    }

    AudioManager* m_Manager = nullptr;
    std::string m_CapturePath;
};

// One row of the clamp table: seven inputs, then the seven values expected after CheckConsistency.
// Both halves keep the same order, integers before floats, because the rows are filled by
// position.
struct ClampCase
{
    int speakerMode, sampleRate, dspBuffer, virtualVoices, realVoices;
    float volume, rolloff;
    int expectedSpeakerMode, expectedSampleRate, expectedDSPBuffer, expectedVirtualVoices, expectedRealVoices;
    float expectedVolume, expectedRolloff;
};

TEST_F(AudioManagerTest, SettingsAreClampedToTheirRanges)
{
    // The first row turns speaker mode 0 into 1, rate -5 into 0, buffer -1 into 0, virtual voices
    // 0 into 1, real voices 300 into 255, volume 2 into 1 and rolloff -1 into 0. The second
    // reaches the opposite limit of each field, such as 5000 virtual voices cut to 4095. The third
    // is in range and must come through unchanged.
    const ClampCase cases[] = {
        {0, -5, -1, 0, 300, 2.0f, -1.0f, 1, 0, 0, 1, 255, 1.0f, 0.0f},
        {9, 100000, 9000, 5000, 0, -0.5f, 11.0f, 7, 96000, 8192, 4095, 1, 0.0f, 10.0f},
        {5, 44100, 512, 64, 16, 0.5f, 2.0f, 5, 44100, 512, 64, 16, 0.5f, 2.0f},
    };
    for (const ClampCase& c : cases)
    {
        m_Manager->m_DefaultSpeakerMode = c.speakerMode;
        m_Manager->m_SampleRate = c.sampleRate;
        m_Manager->m_DSPBufferSize = c.dspBuffer;
        m_Manager->m_VirtualVoiceCount = c.virtualVoices;
        m_Manager->m_RealVoiceCount = c.realVoices;
        m_Manager->m_Volume = c.volume;
        m_Manager->m_RolloffScale = c.rolloff;
        m_Manager->CheckConsistency();
        EXPECT_EQ(c.expectedSpeakerMode, m_Manager->m_DefaultSpeakerMode);
        EXPECT_EQ(c.expectedSampleRate, m_Manager->m_SampleRate);
        EXPECT_EQ(c.expectedDSPBuffer, m_Manager->m_DSPBufferSize);
        EXPECT_EQ(c.expectedVirtualVoices, m_Manager->m_VirtualVoiceCount);
        EXPECT_EQ(c.expectedRealVoices, m_Manager->m_RealVoiceCount);
        EXPECT_EQ(c.expectedVolume, m_Manager->m_Volume);
        EXPECT_EQ(c.expectedRolloff, m_Manager->m_RolloffScale);
    }
}

TEST_F(AudioManagerTest, StartingBuildsTheGroupTreeAndTheMasterUnitOnTheCaptureOutput)
{
    // The three settings differ from the fixture's or are set explicitly before the awake, so the
    // later checks can trace them into the volume group, the effect host record and the reported
    // configuration.
    m_Manager->m_SampleRate = 22050;
    m_Manager->m_DSPBufferSize = 512;
    m_Manager->m_Volume = 0.5f;
    m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, m_Manager->GetFMODSystem());
    EXPECT_EQ(FMOD_OUTPUTTYPE_WAVWRITER, Output());
    ASSERT_NE(nullptr, m_Manager->GetSoundManager());
    FMOD::ChannelGroup* master = m_Manager->GetChannelGroup_FMODMaster();
    EXPECT_EQ("FMOD master group", GroupName(master));
    FMOD::ChannelGroup* child = nullptr;
    // Child order matters here: the effects branch is group 0 of the master and the branch without
    // effects is group 1. Each has its volume-controlled group one level below.
    master->getGroup(0, &child);
    EXPECT_EQ(m_Manager->GetChannelGroup_FX_IgnoreVolume(), child);
    master->getGroup(1, &child);
    EXPECT_EQ(m_Manager->GetChannelGroup_NoFX_IgnoreVolume(), child);
    FMOD::ChannelGroup* parent = nullptr;
    m_Manager->GetChannelGroup_FX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(m_Manager->GetChannelGroup_FX_IgnoreVolume(), parent);
    m_Manager->GetChannelGroup_NoFX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(m_Manager->GetChannelGroup_NoFX_IgnoreVolume(), parent);
    float volume = 0.0f;
    // The manager's volume is applied to the volume-controlled group, so sounds in its parent are
    // not scaled by that group.
    m_Manager->GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(0.5f, volume);
    // The master unit sits directly below the master group's head.
    FMOD::DSP* head = nullptr;
    FMOD::DSP* below = nullptr;
    master->getDSPHead(&head);
    head->getInput(0, &below, nullptr);
    EXPECT_EQ(m_Manager->GetMasterDSP(), below);
    char name[32] = "";
    below->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("MasterDSP", name);
    EXPECT_EQ(22050u, GetAudioEffectHostInfo().samplerate);
    EXPECT_EQ(512u, GetAudioEffectHostInfo().dspbuffersize);
    const AudioConfiguration configuration = m_Manager->GetConfiguration();
    // Speaker mode 2, 32 real voices and 512 virtual voices were not set by this test; they come
    // from the manager's defaults.
    EXPECT_EQ(2, configuration.speakerMode);
    EXPECT_EQ(512, configuration.dspBufferSize);
    EXPECT_EQ(22050, configuration.sampleRate);
    EXPECT_EQ(32, configuration.realVoiceCount);
    EXPECT_EQ(512, configuration.virtualVoiceCount);
    // The master unit counts every mixed frame into the host record.
    const uint64_t before = GetAudioEffectHostInfo().dsptick;
    // The tick count lives in a record shared by the process and may already be above zero, so the
    // check compares against the value read just before.
    m_Manager->GetFMODSystem()->mixFrames(nullptr, 1024);
    EXPECT_EQ(before + 1024, GetAudioEffectHostInfo().dsptick);
    EXPECT_EQ(0u, MessagesContaining("FMOD"));
}

TEST_F(AudioManagerTest, WithoutADriverTheKitStartsOnTheNoSoundOutput)
{
    // The fixture's capture path would otherwise select the file writer, and the driver name would
    // not be put to the test.
    unsetenv("TOLVA_AUDIO_CAPTURE");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(m_Manager->InitializeFMOD());
    EXPECT_EQ(FMOD_OUTPUTTYPE_NOSOUND, Output());
    EXPECT_EQ(0u, s_Callbacks.size());
}

TEST_F(AudioManagerTest, AnOutputThatCannotOpenFallsBackToNoSoundWithTheMessage)
{
    // The folder does not exist, so the capture file cannot be opened. InitializeFMOD still
    // returns true because the silent output takes over, and the message must appear exactly once.
    setenv("TOLVA_AUDIO_CAPTURE", "/nonexistent-folder/capture.wav", 1);
    ASSERT_TRUE(m_Manager->InitializeFMOD());
    EXPECT_EQ(FMOD_OUTPUTTYPE_NOSOUND, Output());
    EXPECT_EQ(1u, MessagesContaining("FMOD failed to initialize the output device, attempting to initialize the null output."));
}

TEST_F(AudioManagerTest, DisabledAudioStartsNothing)
{
    m_Manager->m_DisableAudio = true;
    m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, m_Manager->GetFMODSystem());
    EXPECT_EQ(nullptr, GetSoundManager());
    // With audio disabled a new configuration is refused, and the getters answer with zeros
    // instead of needing a system.
    EXPECT_FALSE(m_Manager->SetConfiguration({2, 512, 48000, 32, 512}));
    const AudioConfiguration configuration = m_Manager->GetConfiguration();
    EXPECT_EQ(0, configuration.sampleRate);
    EXPECT_EQ(0.0, m_Manager->GetDSPTime());
}

TEST_F(AudioManagerTest, SetConfigurationRestartsTheKitWithTheClampedValues)
{
    ASSERT_TRUE(m_Manager->InitializeFMOD());
    // The fields are speaker mode, buffer size, sample rate, real voices and virtual voices. The
    // 300 real voices are clamped to 255, and that value must show both in the manager's field and
    // in the configuration reported after the restart.
    EXPECT_TRUE(m_Manager->SetConfiguration({2, 256, 44100, 300, 100}));
    EXPECT_EQ(255, m_Manager->m_RealVoiceCount);
    const AudioConfiguration configuration = m_Manager->GetConfiguration();
    EXPECT_EQ(44100, configuration.sampleRate);
    EXPECT_EQ(256, configuration.dspBufferSize);
    EXPECT_EQ(255, configuration.realVoiceCount);
    EXPECT_EQ(100, configuration.virtualVoiceCount);
}

TEST_F(AudioManagerTest, PausesAreLeftOutOfTheDSPTimeAndMoveAbsoluteStarts)
{
    ASSERT_TRUE(m_Manager->InitializeFMOD());
    FMOD::System* kit = m_Manager->GetFMODSystem();
    kit->mixFrames(nullptr, 48000);                 // 1 s
    EXPECT_DOUBLE_EQ(1.0, m_Manager->GetDSPTime());
    m_Manager->SetListenerPause(true);
    kit->mixFrames(nullptr, 48000);                 // 1 s paused
    EXPECT_DOUBLE_EQ(1.0, m_Manager->GetDSPTime());
    // The application pause begins before the listener pause ends, so the paused stretch has no
    // gap. The kit clock reaches 144000 frames, of which 96000 are paused, leaving (144000 -
    // 96000) / 48000 = 1 second.
    m_Manager->SetApplicationPause(true);
    m_Manager->SetListenerPause(false);
    kit->mixFrames(nullptr, 48000);                 // 1 s still paused by the application
    m_Manager->SetApplicationPause(false);
    EXPECT_EQ(96000u, m_Manager->GetPausedTotal());
    EXPECT_DOUBLE_EQ(1.0, m_Manager->GetDSPTime());
    // 2 s of pauses: a start at DSP time 5 is the kit clock of 7 s; -0.5 is half a second from now.
    EXPECT_EQ(7u * 48000u, m_Manager->ScheduledStartClock(5.0, m_Manager->GetDSPClock()));
    // A negative time counts from the clock passed in, which already contains the pauses, so they
    // are not added again: 144000 + 24000 = 168000. The absolute start does need them: 5 * 48000 +
    // 96000 = 336000.
    EXPECT_EQ(3u * 48000u + 24000u, m_Manager->ScheduledStartClock(-0.5, m_Manager->GetDSPClock()));
    EXPECT_TRUE(m_Manager->IsPaused(false) == false);
    m_Manager->SetListenerPause(true);
    EXPECT_TRUE(m_Manager->IsPaused(false));
    // Passing true leaves the listener pause out of the answer.
    EXPECT_FALSE(m_Manager->IsPaused(true));
    m_Manager->SetListenerPause(false);
}

TEST_F(AudioManagerTest, ARestartForgetsThePausesOfTheOldClock)
{
    ASSERT_TRUE(m_Manager->InitializeFMOD());
    FMOD::System* kit = m_Manager->GetFMODSystem();
    kit->mixFrames(nullptr, 48000);
    m_Manager->SetListenerPause(true);
    kit->mixFrames(nullptr, 48000);
    m_Manager->SetListenerPause(false);
    ASSERT_EQ(48000u, m_Manager->GetPausedTotal());
    // The pause is ended and its 48000 frames confirmed before the reload, so the zero below can
    // only come from the reload.
    m_Manager->ReloadFMODSounds();
    // The new clock starts at 0; the old paused total would make the DSP time wrap below zero.
    EXPECT_EQ(0u, m_Manager->GetPausedTotal());
    EXPECT_EQ(0.0, m_Manager->GetDSPTime());
}

// Carries the manager and a call counter through the handler's untyped pointer. The object lives
// on the test's stack, which is enough because the calls are nested inside the test's own
// notification.
struct Recursion
{
    AudioManager* manager;
    int calls;
    static void Handler(bool, void* userData)
    {
        Recursion& self = *static_cast<Recursion*>(userData);
        ++self.calls;
        // A handler that sets the configuration unconditionally changes it again.
        self.manager->SetConfiguration(self.manager->GetConfiguration());
        // Notifies from inside the handler, which makes the recursion. The test's notification
        // causes call 1, its nested one causes call 2, and the one nested in that is stopped with
        // the message, so the counter ends at 2.
        self.manager->NotifyConfigurationChanged(&Handler, userData);
    }
};

TEST_F(AudioManagerTest, AHandlerThatAlwaysSetsTheConfigurationRunsTwiceThenTheRecursionIsStopped)
{
    ASSERT_TRUE(m_Manager->InitializeFMOD());
    Recursion recursion = {m_Manager, 0};
    m_Manager->SetConfigurationChangedFlag();
    m_Manager->NotifyConfigurationChanged(&Recursion::Handler, &recursion);
    EXPECT_EQ(2, recursion.calls);
    EXPECT_EQ(1u, MessagesContaining("It appears that OnAudioConfigurationChanged is being called recursively"));
}

TEST_F(AudioManagerTest, TheSpatializerSettingNamesAPluginSpatializerExactly)
{
    LoadTestAudioPlugins();
    // The plug-ins are loaded but no name has been set, and that alone must not pick a
    // spatializer.
    EXPECT_EQ(nullptr, m_Manager->GetSpatializer());
    m_Manager->m_SpatializerPlugin = "Demo Spatializer";
    AudioEffectInternal* spatializer = m_Manager->GetSpatializer();
    ASSERT_NE(nullptr, spatializer);
    EXPECT_STREQ("Demo Spatializer", spatializer->GetName());
    // A plug-in effect that is no spatializer, or another spelling, is not taken.
    m_Manager->m_SpatializerPlugin = "Demo Gain";
    EXPECT_EQ(nullptr, m_Manager->GetSpatializer());
    // Differs from the valid name only by a trailing space, so a comparison that trims or matches
    // prefixes would fail here.
    m_Manager->m_SpatializerPlugin = "Demo Spatializer ";
    EXPECT_EQ(nullptr, m_Manager->GetSpatializer());
    int count = 0;
    EXPECT_NE(nullptr, m_Manager->GetRegisteredAudioEffects(&count));
    EXPECT_EQ(3, count);
    m_Manager->m_DisableAudio = true;
    // The count still holds 3 from the previous call, so the zero below proves that the disabled
    // path writes it as well as returning null.
    EXPECT_EQ(nullptr, m_Manager->GetRegisteredAudioEffects(&count));
    EXPECT_EQ(0, count);
}

TEST_F(AudioManagerTest, AFailedStartIsNotTriedAgain)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    unsetenv("TOLVA_AUDIO_CAPTURE");
    // Written straight into the field, past the clamp in CheckConsistency that would raise it to
    // 1.
    m_Manager->m_VirtualVoiceCount = 0;             // the kit refuses it: the start fails
    m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, m_Manager->GetFMODSystem());
    EXPECT_TRUE(m_Manager->IsAudioDisabled());
    EXPECT_EQ(1u, MessagesContaining("FMOD failed to initialize ... "));
    // A valid count is restored so that the second awake can only be held back by the disabled
    // state the first failure left behind.
    m_Manager->m_VirtualVoiceCount = 512;
    m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, m_Manager->GetFMODSystem());
}
} // namespace
