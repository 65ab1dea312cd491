// The forward loop's sort of 100,000 pass entries on 8 workers against what a user would pick
// instead, oneTBB's parallel_sort with the same ordering on as many threads (and std::sort on
// one); and the CPU time of the render loop for 10,000 visible renderers on the null device
// (render nodes, both lists, sub-shaders and passes, the sort and the drawing through the state
// cache and batch renderer), reported on its own.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ParallelSort.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>
#include <tbb/parallel_sort.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
// The job queue gets this many threads, and the TBB arena is sized from the same number, so a
// change here moves both parallel rows together.
const unsigned kWorkers = 8;
const int kSortCount = 100000;

// The static's initialiser runs on the first call only, so every benchmark that needs the queue
// can call this, whichever one a filter selects first.
void EnsureWorkers()
{
    static bool created = [] {
        CreateJobQueue("Tolva Job System", "Worker Thread", kWorkers);
        return true;
    }();
    (void)created;
}

// Objects with the keys a frame's opaque objects have: a few layers, queues and lightmaps, a
// handful of static batches, distances spread over the view; and one pass entry per object.
struct SortInput
{
    std::vector<RenderObjectEntry> objects;
    std::vector<ForwardPassEntry> passes;

    // The generator's seed is fixed, so every run sorts the same keys and timings from separate
    // runs stay comparable.
    explicit SortInput(int count)
    {
        std::mt19937 random(4321);
        std::uniform_real_distribution<float> distance(0.5f, 1000.0f);
        objects.resize(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            RenderObjectEntry& entry = objects[size_t(i)];
            // Fields that are not assigned below stay equal in every entry, so only the five keys
            // set here can tell two objects apart.
            std::memset(&entry, 0, sizeof(entry));
            entry.globalLayeringData = random() % 2;
            // The remainder is taken before the multiplication, which gives queues 2000, 2050,
            // 2100 or 2150, all within int16_t.
            entry.queueIndex = static_cast<int16_t>(2000 + random() % 4 * 50);
            const float d = distance(random);
            // Negated squared distance: 2 away gives -4 and 10 away gives -100, so a nearer object
            // has the larger value.
            entry.sortDistance = -d * d;
            entry.lightmapIndices = random() % 8;
            entry.staticBatchIndex = int(random() % 16);
            // A pass names its object by index, so passes can be shuffled and sorted while the
            // objects stay where they are.
            passes.push_back(ForwardPassEntry{nullptr, uint32_t(i), uint32_t(kForwardFirstPass)});
        }
    }
};

// The comparators keep a raw pointer into the objects array, so the input lives for the whole
// program and is const: growing the vector would leave them dangling.
const SortInput& Input()
{
    static const SortInput input(kSortCount);
    return input;
}

// The same shuffled copy of the passes for every sort, made outside the timing.
void Reshuffle(benchmark::State& state, std::vector<ForwardPassEntry>& passes)
{
    // Without a fresh shuffle, every iteration after the first would sort an already sorted array.
    // The engine is built anew from seed 7 each time, so the permutation is identical for every
    // iteration and every sort.
    state.PauseTiming();
    passes = Input().passes;
    std::shuffle(passes.begin(), passes.end(), std::mt19937(7));
    state.ResumeTiming();
}

void BM_ParallelSortPasses(benchmark::State& state)
{
    EnsureWorkers();
    const SortInput& input = Input();
    const ForwardOpaqueLess less{input.objects.data(), true};
    std::vector<ForwardPassEntry> passes;
    for (auto _ : state)
    {
        Reshuffle(state, passes);
        JobFence fence = kNullJobGroupID;
        ParallelSort::Start(fence, passes.data(), passes.data() + passes.size(), less);
        // The wait belongs to the measured time. Leaving it out would also let the next reshuffle
        // write to the vector while jobs may still be sorting it.
        SyncJobFence(fence);
        benchmark::DoNotOptimize(passes.data());
    }
    state.SetItemsProcessed(state.iterations() * kSortCount);
}
// The sorting happens largely on other threads, which the main thread's CPU time leaves out, so
// the time and the items per second are taken from the wall clock.
BENCHMARK(BM_ParallelSortPasses)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_TbbParallelSortPasses(benchmark::State& state)
{
    const SortInput& input = Input();
    const ForwardOpaqueLess less{input.objects.data(), true};
    // Nine slots: one for the calling thread, which joins the arena in execute, and eight for
    // TBB's own workers.
    tbb::task_arena arena(int(kWorkers) + 1);
    std::vector<ForwardPassEntry> passes;
    for (auto _ : state)
    {
        Reshuffle(state, passes);
        // Running inside the arena is what applies its thread limit to parallel_sort. The call
        // returns once the range is sorted, so no separate wait is needed.
        arena.execute([&] { tbb::parallel_sort(passes.begin(), passes.end(), less); });
        benchmark::DoNotOptimize(passes.data());
    }
    state.SetItemsProcessed(state.iterations() * kSortCount);
}
BENCHMARK(BM_TbbParallelSortPasses)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StdSortPasses(benchmark::State& state)
{
    const SortInput& input = Input();
    const ForwardOpaqueLess less{input.objects.data(), true};
    std::vector<ForwardPassEntry> passes;
    for (auto _ : state)
    {
        Reshuffle(state, passes);
        std::sort(passes.begin(), passes.end(), less);
        benchmark::DoNotOptimize(passes.data());
    }
    state.SetItemsProcessed(state.iterations() * kSortCount);
}
BENCHMARK(BM_StdSortPasses)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The least a visible renderer can be: fixed transform information and one material.
class StillRenderer : public BaseRenderer
{
public:
    StillRenderer(const Vector3f& position, Tolva::Material* material) : BaseRenderer(kRendererMesh), m_Material(material)
    {
        m_TransformInfo.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.localAABB = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.worldMatrix.SetTranslate(position);
        m_TransformInfo.transformType = kNoScaleTransform;
        // The transform information above is final: with the flags cleared and UpdateTransformInfo
        // empty, nothing recomputes it, so a renderer cannot be moved after construction.
        m_TransformDirty = m_BoundsDirty = false;
    }
    void Render(int, const ChannelAssigns&) override {}
    bool AllowsBatching() const override { return true; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    // The index is ignored, which fits a material count of 1. The material is not owned here.
    PPtr<Tolva::Material> GetMaterial(int) const override { return PPtr<Tolva::Material>(m_Material); }

protected:
    void UpdateTransformInfo() override {}

private:
    Tolva::Material* m_Material;
};

class FixedScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 1024; }
    int GetHeight() const override { return 768; }
};

