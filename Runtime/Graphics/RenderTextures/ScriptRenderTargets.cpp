/*
 * Turns the render buffers that scripts hold into surfaces, checks sets of them and binds them.
 * The lookups go by instance ID on every call, so nothing is remembered between calls.
 * ValidateScriptRenderBuffers only reports the first mistake it meets, and
 * SetRenderTargetsFromScript does not call it, so a caller that wants mistakes reported runs the
 * check before it binds.
 */
#include "Runtime/Graphics/RenderTextures/ScriptRenderTargets.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/RenderTextures/RenderTextureCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// The ID may belong to an object of another class, so the class is checked before the cast; such
// an ID gives null.
RenderTexture* TextureOf(const ScriptRenderBuffer& buffer)
{
    if (buffer.renderTextureInstanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(buffer.renderTextureInstanceID);
    return object != nullptr && object->IsDerivedFrom(RenderTexture::GetClassIDStatic()) ? static_cast<RenderTexture*>(object) : nullptr;
}

// The surface the buffer names: the texture's own, the back buffer's for the screen.
RenderSurfaceHandle SurfaceOf(const ScriptRenderBuffer& buffer)
{
    // A kind other than kDepth counts as colour.
    const bool depth = buffer.bufferKind == ScriptRenderBuffer::kDepth;
    if (buffer.renderTextureInstanceID == 0)
        return depth ? GetGfxDevice().GetBackBufferDepthSurface() : GetGfxDevice().GetBackBufferColorSurface();
    RenderTexture* texture = TextureOf(buffer);
    if (texture == nullptr)
        return RenderSurfaceHandle();
    return depth ? texture->GetDepthSurfaceHandle() : texture->GetColorSurfaceHandle();
}

bool IsScreen(const ScriptRenderBuffer& buffer)
{
    return buffer.renderTextureInstanceID == 0;
}
}

// Both results are needed to tell the cases apart: null with a valid surface is the screen, null
// with an invalid one names no render texture, and a texture with an invalid surface has not been
// created.
RenderTexture* ResolveScriptRenderBuffer(const ScriptRenderBuffer& buffer, RenderSurfaceHandle& surface)
{
    surface = SurfaceOf(buffer);
    return TextureOf(buffer);
}

RenderSurfaceBase* ScriptRenderBufferSurface(const ScriptRenderBuffer& buffer, const char* call)
{
    const RenderSurfaceHandle surface = SurfaceOf(buffer);
    if (!surface.IsValid())
        ErrorString(Format("%s: the RenderBuffer names no surface (its render texture is gone or not created)", call).c_str());
    return surface.object;
}

const char* ValidateScriptRenderBuffers(int count, const ScriptRenderBuffer* colors, const ScriptRenderBuffer* depth)
{
    count = std::min(count, int(GfxRenderTargetSetup::kMaxColorTargets));
    if (count <= 0 || colors == nullptr)
        return "Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.";
    if (depth == nullptr || !SurfaceOf(*depth).IsValid())
        return "Graphics.SetRenderTarget called with bad depth RenderBuffer.";
    for (int i = 0; i < count; ++i)
    {
        if (!SurfaceOf(colors[i]).IsValid())
            return "Graphics.SetRenderTarget called with bad color RenderBuffer.";
        // Entry 0 is compared before depth. For a texture then the screen with a texture's depth,
        // entry 1 gives this message; with the screen's depth, entry 0 already fails the test
        // below.
        if (IsScreen(colors[i]) != IsScreen(colors[0]))
            return "Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen RenderBuffers.";
        if (IsScreen(colors[i]) != IsScreen(*depth))
            return IsScreen(colors[i]) ? "Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from RenderTexture"
                                       : "Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from RenderTexture";
    }
    return nullptr;
}

void SetRenderTargetsFromScript(int count, const ScriptRenderBuffer* colors, const ScriptRenderBuffer& depth, int mipLevel, int face)
{
    count = RenderTextureCaps::Supported() ? std::min(count, int(GfxRenderTargetSetup::kMaxColorTargets)) : 0;
    // The empty initialiser makes entry 0 null when the loop does not run, so the screen branch is
    // taken for a count of 0 or less.
    RenderTexture* textures[GfxRenderTargetSetup::kMaxColorTargets] = {};
    RenderSurfaceHandle surfaces[GfxRenderTargetSetup::kMaxColorTargets];
    for (int i = 0; i < count; ++i)
    {
        textures[i] = TextureOf(colors[i]);
        surfaces[i] = SurfaceOf(colors[i]);
    }
    RenderTexture* first = textures[0];
    if (count == 0 || first == nullptr || !surfaces[0].IsValid() || surfaces[0].object->backBuffer)
    {
        RenderTexture::SetActive(nullptr);
        return;
    }
    if (face < kCubeFacePX || face > kCubeFaceNZ || first->GetDimension() != kTexDimCube)
        face = kCubeFaceUnknown;
    // The inner max keeps the upper bound at 0 or more, as std::clamp needs bounds in order. With
    // 7 mip maps, level 40 becomes 6.
    mipLevel = std::clamp(mipLevel, 0, std::max(first->CountMipmaps() - 1, 0));
    RenderTexture::SetActive(count, surfaces, SurfaceOf(depth), textures, mipLevel, CubemapFace(face), 0);
}
