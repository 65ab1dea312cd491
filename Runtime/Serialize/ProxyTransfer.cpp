#include "Runtime/Serialize/ProxyTransfer.h"

ProxyTransfer::ProxyTransfer(TypeTree& tree, TransferInstructionFlags flags, const void* objectData, size_t objectSize)
    : m_Tree(tree), m_Current(kNoNode), m_ObjectData(static_cast<const uint8_t*>(objectData)), m_ObjectSize(objectSize),
      m_ScriptData(nullptr), m_ScriptSize(0), m_NextIndex(0)
{
    m_Flags = flags;
}

void ProxyTransfer::BeginTransfer(const char* name, const char* typeName, const void* data, TransferMetaFlags metaFlags)
{
    size_t position = 0;
    if (m_Current == kNoNode)
        m_Tree.GetNode(0).m_MetaFlag = metaFlags;
    else
    {
        const uint32_t inherited = (uint32_t(metaFlags) | CurrentNode().m_MetaFlag) & ~uint32_t(kChildAlignBytesFlag);
        position = m_Tree.AddChildNode(m_Current);
        m_Tree.GetNode(position).m_MetaFlag = inherited;
    }
    const uint32_t nameOffset = m_Tree.InternString(name);
    const uint32_t typeOffset = m_Tree.InternString(typeName);
    TypeTreeNode& node = m_Tree.GetNode(position);
    node.m_Name = nameOffset;
    node.m_Type = typeOffset;
    node.m_ByteSize = 0;
    if ((m_Flags & kUnindexedFlaggedFields) && (node.m_MetaFlag & kUnindexedFieldFlag))
        node.m_Index = -1;
    else
        node.m_Index = m_NextIndex++;

    const uint8_t* field = static_cast<const uint8_t*>(data);
    if (m_ObjectData != nullptr && field != nullptr)
    {
        if (field >= m_ObjectData && field < m_ObjectData + m_ObjectSize)
            m_Tree.SetByteOffset(position, uint32_t(field - m_ObjectData));
        else if (m_ScriptData != nullptr && field >= m_ScriptData && field < m_ScriptData + m_ScriptSize)
            m_Tree.SetByteOffset(position, uint32_t(field - m_ScriptData) | 0x80000000u);
    }
    m_Current = position;
}

void ProxyTransfer::EndTransfer()
{
    const TypeTreeNode child = CurrentNode();
    const TypeTreeIterator parent = TypeTreeIterator(&m_Tree, m_Current).Parent();
    if (parent.IsNull())
    {
        m_Current = kNoNode;
        return;
    }
    m_Current = parent.GetPosition();
    TypeTreeNode& node = CurrentNode();
    node.m_ByteSize = node.m_ByteSize != -1 && child.m_ByteSize != -1 ? node.m_ByteSize + child.m_ByteSize : -1;
    if (child.m_MetaFlag & kChildAlignBytesFlag)
        node.m_MetaFlag |= kChildAlignBytesFlag;
}

void ProxyTransfer::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size, TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    CurrentNode().m_IsArray = 1;
    Transfer(size, "size");
}

void ProxyTransfer::EndArrayTransfer()
{
    CurrentNode().m_ByteSize = -1;
    EndTransfer();
}

void ProxyTransfer::SetVersion(int version)
{
    CurrentNode().m_Version = uint16_t(version);
}

void ProxyTransfer::AddMetaFlag(TransferMetaFlags flag)
{
    CurrentNode().m_MetaFlag |= flag;
}

void ProxyTransfer::Align()
{
    // Everything after the current node was built inside it: its last child is the last node
    // one level deeper.
    const uint8_t childLevel = uint8_t(CurrentNode().m_Level + 1);
    for (size_t i = m_Tree.NodeCount(); i-- > m_Current + 1;)
        if (m_Tree.GetNode(i).m_Level == childLevel)
        {
            m_Tree.GetNode(i).m_MetaFlag |= kAlignBytesFlag;
            CurrentNode().m_MetaFlag |= kChildAlignBytesFlag;
            return;
        }
}

void ProxyTransfer::TransferPPtr(int32_t&)
{
    int32_t fileID = 0;
    int64_t pathID = 0;
    Transfer(fileID, "m_FileID", kTransferHideInEditor);
    Transfer(pathID, "m_PathID", kTransferHideInEditor);
}

void ProxyTransfer::TransferTypeless(uint32_t*, const char* name, TransferMetaFlags metaFlags)
{
    int32_t size = 0;
    uint8_t element = 0;
    BeginArrayTransfer(name, "TypelessData", size, metaFlags);
    Transfer(element, "data", metaFlags);
    EndArrayTransfer();
    Align();
}
