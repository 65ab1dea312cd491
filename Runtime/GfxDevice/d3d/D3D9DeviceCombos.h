#pragma once

// The combinations of display format, back-buffer format and windowed mode an adapter accepts,
// each with its depth formats and sample counts, and the choice of present parameters from them.

#include "External/D3D9/D3D9.h"

#include <vector>

struct D3D9DeviceCombo
{
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    bool      windowed = false;
    DWORD     presentIntervals = 0;               // the device's PresentationIntervals bits
    std::vector<D3DFORMAT> depthStencilFormats;   // in the order tried
    std::vector<int> sampleCounts;                // 0, then every supported count 2-16 rising
};

struct D3D9DeviceComboList
{
    std::vector<D3D9DeviceCombo> combos;
    D3DFORMAT adapterFormat = D3DFMT_X8R8G8B8;    // the first usable display format
};

// Enumerates the adapter's display formats (modes of at least 512x384) and the combinations they
// allow; false when none exists (or the caps cannot be read).
bool EnumerateD3D9DeviceCombos(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3D9DeviceComboList& list);

// Sets BackBufferFormat, AutoDepthStencilFormat, PresentationInterval, MultiSampleType and
// MultiSampleQuality of params from the best combination for the request; the anti-aliasing is
// first reduced to what fits the graphics memory budget at the render size.
void ChooseD3DPresentParams(const D3D9DeviceComboList& list, int width, int height, D3DFORMAT desktopFormat,
                            bool windowed, int vsyncCount, int antiAliasing, D3DPRESENT_PARAMETERS& params);
