/*
 * Turns quality settings, graphics settings and device capabilities into the shader state used for
 * shadows: keywords on a ShaderPassContext and built-in parameter values on the GfxDevice. The
 * keyword functions change only the context passed in, while the cascade function writes to both
 * places. The fade functions work as a pair: GetShadowFadeCenterAndType yields the two distances
 * that CalculateLightShadowFade takes. Parameter indices and keyword ids are looked up on first
 * use and then kept in function-local statics.
 */
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>
#include <limits>

namespace
{
struct CascadeParamIndices
{
    int worldToShadow[4];
    int splitsNear, splitsFar, spheres[4], sqRadii, cascadeScales;

    CascadeParamIndices()
    {
        IsBuiltinMatrixParam("_World2Shadow", &worldToShadow[0]);
        IsBuiltinMatrixParam("_World2Shadow1", &worldToShadow[1]);
        IsBuiltinMatrixParam("_World2Shadow2", &worldToShadow[2]);
        IsBuiltinMatrixParam("_World2Shadow3", &worldToShadow[3]);
        IsBuiltinVectorParam("_LightSplitsNear", &splitsNear);
        IsBuiltinVectorParam("_LightSplitsFar", &splitsFar);
        IsBuiltinVectorParam("tolva_ShadowSplitSpheres0", &spheres[0]);
        IsBuiltinVectorParam("tolva_ShadowSplitSpheres1", &spheres[1]);
        IsBuiltinVectorParam("tolva_ShadowSplitSpheres2", &spheres[2]);
        IsBuiltinVectorParam("tolva_ShadowSplitSpheres3", &spheres[3]);
        IsBuiltinVectorParam("tolva_ShadowSplitSqRadii", &sqRadii);
        IsBuiltinVectorParam("tolva_ShadowCascadeScales", &cascadeScales);
    }
};

// The static is built on the first call, so the name lookups run once and not per cascade update.
const CascadeParamIndices& CascadeParams()
{
    static const CascadeParamIndices indices;
    return indices;
}

float ColumnLength(const Matrix4x4f& m, int column)
{
    const float x = m.Get(0, column), y = m.Get(1, column), z = m.Get(2, column);
    return std::sqrt(x * x + y * y + z * z);
}
}

// Returns null when there are no quality settings, so callers must test the result. The pointer
// refers to the current entry and is not theirs to free.
const QualitySetting* GetShadowQuality()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? &settings->GetCurrent() : nullptr;
}

const ShadowKeywords& GetShadowKeywords()
{
    // The initialisers are positional: their order has to follow the field order of
    // ShadowKeywords, or keywords would be silently swapped.
    static const ShadowKeywords keywords = {
        ShaderKeywords::Create("SHADOWS_OFF"),    ShaderKeywords::Create("SHADOWS_DEPTH"),
        ShaderKeywords::Create("SHADOWS_SCREEN"), ShaderKeywords::Create("SHADOWS_CUBE"),
        ShaderKeywords::Create("SHADOWS_SOFT"),   ShaderKeywords::Create("SHADOWS_SPLIT_SPHERES"),
        ShaderKeywords::Create("SHADOWS_NATIVE"), ShaderKeywords::Create("SHADOWS_SINGLE_CASCADE")};
    return keywords;
}

int GetShadowProjection()
{
    const QualitySetting* quality = GetShadowQuality();
    // Without quality settings the projection counts as stable fit, which also lets
    // SetShadowsKeywords enable splitSpheres.
    return quality != nullptr ? quality->shadowProjection : kShadowProjStableFit;
}

bool UseScreenSpaceShadows()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetUseScreenSpaceShadows();
}

// Leaves singleCascade untouched, since SetCascadedShadowShaderParams controls it. For example,
// lightType 1, shadowType 2, softAllowed and screenSpace under stable fit give soft, splitSpheres
// and screen.
void SetShadowsKeywords(ShaderPassContext& context, int lightType, int shadowType, bool screenSpace, bool softAllowed)
{
    const ShadowKeywords& k = GetShadowKeywords();
    ShaderKeywordSet& set = context.keywords;
    // Context keywords persist between calls, so those of an earlier light are switched off before
    // new ones are chosen.
    set.Disable(k.off);
    set.Disable(k.native);
    set.Disable(k.soft);
    set.Disable(k.splitSpheres);
    if (shadowType == 2 && softAllowed)
        set.Enable(k.soft);
    if (lightType == 1 && shadowType != 0 && GetShadowProjection() == kShadowProjStableFit)
        set.Enable(k.splitSpheres);
    const bool native = GetGraphicsCaps().hasShadowSamplers;
    set.Disable(k.depth);
    set.Disable(k.screen);
    set.Disable(k.cube);
    // Exactly one of screen, cube and depth ends up enabled. screenSpace wins over lightType, and
    // the cube branch leaves native off even when the device has shadow samplers.
    if (screenSpace)
    {
        set.Enable(k.screen);
        if (native && !UseScreenSpaceShadows())
            set.Enable(k.native);
    }
    else if (lightType == 2)
        set.Enable(k.cube);
    else
    {
        set.Enable(k.depth);
        if (native)
            set.Enable(k.native);
    }
}

