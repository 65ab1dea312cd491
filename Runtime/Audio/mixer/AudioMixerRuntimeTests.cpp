#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include "External/FMOD/TestFixtures/KitSounds.h"
#include "Runtime/Audio/AudioEffectInternal.h"
#include "Runtime/Audio/TestFixtures/ManualKit.h"
#include "Runtime/Audio/mixer/TestFixtures/StoredMixer.h"

#include <cmath>
#include <thread>

namespace
{
using namespace mixer_test;

// Parameters of the test mixer: 0 master volume, 1 pitch, 2 Music volume, 3 Voice volume, 4 an
// exposed or effect parameter.
MixerDescription GroupsOnly(std::vector<float> values)
{
    MixerDescription d;
    d.groups = {{-1, 0, 1, false, false, false}, {0, 2, 1, false, false, false}, {0, 3, 1, false, false, false}};
    d.effects.clear();
    d.effectGUIDs = 0;
    d.sideChains = 0;
    d.snapshots = {{"Calm", values, {}, {}}, {"Loud", {0, 1, 0, 0, 0}, {}, {}}};
    d.exposedIndices = {4};
    return d;
}

class AudioMixerRuntimeTest : public ManualKitTest
{
protected:
    void SetUp() override
    {
        ManualKitTest::SetUp();
        GetAudioEffectHostInfo() = {0, 0, kRate, kBlock};
    }
    void TearDown() override
    {
        if (m_Runtime != nullptr)
            m_Runtime->Release();
        EXPECT_EQ(0u, m_RuntimeAllocator.GetBlockCount());
        ManualKitTest::TearDown();
    }
    // The runtime of the description, routed into the kit's master group.
    AudioMixerRuntime& Make(const MixerDescription& description)
    {
        EXPECT_TRUE(ReadConstant(description.Write(), m_Constant, m_Allocator));
        EXPECT_TRUE(IsAudioMixerConstantValid(m_Constant, "Test"));
        m_Runtime = AudioMixerRuntime::Create(m_Constant, *m_System, m_RuntimeAllocator, 0, false, nullptr);
        EXPECT_NE(nullptr, m_Runtime);
        FMOD::ChannelGroup* master = nullptr;
        m_System->getMasterChannelGroup(&master);
        master->addGroup(m_Runtime->GetMasterGroup());
        return *m_Runtime;
    }
    // A looping constant voice of value into the group.
    void PlayInto(FMOD::ChannelGroup* group, float value)
    {
        FMOD::Sound* sound = MakeFloatSound(m_System, std::vector<float>(64, value), 1, kRate, FMOD_LOOP_NORMAL);
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(FMOD_OK, m_System->playSound(FMOD_CHANNEL_FREE, sound, true, &channel));
        channel->setChannelGroup(group);
        channel->setPaused(false);
    }
    // The last sample of the left channel after mixing blocks (the first ramps the faders in).
    float Settled(int blocks = 3)
    {
        std::vector<float> out;
        for (int i = 0; i < blocks; ++i)
        {
            out = Mix(kBlock);
            GetAudioEffectHostInfo().dsptick += kBlock;     // as the master unit counts the blocks
        }
        EXPECT_EQ(out[0], out[1]);
        return out[out.size() - 2];
    }

