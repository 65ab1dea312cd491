/*
 * Sorts the lights that reach an object into a record and later turns that record into shader
 * state. Building a record picks at most one main light, gives lights from the weighted list
 * per-pixel and then per-vertex places, and folds others into spherical harmonics. A record only
 * marks a run in a pointer array shared by all records, additional lights first and vertex lights
 * right behind; the pointers lead into ActiveLights, which must outlive them. The set-up functions
 * write the device's built-in parameters and the pass context, so they must run before the draw
 * that reads them.
 */
#include "Runtime/Camera/RenderLoops/ForwardLights.h"

#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureShaderBinding.h"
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
    int vertexLightKeyword;
    int vertexLightColor[kMaxForwardVertexLights];
    int fourLightX, fourLightY, fourLightZ, fourLightAttenuation;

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
        vertexLightKeyword = ShaderKeywords::Create("VERTEXLIGHT_ON");
        // Vertex light slot i uses name i, so there must be at least kMaxForwardVertexLights names
        // here.
        const char* const colorNames[] = {"tolva_LightColor0", "tolva_LightColor1", "tolva_LightColor2", "tolva_LightColor3"};
        for (int i = 0; i < kMaxForwardVertexLights; ++i)
            IsBuiltinVectorParam(colorNames[i], &vertexLightColor[i]);
        IsBuiltinVectorParam("tolva_4LightPosX0", &fourLightX);
        IsBuiltinVectorParam("tolva_4LightPosY0", &fourLightY);
        IsBuiltinVectorParam("tolva_4LightPosZ0", &fourLightZ);
        IsBuiltinVectorParam("tolva_4LightAtten0", &fourLightAttenuation);
    }
};

const ForwardLightParams& LightParams()
{
    static const ForwardLightParams params;
    return params;
}

// The light added to the harmonics as a directional light from the object's centre towards it,
// with its colour as it reaches the object × scale.
void AddLightToSH(const ActiveLight& light, const AABB& bounds, float scale, SphericalHarmonicsL2& sh)
{
    Vector3f toLight = Vector3f::zero;
    if (light.type == kLightDirectional)
        toLight = -light.sharedData->GetForward();
    else
    {
        toLight = light.position - bounds.GetCenter();
        const float length = Magnitude(toLight);
        // A light sitting on the object's centre has no direction; it gets a zero vector instead
        // of a division by a length near zero.
        toLight = length > 0.00001f ? toLight / length : Vector3f::zero;
    }
    const ColorRGBAf color = GetLightColorAtObject(light, bounds);
    sh.AddDirectionalLight(toLight, ColorRGBAf(color.r * scale, color.g * scale, color.b * scale, color.a));
}

float Clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

// The fade of the light at cut between the neighbours' weights, unless a render-mode boundary
// (a weight gap of 1000 or more) lies across it.
bool CutFade(const PerObjectLight* entries, int cut, float& fade)
{
    // Reads the entries on both sides, so callers must make sure that cut is above 0 and below the
    // last index.
    const float span = entries[cut - 1].importance - entries[cut + 1].importance;
    if (span >= 1000.0f)
        return false;
    // Weights 8, 5 and 4 around the cut give (5 - 4) / 4.001, about 0.25. The light fades out as
    // its weight falls to that of the next one, so the two can change places without a jump. The
    // 0.001 keeps three equal weights from dividing zero by zero; they give 0.
    fade = Clamp01((entries[cut].importance - entries[cut + 1].importance) / (span + 0.001f));
    return true;
}

