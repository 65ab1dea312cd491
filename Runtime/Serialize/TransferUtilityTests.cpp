/*
 * Runs the object-level serialization helpers on a small in-memory object and checks values,
 * logged errors and type-tree offsets. The object's single Transfer template serves writing,
 * reading, layout building and reference visiting, so the order of its fields is the stored layout
 * for each of them. The fixture reads captured log messages, because the byte helpers report a
 * size mismatch by logging and return nothing. The last test needs no object and exercises the
 * string scans directly.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/TestFixtures/TestPPtr.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// The least object the utilities need: a class ID, a label and one redirect per kind.
class FakeObject
{
public:
    // The default ID lets two plainly constructed objects pass the class check of a copy, and lets
    // std::map create entries.
    explicit FakeObject(int classID = 1) : m_ClassID(classID) {}

    int GetClassID() const                  { return m_ClassID; }
    MemLabelId GetMemoryLabel() const       { return kMemBaseObject; }
    template<class TransferFunction>
    void VirtualRedirectTransfer(TransferFunction& transfer) { transfer.Transfer(*this, "Base"); }

    static const char* GetTypeString()      { return "FakeObject"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Strong, "m_Strong", kStrongReferenceFlag);
        transfer.Transfer(m_Weak, "m_Weak");
        // Writer and reader must get the same flags: a field present on one side alone would leave
        // the two out of step in the stream.
        if (!(transfer.GetFlags() & kCopyTransfer))
            transfer.Transfer(m_Owner, "m_Owner");
    }

    int m_ClassID;
    float m_Speed = 0;
    TolvaStr m_Name;
    dynamic_array<int32_t> m_Values;
    TestPPtr m_Strong, m_Weak, m_Owner;
};

class TransferUtility : public LogCapture
{
protected:
    // Compares whole messages, so a longer message that contains text does not count.
    bool Logged(const char* text) const
    {
        for (const Callback& c : s_Callbacks)
            if (c.message == text)
                return true;
        return false;
    }
};

TEST_F(TransferUtility, BytesRoundTripIntoAFreshObjectUnderItsLabel)
{
    FakeObject source;
    source.m_Speed = 3.5f;
    source.m_Name = "cube";
    source.m_Values.push_back(4);
    // Without kNeedsInstanceIDRemapping the writer stores the ID itself followed by 0, so -20
    // needs no mapping to come back.
    source.m_Strong.instanceID = -20;
    source.m_Owner.instanceID = 8;
    dynamic_array<uint8_t> bytes;
    bytes.push_back(99);    // replaced, not appended to
    WriteObjectToBytes(source, bytes, kNoTransferInstructionFlags);

    FakeObject read;
    ReadObjectFromBytes(read, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(3.5f, read.m_Speed);
    EXPECT_EQ("cube", read.m_Name);
    ASSERT_EQ(1u, read.m_Values.size());
    // The array gets this label because ReadObjectFromBytes hands the object's GetMemoryLabel() to
    // the reader before the first field.
    EXPECT_EQ(kMemBaseObject.identifier, read.m_Values.get_label().identifier);
    EXPECT_EQ(-20, read.m_Strong.instanceID);
    EXPECT_EQ(8, read.m_Owner.instanceID);
    EXPECT_TRUE(s_Callbacks.empty());
}

TEST_F(TransferUtility, CopySerializedKeepsTheDestinationsOwnLinks)
{
    FakeObject source, destination;
    source.m_Name = "copied";
    source.m_Owner.instanceID = 2;
    destination.m_Owner.instanceID = 4;
    EXPECT_TRUE(CopySerializedData(source, destination));
    EXPECT_EQ("copied", destination.m_Name);
    // Still 4, not 2: under kCopyTransfer m_Owner is neither written nor read.
    EXPECT_EQ(4, destination.m_Owner.instanceID);
}

TEST_F(TransferUtility, CopySerializedRefusesOtherClassesAndLayouts)
{
    FakeObject source(1), other(2), destination(1);
    source.m_Name = "new";
    EXPECT_FALSE(CopySerializedData(source, other));
    EXPECT_TRUE(Logged("Source and Destination Types do not match"));
    EXPECT_TRUE(other.m_Name.empty());

    // Drops the first refusal's message, which would otherwise satisfy the second check on its
    // own.
    s_Callbacks.clear();
    TypeTree sourceTree, destinationTree;
    BuildTypeTreeForObject(source, sourceTree, kCopyTransfer, sizeof(source));
    BuildTypeTreeForObject(destination, destinationTree, kCopyTransfer, sizeof(destination));
    destinationTree.AddChildNode(0);    // a script with one more field
    // Both objects have class ID 1, so the refusal here comes from comparing the trees, which
    // happens only when both are passed.
    EXPECT_FALSE(CopySerializedData(source, destination, &sourceTree, &destinationTree));
    EXPECT_TRUE(Logged("Source and Destination Types do not match"));
    EXPECT_TRUE(destination.m_Name.empty());
}

TEST_F(TransferUtility, TypeTreesOfObjectsRecordFieldOffsets)
{
    FakeObject object;
    TypeTree tree;
    BuildTypeTreeForObject(object, tree, kNoTransferInstructionFlags, sizeof(object));
    EXPECT_STREQ("FakeObject", tree.Root().Type());
    EXPECT_STREQ("m_Speed", tree.Root().Children().Name());
    // Children() starts at m_Speed, the first field transferred; its offset is its distance from
    // the object's start.
    EXPECT_EQ(int32_t(reinterpret_cast<uint8_t*>(&object.m_Speed) - reinterpret_cast<uint8_t*>(&object)), tree.Root().Children().GetByteOffset());
}

TEST_F(TransferUtility, StrongReferencesAreCollectedOnceEvenInCycles)
{
    std::map<int32_t, FakeObject> objects;
    objects[2].m_Strong.instanceID = 4;     // 2 -> 4 -> 2, and 4 -> 6 weakly
    objects[4].m_Strong.instanceID = 2;
    objects[4].m_Weak.instanceID = 6;
    // Object 6 is reached through a weak reference alone, so neither it nor its strong reference
    // to 8 is visited.
    objects[6].m_Strong.instanceID = 8;
    int resolves = 0;
    std::set<int32_t> collected;
    CollectStronglyReferencedObjects<FakeObject>(2, collected, [&](int32_t id) -> FakeObject* {
        ++resolves;
        auto it = objects.find(id);
        return it != objects.end() ? &it->second : nullptr;
    });
    EXPECT_EQ((std::set<int32_t>{2, 4}), collected);
    // Visit resolves an ID before checking whether it was collected: 2, then 4, then 2 again,
    // where the failed insert ends the cycle.
    EXPECT_EQ(3, resolves);

    collected.clear();
    CollectStronglyReferencedObjects<FakeObject>(99, collected, [](int32_t) -> FakeObject* { return nullptr; });
    // A root that resolves to null is not inserted either.
    EXPECT_TRUE(collected.empty());
}

TEST(TransferStringUtility, ZeroTerminatedStringsAndDots)
{
    const uint8_t bytes[] = {'a', 'b', 0, 'c', 'd'};
    const uint8_t* cursor = bytes;
    TolvaStr text;
    ReadZeroTerminatedString(text, cursor, bytes + sizeof(bytes));
    EXPECT_EQ("ab", text);
    EXPECT_EQ(bytes + 3, cursor);
    ReadZeroTerminatedString(text, cursor, bytes + sizeof(bytes));
    EXPECT_EQ("cd", text);
    // No zero follows "cd", so the cursor stops at the end instead of stepping past it.
    EXPECT_EQ(bytes + sizeof(bytes), cursor);
    EXPECT_EQ(3u, LengthBeforeDot("abc.def"));
    EXPECT_EQ(3u, LengthBeforeDot("abc"));
    EXPECT_EQ(0u, LengthBeforeDot(".x"));
}
}
