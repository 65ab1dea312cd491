/*
 * Builds type trees and walks them as a flat array, where parent, child and sibling links follow
 * from node order and m_Level alone. A tree grows through AddChildNode, and names become offsets
 * through InternString that GetString later resolves. Iterators hold only a tree pointer and a
 * position, so they must not outlive the tree, and an empty one may only be tested with IsNull.
 * The comparison and the printer recurse through Children and Next.
 */
#include "Runtime/Serialize/TypeTree.h"

#include "Runtime/Utilities/CommonString.h"

#include <cstdio>
#include <cstring>

namespace
{
// Type and name offsets of 0 point into the tree's own buffer, so they read as "" only while that
// buffer is empty.
const TypeTreeNode kNewNode = {1, 0, 0, 0, 0, -1, -1, 0};

// The common buffer's copy of text, or null.
const char* FindCommonString(const char* text)
{
    // The result must point into kCommonStringBuffer, because InternString subtracts the buffer's
    // start from it. The linear scan serves calls made while no lookup table exists.
    if (IsCommonString(text))
        return text;
    if (const CommonStringTable* table = GetCommonStringTable())
        return table->Find(text);
    for (const char* s = kCommonStringBuffer; s < kCommonStringBuffer + kCommonStringBufferSize; s += std::strlen(s) + 1)
        if (std::strcmp(s, text) == 0)
            return s;
    return nullptr;
}
}

TypeTree::TypeTree(MemLabelId label) : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    m_Nodes.push_back(kNewNode);
}

TypeTreeIterator TypeTree::Root() const
{
    return m_Nodes.empty() ? TypeTreeIterator() : TypeTreeIterator(this, 0);
}

size_t TypeTree::AddChildNode(size_t parent)
{
    // The node goes to the end of the array, so nodes must be added in pre-order: finish one
    // child's subtree before adding its next sibling.
    TypeTreeNode node = kNewNode;
    node.m_Level = uint8_t(m_Nodes[parent].m_Level + 1);
    m_Nodes.push_back(node);
    return m_Nodes.size() - 1;
}

uint32_t TypeTree::InternString(const char* text)
{
    if (const char* common = FindCommonString(text))
        return kCommonStringBit | uint32_t(common - kCommonStringBuffer);
    const size_t length = std::strlen(text);
    for (size_t offset = 0; offset < m_StringBuffer.size(); offset += std::strlen(m_StringBuffer.data() + offset) + 1)
        if (std::strcmp(m_StringBuffer.data() + offset, text) == 0)
            return uint32_t(offset);
    // The terminator is stored too, which the scan above needs to step from string to string.
    // After "m_Speed" at offset 0, the next new string lands at 8.
    const size_t offset = m_StringBuffer.size();
    m_StringBuffer.insert(m_StringBuffer.end(), text, text + length + 1);
    return uint32_t(offset);
}

void TypeTree::SetByteOffset(size_t position, uint32_t offset)
{
    // Setting position 3 in an empty table first creates four entries of -1, then overwrites the
    // last.
    if (m_ByteOffsets.size() <= position)
        m_ByteOffsets.resize_initialized(position + 1, uint32_t(-1));
    m_ByteOffsets[position] = offset;
}

const char* TypeTree::GetString(uint32_t offset) const
{
    if (offset & kCommonStringBit)
    {
        const uint32_t common = offset & ~kCommonStringBit;
        return common < kCommonStringBufferSize ? kCommonStringBuffer + common : "";
    }
    // The own buffer ends with a terminator whenever it was read successfully or built here.
    return offset < m_StringBuffer.size() && m_StringBuffer.back() == '\0' ? m_StringBuffer.data() + offset : "";
}

TypeTreeIterator TypeTreeIterator::Children() const
{
    // In pre-order a first child directly follows its parent, so one look at the next node is
    // enough.
    const size_t next = m_Position + 1;
    if (next < m_Tree->NodeCount() && m_Tree->GetNode(next).m_Level == GetNode().m_Level + 1)
        return TypeTreeIterator(m_Tree, next);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    const uint8_t level = GetNode().m_Level;
    // With levels 0,1,2,2,1, position 1 skips the deeper nodes 2 and 3 and finds 4, while position
    // 3 stops at 4 because its level is lower.
    for (size_t i = m_Position + 1; i < m_Tree->NodeCount(); ++i)
    {
        const uint8_t other = m_Tree->GetNode(i).m_Level;
        if (other < level)
            break;
        if (other == level)
            return TypeTreeIterator(m_Tree, i);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    const uint8_t level = GetNode().m_Level;
    if (level == 0)
        return TypeTreeIterator();
    // The nearest earlier node one level up is the parent, as siblings and their subtrees all lie
    // at this level or deeper.
    for (size_t i = m_Position; i-- > 0;)
        if (m_Tree->GetNode(i).m_Level == level - 1)
            return TypeTreeIterator(m_Tree, i);
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Last() const
{
    TypeTreeIterator last = *this;
    for (TypeTreeIterator next = Next(); !next.IsNull(); next = next.Next())
        last = next;
    return last;
}

int32_t TypeTreeIterator::GetByteOffset() const
{
    const dynamic_array<uint32_t>& offsets = m_Tree->ByteOffsets();
    return m_Position < offsets.size() ? int32_t(offsets[m_Position]) : -1;
}

bool IsStreamedBinaryCompatible(TypeTreeIterator a, TypeTreeIterator b)
{
    const TypeTreeNode& na = a.GetNode();
    const TypeTreeNode& nb = b.GetNode();
    // Names are compared as text, since equal names can have different offsets in two trees. The
    // XOR leaves the alignment bit set only when the two nodes differ in it.
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version || std::strcmp(a.Name(), b.Name()) != 0 ||
        std::strcmp(a.Type(), b.Type()) != 0 || ((na.m_MetaFlag ^ nb.m_MetaFlag) & kAlignBytesFlag) != 0)
        return false;
    TypeTreeIterator ca = a.Children(), cb = b.Children();
    for (; !ca.IsNull() && !cb.IsNull(); ca = ca.Next(), cb = cb.Next())
        if (!IsStreamedBinaryCompatible(ca, cb))
            return false;
    // A child left over on either side means the counts differ.
    return ca.IsNull() && cb.IsNull();
}

void DebugPrint(TypeTreeIterator it, TolvaStr& out, int depth)
{
    const TypeTreeNode& node = it.GetNode();
    out.append(size_t(depth), '\t');
    // Holds only the formatted numbers; names are appended directly, so their length is not bound
    // by this buffer.
    char numbers[128];
    std::snprintf(numbers, sizeof(numbers), " ByteSize:%d MetaFlag:%d", int(node.m_ByteSize), int(node.m_MetaFlag));
    out += it.Name();
    out += " Type:";
    out += it.Type();
    out += numbers;
    if (node.m_IsArray)
        out += " IsArray";
    std::snprintf(numbers, sizeof(numbers), " (node index: %zu)\n", it.GetPosition());
    out += numbers;
    for (TypeTreeIterator child = it.Children(); !child.IsNull(); child = child.Next())
        DebugPrint(child, out, depth + 1);
}
