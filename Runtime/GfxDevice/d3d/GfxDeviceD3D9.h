#pragma once

// The Direct3D 9 graphics device. Every render state goes through the shadow of the values last
// set, state objects are made once per description, and the frame runs inside the context's
// scene. The native device belongs to the process-wide context (D3D9Context.h): the device is
// made first and attached once the context created the native device. Everything runs on the
// one thread that owns the native device.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyOverride.h"
#include "Runtime/GfxDevice/d3d/D3D9ConstantCache.h"
#include "Runtime/GfxDevice/d3d/D3D9RenderStates.h"
#include "Runtime/GfxDevice/d3d/TexturesD3D9.h"
#include "Runtime/GfxDevice/d3d/TimerQueriesD3D9.h"
#include "Runtime/GfxDevice/d3d/VertexDeclarationD3D9.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

// The Direct3D 9 render surface record: the engine's head, then the texture (render textures)
// and the surface rendering targets. A back-buffer record has neither: it stands for the
// context's main surfaces.
struct RenderSurfaceD3D9 : RenderSurfaceBase
{
    IDirect3DTexture9* m_Texture;
    IDirect3DCubeTexture9* m_Cube;      // a cube render texture's, which has no one surface
    IDirect3DSurface9* m_Surface;       // level 0 of a 2D texture, or the plain surface
    D3DFORMAT m_Format;
};

// Bits of RenderSurfaceBase::flags the Direct3D 9 device reads.
enum RenderSurfaceFlagsD3D9 : uint32_t
{
    kSurfaceD3D9Mipmaps = 0x02,
    kSurfaceD3D9SRGB = 0x04,
    kSurfaceD3D9ShadowMap = 0x08,
    kSurfaceD3D9NoColor = 0x40,
    kSurfaceD3D9AutoMipmaps = 0x80,
};

// A secondary display the device renders to: a borderless window over its monitor with a swap
// chain of its own, whose back buffer and a depth surface cameras can target.
struct D3D9DisplayEntry
{
    int width = 0, height = 0;
    HWND window = nullptr;                  // null until activated
    IDirect3DSwapChain9* swapChain = nullptr;
    RenderSurfaceBase* color = nullptr;     // the swap chain's back buffer (the chain keeps it)
    RenderSurfaceHandle depth;
};

// Descriptions order as byte strings; they carry no padding.
template <class T> struct D3D9BytesLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

class D3D9GfxDevice : public GfxDevice
{
public:
    D3D9GfxDevice();
    ~D3D9GfxDevice() override;

    // Makes the native device on the first call, else resets it (the engine's default-pool
    // objects are let go first); the back-buffer records take the render size and the present
    // copies into the window's rectangle (top-left origin) when it differs from the back buffer's.
    // false (logged) when the context refuses the mode.
    bool ChangeVideoMode(HWND window, int backBufferWidth, int backBufferHeight, int renderWidth, int renderHeight, int refreshRate,
                         bool fullscreen, int vsyncCount, int antiAliasing, const RectInt& windowRect);

    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;

