/*
 * Files recorded command contexts under the fence value of the next signal, passes them to the
 * queue, and uses the values the GPU completes to decide what may be reused. The submit methods go
 * through m_Executor, whose operation ExecuteCommandContext runs a context and retires its upload
 * memory under that value. FinishFrame signals, turns a ring of three values and hands one
 * completed value to Recycle, which feeds it to the pools and the deferred release.
 */
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12Quad.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>

namespace
{
D3D12Submission* gCurrentSubmission = nullptr;

const ProfilerInformation gExecuteMarker("GfxDeviceD3D12.Execute", kProfilerRender);
const ProfilerInformation gWaitMarker("GfxDeviceD3D12.WaitForGPU", kProfilerRender);
const ProfilerInformation gFinishRenderingMarker("GfxDeviceD3D12.FinishRendering", kProfilerRender);
}

D3D12Submission* GetCurrentD3D12Submission()
{
    return gCurrentSubmission;
}

D3D12Submission::D3D12Submission(ID3D12Device* device, ID3D12CommandQueue* queue, D3D12ResourceStates& states, unsigned waitBudgetMs)
    : m_Device(device)
    , m_Queue(queue)
    , m_States(states)
    , m_FrameFence(device, kFirstFenceValue, waitBudgetMs)
    , m_Executor(queue, *this)
    , m_Uploads(device)
    , m_ViewHeaps(device, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, D3D12DescriptorHeapPool::kViewHeapSize)
    , m_SamplerHeaps(device, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, D3D12DescriptorHeapPool::kSamplerHeapSize)
    , m_ContextResources(nullptr)
    , m_Caches(nullptr)
    , m_ConstantBuffers(nullptr)
    , m_Current(nullptr)
    , m_Ring{kFirstFenceValue, kFirstFenceValue, kFirstFenceValue}
    , m_LastRecycled(0)
{
    gCurrentSubmission = this;
    // Retired under 0 and recycled up to 0, the new contexts are free at once, with no GPU work
    // behind them; one of the eight then becomes current.
    for (int i = 0; i < kInitialContexts; ++i)
        m_Contexts.Retire(TOLVA_NEW(D3D12CommandContext, kMemGfxDevice)(device, &m_Uploads), 0);
    m_Contexts.Recycle(0);
    m_Current = TakeCommandContext();
}

D3D12Submission::~D3D12Submission()
{
    ReleaseQuadBuffers();
    // This is the value Increment returns just below: with the fence at 7, both are 8. The
    // contexts are deleted after the wait because the GPU may read their command memory until
    // then.
    if (m_Current != nullptr)
        m_Current->RetireResources(GetNextFenceValue());
    const uint64_t last = m_FrameFence.Increment();
    m_Executor.SignalFence(last);
    m_FrameFence.Wait(last);
    TOLVA_DELETE(m_Current, kMemGfxDevice);
    m_Contexts.Drain([](D3D12CommandContext* context) { TOLVA_DELETE(context, kMemGfxDevice); });
    if (m_Caches != nullptr)
        D3D12DeferredRelease::SetPipelineCaches(nullptr);
    // A submission made later may have replaced the pointer, and then it must stay.
    if (gCurrentSubmission == this)
        gCurrentSubmission = nullptr;
}

D3D12CommandContext* D3D12Submission::TakeCommandContext()
{
    D3D12CommandContext* context = m_Contexts.Pop();
    // When no pooled context is free, a new one is made instead of waiting for the GPU. Reset
    // belongs here, after recycling, since Direct3D 12 forbids resetting command memory that is
    // still being executed.
    if (context == nullptr)
        context = TOLVA_NEW(D3D12CommandContext, kMemGfxDevice)(m_Device, &m_Uploads);
    else
        context->Reset();
    context->SetResources(m_ContextResources);
    return context;
}

