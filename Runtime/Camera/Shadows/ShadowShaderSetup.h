#pragma once

// What shading with a light's shadow needs: the shadow keywords of the pass context, the fade and
// cascade values of the built-in block, and whether this device and quality level draw shadows
// at all.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Camera;
struct QualitySetting;
struct ShaderPassContext;

enum ShadowProjection { kShadowProjCloseFit = 0, kShadowProjStableFit = 1 };

struct ShadowKeywords
{
    int off, depth, screen, cube, soft, splitSpheres, native, singleCascade;
};
// the eight shadow keywords of the built-in set
const ShadowKeywords& GetShadowKeywords();

// the keywords a receiver samples the light's shadow with (screen space, cube for point
// lights, else the map itself); "SHADOWS_OFF" cleared
void SetShadowsKeywords(ShaderPassContext& context, int lightType, int shadowType, bool screenSpace, bool softAllowed);
// all eight cleared, "SHADOWS_OFF" set
void SetNoShadowsKeywords(ShaderPassContext& context);
// all eight cleared
void ClearShadowsKeywords(ShaderPassContext& context);

// (1 - strength, far / distance, 1 / fade length, -fade start / fade length), or
// (1 - strength, +inf, 0, 1) without a fade distance
Vector4f CalculateLightShadowFade(const Camera& camera, float strength, float shadowDistance, float fadeDistance);
// (centre, 1 with the stable-fit sphere else 0), and the shadow and fade distances
Vector4f GetShadowFadeCenterAndType(const Camera& camera, float& shadowDistance, float& fadeDistance);

// The cascade values of a directional light: matrices of cascades 1 to 3, split distances (5),
// spheres (centre, squared radius) and the cascade count.
void SetCascadedShadowShaderParams(const Matrix4x4f* worldToShadow, int cascadeCount, const float* splitDistances,
                                   const Vector4f* splitSpheres, ShaderPassContext& context);

// render textures, depth render textures, cube rendering and some non-power-of-two render textures
bool DeviceSupportsShadows();
// the device and the quality level draw shadows (checkDistance: and its shadow distance is above 0)
bool CanUseShadows(bool checkDistance);
// the quality level asks for soft shadows and has a shadow distance
bool SoftShadowsEnabled();
// the current quality level, null before the quality settings load
const QualitySetting* GetShadowQuality();
// the current quality level's projection (stable fit without a quality manager)
int GetShadowProjection();
// the graphics settings' screen-space shadow switch (off without a manager)
bool UseScreenSpaceShadows();
