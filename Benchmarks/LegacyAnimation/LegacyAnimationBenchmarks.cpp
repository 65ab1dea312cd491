// One frame of 1,000 legacy Animation components, each blending three playing states of clips
// with 20 position curves on its 20 child transforms (weights 0.5, 0.3 and 0.2 on one layer):
// the states advanced, the curves evaluated and blended, written to the transforms, then the
// notifications. Against it, what a game would write with the curves and the transforms alone:
// the same three curves of each transform evaluated at their times, blended by the same weights
// and set on the transform, then the notifications, in a plain loop.

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include "Benchmarks/Common/BoneRig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Moves the same bones in two ways, through the Animation component's Update and by reading the
// clips' curves directly, and times a frame of each. Both benchmarks share one Scene of clips and
// rigs, built on the first call to GetScene and kept until the process ends. The components exist
// only while BM_LegacyAnimation runs, so the plain loop works on rigs without them, and
// Character::animation may be used only inside that function.
const int kComponents = 1000;
const int kCurves = 20;
const int kClips = 3;
const float kWeights[kClips] = {0.5f, 0.3f, 0.2f};
const float kFrameStep = 1.0f / 60.0f;
const float kLength = 2.0f;

// Names both the rig's children and the curve paths, so that a curve and its transform share one
// string, such as B07 for bone 7.
TolvaStr BoneName(int b)
{
    return Format("B%02d", b);
}

AnimationClip* MakeClip(int index)
{
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    clip->Reset();
    clip->SetLegacy(true);
    clip->SetWrapMode(AnimationState::kWrapLoop);
    clip->SetName(Format("Clip%d", index).c_str());
    for (int b = 0; b < kCurves; ++b)
    {
        Vector3Curve curve;
        curve.path = BoneName(b);
        for (int k = 0; k <= 8; ++k)
        {
            // Nine keys 0.25 s apart, from 0 to 2.0, so the curves end exactly at kLength, where
            // the plain loop wraps its time.
            const float t = kLength * float(k) / 8.0f;
            const float v = std::sin(0.9f * float(k) + float(b) + float(index));
            curve.curve.AddKey(AnimationCurveVec3::Keyframe(t, Vector3f(v, 0.5f * v, float(index))));
        }
        clip->GetPositionCurves().push_back(curve);
    }
    clip->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return clip;
}

struct Character
{
    Tolva::GameObject* root = nullptr;
    Animation* animation = nullptr;
    std::vector<Transform*> bones;
};

struct Scene
{
    std::vector<AnimationClip*> clips;
    std::vector<Character> characters;

    Scene()
    {
        // The engine has to be up before the first object is produced.
        GameBuilder::InitializeBuilderEngine();
        for (int c = 0; c < kClips; ++c)
            clips.push_back(MakeClip(c));
        for (int a = 0; a < kComponents; ++a)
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

void BM_LegacyAnimation(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (Character& character : scene.characters)
    {
        // Added on each call and destroyed at its end, because the benchmark library may call this
        // function several times while the rigs live on.
        character.animation = static_cast<Animation*>(AddComponent(*character.root, Animation::GetClassIDStatic(), nullptr, nullptr));
        for (int c = 0; c < kClips; ++c)
        {
            AnimationClip* clip = scene.clips[size_t(c)];
            character.animation->AddClip(clip, clip->GetName(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), false);
        }
        // States are fetched by index once all clips are in, so state c is taken to be the one
        // made for clip c and gets the weight from the same slot.
        for (int c = 0; c < kClips; ++c)
        {
            AnimationState* played = character.animation->GetStateAtIndex(c);
            played->SetEnabled(true);
            played->SetWeight(kWeights[c]);
        }
    }
    double time = 0.0;
    for (auto _ : state)
    {
        time += kFrameStep;
        for (Character& character : scene.characters)
            character.animation->Update(time);
    }
    benchmark::DoNotOptimize(scene.characters[0].bones[0]->GetLocalPosition());
    for (Character& character : scene.characters)
        DestroyObjectHighLevel(character.animation);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_LegacyAnimation)->Name("LegacyAnimation/1000x3x20")->Unit(benchmark::kMillisecond);

void BM_PlainLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    float total = 0.0f;
    // Dividing by the sum makes the weights add up to 1 whatever kWeights holds; here 0.5 + 0.3 +
    // 0.2 is already 1.
    for (float weight : kWeights)
        total += weight;
    float time = 0.0f;
    for (auto _ : state)
    {
        time += kFrameStep;
        // Wraps the time as the clips' loop mode does: 2.5 s reads the curves at 0.5 s.
        const float clipTime = std::fmod(time, kLength);
        for (Character& character : scene.characters)
        {
            for (int b = 0; b < kCurves; ++b)
            {
                Vector3f value(0.0f, 0.0f, 0.0f);
                for (int c = 0; c < kClips; ++c)
                    value = value + scene.clips[size_t(c)]->GetPositionCurves()[size_t(b)].curve.EvaluateClamp(clipTime) * (kWeights[c] / total);
                character.bones[size_t(b)]->SetLocalPositionWithoutNotification(value);
            }
            // The 20 writes above are silent, and this one call on the root follows them, so
            // notification is paid for once a character and not once a bone.
            character.root->QueryComponentTransform()->SendTransformChanged(1);
        }
    }
    benchmark::DoNotOptimize(scene.characters[0].bones[0]->GetLocalPosition());
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainLoop)->Name("PlainLoop/1000x3x20")->Unit(benchmark::kMillisecond);
} // namespace
