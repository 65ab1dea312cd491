#include "Runtime/Camera/RenderLoops/ForwardLights.h"

#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureShaderBinding.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>

namespace
{
struct ForwardLightParams
{
    int lightPosition;
    int lightColor;
    int lightMatrix;
    int lightTexture;
    int spotKeyword, directionalKeyword, directionalCookieKeyword, pointKeyword, pointCookieKeyword;

    ForwardLightParams()
    {
        IsBuiltinVectorParam("_WorldSpaceLightPos0", &lightPosition);
        IsBuiltinVectorParam("_LightColor0", &lightColor);
        IsBuiltinMatrixParam("_LightMatrix0", &lightMatrix);
        lightTexture = GetFastPropertyNameID("_LightTexture0");
        spotKeyword = ShaderKeywords::Create("SPOT");
        directionalKeyword = ShaderKeywords::Create("DIRECTIONAL");
        directionalCookieKeyword = ShaderKeywords::Create("DIRECTIONAL_COOKIE");
        pointKeyword = ShaderKeywords::Create("POINT");
        pointCookieKeyword = ShaderKeywords::Create("POINT_COOKIE");
    }
};

const ForwardLightParams& LightParams()
{
    static const ForwardLightParams params;
    return params;
}

// The light added to the harmonics as a directional light from the object's centre towards it,
// with its colour as it reaches the object.
void AddLightToSH(const ActiveLight& light, const AABB& bounds, SphericalHarmonicsL2& sh)
{
    Vector3f toLight = Vector3f::zero;
    if (light.type == kLightDirectional)
        toLight = -light.light->GetForward();
    else
    {
        toLight = light.position - bounds.GetCenter();
        const float length = Magnitude(toLight);
        toLight = length > 0.00001f ? toLight / length : Vector3f::zero;
    }
    sh.AddDirectionalLight(toLight, GetLightColorAtObject(light, bounds));
}

bool IsPixelCandidate(const ActiveLight& light)
{
    return light.renderMode != kLightRenderNotImportant;
}
}

ForwardLightRecords::ForwardLightRecords() : records(kMemTempAlloc), lights(kMemTempAlloc)
{
}

namespace
{
// The record with its harmonics starting from start (zero when null).
void AddForwardLightRecordFrom(const SphericalHarmonicsL2* start, const PerObjectLight* objectLights, int count, const ActiveLights& active,
                               const AABB& bounds, const ForwardLightFlags& flags, ForwardLightRecords& out)
{
    ForwardLightRecord record;
    if (start != nullptr)
        record.sh = *start;
    else
        record.sh.SetZero();
    record.firstLight = static_cast<uint32_t>(out.lights.size());

    int first = 0;
    // The main light: the object's most important light when it is a directional one that may be
    // drawn per pixel.
    if (!flags.vertexLitMode && count > 0)
    {
        const ActiveLight& light = active.lights[objectLights[0].lightIndex];
        if (light.type == kLightDirectional && IsPixelCandidate(light))
        {
            record.mainLight = &light;
            first = 1;
        }
    }
    // Then per-pixel lights up to the quality level's count (important ones always), the rest
    // folded into the harmonics.
    int pixelBudget = flags.pixelLightCount - (record.mainLight != nullptr ? 1 : 0);
    for (int i = first; i < count; ++i)
    {
        const ActiveLight& light = active.lights[objectLights[i].lightIndex];
        const bool pixel = !flags.vertexLitMode && !flags.noAdditionalPixelLights && IsPixelCandidate(light) &&
                           (pixelBudget > 0 || light.renderMode == kLightRenderImportant);
        if (pixel)
        {
            out.lights.push_back(&light);
            ++record.additionalLightCount;
            --pixelBudget;
        }
        else
            AddLightToSH(light, bounds, record.sh);
    }
    out.records.push_back(record);
}
}

void AddForwardLightRecord(const PerObjectLight* objectLights, int count, const ActiveLights& active, const Vector3f& center,
                           const ForwardLightFlags& flags, ForwardLightRecords& out)
{
    AddForwardLightRecordFrom(flags.ambient, objectLights, count, active, AABB(center, Vector3f::zero), flags, out);
}

void AddForwardLightRecord(const PerObjectLight* objectLights, int count, const ActiveLights& active, const VisibleNode& node,
                           const ForwardLightFlags& flags, ForwardLightRecords& out)
{
    const Vector3f center = node.transformInfo.worldAABB.GetCenter();
    SphericalHarmonicsL2 probe;
    const bool probeLit = node.renderer != nullptr && IsLightProbeLit(*node.renderer, HasLightProbeTetrahedra(), HasLightProbes()) &&
                          GetLightProbeData(*node.renderer, center, probe);
    AddForwardLightRecordFrom(probeLit ? &probe : flags.ambient, objectLights, count, active, node.transformInfo.worldAABB, flags, out);
}

bool SameObjectLights(const ForwardLightRecords& records, const ForwardLightRecord& a, const ForwardLightRecord& b)
{
    if (a.mainLight != b.mainLight || a.additionalLightCount != b.additionalLightCount || a.vertexLightCount != b.vertexLightCount ||
        a.lastAdditionalLightFade != b.lastAdditionalLightFade || a.lastVertexLightFade != b.lastVertexLightFade)
        return false;
    for (int i = 0; i < a.additionalLightCount; ++i)
        if (records.lights[a.firstLight + i] != records.lights[b.firstLight + i])
            return false;
    return true;
}

