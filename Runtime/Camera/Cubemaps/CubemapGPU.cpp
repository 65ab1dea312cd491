/*
 * Draws into cube render textures on the GPU, one full-face quad per mip and face, to blend two
 * cube maps or to blur one down its mip chain. Blending sets up its material and runs it over
 * every mip of the target. Convolution works in two stages: a planning function that touches no
 * device lists the draws in order, and ConvolveCubemap carries them out. The order is binding,
 * since later draws read levels written by earlier ones. Materials are found through shared
 * instance ids and reused between calls.
 */
#include "Runtime/Camera/Cubemaps/CubemapGPU.h"

#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <algorithm>
#include <cmath>

namespace
{
const ProfilerInformation gBlendMarker("BlendCubemap", kProfilerRender);
const ProfilerInformation gConvolutionMarker("ReflectionProbes.Convolution", kProfilerRender);
const int kBuiltinMaterialHideFlags = 61;
// The distance between the depths of successive convolution draws, and the offset of the first one
// from 1.
const float kDepthStep = 1.0f / 65536.0f;

// The cube direction of each corner of a face, corners (0, 0), (1, 0), (1, 1), (0, 1).
const float kFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},
    {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

// Returns 0 past the last level instead of staying at 1, which is what ends the mip loops: 16
// gives 16, 8, 4, 2, 1, then 0. The limit of 31 is needed because shifting a 32-bit int by 32 or
// more is undefined.
int LevelSize(int width, int mip)
{
    return mip < 31 ? width >> mip : 0;
}

bool InMask(uint32_t mask, int face)
{
    return (mask & (1u << face)) != 0;
}

// The built-in materials, made on first use and kept for the run.
Tolva::Material* FindMaterial(const char* shaderName, int& materialID)
{
    // Looked up by id and not through a kept pointer, so a material destroyed in the meantime is
    // created again.
    if (Object* existing = Object::IDToPointer(materialID))
        return static_cast<Tolva::Material*>(existing);
    ScriptMapper* mapper = GetScriptMapper();
    // When the mapper or the shader is missing, the stored id is left as it was, and a later call
    // tries again.
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Tolva::Material* material = Tolva::Material::CreateMaterial(*shader, kBuiltinMaterialHideFlags);
    materialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Zero until the material is first created; FindMaterial then writes the instance id here.
int gBlendMaterialID = 0;
int gCopyMaterialID = 0;
int gBlurMaterialID = 0;

const Tintforge::FastPropertyName kTexA("_TexA");
const Tintforge::FastPropertyName kTexB("_TexB");
const Tintforge::FastPropertyName kValue("_value");
const Tintforge::FastPropertyName kMainTex("_MainTex");
const Tintforge::FastPropertyName kTexel("_Texel");
const Tintforge::FastPropertyName kLevel("_Level");
const Tintforge::FastPropertyName kScale("_Scale");
const Tintforge::FastPropertyName kRadius("_Radius");

// One full-face quad into a mip of a face of the target, with the material's first pass.
void DrawCubeFace(GfxDevice& device, Tolva::Material& material, RenderTexture& target, int mip, int face, float z)
{
    RenderTexture::SetActive(&target, mip, static_cast<CubemapFace>(face));
    LoadFullScreenOrthoMatrix(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    Shader* shader = material.GetShader();
    // Without channels the pass cannot be drawn, so the function returns with the face bound but
    // no quad issued.
    const ChannelAssigns* channels =
        material.SetPassSlow(0, GetDefaultPassContext(), shader != nullptr ? shader->GetActiveSubShaderIndex() : 0, true);
    if (channels == nullptr)
        return;
    // The corners are visited in the reverse of the table order. One index picks both the cube
    // direction and the position, so they stay matched whatever the order.
    static const int kCornerOrder[4] = {0, 3, 2, 1};     // (0, 0), (0, 1), (1, 1), (1, 0)
    static const float kCornerPositions[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int corner : kCornerOrder)
    {
        const float* direction = kFaceCorners[face][corner];
        // The directions are not unit length; they lie on the cube's surface and are interpolated
        // over the quad. The four corners of face 0 average to (1, 0, 0), the centre of +X.
        device.ImmediateTexCoordAll(direction[0], direction[1], direction[2]);
        device.ImmediateVertex(kCornerPositions[corner][0], kCornerPositions[corner][1], z);
    }
    device.ImmediateEnd();
}

// The draw is taken by value as a pattern: its face is overwritten for each selected face, and
// everything else is repeated unchanged.
void AddFaceDraws(CubemapConvolutionPlan& plan, uint32_t faceMask, CubemapConvolutionDraw draw)
{
    for (int face = 0; face < 6; ++face)
    {
        if (!InMask(faceMask, face))
            continue;
        draw.face = face;
        plan.draws.push_back(draw);
    }
}
}

// Maps a mip to the level of the blurred chain that it samples. For width 128 and mip 1, k is
// about 8.51, t stops at 8, and the level is 2 + 0.51 / 8, about 2.06. The branches join smoothly:
// k = 256 gives 7 from either side, and k = 1 gives -1.
float GetConvolutionSamplingLevel(int width, int mip)
{
    if (LevelSize(width, mip) == 1)
        return 7.0f;
    const float e = float(mip) / 6.0f;
    const float k = std::pow(e, 1.9f) * 2.0f * float(width);
    if (k >= 256.0f)
        return 7.0f + (k - 256.0f) / 256.0f;
    if (k >= 1.0f)
    {
        // Finds the largest power of two not above k, starting from 128 because k is below 256
        // here. Between powers the level rises in a straight line, which approximates log2(k) - 1.
        float t = 128.0f;
        while (t > k)
            t *= 0.5f;
        return std::log2(t) - 1.0f + (k - t) / t;
    }
    return -1.0f;
}

// Builds the draw list only, without touching a texture. A holds the probe and B is the work
// texture; they may be the same one. Levels from startMip to endMip are blurred, so a chain can be
// spread over several calls.
CubemapConvolutionPlan PlanCubemapConvolution(int width, bool sameTexture, bool skipCopy, uint32_t faceMask, uint32_t startMip,
                                              uint32_t endMip, bool convolve)
{
    typedef CubemapConvolutionDraw Draw;
    CubemapConvolutionPlan plan;
    // The blur chain: each level from the level above it, odd levels in B, even ones in A.
    int lastChainLevel = 0;
    for (int m = 1; LevelSize(width, m) >= 1; ++m)
    {
        // Levels beyond endMip are left out, so lastChainLevel stops at the last one allowed.
        if (uint32_t(m) > endMip)
            continue;
        // Levels below startMip count too: they are taken as finished by an earlier call.
        lastChainLevel = m;
        // With width 16, level 1 is blurred from A's level 0 with texel 1/8, and level 2 from B's
        // level 1 with texel 1/4. When a run resumes at an even level such as 4, its first blur
        // reads level 3 from B, so the other branch first copies that level over from A, unless
        // skipCopy is set.
        if (uint32_t(m) >= startMip)
        {
            const bool odd = (m & 1) != 0;
            AddFaceDraws(plan, faceMask, Draw{Draw::kBlur, odd ? Draw::kA : Draw::kB, odd ? Draw::kB : Draw::kA, m, 0, float(m - 1),
                                              1.0f / float(LevelSize(width, m))});
        }
        else if (uint32_t(m) + 1 == startMip && !sameTexture && (m & 1) != 0 && !skipCopy)
            AddFaceDraws(plan, faceMask, Draw{Draw::kCopy, Draw::kA, Draw::kB, m, 0, float(m), 0.0f});
    }
    // True once the chain reaches the level of size 1. For width 16 that is level 4, so endMip
    // must be at least 4.
    const bool complete = lastChainLevel >= 1 && LevelSize(width, lastChainLevel) == 1;

    if (complete && convolve)
    {
        // B gathers the whole blurred chain, then A samples it at each mip's level.
        for (int m = 0; LevelSize(width, m) >= 1; ++m)
        {
            // Odd levels from startMip on were just blurred into B and need no copy. Even ones
            // were made in A, and earlier odd ones were returned to A.
            if (uint32_t(m) < startMip || (m & 1) == 0)
                AddFaceDraws(plan, faceMask, Draw{Draw::kCopy, Draw::kA, Draw::kB, m, 0, float(m), 0.0f});
        }
        // Marks where sampling of the finished chain begins, so that the executing loop can change
        // B's filter at exactly that draw.
        plan.glossyBegin = plan.draws.size();
        // Starts at 1, so A's level 0 keeps the original picture.
        for (int m = 1; LevelSize(width, m) >= 1; ++m)
            AddFaceDraws(plan, faceMask, Draw{Draw::kCopy, Draw::kB, Draw::kA, m, 0, GetConvolutionSamplingLevel(width, m), 0.0f});
        // Only a run that includes face 5 reports completion, so when faces are processed in turn,
        // the last one signals it.
        plan.result = InMask(faceMask, 5) ? 1 : 0;
    }
    else if (!sameTexture)
    {
        // The levels the chain left in B go back into A.
        int lastCopied = -1;
        // Steps over the odd levels only, as the even ones were blurred straight into A.
        for (int m = 1; LevelSize(width, m) >= 1; m += 2)
        {
            if (uint32_t(m) < startMip || uint32_t(m) > endMip)
                continue;
            AddFaceDraws(plan, faceMask, Draw{Draw::kCopy, Draw::kB, Draw::kA, m, 0, float(m), 0.0f});
            lastCopied = m;
        }
        plan.result = lastCopied >= 0 && LevelSize(width, lastCopied) == 1 && InMask(faceMask, 5) ? 1 : 0;
    }
    return plan;
}

void RenderMaterialToCubeMips(Tolva::Material& material, uint32_t faceMask, RenderTexture& target)
{
    GfxDevice& device = GetGfxDevice();
    // A target without mips has only its first level to draw into.
    const int levels = target.GetMipMap() ? 32 : 1;
    // The 32 is only an upper bound; the loop ends after the level of size 1, so a target of width
    // 16 gets five levels.
    for (int mip = 0; mip < levels && LevelSize(target.GetWidth(), mip) >= 1; ++mip)
    {
        // Set once per level, before its faces, so the material can read the matching mip of its
        // inputs.
        material.SetFloat(kLevel, float(mip));
        for (int face = 0; face < 6; ++face)
        {
            if (InMask(faceMask, face))
                DrawCubeFace(device, material, target, mip, face, 1.0f - kDepthStep);
        }
    }
    RenderTexture::SetActive(nullptr);
}

bool BlendCubemap(Texture* a, Texture* b, float blend, RenderTexture* target)
{
    ProfilerAutoSample sample(&gBlendMarker);
    Tolva::Material* material = FindMaterial("Hidden/CubeBlend", gBlendMaterialID);
    // A missing material fails without a message, while an unsuitable target is logged.
    if (material == nullptr)
        return false;
    if (target == nullptr || target->GetDimension() != kTexDimCube)
    {
        ErrorString("BlendCubemap: the target must be a cube render texture");
        return false;
    }
    material->SetTexture(kTexA, a);
    material->SetTexture(kTexB, b);
    // Clamped, so weights outside 0 to 1 behave like the nearer end.
    material->SetFloat(kValue, std::min(std::max(blend, 0.0f), 1.0f));
    RenderMaterialToCubeMips(*material, kCubemapAllFaces, *target);
    // The material outlives this call, so the inputs are taken off it again.
    material->SetTexture(kTexA, nullptr);
    material->SetTexture(kTexB, nullptr);
    return true;
}

// Returns -1 if the inputs or materials are unusable, in which case nothing is drawn; otherwise
// the plan's result, where 1 means finished and 0 means that the work goes on or ended without
// completing.
int ConvolveCubemap(RenderTexture* a, RenderTexture* b, bool skipCopy, uint32_t faceMask, uint32_t startMip, uint32_t endMip,
                    bool convolve)
{
    ProfilerAutoSample sample(&gConvolutionMarker);
    if (a == nullptr || b == nullptr)
        return -1;
    for (RenderTexture* texture : {a, b})
    {
        // A texture of width 1 has a single level, so it passes without mips.
        if (texture->GetDimension() != kTexDimCube || (!texture->GetMipMap() && texture->GetWidth() > 1))
        {
            ErrorString("ReflectionProbes.Convolution: the probe and its work texture must be cube render textures with mips");
            return -1;
        }
    }
    Tolva::Material* copy = FindMaterial("Hidden/CubeCopy", gCopyMaterialID);
    Tolva::Material* blur = copy != nullptr ? FindMaterial("Hidden/CubeBlur", gBlurMaterialID) : nullptr;
    if (copy == nullptr || blur == nullptr)
        return -1;

    // Nearest filtering keeps each blur or copy reading the one mip it names, without mixing in
    // neighbouring levels.
    a->SetFilterMode(kTexFilterNearest);
    b->SetFilterMode(kTexFilterNearest);
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    // A frame is begun only when the caller has none open, and only such a frame is ended below.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();

    const CubemapConvolutionPlan plan = PlanCubemapConvolution(a->GetWidth(), a == b, skipCopy, faceMask, startMip, endMip, convolve);
    float z = 1.0f - kDepthStep;
    for (size_t i = 0; i < plan.draws.size(); ++i)
    {
        const CubemapConvolutionDraw& draw = plan.draws[i];
        RenderTexture* source = draw.source == CubemapConvolutionDraw::kA ? a : b;
        RenderTexture* destination = draw.destination == CubemapConvolutionDraw::kA ? a : b;
        // The glossy pass samples B's chain between its levels.
        if (i == plan.glossyBegin)
            b->SetFilterMode(kTexFilterTrilinear);
        Tolva::Material& material = draw.kind == CubemapConvolutionDraw::kBlur ? *blur : *copy;
        material.SetTexture(kMainTex, source);
        material.SetFloat(kLevel, draw.level);
        if (draw.kind == CubemapConvolutionDraw::kBlur)
        {
            material.SetFloat(kTexel, draw.texel);
            material.SetFloat(kScale, 1.0f);
            material.SetFloat(kRadius, 3.0f);
        }
        DrawCubeFace(device, material, *destination, draw.mip, draw.face, z);
        // Each quad lies slightly nearer than the one before: the first at 1 - 1/65536, the second
        // at 1 - 2/65536.
        z -= kDepthStep;
    }
    copy->SetTexture(kMainTex, nullptr);
    blur->SetTexture(kMainTex, nullptr);

    RenderTexture::SetActive(nullptr);
    // A is switched to smooth filtering between mips only when its chain is finished; until then
    // it stays on nearest for the next run.
    if (plan.result == 1)
        a->SetFilterMode(kTexFilterTrilinear);
    if (beganFrame)
        device.EndFrame();
    // Each face draw loads its own projection and an identity world matrix, so the caller's three
    // matrices are put back here.
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
    return plan.result;
}