    const DeviceBlendState*   CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState*   CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState*  CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    // The request is kept; the state follows it unless the bound target refuses sRGB writes.
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override { return m_SRGBWriteRequested; }
    void SetUserBackfaceMode(bool enable) override;     // the culling inversion
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetOddNegativeScale(bool oddNegativeScale) override;

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }

    // Rectangles arrive with the origin at the bottom left; on a back buffer they are turned over
    // and clamped to its top.
    void    SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void    SetScissorRect(const RectInt& rect) override;
    void    DisableScissor() override;
    bool    IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    // Sends the built-in matrices the bound programs read, then each stage's pending float
    // constants. A development build logs what the first draw with both programs sent.
    void    BeforeDrawCall() override;

    IndexBuffer*  CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void  UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void  EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void  DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    // Ranges draw indexed (16-bit indices; the first index is a byte offset) or not; a stream or
    // index buffer without its Direct3D buffer skips the whole call.
    void  DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                      int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    DynamicVBO* CreateDynamicVBO() override;

    // Up to four colour targets and a depth surface at a mip level (and cube face); the
    // back-buffer records stand for the context's main surfaces. Rebinding the same targets
    // without the force bit sends nothing.
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    // Copies between colour surfaces of one kind, format and size; others are logged and left.
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    // Copies the rectangle (origin at the bottom left) of colour target 0 into level 0 of the
    // render texture; a rectangle outside the target is logged, a missing texture ends it.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int  GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    int  RenderSurfaceStructMemorySize(bool colorSurface) const override;
    // 2D and cube render textures (with their mip levels), depth textures and plain surfaces in
    // the default pool (a reset needs them released first); volume render textures and cube
    // depth surfaces are refused with an error.
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat depthFormat) override;
    // An active surface is first replaced by the back buffer, with a warning.
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;

    void UploadTexture2D(TextureID textureID, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                         int textureFormat, int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace) override;
    void UploadTextureCube(TextureID textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int textureFormat,
                           int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID textureID, const uint8_t* data, int dataSize, int width, int height, int depth, int textureFormat,
                         int mipCount, uint32_t uploadFlags) override;
    void UploadTextureSubData2D(TextureID textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int textureFormat, int colorSpace) override;
    void SetTextureParams(TextureID textureID, TextureDimension dim, int filter, int wrap, int anisoLevel, float mipBias, bool hasMipMap,
                          int colorSpace, int shadowSamplingMode) override;
    // The native pointer is an IDirect3DTexture9 the caller keeps; the device holds a reference
    // while it is registered.
    void RegisterNativeTexture(TextureID textureID, intptr_t nativeTexture, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID textureID) override;
    void DeleteTexture(TextureID textureID) override;
    intptr_t GetNativeTexturePointer(TextureID textureID) override;
    bool IsThreaded() const override { return false; }

    // Programs of the model 2.0 and 3.0 types (GpuProgramsD3D9.h); null for other types.
    GpuProgram* CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output) override;
    // Forgets the program where it is bound (and its shader where it is current), then deletes it.
    void DestroyGpuProgram(GpuProgram* program) override;
    // Stage 1: a vertex shader is bound; stage 2: a pixel shader is.
    bool IsShaderActive(int stage) const override;
    // Binds the vertex and pixel stages' shaders (a stage without a supported program of its kind
    // unbinds its shader), takes their built-in matrix locations, then applies every stage's values.
    void SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                    const uint8_t* const paramsBuffers[kShaderStageCount]) override;
    // SetShaders, noting each stage's pass values for the per-renderer values laid over them.
    void SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                             const uint8_t* const paramsBuffers[kShaderStageCount], const uint32_t paramsSizes[kShaderStageCount],
                             const ShaderStagePatches* const patches[kShaderStageCount]) override;
    // Applies the values the bound vertex and pixel programs read over their pass values.
    void SetMaterialPropertyValues(const GfxPropertyValues& values) override;
    D3D9ConstantCache& GetConstantCache(D3D9ConstantCache::Stage stage) { return stage == D3D9ConstantCache::kPixel ? m_PixelConstants : m_VertexConstants; }
    // Binds the texture with its sampler settings (the mip bias on pixel units where the adapter
    // has it) to a pixel or vertex texture unit; an unknown texture binds nothing.
    void BindProgramTexture(bool pixel, int unit, TextureID texture);

    // Profile events: names of at most 100 characters reach the runtime as UTF-16.
    void BeginProfileEvent(const char* name) override;
    void EndProfileEvent() override;

    // Open the scene unless the device is lost / close it.
    void BeginFrame() override;
    void EndFrame() override;
    // Copies an offscreen colour surface into the window, presents, then holds the CPU back while
    // more frames than the maximum of buffered frames are in flight (-1: no limit). A lost or
    // crashed driver marks the device lost; nothing is presented while it is.
    void PresentFrame() override;
    bool IsValidState() override;
    // Lets go of what a reset needs released, tries to bring the device back and starts its
    // state over; true once it draws again.
    bool HandleInvalidState() override;
    void FinishRendering() override {}

    // Both read colour target 0; a rectangle outside it is logged and reads nothing.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;

    // Timer queries (TimerQueriesD3D9.h) where the device has timestamps; null otherwise.
    GfxTimerQuery* CreateTimerQuery() override;
    void DeleteTimerQuery(GfxTimerQuery* query) override { delete query; }
    void BeginTimerQueries() override;
    void EndTimerQueries() override;
    void* GetNativeGfxDevice() override;

    // Opens a window and a swap chain on a display the screen manager found attached (not the
    // main one); false when there is none, it is active already or nothing could be made.
    bool ActivateDisplay(int index) override;
    bool ActivateDisplayOutput(int outputIndex) override { return ActivateDisplay(outputIndex); }
    // Renders into an active display's surfaces (display 0: the main back buffer), the viewport
    // all of it.
    bool SetDisplayTarget(int index) override;

    // The event queries of the frames in flight, oldest first.
    size_t GetFramesInFlight() const { return m_FrameEventQueries.size(); }

    // The milliseconds' wait between two polls of the frame-latency limit (the thread's sleep
    // unless replaced; null restores it).
    typedef void (*SleepFunc)(int milliseconds);
    static void SetPresentSleep(SleepFunc sleep);

