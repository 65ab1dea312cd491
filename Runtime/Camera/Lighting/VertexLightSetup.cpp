/*
 * Copies light records into the device's built-in shader parameters and picks the matching light
 * keyword. SetupVertexLightsForObject and SetupVertexLights each gather up to eight records in a
 * local array and pass them to SetupVertexLightParams, which does the view-space conversion. The
 * view matrix is read from the same parameter store, so it must be set before any of these calls,
 * and a later change of view needs another call.
 */
#include "Runtime/Camera/Lighting/VertexLightSetup.h"

#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightVertexRecord.h"
#include "Runtime/Camera/RenderLoops/ForwardLights.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Parameter indices and keyword ids looked up by name once, so that per-object setup does no
// string work. Slot names end in the slot number, "tolva_LightColor0" to "tolva_LightColor7", so
// raising kMaxVertexLights needs matching parameters for the new numbers.
struct VertexLightParams
{
    int color[kMaxVertexLights];
    int position[kMaxVertexLights];
    int spotDirection[kMaxVertexLights];
    int attenuation[kMaxVertexLights];
    int params;
    int ambient;
    int spotKeyword, pointKeyword;

    VertexLightParams()
    {
        for (int i = 0; i < kMaxVertexLights; ++i)
        {
            const std::string slot = std::to_string(i);
            IsBuiltinVectorParam(("tolva_LightColor" + slot).c_str(), &color[i]);
            IsBuiltinVectorParam(("tolva_LightPosition" + slot).c_str(), &position[i]);
            IsBuiltinVectorParam(("tolva_SpotDirection" + slot).c_str(), &spotDirection[i]);
            IsBuiltinVectorParam(("tolva_LightAtten" + slot).c_str(), &attenuation[i]);
        }
        IsBuiltinVectorParam("tolva_VertexLightParams", &params);
        IsBuiltinVectorParam("glstate_lightmodel_ambient", &ambient);
        spotKeyword = ShaderKeywords::Create("SPOT");
        pointKeyword = ShaderKeywords::Create("POINT");
    }
};

const VertexLightParams& Params()
{
    // Built on the first call rather than at program start, then shared by all later calls.
    static const VertexLightParams params;
    return params;
}

Vector4f ColorToVector(const ColorRGBAf& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}
}

void SetupVertexLightParams(int count, const VertexLightData* records, ShaderPassContext& context)
{
    const VertexLightParams& params = Params();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const Matrix4x4f& view = values.GetMatrixParam(kShaderMatView);
    // A count of zero or less still runs the rest: every slot's colour is blacked out and the
    // keywords are cleared.
    count = std::clamp(count, 0, kMaxVertexLights);
    bool anySpot = false;
    bool anyLocal = false;
    for (int i = 0; i < count; ++i)
    {
        const VertexLightData& record = records[i];
        const Vector3f position(record.position.x, record.position.y, record.position.z);
        values.SetVectorParam(params.color[i], ColorToVector(record.color));
        // A directional record keeps the direction of its light in position, so it is rotated
        // without translation and negated to point towards the light; other kinds are moved as
        // points.
        if (record.type == kLightDirectional)
            values.SetVectorParam(params.position[i], Vector4f(-view.MultiplyVector3(position), 0.0f));
        else
        {
            values.SetVectorParam(params.position[i], Vector4f(view.MultiplyPoint3(position), 1.0f));
            anyLocal = true;
        }
        const float rangeSquared = record.range * record.range;
        // The angle decides, not the type: a record with an angle of zero or less gets the
        // non-spot values.
        if (record.spotAngle > 0.0f)
        {
            const Vector3f direction(record.spotDirection.x, record.spotDirection.y, record.spotDirection.z);
            const float angle = record.spotAngle / 360.0f * 2.0f * static_cast<float>(M_PI);
            const float cosHalf = std::cos(angle * 0.5f);
            // With x = cos(angle/2) and y = 1 / difference, (c - x) * y runs from 0 at the cone's
            // edge to 1 at half that angle from the axis. For 60 degrees: 0.8660, and 1 / (0.9659
            // - 0.8660), about 10.01. Very small angles give equal cosines, hence the test against
            // zero.
            const float difference = std::cos(angle * 0.25f) - cosHalf;
            values.SetVectorParam(params.spotDirection[i], Vector4f(-view.MultiplyVector3(direction), 0.0f));
            values.SetVectorParam(params.attenuation[i],
                                  Vector4f(cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, record.quadraticAttenuation, rangeSquared));
            anySpot = true;
        }
        else
        {
            values.SetVectorParam(params.spotDirection[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
            values.SetVectorParam(params.attenuation[i], Vector4f(-1.0f, 1.0f, record.quadraticAttenuation, rangeSquared));
        }
    }
    // Parameter values persist between calls, so lights from an earlier, longer list would
    // otherwise remain. Spot direction and attenuation of these slots are not rewritten.
    for (int i = count; i < kMaxVertexLights; ++i)
    {
        values.SetVectorParam(params.color[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        values.SetVectorParam(params.position[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
    values.SetVectorParam(params.params, Vector4f(static_cast<float>(count), 0.0f, 1.0f, 0.0f));
    // Must come before the enabling below, or a keyword from the previous setup would stay on.
    // SPOT wins when spot and point lights are mixed; directional lights alone enable neither.
    ClearLightKindKeywords(context);
    if (anySpot)
        context.keywords.Enable(params.spotKeyword);
    else if (anyLocal)
        context.keywords.Enable(params.pointKeyword);
}

void SetupVertexLightsForObject(int count, const ActiveLight* const* lights, ShaderPassContext& context)
{
    VertexLightData records[kMaxVertexLights];
    const int n = std::clamp(count, 0, kMaxVertexLights);
    for (int i = 0; i < n; ++i)
    {
        const ActiveLight& light = *lights[i];
        // A copy, so the fade does not alter the light's shared record, which other objects may
        // use with another fade. The entries of lights must not be null here, unlike in
        // SetupVertexLights.
        records[i] = light.sharedData->m_VertexLight;
        ColorRGBAf& color = records[i].color;
        color = ColorRGBAf(color.r * light.visibilityFade, color.g * light.visibilityFade, color.b * light.visibilityFade, 1.0f);
    }
    SetupVertexLightParams(n, records, context);
}

void SetupVertexLights(const Light* const* lights, int count, ShaderPassContext& context)
{
    // Without render settings the ambient colour keeps its previous value.
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(Params().ambient, ColorToVector(settings->GetFFAmbientDeviceColor()));
    VertexLightData records[kMaxVertexLights];
    int n = 0;
    // A null entry takes no slot, so later lights move up; the limit is on lights gathered, not on
    // entries visited.
    for (int i = 0; i < count && n < kMaxVertexLights; ++i)
        if (lights[i] != nullptr)
            records[n++] = lights[i]->GetVertexLightData();
    SetupVertexLightParams(n, records, context);
}
