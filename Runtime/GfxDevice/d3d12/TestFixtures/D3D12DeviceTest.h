#pragma once

// A test on a device of the system's Direct3D 12 runtime with one direct queue, capturing the log.

#include "External/D3D12/TestFixtures/D3D12TestDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12Fence.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Logging/LogCapture.h"

#include <cstring>
#include <vector>

class D3D12DeviceTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        m_Device = MakeDevice();
        ASSERT_NE(nullptr, m_Device);
        D3D12_COMMAND_QUEUE_DESC desc = {};
        desc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
        ASSERT_EQ(S_OK, m_Device->CreateCommandQueue(&desc, IID_ID3D12CommandQueue, reinterpret_cast<void**>(&m_Queue)));
    }
    void TearDown() override
    {
        for (ID3D12PipelineState* pipeline : m_Pipelines)
            pipeline->Release();
        for (ID3D12Resource* resource : m_Resources)
            resource->Release();
        if (m_Queue != nullptr)
            m_Queue->Release();
        if (m_Device != nullptr)
            m_Device->Release();
        LogCapture::TearDown();
    }

    // The device of each test: a new one unless a test that draws keeps one for the process.
    virtual ID3D12Device* MakeDevice() { return CreateD3D12TestDevice(); }

    // The software Vulkan driver's draw thread keeps two blocks of each device that draws and
    // loses them when the device goes: the tests that draw share one device for the process.
    static ID3D12Device* GetDrawingDevice()
    {
        static ID3D12Device* const shared = CreateD3D12TestDevice();
        if (shared != nullptr)
            shared->AddRef();
        return shared;
    }

    // A resource on a heap of the type, released by the fixture.
    ID3D12Resource* CreateResource(D3D12_HEAP_TYPE heapType, const D3D12_RESOURCE_DESC& desc, D3D12_RESOURCE_STATES state)
    {
        D3D12_HEAP_PROPERTIES heap = {};
        heap.Type = heapType;
        heap.CreationNodeMask = 1;
        heap.VisibleNodeMask = 1;
        ID3D12Resource* resource = nullptr;
        if (FAILED(m_Device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, state, nullptr, IID_ID3D12Resource,
                                                     reinterpret_cast<void**>(&resource))))
            return nullptr;
        m_Resources.push_back(resource);
        return resource;
    }

    ID3D12Resource* CreateRenderTarget(UINT width, UINT height, D3D12_RESOURCE_STATES state)
    {
        return CreateResource(D3D12_HEAP_TYPE_DEFAULT,
                              Texture2DResourceDesc(width, height, DXGI_FORMAT_R8G8B8A8_UNORM, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET), state);
    }

    // A pipeline state, released by the fixture; null when the runtime refuses the description.
    // The software Vulkan driver keeps a block of each program it compiles; the leak checker does
    // not look at it.
    ID3D12PipelineState* CreateGraphicsPipeline(const D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc)
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        ID3D12PipelineState* pipeline = nullptr;
        const HRESULT result = m_Device->CreateGraphicsPipelineState(&desc, IID_ID3D12PipelineState, reinterpret_cast<void**>(&pipeline));
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
        if (FAILED(result))
            return nullptr;
        m_Pipelines.push_back(pipeline);
        return pipeline;
    }

    // Records a copy of the RGBA8 target (in the copy-source state) into a new read-back buffer,
    // its rows kReadbackRowPitch apart (targets up to 64 pixels wide).
    ID3D12Resource* CopyToReadback(ID3D12GraphicsCommandList* list, ID3D12Resource* target, UINT width, UINT height)
    {
        ID3D12Resource* readback = CreateResource(D3D12_HEAP_TYPE_READBACK, BufferResourceDesc(kReadbackRowPitch * height, D3D12_RESOURCE_FLAG_NONE, 0), D3D12_RESOURCE_STATE_COPY_DEST);
        if (readback == nullptr)
            return nullptr;
        D3D12_TEXTURE_COPY_LOCATION destination = {};
        destination.pResource = readback;
        destination.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        destination.PlacedFootprint.Footprint.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        destination.PlacedFootprint.Footprint.Width = width;
        destination.PlacedFootprint.Footprint.Height = height;
        destination.PlacedFootprint.Footprint.Depth = 1;
        destination.PlacedFootprint.Footprint.RowPitch = kReadbackRowPitch;
        D3D12_TEXTURE_COPY_LOCATION source = {};
        source.pResource = target;
        source.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        list->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
        return readback;
    }

    // The pixels of a read-back buffer CopyToReadback filled, rows packed; empty when it cannot
    // be read.
    static std::vector<uint8_t> ReadPixels(ID3D12Resource* readback, UINT width, UINT height)
    {
        std::vector<uint8_t> pixels;
        void* data = nullptr;
        const D3D12_RANGE range = { 0, static_cast<SIZE_T>(kReadbackRowPitch) * height };
        if (readback == nullptr || FAILED(readback->Map(0, &range, &data)))
            return pixels;
        for (UINT y = 0; y < height; ++y)
        {
            const uint8_t* row = static_cast<const uint8_t*>(data) + y * kReadbackRowPitch;
            pixels.insert(pixels.end(), row, row + 4 * width);
        }
        const D3D12_RANGE written = { 0, 0 };
        readback->Unmap(0, &written);
        return pixels;
    }

    static const UINT kReadbackRowPitch = 256;   // the copy's row alignment: 64 pixels of 4 bytes

    // Executes nothing more: waits until the queue has done all it was given.
    void Finish()
    {
        D3D12Fence fence(m_Device, 0, 10000);
        fence.Signal(m_Queue, 1);
        ASSERT_EQ(1u, fence.Wait(1));
    }

    ID3D12Device*                m_Device = nullptr;
    ID3D12CommandQueue*          m_Queue = nullptr;
    std::vector<ID3D12Resource*> m_Resources;
    std::vector<ID3D12PipelineState*> m_Pipelines;
};
