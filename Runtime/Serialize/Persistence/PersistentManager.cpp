/*
 * Keeps the tables that turn stored object references into instance IDs, and guards them with a
 * recursive main lock that records its owning thread. A path becomes a stream index through the
 * derived class's path layer, and that index selects a stream slot and two translation tables at
 * the same position. Building a file's name space enters its external references in those tables.
 * A reference read later goes from local file number to stream index, and the remapper turns that
 * index plus the local identifier into an instance ID.
 */
#include "Runtime/Serialize/Persistence/PersistentManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/Persistence/LoadingPausePoints.h"
#include "Runtime/Serialize/Persistence/PersistenceMarkers.h"
#include "Runtime/Serialize/Persistence/StoredPathPolicy.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <algorithm>

namespace
{
PersistentManager* gPersistentManager = nullptr;

const int kManagersLoadedInstanceID = 10000;

// Compares an entry with a bare path for the binary searches. It must fold case as the equality
// tests after those searches do, or present entries would be missed.
struct RemapPathLess
{
    bool operator()(const std::pair<TolvaStr, TolvaStr>& entry, const TolvaStr& path) const
    {
        return StrICmp(entry.first.c_str(), path.c_str()) < 0;
    }
};

// Tries the mutex first, so an uncontended lock, or a nested one by the thread that already holds
// it, takes no profiler sample. The pause point comes before the sample starts, which keeps time
// spent in a test hook out of the measured wait.
void LockWithMarker(Mutex& mutex, const ProfilerInformation& marker, const char* pausePoint)
{
    if (mutex.TryLock())
        return;
    if (pausePoint != nullptr)
        ReachLoadingPausePoint(pausePoint);
    ProfilerAutoSample sample(&marker);
    mutex.Lock();
}
}

bool PathLessCaseInsensitive::operator()(const TolvaStr& a, const TolvaStr& b) const
{
    return StrICmp(a.c_str(), b.c_str()) < 0;
}

PersistentManager* GetPersistentManagerPtr() { return gPersistentManager; }
PersistentManager& GetPersistentManager()    { return *gPersistentManager; }

PersistentManager::PersistentManager(const TolvaStr& dataFolder)
    : m_Remapper(TOLVA_NEW(Remapper, kMemSerialization)()),
      m_DataFolder(dataFolder),
      m_ActivationQueue(kMemSerialization)
{
    // The derived constructor has not run yet, so nothing called from here may use the path
    // layer's pure virtual methods.
    gPersistentManager = this;
    RegisterBuiltinSafeBinaryReadConverters();
    SetPersistentObjectSource(this);
    SetSerializedReferenceResolver(this);
}

PersistentManager::~PersistentManager()
{
    // Both hooks are removed before anything is freed, since a caller coming through them would
    // find released streams and a null remapper.
    SetSerializedReferenceResolver(nullptr);
    SetPersistentObjectSource(nullptr);
    {
        MainLockScope lock(*this);
        for (StreamSlot& slot : m_Streams)
            slot.Release();
        TOLVA_DELETE(m_Remapper, kMemSerialization);
        m_Remapper = nullptr;
        SafeBinaryRead::CleanupConverterTable();
    }
    // Objects read but never integrated belong to no one else: they are not in the instance-ID map.
    dynamic_array<Object*> unintegrated(kMemTempAlloc);
    // The objects are collected and the queue emptied before the first deletion, so no object is
    // deleted during the iteration or while still queued.
    m_ActivationQueue.ForEach([&unintegrated](const ActivationEntry& entry) { unintegrated.push_back(entry.object); });
    m_ActivationQueue.Clear();
    for (Object* object : unintegrated)
        DeleteObjectLocked(object);
    // A manager that has since become the global one stays in place.
    if (gPersistentManager == this)
        gPersistentManager = nullptr;
}

void PersistentManager::LockMain(bool stalledMarker)
{
    LockWithMarker(m_MainLock, stalledMarker ? gActivationQueueStalledMarker : gLockPersistentManagerMarker, "MainLock.Contended");
    // The depth counts nested locks by the owner. Going from 0 to 1 stores the thread ID; going
    // from 1 to 2 leaves it alone.
    if (m_MainLockDepth++ == 0)
        m_MainLockOwner.store(Thread::GetCurrentThreadID(), std::memory_order_relaxed);
}

void PersistentManager::UnlockMain()
{
    // The owner is cleared while the mutex is still held. After the unlock, this store could wipe
    // the ID of the next owner, which would then be told that it does not hold the lock.
    if (--m_MainLockDepth == 0)
        m_MainLockOwner.store(0, std::memory_order_relaxed);
    m_MainLock.Unlock();
}

