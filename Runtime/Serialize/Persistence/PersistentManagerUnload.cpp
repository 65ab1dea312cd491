/*
 * Closes streams, detaches objects from their files and reads a live object again from disk.
 * Closing a stream leaves the remapper alone, so instance IDs keep their mapping and the file can
 * be reopened on demand. Detaching removes the mapping and leaves the stream open. The two meet in
 * the stream slot, whose list of destroyed objects keeps UnloadUnusedStreams from closing the
 * file.
 */
#include "Runtime/Serialize/Persistence/PersistentManager.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/Persistence/PersistenceMarkers.h"
#include "Runtime/Serialize/SerializedFileReadObject.h"

// The caller holds the main lock. The slot is emptied but stays in m_Streams, so the file indices
// stored in the remapper remain valid.
void PersistentManager::CloseStream(int streamIndex)
{
    m_Streams[streamIndex].Release();
    m_GlobalToLocal[streamIndex].Clear();
    m_LocalToGlobal[streamIndex].Clear();
}

void PersistentManager::UnloadStream(const TolvaStr& path)
{
    MainLockScope lock(*this);
    const int index = PathToStreamIndex(path, false);
    if (index == -1 || m_Streams[index].file == nullptr)
        return;
    CloseStream(index);
    // Taken inside the main lock; code that needs both must keep this order.
    Mutex::AutoLock paths(m_ExternalPathsLock);
    m_ExternallyOpenedPaths.erase(path);
}

void PersistentManager::UnloadUnusedStreams()
{
    MainLockScope lock(*this);
    int unloaded = 0, stillLoaded = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        const StreamSlot& slot = m_Streams[i];
        if (slot.file == nullptr)
            continue;
        // The destroyed list lives in the slot. Closing the file would lose it, and the file would
        // offer those objects again.
        if (slot.file->m_IsExternalStream || slot.HasDestroyedObjects())
        {
            ++stillLoaded;
            continue;
        }
        CloseStream(int(i));
        ++unloaded;
    }
    printf_console("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", unloaded, stillLoaded);
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    ProfilerAutoSample sample(&gMakeObjectUnpersistentMarker, instanceID);
    Object* object = Object::IDToPointer(instanceID);
    // An ID without a live object goes on, so an object can be detached without being loaded.
    if (object != nullptr && !object->IsPersistent())
        return;
    MainLockScope lock(*this);
    if (mode == kUnpersistAndMarkDestroyed)
    {
        SerializedObjectIdentifier identifier;
        // Has to come before RemoveInstanceID, which erases the identifier looked up here.
        if (m_Remapper->InstanceIDToIdentifier(instanceID, identifier) && identifier.serializedFileIndex != -1)
        {
            StreamSlot& slot = OpenStreamOnDemand(identifier.serializedFileIndex);
            if (slot.file != nullptr)
                slot.AddDestroyedObject(identifier.localIdentifierInFile);
        }
    }
    m_Remapper->RemoveInstanceID(instanceID);
    if (object != nullptr)
        object->SetIsPersistent(false);
}

bool PersistentManager::ReloadFromDisk(Object* object)
{
    ProfilerAutoSample sample(&gReadObjectMarker, object->GetInstanceID());
    MainLockScope lock(*this);
    // m_ActiveReadFileIndex holds one file at a time, so a nested reload would overwrite it.
    if (IsInsideRead())
    {
        ReportRecursiveRead();
        return false;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(object->GetInstanceID(), identifier))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk", object->GetInstanceID());
        return false;
    }
    SerializedFile* file = GetFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", object->GetInstanceID());
        return false;
    }
    const TypeTree* tree = nullptr;
    bool readWithTypeTree = false;
    m_ActiveReadFileIndex = identifier.serializedFileIndex;
    // Reads into the existing object, so pointers to it stay valid.
    file->ReadObject(identifier.localIdentifierInFile, 1, true, &tree, &readWithTypeTree, *object, DescribeScript);
    CallAwakeFromLoadThreaded(*object);
    // Reset before AwakeFromLoad, which therefore runs outside the active read.
    m_ActiveReadFileIndex = -1;
    {
        ProfilerAutoSample awake(&gAwakeFromLoadMarker, object->GetInstanceID());
        object->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    }
    IntegrateAllActivationEntries();
    return true;
}
