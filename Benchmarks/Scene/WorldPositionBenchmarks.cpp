#include "Benchmarks/Scene/SceneWorld.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Every node's world position in trees of 1,000, 10,000 and 100,000 nodes (a root, about the
// square root as many children, the rest spread as their children), read with the engine's
// walking getter, against the same walk up the chain over an index array of parent indices and
// local position, rotation and scale, with the same math. Nodes are read in a shuffled order, as
// a game meets them. The Moved pair moves the root before every pass, so that no position read
// in the last pass still holds.
namespace
{
struct ChainTree
{
    std::vector<int> m_Parent;
    std::vector<Vector3f> m_Position;
    std::vector<Quaternionf> m_Rotation;
    std::vector<Vector3f> m_Scale;
    std::vector<int> m_ReadOrder;
};

Quaternionf WorldBenchRotation(int i)
{
    return EulerToQuaternion(Vector3f(0.001f * float(i % 7), 0.002f * float(i % 5), 0.0f), math::kOrderZXY);
}

// The parent of each node of a tree of count nodes, parents first.
ChainTree MakeChainTree(int count)
{
    ChainTree tree;
    const int children = int(std::sqrt(double(count)));
    for (int i = 0; i < count; ++i)
    {
        tree.m_Parent.push_back(i == 0 ? -1 : i <= children ? 0 : 1 + (i - children - 1) % children);
        tree.m_Position.push_back(Vector3f(float(i % 13) * 0.1f, 1.0f, float(i % 3)));
        tree.m_Rotation.push_back(WorldBenchRotation(i));
        tree.m_Scale.push_back(Vector3f(1.0f, 1.0f + float(i % 2), 1.0f));
        tree.m_ReadOrder.push_back(i);
    }
    uint32_t seed = 7;
    for (int i = count - 1; i > 0; --i)
    {
        seed = seed * 1664525u + 1013904223u;
        std::swap(tree.m_ReadOrder[size_t(i)], tree.m_ReadOrder[seed % uint32_t(i + 1)]);
    }
    return tree;
}

void AddWorldSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(100000);
}

// Reads every node's world position once per pass; with moveRoot the root moves first.
void ReadTransformWorldPositions(benchmark::State& state, bool moveRoot)
{
    StartSceneWorld();
    const ChainTree tree = MakeChainTree(int(state.range(0)));
    std::vector<Tolva::GameObject*> made;
    std::vector<Transform*> nodes;
    for (size_t i = 0; i < tree.m_Parent.size(); ++i)
    {
        made.push_back(&CreateGameObject("Node", "Transform", static_cast<const char*>(nullptr)));
        Transform* transform = made.back()->QueryComponentTransform();
        if (tree.m_Parent[i] >= 0)
            transform->SetParent(nodes[size_t(tree.m_Parent[i])], Transform::kKeepLocalTransform);
        transform->SetLocalTRS(tree.m_Position[i], tree.m_Rotation[i], tree.m_Scale[i]);
        nodes.push_back(transform);
    }
    float x = 0.0f;
    for (auto _ : state)
    {
        if (moveRoot)
        {
            x = x == 0.0f ? 1.0f : 0.0f;
            nodes[0]->SetLocalPosition(Vector3f(x, 0, 0));
        }
        Vector3f sum = Vector3f::zero;
        for (int i : tree.m_ReadOrder)
            sum += nodes[size_t(i)]->GetPosition();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(nodes.size()));
    DestroyObjectHighLevel(made.front());
}

void BM_TransformWorldPosition(benchmark::State& state)
{
    ReadTransformWorldPositions(state, false);
}
BENCHMARK(BM_TransformWorldPosition)->Apply(AddWorldSizes);

void BM_TransformWorldPositionMoved(benchmark::State& state)
{
    ReadTransformWorldPositions(state, true);
}
BENCHMARK(BM_TransformWorldPositionMoved)->Apply(AddWorldSizes);

void WalkIndexArrayChains(benchmark::State& state, bool moveRoot)
{
    ChainTree tree = MakeChainTree(int(state.range(0)));
    float x = 0.0f;
    for (auto _ : state)
    {
        if (moveRoot)
        {
            x = x == 0.0f ? 1.0f : 0.0f;
            tree.m_Position[0] = Vector3f(x, 0, 0);
        }
        Vector3f sum = Vector3f::zero;
        for (int i : tree.m_ReadOrder)
        {
            Vector3f p = tree.m_Position[size_t(i)];
            for (int a = tree.m_Parent[size_t(i)]; a >= 0; a = tree.m_Parent[size_t(a)])
                p = RotateVectorByQuat(tree.m_Rotation[size_t(a)], Scale(tree.m_Scale[size_t(a)], p)) + tree.m_Position[size_t(a)];
            sum += p;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(tree.m_Parent.size()));
}

void BM_IndexArrayChainWalk(benchmark::State& state)
{
    WalkIndexArrayChains(state, false);
}
BENCHMARK(BM_IndexArrayChainWalk)->Apply(AddWorldSizes);

void BM_IndexArrayChainWalkMoved(benchmark::State& state)
{
    WalkIndexArrayChains(state, true);
}
BENCHMARK(BM_IndexArrayChainWalkMoved)->Apply(AddWorldSizes);
}
