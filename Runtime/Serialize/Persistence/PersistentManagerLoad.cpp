/*
 * Turns objects stored in serialized files into live ones in two stages: a read makes the object,
 * fills it and parks it in the activation queue, and integration later registers its instance ID
 * and awakes it. Single reads, listed reads and whole-file reads share that queue, in which an
 * entry goes from created, to read started, to completed, and then leaves. Objects that a read
 * refers to are put in the queue unread, and a later pass reads them, so reads do not nest. Two
 * locks guard this state: the main lock covers reading and the active file index, the queue lock
 * covers the entries. Where both are needed the main lock is taken first. The queue lock is taken
 * again by a thread that already holds it, so it has to be re-entrant.
 */
#include "Runtime/Serialize/Persistence/PersistentManager.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ComponentScriptingInterface.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/Persistence/LoadingPausePoints.h"
#include "Runtime/Serialize/Persistence/PersistenceMarkers.h"
#include "Runtime/Serialize/SerializedFileReadObject.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
const size_t kPreallocatedListRoom = 100;
// Compared through IsDerivedFrom, so objects of derived classes count as scripts and script
// behaviours too.
enum { kScriptBehaviourClassID = 114, kScriptAssetClassID = 115 };
}

// Two signs are needed because the file index may already be back at -1 when AwakeFromLoadThreaded
// runs; the depth counter covers that part.
bool PersistentManager::IsInsideRead() const
{
    return m_ActiveReadFileIndex != -1 || m_AwakeThreadedDepth > 0;
}

// The lock test comes first because the read state belongs to whichever thread holds the main
// lock. A thread that does not hold it gets false even while another thread is in the middle of a
// read.
bool PersistentManager::IsReadingFileOnCurrentThread()
{
    return IsLockedByCurrentThread() && IsInsideRead();
}

void PersistentManager::ReportRecursiveRead()
{
    ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of C# "
                "classes may not load objects either eg. RuzedaREVIzovezo.TextContent should be moved to OnEnable. See stacktrace.)");
}

// Makes an empty object of the stored class; its data is read later by the caller. Returns null
// without a message when the file has no creation info for the identifier, and null with an error
// when the class cannot be produced, for example "Could not produce class with ID 9999." for a
// stored class ID of 9999.
Object* PersistentManager::ProduceObject(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID,
                                         ObjectCreationMode mode)
{
    int32_t classID = 0, memoryLabel = 0;
    LocalSerializedObjectIdentifier script;
    if (!file.GetObjectCreationInfo(identifier.localIdentifierInFile, classID, script, memoryLabel))
        return nullptr;
    Object* object = Object::Produce(classID, instanceID, CreateMemLabel(static_cast<MemLabelIdentifier>(memoryLabel)), mode);
    if (object == nullptr)
    {
        ErrorString(Format("Could not produce class with ID %d.", classID).c_str());
        return nullptr;
    }
    // This has to happen before the object's data is read, since a script behaviour is made ready
    // from its script's class. A local identifier of 0 means that no script is named.
    if (script.localIdentifierInFile != 0 && object->IsDerivedFrom(kScriptBehaviourClassID))
        PrepareScriptBehaviour(*object, identifier.serializedFileIndex, script);
    return object;
}

