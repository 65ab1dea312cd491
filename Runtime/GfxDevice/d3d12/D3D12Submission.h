#pragma once

// How the Direct3D 12 device hands recorded work to the GPU and learns when it is done: the frame
// fence (starting at 3), the current command context, the pool of contexts and the upload
// memory. Every context submitted between two signals carries the value the next signal of the
// frame fence will have; the end of a frame signals it, and waits for the frame before the
// previous one, so the CPU records a frame while at most two are still on the GPU. Nothing taken
// back for reuse and nothing released is newer than the completed value the GPU reported: a
// wait that runs out (device removal) holds everything back rather than reusing it early.
//
// One per device, on the device thread; the device reaches it through GetCurrentD3D12Submission.

#include "Runtime/GfxDevice/d3d12/D3D12CommandContext.h"
#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeapPool.h"
#include "Runtime/GfxDevice/d3d12/D3D12FencedPool.h"
#include "Runtime/GfxDevice/d3d12/D3D12Fence.h"
#include "Runtime/GfxDevice/d3d12/D3D12TaskExecutor.h"
#include "Runtime/GfxDevice/d3d12/D3D12UploadChunks.h"

#include <cstdint>

class D3D12ConstantBufferManager;

class D3D12Submission
{
public:
    enum { kFirstFenceValue = 3, kInitialContexts = 8 };

    D3D12Submission(ID3D12Device* device, ID3D12CommandQueue* queue, D3D12ResourceStates& states, unsigned waitBudgetMs);
    // Waits for the GPU, then releases the contexts and the upload memory.
    ~D3D12Submission();
    D3D12Submission(const D3D12Submission&) = delete;
    D3D12Submission& operator=(const D3D12Submission&) = delete;

    // False when the fence or the first context could not be made (logged).
    bool IsValid() const                       { return m_FrameFence.IsValid() && m_Current != nullptr && m_Current->IsValid(); }
    ID3D12Device*        GetDevice() const     { return m_Device; }
    D3D12Fence&          GetFrameFence()       { return m_FrameFence; }
    // Where the queue calls are asked for, the device's presents included.
    GfxTaskExecutorD3D12& GetExecutor()        { return m_Executor; }
    // The value the next signal will carry, which the work recorded now is known by.
    uint64_t             GetNextFenceValue() const { return m_FrameFence.GetValue() + 1; }
    D3D12UploadChunks&   GetUploads()          { return m_Uploads; }
    // The shader-visible heaps the contexts take for their descriptor tables.
    D3D12DescriptorHeapPool& GetViewHeaps()    { return m_ViewHeaps; }
    D3D12DescriptorHeapPool& GetSamplerHeaps() { return m_SamplerHeaps; }
    // What every context is lent for applying state, from now on (null: nothing); its heap
    // pools are to be this submission's.
    void SetContextResources(const D3D12ContextResources* resources);
    // The device's caches, whose new entries join their main maps at the end of each frame and
    // whose pipelines go with the programs released, and its constant buffers, which all count
    // as changed after each frame (null: none).
    void SetFrameObjects(D3D12DeviceObjectCaches* caches, D3D12ConstantBufferManager* constantBuffers);
    // Null only inside the present, between the last submission of a frame and its end.
    D3D12CommandContext* GetCurrentContext()   { return m_Current; }

    // Executes the current context when it has work and makes a fresh one current.
    void SubmitCurrentContext();
    // Executes the context when it has work, signals the next value and waits for it; the
    // context is then reset and stays the caller's. False when the wait ran out: the context is
    // left as it is, since the GPU may still run it.
    bool SubmitContextAndWait(D3D12CommandContext& context);
    // Executes the context with the value on the queue (the executor's operation), retires its upload memory with it and,
    // with recycle, gives the context back to the pool with it.
    void ExecuteCommandContext(uint64_t value, D3D12CommandContext& context, bool recycle);
    // A context ready to record, from the pool or new.
    D3D12CommandContext* TakeCommandContext();
    // The current context executed without a fresh one made current (the present's submission).
    void SubmitCurrentContextForPresent();
    // The end of a frame: signals the next value, takes back for reuse and releases everything of
    // the frame before the previous one once the GPU has finished it, and makes a current context
    // when there is none.
    void FinishFrame();
    // Submits the current context and waits until the GPU is idle.
    void FinishRendering();

    // The completed value the last end of frame went on with.
    uint64_t GetLastRecycledValue() const      { return m_LastRecycled; }

private:
    void Recycle(uint64_t completed);

    ID3D12Device*                        m_Device;
    ID3D12CommandQueue*                  m_Queue;
    D3D12ResourceStates&                 m_States;
    D3D12Fence                           m_FrameFence;
    GfxTaskExecutorD3D12                 m_Executor;
    D3D12UploadChunks                    m_Uploads;
    D3D12DescriptorHeapPool              m_ViewHeaps;
    D3D12DescriptorHeapPool              m_SamplerHeaps;
    const D3D12ContextResources*         m_ContextResources;
    D3D12DeviceObjectCaches*             m_Caches;
    D3D12ConstantBufferManager*          m_ConstantBuffers;
    D3D12FencedPool<D3D12CommandContext> m_Contexts;
    D3D12CommandContext*                 m_Current;
    uint64_t                             m_Ring[3];
    uint64_t                             m_LastRecycled;
};

// The device's submission; null while there is no Direct3D 12 device.
D3D12Submission* GetCurrentD3D12Submission();
