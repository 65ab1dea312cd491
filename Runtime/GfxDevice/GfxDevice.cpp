/*
 * Implements the part of the graphics device that needs no graphics API, and holds the
 * process-wide pointers to the current and the real device. Surface creation fills a record here
 * and then hands it to the back end's platform hooks; geometry jobs and immediate mode are
 * forwarded to helper objects the device owns. Buffers hang in two circular lists that the
 * counting and release functions walk. Shared resources must be released while the back end is
 * still alive, because releasing them goes through virtual calls. Texture reloading, sub-program
 * deletion and plug-in events go through function pointers that other code installs.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVertexBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace
{
GfxDevice* gGfxDevice = nullptr;
GfxDevice* gRealGfxDevice = nullptr;
std::atomic<std::thread::id> gRealGfxDeviceThread;  // the render thread sets it while the main thread asks
GfxThreadingMode gGfxThreadingMode = kGfxThreadingModeDirect;
std::atomic<int> gTextureIDCounter{0};
std::atomic<uint32_t> gComputeBufferIDCounter{0};
std::atomic<void (*)(int)> gPluginRenderEventHandler{nullptr};

// Two 32-bit words per vertex: a colour and a zero word for kind 0, a normal and a tangent for
// kind 1.
const int kDefaultVertexStride = 8;

// Indexed by renderer kind, so the position of an entry matters; empty strings hold the places of
// kinds without a name.
const char* const kRendererNames[kGfxRendererCount] = {
    "OpenGL", "Direct3D 9", "Direct3D 11", "PS3", "Null", "", "Xbox 360", "", "OpenGL ES 2", "", "",
    "OpenGL ES 3", "PS Vita", "PS4", "Xbox One", "PSM", "Metal", "OpenGL Core", "Direct3D 12", "Nintendo 3DS", "Wii U",
};

// Assigns flags as a whole, so a creation-failed bit has to be added after this call. The surface
// kind is not touched; AllocRenderSurface has set it.
void FillSurface(RenderSurfaceBase& surface, TextureID textureID, int width, int height, int samples, int depth,
                 TextureDimension dim, uint32_t createFlags)
{
    surface.textureID = textureID;
    surface.width = width;
    surface.height = height;
    surface.samples = samples;
    surface.depth = depth;
    surface.dim = dim;
    surface.flags = createFlags;
    surface.backBuffer = false;
}
}

GfxDevice::GfxDevice()
    : m_InsideFrame(false)
    , m_IsThreadable(false)
    , m_CurrentTargetFace(-1)
    , m_GlobalDepthBias(0.0f)
    , m_GlobalSlopeDepthBias(0.0f)
    , m_UserStencilBits(0)
    , m_InvertProjectionMatrix(false)
    , m_UserBackfaceMode(false)
    , m_ForceCullMode(-1)
    , m_Renderer(kGfxRendererNull)
    , m_MaxBufferedFrames(0)
    , m_FramebufferDepthFormat(kDepthFormatNone)
    , m_BackBufferColor(nullptr)
    , m_BackBufferDepth(nullptr)
    , m_DefaultVertexBuffers{nullptr, nullptr}
    , m_DynamicVBO(nullptr)
    , m_ImmediateMode(nullptr)
    , m_PendingGeometryFences(kMemDynamicArray)
{
    // An empty list is a head that points at itself. Linking and unlinking therefore need no null
    // checks, and a walk ends when it is back at the head, whose own buffer pointer is null.
    for (GfxBufferLink& head : m_BufferLists)
        head.next = head.previous = &head;
    m_ImmediateMode = TOLVA_NEW(ImmediateModeState, kMemGfxDevice)(*this);
}

GfxDevice::~GfxDevice()
{
    // By now the back end's part is destroyed and virtual calls reach only the base versions,
    // where DeleteBuffer does nothing. That is why a back end makes this call from its own
    // destructor first; this one then finds the pointers cleared.
    ReleaseSharedResources();
}

DynamicVBO* GfxDevice::CreateDynamicVBO()
{
    return TOLVA_NEW(DynamicVertexBuffer, kMemGfxDevice)(*this, kGfxBufferModeDynamic, 0, 0);
}

DynamicVBO& GfxDevice::GetDynamicVBO()
{
    // Made here rather than in the constructor, where the virtual call could not reach a back
    // end's override. The result is dereferenced at once, so an override must not return null.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return *m_DynamicVBO;
}

void GfxDevice::DeleteDynamicVBO()
{
    TOLVA_DELETE(m_DynamicVBO, kMemGfxDevice);
    // The next GetDynamicVBO makes a new one; references handed out earlier are dangling.
    m_DynamicVBO = nullptr;
}

void GfxDevice::ScheduleGeometryJobs(JobFunc function, const GeometryJobInstruction* instructions, int count)
{
    m_GeometryJobs.ScheduleGeometryJobs(*this, function, instructions, count);
}

void GfxDevice::ScheduleDynamicVBOGeometryJobs(JobFunc function, const GeometryJobInstruction* instructions, int count,
                                               GfxPrimitiveType topology, DynamicVBOChunkHandle* chunk)
{
    m_GeometryJobs.ScheduleDynamicVBOGeometryJobs(*this, function, instructions, count, topology, chunk);
}

void GfxDevice::PutGeometryJobFence(GeometryJobFence fence)
{
    // the generator reads any index it is given, so a fence it never made is checked first
    const uint32_t index = fence.GetIndex();
    // The tests run in this order so that IsValid only sees an index from 1 to the slot count
    // minus 1.
    if (index == 0 || index >= m_PendingGeometryFences.GetSlotCount() || !m_PendingGeometryFences.IsValid(fence))
        return;
    // Once destroyed, the fence is no longer pending, so putting it a second time returns above.
    // The job is found by the index saved earlier.
    m_PendingGeometryFences.Destroy(fence);
    m_GeometryJobs.PutGeometryJobFence(*this, index);
}

void GfxDevice::PutAllGeometryJobFence()
{
    m_GeometryJobs.PutAllGeometryJobFence(*this);
    // Fences still held by callers become invalid here, and a later PutGeometryJobFence with one
    // of them does nothing.
    m_PendingGeometryFences.DestroyAll();
}

void GfxDevice::ExecuteAsync(void (*callback)(void*), void* data, JobFence dependsOn)
{
    // This base version blocks: it waits for the dependency, and the callback has finished when
    // the call returns. A null fence means there is nothing to wait for.
    if (!dependsOn.IsNull())
        SyncJobFence(dependsOn);
    callback(data);
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    // The state is null once ReleaseSharedResources has run; immediate calls made after that are
    // ignored, here and in the functions below.
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->Vertex(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->Normal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->TexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->TexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->Begin(type, channels);
}

void GfxDevice::ImmediateEnd()
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->End();
}

void GfxDevice::ImmediateShape(float x, float y, float z, float size, int shape)
{
    DrawImmediateShape(*this, x, y, z, size, shape);
}

void GfxDevice::ResetDynamicVBs(int frameParity)
{
    // a buffer not made yet has no chunks to forget
    if (m_DynamicVBO != nullptr)
        m_DynamicVBO->NewFrame(frameParity);
}

void GfxDevice::InvalidateState()
{
    // Only these two overrides and the immediate-mode vertex are reset. The depth bias, the user
    // stencil bits and the inverted-projection flag keep their values.
    m_UserBackfaceMode = false;
    m_ForceCullMode = -1;
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->ResetCurrentVertex();
}

void GfxDevice::LinkBufferToList(GfxBuffer* buffer)
{
    // Without this, relinking would leave the old neighbours pointing at a link that has moved.
    UnlinkBufferFromList(buffer);
    GfxBufferLink& head = m_BufferLists[buffer->target == kGfxBufferTargetIndex ? 1 : 0];
    GfxBufferLink& link = buffer->link;
    link.next = head.next;
    link.previous = &head;
    // The old first link has to be reached through head.next before that is overwritten. With A in
    // the list, adding B gives head, B, A. In an empty list head.next is the head itself, so its
    // previous pointer becomes B as well.
    head.next->previous = &link;
    head.next = &link;
}

void GfxDevice::UnlinkBufferFromList(GfxBuffer* buffer)
{
    GfxBufferLink& link = buffer->link;
    // A null next pointer is the mark of an unlinked buffer, which is why both pointers are
    // cleared at the end. The neighbours are all that is needed, so the function can be static and
    // does not ask which list it is.
    if (link.next == nullptr)
        return;
    link.previous->next = link.next;
    link.next->previous = link.previous;
    link.next = link.previous = nullptr;
}

int GfxDevice::GetBufferCount() const
{
    int count = 0;
    for (const GfxBufferLink& head : m_BufferLists)
    {
        for (const GfxBufferLink* link = head.next; link != &head; link = link->next)
            ++count;
    }
    return count;
}

int GfxDevice::GetBufferMemory() const
{
    int bytes = 0;
    for (const GfxBufferLink& head : m_BufferLists)
    {
        // The default vertex streams are uploaded with usage 1 and so stay out of this sum.
        for (const GfxBufferLink* link = head.next; link != &head; link = link->next)
            bytes += link->buffer->usage == 0 ? link->buffer->size : 0;
    }
    return bytes;
}

void GfxDevice::ReleaseDynamicBuffers()
{
    for (GfxBufferLink& head : m_BufferLists)
    {
        for (GfxBufferLink* link = head.next; link != &head; link = link->next)
        {
            // Release must leave the buffer linked, since the loop reads its next pointer
            // afterwards. Immutable and system-memory buffers are passed over.
            if (link->buffer->mode == kGfxBufferModeDynamic || link->buffer->mode == kGfxBufferModeStreaming)
                link->buffer->Release();
        }
    }
}

void GfxDevice::ReleaseAllBuffers()
{
    for (GfxBufferLink& head : m_BufferLists)
    {
        for (GfxBufferLink* link = head.next; link != &head; link = link->next)
            link->buffer->Release();
    }
}

GfxBuffer* GfxDevice::GetDefaultVertexBuffer(int kind, int vertexCount)
{
    if (kind != 0 && kind != 1)
        return nullptr;
    // A reference into the cache, so a buffer made below is kept for later calls. If the device
    // makes none, the slot stays null and the next call tries again.
    GfxBuffer*& buffer = m_DefaultVertexBuffers[kind];
    if (buffer == nullptr)
        buffer = CreateVertexBuffer();
    if (buffer == nullptr)
        return nullptr;
    // At least one vertex: with a count of 0, a new buffer of size 0 would pass the size test
    // below and be returned unfilled.
    int count = std::max(vertexCount, 1);
    // Relies on the back end's UpdateBuffer storing the new size in the buffer; otherwise each
    // call would upload again.
    if (buffer->size >= count * kDefaultVertexStride)
        return buffer;
    // Rounding up to a power of two keeps slowly growing requests from uploading each time: 5 goes
    // through 1, 2 and 4 to 8, which then also serves 6, 7 and 8.
    int rounded = 1;
    while (rounded < count)
        rounded *= 2;
    count = rounded;
    // On a little-endian machine 0x00FF0000 lies in memory as 00 00 FF 00, so its third byte, z,
    // is full; 0x000000FF lies as FF 00 00 00, with x full.
    uint32_t first = kind == 0 ? 0xFFFFFFFFu : 0x00FF0000u;
    uint32_t second = kind == 0 ? 0u : 0x000000FFu;
    if (GetGraphicsCaps().needsToSwizzleVertexColors)
        std::swap(first, second);
    const size_t bytes = static_cast<size_t>(count) * kDefaultVertexStride;
    uint32_t* vertices = static_cast<uint32_t*>(TOLVA_MALLOC(kMemTempAlloc, bytes));
    for (int i = 0; i < count; ++i)
    {
        vertices[i * 2] = first;
        vertices[i * 2 + 1] = second;
    }
    // The array is freed right after this call, so a device that uses the data later must have
    // copied it by the time it returns. The buffer object stays the same when it grows, so
    // pointers callers hold remain usable.
    UpdateBuffer(buffer, kGfxBufferModeImmutable, 1, static_cast<int>(bytes), vertices, 0);
    TOLVA_FREE(kMemTempAlloc, vertices);
    return buffer;
}

void GfxDevice::ReleaseSharedResources()
{
    // Outstanding jobs are finished first, since they may still be writing into the dynamic vertex
    // buffer deleted below. Pointers are cleared as their objects go, which lets the function run
    // twice: from the back end's destructor and from the base's.
    PutAllGeometryJobFence();
    TOLVA_DELETE(m_ImmediateMode, kMemGfxDevice);
    m_ImmediateMode = nullptr;
    DeleteDynamicVBO();
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        if (buffer != nullptr)
            DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType)
{
    SetWorldMatrix(matrix);
    // Type 5 has bit 4 set and gives true; type 3 does not and gives false. The flag is set on
    // every call, so one from an earlier object cannot linger.
    SetOddNegativeScale((transformType & 4) != 0);
}

void GfxDevice::SetWorldMatrices(const Matrix4x4f& world, const Matrix4x4f&, int transformType)
{
    SetWorldMatrixAndType(world, transformType);
}

void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool usesOpenGLTextureCoords, bool invertY) const
{
    // The inversion is skipped as well in this case, whatever invertY says.
    if (usesOpenGLTextureCoords)
        return;
    if (invertY)
    {
        for (int column = 0; column < 4; ++column)
            m.Get(1, column) = -m.Get(1, column);
    }
    // Replaces z by (z + w) / 2, one matrix column at a time. With w = 2, a z of -2 becomes 0, 0
    // becomes 1 and 2 stays 2.
    for (int column = 0; column < 4; ++column)
        m.Get(2, column) = (m.Get(2, column) + m.Get(3, column)) * 0.5f;
}

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int depth,
                                                        TextureDimension dim, int renderTextureFormat, uint32_t createFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    FillSurface(*surface, textureID, width, height, samples, depth, dim, createFlags);
    // Failure does not give a null handle: the record exists, so callers have to look at the flag,
    // and DestroyRenderSurface is still needed to free it.
    if (!CreateColorRenderSurfacePlatform(surface, renderTextureFormat))
        surface->flags |= RenderSurfaceBase::kFlagCreationFailed;
    return RenderSurfaceHandle(surface);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                        TextureDimension dim, DepthBufferFormat depthFormat, uint32_t createFlags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    FillSurface(*surface, textureID, width, height, samples, 1, dim, createFlags);
    if (!CreateDepthRenderSurfacePlatform(surface, depthFormat))
        surface->flags |= RenderSurfaceBase::kFlagCreationFailed;
    return RenderSurfaceHandle(surface);
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    if (surface == nullptr || surface->backBuffer)
        return;
    // The back end needs the record's contents to free its API objects, so the memory goes
    // afterwards. Only the caller's handle is reset; other copies would point at freed memory.
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    handle.Reset();
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Both stored records start null in the base and are written through here, so the back end
    // must have set them beforehand. The copy overwrites the whole record, so the back-buffer mark
    // is set after it.
    CopyRenderSurfaceDesc(m_BackBufferColor, color);
    m_BackBufferColor->backBuffer = true;
    CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
    m_BackBufferDepth->backBuffer = true;
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool colorSurface)
{
    const int size = RenderSurfaceStructMemorySize(colorSurface);
    void* memory = TOLVA_MALLOC_ALIGNED(kMemGfxDevice, static_cast<size_t>(size), 16);
    // No constructor runs on this memory; zeroing it supplies the defaults of the back end's
    // fields too. The back end reports the size because its record may be larger than the base.
    std::memset(memory, 0, static_cast<size_t>(size));
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->colorSurface = colorSurface;
    surface->samples = 1;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    TOLVA_FREE(kMemGfxDevice, surface);
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const
{
    // The source's kind decides the number of bytes, so the destination must be a record of the
    // same kind. The copy is bytewise, and record fields must allow that.
    std::memcpy(destination, source, static_cast<size_t>(RenderSurfaceStructMemorySize(source->colorSurface)));
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height, int, int) const
{
    const int largest = GetGraphicsCaps().maxRenderTextureSize;
    return width <= largest && height <= largest;
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the old value, so the first identifier is 0 + 1 = 1. Relaxed order is
    // enough, as uniqueness needs only the atomic addition.
    return gTextureIDCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return gComputeBufferIDCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void GfxDevice::CreateComputeConstantBuffers(int count, const int*, ConstantBufferHandle* handles)
{
    for (int i = 0; i < count; ++i)
        handles[i] = ConstantBufferHandle();
}

void GfxDevice::DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles)
{
    for (int i = 0; i < count; ++i)
        handles[i] = ConstantBufferHandle();
}

void GfxDevice::RegisterNativeTexture(TextureID textureID, intptr_t nativeTexture, TextureDimension)
{
    TextureIdMap::UpdateTexture(textureID, nativeTexture);
}

void GfxDevice::UnregisterNativeTexture(TextureID textureID)
{
    TextureIdMap::RemoveTexture(textureID);
}

void GfxDevice::AddStaticBatchStats(int primitives, int vertices, int drawCalls)
{
    if (!m_Stats.recording)
        return;
    // One call is one batch however many draws it merged: a batch of 3 draws adds 1 here and 3 to
    // the draw calls.
    m_Stats.staticBatches += 1;
    m_Stats.staticBatchedDrawCalls += drawCalls;
    m_Stats.staticBatchedPrimitives += primitives;
    m_Stats.staticBatchedVertices += vertices;
}

void GfxDevice::AddDynamicBatchStats(int primitives, int vertices, int drawCalls)
{
    if (!m_Stats.recording)
        return;
    m_Stats.dynamicBatches += 1;
    m_Stats.dynamicBatchedDrawCalls += drawCalls;
    m_Stats.dynamicBatchedPrimitives += primitives;
    m_Stats.dynamicBatchedVertices += vertices;
}

bool GfxDevice::HasTimerQueries() const
{
    return GetGraphicsCaps().hasTimerQuery;
}

bool GfxDevice::ReadsTimerQueriesWithoutWaiting() const
{
    // The headset is only dereferenced when one is active.
    return IsVRDeviceActive() && GetIVRDevice()->ReadsTimerQueriesWithoutWaiting();
}

void GfxDevice::InsertCustomMarker(int eventID)
{
    // Loaded once into a local, so the handler cannot turn null between the test and the call if
    // it is replaced meanwhile.
    if (void (*handler)(int) = gPluginRenderEventHandler.load())
        handler(eventID);
}

namespace
{
void (*gSubProgramDeleter)(Tintforge::SubProgram*) = nullptr;
GfxResourceReloaders gResourceReloaders = { nullptr, nullptr };
}

void SetGfxResourceReloaders(const GfxResourceReloaders& reloaders)
{
    gResourceReloaders = reloaders;
}

void GfxDevice::ReloadGfxResources(uint32_t flags)
{
    // The flags combine: 5 reloads the textures and then releases the render textures, without the
    // shader message.
    if ((flags & 4) != 0 && gResourceReloaders.reloadAllTextures != nullptr)
        gResourceReloaders.reloadAllTextures();
    if ((flags & 2) != 0)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & 1) != 0 && gResourceReloaders.releaseAllRenderTextures != nullptr)
        gResourceReloaders.releaseAllRenderTextures();
}

void SetSubProgramDeleter(void (*deleter)(Tintforge::SubProgram* subProgram))
{
    gSubProgramDeleter = deleter;
}

void GfxDevice::DestroySubProgram(Tintforge::SubProgram* subProgram)
{
    // The device header only forward-declares the sub-program class, so deletion is left to the
    // installed function. With none installed the call does nothing.
    if (subProgram != nullptr && gSubProgramDeleter != nullptr)
        gSubProgramDeleter(subProgram);
}

void SetPluginRenderEventHandler(void (*handler)(int eventID))
{
    gPluginRenderEventHandler.store(handler);
}

void GfxDevice::InsertCustomMarkerCallback(void (*callback)(int), int eventID)
{
    BeforePluginRender();
    // The callback is called unchecked and must not be null.
    callback(eventID);
    AfterPluginRender();
}

// The begin-frame command's negative values start and stop the headset's runtime, so they reach
// a headset that is not in use yet.
intptr_t GfxDevice::VRDeviceRenderEventA(int value)
{
    IVRDevice* headset = GetIVRDevice();
    // A value of -1 reaches a headset that is present but inactive; 0 and above need an active
    // one. Without a headset the result is 0.
    return headset != nullptr && (value < 0 || headset->IsActive()) ? headset->RenderEventA(value) : 0;
}

intptr_t GfxDevice::VRDeviceRenderEventB(int value)
{
    return IsVRDeviceActive() ? GetIVRDevice()->RenderEventB(value) : 0;
}

intptr_t GfxDevice::VRDeviceRenderEventC(int value)
{
    return IsVRDeviceActive() ? GetIVRDevice()->RenderEventC(value) : 0;
}

GfxDevice* GetGfxDevicePointer()
{
    // Pairs with the release store in SetGfxDevice: a thread that sees the pointer also sees the
    // writes made to the device before it was set.
    return __atomic_load_n(&gGfxDevice, __ATOMIC_ACQUIRE);
}

void SetGfxDevice(GfxDevice* device)
{
    __atomic_store_n(&gGfxDevice, device, __ATOMIC_RELEASE);
    SetProfilerGPUDevice(device);
}

GfxDevice& GetRealGfxDevice()
{
    // Without a real device the current one is dereferenced, so one of the two must exist.
    return gRealGfxDevice != nullptr ? *gRealGfxDevice : GetGfxDevice();
}

void SetRealGfxDevice(GfxDevice* device)
{
    gRealGfxDevice = device;
    // The calling thread becomes the owner. If another thread is to render, it has to call
    // SetRealGfxDeviceThreadOwnership itself.
    SetRealGfxDeviceThreadOwnership();
}

void SetRealGfxDeviceThreadOwnership()
{
    gRealGfxDeviceThread = std::this_thread::get_id();
}

bool IsRealGfxDeviceThread()
{
    return gRealGfxDevice == nullptr || gRealGfxDeviceThread == std::this_thread::get_id();
}

void DestroyRealGfxDevice()
{
    GfxDevice* device = gRealGfxDevice;
    // Cleared before the deletion, so code run by the destructor no longer finds the dying device
    // as the real one.
    gRealGfxDevice = nullptr;
    if (device != nullptr)
        TOLVA_DELETE(device, kMemGfxDevice);
}

void SetGfxThreadingMode(GfxThreadingMode mode)
{
    gGfxThreadingMode = mode;
}

GfxThreadingMode GetGfxThreadingMode()
{
    return gGfxThreadingMode;
}

void DestroyGfxDevice()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    // The current device and the profiler's are cleared before the deletion, while the strings and
    // the texture map go after it, so that the destructor still has them. A registered real device
    // is not touched.
    SetGfxDevice(nullptr);
    TOLVA_DELETE(device, kMemGfxDevice);
    GetGraphicsCaps().ResetStrings();
    TextureIdMap::Uninitialize();
}

const char* GetGfxDeviceTypeString(int renderer)
{
    // Both ends are checked before indexing: 20 is the last valid kind, while -1 and 21 are
    // unknown.
    if (renderer < 0 || renderer >= kGfxRendererCount)
        return "Unknown device type";
    return kRendererNames[renderer];
}
