/*
 * Checks that a mixer's graph description survives being read from and written back to its stored
 * bytes, that validation refuses broken graphs with one error each, and that the mixer's allocator
 * counts and frees its blocks. The description tests start from a MixerDescription, change a few
 * of its fields where needed, turn it into bytes and read those through the fixture into
 * m_Constant. Reading and validating are separate steps: a damaged graph still reads to the end of
 * its bytes, and IsAudioMixerConstantValid is what rejects it.
 */
#include "Runtime/Audio/mixer/AudioMixerConstant.h"

#include "Runtime/Audio/mixer/TestFixtures/StoredMixer.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace
{
using namespace mixer_test;

class AudioMixerConstantTest : public LogCapture
{
protected:
    // Reads the bytes into constant; false when the stream did not end where the bytes do.
    bool Read(const std::vector<uint8_t>& bytes, bool* countsDiffer = nullptr)
    {
        return ReadConstant(bytes, m_Constant, m_Allocator, countsDiffer);
    }
    // Serializes m_Constant through the same StoredConstant form a mixer asset's field would use,
    // so the result can be compared byte for byte with the input of Read.
    std::vector<uint8_t> Write()
    {
        dynamic_array<uint8_t> bytes;
        ByteArrayCacheWriter sink(bytes);
        StreamedBinaryWrite<0> writer;
        writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        StoredConstant field{m_Constant};
        writer.Transfer(field, "Base");
        // The writer works through a cache, so it has to complete before bytes is copied out;
        // otherwise the tail could be absent.
        writer.GetCachedWriter().CompleteWriting();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Declared before m_Constant, so it is destroyed after it.
    AudioMixerAllocator m_Allocator{kMemAudio};
    AudioMixerConstant m_Constant;
};

TEST_F(AudioMixerConstantTest, ReadsTheStoredFormAndWritesTheSameBytes)
{
    const std::vector<uint8_t> bytes = MixerDescription().Write();
    ASSERT_TRUE(Read(bytes));
    EXPECT_EQ(3u, m_Constant.groupCount);
    EXPECT_EQ(0, m_Constant.groups[1].parentConstantIndex);
    EXPECT_TRUE(m_Constant.groups[1].solo);
    EXPECT_TRUE(m_Constant.groups[2].mute);
    EXPECT_EQ(0x104u, m_Constant.groupGUIDs[1].data[0]);
    ASSERT_EQ(2u, m_Constant.effectCount);
    EXPECT_EQ(-3, m_Constant.effects[1].type);
    // Index 4 is the last of the five parameters, so the default effect sits right at the edge of
    // the valid range.
    EXPECT_EQ(4u, m_Constant.effects[0].parameterIndices[0]);
    EXPECT_EQ(5u, m_Constant.GetParameterCount());
    EXPECT_EQ(-6.0f, m_Constant.snapshots[0].values[2]);
    EXPECT_EQ(0u, m_Constant.snapshots[0].transitionType);     // not stored: linear after every read
    EXPECT_STREQ("Voice", m_Constant.GetGroupName(2));
    EXPECT_EQ(1, m_Constant.FindSnapshotIndex("Loud"));
    // Names match by exact case: "Loud" is snapshot 1 while "loud" is not found.
    EXPECT_EQ(-1, m_Constant.FindSnapshotIndex("loud"));
    EXPECT_EQ(0, m_Constant.FindExposedParameter("MusicVolume"));
    EXPECT_EQ(-1, m_Constant.FindExposedParameter("Nothing"));
    EXPECT_EQ(2, m_Constant.FindGroupIndex(m_Constant.groupGUIDs[2]));
    EXPECT_EQ(-1, m_Constant.FindGroupIndex(TolvaGUID()));
    EXPECT_TRUE(IsAudioMixerConstantValid(m_Constant, "Main"));
    // Comparing the whole vector also covers stored fields that have no check of their own above.
    EXPECT_EQ(bytes, Write());
}

TEST_F(AudioMixerConstantTest, ArraysOfOneCountReadWithDifferentCountsAreMarkedAndKeepTheLaterCount)
{
    MixerDescription description;
    // The default has three groups. With two GUIDs the arrays that share groupCount disagree, and
    // the count ends as 2.
    description.groupGUIDs = 2;
    bool countsDiffer = false;
    ASSERT_TRUE(Read(description.Write(), &countsDiffer));
    EXPECT_TRUE(countsDiffer);
    EXPECT_EQ(2u, m_Constant.groupCount);
}

TEST_F(AudioMixerConstantTest, ATransitionListOfUnequalArraysListsThePairsBothHold)
{
    MixerDescription description;
    // Two types are given, yet one transition is listed, because a type without an index forms no
    // pair.
    description.snapshots[0].types = {1, 2};
    ASSERT_TRUE(Read(description.Write()));
    EXPECT_EQ(1u, m_Constant.snapshots[0].transitionCount);
}

// Each breach of an invariant the runtime relies on refuses the whole description.
TEST_F(AudioMixerConstantTest, DamagedDescriptionsAreRefused)
{
    // The damaged indices are mostly the first ones out of range: the default mixer has groups 0
    // to 2, parameters 0 to 4 and effects 0 and 1, so 3, 5 and 2 are the smallest values that must
    // fail.
    const struct
    {
        // A fragment of the expected error text, which ties each refusal to its own cause.
        const char* breach;
        std::function<void(MixerDescription&)> damage;
    } kCases[] = {
        {"type 0", [](MixerDescription& d) { d.effects[1].type = 0; }},
        {"no parent in the mixer", [](MixerDescription& d) { d.groups[2].parent = 3; }},
        {"group 0 has a parent", [](MixerDescription& d) { d.groups[0].parent = 1; }},
        {"form a cycle", [](MixerDescription& d) { d.groups[1].parent = 2; d.groups[2].parent = 1; }},
        {"names a parameter the snapshots lack", [](MixerDescription& d) { d.groups[1].volume = 5; }},
        {"names a parameter the snapshots lack", [](MixerDescription& d) { d.effects[0].parameters = {9}; }},
        {"names a parameter the snapshots lack", [](MixerDescription& d) { d.effects[1].wet = 7; }},
        {"names a parameter the snapshots lack", [](MixerDescription& d) { d.snapshots[0].indices = {5}; }},
        {"names a parameter the snapshots lack", [](MixerDescription& d) { d.exposedIndices = {5}; }},
        {"names an effect the mixer lacks", [](MixerDescription& d) { d.effects[1].target = 2; }},
        {"sits in no group", [](MixerDescription& d) { d.effects[0].group = 3; }},
        {"another number of values", [](MixerDescription& d) { d.snapshots[1].values.pop_back(); }},
        {"no snapshot", [](MixerDescription& d) { d.snapshots.clear(); }},
        {"has no name", [](MixerDescription& d) { d.groupNames = std::string("Master\0Music\0", 13); }},
        {"ends inside a name", [](MixerDescription& d) { d.snapshotNames = "Calm"; }},
        {"plug-in effect the name buffer lacks", [](MixerDescription& d) { d.effects[1].type = 1001; d.pluginNames = std::string("Gain\0", 5); }},
        {"more side-chain buffers", [](MixerDescription& d) { d.sideChains = 1000000; }},
        {"no master group", [](MixerDescription& d) { d.groups.clear(); d.groupGUIDs = 0; }},
    };
    for (const auto& c : kCases)
    {
        const size_t before = Errors().size();
        // One fixture object serves the whole table, so the blocks are freed and the constant is
        // rebuilt in place. No pointer or count of the previous case is left for the next read.
        m_Allocator.FreeAll();
        m_Constant.~AudioMixerConstant();
        new (&m_Constant) AudioMixerConstant();
        MixerDescription description;
        c.damage(description);
        ASSERT_TRUE(Read(description.Write())) << c.breach;
        EXPECT_FALSE(IsAudioMixerConstantValid(m_Constant, "Main")) << c.breach;
        // Exactly one new error is expected, so a breach must not set off a string of further
        // messages.
        ASSERT_EQ(before + 1, Errors().size()) << c.breach;
        EXPECT_NE(std::string::npos, Errors().back().find(c.breach)) << Errors().back();
        EXPECT_NE(std::string::npos, Errors().back().find("AudioMixer Main has damaged graph data")) << Errors().back();
    }
}

TEST_F(AudioMixerConstantTest, PluginNamesAreTheBufferStringsCountedFromZero)
{
    MixerDescription description;
    description.effects[1].type = 1001;
    // The length is passed because the literal has terminators inside: 4 + 1 + 4 + 1 = 10. Without
    // it the string would end after "Gain".
    description.pluginNames = std::string("Gain\0Echo\0", 10);
    ASSERT_TRUE(Read(description.Write()));
    EXPECT_TRUE(IsAudioMixerConstantValid(m_Constant, "Main"));
    EXPECT_STREQ("Echo", m_Constant.GetPluginEffectName(1));
    EXPECT_EQ(nullptr, m_Constant.GetPluginEffectName(2));
}

TEST(AudioMixerAllocatorTest, FreesBlocksOneByOneOrAllAtOnce)
{
    AudioMixerAllocator allocator(kMemAudio);
    float* a = allocator.ConstructArray<float>(4);
    uint32_t* b = allocator.ConstructArray<uint32_t>(1000);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 16);
    // The last element is read to show that new arrays arrive zeroed, on which the runtime's
    // pointer arrays rely.
    EXPECT_EQ(0.0f, a[3]);
    EXPECT_EQ(2u, allocator.GetBlockCount());
    allocator.Free(a);
    EXPECT_EQ(1u, allocator.GetBlockCount());
    allocator.ConstructArray<GroupConstant>(3);
    allocator.FreeAll();
    EXPECT_EQ(0u, allocator.GetBlockCount());
    // An array of no elements is null, so null alone does not mean that an allocation failed.
    EXPECT_EQ(nullptr, allocator.ConstructArray<float>(0));
}
}