void SetupNoLights()
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.SetVectorParam(LightParams().lightPosition, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    values.SetVectorParam(LightParams().lightColor, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

float CalculateLightDistanceAttenuation(float squaredDistance, float range)
{
    return 1.0f / (25.0f / (range * range) * squaredDistance + 1.0f);
}

ColorRGBAf GetLightColorAtObject(const ActiveLight& light, const AABB& bounds)
{
    const ColorRGBAf color = light.light->GetFinalColor();
    if (light.type == kLightDirectional)
        return color;
    const float extentSquared = SqrMagnitude(bounds.GetExtent());
    const float distanceSquared = SqrMagnitude(light.position - bounds.GetCenter());
    const float rangeSquared = light.range * light.range;
    float attenuation = CalculateLightDistanceAttenuation(std::max(distanceSquared, extentSquared), light.range);
    // An object larger than the light's reach takes only the share of it the light covers.
    if (extentSquared > rangeSquared)
        attenuation *= rangeSquared / extentSquared;
    return ColorRGBAf(color.r * attenuation, color.g * attenuation, color.b * attenuation, color.a * attenuation);
}

bool CalculateLightMatrix(const Light& light, Matrix4x4f& out)
{
    const LightType type = light.GetType();
    if (type == kLightSpot || type == kLightPoint)
    {
        const float inverseRange = 1.0f / light.GetRange();
        Matrix4x4f matrix;
        matrix.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        // A spot light's w grows with the distance along its axis so that the cone's edge lands
        // at ±0.5 after the divide.
        if (type == kLightSpot)
            matrix.SetRow(3, Vector4f(0.0f, 0.0f, 2.0f / light.GetSpotCotangent() * inverseRange, 0.0f));
        matrix *= light.GetWorldToLocalMatrix();
        out = matrix;
        return true;
    }
    if (type == kLightDirectional && light.GetCookie() != nullptr)
    {
        const float inverseSize = 1.0f / light.GetCookieSize();
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        matrix.Scale(Vector3f(inverseSize, inverseSize, 0.0f));
        matrix *= light.GetWorldToLocalMatrix();
        out = matrix;
        return true;
    }
    return false;
}

void SetLightKeywords(const Light& light, ShaderPassContext& context)
{
    const ForwardLightParams& params = LightParams();
    ClearLightKindKeywords(context);
    const bool cookie = light.GetCookie() != nullptr;
    switch (light.GetType())
    {
        case kLightSpot: context.keywords.Enable(params.spotKeyword); break;
        case kLightDirectional: context.keywords.Enable(cookie ? params.directionalCookieKeyword : params.directionalKeyword); break;
        case kLightPoint: context.keywords.Enable(cookie ? params.pointCookieKeyword : params.pointKeyword); break;
        default: break;
    }
}

void SetLightColorAndTexture(const Light& light, float scale, ShaderPassContext& context)
{
    const ForwardLightParams& params = LightParams();
    const ColorRGBAf color = light.GetVertexLightData().color;
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(params.lightColor,
                                                          Vector4f(color.r * scale, color.g * scale, color.b * scale, color.a * scale));
    Texture* texture = nullptr;
    switch (light.GetType())
    {
        case kLightSpot:
            texture = light.GetCookie();
            if (texture == nullptr)
                if (const RenderSettings* settings = GetRenderSettingsPtr())
                    texture = settings->GetDefaultSpotCookie();
            break;
        case kLightDirectional: texture = light.GetCookie(); break;
        case kLightPoint:
            texture = light.GetCookie();
            if (texture == nullptr)
                texture = GetBuiltinAttenuationTexture();
            break;
        default: break;
    }
    if (texture != nullptr)
    {
        const ShaderTextureObject bound = GetShaderTextureObject(*texture, true);
        context.properties.SetTexture(params.lightTexture, &bound);
    }
}

void SetupForwardAddLight(const ActiveLight& active, float fade, ShaderPassContext& context)
{
    const ForwardLightParams& params = LightParams();
    const Light& light = *active.light;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    if (light.GetType() == kLightDirectional)
        values.SetVectorParam(params.lightPosition, Vector4f(-light.GetForward(), 0.0f));
    else
        values.SetVectorParam(params.lightPosition, Vector4f(light.GetWorldPosition(), 1.0f));
    Matrix4x4f matrix;
    if (CalculateLightMatrix(light, matrix))
        values.SetMatrixParam(params.lightMatrix, matrix);
    SetLightKeywords(light, context);
    SetLightColorAndTexture(light, fade, context);
}

void SetupObjectLightmaps(const RenderNode& node, ShaderPassContext& context)
{
    SetupLightmaps(GetLightmapSettingsPtr(), node.lightmapIndices, context);
}

void ClearLightKindKeywords(ShaderPassContext& context)
{
    const ForwardLightParams& params = LightParams();
    context.keywords.Disable(params.spotKeyword);
    context.keywords.Disable(params.directionalKeyword);
    context.keywords.Disable(params.directionalCookieKeyword);
    context.keywords.Disable(params.pointKeyword);
    context.keywords.Disable(params.pointCookieKeyword);
}
