// Binding render targets: the one entry through which render textures and the back buffer
// become the device's targets, with the viewport and the projection flip that go with them.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/RendererCameraAccess.h"
#include "Runtime/Graphics/RenderTextures/RenderTextureCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderTextureMap.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>

namespace
{
// Shared by both SetActive paths, since the single-texture form ends in the setup form, where the
// sample is taken.
const ProfilerInformation gSetActiveMarker("RenderTexture.SetActive", kProfilerRender);

// Moves the binding flags to the bit positions of the setup flags: 4 and 8 shift down to 1 and 2,
// 2 shifts up to 8, 0x10 stays. Flag 1 is dropped because the viewport is handled here and not by
// the device. Example: 0x1E gives 3 | 8 | 0x10 = 27.
uint32_t SetupFlagsFrom(uint32_t flags)
{
    return ((flags >> 2) & 3) | ((flags & 2) << 2) | (flags & 0x10);
}

// The surface's pending actions, reset on it: the first binding that reads them consumes them.
void TakePendingActions(RenderSurfaceHandle surface, uint8_t& load, uint8_t& store)
{
    // Both outputs are set before the early return, so a null surface yields 0 for each. A surface
    // that sits in two slots of one setup hands its actions to the first slot and 0 to the second.
    load = store = 0;
    if (!surface.IsValid())
        return;
    load = surface.object->loadAction;
    store = surface.object->storeAction;
    surface.object->loadAction = surface.object->storeAction = 0;
}

bool IsBackBuffer(RenderSurfaceHandle surface)
{
    return surface.IsValid() && surface.object->backBuffer;
}

// The whole screen from the screen manager; the device's back-buffer size without one.
// The back buffer's viewport: the camera's rectangle while a camera renders, else the whole screen.
RectInt ScreenRect(const GfxDevice& device)
{
    RectInt viewport;
    // A camera's rectangle wins over the screen size, so binding the back buffer in the middle of
    // a camera's rendering stays inside that camera's area.
    if (GetRendererRenderingViewport(viewport))
        return viewport;
    if (ScreenManager* screen = GetScreenManagerPtr())
        return RectInt(0, 0, screen->GetWidth(), screen->GetHeight());
    const RenderSurfaceHandle back = device.GetBackBufferColorSurface();
    return back.IsValid() ? RectInt(0, 0, back.object->width, back.object->height) : RectInt(0, 0, 0, 0);
}
}

void RenderTexture::SetActive(RenderTexture* texture, int mipLevel, CubemapFace face, uint32_t flags)
{
    // Every failure ends at the back buffer: without render-texture support Create isn't even
    // called, and a texture whose Create returns false is dropped the same way.
    if (!RenderTextureCaps::Supported())
        texture = nullptr;
    else if (texture != nullptr && !texture->Create())
        texture = nullptr;
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceHandle color = texture != nullptr ? texture->m_ColorHandle : device.GetBackBufferColorSurface();
    const RenderSurfaceHandle depth = texture != nullptr ? texture->m_DepthHandle : device.GetBackBufferDepthSurface();
    RenderTexture* textures[1] = { texture };
    // The mip level is forced to 0 for a texture without mip maps, because the surface form clamps
    // by size alone and would let a higher level through. The result is dropped, so a 3D texture
    // leaves the previous targets bound.
    SetActive(1, &color, depth, textures, texture != nullptr && texture->HasMipMap() ? mipLevel : 0, face, flags);
}

