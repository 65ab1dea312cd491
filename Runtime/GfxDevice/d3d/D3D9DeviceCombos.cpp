/*
 * Asks the runtime which display, back-buffer and windowed combinations an adapter accepts, then
 * picks present parameters from that list. Enumeration keeps a combination only if a depth format
 * matches it and always gives it a sample count of 0, so the choice can take the front of both
 * lists without checking. The order of the format tables carries through to the list and decides
 * between equal scores. Choosing makes no runtime calls and needs just the finished list and the
 * request.
 */
#include "Runtime/GfxDevice/d3d/D3D9DeviceCombos.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/d3d/D3D9Utils.h"

#include <algorithm>

namespace
{
// The first of these with a usable mode becomes the list's adapterFormat, so the order is a
// preference.
const D3DFORMAT kDisplayFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
const D3DFORMAT kBackBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                        D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
// Also a preference order: the choice takes the first format that matched, so D24S8 wins wherever
// it is accepted.
const D3DFORMAT kDepthFormats[] = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24X4S4, D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D32};

bool IsDisplayModeFormat(D3DFORMAT format)
{
    // In the D3DFORMAT numbering, 20 to 26 run from R8G8B8 to A4R4G4B4, 30 is X4R4G4B4, 31 is
    // A2B10G10R10 and 35 is A2R10G10B10. The display formats tried above are 22, 24, 23 and 35, so
    // they all pass.
    return (format >= 20 && format <= 26) || format == 30 || format == 31 || format == 35;
}

// Gives the format of the same layout with its unused bits as alpha. Others come back unchanged,
// so an R5G6B5 display still pairs with an R5G6B5 back buffer.
D3DFORMAT WithAlpha(D3DFORMAT format)
{
    switch (format)
    {
        case D3DFMT_X8R8G8B8: return D3DFMT_A8R8G8B8;
        case D3DFMT_X4R4G4B4: return D3DFMT_A4R4G4B4;
        case D3DFMT_X1R5G5B5: return D3DFMT_A1R5G5B5;
        default: return format;
    }
}

bool HasAlpha(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4 ||
           format == D3DFMT_A8R3G3B2 || format == D3DFMT_A2B10G10R10 || format == D3DFMT_A2R10G10B10;
}
}

bool EnumerateD3D9DeviceCombos(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3D9DeviceComboList& list)
{
    // Clearing first means a failed call leaves no combinations from an earlier adapter.
    list = D3D9DeviceComboList();
    std::vector<D3DFORMAT> displayFormats;
    for (D3DFORMAT format : kDisplayFormats)
    {
        const UINT count = d3d->GetAdapterModeCount(adapter, format);
        for (UINT i = 0; i < count; ++i)
        {
            D3DDISPLAYMODE mode;
            if (d3d->EnumAdapterModes(adapter, format, i, &mode) < 0 || mode.Width < 512 || mode.Height < 384 ||
                !IsDisplayModeFormat(mode.Format))
                continue;
            // A format usually has many modes, differing in size and refresh rate; one usable mode
            // is enough to list it, once.
            if (std::find(displayFormats.begin(), displayFormats.end(), mode.Format) == displayFormats.end())
                displayFormats.push_back(mode.Format);
        }
    }
    if (!displayFormats.empty())
        list.adapterFormat = displayFormats.front();

    D3DCAPS9 caps;
    if (d3d->GetDeviceCaps(adapter, type, &caps) < 0)
        return false;
    for (D3DFORMAT display : displayFormats)
    {
        for (D3DFORMAT backBuffer : kBackBufferFormats)
        {
            // Full-screen is tried before windowed, which puts it first in the list for each pair
            // of formats.
            for (bool windowed : {false, true})
            {
                if (d3d->CheckDeviceType(adapter, type, display, backBuffer, windowed) < 0)
                    continue;
                D3D9DeviceCombo combo;
                combo.adapterFormat = display;
                combo.backBufferFormat = backBuffer;
                combo.windowed = windowed;
                combo.presentIntervals = caps.PresentationIntervals;
                for (D3DFORMAT depth : kDepthFormats)
                {
                    // The depth format must first be usable on the adapter at all, and then also
                    // work together with this back-buffer colour format.
                    if (d3d->CheckDeviceFormat(adapter, type, display, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth) >= 0 &&
                        d3d->CheckDepthStencilMatch(adapter, type, display, backBuffer, depth) >= 0)
                        combo.depthStencilFormats.push_back(depth);
                }
                // Dropping the combination here is what lets the choice call front() on its depth
                // formats.
                if (combo.depthStencilFormats.empty())
                    continue;
                // 0 stands for no multisampling and stays in front. The loop starts at 2 because
                // the enumeration value 1 means non-maskable, not a sample count; from 2 to 16
                // value and count agree.
                combo.sampleCounts.push_back(0);
                for (int samples = 2; samples <= 16; ++samples)
                {
                    if (d3d->CheckDeviceMultiSampleType(adapter, type, backBuffer, windowed,
                                                        static_cast<D3DMULTISAMPLE_TYPE>(samples), nullptr) >= 0)
                        combo.sampleCounts.push_back(samples);
                }
                list.combos.push_back(combo);
            }
        }
    }
    return !list.combos.empty();
}

