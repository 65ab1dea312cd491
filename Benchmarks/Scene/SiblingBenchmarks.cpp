#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Scene/SceneWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

// What a script does to 1,000 or 10,000 children of one parent: every child leaves, newest or
// oldest first, and joins again; every child's sibling index is asked after the last one moved to
// the front; every child in turn, from the first, is moved to the front (which reverses them).
// Against a plain program: nodes in one array, each parent's children an array of indices, each
// node keeping its place among them and the places after a removal renumbered.
// Per-child costs come from the items-per-second counter.
namespace
{
void AddSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

struct Family
{
    Transform* parent = nullptr;
    std::vector<Transform*> children;

    explicit Family(size_t count)
    {
        StartSceneWorld();
        parent = CreateGameObject("Parent", "Transform", static_cast<const char*>(nullptr)).QueryComponentTransform();
        for (size_t i = 0; i < count; ++i)
        {
            children.push_back(CreateGameObject("Child", "Transform", static_cast<const char*>(nullptr)).QueryComponentTransform());
            children.back()->SetParent(parent, Transform::kKeepLocalTransform);
        }
    }
    ~Family() { DestroyObjectHighLevel(parent->GetGameObjectPtr()); }   // the children go with it
};

void LeaveAndJoin(benchmark::State& state, bool newestFirst)
{
    Family family(size_t(state.range(0)));
    const size_t count = family.children.size();
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
            family.children[newestFirst ? count - 1 - i : i]->SetParent(nullptr, Transform::kKeepLocalTransform);
        for (Transform* child : family.children)
            child->SetParent(family.parent, Transform::kKeepLocalTransform);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}

void BM_ChildrenLeaveNewestFirst(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_PlainChildrenLeaveNewestFirst");
    LeaveAndJoin(state, true);
}
BENCHMARK(BM_ChildrenLeaveNewestFirst)->Apply(AddSizes);

void BM_ChildrenLeaveOldestFirst(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_PlainChildrenLeaveOldestFirst");
    LeaveAndJoin(state, false);
}
BENCHMARK(BM_ChildrenLeaveOldestFirst)->Apply(AddSizes);

void BM_SiblingIndexOfEachChild(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_PlainSiblingIndexOfEachChild");
    Family family(size_t(state.range(0)));
    const size_t count = family.children.size();
    for (auto _ : state)
    {
        family.parent->GetChild(int(count) - 1).SetAsFirstSibling();
        int sum = 0;
        for (size_t i = count; i-- > 0;)
            sum += family.children[i]->GetOrder();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_SiblingIndexOfEachChild)->Apply(AddSizes);

// The child at each index i in turn goes first: it is the one that was at i before the pass, with
// i siblings before it.
void BM_EachChildSetAsFirstSibling(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_PlainEachChildSetAsFirstSibling");
    Family family(size_t(state.range(0)));
    const int count = int(family.children.size());
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            family.parent->GetChild(i).SetAsFirstSibling();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EachChildSetAsFirstSibling)->Apply(AddSizes);

// The plain program. Node 0 is the parent.
struct PlainFamily
{
    struct Node
    {
        int parent = -1;
        int place = 0;
    };
    std::vector<Node> nodes;
    std::vector<int> children;

    explicit PlainFamily(size_t count) : nodes(count + 1)
    {
        for (int i = 1; i <= int(count); ++i)
            Join(i);
    }
    void Join(int node)
    {
        nodes[size_t(node)].parent = 0;
        nodes[size_t(node)].place = int(children.size());
        children.push_back(node);
    }
    void Leave(int node)
    {
        const size_t place = size_t(nodes[size_t(node)].place);
        children.erase(children.begin() + std::ptrdiff_t(place));
        for (size_t i = place; i < children.size(); ++i)
            nodes[size_t(children[i])].place = int(i);
        nodes[size_t(node)].parent = -1;
    }
    void MoveToFront(int node)
    {
        Leave(node);
        children.insert(children.begin(), node);
        nodes[size_t(node)].parent = 0;
        for (size_t i = 0; i < children.size(); ++i)
            nodes[size_t(children[i])].place = int(i);
    }
};

void PlainLeaveAndJoin(benchmark::State& state, bool newestFirst)
{
    const int count = int(state.range(0));
    PlainFamily family{size_t(count)};
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            family.Leave(newestFirst ? count - i : i + 1);
        for (int i = 1; i <= count; ++i)
            family.Join(i);
        benchmark::DoNotOptimize(family.children.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_PlainChildrenLeaveNewestFirst(benchmark::State& state)
{
    PlainLeaveAndJoin(state, true);
}
BENCHMARK(BM_PlainChildrenLeaveNewestFirst)->Apply(AddSizes);

void BM_PlainChildrenLeaveOldestFirst(benchmark::State& state)
{
    PlainLeaveAndJoin(state, false);
}
BENCHMARK(BM_PlainChildrenLeaveOldestFirst)->Apply(AddSizes);

void BM_PlainSiblingIndexOfEachChild(benchmark::State& state)
{
    const int count = int(state.range(0));
    PlainFamily family{size_t(count)};
    for (auto _ : state)
    {
        family.MoveToFront(family.children.back());
        int sum = 0;
        for (int i = count; i > 0; --i)
            sum += family.nodes[size_t(i)].place;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainSiblingIndexOfEachChild)->Apply(AddSizes);

void BM_PlainEachChildSetAsFirstSibling(benchmark::State& state)
{
    const int count = int(state.range(0));
    PlainFamily family{size_t(count)};
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            family.MoveToFront(family.children[size_t(i)]);
        benchmark::DoNotOptimize(family.children.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainEachChildSetAsFirstSibling)->Apply(AddSizes);
}
