#pragma once

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"

// Reading objects of a serialized file, one at a time or a run of them. Serialization sits below
// the object model, so this is a template over the object type, which provides:
//   VirtualRedirectTransfer(kind&)  for SafeBinaryRead, StreamedBinaryRead<0>, <1> and ProxyTransfer
//   Reset()                         run before a read guided by the stored type tree
//   SetIsPersistent(bool), GetMemoryLabel(), GetHideFlags(), SetHideFlagsObjectOnly(int)
//   static ClassIDToString(int)     the class name for layout mismatch messages
// describeScript, when given, names a script behaviour's script ("" when it is not loaded).

namespace SerializedFileRead
{
enum : int32_t { kScriptBehaviourClassID = 114, kAllHideFlags = 63 };

// The layout mismatch of an object read, named by its class or, for a script behaviour, its script.
template<class ObjectT>
void ReportLayoutMismatchOf(const SerializedObjectEntry& entry, ObjectT& object, TolvaStr (*describeScript)(ObjectT&),
                            size_t consumed, size_t size)
{
    TolvaStr name;
    if (entry.classID == kScriptBehaviourClassID)
        name = describeScript != nullptr ? describeScript(object) : TolvaStr();
    else
        name = ObjectT::ClassIDToString(entry.classID);
    SerializedFile::ReportLayoutMismatch(entry.classID, name, consumed, size);
}

template<class ObjectT, class ReaderT>
size_t ReadStreamed(ReaderT& reader, CacheReaderBase& source, size_t position, size_t size, TransferInstructionFlags flags, ObjectT& object)
{
    reader.SetFlags(flags);
    reader.SetMemoryLabel(object.GetMemoryLabel());
    reader.GetCachedReader().InitRead(source, position, size);
    object.VirtualRedirectTransfer(reader);
    return reader.GetCachedReader().End() - position;
}
}

template<class ObjectT>
void SerializedFile::ReadObject(int64_t localIdentifierInFile, int readMode, bool persistent, const TypeTree** storedTree,
                                bool* usedSafeRead, ObjectT& object, TolvaStr (*describeScript)(ObjectT&))
{
    *usedSafeRead = false;
    const SerializedObjectEntry* entry = FindObject(localIdentifierInFile);
    if (entry == nullptr)
        return;
    AutoHideAllocationRoot hideRoot;
    SerializedTypeEntry& type = m_Types[entry->typeID];

    // Compare the stored layout with the running class once per type.
    if (m_EnableTypeTree && type.layoutMatch == -1 && int32_t(entry->classID) == entry->typeID)
    {
        TypeTree running(kMemTypeTree);
        BuildTypeTreeForObject(object, running, TransferInstructionFlags(m_Options | kNoNonCriticalMetaFlags), 0);
        type.layoutMatch = type.typeTree && IsStreamedBinaryCompatible(type.typeTree->Root(), running.Root()) ? 0 : 1;
    }

    uint32_t flags = m_Options | kNeedsInstanceIDRemapping;
    if (m_BigEndian)
        flags |= kConvertEndianess;
    if (readMode == 1)
        flags |= kSerializedFileReadMode1;
    object.SetIsPersistent(persistent);
    const size_t position = size_t(m_ReadOffset) + entry->byteStart;
    const size_t size = entry->byteSize;

    size_t consumed = 0;
    bool mismatch = false;
    if (type.typeTree && type.layoutMatch != 0)
    {
        SafeBinaryRead reader;
        reader.Init(type.typeTree->Root(), position, size, TransferInstructionFlags(flags), object.GetMemoryLabel())
            .InitRead(*m_Reader, position, size);
        object.Reset();
        object.VirtualRedirectTransfer(reader);
        consumed = reader.GetCachedReader().End() - position;
        mismatch = consumed > size;    // fewer bytes: stored fields the class no longer has
        *usedSafeRead = true;
    }
    else
    {
        if (m_BigEndian)
        {
            StreamedBinaryRead<1> reader;
            consumed = SerializedFileRead::ReadStreamed(reader, *m_Reader, position, size, TransferInstructionFlags(flags), object);
        }
        else
        {
            StreamedBinaryRead<0> reader;
            reader.GetCachedReader().InitResourceImages(m_ResourceImages);
            consumed = SerializedFileRead::ReadStreamed(reader, *m_Reader, position, size, TransferInstructionFlags(flags), object);
        }
        mismatch = consumed != size;
    }
    if (mismatch)
        SerializedFileRead::ReportLayoutMismatchOf(*entry, object, describeScript, consumed, size);

    *storedTree = type.typeTree.get();
    if (m_Options & kBuiltinResourcesFileOption)
        object.SetHideFlagsObjectOnly(object.GetHideFlags() | SerializedFileRead::kAllHideFlags);
}

