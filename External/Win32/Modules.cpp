#include "External/Win32/Modules.h"

#include "External/Win32/Shell.h"
#include "External/Win32/Touch.h"
#include "External/Win32/Win32Errors.h"
#include "External/Win32/Win32Text.h"
#include "External/Win32/Window.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

struct Win32Module
{
    std::string     name;       // lower case, with its extension
    ModuleResolver  resolver;
    int             loads;
};

namespace
{
Win32Module gProgram = { "", nullptr, 1 };

FARPROC ResolveUser32(const char* name)
{
    if (std::strcmp(name, "SetProcessDPIAware") == 0)
        return reinterpret_cast<FARPROC>(&SetProcessDPIAware);
    if (std::strcmp(name, "RegisterTouchWindow") == 0)
        return reinterpret_cast<FARPROC>(&RegisterTouchWindow);
    if (std::strcmp(name, "GetTouchInputInfo") == 0)
        return reinterpret_cast<FARPROC>(&GetTouchInputInfo);
    if (std::strcmp(name, "CloseTouchInputHandle") == 0)
        return reinterpret_cast<FARPROC>(&CloseTouchInputHandle);
    return nullptr;
}

FARPROC ResolveShell32(const char* name)
{
    if (std::strcmp(name, "DllGetVersion") == 0)
        return reinterpret_cast<FARPROC>(&DllGetVersion);
    return nullptr;
}

struct ModuleTable
{
    std::mutex                  mutex;
    std::vector<Win32Module*>   modules = { new Win32Module{ "user32.dll", &ResolveUser32, 0 },
                                            new Win32Module{ "shell32.dll", &ResolveShell32, 0 } };
};

ModuleTable& Table()
{
    static ModuleTable* table = new ModuleTable();
    return *table;
}

std::string Normalise(const char* name)
{
    std::string normal = name != nullptr ? name : "";
    for (char& c : normal)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    const size_t slash = normal.find_last_of("\\/");
    if (normal.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        normal += ".dll";
    return normal;
}

Win32Module* FindLocked(const std::string& name)
{
    for (Win32Module* module : Table().modules)
    {
        if (module->name == name)
            return module;
    }
    return nullptr;
}
} // namespace

void RegisterModule(const char* name, ModuleResolver resolver)
{
    std::lock_guard<std::mutex> lock(Table().mutex);
    const std::string normal = Normalise(name);
    if (Win32Module* module = FindLocked(normal))
        module->resolver = resolver;
    else
        Table().modules.push_back(new Win32Module{ normal, resolver, 0 });
}

void UnregisterModule(const char* name)
{
    std::lock_guard<std::mutex> lock(Table().mutex);
    Win32Module* module = FindLocked(Normalise(name));
    if (module != nullptr)
        module->resolver = nullptr;
}

HMODULE LoadLibraryA(LPCSTR name)
{
    std::lock_guard<std::mutex> lock(Table().mutex);
    Win32Module* module = FindLocked(Normalise(name));
    if (module == nullptr || module->resolver == nullptr)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++module->loads;
    return module;
}

HMODULE LoadLibraryW(LPCWSTR name)
{
    return LoadLibraryA(WideToUtf8String(name).c_str());
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    if (name == nullptr)
        return &gProgram;
    std::lock_guard<std::mutex> lock(Table().mutex);
    Win32Module* module = FindLocked(Normalise(name));
    if (module == nullptr || module->resolver == nullptr || (module->loads == 0 && module->name != "user32.dll"))
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return module;
}

BOOL FreeLibrary(HMODULE module)
{
    std::lock_guard<std::mutex> lock(Table().mutex);
    if (module == nullptr || module == &gProgram || module->loads <= 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --module->loads;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procedureName)
{
    ModuleResolver resolver = nullptr;
    {
        std::lock_guard<std::mutex> lock(Table().mutex);
        if (module != nullptr && module != &gProgram)
            resolver = module->resolver;
    }
    FARPROC procedure = resolver != nullptr && procedureName != nullptr ? resolver(procedureName) : nullptr;
    if (procedure == nullptr)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return procedure;
}
