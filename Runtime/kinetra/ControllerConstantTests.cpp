/*
 * Pins the stored form of controller records byte by byte, then checks that older layouts, damaged
 * data and in-place copies are handled. Expected streams are built by hand with Golden and
 * compared with what WriteStored produces. ReadBytes feeds such a stream back and also requires
 * the read to consume exactly its length. Whole-controller tests start from MakeSmallController,
 * so their literal numbers describe that fixture. Older layouts are imitated by small Stored
 * records that carry the real type and member names and are read through their type tree. The
 * damage tests alter a fixture or its bytes and run the read before the check.
 */
#include "Runtime/kinetra/ControllerConstant.h"
#include "Runtime/kinetra/TestFixtures/BlobTestSupport.h"
#include "Runtime/kinetra/TestFixtures/SmallController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
// Copies into a std::vector, which compares element by element and which gtest can print when an
// expectation fails.
std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& bytes) { return std::vector<uint8_t>(bytes.begin(), bytes.end()); }

// Little-endian words, then the given bytes appended, then more words: the stored form by hand.
struct Golden
{
    // Grows in call order, so a chain of W, B and F calls reads in the same order as the stream.
    std::vector<uint8_t> bytes;
    // Shifting takes the low byte first whatever the host's own byte order, so 0x1234 becomes 34
    // 12 00 00. Returning the object lets calls be chained.
    Golden& W(std::initializer_list<uint32_t> words)
    {
        for (uint32_t word : words)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(uint8_t(word >> (8 * i)));
        return *this;
    }
    // Appends bytes as they are and adds no padding. A caller that writes bools must supply the
    // zero bytes that bring the next word back to a multiple of four.
    Golden& B(std::initializer_list<uint8_t> raw)
    {
        bytes.insert(bytes.end(), raw);
        return *this;
    }
    // Stores the bit pattern, not a converted integer: 0.5f is 0x3F000000 and goes out as 00 00 00
    // 3F.
    Golden& F(float value) { return W({FloatBits(value)}); }
};

// The same stream with every 4-byte word reversed: the big-endian form of a stream of words
// whose bytes sit only in the given byte runs (start, length), which are left as they are.
std::vector<uint8_t> BigEndian(const std::vector<uint8_t>& little, const std::vector<std::pair<size_t, size_t>>& byteRuns)
{
    std::vector<uint8_t> big = little;
    size_t at = 0;
    // Moves a word at a time outside the runs and a byte at a time inside them. A run must
    // therefore start on a word boundary, or the word that straddles its start would be reversed
    // as a whole. A tail shorter than four bytes is left alone.
    while (at + 4 <= big.size())
    {
        bool inRun = false;
        // Runs are half-open: {44, 4} covers bytes 44 to 47, and byte 48 would again start a word.
        for (const auto& run : byteRuns)
            inRun |= at >= run.first && at < run.first + run.second;
        if (inRun)
        {
            at += 1;
            continue;
        }
        std::swap(big[at], big[at + 3]);
        std::swap(big[at + 1], big[at + 2]);
        at += 4;
    }
    return big;
}

// Reads a hand-built stream into value. kSwap 0 takes the little-endian form and 1 the form with
// reversed words; the caller must pass bytes that match it.
template<int kSwap, class T>
void ReadBytes(const std::vector<uint8_t>& bytes, T& value, BlobAllocator& allocator)
{
    dynamic_array<uint8_t> stored;
    for (uint8_t byte : bytes)
        stored.push_back(byte);
    // The returned length is compared as well, because a read that left out trailing padding could
    // still fill the members correctly. A mismatch is reported without ending the test.
    EXPECT_EQ(bytes.size(), ReadStored<kSwap>(stored, value, allocator));
}
}