// Hands the scripting side the script's instance ID together with the script object, or null if
// the script is not available yet. The script reference is stored relative to the file, so it is
// first mapped to an instance ID through that file's stream index.
void PersistentManager::PrepareScriptBehaviour(Object& behaviour, int streamIndex, const LocalSerializedObjectIdentifier& script)
{
    int scriptInstanceID = 0;
    LocalToInstanceIDInFile(streamIndex, script, scriptInstanceID);
    // The script as far as it is read already: queued by this or another read, or in memory. It is
    // not loaded from here.
    Object* found = FindInThreadedActivationQueue(scriptInstanceID);
    // A queued object is preferred, because a script that has been read but not integrated is not
    // registered yet. Anything under that ID which is not a script asset is ignored.
    if (found == nullptr || !found->IsDerivedFrom(kScriptAssetClassID))
        found = Object::IDToPointerThreadSafe(scriptInstanceID);
    // The registered object gets the same class check, because the static role of a script is
    // relied on by the receiver: it sees a script asset or null.
    if (found != nullptr && !found->IsDerivedFrom(kScriptAssetClassID))
        found = nullptr;
    if (ComponentScriptingInterface* scripting = GetComponentScriptingInterface())
        scripting->PrepareScriptComponentForRead(static_cast<Tolva::Component&>(behaviour), scriptInstanceID, found);
}

// Passed to the file reads as a callback that names an object's script class. It gives an empty
// string for objects that are not script behaviours, or when there is no scripting interface.
TolvaStr PersistentManager::DescribeScript(Object& object)
{
    ComponentScriptingInterface* scripting = GetComponentScriptingInterface();
    if (scripting == nullptr || !object.IsDerivedFrom(kScriptBehaviourClassID))
        return TolvaStr();
    return scripting->GetScriptFullClassName(static_cast<Tolva::Component&>(object));
}

Object* PersistentManager::CreateActivationEntry(SerializedFile& file, const SerializedObjectIdentifier& identifier, int instanceID,
                                                 bool claim, size_t* position)
{
    LockActivationQueue(false);
    Object* object = CreateActivationEntryLocked(file, identifier, instanceID, claim, position);
    m_ActivationQueueLock.Unlock();
    return object;
}

// Finds or makes the queue entry for an instance ID; the caller holds the queue lock. With claim
// set the caller takes on reading the object, and null means there is nothing for it to read.
// Without claim the entry stays unread for ReadPreallocatedObjects. The position handed back goes
// with the ID into the later lookup and is kNoPosition whenever null is returned for a refused or
// failed entry.
Object* PersistentManager::CreateActivationEntryLocked(SerializedFile& file, const SerializedObjectIdentifier& identifier,
                                                       int instanceID, bool claim, size_t* position)
{
    const std::pair<ActivationEntry*, bool> slot = m_ActivationQueue.FindOrInsert(instanceID);
    if (slot.first == nullptr)      // the reserved keys: never an instance ID
    {
        if (position != nullptr)
            *position = ActivationQueue::kNoPosition;
        return nullptr;
    }
    const size_t at = m_ActivationQueue.PositionOf(*slot.first);
    if (position != nullptr)
        *position = at;
    if (!slot.second)
    {
        if (claim)
        {
            // Another read has it: reading it again would replace what that read made while the
            // main thread may already be integrating it.
            if (slot.first->readStarted)
            {
                if (position != nullptr)
                    *position = ActivationQueue::kNoPosition;
                return nullptr;
            }
            // The entry was preallocated by a reference and nobody has read it. Setting the flag
            // under the lock lets one reader win: a second claim for the same ID gets null.
            slot.first->readStarted = true;
        }
        return slot.first->object;
    }
    // The new entry is filled in once its object is made; producing it may look into the queue.
    Object* object = ProduceObject(file, identifier, instanceID, kObjectCreateFromLoadingThread);
    // The entry is looked up afresh instead of reusing the earlier pointer, which may no longer be
    // valid if producing the object changed the queue. The lock is held from insertion to here, so
    // other threads do not see an entry without an object, which MoveCompletedEntries would drop.
    ActivationEntry* entry = m_ActivationQueue.Find(instanceID, at);
    if (object == nullptr)
    {
        // The empty entry must go, or later lookups would find the ID queued with no object behind
        // it.
        if (entry != nullptr)
            m_ActivationQueue.Erase(*entry);
        if (position != nullptr)
            *position = ActivationQueue::kNoPosition;
        return nullptr;
    }
    const int32_t classID = object->GetClassID();
    // Objects of a file mostly come in runs of one class.
    if (classID != m_AwakeGroupClassID)
    {
        m_AwakeGroupClassID = classID;
        m_AwakeGroup = AwakeFromLoadQueue::DetermineQueueIndex(classID);
    }
    if (entry != nullptr)
    {
        entry->object = object;
        entry->classID = classID;
        entry->awakeGroup = m_AwakeGroup;
        // A claimed entry counts as started before any data is read, which keeps
        // ReadPreallocatedObjects from picking it up as well.
        entry->readStarted = claim;
    }
    return object;
}

