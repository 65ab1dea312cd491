#include "External/D3D12/D3D12Counted.h"
#include "External/D3D12/D3D12DXGI.h"

#include <chrono>
#include <cstring>
#include <thread>

using namespace D3D12DXGI;

namespace
{
// The identifier under which a chain of this file hands out itself (GetPresentedImage).
const IID kIID_ReadableSwapChain = {0x3b0e7c51, 0x5d2a, 0x4f8e, {0x9a, 0x61, 0x2c, 0x47, 0xd8, 0x13, 0xe0, 0x95}};
const UINT kMaxBuffers = 16;
const UINT kRowAlignment = D3D12_TEXTURE_DATA_PITCH_ALIGNMENT;
// How long a present waits for its read-back before it reports the device as gone.
const auto kReadbackBudget = std::chrono::seconds(60);

bool IsPresentableFormat(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_R8G8B8A8_UNORM || format == DXGI_FORMAT_B8G8R8A8_UNORM;
}

// The buffers are typeless, so that the engine may write them through sRGB views as well.
DXGI_FORMAT ResourceFormat(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_B8G8R8A8_UNORM ? DXGI_FORMAT_B8G8R8A8_TYPELESS : DXGI_FORMAT_R8G8B8A8_TYPELESS;
}

class ReadableSwapChain final : public Counted<IDXGISwapChain3>
{
public:
    ReadableSwapChain(ID3D12CommandQueue* queue, ID3D12Device* device, const DXGI_SWAP_CHAIN_DESC1& desc, BOOL windowed)
        : m_Queue(queue), m_Device(device), m_Desc(desc)
    {
        m_Fullscreen.Windowed = windowed;
    }

