#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TestFixtures/TestPPtr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct BoolAndAlign
{
    bool flag = false;
    static const char* GetTypeString() { return "BoolAndAlign"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "m_Flag");
        transfer.Align();
    }
};

struct Inner
{
    int32_t value = 0;
    static const char* GetTypeString() { return "Inner"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(value, "value", kTransferHideInEditor); }
};

struct Fields
{
    float speed = 0;
    TolvaStr name;
    Inner inner;
    TestPPtr reference;
    int32_t unindexed = 0;
    int32_t last = 0;
    static const char* GetTypeString() { return "Fields"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(speed, "m_Speed");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(inner, "m_Inner", kStrongReferenceFlag);
        transfer.Transfer(reference, "m_Reference");
        transfer.Transfer(unindexed, "m_Unindexed", kUnindexedFieldFlag);
        transfer.Transfer(last, "m_Last");
    }
};

// The tree of value built as the root "Base" over the value's own memory.
template<class T>
TypeTree BuildTree(T& value, TransferInstructionFlags flags = kNoTransferInstructionFlags)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, flags, &value, sizeof(value));
    proxy.Transfer(value, "Base");
    return tree;
}

TypeTreeIterator Child(TypeTreeIterator parent, const char* name)
{
    for (TypeTreeIterator it = parent.Children(); !it.IsNull(); it = it.Next())
        if (std::strcmp(it.Name(), name) == 0)
            return it;
    return TypeTreeIterator();
}

TEST(ProxyTransfer, AlignmentMarksTheLastFieldWithoutChangingSizes)
{
    BoolAndAlign value;
    const TypeTree tree = BuildTree(value);
    ASSERT_EQ(2u, tree.NodeCount());
    EXPECT_EQ(1, tree.GetNode(0).m_ByteSize);
    EXPECT_EQ(uint32_t(kChildAlignBytesFlag), tree.GetNode(0).m_MetaFlag);
    EXPECT_EQ(uint32_t(kAlignBytesFlag), tree.GetNode(1).m_MetaFlag);
    EXPECT_EQ(1, tree.GetNode(1).m_ByteSize);
}

TEST(ProxyTransfer, StringsAreAlignedArraysOfChar)
{
    Fields value;
    const TypeTree tree = BuildTree(value);
    const TypeTreeIterator name = Child(tree.Root(), "m_Name");
    ASSERT_FALSE(name.IsNull());
    EXPECT_STREQ("string", name.Type());
    EXPECT_EQ(-1, name.GetNode().m_ByteSize);
    const TypeTreeIterator array = name.Children();
    EXPECT_STREQ("Array", array.Name());
    EXPECT_EQ(1, array.GetNode().m_IsArray);
    EXPECT_EQ(-1, array.GetNode().m_ByteSize);
    EXPECT_EQ(uint32_t(kTransferHideInEditor | kAlignBytesFlag), array.GetNode().m_MetaFlag);
    EXPECT_EQ(uint32_t(kChildAlignBytesFlag), name.GetNode().m_MetaFlag);
    EXPECT_STREQ("size", array.Children().Name());
    EXPECT_STREQ("int", array.Children().Type());
    EXPECT_EQ(4, array.Children().GetNode().m_ByteSize);
    EXPECT_STREQ("char", array.Children().Next().Type());
    EXPECT_EQ(1, array.Children().Next().GetNode().m_ByteSize);
    EXPECT_EQ(-1, tree.GetNode(0).m_ByteSize);
    EXPECT_EQ(uint32_t(kChildAlignBytesFlag), tree.GetNode(0).m_MetaFlag);
}