// Nothing beyond Object::Produce is called here, so the caller does any further setup, as with
// Reset on the transform and the camera below.
template <class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
}

// 10,000 renderers in front of a camera, in 16 materials of two shaders, all visible.
struct Frame
{
    NullGfxDevice device;
    Camera* camera = nullptr;
    // The visible nodes hold raw pointers to these renderers. Each one has its own heap
    // allocation, so its address survives the vector's growth.
    std::vector<std::unique_ptr<StillRenderer>> renderers;
    CullResults results;

    // The order matters: memory and the registered initialisations come first, and the classes
    // must be registered and initialised before the first Produce.
    Frame()
    {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        if (!Tolva::GameObject::HasMessageHandler())
            Tolva::GameObject::InitializeMessageIdentifiers();
        Tolva::GameObject::InitializeMessageHandlers();
        InitializeShaderTags();
        SetGfxDevice(&device);
        SetScreenManager(new FixedScreen());

        Tolva::GameObject* go = Produce<Tolva::GameObject>();
        go->SetActiveBitInternal(true);
        Transform* transform = Produce<Transform>();
        transform->Reset();
        Tolva::GameObject::AddComponentInternal(*go, *transform);
        camera = Produce<Camera>();
        camera->Reset();
        camera->SetClearFlags(Camera::kSolidColor);
        Tolva::GameObject::AddComponentInternal(*go, *camera);

        const char* const programs = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";
        const std::string unlit = std::string("Shader \"Bench/Unlit\" { SubShader { Pass { ") + programs + " } } }";
        // The two shaders differ in their pass's LightMode tag: ForwardBase here, none in the
        // unlit one.
        const std::string lit = std::string("Shader \"Bench/Lit\" { SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" } ") + programs +
                                " } } }";
        std::vector<Tolva::Material*> materials;
        // Eight materials for each shader: indices 0 to 7 are unlit and 8 to 15 lit.
        for (const std::string* text : {&unlit, &lit})
        {
            Shader* shader = Produce<Shader>();
            shader->SetScriptText(TolvaStr(text->c_str()));
            for (int m = 0; m < 8; ++m)
                materials.push_back(Tolva::Material::CreateMaterial(*shader, 0));
        }
        std::mt19937 random(99);
        std::uniform_real_distribution<float> across(-50.0f, 50.0f), ahead(5.0f, 200.0f);
        for (int i = 0; i < 10000; ++i)
        {
            renderers.push_back(std::make_unique<StillRenderer>(Vector3f(across(random), across(random), ahead(random)),
                                                                materials[random() % materials.size()]));
            // The nodes are written by hand and no culling runs, so a renderer counts as visible
            // even where its position lies outside the camera's view.
            VisibleNode node;
            node.transformInfo = renderers.back()->GetTransformInfoDoNotUpdate();
            node.renderer = renderers.back().get();
            node.lodFade = 0.0f;
            node.hasSecondaryLights = false;
            results.visibleNodes.push_back(node);
        }
        results.isValid = true;
    }
};

void BM_RenderLoopFrame10000(benchmark::State& state)
{
    EnsureWorkers();
    // Google Benchmark may call this function several times while it settles the iteration count;
    // the static keeps the scene's setup to one run, before the timed loop. It also keeps the
    // device alive after SetGfxDevice has been given its address.
    static Frame frame;
    for (auto _ : state)
    {
        ExecuteRenderLoop(frame.camera->GetRenderLoop(), Camera::kRenderPathForward, frame.results);
        benchmark::DoNotOptimize(frame.camera->GetRenderLoop().opaqueStats.setPassCalls);
    }
    // Plain counters are reported as they stand, not divided by iterations or time.
    state.counters["setPasses"] = frame.camera->GetRenderLoop().opaqueStats.setPassCalls;
    state.counters["reused"] = frame.camera->GetRenderLoop().opaqueStats.reusedPassStates;
    state.SetItemsProcessed(state.iterations() * 10000);
}
// Without UseRealTime, the items per second follow the main thread's CPU time, so work done on the
// job threads is not in that rate.
BENCHMARK(BM_RenderLoopFrame10000)->Unit(benchmark::kMicrosecond);
}