void ChooseD3DPresentParams(const D3D9DeviceComboList& list, int width, int height, D3DFORMAT desktopFormat,
                            bool windowed, int vsyncCount, int antiAliasing, D3DPRESENT_PARAMETERS& params)
{
    const D3D9DeviceCombo* best = nullptr;
    int bestScore = -1;
    for (const D3D9DeviceCombo& combo : list.combos)
    {
        // A window shares the desktop's display mode, so its format must match; full-screen can
        // switch modes, and there a match merely adds a point.
        if (combo.windowed != windowed || (windowed && combo.adapterFormat != desktopFormat))
            continue;
        // On an X8R8G8B8 desktop and display, an A8R8G8B8 back buffer scores 3, A2R10G10B10 scores
        // 2 and X8R8G8B8 scores 1.
        const int score = (combo.adapterFormat == desktopFormat ? 1 : 0) +
                          (combo.backBufferFormat == WithAlpha(combo.adapterFormat) ? 1 : 0) +
                          (HasAlpha(combo.backBufferFormat) ? 1 : 0);
        // The strict comparison keeps the earliest of equal scores, and starting at -1 lets a
        // combination that scores 0 still be chosen.
        if (score > bestScore)
        {
            best = &combo;
            bestScore = score;
        }
    }
    // Set before the fallback returns, so that path also ends without multisampling.
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.MultiSampleQuality = 0;
    if (best == nullptr)
    {
        params.BackBufferFormat = desktopFormat;
        params.AutoDepthStencilFormat = D3DFMT_D16;
        params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
        return;
    }
    params.BackBufferFormat = best->backBufferFormat;
    params.AutoDepthStencilFormat = best->depthStencilFormats.front();

    // Direct3D 9 offers the two-refresh interval only in full-screen mode. If an interval is not
    // supported the chain falls to the next: a count of 2 with just ONE available gives ONE, and 0
    // without IMMEDIATE gives DEFAULT.
    const int vsync = windowed ? std::min(vsyncCount, 1) : vsyncCount;
    if (vsync >= 2 && (best->presentIntervals & D3DPRESENT_INTERVAL_TWO) != 0)
        params.PresentationInterval = D3DPRESENT_INTERVAL_TWO;
    else if (vsync >= 1 && (best->presentIntervals & D3DPRESENT_INTERVAL_ONE) != 0)
        params.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    else if (vsync == 0 && (best->presentIntervals & D3DPRESENT_INTERVAL_IMMEDIATE) != 0)
        params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    else
        params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    // The cost is worked out from the formats chosen above, so they must be set by now; 32-bit
    // formats pass 4 bytes each.
    const int samplesWithinBudget =
        ReduceSampleCountToFitBudget(width, height, GetD3DFormatBits(params.BackBufferFormat) / 8,
                                     GetD3DFormatBits(desktopFormat) / 8,
                                     GetD3DFormatBits(params.AutoDepthStencilFormat) / 8, antiAliasing);
    int samples = best->sampleCounts.front();
    if (samplesWithinBudget >= 2)
    {
        // The counts rise, so the last one that fits is the largest: a limit of 7 over 0, 2, 4, 6,
        // 8 gives 6. A limit below 2 keeps the 0 taken from the front.
        for (int count : best->sampleCounts)
        {
            if (count <= samplesWithinBudget)
                samples = count;
        }
    }
    params.MultiSampleType = SampleCountToD3DMultisample(samples);
}