// The record with its harmonics starting from start (zero when null).
void AddForwardLightRecordFrom(const SphericalHarmonicsL2* start, bool useProbes, uint32_t layerMask, const PerObjectLight* entries,
                               int count, const ActiveLights& active, const AABB& bounds, const ForwardLightFlags& flags,
                               ForwardLightRecords& out)
{
    ForwardLightRecord record;
    // The run starts at the array's present end, so all lights of one record must be pushed before
    // the next record begins.
    record.firstLight = static_cast<uint32_t>(out.lights.size());
    // Vertex-lit objects take the first lights of the list as they stand, whatever their render
    // mode, without choosing a main light or working out fades.
    if (flags.vertexLitMode)
    {
        record.sh.SetZero();
        const int n = std::min(count, kMaxForwardVertexLitLights);
        for (int i = 0; i < n; ++i)
            out.lights.push_back(&active.lights[entries[i].lightIndex]);
        record.vertexLightCount = n;
        out.records.push_back(record);
        return;
    }
    if (start != nullptr)
        record.sh = *start;
    else
        record.sh.SetZero();

    // The scene's main directional light, when it reaches the object's layer and is drawn per
    // pixel without a cookie.
    if (active.hasMainLight && !active.lights.empty())
    {
        const ActiveLight& main = active.lights[0];
        if ((main.cullingMask & layerMask) != 0 && !main.sharedData->m_HasCookie && !(useProbes && main.bakeKind == 1))
            record.mainLight = &main;
    }
    // Remembered before the loop, since the loop may itself choose a main light from the list;
    // only a preset one has to be passed over there.
    const bool mainPreset = record.mainLight != nullptr;

    // Additional lights are pushed as they come; vertex lights wait until they all are.
    const ActiveLight* vertexLights[kMaxForwardVertexLights + 1];
    // The array has one place more than the limit, because a faded additional light is put in
    // front of a possibly full set before the last one is cut off.
    int vertexCount = 0;
    // Stays at -1, which skips the fade below, until a light that is not marked important takes
    // the last per-pixel place.
    int lastAddIndex = -1;
    for (int k = 0; k < count; ++k)
    {
        const ActiveLight& light = active.lights[entries[k].lightIndex];
        const int mode = light.renderMode;
        const bool skipMain = flags.lightmapped && light.bakeKind == 0;
        if (mainPreset && entries[k].lightIndex == 0 && !skipMain)
            continue;
        if (record.mainLight == nullptr && light.type == kLightDirectional && mode != kLightRenderNotImportant &&
            !light.sharedData->m_HasCookie && !skipMain)
        {
            record.mainLight = &light;
            continue;
        }
        // Important lights are drawn per pixel even beyond the limit, but they count towards it:
        // with a limit of 2 and three important lights at the head of the list, all three are
        // additional and no automatic light after them is.
        if ((mode == kLightRenderImportant || (mode != kLightRenderNotImportant && record.additionalLightCount < flags.pixelLightCount)) &&
            !flags.noAdditionalPixelLights)
        {
            out.lights.push_back(&light);
            ++record.additionalLightCount;
            if (record.additionalLightCount == flags.pixelLightCount && mode != kLightRenderImportant)
                lastAddIndex = k;
            continue;
        }
        // Lightmapped objects drop the lights left over here: they get neither vertex lights nor
        // harmonics from them.
        if (flags.lightmapped)
            continue;
        // Vertex lights reach the shader as positions, which a directional light lacks, so it goes
        // into the harmonics, as does a light that finds the vertex places full.
        if (light.type == kLightDirectional || vertexCount == kMaxForwardVertexLights)
            AddLightToSH(light, bounds, 1.0f, record.sh);
        else
            vertexLights[vertexCount++] = &light;
    }

    // Around the cut between the last additional light and the first vertex light (and after the
    // last vertex light) the light fades in by its weight between its neighbours'; the rest of a
    // faded additional light is drawn per vertex (a directional one in the harmonics).
    int lastVertexIndex = record.additionalLightCount + vertexCount - 1;
    // The order of the tests matters: CutFade stores the fade for a lightmapped object too, which
    // only goes without the remainder added below.
    if (lastAddIndex > 0 && lastAddIndex < count - 1 && CutFade(entries, lastAddIndex, record.lastAdditionalLightFade) &&
        !flags.lightmapped)
    {
        // The last pointer pushed is the light at lastAddIndex only if no important light follows
        // it, so the list must hold important lights ahead of automatic ones.
        const ActiveLight& faded = *out.lights.back();
        if (faded.type == kLightDirectional)
            AddLightToSH(faded, bounds, 1.0f - record.lastAdditionalLightFade, record.sh);
        else
        {
            // Copies from the end because the ranges overlap. The faded light must land in slot 0,
            // where SetupForwardBaseLights applies one minus the additional light's fade: 0.25 per
            // pixel leaves 0.75 per vertex.
            std::copy_backward(vertexLights, vertexLights + vertexCount, vertexLights + vertexCount + 1);
            vertexLights[0] = &faded;
            if (++vertexCount > kMaxForwardVertexLights)
            {
                // With room for four, two additional and four vertex lights have last index 5. The
                // faded light is already counted as additional, so adding it moves nothing;
                // cutting off the fifth vertex light lowers the index to 4.
                vertexCount = kMaxForwardVertexLights;
                --lastVertexIndex;
            }
        }
    }
    if (vertexCount > 0 && lastVertexIndex > 0 && lastVertexIndex < count - 1)
        CutFade(entries, lastVertexIndex, record.lastVertexLightFade);
    // Goes in after all additional lights, because SetupForwardBaseLights looks for the vertex
    // lights at firstLight + additionalLightCount.
    out.lights.insert(out.lights.end(), vertexLights, vertexLights + vertexCount);
    record.vertexLightCount = vertexCount;
    out.records.push_back(record);
}
}

