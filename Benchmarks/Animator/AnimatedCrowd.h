#pragma once

// The characters of the animator benchmarks: count rigs, each a root game object with bones
// child transforms named "Bone<b>", and the one-state controller looping a clip of one position
// curve a bone (position(bone, key) its key values), whose state and clip take the clip's name.
// The animators are the benchmarks' to add.

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Controllers/AnimatorController.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include "Benchmarks/Common/BoneRig.h"
#include "Benchmarks/Common/DescribedController.h"
#include "Benchmarks/Common/LoopingClip.h"
#include "Benchmarks/Common/PositionClip.h"

#include <string>
#include <vector>

inline std::string BoneName(int b)
{
    return "Bone" + std::to_string(b);
}

struct Character
{
    Tolva::GameObject*      root = nullptr;
    Animator*               animator = nullptr;
    std::vector<Transform*> bones;
};

struct AnimatedCrowd
{
    AnimationClip* clip = nullptr;
    AnimatorController* controller = nullptr;
    std::vector<Character> characters;

    template<class Position>
    AnimatedCrowd(int count, int bones, const std::string& clipName, Position position)
    {
        GameBuilder::InitializeBuilderEngine();
        std::vector<std::string> paths;
        for (int b = 0; b < bones; ++b)
            paths.push_back(BoneName(b));
        clip = MakeClipLoop(MakePositionClip(clipName.c_str(), paths, position));
        const std::string description = R"({"layers": [
    {"name": "Base", "defaultState": ")" + clipName + R"(", "states": [{"name": ")" + clipName + R"(", "motion": ")" + clipName
                                      + R"(.anim", "loop": true}]}]})";
        controller = MakeDescribedController(description.c_str(), AnimatorController::AnimationClipVector{PPtr<AnimationClip>(clip)});
        characters.resize(size_t(count));
        for (Character& character : characters)
            character.root = &MakeBoneRig(bones, BoneName, character.bones);
    }
};
