#pragma once

// The Direct3D 11 graphics device. Render states become cached native state objects, applied to
// the context lazily before each draw; shader constants live in the shared constant-buffer pool;
// vertex layouts become cached input layouts. Everything runs on the one thread that owns the
// native device.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/d3d11/ComputeD3D11.h"
#include "Runtime/GfxDevice/d3d11/ConstantBuffersD3D11.h"
#include "Runtime/GfxDevice/d3d11/PresentBlitD3D11.h"
#include "Runtime/GfxDevice/d3d11/StreamOutSkinningD3D11.h"
#include "Runtime/GfxDevice/d3d11/TexturesD3D11.h"
#include "Runtime/GfxDevice/d3d11/TimerQueriesD3D11.h"
#include "Runtime/GfxDevice/d3d11/VertexDeclarationD3D11.h"

#include <cstring>
#include <deque>
#include <map>
#include <vector>

struct RenderSurfaceD3D11;

// Descriptions order as byte strings; they carry no padding.
template <class T> struct D3D11BytesLess
{
    bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
};

// What the Direct3D 11 device adds to the interface.
class GfxDeviceD3D11Base : public GfxDevice
{
public:
    // Binds the programs of stages 1 to 5 with their parameters and value buffers, in stage order.
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                                      const uint8_t* const paramsBuffers[kShaderStageCount]) = 0;
    // Binds a compute buffer's shader-resource view to a stage's slot.
    virtual void BindComputeBufferToStage(ShaderType stage, int slot, ComputeBufferID buffer) = 0;
    void BeginProfileEvent(const char* name) override = 0;
    void EndProfileEvent() override = 0;
};

// One texture a program binds: its view slot, its sampler slot (negative: none) and the texture.
struct D3D11TextureBinding
{
    int32_t textureSlot;
    int32_t samplerSlot;
    TextureID texture;
};

struct D3D11DeviceBlendState : DeviceBlendState
{
    ID3D11BlendState* native;
};

class D3D11GfxDevice : public GfxDeviceD3D11Base
{
public:
    D3D11GfxDevice();
    ~D3D11GfxDevice() override;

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
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;        // the culling inversion
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    const Matrix4x4f& GetViewProjectionMatrix() const { return m_ViewProjection; }
    void SetOddNegativeScale(bool oddNegativeScale) override;

    // Rectangles arrive with the origin at the bottom left; on a back buffer they are turned over.
    void    SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void    SetScissorRect(const RectInt& rect) override;
    void    DisableScissor() override;
    bool    IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    // Applies the pending raster and depth-stencil state, binds the programs, writes the built-in
    // matrices the bound programs read and uploads the constants.
    void    BeforeDrawCall() override;