// Reads objects of one file one after another, each as SerializedFile::ReadObject reads it, with
// one streamed reader: an object that starts in the block the one before it ended in is read
// without locking that block again, and a run of one type looks the type up once. An object read
// through its stored type tree or in the other byte order, or whose type's layout is not compared
// yet, is read by ReadObject. The allocation root stays hidden while the reads exist; the block
// held between two reads is let go at destruction, and nothing else reads the file meanwhile.
template<class ObjectT>
class SerializedFileObjectReads
{
public:
    explicit SerializedFileObjectReads(SerializedFile& file) : m_File(file)
    {
        m_Reader.GetCachedReader().InitResourceImages(file.m_ResourceImages);
    }
    ~SerializedFileObjectReads() { LetBlockGo(); }
    SerializedFileObjectReads(const SerializedFileObjectReads&) = delete;
    SerializedFileObjectReads& operator=(const SerializedFileObjectReads&) = delete;

    void Read(int64_t localIdentifierInFile, int readMode, bool persistent, const TypeTree** storedTree, bool* usedSafeRead,
              ObjectT& object, TolvaStr (*describeScript)(ObjectT&) = nullptr)
    {
        const SerializedObjectEntry* entry = m_File.FindObject(localIdentifierInFile);
        if (entry == nullptr)
        {
            *usedSafeRead = false;
            return;
        }
        if (m_Type == nullptr || entry->typeID != m_TypeID)
        {
            m_TypeID = entry->typeID;
            m_Type = &m_File.m_Types[entry->typeID];
        }
        const SerializedTypeEntry& type = *m_Type;
        const bool uncompared = m_File.m_EnableTypeTree && type.layoutMatch == -1 && int32_t(entry->classID) == entry->typeID;
        if (m_File.m_BigEndian || uncompared || (type.typeTree && type.layoutMatch != 0))
        {
            LetBlockGo();
            m_File.ReadObject(localIdentifierInFile, readMode, persistent, storedTree, usedSafeRead, object, describeScript);
            return;
        }
        *usedSafeRead = false;
        uint32_t flags = m_File.m_Options | kNeedsInstanceIDRemapping;
        if (readMode == 1)
            flags |= kSerializedFileReadMode1;
        SerializedFile::SetObjectPersistent(object, persistent);
        const size_t position = size_t(m_File.m_ReadOffset) + entry->byteStart;
        const size_t size = entry->byteSize;
        m_Reader.SetFlags(TransferInstructionFlags(flags));
        m_Reader.SetMemoryLabel(object.GetMemoryLabel());
        m_Reader.SetUserData(nullptr);
        CachedReader& cache = m_Reader.GetCachedReader();
        if (m_Bound)
            cache.Rebind(position, size);
        else
            cache.InitRead(*m_File.m_Reader, position, size);
        m_Bound = true;
        object.VirtualRedirectTransfer(m_Reader);
        const size_t consumed = cache.EndKeepingBlock() - position;
        if (consumed != size)
            SerializedFileRead::ReportLayoutMismatchOf(*entry, object, describeScript, consumed, size);
        *storedTree = type.typeTree.get();
        if (m_File.m_Options & SerializedFile::kBuiltinResourcesFileOption)
            object.SetHideFlagsObjectOnly(object.GetHideFlags() | SerializedFileRead::kAllHideFlags);
    }

private:
    void LetBlockGo()
    {
        if (m_Bound)
            m_Reader.GetCachedReader().End();
        m_Bound = false;
    }

    SerializedFile& m_File;
    AutoHideAllocationRoot m_HideRoot;
    StreamedBinaryRead<0> m_Reader;
    bool m_Bound = false;                       // a block is held from the read before
    int32_t m_TypeID = 0;
    SerializedTypeEntry* m_Type = nullptr;      // the entry of m_TypeID
};
