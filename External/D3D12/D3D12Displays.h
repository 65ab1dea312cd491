#pragma once

// The desktop's monitors as plain records, for the outputs of the Direct3D 12 infrastructure:
// the window layer's types and the runtime's do not meet in one file.

#include <string>
#include <vector>

struct D3D12Display
{
    std::string deviceName;     // "\\.\DISPLAYn"
    int left, top, right, bottom;
};

// The monitors of the window layer's source, in its order.
std::vector<D3D12Display> GetD3D12Displays();
