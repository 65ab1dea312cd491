/*
 * Lays down a second depth image for the lights by repeating the base passes into a pooled depth
 * texture. The texture is handed to the loop's temporary slots before drawing, so the loop
 * releases it and the caller must not. Objects are drawn singly, with their fade and mirror sign
 * set before their passes, and both are put back to neutral at the end. The loop's cull results
 * and nodes must already be filled in, as each entry refers to them by index.
 */
#include "Runtime/Camera/RenderLoops/PrePassBasePassDepth.h"

#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredObjects.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <algorithm>

namespace
{
const int kDepthFormat24Stencil = 2;
}

bool UsesBasePassDepth(int deviceRenderer)
{
    return deviceRenderer == kGfxRendererOpenGLES20;
}

RenderTexture* RenderBasePassDepth(RenderLoop& loop, const RenderObjectList& opaque)
{
    // Fractions are cut off, and a rectangle narrower than one pixel, say 0.6, still gives a width
    // of 1.
    const int width = std::max(1, int(loop.cameraRect.width));
    const int height = std::max(1, int(loop.cameraRect.height));
    RenderTexture* depth = GetRenderBufferManager().GetTempBuffer(width, height, DepthBufferFormat(kDepthFormat24Stencil), kRTFormatDepth, 0,
                                                                  RenderBufferManager::kRWLinear, 1);
    // On failure the slot and the bound target are left as they were.
    if (depth == nullptr)
    {
        ErrorString("The light pre-pass base-pass depth texture could not be made; the lights read the normals buffer's depth.");
        return nullptr;
    }
    depth->SetName("Deferred BasePassDepth");
    depth->SetFilterMode(kTexFilterNearest);
    // A texture already in this slot goes back to the pool, unless another slot holds it too.
    loop.SetTemporaryTexture(kBuiltinBasePassDepth, depth);

    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetDefaultPassContext();
    RenderTexture::SetActive(depth);
    device.SetStencilState(CreateDeferredStencilOffState(), 0);
    const float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
    device.SetViewMatrix(loop.worldToCamera);

    const CullResults& results = *loop.cullResults;
    BatchRenderer single(loop.nodes);
    for (const RenderObjectEntry& entry : opaque)
    {
        const Tintforge::ShaderImpl* parsed = entry.shader != nullptr ? entry.shader->GetShaderImpl() : nullptr;
        int subShader = entry.subShaderIndex & kSubShaderIndexMask;
        // A replacement's choice is kept; otherwise the shader names its pre-pass sub-shader, and
        // an index outside its range drops the object below.
        if (subShader == kNoReplacementSubShader && parsed != nullptr)
            subShader = parsed->GetRenderPathSubShader(kRenderPathPrePass);
        if (parsed == nullptr || subShader < 0 || subShader >= parsed->GetSubShaderCount())
            continue;
        // Set for each object without a flush, since nothing is queued between draws.
        ApplyLODFade(results.visibleNodes[entry.nodeIndex].lodFade, context);
        SetWorldTransformSign((entry.subShaderIndex & kMirrorTransformBit) != 0);
        const Tintforge::SubShader& chosen = parsed->GetSubShader(subShader);
        for (int p = 0; p < chosen.GetPassCount(); ++p)
        {
            Tintforge::Pass* pass = chosen.GetPass(p);
            // A sub-shader chosen by replacement may have no such pass, and its object then adds
            // no depth.
            if (pass->GetLightMode() != kLightModePrePassBase)
                continue;
            if (const ChannelAssigns* channels = entry.material->SetPassFast(pass, context, entry.shader, p, true))
                single.RenderSingle(entry.nodeIndex, entry.subsetIndex, *channels);
        }
    }
    // Later draws would otherwise inherit the last object's fade and mirroring.
    ApplyLODFade(0.0f, context);
    SetWorldTransformSign(false);
    return depth;
}
