#pragma once

// The simulated Direct3D 9 hardware: one profile per adapter (identity, driver version,
// capabilities, the formats it accepts per usage, its display modes and sample counts), and a
// script of device losses. A machine is set before the first device is made; a device reads its
// adapter's profile and the loss script when it is created.

#include "External/D3D9/D3D9.h"

#include <cstdint>
#include <string>
#include <vector>

struct SoftwareD3D9FormatSupport
{
    D3DFORMAT       format;
    DWORD           usage;          // 0 for plain textures; the check passes when its usage bits are all here
    D3DRESOURCETYPE resourceType;
};

struct SoftwareD3D9AdapterProfile
{
    std::string description = "Software Direct3D 9 Adapter";
    std::string driver = "tolvad3d9.dll";
    DWORD vendorId = 0x10DE;
    DWORD deviceId = 0x0001;
    DWORD driverVersionHigh = 0x0006000E;   // 6.14
    DWORD driverVersionLow = 0x000A23BC;    // 10.9148
    D3DCAPS9 caps = {};
    std::vector<SoftwareD3D9FormatSupport> formats;
    std::vector<D3DDISPLAYMODE> modes;      // the display modes, the current (desktop) one first
    UINT  maxSamples = 8;                   // multisample types 2..maxSamples pass the check
};

const uint64_t kDrawTicks = 1000;
const uint64_t kClearTicks = 300;

struct SoftwareD3D9Machine
{
    std::vector<SoftwareD3D9AdapterProfile> adapters;
    bool referenceRasterizer = true;        // whether D3DDEVTYPE_REF devices can be made
    // Device loss: the Present with this index (0-based, counted per device) returns the result
    // below and loses the device; TestCooperativeLevel then answers the script in order (the last
    // entry repeats), and the first resetsFailing Reset calls return D3DERR_DEVICELOST.
    int     lossAtPresent = -1;
    HRESULT lossResult = D3DERR_DEVICELOST;
    std::vector<HRESULT> cooperativeScript = {D3DERR_DEVICENOTRESET};
    int     resetsFailing = 0;
    // Polls of a query's data that answer S_FALSE before it reads as done.
    int     queryPendingPolls = 0;
    // Timestamp queries: the GPU clock's rate; it advances kDrawTicks a draw and kClearTicks a clear.
    bool    timestampQueries = true;
    uint64_t timestampFrequency = 100000000;
};

// A capable adapter: shader model 3.0, every format of the back ends, modes from 640x480 to
// 1920x1080 in X8R8G8B8 with 1024x768 current.
SoftwareD3D9AdapterProfile MakeDefaultD3D9AdapterProfile();

const SoftwareD3D9Machine& GetSoftwareD3D9Machine();
void SetSoftwareD3D9Machine(const SoftwareD3D9Machine& machine);
// The machine a profile name gives: "default", "pre-geforce6-9147" and "pre-geforce6-9148" (a
// shader model 2.0 NVIDIA part at those driver builds), "ati-resz", "perfhud" (a second adapter
// described as "NVIDIA PerfHUD"), "lose-at-frame-3" (Present 3 loses the
// device, the next poll reports it ready for reset); false for an unknown name.
bool GetSoftwareD3D9MachineProfile(const std::string& name, SoftwareD3D9Machine& machine);