// For an object known only by its centre: a box of no size, on every layer and without probes, so
// its harmonics start from the flags' ambient.
void AddForwardLightRecord(const PerObjectLight* objectLights, int count, const ActiveLights& active, const Vector3f& center,
                           const ForwardLightFlags& flags, ForwardLightRecords& out)
{
    AddForwardLightRecordFrom(flags.ambient, false, 0xFFFFFFFFu, objectLights, count, active, AABB(center, Vector3f::zero), flags, out);
}

void AddForwardLightRecord(const PerObjectLight* objectLights, int count, const ActiveLights& active, const VisibleNode& node,
                           const ForwardLightFlags& flags, ForwardLightRecords& out)
{
    const Vector3f center = node.transformInfo.worldAABB.GetCenter();
    const bool useProbes = node.renderer != nullptr && IsLightProbeLit(*node.renderer, HasLightProbeTetrahedra(), HasLightProbes());
    SphericalHarmonicsL2 probe;
    const bool probeLit = useProbes && GetLightProbeData(*node.renderer, center, probe);
    const uint32_t layerMask = node.renderer != nullptr ? node.renderer->GetLayerMask() : 0xFFFFFFFFu;
    // Probe data is the start when it was found. An object that should use probes but got no data
    // starts from zero, not from the ambient, which is for objects that use no probes.
    AddForwardLightRecordFrom(probeLit ? &probe : (useProbes ? nullptr : flags.ambient), useProbes, layerMask, objectLights, count,
                              active, node.transformInfo.worldAABB, flags, out);
}

// True when two records hold the same lights in the same order with equal fades, even though their
// runs lie at different places in the array. The harmonics are not compared, so a caller must
// still treat them per object.
bool SameObjectLights(const ForwardLightRecords& records, const ForwardLightRecord& a, const ForwardLightRecord& b)
{
    if (a.mainLight != b.mainLight || a.additionalLightCount != b.additionalLightCount || a.vertexLightCount != b.vertexLightCount ||
        a.lastAdditionalLightFade != b.lastAdditionalLightFade || a.lastVertexLightFade != b.lastVertexLightFade)
        return false;
    for (int i = 0; i < a.additionalLightCount + a.vertexLightCount; ++i)
        if (records.lights[a.firstLight + i] != records.lights[b.firstLight + i])
            return false;
    return true;
}

// lightRect is given in fractions of the viewport; the viewport's origin is added only when the
// device's scissor is not already relative to it.
void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool relativeToViewport, GfxDevice& device)
{
    float x = lightRect.x * viewport.width, y = lightRect.y * viewport.height;
    const float w = lightRect.width * viewport.width, h = lightRect.height * viewport.height;
    if (!relativeToViewport)
    {
        x += viewport.x;
        y += viewport.y;
    }
    const auto round = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
    // Rounds both edges and takes their difference. From 10.4 with a width of 5.3 the edges are 10
    // and 16, so the width is 6; rounding the width itself to 5 would lose the last column.
    device.SetScissorRect(RectInt(round(x), round(y), round(x + w) - round(x), round(y + h) - round(y)));
}

void RestoreScissorState(bool wasEnabled, const RectInt& saved, GfxDevice& device)
{
    if (wasEnabled)
        device.SetScissorRect(saved);
    else
        device.DisableScissor();
}

