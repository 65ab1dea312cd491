#pragma once

// The faces of a cube map as cameras render into them: face i (0 .. 5 for +X, -X, +Y, -Y, +Z,
// -Z) looks along its axis, with the cube map's upside-down rows.

#include "Runtime/Math/Matrix4x4.h"

enum { kCubemapFaceCount = 6 };

// The view rotation of a face: its rows are the camera's x, y and z axes in world space (the
// camera looks down its negative z axis).
Matrix4x4f GetCubemapFaceRotation(int face);
