// A blit whose quad carries one texture coordinate set per tap: each set is the quad's own
// coordinates moved by the tap's offset in texels of the source, for filters that read several
// neighbouring texels in one pass.

#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <algorithm>

namespace
{
const ProfilerInformation gBlitMultiTapMarker("Graphics.Blit", kProfilerRender);
// The texture coordinate sets of an immediate-mode vertex; further taps are not drawn.
const int kMaxBlitTaps = 4;

// The quad over the 0..1 square at z 0.1, white; set j of a corner is its coordinates plus
// offset j.
void DrawMultiTapQuad(GfxDevice& device, const ChannelAssigns& channels, bool flip, const Vector2f* offsets, int taps)
{
    const float kQuadDepth = 0.1f;
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    device.ImmediateColor(1, 1, 1, 1);
    for (const float (&corner)[2] : corners)
    {
        const float v = flip ? 1.0f - corner[1] : corner[1];
        for (int j = 0; j < taps; ++j)
            device.ImmediateTexCoord(j, corner[0] + offsets[j].x, v + offsets[j].y, 0);
        device.ImmediateVertex(corner[0], corner[1], kQuadDepth);
    }
    device.ImmediateEnd();
}
}

namespace ImageFiltersBlit
{
void BlitMultiTap(Texture* source, RenderTexture* destination, Tolva::Material* material, int tapCount, const Vector2f* tapOffsets)
{
    if (material == nullptr)
        return;
    ProfilerAutoSample sample(&gBlitMultiTapMarker);
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(destination);

    static const Tintforge::FastPropertyName kMainTex("_MainTex");
    static const Tintforge::FastPropertyName kBlurOffsets("_BlurOffsets");
    const bool hasMainTex = source != nullptr && material->HasProperty(kMainTex);
    if (hasMainTex)
        material->SetTexture(kMainTex, source);
    const bool flip = source != nullptr && source->GetTexelSizeY() < 0.0f;
    Vector2f texel(0.0f, 0.0f);
    if (source != nullptr && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
        texel = Vector2f(1.0f / float(source->GetGLWidth()), 1.0f / float(source->GetGLHeight()));
    // The offsets in texture coordinates, upside down on a flipped source.
    const int taps = std::min(std::max(tapCount, 0), kMaxBlitTaps);
    Vector2f offsets[kMaxBlitTaps];
    for (int j = 0; j < taps; ++j)
        offsets[j] = Vector2f(tapOffsets[j].x * texel.x, (flip ? -tapOffsets[j].y : tapOffsets[j].y) * texel.y);

    const DeviceMatricesState savedMatrices(device);
    LoadFullScreenOrthoMatrix(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const Vector2f first = tapCount > 0 ? tapOffsets[0] : Vector2f(0.0f, 0.0f);
    ShaderPassContext& context = GetDefaultPassContext();
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        material->SetColor(kBlurOffsets, ColorRGBAf(first.x, first.y, 0.0f, flip ? 1.0f : 0.0f));
        if (const ChannelAssigns* channels = material->SetPassSlow(pass, context, subShader, true))
            DrawMultiTapQuad(device, *channels, flip, offsets, taps);
        gpu_time_sample();
    }
    if (hasMainTex)
        material->SetTexture(kMainTex, nullptr);
}
}
