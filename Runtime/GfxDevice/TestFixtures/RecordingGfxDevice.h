/*
 * Turns device calls into text: an override formats its arguments with Log, which appends one line
 * to calls, and many overrides then pass the call on to the null device. The shader and material
 * property lines are built as strings and appended directly. The capabilities record is shared by
 * the process, so making a device changes what GetGraphicsCaps answers until that device goes, and
 * devices whose lifetimes overlap have to go in reverse order. RecordGpuPrograms and
 * RecordTimerQueries must run before the creation calls they are meant to catch. The log has no
 * lock, so logging calls must not overlap between threads.
 */
#pragma once

// A null device that writes every call it gets, with its arguments, into a log ("Name(a, b)"),
// answers the capability-dependent questions from a named capabilities profile (the capabilities
// record is put back when it goes) and can be told that it lost its device. Tests of the code
// above the device drive it and read the log.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Puts the capabilities record back as it was when the fixture was made.
class GraphicsCapsRestorer
{
public:
    // Takes a full copy of the record; the destructor writes the whole copy back, so changes made
    // in between are dropped whichever code made them. Nested restorers must be destroyed
    // innermost first, or the outer copy is overwritten by an inner one that already held changed
    // values.
    GraphicsCapsRestorer() : m_Saved(GetGraphicsCaps()) {}
    ~GraphicsCapsRestorer() { GetGraphicsCaps() = m_Saved; }

private:
    GraphicsCaps m_Saved;
};

class RecordingGfxDevice : public NullGfxDevice
{
public:
    // "null": the null device's capabilities; "glcore45": an OpenGL 4.5 core device on a software
    // rasterizer (512 MB, 4x multisampling, 8 colour targets, sRGB, timer queries); "gles20": an
    // OpenGL ES 2.0 device (256 MB, no multisampling, one colour target, limited
    // non-power-of-two textures); "restricted-npot-no-compressed": gles20 with DXT but no compressed
    // non-power-of-two textures; "tiny-limits": glcore45 with textures up to 8192 and render
    // textures up to 2048. The profile's renderer kind is what GetRenderer answers.
    explicit RecordingGfxDevice(const std::string& profile = "null") { ApplyCapsProfile(profile); }

    // Fills the capabilities record with the profile; false for an unknown name, which leaves it.
    bool ApplyCapsProfile(const std::string& profile)
    {
        // A reference to the shared record, so each assignment below takes effect at once for code
        // that reads GetGraphicsCaps. Profiles that build on another call this method again, which
        // edits the same record through its own reference.
        GraphicsCaps& caps = GetGraphicsCaps();
        if (profile == "null")
        {
            // Starting from a default record drops whatever an earlier profile set, such as the
            // eight colour targets of glcore45. The null device's own values are then filled on
            // top.
            caps = GraphicsCaps();
            FillNullGfxDeviceCaps(caps);
            m_Renderer = kGfxRendererNull;
        }
        else if (profile == "glcore45")
        {
            caps = GraphicsCaps();
            caps.rendererString = "llvmpipe (LLVM 15.0.6, 256 bits)";
            caps.vendorString = "Mesa/X.org";
            caps.driverVersionString = "4.5 (Core Profile) Mesa 22.3.6";
            caps.videoMemoryMB = 512.0f;
            caps.shaderCaps = 50;
            caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 16384;
            caps.maxTexImageUnits = 32;
            caps.maxTexCoords = caps.maxTexUnits = 8;
            caps.maxMRTs = 8;
            caps.maxAnisoLevel = 16;
            caps.npot = caps.npotRT = 2;
            caps.hasMultiSample = caps.hasRenderToTexture = caps.hasRenderToCubemap = caps.has3DTexture = true;
            caps.hasTwoSidedStencil = caps.hasNativeDepthTexture = caps.hasShadowSamplers = true;
            caps.hasSRGBReadWrite = caps.hasTimerQuery = caps.hasAnisoFilter = caps.hasMipLevelBias = true;
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;
            m_Renderer = kGfxRendererOpenGLCore;
        }
        else if (profile == "gles20")
        {
            caps = GraphicsCaps();
            caps.rendererString = "OpenGL ES 2.0 renderer";
            caps.videoMemoryMB = 256.0f;
            caps.shaderCaps = 30;
            caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 2048;
            caps.maxTexImageUnits = caps.maxTexCoords = caps.maxTexUnits = 8;
            caps.maxMRTs = 1;
            caps.npot = caps.npotRT = 1;
            caps.hasRenderToTexture = true;
            caps.supportsRenderTextureFormat[0] = true;
            m_Renderer = kGfxRendererOpenGLES20;
        }
        else if (profile == "restricted-npot-no-compressed")
        {
            // limited non-power-of-two textures, none compressed; DXT otherwise supported
            ApplyCapsProfile("gles20");
            caps.npotRefusesCompressed = true;
            caps.hasS3TCCompression = true;
        }
        else if (profile == "tiny-limits")
        {
            // Running the whole glcore45 profile first keeps the two in step: a capability added
            // there appears here too. The sizes have to be lowered afterwards, since the inner
            // call starts from a default record and would undo them.
            ApplyCapsProfile("glcore45");
            caps.maxTextureSize = 8192;
            caps.maxRenderTextureSize = 2048;
        }
        else
            return false;
        // Clears stay inside the scissor rectangle, as on the GL devices the profiles stand for.
        caps.deviceClearAnyViewport = true;
        // An unknown name has returned by now, so a failed call changes neither the record, the
        // renderer kind nor the stored name. After a derived profile this assignment overwrites
        // the base name, so tiny-limits reports itself and not glcore45.
        m_Profile = profile;
        return true;
    }
    const std::string& GetCapsProfile() const { return m_Profile; }

