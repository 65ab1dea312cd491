/*
 * Exercises the ways in which stored objects reach memory: a dereferenced PPtr, a list of instance
 * IDs, or a whole file. The tests write small files with WriteAssets, load them through m_Manager
 * and compare the event strings recorded while assets are read ("threaded") and awoken ("awake").
 * The threaded loads leave finished objects in the activation queue, where Object::IDToPointer
 * does not find them until they are integrated or registered through an AwakeFromLoadQueue.
 * TakeEvents empties the record, so a test calls it before a step whose events it wants to see
 * alone.
 */
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"

#include <thread>

namespace
{
using namespace PersistenceTests;

// The same fixture under another name, which makes the test framework report these tests as a
// suite of their own.
typedef PersistenceTest PersistentManagerLoading;

// Matched as part of a logged message, so it has to follow the wording the manager logs when it
// refuses a nested read.
const char kRecursionError[] = "Recursive Serialization is not supported.";

// Progress callback that counts its calls. The int behind userData must outlive the load it is
// registered for.
void CountObject(Object&, void* userData)
{
    ++*static_cast<int*>(userData);
}

TEST_F(PersistentManagerLoading, DereferenceLoadsAwakesAndOnlyNamesWhatItReferences)
{
    // An entry holds the local identifier, the value, then the file index and local identifier of
    // its reference. Object 1 therefore holds 10 and refers to object 2 of its own file, which is
    // index 0.
    WriteAssets("level0", {{1, 10, 0, 2}, {2, 20}});
    const int first = IDOf("level0", 1);
    // The conversion from PPtr to a plain pointer is what loads the object; building the PPtr from
    // an ID reads nothing.
    PersistAsset* asset = PPtr<PersistAsset>(first);
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(10, asset->m_Value);
    EXPECT_TRUE(asset->IsPersistent());
    EXPECT_EQ(asset, Object::IDToPointer(first));
    // Reading object 1 gives its reference an instance ID without loading the target, so the ID
    // can be compared while object 2 is still absent from memory.
    EXPECT_EQ(IDOf("level0", 2), asset->m_Other.GetInstanceID());
    EXPECT_EQ(nullptr, Object::IDToPointer(IDOf("level0", 2)));
    EXPECT_EQ((std::vector<std::string>{"threaded 10", "awake 10 mode 3"}), TakeEvents());
    // This second conversion is the first real use of the reference, and it loads object 2.
    Object* other = asset->m_Other;
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(20, static_cast<PersistAsset*>(other)->m_Value);
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
}

TEST_F(PersistentManagerLoading, AwakeFromLoadMayLoadWhatItReferences)
{
    WriteAssets("level0", {{1, 10, 0, 2}, {2, 20}});
    // The cast is there for its side effect of loading the reference. Object 2 stores no
    // reference, so the chain of nested loads ends with it.
    PersistAsset::s_OnAwake = [](PersistAsset& asset) { static_cast<Object*>(asset.m_Other); };
    EXPECT_NE(nullptr, static_cast<PersistAsset*>(PPtr<PersistAsset>(IDOf("level0", 1))));
    // "awake 10" comes before "threaded 20": the nested load starts from within the first object's
    // awake and completes there, awake included.
    EXPECT_EQ((std::vector<std::string>{"threaded 10", "awake 10 mode 3", "threaded 20", "awake 20 mode 3"}), TakeEvents());
    EXPECT_NE(nullptr, Object::IDToPointer(IDOf("level0", 2)));
}

TEST_F(PersistentManagerLoading, DereferencesWhileReadingAreRefusedAsRecursion)
{
    WriteAssets("level0", {{1, 10, 0, 2}, {2, 20}, {3, 30, 0, 2}});
    // A marker that is neither null nor a real object. Finding null afterwards proves that the
    // hook ran and that its dereference was refused.
    Object* seen = reinterpret_cast<Object*>(1);
    PersistAsset::s_OnAwakeThreaded = [&seen](PersistAsset& asset) { seen = asset.m_Other; };
    // On demand: the outer entry is not completed yet, so nothing may integrate meanwhile.
    PersistAsset* asset = PPtr<PersistAsset>(IDOf("level0", 1));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(nullptr, seen);
    // The count covers the whole test so far, which is why the same check expects 2 after the bulk
    // read below.
    EXPECT_EQ(1u, ErrorsContaining(kRecursionError));
    EXPECT_EQ(nullptr, Object::IDToPointer(IDOf("level0", 2)));
    // In a bulk read the same dereference meets the guard too.
    seen = reinterpret_cast<Object*>(1);
    const int third = IDOf("level0", 3);
    LoadProgress progress;
    m_Manager->LoadObjectsThreaded(&third, 1, progress);
    EXPECT_EQ(nullptr, seen);
    EXPECT_EQ(2u, ErrorsContaining(kRecursionError));
    // The refused dereference does not spoil the object that made it: object 3 still integrates
    // and can be found afterwards.
    m_Manager->IntegrateAllActivationEntries();
    EXPECT_NE(nullptr, Object::IDToPointer(third));
}

TEST_F(PersistentManagerLoading, AnUnproducibleClassIsReportedAndTheRestLoads)
{
    // The fifth field overrides the class. Object 1 gets one that cannot be produced, and the ID
    // in the expected message, 250, is that class.
    WriteAssets("level0", {{1, 10, 0, 0, kUnknownClassID}, {2, 20}});
    const int ids[] = {IDOf("level0", 1), IDOf("level0", 2)};
    LoadProgress progress;
    m_Manager->LoadObjectsThreaded(ids, 2, progress);
    EXPECT_EQ(1u, ErrorsContaining("Could not produce class with ID 250."));
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[1]));
    // Object 2 is read completely but not yet integrated, so the queue finds it while IDToPointer,
    // one line earlier, does not.
    ASSERT_NE(nullptr, m_Manager->FindCompletedInActivationQueue(ids[1]));
    m_Manager->IntegrateAllActivationEntries();
    EXPECT_NE(nullptr, Object::IDToPointer(ids[1]));
    // The failed object is not left half made: asking for it on demand gives null again.
    EXPECT_EQ(nullptr, m_Manager->ReadObject(ids[0]));
}

