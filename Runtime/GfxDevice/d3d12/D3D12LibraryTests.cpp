#include "Runtime/GfxDevice/d3d12/D3D12Library.h"

#include "External/D3D12/TestFixtures/D3D12TestDevice.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <string>

namespace
{
HRESULT WINAPI RefusingCreateDevice(IUnknown*, D3D_FEATURE_LEVEL, REFIID, void** device)
{
    *device = nullptr;
    return E_FAIL;
}

// Device creation as the system's, with the leak checker kept off the driver's own blocks.
HRESULT WINAPI TestCreateDevice(IUnknown*, D3D_FEATURE_LEVEL, REFIID, void** device)
{
    *device = CreateD3D12TestDevice();
    return *device != nullptr ? S_OK : E_FAIL;
}

D3D12Library SystemForTests()
{
    D3D12Library library = GetSystemD3D12Library();
    library.createDevice = TestCreateDevice;
    return library;
}

class D3D12LibraryTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        UseCommandLine(false);
    }
    void TearDown() override
    {
        CleanupD3D12();
        UseCommandLine(false);
        LogCapture::TearDown();
    }
    static void UseCommandLine(bool debug)
    {
        static const char* const kPlain[] = { "player" };
        static const char* const kDebug[] = { "player", "-force-d3d12-debug" };
        if (debug)
            SetupArgv(2, kDebug);
        else
            SetupArgv(1, kPlain);
    }
};

TEST_F(D3D12LibraryTest, TheSystemsRuntimeMakesTheDeviceOnTheSoftwareAdapter)
{
    ASSERT_TRUE(InitializeD3D12(SystemForTests()));
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: loaded!"));
    EXPECT_NE(nullptr, GetD3D12Device());
    EXPECT_NE(nullptr, GetD3D12CommandQueue());
    EXPECT_NE(nullptr, GetD3D12RootSignatureSerializer());
    EXPECT_GE(GetD3D12FeatureLevel(), D3D_FEATURE_LEVEL_11_0);
    EXPECT_GE(GetD3D12ResourceBindingTier(), 1);
    EXPECT_FALSE(IsD3D12DebugLayerEnabled());
    // The machine's device rasterises on the CPU: its fence waits get the long budget.
    EXPECT_TRUE(IsD3D12WarpAdapter());
    EXPECT_EQ(60000u, GetD3D12FenceWaitBudgetMs());
    for (int type = 0; type < 4; ++type)
        EXPECT_EQ(GetD3D12Device()->GetDescriptorHandleIncrementSize(static_cast<D3D12_DESCRIPTOR_HEAP_TYPE>(type)),
                  GetD3D12DescriptorIncrement(static_cast<D3D12_DESCRIPTOR_HEAP_TYPE>(type)));
    EXPECT_EQ(0u, GetD3D12DescriptorIncrement(static_cast<D3D12_DESCRIPTOR_HEAP_TYPE>(4)));

    CleanupD3D12();
    EXPECT_EQ(nullptr, GetD3D12Device());
    EXPECT_EQ(nullptr, GetD3D12CommandQueue());
    EXPECT_EQ(3000u, GetD3D12FenceWaitBudgetMs());
    CleanupD3D12();
}

struct FailureCase
{
    const char* name;
    bool        debugSwitch;
    bool        present;
    bool        createDevice;     // false: missing
    bool        deviceRefused;
    bool        debugInterface;   // false: missing
    bool        serializer;       // false: missing
    const char* message;
};

class D3D12LibraryFailure : public D3D12LibraryTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(D3D12LibraryFailure, IsOneConsoleLineAndNoDevice)
{
    const FailureCase& c = GetParam();
    UseCommandLine(c.debugSwitch);
    D3D12Library library = SystemForTests();
    library.present = c.present;
    if (!c.createDevice)
        library.createDevice = nullptr;
    else if (c.deviceRefused)
        library.createDevice = RefusingCreateDevice;
    if (!c.debugInterface)
        library.getDebugInterface = nullptr;
    if (!c.serializer)
        library.serializeRootSignature = nullptr;

    EXPECT_FALSE(InitializeD3D12(library));
    EXPECT_EQ(1u, ConsoleLinesContaining(c.message)) << c.message;
    EXPECT_EQ(nullptr, GetD3D12Device());
    EXPECT_EQ(nullptr, GetD3D12CommandQueue());
    EXPECT_EQ(nullptr, GetD3D12RootSignatureSerializer());
    EXPECT_FALSE(IsD3D12DebugLayerEnabled());
}

INSTANTIATE_TEST_SUITE_P(Failures, D3D12LibraryFailure, ::testing::Values(
    FailureCase{ "NoRuntime", false, false, true, false, true, true, "d3d12: no D3D12 installed." },
    // The system's runtime has no debug layer.
    FailureCase{ "DebugSwitchWithoutDebugLayer", true, true, true, false, true, true, "d3d12: could not get the debug interface (0x80004001)." },
    FailureCase{ "DebugSwitchWithoutEntryPoint", true, true, true, false, false, true, "d3d12: D3D12GetDebugInterface not found." },
    FailureCase{ "NoCreateDevice", false, true, false, false, true, true, "d3d12: D3D12CreateDevice not found." },
    FailureCase{ "DeviceRefused", false, true, true, true, true, true, "d3d12: failed to create D3D12 device (0x80004005)." },
    FailureCase{ "NoSerializer", false, true, true, false, true, false, "d3d12: D3D12SerializeRootSignature not found." }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(D3D12LibraryTest, WithoutTheDebugSwitchAMissingDebugEntryPointDoesNotMatter)
{
    D3D12Library library = SystemForTests();
    library.getDebugInterface = nullptr;
    EXPECT_TRUE(InitializeD3D12(library));
    EXPECT_EQ(0u, ConsoleLinesContaining("debug"));
}
}
