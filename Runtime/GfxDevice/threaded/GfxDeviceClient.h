#pragma once

// The recording device: the GfxDevice the main thread renders through when device creation asks
// for a client. Each call is either recorded as a command into the stream that the render
// thread's worker replays on the real device, or made on the real device directly, on the calling
// thread. Operations gated S are recorded while serializing (a render thread exists and the main
// thread does not hold thread ownership); those gated T whenever a render thread exists. The
// client keeps every piece of state callers read back, so no getter waits for the render thread,
// and hands out its own records for device objects (GfxClientRecords.h).

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TransformState.h"
#include "Runtime/GfxDevice/threaded/GfxClientRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>

class GfxDeviceWorker;
namespace FrameDebugger { struct DeviceTargets; }

class GfxClientDevice : public GfxDevice
{
public:
    // threaded: a render thread reads the stream, a ring of queueSize bytes. flags: the creation
    // flags (GfxDeviceCreationFlags); without kGfxCreateClientOnly and kGfxCreateUnpublished a
    // worker is made.
    GfxClientDevice(bool threaded, uint32_t flags, uint32_t queueSize);
    // Releases the shared resources through the client; a threaded client with a real device
    // writes the quit command and waits for its answer; then the worker and the real device go.
    ~GfxClientDevice() override;

    // Binds the real device (null: none) and fills the precomputed state tables from it.
    void SetRealGfxDevice(GfxDevice* device);
    GfxDevice*       GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const     { return m_Worker; }
    ThreadedStreamBuffer& GetCommandQueue() { return m_CommandQueue; }
    // The stream commands go to now: the command queue, or the recording's stream.
    ThreadedStreamBuffer& GetCurrentStream() { return *m_Queue; }
    bool IsSerializing() const { return m_Serialize; }
    // Makes everything written so far readable by the worker.
    void SubmitCommands();
    // Wakes the worker when it sleeps on the stream; publishes nothing.
    void FlushCommands();

    // --- GfxDevice ---
    void InvalidateState() override;
    void BeforePluginRender() override {}
    void AfterPluginRender() override {}
    int  GetContextLevel() const override;
    void SetMaxBufferedFrames(int frames) override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void BlendBarrier() override;

