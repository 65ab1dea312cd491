#pragma once

#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// One field of a serialized layout; also the 24-byte record of the flat stored form.
struct TypeTreeNode
{
    uint16_t m_Version;     // what the class declared with SetVersion (1 when none)
    uint8_t  m_Level;       // 0 for the root, parent's level + 1 for a child
    uint8_t  m_IsArray;     // 1 for an array node (children "size" and "data")
    uint32_t m_Type;        // offset of the type name (bit 31: in the common-string buffer)
    uint32_t m_Name;        // offset of the field name (bit 31: in the common-string buffer)
    int32_t  m_ByteSize;    // bytes in the stream; -1 when it varies
    int32_t  m_Index;       // running field number in declaration order, or -1
    uint32_t m_MetaFlag;    // TransferMetaFlags
};
static_assert(sizeof(TypeTreeNode) == 24, "the flat stored form is 24 bytes a node");

enum : uint32_t { kCommonStringBit = 0x80000000u };

class TypeTreeIterator;

// The serialized layout of one class: nodes in depth-first pre-order (node 0 is the root), the
// tree's own zero-terminated names, and the byte offset of each node's data inside the object
// (-1 where unknown; bit 31 for a field of the script object's managed part).
class TypeTree
{
public:
    explicit TypeTree(MemLabelId label = kMemTypeTree);     // one root node: version 1, size -1, index -1

    TypeTreeIterator Root() const;                          // empty for a tree without nodes
    size_t          AddChildNode(size_t parent);            // a new last child of parent; its position
    // The offset that names text: bit 31 | the common offset for a common string, else an equal
    // string of the tree's own buffer, else the text appended to it.
    uint32_t        InternString(const char* text);
    void            SetByteOffset(size_t position, uint32_t offset);  // grows the table with -1
    // The text at a string offset; "" for an offset outside its buffer.
    const char*     GetString(uint32_t offset) const;

    size_t          NodeCount() const                       { return m_Nodes.size(); }
    TypeTreeNode&   GetNode(size_t position)                { return m_Nodes[position]; }
    const TypeTreeNode& GetNode(size_t position) const      { return m_Nodes[position]; }
    dynamic_array<TypeTreeNode>& Nodes()                    { return m_Nodes; }
    const dynamic_array<TypeTreeNode>& Nodes() const        { return m_Nodes; }
    dynamic_array<char>& StringBuffer()                     { return m_StringBuffer; }
    const dynamic_array<char>& StringBuffer() const         { return m_StringBuffer; }
    const dynamic_array<uint32_t>& ByteOffsets() const      { return m_ByteOffsets; }
    void            ClearByteOffsets()                      { m_ByteOffsets.clear(); }

private:
    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char>         m_StringBuffer;
    dynamic_array<uint32_t>     m_ByteOffsets;
};

// A position in a tree; the empty iterator has no tree.
class TypeTreeIterator
{
public:
    TypeTreeIterator() : m_Tree(nullptr), m_Position(0) {}
    TypeTreeIterator(const TypeTree* tree, size_t position) : m_Tree(tree), m_Position(position) {}

    bool                IsNull() const      { return m_Tree == nullptr; }
    const TypeTreeNode& GetNode() const     { return m_Tree->GetNode(m_Position); }
    size_t              GetPosition() const { return m_Position; }
    const TypeTree*     GetTree() const     { return m_Tree; }
    TypeTreeIterator    Children() const;   // the first child, or empty
    TypeTreeIterator    Next() const;       // the next sibling, or empty when the parent's children end
    TypeTreeIterator    Parent() const;     // the parent, or empty for the root
    TypeTreeIterator    Last() const;       // the last sibling from here
    const char*         Type() const        { return m_Tree->GetString(GetNode().m_Type); }
    const char*         Name() const        { return m_Tree->GetString(GetNode().m_Name); }
    int32_t             GetByteOffset() const;  // -1 when the table does not cover the node

private:
    const TypeTree* m_Tree;
    size_t          m_Position;
};

// Whether two subtrees describe the same stream layout: equal byte size, version, name, type name
// and kAlignBytesFlag, and pairwise compatible children of the same count.
bool IsStreamedBinaryCompatible(TypeTreeIterator a, TypeTreeIterator b);

// Appends one line per node of the subtree in pre-order, indented by depth tabs.
void DebugPrint(TypeTreeIterator it, TolvaStr& out, int depth = 0);

// Reads a stored tree from [cursor, end) and advances cursor: the flat form for file format
// versions 10 and 12 and above, the recursive form for the others; swap reads big-endian data.
// False, with the tree unspecified, when the data is malformed or runs past end.
bool ReadTypeTree(TypeTree& tree, const uint8_t*& cursor, const uint8_t* end, int formatVersion, bool swap);
