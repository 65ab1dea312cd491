#pragma once

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferStringUtility.h"

#include <set>

// Operations built from the transfer kinds. Serialization sits below the object model, so they
// are templates over the object type, which provides:
//   VirtualRedirectTransfer(kind&)  for StreamedBinaryWrite<0>, StreamedBinaryRead<0>, ProxyTransfer, RemapPPtrTransfer
//   GetMemoryLabel()                the label the object's fields allocate under while reading
//   GetClassID()                    for CopySerializedData

// Writes the object's state into bytes (replacing its contents) with StreamedBinaryWrite<0>.
template<class ObjectT>
void WriteObjectToBytes(ObjectT& object, dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags)
{
    {
        dynamic_array<uint8_t> empty(bytes.get_label());
        bytes.swap(empty);
    }
    ByteArrayCacheWriter sink(bytes);
    StreamedBinaryWrite<0> writer;
    CachedWriter& cache = writer.Init(flags, BuildTargetSelection::NoTarget());
    cache.InitWrite(sink);
    object.VirtualRedirectTransfer(writer);
    const size_t written = cache.GetPosition();
    if (!cache.CompleteWriting() || bytes.size() != written)
        ErrorString("Error while writing serialized data.");
}

// Reads the object's state from bytes with StreamedBinaryRead<0>, allocating under its label.
template<class ObjectT>
void ReadObjectFromBytes(ObjectT& object, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags)
{
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<0> reader;
    reader.SetFlags(flags);
    reader.SetMemoryLabel(object.GetMemoryLabel());
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    if (bytes.size() < reader.GetCachedReader().End())
        ErrorString("Error while reading serialized data.");
}

// Builds the object's type tree into tree; objectSize is its class's registered size, and a
// script component passes its managed object's range so script fields get offsets too.
template<class ObjectT>
void BuildTypeTreeForObject(ObjectT& object, TypeTree& tree, TransferInstructionFlags flags, size_t objectSize,
                            const void* scriptingData = nullptr, size_t scriptingSize = 0)
{
    tree = TypeTree(kMemTypeTree);
    ProxyTransfer proxy(tree, flags, &object, objectSize);
    if (scriptingData != nullptr)
        proxy.SetScriptingObject(scriptingData, scriptingSize);
    object.VirtualRedirectTransfer(proxy);
}

// Copies every serialized field of source into destination through a temporary byte array with
// kCopyTransfer, so the destination keeps the links that tie it to its own place. Objects whose
// layout differs per instance pass both type trees (built with kCopyTransfer); incompatible
// trees or different classes log "Source and Destination Types do not match", change nothing and
// answer false. The caller then awakens the destination as a copy.
template<class ObjectT>
bool CopySerializedData(ObjectT& source, ObjectT& destination, const TypeTree* sourceTree = nullptr, const TypeTree* destinationTree = nullptr)
{
    if (source.GetClassID() != destination.GetClassID() ||
        (sourceTree != nullptr && destinationTree != nullptr && !IsStreamedBinaryCompatible(sourceTree->Root(), destinationTree->Root())))
    {
        ErrorString("Source and Destination Types do not match");
        return false;
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, kCopyTransfer);
    ReadObjectFromBytes(destination, bytes, kCopyTransfer);
    return true;
}

// Collects every instance ID reachable from a root through references declared with
// kStrongReferenceFlag. resolve(instanceID) answers the object (loading it when needed) or null.
template<class ObjectT, class Resolve>
class StrongReferenceCollector : public GenerateIDFunctor
{
public:
    StrongReferenceCollector(std::set<int32_t>& collected, Resolve& resolve) : m_Collected(collected), m_Resolve(resolve) {}

    // Inserts id and visits its object the first time it is seen.
    void Visit(int32_t id)
    {
        ObjectT* object = m_Resolve(id);
        if (object == nullptr || !m_Collected.insert(id).second)
            return;
        RemapPPtrTransfer remap(kNoTransferInstructionFlags, false);
        remap.SetGenerateIDFunctor(this);
        object->VirtualRedirectTransfer(remap);
    }
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags metaFlags) override
    {
        if (metaFlags & kStrongReferenceFlag)
            Visit(id);
        return id;
    }

private:
    std::set<int32_t>& m_Collected;
    Resolve& m_Resolve;
};

template<class ObjectT, class Resolve>
void CollectStronglyReferencedObjects(int32_t rootInstanceID, std::set<int32_t>& collected, Resolve resolve)
{
    StrongReferenceCollector<ObjectT, Resolve> collector(collected, resolve);
    collector.Visit(rootInstanceID);
}