void PersistentManager::CallAwakeFromLoadThreaded(Object& object)
{
    // A counter and not a flag, so that a nested call does not end the outer one's protection.
    // While it is above zero, ReadObject on this thread reports a recursive read.
    ++m_AwakeThreadedDepth;
    object.AwakeFromLoadThreaded();
    --m_AwakeThreadedDepth;
}

void PersistentManager::MarkActivationEntryLoaded(int instanceID, size_t position, const TypeTree* tree, bool readWithTypeTree)
{
    LockActivationQueue(false);
    MarkActivationEntryLoadedLocked(instanceID, position, tree, readWithTypeTree);
    m_ActivationQueueLock.Unlock();
}

// Runs AwakeFromLoadThreaded and only then sets completed, since completed is what lets
// integration take the entry. The caller holds the queue lock.
void PersistentManager::MarkActivationEntryLoadedLocked(int instanceID, size_t position, const TypeTree* tree, bool readWithTypeTree)
{
    ActivationEntry* found = m_ActivationQueue.Find(instanceID, position);
    if (found == nullptr)   // an entry taken away meanwhile is left alone
        return;
    CallAwakeFromLoadThreaded(*found->object);
    // AwakeFromLoadThreaded may have changed the queue: look again.
    if ((found = m_ActivationQueue.Find(instanceID, position)) != nullptr)
    {
        found->oldTypeTree = tree;
        found->readWithTypeTree = readWithTypeTree;
        found->completed = true;
    }
}

// Reads one object and leaves it in the queue without integrating it. If a read of it has already
// started, the queued object is returned as it is, possibly still unfinished. Null means that the
// ID maps to no file, the object is not available there, or it could not be produced or claimed.
Object* PersistentManager::ReadObjectIntoActivationQueue(int instanceID)
{
    MainLockScope lock(*this);
    LockActivationQueue(true);
    const ActivationEntry* found = m_ActivationQueue.Find(instanceID);
    if (found != nullptr && found->readStarted)
    {
        Object* object = found->object;
        m_ActivationQueueLock.Unlock();
        return object;
    }
    m_ActivationQueueLock.Unlock();

    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return nullptr;
    SerializedFile* file = GetFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
        return nullptr;
    size_t position = ActivationQueue::kNoPosition;
    Object* object = CreateActivationEntry(*file, identifier, instanceID, true, &position);
    if (object == nullptr)
        return nullptr;
    const TypeTree* tree = nullptr;
    bool readWithTypeTree = false;
    // This is a single value and not a stack: it goes back to -1 and not to an earlier index. A
    // call made in the middle of another read would therefore clear that read's mark.
    m_ActiveReadFileIndex = identifier.serializedFileIndex;
    file->ReadObject(identifier.localIdentifierInFile, 1, true, &tree, &readWithTypeTree, *object, DescribeScript);
    m_ActiveReadFileIndex = -1;
    MarkActivationEntryLoaded(instanceID, position, tree, readWithTypeTree);
    return object;
}

