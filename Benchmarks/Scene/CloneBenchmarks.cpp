/*
 * Times two ways of copying the same object tree through one shared loop. Source builds the tree
 * on first use and starts the scene world before it; CopyHierarchy then calls the given copier on
 * it and destroys each copy before the next. MakeNode serves both the source and the hand-written
 * copy, so their nodes are put together alike.
 */
#include "Benchmarks/Scene/SceneWorld.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"

#include <benchmark/benchmark.h>

// Copying a 111-node hierarchy (a root, 10 children, 10 grandchildren each; a game object and a
// transform per node) with the engine's cloning, against what a programmer would write without
// it: walking the source and building each game object and transform from code with the same
// names, places and local values, each woken as made from code. Destruction is not timed.
namespace
{
const int kChildren = 10;
const int kGrandchildren = 10;

// Makes a game object with a transform but does not wake either; BuildLike does that itself.
// Without a parent the node is a root, and without like it keeps the transform's values from
// Reset.
Tolva::GameObject& MakeNode(const char* name, Transform* parent, const Transform* like)
{
    Tolva::GameObject* go = static_cast<Tolva::GameObject*>(Object::Produce(1, 0, kMemBaseObject, kObjectCreateDefault));
    go->Reset();
    go->SetName(name);
    Transform* transform = static_cast<Transform*>(Object::Produce(4, 0, kMemBaseObject, kObjectCreateDefault));
    transform->Reset();
    go->AddComponentInternal(transform);
    // Keeps the local values as they are instead of recomputing them to hold the world position.
    if (parent != nullptr)
        transform->SetParent(parent, Transform::kKeepLocalTransform);
    if (like != nullptr)
        transform->SetLocalTRS(like->GetLocalPosition(), like->GetLocalRotation(), like->GetLocalScale());
    return *go;
}

// The static makes the tree once per process, and both benchmarks copy the same one. They must
// leave it unchanged, or the later run would measure a different tree.
Tolva::GameObject& Source()
{
    static Tolva::GameObject* root = [] {
        StartSceneWorld();
        Tolva::GameObject& top = MakeNode("Root", nullptr, nullptr);
        for (int c = 0; c < kChildren; ++c)
        {
            Tolva::GameObject& child = MakeNode("Child", top.QueryComponentTransform(), nullptr);
            child.QueryComponentTransform()->SetLocalPosition(Vector3f(float(c), 1.0f, 0.0f));
            for (int g = 0; g < kGrandchildren; ++g)
            {
                Tolva::GameObject& leaf = MakeNode("Leaf", child.QueryComponentTransform(), nullptr);
                leaf.QueryComponentTransform()->SetLocalPosition(Vector3f(0.0f, float(g), 2.0f));
            }
        }
        return &top;
    }();
    return *root;
}

// Copies depth first: a node is made, attached and woken before its children, so each child finds
// a finished parent. Within a node the game object is woken before its transform. The children
// keep the source's order.
Tolva::GameObject& BuildLike(const Transform& source, Transform* parent)
{
    Tolva::GameObject& copy = MakeNode(source.GetGameObject().GetName(), parent, &source);
    copy.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Transform* transform = copy.QueryComponentTransform();
    transform->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    for (int i = 0; i < source.GetChildrenCount(); ++i)
        BuildLike(source.GetChild(i), transform);
    return copy;
}

// Copy is a callable that takes the source's root and returns the root of the new tree, which this
// loop then owns and destroys.
template<class Copy>
void CopyHierarchy(benchmark::State& state, Copy copy)
{
    Tolva::GameObject& source = Source();
    for (auto _ : state)
    {
        Object* made = copy(source);
        benchmark::DoNotOptimize(made);
        // Destroying inside the loop keeps copies from piling up in memory and in the scene; the
        // pause keeps its cost out of the result.
        state.PauseTiming();
        DestroyObjectHighLevel(made);
        state.ResumeTiming();
    }
    // 1 + 10 + 100 = 111 nodes per iteration, so the rate reads as nodes per second.
    state.SetItemsProcessed(state.iterations() * (1 + kChildren + kChildren * kGrandchildren));
}

void BM_CloneHierarchy(benchmark::State& state)
{
    CopyHierarchy(state, [](Tolva::GameObject& source) { return CloneObject(source); });
}
BENCHMARK(BM_CloneHierarchy);

void BM_BuildHierarchyFromCode(benchmark::State& state)
{
    // The null parent makes the copy a root of its own, beside the source and not inside it.
    CopyHierarchy(state, [](Tolva::GameObject& source) -> Object* { return &BuildLike(*source.QueryComponentTransform(), nullptr); });
}
BENCHMARK(BM_BuildHierarchyFromCode);
}
