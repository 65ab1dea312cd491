/*
 * Queues real scene objects in an AwakeFromLoadQueue and compares the text log of their check and
 * awake calls with an expected sequence. The fixture installs a fake file source and an
 * execution-order function before each test and removes them afterwards. Objects made through Make
 * are in a list that TearDown destroys, so a test that ends one early goes through Destroy.
 * Whether an object is in the instance-ID map, offered by the fake files, or known just to the
 * queue decides what each test expects to awake.
 */
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TestFixtures/SceneTestSupport.h"
#include "Runtime/Logging/LogCapture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace SceneTests
{
namespace
{

// The scene classes and HookedAsset write to this one shared log, so entries of different classes
// keep their relative order.
std::vector<std::string>& Calls() { return Log(); }

// Files offer the objects of this map.
class FakeFiles : public PersistentObjectSource
{
public:
    // Keyed by the ID the queue asks for, which may differ from the ID of the object offered. The
    // map does not own the objects; the fixture's made list does.
    std::map<int, Object*> files;
    // The count test comes first because operator[] would insert a null entry for an unknown ID,
    // and IsObjectAvailable would then report that ID as present.
    Object* ReadObject(int instanceID) override { return files.count(instanceID) != 0 ? files[instanceID] : nullptr; }
    void MakeObjectUnpersistent(int, UnpersistMode) override {}
    Object* FindCompletedInActivationQueue(int) override { return nullptr; }
    Object* PreallocateObjectThreaded(int) override { return nullptr; }
    bool IsObjectAvailable(int instanceID) override { return files.count(instanceID) != 0; }
};

// Execution order by instance ID. An ID without an entry gets order 0, because the lookup
// default-inserts it.
std::map<int, int> gExecutionOrders;
int g_OrderLookups = 0;

int ExecutionOrderOf(Object& behaviour)
{
    // Counted so that a test can tell one lookup per behaviour from one per comparison.
    ++g_OrderLookups;
    return gExecutionOrders[behaviour.GetInstanceID()];
}

// An asset whose awakening runs the test's hook after recording itself.
class HookedAsset : public NamedObject
{
    // The class ID 317 has to stay below Object::kMaxClassID (327), the side of the derived-from
    // map.
    TOLVA_DECLARE_OBJECT_CLASS(HookedAsset, NamedObject, 317, kObjectClassNoFlags)
    HookedAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        // Recorded before the hook runs, so this entry precedes whatever the hook logs. ID 50 in
        // mode 3 gives "awake 50 3".
        Calls().push_back("awake " + std::to_string(GetInstanceID()) + " " + std::to_string(int(mode)));
        if (onAwake)
            onAwake();
    }
    // One hook for all instances of the class. It may capture a test's locals by reference, so
    // SetUp and TearDown both clear it.
    inline static std::function<void()> onAwake;

protected:
    ~HookedAsset() override {}
};

class AwakeFromLoadQueueTest : public LogCapture
{
protected:
    FakeFiles files;
    // Live objects that TearDown still has to destroy; an object destroyed earlier must have left
    // the list.
    std::vector<Object*> made;

    static void SetUpTestSuite()
    {
        StartSceneClasses();
        // Class registration is process-wide, so a repeated suite set-up skips it.
        // InitializeAllClasses comes second because it builds the derived-from map from the
        // registered classes.
        if (Object::ClassIDToRTTI(HookedAsset::GetClassIDStatic()) == nullptr)
        {
            HookedAsset::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }

    void SetUp() override
    {
        LogCapture::SetUp();
        HookedAsset::onAwake = nullptr;
        Calls().clear();
        gExecutionOrders.clear();
        g_OrderLookups = 0;
        // The source is a member of the fixture, so TearDown has to uninstall it before the
        // fixture is gone.
        SetPersistentObjectSource(&files);
        AwakeFromLoadQueue::SetScriptExecutionOrderFunction(ExecutionOrderOf);
    }
    void TearDown() override
    {
        for (Object* object : made)
            DestroySingleObject(object);
        AwakeFromLoadQueue::SetScriptExecutionOrderFunction(nullptr);
        SetPersistentObjectSource(nullptr);
        HookedAsset::onAwake = nullptr;
        LogCapture::TearDown();
    }
    template<class T>
    T* Make(int instanceID = 0, ObjectCreationMode mode = kObjectCreateDefault)
    {
        // The cast is unchecked and relies on Produce building exactly the class whose ID T
        // reports. Instance ID 0 asks for a fresh run-time ID; another value is used as given.
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), instanceID, kMemBaseObject, mode));
        made.push_back(object);
        return object;
    }
    void Destroy(Object* object)
    {
        // The object must come from Make and still be listed, since erasing the end iterator is
        // undefined. Removing it here keeps TearDown from destroying it twice.
        made.erase(std::find(made.begin(), made.end(), object));
        DestroySingleObject(object);
    }
    static std::string Awake(Object* object, int mode)
    {
        // Reads the ID from the object, so the object must still be alive when the expectation is
        // built.
        return "awake " + std::to_string(object->GetInstanceID()) + " " + std::to_string(mode);
    }
};

