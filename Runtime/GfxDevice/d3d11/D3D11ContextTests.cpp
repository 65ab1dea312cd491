#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"

#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/GfxDevice/d3d11/D3D11Utils.h"

#include <gtest/gtest.h>

namespace
{
typedef D3D11DeviceTest D3D11ContextTest;

DWORD DeviceAdapterLUID()
{
    IDXGIDevice* dxgiDevice = nullptr;
    IDXGIAdapter* adapter = nullptr;
    DXGI_ADAPTER_DESC desc = {};
    if (SUCCEEDED(GetD3D11Device()->QueryInterface(IID_IDXGIDevice, reinterpret_cast<void**>(&dxgiDevice))) &&
        SUCCEEDED(dxgiDevice->GetAdapter(&adapter)))
        adapter->GetDesc(&desc);
    SafeRelease(adapter);
    SafeRelease(dxgiDevice);
    return desc.AdapterLuid.LowPart;
}

TEST_F(D3D11ContextTest, FeatureLevelListPutsForcedLevelsFirst)
{
    struct Case { std::vector<std::string> switches; std::vector<D3D_FEATURE_LEVEL> levels; };
    const Case cases[] = {
        {{}, {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0}},
        {{"-force-feature-level-10-0", "-force-feature-level-9-3"},
         {D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0}},
        {{"-force-feature-level-11-0"}, {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0}},
    };
    for (const Case& c : cases)
    {
        UseArguments(c.switches);
        EXPECT_EQ(c.levels, BuildD3D11FeatureLevelList());
    }
}

TEST_F(D3D11ContextTest, DeviceGetsTheBestLevelTheSwitchesAllow)
{
    struct Case { const char* machine; std::vector<std::string> switches; bool made; D3D_FEATURE_LEVEL level; };
    const Case cases[] = {
        {"default", {}, true, D3D_FEATURE_LEVEL_11_0},
        {"level-10-1", {}, true, D3D_FEATURE_LEVEL_10_1},
        {"level-9-3", {"-force-feature-level-9-3", "-force-feature-level-10-0"}, true, D3D_FEATURE_LEVEL_9_3},
        {"level-9-3", {}, false, D3D_FEATURE_LEVEL_9_1},
    };
    for (const Case& c : cases)
    {
        UseMachine(c.machine);
        UseArguments(c.switches);
        ASSERT_EQ(c.made, InitializeD3D11()) << c.machine;
        if (c.made)
            EXPECT_EQ(c.level, GetD3D11Device()->GetFeatureLevel()) << c.machine;
        else
            EXPECT_EQ(1u, ConsoleLinesContaining("d3d11: failed to create D3D11 device (0x887a0004)"));
        ShutdownD3D11();
        EXPECT_EQ(nullptr, GetD3D11Device());
    }
}

TEST_F(D3D11ContextTest, CreationFlagsFollowTheSwitches)
{
    struct Case { std::vector<std::string> switches; UINT flags; };
    const Case cases[] = {
        {{}, D3D11_CREATE_DEVICE_SINGLETHREADED},
        {{"-force-d3d11-no-singlethreaded"}, 0},
        {{"-force-d3d11-nothreads", "-force-d3d11-debug"},
         D3D11_CREATE_DEVICE_SINGLETHREADED | D3D11_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS | D3D11_CREATE_DEVICE_DEBUG},
    };
    for (const Case& c : cases)
    {
        UseArguments(c.switches);
        ASSERT_TRUE(InitializeD3D11());
        EXPECT_EQ(c.flags, GetD3D11Device()->GetCreationFlags());
        ShutdownD3D11();
    }
}

TEST_F(D3D11ContextTest, WarpOnlyWhenForcedOrAfterAFailedHardwareTryInBatchMode)
{
    SoftwareGraphicsMachine machine;
    ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
    machine.adapters[0].deviceCreationFails = true;
    SetSoftwareGraphicsMachine(machine);

    EXPECT_FALSE(InitializeD3D11());
    UseArguments({"-batchmode"});
    ASSERT_TRUE(InitializeD3D11());
    EXPECT_EQ(0x5000u, DeviceAdapterLUID());
    ShutdownD3D11();

    // Forced: no hardware try at all, and the output chosen for the adapter is dropped.
    machine.adapters[0].deviceCreationFails = false;
    machine.adapters[0].outputCount = 2;
    SetSoftwareGraphicsMachine(machine);
    UseArguments({"-adapter", "1"});
    ASSERT_TRUE(InitializeD3D11());
    EXPECT_NE(nullptr, GetD3D11ChosenOutput());
    EXPECT_EQ(0x1000u, DeviceAdapterLUID());
    ShutdownD3D11();
    UseArguments({"-force-driver-type-warp", "-adapter", "1"});
    ASSERT_TRUE(InitializeD3D11());
    EXPECT_EQ(nullptr, GetD3D11ChosenOutput());
    EXPECT_EQ(0x5000u, DeviceAdapterLUID());
    ShutdownD3D11();
}

class HeadsetOnSecondAdapter : public IVRDevice
{
public:
    bool IsActive() override { return true; }
    bool TakesPartInPausing() override { return false; }
    bool HasFocus() override { return true; }
    void WaitForFocus() override {}
    bool ShouldQuit() override { return false; }
    bool PacesFrames() override { return false; }
    bool KeepsRunningInBackground() override { return false; }
    bool ShowsOwnStartupScene() override { return false; }
    void ShowStartupScene() override {}
    void SetPaused(bool) override {}
    bool GetAdapterLUID(uint32_t& low, int32_t& high) override
    {
        low = 0x2000;
        high = 0;
        return true;
    }
};

TEST_F(D3D11ContextTest, AdapterComesFromTheHeadsetThenTheGpuOption)
{
    UseMachine("two-adapters");
    struct Case { std::vector<std::string> switches; bool headset; DWORD luid; };
    const Case cases[] = {
        {{}, false, 0x1000},
        {{"-gpu", "1"}, false, 0x2000},
        {{"-gpu", "7"}, false, 0x1000},     // a missing adapter: the default one, through the hardware type
        {{"-gpu", "0"}, true, 0x2000},      // the headset wins over the option
    };
    HeadsetOnSecondAdapter headset;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        UseArguments(c.switches);
        SetIVRDevice(c.headset ? &headset : nullptr);
        ASSERT_TRUE(InitializeD3D11());
        EXPECT_EQ(c.luid, DeviceAdapterLUID());
        ShutdownD3D11();
    }
    SetIVRDevice(nullptr);
}