private:
    // Takes the context's native device (after its creation or a reset): the shadows and caches
    // start over on it.
    void AttachD3DDevice();
    void SetBackBufferSize(int width, int height, int samples, const RectInt& windowRect);
    // Forgets every render state of the device: what it holds is unknown now.
    void ForgetDeviceState();
    bool FaceFlip() const { return m_InvertProjectionMatrix != (m_OddNegativeScale != m_UserBackfaceMode); }
    void ApplyCullAndStencilFaces();
    void ApplySRGBWrite();
    // The rectangle in the target's convention: top-left origin on a back buffer.
    RectInt FlipForTarget(const RectInt& rect) const;
    // Whether the colour record has something to render into.
    bool HasColorTarget(const RenderSurfaceBase* surface) const;
    // The surface a colour record renders into at the level and face, with a reference the
    // caller releases; null when it has none.
    IDirect3DSurface9* AcquireColorSurface(const RenderSurfaceBase* surface, int mip, int face) const;
    IDirect3DSurface9* DepthTargetSurface(const RenderSurfaceBase* surface) const;
    // Binds the surfaces (null entries unbind); false when nothing changed and force is off.
    bool BindRenderTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mip, int face, bool force);
    void BindBackBuffer();
    void LimitFrameLatency();
    bool CreateDisplaySwapChain(int index, D3D9DisplayEntry& entry);
    // Presents every active display; a lost device marks the context lost.
    void PresentDisplays();
    // The swap chains (default-pool objects) go before a reset and come back after it; the
    // windows stay until the device goes.
    void ReleaseDisplaySwapChains();
    void RecreateDisplaySwapChains();
    void DestroyDisplays();
    void ReleaseFrameQueries();
    // Releases every default-pool object a reset needs gone.
    void ResetDynamicResources();
    // The surface colour target 0 reads from, single-sampled, with its description; null when
    // there is none. The caller releases it.
    IDirect3DSurface9* GetReadableTarget(D3DSURFACE_DESC& desc);
    // Copies the rectangle of target 0 into a system-memory surface and walks its rows top-down
    // (row 0 is the rectangle's top); false (logged) when out of bounds or unreadable.
    template <class RowFunc> bool ReadTargetRows(int left, int bottom, int width, int height, D3DFORMAT& format, RowFunc row);

    // Forgets the bound shaders and textures (after a reset or a loss).
    void ForgetProgramState();

    D3D9ConstantCache m_VertexConstants;
    D3D9ConstantCache m_PixelConstants;
    GpuProgram* m_Programs[kShaderStageCount] = {};
    const GpuProgramParameters* m_Params[kShaderStageCount] = {};
    IDirect3DVertexShader9* m_CurrentVertexShader = nullptr;     // what the device has bound; not owned
    IDirect3DPixelShader9* m_CurrentPixelShader = nullptr;
    const BuiltinShaderParamIndices* m_VertexBuiltins = nullptr;  // null: no program of that kind
    const BuiltinShaderParamIndices* m_PixelBuiltins = nullptr;
    MaterialPropertyOverride m_PropertyOverrides[2];  // of the vertex and the pixel stage
    int m_ProgramTextures = 0;              // bound by the last SetShaders
    bool m_ProgramDrawReported = false;     // development builds report the first draw with programs

    Matrix4x4f m_World, m_View, m_Projection, m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_TransformDirty;      // bit 0 world, bit 1 view, bit 2 projection

    std::unique_ptr<D3D9RenderStateShadow> m_States;
    std::unique_ptr<D3D9VertexDeclarationCache> m_VertexDeclarations;
    TexturesD3D9 m_Textures;

    std::map<GfxBlendState, DeviceBlendState, D3D9BytesLess<GfxBlendState>> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthState, D3D9BytesLess<GfxDepthState>> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilState, D3D9BytesLess<GfxStencilState>> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterState, D3D9BytesLess<GfxRasterState>> m_RasterStates;
    const DeviceBlendState* m_CurrentBlend;
    const DeviceRasterState* m_CurrentRaster;
    const DeviceDepthState* m_CurrentDepth;
    const DeviceStencilState* m_CurrentStencil;
    int m_StencilRef;

    bool m_OddNegativeScale;
    bool m_Wireframe;
    bool m_ScissorEnabled;
    bool m_SRGBWriteRequested;
    int  m_SRGBWriteApplied;                // -1 unknown
    bool m_SRGBWriteBlocked;
    RectInt m_Viewport;
    RectInt m_Scissor;
    RectInt m_WindowRect;

    RenderSurfaceHandle m_ActiveColor[GfxRenderTargetSetup::kMaxColorTargets];
    RenderSurfaceHandle m_ActiveDepth;
    int m_ActiveColorCount;
    int m_ActiveMip;
    int m_ActiveFace;
    bool m_DepthBound;
    D3DFORMAT m_DepthBoundFormat;
    std::deque<IDirect3DQuery9*> m_FrameEventQueries;
    D3D9TimerQueryState m_TimerQueries;
    std::vector<D3D9DisplayEntry> m_Displays;
};
