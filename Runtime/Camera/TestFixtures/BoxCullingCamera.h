#pragma once

// A camera for culling tests whose world-to-clip matrix maps the cube [-half, half]³ onto the
// clip volume (an orthographic box at the origin), so that what it sees is plain arithmetic.
// Tests only.

#include "Runtime/Camera/Culling/CameraCulling.h"

inline CameraCullingValues BoxCullingCamera(float half)
{
    CameraCullingValues camera;
    camera.worldToClipMatrix = Matrix4x4f::identity;
    camera.worldToClipMatrix.Get(0, 0) = camera.worldToClipMatrix.Get(1, 1) = camera.worldToClipMatrix.Get(2, 2) = 1.0f / half;
    camera.implicitWorldToCameraMatrix = false;
    camera.farClip = half;
    camera.nearClip = 0.0f;
    return camera;
}
