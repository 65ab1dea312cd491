/*
 * Checks tree navigation, name interning, both stored forms, compatibility and the debug print.
 * StoredBytes assembles input by chained calls and passes it to ReadTypeTree, so each test spells
 * out the exact bytes it reads. The TypeTreeRead fixture adds captured log messages, which tell a
 * node refused for its depth or child count from one that simply ran out of data.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Builds stored trees byte by byte in either byte order.
class StoredBytes
{
public:
    explicit StoredBytes(bool bigEndian = false) : m_BigEndian(bigEndian) {}
    StoredBytes& Int(uint32_t value)
    {
        // The swap works on the by-value parameter, so the bytes are appended in reversed order
        // and the caller's number is untouched.
        if (m_BigEndian)
            SwapEndianBytes(value);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
        return *this;
    }
    StoredBytes& Text(const char* text)
    {
        // The terminator is part of the stored form, as names carry no length.
        bytes.insert(bytes.end(), text, text + std::strlen(text) + 1);
        return *this;
    }
    // One node of the recursive form of format version 9 (index and meta flags present).
    StoredBytes& Node(const char* type, const char* name, int32_t byteSize, uint32_t childCount, uint32_t metaFlag = 0)
    {
        // After the two names come byte size, index 7, array flag 0, version 1, meta flags and
        // child count, in the order ReadNode expects.
        return Text(type).Text(name).Int(uint32_t(byteSize)).Int(7).Int(0).Int(1).Int(metaFlag).Int(childCount);
    }
    bool Read(TypeTree& tree, int version, bool swap = false) const
    {
        // The cursor is a local copy, so the same bytes can be read again and the end position is
        // not reported.
        const uint8_t* cursor = bytes.data();
        return ReadTypeTree(tree, cursor, bytes.data() + bytes.size(), version, swap);
    }

    std::vector<uint8_t> bytes;

private:
    bool m_BigEndian;
};

class TypeTreeRead : public LogCapture
{
protected:
    // Matches the full text, so it must change together with the message in ReadNode.
    bool LoggedInvalidHeader() const
    {
        for (const Callback& c : s_Callbacks)
            if (c.type == LogType_Error && c.message == "Fatal error while reading file. Header is invalid!")
                return true;
        return false;
    }
};

TEST(TypeTree, NextOfTheLastChildIsEmptyEvenWithShallowerNodesAfterIt)
{
    // The positions and levels are 0:0, 1:1 (a), 2:2, 3:2 (last) and 4:1.
    TypeTree tree;
    const size_t a = tree.AddChildNode(0);
    tree.AddChildNode(a);
    const size_t last = tree.AddChildNode(a);
    tree.AddChildNode(0);
    const TypeTreeIterator lastChild(&tree, last);
    // Node 4 is shallower than node 3, so the search ends there instead of returning it.
    EXPECT_TRUE(lastChild.Next().IsNull());
    EXPECT_EQ(a, lastChild.Parent().GetPosition());
    // From a, the search passes over its two children to reach node 4.
    EXPECT_EQ(4u, TypeTreeIterator(&tree, a).Next().GetPosition());
    EXPECT_EQ(4u, tree.Root().Children().Last().GetPosition());
    EXPECT_TRUE(tree.Root().Parent().IsNull());
    EXPECT_TRUE(TypeTreeIterator(&tree, 4).Children().IsNull());
}

TEST(TypeTree, InternedNamesUseTheCommonBufferOrTheTreesOwn)
{
    TypeTree tree;
    EXPECT_EQ(kCommonStringBit | 222u, tree.InternString("int"));
    EXPECT_EQ(kCommonStringBit | 934u, tree.InternString("unsigned int"));
    EXPECT_EQ(0u, tree.InternString("m_Speed"));
    // "m_Speed" takes seven characters and a terminator, which puts the next string at 8.
    EXPECT_EQ(8u, tree.InternString("m_Other"));
    // Interning an equal string again returns the first offset and appends nothing.
    EXPECT_EQ(0u, tree.InternString("m_Speed"));
    EXPECT_STREQ("m_Other", tree.GetString(8));
    EXPECT_STREQ("int", tree.GetString(kCommonStringBit | 222u));
    // Offsets outside either buffer resolve to an empty string, never to null.
    EXPECT_STREQ("", tree.GetString(kCommonStringBit | 5000u));
    EXPECT_STREQ("", tree.GetString(1000));
}

TEST_F(TypeTreeRead, RecursiveFormReadsNamesSizesAndChildren)
{
    StoredBytes stored;
    // Calls are chained in pre-order: the root announces two children, and each child's bytes
    // follow directly.
    stored.Node("Transform", "Base", -1, 2).Node("SInt32", "m_Count", 4, 0, 0x800).Node("UInt32", "m_Mask", 4, 0);
    TypeTree tree;
    ASSERT_TRUE(stored.Read(tree, 9));
    ASSERT_EQ(3u, tree.NodeCount());
    const TypeTreeIterator count = tree.Root().Children();
    EXPECT_STREQ("Transform", tree.Root().Type());
    EXPECT_STREQ("int", count.Type());
    // The stored "SInt32" was renamed before interning, so it gets the common offset of "int".
    EXPECT_EQ(kCommonStringBit | 222u, count.GetNode().m_Type);
    EXPECT_STREQ("m_Count", count.Name());
    EXPECT_EQ(4, count.GetNode().m_ByteSize);
    EXPECT_EQ(0x800u, count.GetNode().m_MetaFlag);
    EXPECT_EQ(7, count.GetNode().m_Index);
    EXPECT_EQ(1, count.GetNode().m_Level);
    EXPECT_STREQ("unsigned int", count.Next().Type());
}

TEST_F(TypeTreeRead, RecursiveFormLimitsChildCountAndDepth)
{
    // 5000 is the largest accepted child count. The refused cases store no children at all,
    // because the count is rejected before any child is read.
    const struct { uint32_t children; bool ok; } widths[] = {{5000, true}, {5001, false}, {0xFFFFFFFF, false}};
    for (const auto& c : widths)
    {
        // Messages from an earlier pass would otherwise satisfy the log check of this one.
        s_Callbacks.clear();
        StoredBytes stored;
        stored.Node("Root", "Base", 4, c.children);
        if (c.ok)
            for (uint32_t i = 0; i < c.children; ++i)
                stored.Node("int", "x", 4, 0);
        TypeTree tree;
        EXPECT_EQ(c.ok, stored.Read(tree, 9)) << c.children;
        // The log must agree with the result: running out of bytes would also return false, but
        // without this message.
        EXPECT_EQ(!c.ok, LoggedInvalidHeader()) << c.children;
    }
    for (int levels : {50, 51})
    {
        s_Callbacks.clear();
        StoredBytes stored;
        // Builds a chain in which each node but the last has one child. With 50 levels the deepest
        // node is at depth 49, and with 51 it reaches the refused depth 50.
        for (int i = 0; i < levels; ++i)
            stored.Node("Level", "x", 4, i + 1 < levels ? 1 : 0);
        TypeTree tree;
        EXPECT_EQ(levels == 50, stored.Read(tree, 9)) << levels;
        EXPECT_EQ(levels != 50, LoggedInvalidHeader()) << levels;
    }
}

TEST_F(TypeTreeRead, VersionThreeNodesHaveNoIndexOrFlagsAndVersionTwoSkipsAWord)
{
    StoredBytes three;
    // After the names: byte size 4, array flag 0, version 2 and child count 0.
    three.Text("float").Text("x").Int(4).Int(0).Int(2).Int(0);
    TypeTree tree;
    ASSERT_TRUE(three.Read(tree, 3));
    EXPECT_EQ(-1, tree.GetNode(0).m_Index);
    EXPECT_EQ(0u, tree.GetNode(0).m_MetaFlag);
    EXPECT_EQ(2, tree.GetNode(0).m_Version);

    StoredBytes two;
    // After the names: byte size 4, the skipped word 0xDEAD, index 5, array flag 1, version 3,
    // meta flags 0x40 and child count 0.
    two.Text("float").Text("x").Int(4).Int(0xDEAD).Int(5).Int(1).Int(3).Int(0x40).Int(0);
    TypeTree other;
    ASSERT_TRUE(two.Read(other, 2));
    EXPECT_EQ(5, other.GetNode(0).m_Index);
    EXPECT_EQ(1, other.GetNode(0).m_IsArray);
    EXPECT_EQ(3, other.GetNode(0).m_Version);
    EXPECT_EQ(0x40u, other.GetNode(0).m_MetaFlag);
}

TEST_F(TypeTreeRead, TruncatedRecursiveFormFailsWithoutReadingPastTheEnd)
{
    StoredBytes stored;
    stored.Node("Root", "Base", -1, 1).Node("int", "x", 4, 0);
    // No proper prefix is a complete tree: even with the whole root present, its child count of 1
    // still asks for another node.
    for (size_t cut = 0; cut < stored.bytes.size(); ++cut)
    {
        // A heap copy of exactly the first cut bytes, so an over-read is caught.
        std::vector<uint8_t> prefix(stored.bytes.begin(), stored.bytes.begin() + cut);
        StoredBytes truncated;
        truncated.bytes = prefix;
        TypeTree tree;
        EXPECT_FALSE(truncated.Read(tree, 9)) << cut;
    }
}

TEST(TypeTree, FlatFormRoundTripsInBothByteOrders)
{
    TypeTree built;
    // The interned offset is stored in the node, so the string buffer must be written along with
    // the nodes for the names to resolve.
    built.GetNode(0).m_Type = built.InternString("MyClass");
    built.GetNode(0).m_Name = built.InternString("Base");
    const size_t child = built.AddChildNode(0);
    built.GetNode(child).m_Type = built.InternString("float");
    built.GetNode(child).m_Name = built.InternString("m_Speed");
    built.GetNode(child).m_ByteSize = 4;
    built.GetNode(child).m_Index = 1;
    built.GetNode(child).m_MetaFlag = 0x4800;
    built.GetNode(child).m_Version = 3;

    for (bool big : {false, true})
    {
        StoredBytes stored(big);
        // The flat form starts with the node count and the string buffer's size in bytes, not the
        // number of strings.
        stored.Int(uint32_t(built.NodeCount())).Int(uint32_t(built.StringBuffer().size()));
        for (const TypeTreeNode& node : built.Nodes())
        {
            // Swapping a copy keeps built in host order for the second pass and for the comparison
            // below.
            TypeTreeNode copy = node;
            if (big)
            {
                SwapEndianBytes(copy.m_Version);
                SwapEndianBytes(copy.m_Type);
                SwapEndianBytes(copy.m_Name);
                SwapEndianBytes(copy.m_ByteSize);
                SwapEndianBytes(copy.m_Index);
                SwapEndianBytes(copy.m_MetaFlag);
            }
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&copy);
            stored.bytes.insert(stored.bytes.end(), p, p + sizeof(copy));
        }
        stored.bytes.insert(stored.bytes.end(), built.StringBuffer().begin(), built.StringBuffer().end());
        stored.Int(0xABCD);     // whatever follows the tree stays unread

        TypeTree read;
        const uint8_t* cursor = stored.bytes.data();
        ASSERT_TRUE(ReadTypeTree(read, cursor, stored.bytes.data() + stored.bytes.size(), 17, big)) << big;
        // The cursor must stop right after the strings, which is four bytes before the end because
        // of the trailing integer.
        EXPECT_EQ(stored.bytes.data() + stored.bytes.size() - 4, cursor);
        ASSERT_EQ(2u, read.NodeCount());
        EXPECT_TRUE(IsStreamedBinaryCompatible(built.Root(), read.Root()));
        EXPECT_STREQ("m_Speed", read.Root().Children().Name());
        // Version and meta flags are checked by value, since the compatibility test looks at only
        // one meta flag.
        EXPECT_EQ(3, read.GetNode(1).m_Version);
        EXPECT_EQ(0x4800u, read.GetNode(1).m_MetaFlag);
    }
}

TEST(TypeTree, FlatFormRefusesCountsBeyondTheBytes)
{
    // One node needs exactly 24 bytes, so 24 pass and 23 fail. 0x0AAAAAAB nodes come to 2^32 + 8
    // bytes, which only a 64-bit sum tells apart from 8.
    const struct { uint32_t nodes, strings; size_t extra; bool ok; } cases[] = {
        {0, 0, 0, true}, {1, 0, 24, true}, {1, 0, 23, false}, {0, 5, 4, false},
        {0xFFFFFFFF, 0, 64, false}, {0x0AAAAAAB, 0, 64, false}, {0, 0xFFFFFFFF, 64, false},
    };
    for (const auto& c : cases)
    {
        StoredBytes stored;
        stored.Int(c.nodes).Int(c.strings);
        stored.bytes.resize(stored.bytes.size() + c.extra, 0);
        TypeTree tree;
        EXPECT_EQ(c.ok, stored.Read(tree, 15)) << c.nodes << " " << c.strings;
        if (c.ok && c.nodes == 0)
        {
            // The root that every new tree starts with is gone after reading a count of 0.
            EXPECT_EQ(0u, tree.NodeCount());
        }
    }
    StoredBytes tooShort;
    // Four bytes hold the node count but not the string size, so the header itself is incomplete.
    tooShort.Int(0);
    TypeTree tree;
    EXPECT_FALSE(tooShort.Read(tree, 10));
}

TEST(TypeTree, CompatibilityIgnoresMetaFlagsOtherThanAlignment)
{
    TypeTree a, b;
    // Both trees get the same two nodes, so each later difference comes from the changes made to
    // b.
    for (TypeTree* tree : {&a, &b})
    {
        tree->GetNode(0).m_Name = tree->InternString("Base");
        const size_t child = tree->AddChildNode(0);
        tree->GetNode(child).m_Name = tree->InternString("m_Flag");
        tree->GetNode(child).m_Type = tree->InternString("bool");
        tree->GetNode(child).m_ByteSize = 1;
    }
    // Neither this flag nor the index takes part in the comparison.
    b.GetNode(1).m_MetaFlag = 0x800;
    b.GetNode(1).m_Index = 9;
    EXPECT_TRUE(IsStreamedBinaryCompatible(a.Root(), b.Root()));
    b.GetNode(1).m_MetaFlag |= kAlignBytesFlag;
    EXPECT_FALSE(IsStreamedBinaryCompatible(a.Root(), b.Root()));
    // Clearing the flags removes the alignment difference, leaving the extra child as the only
    // reason for the next mismatch.
    b.GetNode(1).m_MetaFlag = 0;
    b.AddChildNode(0);
    EXPECT_FALSE(IsStreamedBinaryCompatible(a.Root(), b.Root()));
}

TEST(TypeTree, DebugPrintListsEveryNode)
{
    TypeTree tree;
    tree.GetNode(0).m_Name = tree.InternString("Base");
    tree.GetNode(0).m_Type = tree.InternString("MyClass");
    const size_t child = tree.AddChildNode(0);
    tree.GetNode(child).m_Name = tree.InternString("Array");
    tree.GetNode(child).m_Type = tree.InternString("Array");
    tree.GetNode(child).m_IsArray = 1;
    // 0x4001 is printed in decimal as 16385.
    tree.GetNode(child).m_MetaFlag = 0x4001;
    TolvaStr text;
    DebugPrint(tree.Root(), text);
    // The child's line starts with one tab for depth 1, and IsArray appears only on the node that
    // has it set.
    EXPECT_EQ("Base Type:MyClass ByteSize:-1 MetaFlag:0 (node index: 0)\n"
              "\tArray Type:Array ByteSize:-1 MetaFlag:16385 IsArray (node index: 1)\n", text);
}
}
