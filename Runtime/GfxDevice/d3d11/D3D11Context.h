#pragma once

// The Direct3D 11 module: the native device, its immediate context and the DXGI objects, made by
// InitializeD3D11 and released by ShutdownD3D11, and the helpers every Direct3D 11 file uses. One
// instance per process; only the thread that owns the device calls in.

#include "External/D3D11/D3D11.h"
#include "Runtime/Allocator/ExternalAllocations.h"

#include <cstdint>
#include <vector>

// The device, the context and the DXGI objects; null where absent.
ID3D11Device*         GetD3D11Device();
ID3D11Device1*        GetD3D11Device1();
ID3D11Device2*        GetD3D11Device2();
ID3D11DeviceContext*  GetD3D11Context();
ID3D11DeviceContext2* GetD3D11Context2();
IDXGIFactory*         GetDXGIFactory();
IDXGIFactory2*        GetDXGIFactory2();
IDXGIOutput*          GetD3D11ChosenOutput();      // null: the default output
LUID                  GetD3D11AdapterLUID();

// The levels to ask for, in order: the "-force-feature-level-*" switches present (9.1 first),
// then 11.0, 10.1 and 10.0.
std::vector<D3D_FEATURE_LEVEL> BuildD3D11FeatureLevelList();
// The feature-level index of a level: 0 for 9.1 and unknown levels ... 5 for 11.0.
int GetD3D11FeatureLevelIndex(D3D_FEATURE_LEVEL level);

// The DXGI factory from the system's "dxgi.dll"; false without the library, its entry points or
// a factory.
bool LoadDXGIFactory();
// The adapter at index (one reference), or null past the last one or without a factory.
IDXGIAdapter* GetDXGIAdapterByIndex(int index);
// The first adapter whose identifier is luid (one reference), or null.
IDXGIAdapter* GetDXGIAdapterByLUID(const LUID& luid);

// Makes the native device (or, with one already made, only asks for its newer interfaces) on the
// headset's adapter, else the "-gpu" adapter, at the best level the list allows; WARP when forced,
// or after a failed hardware try in batch mode. False after logging the failure.
bool InitializeD3D11();
// Releases the context, the device and the DXGI objects, after clearing and flushing the context.
void ShutdownD3D11();

// The named profile events of "d3d9.dll"; null where it is absent.
typedef int (*D3DPerfBeginEventFunc)(uint32_t color, const char16_t* name);
typedef int (*D3DPerfEndEventFunc)();
D3DPerfBeginEventFunc GetD3DPerfBeginEvent();
D3DPerfEndEventFunc   GetD3DPerfEndEvent();

// Names a native object for graphics debuggers: clears the name first, then sets the characters
// (no terminator). Nothing for null.
void SetD3D11DebugName(ID3D11DeviceChild* object, const char* name);

// Forgets the object's driver memory, releases it and clears the pointer; nothing for null.
template <class T> void ReleaseD3D11Tracked(T*& object)
{
    if (object == nullptr)
        return;
    unregister_external_allocation(object);
    object->Release();
    object = nullptr;
}