    const DeviceBlendState*   CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState*   CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState*  CreateRasterState(const GfxRasterState& state) override;
    void SetUserStencilBits(int bits) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_Transform.world; }
    const Matrix4x4f& GetViewMatrix() const override { return GetBuiltinParamValues().GetMatrixParam(kShaderMatView); }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Transform.projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return GetBuiltinParamValues().GetMatrixParam(kShaderMatProj); }
    void SetOddNegativeScale(bool oddNegativeScale) override;

    void    SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void    SetScissorRect(const RectInt& rect) override;
    void    DisableScissor() override;
    bool    IsScissorEnabled() const override { return m_ScissorState == 1; }
    RectInt GetScissorRect() const override { return m_ScissorRect; }

    IndexBuffer*  CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void  UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void  EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void  DeleteBuffer(GfxBuffer* buffer) override;
    void  SetBufferName(GfxBuffer* buffer, const char* name) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    // Only the tiled-GPU bookkeeping of the active targets (TiledGPUWarnings.h), while frame
    // statistics are recorded; the real device applies its state when it draws.
    void BeforeDrawCall() override;
    void ImmediateEnd() override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override;
    void ResetDynamicVBs(int frameParity) override;
    // With a render thread a ThreadedDynamicVBO, else the base's buffer over the client's buffers.
    DynamicVBO* CreateDynamicVBO() override;
    // The commands of ThreadedDynamicVBO.
    void WriteDynamicVBOChunk(int stride, int vertexCount, int indexCount, int renderMode, const DynamicVBOChunkHandle& handle,
                              const void* vertices, const uint16_t* indices);
    void WriteDynamicVBODraw(const ChannelAssigns& channels, const struct DynamicVBODrawCommand& draw);

    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void SetRenderSurfaceHint(RenderSurfaceHandle surface, int hint, int value) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void MarkActiveRenderTargetsRestoreExpected() override;
    RenderSurfaceBase* MarkRenderSurfaceRestoreExpected(RenderSurfaceBase* surface) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return RenderSurfaceHandle(m_ActiveDepthSurface); }
    int  GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    int  GetActiveRenderTargetWidth() const override;
    int  GetActiveRenderTargetHeight() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    int  RenderSurfaceStructMemorySize(bool) const override { return sizeof(ClientRenderSurface); }
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const override;
    bool IsRenderTargetSizeSupported(int width, int height, int renderTextureFormat, int samples) const override;

    void RegisterNativeTexture(TextureID textureID, intptr_t nativeTexture, TextureDimension dim) override;
    void UnregisterNativeTexture(TextureID textureID) override;
    void UploadTexture2D(TextureID textureID, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                         int textureFormat, int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace) override;
    void UploadTextureCube(TextureID textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int textureFormat,
                           int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID textureID, const uint8_t* data, int dataSize, int width, int height, int depth, int textureFormat,
                         int mipCount, uint32_t uploadFlags) override;
    void CreateSparseTexture(TextureID textureID, int width, int height, int textureFormat, int mipCount, int colorSpace,
                             int& tileWidth, int& tileHeight) override;
    void UploadSparseTextureTile(TextureID textureID, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                                 int rowPitch) override;
    void UploadTextureSubData2D(TextureID textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height,
                                int textureFormat, int colorSpace) override;
    void DeleteTexture(TextureID textureID) override;
    void SetTextureParams(TextureID textureID, TextureDimension dim, int filter, int wrap, int anisoLevel, float mipBias, bool hasMipMap,
                          int colorSpace, int shadowSamplingMode) override;
    void SetTextureName(TextureID textureID, const char* name) override;
    bool IsThreaded() const override;

    GpuProgram* CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void DestroySubProgram(Tintforge::SubProgram* subProgram) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    // Without sizes the parameter buffers cannot be copied into the stream: serializing, the call
    // is refused with an error.
    void SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                    const uint8_t* const paramsBuffers[kShaderStageCount]) override;
    void SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                             const uint8_t* const paramsBuffers[kShaderStageCount], const uint32_t paramsSizes[kShaderStageCount],
                             const ShaderStagePatches* const patches[kShaderStageCount]) override;
    // The values are copied into the command stream (a recorded list replays them as they were).
    void SetMaterialPropertyValues(const GfxPropertyValues& values) override;
    // Whether the last shader set-up (or display list called) has a program for the stage.
    bool IsShaderActive(int stage) const override { return stage >= 0 && stage < kShaderStageCount && m_StageActive[stage]; }
    void SetActiveShaderStages(const bool stages[kShaderStageCount]);

    // --- Display lists (ThreadedDisplayList.h): one level of recording ---
    bool BeginRecording() override;
    bool EndRecording(GfxDisplayList** list, const DisplayListValueSource* values) override;
    bool IsRecording() const override { return m_RecordingDepth != 0; }
    // A call of list: recorded into the current stream with its values, or, without a render
    // thread, its values written in place and the list replayed on this thread.
    void CallDisplayList(ThreadedDisplayList& list, const DisplayListValueSource* values);

    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    int  GetPresentDelay() const override { return m_Threaded ? 1 : 0; }
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    // 0 without a render thread; else the new fence, passed once the worker reaches it.
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() const { return m_Threaded ? m_CurrentCPUFence.load() + 1 : 0; }
    // Waits until the worker passed the fence; a fence never handed out, or more than 2^31
    // fences old, is logged and not waited for.
    void     WaitOnCPUFence(uint32_t fence) override;

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override;

    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndClientFrameStats() override;
    // The client's numbers and the real device's are saved and restored together.
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;
    // Counted where the draws run: the device part of the statistics is the real device's.
    void AddSetPassCall() override;
    void AddStaticBatchStats(int primitives, int vertices, int drawCalls) override;
    void AddDynamicBatchStats(int primitives, int vertices, int drawCalls) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    void BeginProfileEvent(const char* name) override;
    void EndProfileEvent() override;
    void ProfileControl(GfxProfilerCommand kind, int value) override;
    // A ThreadedTimerQuery; null when the capabilities have no timer queries.
    GfxTimerQuery* CreateTimerQuery() override;
    void DeleteTimerQuery(GfxTimerQuery* query) override;
    // A timer-query command with its record (and, for kGfxCmd_GetTimerQueryElapsed, its
    // TimerQueryElapsedFlags), written whenever a render thread exists; with kTimerQueryReply it
    // waits for the worker's answer.
    void WriteTimerQueryCommand(GfxCommand command, struct TimerQueryRecord* record, uint32_t flags);
    void BeginTimerQueries() override;
    void EndTimerQueries() override;

    // Compute: operations that hand over the caller's memory or answer a result run on the render
    // thread while this thread waits; the others are recorded.
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t codeSize) override;
    void DestroyComputeProgram(ComputeProgramHandle& handle) override;
    void ResolveComputeProgramResources(ComputeProgramHandle handle, ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& constantBuffers,
                                        std::vector<ComputeShaderParam>& uniforms, bool update) override;
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles) override;
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles) override;
    void UpdateComputeConstantBuffers(const ComputeConstantBufferUpdate& update) override;
    void SetComputeUniformParam(ComputeProgramHandle program, const ComputeShaderParam& param, int byteCount, const void* data) override;
    void UpdateComputeResources(const ComputeDispatchResources& resources) override;
    void DispatchComputeProgram(ComputeProgramHandle handle, int x, int y, int z) override;
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    void SetComputeBufferData(ComputeBufferID id, const void* data, int size) override;
    void GetComputeBufferData(ComputeBufferID id, void* destination, int size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID textureID) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID bufferID) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override { return m_HighestRandomWrite != -1; }
    void DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType type, ComputeBufferID argumentsBuffer, int byteOffset) override;

    // None without the device's GPU skinning (the renderer then skins on the CPU).
    GPUSkinningInstance* CreateGPUSkinningInstance() override;
    void DeleteGPUSkinningInstance(GPUSkinningInstance* instance) override;
    void UpdateSkinSourceData(GPUSkinningInstance* instance, const Matrix4x4f* bones, int boneCount) override;
    void SkinOnGPU(GfxBuffer* source, int sourceOffset, GfxBuffer* skin, GPUSkinningInstance* instance, int vertexCount,
                   GfxBuffer* destination, int bonesPerVertex, uint32_t channels, bool runNow) override;

    int      GetDefaultRTFormat() const override;
    int      GetDefaultHDRRTFormat() const override;
    void*    GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID textureID) override;
    void     InsertCustomMarker(int eventID) override;
    void     InsertCustomMarkerCallback(void (*callback)(int), int eventID) override;
    intptr_t VRDeviceRenderEventA(int value) override;
    intptr_t VRDeviceRenderEventB(int value) override;
    intptr_t VRDeviceRenderEventC(int value) override;
    int  GetActiveGPUCount() const override;
    int  GetActiveGPUIndex() const override { return m_ActiveGPUIndex; }
    bool SetDisplayTarget(int index) override;
    bool SetActiveContext(void* context) override;
    void SetStereoTarget(int eye) override;

