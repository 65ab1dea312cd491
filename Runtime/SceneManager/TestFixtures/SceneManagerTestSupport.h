/*
 * Splits the engine's set-up in two: a GoogleTest environment registers and initialises the
 * classes once per process, and SceneManagerTest rebuilds the scene manager and persistent manager
 * around each test. SampleBehaviour and SceneAwakeRecorder work as a pair, the recorder taking a
 * behaviour as awoken once it has joined the behaviour manager. Tear-down depends on its order:
 * context slots are emptied and the scene manager replaced before objects are destroyed, and the
 * persistent manager goes after them. Including this header is enough to register the environment.
 */
#pragma once

// The scene manager's tests' world: memory, the start-up registry (which makes the scene manager),
// the engine's classes with stand-ins for the four level game managers and a behaviour that joins
// the behaviour manager, the message set-up as the player runs it, and a fixture with a fresh
// persistent manager over a temporary data folder. Tests only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/TestFixtures/StandInClass.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/SceneAwakeCallbacks.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SceneManagerTests
{
TOLVA_TEST_STAND_IN_CLASS(SceneSettings, LevelGameManager, 29)
TOLVA_TEST_STAND_IN_CLASS(RenderSettings, LevelGameManager, 104)
TOLVA_TEST_STAND_IN_CLASS(LightmapSettings, LevelGameManager, 157)
TOLVA_TEST_STAND_IN_CLASS(NavMeshSettings, LevelGameManager, 196)

// A concrete behaviour that joins the behaviour manager while enabled and active.
class SampleBehaviour : public Tolva::Behaviour
{
    // 320 is the class ID under which the sample level stores this behaviour. It must differ from
    // that of every other registered class.
    TOLVA_DECLARE_OBJECT_CLASS(SampleBehaviour, Tolva::Behaviour, 320, kObjectClassNoFlags)
    SampleBehaviour(MemLabelId label, ObjectCreationMode mode) : Tolva::Behaviour(label, mode), m_Node(this) {}

    // The node points back at this behaviour and is what the manager's list links, so adding and
    // removing must use the same node.
    void AddToManager() override        { GetBehaviourManager().AddBehaviour(m_Node, 0); }
    void RemoveFromManager() override   { GetBehaviourManager().RemoveBehaviour(m_Node); }

protected:
    // Takes the node out of its list before the memory goes, so that no list is left linking to a
    // destroyed behaviour.
    ~SampleBehaviour() override { m_Node.RemoveFromList(); }

private:
    BehaviourListNode m_Node;
};

// Records the scene-awake callbacks of one scene load while it lives: the phase, the scene, the
// queue, the loading mode and how many of the queue's sample behaviours had awoken (joined the
// behaviour manager) by then.
class SceneAwakeRecorder
{
public:
    // The scene and queue are plain pointers noted during the callback. The queue's is good for
    // comparing addresses after the load, not for reading.
    struct Call
    {
        std::string phase;
        TolvaScene* scene;
        const AwakeFromLoadQueue* queue;
        int mode;
        int awokenBehaviours;
    };

    // The calls are kept in a static vector, because the callbacks are plain functions without a
    // recorder to refer to. It is cleared here to drop what an earlier recorder left, so only one
    // recorder should live at a time.
    SceneAwakeRecorder()
    {
        s_Calls.clear();
        GetBeforeSceneAwakeCallbacks().Register(Before);
        GetAfterSceneAwakeCallbacks().Register(After);
    }
    ~SceneAwakeRecorder()
    {
        GetBeforeSceneAwakeCallbacks().Unregister(Before);
        GetAfterSceneAwakeCallbacks().Unregister(After);
    }
    // Refers to the shared static list, so the next recorder's constructor empties what a caller
    // still holds.
    const std::vector<Call>& Calls() const { return s_Calls; }

private:
    static void Before(TolvaScene* scene, AwakeFromLoadQueue& queue, int mode) { Record("before", scene, queue, mode); }
    static void After(TolvaScene* scene, AwakeFromLoadQueue& queue, int mode) { Record("after", scene, queue, mode); }
    static void Record(const char* phase, TolvaScene* scene, AwakeFromLoadQueue& queue, int mode)
    {
        int awoken = 0;
        // The group is picked by the behaviour's queue index and may hold items of other classes,
        // so the class ID is checked before the cast. IDs are resolved on the spot, and one that
        // no longer has an object is not counted. A scene with one sample behaviour gives 0 in the
        // first call and 1 in the second.
        for (const AwakeFromLoadQueue::Item& item : queue.GetGroup(AwakeFromLoadQueue::DetermineQueueIndex(SampleBehaviour::GetClassIDStatic())))
        {
            Object* object = Object::IDToPointer(item.instanceID);
            if (item.classID == SampleBehaviour::GetClassIDStatic() && object != nullptr &&
                static_cast<SampleBehaviour*>(object)->IsAddedToManager())
                ++awoken;
        }
        s_Calls.push_back({phase, scene, &queue, mode, awoken});
    }
    inline static std::vector<Call> s_Calls;
};

class SceneManagerEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Memory comes first because every later step allocates from it.
        InitializeMemory();
        ExecuteInitializations();
        // The test classes are handed over before RegisterBuiltinClasses, so that they are in
        // place when InitializeAllClasses runs.
        AddCoreClassRegistration(SceneSettings::RegisterClassCallbacks);
        AddCoreClassRegistration(RenderSettings::RegisterClassCallbacks);
        AddCoreClassRegistration(LightmapSettings::RegisterClassCallbacks);
        AddCoreClassRegistration(NavMeshSettings::RegisterClassCallbacks);
        AddCoreClassRegistration(SampleBehaviour::RegisterClassCallbacks);
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        // Message identifiers are set up before CallInitializeClass and the handlers after it;
        // keep the two calls on their own sides of it.
        Tolva::GameObject::InitializeMessageIdentifiers();
        GetManagerContext().InitializeClassIDs();
        Object::CallInitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
};
// GoogleTest needs environments added before the tests run, which this variable's initialisation
// does. Being inline it is one variable across all including test files, so the set-up is
// registered once. GoogleTest owns the object.
inline testing::Environment* const gSceneManagerEnvironment = testing::AddGlobalTestEnvironment(new SceneManagerEnvironment);