// Loads one record into the shader state, vertex lights first and then the main light. The record
// must belong to the given records, since firstLight indexes their array.
void SetupForwardBaseLights(const ForwardLightRecords& records, const ForwardLightRecord& record, ShaderPassContext& context)
{
    const ForwardLightParams& params = LightParams();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const int n = std::min(record.vertexLightCount, kMaxForwardVertexLights);
    if (n == 0)
        context.keywords.Disable(params.vertexLightKeyword);
    else
    {
        const ActiveLight* const* vertexLights = records.lights.data() + record.firstLight + record.additionalLightCount;
        // Slots without a light keep position 0 and attenuation 1 and get a black colour below, so
        // they add no light.
        float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, z[4] = {0, 0, 0, 0}, attenuation[4] = {1, 1, 1, 1};
        for (int i = 0; i < kMaxForwardVertexLights; ++i)
        {
            Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
            if (i < n)
            {
                const SharedLightData& light = *vertexLights[i]->sharedData;
                float fade = 1.0f;
                if (i == 0 && record.lastAdditionalLightFade != 1.0f)
                    fade = 1.0f - record.lastAdditionalLightFade;
                else if (i == n - 1)
                    fade = record.lastVertexLightFade;
                const Vector3f position = light.GetWorldPosition();
                x[i] = position.x;
                y[i] = position.y;
                z[i] = position.z;
                // The same factor as in CalculateLightDistanceAttenuation; a range of 10 gives
                // 0.25.
                attenuation[i] = 25.0f / (light.m_Range * light.m_Range);
                const ColorRGBAf lightColor = light.m_VertexLight.color;
                color = Vector4f(lightColor.r * fade, lightColor.g * fade, lightColor.b * fade, lightColor.a * fade);
            }
            values.SetVectorParam(params.vertexLightColor[i], color);
        }
        values.SetVectorParam(params.fourLightX, Vector4f(x[0], x[1], x[2], x[3]));
        values.SetVectorParam(params.fourLightY, Vector4f(y[0], y[1], y[2], y[3]));
        values.SetVectorParam(params.fourLightZ, Vector4f(z[0], z[1], z[2], z[3]));
        values.SetVectorParam(params.fourLightAttenuation, Vector4f(attenuation[0], attenuation[1], attenuation[2], attenuation[3]));
        context.keywords.Enable(params.vertexLightKeyword);
    }
    if (record.mainLight == nullptr)
    {
        // The black colour is what turns the main light off; its position, matrix and keywords
        // stay as the last set-up left them.
        values.SetVectorParam(params.lightColor, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        return;
    }
    // The main light is drawn as a directional light.
    const SharedLightData& main = *record.mainLight->sharedData;
    // The vector points towards the light, and w = 0 marks it as a direction; SetupForwardAddLight
    // writes w = 1 for a position.
    values.SetVectorParam(params.lightPosition, Vector4f(-main.GetForward(), 0.0f));
    Matrix4x4f matrix;
    if (CalculateLightMatrix(main, matrix))
        values.SetMatrixParam(params.lightMatrix, matrix);
    SetLightKeywords(main, context);
    SetLightColorAndTexture(main, 1.0f, context);
}

ForwardLightRecords::ForwardLightRecords() : records(kMemTempAlloc), lights(kMemTempAlloc)
{
}

void SetupNoLights()
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // A unit vector rather than zero, so a shader that normalises the direction still gets a valid
    // one.
    values.SetVectorParam(LightParams().lightPosition, Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    values.SetVectorParam(LightParams().lightColor, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

float CalculateLightDistanceAttenuation(float squaredDistance, float range)
{
    // Falls from 1 at the light to 1/26 at its range, so it does not reach zero there; half the
    // range gives 1 / (25 × 0.25 + 1), about 0.14.
    return 1.0f / (25.0f / (range * range) * squaredDistance + 1.0f);
}

ColorRGBAf GetLightColorAtObject(const ActiveLight& light, const AABB& bounds)
{
    const ColorRGBAf color = light.sharedData->GetFinalColor();
    if (light.type == kLightDirectional)
        return color;
    const float extentSquared = SqrMagnitude(bounds.GetExtent());
    const float distanceSquared = SqrMagnitude(light.position - bounds.GetCenter());
    const float rangeSquared = light.range * light.range;
    // The distance is not taken below the box's half diagonal, so a light inside a large object
    // does not count at full strength. For range 2.5 at the centre of a box with extent (3, 4, 0),
    // both squares are 25 and 6.25: the attenuation is 1/101, then a quarter of that.
    float attenuation = CalculateLightDistanceAttenuation(std::max(distanceSquared, extentSquared), light.range);
    // An object larger than the light's reach takes only the share of it the light covers.
    if (extentSquared > rangeSquared)
        attenuation *= rangeSquared / extentSquared;
    return ColorRGBAf(color.r * attenuation, color.g * attenuation, color.b * attenuation, color.a * attenuation);
}

// Returns false and leaves out untouched when the light needs no matrix, so callers must test the
// result before using it.
bool CalculateLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    const int type = light.m_Type;
    if (type == kLightSpot || type == kLightPoint)
    {
        const float inverseRange = 1.0f / light.m_Range;
        Matrix4x4f matrix;
        matrix.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        // A spot light's w grows with the distance along its axis so that the cone's edge lands
        // at ±0.5 after the divide.
        if (type == kLightSpot)
            matrix.SetRow(3, Vector4f(0.0f, 0.0f, 2.0f / light.m_SpotCotangent * inverseRange, 0.0f));
        // World positions go to light space first and are scaled after. For a spot light with
        // cotangent 1 and range 10, the local point (4, 0, 4) on the cone's edge gets x = 0.4 and
        // w = 0.2 × 4 = 0.8, hence 0.5 after the divide. For a point light, a distance equal to
        // the range becomes length 1.
        matrix *= light.m_WorldToLocal;
        out = matrix;
        return true;
    }
    if (type == kLightDirectional && light.m_HasCookie)
    {
        const float inverseSize = 1.0f / light.m_CookieSize;
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        // Maps one cookie tile around the light's axis to 0..1: with size 20, local x = -10 gives
        // 0 and x = 10 gives 1. Depth is flattened to 0.
        matrix.Scale(Vector3f(inverseSize, inverseSize, 0.0f));
        matrix *= light.m_WorldToLocal;
        out = matrix;
        return true;
    }
    return false;
}

void SetLightKeywords(const SharedLightData& light, ShaderPassContext& context)
{
    const ForwardLightParams& params = LightParams();
    // Clearing first leaves at most one of the five light-kind keywords on, and none for a type
    // the switch does not know.
    ClearLightKindKeywords(context);
    const bool cookie = light.m_HasCookie;
    switch (light.m_Type)
    {
        // No cookie variant is needed, since SetLightColorAndTexture falls back to a default
        // cookie for spot lights.
        case kLightSpot: context.keywords.Enable(params.spotKeyword); break;
        case kLightDirectional: context.keywords.Enable(cookie ? params.directionalCookieKeyword : params.directionalKeyword); break;
        case kLightPoint: context.keywords.Enable(cookie ? params.pointCookieKeyword : params.pointKeyword); break;
        default: break;
    }
}

void SetLightColorAndTexture(const SharedLightData& light, float scale, ShaderPassContext& context)
{
    const ForwardLightParams& params = LightParams();
    const ColorRGBAf color = light.m_VertexLight.color;
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(params.lightColor,
                                                          Vector4f(color.r * scale, color.g * scale, color.b * scale, color.a * scale));
    Texture* texture = nullptr;
    switch (light.m_Type)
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
    // Without a texture, as for a directional light with no cookie, the property keeps its earlier
    // value.
    if (texture != nullptr)
    {
        const ShaderTextureObject bound = GetShaderTextureObject(*texture, true);
        context.properties.SetTexture(params.lightTexture, &bound);
    }
}

// The fade scales the colour alone; position, matrix, keywords and texture are the same for a
// faded light.
void SetupForwardAddLight(const ActiveLight& active, float fade, ShaderPassContext& context)
{
    const ForwardLightParams& params = LightParams();
    const SharedLightData& light = *active.sharedData;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    if (light.m_Type == kLightDirectional)
        values.SetVectorParam(params.lightPosition, Vector4f(-light.GetForward(), 0.0f));
    else
        values.SetVectorParam(params.lightPosition, Vector4f(light.GetWorldPosition(), 1.0f));
    Matrix4x4f matrix;
    if (CalculateLightMatrix(light, matrix))
        values.SetMatrixParam(params.lightMatrix, matrix);
    SetLightKeywords(light, context);
    SetLightColorAndTexture(light, fade, context);
}

// Leaves the vertex light keyword alone, which SetupForwardBaseLights switches by itself.
void ClearLightKindKeywords(ShaderPassContext& context)
{
    const ForwardLightParams& params = LightParams();
    context.keywords.Disable(params.spotKeyword);
    context.keywords.Disable(params.directionalKeyword);
    context.keywords.Disable(params.directionalCookieKeyword);
    context.keywords.Disable(params.pointKeyword);
    context.keywords.Disable(params.pointCookieKeyword);
}