TEST_F(AwakeFromLoadQueueTest, ClassesGoToTheirGroupsInTestOrder)
{
    // Each pair is a class ID and its expected group, so {33, 7} says that class 33 goes to group
    // 7. Several classes may share a group.
    const std::pair<int, int> cases[] = {
        {114, 9}, {156, 1}, {95, 8}, {54, 5}, {50, 5}, {53, 6}, {61, 6}, {223, 3}, {224, 4},
        {1, 7}, {2, 7}, {4, 7}, {33, 7}, {9, 0}, {11, 0}, {28, 2}, {18, 2},
    };
    for (const std::pair<int, int>& c : cases)
        EXPECT_EQ(c.second, AwakeFromLoadQueue::DetermineQueueIndex(c.first)) << c.first;
}

TEST_F(AwakeFromLoadQueueTest, OneGameObjectsPartsAwakeInGroupOrder)
{
    MeshFilter* filter = Make<MeshFilter>();
    Canvas* canvas = Make<Canvas>();
    Rigidbody* body = Make<Rigidbody>();
    BoxCollider2D* collider = Make<BoxCollider2D>();
    MonoBehaviour* behaviour = Make<MonoBehaviour>();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(4);
    // The behaviour is added first but expected last, and the canvas is added fourth but expected
    // first, so insertion order cannot produce the expected result.
    for (Object* object : std::vector<Object*>{behaviour, collider, body, canvas, filter})
        queue.Add(*object);
    EXPECT_EQ(1u, queue.GetGroup(9).size());
    EXPECT_EQ(filter, queue.GetGroup(7)[0].object);
    // The queued item carries the instance ID and class ID beside the pointer, so it can be
    // identified without touching the object.
    EXPECT_EQ(filter->GetInstanceID(), queue.GetGroup(7)[0].instanceID);
    EXPECT_EQ(33, queue.GetGroup(7)[0].classID);
    queue.AwakeFromLoad(AwakeFromLoadMode(8), false);
    const std::vector<std::string> expected = {Awake(canvas, 8), Awake(body, 8), Awake(collider, 8), Awake(filter, 8), Awake(behaviour, 8)};
    EXPECT_EQ(expected, Calls());
}

TEST_F(AwakeFromLoadQueueTest, BehavioursFollowExecutionOrderThenDescendingInstanceID)
{
    MonoBehaviour* a = Make<MonoBehaviour>(4);
    MonoBehaviour* b = Make<MonoBehaviour>(8);
    MonoBehaviour* c = Make<MonoBehaviour>(6);
    // Order -5 puts ID 8 first. IDs 4 and 6 tie at 10, and the higher ID wins, giving 8, 6, 4.
    gExecutionOrders = {{4, 10}, {8, -5}, {6, 10}};
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*a);
        queue.Add(*b);
        queue.Add(*c);
        queue.AwakeFromLoad(AwakeFromLoadMode(4), false);
        const std::vector<std::string> expected = {Awake(b, 4), Awake(c, 4), Awake(a, 4)};
        EXPECT_EQ(expected, Calls());
        // Each behaviour's order is looked up once, not once per comparison.
        EXPECT_EQ(3, g_OrderLookups);
    }
    Calls().clear();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*c);
    queue.Add(*b);
    queue.Add(*a);
    // This path passes mode 3 and goes by ascending instance ID, 4, 6, 8, although the execution
    // orders set above still stand.
    queue.AwakeFromLoadAfterPersistentLoad();
    const std::vector<std::string> expected = {Awake(a, 3), Awake(c, 3), Awake(b, 3)};
    EXPECT_EQ(expected, Calls());
}

