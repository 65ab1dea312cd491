#pragma once

// The Direct3D 12 module: the runtime's libraries, the infrastructure's factory with the chosen
// adapter and output, the native device and its one command queue, and the few facts about the
// hardware the rest of the back end reads. InitializeD3D12 runs before the device object is
// built; on false nothing of the module is held. The adapter is the one "-gpu" names (0 by
// default), the output the one "-adapter" names (0: the swap chain chooses);
// "-force-driver-type-warp" takes the software adapter and no output.

#include "External/D3D12/D3D12DXGI.h"

bool InitializeD3D12();
// The same with another library table (a machine that lacks entry points).
bool InitializeD3D12(const D3D12Library& library);
// Releases the queue, the device, the output, the adapter and the factory; a second call does
// nothing.
void CleanupD3D12();

// Switches the runtime's debug layer on; false when the library has none.
bool EnableD3D12DebugLayer(const D3D12Library& library);
// The factory's adapter at the index (one reference), or null past the last.
D3D12DXGI::IDXGIAdapter* FindD3D12Adapter(D3D12DXGI::IDXGIFactory4* factory, int index);
// The adapter's output at the index (one reference); null for index 0 (the swap chain chooses)
// and past the last output.
D3D12DXGI::IDXGIOutput* FindD3D12Output(D3D12DXGI::IDXGIAdapter* adapter, int index);

D3D12DXGI::IDXGIFactory4* GetD3D12DXGIFactory();
D3D12DXGI::IDXGIAdapter3* GetD3D12DXGIAdapter();
D3D12DXGI::IDXGIOutput*   GetD3D12DXGIOutput();     // null: the swap chain chooses
ID3D12Device*       GetD3D12Device();
ID3D12CommandQueue* GetD3D12CommandQueue();
D3D_FEATURE_LEVEL   GetD3D12FeatureLevel();          // 11.0 before initialisation and after a failed query
int                 GetD3D12ResourceBindingTier();   // 1 before initialisation
bool                IsD3D12DebugLayerEnabled();
// The software adapter: chosen by the switch, or the device rasterises on the CPU.
bool                IsD3D12WarpAdapter();
// Whether blending can apply logic operations (the device's general options).
bool                HasD3D12OutputMergerLogicOp();
UINT                GetD3D12DescriptorIncrement(D3D12_DESCRIPTOR_HEAP_TYPE type);
D3D12SerializeRootSignatureFunction GetD3D12RootSignatureSerializer();

// How long a fence wait lasts before the device counts as removed: 60 s on the software adapter,
// whose heavy frames take seconds, 3 s on hardware.
unsigned GetD3D12FenceWaitBudgetMs();
