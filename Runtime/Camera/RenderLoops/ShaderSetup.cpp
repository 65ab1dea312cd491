/*
 * Sets up what a shader needs to draw one object: world matrix, lightmap keywords and textures,
 * and light probe coefficients, along with checks that choose a replacement sub-shader or rule out
 * a pass. SetupLightmaps turns an object's two lightmap indices into keywords and passes usable
 * ones on to SetStaticLightmaps and SetDynamicLightmaps, which bind the textures. Keywords and
 * decode vectors go into the context passed in, whereas textures and the matrix go to the shared
 * device. The decode vectors need their own call to SetLightmapDecodeValues. Light probes fall
 * back to a default when the renderer yields none.
 */
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Textures/TextureDecodeValues.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPassOptions.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>

namespace
{
// The built-in keywords of the lightmap groups and the device's lightmap textures.
enum
{
    // The numbers of a group must stay consecutive, because EnableOneOf clears a whole range: 13
    // to 14, 15 to 17 and 18 to 19.
    kLightmapOffKeyword = 13,
    kLightmapOnKeyword = 14,
    kDirLightmapOffKeyword = 15,
    kDirLightmapCombinedKeyword = 16,
    kDirLightmapSeparateKeyword = 17,
    kDynamicLightmapOffKeyword = 18,
    kDynamicLightmapOnKeyword = 19,
};

struct LightmapParams
{
    int lightmap, lightmapInd, dynamicLightmap;
    int lightmapHDR, dynamicLightmapHDR;

    LightmapParams()
    {
        // Called for the index it writes through its second argument, which SetLightmapTexture
        // later uses.
        IsBuiltinTexEnvParam("tolva_Lightmap", &lightmap);
        IsBuiltinTexEnvParam("tolva_LightmapInd", &lightmapInd);
        IsBuiltinTexEnvParam("tolva_DynamicLightmap", &dynamicLightmap);
        lightmapHDR = GetFastPropertyNameID("tolva_Lightmap_HDR");
        dynamicLightmapHDR = GetFastPropertyNameID("tolva_DynamicLightmap_HDR");
    }
};

const LightmapParams& LightmapParameters()
{
    // Built on the first call rather than during static initialisation, so the names are not
    // looked up before they are needed.
    static const LightmapParams params;
    return params;
}

// Enables one keyword of a group and clears the others.
void EnableOneOf(ShaderPassContext& context, int first, int last, int keyword)
{
    for (int k = first; k <= last; ++k)
        context.keywords.Disable(k);
    // Must follow the loop, which clears this keyword too.
    context.keywords.Enable(keyword);
}

void SetLightmapTexture(int index, TextureID texture)
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Works on a copy and writes it back, so fields other than texture and dimension keep their
    // values.
    BuiltinTexEnv env = values.GetTexEnvParam(index);
    env.texture = texture;
    env.dimension = texture != 0 ? kTexDim2D : 0;
    values.SetTexEnvParam(index, env);
}
}

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
}

int GetReplacementSubShaderIndex(const Shader& shader, const Shader* replacement, int tag, int tagValue)
{
    if (replacement == nullptr)
        return shader.GetActiveSubShaderIndex();
    // A replacement without a tag applies to every object, through its first sub-shader.
    if (tag < 0)
        return 0;
    // A negative value means the caller has none, so it is read from the object's own shader. If
    // that lacks the tag, -1 tells the caller there is no match.
    if (tagValue < 0)
    {
        const Tintforge::ShaderImpl* parsed = shader.GetShaderImpl();
        tagValue = parsed != nullptr ? parsed->GetTag(tag, true) : -1;
        if (tagValue < 0)
            return -1;
    }
    return replacement->GetSubShaderWithTagValue(tag, tagValue);
}

bool IsSoftVegetationEnabled()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr && settings->GetCurrent().softVegetation;
}

bool AreRequiredOptionsAvailable(unsigned requireOptions)
{
    // Passes when no required bit is missing: 5 required with 4 available leaves 1, so it fails; 0
    // required passes on any device.
    return (requireOptions & ~GetAvailablePassOptions()) == 0;
}

bool ShouldRenderPass(int passIndex, Tolva::Material& material)
{
    return IsMaterialPassAvailable(material, passIndex);
}

bool CompareApproximately(float a, float b, float epsilon)
{
    // The bound is inclusive, so an epsilon of 0 accepts equal values; a NaN on either side gives
    // false.
    return std::fabs(a - b) <= epsilon;
}

void SetLightmapDecodeValues(const LightmapSettings* settings, ShaderPassContext& context)
{
    // Only the baked vector depends on the settings object; the realtime one comes from a static
    // function.
    const Vector4f baked = settings != nullptr ? settings->GetLightmapDecodeValues() : GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear);
    context.properties.SetVector(LightmapParameters().lightmapHDR, baked, false);
    context.properties.SetVector(LightmapParameters().dynamicLightmapHDR, LightmapSettings::GetRealtimeLightmapDecodeValues(), false);
}

