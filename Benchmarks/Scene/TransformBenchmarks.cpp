#include "Benchmarks/Scene/SceneWorld.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/TransformInverse.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <vector>

// Moving the root of a 10,000-node hierarchy (a root, 99 children, 100 grandchildren each) and
// reading every world position, against what a programmer would write without a scene graph:
// parallel arrays of parent indices and parent-relative matrices, multiplied out parents first
// with the same matrix types.
namespace
{
const int kChildren = 99;
const int kGrandchildren = 100;
const int kNodeCount = 1 + kChildren + kChildren * kGrandchildren;

Quaternionf SmallRotation(int i)
{
    return EulerToQuaternion(Vector3f(0.001f * float(i % 7), 0.002f * float(i % 5), 0.0f), math::kOrderZXY);
}

Vector3f Offset(int i)
{
    return Vector3f(float(i % 13) * 0.1f, 1.0f, float(i % 3));
}

// The engine's hierarchy, built once: transforms in parent-before-child order.
const std::vector<Transform*>& Hierarchy()
{
    static std::vector<Transform*> nodes = [] {
        StartSceneWorld();
        std::vector<Transform*> made;
        const auto node = [&made](Transform* parent, int i) {
            Tolva::GameObject* go = static_cast<Tolva::GameObject*>(Object::Produce(1, 0, kMemBaseObject, kObjectCreateDefault));
            go->Reset();
            Transform* transform = static_cast<Transform*>(Object::Produce(4, 0, kMemBaseObject, kObjectCreateDefault));
            transform->Reset();
            go->AddComponentInternal(transform);
            transform->SetParent(parent, Transform::kKeepLocalTransform);
            transform->SetLocalTRS(Offset(i), SmallRotation(i), Vector3f::one);
            made.push_back(transform);
            return transform;
        };
        Transform* root = node(nullptr, 0);
        for (int c = 0; c < kChildren; ++c)
        {
            Transform* child = node(root, c + 1);
            for (int g = 0; g < kGrandchildren; ++g)
                node(child, 1000 + c * kGrandchildren + g);
        }
        return made;
    }();
    return nodes;
}

// Moves the root back and forth, then reads every world position with read(transform).
template<class Read>
void MoveRootAndRead(benchmark::State& state, Read read)
{
    const std::vector<Transform*>& nodes = Hierarchy();
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x == 0.0f ? 1.0f : 0.0f;
        nodes[0]->SetLocalPosition(Vector3f(x, 0, 0));
        Vector3f sum = Vector3f::zero;
        for (const Transform* transform : nodes)
            sum += read(*transform);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}

// The walking getter: the chain is walked for every node, no cache.
void TransformGetPosition(benchmark::State& state)
{
    MoveRootAndRead(state, [](const Transform& transform) { return transform.GetPosition(); });
}

// The translation of the cached local-to-world matrix, filled top down as the nodes are read.
void TransformCachedMatrixPosition(benchmark::State& state)
{
    MoveRootAndRead(state, [](const Transform& transform) {
        Matrix4x4f world;
        transform.CalculateTransformMatrix(world);
        return world.GetPosition();
    });
}

// Parallel arrays: parent index (parents first) and local matrix; every world matrix is
// recomputed after the root moves.
void FlatMatrixArray(benchmark::State& state)
{
    std::vector<int> parent;
    std::vector<Matrix4x4f> local;
    const auto node = [&](int parentIndex, int i) {
        Matrix4x4f m;
        m.SetTR(Offset(i), SmallRotation(i));
        parent.push_back(parentIndex);
        local.push_back(m);
        return int(local.size()) - 1;
    };
    node(-1, 0);
    for (int c = 0; c < kChildren; ++c)
    {
        const int child = node(0, c + 1);
        for (int g = 0; g < kGrandchildren; ++g)
            node(child, 1000 + c * kGrandchildren + g);
    }
    std::vector<Matrix4x4f> world(local.size());
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x == 0.0f ? 1.0f : 0.0f;
        local[0].SetTR(Vector3f(x, 0, 0), SmallRotation(0));
        Vector3f sum = Vector3f::zero;
        for (size_t i = 0; i < local.size(); ++i)
        {
            if (parent[i] < 0)
                world[i] = local[i];
            else
                MultiplyMatrices4x4(&world[static_cast<size_t>(parent[i])], &local[i], &world[i]);
            sum += world[i].GetPosition();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
}

BENCHMARK(TransformGetPosition);
BENCHMARK(TransformCachedMatrixPosition);
BENCHMARK(FlatMatrixArray);

// Inverting the world rotation-and-scale matrix, as reparenting with the world placement kept
// does, with the transform's exact 3x3 elimination against the general inverse it reproduces.
namespace
{
std::vector<Matrix3x3f> RotationAndScaleMatrices()
{
    std::vector<Matrix3x3f> matrices;
    for (int i = 0; i < 256; ++i)
    {
        Matrix3x3f m;
        QuaternionToMatrix(SmallRotation(i), m);
        m.Scale(Vector3f(1.0f + float(i % 3), 0.5f, 2.0f - float(i % 5) * 0.25f));
        matrices.push_back(m);
    }
    return matrices;
}

template<class Invert>
void InvertMatrices(benchmark::State& state, Invert invert)
{
    const std::vector<Matrix3x3f> matrices = RotationAndScaleMatrices();
    for (auto _ : state)
    {
        for (const Matrix3x3f& matrix : matrices)
        {
            Matrix3x3f inverse = matrix;
            benchmark::DoNotOptimize(invert(inverse));
            benchmark::DoNotOptimize(inverse.m_Data);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(matrices.size()));
}

void InvertRotationAndScaleExactly(benchmark::State& state)
{
    InvertMatrices(state, [](Matrix3x3f& m) { return InvertRotationAndScale(m); });
}

void InvertThroughTheGeneralInverse(benchmark::State& state)
{
    InvertMatrices(state, [](Matrix3x3f& m) { return m.Invert(); });
}
}

BENCHMARK(InvertRotationAndScaleExactly);
BENCHMARK(InvertThroughTheGeneralInverse);
