// Adding 1,000 and 10,000 animators to characters (the component added, its controller set and
// the first frame run, which binds its graph) and destroying them again (the components destroyed
// and the next phase run, which lets their controllers go), per animator. Against it, what a
// programmer would write without the animation system for the same lifetimes: a new'd animation
// state (its character's bones, a clip and a time) entered in a map from id to state, and taken
// out of it and deleted. The per-animator cost of the 10,000 rows should stay near the 1,000 rows'.

#include "Benchmarks/Common/Against.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Director/DirectorManager.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include "Benchmarks/Common/BoneRig.h"
#include "Benchmarks/Common/DescribedController.h"
#include "Benchmarks/Common/LoopingClip.h"
#include "Benchmarks/Common/PositionClip.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
const int kMostCharacters = 10000;
const int kBones = 4;
const float kFrameStep = 1.0f / 60.0f;

const char* const kController = R"({"layers": [
    {"name": "Base", "defaultState": "Sway", "states": [{"name": "Sway", "motion": "Sway.anim", "loop": true}]}]})";

std::string BoneName(int b)
{
    return "Bone" + std::to_string(b);
}

struct Character
{
    Tolva::GameObject*      root = nullptr;
    Animator*               animator = nullptr;
    std::vector<Transform*> bones;
};

struct Crowd
{
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<Character> characters;

    Crowd()
    {
        GameBuilder::InitializeBuilderEngine();
        std::vector<std::string> paths;
        for (int b = 0; b < kBones; ++b)
            paths.push_back(BoneName(b));
        clip = MakeClipLoop(MakePositionClip("Sway", paths, [](int b, int k) { return Vector3f(float(b), float(k), 0.0f); }));
        controller = MakeDescribedController(kController, AnimatorController::AnimationClipVector{PPtr<AnimationClip>(clip)});
        characters.resize(kMostCharacters);
        for (Character& character : characters)
            character.root = &MakeBoneRig(kBones, BoneName, character.bones);
    }
};

Crowd& GetCrowd()
{
    static Crowd crowd;
    return crowd;
}

void AddSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

// The first frame of the animators' phases, as a game runs it: their graphs are bound in it.
void RunFrame()
{
    DirectorManager& director = GetDirectorManager();
    director.UpdateTime(kFrameStep, kFrameStep, 1.0f);
    director.RunPhase(3);
    director.RunPhase(4);
}

void AddAnimators(Crowd& crowd, size_t count)
{
    for (size_t c = 0; c < count; ++c)
    {
        Character& character = crowd.characters[c];
        character.animator = static_cast<Animator*>(AddComponent(*character.root, Animator::GetClassIDStatic(), nullptr, nullptr));
        character.animator->SetRuntimeAnimatorController(crowd.controller);
    }
    RunFrame();
}

// The animators destroyed in the order they were added, then the phase that lets their
// controllers go.
void DestroyAnimators(Crowd& crowd, size_t count)
{
    for (size_t c = 0; c < count; ++c)
        DestroyObjectHighLevel(crowd.characters[c].animator);
    GetDirectorManager().RunPhase(3);
}

void BM_AddAnimators(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_AddPlainAnimationStateWithIdMap");
    Crowd& crowd = GetCrowd();
    const size_t count = size_t(state.range(0));
    for (auto _ : state)
    {
        AddAnimators(crowd, count);
        state.PauseTiming();
        DestroyAnimators(crowd, count);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_AddAnimators)->Apply(AddSizes);

void BM_DestroyAnimators(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_DestroyPlainAnimationStateWithIdMap");
    Crowd& crowd = GetCrowd();
    const size_t count = size_t(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        AddAnimators(crowd, count);
        state.ResumeTiming();
        DestroyAnimators(crowd, count);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_DestroyAnimators)->Apply(AddSizes);

// The plain program's heap: the C library's, as its new and delete would use without the engine.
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

// The plain animation state: its id, its character's bones, the clip it plays and its time.
struct PlainAnimationState
{
    int m_ID = 0;
    std::vector<Transform*, CHeapAllocator<Transform*>> m_Bones;
    const AnimationClip* m_Clip = nullptr;
    float m_Time = 0.0f;

    static void* operator new(size_t size) { return std::malloc(size); }
    static void operator delete(void* block) { std::free(block); }
};

using PlainStateMap = std::unordered_map<int, PlainAnimationState*, std::hash<int>, std::equal_to<int>,
                                         CHeapAllocator<std::pair<const int, PlainAnimationState*>>>;

void AddPlainStates(Crowd& crowd, size_t count, PlainStateMap& byID, std::vector<int>& ids, int& nextID)
{
    for (size_t c = 0; c < count; ++c)
    {
        PlainAnimationState* animationState = new PlainAnimationState();
        animationState->m_ID = ++nextID;
        animationState->m_Bones.assign(crowd.characters[c].bones.begin(), crowd.characters[c].bones.end());
        animationState->m_Clip = crowd.clip;
        byID.emplace(animationState->m_ID, animationState);
        ids.push_back(animationState->m_ID);
    }
}

void DestroyPlainStates(PlainStateMap& byID, std::vector<int>& ids)
{
    for (int id : ids)
    {
        PlainStateMap::iterator it = byID.find(id);
        delete it->second;
        byID.erase(it);
    }
    ids.clear();
}

void BM_AddPlainAnimationStateWithIdMap(benchmark::State& state)
{
    Crowd& crowd = GetCrowd();
    const size_t count = size_t(state.range(0));
    PlainStateMap byID;
    std::vector<int> ids;
    ids.reserve(count);
    int nextID = 0;
    for (auto _ : state)
    {
        AddPlainStates(crowd, count, byID, ids, nextID);
        state.PauseTiming();
        DestroyPlainStates(byID, ids);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_AddPlainAnimationStateWithIdMap)->Apply(AddSizes);

void BM_DestroyPlainAnimationStateWithIdMap(benchmark::State& state)
{
    Crowd& crowd = GetCrowd();
    const size_t count = size_t(state.range(0));
    PlainStateMap byID;
    std::vector<int> ids;
    ids.reserve(count);
    int nextID = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        AddPlainStates(crowd, count, byID, ids, nextID);
        state.ResumeTiming();
        DestroyPlainStates(byID, ids);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_DestroyPlainAnimationStateWithIdMap)->Apply(AddSizes);
}