// Reads what was queued only because something referred to it. Reading one object can queue more,
// so passes repeat until none is unread: if A refers to B and B to C, one pass reads B and queues
// C, and the next reads C.
void PersistentManager::ReadPreallocatedObjects()
{
    dynamic_array<int> unread(kMemTempAlloc);
    for (;;)
    {
        unread.clear();
        unread.reserve(kPreallocatedListRoom);
        LockActivationQueue(true);
        // The IDs are copied out first because reading adds entries, and the queue must not change
        // while it is being walked.
        m_ActivationQueue.ForEach([&unread](const ActivationEntry& entry) {
            if (!entry.readStarted)
                unread.push_back(entry.instanceID);
        });
        m_ActivationQueueLock.Unlock();
        if (unread.empty())
            return;
        for (int instanceID : unread)
            ReadObjectIntoActivationQueue(instanceID);
        // An entry that could not be read (its file went away) would be collected forever: drop it.
        LockActivationQueue(true);
        for (int instanceID : unread)
        {
            // A started entry belongs to its reader and stays. After this loop each listed ID is
            // either started or gone, so the same entry is not collected again.
            ActivationEntry* found = m_ActivationQueue.Find(instanceID);
            if (found == nullptr || found->readStarted)
                continue;
            // Taken out before the erase, after which the entry can no longer be used.
            Object* object = found->object;
            m_ActivationQueue.Erase(*found);
            DeleteObjectLocked(object);
        }
        m_ActivationQueueLock.Unlock();
    }
}

// Gives a reference something to point at during a read. The object returned may have no data yet;
// its entry is left unclaimed and is read by a later pass. An object that is already registered or
// queued is returned as it is, and null means it cannot be had.
Object* PersistentManager::PreallocateObjectThreaded(int instanceID)
{
    // Reached from inside a read, which owns the main lock; taking it first keeps the lock order
    // for a caller that does not.
    MainLockScope lock(*this);
    // Held from the lookups to the creation, so that no other thread can queue the same ID, or
    // move it from the queue to the registered objects, between the checks.
    LockActivationQueue(true);
    Object* object = Object::IDToPointerThreadSafe(instanceID);
    if (object == nullptr)
        object = FindInThreadedActivationQueue(instanceID);
    SerializedObjectIdentifier identifier;
    if (object == nullptr && m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
    {
        if (SerializedFile* file = GetFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile))
            object = CreateActivationEntry(*file, identifier, instanceID, false);
    }
    m_ActivationQueueLock.Unlock();
    return object;
}

// Empties the finished part of the queue into the awake queue and returns how many objects moved.
// A result of 0 tells IntegrateAllActivationEntries that it is done; entries dropped for having no
// object are not counted.
size_t PersistentManager::MoveCompletedEntries(AwakeFromLoadQueue& queue)
{
    LockActivationQueue(true);
    // Each group sized for what it gets: a bulk read of one class would otherwise reserve nine
    // times what it uses.
    size_t groupSizes[AwakeFromLoadQueue::kGroupCount] = {};
    m_ActivationQueue.ForEach([&groupSizes](const ActivationEntry& entry) {
        if (entry.completed && entry.object != nullptr)
            ++groupSizes[entry.awakeGroup];
    });
    // Counting and moving happen under one hold of the lock, so the sizes match what is added.
    // With three completed entries in group 7 and one unfinished entry in group 2, the reservation
    // is 3 for group 7 and 0 for group 2.
    queue.Reserve(groupSizes);
    size_t moved = 0;
    m_ActivationQueue.RemoveIf([&queue, &moved](const ActivationEntry& entry) {
        // An entry still being read stays: its reader completes it and integration finds it later.
        if (!entry.completed && entry.object != nullptr)
            return false;
        if (entry.object != nullptr)
        {
            // The entry's copies: the objects themselves are not touched until they are registered.
            queue.Add(AwakeFromLoadQueue::Item{entry.object, entry.instanceID, entry.classID}, entry.awakeGroup);
            ++moved;
        }
        return true;
    });
    m_ActivationQueueLock.Unlock();
    return moved;
}

void PersistentManager::MoveActivationQueueToAwakeQueue(AwakeFromLoadQueue& queue)
{
    MoveCompletedEntries(queue);
}