    // The device then reports a GPU that renders in tiles.
    void SetTiledGPU(bool tiled) { m_TiledGPU = tiled; }
    bool IsTiledGPU() const override { return m_TiledGPU; }

    // A lost device is not in a valid state and cannot be restored until it is found again.
    void SetDeviceLost(bool lost) { m_Lost = lost; }

    std::vector<std::string> calls;
    // The calls whose log line starts with the name (and "(").
    std::vector<std::string> CallsNamed(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
        {
            // Including the parenthesis in the comparison keeps longer names out: SetWorldMatrix
            // finds "SetWorldMatrix(0 0 0 1)" but not "SetWorldMatrixAndType(0)". A log line
            // shorter than the name is compared as it is and does not match.
            if (call.compare(0, name.size() + 1, name + "(") == 0)
                found.push_back(call);
        }
        return found;
    }

    void InvalidateState() override { Log("InvalidateState()"); NullGfxDevice::InvalidateState(); }
    void SetMaxBufferedFrames(int frames) override { Log("SetMaxBufferedFrames(%d)", frames); NullGfxDevice::SetMaxBufferedFrames(frames); }
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override
    {
        // %g drops trailing zeros and keeps six significant digits, so 1.0f reads as 1 and 0.5f as
        // 0.5. Expected strings in tests have to be written in that form. color must hold four
        // floats; it is read even when flags leaves the colour out.
        Log("Clear(%u, %g %g %g %g, %g, %d)", flags, color[0], color[1], color[2], color[3], depth, stencil);
    }
    void SetInvertProjectionMatrix(bool invert) override { Log("SetInvertProjectionMatrix(%d)", invert); }
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override
    {
        Log("CreateBlendState(%u, %u, %u)", state.renderTargetWriteMask, state.srcBlend, state.dstBlend);
        return NullGfxDevice::CreateBlendState(state);
    }
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override
    {
        Log("CreateDepthState(%d, %u)", state.depthWrite, state.depthFunc);
        return NullGfxDevice::CreateDepthState(state);
    }
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override
    {
        Log("CreateStencilState(%d, %u, %u)", state.stencilEnable, state.readMask, state.writeMask);
        return NullGfxDevice::CreateStencilState(state);
    }
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override
    {
        Log("CreateRasterState(%d, %d, %g)", state.cullMode, state.depthBias, state.slopeScaledDepthBias);
        return NullGfxDevice::CreateRasterState(state);
    }
    // State objects are logged by address, which can change from run to run. A test that needs the
    // exact line has to format the pointer it got from the matching Create call. A null state is
    // accepted, since the pointer is not followed.
    void SetBlendState(const DeviceBlendState* state) override { Log("SetBlendState(%p)", static_cast<const void*>(state)); }
    void SetRasterState(const DeviceRasterState* state) override { Log("SetRasterState(%p)", static_cast<const void*>(state)); }
    void SetDepthState(const DeviceDepthState* state) override { Log("SetDepthState(%p)", static_cast<const void*>(state)); }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        Log("SetStencilState(%p, %d)", static_cast<const void*>(state), stencilRef);
    }
    void SetUserStencilBits(int bits) override { Log("SetUserStencilBits(%d)", bits); NullGfxDevice::SetUserStencilBits(bits); }
    void SetSRGBWrite(bool enable) override { Log("SetSRGBWrite(%d)", enable); }
    void SetUserBackfaceMode(bool enable) override { Log("SetUserBackfaceMode(%d)", enable); NullGfxDevice::SetUserBackfaceMode(enable); }
    void SetForceCullMode(int mode) override { Log("SetForceCullMode(%d)", mode); }
    void SetWireframe(bool wire) override { Log("SetWireframe(%d)", wire); }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, int type) override
    {
        Log("SetWorldMatrixAndType(%d)", type);
        NullGfxDevice::SetWorldMatrixAndType(matrix, type);
    }
    void SetWorldMatrix(const Matrix4x4f& m) override { LogMatrix("SetWorldMatrix", m); }
    void SetViewMatrix(const Matrix4x4f& m) override { LogMatrix("SetViewMatrix", m); }
    void SetProjectionMatrix(const Matrix4x4f& m) override { LogMatrix("SetProjectionMatrix", m); }
    void SetOddNegativeScale(bool odd) override { Log("SetOddNegativeScale(%d)", odd); }
    void SetViewport(const RectInt& r) override { Log("SetViewport(%d, %d, %d, %d)", r.x, r.y, r.width, r.height); }
    void SetScissorRect(const RectInt& r) override { Log("SetScissorRect(%d, %d, %d, %d)", r.x, r.y, r.width, r.height); }
    void DisableScissor() override { Log("DisableScissor()"); }
    void BeforeDrawCall() override { Log("BeforeDrawCall()"); }
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override
    {
        Log("SetRenderTargets(%d, %d, %d, %u)", setup.colorCount, setup.mipLevel, setup.cubemapFace, setup.flags);
        NullGfxDevice::SetRenderTargets(setup);
    }
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        Log("ResolveColorSurface(%p, %p)", static_cast<void*>(source.object), static_cast<void*>(destination.object));
    }
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override
    {
        Log("ResolveDepthIntoTexture(%p, %p)", static_cast<void*>(color.object), static_cast<void*>(depth.object));
    }
    void SetRenderSurfaceHint(RenderSurfaceHandle surface, int hint, int value) override
    {
        Log("SetRenderSurfaceHint(%p, %d, %d)", static_cast<void*>(surface.object), hint, value);
    }
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override
    {
        Log("SetRenderSurfaceName(%p, %s)", static_cast<void*>(surface), name);
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height) override
    {
        Log("GrabIntoRenderTexture(%d, %d, %d, %d, %d)", color.object != nullptr ? color.object->textureID : 0, x, y, width, height);
    }
    void DiscardContents(RenderSurfaceHandle& handle) override { Log("DiscardContents(%p)", static_cast<void*>(handle.object)); }
    RenderSurfaceBase* MarkRenderSurfaceRestoreExpected(RenderSurfaceBase* surface) override
    {
        Log("MarkRenderSurfaceRestoreExpected(%p)", static_cast<void*>(surface));
        return surface;
    }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format) override
    {
        // Answers success without creating anything, so the code above goes on as if the surface
        // existed. surface is read for its texture identifier and size and must not be null;
        // nothing in it is changed.
        Log("CreateColorRenderSurfacePlatform(%d, %dx%d, %d)", surface->textureID, surface->width, surface->height, format);
        return true;
    }
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override
    {
        Log("CreateDepthRenderSurfacePlatform(%d, %dx%d, %d)", surface->textureID, surface->width, surface->height, int(format));
        return true;
    }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override { Log("DestroyRenderSurfacePlatform(%d)", surface->textureID); }
    void RegisterNativeTexture(TextureID id, intptr_t native, TextureDimension dim) override
    {
        Log("RegisterNativeTexture(%d, %lld, %d)", id, static_cast<long long>(native), int(dim));
        NullGfxDevice::RegisterNativeTexture(id, native, dim);
    }
    // Keeps the size and mode as a device with storage does; logs the first two words.
    // Skinning instances are numbered from 1 in the order made; buffers are named by their sizes.
    GPUSkinningInstance* CreateGPUSkinningInstance() override
    {
        // The number is the list's length after the push: 1 for the first instance, 2 for the
        // second. Entries are not removed on deletion, so the count goes on rising and a number is
        // not handed out twice.
        m_SkinningInstances.push_back(new GPUSkinningInstance());
        Log("CreateGPUSkinningInstance() = %d", int(m_SkinningInstances.size()));
        return m_SkinningInstances.back();
    }
    void DeleteGPUSkinningInstance(GPUSkinningInstance* instance) override
    {
        Log("DeleteGPUSkinningInstance(%d)", SkinningSerial(instance));
        delete instance;
    }
    void UpdateSkinSourceData(GPUSkinningInstance* instance, const Matrix4x4f* bones, int boneCount) override
    {
        // Of all the bones, one element of the last matrix is logged, enough to show that the end
        // of the array arrived. With no bones the array is not read and 0 is logged, so bones may
        // be null then.
        Log("UpdateSkinSourceData(%d, %d, last %g)", SkinningSerial(instance), boneCount,
            boneCount > 0 ? bones[boneCount - 1].Get(0, 3) : 0.0f);
    }
    void SkinOnGPU(GfxBuffer* source, int sourceOffset, GfxBuffer* skin, GPUSkinningInstance* instance, int vertexCount,
                   GfxBuffer* destination, int bonesPerVertex, uint32_t channels, bool runNow) override
    {
        // A missing buffer is logged as -1, which no real size equals. With a 1200-byte source at
        // offset 0, a 512-byte skin buffer, the first instance, 40 vertices, a 1200-byte
        // destination, 4 bones, channels 3 and runNow false the line is "SkinOnGPU(1200+0, 512, 1,
        // 40, 1200, 4, 3, 0)".
        Log("SkinOnGPU(%d+%d, %d, %d, %d, %d, %d, %u, %d)", source != nullptr ? source->size : -1, sourceOffset,
            skin != nullptr ? skin->size : -1, SkinningSerial(instance), vertexCount, destination != nullptr ? destination->size : -1,
            bonesPerVertex, channels, runNow ? 1 : 0);
    }

    // A buffer is logged by its size.
    void SetBufferName(GfxBuffer* buffer, const char* name) override { Log("SetBufferName(%d, %s)", buffer->size, name); }
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t flags) override
    {
        const uint32_t* words = static_cast<const uint32_t*>(data);
        // Null data logs two zero words. Otherwise at least four bytes must be readable, and the
        // second word is read from size 8 up: the floats 1 and 2 give "3F800000 40000000", while a
        // 4-byte buffer holding 1 gives "3F800000 00000000".
        Log("UpdateBuffer(%d, %d, %d, %u, %08X %08X)", int(mode), usage, size, flags, words != nullptr ? words[0] : 0u,
            words != nullptr && size >= 8 ? words[1] : 0u);
        // These fields are set here because the null device is not called. Later lines such as
        // DrawBuffers and SkinOnGPU name the buffer by this size, so skipping the update would
        // make them show an old one.
        buffer->mode = mode;
        buffer->usage = usage;
        buffer->size = size;
    }
    void DeleteBuffer(GfxBuffer* buffer) override { Log("DeleteBuffer()"); NullGfxDevice::DeleteBuffer(buffer); }
    // Hands out memory of its own (the offset is logged: a recording device asks for only the
    // bytes written); the end logs the first word written.
    void* BeginBufferWrite(GfxBuffer*, size_t offset, size_t size) override
    {
        Log("BeginBufferWrite(%zu)", offset);
        // The four extra bytes and the zero fill let EndBufferWrite read a whole word even when
        // size is under four. There is one block for the device, so a second BeginBufferWrite may
        // invalidate the pointer of the first, and a write has to be closed before the next one
        // opens.
        m_WriteMemory.assign(size + 4, 0);
        return m_WriteMemory.data();
    }
    void EndBufferWrite(GfxBuffer*, size_t bytesWritten) override
    {
        uint32_t first = 0;
        // Needs an earlier BeginBufferWrite, since the block is empty until then. What was written
        // stays in this block and does not reach the GfxBuffer. Writing the two bytes 34 12 (hex)
        // logs the word 00001234 on a little-endian machine.
        std::memcpy(&first, m_WriteMemory.data(), sizeof(first));
        Log("EndBufferWrite(%zu, %08X)", bytesWritten, first);
    }
    // Buffers by size (-1 for none), then each range's seven words, the declaration's presence
    // and the channels read.
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        // Built piece by piece because the number of streams and ranges varies. A 12-byte index
        // buffer, one 96-byte stream of stride 32 and one range can give "DrawBuffers(12, 96/32,
        // [0 0 6 0 0 4 0], 1, 00000003)", where the 1 after the range says that a declaration was
        // given.
        std::string text = "DrawBuffers(" + std::to_string(indexBuffer != nullptr ? indexBuffer->size : -1);
        for (int i = 0; i < streamCount; ++i)
            text += ", " + std::to_string(streams[i].buffer != nullptr ? streams[i].buffer->size : -1) + "/" + std::to_string(streams[i].stride);
        for (int i = 0; i < rangeCount; ++i)
        {
            const DrawBuffersRange& r = ranges[i];
            text += ", [" + std::to_string(r.topology) + " " + std::to_string(r.firstByte) + " " + std::to_string(r.indexCount) + " " +
                    std::to_string(r.baseVertex) + " " + std::to_string(r.firstVertex) + " " + std::to_string(r.vertexCount) + " " +
                    std::to_string(r.reserved) + "]";
        }
        Log("%s, %d, %08X)", text.c_str(), declaration != nullptr, channels.GetSourceMap());
    }
    void ResetDynamicVBs(int frameParity) override { Log("ResetDynamicVBs(%d)", frameParity); NullGfxDevice::ResetDynamicVBs(frameParity); }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        Log("SetBackBufferColorDepthSurface(%d, %d)", color != nullptr ? color->width : -1, depth != nullptr ? depth->width : -1);
        NullGfxDevice::SetBackBufferColorDepthSurface(color, depth);
    }
    bool SetDisplayTarget(int index) override { Log("SetDisplayTarget(%d)", index); return NullGfxDevice::SetDisplayTarget(index); }
    bool SetActiveContext(void* context) override { Log("SetActiveContext(%p)", context); return true; }
    void SetStereoTarget(int eye) override { Log("SetStereoTarget(%d)", eye); }
    void UnbindObjects() override { Log("UnbindObjects()"); }
    intptr_t VRDeviceRenderEventA(int value) override { Log("VRDeviceRenderEventA(%d)", value); return NullGfxDevice::VRDeviceRenderEventA(value); }
    intptr_t VRDeviceRenderEventB(int value) override { Log("VRDeviceRenderEventB(%d)", value); return NullGfxDevice::VRDeviceRenderEventB(value); }
    intptr_t VRDeviceRenderEventC(int value) override { Log("VRDeviceRenderEventC(%d)", value); return NullGfxDevice::VRDeviceRenderEventC(value); }
    void UnregisterNativeTexture(TextureID id) override { Log("UnregisterNativeTexture(%d)", id); NullGfxDevice::UnregisterNativeTexture(id); }
    void UploadTexture2D(TextureID id, TextureDimension dim, const uint8_t*, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace) override
    {
        // The pixel pointer is ignored, so a test may pass null together with an invented
        // dataSize; the line shows the number it was given.
        Log("UploadTexture2D(%d, %d, %d, %dx%d, %d, %d, %u, %d, %d)", id, int(dim), dataSize, width, height, format, mipCount,
            uploadFlags, skipMipLevels, colorSpace);
    }
    // Logged with the first and last texel bytes.
    void UploadTextureSubData2D(TextureID id, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width, int height, int format,
                                int colorSpace) override
    {
        // The first and last bytes show which part of a source image was sent: the bytes 10, 20,
        // 30, 40 log as "10..40". -1 lies outside the byte range and marks null or empty data.
        Log("UploadTextureSubData2D(%d, %d, %d, %d, %d, %dx%d, %d, %d, %d..%d)", id, dataSize, mipLevel, x, y, width, height, format,
            colorSpace, data != nullptr && dataSize > 0 ? data[0] : -1, data != nullptr && dataSize > 0 ? data[dataSize - 1] : -1);
    }
    void UploadTextureCube(TextureID id, const uint8_t*, int dataSize, int faceDataSize, int size, int format, int mipCount,
                           uint32_t uploadFlags, int colorSpace) override
    {
        Log("UploadTextureCube(%d, %d, %d, %d, %d, %d, %u, %d)", id, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace);
    }
    void UploadTexture3D(TextureID id, const uint8_t*, int dataSize, int width, int height, int depth, int format, int mipCount,
                         uint32_t uploadFlags) override
    {
        Log("UploadTexture3D(%d, %d, %dx%dx%d, %d, %d, %u)", id, dataSize, width, height, depth, format, mipCount, uploadFlags);
    }
    // Sparse textures answer tiles of this size (128 x 128 until set); the capability itself is
    // the caps record's sparseTextures.
    void SetSparseTileSize(int width, int height) { m_SparseTileWidth = width; m_SparseTileHeight = height; }
    void CreateSparseTexture(TextureID id, int width, int height, int format, int mipCount, int colorSpace, int& tileWidth,
                             int& tileHeight) override
    {
        Log("CreateSparseTexture(%d, %dx%d, %d, %d, %d)", id, width, height, format, mipCount, colorSpace);
        tileWidth = m_SparseTileWidth;
        tileHeight = m_SparseTileHeight;
    }
    // A filled tile is logged with its first and last bytes, a released one as "released".
    void UploadSparseTextureTile(TextureID id, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize, int rowPitch) override
    {
        // Null data means that the tile is released. For a filled tile dataSize must be at least
        // 1, because the last byte is read at dataSize - 1.
        if (data == nullptr)
            Log("UploadSparseTextureTile(%d, %d, %d, %d, released)", id, tileX, tileY, mipLevel);
        else
            Log("UploadSparseTextureTile(%d, %d, %d, %d, %d, %d, %d..%d)", id, tileX, tileY, mipLevel, dataSize, rowPitch, data[0],
                data[dataSize - 1]);
    }
    void DeleteTexture(TextureID id) override { Log("DeleteTexture(%d)", id); }
    void SetTextureParams(TextureID id, TextureDimension dim, int filter, int wrap, int aniso, float mipBias, bool hasMipMap,
                          int colorSpace, int shadowSamplingMode) override
    {
        Log("SetTextureParams(%d, %d, %d, %d, %d, %g, %d, %d, %d)", id, int(dim), filter, wrap, aniso, mipBias, hasMipMap, colorSpace,
            shadowSamplingMode);
    }
    void SetTextureName(TextureID id, const char* name) override { Log("SetTextureName(%d, %s)", id, name); }
    // From now on every CreateGpuProgram makes a program and the program calls are logged, each
    // program by the order of its creation ("#1") and its code by size and byte sum. Until then
    // they are the null device's and not logged, as the tests that read the whole log expect.
    void RecordGpuPrograms() { m_RecordPrograms = true; }
    GpuProgram* CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output) override
    {
        // The switch is checked on each call, so what was made before RecordGpuPrograms comes from
        // the null device and has no number; ProgramSerial answers 0 or -1 for it.
        if (!m_RecordPrograms)
            return NullGfxDevice::CreateGpuProgram(type, code, codeSize, output);
        // The sum ignores byte order: the codes 1, 2, 3 and 3, 2, 1 both log size 3 and sum 6.
        unsigned sum = 0;
        for (size_t i = 0; i < codeSize; i++)
            sum += code[i];
        // Counting up before use makes the first program #1 and leaves 0 free to mean no program.
        // output is left as the caller passed it.
        RecordedGpuProgram* program = new RecordedGpuProgram(++m_ProgramCount);
        Log("CreateGpuProgram(%d, %zu, %u) = #%d", type, codeSize, sum, program->serial);
        return program;
    }
    void DestroyGpuProgram(GpuProgram* program) override
    {
        // The number has to be read before the null device gets the program, which may no longer
        // exist afterwards.
        if (m_RecordPrograms)
            Log("DestroyGpuProgram(#%d)", ProgramSerial(program));
        NullGfxDevice::DestroyGpuProgram(program);
    }
    void DestroySubProgram(Tintforge::SubProgram* subProgram) override
    {
        if (m_RecordPrograms)
            Log("DestroySubProgram()");
        NullGfxDevice::DestroySubProgram(subProgram);
    }
    void SetGpuProgramName(GpuProgram* program, const char* name) override
    {
        if (m_RecordPrograms)
            Log("SetGpuProgramName(#%d, %s)", ProgramSerial(program), name);
    }
    // Each stage's program ("-" for none) with its parameter buffer's size and byte sum, then the
    // buffer's first eight words in hex.
    // "SetMaterialProperties(f<name>=<value>, v<name>=<x y z w>, m<name>, t<name>=<TextureID>, b<name>=<handle>)"
    void SetMaterialPropertyValues(const GfxPropertyValues& values) override
    {
        // Indexed by kind, so the letters must follow the order of the kinds. Floats, vectors and
        // matrices have their own branches with the letter written out, which leaves t and b as
        // the letters taken from here.
        static const char kKinds[] = "fvmtb";
        std::string line = "SetMaterialProperties(";
        for (int kind = 0; kind < GfxPropertyValues::kKindCount; ++kind)
        {
            // kindBegin holds kKindCount + 1 bounds, and a kind owns the entries from its own
            // bound up to the next. With bounds starting 0, 2, 3, entries 0 and 1 are floats and
            // entry 2 is a vector; equal bounds mean that a kind is empty.
            for (int i = values.kindBegin[kind]; i < values.kindBegin[kind + 1]; ++i)
            {
                char text[160];
                float v[4] = {};
                int32_t word = 0;
                // A vector supplies 16 bytes and the other kinds four, read both as a float and as
                // an integer; the branches below pick the one that fits the kind. Copying the
                // bytes avoids assumptions about alignment and type.
                std::memcpy(v, values.values + values.offsets[i], kind == GfxPropertyValues::kVector ? 16 : 4);
                std::memcpy(&word, values.values + values.offsets[i], 4);
                if (kind == GfxPropertyValues::kFloat)
                    std::snprintf(text, sizeof(text), "f%d=%g", values.names[i], v[0]);
                else if (kind == GfxPropertyValues::kVector)
                    std::snprintf(text, sizeof(text), "v%d=%g %g %g %g", values.names[i], v[0], v[1], v[2], v[3]);
                else if (kind == GfxPropertyValues::kMatrix)
                    std::snprintf(text, sizeof(text), "m%d", values.names[i]);
                else
                    std::snprintf(text, sizeof(text), "%c%d=%d", kKinds[kind], values.names[i], word);
                // i runs on across the kinds, so it is 0 just once and the comma is right between
                // kinds too.
                if (i != 0)
                    line += ", ";
                line += text;
            }
        }
        calls.push_back(line + ")");
    }
    void SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const[kShaderStageCount],
                             const uint8_t* const buffers[kShaderStageCount], const uint32_t sizes[kShaderStageCount],
                             const ShaderStagePatches* const[kShaderStageCount]) override
    {
        std::string line = "SetShaders(";
        for (int stage = 0; stage < kShaderStageCount; stage++)
        {
            if (stage != 0)
                line += ", ";
            if (programs[stage] == nullptr)
            {
                line += "-";
                continue;
            }
            unsigned sum = 0;
            // Adds up the full buffer, so a change past the eighth word still shows in the line
            // unless several changes cancel out.
            for (uint32_t i = 0; i < sizes[stage]; i++)
                sum += buffers[stage][i];
            char text[160];
            std::snprintf(text, sizeof(text), "#%d %u/%u", ProgramSerial(programs[stage]), sizes[stage], sum);
            line += text;
            // Whole words only: a 10-byte buffer logs two and skips its last two bytes, and a
            // 40-byte one stops at eight. On a little-endian machine the bytes 1 0 0 0 2 0 0 0 for
            // program #1 give "#1 8/3 00000001 00000002".
            for (uint32_t word = 0; word < 8 && (word + 1) * 4 <= sizes[stage]; word++)
            {
                uint32_t value = 0;
                std::memcpy(&value, buffers[stage] + word * 4, 4);
                std::snprintf(text, sizeof(text), " %08X", value);
                line += text;
            }
        }
        calls.push_back(line + ")");
    }
    void BeginFrame() override { Log("BeginFrame()"); NullGfxDevice::BeginFrame(); }
    void EndFrame() override { Log("EndFrame()"); NullGfxDevice::EndFrame(); }
    void PresentFrame() override { Log("PresentFrame()"); }
    bool IsValidState() override { return !m_Lost; }
    // Asking for recovery does not bring the device back: m_Lost stays as SetDeviceLost last left
    // it, so a test decides when recovery works and can count the attempts in the log.
    bool HandleInvalidState() override { Log("HandleInvalidState()"); return !m_Lost; }
    void FinishRendering() override { Log("FinishRendering()"); }
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override
    {
        Log("CaptureScreenshot(%d, %d, %d, %d)", left, bottom, width, height);
        return NullGfxDevice::CaptureScreenshot(left, bottom, width, height, rgba32);
    }
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override
    {
        Log("ReadbackImage(%d, %d, %d, %d, %d, %d)", left, bottom, width, height, destX, destY);
        return NullGfxDevice::ReadbackImage(image, left, bottom, width, height, destX, destY);
    }
    void ResetFrameStats() override { Log("ResetFrameStats()"); NullGfxDevice::ResetFrameStats(); }
    void BeginFrameStats() override { Log("BeginFrameStats()"); NullGfxDevice::BeginFrameStats(); }
    void EndClientFrameStats() override { Log("EndClientFrameStats()"); NullGfxDevice::EndClientFrameStats(); }
    void SaveStats() override { Log("SaveStats()"); NullGfxDevice::SaveStats(); }
    void RestoreStats() override { Log("RestoreStats()"); NullGfxDevice::RestoreStats(); }
    void SetGlobalDepthBias(float bias, float slopeBias) override
    {
        Log("SetGlobalDepthBias(%g, %g)", bias, slopeBias);
        NullGfxDevice::SetGlobalDepthBias(bias, slopeBias);
    }
    void BeginProfileEvent(const char* name) override { Log("BeginProfileEvent(%s)", name); }
    void EndProfileEvent() override { Log("EndProfileEvent()"); }
    void ProfileControl(GfxProfilerCommand kind, int value) override { Log("ProfileControl(%d, %d)", int(kind), value); }
    // From now on CreateTimerQuery makes queries that log their calls by the order of their
    // creation ("#1"). A measurement of query n is n x 1000 nanoseconds; it is there when waited
    // for, or once SetTimerQueriesReady(true), from any thread.
    void RecordTimerQueries() { m_RecordTimerQueries = true; }
    // May be flipped while another thread is in GetElapsed; the atomic flag makes the new value
    // visible there. Setting it back to false makes reads that do not wait unready again.
    void SetTimerQueriesReady(bool ready) { m_TimerQueriesReady.store(ready); }
    GfxTimerQuery* CreateTimerQuery() override
    {
        if (!m_RecordTimerQueries)
            return NullGfxDevice::CreateTimerQuery();
        // The query keeps a reference to this device for logging, so it must not be used after the
        // device is gone. Before RecordTimerQueries the null device's answer is returned and
        // nothing is logged.
        RecordedTimerQuery* query = new RecordedTimerQuery(*this, ++m_TimerQueryCount);
        Log("CreateTimerQuery() = #%d", query->serial);
        return query;
    }
    void DeleteTimerQuery(GfxTimerQuery* query) override
    {
        // The cast is unchecked, so query must be one created after RecordTimerQueries. Its number
        // is read before the delete.
        Log("DeleteTimerQuery(#%d)", static_cast<RecordedTimerQuery*>(query)->serial);
        delete query;
    }
    void BeginTimerQueries() override { Log("BeginTimerQueries()"); }
    void EndTimerQueries() override { Log("EndTimerQueries()"); }
    void InsertCustomMarker(int eventID) override { Log("InsertCustomMarker(%d)", eventID); }
    bool ActivateDisplayOutput(int outputIndex) override { Log("ActivateDisplayOutput(%d)", outputIndex); return false; }

    // Compute: programs are counted handles; the context level answered is contextLevel.
    int contextLevel = 0;
    int GetContextLevel() const override { return contextLevel; }
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    ComputeProgramHandle CreateComputeProgram(const uint8_t*, size_t size) override
    {
        Log("CreateComputeProgram(%zu)", size);
        ComputeProgramHandle handle;
        // The count itself is stored in the pointer field: the first program is 1, so the field is
        // not null. It must never be followed as a pointer; the other compute calls cast it back
        // to print it.
        handle.object = reinterpret_cast<void*>(static_cast<uintptr_t>(++m_ComputePrograms));
        return handle;
    }
    void DestroyComputeProgram(ComputeProgramHandle& handle) override
    {
        Log("DestroyComputeProgram(%d)", static_cast<int>(reinterpret_cast<uintptr_t>(handle.object)));
        handle = ComputeProgramHandle();
    }
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles) override
    {
        Log("CreateComputeConstantBuffers(%d)", count);
        NullGfxDevice::CreateComputeConstantBuffers(count, sizes, handles);
    }
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles) override
    {
        Log("DestroyComputeConstantBuffers(%d)", count);
        NullGfxDevice::DestroyComputeConstantBuffers(count, handles);
    }
    void UpdateComputeConstantBuffers(const ComputeConstantBufferUpdate& u) override
    {
        Log("UpdateComputeConstantBuffers(%d, 0x%x)", u.count, u.dirtyMask);
        // Copied, so a test can look at the bytes whatever the caller does with its block
        // afterwards. Each update replaces the copy, and the line itself shows just the count and
        // the dirty mask.
        lastConstantData.assign(u.data, u.data + u.dataSize);
    }
    void SetComputeUniformParam(ComputeProgramHandle program, const ComputeShaderParam& param, int bytes, const void*) override
    {
        Log("SetComputeUniformParam(%d, %d, %d)", static_cast<int>(reinterpret_cast<uintptr_t>(program.object)), param.offset, bytes);
    }
    void UpdateComputeResources(const ComputeDispatchResources& r) override
    {
        // Bit 31 of a bind point says what the output is: set for a texture, clear for a buffer.
        // An unsigned bind point 0x80000002 with texture 9 gives "1:9", and bind point 1 with
        // buffer 5 gives "0:5"; the lower bits are not logged.
        std::string outputs;
        for (int i = 0; i < r.outputCount; ++i)
            outputs += (i == 0 ? "" : " ") + std::to_string(r.outputBindPoints[i] >> 31) + ":" +
                       std::to_string((r.outputBindPoints[i] >> 31) != 0 ? r.outputTextures[i] : static_cast<int>(r.outputBuffers[i]));
        std::string inputs;
        for (int i = 0; i < r.inputCount; ++i)
            inputs += (i == 0 ? "" : " ") + std::to_string(r.inputBuffers[i]);
        Log("UpdateComputeResources(%d, [%s], [%s])", r.textureCount, inputs.c_str(), outputs.c_str());
    }
    void DispatchComputeProgram(ComputeProgramHandle handle, int x, int y, int z) override
    {
        Log("DispatchComputeProgram(%d, %d, %d, %d)", static_cast<int>(reinterpret_cast<uintptr_t>(handle.object)), x, y, z);
    }
    void CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags) override
    {
        Log("CreateComputeBuffer(%u, %d, %d, %u)", id, count, stride, flags);
    }
    void DestroyComputeBuffer(ComputeBufferID id) override { Log("DestroyComputeBuffer(%u)", id); }
    void SetComputeBufferData(ComputeBufferID id, const void*, int size) override { Log("SetComputeBufferData(%u, %d)", id, size); }
    // Reads back bytes of the identifier's value.
    void GetComputeBufferData(ComputeBufferID id, void* destination, int size) override
    {
        Log("GetComputeBufferData(%u, %d)", id, size);
        // The data given to SetComputeBufferData is not kept, so this pattern stands in for it:
        // buffer 258 is 0x102 and fills the destination with the byte 2. destination must hold
        // size bytes, and size must not be negative.
        std::memset(destination, static_cast<int>(id & 0xFF), static_cast<size_t>(size));
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset) override
    {
        Log("CopyComputeBufferCount(%u, %u, %d)", source, destination, offset);
    }
    void DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount) override
    {
        Log("DrawNullGeometry(%d, %d, %d)", static_cast<int>(type), vertexCount, instanceCount);
    }
    void DrawNullGeometryIndirect(GfxPrimitiveType type, ComputeBufferID argumentsBuffer, int byteOffset) override
    {
        Log("DrawNullGeometryIndirect(%d, %u, %d)", static_cast<int>(type), argumentsBuffer, byteOffset);
    }
    std::vector<uint8_t> lastConstantData;      // the block of the last UpdateComputeConstantBuffers

