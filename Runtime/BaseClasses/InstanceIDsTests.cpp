#include "Runtime/BaseClasses/BatchDeleteObjects.h"
#include "Runtime/BaseClasses/InstanceIDMapErasures.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace ObjectTests
{
namespace
{
class InstanceIDTest : public ObjectTest
{
protected:
    void TearDown() override
    {
        Object::RegisterDestroyedCallback(nullptr);
        ObjectTest::TearDown();
    }
};

std::vector<int>* gDestroyedIDs = nullptr;
void RecordDestroyed(int instanceID) { gDestroyedIDs->push_back(instanceID); }

void RecordWillDestroy(void*, void* sender, int eventCode)
{
    Object* object = static_cast<Object*>(sender);
    TrackedObject::steps().push_back("event " + std::to_string(eventCode) + " in map=" +
                                     std::to_string(Object::IDToPointer(object->GetInstanceID()) == object));
}

// The run-time counter is process-wide, so this is the only test of the first IDs; every test
// runs in a process of its own.
TEST_F(InstanceIDTest, RuntimeIDsCountDownByTwoAndJumpOnceManagersAreLoaded)
{
    Texture2D* a = Produce<Texture2D>();
    if (a->GetInstanceID() != -12)
    {
        DestroySingleObject(a);
        GTEST_SKIP() << "earlier tests of this process took run-time IDs; ctest runs every test alone";
    }
    Texture2D* b = Produce<Texture2D>();
    EXPECT_EQ(-14, b->GetInstanceID());
    EXPECT_EQ(-16, TakeNextRuntimeInstanceID());
    EXPECT_EQ(nullptr, Object::IDToPointer(-16)); // taken IDs enter nothing

    Object::DoneLoadingManagers();
    Texture2D* c = Produce<Texture2D>();
    EXPECT_EQ(-10002, c->GetInstanceID());
    for (int i = 0; i < 4; ++i)
        TakeNextRuntimeInstanceID(); // down to -10010
    Object::DoneLoadingManagers();   // already below: left alone
    EXPECT_EQ(-10012, TakeNextRuntimeInstanceID());
    for (Object* object : {static_cast<Object*>(a), static_cast<Object*>(b), static_cast<Object*>(c)})
        DestroySingleObject(object);
}

TEST_F(InstanceIDTest, LookupsCountsAndLoadedChecks)
{
    Texture2D* texture = Produce<Texture2D>(2000);
    const int runtimeID = Produce<RenderTexture>()->GetInstanceID();
    EXPECT_EQ(texture, Object::IDToPointer(2000));
    EXPECT_EQ(texture, Object::IDToPointerThreadSafe(2000));
    EXPECT_EQ(nullptr, Object::IDToPointer(2002));
    EXPECT_EQ(nullptr, Object::IDToPointer(0));
    EXPECT_EQ(2, Object::GetLoadedObjectCount());

    int ids[] = {0, 2000, 2002, runtimeID, -1};
    Object::CheckInstanceIDsLoaded(ids, 5);
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(0, ids[1]);
    EXPECT_EQ(2002, ids[2]);
    EXPECT_EQ(0, ids[3]);
    EXPECT_EQ(-1, ids[4]);

    DestroyObjectByInstanceID(runtimeID);
    EXPECT_EQ(nullptr, Object::IDToPointer(runtimeID));
    EXPECT_EQ(1, Object::GetLoadedObjectCount());
    DestroySingleObject(texture);
    EXPECT_EQ(0, Object::GetLoadedObjectCount());
    DestroySingleObject(nullptr);
}

TEST_F(InstanceIDTest, TypeQueriesFollowDerivation)
{
    Texture2D* high = Produce<Texture2D>(3000);
    RenderTexture* runtime = Produce<RenderTexture>();
    Texture2D* low = Produce<Texture2D>(2);
    EditorExtension* extension = Produce<EditorExtension>();

    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(27, textures, true);
    ASSERT_EQ(3u, textures.size());
    EXPECT_EQ(runtime, textures[0]);
    EXPECT_EQ(low, textures[1]);
    EXPECT_EQ(high, textures[2]);

    dynamic_array<int> ids(kMemTempAlloc);
    ids.push_back(5000); // earlier content takes part in the sort
    Object::FindInstanceIDsOfType(28, ids, true);
    EXPECT_EQ((std::vector<int>{2, 3000, 5000}), std::vector<int>(ids.begin(), ids.end()));

    dynamic_array<Object*> either(kMemTempAlloc);
    Object::FindObjectsOfTypes(either, 84, 28, 27, -1); // each object once
    EXPECT_EQ(3u, either.size());
    dynamic_array<int> everything(kMemTempAlloc);
    Object::FindInstanceIDsOfTypes(everything, 18, -1);
    EXPECT_EQ(4u, everything.size());

    EXPECT_TRUE(Object::FindAnyObjectOfType(130));
    EXPECT_FALSE(Object::FindAnyObjectOfType(2));
    for (Object* object : {static_cast<Object*>(high), static_cast<Object*>(runtime), static_cast<Object*>(low),
                           static_cast<Object*>(extension)})
        DestroySingleObject(object);
    EXPECT_FALSE(Object::FindAnyObjectOfType(130));
}

TEST_F(InstanceIDTest, DestructionRunsItsStepsInOrder)
{
    std::vector<int> destroyed;
    gDestroyedIDs = &destroyed;
    Object::RegisterDestroyedCallback(RecordDestroyed);
    TrackedObject::steps().clear();

    TrackedObject* object = Produce<TrackedObject>();
    const int instanceID = object->GetInstanceID();
    MonoObject* wrapper = FakeScripting::Wrapper(7);
    object->SetCachedScriptingObject(wrapper);
    object->AddEvent(RecordWillDestroy, nullptr);
    statistics.calls.clear();

    DestroySingleObject(object);
    EXPECT_EQ((std::vector<std::string>{"event 2 in map=1", "MainThreadCleanup in map=0", "destructor"}), TrackedObject::steps());
    EXPECT_EQ(std::vector<int>{instanceID}, destroyed);
    EXPECT_EQ(std::vector<std::string>{"unregister " + std::to_string(instanceID) + " in map=1"}, statistics.calls);
    EXPECT_EQ(0, scripting.instanceIDs[wrapper]);
    EXPECT_EQ(nullptr, scripting.cachedPointers[wrapper]);
    EXPECT_TRUE(scripting.handles.empty());
    EXPECT_TRUE(persistent.unpersisted.empty()); // not persistent
    gDestroyedIDs = nullptr;
}

// A batch's objects are prepared one after another in the slots' order, each wholly before the
// next; an empty slot is passed over and the objects after it are still prepared.
TEST_F(InstanceIDTest, ObjectsOfABatchArePreparedInSlotOrderPastEmptySlots)
{
    std::vector<int> destroyed;
    gDestroyedIDs = &destroyed;
    Object::RegisterDestroyedCallback(RecordDestroyed);
    TrackedObject* objects[3] = {Produce<TrackedObject>(), Produce<TrackedObject>(), Produce<TrackedObject>()};
    const int ids[3] = {objects[0]->GetInstanceID(), objects[1]->GetInstanceID(), objects[2]->GetInstanceID()};
    MonoObject* wrapper = FakeScripting::Wrapper(3);
    objects[2]->SetCachedScriptingObject(wrapper);
    objects[1]->AddEvent(RecordWillDestroy, nullptr);
    TrackedObject::steps().clear();
    statistics.calls.clear();

    // Slot order differs from creation order, with empty slots first, between and last.
    Object* slots[6] = {nullptr, objects[2], objects[0], nullptr, objects[1], nullptr};
    PrepareObjectsForDeletion(slots, 6);

    EXPECT_EQ((std::vector<int>{ids[2], ids[0], ids[1]}), destroyed);
    EXPECT_EQ((std::vector<std::string>{"unregister " + std::to_string(ids[2]) + " in map=1", "unregister " + std::to_string(ids[0]) + " in map=1",
                                        "unregister " + std::to_string(ids[1]) + " in map=1"}),
              statistics.calls);
    EXPECT_EQ((std::vector<std::string>{"MainThreadCleanup in map=0", "MainThreadCleanup in map=0", "event 2 in map=1", "MainThreadCleanup in map=0"}),
              TrackedObject::steps());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(nullptr, Object::IDToPointer(ids[i]));
        EXPECT_EQ(0, objects[i]->GetInstanceID());
    }
    EXPECT_EQ(0, scripting.instanceIDs[wrapper]);
    EXPECT_EQ(nullptr, objects[2]->GetCachedScriptingObject());

    // A count that stops short leaves the later slots alone.
    TrackedObject* kept = Produce<TrackedObject>();
    const int keptID = kept->GetInstanceID();
    Object* partial[2] = {nullptr, kept};
    PrepareObjectsForDeletion(partial, 1);
    EXPECT_EQ(kept, Object::IDToPointer(keptID));
    EXPECT_EQ(3u, destroyed.size());

    for (TrackedObject* object : objects)
        DeleteObjectMemory(object);
    DestroySingleObject(kept);
    EXPECT_EQ(keptID, destroyed.back());
    gDestroyedIDs = nullptr;
}

TEST_F(InstanceIDTest, PersistentObjectsLeaveTheirFilesBeforeDestruction)
{
    Texture2D* texture = Produce<Texture2D>(40);
    persistent.files[40] = texture;
    PersistentManager::SetPersistent(*texture, true);
    DestroySingleObject(texture);
    ASSERT_EQ(1u, persistent.unpersisted.size());
    EXPECT_EQ(40, persistent.unpersisted[0].first);
    EXPECT_EQ(kUnpersistAndMarkDestroyed, persistent.unpersisted[0].second);
    EXPECT_EQ(nullptr, Object::IDToPointer(40));
    persistent.unpersisted.clear();
    persistent.files.clear();

    Texture2D* other = Produce<Texture2D>(42);
    DestroyObjectByInstanceID(42);
    ASSERT_EQ(1u, persistent.unpersisted.size());
    EXPECT_EQ(42, persistent.unpersisted[0].first);
    EXPECT_EQ(kUnpersistOnly, persistent.unpersisted[0].second);
    EXPECT_EQ(nullptr, Object::IDToPointer(42));
    static_cast<void>(other);

    DestroyObjectByInstanceID(44); // nothing in memory: only the mapping is forgotten
    EXPECT_EQ(2u, persistent.unpersisted.size());
}

TEST_F(InstanceIDTest, ATakenIDKeepsItsFirstObject)
{
    Texture2D* first = Produce<Texture2D>(50);
    Texture2D* second = Produce<Texture2D>(50);
    EXPECT_EQ(first, Object::IDToPointer(50));
    EXPECT_EQ(std::vector<std::string>{"The instance ID 50 is already registered to another object"}, Errors());
    EXPECT_EQ(1u, std::count(statistics.calls.begin(), statistics.calls.end(), "register 50"));
    DestroySingleObject(second); // the refused object does not take the first one out
    EXPECT_EQ(first, Object::IDToPointer(50));
    DestroySingleObject(first);
    EXPECT_EQ(nullptr, Object::IDToPointer(50));

    // A run-time ID entered by hand before the counter hands it out keeps that object too.
    const int upcoming = TakeNextRuntimeInstanceID() - 2;
    Texture2D* byHand = Produce<Texture2D>(upcoming);
    Texture2D* counted = Produce<Texture2D>();
    EXPECT_EQ(upcoming, counted->GetInstanceID());
    EXPECT_EQ(byHand, Object::IDToPointer(upcoming));
    EXPECT_EQ((std::vector<std::string>{"The instance ID 50 is already registered to another object",
                                        "The instance ID " + std::to_string(upcoming) + " is already registered to another object"}),
              Errors());
    EXPECT_EQ(1u, std::count(statistics.calls.begin(), statistics.calls.end(), "register " + std::to_string(upcoming)));
    Texture2D* after = Produce<Texture2D>();
    EXPECT_EQ(upcoming - 2, after->GetInstanceID());
    EXPECT_EQ(after, Object::IDToPointer(upcoming - 2));
    for (Texture2D* object : {counted, byHand, after})
        DestroySingleObject(object);
}

// IDs entered by hand ahead of the counter, apart and with a deleted bucket about: as the counter
// passes each, the object entered by hand keeps it, and every ID between and after goes to the
// counter's object.
TEST_F(InstanceIDTest, EveryIDEnteredAheadOfTheCounterKeepsItsObjectAsTheCounterPasses)
{
    const int next = TakeNextRuntimeInstanceID() - 2;
    Texture2D* leaving = Produce<Texture2D>(next - 12);
    DestroySingleObject(leaving);
    Texture2D* nearer = Produce<Texture2D>(next - 2);
    Texture2D* farther = Produce<Texture2D>(next - 6);
    std::vector<Texture2D*> counted;
    for (int i = 0; i < 6; ++i)
        counted.push_back(Produce<Texture2D>());
    std::vector<std::string> expectedErrors;
    for (int i = 0; i < 6; ++i)
    {
        const int id = next - 2 * i;
        EXPECT_EQ(id, counted[size_t(i)]->GetInstanceID());
        Object* holder = id == next - 2 ? nearer : id == next - 6 ? farther : counted[size_t(i)];
        EXPECT_EQ(holder, Object::IDToPointer(id)) << id;
        if (holder != counted[size_t(i)])
            expectedErrors.push_back("The instance ID " + std::to_string(id) + " is already registered to another object");
    }
    EXPECT_EQ(expectedErrors, Errors());
    EXPECT_EQ(nullptr, Object::IDToPointer(next - 12));
    for (Texture2D* object : counted)
        DestroySingleObject(object);
    for (Texture2D* object : {nearer, farther})
    {
        EXPECT_EQ(object, Object::IDToPointer(object->GetInstanceID()));
        DestroySingleObject(object);
    }
}

TEST_F(InstanceIDTest, ReservedKeysAndZeroAreRefused)
{
    for (int id : {-1, -2})
    {
        Object* produced = Object::Produce(28, id, kMemBaseObject, kObjectCreateDefault);
        EXPECT_EQ(nullptr, Object::IDToPointer(id));
        DestroySingleObject(produced);
    }
    EXPECT_EQ(2u, Errors().size());
}

TEST(InstanceIdToObjectPtrHashMap, DeletedSlotsAreReusedAndTheTableShrinks)
{
    InstanceIdToObjectPtrHashMap map(kMemSTL);
    map.set_empty_key(-1);
    map.set_deleted_key(-2);
    map.resize(131072);
    Object* const marker = reinterpret_cast<Object*>(uintptr_t(16));
    EXPECT_EQ(131072u, map.bucket_count());
    map.insert(std::make_pair(10, marker));
    map.erase(10);
    // Too few live entries for 131,072 buckets: the next insert shrinks to the floor of 32.
    map.insert(std::make_pair(12, marker));
    EXPECT_EQ(32u, map.bucket_count());
    EXPECT_EQ(0u, map.deleted_count());

    map.erase(12);
    EXPECT_EQ(1u, map.deleted_count());
    map.insert(std::make_pair(12, marker)); // same probe path: the deleted slot is reused
    EXPECT_EQ(0u, map.deleted_count());
    EXPECT_EQ(1u, map.size());

    for (int id = 100; id < 100 + 2 * 1000; id += 2)
        map.insert(std::make_pair(id, marker));
    const uint32_t grown = map.bucket_count();
    EXPECT_GT(grown, 2u * 1001u); // at most half the buckets are used
    for (int id = 100; id < 100 + 2 * 990; id += 2)
        map.erase(id);
    map.insert(std::make_pair(7, marker));
    EXPECT_LT(map.bucket_count(), grown);
    EXPECT_GE(map.bucket_count(), 32u);
    for (int id = 100 + 2 * 990; id < 100 + 2 * 1000; id += 2)
        EXPECT_NE(map.end(), map.find(id)) << id;
    EXPECT_EQ(12u, map.size());
}

// Run-time IDs -16, -14, -12, -10 (0xFFFFFFF0 to 0xFFFFFFF6) share one run of four buckets in that
// order, the run starting at a multiple of four; -18 starts the run below. The runs of 30,000
// consecutive IDs spread over a 131,072-bucket table: no run's four buckets are shared by more
// than a few runs.
TEST(InstanceIdHash, ConsecutiveIDsShareACacheLineAndRunsSpread)
{
    const InstanceIdHash hash;
    const uint32_t run = hash(-16);
    EXPECT_EQ(0u, run & 3u);
    EXPECT_EQ(run + 1, hash(-14));
    EXPECT_EQ(run + 2, hash(-12));
    EXPECT_EQ(run + 3, hash(-10));
    EXPECT_EQ(3u, hash(-18) & 3u);
    EXPECT_NE(run >> 2, hash(-18) >> 2);
    EXPECT_EQ(0u, hash(0) & 3u);
    EXPECT_EQ(1u, hash(2) & 3u);

    const uint32_t kRuns = 131072 / 4;
    std::vector<int> perRun(kRuns, 0);
    int worst = 0;
    for (int i = 0; i < 30000; ++i)
    {
        const int id = -12 - 2 * i;
        if ((hash(id) & 3u) == 0)
            worst = std::max(worst, ++perRun[(hash(id) >> 2) & (kRuns - 1)]);
    }
    EXPECT_LE(worst, 6);
}

// Two IDs share their first line exactly when they are of one run of four even values: the game
// object and the components made with it, whose slots one prefetch then covers.
TEST(InstanceIdHash, IDsOfOneRunShareTheirFirstLine)
{
    struct Case
    {
        int a;
        int b;
        bool shared;
    };
    const Case cases[] = {
        {-16, -16, true}, {-16, -14, true}, {-16, -10, true}, {-10, -12, true}, {-18, -16, false},
        {-8, -10, false}, {0, 6, true},     {6, 8, false},    {2, 4, true},     {-2, 0, false},
        {2000, 2006, true}, {2006, 2008, false}, {-12, 12, false},
    };
    const InstanceIdHash hash;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.shared, InstanceIdHash::ShareFirstLine(c.a, c.b)) << c.a << " " << c.b;
        if (c.shared)
        {
            EXPECT_EQ(hash(c.a) >> 2, hash(c.b) >> 2) << c.a << " " << c.b;
        }
    }
    for (int id = -4000; id < 4000; id += 2)
    {
        EXPECT_TRUE(InstanceIdHash::ShareFirstLine(id, id & ~7)) << id;
        EXPECT_FALSE(InstanceIdHash::ShareFirstLine(id, (id & ~7) + 8)) << id;
    }
}

