#pragma once

// The unified OpenGL device: OpenGL core 3.2 to 4.5 and OpenGL ES 2.0 to 3.1 contexts through
// one GL layer (ApiGLES) that filters redundant state. It draws into the main GL context's back
// buffer (or the offscreen framebuffer that stands for it). It runs on one thread at a time: the
// one that owns the master context.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyOverride.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/ComputeGLES.h"
#include "Runtime/GfxDevice/opengl/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengl/ContextTableGLES.h"
#include "Runtime/GfxDevice/opengl/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengl/FrameBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GlslProgramSharingGLES.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"
#include "Runtime/GfxDevice/opengl/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengl/SkinningGLES.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/GfxDevice/opengl/TimerQueriesGLES.h"
#include "Runtime/GfxDevice/opengl/VertexInputsGLES.h"

class GlslGpuProgramGLES;

class GfxDeviceGLES : public GfxDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Makes the master context of the level (or the best lower one), loads the GL layer on it and
    // fills the capabilities; false when no context could be made.
    bool Init(int level);

    void InvalidateState() override;
    // A plug-in draws into the targets last asked for: they are bound before it runs.
    void BeforePluginRender() override { m_Framebuffers->Prepare(); }
    int  GetContextLevel() const override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
    void BlendBarrier() override;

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
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetWorldMatrices(const Matrix4x4f& world, const Matrix4x4f& worldToObject, int transformType) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_Transform.world; }
    const Matrix4x4f& GetViewMatrix() const override { return GetBuiltinParamValues().GetMatrixParam(kShaderMatView); }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Transform.projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Transform.projection; }
    void SetOddNegativeScale(bool oddNegativeScale) override;

    void    SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void    SetScissorRect(const RectInt& rect) override;
    void    DisableScissor() override;
    bool    IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_ScissorRect; }

    IndexBuffer*  CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void  UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void  EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void  DeleteBuffer(GfxBuffer* buffer) override;
    void  SetBufferName(GfxBuffer* buffer, const char* name) override;
    void  BeforeDrawCall() override;
    void  DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                      int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override { return m_VertexDeclarations.GetVertexDecl(layout); }

    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    // Blits the current framebuffer's depth into the depth surface's, where the context blits.
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int  GetActiveRenderTargetCount() const override;
    int  RenderSurfaceStructMemorySize(bool) const override { return static_cast<int>(sizeof(RenderSurfaceGLES)); }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;

    void UploadTexture2D(TextureID textureID, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                         int textureFormat, int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace) override;
    void UploadTextureCube(TextureID textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int textureFormat,
                           int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID textureID, const uint8_t* data, int dataSize, int width, int height, int depth, int textureFormat,
                         int mipCount, uint32_t uploadFlags) override;
    void UploadTextureSubData2D(TextureID textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int textureFormat, int colorSpace) override;
    // Sparse textures where the context has them; tiles of (1, 1) without.
    void CreateSparseTexture(TextureID textureID, int width, int height, int textureFormat, int mipCount, int colorSpace,
                             int& tileWidth, int& tileHeight) override;
    void UploadSparseTextureTile(TextureID textureID, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                                 int rowPitch) override;
    void DeleteTexture(TextureID textureID) override;
    void SetTextureParams(TextureID textureID, TextureDimension dim, int filter, int wrap, int anisoLevel, float mipBias, bool hasMipMap,
                          int colorSpace, int shadowSamplingMode) override;
    void SetTextureName(TextureID textureID, const char* name) override;
    void RegisterNativeTexture(TextureID textureID, intptr_t nativeTexture, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID textureID) override;
    intptr_t GetNativeTexturePointer(TextureID textureID) override { return static_cast<intptr_t>(m_Textures.GetName(textureID)); }
    bool IsThreaded() const override { return false; }
    int  GetDefaultHDRRTFormat() const override;
    // Streaming chunks in shared buffers where the context maps ranges without waiting.
    DynamicVBO* CreateDynamicVBO() override;

    GpuProgram* CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                    const uint8_t* const paramsBuffers[kShaderStageCount]) override;
    // SetShaders, keeping the bound program's buffer for undoing per-renderer properties.
    void SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                             const uint8_t* const paramsBuffers[kShaderStageCount], const uint32_t paramsSizes[kShaderStageCount],
                             const ShaderStagePatches* const patches[kShaderStageCount]) override;
    // Writes the values' floats, vectors, matrices and textures into the active program.
    void SetMaterialPropertyValues(const GfxPropertyValues& values) override;
    // The active program's flag for the stage; false without one.
    bool IsShaderActive(int stage) const override;

    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t codeSize) override { return m_Compute.CreateProgram(code, codeSize); }
    void DestroyComputeProgram(ComputeProgramHandle& handle) override { m_Compute.DestroyProgram(handle); }
    void ResolveComputeProgramResources(ComputeProgramHandle handle, ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& constantBuffers,
                                        std::vector<ComputeShaderParam>& uniforms, bool update) override
    {
        m_Compute.ResolveProgramResources(handle, kernel, constantBuffers, uniforms, update);
    }
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles) override { m_Compute.CreateConstantBuffers(count, sizes, handles); }
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles) override { m_Compute.DestroyConstantBuffers(count, handles); }
    void UpdateComputeConstantBuffers(const ComputeConstantBufferUpdate& update) override { m_Compute.UpdateConstantBuffers(update); }
    void SetComputeUniformParam(ComputeProgramHandle program, const ComputeShaderParam& param, int byteCount, const void* data) override
    {
        m_Compute.SetUniformParam(program, param, byteCount, data);
    }
    void UpdateComputeResources(const ComputeDispatchResources& resources) override { m_Compute.UpdateResources(resources); }
    void DispatchComputeProgram(ComputeProgramHandle handle, int x, int y, int z) override { m_Compute.Dispatch(handle, x, y, z); }
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags) override { m_Compute.CreateBuffer(id, count, stride, flags); }
    void DestroyComputeBuffer(ComputeBufferID id) override { m_Compute.DestroyBuffer(id); }
    void SetComputeBufferData(ComputeBufferID id, const void* data, int size) override { m_Compute.SetBufferData(id, data, size); }
    void GetComputeBufferData(ComputeBufferID id, void* destination, int size) override { m_Compute.GetBufferData(id, destination, size); }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset) override
    {
        m_Compute.CopyBufferCount(source, destination, offset);
    }
    void SetRandomWriteTargetTexture(int index, TextureID textureID) override { m_Compute.SetRandomWriteTexture(index, textureID); }
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID bufferID) override { m_Compute.SetRandomWriteBuffer(index, bufferID); }
    void ClearRandomWriteTargets() override { m_Compute.ClearRandomWriteTargets(); }
    bool HasActiveRandomWriteTarget() const override { return m_Compute.HasActiveRandomWriteTarget(); }
    void DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType type, ComputeBufferID argumentsBuffer, int byteOffset) override;

    GPUSkinningInstance* CreateGPUSkinningInstance() override;
    void DeleteGPUSkinningInstance(GPUSkinningInstance* instance) override;
    void UpdateSkinSourceData(GPUSkinningInstance* instance, const Matrix4x4f* bones, int boneCount) override;
    void SkinOnGPU(GfxBuffer* source, int sourceOffset, GfxBuffer* skin, GPUSkinningInstance* instance, int vertexCount,
                   GfxBuffer* destination, int bonesPerVertex, uint32_t channels, bool runNow) override;

    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool SetActiveContext(void* context) override;
    // The context is destroyed: its framebuffers and vertex array are forgotten.
    void ForgetContext(const void* context) { m_Contexts.Forget(context); }
    // The default framebuffer's single draw buffer: the left back buffer for eye 0, else the right.
    void SetStereoTarget(int eye) override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;

    // Timer queries exist only where the capabilities have them.
    GfxTimerQuery* CreateTimerQuery() override;
    void DeleteTimerQuery(GfxTimerQuery* query) override;
    void BeginTimerQueries() override;
    void EndTimerQueries() override;
    void BeginProfileEvent(const char* name) override { m_Api.PushDebugGroup(name); }
    void EndProfileEvent() override { m_Api.PopDebugGroup(); }

    void* GetNativeGfxDevice() override { return &m_Api; }

    // When the context has smooth lines: turns them on or off.
    void SetAntiAliasedLines(bool enable);
    // The constant buffers of the programs' uniform blocks.
    ConstantBuffersGLES& GetConstantBuffers() { return m_ConstantBuffers; }
    ApiGLES& GetApi() { return m_Api; }
    // The GL buffer objects of the device's vertex and index buffers are gone (a lost context).
    void OnContextRecreated();

    // Binds the requested render targets and viewport when not yet done; every draw, clear and
    // read of the device comes through here first.
    void PrepareFramebuffer() { m_Framebuffers->Prepare(); }
    // The active target's pixels into a view (ReadbackImage's work, for callers without an image).
    bool ReadbackPixels(const GLImageView& image, int left, int bottom, int width, int height, int destX, int destY);
    // Copies (x, y, width, height) of the active target into the colour surface's texture at (0, 0).
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    TexturesGLES&    GetTextures() { return m_Textures; }
    ComputeGLES&     GetCompute() { return m_Compute; }
    SkinningGLES&    GetSkinning() { return m_Skinning; }
    FrameBufferGLES& GetFramebuffers() { return *m_Framebuffers; }

