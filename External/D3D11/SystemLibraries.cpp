#include "External/D3D11/SystemLibraries.h"

#include "External/D3D11/D3D11.h"
#include "External/DXGI/SoftwareMachine.h"

#include <cstring>

struct Win32Module;

namespace
{
struct Export
{
    const char* name;
    FARPROC function;
};

struct SystemLibrary
{
    const char* name;
    const Export* exports;
    int exportCount;
};

const Export kDXGIExports[] = {
    {"CreateDXGIFactory", reinterpret_cast<FARPROC>(&CreateDXGIFactory)},
    {"CreateDXGIFactory1", reinterpret_cast<FARPROC>(&CreateDXGIFactory1)},
};
const Export kD3D11Exports[] = {
    {"D3D11CreateDevice", reinterpret_cast<FARPROC>(&D3D11CreateDevice)},
};

const SystemLibrary kLibraries[] = {
    {"dxgi.dll", kDXGIExports, 2},
    {"d3d11.dll", kD3D11Exports, 1},
    {"d3d9.dll", nullptr, 0},
};

bool SameName(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
    {
        const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return false;
    }
    return *a == *b;
}
}

HMODULE LoadSystemLibrary(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const SystemLibrary& library : kLibraries)
    {
        if (SameName(library.name, name))
            return SoftwareMachineHasLibrary(library.name) ? reinterpret_cast<HMODULE>(const_cast<SystemLibrary*>(&library)) : nullptr;
    }
    return nullptr;
}

FARPROC GetSystemProcAddress(HMODULE module, const char* name)
{
    if (module == nullptr || name == nullptr)
        return nullptr;
    const SystemLibrary* library = reinterpret_cast<const SystemLibrary*>(module);
    for (int i = 0; i < library->exportCount; ++i)
    {
        if (std::strcmp(library->exports[i].name, name) == 0)
            return SoftwareMachineHasExport(name) ? library->exports[i].function : nullptr;
    }
    return nullptr;
}