// Both parameter pointers are null here. The stream has no marker for null, so each is written as
// an empty record: 1 + 1 + 1 + 6 counts, nine words or 36 bytes.
TEST(ControllerConstant, EmptyControllerWritesTwoZeroCountsAndEmptyParameterRecords)
{
    ControllerConstant empty;
    // layers 0, state machines 0, value table count 0, six zero value-array counts
    const std::vector<uint8_t> expected = Golden().W({0, 0, 0, 0, 0, 0, 0, 0, 0}).bytes;
    EXPECT_EQ(expected, Bytes(WriteStored<0>(empty)));
    BlobAllocator allocator;
    ControllerConstant read;
    ReadBytes<0>(expected, read, allocator);
    // The read creates a record for each pointer even when its counts are zero, so null does not
    // survive a round trip. Writing the result again still gives the same bytes, as null and empty
    // share one stored form.
    ASSERT_FALSE(read.m_Values.IsNull());
    ASSERT_FALSE(read.m_DefaultValues.IsNull());
    EXPECT_EQ(expected, Bytes(WriteStored<0>(read)));
    EXPECT_TRUE(ValidateControllerConstant(read));
}

TEST(ControllerConstant, ValueArrayPadsItsBoolsToFourBytes)
{
    BlobAllocator allocator;
    ValueArray values;
    values.m_BoolCount = 3;
    values.m_BoolValues.Set(ValuesArray<bool>(allocator, {true, false, true}));
    values.m_IntCount = 1;
    values.m_IntValues.Set(ValuesArray<int32_t>(allocator, {-7}));
    values.m_FloatCount = 2;
    values.m_FloatValues.Set(ValuesArray<float>(allocator, {0.5f, -2.0f}));
    // Each count is followed by its elements. The three bools take three bytes, and one zero byte
    // puts the integer count at offset 8. -7 is stored in two's complement as 0xFFFFFFF9, and the
    // last three words are the counts of the arrays left empty.
    const std::vector<uint8_t> expected =
        Golden().W({3}).B({1, 0, 1, 0}).W({1, uint32_t(-7), 2}).F(0.5f).F(-2.0f).W({0, 0, 0}).bytes;
    EXPECT_EQ(expected, Bytes(WriteStored<0>(values)));
    ValueArray read;
    ReadBytes<0>(expected, read, allocator);
    ASSERT_EQ(3u, read.m_BoolCount);
    EXPECT_TRUE(read.m_BoolValues[0] && !read.m_BoolValues[1] && read.m_BoolValues[2]);
    EXPECT_EQ(-7, read.m_IntValues[0]);
    EXPECT_EQ(-2.0f, read.m_FloatValues[1]);
    EXPECT_EQ(0u, read.m_ScaleCount);
}

TEST(ControllerConstant, LayerStreamsWordsMaskBytesAndPadding)
{
    BlobAllocator allocator;
    LayerConstant layer;
    layer.m_StateMachineIndex = 1;
    layer.m_StateMachineMotionSetIndex = 2;
    // Word 1 is left unset and must appear as the zero between 0xFFFFFFFF and 3, which shows that
    // all three mask words are stored.
    layer.m_BodyMask.m_Words[0] = 0xFFFFFFFF;
    layer.m_BodyMask.m_Words[2] = 3;
    SkeletonMask* mask = allocator.Construct<SkeletonMask>();
    mask->m_Count = 1;
    mask->m_Data.Set(ValuesArray<SkeletonMaskElement>(allocator, {{0xABCD, 0.25f}}));
    layer.m_SkeletonMask.Set(mask);
    layer.m_Binding = 0x1234;
    layer.m_LayerBlendingMode = 1;
    layer.m_DefaultWeight = 0.75f;
    layer.m_IKPass = true;
    layer.m_SyncedLayerAffectsTiming = false;
    // The mask pointer adds nothing of its own: its count 1 and single element follow the body
    // mask directly. Seven words, a float, two words and a float make 44 bytes, then the two bools
    // and two bytes from Align end the record at 48.
    const std::vector<uint8_t> expected =
        Golden().W({1, 2, 0xFFFFFFFF, 0, 3, 1, 0xABCD}).F(0.25f).W({0x1234, 1}).F(0.75f).B({1, 0, 0, 0}).bytes;
    EXPECT_EQ(expected, Bytes(WriteStored<0>(layer)));
    // Swapping reverses words and floats but must leave single bytes in place, hence the run over
    // the bools and padding at 44 to 47.
    EXPECT_EQ(BigEndian(expected, {{44, 4}}), Bytes(WriteStored<1>(layer)));

    for (int swap = 0; swap < 2; ++swap)
    {
        LayerConstant read;
        // The default is true, as is the stored value, so presetting false proves that the member
        // was really read.
        read.m_IKPass = false;
        if (swap == 0)
            ReadBytes<0>(expected, read, allocator);
        else
            ReadBytes<1>(BigEndian(expected, {{44, 4}}), read, allocator);
        // Always written back unswapped, so both passes are held to the same bytes and the byte
        // order read from leaves no trace in memory.
        EXPECT_EQ(expected, Bytes(WriteStored<0>(read))) << swap;
        EXPECT_EQ(0.25f, read.m_SkeletonMask->m_Data[0].m_Weight) << swap;
        EXPECT_TRUE(read.m_IKPass) << swap;
    }
}

