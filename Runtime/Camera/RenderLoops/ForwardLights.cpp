#include "Runtime/Camera/RenderLoops/ForwardLights.h"

#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>

namespace
{
struct ForwardLightParams
{
    int lightPosition;
    int lightColor;
    int spotKeyword, directionalKeyword, pointKeyword;

    ForwardLightParams()
    {
        IsBuiltinVectorParam("_WorldSpaceLightPos0", &lightPosition);
        IsBuiltinVectorParam("_LightColor0", &lightColor);
        spotKeyword = ShaderKeywords::Create("SPOT");
        directionalKeyword = ShaderKeywords::Create("DIRECTIONAL");
        pointKeyword = ShaderKeywords::Create("POINT");
    }
};

const ForwardLightParams& LightParams()
{
    static const ForwardLightParams params;
    return params;
}

// The direction from the object towards the light, and the light's colour as it arrives there.
void AddLightToSH(const ActiveLight& light, const Vector3f& center, SphericalHarmonicsL2& sh)
{
    ColorRGBAf color = light.light->GetFinalColor();
    Vector3f toLight;
    if (light.type == kLightDirectional)
        toLight = -light.light->GetForward();
    else
    {
        toLight = light.position - center;
        const float squaredDistance = SqrMagnitude(toLight);
        const float squaredRange = light.range * light.range;
        const float attenuation = squaredRange > 0.0f ? 1.0f / (1.0f + 25.0f * squaredDistance / squaredRange) : 0.0f;
        const float length = std::sqrt(squaredDistance);
        toLight = length > 0.00001f ? toLight / length : Vector3f(0.0f, 1.0f, 0.0f);
        color = ColorRGBAf(color.r * attenuation, color.g * attenuation, color.b * attenuation, color.a);
    }
    sh.AddDirectionalLight(toLight, color);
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
                               const Vector3f& center, const ForwardLightFlags& flags, ForwardLightRecords& out)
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
            AddLightToSH(light, center, record.sh);
    }
    out.records.push_back(record);
}
}

void AddForwardLightRecord(const PerObjectLight* objectLights, int count, const ActiveLights& active, const Vector3f& center,
                           const ForwardLightFlags& flags, ForwardLightRecords& out)
{
    AddForwardLightRecordFrom(flags.ambient, objectLights, count, active, center, flags, out);
}

void AddForwardLightRecord(const PerObjectLight* objectLights, int count, const ActiveLights& active, const VisibleNode& node,
                           const ForwardLightFlags& flags, ForwardLightRecords& out)
{
    const Vector3f center = node.transformInfo.worldAABB.GetCenter();
    SphericalHarmonicsL2 probe;
    const bool probeLit = node.renderer != nullptr && IsLightProbeLit(*node.renderer, HasLightProbeTetrahedra(), HasLightProbes()) &&
                          GetLightProbeData(*node.renderer, center, probe);
    AddForwardLightRecordFrom(probeLit ? &probe : flags.ambient, objectLights, count, active, center, flags, out);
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

void SetupForwardLight(const ActiveLight& light, float fade, ShaderPassContext& context)
{
    const ForwardLightParams& params = LightParams();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    if (light.type == kLightDirectional)
        values.SetVectorParam(params.lightPosition, Vector4f(-light.light->GetForward(), 0.0f));
    else
        values.SetVectorParam(params.lightPosition, Vector4f(light.light->GetWorldPosition(), 1.0f));
    const ColorRGBAf color = light.light->GetFinalColor();
    values.SetVectorParam(params.lightColor, Vector4f(color.r * fade, color.g * fade, color.b * fade, color.a * fade));
    ClearLightKindKeywords(context);
    if (light.type == kLightDirectional)
        context.keywords.Enable(params.directionalKeyword);
    else if (light.type == kLightPoint)
        context.keywords.Enable(params.pointKeyword);
    else if (light.type == kLightSpot)
        context.keywords.Enable(params.spotKeyword);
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
    context.keywords.Disable(params.pointKeyword);
}
