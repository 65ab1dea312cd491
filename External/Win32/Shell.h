#pragma once

#include "External/Win32/Guid.h"

// The shell library's version query, served by the layer's "shell32.dll": the shell of this
// layer reports version 6.0 (the version whose window and URL services the layer provides).

struct DLLVERSIONINFO
{
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};

typedef HRESULT (*DllGetVersionFunction)(DLLVERSIONINFO* info);

// S_OK with the version filled; E_INVALIDARG for null or a wrong size field.
const HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
HRESULT DllGetVersion(DLLVERSIONINFO* info);
