#pragma once

// The legacy desktop OpenGL device (renderer kind 0, context level 5): draws through the GL 1.x
// and 2.x fixed-function matrix stacks and client arrays with ARB shader objects, its entry points
// loaded by GLEW on a compatibility context. Every GL state change is filtered through the state
// record below. It runs on one thread at a time, the one with the main context current.

#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyOverride.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/opengl/RenderSurfaceGL.h"

#include <map>
#include <vector>

class GlslGpuProgramGL;
class GLTimerQueries;

struct DeviceBlendStateGL : DeviceBlendState {};
struct DeviceRasterStateGL : DeviceRasterState {};
struct DeviceDepthStateGL : DeviceDepthState { unsigned glFunc; };
struct DeviceStencilStateGL : DeviceStencilState
{
    unsigned funcFront, failFront, zFailFront, passFront;
    unsigned funcBack, failBack, zFailBack, passBack;
};

struct GfxBlendStateLess   { bool operator()(const GfxBlendState& a, const GfxBlendState& b) const; };
struct GfxDepthStateLess   { bool operator()(const GfxDepthState& a, const GfxDepthState& b) const; };
struct GfxStencilStateLess { bool operator()(const GfxStencilState& a, const GfxStencilState& b) const; };
struct GfxRasterStateLess  { bool operator()(const GfxRasterState& a, const GfxRasterState& b) const; };

// One vertex-input slot's last set-up (0 vertex, 1 colour, 2 normal, 3 unused, 4-11 texture
// coordinates 0-7, 12-27 generic attributes 0-15).
struct VertexSlotGL
{
    bool        enabled = false;
    unsigned    buffer = 0;
    int         components = -1;
    unsigned    type = 0;
    int         stride = -1;
    const void* pointer = nullptr;
    bool operator==(const VertexSlotGL& o) const
    {
        return buffer == o.buffer && components == o.components && type == o.type && stride == o.stride && pointer == o.pointer;
    }
};

// The GL state as last set; -1 is unknown, so that the next set reaches GL.
struct DeviceStateGL
{
    enum { kTextureUnits = 32, kVertexSlots = 28 };
    void*   context = nullptr;                  // the GL context the record belongs to
    int     colorWriteMask = -1;                // 8 red, 4 green, 2 blue, 1 alpha
    int     blending = -1;
    int     srcBlend = -1, dstBlend = -1, srcBlendAlpha = -1, dstBlendAlpha = -1;
    int     blendOp = -1, blendOpAlpha = -1;
    int     depthFunc = -1, depthWrite = -1;
    int     cullMode = -1;
    float   offsetFactor = -1000.0f, offsetUnits = -1000.0f;
    int     scissor = -1;
    int     activeTextureUnit = -1;
    int     textures[kTextureUnits];
    int     program = -1, arrayBuffer = -1, elementBuffer = -1;
    VertexSlotGL slots[kVertexSlots];

    DeviceStateGL() { Forget(); }
    // Every value unknown (the slots are left to their owner).
    void Forget();
};

// Declarations of this device are plain copies of the layout they were made for.
struct VertexDeclarationGL : VertexDeclaration { VertexChannelsLayout layout; };

class VertexDeclarationCacheGL : public VertexDeclarationCache
{
protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

class GLGfxDevice : public GfxThreadableDevice
{
public:
    GLGfxDevice();
    ~GLGfxDevice() override;

    void InvalidateState() override;
    int  GetContextLevel() const override { return 5; }
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}

