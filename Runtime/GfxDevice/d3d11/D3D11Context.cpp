/*
 * Creates, holds and releases the process-wide D3D11 device, its immediate context and the DXGI
 * objects around them. InitializeD3D11 loads the system library, picks an adapter and output,
 * creates the device, and then queries the newer interfaces that depend on it. The results live in
 * file-level pointers that the getters hand out as they are, so they are null before
 * initialization and after ShutdownD3D11. Command line switches influence the feature levels,
 * creation flags and driver type. Nothing here locks the shared pointers.
 */
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"

#include "External/D3D11/SystemLibraries.h"
#include "External/DXGI/PrivateData.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstring>

namespace
{
// Each interface pointer in this group owns one reference. The getters add none, so a caller that
// keeps a pointer beyond shutdown must take its own.
IDXGIFactory* gFactory = nullptr;
IDXGIFactory2* gFactory2 = nullptr;
ID3D11Device* gDevice = nullptr;
ID3D11Device1* gDevice1 = nullptr;
ID3D11Device2* gDevice2 = nullptr;
ID3D11DeviceContext* gContext = nullptr;
ID3D11DeviceContext2* gContext2 = nullptr;
IDXGIOutput* gOutput = nullptr;
LUID gAdapterLUID = {0, 0};
D3DPerfBeginEventFunc gPerfBegin = nullptr;
D3DPerfEndEventFunc gPerfEnd = nullptr;

struct LevelSwitch
{
    const char* name;
    D3D_FEATURE_LEVEL level;
};

// Table order matters: when several switches are given, their levels are requested in this order,
// lowest first.
const LevelSwitch kLevelSwitches[] = {
    {"force-feature-level-9-1", D3D_FEATURE_LEVEL_9_1},   {"force-feature-level-9-2", D3D_FEATURE_LEVEL_9_2},
    {"force-feature-level-9-3", D3D_FEATURE_LEVEL_9_3},   {"force-feature-level-10-0", D3D_FEATURE_LEVEL_10_0},
    {"force-feature-level-10-1", D3D_FEATURE_LEVEL_10_1}, {"force-feature-level-11-0", D3D_FEATURE_LEVEL_11_0},
};

// The output at index of the adapter (one reference); index 0 means the default output, none.
IDXGIOutput* FindOutput(IDXGIAdapter* adapter, int index)
{
    if (index <= 0)
        return nullptr;
    // Each output passed on the way is released, and the walk ends with null when EnumOutputs
    // fails past the last one. For index 2, outputs 0 and 1 are released and output 2 is returned.
    for (int i = 0;; ++i)
    {
        IDXGIOutput* output = nullptr;
        if (FAILED(adapter->EnumOutputs(static_cast<UINT>(i), &output)))
            return nullptr;
        if (i == index)
            return output;
        output->Release();
    }
}

// A headset that names an adapter takes precedence over the configured index, because it must be
// driven by the GPU it is attached to. If that LUID matches nothing the result is null, with no
// fallback to the index. The caller owns the returned reference.
IDXGIAdapter* ChooseAdapter()
{
    IVRDevice* headset = GetIVRDevice();
    uint32_t low = 0;
    int32_t high = 0;
    if (headset != nullptr && headset->GetAdapterLUID(low, high))
        return GetDXGIAdapterByLUID(LUID{low, high});
    return GetDXGIAdapterByIndex(GetGfxAdapterIndex());
}

void QueryNewerInterfaces()
{
    // InitializeD3D11 can get here again with an existing device, so references from an earlier
    // pass are dropped before the pointers are overwritten.
    SafeRelease(gDevice1);
    SafeRelease(gDevice2);
    SafeRelease(gContext2);
    SafeRelease(gFactory2);
    // A runtime without one of these interfaces leaves its pointer null, so users of the newer
    // getters have to check for that.
    gDevice->QueryInterface(IID_ID3D11Device1, reinterpret_cast<void**>(&gDevice1));
    gDevice->QueryInterface(IID_ID3D11Device2, reinterpret_cast<void**>(&gDevice2));
    gContext->QueryInterface(IID_ID3D11DeviceContext2, reinterpret_cast<void**>(&gContext2));
    // Without a factory from dxgi.dll, the one behind the device is reached by going from device
    // to adapter to factory. The two intermediate references are released and only the factory's
    // is kept.
    if (gFactory == nullptr)
    {
        IDXGIDevice* dxgiDevice = nullptr;
        if (SUCCEEDED(gDevice->QueryInterface(IID_IDXGIDevice, reinterpret_cast<void**>(&dxgiDevice))))
        {
            IDXGIAdapter* adapter = nullptr;
            if (SUCCEEDED(dxgiDevice->GetParent(IID_IDXGIAdapter, reinterpret_cast<void**>(&adapter))))
            {
                adapter->GetParent(IID_IDXGIFactory, reinterpret_cast<void**>(&gFactory));
                adapter->Release();
            }
            dxgiDevice->Release();
        }
    }
    if (gFactory != nullptr)
        gFactory->QueryInterface(IID_IDXGIFactory2, reinterpret_cast<void**>(&gFactory2));
    // The D3DPERF event functions are exported by d3d9.dll, even though rendering goes through
    // D3D11.
    HMODULE d3d9 = LoadSystemLibrary("d3d9.dll");
    gPerfBegin = reinterpret_cast<D3DPerfBeginEventFunc>(GetSystemProcAddress(d3d9, "D3DPERF_BeginEvent"));
    gPerfEnd = reinterpret_cast<D3DPerfEndEventFunc>(GetSystemProcAddress(d3d9, "D3DPERF_EndEvent"));
}

// Cleans up after a failed creation, when any subset of the pointers may be set. Unlike
// ShutdownD3D11 it does not clear or flush the context.
void ReleaseEverything()
{
    SafeRelease(gOutput);
    SafeRelease(gFactory);
    SafeRelease(gFactory2);
    SafeRelease(gDevice2);
    SafeRelease(gDevice1);
    SafeRelease(gDevice);
    SafeRelease(gContext);
    SafeRelease(gContext2);
}
}

