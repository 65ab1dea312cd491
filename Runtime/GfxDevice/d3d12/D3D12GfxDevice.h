#pragma once

// The Direct3D 12 device (renderer kind 18). It records all GPU work into the submission's
// current command context, hands it to the queue whenever earlier work must reach the GPU, and
// ends each frame by presenting the swap chain and pacing the CPU against the frame fence
// (D3D12Submission.h). Render states come from the object caches, what the engine sets between
// draws lives in the resource-binding state, and the back-buffer surfaces are the swap chain's.
// Every operation runs on the one thread that drives the device.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MaterialPropertyOverride.h"
#include "Runtime/GfxDevice/d3d12/D3D12Compute.h"
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeap.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeviceObjectCaches.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceBindingState.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12SwapChain.h"
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"
#include "Runtime/GfxDevice/d3d12/TexturesD3D12.h"
#include "Runtime/GfxDevice/d3d12/TimerQueriesD3D12.h"
#include "Runtime/GfxDevice/d3d12/VertexDeclarationD3D12.h"

#include <functional>
#include <memory>

class D3D12GfxDevice : public GfxDevice, private D3D12BindableResources, private D3D12ProgramBindings
{
public:
    // On the device InitializeD3D12 made; IsValid tells whether its objects could be made.
    D3D12GfxDevice();
    ~D3D12GfxDevice() override;

    bool IsValid() const;

    void InvalidateState() override;
    // A native plug-in's command lists run after the work recorded so far, which is submitted
    // first, and find the resource states it left in the device-wide map; the device's state
    // stays as it was, recorded afresh into the next context.
    void BeforePluginRender() override;
    void AfterPluginRender() override {}
    // The work recorded so far is submitted before the job runs.
    void ExecuteAsync(void (*callback)(void*), void* data, JobFence dependsOn) override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;