// An object named twice in one list is read once: a second read would replace what the first
// read made while the main thread may already be integrating it.
TEST_F(PersistentManagerLoading, AnObjectNamedTwiceInOneListIsReadOnce)
{
    WriteAssets("level0", {{1, 10}, {2, 20}});
    const int ids[] = {IDOf("level0", 1), IDOf("level0", 2), IDOf("level0", 1), IDOf("level0", 2)};
    LoadProgress progress;
    m_Manager->LoadObjectsThreaded(ids, 4, progress);
    // Four positions name two objects, so two reads are recorded, in the order in which the list
    // first names them.
    EXPECT_EQ((std::vector<std::string>{"threaded 10", "threaded 20"}), TakeEvents());
    m_Manager->IntegrateAllActivationEntries();
    EXPECT_NE(nullptr, Object::IDToPointer(ids[0]));
    EXPECT_NE(nullptr, Object::IDToPointer(ids[1]));
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
}

// The list covers four situations at once: object 1 is loaded, object 2 waits in the queue, object
// 3 is new, and 0 is the null ID. One of them is read, yet progress has to advance by four or a
// loading bar would stop short of its end.
TEST_F(PersistentManagerLoading, BulkReadsSkipQueuedAndLoadedObjectsButCountEveryPosition)
{
    WriteAssets("level0", {{1, 10}, {2, 20}, {3, 30}});
    const int ids[] = {IDOf("level0", 1), IDOf("level0", 2), IDOf("level0", 3), 0};
    ASSERT_NE(nullptr, m_Manager->ReadObject(ids[0]));
    LoadProgress progress;
    // Reads object 2 and leaves it in the queue, as no integration follows.
    m_Manager->LoadObjectsThreaded(&ids[1], 1, progress);
    TakeEvents();
    // A value that progress cannot produce, so an output that was never written would show.
    float output = -1;
    int callbacks = 0;
    progress = LoadProgress();
    progress.progress = &output;
    // The scale is the share of the output this load may fill. With 4 of 4 positions processed,
    // the output ends at 4 / 4 * 0.5 = 0.5.
    progress.scale = 0.5f;
    progress.total = 4;
    progress.callbacks.push_back({CountObject, &callbacks});
    m_Manager->LoadObjectsThreaded(ids, 4, progress);
    EXPECT_EQ((std::vector<std::string>{"threaded 30"}), TakeEvents());
    // The callback runs for object 3 alone, since skipped positions count towards progress but
    // produce no object.
    EXPECT_EQ(1, callbacks);
    EXPECT_EQ(4.0f, progress.processed);
    EXPECT_EQ(0.5f, output);
    // Object 2 from the earlier bulk read and object 3 from this one; the skipped entry was
    // neither dropped nor doubled.
    EXPECT_EQ(2u, m_Manager->GetActivationQueueSize());
    m_Manager->IntegrateAllActivationEntries();
}