ID3D11Device* GetD3D11Device() { return gDevice; }
ID3D11Device1* GetD3D11Device1() { return gDevice1; }
ID3D11Device2* GetD3D11Device2() { return gDevice2; }
ID3D11DeviceContext* GetD3D11Context() { return gContext; }
ID3D11DeviceContext2* GetD3D11Context2() { return gContext2; }
IDXGIFactory* GetDXGIFactory() { return gFactory; }
IDXGIFactory2* GetDXGIFactory2() { return gFactory2; }
IDXGIOutput* GetD3D11ChosenOutput() { return gOutput; }
LUID GetD3D11AdapterLUID() { return gAdapterLUID; }
D3DPerfBeginEventFunc GetD3DPerfBeginEvent() { return gPerfBegin; }
D3DPerfEndEventFunc GetD3DPerfEndEvent() { return gPerfEnd; }

// D3D11CreateDevice takes the first level in the list that it can support, so forced levels go in
// front and the defaults remain as fallbacks. With force-feature-level-10-0 the list is 10_0,
// 11_0, 10_1, 10_0; the repeated entry is simply never reached first.
std::vector<D3D_FEATURE_LEVEL> BuildD3D11FeatureLevelList()
{
    std::vector<D3D_FEATURE_LEVEL> levels;
    for (const LevelSwitch& entry : kLevelSwitches)
    {
        if (HasARGV(entry.name))
            levels.push_back(entry.level);
    }
    levels.push_back(D3D_FEATURE_LEVEL_11_0);
    levels.push_back(D3D_FEATURE_LEVEL_10_1);
    levels.push_back(D3D_FEATURE_LEVEL_10_0);
    return levels;
}