    const DeviceBlendState*   CreateBlendState(const GfxBlendState& state) override    { return m_Caches.CreateBlendState(state); }
    const DeviceDepthState*   CreateDepthState(const GfxDepthState& state) override    { return m_Caches.CreateDepthState(state); }
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override { return m_Caches.CreateStencilState(state); }
    const DeviceRasterState*  CreateRasterState(const GfxRasterState& state) override  { return m_Caches.CreateRasterState(state); }
    void SetBlendState(const DeviceBlendState* state) override                          { m_Binding.SetBlendState(state); }
    void SetRasterState(const DeviceRasterState* state) override                        { m_Binding.SetRasterState(state); }
    void SetDepthState(const DeviceDepthState* state) override                          { m_Binding.SetDepthState(state); }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override      { m_Binding.SetStencilState(state, stencilRef); }
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override                                                  { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int mode) override                                            { m_ForceCullMode = mode; }
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override                                   { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override                                    { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override                              { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override                        { return m_DeviceProjection; }
    void SetOddNegativeScale(bool oddNegativeScale) override;

    void    SetViewport(const RectInt& rect) override                                   { m_Binding.SetViewport(rect); }
    RectInt GetViewport() const override                                                { return m_Binding.GetViewport(); }
    void    SetScissorRect(const RectInt& rect) override;
    void    DisableScissor() override;
    bool    IsScissorEnabled() const override                                           { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override                                             { return m_Scissor; }
    // Writes the per-object matrices the bound programs read into their constant buffers.
    void    BeforeDrawCall() override;

    IndexBuffer*  CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void  UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void  EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void  DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;

    // Compute (D3D12Compute.h).
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t codeSize) override { return m_Compute.CreateProgram(code, codeSize); }
    void DestroyComputeProgram(ComputeProgramHandle& handle) override                    { m_Compute.DestroyProgram(handle); }
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles) override
    {
        m_Compute.CreateConstantBuffers(count, sizes, handles);
    }
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles) override { m_Compute.DestroyConstantBuffers(count, handles); }
    void UpdateComputeConstantBuffers(const ComputeConstantBufferUpdate& update) override { m_Compute.UpdateConstantBuffers(update); }
    void UpdateComputeResources(const ComputeDispatchResources& resources) override      { m_Compute.UpdateResources(resources); }
    void DispatchComputeProgram(ComputeProgramHandle handle, int x, int y, int z) override { m_Compute.Dispatch(handle, x, y, z); }
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags) override { m_Compute.CreateBuffer(id, count, stride, flags); }
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, int size) override  { m_Compute.SetBufferData(id, data, size); }
    void GetComputeBufferData(ComputeBufferID id, void* destination, int size) override { m_Compute.GetBufferData(id, destination, size); }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset) override
    {
        m_Compute.CopyBufferCount(source, destination, offset);
    }
    const D3D12Compute& GetCompute() const                                              { return m_Compute; }
    // Random-write targets of pixel programs: the render texture's or compute buffer's view at
    // the index (a program's u<index>) of the next draws' random-write table, until cleared.
    void SetRandomWriteTargetTexture(int index, TextureID texture) override              { m_Binding.SetRandomWriteTargetTexture(index, texture); }
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override           { m_Binding.SetRandomWriteTargetBuffer(index, static_cast<int>(buffer)); }
    void ClearRandomWriteTargets() override                                               { m_Binding.ClearRandomWriteTargets(); }
    bool HasActiveRandomWriteTarget() const override                                      { return m_Binding.HasRandomWriteTargets(); }

    GpuProgram* CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output) override;
    // Unbinds the program and hands it to the deferred release with the frame's fence value.
    void DestroyGpuProgram(GpuProgram* program) override;
    bool IsShaderActive(int stage) const override;
    void SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                    const uint8_t* const paramsBuffers[kShaderStageCount]) override;
    // The same, each stage's values kept as its pass's, which a renderer's own values are laid
    // over and which come back for the parameters a later renderer's values leave out.
    void SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                             const uint8_t* const paramsBuffers[kShaderStageCount], const uint32_t paramsSizes[kShaderStageCount],
                             const ShaderStagePatches* const patches[kShaderStageCount]) override;
    // A renderer's own values (floats, vectors, matrices, textures) over those of every bound
    // stage's program with the same names, for the draws until the next programs are set.
    void SetMaterialPropertyValues(const GfxPropertyValues& values) override;

    // Draws record into the current context; without a vertex and a pixel program, or when the
    // pipeline cannot be made, nothing is drawn. With a hull or domain program strip ranges are
    // skipped: they have no patch form.
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    void DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount) override;
    // One draw whose vertex count, instance count, first vertex and first instance are the four
    // words at the byte offset of the compute buffer. An id that names no buffer draws nothing;
    // an offset whose arguments are not four aligned words inside the buffer is refused with an
    // error.
    void DrawNullGeometryIndirect(GfxPrimitiveType type, ComputeBufferID argumentsBuffer, int byteOffset) override;
    // One range drawn from the views (the dynamic geometry's upload memory); its first index is
    // the range's byte offset / 2 within the index view.
    void DrawBufferViews(const D3D12_VERTEX_BUFFER_VIEW* streams, int streamCount, const D3D12_INDEX_BUFFER_VIEW* indices,
                         const DrawBuffersRange& range, VertexDeclaration* declaration);
    DynamicVBO* CreateDynamicVBO() override;

    // GPU skinning (D3D12Skinning.h): a point draw of the skinning program for the channels and
    // bone count writes the skinned vertices into a random-write destination buffer.
    GPUSkinningInstance* CreateGPUSkinningInstance() override;
    void DeleteGPUSkinningInstance(GPUSkinningInstance* instance) override;
    void UpdateSkinSourceData(GPUSkinningInstance* instance, const Matrix4x4f* bones, int boneCount) override;
    void SkinOnGPU(GfxBuffer* source, int sourceOffset, GfxBuffer* skin, GPUSkinningInstance* instance, int vertexCount,
                   GfxBuffer* destination, int bonesPerVertex, uint32_t channels, bool runNow) override;

    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    // Copies the active depth surface into the depth surface's texture; surfaces that differ in
    // format, size or samples are refused with an error.
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int  GetActiveRenderTargetCount() const override                                    { return m_ActiveColorCount; }
    int  RenderSurfaceStructMemorySize(bool) const override                             { return sizeof(RenderSurfaceD3D12); }
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const override;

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
    void DeleteTexture(TextureID textureID) override;
    intptr_t GetNativeTexturePointer(TextureID textureID) override;
    TexturesD3D12& GetTextures()                                                        { return m_Textures; }
    bool IsThreaded() const override                                                    { return false; }

    void BeginFrame() override                                                          { m_InsideFrame = true; }
    void EndFrame() override                                                            { m_InsideFrame = false; }
    void PresentFrame() override;
    bool IsValidState() override                                                        { return true; }
    void FinishRendering() override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;
    // Copies the rectangle (bottom-up) of the active colour target to the origin of the surface's
    // texture, a multisampled target resolved first; into a texture of another texel size the
    // rectangle is drawn, stretched over the whole texture. A rectangle outside the target, or a
    // texture too small for its copy, is refused with an error.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;

    // Timer queries (TimerQueriesD3D12.h), where the capabilities have them.
    GfxTimerQuery* CreateTimerQuery() override;
    void DeleteTimerQuery(GfxTimerQuery* query) override;
    void BeginTimerQueries() override;
    void EndTimerQueries() override;
    // Named events on the current command list, for graphics debuggers.
    void BeginProfileEvent(const char* name) override;
    void EndProfileEvent() override;
    // The work recorded so far is submitted, then the notification goes to the task executor.
    void ProfileControl(GfxProfilerCommand kind, int value) override;

    void* GetNativeGfxDevice() override;

    // The screen code's entries for the main window (SetD3D12VideoMode, ResizeD3D12SwapChain).
    bool SetVideoMode(void* window, int screenWidth, int screenHeight, int width, int height, int refreshRate, bool fullscreen, bool stereo,
                      int syncInterval, int antiAliasing);
    void ResizeSwapChain(int width, int height);

    const D3D12DeviceObjectCaches& GetCaches() const                                    { return m_Caches; }
    D3D12SwapChain&  GetSwapChain()                                                     { return *m_SwapChain; }
    D3D12Submission& GetSubmission()                                                    { return *m_Submission; }
    const D3D12TimerQueries& GetTimerQueries() const                                    { return m_TimerQueries; }
    const D3D12ConstantBufferManager& GetConstantBuffers() const                        { return m_ConstantBuffers; }

