#pragma once

// The one way into the Direct3D 12 runtime. Every file of the engine that speaks Direct3D 12
// includes this header and no other of the runtime's: the runtime's own headers need their
// switches set before the first of them is read.
//
// - WIDL_EXPLICIT_AGGREGATE_RETURNS: methods that return a structure (the heap starts, a
//   resource's description) take a pointer to the result, as the library's ABI passes it.
// - VKD3D_WIN32_WCHAR: WCHAR is 16 bits, so object names and adapter texts are UTF-16.
// - NOMINMAX: no min and max macros.

#ifndef WIDL_EXPLICIT_AGGREGATE_RETURNS
#define WIDL_EXPLICIT_AGGREGATE_RETURNS
#endif
#ifndef VKD3D_WIN32_WCHAR
#define VKD3D_WIN32_WCHAR
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

// The counted-object identifier has a name of its own here: the software runtime's object model
// (External/DXGI) defines the same name for its own interfaces, and the player links both.
#define IID_IUnknown IID_IUnknownOfD3D12

#include <vkd3d_utils.h>
#include <vkd3d_d3d12sdklayers.h>

// The library's entry points the engine calls, as a table: the device takes them from here, so
// a machine (or a test) that lacks one is met by the same messages as a missing entry point.
typedef HRESULT (WINAPI* D3D12CreateDeviceFunction)(IUnknown* adapter, D3D_FEATURE_LEVEL minimumLevel, REFIID iid, void** device);
typedef HRESULT (WINAPI* D3D12GetDebugInterfaceFunction)(REFIID iid, void** debug);
typedef HRESULT (WINAPI* D3D12SerializeRootSignatureFunction)(const D3D12_ROOT_SIGNATURE_DESC* desc, D3D_ROOT_SIGNATURE_VERSION version,
                                                              ID3DBlob** blob, ID3DBlob** errorBlob);
// The infrastructure's factory entry point (D3D12DXGI.h).
typedef HRESULT (*CreateDXGIFactory2Function)(UINT flags, REFIID iid, void** factory);

struct D3D12Library
{
    bool                                present;    // false: the system has no Direct3D 12
    D3D12CreateDeviceFunction           createDevice;
    D3D12GetDebugInterfaceFunction      getDebugInterface;
    D3D12SerializeRootSignatureFunction serializeRootSignature;
    bool                                infrastructurePresent;   // false: the system has no graphics infrastructure
    CreateDXGIFactory2Function          createFactory2;
};

// The system's libraries, linked from the system's library folders (never a file beside the
// data). Its device creation makes the device on the Vulkan device of an adapter of the
// infrastructure (D3D12DXGI.h), and on the runtime's own choice for no adapter or another one.
const D3D12Library& GetSystemD3D12Library();

// A new instance of the runtime (one reference), its names 16-bit as WCHAR is here: every device
// and adapter of the engine comes from one of these.
HRESULT CreateD3D12Instance(vkd3d_instance** instance);

// Whether the device runs on a software rasteriser (the Vulkan device's type is CPU): such a
// device gets the long waits of the software adapter.
bool IsD3D12SoftwareDevice(ID3D12Device* device);