void ClearShadowsKeywords(ShaderPassContext& context)
{
    const ShadowKeywords& k = GetShadowKeywords();
    // Also covers singleCascade, which SetShadowsKeywords does not reset.
    for (int keyword : {k.off, k.depth, k.screen, k.cube, k.soft, k.splitSpheres, k.native, k.singleCascade})
        context.keywords.Disable(keyword);
}

void SetNoShadowsKeywords(ShaderPassContext& context)
{
    // Clearing must come first, because it disables the off keyword as well.
    ClearShadowsKeywords(context);
    context.keywords.Enable(GetShadowKeywords().off);
}

Vector4f CalculateLightShadowFade(const Camera& camera, float strength, float shadowDistance, float fadeDistance)
{
    // With z = 0 and w = 1, distance * z + w is 1 at every distance; these values stay when
    // fadeDistance is not positive.
    Vector4f fade(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    if (fadeDistance > 0.0f)
    {
        fade.y = camera.GetFar() / shadowDistance;
        // The fade spans the last fifth of shadowDistance, ending at fadeDistance. With both at
        // 100, start is 80, z is 0.05 and w is -4, so distance * z + w runs from 0 at 80 to 1 at
        // 100.
        const float start = fadeDistance - 0.2f * shadowDistance;
        fade.z = 1.0f / (fadeDistance - start);
        fade.w = -start * fade.z;
    }
    return fade;
}

// Writes both reference parameters. The result's w is 1 when a shadow sphere is used, with its
// radius as fadeDistance; otherwise w is 0 and fadeDistance equals shadowDistance.
Vector4f GetShadowFadeCenterAndType(const Camera& camera, float& shadowDistance, float& fadeDistance)
{
    shadowDistance = CalculateCameraShadowDistance(camera);
    Vector3f centre = camera.GetPosition();
    fadeDistance = shadowDistance;
    float radius = shadowDistance;
    const bool sphere = CalculateShadowSphere(camera, shadowDistance, centre, radius);
    if (sphere)
        fadeDistance = radius;
    return Vector4f(centre, sphere ? 1.0f : 0.0f);
}

// Whatever cascadeCount is, the arrays are read in full: four matrices, four spheres and five
// split distances. cascadeCount affects only the singleCascade keyword.
void SetCascadedShadowShaderParams(const Matrix4x4f* worldToShadow, int cascadeCount, const float* splitDistances,
                                   const Vector4f* splitSpheres, ShaderPassContext& context)
{
    const CascadeParamIndices& p = CascadeParams();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Starts at 1, so matrix 0 is not uploaded here, although the scales below still read it.
    for (int c = 1; c < 4; ++c)
        values.SetMatrixParam(p.worldToShadow[c], worldToShadow[c]);
    values.SetVectorParam(p.splitsNear, Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    // Shifted by one entry against the near vector, so each cascade's far distance is the next
    // one's near distance.
    values.SetVectorParam(p.splitsFar, Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    for (int c = 0; c < 4; ++c)
        values.SetVectorParam(p.spheres[c], splitSpheres[c]);
    values.SetVectorParam(p.sqRadii, Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    float scales[4];
    for (int c = 0; c < 4; ++c)
        scales[c] = ColumnLength(worldToShadow[c], 0) + 1e-6f;
    // Ratios relative to cascade 0: column lengths of 0.1 and 0.025 give a scale of about 4 for
    // the second cascade.
    values.SetVectorParam(p.cascadeScales, Vector4f(1.0f, scales[0] / scales[1], scales[0] / scales[2], scales[0] / scales[3]));
    const int single = GetShadowKeywords().singleCascade;
    if (cascadeCount < 2)
        context.keywords.Enable(single);
    else
        context.keywords.Disable(single);
}

bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // All of these are required together, so a device lacking cubemap rendering gets no shadows
    // for any light type.
    return caps.hasRenderToTexture && caps.supportsRenderTextureFormat[kRTFormatDepth] && caps.hasRenderToCubemap && caps.npotRT > 0;
}

bool CanUseShadows(bool checkDistance)
{
    const QualitySetting* quality = GetShadowQuality();
    if (!DeviceSupportsShadows() || quality == nullptr || quality->shadows == 0)
        return false;
    // Passing false for checkDistance accepts a shadow distance of zero.
    return !checkDistance || quality->shadowDistance > 0.0f;
}

bool SoftShadowsEnabled()
{
    const QualitySetting* quality = GetShadowQuality();
    // A shadows value of 1 passes CanUseShadows but not this test. Device support is not checked
    // here.
    return quality != nullptr && quality->shadows > 1 && quality->shadowDistance > 0.0f;
}
