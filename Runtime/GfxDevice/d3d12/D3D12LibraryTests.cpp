/*
 * Starts the Direct3D 12 module with different library tables and command lines, then checks what
 * it holds, what it logs and what it releases. The table comes from the system's runtime or from a
 * fake machine, and a test may null or replace entry points in it before passing it to
 * InitializeD3D12. The switches must be set before that call, because they decide the adapter, the
 * output and the debug layer. The fixture resets the command line around each test, releases the
 * module afterwards and expects the count of fake objects to be back at zero. Two parameterised
 * suites cover the failures and the choice of adapter and output.
 */
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"

#include "External/D3D12/TestFixtures/D3D12TestDevice.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12FakeInfrastructure.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace D3D12DXGI;

HRESULT RefusingCreateFactory(UINT, REFIID, void** factory)
{
    *factory = nullptr;
    // E_FAIL is 0x80004005, the code that the FactoryRefused row expects to find in the log line.
    return E_FAIL;
}

// Dereferences the held adapter, so it may only be called after a successful InitializeD3D12. A
// failed GetDesc is recorded as a test failure and the zeroed description then yields 0, which
// matches no adapter in the tables.
UINT ChosenDeviceId()
{
    DXGI_ADAPTER_DESC desc = {};
    EXPECT_EQ(S_OK, GetD3D12DXGIAdapter()->GetDesc(&desc));
    return desc.DeviceId;
}

HRESULT WINAPI RefusingCreateDevice(IUnknown*, D3D_FEATURE_LEVEL, REFIID, void** device)
{
    *device = nullptr;
    // The DeviceRefused row looks for this code, 0x80004005, in its message.
    return E_FAIL;
}

// Shared by all the tests here. Its TearDown also runs after a failed initialisation, so a
// reference to a fake object left behind on an error path shows up as a count other than zero.
class D3D12LibraryTest : public LogCapture
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the module's release still happens
        // inside its span.
        LogCapture::SetUp();
        UseCommandLine(false);
    }
    void TearDown() override
    {
        // The release must come before the count, since the module may still hold fake objects.
        // Tests that already cleaned up are not disturbed, because a second call does nothing.
        CleanupD3D12();
        EXPECT_EQ(0, gFakeObjects);
        // Keeps this test's switches from reaching the next one.
        UseCommandLine(false);
        LogCapture::TearDown();
    }
    static void UseCommandLine(bool debug)
    {
        UseSwitches(debug ? "-force-d3d12-debug" : "");
    }
    // The player's command line with the switches (separated by spaces).
    static void UseSwitches(const std::string& switches)
    {
        // Static because argv points into these strings and they must outlive this call.
        static std::vector<std::string> words;
        // Drops the words of the previous call, so the pointers handed over then are stale until
        // SetupArgv below replaces them.
        words.assign(1, "player");
        size_t start = 0;
        // "-gpu 1 -adapter 2" becomes player, -gpu, 1, -adapter, 2. The last word has no space
        // after it: end becomes the string's size, start goes one past it and the loop stops.
        while (start < switches.size())
        {
            size_t end = switches.find(' ', start);
            if (end == std::string::npos)
                end = switches.size();
            // Two spaces in a row give an empty piece, which is left out.
            if (end > start)
                words.push_back(switches.substr(start, end - start));
            start = end + 1;
        }
        // The command line keeps the pointers it is given.
        static std::vector<const char*> argv;
        argv.clear();
        // The pointers are taken only once all the words are in: a later push_back could move the
        // strings and leave earlier pointers dangling.
        for (const std::string& word : words)
            argv.push_back(word.c_str());
        SetupArgv(static_cast<int>(argv.size()), argv.data());
        ParseGfxDeviceCommandLine();
    }
};