TEST_F(PersistentManagerLoading, AWholeFileReadSkipsItsLoadedAndQueuedObjects)
{
    WriteAssets("level0", {{1, 10}, {2, 20}, {3, 30}, {4, 40}});
    // The place of these calls matters. IDOf hands out an ID at first use, so object 3 gets a
    // smaller one than objects 1 and 4, which are mapped only by the whole-file read.
    const int loaded = IDOf("level0", 2), queued = IDOf("level0", 3);
    ASSERT_NE(nullptr, m_Manager->ReadObject(loaded));
    LoadProgress progress;
    m_Manager->LoadObjectsThreaded(&queued, 1, progress);
    TakeEvents();
    // A result of 0 means success; a missing or corrupt file gives 1.
    EXPECT_EQ(0, m_Manager->LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, false, progress));
    EXPECT_EQ((std::vector<std::string>{"threaded 10", "threaded 40"}), TakeEvents());
    // Objects 1 and 4 join object 3, which was already waiting. Object 2 is in memory and gets no
    // entry.
    EXPECT_EQ(3u, m_Manager->GetActivationQueueSize());
    m_Manager->IntegrateAllActivationEntries();
    // Awoken in instance-ID order: the queued object's ID was handed out before the others'.
    EXPECT_EQ((std::vector<std::string>{"awake 30 mode 3", "awake 10 mode 3", "awake 40 mode 3"}), TakeEvents());
}

TEST_F(PersistentManagerLoading, WholeFileReadsStayInvisibleUntilIntegrated)
{
    // File index 1 stands for the first name in the list of externals, so object 1 refers to
    // object 7 of sharedassets0.assets.
    WriteAssets("level0", {{1, 10, 1, 7}, {2, 20}, {3, 30}}, {"sharedassets0.assets"});
    WriteAssets("sharedassets0.assets", {{7, 70}});
    // The loading-thread dereference produces the referenced object now and reads it at the end.
    PersistAsset::s_OnAwakeThreaded = [](PersistAsset& asset) {
        if (asset.m_Value == 10)
        {
            EXPECT_NE(nullptr, InstanceIDToObjectThreaded(asset.m_Other.GetInstanceID(), true));
        }
    };
    int callbacks = 0;
    LoadProgress progress;
    progress.total = 1;
    progress.callbacks.push_back({CountObject, &callbacks});
    EXPECT_EQ(0, m_Manager->LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, false, progress));
    // The load adds its own objects to the total it is given: 1 + 3 = 4. Object 7 is read along
    // with them but belongs to another file, and it raises neither this total nor the callback
    // count.
    EXPECT_EQ(4.0f, progress.total);
    EXPECT_EQ(3, callbacks);
    const int first = IDOf("level0", 1), shared = IDOf("sharedassets0.assets", 7);
    EXPECT_EQ(nullptr, Object::IDToPointer(first));
    Object* queued = m_Manager->FindCompletedInActivationQueue(first);
    ASSERT_NE(nullptr, queued);
    // The lookup for partially loaded objects hands out the very object that waits in the queue,
    // not a second copy.
    EXPECT_EQ(queued, InstanceIDToObjectPartiallyLoadedThreadSafe(first, true));
    EXPECT_NE(nullptr, m_Manager->FindCompletedInActivationQueue(shared));
    dynamic_array<int> written;
    m_Manager->WriteActivationQueueInstanceIDs(written);
    // Three objects of level0 and the one they pulled in from the shared file.
    EXPECT_EQ(4u, written.size());
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // Integrates by hand what IntegrateAllActivationEntries does in one call: move the entries
    // out, register their IDs, then awake them.
    m_Manager->MoveActivationQueueToAwakeQueue(queue);
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
    queue.RegisterInstanceIDs();
    // Drops the "threaded" events of the load, so that the next check sees the awakes alone.
    TakeEvents();
    queue.AwakeFromLoadAfterPersistentLoad();
    EXPECT_EQ((std::vector<std::string>{"awake 10 mode 3", "awake 20 mode 3", "awake 30 mode 3", "awake 70 mode 3"}), TakeEvents());
    EXPECT_EQ(queued, Object::IDToPointer(first));
}

