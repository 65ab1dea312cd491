#pragma once

// The cubes scenes: count cubes of the built-in cube mesh in a grid that fills most of a 640 x 480
// frame, each turned the same way, under one directional light and flat ambient light, with one
// shared material or a material (a colour) of its own each. Both ways of drawing the scenes read
// them from here.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace cubes
{
const int kScreenWidth = 640;
const int kScreenHeight = 480;

const float kFieldOfView = 60.0f;
const float kNearClip = 0.3f;
const float kFarClip = 1000.0f;
const float kCubeSize = 0.6f;           // the grid's spacing is 1

const Quaternionf kSunRotation(0.3826834f, 0, 0, 0.9238795f);
const ColorRGBAf kSunColor(1, 0.96f, 0.88f, 1);
const ColorRGBAf kAmbientColor(0.25f, 0.27f, 0.32f, 1);
const ColorRGBAf kBackground(0.1f, 0.12f, 0.16f, 1);
const ColorRGBAf kSharedColor(0.9f, 0.6f, 0.3f, 1);

// The camera sits at the origin looking along +z.
struct Placed
{
    Vector3f position;
    Quaternionf rotation;
};

// Cube i of a scene of count cubes.
Placed PlaceCube(int i, int count);
// Its colour when each cube has its own material.
ColorRGBAf CubeColor(int i);
}
