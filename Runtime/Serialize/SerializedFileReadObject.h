#pragma once

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"

// Reading one object of a serialized file. Serialization sits below the object model, so this is
// a template over the object type, which provides:
//   VirtualRedirectTransfer(kind&)  for SafeBinaryRead, StreamedBinaryRead<0>, <1> and ProxyTransfer
//   Reset()                         run before a read guided by the stored type tree
//   SetIsPersistent(bool), GetMemoryLabel(), GetHideFlags(), SetHideFlagsObjectOnly(int)
//   static ClassIDToString(int)     the class name for layout mismatch messages
// describeScript, when given, names a script behaviour's script ("" when it is not loaded).

namespace SerializedFileRead
{
enum : int32_t { kScriptBehaviourClassID = 114, kAllHideFlags = 63 };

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
    {
        TolvaStr name;
        if (entry->classID == SerializedFileRead::kScriptBehaviourClassID)
            name = describeScript != nullptr ? describeScript(object) : TolvaStr();
        else
            name = ObjectT::ClassIDToString(entry->classID);
        ReportLayoutMismatch(entry->classID, name, consumed, size);
    }

    *storedTree = type.typeTree.get();
    if (m_Options & kBuiltinResourcesFileOption)
        object.SetHideFlagsObjectOnly(object.GetHideFlags() | SerializedFileRead::kAllHideFlags);
}