// The two-step hash a caller uses for the four IDs of a run gives what the map's hash gives.
TEST(InstanceIdHash, ARunsHashServesEachOfItsIDs)
{
    const int firsts[] = {-16, -24, -10008, -2147483640, 0, 8, 10000, 2147483640};
    const InstanceIdHash hash;
    for (int first : firsts)
    {
        const uint32_t run = InstanceIdHash::OfRun(first);
        EXPECT_EQ(0u, run & 3u) << first;
        for (int step = 0; step < 4; ++step)
        {
            const int id = first + 2 * step;
            EXPECT_EQ(hash(id), InstanceIdHash::WithinRun(run, id)) << id;
        }
    }
}

// IDs taken between objects (as scenes take theirs) move the counter into the middle of a run or
// past whole runs: each object still takes the next ID and is found under it, and leaves under it.
TEST_F(InstanceIDTest, ObjectsAreFoundUnderTheirIDsWhereverTheCounterStandsInARun)
{
    const int taken[] = {0, 1, 2, 3, 4, 1, 0, 0, 0, 3, 7, 2, 0, 1};
    int previous = TakeNextRuntimeInstanceID();
    std::vector<Texture2D*> made;
    for (int gap : taken)
    {
        for (int i = 0; i < gap; ++i)
            TakeNextRuntimeInstanceID();
        Texture2D* texture = Produce<Texture2D>();
        const int expected = previous - 2 * (gap + 1);
        EXPECT_EQ(expected, texture->GetInstanceID()) << gap;
        previous = texture->GetInstanceID();
        made.push_back(texture);
    }
    for (Texture2D* texture : made)
    {
        EXPECT_EQ(texture, Object::IDToPointer(texture->GetInstanceID())) << texture->GetInstanceID();
    }
    EXPECT_EQ(int(made.size()), Object::GetLoadedObjectCount());
    for (Texture2D* texture : made)
    {
        const int id = texture->GetInstanceID();
        DestroySingleObject(texture);
        EXPECT_EQ(nullptr, Object::IDToPointer(id)) << id;
    }
    EXPECT_EQ(0, Object::GetLoadedObjectCount());
}

