/*
 * SetUp resets machine and switches and notes the live runtime object count; a test may then call
 * UseMachine and UseArguments, and must do so before MakeDevice for them to count. TearDown
 * destroys the device first and compares the count afterwards. Record reads the current context,
 * so it needs a live device.
 */
#pragma once

// A fixture that makes the Direct3D 11 device on a chosen machine profile of the software runtime
// with chosen switches (with the texture-identifier map the device layer makes), and checks that
// every runtime object is released at its end.

#include "External/D3D11/SoftwareDeviceRecord.h"
#include "External/DXGI/SoftwareMachine.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d11/CreateD3D11GfxDevice.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StringFormat.h"

#include <string>
#include <vector>

class D3D11DeviceTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        // No buckets means the static map is not initialised yet; the flag makes TearDown undo
        // just what this fixture set up.
        m_OwnsTextureMap = TextureIdMap::GetBucketCount() == 0;
        if (m_OwnsTextureMap)
            TextureIdMap::Initialize();
        m_Live = GetLiveGraphicsRuntimeObjectCount();
        UseMachine("default");
        UseArguments({});
    }
    void TearDown() override
    {
        DestroyDevice();
        EXPECT_EQ(m_Live, GetLiveGraphicsRuntimeObjectCount()) << "runtime objects outlive the device";
        if (m_OwnsTextureMap)
            TextureIdMap::Uninitialize();
        UseArguments({});
        LogCapture::TearDown();
    }

    // An unknown profile fails the test, but the ASSERT returns from this helper alone and the
    // caller runs on.
    static void UseMachine(const char* name)
    {
        SoftwareGraphicsMachine machine;
        ASSERT_TRUE(GetSoftwareGraphicsMachineProfile(name, machine));
        SetSoftwareGraphicsMachine(machine);
    }
    static void UseArguments(const std::vector<std::string>& arguments)
    {
        // Static, so the strings and the pointer array handed to SetupArgv outlive this call.
        static std::vector<std::string> s_Storage;
        static std::vector<const char*> s_Pointers;
        s_Storage = arguments;
        // Takes the program name's place at index 0, so the switches start at 1. Pointers are
        // gathered after this, since inserting moves the strings.
        s_Storage.insert(s_Storage.begin(), "player");
        s_Pointers.clear();
        for (const std::string& argument : s_Storage)
            s_Pointers.push_back(argument.c_str());
        SetupArgv(static_cast<int>(s_Pointers.size()), s_Pointers.data());
        ParseGfxDeviceCommandLine();
    }
    D3D11GfxDevice* MakeDevice()
    {
        m_Device = static_cast<D3D11GfxDevice*>(CreateD3D11GfxDeviceImpl());
        return m_Device;
    }
    void DestroyDevice()
    {
        if (m_Device != nullptr)
            TOLVA_DELETE(m_Device, kMemGfxDevice);
        else
            ShutdownD3D11();
        // Lets a test destroy the device itself: TearDown's second call then finds null and
        // deletes nothing twice.
        m_Device = nullptr;
    }
    static const SoftwareContextRecord& Record() { return *GetSoftwareContextRecord(GetD3D11Context()); }
    // Logged errors holding the text.
    static size_t ErrorsContaining(const char* text)
    {
        size_t count = 0;
        for (const std::string& error : Errors())
            count += error.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    D3D11GfxDevice* m_Device = nullptr;
    long m_Live = 0;
    bool m_OwnsTextureMap = false;
};
