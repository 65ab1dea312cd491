#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Scene/SceneWorld.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Adding one built-in component to each of 1,000 or 10,000 game objects with a transform (timed
// alone), and destroying those objects with their components, against the plain node create and
// destroy with an id map of GameObjectLifeBenchmarks.cpp. The objects stand on a grid 10 units
// apart, as a level's would, so that no two colliders overlap. A class that needs a global manager
// has it, produced and woken as the player's loading leaves it, for its own rows only.
namespace
{
// The engine as the player's data builder starts it, after the scene world of the other rows.
void StartComponentWorld()
{
    static const bool started = (StartSceneWorld(), GameBuilder::InitializeBuilderEngine(), true);
    (void)started;
}

// The classes of a module that the builder's start left out (the scene world had loaded the
// modules before it), registered once as the player's module registration does.
void StartCanvasClasses()
{
    static const bool started = [] {
        CanvasRenderer::RegisterClassA();
        CanvasGroup::RegisterClassA();
        Canvas::RegisterClassA();
        Object::InitializeAllClasses();
        CanvasRenderer::InitializeClass();
        CanvasGroup::InitializeClass();
        Canvas::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
        return true;
    }();
    (void)started;
}

void StartAudioClasses()
{
    static const bool started = [] {
        AudioManager::RegisterClassA();
        AudioReverbZone::RegisterClassA();
        Object::InitializeAllClasses();
        GetManagerContext().InitializeClassIDs();
        Tolva::GameObject::InitializeMessageHandlers();
        return true;
    }();
    (void)started;
}

// The global manager of a slot for one benchmark; none for kNoManager.
const int kNoManager = -1;

class ManagerForRun
{
public:
    explicit ManagerForRun(int slot) : m_Slot(slot)
    {
        if (slot == kNoManager || GetManagerFromContext(slot) != nullptr)
            return;
        m_Manager = Object::Produce(GetManagerContext().m_ManagerClassIDs[slot], 0, kMemBaseObject, kObjectCreateDefault);
        if (m_Manager == nullptr)
            return;
        m_Manager->Reset();
        m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(slot, m_Manager);
    }
    ~ManagerForRun()
    {
        if (m_Manager == nullptr)
            return;
        SetManagerPtrInContext(m_Slot, nullptr);
        DestroySingleObject(m_Manager);
    }
    ManagerForRun(const ManagerForRun&) = delete;
    ManagerForRun& operator=(const ManagerForRun&) = delete;

private:
    int m_Slot;
    Object* m_Manager = nullptr;
};

std::vector<Tolva::GameObject*> MakeGrid(size_t count)
{
    std::vector<Tolva::GameObject*> made(count);
    for (size_t i = 0; i < count; ++i)
    {
        made[i] = &CreateGameObject("Node", "Transform", static_cast<const char*>(nullptr));
        made[i]->QueryComponentTransform()->SetPosition(Vector3f(float(i % 100) * 10.0f, 0.0f, float(i / 100) * 10.0f));
    }
    return made;
}

void AddToAll(const std::vector<Tolva::GameObject*>& made, int classID)
{
    for (Tolva::GameObject* go : made)
        AddComponent(*go, classID, nullptr, nullptr);
}

void DestroyAll(const std::vector<Tolva::GameObject*>& made)
{
    for (Tolva::GameObject* go : made)
        DestroyObjectHighLevel(go);
}

// timeAdds: the adds are timed, else the destroys.
void RunRounds(benchmark::State& state, const char* className, int managerSlot, bool timeAdds, void (*startClasses)())
{
    TolvaBench::MeasureAgainst(state, timeAdds ? "BM_CreatePlainNodeWithIdMap" : "BM_DestroyPlainNodeWithIdMap");
    StartComponentWorld();
    if (startClasses != nullptr)
        startClasses();
    ManagerForRun manager(managerSlot);
    const int classID = Object::StringToClassID(className);
    for (auto _ : state)
    {
        state.PauseTiming();
        WaitForBatchDeletes();
        std::vector<Tolva::GameObject*> made = MakeGrid(size_t(state.range(0)));
        if (!timeAdds)
            AddToAll(made, classID);
        state.ResumeTiming();
        if (timeAdds)
        {
            AddToAll(made, classID);
            state.PauseTiming();
        }
        DestroyAll(made);
        if (timeAdds)
            state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    WaitForBatchDeletes();
}

// Waits for the batching jobs of a canvas and of those nested in it, so that no row times the end
// of jobs that an untimed build started.
void SyncCanvasTree(Canvas& canvas)
{
    canvas.GetBatchData().Sync();
    for (Canvas* nested : canvas.GetNestedCanvases())
        SyncCanvasTree(*nested);
}

// Components of one class added to (or destroyed with) objects under one parent canvas, as a menu
// of many panels or elements is: nested canvases, or canvas renderers. With build, the parent's
// tree is built once after the adds (or the destroys), as the frame's draw would, within the
// timing. The parent is made and destroyed untimed.
void RunUnderOneCanvasRounds(benchmark::State& state, const char* className, bool timeAdds, bool build)
{
    TolvaBench::MeasureAgainst(state, timeAdds ? "BM_CreatePlainNodeWithIdMap" : "BM_DestroyPlainNodeWithIdMap");
    StartComponentWorld();
    StartCanvasClasses();
    const int classID = Object::StringToClassID(className);
    for (auto _ : state)
    {
        state.PauseTiming();
        WaitForBatchDeletes();
        Tolva::GameObject& parent = CreateGameObject("Parent", "Transform", static_cast<const char*>(nullptr));
        Canvas& canvas = *static_cast<Canvas*>(AddComponent(parent, Canvas::GetClassIDStatic(), nullptr, nullptr));
        std::vector<Tolva::GameObject*> made = MakeGrid(size_t(state.range(0)));
        for (Tolva::GameObject* go : made)
            go->QueryComponentTransform()->SetParent(parent.QueryComponentTransform());
        if (!timeAdds)
        {
            AddToAll(made, classID);
            if (build)
                CanvasManager::BuildBatch(canvas, false);
            SyncCanvasTree(canvas);
        }
        state.ResumeTiming();
        if (timeAdds)
            AddToAll(made, classID);
        else
            DestroyAll(made);
        if (build)
            CanvasManager::BuildBatch(canvas, false);
        state.PauseTiming();
        if (timeAdds)
            DestroyAll(made);
        SyncCanvasTree(canvas);
        DestroyObjectHighLevel(&parent);
        // As each frame's build does, the list of canvases is read: the holes left by the
        // canvases removed this round close.
        GetCanvasManagerPtr()->GetCanvases();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    WaitForBatchDeletes();
}

struct MeasuredClass
{
    const char* name;
    int managerSlot;
    void (*startClasses)() = nullptr;      // for a module's class
};

const MeasuredClass kClasses[] = {
    {"Camera", kNoManager},
    {"Projector", kNoManager},
    {"Halo", kNoManager},
    {"LensFlare", kNoManager},
    {"LODGroup", kNoManager},
    {"ReflectionProbe", kNoManager},
    {"NetworkView", ManagerContext::kNetworkManager},
    {"Rigidbody", ManagerContext::kPhysicsManager},
    {"HingeJoint", ManagerContext::kPhysicsManager},
    {"FixedJoint", ManagerContext::kPhysicsManager},
    {"SpringJoint", ManagerContext::kPhysicsManager},
    {"CharacterJoint", ManagerContext::kPhysicsManager},
    {"ConfigurableJoint", ManagerContext::kPhysicsManager},
    {"CharacterController", ManagerContext::kPhysicsManager},
    {"Canvas", kNoManager, &StartCanvasClasses},
    {"AudioReverbZone", ManagerContext::kAudioManager, &StartAudioClasses},
};

const bool kRegistered = [] {
    for (const MeasuredClass& measured : kClasses)
    {
        for (const bool timeAdds : {true, false})
        {
            const std::string name = std::string(timeAdds ? "BM_Add" : "BM_Destroy") + measured.name;
            benchmark::RegisterBenchmark(name.c_str(), RunRounds, measured.name, measured.managerSlot, timeAdds, measured.startClasses)
                ->Arg(1000)
                ->Arg(10000)
                ->Unit(benchmark::kMillisecond);
        }
    }
    struct UnderOneCanvas
    {
        const char* name;           // after BM_Add or BM_Destroy
        const char* className;
        bool build;
    };
    const UnderOneCanvas kUnderOneCanvas[] = {
        {"NestedCanvas", "Canvas", false},
        {"NestedCanvasAndBuild", "Canvas", true},
        {"CanvasRendererAndBuild", "CanvasRenderer", true},
    };
    for (const UnderOneCanvas& measured : kUnderOneCanvas)
    {
        for (const bool timeAdds : {true, false})
        {
            const std::string name = std::string(timeAdds ? "BM_Add" : "BM_Destroy") + measured.name;
            benchmark::RegisterBenchmark(name.c_str(), RunUnderOneCanvasRounds, measured.className, timeAdds, measured.build)
                ->Arg(1000)
                ->Arg(10000)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();
}
