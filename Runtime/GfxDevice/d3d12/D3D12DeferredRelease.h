#pragma once

// Objects the GPU may still use, each kept until the frame fence has passed the value recorded
// with it. Released in the order they were added: a release stops at the first later value.

#include "External/D3D12/D3D12.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class D3D12DeviceObjectCaches;
class D3D12GpuProgram;

enum D3D12DeferredReleaseKind
{
    kD3D12ReleaseGraphicsProgram = 0,   // a program; the graphics pipelines naming it go first
    kD3D12ReleaseNativeObject = 1,      // a counted runtime object; a resource also leaves the state map
    kD3D12ReleaseComputeBytecode = 2,   // compute code; the compute pipelines made from it go first
};

// The code of a compute program, which compute pipelines are made from.
struct D3D12ComputeBytecode
{
    std::vector<uint8_t> code;
};

namespace D3D12DeferredRelease
{
// A native object (kind 1).
void   Add(int kind, IUnknown* object, uint64_t fenceValue);
void   AddGraphicsProgram(D3D12GpuProgram* program, uint64_t fenceValue);
void   AddComputeBytecode(D3D12ComputeBytecode* bytecode, uint64_t fenceValue);
// The caches whose pipelines go with the programs released (null: none, the device is gone).
void   SetPipelineCaches(D3D12DeviceObjectCaches* caches);
// Releases the entries from the front while their value is at most completed.
void   ReleaseUpTo(uint64_t completed);
void   ReleaseAll();
size_t GetPendingCount();
}