// Objects leave the map whatever order they are destroyed in: back and forth between runs of IDs,
// with objects of IDs entered by hand (in runs of their own, and beside the counter's) in between.
// After each destruction the ID finds nothing and every other object is still found under its own.
TEST_F(InstanceIDTest, ObjectsLeaveTheMapInAnyOrderOfTheirRuns)
{
    std::vector<Texture2D*> made;
    for (int i = 0; i < 12; ++i)
        made.push_back(Produce<Texture2D>());
    made.push_back(Produce<Texture2D>(40));
    made.push_back(Produce<Texture2D>(42));
    made.push_back(Produce<Texture2D>(TakeNextRuntimeInstanceID() - 2));
    const size_t order[] = {0, 11, 1, 12, 10, 2, 14, 9, 3, 13, 8, 4, 7, 5, 6};
    ASSERT_EQ(made.size(), sizeof(order) / sizeof(order[0]));
    std::vector<bool> gone(made.size(), false);
    for (size_t index : order)
    {
        const int id = made[index]->GetInstanceID();
        DestroySingleObject(made[index]);
        gone[index] = true;
        EXPECT_EQ(nullptr, Object::IDToPointer(id)) << id;
        for (size_t other = 0; other < made.size(); ++other)
        {
            if (gone[other])
                continue;
            EXPECT_EQ(made[other], Object::IDToPointer(made[other]->GetInstanceID())) << id;
        }
    }
    EXPECT_EQ(0, Object::GetLoadedObjectCount());
}

