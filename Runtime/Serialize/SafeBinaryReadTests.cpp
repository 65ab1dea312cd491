/*
 * Round-trip tests for reading stored data back through its own type tree when the reading class
 * has since changed. The fixture builds a tree and a byte stream from one value, then lets
 * SafeBinaryRead fill a target that may have a different layout. The tree and the bytes stay in
 * the fixture, so a test can damage either one and read again. The cases cover reordered, renamed,
 * converted and missing fields, array elements, refused counts, a differing root name and random
 * damage.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TestFixtures/TestPPtr.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace
{
// The stored side of the tests. It reports the same type string, "Ball", as the two reading
// structs, so name conversions registered for "Ball" apply whichever of them is the target.
struct OldLayout
{
    int32_t count = 0;
    TolvaStr removed;               // gone from the new layout
    bool flag = false;
    float bouncyness = 0;           // renamed
    int32_t asFloat = 0;            // now a float
    uint8_t small = 0;              // now an int
    int8_t signedSmall = 0;         // now an int
    std::vector<TolvaStr> names;
    dynamic_array<int16_t> shorts;
    TestPPtr reference;

    static const char* GetTypeString() { return "Ball"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(count, "m_Count");
        transfer.Transfer(removed, "m_Removed");
        transfer.Transfer(flag, "m_Flag");
        transfer.Align();
        transfer.Transfer(bouncyness, "m_Bouncyness");
        transfer.Transfer(asFloat, "m_Speed");
        transfer.Transfer(small, "m_Small");
        transfer.Transfer(signedSmall, "m_SignedSmall");
        transfer.Align();
        transfer.Transfer(names, "m_Names");
        transfer.Transfer(shorts, "m_Shorts");
        transfer.Align();
        transfer.Transfer(reference, "m_Reference");
    }
};

// The reading side. Field order, names, types and alignment calls differ from OldLayout on
// purpose, so a correct result depends on looking fields up in the stored tree instead of reading
// the bytes in sequence.
struct NewLayout
{
    bool flag = false;
    int32_t count = 0;
    float bounciness = 0;
    float speed = 0;
    int32_t small = 0;
    int32_t signedSmall = 0;
    // Not in the stored tree, so the default must survive the read. A distinctive 77 tells an
    // untouched field from one that was zeroed.
    int32_t missing = 77;
    std::vector<TolvaStr> names;
    dynamic_array<int16_t> shorts;
    TestPPtr reference;
    // Starts out true and oldVersion starts out false, the opposite of what the first test
    // expects, so both checks fail if Transfer does not assign them.
    bool readMissing = true;
    bool oldVersion = false;

    static const char* GetTypeString() { return "Ball"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        // OldLayout sets no version and is expected to count as version 1. SetVersion comes first,
        // because the question is about data older than the version declared here.
        oldVersion = transfer.IsOldVersion(1);
        transfer.Transfer(flag, "m_Flag");      // asked out of stored order
        transfer.Align();
        transfer.Transfer(count, "m_Count");
        transfer.Transfer(bounciness, "m_Bounciness");
        transfer.Transfer(speed, "m_Speed");
        transfer.Transfer(small, "m_Small");
        transfer.Transfer(signedSmall, "m_SignedSmall");
        transfer.Transfer(missing, "m_Missing");
        // The answer concerns the Transfer call just before it, so no other transfer may be placed
        // between the two.
        readMissing = transfer.DidReadLastProperty();
        transfer.Transfer(names, "m_Names");
        transfer.Transfer(shorts, "m_Shorts");
        transfer.Transfer(reference, "m_Reference");
    }
};

struct Labelled
{
    TolvaStr label;
    static const char* GetTypeString() { return "Ball"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(label, "m_Label"); }
};

// The values are chosen to expose wrong conversions. The byte 200 would come back as -56 if
// sign-extended, -100 as 156 if zero-extended, and the bits of the integer -3 taken directly as a
// float would be a NaN. The empty string among the names covers an element with no characters.
OldLayout MakeOld()
{
    OldLayout old;
    old.count = 12;
    old.removed = "walked over, alignment included";
    old.flag = true;
    old.bouncyness = 0.75f;
    old.asFloat = -3;
    old.small = 200;
    old.signedSmall = -100;
    old.names = {"zero", "one", "", "three", "four", "five"};
    old.shorts.push_back(-2);
    old.shorts.push_back(7);
    old.reference.instanceID = 31;
    return old;
}

// Log lines are captured as well as values, since several tests check which errors were or were
// not reported.
class SafeBinaryReadTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        RegisterBuiltinSafeBinaryReadConverters();
        // Kept in the fixture's own table and handed to each reader in ReadStored.
        // GlobalNameConversionsAndNewNamesAreBothFound registers its conversion globally instead.
        m_Names.Add("Ball", "m_Bouncyness", "m_Bounciness");
    }
    void TearDown() override
    {
        // Undoes the converter registration made in SetUp, so each test starts by registering the
        // converters again.
        SafeBinaryRead::CleanupConverterTable();
        LogCapture::TearDown();
    }

    // Stores value with its own tree in the given byte order and reads it back into target.
    template<int kSwap, class Stored, class Target>
    void StoreAndRead(Stored& value, Target& target, TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        // A fresh tree is needed because a test may call this more than once, and the proxy fills
        // the tree it is given.
        m_Tree = TypeTree();
        ProxyTransfer proxy(m_Tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.Transfer(value, "Base");
        m_Bytes = WriteStreamed<kSwap>(value);
        ReadStored(target, flags | (kSwap ? kConvertEndianess : kNoTransferInstructionFlags));
    }
    template<class Target>
    size_t ReadStored(Target& target, TransferInstructionFlags flags)
    {
        // The reader pulls its bytes from source, so source has to outlive every transfer made
        // through it.
        ByteArrayCacheReader source(m_Bytes);
        SafeBinaryRead reader;
        reader.Init(m_Tree.Root(), 0, m_Bytes.size(), flags, kMemDefault).InitRead(source, 0, m_Bytes.size());
        reader.SetAllowNameConversions(&m_Names);
        reader.Transfer(target, "Base");
        // Returns the position reported by the cached reader once it is closed; the tests here
        // ignore it.
        return reader.GetCachedReader().End();
    }
    bool Logged(const char* text) const
    {
        for (const Callback& c : s_Callbacks)
            if (c.message.find(text) != std::string::npos)
                return true;
        return false;
    }

    AllowNameConversions m_Names;
    TypeTree m_Tree;
    dynamic_array<uint8_t> m_Bytes;
};

TEST_F(SafeBinaryReadTest, ChangedLayoutsReadByNameWithConversions)
{
    for (int swapped = 0; swapped < 2; ++swapped)
    {
        OldLayout old = MakeOld();
        NewLayout read;
        if (swapped)
            StoreAndRead<1>(old, read);
        else
            StoreAndRead<0>(old, read);
        // Although m_Flag is requested first, it is stored after the count and a string of
        // variable length, so finding it means walking over both.
        EXPECT_TRUE(read.flag) << swapped;
        EXPECT_EQ(12, read.count) << swapped;
        EXPECT_EQ(0.75f, read.bounciness) << swapped;       // found under its old name
        EXPECT_EQ(-3.f, read.speed) << swapped;             // "int" read as "float"
        EXPECT_EQ(200, read.small) << swapped;              // zero-extended
        EXPECT_EQ(-100, read.signedSmall) << swapped;       // sign-extended
        EXPECT_EQ(77, read.missing) << swapped;             // not stored: keeps its value
        EXPECT_FALSE(read.readMissing) << swapped;
        EXPECT_EQ(old.names, read.names) << swapped;
        ASSERT_EQ(2u, read.shorts.size()) << swapped;
        // With its bytes exchanged, -2 (0xFFFE) would read as -257 (0xFEFF), so a missed swap of
        // array elements shows here.
        EXPECT_EQ(-2, read.shorts[0]) << swapped;
        EXPECT_EQ(31, read.reference.instanceID) << swapped;
        EXPECT_TRUE(read.oldVersion) << swapped;
    }
    // StoredCountsThatCannotFitAreRefused looks for this same text after damaging a count, so
    // undamaged data must not produce it.
    EXPECT_FALSE(Logged("corrupted"));
}

TEST_F(SafeBinaryReadTest, GlobalNameConversionsAndNewNamesAreBothFound)
{
    RegisterAllowNameConversion("Ball", "m_Removed", "m_Label");
    OldLayout old = MakeOld();
    Labelled read;
    StoreAndRead<0>(old, read);
    EXPECT_EQ(old.removed, read.label);
    // Labelled is now stored with its own tree, where the field is already called m_Label. The
    // conversion registered above must not get in the way of the direct match.
    Labelled again;
    StoreAndRead<0>(read, again);
    EXPECT_EQ(old.removed, again.label);
}

TEST_F(SafeBinaryReadTest, ArrayElementsAreFoundFromTheLastOneRead)
{
    OldLayout old = MakeOld();
    m_Tree = TypeTree();
    ProxyTransfer proxy(m_Tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(old.names, "Base");
    m_Bytes = WriteStreamed<0>(old.names);

    ByteArrayCacheReader source(m_Bytes);
    SafeBinaryRead reader;
    reader.Init(m_Tree.Root(), 0, m_Bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, m_Bytes.size());
    // Drives the reader by hand instead of through Transfer. Each Begin call that succeeds is
    // paired with its End call below, innermost first.
    ASSERT_EQ(SafeBinaryRead::kFound, reader.BeginTransfer("Base", "vector", nullptr, true));
    int32_t count = 0;
    ASSERT_TRUE(reader.BeginArrayTransfer("Array", "Array", count));
    EXPECT_EQ(6, count);
    std::vector<TolvaStr> read(6);
    // The elements differ in size, so none can be found as index times a fixed size. After the
    // 4-byte count, "zero" starts at 4, "one" at 12, the empty string at 20 and "three" at 24,
    // each found from the end of the one before.
    for (int index : {0, 1, 2, 3, 4, 5})
        reader.Transfer(read[size_t(index)], "data");
    EXPECT_EQ(old.names, read);
    reader.EndArrayTransfer();
    reader.EndTransfer();
    reader.GetCachedReader().End();
}

TEST_F(SafeBinaryReadTest, StoredCountsThatCannotFitAreRefused)
{
    OldLayout old = MakeOld();
    NewLayout read;
    StoreAndRead<0>(old, read);
    // Corrupt the count of m_Names (after count, the removed string, flag and the five 4-byte fields).
    const size_t namesCount = 4 + 4 + ((old.removed.size() + 3) & ~size_t(3)) + 4 + 4 + 4 + 4;
    for (int32_t bad : {INT_MAX, -5})
    {
        // The removed string has 31 characters, padded to 32, and small and signedSmall share one
        // padded 4-byte slot. The count therefore lies at 4 + 4 + 32 + 4 + 4 + 4 + 4 = 56. Each
        // pass overwrites the value left by the previous one.
        std::memcpy(m_Bytes.data() + namesCount, &bad, 4);
        // Without this, the message logged for INT_MAX would satisfy the check for -5.
        s_Callbacks.clear();
        NewLayout damaged;
        ReadStored(damaged, kNoTransferInstructionFlags);
        EXPECT_TRUE(damaged.names.empty()) << bad;
        EXPECT_TRUE(Logged("corrupted")) << bad;
    }
}

TEST_F(SafeBinaryReadTest, RootNameMismatchIsReportedAndReadingGoesOn)
{
    OldLayout old = MakeOld();
    m_Tree = TypeTree();
    ProxyTransfer proxy(m_Tree, kNoTransferInstructionFlags, nullptr, 0);
    // ReadStored asks for "Base", so storing the root as "Other" creates the mismatch.
    proxy.Transfer(old, "Other");
    m_Bytes = WriteStreamed<0>(old);
    NewLayout read;
    ReadStored(read, kNoTransferInstructionFlags);
    EXPECT_TRUE(Logged("name != m_OldBaseType.Name ()"));
    EXPECT_EQ(12, read.count);
}
}

namespace
{
TEST_F(SafeBinaryReadTest, DamagedDataAndTreesNeverReadOutsideTheObject)
{
    // Random damage to the stored bytes and to the stored tree's records: every read stays
    // inside the object's bytes (the sanitizers see any overrun) and terminates.
    OldLayout old = MakeOld();
    NewLayout unused;
    StoreAndRead<0>(old, unused);
    // Every round starts from these copies, so damage does not build up from one round to the
    // next.
    const dynamic_array<uint8_t> pristine = m_Bytes;
    const TypeTree pristineTree = m_Tree;
    // The fixed seed gives the same damage on every run, so a failing round can be reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round)
    {
        m_Bytes = pristine;
        m_Tree = pristineTree;
        for (int damage = int(random() % 4) + 1; damage > 0; --damage)
            m_Bytes[random() % m_Bytes.size()] = uint8_t(random());
        // Even rounds damage only the bytes and odd rounds also one tree node, so both a sound and
        // a damaged tree are tried.
        if (round % 2 == 1)
        {
            TypeTreeNode& node = m_Tree.GetNode(random() % m_Tree.NodeCount());
            switch (random() % 4)
            {
            case 0: node.m_ByteSize = int32_t(random()); break;
            case 1: node.m_MetaFlag ^= uint32_t(random()); break;
            case 2: node.m_IsArray ^= 1; break;
            default: node.m_Level = uint8_t(node.m_Level + 1); break;
            }
        }
        NewLayout safe;
        ReadStored(safe, kNoTransferInstructionFlags);
        OldLayout streamed;
        // The same bytes go through the streamed reader, which is given no tree and has to cope
        // with damaged counts by itself.
        ReadStreamed<0>(m_Bytes, streamed);
    }
}
}