    AudioMixerAllocator m_Allocator{kMemAudio};
    AudioMixerAllocator m_RuntimeAllocator{kMemAudio};
    AudioMixerConstant m_Constant;
    AudioMixerRuntime* m_Runtime = nullptr;
};

TEST_F(AudioMixerRuntimeTest, AGroupFaderAtMinusSixDecibelsHalvesItsVoices)
{
    AudioMixerRuntime& runtime = Make(GroupsOnly({0, 1, -6.02f, -80, 0}));
    PlayInto(runtime.GetGroupChannelGroup(1), 0.5f);
    PlayInto(runtime.GetGroupChannelGroup(2), 0.3f);
    // 10^(-6.02/20) = 0.49992; the voice group at -80 dB is silent.
    EXPECT_NEAR(0.5 * 0.49992, Settled(), 0.5 * 0.49992 * 1e-3);
    EXPECT_FLOAT_EQ(0.0f, DecibelToLinear(runtime.GetCurrentValue(3)));
}

TEST_F(AudioMixerRuntimeTest, ANewMixerIsSilentUntilRouted)
{
    ASSERT_TRUE(ReadConstant(GroupsOnly({0, 1, 0, 0, 0}).Write(), m_Constant, m_Allocator));
    m_Runtime = AudioMixerRuntime::Create(m_Constant, *m_System, m_RuntimeAllocator, 0, false, nullptr);
    ASSERT_NE(nullptr, m_Runtime);
    PlayInto(m_Runtime->GetGroupChannelGroup(1), 0.5f);
    EXPECT_EQ(0.0f, Settled());
}

TEST_F(AudioMixerRuntimeTest, TransitionsMoveByTheirTimeAndATimeOfZeroCompletesAtOnce)
{
    AudioMixerRuntime& runtime = Make(GroupsOnly({0, 1, -20, 0, 0}));
    runtime.TransitionToSnapshot(1, 2.0f);
    runtime.Update(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(0.25f, runtime.GetTransitionPosition());
    EXPECT_FLOAT_EQ(-15.0f, runtime.GetCurrentValue(2));
    // The running target again with a new time keeps the start and position, only the speed changes.
    runtime.TransitionToSnapshot(1, 1.0f);
    runtime.Update(0.25f, 0.0f);
    EXPECT_FLOAT_EQ(0.5f, runtime.GetTransitionPosition());
    EXPECT_FLOAT_EQ(-10.0f, runtime.GetCurrentValue(2));
    runtime.TransitionToSnapshot(0, 0.0f);
    runtime.Update(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(1.0f, runtime.GetTransitionPosition());
    EXPECT_FLOAT_EQ(-20.0f, runtime.GetCurrentValue(2));
}

TEST_F(AudioMixerRuntimeTest, BlendsWeighTheSnapshotsAndNoPositiveWeightDrivesEveryValueToZero)
{
    AudioMixerRuntime& runtime = Make(GroupsOnly({0, 1, -20, 0, 4}));
    const int snapshots[] = {0, 1};
    const float weights[] = {3.0f, 1.0f};
    runtime.TransitionToSnapshots(snapshots, weights, 2, 0.0f);
    runtime.Update(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(-15.0f, runtime.GetCurrentValue(2));    // 3/4 of -20 and 1/4 of 0
    EXPECT_FLOAT_EQ(3.0f, runtime.GetCurrentValue(4));
    const float none[] = {0.0f, -2.0f};
    runtime.TransitionToSnapshots(snapshots, none, 2, 0.0f);
    runtime.Update(0.0f, 0.0f);
    for (uint32_t p = 0; p < 5; ++p)
        EXPECT_EQ(0.0f, runtime.GetCurrentValue(p)) << p;
}

TEST_F(AudioMixerRuntimeTest, AnExposedOverrideWinsOverEverySnapshotUntilCleared)
{
    AudioMixerRuntime& runtime = Make(GroupsOnly({0, 1, -20, 0, 4}));
    runtime.SetExposedOverride(0, -3.0f);
    runtime.TransitionToSnapshot(1, 0.0f);
    runtime.Update(0.0f, 0.0f);
    EXPECT_EQ(-3.0f, runtime.GetExposedValue(0));
    runtime.ClearExposedOverrides();
    runtime.Update(0.0f, 0.0f);
    EXPECT_EQ(0.0f, runtime.GetExposedValue(0));
}

TEST_F(AudioMixerRuntimeTest, SoloMutesSiblingsAndTheirChildrenButNotParentsOrChildren)
{
    MixerDescription d = GroupsOnly({0, 1, 0, 0, 0});
    d.groups.push_back({1, 0, 1, false, false, false});     // 3: child of Music
    d.groups.push_back({2, 0, 1, false, false, false});     // 4: child of Voice
    d.groups[1].solo = true;
    d.groupGUIDs = 5;
    d.groupNames = std::string("Master\0Music\0Voice\0Drums\0Choir\0", 31);
    AudioMixerRuntime& runtime = Make(d);
    runtime.UpdateMuteSolo();
    const bool muted[] = {false, false, true, false, true};
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(muted[g], runtime.IsGroupMuted(g)) << g;
    PlayInto(runtime.GetGroupChannelGroup(3), 0.25f);
    PlayInto(runtime.GetGroupChannelGroup(4), 0.5f);
    EXPECT_FLOAT_EQ(0.25f, Settled());
}

TEST_F(AudioMixerRuntimeTest, MuteReachesDescendantsWithoutSolo)
{
    MixerDescription d = GroupsOnly({0, 1, 0, 0, 0});
    d.groups[1].mute = true;
    AudioMixerRuntime& runtime = Make(d);
    runtime.UpdateMuteSolo();
    EXPECT_FALSE(runtime.IsGroupMuted(0));
    EXPECT_TRUE(runtime.IsGroupMuted(1));
    EXPECT_FALSE(runtime.IsGroupMuted(2));
}

TEST_F(AudioMixerRuntimeTest, ASendFeedsADuckThatLowersItsGroup)
{
    MixerDescription d = GroupsOnly({0, 1, 0, 0, 0});
    // Duck in Music listening to Voice's send at 0 dB: threshold -20 dB, ratio 4, no knee,
    // instant detector, side-chain only.
    d.effects = {{-5, 1, kMixerNoIndex, kMixerNoIndex, kMixerNoIndex, {5, 6, 7, 7, 7, 7, 8}},
                 {-3, 2, 0, 7, kMixerNoIndex, {}}};
    d.effectGUIDs = 2;
    d.sideChains = 1;
    for (SnapshotDescription& s : d.snapshots)
    {
        s.values.resize(9, 0.0f);
        s.values[5] = -20.0f;
        s.values[6] = 4.0f;
        s.values[8] = 1.0f;
    }
    AudioMixerRuntime& runtime = Make(d);
    PlayInto(runtime.GetGroupChannelGroup(1), 0.5f);
    PlayInto(runtime.GetGroupChannelGroup(2), 0.5f);
    // The voice passes at 0.5; the music is ducked by 25^((1/4 - 1)/2) = 0.29907.
    EXPECT_NEAR(0.5 + 0.5 * 0.2990697562442441, Settled(6), 1e-3);
    EXPECT_EQ(1.0f, runtime.GetEffectRecord(1).wetLevel);
}

TEST_F(AudioMixerRuntimeTest, AWetLevelOfZeroBypassesAKitEffectButNotADuck)
{
    MixerDescription d = GroupsOnly({0, 1, 0, 0, -80});
    d.effects = {{-5, 1, kMixerNoIndex, 4, kMixerNoIndex, {}}, {5, 1, kMixerNoIndex, 4, 0, {}}};
    d.effectGUIDs = 2;
    d.sideChains = 1;
    AudioMixerRuntime& runtime = Make(d);
    bool duckBypassed = true, kitBypassed = false;
    ASSERT_NE(nullptr, runtime.GetEffectRecord(0).unit);
    ASSERT_NE(nullptr, runtime.GetEffectRecord(1).unit);
    runtime.GetEffectRecord(0).unit->getBypass(&duckBypassed);
    runtime.GetEffectRecord(1).unit->getBypass(&kitBypassed);
    EXPECT_FALSE(duckBypassed);
    EXPECT_TRUE(kitBypassed);
    EXPECT_EQ(0.0f, runtime.GetEffectRecord(1).wetLevel);
}

TEST_F(AudioMixerRuntimeTest, AnIdleMixerSuspendsAndWakes)
{
    AudioMixerRuntime& runtime = Make(GroupsOnly({0, 1, 0, 0, 0}));
    FMOD::DSP* head = nullptr;
    runtime.GetMasterGroup()->getDSPHead(&head);
    // Made with suspension off: an update finds nothing playing, yet the head stays active.
    runtime.Update(0.0f, 10000.0f);
    bool active = false;
    head->getActive(&active);
    EXPECT_TRUE(active);
    m_Runtime->Release();
    m_Runtime = AudioMixerRuntime::Create(m_Constant, *m_System, m_RuntimeAllocator, 0, true, nullptr);
    ASSERT_NE(nullptr, m_Runtime);
    m_Runtime->GetMasterGroup()->getDSPHead(&head);
    head->getActive(&active);
    EXPECT_FALSE(active);                                   // the first update suspends a silent mixer
    EXPECT_EQ(-1, m_Runtime->GetGroupFader(0).holdOffCounter);
    m_Runtime->ResumeProcessing();
    head->getActive(&active);
    EXPECT_TRUE(active);
    EXPECT_EQ(-1, m_Runtime->GetGroupFader(0).holdOffCounter);  // until a playing frame sets it
}

// The kit mixes on another thread while the main thread moves the mixer between snapshots: the
// units read the fader targets the runtime writes, without a lock, and end at the target.
TEST_F(AudioMixerRuntimeTest, UnitsOnTheMixerThreadFollowTheMainThreadsTransition)
{
    AudioMixerRuntime& runtime = Make(GroupsOnly({0, 1, -20, 0, 0}));
    PlayInto(runtime.GetGroupChannelGroup(1), 0.5f);
    std::thread mixer([this] {
        for (int block = 0; block < 64; ++block)
            Mix(kBlock);
    });
    runtime.TransitionToSnapshot(1, 0.5f);
    for (int step = 0; step < 5; ++step)
        runtime.Update(0.1f, 0.0f);
    mixer.join();
    EXPECT_FLOAT_EQ(1.0f, runtime.GetTransitionPosition());
    EXPECT_NEAR(0.5f, Settled(2), 1e-5f);       // "Loud" holds Music at 0 dB
}
}
