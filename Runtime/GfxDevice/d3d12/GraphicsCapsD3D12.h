#pragma once

#include <cstddef>

struct GraphicsCaps;

// Fills the capabilities from what InitializeD3D12 chose and made (the adapter's description
// and memory, the feature level, the general options, format and multisample support) and
// prints the "Direct3D:" block.
void InitD3D12GraphicsCaps(GraphicsCaps& caps);
// The capabilities' feature-level index of a native level: 11.0 5, 11.1 6, 12.0 7, 12.1 8, any
// other 5.
int GetD3D12FeatureLevelIndex(unsigned featureLevel);
// Graphics memory in MB from the adapter's sizes in bytes: the dedicated video memory, plus half
// the shared memory when the video memory is under 512 MB; without video memory the dedicated
// system memory, and without that the shared memory.
float ComputeD3D12VideoMemoryMB(size_t dedicatedVideo, size_t dedicatedSystem, size_t sharedSystem);
