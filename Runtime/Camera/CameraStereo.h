#pragma once

// A camera's stereo eyes: the view and projection of each eye (0 left, 1 right), taken from the
// headset while they are implicit, and whether both eyes render from one cull.

#include "Runtime/Math/Matrix4x4.h"

struct CameraStereoEyes
{
    enum { kEyeLeft = 0, kEyeRight = 1, kEyeCount = 2 };
    enum { kTargetEyeLeft = 1, kTargetEyeRight = 2, kTargetEyeBoth = 3 };  // the camera's target eye bits

    Matrix4x4f views[kEyeCount] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f projections[kEyeCount] = {Matrix4x4f::identity, Matrix4x4f::identity};
    bool implicitViews = true;
    bool implicitProjections = true;
    bool sharedCulling = false;     // while both eyes render from one cull
};