TEST_F(PersistentManagerLoading, APreallocatedRangeFollowsTheLocalIdentifiers)
{
    // Uses up the IDs 2 to 10000, which puts the next free one at 10002 once the managers are
    // done.
    for (int i = 0; i < 5000; ++i)
        IDOf("globalgamemanagers", i + 1);
    m_Manager->DoneLoadingManagers();
    WriteAssets("level0", {{1, 10}, {3, 30}, {5, 50}});
    LoadProgress progress;
    EXPECT_EQ(0, m_Manager->LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, progress));
    m_Manager->IntegrateAllActivationEntries();
    for (int local : {1, 3, 5})
    {
        // In a preallocated range the ID is computed from the local identifier. Starting at 10002,
        // objects 1, 3 and 5 get 10004, 10008 and 10012; the gaps at 2 and 4 stay reserved.
        PersistAsset* asset = Asset(10002 + 2 * local);
        ASSERT_NE(nullptr, asset) << local;
        EXPECT_EQ(local * 10, asset->m_Value);
        // Objects in a range have no mapping back to their file, so they do not count as
        // persistent.
        EXPECT_FALSE(asset->IsPersistent());
    }
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(m_Manager->InstanceIDToSerializedObjectIdentifier(10004, identifier));
    // Because object 1 has no mapping, asking for it creates one with the first ID after the
    // range: 10002 + 2 * 6 = 10014.
    EXPECT_EQ(10014, IDOf("level0", 1));
}

TEST_F(PersistentManagerLoading, IdentifiersARangeCannotHoldAreMappedOneByOne)
{
    const std::vector<std::vector<StoredAsset>> files = {
        {{1, 10}, {(int64_t(1) << 32) + 1, 20}},        // the same low 32 bits
        {{-3, 10}, {2, 20}},                             // negative
        {{1, 10}, {int64_t(1) << 40, 20}},               // beyond the positive IDs
    };
    for (size_t f = 0; f < files.size(); ++f)
    {
        // A name of its own for each case, so that no mapping or open file carries over from the
        // case before.
        const std::string name = "file" + std::to_string(f);
        WriteAssets(name, files[f]);
        LoadProgress progress;
        EXPECT_EQ(0, m_Manager->LoadFileCompletelyThreaded(name.c_str(), nullptr, nullptr, -1, true, progress));
        m_Manager->IntegrateAllActivationEntries();
        for (const StoredAsset& stored : files[f])
        {
            // This lookup works only for objects that were mapped one by one. Had the load used a
            // range, IDOf would make a new ID here, and the object found under it would not be the
            // one just loaded.
            const int instanceID = IDOf(name, stored.localIdentifier);
            PersistAsset* asset = Asset(instanceID);
            ASSERT_NE(nullptr, asset) << name << " " << stored.localIdentifier;
            EXPECT_EQ(stored.value, asset->m_Value);
            EXPECT_TRUE(asset->IsPersistent());
            EXPECT_GT(instanceID, 0);
        }
    }
    // In the first case both identifiers become 1 when cut to 32 bits. Giving two objects the same
    // instance ID that way would be reported with this text.
    EXPECT_EQ(0u, ErrorsContaining("already registered"));
}