TEST(ProxyTransfer, FlagsFlowDownVersionsAndReferencesTakeTheirShape)
{
    Fields value;
    const TypeTree tree = BuildTree(value);
    EXPECT_EQ(3, tree.GetNode(0).m_Version);
    EXPECT_STREQ("Fields", tree.Root().Type());
    EXPECT_STREQ("Base", tree.Root().Name());
    const TypeTreeIterator inner = Child(Child(tree.Root(), "m_Inner"), "value");
    EXPECT_EQ(uint32_t(kStrongReferenceFlag | kTransferHideInEditor), inner.GetNode().m_MetaFlag);

    const TypeTreeIterator reference = Child(tree.Root(), "m_Reference");
    EXPECT_STREQ("PPtr<Object>", reference.Type());
    EXPECT_EQ(12, reference.GetNode().m_ByteSize);
    EXPECT_STREQ("int", Child(reference, "m_FileID").Type());
    EXPECT_STREQ("SInt64", Child(reference, "m_PathID").Type());
    EXPECT_EQ(uint32_t(kTransferHideInEditor), Child(reference, "m_PathID").GetNode().m_MetaFlag);
    // The string child carries kChildAlignBytesFlag, but its siblings never inherit it.
    EXPECT_EQ(0u, Child(tree.Root(), "m_Last").GetNode().m_MetaFlag);
}

TEST(ProxyTransfer, UnindexedFlaggedFieldsTakeNoIndexOnlyWhenAsked)
{
    Fields value;
    const TypeTree plain = BuildTree(value);
    const TypeTree unindexed = BuildTree(value, kUnindexedFlaggedFields);
    const int32_t lastPlain = Child(plain.Root(), "m_Last").GetNode().m_Index;
    EXPECT_EQ(lastPlain - 1, Child(plain.Root(), "m_Unindexed").GetNode().m_Index);
    EXPECT_EQ(-1, Child(unindexed.Root(), "m_Unindexed").GetNode().m_Index);
    EXPECT_EQ(lastPlain - 1, Child(unindexed.Root(), "m_Last").GetNode().m_Index);
    EXPECT_EQ(0, plain.GetNode(0).m_Index);
}

TEST(ProxyTransfer, ByteOffsetsComeFromTheObjectOrTheScriptRange)
{
    struct Script
    {
        int32_t a, b;
    } script = {};
    Fields value;
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &value, sizeof(value));
    proxy.SetScriptingObject(&script, sizeof(script));
    proxy.BeginTransfer("Base", "Fields", &value, kNoTransferFlags);
    proxy.Transfer(value.last, "m_Last");
    proxy.Transfer(script.b, "b");
    int32_t outside = 0;
    proxy.Transfer(outside, "outside");
    proxy.EndTransfer();
    EXPECT_EQ(0, tree.Root().GetByteOffset());
    EXPECT_EQ(int32_t(reinterpret_cast<uint8_t*>(&value.last) - reinterpret_cast<uint8_t*>(&value)), tree.Root().Children().GetByteOffset());
    EXPECT_EQ(int32_t(0x80000000u | 4), tree.Root().Children().Next().GetByteOffset());
    EXPECT_EQ(-1, Child(tree.Root(), "outside").GetByteOffset());
}

TEST(ProxyTransfer, TypelessDataIsAnAlignedByteArray)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    uint32_t size = 0;
    proxy.BeginTransfer("Base", "Texture2D", nullptr, kNoTransferFlags);
    proxy.TransferTypeless(&size, "image data", kNoTransferFlags);
    proxy.EndTransfer();
    const TypeTreeIterator typeless = tree.Root().Children();
    EXPECT_STREQ("TypelessData", typeless.Type());
    EXPECT_EQ(1, typeless.GetNode().m_IsArray);
    EXPECT_EQ(-1, typeless.GetNode().m_ByteSize);
    EXPECT_TRUE(typeless.GetNode().m_MetaFlag & kAlignBytesFlag);
    EXPECT_STREQ("UInt8", Child(typeless, "data").Type());
    EXPECT_TRUE(tree.ByteOffsets().empty());
}

TEST(ProxyTransfer, TreesOfTheSameClassAreCompatibleAndOfOthersNot)
{
    Fields a, b;
    BoolAndAlign c;
    const TypeTree ta = BuildTree(a), tb = BuildTree(b), tc = BuildTree(c);
    EXPECT_TRUE(IsStreamedBinaryCompatible(ta.Root(), tb.Root()));
    EXPECT_FALSE(IsStreamedBinaryCompatible(ta.Root(), tc.Root()));
}
}