// A level's worth of objects made and destroyed, three times over (more insertions than the
// 65,536 the start-up table takes before a rebuild): the map keeps its 131,072 buckets, instead of
// shrinking once the objects are gone and growing again bucket doubling by bucket doubling.
TEST_F(InstanceIDTest, TheMapKeepsItsStartUpSizeThroughWavesOfObjects)
{
    SetObjectMemoryStatistics(nullptr); // the recording fake would keep every object's record
    InstanceIdToObjectPtrHashMap* map = Object::GetIDToPointerMapInternal();
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(131072u, map->bucket_count());
    Texture2D* kept = Produce<Texture2D>();
    const int loaded = Object::GetLoadedObjectCount();
    std::vector<Texture2D*> wave;
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 30000; ++i)
            wave.push_back(Produce<Texture2D>());
        EXPECT_EQ(loaded + 30000, Object::GetLoadedObjectCount());
        for (Texture2D* texture : wave)
            DestroySingleObject(texture);
        wave.clear();
        EXPECT_EQ(loaded, Object::GetLoadedObjectCount());
        EXPECT_EQ(kept, Object::IDToPointer(kept->GetInstanceID()));
    }
    Texture2D* next = Produce<Texture2D>(); // the first insertion after the last wave's erasures
    EXPECT_EQ(131072u, map->bucket_count());
    EXPECT_LE(map->size() + map->deleted_count(), 65536u);
    EXPECT_EQ(next, Object::IDToPointer(next->GetInstanceID()));
    DestroySingleObject(next);
    DestroySingleObject(kept);
}