// A scene's object refers to an identifier of its own file that the preallocated range was not
// reserved for: an object of a class that cannot be produced, one that is not there, or a stored
// number far past the largest. Its next object refers into the shared assets, whose ID the counter
// hands out right after the range. The first reference must name nothing loadable, never that asset.
TEST_F(PersistentManagerLoading, ReferencesPastTheRangeOfTheirFileNameNothingElse)
{
    const int64_t kStoredReferences[] = {
        3,                              // listed, class 250 cannot be produced
        4,                              // not in the file
        int64_t(1) << 30,               // 2 x id leaves 32 bits
        (int64_t(1) << 31) + 2,         // the low 32 bits are negative
        (int64_t(1) << 32) + 2,         // the low 32 bits are object 2's
        -2,                             // below the range
    };
    WriteAssets("sharedassets0.assets", {{7, 70}});
    // Takes the IDs 2 to 100 first, so that there are used IDs below the range as well as above
    // it. A reference of -2, counted back from the start of the range, would land among them.
    for (int i = 0; i < 50; ++i)
        IDOf("globalgamemanagers", i + 1);
    for (size_t i = 0; i < sizeof(kStoredReferences) / sizeof(kStoredReferences[0]); ++i)
    {
        const int64_t stored = kStoredReferences[i];
        SCOPED_TRACE(stored);
        const std::string scene = "level" + std::to_string(i);
        // Object 1 carries the reference under test, object 2 makes the shared asset take an ID
        // during the same load, and object 3 is listed but cannot be produced.
        WriteAssets(scene, {{1, 10, 0, stored}, {2, 20, 1, 7}, {3, 30, 0, 0, kUnknownClassID}}, {"sharedassets0.assets"});
        LoadProgress progress;
        ASSERT_EQ(0, m_Manager->LoadFileCompletelyThreaded(scene.c_str(), nullptr, nullptr, -1, true, progress));
        m_Manager->IntegrateAllActivationEntries();
        const int shared = IDOf("sharedassets0.assets", 7);
        dynamic_array<Object*> loaded(kMemTempAlloc);
        // Objects loaded into a range cannot be looked up through IDOf, so they are found by class
        // and told apart by value.
        Object::FindObjectsOfType(kAssetClassID, loaded);
        PersistAsset* first = nullptr;
        PersistAsset* second = nullptr;
        for (Object* object : loaded)
        {
            PersistAsset* asset = static_cast<PersistAsset*>(object);
            if (asset->m_Value == 10 && !asset->IsPersistent())
                first = asset;
            if (asset->m_Value == 20 && !asset->IsPersistent())
                second = asset;
        }
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        EXPECT_EQ(shared, second->m_Other.GetInstanceID());
        const int referenced = first->m_Other.GetInstanceID();
        // The reference keeps a positive ID of its own rather than turning into null, although
        // nothing can be loaded through it.
        EXPECT_GT(referenced, 0);
        for (Object* object : loaded)
            EXPECT_NE(object->GetInstanceID(), referenced) << object->GetInstanceID();
        EXPECT_NE(shared, referenced);
        EXPECT_EQ(nullptr, static_cast<Object*>(first->m_Other));
        // The next case searches for the values 10 and 20 again and would otherwise find these two
        // objects as well.
        DestroySingleObject(first);
        DestroySingleObject(second);
    }
}

