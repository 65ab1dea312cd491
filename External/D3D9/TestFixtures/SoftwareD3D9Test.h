#pragma once

// A fixture over the software Direct3D 9 runtime alone: a machine, its factory object and a
// windowed device; the default machine is set back afterwards and every runtime object must be
// gone.

#include "External/D3D9/D3D9.h"
#include "External/D3D9/SoftwareD3D9Machine.h"
#include "External/D3D9/SoftwareD3D9Record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class SoftwareD3D9Test : public ::testing::Test
{
protected:
    void SetUp() override { m_Live = GetLiveGraphicsRuntimeObjectCount(); }
    void TearDown() override
    {
        SafeRelease(m_Device);
        SafeRelease(m_D3D);
        SoftwareD3D9Machine machine;
        GetSoftwareD3D9MachineProfile("default", machine);
        SetSoftwareD3D9Machine(machine);
        EXPECT_EQ(m_Live, GetLiveGraphicsRuntimeObjectCount());
    }
    void Create(const char* profile, UINT width, UINT height, bool depth = true, D3DFORMAT depthFormat = D3DFMT_D24S8)
    {
        SoftwareD3D9Machine machine;
        ASSERT_TRUE(GetSoftwareD3D9MachineProfile(profile, machine));
        Create(machine, width, height, depth, depthFormat);
    }
    void Create(const SoftwareD3D9Machine& machine, UINT width, UINT height, bool depth = true,
                D3DFORMAT depthFormat = D3DFMT_D24S8)
    {
        SetSoftwareD3D9Machine(machine);
        m_D3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(nullptr, m_D3D);
        m_Params = Windowed(width, height, depth, depthFormat);
        ASSERT_EQ(D3D_OK, m_D3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_Params,
                                              &m_Device));
    }
    static D3DPRESENT_PARAMETERS Windowed(UINT width, UINT height, bool depth, D3DFORMAT depthFormat)
    {
        D3DPRESENT_PARAMETERS params = {};
        params.BackBufferWidth = width;
        params.BackBufferHeight = height;
        params.BackBufferCount = 1;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.Windowed = 1;
        params.EnableAutoDepthStencil = depth ? 1 : 0;
        params.AutoDepthStencilFormat = depthFormat;
        return params;
    }
    // The 32-bit pixels of a render target, read back through a system-memory copy.
    std::vector<uint32_t> ReadBack(IDirect3DSurface9* target)
    {
        D3DSURFACE_DESC desc;
        EXPECT_EQ(D3D_OK, target->GetDesc(&desc));
        IDirect3DSurface9* copy = nullptr;
        EXPECT_EQ(D3D_OK, m_Device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                                D3DPOOL_SYSTEMMEM, &copy, nullptr));
        EXPECT_EQ(D3D_OK, m_Device->GetRenderTargetData(target, copy));
        D3DLOCKED_RECT locked;
        EXPECT_EQ(D3D_OK, copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
        std::vector<uint32_t> pixels(desc.Width * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[y * desc.Width], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
        EXPECT_EQ(D3D_OK, copy->UnlockRect());
        copy->Release();
        return pixels;
    }

    long m_Live = 0;
    IDirect3D9* m_D3D = nullptr;
    IDirect3DDevice9* m_Device = nullptr;
    D3DPRESENT_PARAMETERS m_Params = {};
};