// Stored members are matched by name, so the odd spelling "(int&)m_LayerBlendingMode" is part of
// the format and tidying it would lose the value in existing data. The outline also shows m_Data
// without m_Count, since the array's own size carries the count, and describes the mask's type
// although the pointer is null.
TEST(ControllerConstant, LayerTypeTreeKeepsTheCastMemberName)
{
    LayerConstant layer;
    const std::string outline = TreeOutline(layer);
    const std::string expected =
        "Base LayerConstant\n m_StateMachineIndex unsigned int\n m_StateMachineMotionSetIndex unsigned int\n"
        " m_BodyMask HumanPoseMask\n  word0 unsigned int\n  word1 unsigned int\n  word2 unsigned int\n"
        " m_SkeletonMask OffsetPtr\n  data SkeletonMask\n   m_Data vector\n    Array Array\n     size int\n"
        "     data SkeletonMaskElement\n      m_PathHash unsigned int\n      m_Weight float\n"
        " m_Binding unsigned int\n (int&)m_LayerBlendingMode int\n m_DefaultWeight float\n m_IKPass bool\n"
        " m_SyncedLayerAffectsTiming bool\n";
    EXPECT_EQ(expected, outline);
}

TEST(ControllerConstant, ControllerTypeTreeHoldsArraysOfRecordPointers)
{
    ControllerConstant constant;
    const std::string outline = TreeOutline(constant);
    // Position 0 ties this text to the start of the outline, so nothing may come before the layer
    // array. The later searches accept a match at any position.
    EXPECT_EQ(0u, outline.find("Base ControllerConstant\n m_LayerArray vector\n  Array Array\n   size int\n   data OffsetPtr\n    data LayerConstant\n"));
    EXPECT_NE(std::string::npos, outline.find(" m_StateMachineArray vector\n  Array Array\n   size int\n   data OffsetPtr\n    data StateMachineConstant\n"
                                              "     m_StateConstantArray vector\n"));
    // The line break and single space in front pin the member to the top level, as deeper members
    // are indented further.
    EXPECT_NE(std::string::npos, outline.find("\n m_Values OffsetPtr\n  data ValueArrayConstant\n"));
    EXPECT_NE(std::string::npos, outline.find("\n m_DefaultValues OffsetPtr\n  data ValueArray\n"));
}

TEST(ControllerConstant, DefaultTransitionKeepsItsExitTimeAndOrderedInterruption)
{
    TransitionConstant transition;
    // no conditions, four identifiers, duration, offset, exit time 0x3F666666, two bools and
    // padding, interruption source, ordered interruption true, can-transition-to-self, padding
    const std::vector<uint8_t> expected =
        Golden().W({0, 0, 0, 0, 0, 0, 0, 0x3F666666}).B({0, 0, 0, 0}).W({0}).B({1, 0, 0, 0}).bytes;
    EXPECT_EQ(expected, Bytes(WriteStored<0>(transition)));
    BlobAllocator allocator;
    TransitionConstant read;
    // Both members are set away from their defaults first, so the expected values can come from
    // the stream alone.
    read.m_OrderedInterruption = false;
    read.m_ExitTime = 0.0f;
    ReadBytes<0>(expected, read, allocator);
    // Compares bits because 0.9 has no exact float form; 0x3F666666 is the nearest one, and the
    // stored default must be that very pattern.
    EXPECT_EQ(FloatBits(0.9f), FloatBits(read.m_ExitTime));
    EXPECT_EQ(0x3F666666u, FloatBits(read.m_ExitTime));
    EXPECT_TRUE(read.m_OrderedInterruption);
}

