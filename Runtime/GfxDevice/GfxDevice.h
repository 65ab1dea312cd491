#pragma once

// The graphics device: the one interface through which the engine renders. The base keeps the
// state every back end shares (render flags, back-buffer surfaces, texture identifiers) and
// implements the operations that do not need an API; the pure ones are each back end's. The
// current device is also the profiler's device (GPU timer queries and profiler commands).

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Profiler/ProfilerGPUDevice.h"

#include <cstdint>

namespace Tintforge { class SubProgram; }
class ChannelAssigns;
class ShaderPropertySheet;
class CreateGpuProgramOutput;
class DisplayListValueSource;
class DynamicVBO;
class GfxDisplayList;
class GpuProgram;
class GpuProgramParameters;
class GPUSkinningInstance;
class ImageReference;
class ImmediateModeState;
class VertexDeclaration;
struct GfxPropertyValues;
struct ShaderStagePatches;
struct VertexChannelsLayout;

// The renderer kinds, as the build settings' graphics API list stores them. The kinds this player
// does not name exist for other platforms and never create here.
enum GfxDeviceRenderer
{
    kGfxRendererOpenGL = 0,         // legacy desktop OpenGL
    kGfxRendererD3D9 = 1,
    kGfxRendererD3D11 = 2,
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererOpenGLCore = 17,
    kGfxRendererD3D12 = 18,
    kGfxRendererCount = 21,         // kinds 0 .. 20 have names
};

