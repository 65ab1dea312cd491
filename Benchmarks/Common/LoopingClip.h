#pragma once

// A clip whose muscle data loops in time, as a walk or run cycle does: the frames against which
// the benchmarks measure wrap their clips' times the same way.

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/kinetra/ClipMuscleConstant.h"

inline AnimationClip* MakeClipLoop(AnimationClip* clip)
{
    if (clip != nullptr && clip->GetMuscleClip() != nullptr)
        const_cast<kinetra::ClipMuscleConstant*>(clip->GetMuscleClip())->m_LoopTime = true;
    return clip;
}