    // False when the buffers or the read-back objects could not be made.
    bool Initialize()
    {
        if (FAILED(m_Device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_ID3D12CommandAllocator,
                                                    reinterpret_cast<void**>(&m_Allocator)))
            || FAILED(m_Device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, m_Allocator, nullptr, IID_ID3D12GraphicsCommandList,
                                                  reinterpret_cast<void**>(&m_List)))
            || FAILED(m_List->Close())
            || FAILED(m_Device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_ID3D12Fence, reinterpret_cast<void**>(&m_Fence))))
            return false;
        return SUCCEEDED(MakeBuffers());
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object != nullptr && Is(iid, kIID_ReadableSwapChain))
        {
            AddRef();
            *object = static_cast<IDXGISwapChain3*>(this);
            return S_OK;
        }
        return Answer(iid, object, IID_IDXGISwapChain3, IID_IDXGISwapChain3);
    }

    HRESULT Present1(UINT syncInterval, UINT flags, const DXGI_PRESENT_PARAMETERS* parameters) override
    {
        if (syncInterval > 4 || (flags & ~UINT(DXGI_PRESENT_RESTART)) != 0
            || (parameters != nullptr && parameters->DirtyRectsCount != 0 && parameters->pDirtyRects == nullptr))
            return DXGI_ERROR_INVALID_CALL;
        const HRESULT result = ReadBack(m_Buffers[m_Current]);
        if (FAILED(result))
            return result;
        m_Current = (m_Current + 1) % m_Desc.BufferCount;
        ++m_Presents;
        return S_OK;
    }

    HRESULT GetBuffer(UINT index, REFIID iid, void** buffer) override
    {
        if (buffer == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        *buffer = nullptr;
        if (index >= m_Desc.BufferCount)
            return DXGI_ERROR_INVALID_CALL;
        return m_Buffers[index]->QueryInterface(iid, buffer);
    }

    UINT GetCurrentBackBufferIndex() override { return m_Current; }

    HRESULT GetDesc1(DXGI_SWAP_CHAIN_DESC1* desc) override
    {
        if (desc == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        *desc = m_Desc;
        return S_OK;
    }

    HRESULT GetFullscreenDesc(DXGI_SWAP_CHAIN_FULLSCREEN_DESC* desc) override
    {
        if (desc == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        *desc = m_Fullscreen;
        return S_OK;
    }

    HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput*) override
    {
        m_Fullscreen.Windowed = fullscreen ? FALSE : TRUE;
        return S_OK;
    }

    HRESULT ResizeTarget(const DXGI_MODE_DESC* mode) override
    {
        if (mode == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        m_Fullscreen.RefreshRate = mode->RefreshRate;
        return S_OK;
    }

    HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) override
    {
        if ((count != 0 && (count < 2 || count > kMaxBuffers)) || (format != DXGI_FORMAT_UNKNOWN && !IsPresentableFormat(format)))
            return DXGI_ERROR_INVALID_CALL;
        // A buffer someone else still holds would outlive the chain's idea of it.
        for (UINT i = 0; i < m_Desc.BufferCount; ++i)
        {
            m_Buffers[i]->AddRef();
            if (m_Buffers[i]->Release() > 1)
                return DXGI_ERROR_INVALID_CALL;
        }
        ReleaseBuffers();
        if (count != 0)
            m_Desc.BufferCount = count;
        if (width != 0)
            m_Desc.Width = width;
        if (height != 0)
            m_Desc.Height = height;
        if (format != DXGI_FORMAT_UNKNOWN)
            m_Desc.Format = format;
        m_Desc.Flags = flags;
        m_Current = 0;
        return MakeBuffers();
    }

    bool GetPresentedImage(std::vector<uint8_t>& pixels, UINT& width, UINT& height) const
    {
        if (m_Presents == 0)
            return false;
        pixels = m_Presented;
        width = m_PresentedWidth;
        height = m_PresentedHeight;
        return true;
    }
    UINT GetPresentCount() const { return m_Presents; }

private:
    ~ReadableSwapChain() override
    {
        ReleaseBuffers();
        ReleaseObject(m_Readback);
        ReleaseObject(m_Fence);
        ReleaseObject(m_List);
        ReleaseObject(m_Allocator);
        m_Device->Release();
        m_Queue->Release();
    }

    template<class T> static void ReleaseObject(T*& object)
    {
        if (object != nullptr)
            object->Release();
        object = nullptr;
    }

    void ReleaseBuffers()
    {
        for (ID3D12Resource*& buffer : m_Buffers)
            ReleaseObject(buffer);
        ReleaseObject(m_Readback);
    }

    UINT RowPitch() const { return (m_Desc.Width * 4 + kRowAlignment - 1) / kRowAlignment * kRowAlignment; }

    HRESULT MakeBuffers()
    {
        D3D12_HEAP_PROPERTIES heap = {};
        heap.Type = D3D12_HEAP_TYPE_DEFAULT;
        heap.CreationNodeMask = heap.VisibleNodeMask = 1;
        D3D12_RESOURCE_DESC desc = {};
        desc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
        desc.Width = m_Desc.Width;
        desc.Height = m_Desc.Height;
        desc.DepthOrArraySize = 1;
        desc.MipLevels = 1;
        desc.Format = ResourceFormat(m_Desc.Format);
        desc.SampleDesc.Count = 1;
        desc.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
        for (UINT i = 0; i < m_Desc.BufferCount; ++i)
        {
            const HRESULT result = m_Device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COMMON, nullptr,
                                                                     IID_ID3D12Resource, reinterpret_cast<void**>(&m_Buffers[i]));
            if (FAILED(result))
                return result;
        }
        heap.Type = D3D12_HEAP_TYPE_READBACK;
        D3D12_RESOURCE_DESC buffer = {};
        buffer.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
        buffer.Width = static_cast<UINT64>(RowPitch()) * m_Desc.Height;
        buffer.Height = 1;
        buffer.DepthOrArraySize = 1;
        buffer.MipLevels = 1;
        buffer.SampleDesc.Count = 1;
        buffer.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
        return m_Device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &buffer, D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                                                 IID_ID3D12Resource, reinterpret_cast<void**>(&m_Readback));
    }

    static D3D12_RESOURCE_BARRIER Transition(ID3D12Resource* resource, D3D12_RESOURCE_STATES before, D3D12_RESOURCE_STATES after)
    {
        D3D12_RESOURCE_BARRIER barrier = {};
        barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
        barrier.Transition.pResource = resource;
        barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
        barrier.Transition.StateBefore = before;
        barrier.Transition.StateAfter = after;
        return barrier;
    }

    // Copies the buffer (in the present state) into the read-back buffer after all the queue's
    // work so far, waits for it and keeps its rows.
    HRESULT ReadBack(ID3D12Resource* buffer)
    {
        HRESULT result = m_Allocator->Reset();
        if (SUCCEEDED(result))
            result = m_List->Reset(m_Allocator, nullptr);
        if (FAILED(result))
            return result;
        const D3D12_RESOURCE_BARRIER toCopy = Transition(buffer, D3D12_RESOURCE_STATE_COMMON, D3D12_RESOURCE_STATE_COPY_SOURCE);
        m_List->ResourceBarrier(1, &toCopy);
        D3D12_TEXTURE_COPY_LOCATION destination = {};
        destination.pResource = m_Readback;
        destination.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        destination.PlacedFootprint.Footprint.Format = m_Desc.Format;
        destination.PlacedFootprint.Footprint.Width = m_Desc.Width;
        destination.PlacedFootprint.Footprint.Height = m_Desc.Height;
        destination.PlacedFootprint.Footprint.Depth = 1;
        destination.PlacedFootprint.Footprint.RowPitch = RowPitch();
        D3D12_TEXTURE_COPY_LOCATION source = {};
        source.pResource = buffer;
        source.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        m_List->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
        const D3D12_RESOURCE_BARRIER back = Transition(buffer, D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_COMMON);
        m_List->ResourceBarrier(1, &back);
        result = m_List->Close();
        if (FAILED(result))
            return result;
        ID3D12CommandList* lists[] = {m_List};
        m_Queue->ExecuteCommandLists(1, lists);
        result = m_Queue->Signal(m_Fence, ++m_FenceValue);
        if (FAILED(result))
            return result;
        const auto deadline = std::chrono::steady_clock::now() + kReadbackBudget;
        while (m_Fence->GetCompletedValue() < m_FenceValue)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return DXGI_ERROR_DEVICE_REMOVED;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const UINT pitch = RowPitch();
        void* data = nullptr;
        const D3D12_RANGE range = {0, static_cast<SIZE_T>(pitch) * m_Desc.Height};
        result = m_Readback->Map(0, &range, &data);
        if (FAILED(result))
            return result;
        m_Presented.resize(static_cast<size_t>(m_Desc.Width) * m_Desc.Height * 4);
        for (UINT y = 0; y < m_Desc.Height; ++y)
            std::memcpy(&m_Presented[static_cast<size_t>(y) * m_Desc.Width * 4], static_cast<const uint8_t*>(data) + static_cast<size_t>(y) * pitch,
                        static_cast<size_t>(m_Desc.Width) * 4);
        const D3D12_RANGE written = {0, 0};
        m_Readback->Unmap(0, &written);
        m_PresentedWidth = m_Desc.Width;
        m_PresentedHeight = m_Desc.Height;
        return S_OK;
    }

    ID3D12CommandQueue*             m_Queue;
    ID3D12Device*                   m_Device;
    DXGI_SWAP_CHAIN_DESC1           m_Desc;
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC m_Fullscreen = {};
    ID3D12Resource*                 m_Buffers[kMaxBuffers] = {};
    UINT                            m_Current = 0;
    ID3D12CommandAllocator*         m_Allocator = nullptr;
    ID3D12GraphicsCommandList*      m_List = nullptr;
    ID3D12Fence*                    m_Fence = nullptr;
    UINT64                          m_FenceValue = 0;
    ID3D12Resource*                 m_Readback = nullptr;
    std::vector<uint8_t>            m_Presented;
    UINT                            m_PresentedWidth = 0;
    UINT                            m_PresentedHeight = 0;
    UINT                            m_Presents = 0;
};