// A node has a record for each kind of blending, and a leaf leaves all three pointers null. They
// are written as empty records at fixed places, so a leaf always takes the same 64 bytes.
TEST(ControllerConstant, LeafNodeWritesThreeEmptyBlendRecords)
{
    BlendTreeNodeConstant leaf;
    leaf.m_ClipID = 4;
    leaf.m_Duration = 1.0f;
    leaf.m_Mirror = true;
    // type, two event IDs 0xFFFFFFFF, no children; 1D: one zero count; 2D: five zero counts;
    // direct: zero count, zero byte, 3 padding; clip, duration, cycle offset, mirror byte, padding
    const std::vector<uint8_t> expected = Golden()
                                              .W({0, 0xFFFFFFFF, 0xFFFFFFFF, 0})
                                              .W({0})
                                              .W({0, 0, 0, 0, 0})
                                              .W({0})
                                              .B({0, 0, 0, 0})
                                              .W({4})
                                              .F(1.0f)
                                              .F(0.0f)
                                              .B({1, 0, 0, 0})
                                              .bytes;
    EXPECT_EQ(expected, Bytes(WriteStored<0>(leaf)));
    BlobAllocator allocator;
    BlendTreeNodeConstant read;
    ReadBytes<0>(expected, read, allocator);
    // As with the controller's parameters, null pointers come back as empty records after a
    // streamed read.
    EXPECT_FALSE(read.m_Blend1dData.IsNull());
    EXPECT_FALSE(read.m_Blend2dData.IsNull());
    EXPECT_FALSE(read.m_BlendDirectData.IsNull());
    EXPECT_EQ(expected, Bytes(WriteStored<0>(read)));
}

TEST(ControllerConstant, DefaultNodeRoundTripKeepsItsNoneMarkers)
{
    BlendTreeNodeConstant node;
    BlobAllocator allocator;
    BlendTreeNodeConstant read;
    // The 7s stand in for stale contents. A read that skipped the markers, or took them for absent
    // values, would leave a 7 behind.
    read.m_BlendEventID = read.m_BlendEventYID = read.m_ClipID = 7;
    const dynamic_array<uint8_t> bytes = WriteStored<0>(node);
    ReadStored<0>(bytes, read, allocator);
    EXPECT_EQ(0xFFFFFFFFu, read.m_BlendEventID);
    EXPECT_EQ(0xFFFFFFFFu, read.m_BlendEventYID);
    EXPECT_EQ(0xFFFFFFFFu, read.m_ClipID);
    EXPECT_EQ(0.0f, read.m_Duration);
}

TEST(ControllerConstant, StateStreamsArraysWordsFloatsAndFourBytes)
{
    StateConstant state;
    state.m_NameID = 5;
    state.m_Speed = -2.0f;
    // The three leading zeros are the counts of empty arrays, so m_NameID is the fourth word. The
    // two set members hold values found nowhere else in the stream, so a shifted or exchanged
    // member shows up.
    const std::vector<uint8_t> expected = Golden().W({0, 0, 0, 5, 0, 0, 0, 0, 0, 0}).F(-2.0f).F(0.0f).B({1, 1, 0, 0}).bytes;
    EXPECT_EQ(expected, Bytes(WriteStored<0>(state)));
    SelectorStateConstant selector;
    selector.m_FullPathID = 9;
    selector.m_IsEntry = true;
    EXPECT_EQ(Golden().W({0, 9}).B({1, 0, 0, 0}).bytes, Bytes(WriteStored<0>(selector)));
}