bool RenderTexture::SetActive(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture** textures,
                              int mipLevel, CubemapFace face, uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    const bool supported = RenderTextureCaps::Supported();
    GfxRenderTargetSetup setup;
    // At least one slot is always filled. Without render-texture support the count is 1 and the
    // handles passed in are ignored in favour of the back buffer's.
    setup.colorCount = supported ? std::clamp(count, 1, int(GfxRenderTargetSetup::kMaxColorTargets)) : 1;
    for (int i = 0; i < setup.colorCount; ++i)
        setup.color[i] = supported && colors[i].IsValid() ? colors[i] : device.GetBackBufferColorSurface();
    setup.depth = supported && depth.IsValid() ? depth : device.GetBackBufferDepthSurface();
    // Flag 4: the colour contents are not needed (load action 2); flag 8: the same for depth.
    for (int i = 0; i < setup.colorCount; ++i)
    {
        TakePendingActions(setup.color[i], setup.colorLoadAction[i], setup.colorStoreAction[i]);
        if ((flags & 4) != 0)
            setup.colorLoadAction[i] = 2;
    }
    TakePendingActions(setup.depth, setup.depthLoadAction, setup.depthStoreAction);
    if ((flags & 8) != 0)
        setup.depthLoadAction = 2;
    setup.cubemapFace = face;
    const RenderSurfaceHandle first = setup.color[0];
    // The chain length comes from the size of the first surface, whether or not its texture has
    // mip maps: 64x64 has 7 levels, so a request for 9 becomes 6. The back buffer counts as one
    // level, which forces level 0.
    const int mipCount = !first.IsValid() || IsBackBuffer(first) ? 1 : CalculateMipMapCount3D(first.object->width, first.object->height, 1);
    setup.mipLevel = mipLevel < 0 ? 0 : std::min(mipLevel, mipCount - 1);
    setup.flags = SetupFlagsFrom(flags);
    return SetActive(setup, textures, flags);
}

bool RenderTexture::SetActive(const GfxRenderTargetSetup& setup, RenderTexture** textures, uint32_t flags)
{
    RenderTexture* first = textures != nullptr ? textures[0] : nullptr;
    // Only the first texture is checked, and before anything reaches the device, so a refusal
    // leaves targets, viewport and flip as they were.
    if (first != nullptr && first->GetDimension() == kTexDim3D)
    {
        LogStringOnce("3D RenderTexture cannot be set as active render target", kLogModeError, first->GetInstanceID());
        return false;
    }

    GfxDevice& device = GetGfxDevice();
    const int boundCount = device.GetActiveRenderTargetCount();
    // This has to run before SetRenderTargets: GetActive reads the device's current bindings,
    // which still name the targets being left.
    for (int i = 0; i < boundCount; ++i)
    {
        const RenderSurfaceHandle bound = device.GetActiveRenderColorSurface(i);
        bool staysBound = false;
        // A surface counts as staying when it appears in any slot of the new setup, not just its
        // own. Null handles never match each other.
        for (int j = 0; j < setup.colorCount; ++j)
            staysBound = staysBound || (bound.object != nullptr && bound.object == setup.color[j].object);
        // Setup flag 2 (binding flag 8) forces the resolve even for a surface that is bound again.
        if (staysBound && (setup.flags & 2) == 0)
            continue;
        RenderTexture* leaving = GetActive(i);
        if (leaving != nullptr && leaving->GetAntiAliasing() > 1)
            leaving->ResolveAntiAliasedSurface();
    }

    ProfilerAutoSample sample(&gSetActiveMarker, first != nullptr ? first->GetInstanceID() : 0);
    device.SetRenderTargets(setup);

    const RenderSurfaceHandle color = setup.color[0];
    const bool backBuffer = !color.IsValid() || IsBackBuffer(color);
    if ((flags & kFlagKeepViewport) == 0)
    {
        // The viewport shrinks with the mip level: a 64x64 surface bound at level 5 gets 64 >> 5 =
        // 2 in each direction.
        if (backBuffer)
            device.SetViewport(ScreenRect(device));
        else
            device.SetViewport(RectInt(0, 0, color.object->width >> setup.mipLevel, color.object->height >> setup.mipLevel));
    }

    // Where texture coordinates start at the bottom row the flip stays off whatever the texture
    // asks for. It is set on each successful binding, also with kFlagKeepViewport, so no flip
    // carries over from the previous target.
    bool flip = false;
    if (!RenderTextureCaps::UsesBottomRowTextureCoords())
    {
        if (backBuffer)
            flip = color.IsValid() && (color.object->flags & 0x800) != 0;
        else
            flip = first != nullptr && first->GetAllowVerticalFlip();
    }
    device.SetInvertProjectionMatrix(flip);
    return true;
}

RenderTexture* RenderTexture::GetActive(int index)
{
    if (!IsGfxDevice())
        return nullptr;
    const GfxDevice& device = GetGfxDevice();
    const RenderSurfaceHandle color = device.GetActiveRenderColorSurface(index);
    // A valid colour surface decides alone. The depth surface is looked up only when no colour
    // surface is bound at the index, which finds depth-only textures.
    if (color.IsValid())
        return RenderTextureMap::Query(color);
    return RenderTextureMap::Query(device.GetActiveRenderDepthSurface());
}