private:
    bool FindTexture(TextureID texture, D3D12BindableResource& found) override;
    bool FindComputeBuffer(int buffer, D3D12BindableResource& found) override;
    // A program's texture and buffer bindings, after its constant-buffer values, into the
    // binding state of its stage; values that bind more than the program declares are refused
    // (logged).
    void BindProgramResources(ShaderType stage, const GpuProgramParameters& params, const uint8_t* bindings) override;

    // The wanted state of a draw of the declaration and primitive type applied to the context;
    // false when the draw must be skipped.
    bool PrepareDraw(D3D12CommandContext& context, VertexDeclaration* declaration, int primitiveType);
    bool IsTessellating() const;
    void CountDraw(int type, int count, int vertices, bool firstOfBatch);
    // Records the range's draw after its topology; false when it is skipped.
    bool RecordRange(D3D12CommandContext& context, const DrawBuffersRange& range, bool indexed, VertexDeclaration* declaration);

    void UseBackBufferSurfaces();
    // Before other targets are bound: the mipmaps of each bound auto-mipmapped surface that the
    // setup does not bind again.
    void GenerateMipsOfLeavingTargets(const GfxRenderTargetSetup& setup);
    // Draws each level of the face of a mipmapped colour surface from the level above it.
    void GenerateRenderTextureMips(const RenderSurfaceD3D12& surface, int face);
    // Draws the texture of the view, between the texture coordinates, over the whole surface.
    void BlitToSurface(const RenderSurfaceD3D12& destination, float leftU, float bottomV, float rightU, float topV,
                       D3D12_CPU_DESCRIPTOR_HANDLE view, ID3D12Resource* viewResource);
    // Draws the rectangle (bottom-up) of the source, the active surface's texture or its resolve,
    // over the whole destination.
    void DrawGrab(const RenderSurfaceD3D12& active, ID3D12Resource* source, const RenderSurfaceD3D12& destination, int x, int y, int width,
                  int height);
    // Applies the blit programs' draw state into level `level` of the face of the target, the view
    // (of a 2D texture, or of one slice of an array) read by the pixel program, its resource, when
    // given, moved to a readable state.
    bool ApplyBlitState(D3D12CommandContext& context, const RenderSurfaceD3D12& target, int level, int face, bool sRGBWrite, bool arrayView,
                        D3D12_CPU_DESCRIPTOR_HANDLE view, ID3D12Resource* viewResource);
    void ReleaseSurfaceViews(RenderSurfaceD3D12& surface);
    void RebindTargets();
    // Copies the rectangle (bottom-up) of the active colour target's current face and level (the
    // level's size bounding it) into read-back memory, a multisampled target resolved first, and hands each of its rows as 8-bit RGBA, the bottom
    // one first, to the function; false (logged) when the target cannot be read. Half- and
    // single-float targets are read only with floats.
    bool ReadActiveTarget(int left, int bottom, int width, int height, bool floats,
                          const std::function<void(int row, const uint8_t* rgba)>& row);

    D3D12ResourceStates&                 m_States;
    D3D12DeviceObjectCaches              m_Caches;
    D3D12ConstantBufferManager           m_ConstantBuffers;
    std::unique_ptr<D3D12Submission>     m_Submission;
    D3D12TimerQueries                    m_TimerQueries;
    D3D12DescriptorHeap                  m_RenderTargetViews;
    D3D12DescriptorHeap                  m_DepthStencilViews;
    D3D12CpuDescriptorAllocator          m_Views;
    D3D12CpuDescriptorAllocator::Descriptor m_NullConstantBufferView;
    D3D12CpuDescriptorAllocator::Descriptor m_NullTextureView;
    D3D12CpuDescriptorAllocator::Descriptor m_NullBufferView;
    D3D12CpuDescriptorAllocator::Descriptor m_NullUnorderedAccessView;
    TexturesD3D12                        m_Textures;
    bool                                 m_SamplersMade;
    D3D12ContextResources                m_ContextResources;
    D3D12ResourceBindingState            m_Binding;
    D3D12Compute                         m_Compute;
    ID3D12CommandSignature*              m_DrawIndirectSignature;
    std::unique_ptr<D3D12SwapChain>      m_SwapChain;
    VertexDeclarationCacheD3D12          m_VertexDeclarations;
    D3D12StageProgram                    m_Programs[kD3D12StageCount];
    MaterialPropertyOverride             m_PropertyOverrides[kD3D12StageCount];

    Matrix4x4f         m_World, m_View, m_Projection, m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    mutable bool       m_WorldViewDirty;
    RectInt            m_Scissor;
    bool               m_ScissorEnabled;
    bool               m_Wireframe;
    bool               m_SRGBWrite;
    RenderSurfaceHandle m_ActiveColor[GfxRenderTargetSetup::kMaxColorTargets];
    RenderSurfaceHandle m_ActiveDepth;
    int                m_ActiveColorCount;
    int                m_ActiveMip;
    int                m_ActiveFace;
};

// The device of the process; null before creation and after destruction.
D3D12GfxDevice* GetCurrentD3D12Device();
