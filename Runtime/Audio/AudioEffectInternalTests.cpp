/*
 * Pins the binary layout of the plug-in records, then runs plug-in effects through a manually
 * mixed kit. The fixture loads the test plug-ins and scans them into a registry. Tests look up an
 * effect there or build one directly, ask it for a unit and, where sound matters, add the unit to
 * the master group and check the samples that Mix returns. The host info record is shared global
 * state: a test that depends on the tick sets it before calling Mix. Other tests rescan with a
 * changed table, or make creation fail, and check that no unit stays behind.
 */
#include "Runtime/Audio/AudioEffectInternal.h"

#include "External/FMOD/TestFixtures/KitSounds.h"
#include "Runtime/Audio/AudioEffectRegistry.h"
#include "Runtime/Audio/TestFixtures/AudioTestPlugins.h"
#include "Runtime/Audio/TestFixtures/ManualKit.h"

#include <cstddef>

namespace
{
// The x86-64 layout of the plug-in records, by natural alignment: after the eight words and the
// 32-byte name of the definition come ten 8-byte pointers and a word (padded), 144 bytes; a
// parameter is 16 + 16 + 8 + 5 x 4 = 60, padded to 64; the state's public part is 104.
TEST(AudioPluginLayoutTest, RecordsHaveTheFixedSixtyFourBitLayout)
{
    EXPECT_EQ(144u, sizeof(AudioEffectDefinition));
    EXPECT_EQ(0u, offsetof(AudioEffectDefinition, structsize));
    EXPECT_EQ(20u, offsetof(AudioEffectDefinition, numparameters));
    EXPECT_EQ(24u, offsetof(AudioEffectDefinition, flags));
    EXPECT_EQ(32u, offsetof(AudioEffectDefinition, name));
    EXPECT_EQ(64u, offsetof(AudioEffectDefinition, create));
    EXPECT_EQ(88u, offsetof(AudioEffectDefinition, process));
    EXPECT_EQ(104u, offsetof(AudioEffectDefinition, paramdefs));
    EXPECT_EQ(64u, sizeof(AudioEffectParameterDefinition));
    EXPECT_EQ(40u, offsetof(AudioEffectParameterDefinition, min));
    EXPECT_EQ(104u, sizeof(AudioEffectState));
    EXPECT_EQ(8u, offsetof(AudioEffectState, currdsptick));
    EXPECT_EQ(24u, offsetof(AudioEffectState, sidechainbuffer));
    EXPECT_EQ(40u, offsetof(AudioEffectState, flags));
    EXPECT_EQ(48u, offsetof(AudioEffectState, hostinfo));
    EXPECT_EQ(68u, offsetof(AudioEffectState, hostapiversion));
    // The callback pointer is the last member: it starts at 144 and takes 8 bytes, which gives
    // 152.
    EXPECT_EQ(152u, sizeof(AudioSpatializerData));
    EXPECT_EQ(144u, offsetof(AudioSpatializerData, distanceattenuationcallback));
    EXPECT_EQ(24u, sizeof(AudioEffectHostInfo));
}

class AudioEffectTest : public ManualKitTest
{
protected:
    void SetUp() override
    {
        ManualKitTest::SetUp();
        // The plug-ins have to be loaded before the scan, because ScanLoadedPlugins reads the
        // definitions of what is loaded at that moment.
        LoadTestAudioPlugins();
        m_Registry.ScanLoadedPlugins();
        m_System->getMasterChannelGroup(&m_Master);
        // The record outlives a test, so the ticks one test leaves in it are reset here before the
        // next one mixes.
        GetAudioEffectHostInfo() = {0, 0, kRate, kBlock};
    }
    void TearDown() override
    {
        // Clearing releases the units that are still alive, so it comes before the base fixture is
        // torn down.
        m_Registry.Clear();
        ManualKitTest::TearDown();
    }
    // A looping constant voice of value on the master group.
    void PlayConstant(float value)
    {
        // All 64 samples are equal, so the loop point makes no step and the first mixed sample can
        // be compared with an exact value.
        FMOD::Sound* sound = MakeFloatSound(m_System, std::vector<float>(64, value), 1, kRate, FMOD_LOOP_NORMAL);
        FMOD::Channel* channel = nullptr;
        m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
    }

