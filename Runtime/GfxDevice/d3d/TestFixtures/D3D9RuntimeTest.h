/*
 * Gives each test a software Direct3D 9 machine and fails the test if runtime objects are left
 * alive. UseMachine has to run before CreateDevice, which needs the factory in m_D3D. The fixture
 * owns both pointers and releases them in TearDown.
 */
#pragma once

// A fixture over the software Direct3D 9 runtime: a machine profile, its factory object and a
// windowed device, with the console captured.

#include "External/D3D9/D3D9.h"
#include "External/D3D9/SoftwareD3D9Machine.h"
#include "External/D3D9/SoftwareD3D9Record.h"
#include "Runtime/Logging/LogCapture.h"

class D3D9RuntimeTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        // The baseline is taken before the test makes anything, and TearDown compares against it.
        m_Live = GetLiveGraphicsRuntimeObjectCount();
    }
    void TearDown() override
    {
        SafeRelease(m_Device);
        SafeRelease(m_D3D);
        // Counted after both releases, so a reference still held elsewhere shows up as a
        // difference.
        EXPECT_EQ(m_Live, GetLiveGraphicsRuntimeObjectCount());
        LogCapture::TearDown();
    }
    void UseMachine(const char* profile)
    {
        SoftwareD3D9Machine machine;
        ASSERT_TRUE(GetSoftwareD3D9MachineProfile(profile, machine)) << profile;
        UseMachine(machine);
    }
    void UseMachine(const SoftwareD3D9Machine& machine)
    {
        // The old device and factory go first, so the new factory is made on the new machine and
        // CreateDevice can fill an empty m_Device.
        SafeRelease(m_Device);
        SafeRelease(m_D3D);
        SetSoftwareD3D9Machine(machine);
        m_D3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(nullptr, m_D3D);
    }
    void CreateDevice(UINT width = 8, UINT height = 8)
    {
        D3DPRESENT_PARAMETERS params = {};
        params.BackBufferWidth = width;
        params.BackBufferHeight = height;
        params.BackBufferCount = 1;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.Windowed = 1;
        ASSERT_EQ(D3D_OK, m_D3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                              &m_Device));
    }
    const SoftwareD3D9DeviceRecord& Record() const { return *GetSoftwareD3D9DeviceRecord(m_Device); }

    long m_Live = 0;
    IDirect3D9* m_D3D = nullptr;
    IDirect3DDevice9* m_Device = nullptr;
};
