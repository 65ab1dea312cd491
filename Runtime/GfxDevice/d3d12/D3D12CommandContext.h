#pragma once

// A command context: one command allocator with the list every command is recorded into and a
// fix-up list, and what the context knows of the states of the resources it used (see
// D3D12ResourceStateTracker.h). Recorded on the device thread, executed once, reset for reuse
// after the GPU has passed the fence value it was executed with.

#include "Runtime/GfxDevice/d3d12/D3D12DrawState.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStateTracker.h"

#include <cstddef>
#include <vector>

struct D3D12UploadChunk;
class D3D12UploadChunks;

class D3D12CommandContext
{
public:
    enum State
    {
        kIdle = 0,        // nothing recorded since the reset
        kRecording = 1,   // the list was taken for recording
        kClosed = 2,      // executed, waiting for reuse
    };

    // uploads: where the context takes its upload memory (null: it has none).
    explicit D3D12CommandContext(ID3D12Device* device, D3D12UploadChunks* uploads = nullptr);
    virtual ~D3D12CommandContext();
    D3D12CommandContext(const D3D12CommandContext&) = delete;
    D3D12CommandContext& operator=(const D3D12CommandContext&) = delete;

    // False when the runtime could not make the allocator or a list (logged).
    bool  IsValid() const                   { return m_CommandList != nullptr; }
    State GetState() const                  { return m_State; }
    // The list to record into; the context then counts as having work.
    ID3D12GraphicsCommandList* GetCommandList();

    // Moves the whole resource into the state (see D3D12ResourceStateTracker::Transition).
    void  TransitionResource(ID3D12Resource* resource, D3D12_RESOURCE_STATES state);
    // One transition of a subresource that the tracking does not follow; false when before is
    // after (nothing recorded).
    bool  Barrier(ID3D12Resource* resource, D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after, UINT subresource);

    // Whether the context recorded commands or used a resource since its reset.
    bool  HasWork() const                   { return m_State == kRecording || m_Tracker.GetResourceCount() != 0; }

    // A chunk of the context's with room for size bytes at the alignment (0: none), else a new
    // one from the uploads, else null: the uploads' budget is spent (unless ignoreBudget) and the
    // caller should submit, wait for the GPU and ask again ignoring it. The caller takes its
    // bytes with D3D12UploadChunk::Take.
    D3D12UploadChunk* AllocateUpload(size_t size, size_t alignment, bool ignoreBudget);
    // Hands the context's upload chunks and shader-visible heaps back to their pools with the
    // fence value of the work that used them.
    void  RetireResources(uint64_t fenceValue);
    size_t GetUploadChunkCount() const      { return m_UploadChunks.size(); }

    // What the device lends for applying state (null: the context only records what it is told).
    void  SetResources(const D3D12ContextResources* resources) { m_Resources = resources; }
    // The current shader-visible heap of its kind when it has count free descriptors, else a
    // fresh one from the device's pool, made current; null (logged) when none can be had.
    D3D12DescriptorHeap* GetViewHeap(UINT count);
    D3D12DescriptorHeap* GetSamplerHeap(UINT count);

    // Records what differs from the state applied last: targets, scissor, viewport, stencil
    // reference and, for a draw (with bindings), the root signature, the pipeline and fresh
    // descriptor tables. False when the draw must be skipped: the pipeline state could not be
    // made (reported once per key), or descriptors could not be had (logged).
    bool  ApplyDrawState(const D3D12DrawState& wanted, const D3D12ResourceBindings* bindings);
    // Applies the targets, then clears them within the viewport: flags bit 0 colour, bit 1
    // depth, bit 2 stencil. True when anything was cleared.
    bool  Clear(const D3D12DrawState& wanted, uint32_t flags, const float color[4], float depth, uint8_t stencil);
    bool  ApplyDispatchState(const D3D12DispatchState& wanted, const D3D12ResourceBindings& bindings);
    // Forgets what was applied: the next draw sets everything again.
    void  ResetCachedState();
    const D3D12DrawState& GetAppliedDrawState() const { return m_DrawState; }
    const D3D12DispatchState& GetAppliedDispatchState() const { return m_DispatchState; }

    // Closes the list and executes it on the queue, after the fix-ups from the device-wide states
    // when there are any, and updates those states. False when already executed.
    bool  Execute(ID3D12CommandQueue* queue, D3D12ResourceStates& states);
    // Only after Execute: makes the context ready to record again. Otherwise does nothing.
    void  Reset();

    const D3D12ResourceStateTracker& GetTracker() const { return m_Tracker; }

private:
    enum RootKind { kGraphicsRoot = 0, kComputeRoot = 1 };

    void  BindRenderTargets(const D3D12DrawState& wanted);
    void  BindRenderTargetViews(const D3D12DrawState& wanted);
    bool  SetDescriptorHeapsForLayout(const D3D12RootSignatureKey& key, D3D12DescriptorHeap*& viewHeap, D3D12DescriptorHeap*& samplerHeap);
    bool  BindViewTables(D3D12DescriptorHeap& heap, RootKind kind, const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings);
    void  BindSamplerTables(D3D12DescriptorHeap& heap, RootKind kind, const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings);
    void  BindUnorderedAccessTable(D3D12DescriptorHeap& heap, RootKind kind, const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings);
    void  CopyViews(D3D12DescriptorHeap& heap, int count, const D3D12_CPU_DESCRIPTOR_HANDLE* views, ID3D12Resource* const* resources,
                    D3D12_RESOURCE_STATES state);
    void  SetRootTable(RootKind kind, UINT parameter, D3D12_GPU_DESCRIPTOR_HANDLE table);
    D3D12DescriptorHeap* GetHeap(std::vector<D3D12DescriptorHeap*>& heaps, D3D12DescriptorHeapPool* pool, UINT count);
    // Whether the graphics tables bound last hold what the bindings' used slots name under the
    // signature: no descriptor was given back since (see GetD3D12CpuDescriptorFrees), the same
    // views of the same resources, samplers and unordered-access views, and constant buffers
    // uploaded at the same addresses and unchanged since.
    bool  KeepsGraphicsTables(const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings) const;
    void  RecordGraphicsTables(const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings);
    // The resources of kept tables still go to the states their views are read or written in.
    void  TransitionTableResources(const D3D12RootSignature& signature, const D3D12ResourceBindings& bindings);

    ID3D12CommandAllocator*    m_Allocator;
    ID3D12GraphicsCommandList* m_CommandList;
    ID3D12GraphicsCommandList* m_FixupList;
    State                      m_State;
    D3D12ResourceStateTracker  m_Tracker;
    D3D12UploadChunks*              m_Uploads;
    std::vector<D3D12UploadChunk*>  m_UploadChunks;
    const D3D12ContextResources*    m_Resources;
    D3D12DrawState                  m_DrawState;
    D3D12DispatchState              m_DispatchState;
    std::vector<D3D12DescriptorHeap*> m_ViewHeaps;      // the last one current
    std::vector<D3D12DescriptorHeap*> m_SamplerHeaps;
    // What the graphics tables bound last were built from (their used slots).
    bool                            m_GraphicsTablesValid;
    uint64_t                        m_GraphicsTablesFrees;
    D3D12ResourceBindings           m_GraphicsTables;
    uint64_t                        m_GraphicsTableAddresses[kD3D12StageCount][D3D12ResourceBindings::kConstantBufferSlots];
};
