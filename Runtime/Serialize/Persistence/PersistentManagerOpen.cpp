/*
 * Opens serialized files into stream slots and answers questions about the objects in them without
 * loading those objects. A path is turned into a stream index, and the slot at that index opens
 * its file when a query first needs it; OpenExternalStream fills a slot ahead of time from a
 * location the caller supplies. The outcome of an open stays in the slot, where
 * GetLoadErrorMessage reads it. Slots are shared state under the main lock: most queries take it
 * themselves, but GetSerializedFile and GetLoadErrorMessage do not, so their callers must hold it.
 */
#include "Runtime/Serialize/Persistence/PersistentManager.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/Persistence/PersistenceMarkers.h"
#include "Runtime/Serialize/Persistence/StoredPathPolicy.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <algorithm>

namespace
{
// Classes this system can produce.
bool IsProducibleClass(int32_t classID)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    // The null test has to come first, as an ID that belongs to no registered class has no type
    // record to look at.
    return rtti != nullptr && !rtti->isAbstract && rtti->factory != nullptr;
}
}

// Returns the opened file or null and sets result in both cases, so the caller can keep the reason
// for a failure. A file that fails to open is released here, and the caller never gets to own it.
SerializedFile* PersistentManager::OpenFile(const TolvaStr& location, uint32_t options, uint32_t readOffset,
                                            int64_t endOffset, int32_t& result, const ResourceImageGroup& resourceImages)
{
    SerializedFile* file = new SerializedFile();   // Release deletes it
    result = file->OpenForReading(location, FileCacherRead::kSerializedFileBlockSize, options, readOffset, endOffset, resourceImages);
    if (result == SerializedFile::kOpened)
        return file;
    file->Release();
    return nullptr;
}

// Returns the slot whether or not the open worked, so callers must test slot.file. The index is
// not checked here and has to be valid. A failed open leaves the file null, which means that the
// next call tries again.
StreamSlot& PersistentManager::OpenStreamOnDemand(int streamIndex)
{
    StreamSlot& slot = m_Streams[streamIndex];
    if (slot.file != nullptr)
        return slot;
    ProfilerAutoSample sample(&gLoadFileHeadersMarker);
    const TolvaStr path = StreamIndexToPath(streamIndex);
    if (path.empty())
        return slot;
    const TolvaStr location = RemapToAbsolutePath(path);
    // A missing file is not an error: openResult stays as it was, and no message is made from it.
    if (!FileExists(location))
        return slot;
    // The option depends on the path that was asked for, not on the remapped location. Another
    // name remapped to the same file opens it without the option.
    const uint32_t options = IsBuiltinResourcesPath(path) ? uint32_t(SerializedFile::kBuiltinResourcesFileOption) : 0u;
    // The companion images are only found here; their bytes are read when objects ask for them.
    slot.file = OpenFile(location, options, 0, -1, slot.openResult, FindResourceImages(location));
    if (slot.file == nullptr)
        return slot;
    BuildFileNameSpace(slot, streamIndex);
    return slot;
}

// Returns false when the slot already has a file, when nothing exists at location, or when the
// open fails. The path is registered before these checks, so it keeps its stream index even after
// a failure.
bool PersistentManager::OpenExternalStream(const TolvaStr& path, const TolvaStr& location, uint32_t options, uint32_t readOffset,
                                           int64_t endOffset)
{
    ProfilerAutoSample sample(&gLoadFileHeadersMarker);
    MainLockScope lock(*this);
    const int index = PathToStreamIndex(path, true);
    StreamSlot& slot = m_Streams[index];
    if (slot.file != nullptr)
    {
        ErrorString("Tryng to load a stream which is already loaded.");
        return false;
    }
    if (!FileExists(location))
        return false;
    slot.file = OpenFile(location, options, readOffset, endOffset, slot.openResult);
    if (slot.file == nullptr)
        return false;
    slot.file->m_IsExternalStream = true;
    BuildFileNameSpace(slot, index);
    // Taken while the main lock is held. Code that holds this lock must not wait for the main
    // lock, or the two could block each other. The path is recorded only now, so failed opens
    // leave no mark.
    Mutex::AutoLock paths(m_ExternalPathsLock);
    m_ExternallyOpenedPaths.insert(path);
    return true;
}

// Needs just the small path lock, so a caller does not have to wait for a load that holds the main
// lock.
bool PersistentManager::WasOpenedExternally(const TolvaStr& path)
{
    Mutex::AutoLock paths(m_ExternalPathsLock);
    return m_ExternallyOpenedPaths.count(path) != 0;
}

