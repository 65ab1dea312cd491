#include "External/Win32/Shell.h"

HRESULT DllGetVersion(DLLVERSIONINFO* info)
{
    if (info == nullptr || info->cbSize != sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 0;
    info->dwPlatformID = 2;     // the NT platform
    return S_OK;
}