TEST_F(AwakeFromLoadQueueTest, ConsistencyChecksPrecedeEachGroupsAwakeCalls)
{
    SceneGameManager* manager = Make<SceneGameManager>();
    TextAsset* texture = Make<TextAsset>();
    MeshFilter* transform = Make<MeshFilter>();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // Added in the reverse of the expected order. Each object is alone in its group, so its check
    // entry comes directly before its own awake entry and after the previous group's awake.
    queue.Add(*transform);
    queue.Add(*texture);
    queue.Add(*manager);
    queue.AwakeFromLoad(AwakeFromLoadMode(0), true);
    const std::string m = std::to_string(manager->GetInstanceID()), t = std::to_string(texture->GetInstanceID()),
                      x = std::to_string(transform->GetInstanceID());
    const std::vector<std::string> expected = {"check " + m, "awake " + m + " 0", "check " + t, "awake " + t + " 0",
                                               "check " + x, "awake " + x + " 0"};
    EXPECT_EQ(expected, Calls());
}

TEST_F(AwakeFromLoadQueueTest, DestroyedItemsAreSkippedOrReadAgainFromTheirFile)
{
    TextAsset* gone = Make<TextAsset>();
    TextAsset* reloaded = Make<TextAsset>(20);
    TextAsset* kept = Make<TextAsset>();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*gone);
    queue.Add(*reloaded);
    queue.Add(*kept);
    queue.Add(*kept);       // queued twice, awoken twice
    // Its ID is now neither in the map nor in the fake files, so the queued item yields no call.
    Destroy(gone);
    // The file offers a fresh object for the persistent ID once its old one is out of the map.
    TextAsset* fromFile = Make<TextAsset>(0);
    // Read before the destruction, because the ID is needed afterwards as the key in the fake
    // files. The replacement keeps its own run-time ID, and that is the one it logs.
    const int reloadedID = reloaded->GetInstanceID();
    Destroy(reloaded);
    files.files[reloadedID] = fromFile;
    queue.AwakeFromLoadAfterPersistentLoad();
    // Sorted by the queued IDs: the run-time ID of kept (negative) before the persistent 20.
    const std::vector<std::string> expected = {Awake(kept, 3), Awake(kept, 3), "awake " + std::to_string(fromFile->GetInstanceID()) + " 3"};
    EXPECT_EQ(expected, Calls());
}

TEST_F(AwakeFromLoadQueueTest, RegisterInstanceIDsEntersLoadedObjectsInTheMap)
{
    TextAsset* texture = Make<TextAsset>(40, kObjectCreateFromLoadingThread);
    Tolva::GameObject* go = Make<Tolva::GameObject>(42, kObjectCreateFromLoadingThread);
    // An object created in loading-thread mode carries its ID but is not in the map until the
    // queue registers it.
    EXPECT_EQ(nullptr, Object::IDToPointer(40));
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.RegisterInstanceIDs();            // empty: nothing to do
    queue.Add(*texture);
    queue.Add(*go);
    queue.RegisterInstanceIDs();
    EXPECT_EQ(texture, Object::IDToPointer(40));
    EXPECT_EQ(go, Object::IDToPointer(42));
    queue.Clear();
    for (int i = 0; i < AwakeFromLoadQueue::kGroupCount; ++i)
        EXPECT_TRUE(queue.GetGroup(i).empty());
    // Awaking a cleared queue logs nothing, even with checks on. The objects themselves live on
    // until TearDown.
    queue.AwakeFromLoad(AwakeFromLoadMode(0), true);
    EXPECT_TRUE(Calls().empty());
}

