#pragma once

// A Mecanim clip of one position curve per path, 31 keys at 30 per second (1 s), the key values
// given by position(curve, key), with its muscle data built as the data builder builds it.

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Tools/PlayerDataFolder/Builder/ClipMuscleData.h"

#include <string>
#include <vector>

template<class Position>
AnimationClip* MakePositionClip(const char* name, const std::vector<std::string>& paths, Position position)
{
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    clip->SetName(name);
    for (size_t c = 0; c < paths.size(); ++c)
    {
        Vector3Curve curve;
        curve.path = paths[c].c_str();
        for (int k = 0; k < 31; ++k)
            curve.curve.AddKeyBackFast(AnimationCurveVec3::Keyframe(float(k) / 30.0f, position(int(c), k)));
        clip->GetPositionCurves().push_back(curve);
    }
    clip->SetLegacy(false);
    GameBuilder::BuildClipMuscleData(*clip);
    return clip;
}