    IndexBuffer*  CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void  UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void  EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void  DeleteBuffer(GfxBuffer* buffer) override;
    void  SetBufferName(GfxBuffer* buffer, const char* name) override;
    // Ranges draw indexed (16-bit indices; the first index is a byte offset) or not; a range
    // whose primitive has no topology while tessellating is skipped.
    void  DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                      int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    void  DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount) override;
    DynamicVBO* CreateDynamicVBO() override;

    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    // Copies between single-sampled surfaces, averages the samples of a multisampled source;
    // surfaces of other kinds, dimensions, formats or sizes are logged and left alone.
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    // The rectangle (origin at the bottom left) must lie inside the active target; a copy needs
    // the same bits per pixel in both surfaces.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int  GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    int  RenderSurfaceStructMemorySize(bool colorSurface) const override;
    // Takes the descriptions (size, samples, format flags) of the records; the native objects of
    // the screen stay those of the swap chain.
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    // False when render textures or the format are unsupported, or the native objects fail.
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat) override;
    // Format 0 (and a cube map below 10.0) makes nothing and succeeds.
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat depthFormat) override;
    // An active surface is first replaced by the back buffer, with an error.
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;

    // Every upload but the partial one first takes the texture off every stage.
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
    void SetTextureName(TextureID textureID, const char* name) override;
    void CreateSparseTexture(TextureID textureID, int width, int height, int textureFormat, int mipCount, int colorSpace, int& tileWidth,
                             int& tileHeight) override;
    void UploadSparseTextureTile(TextureID textureID, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                                 int rowPitch) override;
    void DeleteTexture(TextureID textureID) override;
    intptr_t GetNativeTexturePointer(TextureID textureID) override;
    // Binds the textures of a stage, skipping those already bound where asked.
    void SetTextures(ShaderType stage, int count, const D3D11TextureBinding* bindings);
    // Takes the texture off every slot of the graphics stages.
    void UnbindTextureEverywhere(TextureID texture);
    TexturesD3D11& GetTextures() { return m_Textures; }
    bool IsThreaded() const override { return false; }

    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    GpuProgram* CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    bool IsShaderActive(int stage) const override;
    void SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                    const uint8_t* const paramsBuffers[kShaderStageCount]) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const paramsBuffers[kShaderStageCount]) override;
    void BindComputeBufferToStage(ShaderType stage, int slot, ComputeBufferID buffer) override;

    // Compute (ComputeD3D11.h). A texture's bind point holds its view slot in the low 16 bits and
    // its sampler slot in the high 16 (0xFFFF: none); a texture that is a bound render target
    // first gives way to the back buffer.
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t codeSize) override { return m_Compute.CreateProgram(code, codeSize); }
    void DestroyComputeProgram(ComputeProgramHandle& handle) override { m_Compute.DestroyProgram(handle); }
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles) override
    {
        m_Compute.CreateConstantBuffers(count, sizes, handles);
    }
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles) override { m_Compute.DestroyConstantBuffers(count, handles); }
    void UpdateComputeConstantBuffers(const ComputeConstantBufferUpdate& update) override { m_Compute.UpdateConstantBuffers(update); }
    void UpdateComputeResources(const ComputeDispatchResources& resources) override;
    void DispatchComputeProgram(ComputeProgramHandle handle, int x, int y, int z) override { m_Compute.Dispatch(handle, x, y, z); }
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags) override { m_Compute.CreateBuffer(id, count, stride, flags); }
    void DestroyComputeBuffer(ComputeBufferID id) override { m_Compute.DestroyBuffer(id); }
    void SetComputeBufferData(ComputeBufferID id, const void* data, int size) override { m_Compute.SetBufferData(id, data, size); }
    void GetComputeBufferData(ComputeBufferID id, void* destination, int size) override { m_Compute.GetBufferData(id, destination, size); }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset) override
    {
        m_Compute.CopyBufferCount(source, destination, offset);
    }
    const D3D11ComputeBuffer* FindComputeBuffer(ComputeBufferID id) const { return m_Compute.FindBuffer(id); }

    // GPU skinning through stream output (StreamOutSkinningD3D11.h): no instance below 10.0 or
    // when a built-in skinning program cannot be made, so renderers skin on the CPU. The source holds position, then the normal and the tangent the
    // channels name, packed; the destination is a stream-output vertex buffer (mode 3). runNow
    // ends the batch.
    GPUSkinningInstance* CreateGPUSkinningInstance() override;
    void DeleteGPUSkinningInstance(GPUSkinningInstance* instance) override;
    void UpdateSkinSourceData(GPUSkinningInstance* instance, const Matrix4x4f* bones, int boneCount) override;
    void SkinOnGPU(GfxBuffer* source, int sourceOffset, GfxBuffer* skin, GPUSkinningInstance* instance, int vertexCount,
                   GfxBuffer* destination, int bonesPerVertex, uint32_t channels, bool runNow) override;
    size_t GetSkinningEntryCount() const { return m_Skinning.GetEntryCount(); }
    // The slots take effect with the next render-target binding; clearing set slots rebinds the
    // current targets without them.
    void SetRandomWriteTargetTexture(int index, TextureID textureID) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID bufferID) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override { return m_Compute.HasRandomWriteTargets(); }
    void FindOrCreateConstantBuffer(int nameID, int size) { m_ConstantBuffers.FindOrCreateConstantBuffer(nameID, size); }

    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    // Presents the swap chain's buffer, then holds the CPU back while more frames than the
    // maximum of buffered frames are in flight (-1: no limit); the current GPU index advances.
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;
    int  GetActiveGPUCount() const override { return m_MultiGPUCount; }
    int  GetActiveGPUIndex() const override { return m_CurrentGPUIndex; }

    // Both read the active colour target; a rectangle outside it is logged and reads nothing.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;

    struct ResolveTexture
    {
        int width, height, format;
        bool sRGB;
        ID3D11Texture2D* texture;
        ID3D11ShaderResourceView* srv;
        uint32_t lastUse;
    };
    enum { kResolveTextureCount = 8 };
    // A single-sampled texture of the size and render-texture format for resolving into: a cached
    // one, else one made in place of the least recently used; null when it cannot be made.
    ResolveTexture* GetResolveTexture(int width, int height, int format, bool sRGB);

    // Null, and the frame bracket does nothing, without timestamp queries.
    GfxTimerQuery* CreateTimerQuery() override;
    void DeleteTimerQuery(GfxTimerQuery* query) override;
    void BeginTimerQueries() override;
    void EndTimerQueries() override;
    void BeginProfileEvent(const char* name) override;
    void EndProfileEvent() override;
    void* GetNativeGfxDevice() override;

    // The swap chain's side (D3D11SwapChain.h): the back-buffer surfaces take the swap chain's
    // buffer as their colour and a depth surface of its size.
    // A rendering size other than the window's renders into a texture of that size (and samples),
    // scaled into the single-sampled swap chain with its shape kept at each present.
    // A stereo mode has two eyes, each with its own surfaces (eye 0 is the back buffer), over the
    // two slices of a flip-sequential swap chain of two buffers.
    bool SetVideoMode(HWND window, int windowWidth, int windowHeight, int renderWidth, int renderHeight, int refreshRate, bool fullscreen,
                      bool stereo, int syncInterval, int& antiAliasing);
    void ResizeSwapChain(int width, int height);
    // Releases the back-buffer surfaces' textures and views and unbinds every render target.
    void ReleaseBackBuffers();
    // The surface holding the swap chain's buffer while the frame renders at another size (else
    // null), and the single-sampled copy a multisampled frame is resolved into before scaling.
    RenderSurfaceHandle GetPresentColorSurface() const { return RenderSurfaceHandle(m_PresentColor); }
    RenderSurfaceHandle GetResolveColorSurface() const { return RenderSurfaceHandle(m_ResolveColor); }
    // 2 in a stereo mode, else 1; an eye's colour and depth surfaces, and the surface holding its
    // slice of the swap chain's buffer while the eye renders into a texture of its own (else
    // null). Null for an eye the mode does not have.
    int GetBackBufferEyeCount() const { return m_EyeCount; }
    RenderSurfaceHandle GetEyeColorSurface(int eye) const { return RenderSurfaceHandle(EyeColor(eye)); }
    RenderSurfaceHandle GetEyeDepthSurface(int eye) const { return RenderSurfaceHandle(EyeDepth(eye)); }
    RenderSurfaceHandle GetEyePresentSurface(int eye) const { return RenderSurfaceHandle(EyePresent(eye)); }
    // Binds the eye's colour and depth surfaces; until the next eye, render-target setups naming
    // the back buffer bind the eye's. An eye the mode does not have is refused with an error.
    void SetStereoTarget(int eye) override;
    // Where in the window the frame is scaled to (top-left origin).
    RectInt GetPresentRect() const;

    // Further displays (screen-manager display index, 1 and up): each opens a popup window of
    // the display's size at its place with a swap chain of its own, presented with the player
    // window. False when the display is unknown, not attached, already open, beyond the outputs
    // of the machine's adapters, or a window or swap chain cannot be made.
    bool ActivateDisplay(int index) override;
    bool ActivateDisplayOutput(int outputIndex) override { return ActivateDisplay(outputIndex); }
    // Binds the display's surfaces with a viewport of its size; 0 is the player window's back
    // buffer. Until the next call, render-target setups naming the back buffer bind the
    // display's. False for a display that is not open.
    bool SetDisplayTarget(int index) override;
    struct DisplayEntry
    {
        int index;
        int width, height;
        HWND window;
        IDXGISwapChain* swapChain;
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
    };
    const DisplayEntry* GetDisplay(int index) const;

    ConstantBuffersD3D11& GetConstantBuffers() { return m_ConstantBuffers; }
    VertexDeclarationCacheD3D11& GetVertexDeclarationCache() { return m_VertexDeclarations; }
    // The input signature of the applied vertex program (the draw's input layout is made for it).
    void SetCurrentInputSignature(const D3D11InputSignature* signature) { m_InputSignature = signature; }
    const D3D11InputSignature* GetCurrentInputSignature() const { return m_InputSignature; }
    // Native state objects made so far (they live until the device goes).
    size_t GetRasterizerObjectCount() const { return m_RasterizerObjects.size(); }
    size_t GetDepthStencilObjectCount() const { return m_DepthStencilObjects.size(); }

    struct RasterKey
    {
        int     cullMode;
        int     depthBias;
        float   slopeBias;
        uint8_t flip, invertProjection, wireframe, scissor;
    };
    struct DepthStencilKey
    {
        uint8_t depth[4];       // the depth state's two bytes, then two zeros
        uint8_t stencil[12];    // the stencil state's eleven bytes, then a zero
        uint8_t flip[4];        // the face flip, then three zeros
    };

