#pragma once

// The simulated graphics hardware the software runtime reports: its adapters with their
// identities, memory and highest feature level, the software rasteriser, and which system
// libraries and entry points the machine has. A machine is chosen once, by the environment
// variable TOLVA_GRAPHICS_MACHINE naming one of the profiles below (none: "default"), and may be
// replaced before the first device is made.

#include "External/DXGI/DXGI.h"

#include <cstddef>
#include <string>
#include <vector>

struct SoftwareAdapterProfile
{
    std::u16string description;
    UINT   vendorId = 0;
    UINT   deviceId = 0;
    size_t dedicatedVideoMemory = 0;
    size_t dedicatedSystemMemory = 0;
    size_t sharedSystemMemory = 0;
    LUID   luid = {0, 0};
    int    outputCount = 1;
    UINT   maxFeatureLevel = 0xB000;      // the highest level its devices reach (native code)
    bool   deviceCreationFails = false;   // the driver refuses every device
    bool   outputMergerLogicOp = true;    // logic operations in blending
    int    tiledResourcesTier = 0;
    UINT   maxSampleCount = 8;            // the most samples a render target may have (8 from 10.1)
};

struct SoftwareGraphicsMachine
{
    std::vector<SoftwareAdapterProfile> adapters;
    SoftwareAdapterProfile   softwareRasterizer;   // what the WARP driver type gives
    bool windowedStereo = false;
    bool hasFactory2 = true;
    std::vector<std::string> absentLibraries;      // e.g. "d3d9.dll"
    std::vector<std::string> absentExports;        // e.g. "CreateDXGIFactory1"
};

// The machine in use: on first call the one the environment names ("default" when it names
// none or an unknown one, which is logged).
const SoftwareGraphicsMachine& GetSoftwareGraphicsMachine();
void SetSoftwareGraphicsMachine(const SoftwareGraphicsMachine& machine);
// A named profile: "default" (one 11.0 adapter with 512 MB), "level-9-3" (an "Adreno 320"
// reaching 9.3), "level-10-1", "two-adapters", "small-memory" (no dedicated memory),
// "tiled-resources" (the default adapter with tiled resources, tier 2), "stereo" (the default
// adapter, windowed stereo enabled), "no-hardware" (no adapter at all); false for an unknown name.
bool GetSoftwareGraphicsMachineProfile(const std::string& name, SoftwareGraphicsMachine& machine);

// Whether the machine has the system library and, in it, the entry point.
bool SoftwareMachineHasLibrary(const char* library);
bool SoftwareMachineHasExport(const char* exportName);

// The machine's profile behind an adapter of this runtime; null for anything else.
const SoftwareAdapterProfile* GetSoftwareAdapterProfile(IDXGIAdapter* adapter);
// A new adapter object (one reference) of a profile, under a new factory.
IDXGIAdapter* CreateSoftwareAdapter(const SoftwareAdapterProfile& profile);
