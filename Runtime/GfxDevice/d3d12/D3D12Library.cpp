/*
 * Brings up and tears down the process-wide D3D12 objects: factory, adapter, optional output,
 * device and direct queue, along with capabilities read from the device. Initialization runs as a
 * chain in which each step needs the one before, and a failing step logs its reason, releases what
 * was made so far and returns false. All of it lives in one file-level struct that the getters
 * read, so their results mean something only between a successful InitializeD3D12 and the next
 * CleanupD3D12.
 */
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstring>

namespace
{
// Fence wait budgets in milliseconds; GetD3D12FenceWaitBudgetMs picks one by whether the device
// renders in software.
const unsigned kHardwareFenceWaitMs = 3000;
const unsigned kSoftwareFenceWaitMs = 60000;
// What the adapter search answers when the index is past the last adapter.
const HRESULT kNoAdapter = static_cast<HRESULT>(0x8000FFFF);

// The COM pointers here each own one reference, given back by CleanupD3D12. A null pointer means
// the step that fills it has not run or did not succeed.
struct D3D12Module
{
    D3D12DXGI::IDXGIFactory4* factory = nullptr;
    D3D12DXGI::IDXGIAdapter3* adapter = nullptr;
    D3D12DXGI::IDXGIOutput*   output = nullptr;
    ID3D12Device*       device = nullptr;
    ID3D12CommandQueue* queue = nullptr;
    D3D12SerializeRootSignatureFunction serializer = nullptr;
    bool                debugLayer = false;
    bool                warp = false;
    UINT                increments[4] = {};
    D3D_FEATURE_LEVEL   featureLevel = D3D_FEATURE_LEVEL_11_0;
    int                 bindingTier = 1;
    bool                logicOps = false;
};

D3D12Module gD3D12;

// Returns false so that a failing step can log, clean up and leave in one statement.
bool Fail(const char* message)
{
    printf_console("%s", message);
    CleanupD3D12();
    return false;
}

// The format must hold exactly one conversion for an unsigned value, since the HRESULT is its only
// argument.
bool FailWithCode(const char* format, HRESULT result)
{
    printf_console(format, static_cast<unsigned>(result));
    CleanupD3D12();
    return false;
}

// The highest of the levels the device names, or 11.0 when it cannot say.
void QueryFeatureLevel(ID3D12Device* device)
{
    static const D3D_FEATURE_LEVEL kRequested[] = {
        D3D_FEATURE_LEVEL_9_3, D3D_FEATURE_LEVEL_10_0, D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_11_0,
        D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_12_0, D3D_FEATURE_LEVEL_12_1 };
    D3D12_FEATURE_DATA_FEATURE_LEVELS levels = {};
    // The runtime picks only from this list, so a level missing from it can't be reported. A
    // device that supports 12.0 but not 12.1 yields 12.0.
    levels.NumFeatureLevels = sizeof(kRequested) / sizeof(kRequested[0]);
    levels.pFeatureLevelsRequested = kRequested;
    const HRESULT result = device->CheckFeatureSupport(D3D12_FEATURE_FEATURE_LEVELS, &levels, sizeof(levels));
    if (FAILED(result))
    {
        printf_console("d3d12: failed to get the feature level (0x%08x). Defaulting to 11.0.\n", static_cast<unsigned>(result));
        gD3D12.featureLevel = D3D_FEATURE_LEVEL_11_0;
        return;
    }
    gD3D12.featureLevel = levels.MaxSupportedFeatureLevel;
}
}

bool InitializeD3D12()
{
    return InitializeD3D12(GetSystemD3D12Library());
}

