/*
 * Keeps the engine's view of Direct3D 9 rendering state (matrices, state objects, viewport,
 * scissor, clears) and turns it into device calls. Setters record the request in members first,
 * then pass it on if the native device or the state shadow exists, so much of the class can be
 * called before AttachD3DDevice. Three flags, the inverted projection, the odd negative scale and
 * the user backface mode, together decide the face winding, and a change to one of them sends cull
 * and stencil state again. InvalidateState is the common restart: it resets the matrices and
 * forgets what was sent, so that later setters reach the device.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/PluginDeviceEvents.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/D3D9Utils.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>

namespace
{
// Draws on two sources: the blend operations come from the engine's GraphicsCaps, the rest from
// bits of the native caps. Both must be filled in before the shadow is made, because
// AttachD3DDevice takes this result only once.
D3D9StateCaps StateCapsOf(const D3D9Caps& d3d)
{
    const DWORD misc = d3d.caps.PrimitiveMiscCaps, raster = d3d.caps.RasterCaps;
    const GraphicsCaps& caps = GetGraphicsCaps();
    D3D9StateCaps states;
    states.blendSub = caps.hasBlendSub;
    states.blendMinMax = caps.hasBlendMinMax;
    states.separateAlphaBlend = (misc & D3DPMISCCAPS_SEPARATEALPHABLEND) != 0;
    states.independentWriteMasks = (misc & D3DPMISCCAPS_INDEPENDENTWRITEMASKS) != 0;
    states.depthBias = (raster & D3DPRASTERCAPS_DEPTHBIAS) != 0;
    states.slopeScaledDepthBias = (raster & D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS) != 0;
    return states;
}

RenderSurfaceD3D9 MakeBackBufferSurface(bool color)
{
    // Zeroing leaves the texture and surface pointers null, which marks a record that has no
    // Direct3D objects of its own. FlipForTarget later relies on backBuffer to decide whether to
    // turn rectangles over.
    RenderSurfaceD3D9 surface = {};
    surface.samples = 1;
    surface.depth = 1;
    surface.dim = kTexDim2D;
    surface.colorSurface = color;
    surface.backBuffer = true;
    return surface;
}
}

D3D9GfxDevice::D3D9GfxDevice()
    : m_TransformDirty(7)
    , m_CurrentBlend(nullptr)
    , m_CurrentRaster(nullptr)
    , m_CurrentDepth(nullptr)
    , m_CurrentStencil(nullptr)
    , m_StencilRef(0)
    , m_OddNegativeScale(false)
    , m_Wireframe(false)
    , m_ScissorEnabled(false)
    , m_SRGBWriteRequested(false)
    , m_SRGBWriteApplied(-1)
    , m_SRGBWriteBlocked(false)
    , m_Viewport(0, 0, 0, 0)
    , m_Scissor(0, 0, 0, 0)
    , m_WindowRect(0, 0, 0, 0)
    , m_ActiveColorCount(1)
    , m_ActiveMip(0)
    , m_ActiveFace(-1)
    , m_DepthBound(true)
    , m_DepthBoundFormat(D3DFMT_D16)
{
    m_IsThreadable = true;
    m_UserBackfaceMode = false;
    // No shadow exists yet at this point, so this resets only the members and sends no render
    // state. AttachD3DDevice calls it again once there is a device.
    InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererD3D9;
    SetMaxBufferedFrames(2);

    RenderSurfaceD3D9 color = MakeBackBufferSurface(true);
    RenderSurfaceD3D9 depth = MakeBackBufferSurface(false);
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferDepth = AllocRenderSurface(false);
    SetBackBufferColorDepthSurface(&color, &depth);
    // The handles wrap the records allocated just above, so the active targets refer to the back
    // buffer from the start, and Clear and FlipForTarget have a record to look at.
    m_ActiveColor[0] = RenderSurfaceHandle(m_BackBufferColor);
    m_ActiveDepth = RenderSurfaceHandle(m_BackBufferDepth);
}

D3D9GfxDevice::~D3D9GfxDevice()
{
    // Teardown runs from dependents to owner: displays, plugins, queries, buffers, declarations
    // and the shadow go while the native device is still there, and only then the device and the
    // context.
    DestroyDisplays();
    SendPluginDeviceEvent(kGfxRendererD3D9, kTolvaGfxDeviceEventShutdown);
    ReleaseSharedResources();
    ReleaseFrameQueries();
    m_TimerQueries.ReleaseQueries();
    DeleteDynamicVBO();
    m_VertexDeclarations.reset();
    m_States.reset();
    DeallocRenderSurface(m_BackBufferColor);
    DeallocRenderSurface(m_BackBufferDepth);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    DestroyD3DDevice();
    CleanupD3D();
}

void D3D9GfxDevice::AttachD3DDevice()
{
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr)
        return;
    // On a later call the existing shadow and declaration cache are kept; only their knowledge of
    // the device is dropped, by the InvalidateState below.
    if (m_States == nullptr)
        m_States.reset(new D3D9RenderStateShadow(device, StateCapsOf(GetD3D9Caps())));
    if (m_VertexDeclarations == nullptr)
        m_VertexDeclarations.reset(new D3D9VertexDeclarationCache(device));
    InvalidateState();
}

void D3D9GfxDevice::SetBackBufferSize(int width, int height, int samples, const RectInt& windowRect)
{
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
    {
        surface->width = width;
        surface->height = height;
        // A request for 0 samples is stored as 1, so the records never hold a count below one.
        surface->samples = std::max(samples, 1);
    }
    m_WindowRect = windowRect;
}

void D3D9GfxDevice::ForgetDeviceState()
{
    if (m_States != nullptr)
        m_States->Invalidate();
    // -1 equals neither 0 nor 1, so the next ApplySRGBWrite sends its value whatever it is.
    m_SRGBWriteApplied = -1;
    ForgetProgramState();
}

void D3D9GfxDevice::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_WorldView.SetIdentity();
    m_TransformDirty = 7;
    ForgetDeviceState();
    // SetBlendState, SetDepthState and SetStencilState return early when given the current
    // pointer. Without clearing these, setting the same state again after a reset would send
    // nothing.
    m_CurrentBlend = nullptr;
    m_CurrentRaster = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    if (m_States != nullptr && !IsD3DDeviceLost())
        m_States->Set(D3DRS_LOCALVIEWER, 1);
}

// Clears only what is bound and asked for, over the whole viewport. A null colour ends the call
// even when only depth or stencil is wanted.
void D3D9GfxDevice::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr || color == nullptr)
        return;
    const bool takesColor = HasColorTarget(m_ActiveColor[0].object) &&
                            (m_ActiveColor[0].object->flags & kSurfaceD3D9NoColor) == 0;
    const bool depthBound = m_DepthBound;
    DWORD flags = 0;
    if ((clearFlags & kGfxClearColor) != 0 && takesColor)
        flags |= D3DCLEAR_TARGET;
    if (depthBound && (clearFlags & kGfxClearDepth) != 0)
        flags |= D3DCLEAR_ZBUFFER;
    // Direct3D 9 fails the whole Clear when stencil is requested on a depth format that has none,
    // so the flag is dropped here and the colour and depth clears still happen.
    if (depthBound && (clearFlags & kGfxClearStencil) != 0 &&
        GetStencilBitsFromD3DFormat(m_DepthBoundFormat) > 0)
        flags |= D3DCLEAR_STENCIL;
    if (flags == 0)
        return;
    // D3DCOLOR holds alpha in the top byte, then red, green and blue, while the input array is
    // ordered red, green, blue, alpha; hence index 3 goes first.
    const D3DCOLOR packed = (static_cast<D3DCOLOR>(NormalizedToByte(color[3])) << 24) |
                            (static_cast<D3DCOLOR>(NormalizedToByte(color[0])) << 16) |
                            (static_cast<D3DCOLOR>(NormalizedToByte(color[1])) << 8) |
                            static_cast<D3DCOLOR>(NormalizedToByte(color[2]));
    device->Clear(0, nullptr, flags, packed, depth, static_cast<DWORD>(stencil));
}

void D3D9GfxDevice::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    // Starts again from the unconverted projection, since converting m_DeviceProjection in place
    // would stack one conversion on another.
    m_DeviceProjection = m_Projection;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, m_InvertProjectionMatrix);
    m_TransformDirty |= 4;
    // The inversion takes part in FaceFlip, so the cull and stencil faces already sent no longer
    // match.
    ApplyCullAndStencilFaces();
}

namespace
{
// The stored object of the description, made on its first request.
template <class Map, class Description> const typename Map::mapped_type* FindOrAddState(Map& states, const Description& description)
{
    // Equal descriptions find the same map entry, and std::map never moves its entries, so the
    // returned pointer stays valid as others are added. The setters depend on this when they
    // compare states by pointer.
    typename Map::mapped_type& stored = states[description];
    stored.sourceState = description;
    return &stored;
}
}

const DeviceBlendState* D3D9GfxDevice::CreateBlendState(const GfxBlendState& state)
{
    return FindOrAddState(m_BlendStates, state);
}

const DeviceDepthState* D3D9GfxDevice::CreateDepthState(const GfxDepthState& state)
{
    return FindOrAddState(m_DepthStates, state);
}

const DeviceStencilState* D3D9GfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return FindOrAddState(m_StencilStates, state);
}

const DeviceRasterState* D3D9GfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return FindOrAddState(m_RasterStates, state);
}

void D3D9GfxDevice::SetBlendState(const DeviceBlendState* state)
{
    if (state == nullptr || state == m_CurrentBlend || m_States == nullptr)
        return;
    m_CurrentBlend = state;
    const RenderSurfaceBase* target = m_ActiveColor[0].object;
    m_States->SetBlendState(state->sourceState, target != nullptr && (target->flags & kSurfaceD3D9NoColor) == 0);
}

// Has no early return for an unchanged state, unlike the blend and depth setters: the forced cull
// mode, face flip and global biases can change under the same pointer, and
// ApplyCullAndStencilFaces passes the current one back in for that reason.
void D3D9GfxDevice::SetRasterState(const DeviceRasterState* state)
{
    if (state == nullptr || m_States == nullptr)
        return;
    m_CurrentRaster = state;
    m_States->SetRasterState(state->sourceState, m_ForceCullMode, FaceFlip(), static_cast<int>(m_GlobalDepthBias),
                             m_GlobalSlopeDepthBias);
}

void D3D9GfxDevice::SetDepthState(const DeviceDepthState* state)
{
    if (state == nullptr || state == m_CurrentDepth || m_States == nullptr)
        return;
    m_CurrentDepth = state;
    m_States->SetDepthState(state->sourceState);
}

void D3D9GfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == nullptr || m_States == nullptr || (state == m_CurrentStencil && stencilRef == m_StencilRef))
        return;
    m_CurrentStencil = state;
    m_StencilRef = stencilRef;
    m_States->SetStencilState(state->sourceState, stencilRef, FaceFlip());
}

// Sends again what depends on FaceFlip, which is true when an odd number of its three inputs are
// set. With an inverted projection and an odd negative scale but no user backface mode, the two
// cancel and it is false. Stencil goes straight to the shadow because SetStencilState would return
// early on the same state and reference.
void D3D9GfxDevice::ApplyCullAndStencilFaces()
{
    if (m_CurrentRaster != nullptr)
        SetRasterState(m_CurrentRaster);
    if (m_CurrentStencil != nullptr && m_States != nullptr)
        m_States->SetStencilState(m_CurrentStencil->sourceState, m_StencilRef, FaceFlip());
}

void D3D9GfxDevice::SetSRGBWrite(bool enable)
{
    m_SRGBWriteRequested = enable;
    ApplySRGBWrite();
}

void D3D9GfxDevice::ApplySRGBWrite()
{
    // A blocked target turns the state off but leaves the request standing, so it can take effect
    // once the block is lifted and this runs again.
    const int applied = m_SRGBWriteRequested && !m_SRGBWriteBlocked ? 1 : 0;
    if (applied == m_SRGBWriteApplied || m_States == nullptr)
        return;
    m_SRGBWriteApplied = applied;
    m_States->Set(D3DRS_SRGBWRITEENABLE, static_cast<DWORD>(applied));
}

void D3D9GfxDevice::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackfaceMode)
        return;
    m_UserBackfaceMode = enable;
    ApplyCullAndStencilFaces();
}

void D3D9GfxDevice::SetForceCullMode(int mode)
{
    // With no raster state set yet nothing is sent, but the stored mode is used by the next
    // SetRasterState.
    if (mode == m_ForceCullMode)
        return;
    m_ForceCullMode = mode;
    ApplyCullAndStencilFaces();
}

void D3D9GfxDevice::SetOddNegativeScale(bool oddNegativeScale)
{
    if (oddNegativeScale == m_OddNegativeScale)
        return;
    m_OddNegativeScale = oddNegativeScale;
    ApplyCullAndStencilFaces();
}

void D3D9GfxDevice::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (m_States != nullptr)
        m_States->Set(D3DRS_FILLMODE, wire ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}

void D3D9GfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_TransformDirty |= 1;
}

void D3D9GfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    // Setting the view discards the world matrix, so callers must set the view first and the world
    // after it. The mask 3 marks both as changed.
    m_World.SetIdentity();
    m_TransformDirty |= 3;
}

void D3D9GfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, m_InvertProjectionMatrix);
    m_TransformDirty |= 4;
}

const Matrix4x4f& D3D9GfxDevice::GetWorldViewMatrix() const
{
    // Multiplies only when the world or view bit is set, then clears just those two; bit 2 stays,
    // because the projection has no part in this product.
    if ((m_TransformDirty & 3) != 0)
    {
        MultiplyMatrices4x4(&m_View, &m_World, &m_WorldView);
        m_TransformDirty &= ~3u;
    }
    return m_WorldView;
}

// Depends on colour target 0 at the time of the call. On a 600 high back buffer, y 100 with height
// 200 gives top 600 - 100 - 200 = 300 and height 200. With y 500 and height 200 the top would be
// -100, so it becomes 0 and the height shrinks to 100.
RectInt D3D9GfxDevice::FlipForTarget(const RectInt& rect) const
{
    const RenderSurfaceBase* target = m_ActiveColor[0].object;
    if (target == nullptr || !target->backBuffer)
        return rect;
    const int top = std::max(target->height - rect.y - rect.height, 0);
    const int height = std::max(target->height - rect.y - top, 0);
    return RectInt(rect.x, top, rect.width, height);
}

void D3D9GfxDevice::SetViewport(const RectInt& rect)
{
    // Stored as given, before any turning over, so GetViewport returns the caller's own rectangle,
    // even without a device.
    m_Viewport = rect;
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr)
        return;
    const RectInt flipped = FlipForTarget(rect);
    // The viewport fields are unsigned; a negative value would wrap to a huge one, so each is held
    // at 0 or above.
    const D3DVIEWPORT9 viewport = {static_cast<DWORD>(std::max(flipped.x, 0)), static_cast<DWORD>(std::max(flipped.y, 0)),
                                   static_cast<DWORD>(std::max(flipped.width, 0)), static_cast<DWORD>(std::max(flipped.height, 0)),
                                   0.0f, 1.0f};
    device->SetViewport(&viewport);
}

void D3D9GfxDevice::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    IDirect3DDevice9* device = GetD3DDevice();
    if (device == nullptr || m_States == nullptr)
        return;
    if ((GetD3D9Caps().caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST) != 0)
        m_States->Set(D3DRS_SCISSORTESTENABLE, 1);
    const RectInt flipped = FlipForTarget(rect);
    // RECT takes edges, not sizes: x 10 with width 100 gives right 110. A negative width or height
    // becomes an empty rectangle rather than an inverted one.
    const RECT scissor = {flipped.x, flipped.y, flipped.x + std::max(flipped.width, 0), flipped.y + std::max(flipped.height, 0)};
    device->SetScissorRect(&scissor);
}

void D3D9GfxDevice::DisableScissor()
{
    // m_Scissor is left alone, so GetScissorRect still reports the last rectangle after the test
    // is off.
    m_ScissorEnabled = false;
    if (m_States != nullptr && (GetD3D9Caps().caps.RasterCaps & D3DPRASTERCAPS_SCISSORTEST) != 0)
        m_States->Set(D3DRS_SCISSORTESTENABLE, 0);
}

void* D3D9GfxDevice::GetNativeGfxDevice()
{
    // Can be null before the context has created its device, which is why the other methods here
    // test the same call before using it.
    return GetD3DDevice();
}

bool D3D9GfxDevice::IsValidState()
{
    return !IsD3DDeviceLost();
}

void D3D9GfxDevice::BeginFrame()
{
    m_InsideFrame = true;
    BeginD3DScene();
}

void D3D9GfxDevice::EndFrame()
{
    m_InsideFrame = false;
    EndD3DScene();
}
