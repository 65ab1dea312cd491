/*
 * Builds the named machine profiles and holds the one machine the process uses. The first read
 * picks a profile from the environment unless SetSoftwareGraphicsMachine has already installed
 * one, and later reads return that same machine. The library and export queries go through the
 * same getter, so they can trigger that choice too. A mutex covers the choice and the replacement.
 */
#include "External/DXGI/SoftwareMachine.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace
{
const size_t kMB = 1024 * 1024;

// Memory sizes come in megabytes and are stored in bytes: 512 becomes 536870912. Fields not set
// here keep the defaults of SoftwareAdapterProfile, such as one output and no tiled resources.
SoftwareAdapterProfile MakeAdapter(const char16_t* description, UINT vendor, UINT device, size_t videoMB, size_t sharedMB,
                                   DWORD luidLow, UINT maxLevel)
{
    SoftwareAdapterProfile adapter;
    adapter.description = description;
    adapter.vendorId = vendor;
    adapter.deviceId = device;
    adapter.dedicatedVideoMemory = videoMB * kMB;
    adapter.sharedSystemMemory = sharedMB * kMB;
    adapter.luid = {luidLow, 0};
    adapter.maxFeatureLevel = maxLevel;
    return adapter;
}

SoftwareAdapterProfile MakeSoftwareRasterizer()
{
    SoftwareAdapterProfile adapter = MakeAdapter(u"Tolva Software Rasterizer", 0x1414, 0x8C, 0, 256, 0x5000, 0xB000);
    // Overrides the default of one output, so the rasterizer has no display attached.
    adapter.outputCount = 0;
    return adapter;
}

// Guards gMachineChosen and gMachine, which change together.
std::mutex gMachineMutex;
bool gMachineChosen = false;
SoftwareGraphicsMachine gMachine;

// The caller must hold gMachineMutex; it is not recursive, so locking it again here would
// deadlock.
void ChooseMachineLocked()
{
    if (gMachineChosen)
        return;
    gMachineChosen = true;
    const char* name = std::getenv("TOLVA_GRAPHICS_MACHINE");
    // A variable that is set but empty counts as unset and picks "default" without a log line.
    const std::string wanted = name != nullptr && name[0] != '\0' ? name : "default";
    if (!GetSoftwareGraphicsMachineProfile(wanted, gMachine))
    {
        printf_console("Software graphics: no machine profile \"%s\"; using \"default\"\n", wanted.c_str());
        // The failed call left gMachine untouched, so this one fills it completely.
        GetSoftwareGraphicsMachineProfile("default", gMachine);
    }
}

bool Contains(const std::vector<std::string>& names, const char* name)
{
    // Exact, case-sensitive comparison: "D3D9.dll" does not match the listed "d3d9.dll".
    return std::find(names.begin(), names.end(), name) != names.end();
}
}

bool GetSoftwareGraphicsMachineProfile(const std::string& name, SoftwareGraphicsMachine& machine)
{
    // Built in a local and copied out at the end, so an unknown name leaves the caller's machine
    // as it was.
    SoftwareGraphicsMachine result;
    result.softwareRasterizer = MakeSoftwareRasterizer();
    // The software runtime has no Direct3D 9 layer yet.
    result.absentLibraries.push_back("d3d9.dll");
    if (name == "default")
        result.adapters.push_back(MakeAdapter(u"Tolva Software GPU", 0x10DE, 0x1C82, 512, 2048, 0x1000, 0xB000));
    else if (name == "level-9-3")
        result.adapters.push_back(MakeAdapter(u"Qualcomm Adreno 320", 0x4D4F4351, 0x0320, 0, 1024, 0x1100, 0x9300));
    else if (name == "level-10-1")
        result.adapters.push_back(MakeAdapter(u"Tolva Software GPU 10.1", 0x1002, 0x9440, 256, 1024, 0x1200, 0xA100));
    else if (name == "two-adapters")
    {
        result.adapters.push_back(MakeAdapter(u"Tolva Software GPU", 0x10DE, 0x1C82, 512, 2048, 0x1000, 0xB000));
        result.adapters.push_back(MakeAdapter(u"Tolva Headset GPU", 0x8086, 0x5912, 1024, 2048, 0x2000, 0xB000));
    }
    else if (name == "small-memory")
        result.adapters.push_back(MakeAdapter(u"Tolva Shared-Memory GPU", 0x8086, 0x0166, 0, 96, 0x1300, 0xB000));
    else if (name == "tiled-resources")
    {
        result.adapters.push_back(MakeAdapter(u"Tolva Software GPU", 0x10DE, 0x1C82, 512, 2048, 0x1000, 0xB000));
        result.adapters.back().tiledResourcesTier = 2;
    }
    else if (name == "stereo")
    {
        result.adapters.push_back(MakeAdapter(u"Tolva Software GPU", 0x10DE, 0x1C82, 512, 2048, 0x1000, 0xB000));
        result.windowedStereo = true;
    }
    else if (name != "no-hardware")
        return false;
    machine = result;
    return true;
}

// Returns a reference to the shared machine, not a copy: a later SetSoftwareGraphicsMachine
// changes what it shows.
const SoftwareGraphicsMachine& GetSoftwareGraphicsMachine()
{
    std::lock_guard<std::mutex> lock(gMachineMutex);
    ChooseMachineLocked();
    return gMachine;
}

void SetSoftwareGraphicsMachine(const SoftwareGraphicsMachine& machine)
{
    std::lock_guard<std::mutex> lock(gMachineMutex);
    // Marks the choice as made, so a later first read does not replace this machine with the
    // environment's.
    gMachineChosen = true;
    gMachine = machine;
}

bool SoftwareMachineHasLibrary(const char* library)
{
    // The lists name what is missing, so a library or export that is not listed counts as present.
    return !Contains(GetSoftwareGraphicsMachine().absentLibraries, library);
}

bool SoftwareMachineHasExport(const char* exportName)
{
    // Looks at the export list alone; whether the library holding the export is present is a
    // separate question.
    return !Contains(GetSoftwareGraphicsMachine().absentExports, exportName);
}