// The erasure count rises by one for each entry that leaves the map, whichever path takes it out,
// and not for an object that never held its ID nor for a slot with no object.
TEST_F(InstanceIDTest, TheErasureCountRisesByTheEntriesThatLeftTheMap)
{
    struct Case
    {
        const char* path;
        uint32_t rise;
        void (*run)();
    };
    const Case cases[] = {
        {"three run-time objects, one by one", 3, [] {
             for (int i = 0; i < 3; ++i)
                 DestroySingleObject(Produce<Texture2D>());
         }},
        {"a refused second object of a taken ID, then the first", 1, [] {
             Texture2D* first = Produce<Texture2D>(60);
             Texture2D* refused = Produce<Texture2D>(60);
             DestroySingleObject(refused);
             DestroySingleObject(first);
         }},
        {"a batch of four IDs, one of them unknown", 3, [] {
             const int ids[] = {Produce<Texture2D>()->GetInstanceID(), 2004, Produce<RenderTexture>()->GetInstanceID(),
                                Produce<Texture2D>(2006)->GetInstanceID()};
             BatchDeleteObjects(ids, 4);
         }},
        {"by instance ID, one unknown", 1, [] {
             DestroyObjectByInstanceID(Produce<Texture2D>(2008)->GetInstanceID());
             DestroyObjectByInstanceID(2010);
         }},
        {"null", 0, [] {
             DeleteObjectLocked(nullptr);
             DestroySingleObject(nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        const uint32_t before = GetInstanceIDMapErasureCount();
        c.run();
        EXPECT_EQ(c.rise, GetInstanceIDMapErasureCount() - before) << c.path;
        EXPECT_EQ(0, Object::GetLoadedObjectCount()) << c.path;
    }
}

// Threads that destroy objects under the creation lock at the same time lose no count.
TEST_F(InstanceIDTest, DestructionsOnSeveralThreadsAreEachCountedOnce)
{
    SetObjectMemoryStatistics(nullptr); // the recording fake is not thread-safe
    const int kThreads = 3;
    const int kPerThread = 300;
    const uint32_t before = GetInstanceIDMapErasureCount();
    std::vector<std::thread> destroyers;
    for (int t = 0; t < kThreads; ++t)
    {
        destroyers.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i)
            {
                Object* object = Object::Produce(28, 2 + 2 * (t * kPerThread + i), kMemBaseObject, kObjectCreateFromLoadingThread);
                Object::RegisterInstanceID(object);
                DestroySingleObject(object);
            }
        });
    }
    for (int i = 0; i < kPerThread; ++i)
        DestroySingleObject(Produce<Texture2D>());
    for (std::thread& destroyer : destroyers)
        destroyer.join();
    EXPECT_EQ(uint32_t(kThreads * kPerThread + kPerThread), GetInstanceIDMapErasureCount() - before);
    EXPECT_EQ(0, Object::GetLoadedObjectCount());
}