TEST_F(D3D12LibraryTest, TheSystemsRuntimeMakesTheDeviceOnTheSoftwareAdapter)
{
    // An assertion, since the checks below dereference the device and the adapter.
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
    // Values 0 to 3 are the four descriptor heap types; 4 is only their count, for which the
    // module must answer 0.
    for (int type = 0; type < 4; ++type)
        EXPECT_EQ(GetD3D12Device()->GetDescriptorHandleIncrementSize(static_cast<D3D12_DESCRIPTOR_HEAP_TYPE>(type)),
                  GetD3D12DescriptorIncrement(static_cast<D3D12_DESCRIPTOR_HEAP_TYPE>(type)));
    EXPECT_EQ(0u, GetD3D12DescriptorIncrement(static_cast<D3D12_DESCRIPTOR_HEAP_TYPE>(4)));

    // The device runs on the Vulkan device of the chosen adapter, the factory's first.
    ASSERT_NE(nullptr, GetD3D12DXGIFactory());
    ASSERT_NE(nullptr, GetD3D12DXGIAdapter());
    EXPECT_EQ(nullptr, GetD3D12DXGIOutput());
    vkd3d_instance* instance = nullptr;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    ASSERT_TRUE(GetAdapterVulkanDevice(GetD3D12DXGIAdapter(), &instance, &physicalDevice));
    EXPECT_EQ(physicalDevice, vkd3d_get_vk_physical_device(GetD3D12Device()));
    IDXGIAdapter* first = FindD3D12Adapter(GetD3D12DXGIFactory(), 0);
    ASSERT_NE(nullptr, first);
    // Zeroed so that the comparison of the whole Description arrays reads defined characters
    // beyond the terminator too.
    DXGI_ADAPTER_DESC firstDesc = {}, chosenDesc = {};
    first->GetDesc(&firstDesc);
    GetD3D12DXGIAdapter()->GetDesc(&chosenDesc);
    EXPECT_EQ(0, std::memcmp(firstDesc.Description, chosenDesc.Description, sizeof(firstDesc.Description)));
    // FindD3D12Adapter handed over one reference, which the test has to give back.
    first->Release();

    CleanupD3D12();
    EXPECT_EQ(nullptr, GetD3D12DXGIFactory());
    EXPECT_EQ(nullptr, GetD3D12DXGIAdapter());
    EXPECT_EQ(nullptr, GetD3D12Device());
    EXPECT_EQ(nullptr, GetD3D12CommandQueue());
    // With no software adapter held any more, the budget falls back to the hardware value.
    EXPECT_EQ(3000u, GetD3D12FenceWaitBudgetMs());
    CleanupD3D12();
}

// One way for initialisation to fail and the message it must log. The last four fields have
// defaults, so a row can stop after the message.
struct FailureCase
{
    const char* name;
    bool        debugSwitch;
    bool        present;
    bool        createDevice;     // false: missing
    // Looked at only when createDevice is true.
    bool        deviceRefused;
    bool        debugInterface;   // false: missing
    bool        serializer;       // false: missing
    const char* message;
    bool        infrastructure = true;
    int         factory = 0;        // 0 the system's, 1 missing, 2 refusing, 3 the fake machine's
    FakeMachine machine = {};
    // Null leaves the choice to debugSwitch; an empty string replaces it with no switches at all.
    const char* switches = nullptr; // in place of the debug switch
};

class D3D12LibraryFailure : public D3D12LibraryTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(D3D12LibraryFailure, IsOneConsoleLineAndNoDevice)
{
    const FailureCase& c = GetParam();
    if (c.switches != nullptr)
        UseSwitches(c.switches);
    else
        UseCommandLine(c.debugSwitch);
    // The table starts complete and loses entries afterwards, so a row fails for the reason it
    // names.
    D3D12Library library = c.factory == 3 ? FakeMachineForTests(c.machine) : SystemForTests();
    library.present = c.present;
    library.infrastructurePresent = c.infrastructure;
    if (c.factory == 1)
        library.createFactory2 = nullptr;
    else if (c.factory == 2)
        library.createFactory2 = RefusingCreateFactory;
    if (!c.createDevice)
        library.createDevice = nullptr;
    else if (c.deviceRefused)
        library.createDevice = RefusingCreateDevice;
    if (!c.debugInterface)
        library.getDebugInterface = nullptr;
    if (!c.serializer)
        library.serializeRootSignature = nullptr;

    // A failure must leave nothing behind, even when it comes late, after the factory and the
    // adapter were found.
    EXPECT_FALSE(InitializeD3D12(library));
    EXPECT_EQ(1u, ConsoleLinesContaining(c.message)) << c.message;
    EXPECT_EQ(nullptr, GetD3D12Device());
    EXPECT_EQ(nullptr, GetD3D12CommandQueue());
    EXPECT_EQ(nullptr, GetD3D12RootSignatureSerializer());
    EXPECT_EQ(nullptr, GetD3D12DXGIFactory());
    EXPECT_EQ(nullptr, GetD3D12DXGIAdapter());
    EXPECT_EQ(nullptr, GetD3D12DXGIOutput());
    EXPECT_FALSE(IsD3D12DebugLayerEnabled());
}

// The positional values describe a complete runtime without the debug switch, so only the machine
// and the switches can cause the failure.
FailureCase OnFakeMachine(const char* name, const char* switches, FakeMachine machine, const char* message)
{
    FailureCase c{ name, false, true, true, false, true, true, message };
    c.factory = 3;
    c.machine = machine;
    c.switches = switches;
    return c;
}

FailureCase WithInfrastructure(const char* name, bool present, int factory, const char* switches, const char* message)
{
    FailureCase c{ name, false, true, true, false, true, true, message };
    c.infrastructure = present;
    c.factory = factory;
    c.switches = switches;
    return c;
}

