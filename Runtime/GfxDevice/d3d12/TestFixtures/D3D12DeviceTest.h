#pragma once

// A test on a device of the system's Direct3D 12 runtime with one direct queue, capturing the log.

#include "External/D3D12/TestFixtures/D3D12TestDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12Fence.h"
#include "Runtime/Logging/LogCapture.h"

#include <cstring>

class D3D12DeviceTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        m_Device = CreateD3D12TestDevice();
        ASSERT_NE(nullptr, m_Device);
        D3D12_COMMAND_QUEUE_DESC desc = {};
        desc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
        ASSERT_EQ(S_OK, m_Device->CreateCommandQueue(&desc, IID_ID3D12CommandQueue, reinterpret_cast<void**>(&m_Queue)));
    }
    void TearDown() override
    {
        for (ID3D12Resource* resource : m_Resources)
            resource->Release();
        if (m_Queue != nullptr)
            m_Queue->Release();
        if (m_Device != nullptr)
            m_Device->Release();
        LogCapture::TearDown();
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
        D3D12_RESOURCE_DESC desc = {};
        desc.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
        desc.Width = width;
        desc.Height = height;
        desc.DepthOrArraySize = 1;
        desc.MipLevels = 1;
        desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc.Count = 1;
        desc.Layout = D3D12_TEXTURE_LAYOUT_UNKNOWN;
        desc.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
        return CreateResource(D3D12_HEAP_TYPE_DEFAULT, desc, state);
    }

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
};