TEST_F(D3D11ContextTest, MissingLibraryOrEntryPointIsLogged)
{
    SoftwareGraphicsMachine machine;
    ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
    machine.absentExports = {"D3D11CreateDevice"};
    SetSoftwareGraphicsMachine(machine);
    EXPECT_FALSE(InitializeD3D11());
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d11: D3D11CreateDevice not found"));
    machine.absentLibraries.push_back("d3d11.dll");
    SetSoftwareGraphicsMachine(machine);
    EXPECT_FALSE(InitializeD3D11());
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d11: no D3D11 installed"));
}

TEST_F(D3D11ContextTest, FactoryFallsBackToTheOlderEntryPointAndNewerInterfacesAreOptional)
{
    SoftwareGraphicsMachine machine;
    ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
    machine.absentExports = {"CreateDXGIFactory1"};
    machine.hasFactory2 = false;
    SetSoftwareGraphicsMachine(machine);
    ASSERT_TRUE(InitializeD3D11());
    EXPECT_NE(nullptr, GetDXGIFactory());
    EXPECT_EQ(nullptr, GetDXGIFactory2());
    EXPECT_NE(nullptr, GetD3D11Device1());
    EXPECT_NE(nullptr, GetD3D11Context2());
    EXPECT_EQ(nullptr, GetD3DPerfBeginEvent());
    ShutdownD3D11();
}

TEST(D3D11UtilsTest, BufferModesMapToUsageAccessAndMapType)
{
    struct Case { int mode; bool noOverwrite; D3D11_USAGE usage; UINT access; D3D11_MAP map; };
    const Case cases[] = {
        {0, false, D3D11_USAGE_DEFAULT, 0, D3D11_MAP_WRITE},
        {1, true, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, D3D11_MAP_WRITE_DISCARD},
        {2, true, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, D3D11_MAP_WRITE_NO_OVERWRITE},
        {2, false, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, D3D11_MAP_WRITE_DISCARD},
        {4, false, D3D11_USAGE_DEFAULT, 0, D3D11_MAP_WRITE},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.usage, GetD3D11Usage(c.mode));
        EXPECT_EQ(c.access, GetD3D11CPUAccess(c.mode));
        EXPECT_EQ(c.map, GetD3D11MapType(c.mode, c.noOverwrite));
    }
}

TEST_F(D3D11ContextTest, TopologyIsSetOnlyWhenItChanges)
{
    ASSERT_TRUE(InitializeD3D11());
    ResetInputAssemblerCache();
    EXPECT_TRUE(SetTopologyCached(kPrimitiveQuads, false));
    EXPECT_TRUE(SetTopologyCached(kPrimitiveTriangles, false));     // quads arrive as triangles
    EXPECT_EQ(1, Record().CallCount("IASetPrimitiveTopology"));
    EXPECT_EQ(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, Record().topology);
    EXPECT_FALSE(SetTopologyCached(kPrimitiveTriangleStrip, true));  // strips have no patch list
    EXPECT_TRUE(SetTopologyCached(kPrimitiveQuads, true));
    EXPECT_EQ(D3D11_PRIMITIVE_TOPOLOGY_4_CONTROL_POINT_PATCHLIST, Record().topology);
    ResetInputAssemblerCache();
    ShutdownD3D11();
}
}