bool InitializeD3D12(const D3D12Library& library)
{
    // Starting from a clean state lets a repeated call replace the earlier objects instead of
    // leaking them.
    CleanupD3D12();
    if (!library.present)
        return Fail("d3d12: no D3D12 installed.\n");
    printf_console("d3d12: loaded!\n");

    if (!library.infrastructurePresent)
        return Fail("d3d12: could not load dxgi.dll.\n");
    // The debug layer has to be enabled before the device is created; turning it on afterwards
    // would remove the device. It also decides the factory flag below.
    if (HasARGV("force-d3d12-debug") && !EnableD3D12DebugLayer(library))
    {
        CleanupD3D12();
        return false;
    }
    if (library.createFactory2 == nullptr)
        return Fail("d3d12: CreateDXGIFactory not found.\n");
    HRESULT result = library.createFactory2(gD3D12.debugLayer ? UINT(D3D12DXGI::DXGI_CREATE_FACTORY_DEBUG) : 0u, D3D12DXGI::IID_IDXGIFactory4,
                                            reinterpret_cast<void**>(&gD3D12.factory));
    if (FAILED(result) || gD3D12.factory == nullptr)
    {
        // The pointer is cleared before the cleanup runs, so that nothing left by a failed call
        // gets released. E_FAIL stands in when the call reported success but gave no object, so
        // the log never shows a success code.
        gD3D12.factory = nullptr;
        return FailWithCode("d3d12: could not create a DXGI factory (0x%08x).\n", FAILED(result) ? result : E_FAIL);
    }

    D3D12DXGI::IDXGIAdapter* adapter = nullptr;
    const bool forcedWarp = HasARGV("force-driver-type-warp");
    if (forcedWarp)
    {
        // WARP is requested straight from the factory, so the adapter index is not consulted and
        // no output is looked up on this path.
        result = gD3D12.factory->EnumWarpAdapter(D3D12DXGI::IID_IDXGIAdapter, reinterpret_cast<void**>(&adapter));
        if (FAILED(result) || adapter == nullptr)
            return FailWithCode("d3d12: could not enum WARP adapter (0x%08x).\n", FAILED(result) ? result : E_FAIL);
    }
    else
    {
        adapter = FindD3D12Adapter(gD3D12.factory, GetGfxAdapterIndex());
        if (adapter == nullptr)
            return FailWithCode("d3d12: could not find an adapter (0x%08x).\n", kNoAdapter);
        // A null output is not an error; initialization carries on without one.
        gD3D12.output = FindD3D12Output(adapter, GetGfxOutputIndex());
    }
    result = adapter->QueryInterface(D3D12DXGI::IID_IDXGIAdapter3, reinterpret_cast<void**>(&gD3D12.adapter));
    // The IDXGIAdapter3 interface holds its own reference, so the enumerated one is released
    // whether or not the query worked.
    adapter->Release();
    if (FAILED(result) || gD3D12.adapter == nullptr)
    {
        gD3D12.adapter = nullptr;
        return FailWithCode("d3d12: QueryInterface failed for IDXGIAdapter3 (0x%08x).\n", FAILED(result) ? result : E_FAIL);
    }

    if (library.createDevice == nullptr)
        return Fail("d3d12: D3D12CreateDevice not found.\n");
    // 11.0 is the minimum level for creation, not the level in use; QueryFeatureLevel later finds
    // the highest one.
    result = library.createDevice(gD3D12.adapter, D3D_FEATURE_LEVEL_11_0, IID_ID3D12Device, reinterpret_cast<void**>(&gD3D12.device));
    if (FAILED(result) || gD3D12.device == nullptr)
    {
        gD3D12.device = nullptr;
        return FailWithCode("d3d12: failed to create D3D12 device (0x%08x).\n", FAILED(result) ? result : E_FAIL);
    }
    // A software rasteriser is slow whether the switch chose it or it is all the machine has:
    // it gets the long fence waits either way.
    gD3D12.warp = forcedWarp || IsD3D12SoftwareDevice(gD3D12.device);

    if (library.serializeRootSignature == nullptr)
        return Fail("d3d12: D3D12SerializeRootSignature not found.\n");
    gD3D12.serializer = library.serializeRootSignature;

    D3D12_COMMAND_QUEUE_DESC queueDesc = {};
    queueDesc.Type = D3D12_COMMAND_LIST_TYPE_DIRECT;
    queueDesc.Priority = D3D12_COMMAND_QUEUE_PRIORITY_NORMAL;
    // Long-running GPU work on this queue is not cut off by the system's GPU timeout.
    queueDesc.Flags = D3D12_COMMAND_QUEUE_FLAG_DISABLE_GPU_TIMEOUT;
    queueDesc.NodeMask = 0;
    result = gD3D12.device->CreateCommandQueue(&queueDesc, IID_ID3D12CommandQueue, reinterpret_cast<void**>(&gD3D12.queue));
    if (FAILED(result) || gD3D12.queue == nullptr)
    {
        gD3D12.queue = nullptr;
        return FailWithCode("d3d12: failed to create the command queue (0x%08x).\n", FAILED(result) ? result : E_FAIL);
    }

    // Descriptor sizes differ between devices and are fixed for a device's lifetime, so they are
    // read once. Types 0 to 3 are the CBV/SRV/UAV, sampler, RTV and DSV heaps.
    for (int type = 0; type < 4; ++type)
        gD3D12.increments[type] = gD3D12.device->GetDescriptorHandleIncrementSize(static_cast<D3D12_DESCRIPTOR_HEAP_TYPE>(type));

    D3D12_FEATURE_DATA_D3D12_OPTIONS options;
    std::memset(&options, 0, sizeof(options));
    result = gD3D12.device->CheckFeatureSupport(D3D12_FEATURE_D3D12_OPTIONS, &options, sizeof(options));
    if (FAILED(result))
        return FailWithCode("d3d12: failed to check D3D12 feature support (0x%08x).\n", result);
    gD3D12.bindingTier = options.ResourceBindingTier;
    gD3D12.logicOps = options.OutputMergerLogicOp != FALSE;

    // The runtime has no message queue of a debug layer, so there are no messages to filter.
    QueryFeatureLevel(gD3D12.device);
    return true;
}