// Awaking objects can queue others, so rounds of reading, moving and awaking repeat until one
// moves nothing. In each round the instance IDs are all registered before the first object awakes,
// so the objects can find each other whatever their order.
void PersistentManager::IntegrateAllActivationEntries()
{
    MainLockScope lock(*this);
    LockActivationQueue(false);
    for (;;)
    {
        ReadPreallocatedObjects();
        AwakeFromLoadQueue queue(kMemTempAlloc);
        if (MoveCompletedEntries(queue) == 0)
            break;
        queue.RegisterInstanceIDs();
        queue.AwakeFromLoadAfterPersistentLoad();
    }
    m_ActivationQueueLock.Unlock();
}

// Integrates one completed object by itself. It must be entered with the queue lock held and
// releases it on both paths, so the caller must not unlock it again.
Object* PersistentManager::LoadFromActivationQueue(int instanceID)
{
    ActivationEntry* found = m_ActivationQueue.Find(instanceID);
    if (found == nullptr || !found->completed)
    {
        m_ActivationQueueLock.Unlock();
        return nullptr;
    }
    Object* object = found->object;
    m_ActivationQueue.Erase(*found);
    // Registered before the lock is released, so another thread that holds the lock finds the
    // object in the queue or among the registered ones, with no gap between.
    Object::RegisterInstanceID(object);
    // Released before AwakeFromLoad, which runs arbitrary object code and should not keep other
    // threads out of the queue.
    m_ActivationQueueLock.Unlock();
    ProfilerAutoSample sample(&gAwakeFromLoadMarker, instanceID);
    object->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    return object;
}

// Loads one object completely, as a dereference needs it. An object that a loading thread has
// already completed is integrated without taking the main lock, so it does not wait for the rest
// of that thread's file. Otherwise the object is read here and everything completed in the queue
// is integrated with it.
Object* PersistentManager::ReadObject(int instanceID)
{
    // A dereference made while this thread reads an object (or runs its AwakeFromLoadThreaded)
    // would read into a half-built state.
    if (IsReadingFileOnCurrentThread())
    {
        ReportRecursiveRead();
        return nullptr;
    }
    LockActivationQueue(true);
    if (Object* object = LoadFromActivationQueue(instanceID))
        return object;
    ProfilerAutoSample sample(&gReadObjectMarker, instanceID);
    // By now LoadFromActivationQueue has released the queue lock. Waiting for the main lock while
    // still holding it would reverse the lock order and could deadlock with a reader.
    MainLockScope lock(*this);
    Object* object = ReadObjectIntoActivationQueue(instanceID);
    if (object != nullptr)
        IntegrateAllActivationEntries();
    return object;
}

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, int count, LoadProgress& progress)
{
    if (count <= 0)
        return;
    MainLockScope lock(*this);
    dynamic_array<int> list(kMemTempAlloc);
    // Copied because the filter overwrites IDs with 0, and the caller's array is const.
    list.assign(instanceIDs, instanceIDs + count);
    FilterQueuedOrLoadedInstanceIDs(list.data(), count);
    for (int instanceID : list)
    {
        // Advances for skipped IDs as well, so the progress covers the whole list; ObjectRead is
        // reported only for objects that were read here.
        progress.Advance();
        SerializedObjectIdentifier identifier;
        if (instanceID == 0 || !m_Remapper->InstanceIDToIdentifier(instanceID, identifier) || identifier.serializedFileIndex == -1)
            continue;
        SerializedFile* file = GetFileIfObjectAvailable(identifier.serializedFileIndex, identifier.localIdentifierInFile);
        if (file == nullptr)
            continue;
        size_t position = ActivationQueue::kNoPosition;
        Object* object = CreateActivationEntry(*file, identifier, instanceID, true, &position);
        if (object == nullptr)
            continue;
        ReachLoadingPausePoint("BulkRead.ObjectProduced");
        const TypeTree* tree = nullptr;
        bool readWithTypeTree = false;
        m_ActiveReadFileIndex = identifier.serializedFileIndex;
        file->ReadObject(identifier.localIdentifierInFile, 1, true, &tree, &readWithTypeTree, *object, DescribeScript);
        MarkActivationEntryLoaded(instanceID, position, tree, readWithTypeTree);
        // Cleared for each object, and so before ReadPreallocatedObjects, whose reads set and
        // clear the same index.
        m_ActiveReadFileIndex = -1;
        ReachLoadingPausePoint("BulkRead.ObjectCompleted");
        progress.ObjectRead(*object);
    }
    ReadPreallocatedObjects();
}