private:
    void ApplyScissor();
    // The active program's per-object matrices that depend on the dirty transform bits.
    void WriteInstanceMatrices(uint32_t dirty, const Matrix4x4f& worldView);
    void UpdateBackBufferSize();
    // Which render-texture formats GL image units can write (GraphicsCaps::supportsRandomWriteFormat).
    void FillRandomWriteFormats();
    // Makes the context table follow the context just made current.
    void SwitchContextTable(const void* key);
    static void ClearWithFullMasks(void* device, uint32_t clearFlags, const float color[4], float depth, int stencil);
    bool UploadTextureOfKind(TextureID textureID, int target, const uint8_t* data, int dataSize, int faceDataSize, int width,
                             int height, int depth, int textureFormat, int mipCount, int colorSpace);

    ApiGLES             m_Api;
    TexturesGLES        m_Textures{ m_Api };
    ContextTableGLES    m_Contexts{ m_Api, m_Textures };
    ComputeGLES         m_Compute{ m_Api, m_Textures };
    SkinningGLES        m_Skinning{ m_Api };
    FrameBufferGLES*    m_Framebuffers = nullptr;      // the current context's
    DeviceStateGLES     m_State;
    ConstantBuffersGLES m_ConstantBuffers;
    GlslProgramSharingGLES m_ProgramSharing;        // the linked programs its programs share
    VertexDeclarationCacheGLES m_VertexDeclarations;
    TimerQueriesGLES    m_TimerQueries{ m_Api };
    TransformState      m_Transform;
    uint32_t            m_TransformDirty;       // matrices to write to the program: 1 world, 2 view, 4 projection
    GlslGpuProgramGLES* m_ActiveProgram = nullptr;
    const GpuProgramParameters* m_ActiveParams = nullptr;
    MaterialPropertyOverride m_PropertyOverride;       // per-renderer values over the active program's
    uint32_t            m_ProgramMatricesDirty = 7;     // as m_TransformDirty, for the program made current
    RectInt             m_Viewport, m_ScissorRect;
    RectInt             m_AppliedScissor;
    bool                m_ScissorEnabled;
    bool                m_SRGBWriteRequested, m_SRGBWriteApplied;
    const DeviceRasterState* m_LastRasterState = nullptr;    // set last, with the bias and culling it was set under
    RenderSurfaceGLES   m_DefaultColor, m_DefaultDepth;
};

// A ready unified GL device of the level, or null (nothing left behind) when no context could be made.
GfxDevice* CreateGfxDeviceGLES(int level);