// Loading threads produce and register objects under the object-creation lock while the main
// thread assigns run-time IDs and looks objects up under the same lock.
TEST_F(InstanceIDTest, LoadingThreadsAndTheMainThreadShareTheMapUnderTheLock)
{
    SetObjectMemoryStatistics(nullptr); // the recording fake is not thread-safe
    const int kThreads = 3;
    const int kPerThread = 200;
    std::atomic<int> registered{0};
    std::vector<std::thread> loaders;
    for (int t = 0; t < kThreads; ++t)
    {
        loaders.emplace_back([t, &registered] {
            for (int i = 0; i < kPerThread; ++i)
            {
                const int instanceID = 2 + 2 * (t * kPerThread + i);
                Object* object = Object::Produce(28, instanceID, kMemBaseObject, kObjectCreateFromLoadingThread);
                Object::RegisterInstanceID(object);
                registered.fetch_add(1);
                EXPECT_EQ(object, Object::IDToPointerThreadSafe(instanceID));
            }
        });
    }
    std::vector<Object*> runtimeObjects;
    for (int i = 0; i < kPerThread; ++i)
    {
        runtimeObjects.push_back(Object::Produce(84, 0, kMemBaseObject, kObjectCreateDefault));
        Object::IDToPointerThreadSafe(2 + 2 * i);
    }
    for (std::thread& loader : loaders)
        loader.join();

    EXPECT_EQ(kThreads * kPerThread, registered.load());
    EXPECT_EQ(kThreads * kPerThread + kPerThread, Object::GetLoadedObjectCount());
    for (int id = 2; id < 2 + 2 * kThreads * kPerThread; id += 2)
    {
        Object* object = Object::IDToPointer(id);
        ASSERT_NE(nullptr, object) << id;
        EXPECT_EQ(id, object->GetInstanceID());
        DestroySingleObject(object);
    }
    for (Object* object : runtimeObjects)
        DestroySingleObject(object);
    EXPECT_EQ(0, Object::GetLoadedObjectCount());
}