// The last argument names each test after its row, so row names must be unique and made of letters
// and digits. On the machine of two adapters the valid indices are 0 and 1, which makes "-gpu 2"
// the first one past the end.
INSTANTIATE_TEST_SUITE_P(Failures, D3D12LibraryFailure, ::testing::Values(
    FailureCase{ "NoRuntime", false, false, true, false, true, true, "d3d12: no D3D12 installed." },
    // The system's runtime has no debug layer.
    FailureCase{ "DebugSwitchWithoutDebugLayer", true, true, true, false, true, true, "d3d12: could not get the debug interface (0x80004001)." },
    FailureCase{ "DebugSwitchWithoutEntryPoint", true, true, true, false, false, true, "d3d12: D3D12GetDebugInterface not found." },
    FailureCase{ "NoCreateDevice", false, true, false, false, true, true, "d3d12: D3D12CreateDevice not found." },
    FailureCase{ "DeviceRefused", false, true, true, true, true, true, "d3d12: failed to create D3D12 device (0x80004005)." },
    FailureCase{ "NoSerializer", false, true, true, false, true, false, "d3d12: D3D12SerializeRootSignature not found." },
    WithInfrastructure("NoInfrastructure", false, 0, nullptr, "d3d12: could not load dxgi.dll."),
    WithInfrastructure("NoFactoryEntryPoint", true, 1, nullptr, "d3d12: CreateDXGIFactory not found."),
    WithInfrastructure("FactoryRefused", true, 2, nullptr, "d3d12: could not create a DXGI factory (0x80004005)."),
    // The machine has one adapter (the software Vulkan device).
    WithInfrastructure("AdapterPastTheLast", true, 0, "-gpu 7", "d3d12: could not find an adapter (0x8000ffff)."),
    OnFakeMachine("AdapterPastTheLastOfTwo", "-gpu 2", FakeMachine{2, true, true}, "d3d12: could not find an adapter (0x8000ffff)."),
    OnFakeMachine("NoNewerAdapterInterface", "", FakeMachine{2, true, false}, "d3d12: QueryInterface failed for IDXGIAdapter3 (0x80004002)."),
    OnFakeMachine("NoSoftwareAdapter", "-force-driver-type-warp", FakeMachine{2, false, true}, "d3d12: could not enum WARP adapter (0x887a0002).")),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Counterpart of the DebugSwitchWithoutEntryPoint row: the same missing entry is fatal only when
// the switch asks for the layer.
TEST_F(D3D12LibraryTest, WithoutTheDebugSwitchAMissingDebugEntryPointDoesNotMatter)
{
    D3D12Library library = SystemForTests();
    library.getDebugInterface = nullptr;
    EXPECT_TRUE(InitializeD3D12(library));
    EXPECT_EQ(0u, ConsoleLinesContaining("debug"));
}

struct ChoiceCase
{
    const char* name;
    const char* switches;
    UINT        deviceId;   // of the chosen adapter: 1, 2 the hardware ones, 0x8C the software one
    int         output;     // the index of the chosen output, -1 for none
    bool        warp;
};

class D3D12AdapterChoice : public D3D12LibraryTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(D3D12AdapterChoice, FollowsTheSwitches)
{
    const ChoiceCase& c = GetParam();
    UseSwitches(c.switches);
    ASSERT_TRUE(InitializeD3D12(FakeMachineForTests(FakeMachine{2, true, true})));
    EXPECT_EQ(c.deviceId, ChosenDeviceId());
    if (c.output < 0)
    {
        EXPECT_EQ(nullptr, GetD3D12DXGIOutput());
    }
    else
    {
        ASSERT_NE(nullptr, GetD3D12DXGIOutput());
        DXGI_OUTPUT_DESC desc = {};
        GetD3D12DXGIOutput()->GetDesc(&desc);
        // The fake outputs lie 1000 apart on the desktop, so the left edge tells the index: output
        // 2 starts at 2000.
        EXPECT_EQ(1000 * c.output, desc.DesktopCoordinates.left);
    }
    // (The fake hardware adapters' devices run on the software Vulkan device too, so only the
    // switch's case is certain.)
    if (c.warp)
    {
        EXPECT_TRUE(IsD3D12WarpAdapter());
        EXPECT_EQ(60000u, GetD3D12FenceWaitBudgetMs());
    }
    // Cleaned up here as well as in TearDown, so that the output can be seen to be null
    // afterwards.
    CleanupD3D12();
    EXPECT_EQ(0, gFakeObjects);
    EXPECT_EQ(nullptr, GetD3D12DXGIOutput());
}

// Adapter indices count from 0 and device ids from 1, so "-gpu 1" gives id 2. An output past the
// last is no failure, unlike an adapter past the last: the module starts and holds no output.
INSTANTIATE_TEST_SUITE_P(Switches, D3D12AdapterChoice, ::testing::Values(
    ChoiceCase{ "Defaults", "", 1, -1, false },
    ChoiceCase{ "OutputZeroLeavesTheChoiceToTheSwapChain", "-adapter 0", 1, -1, false },
    ChoiceCase{ "OutputOneIsTheSecond", "-adapter 1", 1, 1, false },
    ChoiceCase{ "OutputPastTheLastIsNone", "-adapter 3", 1, -1, false },
    ChoiceCase{ "SecondAdapter", "-gpu 1 -adapter 2", 2, 2, false },
    ChoiceCase{ "WarpIgnoresAdapterAndOutput", "-force-driver-type-warp -gpu 1 -adapter 1", 0x8C, -1, true }),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });
}
