#pragma once

// Objects the GPU may still use, each kept until the frame fence has passed the value recorded
// with it. Released in the order they were added: a release stops at the first later value.

#include "External/D3D12/D3D12.h"

#include <cstddef>
#include <cstdint>

enum D3D12DeferredReleaseKind
{
    kD3D12ReleaseNativeObject = 1,   // a counted runtime object; a resource also leaves the state map
};

namespace D3D12DeferredRelease
{
void   Add(int kind, IUnknown* object, uint64_t fenceValue);
// Releases the entries from the front while their value is at most completed.
void   ReleaseUpTo(uint64_t completed);
void   ReleaseAll();
size_t GetPendingCount();
}
