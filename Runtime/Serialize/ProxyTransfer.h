#pragma once

#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

// Builds the type tree of a class by running its Transfer without touching any data: every field
// becomes a node with its name, type name, meta flags (inherited from its parent, all but
// kChildAlignBytesFlag), byte size and version, and, when the object's memory range is known,
// the field's byte offset inside the object.
class ProxyTransfer : public TransferBase
{
public:
    // objectData/objectSize: the object's memory, for byte offsets (null for none).
    ProxyTransfer(TypeTree& tree, TransferInstructionFlags flags, const void* objectData, size_t objectSize);

    // A second range (a script component's managed part) whose fields get offsets with bit 31.
    void SetScriptingObject(const void* data, size_t size)  { m_ScriptData = static_cast<const uint8_t*>(data); m_ScriptSize = size; }

    void BeginTransfer(const char* name, const char* typeName, const void* data, TransferMetaFlags metaFlags);
    void EndTransfer();                             // back to the parent, folding the size into it
    void BeginArrayTransfer(const char* name, const char* typeName, int32_t& size, TransferMetaFlags metaFlags);
    void EndArrayTransfer();

    void SetVersion(int version);                   // the current node's version
    void AddMetaFlag(TransferMetaFlags flag);       // onto the current node
    void Align();                                   // marks the last declared field as aligned
    bool NeedNonCriticalMetaFlags() const           { return (m_Flags & kNoNonCriticalMetaFlags) == 0; }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), metaFlags);
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        BeginTransfer(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }
    template<class T>
    void TransferBasicData(T&)                      { CurrentNode().m_ByteSize = int32_t(sizeof(T)); }

    // "Array" (array) > "size" ("int") and one "data" element.
    template<class Container>
    void TransferSTLStyleArray(Container&, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        typedef typename SerializeTraits<Container>::element_type Element;
        Element element = Element();
        int32_t size = 0;
        BeginArrayTransfer("Array", "Array", size, metaFlags);
        Transfer(element, "data");
        EndArrayTransfer();
    }

    // "m_FileID" ("int") and "m_PathID" ("SInt64"), both with kTransferHideInEditor: 12 bytes.
    void TransferPPtr(int32_t&);
    // "TypelessData" (array) > "size" ("int") and "data" ("UInt8"), then Align.
    void TransferTypeless(uint32_t* byteCount, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags);
    void TransferTypelessData(uint32_t, const void*, TransferMetaFlags = kNoTransferFlags) {}
    void TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*, uint32_t) { Transfer(info, name); }

private:
    static const size_t kNoNode = size_t(-1);
    TypeTreeNode& CurrentNode()                     { return m_Tree.GetNode(m_Current); }

    TypeTree&       m_Tree;
    size_t          m_Current;
    const uint8_t*  m_ObjectData;
    size_t          m_ObjectSize;
    const uint8_t*  m_ScriptData;
    size_t          m_ScriptSize;
    int32_t         m_NextIndex;
};