private:
    // Takes the swap chain's buffer 0 into the back-buffer colour surface with its two
    // render-target views (and a shader-resource view from 10.0), makes the depth surface and binds
    // both; false (logged) when one cannot be made.
    bool CreateBackBufferViews();
    // A colour surface of the back buffer's own, sampled bilinearly when scaled into the window.
    bool MakeIntermediateSurface(RenderSurfaceBase& surface);
    // Each eye rendered into a texture of its own goes into its slice of the swap chain's buffer:
    // resolved straight into it, or (resolved first when multisampled) drawn as a quad.
    void PresentEye(int eye);
    void ScaleIntoWindow(const RenderSurfaceD3D11& source, const RenderSurfaceD3D11& window);
    void BindEyeZero();
    // After the device's own copy drew: the caches of states, programs, geometry and textures
    // forget what they applied.
    void ForgetCopyStates();
    // Allocates the surface record when wanted and there is none, frees it when not wanted.
    void SetEyeSurface(RenderSurfaceBase*& surface, bool wanted, bool color);
    RenderSurfaceBase* EyeColor(int eye) const { return eye == 0 ? m_BackBufferColor : eye == 1 && m_EyeCount == 2 ? m_RightColor : nullptr; }
    RenderSurfaceBase* EyeDepth(int eye) const { return eye == 0 ? m_BackBufferDepth : eye == 1 && m_EyeCount == 2 ? m_RightDepth : nullptr; }
    RenderSurfaceBase* EyePresent(int eye) const { return eye == 0 ? m_PresentColor : eye == 1 && m_EyeCount == 2 ? m_RightPresent : nullptr; }
    void PresentDisplays();
    void CloseDisplay(DisplayEntry& entry);
    void CloseDisplays();
    // Ends an event query for the frame and waits for the oldest while too many are in flight.
    void LimitFrameLatency();
    // The latency queries, the back buffers' objects and the swap chain, as the device goes.
    void ReleaseSwapChainObjects();

    // The texture behind the bound colour target 0 (resolved when multisampled) and its size; null
    // when none is bound or it cannot be resolved.
    ID3D11Texture2D* GetReadableTarget(D3D11_TEXTURE2D_DESC& desc, bool sRGBRead);
    // The array slice of that texture the bound target is: a stereo eye's in the swap chain's buffer.
    UINT GetBoundEyeSlice() const;
    void ReleaseResolveTextures();
    // Binds the surfaces' views (the linear or sRGB form by the sRGB-write setting) at the mip
    // level and cube face; false when nothing changed and force is off.
    bool BindRenderTargets(int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int mip, int face, bool force);
    void ApplyBuiltinMatrices();
    void ForgetBoundTextures();
    void ApplyRasterState();
    void ApplyDepthStencilState();
    void ApplySRGBWrite();
    // The rectangle in the target's own convention (top-left origin on a back buffer).
    RectInt FlipForTarget(const RectInt& rect) const;

    Matrix4x4f m_World, m_View, m_Projection, m_DeviceProjection, m_ViewProjection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_MatrixDirty;          // bit 0 world, 1 view, 2 projection

    ConstantBuffersD3D11 m_ConstantBuffers;
    TexturesD3D11 m_Textures;
    ComputeD3D11 m_Compute;
    // The texture last bound at each view slot and each sampler slot of a stage; -1 none.
    TextureID m_BoundTextures[kShaderStageCount][TexturesD3D11::kSamplerSlots];
    TextureID m_BoundSamplerTextures[kShaderStageCount][TexturesD3D11::kSamplerSlots];
    VertexDeclarationCacheD3D11 m_VertexDeclarations;
    StreamOutSkinningD3D11 m_Skinning{m_VertexDeclarations};
    const D3D11InputSignature* m_InputSignature;

    std::map<GfxBlendState, D3D11DeviceBlendState, D3D11BytesLess<GfxBlendState>> m_BlendStates;
    std::map<GfxDepthState, DeviceDepthState, D3D11BytesLess<GfxDepthState>> m_DepthStates;
    std::map<GfxStencilState, DeviceStencilState, D3D11BytesLess<GfxStencilState>> m_StencilStates;
    std::map<GfxRasterState, DeviceRasterState, D3D11BytesLess<GfxRasterState>> m_RasterStates;
    std::map<RasterKey, ID3D11RasterizerState*, D3D11BytesLess<RasterKey>> m_RasterizerObjects;
    std::map<DepthStencilKey, ID3D11DepthStencilState*, D3D11BytesLess<DepthStencilKey>> m_DepthStencilObjects;

    GpuProgram* m_Programs[kShaderStageCount];
    const GpuProgramParameters* m_Params[kShaderStageCount];
    const uint8_t* m_ParamsBuffers[kShaderStageCount];
    ID3D11DeviceChild* m_BoundShaders[kShaderStageCount];   // the native shaders last bound, per stage

    const DeviceBlendState* m_CurrentBlend;
    const DeviceRasterState* m_CurrentRaster;
    const DeviceDepthState* m_CurrentDepth;
    const DeviceStencilState* m_CurrentStencil;
    ID3D11RasterizerState* m_AppliedRasterizer;
    ID3D11DepthStencilState* m_AppliedDepthStencil;
    int m_StencilRef;
    int m_AppliedStencilRef;

    bool m_OddNegativeScale;
    bool m_Wireframe;
    bool m_ScissorEnabled;
    bool m_SRGBWrite;
    bool m_AppliedSRGBWrite;
    RectInt m_Viewport;
    RectInt m_Scissor;

    RenderSurfaceHandle m_ActiveColor[GfxRenderTargetSetup::kMaxColorTargets];
    RenderSurfaceHandle m_ActiveDepth;
    int m_ActiveColorCount;
    bool m_RandomWritesChanged = false;     // the next binding sets the targets even when they are the same
    int m_ActiveMip;
    int m_ActiveFace;
    bool m_ActiveSRGBWrite;
    ID3D11RenderTargetView* m_BoundViews[GfxRenderTargetSetup::kMaxColorTargets];
    ID3D11DepthStencilView* m_BoundDepthView;
    ResolveTexture m_ResolveTextures[kResolveTextureCount];
    uint32_t m_ResolveUseCounter;
    int m_MultiGPUCount;
    int m_CurrentGPUIndex;
    std::deque<ID3D11Query*> m_PresentQueries;      // oldest first
    D3D11TimerQueryState m_TimerQueries;
    RenderSurfaceBase* m_PresentColor = nullptr;
    RenderSurfaceBase* m_ResolveColor = nullptr;
    // The right eye's surfaces of a stereo mode (the left eye's are the back buffer's).
    int m_EyeCount = 1;
    int m_ActiveEye = 0;
    RenderSurfaceBase* m_RightColor = nullptr;
    RenderSurfaceBase* m_RightDepth = nullptr;
    RenderSurfaceBase* m_RightPresent = nullptr;
    PresentBlitD3D11 m_PresentBlit;
    std::vector<DisplayEntry> m_Displays;       // by display index, all zero while closed
    int m_DisplayTarget = 0;
};