void PersistentManager::LockActivationQueue(bool stalledMarker)
{
    LockWithMarker(m_ActivationQueueLock, stalledMarker ? gActivationQueueStalledMarker : gLockPersistentManagerMarker, nullptr);
}

void PersistentManager::Lock()   { LockMain(); }
void PersistentManager::Unlock() { UnlockMain(); }

bool PersistentManager::IsLockedByCurrentThread() const
{
    // Only the owner stores its own ID, so another thread can never read its own ID here by mistake.
    return m_MainLockOwner.load(std::memory_order_relaxed) == Thread::GetCurrentThreadID();
}

// All three containers grow together, so one stream index is valid in each. The deque keeps
// references to existing slots intact, but references into the two vectors may dangle after this
// call.
void PersistentManager::AppendStreamSlot()
{
    m_Streams.push_back(StreamSlot());
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

// Paths.

void PersistentManager::SetPathRemap(const TolvaStr& path, const TolvaStr& location)
{
    MainLockScope lock(*this);
    // The search yields the entry or the place where it belongs, so inserting there keeps the
    // order that later searches need. After "A.assets" is mapped, mapping "a.assets" elsewhere
    // changes nothing until the first mapping is removed with an empty location.
    std::vector<std::pair<TolvaStr, TolvaStr>>::iterator it =
        std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, RemapPathLess());
    const bool present = it != m_PathRemap.end() && StrICmp(it->first.c_str(), path.c_str()) == 0;
    if (location.empty())
    {
        if (present)
            m_PathRemap.erase(it);
    }
    else if (!present)
    {
        m_PathRemap.insert(it, std::make_pair(path, location));
    }
}

TolvaStr PersistentManager::RemapToAbsolutePath(const TolvaStr& path)
{
    {
        // The lock covers the table search alone. A mapped location is returned exactly as it was
        // given, without being made absolute.
        MainLockScope lock(*this);
        std::vector<std::pair<TolvaStr, TolvaStr>>::const_iterator it =
            std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, RemapPathLess());
        if (it != m_PathRemap.end() && StrICmp(it->first.c_str(), path.c_str()) == 0)
            return it->second;
    }
    if (!m_DataFolder.empty() && !path.empty() && !IsAbsoluteFilePath(path.c_str()))
        return AppendPathComponent(m_DataFolder, path);
    return MakeAbsolutePath(path);
}

bool PersistentManager::HasLoadedFile(const TolvaStr& path)
{
    MainLockScope lock(*this);
    // Looked up without creating, so that asking about an unknown path reserves no stream index.
    const int index = PathToStreamIndex(path, false);
    return index != -1 && m_Streams[index].file != nullptr;
}

// Identifiers.

int PersistentManager::GetInstanceIDFromPathAndFileID(const TolvaStr& path, int64_t localIdentifier)
{
    MainLockScope lock(*this);
    // An unknown path gets an index here without its file being opened, so IDs can be handed out
    // before the file is read.
    const int index = PathToStreamIndex(path, true);
    return m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier(index, localIdentifier));
}

bool PersistentManager::InstanceIDToSerializedObjectIdentifier(int instanceID, SerializedObjectIdentifier& identifier)
{
    ProfilerAutoSample sample(&gIDRemappingMarker, instanceID);
    MainLockScope lock(*this);
    return m_Remapper->InstanceIDToIdentifier(instanceID, identifier);
}

TolvaStr PersistentManager::GetPathNameOfInstanceID(int instanceID)
{
    MainLockScope lock(*this);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier) || identifier.serializedFileIndex == -1)
        return TolvaStr();
    return StreamIndexToPath(identifier.serializedFileIndex);
}

bool PersistentManager::ForgetFileMappings(const TolvaStr& path)
{
    MainLockScope lock(*this);
    const int index = PathToStreamIndex(path, false);
    if (index == -1)
        return false;
    // The list is dropped afterwards. The path keeps its stream index, and the result is true even
    // when the file had no mappings.
    dynamic_array<int> removed(kMemTempAlloc);
    m_Remapper->RemoveFile(index, removed);
    return true;
}

void PersistentManager::CollectLoadedObjectsOfFile(const TolvaStr& path, std::set<int>& instanceIDs)
{
    MainLockScope lock(*this);
    const int index = PathToStreamIndex(path, false);
    if (index != -1)
        m_Remapper->CollectLoadedInstanceIDs(index, instanceIDs);
}

void PersistentManager::DoneLoadingManagers()
{
    {
        MainLockScope lock(*this);
        m_Remapper->RaiseHighestInstanceID(kManagersLoadedInstanceID);
    }
    Object::DoneLoadingManagers();
}

// Reference conversion.