// The numbers match the positions in kLevelSwitches. Level 9_1 and any level not listed both give
// 0.
int GetD3D11FeatureLevelIndex(D3D_FEATURE_LEVEL level)
{
    switch (level)
    {
        case D3D_FEATURE_LEVEL_9_2: return 1;
        case D3D_FEATURE_LEVEL_9_3: return 2;
        case D3D_FEATURE_LEVEL_10_0: return 3;
        case D3D_FEATURE_LEVEL_10_1: return 4;
        case D3D_FEATURE_LEVEL_11_0: return 5;
        default: return 0;
    }
}

bool LoadDXGIFactory()
{
    HMODULE dxgi = LoadSystemLibrary("dxgi.dll");
    if (dxgi == nullptr)
        return false;
    // Both entry points have the same signature, so one pointer type serves for either. The older
    // one is used only when CreateDXGIFactory1 is not exported.
    PFN_CREATE_DXGI_FACTORY create = reinterpret_cast<PFN_CREATE_DXGI_FACTORY>(GetSystemProcAddress(dxgi, "CreateDXGIFactory1"));
    if (create == nullptr)
        create = reinterpret_cast<PFN_CREATE_DXGI_FACTORY>(GetSystemProcAddress(dxgi, "CreateDXGIFactory"));
    if (create == nullptr)
        return false;
    // The old factory is dropped only once an entry point is known, so the earlier failures leave
    // it in place.
    SafeRelease(gFactory);
    return SUCCEEDED(create(IID_IDXGIFactory, reinterpret_cast<void**>(&gFactory)));
}

// Returns one reference that the caller must release, or null without a factory, for a negative
// index, or for one past the last adapter.
IDXGIAdapter* GetDXGIAdapterByIndex(int index)
{
    if (gFactory == nullptr || index < 0)
        return nullptr;
    for (int i = 0;; ++i)
    {
        IDXGIAdapter* adapter = nullptr;
        if (FAILED(gFactory->EnumAdapters(static_cast<UINT>(i), &adapter)))
            return nullptr;
        if (i == index)
            return adapter;
        adapter->Release();
    }
}

IDXGIAdapter* GetDXGIAdapterByLUID(const LUID& luid)
{
    if (gFactory == nullptr)
        return nullptr;
    for (UINT i = 0;; ++i)
    {
        IDXGIAdapter* adapter = nullptr;
        if (FAILED(gFactory->EnumAdapters(i, &adapter)))
            return nullptr;
        DXGI_ADAPTER_DESC desc;
        // An LUID is split into two halves and both have to match. The matching adapter is
        // returned with its reference, while the others are released.
        if (SUCCEEDED(adapter->GetDesc(&desc)) && desc.AdapterLuid.LowPart == luid.LowPart && desc.AdapterLuid.HighPart == luid.HighPart)
            return adapter;
        adapter->Release();
    }
}