// Reads up to count objects and returns how many identifiers it dealt with, skipped ones included.
// That can be fewer than count, but not 0 for a positive count: the first object is never put off,
// because holdsScript starts out false, and so the caller's loop always moves on.
int PersistentManager::ReadBulkBatch(SerializedFile& file, int streamIndex, const int64_t* localIdentifiers, const int* instanceIDs,
                                     int count, bool persistent, LoadProgress& progress)
{
    struct Read
    {
        Object* object;
        size_t position;
        const TypeTree* tree;
        bool readWithTypeTree;
    };
    // Fixed room, so count must not exceed kBulkReadBatchSize.
    Read reads[kBulkReadBatchSize];
    // The batch's entries are made under one hold of the activation-queue lock and marked under
    // another; the objects are read between the two, with the lock free for the main thread.
    LockActivationQueue(false);
    bool holdsScript = false;
    int made = 0;
    for (; made < count; ++made)
    {
        // A script component is made ready for its read from its script's class, which the
        // script's own read and AwakeFromLoadThreaded bring: it waits for the next batch.
        if (holdsScript && Object::IsDerivedFromClassID(file.GetObjectClassID(localIdentifiers[made]), kScriptBehaviourClassID))
            break;
        Read& read = reads[made];
        // Set before the skip below, so the later loops find a null object for a skipped slot and
        // not an uninitialised one.
        read = Read{nullptr, ActivationQueue::kNoPosition, nullptr, false};
        if (instanceIDs[made] == 0)
            continue;
        read.object = CreateActivationEntryLocked(file, SerializedObjectIdentifier(streamIndex, localIdentifiers[made]),
                                                  instanceIDs[made], true, &read.position);
        holdsScript |= read.object != nullptr && read.object->IsDerivedFrom(kScriptAssetClassID);
    }
    // Slots from here on were not filled in, so the remaining loops stop at what was made.
    count = made;
    m_ActivationQueueLock.Unlock();
    {
        // One reader for the batch: the allocation root is hidden once, and the block an object
        // ends in serves the next object without being locked again.
        SerializedFileObjectReads<Object> objectReads(file);
        for (int i = 0; i < count; ++i)
        {
            progress.Advance();
            Read& read = reads[i];
            if (read.object == nullptr)
                continue;
            ReachLoadingPausePoint("BulkRead.ObjectProduced");
            objectReads.Read(localIdentifiers[i], 1, persistent, &read.tree, &read.readWithTypeTree, *read.object, DescribeScript);
        }
    }
    // Marked in the order read. AwakeFromLoadThreaded runs for the batch under this hold, and the
    // main thread can take the entries once it ends.
    LockActivationQueue(false);
    for (int i = 0; i < count; ++i)
        if (reads[i].object != nullptr)
            MarkActivationEntryLoadedLocked(instanceIDs[i], reads[i].position, reads[i].tree, reads[i].readWithTypeTree);
    m_ActivationQueueLock.Unlock();
    // Reported after the queue lock is released, so the pause points and the progress calls run
    // without it.
    for (int i = 0; i < count; ++i)
    {
        if (reads[i].object == nullptr)
            continue;
        ReachLoadingPausePoint("BulkRead.ObjectCompleted");
        progress.ObjectRead(*reads[i].object);
    }
    return count;
}