int32_t PersistentManager::LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier)
{
    // Only the thread reading under the main lock has a file to resolve against; any other
    // thread's transfers (copies in memory) see none.
    if (!IsLockedByCurrentThread())
        return 0;
    // While the active index holds its initial -1, the range check in LocalToInstanceIDInFile
    // leaves the result at 0.
    int instanceID = 0;
    LocalToInstanceIDInFile(m_ActiveReadFileIndex, identifier, instanceID);
    return instanceID;
}

// File number 0 means the file itself and n its nth external reference. If the second reference of
// stream 4 is stream 7, the stored {2, 15} becomes {7, 15} and {0, 15} becomes {4, 15}. A local
// identifier of 0 is the null reference; it and an unknown file number both give 0.
void PersistentManager::LocalToInstanceIDInFile(int streamIndex, const LocalSerializedObjectIdentifier& identifier, int& instanceID)
{
    ProfilerAutoSample sample(&gIDRemappingMarker);
    instanceID = 0;
    if (identifier.localIdentifierInFile == 0 || streamIndex < 0 || size_t(streamIndex) >= m_Streams.size())
        return;
    int globalIndex = streamIndex;
    // Number 0 bypasses the table, so references within the file resolve even before its name
    // space is built.
    if (identifier.localSerializedFileIndex != 0 &&
        !m_LocalToGlobal[streamIndex].Find(identifier.localSerializedFileIndex, globalIndex))
        return;
    instanceID = m_Remapper->GetOrCreateInstanceID(SerializedObjectIdentifier(globalIndex, identifier.localIdentifierInFile));
}

LocalSerializedObjectIdentifier PersistentManager::InstanceIDToLocalSerializedObjectIdentifier(int32_t instanceID)
{
    ProfilerAutoSample sample(&gIDRemappingMarker, instanceID);
    SerializedObjectIdentifier identifier;
    if (instanceID == 0 || !IsWritingFile() || !m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return LocalSerializedObjectIdentifier();
    return GlobalToLocalIdentifier(identifier);
}

LocalSerializedObjectIdentifier PersistentManager::GlobalToLocalIdentifier(const SerializedObjectIdentifier& identifier)
{
    LocalSerializedObjectIdentifier local;
    if (!IsWritingFile())
        return local;
    const int written = m_ActiveWriteFileIndex;
    int localIndex = 0;
    if (!m_GlobalToLocal[written].Find(identifier.serializedFileIndex, localIndex))
    {
        SerializedFile& file = *m_Streams[written].file;
        file.AddExternalReference(StreamIndexToFileIdentifier(identifier.serializedFileIndex));
        localIndex = int(file.GetExternalReferenceCount());
        m_GlobalToLocal[written].Set(identifier.serializedFileIndex, localIndex);
        m_LocalToGlobal[written].Set(localIndex, identifier.serializedFileIndex);
    }
    local.localSerializedFileIndex = localIndex;
    local.localIdentifierInFile = identifier.localIdentifierInFile;
    return local;
}

bool PersistentManager::IsWritingFile() const
{
    const int written = m_ActiveWriteFileIndex;
    return written >= 0 && size_t(written) < m_Streams.size() && m_Streams[written].file != nullptr;
}

void PersistentManager::BuildFileNameSpace(StreamSlot& slot, int streamIndex)
{
    SerializedFile& file = *slot.file;
    // Taking the maximum keeps a mark already in the slot from being lowered by a file whose own
    // highest identifier is smaller.
    slot.highestLocalIdentifier = std::max(slot.highestLocalIdentifier, file.GetHighestLocalIdentifier());
    for (size_t i = 0; i < file.GetExternalReferenceCount(); ++i)
    {
        const ExternalFileReference& reference = file.GetExternalReference(i);
        if (!IsAllowedStoredPath(reference.path))
        {
            // A file may come from a downloaded bundle: references to paths outside the player's
            // data stay unresolved (null) rather than probing or reading arbitrary files.
            ErrorString(Format("The serialized file '%s' refers to '%s', which is outside the data folder and the mounted "
                               "archives; its references to that file are treated as missing.",
                               StreamIndexToPath(streamIndex).c_str(), reference.path.c_str()).c_str());
            // The refused reference gets no entry, so looking it up later fails and gives instance
            // ID 0. It still uses up its number: if the second of three is refused, the third
            // remains 3.
            continue;
        }
        // This call may append a slot and reallocate both table vectors, so the tables are indexed
        // afresh afterwards and no reference to one may be held across it.
        const int global = FileIdentifierToStreamIndex(reference, true);
        m_GlobalToLocal[streamIndex].Set(global, int(i + 1));
        m_LocalToGlobal[streamIndex].Set(int(i + 1), global);
    }
    m_GlobalToLocal[streamIndex].Set(streamIndex, 0);
    m_LocalToGlobal[streamIndex].Set(0, streamIndex);
}
