#pragma once

#include "External/Win32/Registry.h"
#include "Runtime/Utilities/TolvaString.h"

#include <string>

// Readers of machine facts in the registry. Each key is opened for querying only: in the
// 32-bit view when asked, else in the default view and, failing that, in the 64-bit view.

// A value of type REG_DWORD or REG_BINARY that is exactly 4 bytes long; false otherwise.
bool        ReadRegistryValue4(HKEY root, const WCHAR* keyPath, const WCHAR* valueName, DWORD& value, bool view32);
// From HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE, else the default.
DWORD       ReadRegistryDword(const char* keyPath, const char* valueName, DWORD defaultValue, bool view32);
// REG_SZ or REG_MULTI_SZ of at least 2 bytes without its last unit; REG_EXPAND_SZ expanded (at
// most 2,047 characters); at most 4,096 bytes are read.
bool        ReadRegistryStringValue(HKEY root, const WCHAR* keyPath, const WCHAR* valueName, std::u16string& value, bool view32);
// From HKEY_CURRENT_USER, else HKEY_LOCAL_MACHINE, else HKEY_CLASSES_ROOT, else the default
// (empty for null).
std::u16string ReadRegistryString(const WCHAR* keyPath, const WCHAR* valueName, const WCHAR* defaultValue, bool view32);
TolvaStr    ReadRegistryStringUtf8(const char* keyPath, const char* valueName, const char* defaultValue, bool view32);