TEST_F(InstanceIDTest, ThreadedLookupsFallBackToThePersistentManager)
{
    Texture2D* inMemory = Produce<Texture2D>(60);
    Texture2D* completed = static_cast<Texture2D*>(Texture2D::PRODUCE(kMemBaseObject, kObjectCreateFromLoadingThread));
    persistent.files[62] = completed;

    EXPECT_EQ(inMemory, InstanceIDToObjectPartiallyLoadedThreadSafe(60, true));
    EXPECT_EQ(completed, InstanceIDToObjectPartiallyLoadedThreadSafe(62, true));
    EXPECT_EQ(nullptr, InstanceIDToObjectPartiallyLoadedThreadSafe(64, true));
    EXPECT_TRUE(persistent.reads.empty());
    EXPECT_EQ(completed, InstanceIDToObjectPartiallyLoadedThreadSafe(62, false)); // a dereference
    EXPECT_EQ(std::vector<int>{62}, persistent.reads);
    EXPECT_EQ(completed, InstanceIDToObjectThreaded(62, true));
    EXPECT_EQ(inMemory, InstanceIDToObjectThreaded(60, false));

    EXPECT_TRUE(IsInstanceIDAvailable(60));
    EXPECT_TRUE(IsInstanceIDAvailable(62));
    EXPECT_FALSE(IsInstanceIDAvailable(64));
    DestroySingleObject(inMemory);
    DeleteObjectMemory(completed);
}

TEST_F(InstanceIDTest, ImmediateDestructionFlag)
{
    EXPECT_FALSE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(true);
    EXPECT_TRUE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(false);
    EXPECT_FALSE(GetDisableImmediateDestruction());
}
}
}