void SetupLightmaps(const LightmapSettings* settings, const LightmapIndices& indices, ShaderPassContext& context)
{
    const uint16_t baked = indices.index[kStaticLightmap];
    const uint16_t realtime = indices.index[kDynamicLightmap];
    // Indices from kFirstReservedLightmapIndex up name no baked texture. With no realtime lightmap
    // either, the directional group is switched off as well.
    if (baked >= kFirstReservedLightmapIndex && realtime == kNoLightmap)
    {
        EnableOneOf(context, kDirLightmapOffKeyword, kDirLightmapSeparateKeyword, kDirLightmapOffKeyword);
        EnableOneOf(context, kLightmapOffKeyword, kLightmapOnKeyword, kLightmapOffKeyword);
    }
    else
    {
        int directional = kDirLightmapOffKeyword;
        if (settings != nullptr && !settings->ForcesDirectionalLightmapsOff())
        {
            if (settings->GetLightmapsMode() == 1)
                directional = kDirLightmapCombinedKeyword;
            else if (settings->GetLightmapsMode() == 2)
                directional = kDirLightmapSeparateKeyword;
        }
        // Also set for an object with only a realtime lightmap, whose static group is turned off
        // just below.
        EnableOneOf(context, kDirLightmapOffKeyword, kDirLightmapSeparateKeyword, directional);
        if (baked >= kFirstReservedLightmapIndex)
            EnableOneOf(context, kLightmapOffKeyword, kLightmapOnKeyword, kLightmapOffKeyword);
        else
            SetStaticLightmaps(context, baked, settings);
    }
    // Runs on both paths, so each of the three groups is set anew and nothing carries over from
    // the previous object.
    if (realtime == kNoLightmap)
        EnableOneOf(context, kDynamicLightmapOffKeyword, kDynamicLightmapOnKeyword, kDynamicLightmapOffKeyword);
    else
        SetDynamicLightmaps(context, realtime, settings);
}

void SetStaticLightmaps(ShaderPassContext& context, int index, const LightmapSettings* settings)
{
    EnableOneOf(context, kLightmapOffKeyword, kLightmapOnKeyword, kLightmapOnKeyword);
    const LightmapTexturePair pair = settings != nullptr ? settings->GetLightmapTextures(index) : LightmapTexturePair();
    // Both slots are written even without settings, so the last object's textures do not stay
    // bound.
    SetLightmapTexture(LightmapParameters().lightmap, pair.lightmap);
    SetLightmapTexture(LightmapParameters().lightmapInd, pair.indirect);
}

void SetDynamicLightmaps(ShaderPassContext& context, int index, const LightmapSettings* settings)
{
    EnableOneOf(context, kDynamicLightmapOffKeyword, kDynamicLightmapOnKeyword, kDynamicLightmapOnKeyword);
    SetLightmapTexture(LightmapParameters().dynamicLightmap, settings != nullptr ? settings->GetRealtimeLightmapTexture(index) : 0);
}

bool GetLightProbeData(BaseRenderer& renderer, const Vector3f& position, SphericalHarmonicsL2& sh)
{
    const LightProbes* probes = GetCurrentLightProbes();
    if (probes == nullptr)
        return false;
    if (renderer.GetLightProbeMode() == kLightProbeModeBlend)
    {
        const Transform* anchor = renderer.GetProbeAnchor();
        // An anchor replaces the object's own position, so several renderers sharing one are lit
        // alike.
        const Vector3f at = anchor != nullptr ? anchor->GetPosition() : position;
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        const float scale = settings != nullptr ? settings->GetGISettings().m_IndirectOutputScale : 1.0f;
        float weights[4];
        float t = 0.0f;
        // Only sh leaves this function; the weights and t are not used further.
        probes->GetInterpolatedLightProbe(at, scale, renderer.GetLastLightProbeTetIndex(), weights, t, sh);
        return true;
    }
    // A specified probe is read at scale 1, without the indirect output scale, and its lookup
    // decides the result.
    if (renderer.GetLightProbeMode() == kLightProbeModeSpecified)
        return probes->GetProbeCoefficients(renderer.GetSpecifiedLightProbeIndex(), 1.0f, sh);
    return false;
}

void GetVisibleNodeLightProbe(const VisibleNode& node, const SphericalHarmonicsL2& defaultSH, bool useProbes, SphericalHarmonicsL2& sh)
{
    // The order matters: the null test guards the dereference. On failure the default overwrites
    // whatever sh held.
    if (useProbes && node.renderer != nullptr && GetLightProbeData(*node.renderer, node.transformInfo.worldAABB.GetCenter(), sh))
        return;
    sh = defaultSH;
}