class GfxDevice : public ProfilerGPUDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();

    // --- Lifetime, plug-in hooks and device-wide settings ---

    // Forgets every cached render state; the base clears the backface mode and the forced cull.
    virtual void InvalidateState();
    virtual void BeforePluginRender() { InvalidateState(); }   // a native plug-in renders next
    virtual void AfterPluginRender() { InvalidateState(); }    // a native plug-in rendered
    virtual int  GetContextLevel() const { return 0; }         // the GL context level; 0 off GL
    virtual void SetMaxBufferedFrames(int frames) { m_MaxBufferedFrames = frames; }
    // Clears the active targets' colour, depth and stencil (GfxClearFlags).
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool invert) { m_InvertProjectionMatrix = invert; }
    virtual void BlendBarrier() {}

    // --- Render state: one object per distinct description ---

    virtual const DeviceBlendState*   CreateBlendState(const GfxBlendState& state) = 0;
    virtual const DeviceDepthState*   CreateDepthState(const GfxDepthState& state) = 0;
    virtual const DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual const DeviceRasterState*  CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    // Bits the deferred render loops add to their stencil reference.
    virtual void SetUserStencilBits(int bits) { m_UserStencilBits = bits; }
    virtual void SetSRGBWrite(bool enable) = 0;     // linear-to-sRGB conversion on write
    virtual bool GetSRGBWrite() const = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetForceCullMode(int mode) = 0;    // -1: each pass's own
    virtual void SetWireframe(bool wire) = 0;
    virtual bool GetWireframe() const = 0;

    // --- Transforms ---

    // SetWorldMatrix, then the odd-negative-scale flag from bit 2 of the transform type.
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType);
    // SetWorldMatrixAndType with the world matrix's inverse (its Invert_Full) that the caller keeps:
    // a device writing the world-to-object matrix takes it instead of inverting at every draw.
    // The base drops the inverse.
    virtual void SetWorldMatrices(const Matrix4x4f& world, const Matrix4x4f& worldToObject, int transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    // A GL-convention projection in the device's convention: unchanged for GL texture
    // coordinates; else row 1 negated when inverted, then depth mapped from [-w, w] to [0, w].
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLTextureCoords, bool invertY) const;
    virtual void SetOddNegativeScale(bool oddNegativeScale) = 0;

    // --- Viewport and scissor ---

    virtual void    SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void    SetScissorRect(const RectInt& rect) = 0;
    virtual void    DisableScissor() = 0;
    virtual bool    IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // --- Buffers ---

    // A new buffer, linked into the device's list; the base makes none.
    virtual IndexBuffer*  CreateIndexBuffer() { return nullptr; }
    virtual VertexBuffer* CreateVertexBuffer() { return nullptr; }
    // (Re)creates and fills a buffer.
    virtual void  UpdateBuffer(GfxBuffer* /*buffer*/, GfxBufferMode, int /*usage*/, int /*size*/, const void* /*data*/, uint32_t /*flags*/) {}
    virtual void* BeginBufferWrite(GfxBuffer* /*buffer*/, size_t /*offset*/, size_t /*size*/) { return nullptr; }
    virtual void  EndBufferWrite(GfxBuffer* /*buffer*/, size_t /*bytesWritten*/) {}
    virtual void  DeleteBuffer(GfxBuffer* /*buffer*/) {}
    // A name debugging tools show for the buffer; the base keeps none.
    virtual void  SetBufferName(GfxBuffer* /*buffer*/, const char* /*name*/) {}

    // --- Vertex input ---

    // The device's declaration for a channel layout; the base has none.
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout&) { return nullptr; }
    virtual void BeforeDrawCall() = 0;              // applies pending state before a draw
    // Draws ranges of indexed primitives (an index buffer given) or of vertices; the base draws
    // nothing.
    virtual void DrawBuffers(GfxBuffer* /*indexBuffer*/, const VertexStreamSource* /*streams*/, int /*streamCount*/,
                             const DrawBuffersRange* /*ranges*/, int /*rangeCount*/, VertexDeclaration* /*declaration*/,
                             const ChannelAssigns& /*channels*/) {}
    // Draws vertexCount vertices of the kind (GfxPrimitiveType), instanceCount times, with no
    // vertex input: the shader makes them from the vertex and instance IDs. The base draws nothing.
    virtual void DrawNullGeometry(GfxPrimitiveType /*type*/, int /*vertexCount*/, int /*instanceCount*/) {}

    // --- Dynamic geometry ---

    // The device's dynamic vertex buffer; the base makes one that gives each chunk a buffer of
    // its own.
    virtual DynamicVBO* CreateDynamicVBO();
    // Starts a new frame of the dynamic vertex buffer (the frame number's parity), when it exists.
    virtual void ResetDynamicVBs(int frameParity);
    // Made on first use through CreateDynamicVBO.
    DynamicVBO& GetDynamicVBO();
    void DeleteDynamicVBO();

    // --- Geometry jobs (GeometryJobs.h) ---

    // A new fence for a geometry job; pending until put.
    GeometryJobFence CreateGeometryJobFence() { return m_PendingGeometryFences.CreateID(); }
    virtual void ScheduleGeometryJobs(JobFunc function, const GeometryJobInstruction* instructions, int count);
    virtual void ScheduleDynamicVBOGeometryJobs(JobFunc function, const GeometryJobInstruction* instructions, int count,
                                                GfxPrimitiveType topology, DynamicVBOChunkHandle* chunk);
    // Waits for the fence's job and finishes its writes; nothing for a fence not pending.
    virtual void PutGeometryJobFence(GeometryJobFence fence);
    virtual void PutAllGeometryJobFence();
    // Calls callback(data) on this thread once the group is done.
    virtual void ExecuteAsync(void (*callback)(void*), void* data, JobFence dependsOn);

    // --- Immediate mode: the device's ImmediateModeState (ImmediateMode.h) ---

    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    // channels null: the immediate vertex layout's own slots.
    virtual void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels);
    virtual void ImmediateEnd();
    // A built-in shape (ImmediateShapeType: 0 cube, 1 dodecahedron) drawn through the above.
    virtual void ImmediateShape(float x, float y, float z, float size, int shape);

    // --- Render targets and surfaces ---

    virtual void SetRenderTargets(const GfxRenderTargetSetup& setup) = 0;
    // A surface record filled with the arguments; when the API surface cannot be made the record
    // still comes back, with RenderSurfaceBase::kFlagCreationFailed set.
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int depth,
                                                         TextureDimension dim, int renderTextureFormat, uint32_t createFlags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                         TextureDimension dim, DepthBufferFormat depthFormat, uint32_t createFlags);
    // Frees a surface and clears the handle; a back-buffer surface stays, and so does the handle.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& handle);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    // Copies the active depth into the depth surface's texture over the depth surface's size, so
    // that shaders can read the scene's depth; color is the colour surface drawn with it. The base
    // copies nothing.
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle /*color*/, RenderSurfaceHandle /*depth*/) {}
    // Two values about how the surface is used next; no back end of this player reads them.
    virtual void SetRenderSurfaceHint(RenderSurfaceHandle /*surface*/, int /*hint*/, int /*value*/) {}
    // A name debugging tools show for the surface's API object; the base keeps none.
    virtual void SetRenderSurfaceName(RenderSurfaceBase* /*surface*/, const char* /*name*/) {}
    // Copies the rectangle of the active colour target into the colour surface's texture, at its
    // origin (grab passes). The base copies nothing.
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle /*color*/, RenderSurfaceHandle /*depth*/, int /*x*/, int /*y*/,
                                       int /*width*/, int /*height*/) {}
    // The contents of the active targets (or of one surface) will be restored by the caller: a
    // device that warns about tiled-GPU loads stops tracking them. The base tracks nothing.
    virtual void MarkActiveRenderTargetsRestoreExpected() {}
    virtual RenderSurfaceBase* MarkRenderSurfaceRestoreExpected(RenderSurfaceBase* surface) { return surface; }
    // Whether the GPU renders in tiles, loading a target's old contents when they were neither
    // cleared nor discarded. No back end of this player sets it.
    virtual bool IsTiledGPU() const { return false; }
    virtual void DiscardContents(RenderSurfaceHandle& handle) = 0;
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int  GetActiveRenderTargetCount() const = 0;
    virtual int  GetActiveRenderTargetWidth() const { return GetActiveRenderColorSurface(0).object->width; }
    virtual int  GetActiveRenderTargetHeight() const { return GetActiveRenderColorSurface(0).object->height; }
    virtual RenderSurfaceHandle GetBackBufferColorSurface() const { return RenderSurfaceHandle(m_BackBufferColor); }
    virtual RenderSurfaceHandle GetBackBufferDepthSurface() const { return RenderSurfaceHandle(m_BackBufferDepth); }
    // Copies each record into the stored back-buffer record and marks it a back buffer.
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual int  RenderSurfaceStructMemorySize(bool colorSurface) const = 0;
    // A zeroed record of the back end's size with the kind set and one sample.
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat) = 0;
    virtual bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat depthFormat) = 0;
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const;
    // False when a side exceeds the capabilities' largest render texture.
    virtual bool IsRenderTargetSizeSupported(int width, int height, int renderTextureFormat, int samples) const;

    // --- Textures ---

    // A new identifier: 1 first, never reused, safe from any thread.
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID) {}
    // An API texture made elsewhere, recorded in the texture-identifier map.
    virtual void RegisterNativeTexture(TextureID textureID, intptr_t nativeTexture, TextureDimension dim);
    virtual void UnregisterNativeTexture(TextureID textureID);
    virtual void UploadTexture2D(TextureID textureID, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                                 int textureFormat, int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace) = 0;
    // A cube texture: six faces of faceDataSize bytes in the order +X, -X, +Y, -Y, +Z, -Z, each
    // with its mip chain, size texels square. The base keeps nothing.
    virtual void UploadTextureCube(TextureID /*textureID*/, const uint8_t* /*data*/, int /*dataSize*/, int /*faceDataSize*/, int /*size*/,
                                   int /*textureFormat*/, int /*mipCount*/, uint32_t /*uploadFlags*/, int /*colorSpace*/) {}
    // A volume texture: every mip level a width x height x depth block, largest first. The base
    // keeps nothing.
    virtual void UploadTexture3D(TextureID /*textureID*/, const uint8_t* /*data*/, int /*dataSize*/, int /*width*/, int /*height*/,
                                 int /*depth*/, int /*textureFormat*/, int /*mipCount*/, uint32_t /*uploadFlags*/) {}
    // A partially resident 2D texture whose tiles come and go one by one: answers the device's tile
    // size for it, (1, 1) when it makes none. The base makes none.
    virtual void CreateSparseTexture(TextureID /*textureID*/, int /*width*/, int /*height*/, int /*textureFormat*/, int /*mipCount*/,
                                     int /*colorSpace*/, int& tileWidth, int& tileHeight)
    {
        tileWidth = tileHeight = 1;
    }
    // Fills one tile of a sparse texture's mip level with dataSize bytes of rows rowPitch bytes
    // apart; null data releases the tile. The base keeps nothing.
    virtual void UploadSparseTextureTile(TextureID /*textureID*/, int /*tileX*/, int /*tileY*/, int /*mipLevel*/, const uint8_t* /*data*/,
                                         int /*dataSize*/, int /*rowPitch*/) {}
    virtual void DeleteTexture(TextureID textureID) = 0;
    // Replaces a width x height rectangle at (x, y) of a 2D texture's mip level with dataSize bytes
    // of texels of the format, rows tightly packed. Nothing for a texture the device has not made;
    // the base keeps nothing.
    virtual void UploadTextureSubData2D(TextureID /*textureID*/, const uint8_t* /*data*/, int /*dataSize*/, int /*mipLevel*/, int /*x*/,
                                        int /*y*/, int /*width*/, int /*height*/, int /*textureFormat*/, int /*colorSpace*/) {}
    // The sampler state of a texture: filter mode (0 nearest, 1 bilinear, 2 trilinear), wrap mode
    // (0 repeat, 1 clamp), anisotropic level, mip bias, whether it has mips, its colour space and
    // its shadow sampling mode. The base keeps nothing.
    virtual void SetTextureParams(TextureID /*textureID*/, TextureDimension /*dim*/, int /*filter*/, int /*wrap*/, int /*anisoLevel*/,
                                  float /*mipBias*/, bool /*hasMipMap*/, int /*colorSpace*/, int /*shadowSamplingMode*/) {}
    // A name debugging tools show for the texture; the base keeps none.
    virtual void SetTextureName(TextureID /*textureID*/, const char* /*name*/) {}
    virtual bool IsThreaded() const = 0;            // a recording device with a render thread

    // --- GPU programs (GpuProgram.h) ---

    // A program of type made from code, the back end filling output; null when the real device
    // does not run the type (an unrecognised type is logged) or has no program class for it.
    virtual GpuProgram* CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output);
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void SetGpuProgramName(GpuProgram*, const char* /*name*/) {}
    // Deletes a shader's sub-program, and so its GPU program, once the device is done with what was
    // sent before: a recording device deletes it on its render thread. The base deletes it at once
    // through the shader code's deleter (SetSubProgramDeleter); null is ignored.
    virtual void DestroySubProgram(Tintforge::SubProgram* subProgram);
    enum { kShaderStageCount = 6 };
    // Whether a program is bound for the stage (ShaderType); the base binds none.
    virtual bool IsShaderActive(int /*stage*/) const { return false; }
    // Binds the programs of the stages (null: none), each with its parameters and the parameter
    // buffer prepared for it (GpuProgramParameters.h).
    virtual void SetShaders(GpuProgram* const /*programs*/[kShaderStageCount],
                            const GpuProgramParameters* const /*params*/[kShaderStageCount],
                            const uint8_t* const /*paramsBuffers*/[kShaderStageCount]) {}
    // The same with the bytes of each stage's parameter buffer (0 for a stage without program)
    // and, for a call that may be recorded into a display list, the patches of each stage's
    // buffer (null: none; GfxDisplayList.h). A recording device copies the buffers into its
    // command stream, so a caller that may render through one passes the sizes. The base binds
    // through SetShaders.
    virtual void SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount],
                                     const GpuProgramParameters* const params[kShaderStageCount],
                                     const uint8_t* const paramsBuffers[kShaderStageCount],
                                     const uint32_t /*paramsSizes*/[kShaderStageCount],
                                     const ShaderStagePatches* const /*patches*/[kShaderStageCount])
    {
        SetShaders(programs, params, paramsBuffers);
    }
    // Lays a renderer's per-renderer shader properties over the current programs' values of the
    // same names (floats, vectors, matrices, textures) for the next draws, until a pass is
    // applied or the next call replaces them; a recording device copies the values into its
    // stream. Defined beside the sheet (Runtime/Shaders), which hands its values to
    // SetMaterialPropertyValues.
    void SetShaderPropertiesCopied(const ShaderPropertySheet& sheet);
    // The same from the sheet's values; the base, without programs, ignores them.
    virtual void SetMaterialPropertyValues(const GfxPropertyValues& /*values*/) {}

    // --- Compute (GfxComputeTypes.h); the base, without compute, makes nothing and binds nothing ---

    // A program compiled from the back end's code; empty when it cannot be made.
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* /*code*/, size_t /*codeSize*/) { return ComputeProgramHandle(); }
    // Deletes the program and clears the handle.
    virtual void DestroyComputeProgram(ComputeProgramHandle& handle) { handle = ComputeProgramHandle(); }
    // Fills the kernel's lists from the program's own description (the GL family): with
    // update false the lists and the resolved uniforms are made anew, with it true only the bind
    // points of entries found by name change. constantBuffers gains the buffers found.
    virtual void ResolveComputeProgramResources(ComputeProgramHandle /*handle*/, ComputeShaderKernel& /*kernel*/,
                                                std::vector<ComputeShaderCB>& /*constantBuffers*/,
                                                std::vector<ComputeShaderParam>& /*uniforms*/, bool /*update*/) {}
    // One device buffer per size; handles are left empty without compute.
    virtual void CreateComputeConstantBuffers(int count, const int* /*sizes*/, ConstantBufferHandle* handles);
    virtual void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles);
    // Uploads the dirty buffers and binds every buffer the kernel binds.
    virtual void UpdateComputeConstantBuffers(const ComputeConstantBufferUpdate& /*update*/) {}
    // Sets a loose uniform of the program from byteCount bytes.
    virtual void SetComputeUniformParam(ComputeProgramHandle /*program*/, const ComputeShaderParam& /*param*/, int /*byteCount*/,
                                        const void* /*data*/) {}
    // Binds the textures, buffers and random-write targets of the next dispatch.
    virtual void UpdateComputeResources(const ComputeDispatchResources& /*resources*/) {}
    virtual void DispatchComputeProgram(ComputeProgramHandle /*handle*/, int /*x*/, int /*y*/, int /*z*/) {}
    // A new identifier: 1 first, never reused, safe from any thread (called on the real device).
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID) {}
    // count elements of stride bytes, zero-filled; flags ComputeBufferFlags.
    virtual void CreateComputeBuffer(ComputeBufferID /*id*/, int /*count*/, int /*stride*/, uint32_t /*flags*/) {}
    virtual void DestroyComputeBuffer(ComputeBufferID /*id*/) {}
    virtual void SetComputeBufferData(ComputeBufferID /*id*/, const void* /*data*/, int /*size*/) {}
    virtual void GetComputeBufferData(ComputeBufferID /*id*/, void* /*destination*/, int /*size*/) {}
    // The four counter bytes of the source's hidden counter into the destination at offset.
    virtual void CopyComputeBufferCount(ComputeBufferID /*source*/, ComputeBufferID /*destination*/, int /*offset*/) {}
    // Slots 0 to 7 that pixel shaders write at random; a slot holds a texture or a buffer.
    virtual void SetRandomWriteTargetTexture(int /*index*/, TextureID /*textureID*/) {}
    virtual void SetRandomWriteTargetBuffer(int /*index*/, ComputeBufferID /*bufferID*/) {}
    virtual void ClearRandomWriteTargets() {}
    virtual bool HasActiveRandomWriteTarget() const { return false; }
    // Draws primitives of the kind (GfxPrimitiveType) with no vertex input, their counts read by
    // the GPU from the arguments buffer at the byte offset.
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType /*type*/, ComputeBufferID /*argumentsBuffer*/, int /*byteOffset*/) {}

    // --- GPU skinning: meshes skinned by the device into a vertex buffer ---

    // A skinning instance for one skinned renderer; null where the device cannot skin.
    virtual GPUSkinningInstance* CreateGPUSkinningInstance() { return nullptr; }
    virtual void DeleteGPUSkinningInstance(GPUSkinningInstance* /*instance*/) {}
    // The bone matrices (local to world of each bone, times its bind pose) the next skinning uses.
    virtual void UpdateSkinSourceData(GPUSkinningInstance* /*instance*/, const Matrix4x4f* /*bones*/, int /*boneCount*/) {}
    // Skins vertexCount vertices of source (from byte sourceOffset; position, then the normal and
    // the tangent the channels hold, GPUSkinningChannels) with the skin buffer's bone indices and
    // weights (bonesPerVertex 1, 2 or 4) into destination. Jobs are queued and run together;
    // runNow runs every queued one now.
    virtual void SkinOnGPU(GfxBuffer* /*source*/, int /*sourceOffset*/, GfxBuffer* /*skin*/, GPUSkinningInstance* /*instance*/,
                           int /*vertexCount*/, GfxBuffer* /*destination*/, int /*bonesPerVertex*/, uint32_t /*channels*/,
                           bool /*runNow*/) {}

    // --- Display lists (GfxDisplayList.h) ---

    // Starts recording the calls that follow into a display list; false when the device cannot
    // record (the base) or already records.
    virtual bool BeginRecording() { return false; }
    // Ends the recording and calls the new list once with values, so the recorded calls take
    // effect; list receives it with one reference, the caller's. False and null when the
    // recording cannot be replayed (it still took effect once).
    virtual bool EndRecording(GfxDisplayList** list, const DisplayListValueSource* /*values*/)
    {
        *list = nullptr;
        return false;
    }
    virtual bool IsRecording() const { return false; }

    // --- Frames, presentation, device loss ---

    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    bool IsInsideFrame() const { return m_InsideFrame; }   // between BeginFrame and EndFrame
    virtual void PresentFrame() = 0;                       // shows the back buffer
    virtual int  GetPresentDelay() const { return 0; }     // 0, or 1 when a render thread presents later
    virtual void EndRenderingPass() {}                     // the end of the frame's rendering
    virtual bool IsValidState() = 0;                       // the device can render (not lost)
    virtual bool HandleInvalidState() { return true; }     // tries to restore a lost device; true when usable
    // Puts back what a reset or recreated device lost, by flags in this order: 4 uploads every
    // texture again (uploaded ones too), 2 logs that shaders cannot be reloaded here, 1 releases
    // every render texture; through the reloaders the texture code installs.
    void ReloadGfxResources(uint32_t flags);
    virtual void FinishRendering() = 0;                    // waits until submitted work is done
    // CPU fences in the device's command stream: a device without a render thread inserts none
    // (0) and has nothing to wait for. Waiting may be done from any one thread besides the main one.
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t /*fence*/) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}
    // Makes a GL context current on the device's own thread (the render thread's when it has one);
    // false off GL.
    virtual bool SetActiveContext(void* /*context*/) { return false; }
    // Binds no programs and no vertex or index buffers, and forgets the bindings, before another
    // GL context takes over the objects. The base binds nothing.
    virtual void UnbindObjects() {}

    // --- Read-back ---

    // Back-buffer pixels as RGBA32, rows bottom up; false when nothing was written.
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    // Active-target pixels into the image at (destX, destY); false when nothing was written.
    virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) = 0;

    // --- Statistics ---

    // The frame statistics (GfxDeviceStats.h): reset when a frame begins, recorded between
    // BeginFrameStats and the end of a profiled frame; SaveStats and RestoreStats bracket work
    // whose numbers must not count. A recording device copies the rendering device's numbers in
    // SynchronizeStats.
    virtual void ResetFrameStats() { m_Stats.Reset(); }
    virtual void BeginFrameStats() { m_Stats.BeginFrameStats(); }
    virtual void EndClientFrameStats() { m_Stats.EndClientFrameStats(); }
    virtual void SynchronizeStats() {}
    virtual void SaveStats() { m_SavedStats = m_Stats; }
    virtual void RestoreStats() { m_Stats = m_SavedStats; }
    // A shader pass was set; counted even while not recording.
    virtual void AddSetPassCall() { ++m_Stats.setPassCalls; }
    // One batch of drawCalls draws with their primitives and vertices, while recording.
    virtual void AddStaticBatchStats(int primitives, int vertices, int drawCalls);
    virtual void AddDynamicBatchStats(int primitives, int vertices, int drawCalls);
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    virtual void SetGlobalDepthBias(float bias, float slopeBias) { m_GlobalDepthBias = bias; m_GlobalSlopeDepthBias = slopeBias; }

    // --- Profiling ---

    virtual void BeginProfileEvent(const char* /*name*/) {}  // a named GPU section
    virtual void EndProfileEvent() {}
    void ProfileControl(GfxProfilerCommand, int) override {}
    bool HasTimerQueries() const final;             // from the capabilities the device filled
    bool ReadsTimerQueriesWithoutWaiting() const final;  // an active headset's choice
    virtual bool TimerQueriesIsActive() const { return false; }

    // --- Queries for plug-ins and render textures ---

    virtual int      GetDefaultRTFormat() const { return 0; }
    virtual int      GetDefaultHDRRTFormat() const { return 2; }
    virtual void*    GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(TextureID) { return 0; }
    // Hands eventID to the native plug-ins' render events, in render order.
    virtual void InsertCustomMarker(int eventID);
    // Runs one plug-in callback in render order, the device state forgotten around it.
    virtual void InsertCustomMarkerCallback(void (*callback)(int), int eventID);

    // --- VR: the headset's operations in render order; 0 without a headset in use ---

    virtual intptr_t VRDeviceRenderEventA(int value);
    virtual intptr_t VRDeviceRenderEventB(int value);
    virtual intptr_t VRDeviceRenderEventC(int value);

    // --- Multiple GPUs and displays ---

    virtual int  GetActiveGPUCount() const { return 1; }
    virtual int  GetActiveGPUIndex() const { return 0; }
    virtual bool ActivateDisplay(int /*index*/) { return false; }
    virtual bool SetDisplayTarget(int /*index*/) { return false; }
    virtual bool ActivateDisplayOutput(int /*outputIndex*/) { return false; }  // renders to a further display too
    // The eye (0 left, else right) whose back buffer a stereo context draws into; the base has one.
    virtual void SetStereoTarget(int /*eye*/) {}

    // --- Plain members ---

    // Puts the buffer at the head of the list of its target, out of any list it was in.
    void LinkBufferToList(GfxBuffer* buffer);
    // Takes a buffer out of its list; one in no list is left alone.
    static void UnlinkBufferFromList(GfxBuffer* buffer);
    int  GetBufferCount() const;                    // in both lists
    int  GetBufferMemory() const;                   // bytes of the buffers of usage 0
    void ReleaseDynamicBuffers();                   // Release of every buffer of mode 1 or 2
    void ReleaseAllBuffers();                       // Release of every buffer
    // One of two shared constant vertex streams of at least vertexCount 8-byte vertices (kind 0:
    // white colours; kind 1: the normal (0, 0, 1) and the tangent (1, 0, 0) as bytes), grown to a
    // power of two when too small; null on a device without buffers. The stride is 8.
    GfxBuffer* GetDefaultVertexBuffer(int kind, int vertexCount);

    virtual GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    int  GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    int  GetUserStencilBits() const { return m_UserStencilBits; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    int  GetForceCullMode() const { return m_ForceCullMode; }
    bool IsThreadable() const { return m_IsThreadable; }
    DepthBufferFormat GetFramebufferDepthFormat() const { return m_FramebufferDepthFormat; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    // The values of the built-in shader parameters the engine sets on this device.
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }

protected:
    // Deletes the immediate-mode state, the dynamic vertex buffer and the two default vertex
    // buffers; back ends call it from their destructors.
    void ReleaseSharedResources();

    bool              m_InsideFrame;
    bool              m_IsThreadable;           // a real back end that can run on a render thread
    int               m_CurrentTargetFace;
    float             m_GlobalDepthBias;
    float             m_GlobalSlopeDepthBias;
    int               m_UserStencilBits;
    bool              m_InvertProjectionMatrix;
    bool              m_UserBackfaceMode;
    int               m_ForceCullMode;
    GfxDeviceRenderer m_Renderer;               // set by the back end's constructor
    int               m_MaxBufferedFrames;
    DepthBufferFormat m_FramebufferDepthFormat;
    RenderSurfaceBase* m_BackBufferColor;
    RenderSurfaceBase* m_BackBufferDepth;
    GfxBuffer*        m_DefaultVertexBuffers[2];
    DynamicVBO*       m_DynamicVBO;
    ImmediateModeState* m_ImmediateMode;
    GeometryJobTasks  m_GeometryJobs;
    UniqueIDGenerator m_PendingGeometryFences;
    GfxBufferLink     m_BufferLists[2];         // heads of the vertex and the index buffer list
    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats    m_Stats;
    GfxDeviceStats    m_SavedStats;
};