ReadableSwapChain* AsReadable(IUnknown* object)
{
    void* found = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(kIID_ReadableSwapChain, &found)) || found == nullptr)
        return nullptr;
    ReadableSwapChain* chain = static_cast<ReadableSwapChain*>(static_cast<IDXGISwapChain3*>(found));
    chain->Release();
    return chain;
}
}

namespace D3D12DXGI
{
HRESULT CreateSwapChain(IUnknown* queueObject, void* window, const DXGI_SWAP_CHAIN_DESC1* desc, const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreen,
                        IDXGISwapChain3** swapChain)
{
    if (swapChain == nullptr)
        return DXGI_ERROR_INVALID_CALL;
    *swapChain = nullptr;
    if (queueObject == nullptr || window == nullptr || desc == nullptr || desc->Width == 0 || desc->Height == 0 || desc->Stereo
        || desc->SampleDesc.Count != 1 || desc->BufferCount < 2 || desc->BufferCount > kMaxBuffers || !IsPresentableFormat(desc->Format)
        || (desc->SwapEffect != DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL && desc->SwapEffect != DXGI_SWAP_EFFECT_FLIP_DISCARD))
        return DXGI_ERROR_INVALID_CALL;
    ID3D12CommandQueue* queue = nullptr;
    if (FAILED(queueObject->QueryInterface(IID_ID3D12CommandQueue, reinterpret_cast<void**>(&queue))))
        return DXGI_ERROR_INVALID_CALL;
    ID3D12Device* device = nullptr;
    const HRESULT found = queue->GetDevice(IID_ID3D12Device, reinterpret_cast<void**>(&device));
    if (FAILED(found))
    {
        queue->Release();
        return found;
    }
    ReadableSwapChain* made = new ReadableSwapChain(queue, device, *desc, fullscreen != nullptr ? fullscreen->Windowed : TRUE);
    if (!made->Initialize())
    {
        made->Release();
        return E_OUTOFMEMORY;
    }
    *swapChain = made;
    return S_OK;
}

bool GetPresentedImage(IUnknown* swapChain, std::vector<uint8_t>& pixels, UINT& width, UINT& height)
{
    const ReadableSwapChain* chain = AsReadable(swapChain);
    return chain != nullptr && chain->GetPresentedImage(pixels, width, height);
}

UINT GetPresentCount(IUnknown* swapChain)
{
    const ReadableSwapChain* chain = AsReadable(swapChain);
    return chain != nullptr ? chain->GetPresentCount() : 0;
}
}
