#pragma once

// The value types the graphics device's operations take: texture identifiers, render-state
// descriptions, render surfaces and render-target set-ups.

#include <cstddef>
#include <cstdint>
#include <cstring>

// An engine-wide texture identifier made by GfxDevice::CreateTextureID; 0 names no texture.
typedef int TextureID;

// The owner under which the device records a texture's driver memory with the memory profiler.
inline const void* TextureMemoryOwner(TextureID textureID)
{
    return reinterpret_cast<const void*>(static_cast<intptr_t>(textureID));
}

enum TextureDimension
{
    kTexDimUnknown = -1,
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
};

enum DepthBufferFormat
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,
};

// Bits of GfxDevice::Clear.
enum GfxClearFlags
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

enum ShaderType
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6,
};

// Render-state descriptions; the device makes one state object per distinct description.
struct GfxBlendState
{
    uint8_t renderTargetWriteMask = 15;
    uint8_t srcBlend = 1;       // one
    uint8_t dstBlend = 0;       // zero
    uint8_t srcBlendAlpha = 1;
    uint8_t dstBlendAlpha = 0;
    uint8_t blendOp = 0;        // add
    uint8_t blendOpAlpha = 0;
    bool    alphaToMask = false;
};

struct GfxDepthState
{
    bool    depthWrite = true;
    uint8_t depthFunc = 4;      // less or equal
};

struct GfxStencilState
{
    bool    stencilEnable = false;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t stencilFuncFront = 8, stencilPassOpFront = 0, stencilFailOpFront = 0, stencilZFailOpFront = 0;
    uint8_t stencilFuncBack = 8, stencilPassOpBack = 0, stencilFailOpBack = 0, stencilZFailOpBack = 0;
};

struct GfxRasterState
{
    int   cullMode = 2;         // 0 off, 1 front, 2 back
    int   depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};

// The state objects a device hands out: each keeps the description it was made from.
struct DeviceBlendState   { GfxBlendState sourceState; };
struct DeviceDepthState   { GfxDepthState sourceState; };
struct DeviceStencilState { GfxStencilState sourceState; };
struct DeviceRasterState  { GfxRasterState sourceState; };

// The device-independent head of a render surface; the back end appends its API objects to the
// record (GfxDevice::RenderSurfaceStructMemorySize gives the full size).
struct RenderSurfaceBase
{
    enum { kFlagCreationFailed = 0x40 };

    TextureID        textureID;
    int              width;
    int              height;
    int              depth;             // 1 for depth surfaces
    int              samples;
    uint32_t         flags;             // SurfaceCreateFlags
    TextureDimension dim;
    bool             colorSurface;      // colour, else depth
    bool             backBuffer;        // part of the swap chain, never destroyed by the engine
    // One-shot actions for the surface's next binding (set by scripts and the device itself),
    // taken and reset to 0 by the binding that reads them. Their values belong to the back ends;
    // load 2 means the previous contents are not needed.
    uint8_t          loadAction;
    uint8_t          storeAction;
};

// Copies a surface's description, everything before its pending actions: the render thread
// copies a client record while the main thread may set that record's actions, and a record's
// actions are its own.
inline void CopyRenderSurfaceDescription(RenderSurfaceBase& destination, const RenderSurfaceBase& source)
{
    static_assert(offsetof(RenderSurfaceBase, storeAction) == offsetof(RenderSurfaceBase, loadAction) + 1 &&
                  offsetof(RenderSurfaceBase, storeAction) + alignof(RenderSurfaceBase) >= sizeof(RenderSurfaceBase),
                  "the pending actions end the record");
    std::memcpy(static_cast<void*>(&destination), &source, offsetof(RenderSurfaceBase, loadAction));
}

struct RenderSurfaceHandle
{
    RenderSurfaceBase* object = nullptr;

    RenderSurfaceHandle() = default;
    explicit RenderSurfaceHandle(RenderSurfaceBase* surface) : object(surface) {}
    bool IsValid() const { return object != nullptr; }
    void Reset() { object = nullptr; }
};

struct GfxRenderTargetSetup
{
    enum { kMaxColorTargets = 8 };

    RenderSurfaceHandle color[kMaxColorTargets];
    RenderSurfaceHandle depth;
    int colorCount = 1;
    int mipLevel = 0;
    int cubemapFace = -1;
    uint32_t flags = 0;
    // The actions the binding applies, one per colour target and one pair for depth.
    uint8_t colorLoadAction[kMaxColorTargets] = {};
    uint8_t colorStoreAction[kMaxColorTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

// Which kind of device selection created; see GfxDeviceSetup.h.
enum GfxThreadingMode
{
    kGfxThreadingModeDirect = 0,
    kGfxThreadingModeThreaded = 1,
    kGfxThreadingModeNonThreaded = 2,
};