// The current graphics device; null before one is created.
GfxDevice* GetGfxDevicePointer();
// The current graphics device; must exist.
inline GfxDevice& GetGfxDevice() { return *GetGfxDevicePointer(); }
// Whether a graphics device exists.
inline bool IsGfxDevice() { return GetGfxDevicePointer() != nullptr; }
// Makes device the current one (null: none) and the profiler's device; no ownership passes.
void SetGfxDevice(GfxDevice* device);

// The real back end behind a recording device when one is registered, else the current device.
GfxDevice& GetRealGfxDevice();
// Registers the real device and records the calling thread as its owner.
void SetRealGfxDevice(GfxDevice* device);
// Records the calling thread as the owner of the real device.
void SetRealGfxDeviceThreadOwnership();
// True while no real device is registered, or on its owner thread.
bool IsRealGfxDeviceThread();
// Deletes and clears the registered real device.
void DestroyRealGfxDevice();

// What ReloadGfxResources calls; the texture code installs them (null: nothing).
struct GfxResourceReloaders
{
    void (*reloadAllTextures)();
    void (*releaseAllRenderTextures)();
};
void SetGfxResourceReloaders(const GfxResourceReloaders& reloaders);

// The function that deletes a shader sub-program; the shader code installs it.
void SetSubProgramDeleter(void (*deleter)(Tintforge::SubProgram* subProgram));

// The native plug-in layer's render-event dispatcher, which InsertCustomMarker calls on the
// thread that renders (null: none; plug-in start-up sets it).
void SetPluginRenderEventHandler(void (*handler)(int eventID));

void SetGfxThreadingMode(GfxThreadingMode mode);
GfxThreadingMode GetGfxThreadingMode();

// Deletes the current device, clears it, empties the capability strings and frees the
// texture-identifier map; nothing when no device is set.
void DestroyGfxDevice();

// The display name of a renderer kind: "" for a kind without one, "Unknown device type" above 20.
const char* GetGfxDeviceTypeString(int renderer);