void CleanupD3D12()
{
    // The queue and device go before the adapter and factory they came from, the reverse of
    // creation. ReleaseAndClear also runs on members that were never filled, as cleanup can follow
    // a failure at any step.
    ReleaseAndClear(gD3D12.queue);
    ReleaseAndClear(gD3D12.device);
    ReleaseAndClear(gD3D12.output);
    ReleaseAndClear(gD3D12.adapter);
    ReleaseAndClear(gD3D12.factory);
    gD3D12.serializer = nullptr;
    gD3D12.debugLayer = false;
    // With the flag cleared, the fence wait budget falls back to the hardware value.
    gD3D12.warp = false;
    std::memset(gD3D12.increments, 0, sizeof(gD3D12.increments));
}

// Records success in the shared state but cleans nothing up on failure; InitializeD3D12 does that.
bool EnableD3D12DebugLayer(const D3D12Library& library)
{
    if (library.getDebugInterface == nullptr)
    {
        printf_console("d3d12: D3D12GetDebugInterface not found.\n");
        return false;
    }
    ID3D12Debug* debug = nullptr;
    const HRESULT result = library.getDebugInterface(IID_ID3D12Debug, reinterpret_cast<void**>(&debug));
    if (FAILED(result) || debug == nullptr)
    {
        printf_console("d3d12: could not get the debug interface (0x%08x).\n", static_cast<unsigned>(FAILED(result) ? result : E_FAIL));
        return false;
    }
    debug->EnableDebugLayer();
    // The interface is needed only to switch the layer on, which stays enabled after the release.
    debug->Release();
    gD3D12.debugLayer = true;
    return true;
}

D3D12DXGI::IDXGIAdapter* FindD3D12Adapter(D3D12DXGI::IDXGIFactory4* factory, int index)
{
    // A negative index is turned away here, because the cast to UINT below would make it a huge
    // number and the search would walk every adapter.
    if (factory == nullptr || index < 0)
        return nullptr;
    for (UINT i = 0;; ++i)
    {
        D3D12DXGI::IDXGIAdapter* adapter = nullptr;
        // Enumeration fails once i passes the last adapter, which ends the otherwise unbounded
        // loop.
        if (FAILED(factory->EnumAdapters(i, &adapter)) || adapter == nullptr)
            return nullptr;
        // The match is returned with its reference, which the caller must release. For index 2,
        // adapters 0 and 1 are released on the way and adapter 2 is handed over.
        if (i == static_cast<UINT>(index))
            return adapter;
        adapter->Release();
    }
}

D3D12DXGI::IDXGIOutput* FindD3D12Output(D3D12DXGI::IDXGIAdapter* adapter, int index)
{
    // Index 0 gives null as a negative one does, so an output is returned only for 1 and up, where
    // 1 means the second one enumerated.
    if (adapter == nullptr || index <= 0)
        return nullptr;
    for (UINT i = 0;; ++i)
    {
        D3D12DXGI::IDXGIOutput* output = nullptr;
        if (FAILED(adapter->EnumOutputs(i, &output)) || output == nullptr)
            return nullptr;
        if (i == static_cast<UINT>(index))
            return output;
        output->Release();
    }
}

// The pointers from these getters are borrowed: no reference is added, and they must not be used
// after CleanupD3D12.
D3D12DXGI::IDXGIFactory4* GetD3D12DXGIFactory()  { return gD3D12.factory; }
D3D12DXGI::IDXGIAdapter3* GetD3D12DXGIAdapter()  { return gD3D12.adapter; }
D3D12DXGI::IDXGIOutput*   GetD3D12DXGIOutput()   { return gD3D12.output; }
ID3D12Device*       GetD3D12Device()                { return gD3D12.device; }
ID3D12CommandQueue* GetD3D12CommandQueue()          { return gD3D12.queue; }
D3D_FEATURE_LEVEL   GetD3D12FeatureLevel()          { return gD3D12.featureLevel; }
int                 GetD3D12ResourceBindingTier()   { return gD3D12.bindingTier; }
bool                IsD3D12DebugLayerEnabled()      { return gD3D12.debugLayer; }
bool                IsD3D12WarpAdapter()            { return gD3D12.warp; }
bool                HasD3D12OutputMergerLogicOp()   { return gD3D12.logicOps; }
D3D12SerializeRootSignatureFunction GetD3D12RootSignatureSerializer() { return gD3D12.serializer; }

UINT GetD3D12DescriptorIncrement(D3D12_DESCRIPTOR_HEAP_TYPE type)
{
    const int index = static_cast<int>(type);
    // A type outside the four heap kinds gives 0 rather than reading past the array. Before
    // initialization the answer is 0 too.
    return index >= 0 && index < 4 ? gD3D12.increments[index] : 0;
}

unsigned GetD3D12FenceWaitBudgetMs()
{
    return gD3D12.warp ? kSoftwareFenceWaitMs : kHardwareFenceWaitMs;
}
