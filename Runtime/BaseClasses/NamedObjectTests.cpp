#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

namespace ObjectTests
{
namespace
{
class NamedObjectTest : public ObjectTest
{
};

dynamic_array<uint8_t> NameBytes(const char* name)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    const int32_t length = static_cast<int32_t>(std::strlen(name));
    bytes.resize_initialized(4 + ((static_cast<size_t>(length) + 3) & ~size_t(3)), 0);
    std::memcpy(bytes.data(), &length, 4);
    std::memcpy(bytes.data() + 4, name, static_cast<size_t>(length));
    return bytes;
}

// Counts the references a remapping pass visits.
class CountingFunctor : public GenerateIDFunctor
{
public:
    int visits = 0;
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override { ++visits; return id; }
};

TEST_F(NamedObjectTest, StreamedFormIsTheNameAlignedToFourBytes)
{
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName("Grass");
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*texture, bytes, kNoTransferInstructionFlags);
    const dynamic_array<uint8_t> expected = NameBytes("Grass");
    ASSERT_EQ(expected.size(), bytes.size());
    EXPECT_EQ(0, std::memcmp(expected.data(), bytes.data(), bytes.size()));

    Texture2D* copy = Produce<Texture2D>();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_STREQ("Grass", copy->GetName());
    EXPECT_TRUE(Errors().empty());
    DestroySingleObject(copy);
    DestroySingleObject(texture);
}

TEST_F(NamedObjectTest, ReadingACommonStringSharesTheTable)
{
    Texture2D* texture = Produce<Texture2D>();
    ReadObjectFromBytes(*texture, NameBytes("AABB"), kNoTransferInstructionFlags);
    ConstantString common("AABB", kMemBaseObject.identifier);
    EXPECT_EQ(common.c_str(), texture->GetName());
    DestroySingleObject(texture);
}

TEST_F(NamedObjectTest, TypeTreeIsABaseNodeHoldingTheName)
{
    Texture2D* texture = Produce<Texture2D>();
    TypeTree tree;
    BuildTypeTreeForObject(*texture, tree, kNoTransferInstructionFlags, sizeof(Texture2D));
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("NamedObject", root.Type());
    EXPECT_EQ(static_cast<uint32_t>(kChildAlignBytesFlag), root.GetNode().m_MetaFlag); // only: the name aligns
    const TypeTreeIterator name = root.Children();
    ASSERT_FALSE(name.IsNull());
    EXPECT_STREQ("m_Name", name.Name());
    EXPECT_STREQ("string", name.Type());
    EXPECT_EQ(static_cast<uint32_t>(kTransferHideInEditor), name.GetNode().m_MetaFlag & kTransferHideInEditor);
    EXPECT_GE(name.GetByteOffset(), static_cast<int32_t>(sizeof(Object))); // the name's place in the object
    EXPECT_LT(name.GetByteOffset(), static_cast<int32_t>(sizeof(Texture2D)));
    EXPECT_TRUE(name.Next().IsNull());
    DestroySingleObject(texture);
}

TEST_F(NamedObjectTest, RemappingVisitsNoReferenceAndChangesNothing)
{
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName("Stone");
    CountingFunctor functor;
    RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    texture->VirtualRedirectTransfer(remap);
    EXPECT_EQ(0, functor.visits);
    EXPECT_STREQ("Stone", texture->GetName());
    DestroySingleObject(texture);
}

TEST_F(NamedObjectTest, ObjectsWithoutStoredFieldsWriteNothing)
{
    EditorExtension* extension = Produce<EditorExtension>();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*extension, bytes, kNoTransferInstructionFlags);
    EXPECT_TRUE(bytes.empty());
    DestroySingleObject(extension);
}
}
}
