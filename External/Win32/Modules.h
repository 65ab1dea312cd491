#pragma once

#include "External/Win32/Win32Types.h"

// Run-time libraries by name. There are no system libraries here: a name loads when a module of
// that name was registered (the layer registers "user32.dll"; tests register fakes); any other
// name fails with ERROR_MOD_NOT_FOUND, which is what callers already handle for a missing
// library. Names compare without regard to ASCII case, ".dll" is added to a name without an
// extension, and a registered module stays loaded until its last FreeLibrary.

// Finds a procedure of a registered module by name; null when it has none.
typedef FARPROC (*ModuleResolver)(const char* procedureName);

void        RegisterModule(const char* name, ModuleResolver resolver);
void        UnregisterModule(const char* name);

HMODULE     LoadLibraryA(LPCSTR name);
HMODULE     LoadLibraryW(LPCWSTR name);
HMODULE     GetModuleHandleA(LPCSTR name);              // a loaded module, without loading; null names the program
BOOL        FreeLibrary(HMODULE module);
FARPROC     GetProcAddress(HMODULE module, LPCSTR procedureName);   // null with ERROR_PROC_NOT_FOUND
