// One frame of 1,000 animators, each playing a one-state controller of a clip with 20 position
// curves on its 20 child transforms, run by the director as in a game: the state machines stepped,
// the clip evaluated and its values written back to the transforms (in job batches with workers),
// each animator's notifications after its writes; with 0 and with 8 job workers. Against it, what
// a game would write without the animation system: the same curves evaluated as cubic Hermite
// segments in a plain loop and each position set on its transform, then the notifications.

#include "Benchmarks/Animator/AnimatedCrowd.h"
#include "Benchmarks/Common/Against.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Jobs/JobSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
const int kAnimators = 1000;
const int kCurves = 20;
const float kFrameStep = 1.0f / 60.0f;

AnimatedCrowd& GetScene()
{
    static AnimatedCrowd scene(kAnimators, kCurves, "Wave", [](int b, int k) {
        const float a = 0.1f * float(k + b);
        return Vector3f(std::sin(a), std::cos(a), a);
    });
    return scene;
}

// The animators' frame as a game runs it, with state.range(0) workers: the director advances
// their clocks, prepares their graphs (stepping the state machines, on the workers) and runs the
// animators' two passes in their phases.
void BM_Animators(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_PlainSampleAndWrite");
    AnimatedCrowd& scene = GetScene();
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

// One key of a plain position curve.
struct PlainKey
{
    float time;
    Vector3f value;
    Vector3f inSlope;
    Vector3f outSlope;
};

// The cubic Hermite segment between two keys at time t, as a plain curve loop evaluates it.
Vector3f EvaluateHermite(const PlainKey& left, const PlainKey& right, float t)
{
    const float span = right.time - left.time;
    const float s = (t - left.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return left.value * h00 + left.outSlope * (h10 * span) + right.value * h01 + right.inSlope * (h11 * span);
}

// What a game would write without the animation system: the clip's position curves copied into
// plain key arrays, each animator keeping the segment it last used per curve, each frame every
// curve evaluated as a Hermite segment at the looped time and set on its transform, then the
// notifications, in a plain loop on one thread.
void BM_PlainSampleAndWrite(benchmark::State& state)
{
    AnimatedCrowd& scene = GetScene();
    std::vector<std::vector<PlainKey>> curves;
    for (const Vector3Curve& stored : scene.clip->GetPositionCurves())
    {
        std::vector<PlainKey> keys;
        for (const AnimationCurveVec3::Keyframe& key : stored.curve)
            keys.push_back(PlainKey{key.time, key.value, key.inSlope, key.outSlope});
        curves.push_back(keys);
    }
    const float start = curves[0].front().time;
    const float length = curves[0].back().time - start;
    std::vector<int> segments(scene.characters.size() * curves.size(), 0);
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kFrameStep;
        const float clipTime = start + std::fmod(time, length);
        for (size_t c = 0; c < scene.characters.size(); ++c)
        {
            Character& character = scene.characters[c];
            int* segment = &segments[c * curves.size()];
            for (size_t b = 0; b < curves.size(); ++b)
            {
                const std::vector<PlainKey>& keys = curves[b];
                int& k = segment[b];
                if (clipTime < keys[size_t(k)].time)
                    k = 0;
                while (k + 2 < int(keys.size()) && clipTime >= keys[size_t(k) + 1].time)
                    ++k;
                character.bones[b]->SetLocalPositionWithoutNotification(EvaluateHermite(keys[size_t(k)], keys[size_t(k) + 1], clipTime));
            }
            character.root->QueryComponentTransform()->SendTransformChangedToModifiedTransforms();
        }
    }
    benchmark::DoNotOptimize(scene.characters[0].bones[0]->GetLocalPosition());
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_PlainSampleAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
}
