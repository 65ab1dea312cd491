#pragma once

#include <cstddef>
#include <string>
#include <vector>

// How much video memory the graphics adapter has and which display driver it runs: asked of the
// adapters first, then of the display driver's registry data, else a fixed 64 MB. No DXGI exists
// here: the adapters are a table (empty until a source installs one).

struct VideoAdapterRecord
{
    size_t                      dedicatedVideoMemory;   // bytes, as the adapter describes itself
    size_t                      dedicatedSystemMemory;
    size_t                      sharedSystemMemory;
    std::vector<std::string>    monitors;               // device names of the outputs' monitors
};

// Installs the adapters the probe asks (null: none). The table is copied.
void        SetVideoAdapters(const std::vector<VideoAdapterRecord>* adapters);

// Megabytes, at least answered as 64; source (when given) becomes "DXGI", "registry" or
// "fallback". The monitor is named by its display device name.
unsigned    GetVideoMemorySizeMB(const char* monitorDeviceName, const char** source);
// The sizes of the first adapter with an output on the monitor; false (all 0) without one.
bool        GetVideoMemoryFromDXGI(const char* monitorDeviceName, size_t& dedicatedVideo, size_t& dedicatedSystem, size_t& sharedSystem);
// The memory of the first usable video device of "HARDWARE\DEVICEMAP\VIDEO" in MB; 0 for none.
unsigned    GetVideoMemoryFromRegistry();
// The primary display driver's key, driver name and file version (high and low 32 bits);
// false when something is missing (the key and name may have been stored).
bool        GetDisplayDriverInfo(std::string* registryKey, std::string* driverName, unsigned (&version)[2]);
