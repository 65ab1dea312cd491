/*
 * Decodes a stored type tree from a byte range into a TypeTree, choosing between a flat and a
 * recursive form by format version. Both forms read integers through StoredTreeReader, which holds
 * the caller's cursor by reference, so each successful read moves the caller's position as well.
 * The recursive form interns names node by node, whereas the flat form copies the node array and
 * string buffer whole and then fixes the byte order.
 */
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferStringUtility.h"

#include <cstring>

// The two stored forms of a type tree. Every read is checked against the end of the buffer, so a
// truncated or hostile file fails the tree instead of reading past its bytes.
namespace
{
const int kMaxDepth = 50;               // a node on the 51st level (the root on the first) fails
const uint32_t kMaxChildCount = 5000;

class StoredTreeReader
{
public:
    StoredTreeReader(const uint8_t*& cursor, const uint8_t* end, int version, bool swap)
        : m_Cursor(cursor), m_End(end), m_Version(version), m_Swap(swap) {}

    bool ReadInt(uint32_t& value)
    {
        // Comparing the remaining size avoids forming a pointer beyond the end. On failure neither
        // the cursor nor value changes.
        if (size_t(m_End - m_Cursor) < 4)
            return false;
        std::memcpy(&value, m_Cursor, 4);
        m_Cursor += 4;
        if (m_Swap)
            SwapEndianBytes(value);
        return true;
    }
    const char* ReadString(TolvaStr& text)
    {
        ReadZeroTerminatedString(text, m_Cursor, m_End);
        return text.c_str();
    }

    // One node (already added at position) and, recursively, its children.
    bool ReadNode(TypeTree& tree, size_t position, int depth)
    {
        TolvaStr text;
        ReadString(text);
        // These two type names are replaced before interning, so such a tree compares equal by
        // type name with one that says "int" or "unsigned int".
        if (text == "SInt32")
            text = "int";
        else if (text == "UInt32")
            text = "unsigned int";
        const uint32_t type = tree.InternString(text.c_str());
        // Reusing text is fine here because the type is already held as an offset.
        const uint32_t name = tree.InternString(ReadString(text));
        // Fields that a version does not store keep these defaults: version 3 ends up with index
        // -1 and no meta flags.
        uint32_t byteSize = 0, index = uint32_t(-1), isArray = 0, version = 0, metaFlag = 0, skipped = 0, childCount = 0;
        if (!ReadInt(byteSize))
            return false;
        // Version 2 has one extra word between the byte size and the index; it is read only to
        // move past it.
        if (m_Version == 2 && !ReadInt(skipped))
            return false;
        if (m_Version != 3 && !ReadInt(index))
            return false;
        if (!ReadInt(isArray) || !ReadInt(version))
            return false;
        if (m_Version != 3 && !ReadInt(metaFlag))
            return false;
        if (!ReadInt(childCount))
            return false;

        // This reference must not be used once children are added, since AddChildNode can
        // reallocate the node array.
        TypeTreeNode& node = tree.GetNode(position);
        node.m_Type = type;
        node.m_Name = name;
        node.m_ByteSize = int32_t(byteSize);
        node.m_Index = int32_t(index);
        node.m_IsArray = uint8_t(isArray);
        node.m_Version = uint16_t(version);
        node.m_MetaFlag = metaFlag;

        // The root has depth 0, so depths 0 to 49 pass and a node at depth 50 fails even without
        // children.
        if (depth >= kMaxDepth || childCount > kMaxChildCount)
        {
            ErrorString("Fatal error while reading file. Header is invalid!");
            return false;
        }
        for (uint32_t i = 0; i < childCount; ++i)
            if (!ReadNode(tree, tree.AddChildNode(position), depth + 1))
                return false;
        return true;
    }

private:
    const uint8_t*& m_Cursor;
    const uint8_t* m_End;
    int m_Version;
    bool m_Swap;
};

bool ReadFlatTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, bool swap)
{
    StoredTreeReader reader(cursor, end, 0, swap);
    uint32_t nodeCount = 0, stringSize = 0;
    if (!reader.ReadInt(nodeCount) || !reader.ReadInt(stringSize))
        return false;
    // The sum needs 64 bits: 0x0AAAAAAB nodes of 24 bytes make 2^32 + 8, which would wrap to 8 in
    // 32 bits and pass the check.
    const uint64_t needed = uint64_t(nodeCount) * sizeof(TypeTreeNode) + stringSize;
    if (needed > uint64_t(end - cursor))
        return false;

    dynamic_array<TypeTreeNode>& nodes = tree.Nodes();
    // This also replaces the root made by the constructor, so a stored count of 0 gives a tree
    // without nodes.
    nodes.resize_uninitialized(nodeCount);
    if (nodeCount != 0)
        std::memcpy(nodes.data(), cursor, size_t(nodeCount) * sizeof(TypeTreeNode));
    cursor += size_t(nodeCount) * sizeof(TypeTreeNode);
    dynamic_array<char>& strings = tree.StringBuffer();
    strings.assign(reinterpret_cast<const char*>(cursor), reinterpret_cast<const char*>(cursor) + stringSize);
    cursor += stringSize;
    // Byte offsets are indexed by node position and would not match the new nodes.
    tree.ClearByteOffsets();
    // m_Level and m_IsArray are single bytes and need no swap.
    if (swap)
        for (TypeTreeNode& node : nodes)
        {
            SwapEndianBytes(node.m_Version);
            SwapEndianBytes(node.m_Type);
            SwapEndianBytes(node.m_Name);
            SwapEndianBytes(node.m_ByteSize);
            SwapEndianBytes(node.m_Index);
            SwapEndianBytes(node.m_MetaFlag);
        }
    return true;
}
}

bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int formatVersion, bool swap)
{
    if (formatVersion == 10 || formatVersion >= 12)
        return ReadFlatTree(tree, cursor, end, swap);
    StoredTreeReader reader(cursor, end, formatVersion, swap);
    // Node 0 must already exist, and the tree should hold nothing else, because children are
    // appended at the end of the array.
    return reader.ReadNode(tree, 0, 0);
}
