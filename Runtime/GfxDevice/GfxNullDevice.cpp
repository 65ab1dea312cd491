/*
 * Implements a device that draws nothing but still hands callers real objects to hold.
 * CreateNullGfxDevice overwrites the global capabilities first and then builds the device, whose
 * constructor points its back buffer at two surfaces kept at file scope. Those surfaces and the
 * four state objects are shared by all null devices in the process. SetRenderTargets stores what
 * it is given, and the active-surface queries fall back to the back buffer for an empty slot.
 */
#include "Runtime/GfxDevice/GfxNullDevice.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The maker's name the null device reports as its vendor.
const char* const kNullDeviceVendor = "Tolva";

// RenderSurfaceStructMemorySize answers a fixed 32, so a surface record that outgrows it has to
// stop the build here.
static_assert(sizeof(RenderSurfaceBase) <= 32, "the null device's surface records are 32 bytes");

// The state creation methods hand out these addresses whatever the description, so two different
// descriptions give equal pointers. Callers must not delete them.
DeviceBlendState gBlendState;
DeviceDepthState gDepthState;
DeviceStencilState gStencilState;
DeviceRasterState gRasterState;

// The swap chain's two surfaces: zero but for one sample, two dimensions and the kind.
RenderSurfaceBase gBackBufferColor;
RenderSurfaceBase gBackBufferDepth;

// Starts from a fresh record because the surfaces outlive a device: constructing another null
// device resets them.
void InitializeBackBuffer(RenderSurfaceBase& surface, bool colorSurface)
{
    surface = RenderSurfaceBase();
    surface.samples = 1;
    surface.dim = kTexDim2D;
    surface.backBuffer = true;
    surface.colorSurface = colorSurface;
}

}

void FillNullGfxDeviceCaps(GraphicsCaps& caps)
{
    caps.rendererString = "Null Device";
    caps.vendorString = kNullDeviceVendor;
    caps.driverVersionString = "1.0";
    caps.fixedVersionString = "NULL 1.0 [1.0]";
    caps.driverLibraryString = "(null)";
    caps.videoMemoryMB = 128.0f;
    caps.vendorID = 0;
    caps.rendererID = 0;
    caps.shaderCaps = 20;
    caps.maxAnisoLevel = 0;
    caps.maxCubeMapSize = 0;
    caps.maxRenderTextureSize = 0;
    caps.maxTexImageUnits = 4;
    caps.maxTexCoords = 4;
    caps.maxTexUnits = 4;
    caps.maxTextureSize = 4096;
    caps.hasAnisoFilter = false;
    caps.hasMipLevelBias = false;
    caps.hasMultiSample = false;
    caps.hasBlendSquare = false;
    caps.hasSeparateAlphaBlend = false;
    caps.hasS3TCCompression = false;
    caps.hasAutoMipMapGeneration = false;
    // Iterating by reference writes to the array itself and covers its whole length, however many
    // formats there are.
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = false;
    caps.has3DTexture = false;
    caps.hasRenderToTexture = false;
    caps.hasRenderToCubemap = false;
    caps.hasTwoSidedStencil = false;
    caps.hasStencilInDepthTexture = false;
    caps.hasNativeDepthTexture = false;
    caps.hasDepthStencilTexture = false;
    caps.hasShadowSamplers = false;
    caps.needsToSwizzleVertexColors = false;
    caps.npot = 0;
    caps.npotRT = 0;
    caps.deviceClearAnyViewport = true;     // its clear touches nothing anywhere
}

// The matrix setters are empty, so these identities last for the device's life. A count of one
// with null handles makes the back buffer the active target from the start.
NullGfxDevice::NullGfxDevice()
    : m_World(Matrix4x4f::identity)
    , m_View(Matrix4x4f::identity)
    , m_Projection(Matrix4x4f::identity)
    , m_WorldView(Matrix4x4f::identity)
    , m_ActiveColorCount(1)
{
    InvalidateState();
    ResetFrameStats();
    m_Renderer = kGfxRendererNull;
    m_MaxBufferedFrames = -1;
    InitializeBackBuffer(gBackBufferColor, true);
    InitializeBackBuffer(gBackBufferDepth, false);
    m_BackBufferColor = &gBackBufferColor;
    m_BackBufferDepth = &gBackBufferDepth;
}

NullGfxDevice::~NullGfxDevice()
{
    // Called here rather than left to the base destructor, because virtual calls such as
    // DeleteBuffer still reach this class's overrides at this point.
    ReleaseSharedResources();
}

IndexBuffer* NullGfxDevice::CreateIndexBuffer()
{
    IndexBuffer* buffer = TOLVA_NEW(IndexBuffer, kMemGfxDevice)();
    LinkBufferToList(buffer);
    return buffer;
}

VertexBuffer* NullGfxDevice::CreateVertexBuffer()
{
    VertexBuffer* buffer = TOLVA_NEW(VertexBuffer, kMemGfxDevice)();
    LinkBufferToList(buffer);
    return buffer;
}

void NullGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinking comes first so that the device's list never points at freed memory. The memory
    // label must match the one used at creation.
    UnlinkBufferFromList(buffer);
    TOLVA_DELETE(buffer, kMemGfxDevice);
}

const DeviceBlendState* NullGfxDevice::CreateBlendState(const GfxBlendState&)
{
    return &gBlendState;
}

const DeviceDepthState* NullGfxDevice::CreateDepthState(const GfxDepthState&)
{
    return &gDepthState;
}

const DeviceStencilState* NullGfxDevice::CreateStencilState(const GfxStencilState&)
{
    return &gStencilState;
}

const DeviceRasterState* NullGfxDevice::CreateRasterState(const GfxRasterState&)
{
    return &gRasterState;
}

void NullGfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    int count = setup.colorCount;
    if (count < 0)
        count = 0;
    // With the count held between 0 and the number of slots, GetActiveRenderTargetCount cannot
    // report a slot that does not exist.
    if (count > GfxRenderTargetSetup::kMaxColorTargets)
        count = GfxRenderTargetSetup::kMaxColorTargets;
    m_ActiveColorCount = count;
    // Visits all slots, not just the first count, so that handles from an earlier, larger setup do
    // not linger.
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
        m_ActiveColor[i] = i < count ? setup.color[i] : RenderSurfaceHandle();
    m_ActiveDepth = setup.depth;
}

RenderSurfaceHandle NullGfxDevice::GetActiveRenderColorSurface(int index) const
{
    // The range tests must come before the slot is read; an index outside the range gets the same
    // answer as an empty slot.
    if (index < 0 || index >= GfxRenderTargetSetup::kMaxColorTargets || !m_ActiveColor[index].IsValid())
        return GetBackBufferColorSurface();
    return m_ActiveColor[index];
}

RenderSurfaceHandle NullGfxDevice::GetActiveRenderDepthSurface() const
{
    return m_ActiveDepth.IsValid() ? m_ActiveDepth : GetBackBufferDepthSurface();
}

GfxDevice* CreateNullGfxDevice()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Filled before printing, since the lines below read the strings back from the capabilities.
    FillNullGfxDeviceCaps(caps);
    printf_console("NullGfxDevice:\n");
    printf_console("    Version:  %s\n", caps.fixedVersionString.c_str());
    printf_console("    Renderer: %s\n", caps.rendererString.c_str());
    printf_console("    Vendor:   %s\n", caps.vendorString.c_str());
    return TOLVA_NEW_AS_ROOT(NullGfxDevice, kMemGfxDevice, "NullGfxDevice", "NullGfxDevice");
}