// Reads a whole file, or the listed objects of it, into the queue and leaves integration to the
// caller. A count of -1 lists the file's live objects here and adds them to the progress total;
// for a caller's own list the total is left alone. Returns 1 if the file cannot be opened and
// otherwise 0, even when single objects could not be produced.
int PersistentManager::LoadFileCompletelyThreaded(const TolvaStr& path, int64_t* localIdentifiers, int* instanceIDs, int count,
                                                  bool preallocate, LoadProgress& progress)
{
    MainLockScope lock(*this, true);
    const int streamIndex = PathToStreamIndex(path, true);
    SerializedFile* file = OpenStreamOnDemand(streamIndex).file;
    if (file == nullptr)
        return 1;
    dynamic_array<int64_t> listedIdentifiers(kMemTempAlloc);
    dynamic_array<int> listedInstanceIDs(kMemTempAlloc);
    if (count == -1)
    {
        ListLiveLocalIDsLocked(streamIndex, listedIdentifiers);
        count = int(listedIdentifiers.size());
        progress.total += float(count);
        listedInstanceIDs.resize_initialized(size_t(count), 0);
        localIdentifiers = listedIdentifiers.data();
        instanceIDs = listedInstanceIDs.data();
    }
    // The object data starts coming while the instance IDs are handed out.
    if (count > 0)
        file->BeginReadingObjectsInOrder();

    // A range needs every identifier in [0, (INT32_MAX - first) / 2]: sparse or negative 64-bit
    // identifiers would wrap into each other or into the run-time IDs, so those files map per object.
    bool ranged = false;
    if (preallocate && count > 0)
    {
        int64_t* const end = localIdentifiers + count;
        const int64_t smallest = *std::min_element(localIdentifiers, end);
        const int64_t largest = std::max<int64_t>(0, *std::max_element(localIdentifiers, end));
        // Identifiers {1, 2, 3} ask for a range up to 3, while {-5, 2} has a negative smallest
        // value and is mapped per object. The remapper can still refuse the range, and that also
        // falls back to mapping per object.
        ranged = smallest >= 0 && m_Remapper->SetPreallocatedRange(streamIndex, largest);
    }
    if (!ranged)
        m_Remapper->Reserve(size_t(std::max(count, 0)));
    // Must be taken before the IDs are handed out, as it separates old from new. If it is 100, an
    // ID of 102 was made just now and needs no filtering, while an ID of 40 existed before and may
    // be queued or loaded already.
    const int highestBefore = m_Remapper->GetHighestInstanceID();
    m_Remapper->GetOrCreateInstanceIDs(streamIndex, localIdentifiers, instanceIDs, count);
    bool mappedBefore = false;
    for (int i = 0; i < count; ++i)
        mappedBefore |= instanceIDs[i] <= highestBefore;
    // An ID handed out just now is neither queued nor loaded.
    if (!ranged && mappedBefore)
        FilterQueuedOrLoadedInstanceIDs(instanceIDs, count);
    // Room is made once for the whole file, so the queue need not keep growing while batches are
    // added.
    LockActivationQueue(true);
    m_ActivationQueue.Reserve(size_t(std::max(count, 0)));
    m_ActivationQueueLock.Unlock();

    // Stays set across all batches, so a dereference on this thread is refused between objects as
    // well as during them.
    m_ActiveReadFileIndex = streamIndex;
    for (int first = 0; first < count;)
        first += ReadBulkBatch(*file, streamIndex, localIdentifiers + first, instanceIDs + first,
                               std::min(kBulkReadBatchSize, count - first), !ranged, progress);
    file->EndReadingObjectsInOrder();
    m_ActiveReadFileIndex = -1;
    // Runs after the index is cleared, since it reads objects one by one and sets the index
    // itself, and before the range is cleared, so the range covers these reads too.
    ReadPreallocatedObjects();
    if (ranged)
        m_Remapper->ClearPreallocatedRange();
    return 0;
}

