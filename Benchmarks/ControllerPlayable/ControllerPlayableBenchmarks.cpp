// One frame of 1,000 characters (of 100 too, a tenth of the memory to go through, and of 20, whose
// trees fit the processor's second-level cache), each playing a two-layer controller (a base layer
// of a walk clip, an override layer of a run clip at half weight; 20 bones moved and turned by each
// clip) through its controller playable: the state machines stepped, the layer and state mixers and
// clip playables evaluated. Against it, what a game would write with the animation core alone: both
// clips sampled at their times, laid into value arrays and blended layer over layer.

#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/kinetra/ClipSampling.h"
#include "Tools/PlayerDataFolder/Builder/ClipMuscleData.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include "Benchmarks/Common/DescribedController.h"
#include "Benchmarks/Common/LoopingClip.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kBones = 20;
const int kKeys = 31;
const float kFrameStep = 1.0f / 60.0f;

const char* const kController = R"({"layers": [
    {"name": "Base", "defaultState": "Walk", "states": [{"name": "Walk", "motion": "Walk.anim", "loop": true}]},
    {"name": "Upper", "weight": 0.5, "defaultState": "Run", "states": [{"name": "Run", "motion": "Run.anim", "loop": true}]}]})";

// Fills the position and rotation curves first and only then builds the muscle data from the clip,
// so a curve added after that call would not be part of it. The phase offsets the motion, which
// gives the two clips different values on the same bones.
AnimationClip* MakeClip(const char* name, float phase)
{
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    clip->SetName(name);
    for (int b = 0; b < kBones; ++b)
    {
        Vector3Curve position;
        QuaternionCurve rotation;
        // Both curves share one path, so they animate the same bone; the two clips use the same 20
        // paths and therefore overlap completely when blended.
        position.path = rotation.path = ("Root/Bone" + std::to_string(b)).c_str();
        for (int k = 0; k < kKeys; ++k)
        {
            // Keys are 1/30 s apart, so 31 of them span exactly 0 to 1 second. For phase 1, bone 2
            // and key 3, t is 0.1 and a is 1 + 0.1 * 5 = 1.5.
            const float t = float(k) / 30.0f, a = phase + 0.1f * float(k + b);
            position.curve.AddKeyBackFast(AnimationCurveVec3::Keyframe(t, Vector3f(std::sin(a), std::cos(a), a)));
            // (0, sin a, 0, cos a) has unit length for any a, so no normalizing is needed; it is a
            // turn of 2a about y.
            rotation.curve.AddKeyBackFast(AnimationCurveQuat::Keyframe(t, Quaternionf(0, std::sin(a), 0, std::cos(a))));
        }
        clip->GetPositionCurves().push_back(position);
        clip->GetRotationCurves().push_back(rotation);
    }
    clip->SetLegacy(false);
    GameBuilder::BuildClipMuscleData(*clip);
    return MakeClipLoop(clip);
}

struct Scene
{
    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;
    AnimatorController* controller = nullptr;

