/*
 * Executes recorded graphics commands on the real device, normally on a render thread of its own.
 * Startup creates or adopts the device, hands its ownership to that thread, and the thread then
 * loops over the main stream, reading a command id and its arguments in exactly the order they
 * were written. Display lists go through the same command switch from nested read-only streams.
 * Answers go back through pointers carried in the commands, followed by a signal on the reply
 * semaphore, while fences, presents and statistics use atomics, indexed semaphores and a lock. The
 * loop ends on a quit command or when the stream turns out to be damaged.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GfxThreadableDevice.h"
#include "Runtime/GfxDevice/threaded/GfxClientRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedTimerQuery.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const ProfilerInformation gPresentFrameMarker("Gfx.PresentFrame", kProfilerRender);
const ProfilerInformation gSetRenderTargetMarker("Gfx.SetRenderTarget", kProfilerRender);
const ProfilerInformation gUploadTextureMarker("Gfx.UploadTexture", kProfilerRender);
const ProfilerInformation gBeginQueriesMarker("GPUProfiler.BeginQueries", kProfilerRender);
const ProfilerInformation gProcessCommandsMarker("Gfx.ProcessCommands", kProfilerRender);
const ProfilerInformation gDrawDynamicMarker("Gfx.DrawDynamic", kProfilerRender);

// While a profiler frame is open on the render thread, its time waiting for commands is not
// command processing.
void CloseProcessCommandsWhileWaiting(bool sleeping)
{
    // The stream calls this with true before it sleeps and with false after it wakes, so the end
    // and begin calls pair up. It relies on the process-commands sample being the innermost one
    // open when the reader starts to wait.
    if (sleeping)
        profiler_end();
    else
        profiler_begin(&gProcessCommandsMarker);
}
const ProfilerInformation gEndQueriesMarker("GPUProfiler.EndQueries", kProfilerRender);

// Nothing in the stream tells the type of the next item, so T has to match what the writer put
// there in size and order. A mismatch shifts every later read.
template <typename T>
T Read(ThreadedStreamBuffer& stream)
{
    return stream.ReadValueType<T>();
}

// Flags take a full 32-bit integer in the stream. Reading one as a bool would consume a different
// number of bytes and put the reader out of step.
bool ReadFlag(ThreadedStreamBuffer& stream)
{
    return Read<int32_t>(stream) != 0;
}

// A name the client wrote as text (its count, then its characters with their terminator).
const char* ReadName(ThreadedStreamBuffer& stream)
{
    // The count includes the terminator: "Main" is written as 5 followed by five characters. The
    // result points into the stream, so it has to be used before further reads; when there is no
    // data pointer the caller gets an empty string and not null.
    const uint32_t length = Read<uint32_t>(stream);
    const char* name = static_cast<const char*>(stream.GetReadDataPointer(length, 4));
    return name != nullptr ? name : "";
}

// A surface of a recorded render-target setup on the real device: the client surface's real
// record, or the back buffer's when there is none.
RenderSurfaceHandle RealTarget(const RenderSurfaceHandle& client, const RenderSurfaceHandle& backBuffer)
{
    // The handle in the setup names the client's record, which the real device knows nothing
    // about. A handle without a real surface behind it selects the back buffer passed in by the
    // caller.
    RenderSurfaceBase* real = GetRealSurface(client.object);
    return real != nullptr ? RenderSurfaceHandle(real) : backBuffer;
}
}

// At least one list stream is allocated even for a nesting depth of zero, though ReplayDisplayList
// then refuses the first call because 0 >= 0. Ownership of the device starts as true because the
// render thread acquires it before it runs its first command.
GfxDeviceWorker::GfxDeviceWorker(int maxNestingDepth, ThreadedStreamBuffer* mainStream)
    : m_Stats()
    , m_RealDevice(nullptr)
    , m_Thread(nullptr)
    , m_MainStream(mainStream)
    , m_MaxNestingDepth(maxNestingDepth)
    , m_NestingDepth(0)
    , m_ListStreams(new ThreadedStreamBuffer[maxNestingDepth > 0 ? maxNestingDepth : 1])
    , m_PassedFence(0)
    , m_LastPresentedFrame(0)
    , m_OwnsDevice(true)
    , m_LastCommand(0)
    , m_Quit(false)
    , m_Stopped(false)
    , m_ListEnded(false)
    , m_ProcessCommandsOpen(false)
    , m_FrameWaitStart(0.0)
{
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    // The wait ends once the thread has left Run, so a quit command must have been written before
    // the worker is destroyed. The thread object is deleted after that, when nothing runs on it
    // any more.
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        TOLVA_DELETE(m_Thread, kMemGfxThread);
    }
    if (m_RealDevice != nullptr)
    {
        // By now the render thread has given the device up, so the destroying thread registers
        // itself as the owner before the device is torn down. Without a render thread this simply
        // destroys the device where it is.
        SetRealGfxDeviceThreadOwnership();
        DestroyRealGfxDevice();
    }
}

GfxDevice* GfxDeviceWorker::Startup(int renderer, bool threaded, uint32_t flags)
{
    // Direct3D 12 paces its own presents: the first wait for a finished present returns at once.
    if (renderer == kGfxRendererD3D12)
        SignalSemaphore(kPresentSemaphore);
    // Returns null when the device cannot be created. In that case no render thread is started and
    // m_RealDevice stays null, so the destructor has nothing to destroy.
    GfxDevice* device = CreateRealGfxDevice(renderer, (flags & kGfxCreateReferenceRasterizer) != 0);
    if (device == nullptr)
        return nullptr;
    return StartupWithDevice(device, threaded);
}

// Adopts a device made elsewhere, such as a recording device in a test. The worker owns it from
// here on, as the destructor destroys the registered real device. With threaded false, no thread
// is started and the device stays with the calling thread.
GfxDevice* GfxDeviceWorker::StartupWithDevice(GfxDevice* device, bool threaded)
{
    m_RealDevice = device;
    SetRealGfxDevice(device);
    if (threaded)
        StartRenderThread();
    return device;
}

void GfxDeviceWorker::StartRenderThread()
{
    m_Thread = TOLVA_NEW(Thread, kMemGfxThread)();
    m_Thread->SetName("TolvaGfxDeviceWorker");
    // Ownership is released here before the thread starts, because the new thread acquires it as
    // one of its first steps. In the other order both threads could claim the device at once,
    // which a GL context does not allow.
    m_RealDevice->ReleaseThreadOwnership();
    m_Thread->Run(&GfxDeviceWorker::RenderThreadEntry, this, 0, GetThreadProcessor());
    m_Thread->SetPriority(GetThreadPriority());
}

void* GfxDeviceWorker::RenderThreadEntry(void* data)
{
    GfxDeviceWorker* worker = static_cast<GfxDeviceWorker*>(data);
    // The profiler is set up for this thread before anything else, since Run opens a sample
    // straight away. The device is then acquired and attached to the thread before the first
    // command can touch it.
    profiler_initialize_thread("", "Render Thread");
    worker->m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwnership();
    AttachGfxDeviceToThread(worker->m_RealDevice, true);
    worker->Run();
    profiler_cleanup_thread();
    // A quit command leaves m_Stopped false and the thread ends normally. A damaged stream ends
    // the whole process, because a client blocked on the reply semaphore would otherwise wait
    // forever.
    if (worker->m_Stopped)
    {
        // The client waits for answers the render thread can no longer give.
        std::fprintf(stderr, "The render thread stopped on a damaged command stream; the player cannot go on.\n");
        std::abort();
    }
    return nullptr;
}

void GfxDeviceWorker::Run()
{
    // The sample is opened before the loop and m_ProcessCommandsOpen records that fact, so that
    // the profile-control command knows whether it has a sample to close and reopen. The flag
    // stays false when commands run without this loop.
    profiler_begin(&gProcessCommandsMarker);
    m_ProcessCommandsOpen = true;
    // The result of RunCommand can be ignored here: the paths that return false also set
    // m_Stopped, which the loop tests.
    while (!m_Quit && !m_Stopped)
        RunCommand(*m_MainStream);
    // The callback is removed before the final end call, so that no later wait on the stream can
    // close or open a sample outside the loop.
    m_MainStream->SetReaderWaitCallback(nullptr);
    m_ProcessCommandsOpen = false;
    profiler_end();
}

GfxDeviceWorker::WaitResult GfxDeviceWorker::WaitOnce(Semaphore& semaphore)
{
    return semaphore.WaitForSignal() ? kWaitSignaled : kWaitFailed;
}

void GfxDeviceWorker::WaitAlertable(Semaphore& semaphore)
{
    // Returns on a signal and on nothing else. An interrupted wait sleeps briefly and tries again,
    // and a failed one tries again at once, so a caller can rely on the signal having been
    // consumed when this comes back.
    for (;;)
    {
        const WaitResult result = WaitOnce(semaphore);
        if (result == kWaitSignaled)
            return;
        if (result == kWaitIOCompletion)
            Thread::Sleep(0.001);
    }
}

void GfxDeviceWorker::WaitForSignal()
{
    // Takes one reply from the render thread. Replies carry no identity, so each command that
    // signals must be matched by exactly one wait: a leftover signal would let the next wait
    // return before its own command has run.
    WaitAlertable(m_ReplySemaphore);
}

void GfxDeviceWorker::Signal()
{
    m_ReplySemaphore.Signal();
}

void GfxDeviceWorker::WaitForSemaphore(int index)
{
    WaitAlertable(m_FrameSemaphores[index]);
}

void GfxDeviceWorker::SignalSemaphore(int index)
{
    m_FrameSemaphores[index].Signal();
}

void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    // The difference is taken unsigned and tested as signed, so the comparison survives
    // wraparound. With fence 2 and a passed count of 0xFFFFFFFF the difference is 3, so it waits;
    // with both at 5 it is 0 and it returns. The loop checks again after each wake-up, because a
    // signal may belong to an earlier fence.
    while (static_cast<int32_t>(fence - GetPassedFence()) > 0)
        WaitForSemaphore(kFenceSemaphore);
}

void GfxDeviceWorker::GetFrameStats(GfxDeviceStats& out)
{
    // Copies the snapshot that the synchronize command publishes under the same lock. The caller
    // sees the figures of the last synchronization, not the device's running counters.
    Mutex::AutoLock lock(m_StatsLock);
    out = m_Stats;
}

void GfxDeviceWorker::HandleUnknownCommand(int lastCommand, int command, ThreadedStreamBuffer&)
{
    char message[96];
    // The text comes to at most 64 characters plus its terminator, even with two eleven-character
    // numbers, so it fits the buffer; snprintf would cut it short otherwise.
    std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", command, lastCommand);
    ErrorString(message);
}

bool GfxDeviceWorker::CheckCommandSize(ThreadedStreamBuffer& stream)
{
    // The reader's tally is taken before the writer's is read, so the tally record itself is not
    // counted on this side of the comparison. m_LastCommand still names the command under test,
    // since the check command does not replace it.
    const ThreadedStreamBuffer::ItemTally read = stream.TakeReaderTally();
    const ThreadedStreamBuffer::ItemTally written = Read<ThreadedStreamBuffer::ItemTally>(stream);
    if (!(read == written))
    {
        // Sizes are reported in units of four bytes, so 48 bytes show as 12 units. The item count
        // catches a command that read the right number of bytes in the wrong number of pieces.
        ErrorString(Format("Gfx command %d read %u units in %u items, its writer wrote %u units in %u items", m_LastCommand,
                           read.bytes / 4, read.items, written.bytes / 4, written.items)
                        .c_str());
        // After a mismatch the position of the next command id is unknown, so reading stops for
        // good instead of trying to find it again.
        m_Stopped = true;
        return false;
    }
    stream.PublishReadPosition();
    return true;
}

// Fetches the block that follows a command's arguments, by one of three routes: a pointer to the
// client's memory, a copy collected in m_Scratch, or a pointer into the stream. The caller cannot
// tell which it got, so it must use the data before reading on, before another bulk read and
// before FreeScratch.
const void* GfxDeviceWorker::ReadBulkData(ThreadedStreamBuffer& stream, uint32_t size, bool byPointer)
{
    if (byPointer)
    {
        // Just the pointer travels in the stream. The memory behind it belongs to the client and
        // has to stay in place until the device has used it.
        const void* data = Read<const void*>(stream);
        stream.PublishReadPosition();
        return data;
    }
    // A display list holds its blocks in place.
    if (m_NestingDepth == 0 && size > stream.GetStreamingThreshold())
    {
        m_Scratch.resize(size);
        stream.ReadChunked(m_Scratch.data(), size, 4, kGfxBulkChunkSize);
        return m_Scratch.data();
    }
    // The arguments already read are given back first, which leaves the writer room to finish the
    // block. Waiting for the block while still holding them could stall both sides.
    stream.PublishReadPosition();
    return stream.GetReadDataPointer(size, 4);
}

void GfxDeviceWorker::FreeScratch()
{
    // Swapping with an empty vector gives the memory back. Calling clear would keep the capacity,
    // and one large texture would then hold its size for the rest of the run.
    std::vector<uint8_t>().swap(m_Scratch);
}

// Returns the parameter bytes of one shader stage. The blocks of several stages are in use at the
// same time, so each stage has its own vector and reading one does not move or overwrite another.
const uint8_t* GfxDeviceWorker::ReadParameterBlock(ThreadedStreamBuffer& stream, uint32_t size, int stage)
{
    // A display list's bytes stay where they are.
    if (m_NestingDepth != 0)
        return static_cast<const uint8_t*>(stream.GetReadDataPointer(size, 4));
    // The ring's bytes go back to the writer as later blocks are read: each block is copied.
    std::vector<uint8_t>& block = m_StageScratch[stage];
    block.resize(size);
    // The threshold is shared out between the stages, as a single command may carry a block for
    // each of them. If it were 6000 with six stages, a block over 1000 bytes would be read in
    // chunks.
    if (size > stream.GetStreamingThreshold() / GfxDevice::kShaderStageCount)
    {
        stream.ReadChunked(block.data(), size, 4, kGfxBulkChunkSize);
        return block.data();
    }
    const void* bytes = stream.GetReadDataPointer(size, 4);
    // An empty block skips the copy, since memcpy must not be given null pointers, and an empty
    // vector's data pointer may be null.
    if (bytes != nullptr && size != 0)
        std::memcpy(block.data(), bytes, size);
    return block.data();
}

void GfxDeviceWorker::CallImmediate(ThreadedDisplayList& list)
{
    // The extra reference keeps the list alive for the length of the replay, even if the last
    // other reference is dropped meanwhile.
    list.AddRef();
    ReplayDisplayList(list);
    list.Release();
}

// Runs a list's bytes through RunCommand until its end command. Each nesting level reads from its
// own stream, so an inner list leaves the read position of the outer one alone. With a maximum of
// 2, a list may call a second one, and a third level is reported and skipped.
void GfxDeviceWorker::ReplayDisplayList(ThreadedDisplayList& list)
{
    // A list called from as many lists as there are nested streams is not replayed.
    if (m_NestingDepth >= m_MaxNestingDepth)
    {
        ErrorString(Format("GfxDevice: display lists nested deeper than %d levels; the call is skipped", m_MaxNestingDepth).c_str());
        return;
    }
    ThreadedStreamBuffer& listStream = m_ListStreams[m_NestingDepth];
    // The stream reads directly from the list's memory, so the caller must hold a reference until
    // the replay is over.
    listStream.CreateReadOnly(list.GetBytes(), list.GetSize());
    ++m_NestingDepth;
    while (!m_ListEnded && !m_Stopped && !m_Quit)
    {
        if (!RunCommand(listStream))
            break;
    }
    // The flag was meant for this list alone. Left set, it would end the enclosing list as soon as
    // control returned there.
    m_ListEnded = false;
    --m_NestingDepth;
}

// Resolves the oldest pending measurement, and returns false when there is none or when it has no
// result yet. Queries are taken strictly from the front, so a later one that is already done waits
// behind an earlier one that is not.
bool GfxDeviceWorker::PollNextTimerQuery(bool wait)
{
    if (m_PendingTimerQueries.empty())
        return false;
    TimerQueryRecord* head = m_PendingTimerQueries.front();
    const int64_t elapsed = head->deviceQuery->GetElapsed(wait);
    if (elapsed == kTimerQueryNotReady)
        return false;
    // The query leaves the queue before its result is published. The elapsed time is stored before
    // the pending flag is cleared, so a thread that sees the flag down reads the new time and not
    // the previous one.
    m_PendingTimerQueries.pop_front();
    head->elapsed.store(elapsed);
    head->pending.store(false);
    return true;
}

void GfxDeviceWorker::PollTimerQueries()
{
    while (PollNextTimerQuery(false))
    {
    }
}

// Reads one command id, then its arguments, and runs it on the real device. Each case has to
// consume exactly what was written for it, even when it then does nothing. Returns false once the
// stream can no longer be followed, and true otherwise, including after a quit or the end of a
// list.
bool GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const int command = Read<int32_t>(stream);
    switch (command)
    {
        case kGfxCmd_InvalidateState:
            device.InvalidateState();
            break;
        case kGfxCmd_SetMaxBufferedFrames:
            device.SetMaxBufferedFrames(Read<int32_t>(stream));
            break;
        case kGfxCmd_Clear:
        {
            const uint32_t flags = Read<uint32_t>(stream);
            float color[4];
            stream.ReadBytes(color, sizeof(color));
            const float depth = Read<float>(stream);
            const int stencil = Read<int32_t>(stream);
            device.Clear(flags, color, depth, stencil);
            break;
        }
        case kGfxCmd_SetUserBackfaceMode:
            device.SetUserBackfaceMode(ReadFlag(stream));
            break;
        case kGfxCmd_SetForceCullMode:
            device.SetForceCullMode(Read<int32_t>(stream));
            break;
        case kGfxCmd_SetInvertProjectionMatrix:
            device.SetInvertProjectionMatrix(ReadFlag(stream));
            break;
        case kGfxCmd_BlendBarrier:
            device.BlendBarrier();
            break;
        case kGfxCmd_CreateBlendState:
        {
            // The client made the record and queued its address; the device's state object is
            // filled in here. Later commands that use the record come after this one in the
            // stream, so they find deviceState set without a lock.
            ClientBlendState* record = Read<ClientBlendState*>(stream);
            record->deviceState = device.CreateBlendState(record->sourceState);
            break;
        }
        case kGfxCmd_CreateDepthState:
        {
            ClientDepthState* record = Read<ClientDepthState*>(stream);
            record->deviceState = device.CreateDepthState(record->sourceState);
            break;
        }
        case kGfxCmd_CreateStencilState:
        {
            ClientStencilState* record = Read<ClientStencilState*>(stream);
            record->deviceState = device.CreateStencilState(record->sourceState);
            break;
        }
        case kGfxCmd_CreateRasterState:
        {
            ClientRasterState* record = Read<ClientRasterState*>(stream);
            record->deviceState = device.CreateRasterState(record->sourceState);
            break;
        }
        case kGfxCmd_SetBlendState:
            device.SetBlendState(Read<const ClientBlendState*>(stream)->deviceState);
            break;
        case kGfxCmd_SetDepthState:
            device.SetDepthState(Read<const ClientDepthState*>(stream)->deviceState);
            break;
        case kGfxCmd_SetStencilState:
        {
            // The record has to be read before the reference value, as they lie in that order in
            // the stream.
            const ClientStencilState* record = Read<const ClientStencilState*>(stream);
            device.SetStencilState(record->deviceState, Read<int32_t>(stream));
            break;
        }
        case kGfxCmd_SetRasterState:
            device.SetRasterState(Read<const ClientRasterState*>(stream)->deviceState);
            break;
        case kGfxCmd_SetSRGBWrite:
            device.SetSRGBWrite(ReadFlag(stream));
            break;
        case kGfxCmd_SetWorldMatrix:
            device.SetWorldMatrix(Read<Matrix4x4f>(stream));
            break;
        case kGfxCmd_SetViewMatrix:
            device.SetViewMatrix(Read<Matrix4x4f>(stream));
            break;
        case kGfxCmd_SetProjectionMatrix:
            device.SetProjectionMatrix(Read<Matrix4x4f>(stream));
            break;
        case kGfxCmd_SetOddNegativeScale:
            device.SetOddNegativeScale(ReadFlag(stream));
            break;
        case kGfxCmd_SetViewport:
            device.SetViewport(Read<RectInt>(stream));
            break;
        case kGfxCmd_SetScissorRect:
            device.SetScissorRect(Read<RectInt>(stream));
            break;
        case kGfxCmd_DisableScissor:
            device.DisableScissor();
            break;
        case kGfxCmd_CreateColorRenderSurfacePlatform:
        case kGfxCmd_CreateDepthRenderSurfacePlatform:
        {
            // Both surface kinds share this case because their arguments have the same layout. The
            // format is read as a plain integer and becomes a depth format only on the depth path.
            ClientRenderSurface* surface = Read<ClientRenderSurface*>(stream);
            const int format = Read<int32_t>(stream);
            RenderSurfaceBase* real = surface->realSurface;
            bool created = false;
            if (real != nullptr)
            {
                // The real surface takes its description from the client's record before the
                // platform call, which is given nothing but the surface and a format.
                CopyRenderSurfaceDescription(*real, *surface);
                created = command == kGfxCmd_CreateColorRenderSurfacePlatform
                              ? device.CreateColorRenderSurfacePlatform(real, format)
                              : device.CreateDepthRenderSurfacePlatform(real, static_cast<DepthBufferFormat>(format));
                // Failure is marked on both records, so either side can see it. When there is no
                // real surface at all, created stays false and the client's record alone is
                // marked.
                if (!created)
                    real->flags |= RenderSurfaceBase::kFlagCreationFailed;
            }
            if (!created)
                surface->flags |= RenderSurfaceBase::kFlagCreationFailed;
            break;
        }
        case kGfxCmd_DestroyRenderSurfacePlatform:
            device.DestroyRenderSurfacePlatform(GetRealSurface(Read<ClientRenderSurface*>(stream)));
            break;
        case kGfxCmd_DiscardContents:
        {
            RenderSurfaceHandle handle(GetRealSurface(Read<ClientRenderSurface*>(stream)));
            device.DiscardContents(handle);
            break;
        }
        case kGfxCmd_SetRenderTargets:
        {
            ProfilerAutoSample sample(&gSetRenderTargetMarker);
            GfxRenderTargetSetup setup = Read<GfxRenderTargetSetup>(stream);
            // The setup was copied out of the stream, so its handles can be replaced in place. The
            // second bound keeps the loop inside the array if the recorded count is larger than
            // the array.
            for (int i = 0; i < setup.colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; i++)
                setup.color[i] = RealTarget(setup.color[i], device.GetBackBufferColorSurface());
            setup.depth = RealTarget(setup.depth, device.GetBackBufferDepthSurface());
            device.SetRenderTargets(setup);
            break;
        }
        case kGfxCmd_ResolveColorSurface:
        {
            RenderSurfaceHandle source(GetRealSurface(Read<ClientRenderSurface*>(stream)));
            RenderSurfaceHandle destination(GetRealSurface(Read<ClientRenderSurface*>(stream)));
            device.ResolveColorSurface(source, destination);
            break;
        }
        case kGfxCmd_ResolveDepthIntoTexture:
        {
            RenderSurfaceHandle color(GetRealSurface(Read<ClientRenderSurface*>(stream)));
            RenderSurfaceHandle depth(GetRealSurface(Read<ClientRenderSurface*>(stream)));
            device.ResolveDepthIntoTexture(color, depth);
            break;
        }
        case kGfxCmd_SetRenderSurfaceHint:
        {
            // The surface is read first and the two values follow as one block, which is how they
            // must be written for the item tallies to agree.
            RenderSurfaceHandle surface(GetRealSurface(Read<ClientRenderSurface*>(stream)));
            int32_t values[2];  // hint, value
            stream.ReadBytes(values, sizeof(values));
            device.SetRenderSurfaceHint(surface, values[0], values[1]);
            break;
        }
        case kGfxCmd_SetRenderSurfaceName:
        {
            RenderSurfaceBase* surface = GetRealSurface(Read<ClientRenderSurface*>(stream));
            device.SetRenderSurfaceName(surface, ReadName(stream));
            break;
        }
        case kGfxCmd_GrabIntoRenderTexture:
        {
            RenderSurfaceHandle color(GetRealSurface(Read<ClientRenderSurface*>(stream)));
            RenderSurfaceHandle depth(GetRealSurface(Read<ClientRenderSurface*>(stream)));
            int32_t rectangle[4];  // x, y, width, height
            stream.ReadBytes(rectangle, sizeof(rectangle));
            device.GrabIntoRenderTexture(color, depth, rectangle[0], rectangle[1], rectangle[2], rectangle[3]);
            break;
        }
        case kGfxCmd_RegisterNativeTexture:
        {
            // Arguments go into locals one at a time because C++ leaves the order in which call
            // arguments are evaluated open. Two reads inside one call could come out swapped, so
            // at most one read is left in the call itself.
            const TextureID id = Read<int32_t>(stream);
            const intptr_t native = Read<intptr_t>(stream);
            device.RegisterNativeTexture(id, native, static_cast<TextureDimension>(Read<int32_t>(stream)));
            break;
        }
        case kGfxCmd_UnregisterNativeTexture:
            device.UnregisterNativeTexture(Read<int32_t>(stream));
            break;
        case kGfxCmd_UploadTexture2D:
        {
            ProfilerAutoSample sample(&gUploadTextureMarker);
            // The fixed arguments form one block, with the data size at index 2 and the upload
            // flags at index 7. Bit 0 of the flags says that a pointer follows instead of the
            // bytes.
            int32_t arguments[10];
            stream.ReadBytes(arguments, sizeof(arguments));
            const uint32_t uploadFlags = static_cast<uint32_t>(arguments[7]);
            const void* data = ReadBulkData(stream, static_cast<uint32_t>(arguments[2]), (uploadFlags & 1) != 0);
            device.UploadTexture2D(arguments[0], static_cast<TextureDimension>(arguments[1]), static_cast<const uint8_t*>(data),
                                   arguments[2], arguments[3], arguments[4], arguments[5], arguments[6], uploadFlags, arguments[8],
                                   arguments[9]);
            // The data may lie in the scratch buffer, so it is released after the device call and
            // not before.
            FreeScratch();
            break;
        }
        case kGfxCmd_UploadTextureSubData2D:
        {
            ProfilerAutoSample sample(&gUploadTextureMarker);
            int32_t arguments[9];  // texture, size, mip level, x, y, width, height, format, colour space
            stream.ReadBytes(arguments, sizeof(arguments));
            // This command has no flags, so its bytes travel in the stream and not by pointer.
            const void* data = ReadBulkData(stream, static_cast<uint32_t>(arguments[1]), false);
            device.UploadTextureSubData2D(arguments[0], static_cast<const uint8_t*>(data), arguments[1], arguments[2], arguments[3],
                                          arguments[4], arguments[5], arguments[6], arguments[7], arguments[8]);
            FreeScratch();
            break;
        }
        case kGfxCmd_UploadTextureCube:
        {
            ProfilerAutoSample sample(&gUploadTextureMarker);
            int32_t arguments[8];
            stream.ReadBytes(arguments, sizeof(arguments));
            // The positions differ from the 2D upload: here the size is at index 1 and the flags
            // are at index 6.
            const uint32_t uploadFlags = static_cast<uint32_t>(arguments[6]);
            const void* data = ReadBulkData(stream, static_cast<uint32_t>(arguments[1]), (uploadFlags & 1) != 0);
            device.UploadTextureCube(arguments[0], static_cast<const uint8_t*>(data), arguments[1], arguments[2], arguments[3], arguments[4],
                                     arguments[5], uploadFlags, arguments[7]);
            FreeScratch();
            break;
        }
        case kGfxCmd_UploadTexture3D:
        {
            ProfilerAutoSample sample(&gUploadTextureMarker);
            int32_t arguments[8];
            stream.ReadBytes(arguments, sizeof(arguments));
            // Size at index 1 as for a cube, but flags at index 7, since a volume has one more
            // argument before them.
            const uint32_t uploadFlags = static_cast<uint32_t>(arguments[7]);
            const void* data = ReadBulkData(stream, static_cast<uint32_t>(arguments[1]), (uploadFlags & 1) != 0);
            device.UploadTexture3D(arguments[0], static_cast<const uint8_t*>(data), arguments[1], arguments[2], arguments[3], arguments[4],
                                   arguments[5], arguments[6], uploadFlags);
            FreeScratch();
            break;
        }
        case kGfxCmd_CreateSparseTexture:
        {
            // The client waits with its tile-size variables in place until the signal.
            int32_t arguments[6];
            stream.ReadBytes(arguments, sizeof(arguments));
            int* tileWidth = Read<int*>(stream);
            int* tileHeight = Read<int*>(stream);
            device.CreateSparseTexture(arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5], *tileWidth,
                                       *tileHeight);
            // The signal comes after the device has written the tile size. Once it is given the
            // client may return and its variables may be gone, so nothing may touch the pointers
            // past this point.
            Signal();
            break;
        }
        case kGfxCmd_UploadSparseTextureTile:
        {
            ProfilerAutoSample sample(&gUploadTextureMarker);
            int32_t arguments[7];
            stream.ReadBytes(arguments, sizeof(arguments));
            // The last argument tells whether data follows. Without it no bytes were written, and
            // a read here would eat the start of the next command.
            const void* data = arguments[6] != 0 ? ReadBulkData(stream, static_cast<uint32_t>(arguments[4]), false) : nullptr;
            device.UploadSparseTextureTile(arguments[0], arguments[1], arguments[2], arguments[3], static_cast<const uint8_t*>(data),
                                           arguments[4], arguments[5]);
            FreeScratch();
            break;
        }
        case kGfxCmd_DeleteTexture:
            device.DeleteTexture(Read<int32_t>(stream));
            break;
        case kGfxCmd_SetTextureParams:
        {
            // Three items, as written: texture, dimension, filter, wrap and anisotropy; the mip
            // bias; the mip-map flag, colour space and shadow sampling mode.
            int32_t before[5];
            stream.ReadBytes(before, sizeof(before));
            const float mipBias = Read<float>(stream);
            int32_t after[3];
            stream.ReadBytes(after, sizeof(after));
            device.SetTextureParams(before[0], static_cast<TextureDimension>(before[1]), before[2], before[3], before[4], mipBias, after[0] != 0,
                                    after[1], after[2]);
            break;
        }
        case kGfxCmd_SetTextureName:
        {
            const int32_t textureID = Read<int32_t>(stream);
            device.SetTextureName(textureID, ReadName(stream));
            break;
        }
        case kGfxCmd_CreateGpuProgram:
        {
            // The client waits with its code, output and result in place until the signal.
            const int32_t type = Read<int32_t>(stream);
            const uint8_t* code = Read<const uint8_t*>(stream);
            const int32_t codeSize = Read<int32_t>(stream);
            CreateGpuProgramOutput* output = Read<CreateGpuProgramOutput*>(stream);
            GpuProgram** result = Read<GpuProgram**>(stream);
            dynamic_array<uint8_t> source(kMemGfxThread);
            // The code is copied into memory of this thread before it is compiled. A size of zero
            // or less leaves the copy empty, and the device is then given a size of 0.
            if (codeSize > 0)
                source.assign(code, code + codeSize);
            *result = device.CreateGpuProgram(type, source.data(), source.size(), *output);
            Signal();
            break;
        }
        case kGfxCmd_DestroySubProgram:
            device.DestroySubProgram(Read<Tintforge::SubProgram*>(stream));
            break;
        case kGfxCmd_DestroyGpuProgram:
            device.DestroyGpuProgram(Read<GpuProgram*>(stream));
            break;
        case kGfxCmd_SetGpuProgramName:
        {
            GpuProgram* program = Read<GpuProgram*>(stream);
            device.SetGpuProgramName(program, ReadName(stream));
            break;
        }
        case kGfxCmd_BeginFrame:
            device.BeginFrame();
            break;
        case kGfxCmd_EndFrame:
            device.EndFrame();
            break;
        case kGfxCmd_PresentFrame:
        {
            ProfilerAutoSample sample(&gPresentFrameMarker);
            const GfxPresentHeader header = Read<GfxPresentHeader>(stream);
            // The frame number is stored after the present has returned and before the semaphore
            // is signalled, so a thread woken by the signal finds the new number. The signal is
            // given only when the header asks for it; an unrequested one would let a later wait
            // through too early.
            device.PresentFrame();
            m_LastPresentedFrame.store(header.presentCount, std::memory_order_release);
            if (header.signal != 0)
                SignalSemaphore(kPresentSemaphore);
            break;
        }
        case kGfxCmd_FinishRendering:
            device.FinishRendering();
            // Commands written earlier have run by now, as the stream is read in order, so the
            // reply tells the client that the device has finished them.
            Signal();
            break;
        case kGfxCmd_InsertCPUFence:
            // The count goes up before the semaphore is signalled. In the other order a waiter
            // could wake, see the old count and go back to sleep with its signal used up.
            m_PassedFence.fetch_add(1, std::memory_order_release);
            SignalSemaphore(kFenceSemaphore);
            break;
        case kGfxCmd_CaptureScreenshot:
        {
            int32_t rect[4];
            stream.ReadBytes(rect, sizeof(rect));
            uint8_t* destination = Read<uint8_t*>(stream);
            bool* result = Read<bool*>(stream);
            *result = device.CaptureScreenshot(rect[0], rect[1], rect[2], rect[3], destination);
            // The result and the pixels are written through client pointers before this, so the
            // client may read both as soon as it wakes.
            Signal();
            break;
        }
        case kGfxCmd_ReadbackImage:
        {
            // The image belongs to the client and is filled in place; it has to stay valid until
            // the reply below.
            ImageReference* image = Read<ImageReference*>(stream);
            int32_t arguments[6];
            stream.ReadBytes(arguments, sizeof(arguments));
            bool* result = Read<bool*>(stream);
            *result = device.ReadbackImage(*image, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4], arguments[5]);
            Signal();
            break;
        }
        case kGfxCmd_ResetFrameStats:
            device.ResetFrameStats();
            break;
        case kGfxCmd_SaveStats:
            device.SaveStats();
            break;
        case kGfxCmd_RestoreStats:
            device.RestoreStats();
            break;
        // The render thread's frame, measured on the real device's statistics: its time waiting
        // for commands is not rendering time.
        case kGfxCmd_BeginFrameStats:
            device.GetFrameStats().BeginFrameStats();
            // The stream's waiting time is a running total, so its value at the start of the frame
            // is kept for the subtraction at the end.
            m_FrameWaitStart = stream.GetReaderWaitTime();
            break;
        case kGfxCmd_EndClientFrameStats:
        {
            GfxDeviceStats& stats = device.GetFrameStats();
            stats.EndRenderFrameStats();
            // If the total waiting time went from 2.000 to 2.010 during a frame that measured
            // 0.016, then 0.006 is left as rendering time. The difference is taken in double and
            // narrowed afterwards, so precision does not fade as the total grows.
            stats.renderFrameTime -= static_cast<float>(stream.GetReaderWaitTime() - m_FrameWaitStart);
            break;
        }
        case kGfxCmd_AddSetPassCall:
            device.AddSetPassCall();
            break;
        case kGfxCmd_AddStaticBatchStats:
        case kGfxCmd_AddDynamicBatchStats:
        {
            int32_t counts[3];  // primitives, vertices, draw calls
            stream.ReadBytes(counts, sizeof(counts));
            if (command == kGfxCmd_AddStaticBatchStats)
                device.AddStaticBatchStats(counts[0], counts[1], counts[2]);
            else
                device.AddDynamicBatchStats(counts[0], counts[1], counts[2]);
            break;
        }
        case kGfxCmd_SynchronizeStats:
        {
            // The lock covers both the device's own synchronization and the copy, so GetFrameStats
            // cannot pick up a half-written snapshot.
            Mutex::AutoLock lock(m_StatsLock);
            device.SynchronizeStats();
            m_Stats = device.GetFrameStats();
            break;
        }
        case kGfxCmd_SetGlobalDepthBias:
        {
            // Read into a local so that the first value in the stream is certain to become the
            // first argument.
            const float bias = Read<float>(stream);
            device.SetGlobalDepthBias(bias, Read<float>(stream));
            break;
        }
        case kGfxCmd_SetWireframe:
            device.SetWireframe(ReadFlag(stream));
            break;
        case kGfxCmd_Quit:
            // The render thread ends holding nothing of the device (its GL context included):
            // what is left of the device is the main thread's to destroy.
            if (m_OwnsDevice.load(std::memory_order_acquire))
            {
                device.ReleaseThreadOwnership();
                m_OwnsDevice.store(false, std::memory_order_release);
            }
            // Every enclosing loop tests this flag, so a quit read inside a display list ends the
            // replay as well as Run. The signal follows the release above, so a client that wakes
            // up can take the device.
            m_Quit = true;
            Signal();
            break;
        case kGfxCmd_CreateIndexBuffer:
        {
            // The client's buffer object is a stand-alone record, and the device's buffer is
            // stored in its client data. Later commands name the client object and look the real
            // one up through GetRealBuffer.
            GfxBuffer* buffer = Read<GfxBuffer*>(stream);
            GetClientBufferData(buffer).realBuffer = device.CreateIndexBuffer();
            break;
        }
        case kGfxCmd_CreateVertexBuffer:
        {
            GfxBuffer* buffer = Read<GfxBuffer*>(stream);
            GetClientBufferData(buffer).realBuffer = device.CreateVertexBuffer();
            break;
        }
        case kGfxCmd_DeleteBuffer:
        {
            GfxBuffer* buffer = Read<GfxBuffer*>(stream);
            // The real buffer goes first, because it is found through the client object that is
            // deleted next. Deleting both here, in stream order, means earlier commands that name
            // the buffer have already run.
            if (GfxBuffer* real = GetRealBuffer(buffer))
                device.DeleteBuffer(real);
            TOLVA_DELETE(buffer, kMemGfxThread);
            break;
        }
        case kGfxCmd_SetBufferName:
        {
            GfxBuffer* real = GetRealBuffer(Read<GfxBuffer*>(stream));
            // The name is read before the test for a real buffer. Reading it only when it is
            // needed would leave its bytes in the stream to be taken for a command.
            const char* name = ReadName(stream);
            if (real != nullptr)
                device.SetBufferName(real, name);
            break;
        }
        case kGfxCmd_UpdateBuffer:
        {
            GfxBuffer* buffer = Read<GfxBuffer*>(stream);
            int32_t arguments[5];  // mode, usage, size, flags, has-data
            stream.ReadBytes(arguments, sizeof(arguments));
            const uint32_t flags = static_cast<uint32_t>(arguments[3]);
            // The data is fetched before the real buffer is looked up, so the stream stays in step
            // even when there is no buffer to update. Bit 0 of the flags again selects a pointer
            // over inline bytes.
            const void* data = arguments[4] != 0 ? ReadBulkData(stream, static_cast<uint32_t>(arguments[2]), (flags & 1) != 0) : nullptr;
            if (GfxBuffer* real = GetRealBuffer(buffer))
                device.UpdateBuffer(real, static_cast<GfxBufferMode>(arguments[0]), arguments[1], arguments[2], data, flags);
            break;
        }
        case kGfxCmd_EndBufferWrite:
        {
            GfxBuffer* real = GetRealBuffer(Read<GfxBuffer*>(stream));
            const uint32_t offset = Read<uint32_t>(stream);
            const uint32_t size = Read<uint32_t>(stream);
            // The bytes are taken from the stream before the range is checked, so a rejected write
            // still consumes its data.
            const void* data = ReadBulkData(stream, size, false);
            const uint32_t bufferSize = real != nullptr ? static_cast<uint32_t>(real->size) : 0;
            // Offset and size are each tested alone before their sum. An offset of 0xFFFFFFF0 with
            // a size of 0x20 would wrap to 0x10 and look valid, but the first comparison already
            // refuses it. A missing buffer counts as size 0.
            if (real == nullptr || offset > bufferSize || size > bufferSize || offset + size > bufferSize)
            {
                ErrorString("Illegal offset/size in BeginBufferWrite()");
                break;
            }
            // The device may decline to map the range by returning null; then nothing is copied
            // and no matching end call is made.
            if (void* destination = device.BeginBufferWrite(real, offset, size))
            {
                std::memcpy(destination, data, size);
                device.EndBufferWrite(real, size);
            }
            break;
        }
        case kGfxCmd_GetVertexDeclaration:
        {
            ClientVertexDeclaration* record = Read<ClientVertexDeclaration*>(stream);
            // The layout travels by value, while the result is stored in the client's record,
            // where draw commands find it.
            record->realDeclaration = device.GetVertexDeclaration(Read<VertexChannelsLayout>(stream));
            break;
        }
        case kGfxCmd_DrawBuffers:
        {
            GfxBuffer* indexBuffer = GetRealBuffer(Read<GfxBuffer*>(stream));
            // Both counts come ahead of the variable part, since they say how many stream sources
            // and then how many ranges follow. The two loops below must keep that order.
            const int32_t streamCount = Read<int32_t>(stream);
            const int32_t rangeCount = Read<int32_t>(stream);
            ClientVertexDeclaration* declaration = Read<ClientVertexDeclaration*>(stream);
            const ChannelAssigns channels = Read<ChannelAssigns>(stream);
            dynamic_array<VertexStreamSource> streams(static_cast<size_t>(streamCount), kMemTempAlloc);
            for (VertexStreamSource& source : streams)
            {
                // Each source names a client buffer, which is swapped for the device's own before
                // the draw.
                source.buffer = GetRealBuffer(Read<GfxBuffer*>(stream));
                source.stride = Read<uint32_t>(stream);
            }
            dynamic_array<DrawBuffersRange> ranges(static_cast<size_t>(rangeCount), kMemTempAlloc);
            for (DrawBuffersRange& range : ranges)
                range = Read<DrawBuffersRange>(stream);
            // A draw may come without a declaration, and the device is then passed null for it.
            device.DrawBuffers(indexBuffer, streams.data(), streamCount, ranges.data(), rangeCount,
                               declaration != nullptr ? declaration->realDeclaration : nullptr, channels);
            break;
        }
        case kGfxCmd_DynamicVBOReleaseChunk:
        {
            int32_t head[4];  // stride, vertex count, index count, render mode: one block
            stream.ReadBytes(head, sizeof(head));
            DynamicVBOChunkHandle handle = Read<DynamicVBOChunkHandle>(stream);
            DynamicVBO& vbo = device.GetDynamicVBO();
            // A chunk the real buffer cannot give still has its data read, keeping the stream in step.
            const bool ok = vbo.GetChunk(head[0], head[1], head[2], static_cast<GfxPrimitiveType>(head[3]), handle);
            // With null destinations the chunked reads below still consume the bytes but have
            // nowhere to store them.
            if (!ok)
                handle.vertexData = handle.indexData = nullptr;
            // The sizes are worked out from the head block: a stride of 24 with 100 vertices is
            // 2400 bytes, and 36 indices at two bytes each are 72. The vertex data comes first,
            // and the index read is left out when the count is zero, as no index data was written
            // then.
            stream.ReadChunked(handle.vertexData, static_cast<uint32_t>(head[0]) * static_cast<uint32_t>(head[1]), 4, kGfxBulkChunkSize);
            if (head[2] != 0)
                stream.ReadChunked(handle.indexData, static_cast<uint32_t>(head[2]) * 2u, 4, kGfxBulkChunkSize);
            // A chunk is released only if it was obtained, so get and release stay paired.
            if (ok)
                vbo.ReleaseChunk(handle, head[1], head[2]);
            break;
        }
        case kGfxCmd_DynamicVBODrawChunk:
        {
            ProfilerAutoSample sample(&gDrawDynamicMarker);
            const ChannelAssigns channels = Read<ChannelAssigns>(stream);
            const DynamicVBODrawCommand draw = Read<DynamicVBODrawCommand>(stream);
            // The command holds the client's declaration record, so it is cast back to that type
            // and its real declaration is used. A null record stays null.
            VertexDeclaration* declaration =
                draw.declaration != nullptr ? static_cast<ClientVertexDeclaration*>(draw.declaration)->realDeclaration : nullptr;
            // The range is passed by address only when the command says that it carries one;
            // otherwise the device gets null.
            device.GetDynamicVBO().DrawChunk(draw.handle, channels, draw.channelMask, declaration, draw.hasParams != 0 ? &draw.range : nullptr);
            break;
        }
        case kGfxCmd_ResetDynamicVBs:
            device.ResetDynamicVBs(Read<int32_t>(stream));
            break;
        case kGfxCmd_AllocRenderSurface:
        {
            ClientRenderSurface* surface = Read<ClientRenderSurface*>(stream);
            // The client's record exists before this command runs, but its realSurface is filled
            // in here. Creation commands later in the stream rely on it.
            surface->realSurface = device.AllocRenderSurface(ReadFlag(stream));
            break;
        }
        case kGfxCmd_CopyRenderSurfaceDesc:
        {
            RenderSurfaceBase* destination = GetRealSurface(Read<ClientRenderSurface*>(stream));
            const RenderSurfaceBase* source = GetRealSurface(Read<ClientRenderSurface*>(stream));
            device.CopyRenderSurfaceDesc(destination, source);
            break;
        }
        case kGfxCmd_DeallocRenderSurface:
        {
            ClientRenderSurface* surface = Read<ClientRenderSurface*>(stream);
            // The device's surface is released first, as its pointer is kept in the record that is
            // freed next. The record is freed here and not by the client because commands queued
            // earlier still refer to it.
            if (surface->realSurface != nullptr)
                device.DeallocRenderSurface(surface->realSurface);
            TOLVA_FREE(kMemGfxDevice, surface);
            break;
        }
        case kGfxCmd_ReleaseThreadOwnership:
            // The command is named from the client's side: the client releases the device, so the
            // render thread acquires it. The reply tells the client that the change of hands is
            // complete.
            device.AcquireThreadOwnership();
            SetRealGfxDeviceThreadOwnership();
            m_OwnsDevice.store(true, std::memory_order_release);
            Signal();
            break;
        case kGfxCmd_AcquireThreadOwnership:
            // The reverse case: the client wants the device, so it is released here. The signal
            // must come last, or the client could claim the device while this thread still holds
            // it.
            device.ReleaseThreadOwnership();
            m_OwnsDevice.store(false, std::memory_order_release);
            Signal();
            break;
        case kGfxCmd_BeginProfileEvent:
            // The name travels as text: the caller's memory may be gone when the command runs.
            device.BeginProfileEvent(ReadName(stream));
            break;
        case kGfxCmd_EndProfileEvent:
            device.EndProfileEvent();
            break;
        case kGfxCmd_ProfileControl:
        {
            const int kind = Read<int32_t>(stream);
            const int value = Read<int32_t>(stream);
            stream.PublishReadPosition();
            // The frame boundary lies between two "Gfx.ProcessCommands" samples.
            if (m_ProcessCommandsOpen)
                profiler_end();
            // The wait callback is installed once the thread frame is open, since that is when
            // closing and reopening the sample around a wait has a meaning.
            if (kind == kGfxProfilerBeginFrame)
            {
                profiler_begin_thread_frame(static_cast<uint32_t>(value));
                m_MainStream->SetReaderWaitCallback(&CloseProcessCommandsWhileWaiting);
            }
            else if (kind == kGfxProfilerEndFrame)
            {
                // The callback goes before the frame is ended, so no wait can touch the sample
                // after the frame has closed.
                m_MainStream->SetReaderWaitCallback(nullptr);
                profiler_end_thread_frame(value);
            }
            else if (kind == kGfxProfilerSetActive)
                profiler_set_thread_active(value != 0);
            // The device is told of every kind of control, including those that have no branch
            // above.
            device.ProfileControl(static_cast<GfxProfilerCommand>(kind), value);
            // Reopens what was closed at the top, which keeps begin and end balanced for the
            // thread. When there was no open sample, neither call is made.
            if (m_ProcessCommandsOpen)
                profiler_begin(&gProcessCommandsMarker);
            break;
        }
        case kGfxCmd_BeginTimerQueries:
        {
            ProfilerAutoSample sample(&gBeginQueriesMarker);
            device.BeginTimerQueries();
            // Collects the measurements that are already done without waiting for the others, so
            // results keep arriving even if nobody asks for one.
            PollTimerQueries();
            break;
        }
        case kGfxCmd_SetShaders:
        {
            GpuProgram* programs[GfxDevice::kShaderStageCount];
            const GpuProgramParameters* params[GfxDevice::kShaderStageCount];
            const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
            uint32_t sizes[GfxDevice::kShaderStageCount] = {};
            // The stream holds the programs of all stages first, then the parameter pointers of
            // all stages, and then the data blocks, hence three separate loops.
            for (GpuProgram*& program : programs)
                program = Read<GpuProgram*>(stream);
            for (const GpuProgramParameters*& set : params)
                set = Read<const GpuProgramParameters*>(stream);
            for (int stage = 0; stage < GfxDevice::kShaderStageCount; stage++)
            {
                // A stage without a program has no size and no block in the stream. With programs
                // in two stages exactly two size and block pairs follow; the other stages keep the
                // null buffer and zero size set above.
                if (programs[stage] == nullptr)
                    continue;
                sizes[stage] = Read<uint32_t>(stream);
                buffers[stage] = ReadParameterBlock(stream, sizes[stage], stage);
            }
            const ShaderStagePatches* const noPatches[GfxDevice::kShaderStageCount] = {};
            device.SetShadersWithSizes(programs, params, buffers, sizes, noPatches);
            break;
        }
        case kGfxCmd_SetShaderPropertiesCopied:
        {
            // The values are used before the next read hands their bytes back to the writer.
            const uint32_t size = Read<uint32_t>(stream);
            const void* bytes = stream.GetReadDataPointer(size, 4);
            GfxPropertyValues values;
            // A block that cannot be parsed is dropped without touching the device. Its bytes have
            // been consumed by then, so the next command is still read correctly.
            if (bytes != nullptr && values.ReadFrom(bytes, size))
                device.SetMaterialPropertyValues(values);
            break;
        }
        case kGfxCmd_CallDisplayList:
        {
            ThreadedDisplayList* list = Read<ThreadedDisplayList*>(stream);
            const bool dropReference = Read<uint32_t>(stream) != 0;
            // The patch values come from the calling stream and are applied before the replay.
            // They are read even if the replay is then refused for being nested too deep, so the
            // caller stays in step.
            list->ApplyPatchValues(stream);
            ReplayDisplayList(*list);
            // The command may carry a reference to the list. It is dropped after the replay, since
            // the list's bytes are read in place until then.
            if (dropReference)
                list->Release();
            break;
        }
        case kGfxCmd_EndDisplayList:
            // Outside a list the stream is out of step.
            if (m_NestingDepth == 0)
            {
                HandleUnknownCommand(m_LastCommand, command, stream);
                m_Stopped = true;
                return false;
            }
            // Only marks the end; the replay loop sees the flag after this command returns and
            // clears it.
            m_ListEnded = true;
            break;
        case kGfxCmd_CreateTimerQuery:
            // The device may have no timer queries to give, so later commands test deviceQuery for
            // null before they use it.
            Read<TimerQueryRecord*>(stream)->deviceQuery = device.CreateTimerQuery();
            break;
        case kGfxCmd_DeleteTimerQuery:
        {
            // The client forgot the record when it wrote the command: it is freed here, once no
            // pending measurement refers to it.
            TimerQueryRecord* record = Read<TimerQueryRecord*>(stream);
            m_PendingTimerQueries.erase(std::remove(m_PendingTimerQueries.begin(), m_PendingTimerQueries.end(), record),
                                        m_PendingTimerQueries.end());
            if (record->deviceQuery != nullptr)
                device.DeleteTimerQuery(record->deviceQuery);
            delete record;
            break;
        }
        case kGfxCmd_MeasureTimerQuery:
        {
            TimerQueryRecord* record = Read<TimerQueryRecord*>(stream);
            // Without a device query the record is not marked as pending, so a later wait for its
            // result returns at once.
            if (record->deviceQuery == nullptr)
                break;
            // Marked as pending before it is queued, so the flag is already up when a poll may
            // resolve the record and clear it. Queries are queued in the order they are issued,
            // and PollNextTimerQuery relies on that.
            record->pending.store(true);
            record->deviceQuery->Issue();
            m_PendingTimerQueries.push_back(record);
            break;
        }
        case kGfxCmd_GetTimerQueryElapsed:
        {
            TimerQueryRecord* record = Read<TimerQueryRecord*>(stream);
            const uint32_t flags = Read<uint32_t>(stream);
            // Waiting resolves every measurement issued before this one, in order; without the
            // wait flag only those already done resolve, so the render thread never spins on a
            // result the GPU has not given yet.
            if ((flags & kTimerQueryWaitForResult) != 0)
            {
                // With A, B and C pending, waiting for B resolves A and then B and leaves C in the
                // queue. The loop also ends when a poll yields nothing, so a device that gives no
                // result cannot hold it here for good.
                while (record->pending.load() && PollNextTimerQuery(true))
                {
                }
            }
            else
                PollTimerQueries();
            // The reply is a separate flag, so it is sent with or without the wait, and not at all
            // when the client does not expect one.
            if ((flags & kTimerQueryReply) != 0)
                Signal();
            break;
        }
        case kGfxCmd_EndTimerQueries:
        {
            ProfilerAutoSample sample(&gEndQueriesMarker);
            device.EndTimerQueries();
            break;
        }
        case kGfxCmd_InsertCustomMarker:
            device.InsertCustomMarker(Read<int32_t>(stream));
            break;
        case kGfxCmd_InsertCustomMarkerCallback:
        {
            // The callback is read before its argument. It is a plain function pointer, so the
            // function must still be there when the device gets to call it.
            void (*callback)(int) = Read<void (*)(int)>(stream);
            device.InsertCustomMarkerCallback(callback, Read<int32_t>(stream));
            break;
        }
        case kGfxCmd_SetStereoTarget:
            device.SetStereoTarget(Read<int32_t>(stream));
            break;
        case kGfxCmd_VRDeviceRenderEventA:
            device.VRDeviceRenderEventA(Read<int32_t>(stream));
            break;
        case kGfxCmd_VRDeviceRenderEventB:
            device.VRDeviceRenderEventB(Read<int32_t>(stream));
            break;
        case kGfxCmd_VRDeviceRenderEventC:
            device.VRDeviceRenderEventC(Read<int32_t>(stream));
            break;
        case kGfxCmd_SetDisplayTarget:
            device.SetDisplayTarget(Read<int32_t>(stream));
            break;
        case kGfxCmd_SetActiveContext:
            device.SetActiveContext(Read<void*>(stream));
            Signal();
            break;
        case kGfxCmd_SetBackBufferColorDepthSurface:
        {
            // Colour comes first in the stream and is read into a local, which leaves the depth
            // surface as the only read inside the call.
            RenderSurfaceBase* color = GetRealSurface(Read<ClientRenderSurface*>(stream));
            device.SetBackBufferColorDepthSurface(color, GetRealSurface(Read<ClientRenderSurface*>(stream)));
            break;
        }
        case kGfxCmd_CreateComputeProgram:
        {
            // The code is not copied here: the device reads the client's memory directly, so it
            // has to stay in place until the signal. The size takes 64 bits in the stream, unlike
            // the 32-bit size of a graphics program.
            const uint8_t* code = Read<const uint8_t*>(stream);
            const uint64_t codeSize = Read<uint64_t>(stream);
            ComputeProgramHandle* result = Read<ComputeProgramHandle*>(stream);
            *result = device.CreateComputeProgram(code, static_cast<size_t>(codeSize));
            Signal();
            break;
        }
        case kGfxCmd_DestroyComputeProgram:
        {
            ComputeProgramHandle handle;
            handle.object = Read<void*>(stream);
            device.DestroyComputeProgram(handle);
            break;
        }
        case kGfxCmd_ResolveComputeProgramResources:
        {
            ComputeProgramHandle handle;
            handle.object = Read<void*>(stream);
            ComputeShaderKernel* kernel = Read<ComputeShaderKernel*>(stream);
            std::vector<ComputeShaderCB>* constantBuffers = Read<std::vector<ComputeShaderCB>*>(stream);
            std::vector<ComputeShaderParam>* uniforms = Read<std::vector<ComputeShaderParam>*>(stream);
            const bool update = ReadFlag(stream);
            // The kernel and both vectors are the client's own objects and may be changed in
            // place. The client must leave them alone until the signal.
            device.ResolveComputeProgramResources(handle, *kernel, *constantBuffers, *uniforms, update);
            Signal();
            break;
        }
        case kGfxCmd_CreateComputeConstantBuffers:
        {
            const int32_t count = Read<int32_t>(stream);
            const int* sizes = Read<const int*>(stream);
            ConstantBufferHandle* handles = Read<ConstantBufferHandle*>(stream);
            // The sizes are read from the client's array and the handles written to another, both
            // with count entries. The reply follows when the handles are in place.
            device.CreateComputeConstantBuffers(count, sizes, handles);
            Signal();
            break;
        }
        case kGfxCmd_DestroyComputeConstantBuffers:
        {
            const int32_t count = Read<int32_t>(stream);
            device.DestroyComputeConstantBuffers(count, Read<ConstantBufferHandle*>(stream));
            // The handle array is the client's memory, so the reply is what allows the client to
            // reuse or free it.
            Signal();
            break;
        }
        case kGfxCmd_UpdateComputeConstantBuffers:
            // What travels is the address of the client's update record, not its contents, so the
            // record has to outlive this call.
            device.UpdateComputeConstantBuffers(*Read<const ComputeConstantBufferUpdate*>(stream));
            Signal();
            break;
        case kGfxCmd_SetComputeUniformParam:
        {
            ComputeProgramHandle program;
            program.object = Read<void*>(stream);
            const ComputeShaderParam* param = Read<const ComputeShaderParam*>(stream);
            const int32_t byteCount = Read<int32_t>(stream);
            // Both the parameter description and the value bytes stay in the client's memory until
            // the reply.
            device.SetComputeUniformParam(program, *param, byteCount, Read<const void*>(stream));
            Signal();
            break;
        }
        case kGfxCmd_UpdateComputeResources:
            device.UpdateComputeResources(*Read<const ComputeDispatchResources*>(stream));
            Signal();
            break;
        case kGfxCmd_DispatchComputeProgram:
        {
            ComputeProgramHandle handle;
            handle.object = Read<void*>(stream);
            // The group counts travel by value, so this command needs no reply and the client can
            // go on recording.
            int32_t groups[3];  // x, y, z: one block
            stream.ReadBytes(groups, sizeof(groups));
            device.DispatchComputeProgram(handle, groups[0], groups[1], groups[2]);
            break;
        }
        case kGfxCmd_CreateComputeBuffer:
        {
            int32_t arguments[4];  // buffer, count, stride, flags: one block
            stream.ReadBytes(arguments, sizeof(arguments));
            device.CreateComputeBuffer(static_cast<ComputeBufferID>(arguments[0]), arguments[1], arguments[2],
                                       static_cast<uint32_t>(arguments[3]));
            break;
        }
        case kGfxCmd_DestroyComputeBuffer:
            device.DestroyComputeBuffer(Read<ComputeBufferID>(stream));
            break;
        case kGfxCmd_SetComputeBufferData:
        {
            const ComputeBufferID id = Read<ComputeBufferID>(stream);
            const void* data = Read<const void*>(stream);
            // The bytes are read straight from the client's array, which avoids a trip through the
            // ring at the price of a wait for the client.
            device.SetComputeBufferData(id, data, Read<int32_t>(stream));
            Signal();
            break;
        }
        case kGfxCmd_GetComputeBufferData:
        {
            const ComputeBufferID id = Read<ComputeBufferID>(stream);
            void* destination = Read<void*>(stream);
            // The destination is the client's memory. It is filled before the signal, so the
            // client reads finished data when it wakes.
            device.GetComputeBufferData(id, destination, Read<int32_t>(stream));
            Signal();
            break;
        }
        case kGfxCmd_CopyComputeBufferCount:
        {
            int32_t arguments[3];  // source, destination, offset: one block
            stream.ReadBytes(arguments, sizeof(arguments));
            device.CopyComputeBufferCount(static_cast<ComputeBufferID>(arguments[0]), static_cast<ComputeBufferID>(arguments[1]), arguments[2]);
            break;
        }
        case kGfxCmd_SetRandomWriteTargetTexture:
        {
            int32_t arguments[2];  // index, texture: one block
            stream.ReadBytes(arguments, sizeof(arguments));
            device.SetRandomWriteTargetTexture(arguments[0], arguments[1]);
            break;
        }
        case kGfxCmd_SetRandomWriteTargetBuffer:
        {
            int32_t arguments[2];  // index, buffer: one block
            stream.ReadBytes(arguments, sizeof(arguments));
            device.SetRandomWriteTargetBuffer(arguments[0], static_cast<ComputeBufferID>(arguments[1]));
            break;
        }
        case kGfxCmd_ClearRandomWriteTargets:
            device.ClearRandomWriteTargets();
            break;
        case kGfxCmd_CreateGPUSkinningInstance:
        {
            ClientGPUSkinningInstance* record = Read<ClientGPUSkinningInstance*>(stream);
            record->realInstance = device.CreateGPUSkinningInstance();
            break;
        }
        case kGfxCmd_DeleteGPUSkinningInstance:
        {
            ClientGPUSkinningInstance* record = Read<ClientGPUSkinningInstance*>(stream);
            // The device's instance is deleted first, since the record holds the only pointer used
            // to reach it here. The record belongs to this thread once the command has been
            // written.
            device.DeleteGPUSkinningInstance(record->realInstance);
            delete record;
            break;
        }
        case kGfxCmd_UpdateSkinSourceData:
        {
            ClientGPUSkinningInstance* record = Read<ClientGPUSkinningInstance*>(stream);
            const int32_t boneCount = Read<int32_t>(stream);
            // The size is derived from the bone count: if a matrix takes 64 bytes, ten bones make
            // 640. The bytes are in the stream, so a large skeleton goes through the scratch
            // buffer like any other bulk data.
            const void* bones = ReadBulkData(stream, static_cast<uint32_t>(sizeof(Matrix4x4f) * static_cast<size_t>(boneCount)), false);
            device.UpdateSkinSourceData(record->realInstance, static_cast<const Matrix4x4f*>(bones), boneCount);
            break;
        }
        case kGfxCmd_SkinOnGPU:
        {
            // The reads follow the stream's order of source, skin, instance and destination, which
            // is not the order of the device call's parameters. Reading into locals keeps the two
            // apart.
            GfxBuffer* source = GetRealBuffer(Read<GfxBuffer*>(stream));
            GfxBuffer* skin = GetRealBuffer(Read<GfxBuffer*>(stream));
            ClientGPUSkinningInstance* record = Read<ClientGPUSkinningInstance*>(stream);
            GfxBuffer* destination = GetRealBuffer(Read<GfxBuffer*>(stream));
            int32_t arguments[5];  // source offset, vertex count, bones per vertex, channels, run now
            stream.ReadBytes(arguments, sizeof(arguments));
            // The instance may be null, and the device is then passed null; the buffers were
            // already translated to the device's own.
            device.SkinOnGPU(source, arguments[0], skin, record != nullptr ? record->realInstance : nullptr, arguments[1], destination,
                             arguments[2], static_cast<uint32_t>(arguments[3]), arguments[4] != 0);
            break;
        }
        case kGfxCmd_DrawNullGeometry:
        {
            int32_t arguments[3];  // primitive type, vertex count, instance count
            stream.ReadBytes(arguments, sizeof(arguments));
            device.DrawNullGeometry(static_cast<GfxPrimitiveType>(arguments[0]), arguments[1], arguments[2]);
            break;
        }
        case kGfxCmd_DrawNullGeometryIndirect:
        {
            int32_t arguments[3];  // primitive type, arguments buffer, byte offset: one block
            stream.ReadBytes(arguments, sizeof(arguments));
            device.DrawNullGeometryIndirect(static_cast<GfxPrimitiveType>(arguments[0]), static_cast<ComputeBufferID>(arguments[1]), arguments[2]);
            break;
        }
        case kGfxCmd_CheckCommandSize:
            // Returns directly, so m_LastCommand keeps naming the command that was checked.
            // CheckCommandSize gives the bytes back itself when the tallies agree.
            return CheckCommandSize(stream);
        default:
            HandleUnknownCommand(m_LastCommand, command, stream);
            // The length of an unknown command's arguments cannot be known, so there is no way to
            // find the next id and the loop has to stop.
            m_Stopped = true;
            return false;
    }
    // Each command's bytes go back to the writer once it ran; the stream buffer itself never gives
    // them back while the reader waits, so a ring filled with commands would stall both sides.
    stream.PublishReadPosition();
    // Kept for the messages about the command that follows. It is set after the switch, so while a
    // command runs this still holds the one before it.
    m_LastCommand = command;
    return true;
}