TEST(ControllerConstant, SmallControllerRoundTripsInBothByteOrders)
{
    BlobAllocator source;
    ControllerConstant* constant = MakeSmallController(source);
    ASSERT_TRUE(ValidateControllerConstant(*constant));
    const std::vector<uint8_t> little = Bytes(WriteStored<0>(*constant));
    const std::vector<uint8_t> big = Bytes(WriteStored<1>(*constant));
    ASSERT_EQ(little.size(), big.size());
    // Guards the test itself: if the swapped writer did not swap, both passes below would read the
    // same stream and prove nothing about byte order.
    EXPECT_NE(little, big);
    for (int swap = 0; swap < 2; ++swap)
    {
        // A fresh allocator and target for each pass keep the second from passing on records left
        // by the first.
        BlobAllocator allocator;
        ControllerConstant read;
        if (swap == 0)
            ReadBytes<0>(little, read, allocator);
        else
            ReadBytes<1>(big, read, allocator);
        EXPECT_EQ(little, Bytes(WriteStored<0>(read))) << swap;
        EXPECT_TRUE(ValidateControllerConstant(read)) << swap;
        const StateMachineConstant& machine = *read.m_StateMachineArray[0];
        ASSERT_EQ(2u, machine.m_StateConstantCount);
        const StateConstant& first = *machine.m_StateConstantArray[0];
        // The base itself means selector 0. States and selectors share one number range, with
        // selectors starting at kSelectorStateBase.
        EXPECT_EQ(kSelectorStateBase, first.m_TransitionConstantArray[0]->m_DestinationState);
        EXPECT_EQ(0x10u, first.m_TransitionConstantArray[0]->m_ConditionConstantArray[0]->m_EventID);
        const BlendTreeConstant& tree = *first.m_BlendTreeConstantArray[0];
        ASSERT_EQ(3u, tree.m_NodeCount);
        EXPECT_EQ(1.0f, tree.m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[1]);
        EXPECT_EQ(1u, tree.m_NodeArray[2]->m_ClipID);
        // The index array has one entry per motion set, and -1 says that this state plays no blend
        // tree for set 0.
        EXPECT_EQ(-1, machine.m_StateConstantArray[1]->m_BlendTreeConstantIndexArray[0]);
        EXPECT_EQ(1u, machine.m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination);
        EXPECT_EQ(0.5f, machine.m_AnyStateTransitionConstantArray[0]->m_ConditionConstantArray[0]->m_EventThreshold);
        EXPECT_EQ(0.25f, read.m_DefaultValues->m_FloatValues[0]);
        EXPECT_EQ(kFloatType, read.m_Values->m_ValueArray[1].m_Type);
    }
}

TEST(ControllerConstant, SmallControllerBlobCopyKeepsEveryRecord)
{
    BlobAllocator source;
    ControllerConstant* constant = MakeSmallController(source);
    // The buffer is aligned to 16 bytes because the records are used directly in it, without a
    // read step.
    dynamic_array<uint8_t, 16> blob;
    BlobWrite writer(blob, kNoTransferInstructionFlags, kBuildNoTargetPlatform);
    writer.Transfer(*constant, "Base");
    // The root record lies at the start of the blob and reaches the rest through its offset
    // pointers, so the cast is enough to use the copy. It is valid only while blob lives and is
    // not resized.
    const ControllerConstant& copy = *reinterpret_cast<const ControllerConstant*>(blob.data());
    EXPECT_TRUE(ValidateControllerConstant(copy));
    // The const_cast is needed because one non-const Transfer serves both reading and writing.
    // Comparing streams covers each transferred member without listing them.
    EXPECT_EQ(Bytes(WriteStored<0>(*constant)), Bytes(WriteStored<0>(const_cast<ControllerConstant&>(copy))));
}

TEST(ControllerConstant, SafeReadThroughItsOwnTreeEqualsTheStreamedRead)
{
    BlobAllocator source;
    ControllerConstant* constant = MakeSmallController(source);
    BlobAllocator allocator;
    ControllerConstant read;
    // Here members are found by name through the tree instead of by position. The result must not
    // depend on which way was taken.
    ReadThroughTypeTree(*constant, read, allocator);
    EXPECT_EQ(Bytes(WriteStored<0>(*constant)), Bytes(WriteStored<0>(read)));
}