    const DeviceBlendState*   CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState*   CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState*  CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override;
    void SetUserBackfaceMode(bool enable) override;
    void SetOddNegativeScale(bool oddNegativeScale) override;
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;      // read back from GL
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }

    void    SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void    SetScissorRect(const RectInt& rect) override;
    void    DisableScissor() override;
    bool    IsScissorEnabled() const override { return m_State.scissor == 1; }
    RectInt GetScissorRect() const override { return m_ScissorRect; }

    // Buffers and drawing (GLGfxDeviceBuffers.cpp).
    IndexBuffer*  CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void  UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void  EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void  DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override { return m_Declarations.GetVertexDecl(layout); }
    void  BeforeDrawCall() override;
    void  DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                      int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    // one instance only: this device has no instanced draws
    void  DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount) override;
    DynamicVBO* CreateDynamicVBO() override;

    // Render surfaces, targets and read-back (GLGfxDeviceSurfaces.cpp).
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    // Blits the active depth into the depth surface's texture, else copies the active target into it.
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int  GetActiveRenderTargetCount() const override;
    int  RenderSurfaceStructMemorySize(bool colorSurface) const override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;

    // Textures (GLGfxDeviceTextures.cpp).
    void SetTextures(const int* units, const TextureID* textures, int count);
    void SetTextureParams(TextureID textureID, TextureDimension dim, int filter, int wrap, int anisoLevel, float mipBias, bool hasMipMap,
                          int colorSpace, int shadowSamplingMode) override;
    void RegisterNativeTexture(TextureID textureID, intptr_t nativeTexture, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID textureID) override;
    void UploadTexture2D(TextureID textureID, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                         int textureFormat, int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace) override;
    void UploadTextureCube(TextureID textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int textureFormat,
                           int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID textureID, const uint8_t* data, int dataSize, int width, int height, int depth, int textureFormat,
                         int mipCount, uint32_t uploadFlags) override;
    // Uncompressed formats only, uploaded as they are.
    void UploadTextureSubData2D(TextureID textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int textureFormat, int colorSpace) override;
    void DeleteTexture(TextureID textureID) override;
    intptr_t GetNativeTexturePointer(TextureID textureID) override;

    // Sparse textures (SparseTexturesGL.cpp): the tile size, (1, 1) on failure.
    void CreateSparseTexture(TextureID textureID, int width, int height, int textureFormat, int mipCount, int colorSpace,
                             int& tileWidth, int& tileHeight) override;
    void UploadSparseTextureTile(TextureID textureID, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                                 int rowPitch) override;

    bool IsThreaded() const override { return false; }

    // Programs.
    GpuProgram* CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                    const uint8_t* const paramsBuffers[kShaderStageCount]) override;
    // SetShaders, keeping the bound program's buffer for undoing per-renderer properties.
    void SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                             const uint8_t* const paramsBuffers[kShaderStageCount], const uint32_t paramsSizes[kShaderStageCount],
                             const ShaderStagePatches* const patches[kShaderStageCount]) override;
    // Writes the values' floats, vectors, matrices and textures into the current program.
    void SetMaterialPropertyValues(const GfxPropertyValues& values) override;
    // Whether a program of the stage is bound (never for geometry, hull and domain).
    bool IsShaderActive(int stage) const override;
    // No program and no array or element buffer bound, the buffer bindings unknown.
    void UnbindObjects() override;
    // A program's reflection bound its GL program behind the device's back.
    void ForgetCurrentProgram();

    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;
    void AttachToThread(bool isRenderThread) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool SetActiveContext(void* context) override;
    void SetStereoTarget(int eye) override;     // glDrawBuffer of the left (eye 0) or right back buffer

    // Further displays, through the player's display windows (DisplayWindowsGL.h): a display's
    // window and context open once; drawing goes to its back buffer until display 0 (the main
    // context) is the target again; each present shows every open display.
    bool ActivateDisplay(int index) override;
    bool ActivateDisplayOutput(int outputIndex) override { return ActivateDisplay(outputIndex); }
    bool SetDisplayTarget(int index) override;
    int  GetDisplayTarget() const { return m_DisplayTarget; }

    // GPU timer queries (TimerQueriesGL.cpp); the frame timing runs only with hasTimerQuery.
    GfxTimerQuery* CreateTimerQuery() override;
    void DeleteTimerQuery(GfxTimerQuery* query) override;
    void BeginTimerQueries() override;
    void EndTimerQueries() override;
    bool TimerQueriesIsActive() const override;

    // The cached bound array and element buffers become unknown.
    void InvalidateBufferBindings() { m_State.arrayBuffer = m_State.elementBuffer = -1; }
    DeviceStateGL& GetState() { return m_State; }
    // False while the first active colour surface is a depth-format render texture.
    bool IsColorWriteAllowed() const;
    // The texture's record (made when missing) bound on unit 0.
    void BindTextureUnit0(TextureID textureID, int dimension);

private:
    void ApplyFrontFace();
    void ApplyRasterState(const DeviceRasterStateGL* state);
    unsigned GetHelperFramebuffer(int which);     // 0 the render-target framebuffer, 1 the helper
    bool SetRenderTargetsGL(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mipLevel, int face,
                            unsigned framebuffer, uint32_t flags);
    // The current context's framebuffer becomes the bound back buffer (a context switch leaves
    // the render-target record describing the previous context).
    void BindContextBackBuffer(unsigned framebuffer);
    void SetupVertexInput(const ChannelAssigns& channels, const VertexChannelsLayout& layout, const VertexStreamSource* streams,
                          int streamCount, int baseVertex);
    void SetVertexSlot(unsigned buffer, int components, unsigned type, int stride, const void* pointer, int slot);
    void DisableUnusedVertexSlots(uint32_t usedMask);
    void UploadBuiltinMatrix(int location, const Matrix4x4f& matrix);

    DeviceStateGL m_State;
    std::map<GfxBlendState, DeviceBlendStateGL, GfxBlendStateLess>       m_BlendStates;
    std::map<GfxDepthState, DeviceDepthStateGL, GfxDepthStateLess>       m_DepthStates;
    std::map<GfxStencilState, DeviceStencilStateGL, GfxStencilStateLess> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterStateGL, GfxRasterStateLess>    m_RasterStates;
    VertexDeclarationCacheGL m_Declarations;
    const DeviceBlendStateGL*   m_CurrentBlend = nullptr;
    const DeviceDepthStateGL*   m_CurrentDepth = nullptr;
    const DeviceStencilStateGL* m_CurrentStencil = nullptr;
    int                         m_CurrentStencilRef = -1;
    const DeviceRasterStateGL*  m_CurrentRaster = nullptr;
    bool m_SRGBWriteRequested = false, m_SRGBWriteApplied = false;
    bool m_Wireframe = false, m_OddNegativeScale = false;
    GlslGpuProgramGL* m_CurrentProgram = nullptr;
    const GpuProgramParameters* m_CurrentParams = nullptr;
    MaterialPropertyOverride m_PropertyOverride;   // per-renderer values over the current program's
    Matrix4x4f m_World, m_View, m_Projection;
    RectInt    m_Viewport, m_ScissorRect;
    unsigned   m_Framebuffers[2] = { 0, 0 };
    GLTimerQueries* m_TimerQueries = nullptr;
    RenderSurfaceGL m_BackBufferColorGL, m_BackBufferDepthGL;
    int        m_DisplayTarget = 0;         // the display drawn to: 0 the main context
};

// The legacy device on a new master context of level 5, or null when none could be made.
GfxDevice* CreateGLGfxDevice();

// Decodes one DXT image of width x height into RGBA32 rows of destinationWidth pixels (the image
// code installs it: that code owns the decoders). False when it did not.
typedef bool (*TextureDecompressorGL)(int format, int width, int height, const uint8_t* source, int destinationWidth,
                                      int destinationHeight, uint8_t* destination);
void SetTextureDecompressorGL(TextureDecompressorGL decompressor);