// Reads a file and integrates it in one call under one hold of the main lock. Integration is a
// single pass over whatever is completed, entries from earlier reads included, and it runs
// whatever the result of the read.
int PersistentManager::LoadFileCompletely(const TolvaStr& path)
{
    MainLockScope lock(*this);
    LoadProgress progress;
    const int result = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, progress);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    MoveCompletedEntries(queue);
    queue.RegisterInstanceIDs();
    queue.AwakeFromLoadAfterPersistentLoad();
    return result;
}

// Appends to the array without clearing it, and includes entries that are unread or still being
// read.
void PersistentManager::WriteActivationQueueInstanceIDs(dynamic_array<int>& instanceIDs)
{
    LockActivationQueue(true);
    m_ActivationQueue.ForEach([&instanceIDs](const ActivationEntry& entry) { instanceIDs.push_back(entry.instanceID); });
    m_ActivationQueueLock.Unlock();
}

// Moves chosen entries by ID, whatever their completed flag says. IDs that are not queued are
// passed over, and an ID listed twice finds nothing the second time.
void PersistentManager::TakeActivationEntries(const int* instanceIDs, int count, AwakeFromLoadQueue& queue)
{
    LockActivationQueue(true);
    queue.Reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        ActivationEntry* found = m_ActivationQueue.Find(instanceIDs[i]);
        if (found == nullptr)
            continue;
        if (found->object != nullptr)
            queue.Add(AwakeFromLoadQueue::Item{found->object, found->instanceID, found->classID}, found->awakeGroup);
        m_ActivationQueue.Erase(*found);
    }
    m_ActivationQueueLock.Unlock();
}

// Gives an object only once its read and AwakeFromLoadThreaded are over. The entry stays in the
// queue.
Object* PersistentManager::FindCompletedInActivationQueue(int instanceID)
{
    LockActivationQueue(true);
    const ActivationEntry* found = m_ActivationQueue.Find(instanceID);
    Object* object = found != nullptr && found->completed ? found->object : nullptr;
    m_ActivationQueueLock.Unlock();
    return object;
}

// Also returns objects that are unread or half read, so the result serves as a pointer or for its
// class, not for its data.
Object* PersistentManager::FindInThreadedActivationQueue(int instanceID)
{
    ProfilerAutoSample sample(&gFindInActivationQueueMarker);
    LockActivationQueue(true);
    const ActivationEntry* found = m_ActivationQueue.Find(instanceID);
    Object* object = found != nullptr ? found->object : nullptr;
    m_ActivationQueueLock.Unlock();
    return object;
}

// Overwrites with 0 the IDs that need no read, and the bulk reads skip zeros. The array keeps its
// length, so it still lines up with the local identifiers: with 6 queued, {5, 6, 7} becomes {5, 0,
// 7}.
void PersistentManager::FilterQueuedOrLoadedInstanceIDs(int* instanceIDs, int count)
{
    m_ActivationQueueLock.Lock();
    if (!m_ActivationQueue.Empty())
        for (int i = 0; i < count; ++i)
            if (m_ActivationQueue.Find(instanceIDs[i]) != nullptr)
                instanceIDs[i] = 0;
    // Released before the object creation lock is taken, so the two are not held together here.
    m_ActivationQueueLock.Unlock();
    AcquireObjectCreationLock();
    Object::CheckInstanceIDsLoaded(instanceIDs, count);
    ReleaseObjectCreationLock();
}

// Counts unfinished entries too. The number holds only for the moment of the call, as a loading
// thread may add entries right after.
size_t PersistentManager::GetActivationQueueSize()
{
    LockActivationQueue(true);
    const size_t size = m_ActivationQueue.Size();
    m_ActivationQueueLock.Unlock();
    return size;
}
