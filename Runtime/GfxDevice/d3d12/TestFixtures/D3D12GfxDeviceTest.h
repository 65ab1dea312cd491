#pragma once

// A test on the engine's Direct3D 12 device, made on the module over the fake machine's factory
// and the process's one drawing device: the software Vulkan driver keeps blocks of every native
// device that drew, so the native device outlives each test's engine device.

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/GfxDevice/d3d12/GraphicsCapsD3D12.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12FakeInfrastructure.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <memory>
#include <string>
#include <vector>

class D3D12GfxDeviceTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        static const char* const kPlain[] = { "player" };
        SetupArgv(1, kPlain);
        ParseGfxDeviceCommandLine();
        D3D12Library library = D3D12DXGI::FakeMachineForTests(D3D12DXGI::FakeMachine());
        library.createDevice = SharedDevice;
        ASSERT_TRUE(InitializeD3D12(library));
        m_SavedCaps = GetGraphicsCaps();
        InitD3D12GraphicsCaps(GetGraphicsCaps());
        TextureIdMap::Initialize();
        m_Device.reset(new D3D12GfxDevice());
        ASSERT_TRUE(m_Device->IsValid());
    }
    void TearDown() override
    {
        m_Device.reset();
        TextureIdMap::Uninitialize();
        GetGraphicsCaps() = m_SavedCaps;
        CleanupD3D12();
        EXPECT_EQ(0, D3D12DXGI::gFakeObjects);
        LogCapture::TearDown();
    }

    // The device of every test, one more reference each time.
    static HRESULT WINAPI SharedDevice(IUnknown*, D3D_FEATURE_LEVEL, REFIID, void** device)
    {
        static ID3D12Device* const shared = CreateD3D12TestDevice();
        *device = shared;
        if (shared == nullptr)
            return E_FAIL;
        shared->AddRef();
        return S_OK;
    }

    static size_t ErrorsContaining(const char* text)
    {
        size_t count = 0;
        for (const std::string& error : Errors())
            count += error.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // The swap chain of a window of the size, single-sampled, presenting without a wait.
    bool MakeSwapChain(int width, int height)
    {
        return m_Device->SetVideoMode(&m_Window, width, height, width, height, 60, false, false, 0, 0);
    }

    // The texels of the subresource's corner of width x height x depth, rows packed, read through
    // a copy into read-back memory; empty when it cannot be read. rowBytes: the bytes of a row.
    std::vector<uint8_t> ReadSubresource(ID3D12Resource* resource, UINT subresource, DXGI_FORMAT format, UINT width, UINT height, UINT depth,
                                         UINT rowBytes)
    {
        std::vector<uint8_t> texels;
        D3D12CommandContext* context = m_Device->GetSubmission().GetCurrentContext();
        const UINT pitch = (rowBytes + 255) / 256 * 256;
        D3D12_HEAP_PROPERTIES heap = {};
        heap.Type = D3D12_HEAP_TYPE_READBACK;
        D3D12_RESOURCE_DESC desc = BufferResourceDesc(static_cast<UINT64>(pitch) * height * depth, D3D12_RESOURCE_FLAG_NONE, 0);
        ID3D12Resource* readback = nullptr;
        if (context == nullptr || FAILED(GetD3D12Device()->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COPY_DEST,
                                                                                   nullptr, IID_ID3D12Resource, reinterpret_cast<void**>(&readback))))
            return texels;
        context->TransitionResource(resource, D3D12_RESOURCE_STATE_COPY_SOURCE);
        D3D12_TEXTURE_COPY_LOCATION destination = {};
        destination.pResource = readback;
        destination.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        destination.PlacedFootprint.Footprint = {format, width, height, depth, pitch};
        D3D12_TEXTURE_COPY_LOCATION source = {};
        source.pResource = resource;
        source.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        source.SubresourceIndex = subresource;
        const D3D12_BOX box = {0, 0, 0, width, height, depth};
        context->GetCommandList()->CopyTextureRegion(&destination, 0, 0, 0, &source, &box);
        void* data = nullptr;
        if (m_Device->GetSubmission().SubmitContextAndWait(*context) && SUCCEEDED(readback->Map(0, nullptr, &data)))
        {
            for (UINT row = 0; row < height * depth; ++row)
                texels.insert(texels.end(), static_cast<uint8_t*>(data) + row * pitch, static_cast<uint8_t*>(data) + row * pitch + rowBytes);
            readback->Unmap(0, nullptr);
        }
        readback->Release();
        return texels;
    }

    std::unique_ptr<D3D12GfxDevice> m_Device;
    GraphicsCaps                    m_SavedCaps;
    int                             m_Window = 0;
};