private:
    struct RecordedTimerQuery : GfxTimerQuery
    {
        RecordedTimerQuery(RecordingGfxDevice& owner, int number) : device(owner), serial(number) {}
        void Issue() override { device.Log("Issue(#%d)", serial); }
        int64_t GetElapsed(bool wait) override
        {
            device.Log("GetElapsed(#%d, %d)", serial, wait);
            // No earlier Issue is required. Query 3 gives 3000 when wait is true or the flag is
            // set, and kTimerQueryNotReady otherwise; since the line is written first, polls that
            // found nothing are logged as well.
            return wait || device.m_TimerQueriesReady.load() ? serial * 1000 : kTimerQueryNotReady;
        }
        RecordingGfxDevice& device;
        const int serial;
    };
    struct RecordedGpuProgram : GpuProgram
    {
        explicit RecordedGpuProgram(int number) : serial(number) {}
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
        const int serial;
    };
    // 0 for no program, -1 for one this device did not make.
    static int ProgramSerial(GpuProgram* program)
    {
        if (program == nullptr)
            return 0;
        const RecordedGpuProgram* recorded = dynamic_cast<const RecordedGpuProgram*>(program);
        return recorded != nullptr ? recorded->serial : -1;
    }

    int SkinningSerial(const GPUSkinningInstance* instance) const
    {
        // Linear search by address; a number is the index plus one, so the second entry gives 2.
        // The instance is not read, so a pointer that is not in the list is allowed and gives -1,
        // and null gives 0.
        for (size_t i = 0; i < m_SkinningInstances.size(); ++i)
        {
            if (m_SkinningInstances[i] == instance)
                return int(i + 1);
        }
        return instance == nullptr ? 0 : -1;
    }