// Registered objects are awoken from the queue's pointers until an awake destroys objects: from
// then on the map decides, as for a queue that was never registered.
TEST_F(AwakeFromLoadQueueTest, RegisteredItemsDestroyedByAnEarlierAwakeAreSkippedOrReadAgain)
{
    // The IDs ascend from 50 to 56, so the hooked asset awakes first and its hook runs while the
    // other three are still waiting.
    HookedAsset* hook = Make<HookedAsset>(50, kObjectCreateFromLoadingThread);
    TextAsset* gone = Make<TextAsset>(52, kObjectCreateFromLoadingThread);
    TextAsset* reloaded = Make<TextAsset>(54, kObjectCreateFromLoadingThread);
    TextAsset* kept = Make<TextAsset>(56, kObjectCreateFromLoadingThread);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (Object* object : std::vector<Object*>{hook, gone, reloaded, kept})
        queue.Add(*object);
    queue.RegisterInstanceIDs();
    TextAsset* fromFile = nullptr;
    // Destroys 52 and 54 in mid-pass but offers a replacement for 54 alone, so 52 is skipped, 54
    // awakes the replacement and 56 awakes as usual.
    HookedAsset::onAwake = [&] {
        Destroy(gone);
        Destroy(reloaded);
        fromFile = Make<TextAsset>(0);
        files.files[54] = fromFile;
    };
    queue.AwakeFromLoadAfterPersistentLoad();
    // Stops the test if the hook never ran, since the expectation below dereferences fromFile.
    ASSERT_NE(nullptr, fromFile);
    const std::vector<std::string> expected = {"awake 50 3", Awake(fromFile, 3), "awake 56 3"};
    EXPECT_EQ(expected, Calls());
}

// An item refused its ID (another object holds it) is not awoken; the holder is, as before.
TEST_F(AwakeFromLoadQueueTest, AnItemWhoseIDAnotherObjectHoldsAwakesTheHolder)
{
    // The default mode enters the holder in the map under 60 at once; the second object with that
    // ID stays outside until registration tries to add it.
    TextAsset* holder = Make<TextAsset>(60);
    HookedAsset* refused = Make<HookedAsset>(60, kObjectCreateFromLoadingThread);
    TextAsset* other = Make<TextAsset>(62, kObjectCreateFromLoadingThread);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*refused);
    queue.Add(*other);
    queue.RegisterInstanceIDs();
    EXPECT_EQ(std::vector<std::string>{"The instance ID 60 is already registered to another object"}, Errors());
    EXPECT_EQ(holder, Object::IDToPointer(60));
    // Holder and refused object would both log "awake 60 3", so the hook adds a line that appears
    // only if the refused one awakes.
    HookedAsset::onAwake = [] { Calls().push_back("refused object awoken"); };
    queue.AwakeFromLoadAfterPersistentLoad();
    EXPECT_EQ((std::vector<std::string>{"awake 60 3", "awake 62 3"}), Calls());
}

// An item added after the registration is found through the map like any unregistered one.
TEST_F(AwakeFromLoadQueueTest, AnItemAddedAfterTheRegistrationIsLookedUp)
{
    TextAsset* registered = Make<TextAsset>(70, kObjectCreateFromLoadingThread);
    TextAsset* late = Make<TextAsset>(72, kObjectCreateFromLoadingThread);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*registered);
    queue.RegisterInstanceIDs();
    queue.Add(*late);       // never registered: not in the map, and no file offers it
    queue.AwakeFromLoadAfterPersistentLoad();
    // The late object is alive and its pointer is queued, yet it is not awoken: for an
    // unregistered item the lookup decides, not the pointer.
    EXPECT_EQ(std::vector<std::string>{"awake 70 3"}, Calls());
}
}
} // namespace SceneTests