// A fresh scene manager and persistent manager per test; every object left is destroyed after it.
class SceneManagerTest : public LogCapture
{
protected:
    // Built with the fixture, so its path is ready in SetUp, and it outlives TearDown.
    TempDirectory m_Folder;
    PathNamePersistentManager* m_Persistent = nullptr;

    void SetUp() override
    {
        LogCapture::SetUp();
        CreateAsyncReadManager();
        m_Persistent = new PathNamePersistentManager(m_Folder.Root());
        // Replaces the scene manager left by the start-up registry or by the previous test's
        // TearDown, so no scene carries over.
        DestroyRuntimeSceneManager();
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        // Listeners go first, so that a test's own callbacks are not called while its scenes are
        // taken apart.
        GlobalCallbacks::Get().activeSceneChanged.Clear();
        GlobalCallbacks::Get().sceneUnloaded.Clear();
        // The managers themselves are destroyed further down; clearing the slots first leaves the
        // context with no pointers to them.
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        DestroyRuntimeSceneManager();
        CreateRuntimeSceneManager();
        dynamic_array<int> left(kMemTempAlloc);
        // IDs are collected instead of pointers because destroying one object can destroy others
        // in the list; those IDs then resolve to null and are skipped.
        Object::FindInstanceIDsOfType(Tolva::GameObject::GetClassIDStatic(), left);
        for (int instanceID : left)
        {
            Object* object = Object::IDToPointer(instanceID);
            const Transform* transform = object != nullptr ? static_cast<Tolva::GameObject*>(object)->QueryComponentTransform() : nullptr;
            // Only roots are destroyed here, and their children go with them. A game object
            // without a transform is left for the next pass.
            if (transform != nullptr && transform->GetParent() == nullptr)
                DestroyObjectHighLevel(object, true);
        }
        left.clear();
        // Asking for the base class finds all that remains, such as managers and assets, which are
        // then destroyed one by one.
        Object::FindInstanceIDsOfType(Object::GetClassIDStatic(), left);
        for (int instanceID : left)
        {
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        }
        // Deleted after the objects, and before the async read manager, in the reverse of SetUp.
        delete m_Persistent;
        DestroyAsyncReadManager();
        LogCapture::TearDown();
    }

    RuntimeSceneManager& Scenes() { return GetRuntimeSceneManager(); }

    // A loaded record that is not active.
    TolvaScene& LoadedScene(const char* path)
    {
        // No file is read: the record is begun and its state set by hand, so a test fills the
        // scene itself with MakeGameObject.
        TolvaScene& scene = *Scenes().BeginSceneLoad(path, "", TolvaGUID(), -1);
        scene.m_LoadingState = TolvaScene::kLoaded;
        return scene;
    }
    // An active game object with a transform, under parent or else a root of scene.
    Tolva::GameObject& MakeGameObject(const char* name, TolvaScene* scene, Transform* parent = nullptr)
    {
        Tolva::GameObject& go = *static_cast<Tolva::GameObject*>(
            Object::Produce(Tolva::GameObject::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        go.Reset();
        go.SetName(name);
        Transform& transform = *static_cast<Transform*>(Object::Produce(Transform::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        transform.Reset();
        go.AddComponentInternal(&transform);
        // A parent takes precedence over the scene. With neither given, the transform becomes a
        // root that no scene lists.
        if (parent != nullptr)
            transform.SetParent(parent, Transform::kKeepLocalTransform);
        else if (scene != nullptr)
            AddRootTransformToScene(*scene, transform);
        // Activated last, once the transform is attached and in its place in the hierarchy.
        go.Activate();
        return go;
    }
    static std::vector<std::string> RootNames(const TolvaScene& scene)
    {
        std::vector<std::string> names;
        // Lists roots only, in the scene's own order, so a test can compare order as well as
        // names.
        for (SceneRootNode& node : scene.m_Roots)
            names.push_back(node.GetData()->GetGameObject().GetName());
        return names;
    }
    std::vector<std::string> Messages(LogType type) const
    {
        std::vector<std::string> messages;
        // Matches the exact log type and keeps the order of logging, so tests can compare the
        // whole list.
        for (const Callback& callback : s_Callbacks)
        {
            if (callback.type == type)
                messages.push_back(callback.message.c_str());
        }
        return messages;
    }
};
}