protected:
    // Appends the formatted line to calls; for devices that record more calls of their own.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // The format attribute counts the hidden this as argument 1, hence the format at 2 and the
        // values from 3, which lets the compiler check one against the other. vsnprintf keeps 255
        // characters and the terminator and cuts the rest, so a line that can grow longer belongs
        // in calls directly, as in SetShadersWithSizes.
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        calls.push_back(line);
    }

private:
    void LogMatrix(const char* name, const Matrix4x4f& m)
    {
        // Four of the sixteen elements stand for the matrix, so two that differ elsewhere log
        // alike. With 1, 2, 3 and 1 in these places SetViewMatrix logs "SetViewMatrix(1 2 3 1)".
        Log("%s(%g %g %g %g)", name, m.Get(0, 3), m.Get(1, 3), m.Get(2, 3), m.Get(3, 3));
    }

    // Members are initialised before the constructor's body runs, so the copy is taken before
    // ApplyCapsProfile writes the record. Applying further profiles later does not change the
    // copy, and the destructor still brings back the state from before this device's first
    // profile.
    GraphicsCapsRestorer m_CapsRestorer;
    std::vector<uint8_t> m_WriteMemory;
    std::string m_Profile;
    int m_ProgramCount = 0;
    int m_SparseTileWidth = 128;
    int m_SparseTileHeight = 128;
    int m_TimerQueryCount = 0;
    bool m_RecordPrograms = false;
    bool m_RecordTimerQueries = false;
    std::atomic<bool> m_TimerQueriesReady{false};
    bool m_Lost = false;
    int  m_ComputePrograms = 0;
    bool m_TiledGPU = false;
    std::vector<GPUSkinningInstance*> m_SkinningInstances;    // made, in order (deleted ones stay named)
};
