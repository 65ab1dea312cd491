// One frame of 1,000 animators, each playing a one-state controller of a clip with 20 position
// curves on its 20 child transforms, run by the director as in a game: the state machines stepped,
// the clip evaluated and its values written back to the transforms (in job batches with workers),
// each animator's notifications after its writes; with 0 and with 8 job workers. Against it, what
// a game would write with the animation core and the transforms alone: each clip sampled at its
// time, laid into a value array and each position set on its transform, then the notifications, in
// a plain loop.

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/ClipSampling.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include "Benchmarks/Common/BoneRig.h"
#include "Benchmarks/Common/DescribedController.h"
#include "Benchmarks/Common/LoopingClip.h"
#include "Benchmarks/Common/PositionClip.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
const int kAnimators = 1000;
const int kCurves = 20;
const float kFrameStep = 1.0f / 60.0f;

const char* const kController = R"({"layers": [
    {"name": "Base", "defaultState": "Wave", "states": [{"name": "Wave", "motion": "Wave.anim", "loop": true}]}]})";

std::string BoneName(int b)
{
    return "Bone" + std::to_string(b);
}

AnimationClip* MakeClip()
{
    std::vector<std::string> paths;
    for (int b = 0; b < kCurves; ++b)
        paths.push_back(BoneName(b));
    return MakeClipLoop(MakePositionClip("Wave", paths, [](int b, int k) {
        const float a = 0.1f * float(k + b);
        return Vector3f(std::sin(a), std::cos(a), a);
    }));
}

struct Character
{
    Tolva::GameObject*      root = nullptr;
    Animator*               animator = nullptr;
    std::vector<Transform*> bones;
};

struct Scene
{
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<Character> characters;

    Scene()
    {
        GameBuilder::InitializeBuilderEngine();
        clip = MakeClip();
        controller = MakeDescribedController(kController, AnimatorController::AnimationClipVector{PPtr<AnimationClip>(clip)});
        for (int a = 0; a < kAnimators; ++a)
        {
            Character character;
            character.root = &MakeBoneRig(kCurves, BoneName, character.bones);
            characters.push_back(character);
        }
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// The animators' frame as a game runs it, with state.range(0) workers: the director advances
// their clocks, prepares their graphs (stepping the state machines, on the workers) and runs the
// animators' two passes in their phases.
void BM_Animators(benchmark::State& state)
{
    Scene& scene = GetScene();
    CreateJobQueue("Tolva Job System", "Worker Thread", unsigned(state.range(0)));
    for (Character& character : scene.characters)
    {
        character.animator = static_cast<Animator*>(AddComponent(*character.root, Animator::GetClassIDStatic(), nullptr, nullptr));
        character.animator->SetRuntimeAnimatorController(scene.controller);
    }
    DirectorManager& director = GetDirectorManager();
    for (auto _ : state)
    {
        director.UpdateTime(kFrameStep, kFrameStep, 1.0f);
        director.RunPhase(3);
        director.RunPhase(4);
    }
    benchmark::DoNotOptimize(scene.characters[0].bones[0]->GetLocalPosition());
    for (Character& character : scene.characters)
        DestroyObjectHighLevel(character.animator);
    director.RunPhase(3);               // the stopped players' controllers go
    DestroyJobSystem();
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_Animators)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same sampling and writes in a plain loop on one thread.
void BM_PlainSampleAndWrite(benchmark::State& state)
{
    Scene& scene = GetScene();
    kinetra::HeapRuntimeAllocator allocator;
    AnimationClip* clips[] = {scene.clip};
    AnimationSetBindings* bindings = CreateAnimationSetBindingsForClips(clips, 1, allocator);
    const AnimationSet& set = *bindings->m_AnimationSet;
    const AnimationSetClip& entry = set.m_Clips[0];
    const kinetra::ClipMuscleConstant& muscle = *entry.m_Muscle;
    // Which value each bone's position is, by the set's order of transform bindings.
    std::vector<int> valueOfBone(kCurves, -1);
    for (uint32_t i = 0; i < bindings->m_TransformBindingCount; ++i)
        for (int b = 0; b < kCurves; ++b)
            if (bindings->m_TransformBindings[i].m_Path == ComputeStringCRC32(BoneName(b).c_str()))
                valueOfBone[size_t(b)] = int(i);
    struct Sampler
    {
        kinetra::ClipMemory* memory;
        kinetra::ClipOutput* clip;
        kinetra::ValueArray* values;
        kinetra::ValueArrayMask* mask;
    };
    std::vector<Sampler> samplers(scene.characters.size());
    kinetra::ValueArray* defaults = kinetra::CreateValueArray(*set.m_Values, allocator);
    for (Sampler& s : samplers)
    {
        s.memory = kinetra::CreateClipMemory(*muscle.m_Clip, kinetra::GetClipCurveCount(*muscle.m_Clip), allocator);
        s.clip = kinetra::CreateClipOutput(*muscle.m_Clip, allocator);
        s.values = kinetra::CreateValueArray(*set.m_Values, allocator);
        s.mask = kinetra::CreateValueArrayMask(*set.m_Values, allocator);
    }
    const kinetra::IntegerLookup none;
    float time = 0.0f;
    const float length = muscle.m_StopTime - muscle.m_StartTime;
    for (auto _ : state)
    {
        time += kFrameStep;
        const float clipTime = muscle.m_StartTime + std::fmod(time, length);
        for (size_t c = 0; c < samplers.size(); ++c)
        {
            Sampler& s = samplers[c];
            kinetra::EvaluateClip(*muscle.m_Clip, clipTime, *s.memory, *s.clip);
            kinetra::ValueArrayMaskClear(*s.mask);
            kinetra::ClipValuesToValueArray(s.clip->m_Values, *s.values, entry.GetBindings(), none, *defaults, *s.mask, false);
            Character& character = scene.characters[c];
            for (int b = 0; b < kCurves; ++b)
            {
                const kinetra::float4& p = s.values->m_PositionValues[valueOfBone[size_t(b)]];
                character.bones[size_t(b)]->SetLocalPositionWithoutNotification(Vector3f(p.x, p.y, p.z));
            }
            character.root->QueryComponentTransform()->SendTransformChangedToModifiedTransforms();
        }
    }
    benchmark::DoNotOptimize(scene.characters[0].bones[0]->GetLocalPosition());
    for (Sampler& s : samplers)
    {
        kinetra::DestroyValueArrayMask(s.mask, allocator);
        kinetra::DestroyValueArray(s.values, allocator);
        kinetra::DestroyClipOutput(s.clip, allocator);
        kinetra::DestroyClipMemory(s.memory, allocator);
    }
    kinetra::DestroyValueArray(defaults, allocator);
    DestroyAnimationSetBindings(bindings, allocator);
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_PlainSampleAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
}
