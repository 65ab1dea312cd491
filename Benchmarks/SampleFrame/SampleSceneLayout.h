#pragma once

// The sample game's level: where its objects are, what its camera, sun, fog and ambient light are,
// and textures of the sizes of its images (64 x 64), generated. Both ways of drawing the scene
// read it from here.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace samplescene
{
const int kScreenWidth = 320;
const int kScreenHeight = 240;
const int kTextureSize = 64;

enum Shape { kCube, kSphere, kPlane };
enum SceneImage { kGroundImage, kCrateImage, kMarbleImage, kSkySideImage, kSkyUpImage, kSkyDownImage, kImageCount };

struct Placed
{
    Shape shape;
    SceneImage image;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    float textureScale;
};

const Placed kObjects[] = {
    {kPlane, kGroundImage, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(10, 1, 10), 25.0f},
    {kCube, kCrateImage, Vector3f(0.8f, 1.5f, 0), Quaternionf(0, 0.3826834f, 0, 0.9238795f), Vector3f(1, 1, 1), 1.0f},
    {kSphere, kMarbleImage, Vector3f(-1.5f, 0.75f, -0.5f), Quaternionf(0, 0, 0, 1), Vector3f(1.5f, 1.5f, 1.5f), 1.0f},
};
const int kObjectCount = 3;

const Vector3f kCameraPosition(0, 3.5f, -7);
const Quaternionf kCameraRotation(0.1736482f, 0, 0, 0.9848078f);
const float kFieldOfView = 60.0f;
const float kNearClip = 0.3f;
const float kFarClip = 200.0f;

const Quaternionf kSunRotation(0.3826834f, 0, 0, 0.9238795f);
const ColorRGBAf kSunColor(1, 0.96f, 0.88f, 1);
const ColorRGBAf kAmbientColor(0.35f, 0.38f, 0.45f, 1);
const ColorRGBAf kFogColor(0.62f, 0.72f, 0.85f, 1);
const float kFogDensity = 0.03f;        // squared exponential fog

// The sky's faces in the sky shader's order (+Z, -Z, +X, -X, +Y, -Y) and their images.
const SceneImage kSkyFaceImages[6] = {kSkySideImage, kSkySideImage, kSkySideImage, kSkySideImage, kSkyUpImage, kSkyDownImage};

// RGBA bytes, kTextureSize squared: a checkered ground, a framed crate, a veined marble, a sky
// growing paler towards the horizon, a blue zenith and a grey nadir.
std::vector<uint8_t> MakeImage(SceneImage image);

// How many pixels of an RGBA frame of the scene show its solid objects rather than the sky: red
// above blue, or green well above it.
size_t ObjectPixels(const std::vector<uint8_t>& frame);
}
