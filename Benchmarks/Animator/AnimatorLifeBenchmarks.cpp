// Adding 1,000 and 10,000 animators to characters (the component added, its controller set and
// the first frame run, which binds its graph) and destroying them again (the components destroyed
// and the next phase run, which lets their controllers go), per animator. Against it, what a
// programmer would write without the animation system for the same lifetimes: a new'd animation
// state (its character's bones, a clip and a time) entered in a map from id to state, and taken
// out of it and deleted. The per-animator cost of the 10,000 rows should stay near the 1,000 rows'.

#include "Benchmarks/Animator/AnimatedCrowd.h"
#include "Benchmarks/Common/Against.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Director/DirectorManager.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace
{
const int kMostCharacters = 10000;
const int kBones = 4;
const float kFrameStep = 1.0f / 60.0f;

AnimatedCrowd& GetCrowd()
{
    static AnimatedCrowd crowd(kMostCharacters, kBones, "Sway", [](int b, int k) { return Vector3f(float(b), float(k), 0.0f); });
    return crowd;
}

void AddSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

// Rounds of state.range(0) lifetimes, the adding or the destroying timed and the other paused.
enum Timed
{
    kTimeAdding,
    kTimeDestroying,
};

template<class Add, class Destroy>
void TimeLifetimes(benchmark::State& state, Timed timed, Add add, Destroy destroy)
{
    const size_t count = size_t(state.range(0));
    for (auto _ : state)
    {
        if (timed == kTimeDestroying)
            state.PauseTiming();
        add(count);
        if (timed == kTimeDestroying)
            state.ResumeTiming();
        else
            state.PauseTiming();
        destroy(count);
        if (timed == kTimeAdding)
            state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}

// The animators added to the first count characters, then the first frame of their phases, as a
// game runs it, which binds their graphs.
void AddAnimators(size_t count)
{
    AnimatedCrowd& crowd = GetCrowd();
    for (size_t c = 0; c < count; ++c)
    {
        Character& character = crowd.characters[c];
        character.animator = static_cast<Animator*>(AddComponent(*character.root, Animator::GetClassIDStatic(), nullptr, nullptr));
        character.animator->SetRuntimeAnimatorController(crowd.controller);
    }
    DirectorManager& director = GetDirectorManager();
    director.UpdateTime(kFrameStep, kFrameStep, 1.0f);
    director.RunPhase(3);
    director.RunPhase(4);
}

// The animators destroyed in the order they were added, then the phase that lets their
// controllers go.
void DestroyAnimators(size_t count)
{
    AnimatedCrowd& crowd = GetCrowd();
    for (size_t c = 0; c < count; ++c)
        DestroyObjectHighLevel(crowd.characters[c].animator);
    GetDirectorManager().RunPhase(3);
}

void BM_AddAnimators(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_AddPlainAnimationStateWithIdMap");
    TimeLifetimes(state, kTimeAdding, AddAnimators, DestroyAnimators);
}
BENCHMARK(BM_AddAnimators)->Apply(AddSizes);

void BM_DestroyAnimators(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_DestroyPlainAnimationStateWithIdMap");
    TimeLifetimes(state, kTimeDestroying, AddAnimators, DestroyAnimators);
}
BENCHMARK(BM_DestroyAnimators)->Apply(AddSizes);

// The plain animation state: its id, its character's bones, the clip it plays and its time, on
// the heap the program's new and delete use, as the map's entries are.
struct PlainAnimationState
{
    int m_ID = 0;
    std::vector<Transform*> m_Bones;
    const AnimationClip* m_Clip = nullptr;
    float m_Time = 0.0f;
};

// The plain program's states: by id, and the ids in the order they were made.
struct PlainStates
{
    std::unordered_map<int, PlainAnimationState*> byID;
    std::vector<int> ids;
    int nextID = 0;

    void Add(size_t count)
    {
        AnimatedCrowd& crowd = GetCrowd();
        for (size_t c = 0; c < count; ++c)
        {
            PlainAnimationState* animationState = new PlainAnimationState();
            animationState->m_ID = ++nextID;
            animationState->m_Bones = crowd.characters[c].bones;
            animationState->m_Clip = crowd.clip;
            byID.emplace(animationState->m_ID, animationState);
            ids.push_back(animationState->m_ID);
        }
    }
    void Destroy(size_t)
    {
        for (int id : ids)
        {
            std::unordered_map<int, PlainAnimationState*>::iterator it = byID.find(id);
            delete it->second;
            byID.erase(it);
        }
        ids.clear();
    }
};

void TimePlainLifetimes(benchmark::State& state, Timed timed)
{
    PlainStates states;
    TimeLifetimes(state, timed, [&](size_t count) { states.Add(count); }, [&](size_t count) { states.Destroy(count); });
}

void BM_AddPlainAnimationStateWithIdMap(benchmark::State& state)
{
    TimePlainLifetimes(state, kTimeAdding);
}
BENCHMARK(BM_AddPlainAnimationStateWithIdMap)->Apply(AddSizes);

void BM_DestroyPlainAnimationStateWithIdMap(benchmark::State& state)
{
    TimePlainLifetimes(state, kTimeDestroying);
}
BENCHMARK(BM_DestroyPlainAnimationStateWithIdMap)->Apply(AddSizes);
}