bool InitializeD3D11()
{
    const std::vector<D3D_FEATURE_LEVEL> levels = BuildD3D11FeatureLevelList();
    HMODULE d3d11 = LoadSystemLibrary("d3d11.dll");
    if (d3d11 == nullptr)
    {
        printf_console("d3d11: no D3D11 installed\n");
        return false;
    }
    PFN_D3D11_CREATE_DEVICE createDevice = reinterpret_cast<PFN_D3D11_CREATE_DEVICE>(GetSystemProcAddress(d3d11, "D3D11CreateDevice"));
    if (createDevice == nullptr)
    {
        printf_console("d3d11: D3D11CreateDevice not found\n");
        return false;
    }

    // The single-threaded flag turns off the runtime's own locking, so unless the switch removes
    // it, device calls must not overlap between threads.
    UINT flags = HasARGV("force-d3d11-no-singlethreaded") ? 0 : D3D11_CREATE_DEVICE_SINGLETHREADED;
    if (HasARGV("force-d3d11-nothreads"))
        flags |= D3D11_CREATE_DEVICE_PREVENT_INTERNAL_THREADING_OPTIMIZATIONS;
    if (HasARGV("force-d3d11-debug"))
        flags |= D3D11_CREATE_DEVICE_DEBUG;

    // This has to precede ChooseAdapter, whose lookups return null without a factory. A failure is
    // not fatal: creation then uses the default hardware adapter.
    if (gFactory == nullptr)
        LoadDXGIFactory();
    IDXGIAdapter* adapter = ChooseAdapter();
    if (adapter != nullptr)
    {
        DXGI_ADAPTER_DESC desc;
        if (SUCCEEDED(adapter->GetDesc(&desc)))
            gAdapterLUID = desc.AdapterLuid;
        // A repeated initialization may already hold an output from the previous choice.
        SafeRelease(gOutput);
        gOutput = FindOutput(adapter, GetGfxOutputIndex());
    }

    HRESULT result = S_OK;
    bool tryWarp = HasARGV("force-driver-type-warp");
    // An existing device is kept, and result then stays S_OK.
    if (!tryWarp && gDevice == nullptr)
    {
        D3D_FEATURE_LEVEL achieved = D3D_FEATURE_LEVEL_9_1;
        // D3D11 rejects an explicit adapter combined with the HARDWARE driver type, so UNKNOWN
        // must accompany a chosen one.
        result = createDevice(adapter, adapter != nullptr ? D3D11_DRIVER_TYPE_UNKNOWN : D3D11_DRIVER_TYPE_HARDWARE, nullptr, flags,
                              levels.data(), static_cast<UINT>(levels.size()), D3D11_SDK_VERSION, &gDevice, &achieved, &gContext);
        // Batch mode falls back to the WARP software rasterizer when no hardware device could be
        // made; otherwise the failure is reported below.
        tryWarp = gDevice == nullptr && IsBatchmode();
    }
    if (tryWarp)
    {
        // WARP is created without an adapter, so the chosen adapter and its output no longer
        // apply. Any existing device and context are released first because createDevice
        // overwrites both pointers.
        SafeRelease(adapter);
        SafeRelease(gOutput);
        SafeRelease(gContext);
        SafeRelease(gDevice);
        D3D_FEATURE_LEVEL achieved = D3D_FEATURE_LEVEL_9_1;
        result = createDevice(nullptr, D3D11_DRIVER_TYPE_WARP, nullptr, flags, levels.data(), static_cast<UINT>(levels.size()),
                              D3D11_SDK_VERSION, &gDevice, &achieved, &gContext);
    }
    // The adapter was needed only for creation and the output search.
    SafeRelease(adapter);
    if (gDevice == nullptr || gContext == nullptr)
    {
        printf_console("d3d11: failed to create D3D11 device (0x%08x)\n", static_cast<unsigned>(result));
        ReleaseEverything();
        return false;
    }
    QueryNewerInterfaces();
    return true;
}

void ShutdownD3D11()
{
    // Whatever exists is released, also a device that never got a factory.
    if (gContext != nullptr)
    {
        // ClearState drops the context's references to bound resources, and Flush lets their
        // deferred destruction happen. Both need the context, so they come before the releases.
        gContext->ClearState();
        gContext->Flush();
    }
    SafeRelease(gContext);
    SafeRelease(gContext2);
    SafeRelease(gDevice1);
    SafeRelease(gDevice2);
    SafeRelease(gDevice);
    SafeRelease(gOutput);
    SafeRelease(gFactory);
    SafeRelease(gFactory2);
    // These are plain function pointers with nothing to release; clearing them makes the getters
    // return null again.
    gPerfBegin = nullptr;
    gPerfEnd = nullptr;
}

void SetD3D11DebugName(ID3D11DeviceChild* object, const char* name)
{
    if (object == nullptr)
        return;
    // Zero size with null data removes an earlier name, as the debug layer can warn when a name is
    // overwritten directly.
    object->SetPrivateData(WKPDID_D3DDebugObjectName, 0, nullptr);
    // The length leaves out the terminating zero, so a reader must use the stored size.
    object->SetPrivateData(WKPDID_D3DDebugObjectName, static_cast<UINT>(std::strlen(name)), name);
}