// Tries the open itself, so the answer does not depend on an earlier query. An empty string covers
// both an opened file and one that does not exist.
TolvaStr PersistentManager::GetLoadErrorMessage(const TolvaStr& path)
{
    const StreamSlot& slot = OpenStreamOnDemand(PathToStreamIndex(path, true));
    if (slot.openResult == SerializedFile::kNewerVersion)
        return Format("Failed to load '%s' because its serialized file version is higher than what this version of Tolva supports.",
                      path.c_str());
    if (slot.openResult == SerializedFile::kUnreadable)
        return Format("Unknown error occurred while loading '%s'.", path.c_str());
    return TolvaStr();
}

SerializedFile* PersistentManager::GetSerializedFile(const TolvaStr& path)
{
    return OpenStreamOnDemand(PathToStreamIndex(path, true)).file;
}

SerializedFile* PersistentManager::GetFileIfObjectAvailable(int streamIndex, int64_t localIdentifier)
{
    // An index of -1, the answer for a path that has none, ends here before it can reach the
    // slots.
    if (streamIndex < 0 || size_t(streamIndex) >= m_Streams.size())
        return nullptr;
    const StreamSlot& slot = OpenStreamOnDemand(streamIndex);
    if (slot.file == nullptr || !slot.file->HasObject(localIdentifier) || slot.IsDestroyed(localIdentifier))
        return nullptr;
    return slot.file;
}

// Gives -1 alike for an ID without a mapping, a file that is missing or cannot be opened, and an
// object that is absent or destroyed. A stored class is returned even if it cannot be produced.
int PersistentManager::GetSerializedClassID(int instanceID)
{
    MainLockScope lock(*this);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return -1;
    SerializedFile* file = GetFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    return file != nullptr ? file->GetObjectClassID(identifier.localIdentifierInFile) : -1;
}

int PersistentManager::GetSerializedClassIDFromPath(const TolvaStr& path, int64_t localIdentifier)
{
    MainLockScope lock(*this);
    SerializedFile* file = GetFileIfObjectAvailable(PathToStreamIndex(path, true), localIdentifier);
    return file != nullptr ? file->GetObjectClassID(localIdentifier) : -1;
}

// Adds a class check to GetSerializedClassID: unknown and abstract classes count as unavailable.
// It does not ask for a factory, as the listing through IsProducibleClass does.
bool PersistentManager::IsObjectAvailable(int instanceID)
{
    ProfilerAutoSample sample(&gIsObjectAvailableMarker, instanceID);
    const int classID = GetSerializedClassID(instanceID);
    if (classID == -1)
        return false;
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    return rtti != nullptr && !rtti->isAbstract;
}

// Appends to the array and keeps what is already in it. The caller must hold the main lock.
void PersistentManager::ListLiveLocalIDsLocked(int streamIndex, dynamic_array<int64_t>& localIdentifiers)
{
    const StreamSlot& slot = OpenStreamOnDemand(streamIndex);
    if (slot.file == nullptr)
        return;
    const size_t start = localIdentifiers.size();
    slot.file->CollectProducibleObjectIDs(localIdentifiers, IsProducibleClass);
    if (slot.HasDestroyedObjects())
    {
        // Computed after the append, which may have moved the storage. With 3 entries present, 4
        // appended and one of those destroyed, the filter runs over the last 4 and the array
        // shrinks to 6.
        int64_t* const begin = localIdentifiers.begin() + start;
        int64_t* const kept = std::remove_if(begin, localIdentifiers.end(), [&slot](int64_t id) { return slot.IsDestroyed(id); });
        localIdentifiers.resize_uninitialized(size_t(kept - localIdentifiers.begin()));
    }
}

void PersistentManager::ListLiveLocalIDs(const TolvaStr& path, dynamic_array<int64_t>& localIdentifiers)
{
    MainLockScope lock(*this);
    ListLiveLocalIDsLocked(PathToStreamIndex(path, true), localIdentifiers);
}

void PersistentManager::ListObjectsOfFile(const TolvaStr& path, dynamic_array<int64_t>& localIdentifiers, dynamic_array<int32_t>& classIDs)
{
    MainLockScope lock(*this);
    const int index = PathToStreamIndex(path, true);
    dynamic_array<int64_t> live(kMemTempAlloc);
    ListLiveLocalIDsLocked(index, live);
    // May be null, but then the live list is empty and the loop below does not touch it.
    SerializedFile* file = m_Streams[index].file;
    localIdentifiers.reserve(localIdentifiers.size() + live.size());
    classIDs.reserve(classIDs.size() + live.size());
    for (int64_t id : live)
    {
        localIdentifiers.push_back(id);
        classIDs.push_back(file->GetObjectClassID(id));
    }
}

// Does not open anything: a stream whose file is not open yet gives null, just like a kind of
// image the file lacks.
const ResourceImage* PersistentManager::GetResourceImage(int streamIndex, int kind)
{
    MainLockScope lock(*this);
    if (streamIndex < 0 || size_t(streamIndex) >= m_Streams.size() || m_Streams[streamIndex].file == nullptr)
        return nullptr;
    return m_Streams[streamIndex].file->GetResourceImages().Get(kind);
}
