#pragma once

// Two monitors installed as the desktop's for a test (D3D12DisplaysTests.cpp keeps the window
// layer's types away from the runtime's), and the window layer's own source again.

#include "External/D3D12/D3D12Displays.h"

// The two monitors the desktop has while they are installed.
std::vector<D3D12Display> InstallD3D12TestMonitors();
void RemoveD3D12TestMonitors();
