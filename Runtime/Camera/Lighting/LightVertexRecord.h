#pragma once

// The constants per-vertex and forward lighting read of a light, precalculated from its
// parameters, and the test light culling uses to drop lights that cannot light anything.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

struct VertexLightData
{
    // a directional light's forward direction (w 0, not negated), else its world position (w 1)
    Vector4f position = Vector4f(0.0f, 0.0f, 0.0f, 1.0f);
    // a spot light's forward direction (w 0), else (1, 0, 0, 0)
    Vector4f spotDirection = Vector4f(0.0f, 0.0f, 1.0f, 1.0f);
    // colour × intensity, red, green and blue in linear space while the active colour space is
    // linear; alpha × intensity as it is
    ColorRGBAf color = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
    float range = 0.0f;
    float quadraticAttenuation = 0.0f;  // 25 / range² for spot and point lights, else 0
    float spotAngle = 0.0f;             // degrees for a spot light, else -1
    int type = 1;
};

struct VertexLightInputs
{
    int type;
    Vector3f position;
    Vector3f forward;
    ColorRGBAf color;
    float intensity;
    float range;
    float spotAngle;
};

// Fills the record; a type outside 0..3 logs "Unsupported light type" (with the object of that
// instance ID) and leaves position, spot direction, attenuation and spot angle as they were, as
// does an area light.
void CalculateVertexLightRecord(const VertexLightInputs& light, int instanceID, VertexLightData& record);
// False for a spot light of range or spot angle below 0.001 and for a point light of range below
// 1e-8; true for the others.
bool IsLightValidToRender(int type, float range, float spotAngle);
