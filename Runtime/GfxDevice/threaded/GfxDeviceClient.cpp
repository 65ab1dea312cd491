/*
 * Presents the graphics device interface to callers and either forwards a call to the real device
 * or writes it as a command, followed by its arguments, into a stream that the render thread
 * reads. m_Serialize chooses the path, and m_Queue chooses the stream: the command queue, or a
 * display list's own stream while one is recorded. Callers hold client records whose real
 * counterparts are filled in later by the side that makes them. Calls that need an answer publish
 * the stream and wait for a signal. A thread that acquires ownership of the device calls it
 * directly until it gives ownership back.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedTimerQuery.h"
#include "Runtime/GfxDevice/threaded/TiledGPUWarnings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/GfxDevice/threaded/GfxClientFrameDebugger.h"
#include "Runtime/Profiler/FrameDebugger.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// These samples wrap the places where the calling thread may stand still until the render thread
// has caught up, so that the time shows up as waiting and not as work of the caller.
const ProfilerInformation gWaitForPresentMarker("Gfx.WaitForPresent", kProfilerRender);
const ProfilerInformation gFinishRenderingMarker("Gfx.FinishRendering", kProfilerRender);
const ProfilerInformation gCaptureScreenshotMarker("Gfx.CaptureScreenshot", kProfilerRender);
const ProfilerInformation gReadbackImageMarker("Gfx.ReadbackImage", kProfilerRender);
// The frame debugger's event kind of a depth resolve (colour resolves are kEventResolveColor).

bool IsDefaultBlendExceptMask(const GfxBlendState& state)
{
    // The write mask is left out of the test because it is the index into the table of sixteen
    // prebuilt states. A state with factors 1, 0, 1, 0, both operations 0, no alpha-to-mask and a
    // mask of 7 therefore passes, and CreateBlendState answers it with entry 7 without touching
    // the map.
    return state.srcBlend == 1 && state.dstBlend == 0 && state.srcBlendAlpha == 1 && state.dstBlendAlpha == 0 &&
           state.blendOp == 0 && state.blendOpAlpha == 0 && !state.alphaToMask;
}

bool UsesOpenGLTextureCoords(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGL || renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Clears the whole record and then sets the few fields with a definite starting value, so
// realSurface, the sizes and loadState begin at zero. AllocRenderSurface depends on this because
// it takes raw memory and runs no constructor. Anything set before the call is lost, which is why
// the constructor sets backBuffer afterwards.
void InitializeSurfaceRecord(ClientRenderSurface& surface, bool colorSurface)
{
    std::memset(static_cast<void*>(&surface), 0, sizeof(surface));
    surface.samples = 1;
    surface.dim = kTexDim2D;
    surface.colorSurface = colorSurface;
}

// Everything of a client surface but its real record, which only the side that makes it writes.
void CopySurfaceDescription(ClientRenderSurface& destination, const RenderSurfaceBase* source)
{
    // A null source leaves the destination's old description in place, so a caller may replace
    // just one of two surfaces.
    if (source == nullptr)
        return;
    CopyRenderSurfaceDescription(destination, *source);
    // The source has to be a client record as well, since surfaceTag and loadState are read
    // through the client type; a surface of the real device must not be passed here.
    const ClientRenderSurface* from = static_cast<const ClientRenderSurface*>(source);
    destination.surfaceTag = from->surfaceTag;
    destination.loadState = from->loadState;
}
}

// Finds the client part of a buffer by its target: the index target means a client index buffer,
// and every other target is taken as a client vertex buffer. The buffer must not be null and must
// have been made by this client, because the casts are unchecked. GetRealBuffer adds the null
// test.
ClientBufferData& GetClientBufferData(GfxBuffer* buffer)
{
    if (buffer->target == kGfxBufferTargetIndex)
        return *static_cast<ClientIndexBuffer*>(buffer);
    return *static_cast<ClientVertexBuffer*>(buffer);
}

// A null answer has two meanings: no buffer was passed, or its real buffer does not exist yet
// because the render thread has not run the create command. Callers here use it on the direct
// path, where the render thread is not filling the record at the same time.
GfxBuffer* GetRealBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? GetClientBufferData(buffer).realBuffer : nullptr;
}

// Builds a client that has no real device yet. SetRealGfxDevice has to follow before direct calls
// are made, since direct paths such as the one in Clear use m_RealDevice without testing it.
// m_Serialize starts out equal to threaded: a threaded client writes commands from the beginning,
// an unthreaded one forwards its calls.
GfxClientDevice::GfxClientDevice(bool threaded, uint32_t flags, uint32_t queueSize)
    : m_CreationFlags(flags)
    , m_Worker(nullptr)
    , m_RealDevice(nullptr)
    , m_Threaded(threaded)
    , m_Serialize(threaded)
    , m_Queue(&m_CommandQueue)
    , m_RecordingDepth(0)
    , m_SavedSerialize(false)
    , m_UnsubmittedBytes(0)
    , m_Viewport(0, 0, 0, 0)
    , m_ScissorRect(0, 0, 0, 0)
    , m_ScissorState(-1)
    , m_ActiveColorSurfaces{}
    , m_ActiveDepthSurface(nullptr)
    , m_ActiveColorCount(1)
    , m_ThreadOwnershipCount(0)
    , m_CurrentCPUFence(0)
    , m_ActiveGPUIndex(0)
    , m_PresentCount(0)
    , m_PresentPending(false)
    , m_Wireframe(false)
    , m_SRGBWrite(false)
{
    // These values hold only until SetRealGfxDevice rewrites each entry from its index. When that
    // method is given a null device it returns before the tables, and they stay as set here.
    for (int mask = 0; mask < 16; mask++)
        m_BlendStateByWriteMask[mask].sourceState.renderTargetWriteMask = static_cast<uint8_t>(15);
    for (ClientDepthState& state : m_DepthStateTable)
        state.sourceState.depthFunc = 2;
    m_CurrentTargetFace = -1;
    std::fill(std::begin(m_StageActive), std::end(m_StageActive), false);
    // An unthreaded client gets no storage for its command queue. It can still record display
    // lists, because those bytes go to m_Recording.stream.
    if (threaded)
        m_CommandQueue.Create(ThreadedStreamBuffer::kModeThreaded, queueSize);
    m_Transform.ResetViewAndProjection(GetBuiltinParamValues());
    // A client that only records, or one that is unpublished, has no worker. That is why the
    // methods that wait, run a list or fetch statistics test m_Worker before they use it.
    if ((flags & (kGfxCreateClientOnly | kGfxCreateUnpublished)) == 0)
        m_Worker = TOLVA_NEW(GfxDeviceWorker, kMemGfxThread)(4, &m_CommandQueue);
    InitializeSurfaceRecord(m_BackBufferColorRecord, true);
    InitializeSurfaceRecord(m_BackBufferDepthRecord, false);
    m_BackBufferColorRecord.backBuffer = m_BackBufferDepthRecord.backBuffer = true;
    m_BackBufferColor = &m_BackBufferColorRecord;
    m_BackBufferDepth = &m_BackBufferDepthRecord;
}

// Tears down in the order the render thread needs. Shared resources are released while commands
// can still be sent, then Quit is published and waited for, and only after that do the
// declarations, the worker, the queue and the state records go. Commands carry the addresses of
// these records, so freeing them earlier would leave the render thread reading freed memory.
GfxClientDevice::~GfxClientDevice()
{
    ReleaseSharedResources();
    if (m_Threaded && m_RealDevice != nullptr)
    {
        WriteCommand(kGfxCmd_Quit);
        SubmitCommands();
        if (m_Worker != nullptr && (m_CreationFlags & kGfxCreateUnpublished) == 0)
            m_Worker->WaitForSignal();
    }
    for (auto& entry : m_VertexDeclarations)
        TOLVA_DELETE(entry.second, kMemGfxThread);
    m_VertexDeclarations.clear();
    if (m_Worker != nullptr)
        TOLVA_DELETE(m_Worker, kMemGfxThread);
    m_CommandQueue.Destroy();
    // Only the records held by the maps came from the heap. The prebuilt ones in
    // m_BlendStateByWriteMask, m_DepthStateTable and m_RasterStateByCull are members of the client
    // and must not be deleted here.
    for (auto& entry : m_BlendStates)
        TOLVA_DELETE(entry.second, kMemGfxThread);
    for (auto& entry : m_StencilStates)
        TOLVA_DELETE(entry.second, kMemGfxThread);
    for (auto& entry : m_RasterStates)
        TOLVA_DELETE(entry.second, kMemGfxThread);
}

// Binds the real device, keeps copies of the properties that this thread asks for later, and fills
// the prebuilt state tables. It calls the device directly from the current thread, so it has to
// run before a render thread starts using that device.
void GfxClientDevice::SetRealGfxDevice(GfxDevice* device)
{
    m_RealDevice = device;
    // With no device the tables keep null device states and the back-buffer records keep null real
    // surfaces. Such a client can write commands but has nothing to forward a direct call to.
    if (device == nullptr)
    {
        m_Renderer = static_cast<GfxDeviceRenderer>(0);  // no kind: a client that only records
        m_MaxBufferedFrames = 1;
        m_ActiveGPUIndex = 0;
        return;
    }
    m_Renderer = device->GetRenderer();
    m_MaxBufferedFrames = device->GetMaxBufferedFrames();
    m_FramebufferDepthFormat = device->GetFramebufferDepthFormat();
    m_ActiveGPUIndex = device->GetActiveGPUIndex();
    // The client's back-buffer records stand in front of the device's own back buffers, so a
    // target setup that names them is resolved like any other surface.
    m_BackBufferColorRecord.realSurface = device->GetBackBufferColorSurface().object;
    m_BackBufferDepthRecord.realSurface = device->GetBackBufferDepthSurface().object;
    for (int cull = 0; cull < 3; cull++)
    {
        ClientRasterState& record = m_RasterStateByCull[cull];
        record.sourceState = GfxRasterState();
        record.sourceState.cullMode = cull;
        record.deviceState = device->CreateRasterState(record.sourceState);
    }
    for (int write = 0; write < 2; write++)
    {
        for (int function = 0; function < 9; function++)
        {
            // The index is nine entries for each write setting plus the function, the same sum
            // that CreateDepthState uses. With writing on and function 4 it is 1 * 9 + 4 = 13. A
            // change to the layout has to be made in both places.
            ClientDepthState& record = m_DepthStateTable[write * 9 + function];
            record.sourceState.depthWrite = write != 0;
            record.sourceState.depthFunc = static_cast<uint8_t>(function);
            record.deviceState = device->CreateDepthState(record.sourceState);
        }
    }
    for (int mask = 0; mask < 16; mask++)
    {
        ClientBlendState& record = m_BlendStateByWriteMask[mask];
        record.sourceState = GfxBlendState();
        record.sourceState.renderTargetWriteMask = static_cast<uint8_t>(mask);
        record.deviceState = device->CreateBlendState(record.sourceState);
    }
}

// Makes everything written so far visible to the render thread. It does nothing on an unthreaded
// client or while m_Queue points at a recording, whose bytes have no reader yet, so callers can
// use it on the serialized path without asking which stream they are writing to.
void GfxClientDevice::SubmitCommands()
{
    if (m_Queue != &m_CommandQueue || !m_Threaded)
        return;
    m_CommandQueue.PublishWritePosition();
    m_UnsubmittedBytes = 0;
}

// Unlike SubmitCommands this ignores m_Queue: it acts on the command queue even while a display
// list is being recorded.
void GfxClientDevice::FlushCommands()
{
    if (m_Threaded)
        m_CommandQueue.WakeReader();
}

// Turns writing back to the command queue for the length of one call, even in the middle of a
// recording. Calls that need an answer now open such a scope, because a command that only sits in
// a list would not be run and the wait for its answer would not end. Outside a recording both ends
// of the scope do nothing.
class GfxClientDevice::CommandQueueScope
{
public:
    explicit CommandQueueScope(GfxClientDevice& client)
        : m_Client(client)
        , m_Stream(client.m_Queue)
    {
        if (m_Client.m_RecordingDepth == 0)
            return;
        m_Client.m_Queue = &m_Client.m_CommandQueue;
        // A recording forces serializing on. The flag from before the recording decides again
        // inside the scope, so a thread that owns the device reaches it directly here, and an
        // unthreaded client does too.
        m_Client.m_Serialize = m_Client.m_SavedSerialize;
    }
    // An ownership change meanwhile holds for the command queue once the recording ends.
    ~CommandQueueScope()
    {
        if (m_Client.m_RecordingDepth == 0)
            return;
        m_Client.m_SavedSerialize = m_Client.m_Serialize;
        // Back in the recording, calls have to go into the list again, whatever path the scope
        // itself used.
        m_Client.m_Serialize = true;
        m_Client.m_Queue = m_Stream;
    }
    CommandQueueScope(const CommandQueueScope&) = delete;
    CommandQueueScope& operator=(const CommandQueueScope&) = delete;

private:
    GfxClientDevice&      m_Client;
    ThreadedStreamBuffer* m_Stream;
};

// Besides the operations that cannot be repeated, every one that makes or frees a device object:
// a list replayed twice would make or free it twice.
void GfxClientDevice::MarkRecordingUnreplayable()
{
    // The mark does not stop the recording. Later calls still enter the list, and EndRecording
    // runs it once, releases it and returns false. m_RecordingDepth stays set inside a
    // CommandQueueScope, so a call that is diverted to the command queue still marks the list.
    if (m_RecordingDepth != 0)
        m_Recording.failed = true;
}

// Sends the block that belongs to the command just written, by one of four routes: inline in a
// recording, as a bare address, in chunks, or inline in the command queue. The reader has to
// follow the same route, so the callers write the size, and the flag behind byPointer where there
// is one, among the command's arguments before they come here.
void GfxClientDevice::WriteBulkData(const void* data, uint32_t size, bool byPointer)
{
    // A recording keeps its blocks: a list is replayed later, from its own bytes.
    if (m_Queue != &m_CommandQueue)
    {
        WriteBytes(data, size);
        return;
    }
    if (byPointer)
    {
        // This writes the address and not the bytes. The owner of the block has to keep it alive
        // and unchanged until the render thread has read it.
        Write(data);
        SubmitCommands();
        return;
    }
    if (size > m_CommandQueue.GetStreamingThreshold())
    {
        // A block above the streaming threshold is cut into pieces of kGfxBulkChunkSize, so it
        // does not have to fit into the queue in one go.
        m_CommandQueue.WriteChunked(data, size, 4, kGfxBulkChunkSize);
        m_UnsubmittedBytes = 0;
        return;
    }
    // Publishing before the copy lets the render thread work through the earlier commands while
    // the block is being copied, and publishing after it hands the block over at once.
    SubmitCommands();
    WriteBytes(data, size);
    SubmitCommands();
}

// Describes the bound targets from the client's own records, so the render thread need not be
// asked. Slots without a surface keep the defaults of DeviceTargets, and the loop ends at the
// smaller of the bound count and kMaxColorTargets. The colour dimension is taken from slot 0
// alone.
FrameDebugger::DeviceTargets GfxClientDevice::FrameDebuggerTargets() const
{
    FrameDebugger::DeviceTargets targets;
    for (int slot = 0; slot < m_ActiveColorCount && slot < FrameDebugger::kMaxColorTargets; ++slot)
    {
        const RenderSurfaceBase* surface = m_ActiveColorSurfaces[slot];
        if (surface == nullptr)
            continue;
        targets.colorSurfaces[slot] = surface->textureID;
        targets.colorFlags[slot] = (surface->flags & 4) != 0;
        if (slot == 0)
            targets.colorDimension = surface->dim;
    }
    if (m_ActiveDepthSurface != nullptr)
    {
        targets.depthSurface = m_ActiveDepthSurface->textureID;
        targets.depthDimension = m_ActiveDepthSurface->dim;
    }
    targets.cubeFace = m_CurrentTargetFace;
    return targets;
}

// Tells the caller whether to go on and write its command. Outside a capture the answer is true
// and nothing is noted. During a capture the event is added before the question is asked, so an
// event that is then held back is still listed. Call it once for each event and before the first
// byte of the command, since a command cannot be taken back out of the stream.
bool GfxClientDevice::FrameDebuggerKeeps(int eventKind, int vertices, int indices) const
{
    if (!FrameDebugger::IsCapturing())
        return true;
    const FrameDebugger::DeviceTargets targets = FrameDebuggerTargets();
    FrameDebugger::AddEvent(eventKind, targets);
    if (eventKind == FrameDebugger::kEventDraw)
        FrameDebugger::RecordDrawCall(vertices, indices, targets);
    return FrameDebugger::ShouldExecuteEvent();
}

// Blocks until the render thread signals. SubmitCommands has to come first: a command that is not
// published cannot be reached by the reader, and the wait for it would not end. Without a worker,
// or on an unpublished client, this returns at once.
void GfxClientDevice::WaitForSignal()
{
    if (m_Worker != nullptr && (m_CreationFlags & kGfxCreateUnpublished) == 0)
        m_Worker->WaitForSignal();
}

// --- Lifetime and device-wide settings ---

void GfxClientDevice::InvalidateState()
{
    GfxDevice::InvalidateState();
    // The client keeps its own view and projection beside those of the device, so both sides have
    // to be reset together.
    m_Transform.ResetViewAndProjection(GetBuiltinParamValues());
    if (m_Serialize)
        WriteCommand(kGfxCmd_InvalidateState);
    else
        m_RealDevice->InvalidateState();
}

int GfxClientDevice::GetContextLevel() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetContextLevel() : 0;
}

void GfxClientDevice::SetMaxBufferedFrames(int frames)
{
    GfxDevice::SetMaxBufferedFrames(frames);
    if (!m_Serialize)
    {
        m_RealDevice->SetMaxBufferedFrames(frames);
        return;
    }
    WriteCommand(kGfxCmd_SetMaxBufferedFrames);
    Write(static_cast<int32_t>(frames));
}

void GfxClientDevice::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    // The load states of the bound surfaces are kept on the client, so they are updated before the
    // paths part. They change even if the frame debugger then holds the clear back.
    if (m_Stats.recording)
        MarkTiledTargetsCleared(TiledTargets{m_ActiveColorSurfaces, m_ActiveDepthSurface}, clearFlags);
    if (!m_Serialize)
    {
        m_RealDevice->Clear(clearFlags, color, depth, stencil);
        return;
    }
    // A clear uses its own flags, cut down to the kGfxClearAll bits, as the event kind, so the
    // debugger can tell which buffers were cleared.
    if (!FrameDebuggerKeeps(static_cast<int>(clearFlags & kGfxClearAll), 0, 0))
        return;
    WriteCommand(kGfxCmd_Clear);
    Write(clearFlags);
    WriteBytes(color, 4 * sizeof(float));
    Write(depth);
    Write(static_cast<int32_t>(stencil));
    SubmitCommands();
}

// SetProjectionMatrix reads this flag when it works out the device projection, so set it before
// the projection it is meant for. Repeating the current value writes no command.
void GfxClientDevice::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    if (!m_Serialize)
    {
        m_RealDevice->SetInvertProjectionMatrix(invert);
        return;
    }
    WriteCommand(kGfxCmd_SetInvertProjectionMatrix);
    WriteFlag(invert);
}

void GfxClientDevice::BlendBarrier()
{
    if (m_Serialize)
        WriteCommand(kGfxCmd_BlendBarrier);
    else
        m_RealDevice->BlendBarrier();
}

// --- Render state ---

template <typename Record, typename Description, typename Map>
Record* GfxClientDevice::FindOrAddState(Map& map, const Description& description, bool& added)
{
    // Looks a state up by its content, so equal descriptions share one record and compare equal by
    // pointer. A new record comes back with added set and without a device state; the caller must
    // then have that state made, which happens once per description. Records are not removed from
    // the map before the client is destroyed, so pointers handed out stay valid until then.
    auto found = map.find(description);
    added = found == map.end();
    if (!added)
        return found->second;
    Record* record = TOLVA_NEW(Record, kMemGfxThread)();
    record->sourceState = description;
    map.emplace(description, record);
    return record;
}

// Returns a record at once, even though on the serialized path its device state is still to be
// made. The render thread fills deviceState when it reaches the command, and since commands run in
// order, a SetBlendState written later finds it filled. A second call with an equal description
// returns the same pointer and writes nothing.
const DeviceBlendState* GfxClientDevice::CreateBlendState(const GfxBlendState& state)
{
    // The mask is tested against 16 because it is about to be used as an index; a larger one goes
    // through the map.
    if (IsDefaultBlendExceptMask(state) && state.renderTargetWriteMask < 16)
        return &m_BlendStateByWriteMask[state.renderTargetWriteMask];
    bool added = false;
    ClientBlendState* record = FindOrAddState<ClientBlendState>(m_BlendStates, state, added);
    if (!added)
        return record;
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_CreateBlendState);
        Write(record);
        SubmitCommands();
    }
    else
        record->deviceState = m_RealDevice->CreateBlendState(state);
    return record;
}

const DeviceDepthState* GfxClientDevice::CreateDepthState(const GfxDepthState& state)
{
    // Both write settings times nine functions were prepared in advance, so nothing is created
    // here and no command is written. A function of 9 or more is treated as 8: with writing on,
    // function 4 gives entry 13, and with writing off, function 12 gives entry 8.
    const int function = state.depthFunc < 9 ? state.depthFunc : 8;
    return &m_DepthStateTable[(state.depthWrite ? 9 : 0) + function];
}

const DeviceStencilState* GfxClientDevice::CreateStencilState(const GfxStencilState& state)
{
    // Stencil states have no prebuilt table, so each description goes through the map.
    bool added = false;
    ClientStencilState* record = FindOrAddState<ClientStencilState>(m_StencilStates, state, added);
    if (!added)
        return record;
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_CreateStencilState);
        Write(record);
        SubmitCommands();
    }
    else
        record->deviceState = m_RealDevice->CreateStencilState(state);
    return record;
}

const DeviceRasterState* GfxClientDevice::CreateRasterState(const GfxRasterState& state)
{
    // Only a state without any bias and with a cull mode of 0 to 2 matches a prebuilt record. Cull
    // mode 2 with a depth bias of 1, for instance, is looked up in the map instead.
    if (state.depthBias == 0 && state.slopeScaledDepthBias == 0.0f && state.cullMode >= 0 && state.cullMode < 3)
        return &m_RasterStateByCull[state.cullMode];
    bool added = false;
    ClientRasterState* record = FindOrAddState<ClientRasterState>(m_RasterStates, state, added);
    if (!added)
        return record;
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_CreateRasterState);
        Write(record);
        SubmitCommands();
    }
    else
        record->deviceState = m_RealDevice->CreateRasterState(state);
    return record;
}

// The state must be a record that this client's CreateBlendState returned. The direct path unwraps
// it, while the stream gets the address of the record itself, because deviceState may not be
// filled yet at the time of writing. The other state setters work in the same way.
void GfxClientDevice::SetBlendState(const DeviceBlendState* state)
{
    const ClientBlendState* record = static_cast<const ClientBlendState*>(state);
    if (!m_Serialize)
    {
        m_RealDevice->SetBlendState(record->deviceState);
        return;
    }
    if (FrameDebugger::IsCapturing())
        RecordFrameDebuggerBlendState(record->sourceState);
    WriteCommand(kGfxCmd_SetBlendState);
    Write(record);
}

void GfxClientDevice::SetRasterState(const DeviceRasterState* state)
{
    const ClientRasterState* record = static_cast<const ClientRasterState*>(state);
    if (!m_Serialize)
    {
        m_RealDevice->SetRasterState(record->deviceState);
        return;
    }
    if (FrameDebugger::IsCapturing())
        RecordFrameDebuggerRasterState(record->sourceState);
    WriteCommand(kGfxCmd_SetRasterState);
    Write(record);
}

void GfxClientDevice::SetDepthState(const DeviceDepthState* state)
{
    const ClientDepthState* record = static_cast<const ClientDepthState*>(state);
    if (!m_Serialize)
    {
        m_RealDevice->SetDepthState(record->deviceState);
        return;
    }
    if (FrameDebugger::IsCapturing())
        RecordFrameDebuggerDepthState(record->sourceState);
    WriteCommand(kGfxCmd_SetDepthState);
    Write(record);
}

// The reference value travels beside the record and is not part of it, so one stencil record can
// serve many reference values.
void GfxClientDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    const ClientStencilState* record = static_cast<const ClientStencilState*>(state);
    if (!m_Serialize)
    {
        m_RealDevice->SetStencilState(record->deviceState, stencilRef);
        return;
    }
    WriteCommand(kGfxCmd_SetStencilState);
    Write(record);
    Write(static_cast<int32_t>(stencilRef));
}

void GfxClientDevice::SetSRGBWrite(bool enable)
{
    // The client's copy is set on both paths, so this thread knows the new value before the render
    // thread has run the command.
    m_SRGBWrite = enable;
    if (!m_Serialize)
    {
        m_RealDevice->SetSRGBWrite(enable);
        return;
    }
    WriteCommand(kGfxCmd_SetSRGBWrite);
    WriteFlag(enable);
}

void GfxClientDevice::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    if (!m_Serialize)
    {
        m_RealDevice->SetUserBackfaceMode(enable);
        return;
    }
    WriteCommand(kGfxCmd_SetUserBackfaceMode);
    WriteFlag(enable);
}

void GfxClientDevice::SetForceCullMode(int mode)
{
    m_ForceCullMode = mode;
    if (!m_Serialize)
    {
        m_RealDevice->SetForceCullMode(mode);
        return;
    }
    WriteCommand(kGfxCmd_SetForceCullMode);
    Write(static_cast<int32_t>(mode));
}

void GfxClientDevice::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    if (!m_Serialize)
    {
        m_RealDevice->SetWireframe(wire);
        return;
    }
    WriteCommand(kGfxCmd_SetWireframe);
    WriteFlag(wire);
}

// --- Transforms ---

void GfxClientDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    // The client keeps its own matrices so that GetWorldViewMatrix can answer from them without
    // waiting for the render thread.
    m_Transform.SetWorldMatrix(matrix);
    if (!m_Serialize)
    {
        m_RealDevice->SetWorldMatrix(matrix);
        return;
    }
    WriteCommand(kGfxCmd_SetWorldMatrix);
    Write(matrix);
}

void GfxClientDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_Transform.SetViewMatrix(matrix, GetBuiltinParamValues());
    if (!m_Serialize)
    {
        m_RealDevice->SetViewMatrix(matrix);
        return;
    }
    WriteCommand(kGfxCmd_SetViewMatrix);
    Write(matrix);
}

void GfxClientDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // Two matrices go into the client's transform state: the caller's own and the one in the
    // device's conventions. The real device is given the caller's matrix on both paths, not the
    // converted one. The conversion is called on the real device from this thread even while the
    // render thread is working, so an implementation of it must not depend on device state that
    // changes. With no real device the matrix is kept unconverted.
    Matrix4x4f deviceProjection = matrix;
    if (m_RealDevice != nullptr)
        m_RealDevice->CalculateDeviceProjectionMatrix(deviceProjection, UsesOpenGLTextureCoords(m_Renderer), m_InvertProjectionMatrix);
    m_Transform.SetProjectionMatrix(matrix, deviceProjection, GetBuiltinParamValues());
    if (!m_Serialize)
    {
        m_RealDevice->SetProjectionMatrix(matrix);
        return;
    }
    WriteCommand(kGfxCmd_SetProjectionMatrix);
    Write(matrix);
}

const Matrix4x4f& GfxClientDevice::GetWorldViewMatrix() const
{
    return m_Transform.GetWorldViewMatrix(GetBuiltinParamValues());
}

void GfxClientDevice::SetOddNegativeScale(bool oddNegativeScale)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetOddNegativeScale(oddNegativeScale);
        return;
    }
    WriteCommand(kGfxCmd_SetOddNegativeScale);
    WriteFlag(oddNegativeScale);
}

// --- Viewport and scissor ---

void GfxClientDevice::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (!m_Serialize)
    {
        m_RealDevice->SetViewport(rect);
        return;
    }
    WriteCommand(kGfxCmd_SetViewport);
    Write(rect);
}

void GfxClientDevice::SetScissorRect(const RectInt& rect)
{
    m_ScissorRect = rect;
    // m_ScissorState is -1 until the first scissor call, 1 after a rectangle is set and 0 after
    // DisableScissor, which leaves the last rectangle in m_ScissorRect.
    m_ScissorState = 1;
    if (!m_Serialize)
    {
        m_RealDevice->SetScissorRect(rect);
        return;
    }
    WriteCommand(kGfxCmd_SetScissorRect);
    Write(rect);
}

void GfxClientDevice::DisableScissor()
{
    m_ScissorState = 0;
    if (m_Serialize)
        WriteCommand(kGfxCmd_DisableScissor);
    else
        m_RealDevice->DisableScissor();
}

// --- Buffers ---

IndexBuffer* GfxClientDevice::CreateIndexBuffer()
{
    MarkRecordingUnreplayable();
    ClientIndexBuffer* buffer = TOLVA_NEW(ClientIndexBuffer, kMemGfxThread)();
    LinkBufferToList(buffer);
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_CreateIndexBuffer);
        // Both kinds of buffer are written as a GfxBuffer pointer, the type that UpdateBuffer and
        // DeleteBuffer write too. A stream holds raw addresses, so the reader has to take out the
        // same pointer type that was put in. The caller gets the record back immediately, with
        // realBuffer null until the command has run.
        Write(static_cast<GfxBuffer*>(buffer));
        SubmitCommands();
    }
    else
        buffer->realBuffer = m_RealDevice->CreateIndexBuffer();
    return buffer;
}

VertexBuffer* GfxClientDevice::CreateVertexBuffer()
{
    MarkRecordingUnreplayable();
    ClientVertexBuffer* buffer = TOLVA_NEW(ClientVertexBuffer, kMemGfxThread)();
    LinkBufferToList(buffer);
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_CreateVertexBuffer);
        Write(static_cast<GfxBuffer*>(buffer));
        SubmitCommands();
    }
    else
        buffer->realBuffer = m_RealDevice->CreateVertexBuffer();
    return buffer;
}

void GfxClientDevice::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t flags)
{
    // The description changes here and not on the render thread, because BeginBufferWrite reads
    // the size from this record to work out how much a request for the whole buffer covers.
    buffer->mode = mode;
    buffer->usage = usage;
    buffer->size = size;
    GetClientBufferData(buffer).lost = false;
    if (!m_Serialize)
    {
        if (GfxBuffer* real = GetRealBuffer(buffer))
            m_RealDevice->UpdateBuffer(real, mode, usage, size, data, flags);
        return;
    }
    WriteCommand(kGfxCmd_UpdateBuffer);
    Write(buffer);
    // The last argument tells the reader whether a block follows. Null data sets the mode, usage
    // and size and sends no bytes, so the reader must not look for any.
    const int32_t arguments[5] = {static_cast<int32_t>(mode), usage, size, static_cast<int32_t>(flags), data != nullptr ? 1 : 0};
    WriteBytes(arguments, sizeof(arguments));
    // Bit 0 of the flags asks for the address to be sent and not a copy. The caller then has to
    // keep the data until the render thread has used it; without the bit it may reuse its memory
    // on return. In a recording the bytes are copied either way.
    if (data != nullptr)
        WriteBulkData(data, static_cast<uint32_t>(size), (flags & 1) != 0);
}

void* GfxClientDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (!m_Serialize)
    {
        GfxBuffer* real = GetRealBuffer(buffer);
        return real != nullptr ? m_RealDevice->BeginBufferWrite(real, offset, size) : nullptr;
    }
    // Offset 0 with size 0 stands for the whole buffer: for a buffer of 4096 bytes the staging
    // block gets 4096 bytes.
    if (offset == 0 && size == 0)
        size = static_cast<size_t>(buffer->size);
    ClientBufferData& data = GetClientBufferData(buffer);
    // The caller writes into memory of the client's own, since the real buffer can only be reached
    // on the render thread. The block starts out uninitialised. A record holds just one block, so
    // every BeginBufferWrite needs its EndBufferWrite before the next one on the same buffer.
    data.staging = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemGfxThread, size, 32));
    data.stagingOffset = static_cast<uint32_t>(offset);
    data.stagingSize = static_cast<uint32_t>(size);
    return data.staging;
}

void GfxClientDevice::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    // The flag has to have the same value as in the matching BeginBufferWrite. If thread ownership
    // changed in between, this would close a write on the real device that was opened on a staging
    // block, or the other way round.
    if (!m_Serialize)
    {
        if (GfxBuffer* real = GetRealBuffer(buffer))
            m_RealDevice->EndBufferWrite(real, bytesWritten);
        return;
    }
    ClientBufferData& data = GetClientBufferData(buffer);
    // A count above the block is cut down, so the copy below does not read past its end: with 1024
    // bytes handed out and 1500 reported, 1024 are sent.
    if (bytesWritten > data.stagingSize)
    {
        ErrorString("EndBufferWrite: more bytes written than BeginBufferWrite handed out");
        bytesWritten = data.stagingSize;
    }
    // With nothing written no command is needed, but the staging block still has to be freed
    // below.
    if (bytesWritten != 0)
    {
        WriteCommand(kGfxCmd_EndBufferWrite);
        Write(buffer);
        Write(data.stagingOffset);
        Write(static_cast<uint32_t>(bytesWritten));
        // The block must be copied and not passed by address, because it is freed as soon as this
        // returns.
        WriteBulkData(data.staging, static_cast<uint32_t>(bytesWritten), false);
    }
    TOLVA_FREE(kMemGfxThread, data.staging);
    data.staging = nullptr;
    data.stagingOffset = data.stagingSize = 0;
}

void GfxClientDevice::DeleteBuffer(GfxBuffer* buffer)
{
    MarkRecordingUnreplayable();
    if (buffer == nullptr)
        return;
    UnlinkBufferFromList(buffer);
    if (m_Serialize)
    {
        // The record is not freed on this path. Commands already in the stream may still name it,
        // so it is left to the render thread, which reaches this command after them. The caller
        // must not use the pointer again.
        WriteCommand(kGfxCmd_DeleteBuffer);
        Write(buffer);
        SubmitCommands();
        return;
    }
    if (GfxBuffer* real = GetRealBuffer(buffer))
        m_RealDevice->DeleteBuffer(real);
    TOLVA_DELETE(buffer, kMemGfxThread);
}

void GfxClientDevice::SetBufferName(GfxBuffer* buffer, const char* name)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        if (GfxBuffer* real = GetRealBuffer(buffer))
            m_RealDevice->SetBufferName(real, name);
        return;
    }
    WriteCommand(kGfxCmd_SetBufferName);
    Write(buffer);
    WriteName(name);
}

void GfxClientDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                  const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                  const ChannelAssigns& channels)
{
    if (streamCount < 0 || rangeCount < 0 || (streamCount > 0 && streams == nullptr) || (rangeCount > 0 && ranges == nullptr))
    {
        ErrorString("DrawBuffers: bad stream or range count");
        return;
    }
    if (!m_Serialize)
    {
        // Only here may the record be read: while serializing, the render thread may be filling it.
        VertexDeclaration* realDeclaration =
            declaration != nullptr ? static_cast<ClientVertexDeclaration*>(declaration)->realDeclaration : nullptr;
        // The real device knows only its own buffers, so each stream's client record is exchanged
        // for the real one and the stride is carried over as it is. An unset buffer stays null.
        dynamic_array<VertexStreamSource> realStreams(static_cast<size_t>(streamCount), kMemTempAlloc);
        for (int i = 0; i < streamCount; ++i)
            realStreams[i] = {GetRealBuffer(streams[i].buffer), streams[i].stride};
        m_RealDevice->DrawBuffers(GetRealBuffer(indexBuffer), realStreams.data(), streamCount, ranges, rangeCount, realDeclaration, channels);
        return;
    }
    if (FrameDebugger::IsCapturing())
    {
        // One event stands for the whole call, with the vertices and indices of its ranges added
        // up.
        int vertices = 0, indices = 0;
        for (int i = 0; i < rangeCount; ++i)
        {
            vertices += static_cast<int>(ranges[i].vertexCount);
            indices += static_cast<int>(ranges[i].indexCount);
        }
        if (!FrameDebuggerKeeps(FrameDebugger::kEventDraw, vertices, indices))
            return;
    }
    // Both counts are written ahead of the lists they describe, so the reader knows how much to
    // take. With two streams and three ranges the fixed part is followed by two pairs of buffer
    // and stride and then by three ranges. The buffers and the declaration are client records
    // here. No SubmitCommands follows, so several draws can collect and be published together.
    WriteCommand(kGfxCmd_DrawBuffers);
    Write(indexBuffer);
    Write(static_cast<int32_t>(streamCount));
    Write(static_cast<int32_t>(rangeCount));
    Write(declaration);
    Write(channels);
    for (int i = 0; i < streamCount; ++i)
    {
        Write(streams[i].buffer);
        Write(streams[i].stride);
    }
    for (int i = 0; i < rangeCount; ++i)
        Write(ranges[i]);
}

DynamicVBO* GfxClientDevice::CreateDynamicVBO()
{
    // The choice rests on m_Threaded and not on m_Serialize, because the object made here outlives
    // any single spell of thread ownership.
    if (!m_Threaded)
        return GfxDevice::CreateDynamicVBO();
    return TOLVA_NEW(ThreadedDynamicVBO, kMemGfxDevice)(*this);
}

void GfxClientDevice::WriteDynamicVBOChunk(int stride, int vertexCount, int indexCount, int renderMode,
                                           const DynamicVBOChunkHandle& handle, const void* vertices, const uint16_t* indices)
{
    // The counts and the stride go first because the reader works out the length of both blocks
    // from them. For 100 vertices with a stride of 32 the first block has 3200 bytes, and 150
    // indices of two bytes each make a second one of 300. With an index count of 0 the second
    // block is left out entirely.
    const int32_t head[4] = {stride, vertexCount, indexCount, renderMode};
    WriteCommand(kGfxCmd_DynamicVBOReleaseChunk);
    WriteBytes(head, sizeof(head));
    Write(handle);
    m_Queue->WriteChunked(vertices, static_cast<uint32_t>(vertexCount) * static_cast<uint32_t>(stride), 4, kGfxBulkChunkSize);
    if (indexCount != 0)
        m_Queue->WriteChunked(indices, static_cast<uint32_t>(indexCount) * 2u, 4, kGfxBulkChunkSize);
    m_UnsubmittedBytes = 0;
    SubmitCommands();
}

void GfxClientDevice::WriteDynamicVBODraw(const ChannelAssigns& channels, const DynamicVBODrawCommand& draw)
{
    // The frame debugger can hold back only the draw. The vertices were sent separately by
    // WriteDynamicVBOChunk.
    if (!FrameDebuggerKeeps(FrameDebugger::kEventDraw, draw.range.vertexCount, draw.range.indexCount))
        return;
    WriteCommand(kGfxCmd_DynamicVBODrawChunk);
    Write(channels);
    Write(draw);
    SubmitCommands();
}

void GfxClientDevice::ResetDynamicVBs(int frameParity)
{
    GfxDevice::ResetDynamicVBs(frameParity);
    if (!m_Serialize)
    {
        m_RealDevice->ResetDynamicVBs(frameParity);
        return;
    }
    WriteCommand(kGfxCmd_ResetDynamicVBs);
    Write(static_cast<int32_t>(frameParity));
}

VertexDeclaration* GfxClientDevice::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    // The lookup inserts a null entry for a layout that is new, and the reference lets the next
    // lines fill it in place. The map owns the record, so callers keep only the pointer.
    ClientVertexDeclaration*& record = m_VertexDeclarations[layout];
    if (record == nullptr)
        record = TOLVA_NEW(ClientVertexDeclaration, kMemGfxThread)();
    if (record->created)
        return record;
    if (m_Threaded)
    {
        WriteCommand(kGfxCmd_GetVertexDeclaration);
        Write(record);
        Write(layout);
        SubmitCommands();
    }
    else
        record->realDeclaration = m_RealDevice->GetVertexDeclaration(layout);
    // This notes that the declaration has been asked for, not that realDeclaration is filled; on a
    // threaded client the render thread may not have got to it yet. It keeps one layout from being
    // requested twice.
    record->created = true;
    return record;
}

// --- Render targets and surfaces ---

void GfxClientDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    // This needs the outgoing targets together with the new setup, so it has to run before the
    // active surfaces are overwritten below.
    if (m_Stats.recording)
        MarkTiledTargetsUnbound(TiledTargets{m_ActiveColorSurfaces, m_ActiveDepthSurface}, setup);
    // A negative count becomes 0 and one above the limit is cut to it. Slots past the count are
    // cleared, so that surfaces of an earlier setup no longer count as bound.
    const int count = setup.colorCount < 0 ? 0 : std::min<int>(setup.colorCount, GfxRenderTargetSetup::kMaxColorTargets);
    for (int i = 0; i < GfxRenderTargetSetup::kMaxColorTargets; i++)
        m_ActiveColorSurfaces[i] = i < count ? setup.color[i].object : nullptr;
    m_ActiveDepthSurface = setup.depth.object;
    m_ActiveColorCount = count;
    m_CurrentTargetFace = setup.cubemapFace;
    const RenderSurfaceBase* color = setup.color[0].object;
    const RenderSurfaceBase* depth = setup.depth.object;
    // A mismatch is reported but the targets are bound all the same. The back buffer is exempt, as
    // its client record may hold no size of its own.
    if (count > 0 && color != nullptr && !color->backBuffer && depth != nullptr &&
        (color->width != depth->width || color->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_SetRenderTargets);
        // The setup is copied whole and still names client surfaces; they are exchanged for real
        // ones on the other side. The direct path below does the same exchange itself.
        Write(setup);
        SubmitCommands();
        return;
    }
    GfxRenderTargetSetup real = setup;
    for (int i = 0; i < count; i++)
    {
        RenderSurfaceBase* surface = GetRealSurface(setup.color[i].object);
        // A slot with no real surface falls back to the device's own back buffer, so a null handle
        // within the count means rendering to the screen. The depth surface is handled alike.
        real.color[i] = surface != nullptr ? RenderSurfaceHandle(surface) : m_RealDevice->GetBackBufferColorSurface();
    }
    RenderSurfaceBase* realDepth = GetRealSurface(setup.depth.object);
    real.depth = realDepth != nullptr ? RenderSurfaceHandle(realDepth) : m_RealDevice->GetBackBufferDepthSurface();
    m_RealDevice->SetRenderTargets(real);
}

void GfxClientDevice::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (!m_Serialize)
    {
        m_RealDevice->ResolveColorSurface(RenderSurfaceHandle(GetRealSurface(source.object)),
                                          RenderSurfaceHandle(GetRealSurface(destination.object)));
        return;
    }
    if (!FrameDebuggerKeeps(FrameDebugger::kEventResolveColor, 0, 0))
        return;
    WriteCommand(kGfxCmd_ResolveColorSurface);
    // The handle's base pointer is turned into a client surface pointer before it is written, so
    // that the reader can take out exactly the type that went in.
    Write(static_cast<ClientRenderSurface*>(source.object));
    Write(static_cast<ClientRenderSurface*>(destination.object));
}

void GfxClientDevice::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    if (!m_Serialize)
    {
        m_RealDevice->ResolveDepthIntoTexture(RenderSurfaceHandle(GetRealSurface(color.object)), RenderSurfaceHandle(GetRealSurface(depth.object)));
        return;
    }
    if (!FrameDebuggerKeeps(FrameDebugger::kEventResolveDepth, 0, 0))
        return;
    WriteCommand(kGfxCmd_ResolveDepthIntoTexture);
    Write(static_cast<ClientRenderSurface*>(color.object));
    Write(static_cast<ClientRenderSurface*>(depth.object));
}

void GfxClientDevice::SetRenderSurfaceHint(RenderSurfaceHandle surface, int hint, int value)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetRenderSurfaceHint(RenderSurfaceHandle(GetRealSurface(surface.object)), hint, value);
        return;
    }
    WriteCommand(kGfxCmd_SetRenderSurfaceHint);
    Write(static_cast<ClientRenderSurface*>(surface.object));
    const int32_t values[2] = {hint, value};
    WriteBytes(values, sizeof(values));
}

void GfxClientDevice::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->SetRenderSurfaceName(GetRealSurface(surface), name);
        return;
    }
    WriteCommand(kGfxCmd_SetRenderSurfaceName);
    Write(static_cast<ClientRenderSurface*>(surface));
    WriteName(name);
}

void GfxClientDevice::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height)
{
    if (!m_Serialize)
    {
        m_RealDevice->GrabIntoRenderTexture(RenderSurfaceHandle(GetRealSurface(color.object)), RenderSurfaceHandle(GetRealSurface(depth.object)),
                                            x, y, width, height);
        return;
    }
    WriteCommand(kGfxCmd_GrabIntoRenderTexture);
    Write(static_cast<ClientRenderSurface*>(color.object));
    Write(static_cast<ClientRenderSurface*>(depth.object));
    const int32_t rectangle[4] = {x, y, width, height};
    WriteBytes(rectangle, sizeof(rectangle));
}

void GfxClientDevice::MarkActiveRenderTargetsRestoreExpected()
{
    MarkTiledTargetsRestoreExpected(TiledTargets{m_ActiveColorSurfaces, m_ActiveDepthSurface});
}

RenderSurfaceBase* GfxClientDevice::MarkRenderSurfaceRestoreExpected(RenderSurfaceBase* surface)
{
    // Only the client's record changes and no command is written, since load states are tracked on
    // this side. The argument is handed back, null included, so the call can be placed inside
    // another expression.
    if (surface != nullptr)
        static_cast<ClientRenderSurface*>(surface)->loadState = kTiledLoadUntracked;
    return surface;
}

void GfxClientDevice::BeforeDrawCall()
{
    // The check runs only while statistics are recorded. A client without a real device counts as
    // not tiled.
    if (m_Stats.recording)
        CheckTiledTargetsBeforeDraw(TiledTargets{m_ActiveColorSurfaces, m_ActiveDepthSurface},
                                    m_RealDevice != nullptr && m_RealDevice->IsTiledGPU());
}

void GfxClientDevice::ImmediateEnd()
{
    // The check must come before the base class ends the batch, because it has to see the targets
    // as they are ahead of the draw.
    BeforeDrawCall();
    GfxDevice::ImmediateEnd();
}

void GfxClientDevice::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle.object == nullptr)
        return;
    ClientRenderSurface* surface = static_cast<ClientRenderSurface*>(handle.object);
    surface->loadState = 0;
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_DiscardContents);
        Write(surface);
        return;
    }
    // The device takes the handle by reference and may change it. It gets a local one, so that the
    // caller's handle goes on naming the client record.
    RenderSurfaceHandle real(surface->realSurface);
    m_RealDevice->DiscardContents(real);
}

RenderSurfaceHandle GfxClientDevice::GetActiveRenderColorSurface(int index) const
{
    if (index < 0 || index >= GfxRenderTargetSetup::kMaxColorTargets)
        return RenderSurfaceHandle();
    return RenderSurfaceHandle(m_ActiveColorSurfaces[index]);
}

int GfxClientDevice::GetActiveRenderTargetWidth() const
{
    const RenderSurfaceBase* surface = m_ActiveColorSurfaces[0];
    if (surface == nullptr)
        return 0;
    // A size of 0 means that the client record was given no description, as is the case for the
    // back buffer at the start. The real surface is asked then, and 0 is the answer if there is
    // none.
    if (surface->width != 0)
        return surface->width;
    const RenderSurfaceBase* real = static_cast<const ClientRenderSurface*>(surface)->realSurface;
    return real != nullptr ? real->width : 0;
}

int GfxClientDevice::GetActiveRenderTargetHeight() const
{
    const RenderSurfaceBase* surface = m_ActiveColorSurfaces[0];
    if (surface == nullptr)
        return 0;
    if (surface->height != 0)
        return surface->height;
    const RenderSurfaceBase* real = static_cast<const ClientRenderSurface*>(surface)->realSurface;
    return real != nullptr ? real->height : 0;
}

void GfxClientDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_SetBackBufferColorDepthSurface);
        Write(static_cast<ClientRenderSurface*>(color));
        Write(static_cast<ClientRenderSurface*>(depth));
        SubmitCommands();
    }
    else
        m_RealDevice->SetBackBufferColorDepthSurface(GetRealSurface(color), GetRealSurface(depth));
    // The client's own back-buffer records take the descriptions; their real records stay.
    CopySurfaceDescription(m_BackBufferColorRecord, color);
    CopySurfaceDescription(m_BackBufferDepthRecord, depth);
    // The copied descriptions may carry a different value for this flag, so it is set again after
    // the copy; SetRenderTargets relies on it to leave the back buffer out of its size check.
    m_BackBufferColorRecord.backBuffer = m_BackBufferDepthRecord.backBuffer = true;
}

RenderSurfaceBase* GfxClientDevice::AllocRenderSurface(bool colorSurface)
{
    MarkRecordingUnreplayable();
    // The memory is raw and has to be given back with TOLVA_FREE and not with delete, as
    // DeallocRenderSurface does on its direct path. On the serialized path the record is returned
    // while realSurface is still null.
    ClientRenderSurface* surface = static_cast<ClientRenderSurface*>(TOLVA_MALLOC(kMemGfxDevice, sizeof(ClientRenderSurface)));
    InitializeSurfaceRecord(*surface, colorSurface);
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_AllocRenderSurface);
        Write(surface);
        WriteFlag(colorSurface);
    }
    else
        surface->realSurface = m_RealDevice->AllocRenderSurface(colorSurface);
    return surface;
}

void GfxClientDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    MarkRecordingUnreplayable();
    if (surface == nullptr)
        return;
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(surface);
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_DeallocRenderSurface);
        // The record travels to the render thread and is not freed here, since earlier commands in
        // the stream may still refer to it.
        Write(record);
        return;
    }
    if (record->realSurface != nullptr)
        m_RealDevice->DeallocRenderSurface(record->realSurface);
    TOLVA_FREE(kMemGfxDevice, record);
}

bool GfxClientDevice::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat)
{
    MarkRecordingUnreplayable();
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(surface);
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_CreateColorRenderSurfacePlatform);
        Write(record);
        Write(static_cast<int32_t>(renderTextureFormat));
        // True means that the request was written, not that the surface exists. A failure on the
        // render thread is not carried back to this caller, whereas the direct path returns the
        // device's own answer. The depth version behaves the same.
        return true;
    }
    if (record->realSurface == nullptr)
        return false;
    // The platform call works on the real record, so the size, samples and other settings that the
    // caller put into the client record have to be copied across first.
    CopyRenderSurfaceDescription(*record->realSurface, *surface);
    return m_RealDevice->CreateColorRenderSurfacePlatform(record->realSurface, renderTextureFormat);
}

bool GfxClientDevice::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat depthFormat)
{
    MarkRecordingUnreplayable();
    ClientRenderSurface* record = static_cast<ClientRenderSurface*>(surface);
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_CreateDepthRenderSurfacePlatform);
        Write(record);
        Write(static_cast<int32_t>(depthFormat));
        return true;
    }
    if (record->realSurface == nullptr)
        return false;
    CopyRenderSurfaceDescription(*record->realSurface, *surface);
    return m_RealDevice->CreateDepthRenderSurfacePlatform(record->realSurface, depthFormat);
}

void GfxClientDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    MarkRecordingUnreplayable();
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_DestroyRenderSurfacePlatform);
        Write(static_cast<ClientRenderSurface*>(surface));
    }
    else if (RenderSurfaceBase* real = GetRealSurface(surface))
        m_RealDevice->DestroyRenderSurfacePlatform(real);
}

void GfxClientDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const
{
    ClientRenderSurface* target = static_cast<ClientRenderSurface*>(destination);
    const ClientRenderSurface* from = static_cast<const ClientRenderSurface*>(source);
    // The client's copy is made at once, so a size query on this thread is right before the
    // command has run. The target keeps its own real surface; only the description moves.
    CopySurfaceDescription(*target, from);
    // Recording changes the stream, not the device's state: the one const exception.
    GfxClientDevice* self = const_cast<GfxClientDevice*>(this);
    if (m_Serialize)
    {
        self->WriteCommand(kGfxCmd_CopyRenderSurfaceDesc);
        self->Write(target);
        self->Write(from);
    }
    else if (target->realSurface != nullptr && from->realSurface != nullptr)
        m_RealDevice->CopyRenderSurfaceDesc(target->realSurface, from->realSurface);
}

bool GfxClientDevice::IsRenderTargetSizeSupported(int width, int height, int renderTextureFormat, int samples) const
{
    return m_RealDevice != nullptr ? m_RealDevice->IsRenderTargetSizeSupported(width, height, renderTextureFormat, samples)
                                   : GfxDevice::IsRenderTargetSizeSupported(width, height, renderTextureFormat, samples);
}

// --- Textures ---

void GfxClientDevice::RegisterNativeTexture(TextureID textureID, intptr_t nativeTexture, TextureDimension dim)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->RegisterNativeTexture(textureID, nativeTexture, dim);
        return;
    }
    WriteCommand(kGfxCmd_RegisterNativeTexture);
    Write(static_cast<int32_t>(textureID));
    Write(nativeTexture);
    Write(static_cast<int32_t>(dim));
    SubmitCommands();
}

void GfxClientDevice::UnregisterNativeTexture(TextureID textureID)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->UnregisterNativeTexture(textureID);
        return;
    }
    WriteCommand(kGfxCmd_UnregisterNativeTexture);
    Write(static_cast<int32_t>(textureID));
    SubmitCommands();
}

void GfxClientDevice::UploadTexture2D(TextureID textureID, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                                      int height, int textureFormat, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                      int colorSpace)
{
    MarkRecordingUnreplayable();
    // Testing both flags sends the upload through the stream on a threaded client even while this
    // thread owns the device. An unthreaded client also writes to the stream while it records a
    // list.
    if (!m_Serialize && !m_Threaded)
    {
        m_RealDevice->UploadTexture2D(textureID, dim, data, dataSize, width, height, textureFormat, mipCount, uploadFlags,
                                      skipMipLevels, colorSpace);
        return;
    }
    const int32_t arguments[10] = {textureID, static_cast<int32_t>(dim), dataSize, width, height, textureFormat, mipCount,
                                   static_cast<int32_t>(uploadFlags), skipMipLevels, colorSpace};
    WriteCommand(kGfxCmd_UploadTexture2D);
    WriteBytes(arguments, sizeof(arguments));
    // Bit 0 of the upload flags selects passing by address, under the same rule as for buffers:
    // the pixels must stay in place until the render thread has read them. The cube and 3D uploads
    // follow this too.
    WriteBulkData(data, static_cast<uint32_t>(dataSize), (uploadFlags & 1) != 0);
}

void GfxClientDevice::UploadTextureSubData2D(TextureID textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                             int width, int height, int textureFormat, int colorSpace)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize && !m_Threaded)
    {
        m_RealDevice->UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height, textureFormat, colorSpace);
        return;
    }
    // An empty update writes no command at all. The direct path above leaves that decision to the
    // device.
    if (data == nullptr || dataSize <= 0)
        return;
    const int32_t arguments[9] = {textureID, dataSize, mipLevel, x, y, width, height, textureFormat, colorSpace};
    WriteCommand(kGfxCmd_UploadTextureSubData2D);
    WriteBytes(arguments, sizeof(arguments));
    // There are no upload flags here, so the pixels are copied and the caller may reuse its memory
    // on return.
    WriteBulkData(data, static_cast<uint32_t>(dataSize), false);
}

void GfxClientDevice::UploadTextureCube(TextureID textureID, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                        int textureFormat, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize && !m_Threaded)
    {
        m_RealDevice->UploadTextureCube(textureID, data, dataSize, faceDataSize, size, textureFormat, mipCount, uploadFlags, colorSpace);
        return;
    }
    const int32_t arguments[8] = {textureID, dataSize, faceDataSize, size, textureFormat, mipCount, static_cast<int32_t>(uploadFlags),
                                  colorSpace};
    WriteCommand(kGfxCmd_UploadTextureCube);
    WriteBytes(arguments, sizeof(arguments));
    WriteBulkData(data, static_cast<uint32_t>(dataSize), (uploadFlags & 1) != 0);
}

void GfxClientDevice::UploadTexture3D(TextureID textureID, const uint8_t* data, int dataSize, int width, int height, int depth,
                                      int textureFormat, int mipCount, uint32_t uploadFlags)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize && !m_Threaded)
    {
        m_RealDevice->UploadTexture3D(textureID, data, dataSize, width, height, depth, textureFormat, mipCount, uploadFlags);
        return;
    }
    const int32_t arguments[8] = {textureID, dataSize, width, height, depth, textureFormat, mipCount, static_cast<int32_t>(uploadFlags)};
    WriteCommand(kGfxCmd_UploadTexture3D);
    WriteBytes(arguments, sizeof(arguments));
    WriteBulkData(data, static_cast<uint32_t>(dataSize), (uploadFlags & 1) != 0);
}

void GfxClientDevice::CreateSparseTexture(TextureID textureID, int width, int height, int textureFormat, int mipCount, int colorSpace,
                                          int& tileWidth, int& tileHeight)
{
    MarkRecordingUnreplayable();
    if (!m_Threaded)
    {
        m_RealDevice->CreateSparseTexture(textureID, width, height, textureFormat, mipCount, colorSpace, tileWidth, tileHeight);
        return;
    }
    // The render thread answers the tile size into the caller's variables while this thread waits.
    CommandQueueScope queue(*this);
    const int32_t arguments[6] = {textureID, width, height, textureFormat, mipCount, colorSpace};
    WriteCommand(kGfxCmd_CreateSparseTexture);
    WriteBytes(arguments, sizeof(arguments));
    Write(&tileWidth);
    Write(&tileHeight);
    SubmitCommands();
    WaitForSignal();
}

void GfxClientDevice::UploadSparseTextureTile(TextureID textureID, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                                              int rowPitch)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize && !m_Threaded)
    {
        m_RealDevice->UploadSparseTextureTile(textureID, tileX, tileY, mipLevel, data, dataSize, rowPitch);
        return;
    }
    // Null data is sent as size 0 with a last argument of 0 and no block after it, so the reader
    // can tell it from a tile that has data.
    const int32_t size = data != nullptr ? dataSize : 0;
    const int32_t arguments[7] = {textureID, tileX, tileY, mipLevel, size, rowPitch, data != nullptr ? 1 : 0};
    WriteCommand(kGfxCmd_UploadSparseTextureTile);
    WriteBytes(arguments, sizeof(arguments));
    if (data != nullptr)
        WriteBulkData(data, static_cast<uint32_t>(size), false);
}

void GfxClientDevice::DeleteTexture(TextureID textureID)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->DeleteTexture(textureID);
        return;
    }
    WriteCommand(kGfxCmd_DeleteTexture);
    Write(static_cast<int32_t>(textureID));
}

void GfxClientDevice::SetTextureParams(TextureID textureID, TextureDimension dim, int filter, int wrap, int anisoLevel, float mipBias,
                                       bool hasMipMap, int colorSpace, int shadowSamplingMode)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetTextureParams(textureID, dim, filter, wrap, anisoLevel, mipBias, hasMipMap, colorSpace, shadowSamplingMode);
        return;
    }
    // The float lies between two groups of integers, so the arguments are written in three parts
    // to keep them in the order of the parameter list. The reader has to split them in the same
    // way.
    const int32_t before[5] = {static_cast<int32_t>(textureID), static_cast<int32_t>(dim), filter, wrap, anisoLevel};
    const int32_t after[3] = {hasMipMap ? 1 : 0, colorSpace, shadowSamplingMode};
    WriteCommand(kGfxCmd_SetTextureParams);
    WriteBytes(before, sizeof(before));
    Write(mipBias);
    WriteBytes(after, sizeof(after));
}

void GfxClientDevice::SetTextureName(TextureID textureID, const char* name)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->SetTextureName(textureID, name);
        return;
    }
    WriteCommand(kGfxCmd_SetTextureName);
    Write(static_cast<int32_t>(textureID));
    WriteName(name);
}

void GfxClientDevice::WriteName(const char* name)
{
    const char* text = name != nullptr ? name : "";
    // The length counts the closing zero, so the name "abc" is written as the number 4 and four
    // bytes. The reader can then use the text as a C string straight from the stream. A null name
    // is replaced first, because strlen needs a string to read.
    const uint32_t length = static_cast<uint32_t>(std::strlen(text)) + 1;
    Write(length);
    WriteBytes(text, length);
}

// --- GPU programs ---

GpuProgram* GfxClientDevice::CreateGpuProgram(int type, const uint8_t* code, size_t codeSize, CreateGpuProgramOutput& output)
{
    CommandQueueScope queue(*this);
    if (!m_Threaded)
        return m_RealDevice->CreateGpuProgram(type, code, codeSize, output);
    // The size is written as a signed 32-bit number, so larger code is refused here with a null
    // result. The direct path passes the full size_t on.
    if (codeSize > static_cast<size_t>(INT32_MAX))
    {
        ErrorString("GfxDevice: GPU program code too large to create on the render thread");
        return nullptr;
    }
    // The render thread makes the program on the real device; the code, the output and the result
    // stay where they are, as this thread waits for its answer.
    GpuProgram* program = nullptr;
    WriteCommand(kGfxCmd_CreateGpuProgram);
    Write(static_cast<int32_t>(type));
    Write(code);
    Write(static_cast<int32_t>(codeSize));
    Write(&output);
    // The address of a local variable goes into the stream. That works only because this function
    // does not return before the render thread has signalled.
    Write(&program);
    SubmitCommands();
    WaitForSignal();
    return program;
}

void GfxClientDevice::DestroyGpuProgram(GpuProgram* program)
{
    MarkRecordingUnreplayable();
    // The thread that owns the real device destroys its programs at once.
    if (!m_Threaded || IsRealGfxDeviceThread())
    {
        m_RealDevice->DestroyGpuProgram(program);
        return;
    }
    WriteCommand(kGfxCmd_DestroyGpuProgram);
    Write(program);
}

void GfxClientDevice::DestroySubProgram(Tintforge::SubProgram* subProgram)
{
    MarkRecordingUnreplayable();
    if (subProgram == nullptr)
        return;
    // Commands already in the stream may use its programs and parameters: it goes after them.
    if (!m_Threaded || IsRealGfxDeviceThread())
    {
        m_RealDevice->DestroySubProgram(subProgram);
        return;
    }
    WriteCommand(kGfxCmd_DestroySubProgram);
    Write(subProgram);
}

void GfxClientDevice::SetGpuProgramName(GpuProgram* program, const char* name)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->SetGpuProgramName(program, name);
        return;
    }
    WriteCommand(kGfxCmd_SetGpuProgramName);
    Write(program);
    WriteName(name);
}

void GfxClientDevice::SetShaders(GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount],
                                 const uint8_t* const paramsBuffers[kShaderStageCount])
{
    // The stream needs a size for each parameter buffer in order to copy it, and this form has
    // none. Nothing is set then and m_StageActive keeps its old content; SetShadersWithSizes is
    // the form that serializes.
    if (m_Serialize)
    {
        LogStringOnce("GfxDevice: shaders set without the sizes of their parameter buffers cannot reach the render thread", kLogModeError);
        return;
    }
    for (int stage = 0; stage < kShaderStageCount; stage++)
        m_StageActive[stage] = programs[stage] != nullptr;
    m_RealDevice->SetShaders(programs, params, paramsBuffers);
}

void GfxClientDevice::SetMaterialPropertyValues(const GfxPropertyValues& values)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetMaterialPropertyValues(values);
        return;
    }
    // The values are checked on this side, before any byte of the command is written, because a
    // command that has been started cannot be withdrawn.
    if (!values.IsValid())
    {
        ErrorString("GfxDevice: per-renderer property values lie outside their bytes; they are not applied");
        return;
    }
    const uint32_t size = values.GetSerializedSize();
    // The bytes are written in one piece, which limits them to the streaming threshold. The limit
    // of the command queue is applied to a recording as well.
    if (size > m_CommandQueue.GetStreamingThreshold())
    {
        ErrorString(Format("GfxDevice: %u bytes of per-renderer property values do not fit the command stream; they are not applied", size).c_str());
        return;
    }
    WriteCommand(kGfxCmd_SetShaderPropertiesCopied);
    Write(size);
    // Reserves room in the stream and lets the values write themselves into it, which saves a
    // temporary copy. Such bytes do not pass through WriteBytes, so CountWritten has to be told
    // about them.
    void* destination = m_Queue->GetWriteDataPointer(size);
    if (destination == nullptr)
        return;
    values.WriteTo(destination);
    CountWritten(size);
}

void GfxClientDevice::SetShadersWithSizes(GpuProgram* const programs[kShaderStageCount],
                                          const GpuProgramParameters* const params[kShaderStageCount],
                                          const uint8_t* const paramsBuffers[kShaderStageCount],
                                          const uint32_t paramsSizes[kShaderStageCount],
                                          const ShaderStagePatches* const patches[kShaderStageCount])
{
    // The active stages are noted before the paths part, so the client's view is the same for a
    // direct and a serialized call.
    for (int stage = 0; stage < kShaderStageCount; stage++)
        m_StageActive[stage] = programs[stage] != nullptr;
    if (!m_Serialize)
    {
        m_RealDevice->SetShadersWithSizes(programs, params, paramsBuffers, paramsSizes, patches);
        return;
    }
    if (FrameDebugger::IsCapturing())
        RecordFrameDebuggerShaderParams(programs, params, paramsBuffers, paramsSizes, kShaderStageCount);
    const bool recording = m_Queue != &m_CommandQueue;
    WriteCommand(kGfxCmd_SetShaders);
    // The layout is all programs, then all parameter descriptions, then a size and its bytes for
    // each stage that has a program. A stage without one has neither size nor bytes, so the reader
    // must skip it by the same test on the program pointer.
    for (int stage = 0; stage < kShaderStageCount; stage++)
        Write(programs[stage]);
    for (int stage = 0; stage < kShaderStageCount; stage++)
        Write(params[stage]);
    for (int stage = 0; stage < kShaderStageCount; stage++)
    {
        if (programs[stage] == nullptr)
            continue;
        const uint32_t size = paramsBuffers[stage] != nullptr ? paramsSizes[stage] : 0;
        Write(size);
        // Each stage gets an equal share of the threshold, so that the inline blocks of all stages
        // together stay within it. If the threshold were 6000 bytes and there were six stages, a
        // block of 1000 bytes would go inline and one of 1001 in chunks. A recording takes every
        // block inline, because patches need it in one piece at a known position.
        if (!recording && size > m_CommandQueue.GetStreamingThreshold() / kShaderStageCount)
        {
            m_CommandQueue.WriteChunked(paramsBuffers[stage], size, 4, kGfxBulkChunkSize);
            m_UnsubmittedBytes = 0;
            continue;
        }
        // Growable: the block lands at the write position.
        const int32_t position = static_cast<int32_t>(m_Queue->GetCurrentSize());
        // The position has to be taken before this write, since it is where the block begins; the
        // patches below are moved by it.
        WriteBytes(paramsBuffers[stage], size);
        if (!recording || patches == nullptr || patches[stage] == nullptr)
            continue;
        for (int kind = 0; kind < kDisplayListValueKindCount; kind++)
        {
            for (int i = 0; i < patches[stage]->counts[kind]; i++)
            {
                // The patch is copied because the table belongs to the caller and may be used
                // again for another recording, where the block lands elsewhere.
                DisplayListPatch patch = patches[stage]->patches[kind][i];
                // The whole value has to lie inside the block. In a buffer of 64 bytes a 16-byte
                // value fits at offset 48 but not at 60, where it would end at 76. The sum is made
                // in 64 bits so that it cannot wrap. A bad patch is left out and the list is
                // marked as failed, so it is not handed out for replay.
                if (patch.dataOffset < 0 || static_cast<uint64_t>(patch.dataOffset) + kDisplayListValueSizes[kind] > size)
                {
                    ErrorString(Format("GfxDevice: a shader parameter patch at %d lies outside its %u-byte buffer", patch.dataOffset, size).c_str());
                    m_Recording.failed = true;
                    continue;
                }
                // Turns an offset within the block into one within the whole list: a block written
                // at position 200 moves a patch at 48 to 248. Later calls of the list can then
                // find the value in the list's own bytes.
                patch.dataOffset += position;
                m_Recording.patches[kind].push_back(patch);
            }
        }
    }
    if (recording)
    {
        m_Recording.shadersSet = true;
        // The list keeps the stages it ends with, so that CallDisplayList can bring the client's
        // view up to date after a replay.
        std::copy(std::begin(m_StageActive), std::end(m_StageActive), m_Recording.stageActive);
    }
}

void GfxClientDevice::SetActiveShaderStages(const bool stages[kShaderStageCount])
{
    std::copy(stages, stages + kShaderStageCount, m_StageActive);
}

void GfxClientDevice::SetUserStencilBits(int bits)
{
    GfxDevice::SetUserStencilBits(bits);
    // The last value set during the recording stays with the list, and CallDisplayList applies it
    // to the client afterwards.
    if (m_RecordingDepth != 0)
        m_Recording.stencilBits = bits;
}

// --- Display lists ---

bool GfxClientDevice::BeginRecording()
{
    // Recordings do not nest, so the depth is only ever 0 or 1 here.
    if (m_RecordingDepth != 0)
    {
        ErrorString("GfxDevice: a display list is already being recorded");
        return false;
    }
    m_RecordingDepth = 1;
    m_Recording.Reset();
    std::copy(std::begin(m_StageActive), std::end(m_StageActive), m_Recording.stageActive);
    m_SavedSerialize = m_Serialize;
    // Forces every serializable call into the list, even on an unthreaded client or on a thread
    // that owns the device and would otherwise call it directly. The earlier value is kept for
    // EndRecording and for CommandQueueScope.
    m_Serialize = true;
    m_Queue = &m_Recording.stream;
    return true;
}

// Closes the recording, makes a list from its bytes, runs that list once and hands it out only if
// it may be replayed. On failure the caller gets null and false.
bool GfxClientDevice::EndRecording(GfxDisplayList** list, const DisplayListValueSource* values)
{
    *list = nullptr;
    if (m_RecordingDepth == 0)
    {
        ErrorString("GfxDevice: no display list is being recorded");
        return false;
    }
    // The closing command has to be written while m_Queue still points at the recording, so that
    // it ends the list's own bytes.
    WriteCommand(kGfxCmd_EndDisplayList);
    // Read before the recording is reset, because the flag is part of what Reset clears.
    const bool failed = m_Recording.failed;
    ThreadedDisplayList* recorded = new ThreadedDisplayList(*this, m_Recording.stream.GetBuffer(), m_Recording.stream.GetCurrentSize(), m_Recording);
    m_Recording.Reset();
    m_RecordingDepth = 0;
    // The path and the stream are put back before the list is called. Otherwise the call would be
    // written into the recording that has just been closed.
    m_Serialize = m_SavedSerialize;
    m_Queue = &m_CommandQueue;
    // The recorded calls were diverted into the list: they take effect now.
    recorded->Call(values);
    if (failed)
    {
        // A failed list has still taken effect once by now, so the picture is right; it is only
        // not kept for another run.
        recorded->Release();
        return false;
    }
    *list = recorded;
    return true;
}

void GfxClientDevice::CallDisplayList(ThreadedDisplayList& list, const DisplayListValueSource* values)
{
    if (m_Serialize)
    {
        // A call recorded into another list is replayed with it, any number of times: that list
        // holds the reference. A call on the command queue hands one to the render thread.
        const bool recording = m_Queue != &m_CommandQueue;
        // The extra reference keeps the list alive until the command has been run, even if the
        // caller releases its own reference straight away.
        list.AddRef();
        if (recording)
            m_Recording.calledLists.push_back(&list);
        WriteCommand(kGfxCmd_CallDisplayList);
        Write(&list);
        Write(static_cast<uint32_t>(recording ? 0 : 1));
        // The values count towards publishing like every other byte.
        CountWritten(list.WritePatchValues(*m_Queue, values));
    }
    else if (m_Worker != nullptr)
    {
        // With nobody else reading the list, the new values are written into its own bytes and the
        // worker runs it on this thread before the call returns.
        list.PatchInPlace(values);
        m_Worker->CallImmediate(list);
    }
    // The list changed shaders and stencil bits on the device without going through this client's
    // setters, so the client's copies are updated here. When the call is itself being recorded,
    // SetUserStencilBits stores the bits in the outer list too.
    if (list.HasShaders())
        SetActiveShaderStages(list.GetStageActive());
    SetUserStencilBits(list.GetStencilBits());
}

bool GfxClientDevice::IsThreaded() const
{
    return m_Threaded || (m_RealDevice != nullptr && m_RealDevice->IsThreaded());
}

// --- Frames and presentation ---

void GfxClientDevice::BeginFrame()
{
    CommandQueueScope queue(*this);
    m_InsideFrame = true;
    if (m_Serialize)
    {
        IVRDevice* vr = GetIVRDevice();
        // Waits for the last present, so that this thread does not run further and further ahead
        // of the render thread. With a headset that paces the frames the wait is skipped and
        // m_PresentPending stays set, which makes the next present ask for no further signal.
        if (m_PresentPending && !(vr != nullptr && vr->PacesFrames()))
        {
            ProfilerAutoSample sample(&gWaitForPresentMarker);
            if (m_Worker != nullptr)
                m_Worker->WaitForSemaphore(GfxDeviceWorker::kPresentSemaphore);
            m_PresentPending = false;
        }
        WriteCommand(kGfxCmd_BeginFrame);
    }
    else
        m_RealDevice->BeginFrame();
    // The index is read again every frame, because the device may have moved to another GPU since
    // the last one.
    if (m_RealDevice != nullptr)
        m_ActiveGPUIndex = m_RealDevice->GetActiveGPUIndex();
}

void GfxClientDevice::EndFrame()
{
    if (!m_InsideFrame)
        return;
    // Clearing the flag makes a second EndFrame do nothing, so the device sees one end for each
    // begin.
    m_InsideFrame = false;
    if (m_Serialize)
        WriteCommand(kGfxCmd_EndFrame);
    else
        m_RealDevice->EndFrame();
}

void GfxClientDevice::PresentToDisplays()
{
    // Once presented, the back buffer starts over for the load-state tracking.
    m_BackBufferColorRecord.loadState = 0;
    m_BackBufferDepthRecord.loadState = 0;
    if (!m_Serialize)
    {
        m_RealDevice->PresentFrame();
        return;
    }
    GfxPresentHeader header = {};
    // Asks for a signal only if none is outstanding, so signals and waits stay paired. The first
    // present writes signal 1 and count 1; a second one without a wait in between writes signal 0
    // and count 2. Without this, unused signals would add up and later waits would return too
    // early.
    header.signal = m_PresentPending ? 0 : 1;
    header.presentCount = ++m_PresentCount;
    m_PresentPending = true;
    WriteCommand(kGfxCmd_PresentFrame);
    Write(header);
    SubmitCommands();
}

void GfxClientDevice::PresentFrame()
{
    // Even during a recording a present goes to the command queue, as it belongs to the frame and
    // not to a list that may be replayed.
    CommandQueueScope queue(*this);
    PresentToDisplays();
}

bool GfxClientDevice::IsValidState()
{
    return m_RealDevice == nullptr || m_RealDevice->IsValidState();
}

bool GfxClientDevice::HandleInvalidState()
{
    // A client without a real device counts as valid and leaves here, so the real device exists
    // for the rest of the method.
    if (IsValidState())
        return true;
    ReleaseDynamicBuffers();
    // With these renderers the client's other buffers are released as well as the dynamic ones;
    // with any other renderer they are kept.
    if (m_Renderer == kGfxRendererOpenGLES20 || m_Renderer == kGfxRendererOpenGLES3x || m_Renderer == kGfxRendererOpenGLCore)
        ReleaseAllBuffers();
    const bool wasInsideFrame = m_InsideFrame;
    // An open frame is closed before the device is taken over. It is opened again only if the
    // device was restored, so no frame begins on a device that is still invalid. On failure the
    // client is left outside a frame.
    if (wasInsideFrame)
        EndFrame();
    // The restore runs on this thread, so the render thread has to have let go of the device for
    // that time.
    AcquireThreadOwnership();
    const bool restored = m_RealDevice->HandleInvalidState();
    ReleaseThreadOwnership();
    if (restored && wasInsideFrame)
        BeginFrame();
    return restored;
}

void GfxClientDevice::FinishRendering()
{
    CommandQueueScope queue(*this);
    ProfilerAutoSample sample(&gFinishRenderingMarker);
    if (!m_Serialize)
    {
        m_RealDevice->FinishRendering();
        return;
    }
    WriteCommand(kGfxCmd_FinishRendering);
    SubmitCommands();
    WaitForSignal();
}

uint32_t GfxClientDevice::InsertCPUFence()
{
    CommandQueueScope queue(*this);
    if (!m_Threaded)
        return 0;
    // Each fence command goes with exactly one increment, so the number returned is the count of
    // fences written. It uses the command queue even during a recording: a fence inside a list
    // that is replayed would be passed more often than it was counted.
    WriteCommand(kGfxCmd_InsertCPUFence);
    SubmitCommands();
    return ++m_CurrentCPUFence;
}

void GfxClientDevice::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed difference keeps the order right when the counter wraps. With a current fence of
    // 5, fence 6 gives 1 and is refused, as it was not inserted yet. With a current fence of 2
    // after a wrap, 0xFFFFFFFE gives -4 and counts as an older, valid one.
    if (static_cast<int32_t>(fence - m_CurrentCPUFence.load()) > 0)
    {
        ErrorString("CPU fence is invalid or very old!");
        return;
    }
    if (m_Worker != nullptr)
        m_Worker->WaitOnCPUFence(fence);
}

void GfxClientDevice::AcquireThreadOwnership()
{
    CommandQueueScope queue(*this);
    if (!m_Threaded)
        return;
    // Ownership nests. Only the first acquire does the hand-over, and inner calls just raise the
    // count, so each needs its own release.
    if (++m_ThreadOwnershipCount > 1)
        return;
    // The order matters: the render thread is told to let go, this thread waits for that, and only
    // then does it take the device and turn off serializing. Taking it sooner would have two
    // threads use the device at once. Since commands run in order, everything published earlier
    // has been executed by the time direct calls begin.
    WriteCommand(kGfxCmd_AcquireThreadOwnership);
    SubmitCommands();
    WaitForSignal();
    m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    m_Serialize = false;
}

void GfxClientDevice::ReleaseThreadOwnership()
{
    CommandQueueScope queue(*this);
    if (!m_Threaded)
        return;
    if (--m_ThreadOwnershipCount > 0)
        return;
    // The reverse of the acquire: this thread lets go of the device before the command allows the
    // render thread to take it. The wait at the end means that the hand-over is complete when the
    // caller goes on.
    m_RealDevice->ReleaseThreadOwnership();
    m_Serialize = true;
    WriteCommand(kGfxCmd_ReleaseThreadOwnership);
    SubmitCommands();
    WaitForSignal();
}

// --- Read-back ---

bool GfxClientDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    CommandQueueScope queue(*this);
    ProfilerAutoSample sample(&gCaptureScreenshotMarker);
    if (!m_Serialize)
        return m_RealDevice->CaptureScreenshot(left, bottom, width, height, rgba32);
    bool result = false;
    const int32_t rect[4] = {left, bottom, width, height};
    WriteCommand(kGfxCmd_CaptureScreenshot);
    WriteBytes(rect, sizeof(rect));
    // The pixels and the result are written through these addresses by the render thread. Both
    // stay valid because this thread waits for the signal before it returns. ReadbackImage hands
    // over its image and result in the same way.
    Write(rgba32);
    Write(&result);
    SubmitCommands();
    WaitForSignal();
    return result;
}

bool GfxClientDevice::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    CommandQueueScope queue(*this);
    ProfilerAutoSample sample(&gReadbackImageMarker);
    if (!m_Serialize)
        return m_RealDevice->ReadbackImage(image, left, bottom, width, height, destX, destY);
    bool result = false;
    const int32_t arguments[6] = {left, bottom, width, height, destX, destY};
    WriteCommand(kGfxCmd_ReadbackImage);
    Write(&image);
    WriteBytes(arguments, sizeof(arguments));
    Write(&result);
    SubmitCommands();
    WaitForSignal();
    return result;
}

// --- Statistics ---

void GfxClientDevice::ResetFrameStats()
{
    // The figures are split in two. The client's part is counted here and reset here, while the
    // device's part is counted by the real device and copied in by SynchronizeStats.
    m_Stats.ResetClientPart();
    if (m_Serialize)
        WriteCommand(kGfxCmd_ResetFrameStats);
    else
        m_RealDevice->ResetFrameStats();
}

void GfxClientDevice::BeginFrameStats()
{
    m_BackBufferColorRecord.loadState = 0;
    m_BackBufferDepthRecord.loadState = 0;
    m_Stats.BeginFrameStats();
    if (m_Serialize)
        WriteCommand(kGfxCmd_BeginFrameStats);
    else
        m_RealDevice->BeginFrameStats();
}

void GfxClientDevice::EndClientFrameStats()
{
    m_Stats.EndClientFrameStats();
    if (m_Serialize)
        WriteCommand(kGfxCmd_EndClientFrameStats);
    else
        m_RealDevice->EndClientFrameStats();
}

void GfxClientDevice::SaveStats()
{
    GfxDevice::SaveStats();
    if (m_Serialize)
        WriteCommand(kGfxCmd_SaveStats);
    else
        m_RealDevice->SaveStats();
}

void GfxClientDevice::RestoreStats()
{
    GfxDevice::RestoreStats();
    if (m_Serialize)
        WriteCommand(kGfxCmd_RestoreStats);
    else
        m_RealDevice->RestoreStats();
}

void GfxClientDevice::SynchronizeStats()
{
    // Without a render thread the device's figures can be brought up to date and copied in the
    // same call.
    if (!m_Threaded)
    {
        if (m_RealDevice != nullptr)
        {
            m_RealDevice->SynchronizeStats();
            m_Stats.CopyDevicePart(m_RealDevice->GetFrameStats());
        }
        return;
    }
    // Takes the figures that the worker has ready and only then asks for a new synchronisation.
    // The numbers therefore come from an earlier request, and this thread does not have to wait
    // for current ones.
    if (m_Worker != nullptr)
    {
        GfxDeviceStats rendered;
        m_Worker->GetFrameStats(rendered);
        m_Stats.CopyDevicePart(rendered);
    }
    WriteCommand(kGfxCmd_SynchronizeStats);
}

void GfxClientDevice::AddSetPassCall()
{
    if (!m_Serialize)
    {
        m_RealDevice->AddSetPassCall();
        return;
    }
    WriteCommand(kGfxCmd_AddSetPassCall);
}

void GfxClientDevice::AddStaticBatchStats(int primitives, int vertices, int drawCalls)
{
    if (!m_Serialize)
    {
        m_RealDevice->AddStaticBatchStats(primitives, vertices, drawCalls);
        return;
    }
    WriteCommand(kGfxCmd_AddStaticBatchStats);
    const int32_t counts[3] = {primitives, vertices, drawCalls};
    WriteBytes(counts, sizeof(counts));
}

void GfxClientDevice::AddDynamicBatchStats(int primitives, int vertices, int drawCalls)
{
    if (!m_Serialize)
    {
        m_RealDevice->AddDynamicBatchStats(primitives, vertices, drawCalls);
        return;
    }
    WriteCommand(kGfxCmd_AddDynamicBatchStats);
    const int32_t counts[3] = {primitives, vertices, drawCalls};
    WriteBytes(counts, sizeof(counts));
}

void GfxClientDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (!m_Serialize)
    {
        m_RealDevice->SetGlobalDepthBias(bias, slopeBias);
        return;
    }
    WriteCommand(kGfxCmd_SetGlobalDepthBias);
    Write(bias);
    Write(slopeBias);
}

// --- Profiling ---

void GfxClientDevice::BeginProfileEvent(const char* name)
{
    if (!m_Serialize)
    {
        m_RealDevice->BeginProfileEvent(name);
        return;
    }
    // The text itself goes into the stream: the caller may free its name before the render
    // thread runs the command.
    FrameDebugger::PushMarker(name);
    WriteCommand(kGfxCmd_BeginProfileEvent);
    WriteName(name);
}

void GfxClientDevice::EndProfileEvent()
{
    if (m_Serialize)
    {
        // Markers are pushed and popped only on the serialized path. The begin and the end of an
        // event have to take the same path, or the debugger's marker stack is left out of balance.
        FrameDebugger::PopMarker();
        WriteCommand(kGfxCmd_EndProfileEvent);
    }
    else
        m_RealDevice->EndProfileEvent();
}

void GfxClientDevice::ProfileControl(GfxProfilerCommand kind, int value)
{
    if (!m_Serialize)
    {
        m_RealDevice->ProfileControl(kind, value);
        return;
    }
    WriteCommand(kGfxCmd_ProfileControl);
    Write(static_cast<int32_t>(kind));
    Write(static_cast<int32_t>(value));
    SubmitCommands();
}

GfxTimerQuery* GfxClientDevice::CreateTimerQuery()
{
    // An unthreaded client needs a real device to measure with, while a threaded one can write the
    // query to its stream. Callers have to be ready for a null answer.
    if (!HasTimerQueries() || (!m_Threaded && m_RealDevice == nullptr))
        return nullptr;
    return new ThreadedTimerQuery(*this);
}

void GfxClientDevice::DeleteTimerQuery(GfxTimerQuery* query)
{
    delete query;
}

void GfxClientDevice::WriteTimerQueryCommand(GfxCommand command, TimerQueryRecord* record, uint32_t flags)
{
    // This writes a command whatever m_Serialize says, so the choice between stream and device
    // lies with the caller. The scope keeps queries out of display lists, where a replay would
    // repeat them on the same record.
    CommandQueueScope queue(*this);
    WriteCommand(command);
    Write(record);
    // Only the request for the elapsed time has a flags word after the record; the reader must not
    // expect one after the other commands. Without kTimerQueryReply the request is left in the
    // stream and this thread goes on without an answer.
    if (command != kGfxCmd_GetTimerQueryElapsed)
        return;
    Write(flags);
    if ((flags & kTimerQueryReply) == 0)
        return;
    SubmitCommands();
    WaitForSignal();
}

void GfxClientDevice::BeginTimerQueries()
{
    if (m_Serialize)
        WriteCommand(kGfxCmd_BeginTimerQueries);
    else
        m_RealDevice->BeginTimerQueries();
}

void GfxClientDevice::EndTimerQueries()
{
    if (!m_Serialize)
    {
        m_RealDevice->EndTimerQueries();
        return;
    }
    WriteCommand(kGfxCmd_EndTimerQueries);
    SubmitCommands();
}

// --- Queries, plug-in events, headsets and displays ---

int GfxClientDevice::GetDefaultRTFormat() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultRTFormat() : GfxDevice::GetDefaultRTFormat();
}

int GfxClientDevice::GetDefaultHDRRTFormat() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetDefaultHDRRTFormat() : GfxDevice::GetDefaultHDRRTFormat();
}

void* GfxClientDevice::GetNativeGfxDevice()
{
    AcquireThreadOwnership();
    void* native = m_RealDevice->GetNativeGfxDevice();
    ReleaseThreadOwnership();
    return native;
}

intptr_t GfxClientDevice::GetNativeTexturePointer(TextureID textureID)
{
    // Taking ownership first lets the render thread finish what is queued, so a texture whose
    // creation is still in the stream exists by the time it is asked for. On a threaded client
    // this costs two round trips, one to acquire and one to release.
    AcquireThreadOwnership();
    const intptr_t native = m_RealDevice->GetNativeTexturePointer(textureID);
    ReleaseThreadOwnership();
    return native;
}

void GfxClientDevice::InsertCustomMarker(int eventID)
{
    if (!m_Serialize)
    {
        m_RealDevice->InsertCustomMarker(eventID);
        return;
    }
    if (!FrameDebuggerKeeps(FrameDebugger::kEventPluginMarker, 0, 0))
        return;
    WriteCommand(kGfxCmd_InsertCustomMarker);
    Write(static_cast<int32_t>(eventID));
}

void GfxClientDevice::InsertCustomMarkerCallback(void (*callback)(int), int eventID)
{
    if (!m_Serialize)
    {
        m_RealDevice->InsertCustomMarkerCallback(callback, eventID);
        return;
    }
    if (!FrameDebuggerKeeps(FrameDebugger::kEventPluginMarker, 0, 0))
        return;
    WriteCommand(kGfxCmd_InsertCustomMarkerCallback);
    // Only the address of the function is written. It is called when the render thread gets to the
    // command, so its code has to stay loaded until then.
    Write(callback);
    Write(static_cast<int32_t>(eventID));
}

void GfxClientDevice::SetStereoTarget(int eye)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetStereoTarget(eye);
        return;
    }
    WriteCommand(kGfxCmd_SetStereoTarget);
    Write(static_cast<int32_t>(eye));
}

intptr_t GfxClientDevice::VRDeviceRenderEventA(int value)
{
    if (!m_Serialize)
        return m_RealDevice->VRDeviceRenderEventA(value);
    WriteCommand(kGfxCmd_VRDeviceRenderEventA);
    Write(static_cast<int32_t>(value));
    // The command is not waited for, so 0 is returned in place of the device's answer. The two
    // variants below do the same.
    return 0;
}

intptr_t GfxClientDevice::VRDeviceRenderEventB(int value)
{
    if (!m_Serialize)
        return m_RealDevice->VRDeviceRenderEventB(value);
    WriteCommand(kGfxCmd_VRDeviceRenderEventB);
    Write(static_cast<int32_t>(value));
    return 0;
}

intptr_t GfxClientDevice::VRDeviceRenderEventC(int value)
{
    if (!m_Serialize)
        return m_RealDevice->VRDeviceRenderEventC(value);
    WriteCommand(kGfxCmd_VRDeviceRenderEventC);
    Write(static_cast<int32_t>(value));
    return 0;
}

int GfxClientDevice::GetActiveGPUCount() const
{
    return m_RealDevice != nullptr ? m_RealDevice->GetActiveGPUCount() : 1;
}

bool GfxClientDevice::SetDisplayTarget(int index)
{
    // The direct path answers what the real device says; a recorded switch cannot wait for it.
    if (!m_Serialize)
        return m_RealDevice->SetDisplayTarget(index);
    WriteCommand(kGfxCmd_SetDisplayTarget);
    Write(static_cast<int32_t>(index));
    SubmitCommands();
    return true;
}

bool GfxClientDevice::SetActiveContext(void* context)
{
    // A thread that holds the device tells the real device itself; otherwise the render thread
    // learns of the context in order with the commands around it, and the caller goes on once
    // it has (its answer is not carried back).
    if (!m_Serialize)
        return m_RealDevice->SetActiveContext(context);
    WriteCommand(kGfxCmd_SetActiveContext);
    Write(context);
    SubmitCommands();
    WaitForSignal();
    return true;
}

// --- Creation ---

namespace
{
GfxClientDevice* ConstructClient(uint32_t flags, uint32_t queueSize)
{
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    printf_console("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    // The mode is changed before any device exists. That is why CreateThreadedClientGfxDevice has
    // to set it back to direct when the startup fails.
    SetGfxThreadingMode(threaded ? kGfxThreadingModeThreaded : kGfxThreadingModeNonThreaded);
    return TOLVA_NEW(GfxClientDevice, kMemGfxDevice)(threaded, flags, queueSize);
}

bool StartsRenderThread(uint32_t flags)
{
    return (flags & kGfxCreateThreaded) != 0 && (flags & kGfxCreateWorkerNotStarted) == 0;
}

// Binds the worker's real device (its state tables are made on this thread, before any render
// thread uses the device), starts the render thread when asked, and tells the device that the
// creating thread drives it.
GfxClientDevice* FinishClient(GfxClientDevice* client, GfxDevice* real, uint32_t flags)
{
    client->SetRealGfxDevice(real);
    if (StartsRenderThread(flags))
        client->GetWorker()->StartRenderThread();
    // On a threaded client this is already a full exchange with the render thread, so the device
    // has to be bound and the thread started before it. On an unthreaded client both ownership
    // calls do nothing.
    client->AcquireThreadOwnership();
    AttachGfxDeviceToThread(real, false);
    client->ReleaseThreadOwnership();
    return client;
}
}

GfxClientDevice* CreateGfxClientDeviceWithRealDevice(GfxDevice* realDevice, uint32_t flags, uint32_t queueSize)
{
    GfxClientDevice* client = ConstructClient(flags, queueSize);
    // This case has to leave before the worker is used below, because the constructor makes none
    // for it.
    if ((flags & kGfxCreateClientOnly) != 0)
    {
        client->SetRealGfxDevice(nullptr);
        return client;
    }
    return FinishClient(client, client->GetWorker()->StartupWithDevice(realDevice, false), flags);
}

GfxDevice* CreateThreadedClientGfxDevice(int renderer, uint32_t flags)
{
    // In direct mode no client is put in front: the caller gets the real device itself, and
    // nothing is serialized.
    if ((flags & kGfxCreateDirect) != 0)
    {
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        return CreateRealGfxDevice(renderer, (flags & kGfxCreateReferenceRasterizer) != 0);
    }
    if ((flags & kGfxCreateClientOnly) != 0)
        return CreateGfxClientDeviceWithRealDevice(nullptr, flags);
    GfxClientDevice* client = ConstructClient(flags, kGfxCommandQueueSize);
    GfxDevice* real = client->GetWorker()->Startup(renderer, false, flags);
    // No real device was bound to the client yet, so its destructor sends no Quit and does not
    // wait for an answer.
    if (real == nullptr)
    {
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        TOLVA_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    return FinishClient(client, real, flags);
}

// --- Compute ---

ComputeProgramHandle GfxClientDevice::CreateComputeProgram(const uint8_t* code, size_t codeSize)
{
    CommandQueueScope queue(*this);
    if (!m_Serialize)
        return m_RealDevice->CreateComputeProgram(code, codeSize);
    ComputeProgramHandle handle;
    WriteCommand(kGfxCmd_CreateComputeProgram);
    // Only the address of the code is written, not a copy, so the code has to stay in place until
    // the wait below is over.
    Write(code);
    Write(static_cast<uint64_t>(codeSize));
    Write(&handle);
    SubmitCommands();
    WaitForSignal();
    return handle;
}

void GfxClientDevice::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    if (!m_Serialize)
    {
        m_RealDevice->DestroyComputeProgram(handle);
        return;
    }
    WriteCommand(kGfxCmd_DestroyComputeProgram);
    Write(handle.object);
    // The caller's handle is emptied at once, although the program goes only when the render
    // thread reaches the command. The object pointer was copied into the stream one step earlier,
    // so the order of these two must not change.
    handle = ComputeProgramHandle();
}

void GfxClientDevice::ResolveComputeProgramResources(ComputeProgramHandle handle, ComputeShaderKernel& kernel,
                                                     std::vector<ComputeShaderCB>& constantBuffers,
                                                     std::vector<ComputeShaderParam>& uniforms, bool update)
{
    CommandQueueScope queue(*this);
    if (!m_Serialize)
    {
        m_RealDevice->ResolveComputeProgramResources(handle, kernel, constantBuffers, uniforms, update);
        return;
    }
    WriteCommand(kGfxCmd_ResolveComputeProgramResources);
    Write(handle.object);
    // The render thread fills the caller's own kernel and vectors through these addresses. They
    // must not be touched by another thread until this call has returned.
    Write(&kernel);
    Write(&constantBuffers);
    Write(&uniforms);
    WriteFlag(update);
    SubmitCommands();
    WaitForSignal();
}

void GfxClientDevice::CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* handles)
{
    CommandQueueScope queue(*this);
    if (!m_Serialize)
    {
        m_RealDevice->CreateComputeConstantBuffers(count, sizes, handles);
        return;
    }
    WriteCommand(kGfxCmd_CreateComputeConstantBuffers);
    Write(static_cast<int32_t>(count));
    // The sizes are read and the handles written in the caller's arrays while it waits, so both
    // must hold at least count elements.
    Write(sizes);
    Write(handles);
    SubmitCommands();
    WaitForSignal();
}

void GfxClientDevice::DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles)
{
    CommandQueueScope queue(*this);
    if (!m_Serialize)
    {
        m_RealDevice->DestroyComputeConstantBuffers(count, handles);
        return;
    }
    WriteCommand(kGfxCmd_DestroyComputeConstantBuffers);
    Write(static_cast<int32_t>(count));
    Write(handles);
    SubmitCommands();
    WaitForSignal();
}

void GfxClientDevice::UpdateComputeConstantBuffers(const ComputeConstantBufferUpdate& update)
{
    CommandQueueScope queue(*this);
    // The update goes to the command queue and takes effect now, ahead of anything recorded around
    // it. A replay would not repeat it, so the list is marked as not replayable. The other compute
    // calls that do both of these things follow the same reasoning.
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->UpdateComputeConstantBuffers(update);
        return;
    }
    WriteCommand(kGfxCmd_UpdateComputeConstantBuffers);
    Write(&update);
    SubmitCommands();
    WaitForSignal();
}

void GfxClientDevice::SetComputeUniformParam(ComputeProgramHandle program, const ComputeShaderParam& param, int byteCount, const void* data)
{
    CommandQueueScope queue(*this);
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->SetComputeUniformParam(program, param, byteCount, data);
        return;
    }
    WriteCommand(kGfxCmd_SetComputeUniformParam);
    Write(program.object);
    Write(&param);
    Write(static_cast<int32_t>(byteCount));
    Write(data);
    SubmitCommands();
    WaitForSignal();
}

void GfxClientDevice::UpdateComputeResources(const ComputeDispatchResources& resources)
{
    CommandQueueScope queue(*this);
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->UpdateComputeResources(resources);
        return;
    }
    WriteCommand(kGfxCmd_UpdateComputeResources);
    Write(&resources);
    SubmitCommands();
    WaitForSignal();
}

void GfxClientDevice::DispatchComputeProgram(ComputeProgramHandle handle, int x, int y, int z)
{
    if (!m_Serialize)
    {
        m_RealDevice->DispatchComputeProgram(handle, x, y, z);
        return;
    }
    // Everything a dispatch needs is written by value, so unlike the updates above it needs no
    // wait and can be recorded into a list.
    const int32_t groups[3] = {x, y, z};
    WriteCommand(kGfxCmd_DispatchComputeProgram);
    Write(handle.object);
    WriteBytes(groups, sizeof(groups));
}

void GfxClientDevice::CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->CreateComputeBuffer(id, count, stride, flags);
        return;
    }
    const int32_t arguments[4] = {static_cast<int32_t>(id), count, stride, static_cast<int32_t>(flags)};
    WriteCommand(kGfxCmd_CreateComputeBuffer);
    WriteBytes(arguments, sizeof(arguments));
}

void GfxClientDevice::DestroyComputeBuffer(ComputeBufferID id)
{
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->DestroyComputeBuffer(id);
        return;
    }
    WriteCommand(kGfxCmd_DestroyComputeBuffer);
    Write(id);
}

void GfxClientDevice::SetComputeBufferData(ComputeBufferID id, const void* data, int size)
{
    CommandQueueScope queue(*this);
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->SetComputeBufferData(id, data, size);
        return;
    }
    WriteCommand(kGfxCmd_SetComputeBufferData);
    Write(id);
    // The data is passed by address together with a wait, which avoids copying a large block
    // through the stream at the price of stalling this thread until the earlier commands are done.
    Write(data);
    Write(static_cast<int32_t>(size));
    SubmitCommands();
    WaitForSignal();
}

void GfxClientDevice::GetComputeBufferData(ComputeBufferID id, void* destination, int size)
{
    CommandQueueScope queue(*this);
    MarkRecordingUnreplayable();
    if (!m_Serialize)
    {
        m_RealDevice->GetComputeBufferData(id, destination, size);
        return;
    }
    WriteCommand(kGfxCmd_GetComputeBufferData);
    Write(id);
    // The render thread writes the result into the caller's memory. The call returns only after
    // all commands published earlier have run, so what is read includes their effects.
    Write(destination);
    Write(static_cast<int32_t>(size));
    SubmitCommands();
    WaitForSignal();
}

void GfxClientDevice::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int offset)
{
    if (!m_Serialize)
    {
        m_RealDevice->CopyComputeBufferCount(source, destination, offset);
        return;
    }
    const int32_t arguments[3] = {static_cast<int32_t>(source), static_cast<int32_t>(destination), offset};
    WriteCommand(kGfxCmd_CopyComputeBufferCount);
    WriteBytes(arguments, sizeof(arguments));
}

void GfxClientDevice::SetRandomWriteTargetTexture(int index, TextureID textureID)
{
    // Notes the highest slot in use among 0 to 7. It only grows until ClearRandomWriteTargets puts
    // it back to -1: setting slots 1, 5 and 3 in turn leaves 5. An index outside that range is not
    // counted but is still passed on.
    if (index >= 0 && index < 8)
        m_HighestRandomWrite = std::max(m_HighestRandomWrite, index);
    if (!m_Serialize)
    {
        m_RealDevice->SetRandomWriteTargetTexture(index, textureID);
        return;
    }
    const int32_t arguments[2] = {index, textureID};
    WriteCommand(kGfxCmd_SetRandomWriteTargetTexture);
    WriteBytes(arguments, sizeof(arguments));
}

void GfxClientDevice::SetRandomWriteTargetBuffer(int index, ComputeBufferID bufferID)
{
    if (index >= 0 && index < 8)
        m_HighestRandomWrite = std::max(m_HighestRandomWrite, index);
    if (!m_Serialize)
    {
        m_RealDevice->SetRandomWriteTargetBuffer(index, bufferID);
        return;
    }
    const int32_t arguments[2] = {index, static_cast<int32_t>(bufferID)};
    WriteCommand(kGfxCmd_SetRandomWriteTargetBuffer);
    WriteBytes(arguments, sizeof(arguments));
}

void GfxClientDevice::ClearRandomWriteTargets()
{
    m_HighestRandomWrite = -1;
    if (!m_Serialize)
    {
        m_RealDevice->ClearRandomWriteTargets();
        return;
    }
    WriteCommand(kGfxCmd_ClearRandomWriteTargets);
}

GPUSkinningInstance* GfxClientDevice::CreateGPUSkinningInstance()
{
    if (!GetGraphicsCaps().hasGPUSkinning)
        return nullptr;
    ClientGPUSkinningInstance* record = new ClientGPUSkinningInstance();
    if (!m_Serialize)
    {
        record->realInstance = m_RealDevice->CreateGPUSkinningInstance();
        // A failure can be reported only on this path. When serialized, the record is returned
        // before the real instance has been made.
        if (record->realInstance == nullptr)
        {
            delete record;
            return nullptr;
        }
        return record;
    }
    WriteCommand(kGfxCmd_CreateGPUSkinningInstance);
    Write(record);
    SubmitCommands();
    return record;
}

void GfxClientDevice::DeleteGPUSkinningInstance(GPUSkinningInstance* instance)
{
    if (instance == nullptr)
        return;
    ClientGPUSkinningInstance* record = static_cast<ClientGPUSkinningInstance*>(instance);
    if (!m_Serialize)
    {
        m_RealDevice->DeleteGPUSkinningInstance(record->realInstance);
        delete record;
        return;
    }
    WriteCommand(kGfxCmd_DeleteGPUSkinningInstance);
    // The record is handed over and not deleted, because skinning commands written earlier may
    // still point to it.
    Write(record);
    SubmitCommands();
}

void GfxClientDevice::UpdateSkinSourceData(GPUSkinningInstance* instance, const Matrix4x4f* bones, int boneCount)
{
    if (instance == nullptr || boneCount < 0)
        return;
    ClientGPUSkinningInstance* record = static_cast<ClientGPUSkinningInstance*>(instance);
    record->vertexCount = boneCount;
    if (!m_Serialize)
    {
        m_RealDevice->UpdateSkinSourceData(record->realInstance, bones, boneCount);
        return;
    }
    WriteCommand(kGfxCmd_UpdateSkinSourceData);
    Write(record);
    Write(static_cast<int32_t>(boneCount));
    // The matrices are copied, so the caller may change or free its array once this returns. The
    // product is formed in size_t before it is narrowed.
    WriteBulkData(bones, static_cast<uint32_t>(sizeof(Matrix4x4f) * static_cast<size_t>(boneCount)), false);
    SubmitCommands();
}

void GfxClientDevice::SkinOnGPU(GfxBuffer* source, int sourceOffset, GfxBuffer* skin, GPUSkinningInstance* instance, int vertexCount,
                                GfxBuffer* destination, int bonesPerVertex, uint32_t channels, bool runNow)
{
    ClientGPUSkinningInstance* record = static_cast<ClientGPUSkinningInstance*>(instance);
    if (!m_Serialize)
    {
        m_RealDevice->SkinOnGPU(GetRealBuffer(source), sourceOffset, GetRealBuffer(skin), record != nullptr ? record->realInstance : nullptr,
                                vertexCount, GetRealBuffer(destination), bonesPerVertex, channels, runNow);
        return;
    }
    // The four pointers are written first and the numbers after them, which is not the order of
    // the parameter list. The reader has to follow the order used here.
    WriteCommand(kGfxCmd_SkinOnGPU);
    Write(source);
    Write(skin);
    Write(record);
    Write(destination);
    const int32_t arguments[5] = {sourceOffset, vertexCount, bonesPerVertex, static_cast<int32_t>(channels), runNow ? 1 : 0};
    WriteBytes(arguments, sizeof(arguments));
    SubmitCommands();
}

void GfxClientDevice::DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount)
{
    if (!m_Serialize)
    {
        m_RealDevice->DrawNullGeometry(type, vertexCount, instanceCount);
        return;
    }
    const int32_t arguments[3] = {static_cast<int32_t>(type), vertexCount, instanceCount};
    WriteCommand(kGfxCmd_DrawNullGeometry);
    WriteBytes(arguments, sizeof(arguments));
}

void GfxClientDevice::DrawNullGeometryIndirect(GfxPrimitiveType type, ComputeBufferID argumentsBuffer, int byteOffset)
{
    if (!m_Serialize)
    {
        m_RealDevice->DrawNullGeometryIndirect(type, argumentsBuffer, byteOffset);
        return;
    }
    // Only the buffer's ID and an offset are written. The counts lie in that buffer and are taken
    // from it when the draw runs, so commands ahead of this one can still produce them.
    const int32_t arguments[3] = {static_cast<int32_t>(type), static_cast<int32_t>(argumentsBuffer), byteOffset};
    WriteCommand(kGfxCmd_DrawNullGeometryIndirect);
    WriteBytes(arguments, sizeof(arguments));
}
