/*
 * Turns a light's parameters into a record of shading constants and, separately, tells which
 * lights are too degenerate to draw. The record is filled in two stages: a switch on the type sets
 * position, direction, attenuation and angle, then colour and range are set for every type, even
 * one the switch rejects.
 */
#include "Runtime/Camera/Lighting/LightVertexRecord.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"

namespace
{
enum { kSpot = 0, kDirectional = 1, kPoint = 2, kArea = 3 };
}

void CalculateVertexLightRecord(const VertexLightInputs& light, int instanceID, VertexLightData& record)
{
    record.type = light.type;
    // Computed for every type but stored only by the spot and point cases; a range of 5 gives 25 /
    // 25 = 1.
    const float quadratic = 25.0f / (light.range * light.range);
    switch (light.type)
    {
        case kSpot:
            record.position = Vector4f(light.position, 1.0f);
            record.spotDirection = Vector4f(light.forward, 0.0f);
            record.quadraticAttenuation = quadratic;
            record.spotAngle = light.spotAngle;
            break;
        case kDirectional:
            record.position = Vector4f(light.forward, 0.0f);
            record.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
            record.quadraticAttenuation = 0.0f;
            record.spotAngle = -1.0f;
            break;
        case kPoint:
            record.position = Vector4f(light.position, 1.0f);
            record.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
            record.quadraticAttenuation = quadratic;
            record.spotAngle = -1.0f;
            break;
        // Listed so that this known type does not fall into the error below.
        case kArea:
            break;
        default:
            ErrorStringObject("Unsupported light type", instanceID);
            break;
    }
    const float r = light.color.r * light.intensity, g = light.color.g * light.intensity, b = light.color.b * light.intensity;
    // Intensity is multiplied in before the conversion, so the curve applies to the product: 0.25
    // × 2 = 0.5 becomes about 0.214.
    if (GetActiveColorSpace() == 1)     // linear
        record.color = ColorRGBAf(GammaToLinearSpace(r), GammaToLinearSpace(g), GammaToLinearSpace(b), light.color.a * light.intensity);
    else
        record.color = ColorRGBAf(r, g, b, light.color.a * light.intensity);
    record.range = light.range;
}

bool IsLightValidToRender(int type, float range, float spotAngle)
{
    // The limits themselves pass; a NaN fails the comparison and so drops the light.
    if (type == kSpot)
        return range >= 0.001f && spotAngle >= 0.001f;
    if (type == kPoint)
        return range >= 1e-8f;
    return true;
}