private:
    struct DescriptionLess
    {
        template <typename T>
        bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
    };

    template <typename T>
    void Write(const T& value)
    {
        m_Queue->WriteValueType(value);
        CountWritten(sizeof(T));
    }
    void WriteBytes(const void* data, uint32_t size)
    {
        m_Queue->WriteBytes(data, size);
        CountWritten(size);
    }
    // Publishes once a quarter of the ring is written but unpublished, so that a writer waiting
    // for space always waits for bytes the reader can see.
    void CountWritten(uint32_t size)
    {
        m_UnsubmittedBytes += (size + 3) & ~3u;
        if (m_UnsubmittedBytes > m_CommandQueue.GetBufferSize() / 4 && m_Threaded && m_Queue == &m_CommandQueue)
            SubmitCommands();
    }
    // Operations that wait for the render thread, or whose effect must not repeat, go to the
    // command queue even while recording: for its lifetime the writer writes there, serializing
    // as it did before the recording.
    class CommandQueueScope;
    // A recorded operation cannot be replayed: the recording gives no list.
    void MarkRecordingUnreplayable();
    // The command's identifier, after the size check of the one before it when checks are on.
    void WriteCommand(int32_t command)
    {
        if (kGfxCheckCommandSizes)
        {
            Write(static_cast<int32_t>(kGfxCmd_CheckCommandSize));
            Write(m_Queue->TakeWriterTally());
        }
        Write(command);
    }
    void WriteFlag(bool value) { Write(static_cast<int32_t>(value ? 1 : 0)); }
    // A name's characters with their terminator, after their count (null: an empty name): the
    // caller's text may be gone or changed before the render thread runs the command.
    void WriteName(const char* name);
    // A bulk block: its address when byPointer, the chunked transfer when larger than half the
    // ring, else copied into the stream between two publications.
    void WriteBulkData(const void* data, uint32_t size, bool byPointer);
    void WaitForSignal();
    void PresentToDisplays();
    // The frame debugger's event of a recorded operation; false when it drops the operation.
    FrameDebugger::DeviceTargets FrameDebuggerTargets() const;
    bool FrameDebuggerKeeps(int eventKind, int vertices, int indices) const;

    template <typename Record, typename Description, typename Map>
    Record* FindOrAddState(Map& map, const Description& description, bool& added);

    ClientBlendState    m_BlendStateByWriteMask[16];
    ClientDepthState    m_DepthStateTable[18];
    ClientRasterState   m_RasterStateByCull[3];
    uint32_t            m_CreationFlags;
    GfxDeviceWorker*    m_Worker;
    GfxDevice*          m_RealDevice;
    bool                m_Threaded;
    bool                m_Serialize;
    ThreadedStreamBuffer m_CommandQueue;
    ThreadedStreamBuffer* m_Queue;              // the command queue, or the recording's stream
    DisplayListContext  m_Recording;
    int                 m_RecordingDepth;       // 0 or 1
    bool                m_SavedSerialize;       // m_Serialize before the recording began
    bool                m_StageActive[kShaderStageCount];
    uint32_t            m_UnsubmittedBytes;
    std::map<GfxBlendState, ClientBlendState*, DescriptionLess>     m_BlendStates;
    std::map<GfxStencilState, ClientStencilState*, DescriptionLess> m_StencilStates;
    std::map<GfxRasterState, ClientRasterState*, DescriptionLess>   m_RasterStates;
    std::map<VertexChannelsLayout, ClientVertexDeclaration*, VertexChannelsLayoutLess> m_VertexDeclarations;
    TransformState      m_Transform;            // the view and device projection live in the built-in values
    RectInt             m_Viewport;
    RectInt             m_ScissorRect;
    int                 m_ScissorState;         // -1 unknown, 0 disabled, 1 enabled
    RenderSurfaceBase*  m_ActiveColorSurfaces[GfxRenderTargetSetup::kMaxColorTargets];
    RenderSurfaceBase*  m_ActiveDepthSurface;
    int                 m_ActiveColorCount;
    int                 m_ThreadOwnershipCount;
    std::atomic<uint32_t> m_CurrentCPUFence;   // inserted on the main thread, read by a waiting thread
    int                 m_ActiveGPUIndex;
    uint32_t            m_PresentCount;
    bool                m_PresentPending;
    bool                m_Wireframe;
    bool                m_SRGBWrite;
    ClientRenderSurface m_BackBufferColorRecord;
    ClientRenderSurface m_BackBufferDepthRecord;
    int                 m_HighestRandomWrite = -1;   // the client's mirror of the random-write slots
};

// Makes a client over a real device made elsewhere (null with kGfxCreateClientOnly): starts its
// worker, with a render thread when flags ask for one and kGfxCreateWorkerNotStarted is clear.
// Sets the threading mode; prints "GfxDevice: creating device client; threaded=N".
GfxClientDevice* CreateGfxClientDeviceWithRealDevice(GfxDevice* realDevice, uint32_t flags,
                                                     uint32_t queueSize = kGfxCommandQueueSize);
// The device of one kind as the flags ask: the real device alone (kGfxCreateDirect) or a client
// whose worker creates it; null when the kind cannot be made. Device selection calls it.
GfxDevice* CreateThreadedClientGfxDevice(int renderer, uint32_t flags);