// Older stored layouts, each declared as its own record with the stored names and version.
namespace
{
// An element of a stored array of records: the record under "data".
template<class T>
struct StoredPtr
{
    T value;
    static const char* GetTypeString()              { return "OffsetPtr"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)       { transfer.Transfer(value, "data"); }
};

// Uses the real record's type name but stores a single member. The reader must fill in the others
// from their defaults.
struct StoredLayer
{
    uint32_t motionSet = 3;
    static const char* GetTypeString()              { return "LayerConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)       { transfer.Transfer(motionSet, "m_StateMachineMotionSetIndex"); }
};

struct StoredHumanLayerController
{
    // Two layers, each with motion set 3 unless a test changes it.
    std::vector<StoredPtr<StoredLayer>> layers = std::vector<StoredPtr<StoredLayer>>(2);
    static const char* GetTypeString()              { return "ControllerConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)       { transfer.Transfer(layers, "m_HumanLayerArray"); }
};

// Maps clip identifiers to clip indices: the identifier at position i stands for index offset + i.
struct StoredLeafInfo
{
    std::vector<uint32_t> ids;
    uint32_t offset = 0;
    static const char* GetTypeString()              { return "LeafInfoConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(ids, "m_IDArray");
        transfer.Transfer(offset, "m_IndexOffset");
    }
};

struct StoredNode
{
    // Decides what is stored: version 1 has the thresholds directly in the node, while version 2
    // leaves them out even when the vector is filled.
    int version = 2;
    uint32_t clip = 0;
    std::vector<float> thresholds;
    static const char* GetTypeString()              { return "BlendTreeNodeConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(clip, "m_ClipID");
        if (version == 1)
            transfer.Transfer(thresholds, "m_ChildThresholdArray");
    }
};

struct StoredTree
{
    std::vector<StoredPtr<StoredNode>> nodes;
    static const char* GetTypeString()              { return "BlendTreeConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)       { transfer.Transfer(nodes, "m_NodeArray"); }
};

struct StoredState
{
    // Versions 1 and 2 store the leaf infos and version 3 does not. The path identifier goes out
    // under its older name m_ID in each of them.
    int version = 1;
    float cycleOffset = 0.25f;
    uint32_t pathID = 0x77;
    std::vector<StoredLeafInfo> leafInfos;
    std::vector<StoredPtr<StoredTree>> trees;
    static const char* GetTypeString()              { return "StateConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        if (version <= 2)
            transfer.Transfer(leafInfos, "m_LeafInfoArray");
        transfer.Transfer(trees, "m_BlendTreeConstantArray");
        transfer.Transfer(pathID, "m_ID");
        transfer.Transfer(cycleOffset, "m_CycleOffset");
    }
};
}

TEST(ControllerConstant, OldStateLayoutsAreUpgraded)
{
    struct Case
    {
        int version;
        float cycleOffset;
        uint32_t clipNine;      // what the node stored with clip identifier 9 reads as
        uint32_t clipEight;
    };
    // leaf info 0: identifiers (7, 9) from clip index 4, so 9 becomes 4 + 1 = 5; 8 matches nothing
    const Case cases[] = {
        {1, 0.0f, 5, 8},
        {2, 0.25f, 5, 8},
        {3, 0.25f, 9, 8},
    };
    for (const Case& c : cases)
    {
        StoredState stored;
        stored.version = c.version;
        // Filled for each version, but Transfer leaves it out for version 3, so there the
        // identifiers have nothing to be matched against.
        stored.leafInfos = {{{7, 9}, 4}};
        StoredTree tree;
        tree.nodes.resize(2);
        tree.nodes[0].value.clip = 9;
        tree.nodes[1].value.clip = 8;
        stored.trees = {{tree}};
        BlobAllocator allocator;
        StateConstant read;
        // ControllerConstant::Transfer makes this call, but a state read on its own does not pass
        // through it. The older name m_ID is matched to m_PathID through this registration.
        ControllerConstant::RegisterControllerNameConversions();
        ReadThroughTypeTree(stored, read, allocator);
        // The stored offset is 0.25 in all cases. For version 1 it is dropped and reads as 0,
        // while later versions keep it.
        EXPECT_EQ(c.cycleOffset, read.m_CycleOffset) << c.version;
        EXPECT_EQ(0x77u, read.m_PathID) << c.version;
        ASSERT_EQ(1u, read.m_BlendTreeConstantCount) << c.version;
        const BlendTreeConstant& readTree = *read.m_BlendTreeConstantArray[0];
        ASSERT_EQ(2u, readTree.m_NodeCount);
        EXPECT_EQ(c.clipNine, readTree.m_NodeArray[0]->m_ClipID) << c.version;
        EXPECT_EQ(c.clipEight, readTree.m_NodeArray[1]->m_ClipID) << c.version;
    }
}

TEST(ControllerConstant, LaterLeafInfoMatchesReplaceEarlierOnes)
{
    StoredState stored;
    stored.version = 2;
    // Identifier 9 is in both entries: the first gives 0 + 0 = 0, the second 10 + 1 = 11. Reaching
    // 11 also shows that the second entry is matched against the stored 9, not against the 0 from
    // the first.
    stored.leafInfos = {{{9}, 0}, {{3, 9}, 10}};
    StoredTree tree;
    tree.nodes.resize(1);
    tree.nodes[0].value.clip = 9;
    stored.trees = {{tree}};
    BlobAllocator allocator;
    StateConstant read;
    ReadThroughTypeTree(stored, read, allocator);
    EXPECT_EQ(11u, read.m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ClipID);
}

TEST(ControllerConstant, Version1NodeThresholdsMoveIntoItsOneDimensionalData)
{
    StoredNode stored;
    stored.version = 1;
    stored.clip = kBlendTreeInnerNode;
    stored.thresholds = {0.0f, 0.5f, 1.0f};
    BlobAllocator allocator;
    BlendTreeNodeConstant read;
    ReadThroughTypeTree(stored, read, allocator);
    // The stored node has no one-dimensional record, so the upgrade has to create it and take its
    // child count from the number of thresholds.
    ASSERT_FALSE(read.m_Blend1dData.IsNull());
    ASSERT_EQ(3u, read.m_Blend1dData->m_ChildCount);
    EXPECT_EQ(0.5f, read.m_Blend1dData->m_ChildThresholdArray[1]);
    EXPECT_EQ(1.0f, read.m_Blend1dData->m_ChildThresholdArray[2]);

    // The thresholds are still in the vector but are no longer written. The tree then has no blend
    // record at all, so the pointer stays null, unlike in a streamed read, where it becomes an
    // empty record. A new target avoids seeing the first read's data.
    stored.version = 2;
    BlendTreeNodeConstant current;
    ReadThroughTypeTree(stored, current, allocator);
    EXPECT_TRUE(current.m_Blend1dData.IsNull());
}

TEST(ControllerConstant, HumanLayerArrayIsReadAsTheLayerArray)
{
    StoredHumanLayerController stored;
    stored.layers[1].value.motionSet = 6;
    BlobAllocator allocator;
    ControllerConstant read;
    ReadThroughTypeTree(stored, read, allocator);
    ASSERT_EQ(2u, read.m_LayerCount);
    EXPECT_EQ(3u, read.m_LayerArray[0]->m_StateMachineMotionSetIndex);
    EXPECT_EQ(6u, read.m_LayerArray[1]->m_StateMachineMotionSetIndex);
    // Neither flag is stored, so these are the defaults of LayerConstant, which elements of an
    // array read by name must also get.
    EXPECT_TRUE(read.m_LayerArray[1]->m_IKPass);
    EXPECT_FALSE(read.m_LayerArray[1]->m_SyncedLayerAffectsTiming);
}

// Damaged constants: each case breaks one count or index of a sound controller; the read stays
// in bounds and the check refuses it with one error naming what is wrong.
TEST_F(BlobLogTest, DamagedConstantsAreRefusedWithOneError)
{
    struct Case
    {
        const char* what;
        std::function<void(ControllerConstant&)> damage;
        const char* message;
    };
    // The written return type matters: plain deduction would return a copy, and the damage would
    // never reach the controller.
    auto machine = [](ControllerConstant& c) -> StateMachineConstant& { return *c.m_StateMachineArray[0]; };
    auto state = [&](ControllerConstant& c, int i) -> StateConstant& { return *machine(c).m_StateConstantArray[i]; };
    // The fixture has one layer, one state machine, two states, one selector and one motion set,
    // so 1 or 2 is often the first index out of range. -1 is a legal blend-tree index, which makes
    // -2 the first bad negative. 29999 is neither a state nor the selector.
    const Case cases[] = {
        {"layer state machine", [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineIndex = 1; }, "layer 0 runs state machine 1 of 1"},
        {"layer motion set", [](ControllerConstant& c) { c.m_LayerArray[0]->m_StateMachineMotionSetIndex = 1; }, "layer 0 plays motion set 1 of 1"},
        {"default state", [&](ControllerConstant& c) { machine(c).m_DefaultState = 2; }, "state machine 0 starts in state 2 of 2"},
        {"state destination", [&](ControllerConstant& c) { state(c, 0).m_TransitionConstantArray[0]->m_DestinationState = 2; },
         "transition to 2 of 2 states and 1 selectors"},
        {"selector destination", [&](ControllerConstant& c) { state(c, 0).m_TransitionConstantArray[0]->m_DestinationState = 30001; },
         "transition to 30001 of 2 states and 1 selectors"},
        {"selector target", [&](ControllerConstant& c) { machine(c).m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination = 29999; },
         "selector transition to 29999"},
        {"any-state destination", [&](ControllerConstant& c) { machine(c).m_AnyStateTransitionConstantArray[0]->m_DestinationState = 40000; },
         "transition to 40000"},
        {"blend-tree index", [&](ControllerConstant& c) { state(c, 1).m_BlendTreeConstantIndexArray[0] = 1; }, "state naming blend tree 1 of 0"},
        {"negative blend-tree index", [&](ControllerConstant& c) { state(c, 1).m_BlendTreeConstantIndexArray[0] = -2; }, "state naming blend tree -2 of 0"},
        {"motion-set count", [&](ControllerConstant& c) { machine(c).m_MotionSetCount = 2; c.m_LayerArray[0]->m_StateMachineMotionSetIndex = 0; },
         "state of 1 motions for 2 motion sets"},
        {"blend-tree child", [&](ControllerConstant& c) { state(c, 0).m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[1] = 3; },
         "blend-tree child outside its 3 nodes"},
        {"parameter place", [](ControllerConstant& c) { c.m_Values->m_ValueArray[1].m_Index = 1; }, "parameter 1 of kind 1 sits at 1 of 1"},
        {"trigger place", [](ControllerConstant& c) { c.m_Values->m_ValueArray[0].m_Type = kTriggerType; c.m_Values->m_ValueArray[0].m_Index = 4; },
         "parameter 0 of kind 9 sits at 4 of 1"},
    };
    for (const Case& c : cases)
    {
        // Errors are counted per case, so lines left from the case before would spoil the count of
        // one.
        s_Console.clear();
        s_Callbacks.clear();
        BlobAllocator source;
        // Built anew for each case, so that exactly one fault is present and the message can be
        // tied to it.
        ControllerConstant* constant = MakeSmallController(source);
        c.damage(*constant);
        const dynamic_array<uint8_t> bytes = WriteStored<0>(*constant);
        BlobAllocator allocator;
        ControllerConstant read;
        // The cases change values but no array length, so the stream still reads to its end.
        // Reading does not judge indices; that is left to the check that follows.
        EXPECT_EQ(bytes.size(), ReadStored<0>(bytes, read, allocator)) << c.what;
        EXPECT_FALSE(ValidateControllerConstant(read)) << c.what;
        EXPECT_EQ(1u, Errors().size()) << c.what;
        EXPECT_EQ(1u, ConsoleLinesContaining(c.message)) << c.what;
        EXPECT_EQ(1u, ConsoleLinesContaining("Controller constant refused")) << c.what;
    }
}

TEST_F(BlobLogTest, CountsLargerThanTheBytesLeftAreRefusedBeforeAllocating)
{
    BlobAllocator source;
    const std::vector<uint8_t> sound = Bytes(WriteStored<0>(*MakeSmallController(source)));
    // every word of the stream in turn set to a count far beyond the stream: no read may
    // overrun, and a constant that still reads whole must still pass or fail its check cleanly
    for (size_t at = 0; at + 4 <= sound.size(); at += 4)
    {
        std::vector<uint8_t> damaged = sound;
        // Little-endian 0x0FFFFFF0, or 268435440. It is positive as a signed number too, and as a
        // count of 4-byte elements it would ask for about 1 GiB.
        damaged[at] = 0xF0;
        damaged[at + 1] = 0xFF;
        damaged[at + 2] = 0xFF;
        damaged[at + 3] = 0x0F;
        dynamic_array<uint8_t> stored;
        for (uint8_t byte : damaged)
            stored.push_back(byte);
        BlobAllocator allocator;
        ControllerConstant read;
        // The result is ignored because it depends on the word hit: a damaged count ends the read
        // early, while a damaged plain value does not. The check runs in either case and so must
        // cope with records that were never filled.
        ReadStored<0>(stored, read, allocator);
        ValidateControllerConstant(read);
        // A count has to be compared with the bytes left before memory is taken for it, and the
        // small limit on blocks is how the test observes this.
        EXPECT_LE(allocator.GetBlockCount(), 8u) << at;
    }
}