    AudioEffectRegistry m_Registry;
    FMOD::ChannelGroup* m_Master = nullptr;
};

TEST_F(AudioEffectTest, PluginEffectsRegisterByNameAndAWrongLayoutIsRefused)
{
    int count = 0;
    // The list follows scan order here, since nothing has been removed from it yet, so fixed
    // indices can be used.
    AudioEffectInternal* const* effects = m_Registry.GetEffects(&count);
    ASSERT_EQ(3, count);
    EXPECT_STREQ("Demo Gain", effects[0]->GetName());
    EXPECT_STREQ("Demo SideChain", effects[1]->GetName());
    EXPECT_STREQ("Demo Spatializer", effects[2]->GetName());
    // The twin's "Demo Gain" is taken as present: the demo's keeps the name.
    EXPECT_EQ(1u, effects[0]->GetDefinition().pluginversion);
    // A refused definition gets no entry at all, and names are compared with their case.
    EXPECT_EQ(nullptr, m_Registry.Find("Old Layout"));
    EXPECT_EQ(nullptr, m_Registry.Find("demo gain"));
    std::vector<AudioEffectInternal*> spatializers;
    m_Registry.GetSpatializers(spatializers);
    ASSERT_EQ(1u, spatializers.size());
    EXPECT_EQ(effects[2], spatializers[0]);
}

TEST_F(AudioEffectTest, ADefinitionOfTheThirtyTwoBitLayoutIsRefusedWithItsReason)
{
    AudioEffectDefinition old;
    std::memset(&old, 0, sizeof(old));
    old.structsize = 104;
    old.paramstructsize = 56;
    std::strcpy(old.name, "Old");
    // The size of the whole record is checked first, so the wrong parameter size of 56 does not
    // show up in the message.
    EXPECT_FALSE(AudioEffectRegistry::IsAcceptable(&old, 4, 2));
    // The text names the definition before the plug-in, the reverse of the argument order (4, 2).
    EXPECT_EQ(1u, MessagesContaining("The audio effect definition 2 of native plug-in 4 is refused: its structure size 104 is not 144."));
    AudioEffectDefinition newer = old;
    newer.structsize = sizeof(AudioEffectDefinition);
    newer.paramstructsize = sizeof(AudioEffectParameterDefinition);
    // Both sizes are right now, so the check reaches the interface version, which lies above the
    // host's.
    newer.apiversion = 0x20000;
    EXPECT_FALSE(AudioEffectRegistry::IsAcceptable(&newer, 4, 3));
    AudioEffectDefinition unreadable = newer;
    unreadable.apiversion = TOLVA_AUDIO_HOST_VERSION;
    // The parameter table is still null from the memset, so a count of 3 is refused while a count
    // of 0 needs no table and passes.
    unreadable.numparameters = 3;
    EXPECT_FALSE(AudioEffectRegistry::IsAcceptable(&unreadable, 4, 4));
    unreadable.numparameters = 0;
    EXPECT_TRUE(AudioEffectRegistry::IsAcceptable(&unreadable, 4, 5));
}

TEST_F(AudioEffectTest, APluginGainUnitScalesTheMixByItsParameter)
{
    AudioEffectInternal* gain = m_Registry.Find("Demo Gain");
    ASSERT_NE(nullptr, gain);
    FMOD::DSP* unit = gain->CreateDSP(m_System, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, unit);
    EXPECT_EQ(1, gain->GetUnitCount());
    ASSERT_EQ(FMOD_OK, m_Master->addDSP(unit, nullptr));
    ASSERT_EQ(FMOD_OK, unit->setParameter(0, 0.5f));
    PlayConstant(0.8f);
    // The constant 0.8 times the gain of 0.5 gives 0.4.
    EXPECT_FLOAT_EQ(0.4f, Mix(4)[0]);
    float value = 0.0f;
    char text[16] = "";
    ASSERT_EQ(FMOD_OK, unit->getParameter(0, &value, text, sizeof(text)));
    EXPECT_EQ(0.5f, value);
    EXPECT_STREQ("gain", text);
    const AudioEffectState* state = GetAudioEffectState(unit);
    ASSERT_NE(nullptr, state);
    EXPECT_EQ(sizeof(AudioEffectState), state->structsize);
    EXPECT_EQ(TOLVA_AUDIO_HOST_VERSION, state->hostapiversion);
    EXPECT_EQ(unsigned(kRate), state->samplerate);
    // Releasing the effect releases its live units through the ring; the chain closes up.
    m_Registry.Clear();
    FMOD::DSP* head = nullptr;
    m_Master->getDSPHead(&head);
    FMOD::DSP* below = nullptr;
    // The first input of the head is whatever now sits directly below it. With the gain unit gone,
    // that is the group's own mix unit.
    head->getInput(0, &below, nullptr);
    char name[32];
    below->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("ChannelGroup Mix", name);
}

TEST_F(AudioEffectTest, ASpatializerUnitGetsIdentityMatricesAndItsDistanceCallback)
{
    AudioEffectInternal* spatializer = m_Registry.Find("Demo Spatializer");
    ASSERT_NE(nullptr, spatializer);
    AudioSpatializerData* data = nullptr;
    FMOD::DSP* unit = spatializer->CreateDSP(m_System, nullptr, nullptr, &data);
    ASSERT_NE(nullptr, unit);
    ASSERT_NE(nullptr, data);
    // In a 4 x 4 matrix stored as 16 floats the diagonal lies at 0, 5, 10 and 15, the multiples of
    // 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, data->sourcematrix[i]) << i;
    ASSERT_NE(nullptr, data->distanceattenuationcallback);
    float attenuation = 0.0f;
    EXPECT_EQ(0, data->distanceattenuationcallback(GetAudioEffectState(unit), 3.0f, 0.8f, &attenuation));
    EXPECT_FLOAT_EQ(0.4f, attenuation);
    // The unit is released through the kit and not through the effect, and the effect's count
    // still has to drop to 0.
    unit->release();
    EXPECT_EQ(0, spatializer->GetUnitCount());
}

TEST_F(AudioEffectTest, ASideChainBufferIsClearedAfterFollowingBlocksAndBeforeOneAfterAGap)
{
    AudioEffectInternal* sideChain = m_Registry.Find("Demo SideChain");
    ASSERT_NE(nullptr, sideChain);
    // Two floats for each frame of a block. The unit keeps working on this raw pointer, so the
    // later assign calls refill the vector at its existing size and leave the storage in place.
    std::vector<float> buffer(kBlock * 2, 0.0f);
    FMOD::DSP* unit = sideChain->CreateDSP(m_System, nullptr, buffer.data(), nullptr);
    ASSERT_NE(nullptr, unit);
    m_Master->addDSP(unit, nullptr);
    AudioEffectHostInfo& host = GetAudioEffectHostInfo();
    // First block: no previous tick, so nothing follows: the buffer is cleared first.
    buffer.assign(buffer.size(), 0.25f);
    // No voice plays in this test, so whatever the mix contains comes from the side-chain buffer.
    host.dsptick = 1000;
    EXPECT_EQ(0.0f, Mix(kBlock)[0]);
    // Next block exactly one block later: a sender's 0.25 is added, then cleared.
    buffer.assign(buffer.size(), 0.25f);
    // Exactly one block after 1000, which makes this block the direct successor of the previous
    // one.
    host.dsptick = 1000 + kBlock;
    EXPECT_FLOAT_EQ(0.25f, Mix(kBlock)[0]);
    EXPECT_EQ(0.0f, buffer[0]);
    // A skipped block: what is left there is stale and cleared before processing.
    buffer.assign(buffer.size(), 0.5f);
    // The direct successor would have been 1000 + 2 * kBlock. One block is missing, so the 0.5
    // must not be heard.
    host.dsptick = 1000 + 3 * kBlock;
    EXPECT_EQ(0.0f, Mix(kBlock)[0]);
}

int gScanCount = 0;
AudioEffectDefinition gTableDefinitions[2];
// Stands in for a plug-in and ignores the index it is given. The table stays as it is, and
// lowering gScanCount from 2 to 1 hides the second definition from the next scan.
int TableSource(int, void*** definitions)
{
    static void* pointers[2] = {&gTableDefinitions[0], &gTableDefinitions[1]};
    *definitions = pointers;
    return gScanCount;
}

TEST_F(AudioEffectTest, AnEffectNoLongerDefinedIsReleasedWithItsUnits)
{
    for (int i = 0; i < 2; ++i)
    {
        std::memset(&gTableDefinitions[i], 0, sizeof(AudioEffectDefinition));
        gTableDefinitions[i].structsize = sizeof(AudioEffectDefinition);
        gTableDefinitions[i].paramstructsize = sizeof(AudioEffectParameterDefinition);
        std::strcpy(gTableDefinitions[i].name, i == 0 ? "First" : "Second");
    }
    // A registry of its own, so the plug-ins scanned by the fixture do not count towards the
    // expected 2 and 1.
    AudioEffectRegistry registry;
    gScanCount = 2;
    registry.Scan(1, &TableSource);
    int count = 0;
    registry.GetEffects(&count);
    ASSERT_EQ(2, count);
    FMOD::DSP* unit = registry.Find("Second")->CreateDSP(m_System, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, unit);
    m_Master->addDSP(unit, nullptr);
    FMOD::DSP* head = nullptr;
    m_Master->getDSPHead(&head);
    gScanCount = 1;
    // "Second" is no longer reported, so this scan deletes its effect while the unit is still
    // connected to the master group.
    registry.Scan(1, &TableSource);
    registry.GetEffects(&count);
    EXPECT_EQ(1, count);
    EXPECT_EQ(nullptr, registry.Find("Second"));
    // The unit went with it: the head reaches the group's mix unit again.
    FMOD::DSP* below = nullptr;
    head->getInput(0, &below, nullptr);
    ASSERT_NE(nullptr, below);
    char name[32];
    below->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("ChannelGroup Mix", name);
}

TEST_F(AudioEffectTest, AUnitWithoutProcessKeepsItsTicksAndPassesTheMixOn)
{
    AudioEffectDefinition plain;
    std::memset(&plain, 0, sizeof(plain));
    plain.structsize = sizeof(plain);
    std::strcpy(plain.name, "Plain");
    // Built directly, without the registry's checks, which is why the parameter size can stay 0
    // here.
    AudioEffectInternal effect(plain, false);
    FMOD::DSP* unit = effect.CreateDSP(m_System, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, unit);
    m_Master->addDSP(unit, nullptr);
    PlayConstant(0.3f);
    GetAudioEffectHostInfo().dsptick = 4096;
    EXPECT_FLOAT_EQ(0.3f, Mix(kBlock)[0]);
    // The tick of the mixed block is recorded even though the definition has no process callback.
    EXPECT_EQ(4096u, GetAudioEffectState(unit)->prevdsptick);
    // The effect is a local object, so its unit is released before the effect goes out of scope.
    unit->release();
}

// A result other than 0 reports that the creation failed.
int FailCreate(AudioEffectState*) { return 1; }

TEST_F(AudioEffectTest, AFailingCreateLeavesNoUnitBehind)
{
    AudioEffectDefinition failing;
    std::memset(&failing, 0, sizeof(failing));
    failing.structsize = sizeof(failing);
    std::strcpy(failing.name, "Failing");
    failing.create = &FailCreate;
    AudioEffectInternal effect(failing, true);
    EXPECT_EQ(nullptr, effect.CreateDSP(m_System, nullptr, nullptr, nullptr));
    // The failed attempt must not stay counted as a live unit.
    EXPECT_EQ(0, effect.GetUnitCount());
}
} // namespace
