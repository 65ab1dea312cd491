/*
 * Exercises SoundManager, its sound handles and its channels against an FMOD system that the tests
 * step by hand. Mix pulls output from the playing voices, m_System->update() finishes pending
 * opens and reports ended voices, and m_Manager->Update() then advances the loads and starts the
 * channels waiting on them, so the order of these calls decides what a test sees. Results are read
 * from handles that turn empty, from logged messages and from process-wide live counts, which
 * earlier tests must have left at zero.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include "External/FMOD/SoundBank.h"

#include "Runtime/Audio/TestFixtures/ManualKit.h"
#include "Runtime/File/StreamedResource.h"

#include <thread>

namespace
{
class SoundLayerTest : public ManualKitTest
{
protected:
    void SetUp() override
    {
        ManualKitTest::SetUp();
        m_Manager = new SoundManager(*m_System);
    }
    void TearDown() override
    {
        // The manager works on the base fixture's system and is therefore deleted before the base
        // tears down.
        delete m_Manager;
        ManualKitTest::TearDown();
    }
    StreamedResource Resource(const std::string& path)
    {
        StreamedResource resource;
        resource.m_Source = path;
        return resource;
    }
    SoundHandle Load(const std::vector<float>& frames, FMOD_MODE mode = FMOD_LOOP_OFF, unsigned int share = 0, bool forbidSharing = false)
    {
        // The name carries the current size of m_Files, so it is sound-0.wav while that is empty.
        // Index -1 asks for no sub-sound; the bank tests pass 0, 1 or 5.
        return m_Manager->GetHandle(Resource(WriteWav("sound-" + std::to_string(m_Files.size()) + ".wav", frames)), -1, mode, share, nullptr,
                                    forbidSharing);
    }

    SoundManager* m_Manager = nullptr;
};

TEST_F(SoundLayerTest, AChannelReadsEmptyOnceTheKitEndsItsVoice)
{
    SoundHandle sound = Load(std::vector<float>(10, 0.5f));
    ASSERT_EQ(SoundHandleShared::kLoaded, sound.GetLoadState());
    SoundChannel ranOut = sound.CreateChannel(false);
    // Both handles refer to one channel instance, so its end must empty the copy as well.
    SoundChannel copy = ranOut;
    ASSERT_TRUE(ranOut.IsValid());
    ASSERT_NE(nullptr, ranOut->GetFMODChannel());
    Mix(kBlock);
    EXPECT_TRUE(ranOut.IsValid());             // the kit reports the end in its update
    m_System->update();
    EXPECT_FALSE(ranOut.IsValid());
    EXPECT_EQ(nullptr, copy.operator->());

    SoundChannel stopped = sound.CreateChannel(false);
    ASSERT_TRUE(stopped.IsValid());
    stopped->Stop();                            // reported at once
    EXPECT_FALSE(stopped.IsValid());
    // Three SoundChannel objects are still in scope, yet no instance lives: handles do not keep a
    // channel alive.
    EXPECT_EQ(0, GetSoundLayerCounters().channelInstances.load());
}

TEST_F(SoundLayerTest, SettingsMadeWhileTheSoundLoadsReachTheKitChannelAsBuffered)
{
    SoundHandle sound = Load(std::vector<float>(1000, 0.5f), FMOD_LOOP_OFF | FMOD_3D | FMOD_NONBLOCKING);
    ASSERT_EQ(SoundHandleShared::kOpeningContainer, sound.GetLoadState());
    EXPECT_EQ(0.0f, sound->GetLengthMS());
    FMOD::ChannelGroup* group = nullptr;
    m_System->createChannelGroup("group", &group);
    SoundChannel channel = sound.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    // The channel is usable before any kit channel exists; the setters below go into its buffer.
    EXPECT_EQ(nullptr, channel->GetFMODChannel());
    channel->set3DPanLevel(2.0f);
    channel->setMute(true);
    channel->setChannelGroup(group);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 1, 2);
    channel->SetPositionPCM(7);
    channel->setPan(-0.5f);
    // Getters answer from the buffer too while no kit channel exists, so 1 and 2 come back at
    // once.
    unsigned int high = 0, low = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ(1u, high);
    EXPECT_EQ(2u, low);

    m_System->update();                         // the kit finishes the open
    m_Manager->Update();                        // the manager sees it and starts the channel
    EXPECT_EQ(SoundHandleShared::kLoaded, sound.GetLoadState());
    FMOD::Channel* kit = channel->GetFMODChannel();
    ASSERT_NE(nullptr, kit);
    // Buffered values pass unclamped: 2 reaches the kit, where a playing channel's setter gives 1.
    float panLevel = 0.0f;
    kit->get3DPanLevel(&panLevel);
    EXPECT_EQ(2.0f, panLevel);
    channel->set3DPanLevel(2.0f);
    kit->get3DPanLevel(&panLevel);
    EXPECT_EQ(1.0f, panLevel);
    // Both start at the opposite of the expected result, so a getter that wrote nothing would fail
    // the checks.
    bool mute = false, paused = true;
    kit->getMute(&mute);
    kit->getPaused(&paused);
    EXPECT_TRUE(mute);
    EXPECT_FALSE(paused);
    FMOD::ChannelGroup* in = nullptr;
    kit->getChannelGroup(&in);
    EXPECT_EQ(group, in);
    kit->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low);
    EXPECT_EQ(1u, high);
    EXPECT_EQ(2u, low);
    unsigned int position = 0;
    kit->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(7u, position);
    float pan = 0.0f;
    kit->getPan(&pan);
    EXPECT_EQ(-0.5f, pan);
    // No setting is left marked as waiting once the kit channel has taken them all.
    EXPECT_EQ(0u, channel->GetBuffer().m_Dirty);
}

TEST_F(SoundLayerTest, ASoundWhosePendingChannelsAllStoppedIsDisposedWhenItLoads)
{
    SoundHandle sound = Load(std::vector<float>(100, 0.5f), FMOD_NONBLOCKING);
    SoundChannel channel = sound.CreateChannel(false);
    // The sound handle itself is kept, so the disposal below comes from the stopped channel, not
    // from a released handle.
    channel->Stop();
    // A pending channel stays readable after Stop, whereas stopping a playing one empties its
    // handle at once.
    EXPECT_TRUE(channel->IsStoppedWhilePending());
    m_System->update();
    m_Manager->Update();
    // Disposed, and destroyed by the same update's pending-deletion pass: handles read empty.
    EXPECT_FALSE(sound.IsValid());
    EXPECT_EQ(0u, m_Manager->GetPendingDeletionCount());
    EXPECT_EQ(0u, m_Manager->GetLoadedCount());
    EXPECT_EQ(0, GetSoundLayerCounters().soundInstances.load());
}

TEST_F(SoundLayerTest, TheLastHandleOfALoadedSoundDisposesIt)
{
    SoundHandle first = Load(std::vector<float>(100, 0.5f), FMOD_LOOP_OFF, kSoundShareable);
    SoundHandle second = first;
    first.Release();
    EXPECT_TRUE(second.IsValid());
    EXPECT_EQ(0u, m_Manager->GetPendingDeletionCount());
    second.Release();
    EXPECT_EQ(1u, m_Manager->GetPendingDeletionCount());
    m_Manager->FlushDisposedSounds();           // one pass, no sleep: the sound is settled
    EXPECT_EQ(0u, m_Manager->GetPendingDeletionCount());
    EXPECT_EQ(0, GetSoundLayerCounters().soundInstances.load());
}

TEST_F(SoundLayerTest, ShareableSoundsOfOneResourceAreShared)
{
    const std::string path = WriteWav("shared.wav", std::vector<float>(100, 0.5f));
    SoundHandle a = m_Manager->GetHandle(Resource(path), -1, FMOD_LOOP_OFF, kSoundShareable, nullptr, false);
    SoundHandle b = m_Manager->GetHandle(Resource(path), -1, FMOD_LOOP_OFF, kSoundShareable, nullptr, false);
    // The final argument forbids sharing and outweighs kSoundShareable, so the same path gives a
    // separate instance.
    SoundHandle c = m_Manager->GetHandle(Resource(path), -1, FMOD_LOOP_OFF, kSoundShareable, nullptr, true);
    EXPECT_EQ(a.GetInstance(), b.GetInstance());
    EXPECT_NE(a.GetInstance(), c.GetInstance());
}

TEST_F(SoundLayerTest, AnInstancePerChannelSoundPlayedThreeTimesHoldsThreeInstancesInOneRing)
{
    SoundHandle clip = Load(std::vector<float>(5000, 0.5f), FMOD_LOOP_OFF, kSoundInstancePerChannel);
    SoundHandle::Instance* original = clip.GetInstance();
    // One instance serves one channel: the first play takes the original, and the next two find it
    // busy, so CreateChannel points their handles at clones.
    SoundHandle plays[3] = {clip, clip, clip};
    SoundChannel channels[3];
    for (int i = 0; i < 3; ++i)
        channels[i] = plays[i].CreateChannel(false);
    for (const SoundChannel& channel : channels)
        ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(original, plays[0].GetInstance());
    EXPECT_NE(original, plays[1].GetInstance());
    EXPECT_NE(plays[1].GetInstance(), plays[2].GetInstance());
    // original -> clone -> clone -> original
    int ring = 1;
    // The bound of 10 ends the walk if the ring never returns to the original. Counting starts at
    // 1 for the original, so two clones give 3.
    for (SoundHandle::Instance* member = original->GetNextClone(); member != original && ring < 10; member = member->GetNextClone())
        ++ring;
    EXPECT_EQ(3, ring);
    EXPECT_EQ(3, GetSoundLayerCounters().soundInstances.load());
    // Unloading the original takes its clones along: the three channels go empty at once, and the
    // three instances wait for the next Update to be destroyed.
    m_Manager->DynamicUnload(original);
    for (const SoundChannel& channel : channels)
        EXPECT_FALSE(channel.IsValid());
    EXPECT_EQ(3u, m_Manager->GetPendingDeletionCount());
    m_Manager->Update();
    EXPECT_EQ(0, GetSoundLayerCounters().soundInstances.load());
}

TEST_F(SoundLayerTest, AContainersSubSoundIsWhatPlaysAndTheContainerGoesWithTheSound)
{
    const std::vector<float> first(8, 0.25f), second(8, 0.5f);
    const std::string path = WriteFile("bank.bank", MakeSoundBank({FloatWav(first), FloatWav(second)}));
    SoundHandle sound = m_Manager->GetHandle(Resource(path), 1, FMOD_LOOP_OFF, 0, nullptr, false);
    ASSERT_EQ(SoundHandleShared::kLoaded, sound.GetLoadState());
    SoundHandle::Instance* instance = sound.GetInstance();
    ASSERT_NE(nullptr, instance->m_FSB);
    FMOD::Sound* subSound = nullptr;
    // m_FSB is the opened container and m_Sound the sub-sound inside it, here index 1 with the 0.5
    // samples.
    instance->m_FSB->getSubSound(1, &subSound);
    EXPECT_EQ(subSound, instance->m_Sound);
    std::vector<float> read(8);
    ASSERT_TRUE(sound->GetData(read.data(), 8, 0));
    EXPECT_EQ(second, read);
    SoundChannel channel = sound.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_FLOAT_EQ(0.5f, Mix(1)[0]);

    // A missing index plays the container, which the kit refuses.
    SoundHandle missing = m_Manager->GetHandle(Resource(path), 5, FMOD_LOOP_OFF, 0, nullptr, false);
    ASSERT_EQ(SoundHandleShared::kLoaded, missing.GetLoadState());
    // Index 5 is past the two sub-sounds: the load still counts as done with m_FSB null, and the
    // failure shows only when a channel is created.
    EXPECT_EQ(nullptr, missing.GetInstance()->m_FSB);
    EXPECT_FALSE(missing.CreateChannel(false).IsValid());
    EXPECT_EQ(1u, MessagesContaining("Sound could not be played. FMOD Error: The error occured because the sound referenced contains subsounds"));

    channel->Stop();
    sound.Release();
    missing.Release();
    m_Manager->FlushDisposedSounds();
    EXPECT_EQ(0u, m_Manager->GetLoadedCount());
}

TEST_F(SoundLayerTest, ANonBlockingContainerOpensThenItsSubSoundAtTheFollowingUpdates)
{
    const std::string path = WriteFile("late.bank", MakeSoundBank({FloatWav(std::vector<float>(8, 0.75f))}));
    SoundHandle sound = m_Manager->GetHandle(Resource(path), 0, FMOD_LOOP_OFF | FMOD_NONBLOCKING, 0, nullptr, false);
    ASSERT_EQ(SoundHandleShared::kOpeningContainer, sound.GetLoadState());
    // This channel is requested before even the container is open and has to survive both stages.
    SoundChannel channel = sound.CreateChannel(false);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(nullptr, channel->GetFMODChannel());
    // Each round advances one stage: the first opens the container and moves on to the sub-sound,
    // the second finishes the sub-sound and starts the channel.
    const SoundHandleShared::LoadState expected[] = {SoundHandleShared::kOpeningSubSound, SoundHandleShared::kLoaded};
    for (const SoundHandleShared::LoadState state : expected)
    {
        m_System->update();                     // the kit opens what was asked for
        m_Manager->Update();
        EXPECT_EQ(state, sound.GetLoadState());
    }
    ASSERT_NE(nullptr, channel->GetFMODChannel());
    EXPECT_FLOAT_EQ(0.75f, Mix(1)[0]);
    EXPECT_EQ(8u, sound->GetLengthPCM());
}

TEST_F(SoundLayerTest, AFileTheKitCannotOpenGivesAnEmptyHandleAndTheError)
{
    const std::string path = ::testing::TempDir() + "not-there.wav";
    SoundHandle sound = m_Manager->GetHandle(Resource(path), -1, FMOD_LOOP_OFF, 0, nullptr, false);
    EXPECT_FALSE(sound.IsValid());
    EXPECT_EQ(1u, MessagesContaining(("Error: Cannot create FMOD::Sound instance for resource " + path + ", (File not found.)").c_str()));
    EXPECT_FALSE(sound.CreateChannel(false).IsValid());
}

TEST_F(SoundLayerTest, RunningOutOfVoicesWarnsAndGivesAnEmptyChannel)
{
    SoundHandle sound = Load(std::vector<float>(5000, 0.5f));
    std::vector<SoundChannel> channels;
    // Nothing is mixed, so no voice ends and the eight channels stay in use. The single warning
    // counted below also shows that none of these eight ran out.
    for (int i = 0; i < 8; ++i)
        channels.push_back(sound.CreateChannel(false));
    SoundChannel extra = sound.CreateChannel(false);
    EXPECT_FALSE(extra.IsValid());
    EXPECT_EQ(1u, MessagesContaining("Ran out of virtual channels. Sound will not be played."));
}

TEST_F(SoundLayerTest, SetDataStoresThreeByteSamplesAndWarnsOfTheExcess)
{
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = sizeof(info);
    info.length = 12;   // 4 frames of 3 bytes
    info.numchannels = 1;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCM24;
    SoundHandle sound;
    // FMOD_OPENUSER with no name makes a sound without a file; its size and format come from info
    // alone.
    ASSERT_EQ(FMOD_OK, m_Manager->CreateSoundInternal(nullptr, FMOD_OPENUSER, &info, sound, 0, nullptr));
    // 0.5 x 2^23 = 0x400000; -0.25 x 2^23 = -0x200000 = 0xE00000; 1.0 clamps to 0x7FFFFF.
    const float samples[6] = {0.5f, -0.25f, 1.0f, 0.0f, 0.75f, 0.75f};
    EXPECT_TRUE(sound->SetData(samples, 6, 0));
    EXPECT_EQ(1u, MessagesContaining("2 sample(s) discarded"));
    void* data = nullptr;
    unsigned int bytes = 0;
    ASSERT_EQ(FMOD_OK, sound->GetFMODSound()->lock(0, 12, &data, nullptr, &bytes, nullptr));
    // Each sample is stored low byte first, so 0x400000 becomes 00 00 40. The last three bytes are
    // the 0.0 sample, so neither 0.75 reached the buffer.
    const uint8_t expected[12] = {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(expected, data, 12));
    sound->GetFMODSound()->unlock(data, nullptr, bytes, 0);
    float back[4] = {};
    EXPECT_TRUE(sound->GetData(back, 4, 0));
    EXPECT_EQ(0.5f, back[0]);
    EXPECT_EQ(-0.25f, back[1]);
    // 1.0 was stored as 0x7FFFFF and is divided by 2^23, so it returns slightly below 1; 0.5 and
    // -0.25 come back exactly.
    EXPECT_FLOAT_EQ(8388607.0f / 8388608.0f, back[2]);
}

TEST_F(SoundLayerTest, StreamsRefuseTheirData)
{
    // An FMOD stream decodes into a small buffer as it plays, so there is no whole sample data to
    // read or write.
    SoundHandle sound = Load(std::vector<float>(10, 0.5f), FMOD_CREATESTREAM);
    float samples[4] = {};
    EXPECT_FALSE(sound->SetData(samples, 4, 0));
    EXPECT_FALSE(sound->GetData(samples, 4, 0));
    EXPECT_EQ(1u, MessagesContaining("Cannot set data on streamed samples."));
    EXPECT_EQ(1u, MessagesContaining("Cannot get data from streamed samples."));
}

TEST_F(SoundLayerTest, CallsFromAnotherThreadAreRefusedWithTheNeutralResult)
{
    SoundHandle sound = Load(std::vector<float>(10, 0.5f));
    // Starts true so that only a returned false can satisfy the check.
    bool wrote = true;
    float samples[2] = {0.5f, 0.5f};
    std::thread other([&] { wrote = sound->SetData(samples, 2, 0); });
    // The join also orders the other thread's write to wrote before the read below, so the two
    // cannot race.
    other.join();
    EXPECT_FALSE(wrote);
    EXPECT_EQ(1u, MessagesContaining("may only be called from main thread!"));
}
} // namespace
