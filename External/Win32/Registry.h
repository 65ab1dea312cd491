#pragma once

#include "External/Win32/Win32Errors.h"

// The registry: a tree of keys with typed byte values under the roots HKEY_CURRENT_USER,
// HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT. Key and value names compare without regard to ASCII
// case and keep the case they were made with. The current user's "Software" keys are kept in
// files under the store root, one file per unit "Software\<company>\<product>" (or
// "Software\<company>" for values and keys directly below it). Every call reads the units it
// touches again, so that it sees what other processes wrote; every change takes the store's
// advisory lock (flock), reads the unit again, rewrites it whole through a temporary file and a
// rename, and puts the unit back as its file holds it when the write fails. Temporary files of
// processes that are gone are removed. The machine and classes roots are read-only
// and live in memory (seeded at start from the system's facts, or by tests). Every call is
// thread-safe. The calls return an error code (ERROR_SUCCESS on success).

#define HKEY_CLASSES_ROOT   (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER   (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE  (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))

typedef DWORD REGSAM;

enum : DWORD
{
    REG_NONE        = 0,
    REG_SZ          = 1,
    REG_EXPAND_SZ   = 2,
    REG_BINARY      = 3,
    REG_DWORD       = 4,
    REG_MULTI_SZ    = 7,
    REG_QWORD       = 11,
};

enum : REGSAM
{
    KEY_QUERY_VALUE     = 0x0001,
    KEY_SET_VALUE       = 0x0002,
    KEY_CREATE_SUB_KEY  = 0x0004,
    KEY_WOW64_64KEY     = 0x0100,
    KEY_WOW64_32KEY     = 0x0200,
    KEY_READ            = 0x20019,
    KEY_WRITE           = 0x20006,
    KEY_ALL_ACCESS      = 0xF003F,
};

// Opens an existing key below root (null or "" opens root again); ERROR_FILE_NOT_FOUND when it
// does not exist. The view flags are accepted: there is one view here.
LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegOpenKeyExA(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
// Opens the key, creating the missing keys of the path; ERROR_ACCESS_DENIED below a read-only root.
LONG RegCreateKeyW(HKEY root, LPCWSTR subKey, HKEY* result);
LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     const void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);

// Reads a value (null or "" names the key's default value). With data null only *type and
// *size are filled; with *size too small *size gets the needed size and ERROR_MORE_DATA comes
// back. The A form returns REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ data as UTF-8.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Stores a value; the A form stores string types given in UTF-8 as UTF-16.
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
LONG RegDeleteValueA(HKEY key, LPCSTR name);
// Enumerates the values of a key by index: name (units with terminator in *nameSize), type, data.
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameSize, DWORD* reserved, DWORD* type, BYTE* data,
                   DWORD* dataSize);
// Deletes a key with every key and value below it.
LONG SHDeleteKeyW(HKEY root, LPCWSTR subKey);
LONG SHDeleteKeyA(HKEY root, LPCSTR subKey);

// The folder of the current user's registry files: $XDG_CONFIG_HOME/tolva/registry, else
// ~/.config/tolva/registry, unless set.
const char* GetRegistryStoreRoot();
// Points the store at another folder and drops the current user's keys in memory; they are read
// again from the new folder on next use. Tests use a temporary folder.
void SetRegistryStoreRoot(const char* folder);
// Tests: every later save stops after that many bytes and leaves its temporary file behind, as a
// crash in mid-write would; -1 ends it.
void SetRegistryWriteLimit(long bytes);
// Puts a value into a read-only root (HKLM or HKCR), creating its keys: the start-up seeding and
// tests use it. Returns ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for another root.
LONG SeedRegistryValue(HKEY root, LPCWSTR subKey, LPCWSTR name, DWORD type, const BYTE* data, DWORD size);
// Empties a read-only root.
void ClearSeededRegistry(HKEY root);
