#pragma once

// The Direct3D 12 module: the runtime's library, the native device and its one command queue, and
// the few facts about the hardware the rest of the back end reads. InitializeD3D12 runs before the
// device object is built; on false nothing of the module is held.

#include "External/D3D12/D3D12.h"

bool InitializeD3D12();
// The same with another library table (a machine that lacks entry points).
bool InitializeD3D12(const D3D12Library& library);
// Releases the queue and the device; a second call does nothing.
void CleanupD3D12();

// Switches the runtime's debug layer on; false when the library has none.
bool EnableD3D12DebugLayer(const D3D12Library& library);

ID3D12Device*       GetD3D12Device();
ID3D12CommandQueue* GetD3D12CommandQueue();
D3D_FEATURE_LEVEL   GetD3D12FeatureLevel();          // 11.0 before initialisation and after a failed query
int                 GetD3D12ResourceBindingTier();   // 1 before initialisation
bool                IsD3D12DebugLayerEnabled();
// The software adapter: the device rasterises on the CPU (chosen, or the only one there is).
bool                IsD3D12WarpAdapter();
UINT                GetD3D12DescriptorIncrement(D3D12_DESCRIPTOR_HEAP_TYPE type);
D3D12SerializeRootSignatureFunction GetD3D12RootSignatureSerializer();

// How long a fence wait lasts before the device counts as removed: 60 s on the software adapter,
// whose heavy frames take seconds, 3 s on hardware.
unsigned GetD3D12FenceWaitBudgetMs();
