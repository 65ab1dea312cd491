#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Scene/SceneWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

// Creating, destroying and reparenting 1,000, 10,000 or 100,000 game objects with a transform,
// against what a programmer would write without a scene graph: a new'd node entered in a map from
// id to node (create), taken out of it and deleted (destroy), and nodes in one index array that
// move between two parents' child lists (reparent), all on the C library's heap. Per-object costs come from the items-per-second
// counter. The create row runs a second time with the frame's end between rounds, at 1,000 and 10,000.
// The plain delete gives the memory back at once; the engine's destroy frees on the deletion
// thread, and the main thread takes that memory back at the frame's end, which its row counts.
namespace
{
// The plain program's heap: the C library's, as its new and delete would use without the engine.
// In this program the global operator new is the engine's, so the plain nodes and the map's nodes
// reach malloc and free directly.
template <typename T>
struct CHeapAllocator
{
    using value_type = T;
    CHeapAllocator() = default;
    template <typename U>
    CHeapAllocator(const CHeapAllocator<U>&) {}
    T* allocate(size_t count) { return static_cast<T*>(std::malloc(count * sizeof(T))); }
    void deallocate(T* block, size_t) { std::free(block); }
    template <typename U>
    bool operator==(const CHeapAllocator<U>&) const { return true; }
    template <typename U>
    bool operator!=(const CHeapAllocator<U>&) const { return false; }
};

// The plain node: an id, its parent's index and its children's indices, a local position.
struct PlainNode
{
    int m_ID = 0;
    int m_Parent = -1;
    std::vector<int, CHeapAllocator<int>> m_Children;
    float m_LocalPosition[3] = {};

    static void* operator new(size_t size) { return std::malloc(size); }
    static void operator delete(void* block) { std::free(block); }
};

using PlainIdMap = std::unordered_map<int, PlainNode*, std::hash<int>, std::equal_to<int>, CHeapAllocator<std::pair<const int, PlainNode*>>>;

void AddSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

Tolva::GameObject& MakeGameObject()
{
    return CreateGameObject("Node", "Transform", static_cast<const char*>(nullptr));
}

void DestroyAll(std::vector<Tolva::GameObject*>& made)
{
    for (Tolva::GameObject* go : made)
        DestroyObjectHighLevel(go);
    made.clear();
}

// Rounds of creates, the objects destroyed and freed between rounds, then (endFrames) the frame's
// end as the player loop has it after every frame: the memory manager's frame maintenance.
void CreateInRounds(benchmark::State& state, bool endFrames)
{
    StartSceneWorld();
    const size_t count = size_t(state.range(0));
    std::vector<Tolva::GameObject*> made;
    made.reserve(count);
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
            made.push_back(&MakeGameObject());
        state.PauseTiming();
        DestroyAll(made);
        WaitForBatchDeletes();
        if (endFrames)
            GetMemoryManager().FrameMaintenance(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}

void BM_CreateGameObjectWithTransform(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_CreatePlainNodeWithIdMap");
    CreateInRounds(state, false);
}
BENCHMARK(BM_CreateGameObjectWithTransform)->Apply(AddSizes);

void BM_CreateGameObjectWithTransformEveryFrame(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_CreatePlainNodeWithIdMap");
    CreateInRounds(state, true);
}
BENCHMARK(BM_CreateGameObjectWithTransformEveryFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CreatePlainNodeWithIdMap(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    PlainIdMap byID;
    int nextID = 0;
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
        {
            PlainNode* node = new PlainNode();
            node->m_ID = ++nextID;
            byID.emplace(node->m_ID, node);
        }
        state.PauseTiming();
        for (const std::pair<const int, PlainNode*>& entry : byID)
            delete entry.second;
        byID.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_CreatePlainNodeWithIdMap)->Apply(AddSizes);

void BM_DestroyGameObjectWithTransform(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_DestroyPlainNodeWithIdMap");
    StartSceneWorld();
    const size_t count = size_t(state.range(0));
    std::vector<Tolva::GameObject*> made;
    made.reserve(count);
    for (auto _ : state)
    {
        state.PauseTiming();
        WaitForBatchDeletes();
        for (size_t i = 0; i < count; ++i)
            made.push_back(&MakeGameObject());
        state.ResumeTiming();
        DestroyAll(made);
        // The deletion thread's own work runs beside the main thread's and is not counted: it is
        // stopped once it has freed every object (the next round's wait starts it again).
        state.PauseTiming();
        CleanupBatchDelete();
        state.ResumeTiming();
        GetMemoryManager().FrameMaintenance(false);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_DestroyGameObjectWithTransform)->Apply(AddSizes);

void BM_DestroyPlainNodeWithIdMap(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    PlainIdMap byID;
    std::vector<int> ids;
    ids.reserve(count);
    int nextID = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < count; ++i)
        {
            PlainNode* node = new PlainNode();
            node->m_ID = ++nextID;
            byID.emplace(node->m_ID, node);
            ids.push_back(node->m_ID);
        }
        state.ResumeTiming();
        for (int id : ids)
        {
            PlainIdMap::iterator it = byID.find(id);
            delete it->second;
            byID.erase(it);
        }
        ids.clear();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_DestroyPlainNodeWithIdMap)->Apply(AddSizes);

// Each moving node i goes from holder i to holder i + 1 and back on the next pass, so no parent
// ever holds more than two children.
void BM_ReparentGameObjectWithTransform(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_ReparentPlainNodeInIndexArray");
    StartSceneWorld();
    const size_t count = size_t(state.range(0));
    std::vector<Tolva::GameObject*> made;
    std::vector<Transform*> holders;
    std::vector<Transform*> movers;
    for (size_t i = 0; i <= count; ++i)
    {
        made.push_back(&MakeGameObject());
        holders.push_back(made.back()->QueryComponentTransform());
    }
    for (size_t i = 0; i < count; ++i)
    {
        movers.push_back(MakeGameObject().QueryComponentTransform());
        movers.back()->SetParent(holders[i]);
    }
    size_t shift = 0;
    for (auto _ : state)
    {
        shift ^= 1;
        for (size_t i = 0; i < count; ++i)
            movers[i]->SetParent(holders[i + shift]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
    DestroyAll(made);   // each holder takes its moving child along
}
BENCHMARK(BM_ReparentGameObjectWithTransform)->Apply(AddSizes);

void MovePlainNode(std::vector<PlainNode, CHeapAllocator<PlainNode>>& nodes, int node, int parent)
{
    std::vector<int, CHeapAllocator<int>>& siblings = nodes[size_t(nodes[size_t(node)].m_Parent)].m_Children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    nodes[size_t(node)].m_Parent = parent;
    nodes[size_t(parent)].m_Children.push_back(node);
}

void BM_ReparentPlainNodeInIndexArray(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<PlainNode, CHeapAllocator<PlainNode>> nodes(size_t(count) * 2 + 1);
    for (int i = 0; i < count; ++i)
    {
        const int mover = count + 1 + i;
        nodes[size_t(mover)].m_Parent = i;
        nodes[size_t(i)].m_Children.push_back(mover);
    }
    int shift = 0;
    for (auto _ : state)
    {
        shift ^= 1;
        for (int i = 0; i < count; ++i)
            MovePlainNode(nodes, count + 1 + i, i + shift);
        benchmark::DoNotOptimize(nodes.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReparentPlainNodeInIndexArray)->Apply(AddSizes);
}
