/*
 * Runs RemapPPtrTransfer over a small object graph and checks which references reach the functor,
 * with which meta flags, and what is stored back. MakeOwner numbers the four references 1 to 4 in
 * the order Owner::Transfer declares them, so entry i of the recorded list belongs to ID i + 1.
 * Visit wires functor and transfer together for one pass and also checks that the flag stack ends
 * where it began. The last two tests use the transfer directly, for skipped types and for the
 * stack's base entry.
 */
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TestFixtures/TestPPtr.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// Records every reference it sees and answers old + 100.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags flags) override
    {
        seen.push_back({id, flags});
        return id + 100;
    }
    std::vector<std::pair<int32_t, TransferMetaFlags>> seen;
};

struct Holder
{
    TestPPtr reference;
    static const char* GetTypeString() { return "Holder"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(reference, "m_Reference"); }
};

struct Owner
{
    // A number and a string cannot hold references, so these two add nothing to the recorded list.
    int32_t plain = 5;
    TolvaStr name = "n";
    std::vector<Holder> holders;
    std::map<int32_t, TestPPtr> table;
    TestPPtr single;
    bool addStrongInside = false;
    static const char* GetTypeString() { return "Owner"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(plain, "m_Plain");
        transfer.Transfer(name, "m_Name");
        // The elements are transferred without flags of their own and inherit this one from the
        // stack.
        transfer.Transfer(holders, "m_Holders", kTransferHideInEditor);
        transfer.Transfer(table, "m_Table");
        if (addStrongInside)
        {
            // Pushing no flags duplicates the top entry, so the strong flag lands on the duplicate
            // and the pop discards it before m_Single is visited.
            transfer.PushMetaFlag(kNoTransferFlags);
            transfer.AddMetaFlag(kStrongReferenceFlag);
            transfer.PopMetaFlag();
        }
        transfer.Transfer(single, "m_Single");
    }
};

Owner MakeOwner()
{
    Owner owner;
    owner.holders.resize(2);
    owner.holders[0].reference.instanceID = 1;
    owner.holders[1].reference.instanceID = 2;
    // Only the mapped value is a reference: key 7 has to survive when the map is rebuilt from the
    // remapped pairs.
    owner.table[7].instanceID = 3;
    owner.single.instanceID = 4;
    return owner;
}

void Visit(Owner& owner, RecordingFunctor& functor, bool writeBack, TransferMetaFlags rootFlags)
{
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, writeBack);
    remap.SetGenerateIDFunctor(&functor);
    remap.Transfer(owner, "Base", rootFlags);
    EXPECT_EQ(kNoTransferFlags, remap.GetMetaFlags());
}

TEST(RemapPPtrTransfer, FunctorSeesEveryReferenceWithTheFlagsAroundIt)
{
    Owner owner = MakeOwner();
    RecordingFunctor functor;
    Visit(owner, functor, true, kStrongReferenceFlag);
    ASSERT_EQ(4u, functor.seen.size());
    EXPECT_EQ(1, functor.seen[0].first);
    EXPECT_EQ(kStrongReferenceFlag | kTransferHideInEditor, functor.seen[0].second);
    EXPECT_EQ(kStrongReferenceFlag | kTransferHideInEditor, functor.seen[1].second);
    // The flag of m_Holders has been popped by the time the table is visited, which leaves just
    // the root's.
    EXPECT_EQ(kStrongReferenceFlag, functor.seen[2].second);
    EXPECT_EQ(4, functor.seen[3].first);
    EXPECT_EQ(101, owner.holders[0].reference.instanceID);
    EXPECT_EQ(103, owner.table[7].instanceID);
    EXPECT_EQ(104, owner.single.instanceID);
}

TEST(RemapPPtrTransfer, WithoutWriteBackNothingChanges)
{
    Owner owner = MakeOwner();
    RecordingFunctor functor;
    Visit(owner, functor, false, kNoTransferFlags);
    // The functor is still asked four times; its answers are dropped, so ID 1 stays 1 instead of
    // becoming 101.
    EXPECT_EQ(4u, functor.seen.size());
    EXPECT_EQ(1, owner.holders[0].reference.instanceID);
    EXPECT_EQ(3, owner.table[7].instanceID);
    EXPECT_EQ(4, owner.single.instanceID);
}

TEST(RemapPPtrTransfer, AFlagAddedInsideAPushedFieldIsGoneAfterThePop)
{
    Owner owner = MakeOwner();
    owner.addStrongInside = true;
    RecordingFunctor functor;
    Visit(owner, functor, true, kNoTransferFlags);
    ASSERT_EQ(4u, functor.seen.size());
    EXPECT_EQ(kNoTransferFlags, functor.seen[3].second);
}

TEST(RemapPPtrTransfer, ClassesWithoutReferencesNeverCallTheFunctor)
{
    struct NoReferences
    {
        static bool MightContainPPtr() { return false; }
    };
    RecordingFunctor functor;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    std::vector<int32_t> numbers{1, 2};
    remap.Transfer(numbers, "m_Numbers");
    TolvaStr text = "x";
    remap.Transfer(text, "m_Text");
    EXPECT_TRUE(functor.seen.empty());
    EXPECT_TRUE(SerializeTraits<Holder>::MightContainPPtr());
    EXPECT_FALSE(SerializeTraits<std::vector<TolvaStr>>::MightContainPPtr());
    EXPECT_FALSE(SerializeTraits<NoReferences>::MightContainPPtr());
}

TEST(RemapPPtrTransfer, PopNeverRemovesTheBaseEntry)
{
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, false);
    // With nothing pushed, the flag goes onto the base entry, and two pops in a row must leave
    // both entry and flag in place.
    remap.AddMetaFlag(kStrongReferenceFlag);
    remap.PopMetaFlag();
    remap.PopMetaFlag();
    EXPECT_EQ(kStrongReferenceFlag, remap.GetMetaFlags());
    // The copy has its own stack, so a push on it must not show in the original.
    RemapPPtrTransfer copy = remap;
    copy.PushMetaFlag(kTransferHideInEditor);
    EXPECT_EQ(kStrongReferenceFlag | kTransferHideInEditor, copy.GetMetaFlags());
    EXPECT_EQ(kStrongReferenceFlag, remap.GetMetaFlags());
    EXPECT_FALSE(remap.IsReadingPPtr());
    EXPECT_TRUE(remap.IsRemapPPtrTransfer());
}
}