TEST_F(PersistentManagerLoading, LoadFileCompletelyAwakesEverythingAtOnce)
{
    WriteAssets("globalgamemanagers", {{1, 10}, {2, 20}});
    EXPECT_EQ(1, m_Manager->LoadFileCompletely("missing"));
    // Read in file order, awoken in instance-ID order.
    IDOf("globalgamemanagers", 2);
    // Unlike the threaded form, this call integrates before it returns, so the objects can be
    // found straight away and the queue is empty.
    EXPECT_EQ(0, m_Manager->LoadFileCompletely("globalgamemanagers"));
    EXPECT_EQ((std::vector<std::string>{"threaded 10", "threaded 20", "awake 20 mode 3", "awake 10 mode 3"}), TakeEvents());
    EXPECT_NE(nullptr, Asset(IDOf("globalgamemanagers", 1)));
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
}

// A file whose object data spans many of the reader's blocks: every object arrives whole, with
// its reference, read in file order before any is awoken.
TEST_F(PersistentManagerLoading, LoadFileCompletelyReadsEveryObjectOfALongFile)
{
    const int kCount = 30000;
    std::vector<StoredAsset> assets;
    // The references form a ring: object 1 refers to 2, and object 30000 to 30000 % 30000 + 1 = 1.
    // With values of i * 7, an object read from the wrong place shows up as a wrong number.
    for (int i = 1; i <= kCount; ++i)
        assets.push_back({i, i * 7, 0, i % kCount + 1});
    WriteAssets("sharedassets0.assets", assets);
    EXPECT_EQ(0, m_Manager->LoadFileCompletely("sharedassets0.assets"));
    const std::vector<std::string> events = TakeEvents();
    // One read and one awake for each object. The assertion stops the test here if events are
    // missing, since the loop below indexes the list without checking.
    ASSERT_EQ(size_t(2 * kCount), events.size());
    for (int i = 0; i < kCount; ++i)   // read in file order, all before the first awake
        ASSERT_EQ("threaded " + std::to_string((i + 1) * 7), events[size_t(i)]) << i;
    for (int i = 1; i <= kCount; ++i)
    {
        PersistAsset* asset = Asset(IDOf("sharedassets0.assets", i));
        ASSERT_NE(nullptr, asset) << i;
        ASSERT_EQ(i * 7, asset->m_Value) << i;
        ASSERT_EQ(IDOf("sharedassets0.assets", i % kCount + 1), asset->m_Other.GetInstanceID()) << i;
    }
    EXPECT_EQ(0u, ErrorsContaining("Failed to read file"));
    EXPECT_EQ(0u, ErrorsContaining("corrupted"));
    EXPECT_EQ(0u, m_Manager->GetActivationQueueSize());
}

TEST_F(PersistentManagerLoading, TakenEntriesLeaveTheActivationQueue)
{
    WriteAssets("level0", {{1, 10}, {2, 20}, {3, 30}});
    LoadProgress progress;
    m_Manager->LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, false, progress);
    // The last ID belongs to a file that was not loaded and has no entry. It is passed over and
    // does not disturb the other two.
    const int taken[] = {IDOf("level0", 1), IDOf("level0", 2), IDOf("elsewhere", 1)};
    AwakeFromLoadQueue queue(kMemTempAlloc);
    m_Manager->TakeActivationEntries(taken, 3, queue);
    EXPECT_EQ(2u, queue.GetGroup(2).size());
    EXPECT_EQ(nullptr, m_Manager->FindInThreadedActivationQueue(taken[0]));
    dynamic_array<int> left;
    m_Manager->WriteActivationQueueInstanceIDs(left);
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(IDOf("level0", 3), left[0]);
    queue.RegisterInstanceIDs();
    queue.AwakeFromLoadAfterPersistentLoad();
    EXPECT_NE(nullptr, Asset(taken[1]));
    // A dereference integrates the one left behind alone.
    TakeEvents();
    // The object was read by the threaded load, so the on-demand call just integrates it. That is
    // why no second "threaded 30" appears.
    EXPECT_NE(nullptr, m_Manager->ReadObject(left[0]));
    EXPECT_EQ((std::vector<std::string>{"awake 30 mode 3"}), TakeEvents());
}