void D3D12Submission::ExecuteCommandContext(uint64_t value, D3D12CommandContext& context, bool recycle)
{
    ProfilerAutoSample sample(&gExecuteMarker);
    context.Execute(m_Queue, m_States);
    context.RetireResources(value);
    // From here the pool owns the context and may hand it out again once the value completes, so
    // callers must drop their pointer.
    if (recycle)
        m_Contexts.Retire(&context, value);
}

void D3D12Submission::SubmitCurrentContext()
{
    if (m_Current == nullptr || !m_Current->HasWork())
        return;
    m_Executor.ExecuteContext(GetNextFenceValue(), *m_Current, true);
    m_Current = TakeCommandContext();
}

void D3D12Submission::SubmitCurrentContextForPresent()
{
    if (m_Current == nullptr || !m_Current->HasWork())
        return;
    m_Executor.ExecuteContext(GetNextFenceValue(), *m_Current, true);
    m_Current = nullptr;
}

bool D3D12Submission::SubmitContextAndWait(D3D12CommandContext& context)
{
    const bool executed = context.HasWork();
    if (executed)
        m_Executor.ExecuteContext(GetNextFenceValue(), context, false);
    // Signalled even when the context was empty, so earlier submissions are waited for too. From a
    // fence at 3 this signals 4, and a wait that returns 3 gives false.
    const uint64_t value = m_FrameFence.Increment();
    m_Executor.SignalFence(value);
    if (m_FrameFence.Wait(value) < value)
        return false;
    if (executed)
        context.Reset();
    return true;
}

void D3D12Submission::SetContextResources(const D3D12ContextResources* resources)
{
    m_ContextResources = resources;
    if (m_Current != nullptr)
        m_Current->SetResources(resources);
}

void D3D12Submission::SetFrameObjects(D3D12DeviceObjectCaches* caches, D3D12ConstantBufferManager* constantBuffers)
{
    m_Caches = caches;
    m_ConstantBuffers = constantBuffers;
    D3D12DeferredRelease::SetPipelineCaches(caches);
}

void D3D12Submission::Recycle(uint64_t completed)
{
    m_Contexts.Recycle(completed);
    m_Uploads.Recycle(completed);
    m_ViewHeaps.Recycle(completed);
    m_SamplerHeaps.Recycle(completed);
    D3D12DeferredRelease::ReleaseUpTo(completed);
    m_LastRecycled = completed;
}

void D3D12Submission::FinishFrame()
{
    const uint64_t value = m_FrameFence.Increment();
    m_Executor.SignalFence(value);
    if (m_Caches != nullptr)
        m_Caches->MergeAddedEntries();
    // Read before the shift: with the ring at 3, 4, 5 and 6 just signalled, this waits for 4 and
    // leaves 4, 5, 6.
    const uint64_t waitFor = m_Ring[1];
    m_Ring[0] = m_Ring[1];
    m_Ring[1] = m_Ring[2];
    m_Ring[2] = value;

    // The frame's upload memory is used again: every constant buffer is uploaded anew.
    if (m_ConstantBuffers != nullptr)
        m_ConstantBuffers->EndFrame();
    uint64_t completed = m_FrameFence.GetCompletedValue();
    if (completed < waitFor)
    {
        ProfilerAutoSample sample(&gWaitMarker);
        completed = m_FrameFence.Wait(waitFor);
    }
    // With 4 waited for, a GPU already at 6 still recycles only up to 4, and one stuck at 3
    // recycles 3. Taking a context afterwards lets it be one that was just freed.
    Recycle(std::min(completed, waitFor));
    if (m_Current == nullptr)
        m_Current = TakeCommandContext();
}

void D3D12Submission::FinishRendering()
{
    ProfilerAutoSample sample(&gFinishRenderingMarker);
    SubmitCurrentContext();
    // This uses up a value outside the ring, so the next end of frame signals a later one. Nothing
    // is recycled here.
    const uint64_t value = m_FrameFence.Increment();
    m_Executor.SignalFence(value);
    m_FrameFence.Wait(value);
}
