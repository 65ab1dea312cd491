#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>

struct GraphicsCaps;

// Fills the capabilities from the Direct3D 11 device InitializeD3D11 made (its adapter, feature
// level, format and multisample support) and prints the "Direct3D:" block.
void InitD3D11GraphicsCaps(GraphicsCaps& caps);
// The vendor's name of a PCI vendor id (or a four-letter code as a little-endian word);
// "Unknown (ID=%x)" for others.
TolvaStr GetD3D11VendorString(unsigned vendorId);
// Graphics memory in MB from the adapter's memory sizes in bytes: dedicated video memory, plus
// half the shared memory when that is under 512 MB; without video memory the dedicated system
// memory (when at least 1 MB), else the shared memory; at least 128.
int ComputeD3D11VideoMemoryMB(size_t dedicatedVideo, size_t dedicatedSystem, size_t sharedSystem);