TEST_F(PersistentManagerLoading, TheMainLockQueryAnswersForTheCallingThreadOnly)
{
    WriteAssets("level0", {{1, 10}});
    EXPECT_FALSE(m_Manager->IsLockedByCurrentThread());
    bool heldDuringAwake = false;
    PersistAsset::s_OnAwake = [this, &heldDuringAwake](PersistAsset&) { heldDuringAwake = m_Manager->IsLockedByCurrentThread(); };
    // An on-demand load keeps the main lock until the object has been awoken, which the hook
    // observes from inside.
    ASSERT_NE(nullptr, m_Manager->ReadObject(IDOf("level0", 1)));
    EXPECT_TRUE(heldDuringAwake);
    EXPECT_FALSE(m_Manager->IsLockedByCurrentThread());
    // The lock may be taken again by the thread that holds it, and it is released after as many
    // Unlock calls: after one of two it is still held.
    m_Manager->Lock();
    m_Manager->Lock();
    EXPECT_TRUE(m_Manager->IsLockedByCurrentThread());
    // Starts as true, so that false can only come from the other thread. The join makes its write
    // visible before the check.
    bool heldElsewhere = true;
    std::thread other([this, &heldElsewhere] { heldElsewhere = m_Manager->IsLockedByCurrentThread(); });
    other.join();
    EXPECT_FALSE(heldElsewhere);
    m_Manager->Unlock();
    EXPECT_TRUE(m_Manager->IsLockedByCurrentThread());
    m_Manager->Unlock();
    EXPECT_FALSE(m_Manager->IsLockedByCurrentThread());
}
}

namespace
{
TEST_F(PersistentManagerLoading, ReferencesToNegativeIdentifiersResolveWhicheverWayTheFileIsRead)
{
    // Objects stored first under negative identifiers, referred to by earlier and later objects.
    const std::vector<StoredAsset> stored = {{-2, 10}, {-1, 20, 0, -2}, {1, 30, 0, -1}, {2, 40, 0, -2}};
    // One way of reading the same stored objects; the results must not depend on it.
    struct Case
    {
        const char* name;
        int mode;   // 0 on demand, 1 whole file, 2 whole file with preallocation
    };
    const Case kCases[] = {{"on demand", 0}, {"whole file", 1}, {"whole file preallocated", 2}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("negative ") + c.name;
        WriteAssets(name, stored);
        if (c.mode == 0)
        {
            // Loads object 1 alone. The other objects of this file are read when the loop below
            // asks for them.
            ASSERT_NE(nullptr, ReadObjectFromPersistentManager(IDOf(name, 1)));
        }
        else
        {
            LoadProgress progress;
            ASSERT_EQ(0, m_Manager->LoadFileCompletelyThreaded(name.c_str(), nullptr, nullptr, -1, c.mode == 2, progress));
            m_Manager->IntegrateAllActivationEntries();
        }
        // Object -2 is missing from this list because it stores no reference; it is checked as the
        // target of two others. The values in the next array belong to the same positions: -1
        // refers to -2 (10), 1 to -1 (20), and 2 to -2 (10).
        const int32_t expected[][2] = {{-1, 20}, {1, 30}, {2, 40}};
        const int32_t referredValues[] = {10, 20, 10};
        for (size_t i = 0; i < 3; ++i)
        {
            // Works after a load with preallocation too, because negative identifiers rule out a
            // range and the objects are mapped one by one.
            PersistAsset* asset = dynamic_cast<PersistAsset*>(ReadObjectFromPersistentManager(IDOf(name, expected[i][0])));
            ASSERT_NE(nullptr, asset) << expected[i][0];
            EXPECT_EQ(expected[i][1], asset->m_Value);
            PersistAsset* referred = dynamic_cast<PersistAsset*>(ReadObjectFromPersistentManager(asset->m_Other.GetInstanceID()));
            ASSERT_NE(nullptr, referred) << expected[i][0];
            EXPECT_EQ(referredValues[i], referred->m_Value);
        }
    }
}
}
