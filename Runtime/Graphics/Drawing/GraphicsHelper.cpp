/*
 * Draws quads over the unit square through the device's immediate mode and clears render targets.
 * Clear uses the device's own clear where that touches the right area, and otherwise goes down to
 * DrawClearQuadWith, which applies a pass of the clear shader and draws inside a
 * FullScreenOrthoScope. The pass is applied before any device state is changed, so the early
 * returns leave nothing to put back.
 */
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"

// The corners go bottom left, top left, top right, bottom right. Colour and texture coordinates
// are current state that a vertex picks up, so each coordinate is set before its vertex, and the
// one colour serves all four. With vMax 0.5 and flipV the bottom gets 0.5 and the top 0.
void DrawFullscreenQuad(GfxDevice& device, const ChannelAssigns& channels, bool flipV, float uMax, float vMax)
{
    const float kQuadDepth = 0.1f;
    const float bottomV = flipV ? vMax : 0.0f;
    const float topV = flipV ? 0.0f : vMax;
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    device.ImmediateColor(1, 1, 1, 1);
    device.ImmediateTexCoordAll(0, bottomV, 0);
    device.ImmediateVertex(0, 0, kQuadDepth);
    device.ImmediateTexCoordAll(0, topV, 0);
    device.ImmediateVertex(0, 1, kQuadDepth);
    device.ImmediateTexCoordAll(uMax, topV, 0);
    device.ImmediateVertex(1, 1, kQuadDepth);
    device.ImmediateTexCoordAll(uMax, bottomV, 0);
    device.ImmediateVertex(1, 0, kQuadDepth);
    device.ImmediateEnd();
}

// The initialisers read the three matrices before the body overwrites them. The scope keeps a
// reference, so the device must outlive it.
FullScreenOrthoScope::FullScreenOrthoScope(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
}

FullScreenOrthoScope::~FullScreenOrthoScope()
{
    m_Device.SetWorldMatrix(m_World);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetProjectionMatrix(m_Projection);
}

namespace GraphicsHelper
{
void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil, ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    const RectInt viewport = device.GetViewport();
    const RenderSurfaceHandle target = device.GetActiveRenderColorSurface(0);
    // Without a valid colour surface there is no size to compare, and the target counts as whole.
    // A 128x128 viewport at the origin of a 256x128 target does not, and takes the quad path
    // unless the device clears any viewport.
    const bool wholeTarget = !target.IsValid() || (viewport.x == 0 && viewport.y == 0 && viewport.width == target.object->width &&
                                                   viewport.height == target.object->height);
    if (GetGraphicsCaps().deviceClearAnyViewport || wholeTarget)
    {
        const float rgba[4] = {color.r, color.g, color.b, color.a};
        device.Clear(clearFlags, rgba, depth, static_cast<int>(stencil));
        return;
    }
    DrawClearQuad(clearFlags, color, depth, stencil, context);
}

void DrawClearQuad(uint32_t clearFlags, const ColorRGBAf& color, float, uint32_t, ShaderPassContext& context)
{
    DrawClearQuadWith(Shader::GetClearShader(), clearFlags, color, context);
}

void DrawClearQuadWith(Shader* clearShader, uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& context)
{
    const int kClearPassCount = 8;
    Tintforge::ShaderImpl* impl = clearShader != nullptr ? clearShader->GetShaderImpl() : nullptr;
    if (impl == nullptr || impl->GetSubShaderCount() == 0)
        return;
    const Tintforge::SubShader& subShader = impl->GetSubShader(impl->GetActiveSubShaderIndex());
    // Requiring exactly eight passes keeps the index below in range: masking with 7 yields 0 to 7,
    // and flags 5, colour and stencil, pick pass 5.
    if (subShader.GetPassCount() != kClearPassCount)
        return;
    Shader* errorShader = Shader::GetErrorShader();
    const ChannelAssigns* channels = subShader.GetPass(clearFlags & 7)->ApplyPass(
        0, &impl->GetDefaultProperties(), context, errorShader != nullptr ? errorShader->GetShaderImpl() : nullptr);
    if (channels == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // In wireframe only the quad's edges would be filled, so it is switched off for the draw and
    // the caller's setting is put back at the end.
    device.SetWireframe(false);
    const FullScreenOrthoScope ortho(device);

    // At the far plane of that projection, so a pass that writes depth writes the farthest.
    const float kQuadDepth = -100.0f;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    device.ImmediateVertex(0, 0, kQuadDepth);
    device.ImmediateVertex(0, 1, kQuadDepth);
    device.ImmediateVertex(1, 1, kQuadDepth);
    device.ImmediateVertex(1, 0, kQuadDepth);
    device.ImmediateEnd();

    device.SetWireframe(wireframe);
}
}