    Scene()
    {
        // The engine has to be up before MakeClip, which produces engine objects.
        GameBuilder::InitializeBuilderEngine();
        walk = MakeClip("Walk", 0.0f);
        run = MakeClip("Run", 1.0f);
        // The clips are handed over in the order walk, run; the controller description refers to
        // them by the names Walk.anim and Run.anim.
        controller = MakeDescribedController(kController, AnimatorController::AnimationClipVector{PPtr<AnimationClip>(walk), PPtr<AnimationClip>(run)});
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

struct Output
{
    // Declared before output because members are initialized in declaration order and output is
    // created from this allocator. It is also destroyed after the destructor body has given the
    // output back.
    kinetra::HeapRuntimeAllocator allocator;
    kinetra::EvaluationOutput* output;
    explicit Output(const AnimationSet& set) : output(kinetra::CreateEvaluationOutput(*set.m_Values, false, false, true, allocator)) {}
    ~Output() { kinetra::DestroyEvaluationOutput(output, allocator); }
};

void BM_ControllerPlayables(benchmark::State& state)
{
    const int characters = int(state.range(0));
    Scene& scene = GetScene();
    // The value layout comes from the controller's bindings and is shared by all the characters;
    // each one has its own playable and its own output.
    const AnimationSet& set = *scene.controller->GetAnimationSetBindings()->m_AnimationSet;
    AnimationPlayableContext context;
    context.m_AnimationSet = &set;
    std::vector<std::unique_ptr<AnimatorControllerPlayable>> playables;
    std::vector<std::unique_ptr<Output>> outputs;
    for (int c = 0; c < characters; ++c)
    {
        playables.emplace_back(new AnimatorControllerPlayable());
        playables.back()->SetAnimatorController(scene.controller);
        // The tree is allocated after the controller is set, because the controller determines
        // which layers, states and clips the playable has to hold.
        AnimationPlayable::AllocateTree(*playables.back(), context);
        outputs.emplace_back(new Output(set));
        // Done once per character ahead of the loop, so this first setup is not counted as frame
        // time.
        playables.back()->ClearDirty(context, outputs.back()->output);
    }
    AnimationPlayableInput input;
    for (auto _ : state)
    {
        for (int c = 0; c < characters; ++c)
        {
            AnimatorControllerPlayable& playable = *playables[size_t(c)];
            kinetra::EvaluationOutput& output = *outputs[size_t(c)]->output;
            // The order within a frame matters: the state machine advances first so that Evaluate
            // sees the new time, the output is reset before Evaluate writes to it, and finalizing
            // works on the evaluated values.
            playable.UpdateStateMachine(kFrameStep);
            ResetAnimationOutput(context, output);
            playable.Evaluate(context, input, output);
            FinalizeAnimationOutput(context, input, output);
        }
        benchmark::DoNotOptimize(outputs[0]->output->m_Values->m_PositionValues[0]);
    }
    // The trees are released while the playables at their roots still exist; the unique_ptrs
    // delete those only when the function returns.
    for (auto& playable : playables)
        AnimationPlayable::ReleaseTree(*playable);
    // One item is one character's frame, in both benchmarks, so their item rates compare directly
    // at equal arguments.
    state.SetItemsProcessed(state.iterations() * characters);
}
BENCHMARK(BM_ControllerPlayables)->Arg(20)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same frame through the core alone: each character's two clip memories sampled at its
// looping times, moved into two value arrays and blended base then layer at 0.5.
void BM_CoreClipsAndBlend(benchmark::State& state)
{
    Scene& scene = GetScene();
    const AnimationSet& set = *scene.controller->GetAnimationSetBindings()->m_AnimationSet;
    kinetra::HeapRuntimeAllocator allocator;
    // The position in m_Clips doubles as the layer number: entry 0 is blended as the base at full
    // weight, entry 1 over it at half.
    const AnimationSetClip* entries[2] = {&set.m_Clips[0], &set.m_Clips[1]};
    struct Character
    {
        // Each character keeps separate sampling memory, clip output, value array and mask per
        // layer, so the loop allocates nothing and no character reuses another's sampling state.
        kinetra::ClipMemory* memory[2];
        kinetra::ClipOutput* clip[2];
        kinetra::ValueArray* layer[2];
        kinetra::ValueArrayMask* mask[2];
        kinetra::ValueArray* output;
        kinetra::ValueArrayMask* pending;
        float time = 0.0f;
    };
    std::vector<Character> characters(size_t(state.range(0)));
    // One set of default values serves all the characters; it is the fallback for both the
    // conversion and the blend below.
    kinetra::ValueArray* defaults = kinetra::CreateValueArray(*set.m_Values, allocator);
    for (Character& c : characters)
    {
        for (int l = 0; l < 2; ++l)
        {
            const kinetra::Clip& clip = *entries[l]->m_Muscle->m_Clip;
            c.memory[l] = kinetra::CreateClipMemory(clip, kinetra::GetClipCurveCount(clip), allocator);
            c.clip[l] = kinetra::CreateClipOutput(clip, allocator);
            c.layer[l] = kinetra::CreateValueArray(*set.m_Values, allocator);
            c.mask[l] = kinetra::CreateValueArrayMask(*set.m_Values, allocator);
        }
        c.output = kinetra::CreateValueArray(*set.m_Values, allocator);
        c.pending = kinetra::CreateValueArrayMask(*set.m_Values, allocator);
    }
    const kinetra::IntegerLookup none;
    for (auto _ : state)
    {
        for (Character& c : characters)
        {
            // The time grows without wrapping and is the same for both layers; the wrap is applied
            // per clip below, so clips of different lengths could share it.
            c.time += kFrameStep;
            // Refilled once per character and frame, not per layer, because the same mask is
            // passed through both layer blends.
            kinetra::ValueArrayMaskFill(*c.pending, true);
            for (int l = 0; l < 2; ++l)
            {
                const kinetra::ClipMuscleConstant& muscle = *entries[l]->m_Muscle;
                const float length = muscle.m_StopTime - muscle.m_StartTime;
                // The remainder makes the clip loop: with a start of 0 and a length of 1, a time
                // of 1.25 samples at 0.25. The length must not be zero, or fmod gives no usable
                // time.
                const float clipTime = muscle.m_StartTime + std::fmod(c.time, length);
                kinetra::EvaluateClip(*muscle.m_Clip, clipTime, *c.memory[l], *c.clip[l]);
                // The mask still holds the previous frame's marks, so it is cleared before the
                // conversion marks the values this clip supplies.
                kinetra::ValueArrayMaskClear(*c.mask[l]);
                kinetra::ClipValuesToValueArray(c.clip[l]->m_Values, *c.layer[l], entries[l]->GetBindings(), none, *defaults, *c.mask[l], false);
                // Layer 0 has to run first: its weight of 1 lays down the base in output, and
                // layer 1 then blends halfway over that result.
                kinetra::ValueArrayLayerBlend(*defaults, *c.layer[l], *c.mask[l], l == 0 ? 1.0f : 0.5f, false, *c.output, *c.pending);
            }
        }
        benchmark::DoNotOptimize(characters[0].output->m_PositionValues[0]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CoreClipsAndBlend)->Arg(20)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
}
