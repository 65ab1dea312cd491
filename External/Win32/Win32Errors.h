#pragma once

#include "External/Win32/Win32Types.h"

#include <cstddef>

// Error codes, the thread's last error and message formatting.

enum : DWORD
{
    ERROR_SUCCESS                   = 0,
    ERROR_INVALID_FUNCTION          = 1,
    ERROR_FILE_NOT_FOUND            = 2,
    ERROR_PATH_NOT_FOUND            = 3,
    ERROR_ACCESS_DENIED             = 5,
    ERROR_INVALID_HANDLE            = 6,
    ERROR_NOT_ENOUGH_MEMORY         = 8,
    ERROR_OUTOFMEMORY               = 14,
    ERROR_NOT_SUPPORTED             = 50,
    ERROR_INVALID_PARAMETER         = 87,
    ERROR_INSUFFICIENT_BUFFER       = 122,
    ERROR_MOD_NOT_FOUND             = 126,
    ERROR_PROC_NOT_FOUND            = 127,
    ERROR_ALREADY_EXISTS            = 183,
    ERROR_MORE_DATA                 = 234,
    ERROR_NO_MORE_ITEMS             = 259,
    ERROR_MR_MID_NOT_FOUND          = 317,
    ERROR_KEY_DELETED               = 1018,
    ERROR_BADKEY                    = 1010,
    ERROR_CANTWRITE                 = 1013,
    ERROR_INVALID_WINDOW_HANDLE     = 1400,
    ERROR_CLASS_ALREADY_EXISTS      = 1410,
    ERROR_CLASS_DOES_NOT_EXIST      = 1411,
    ERROR_CLASS_HAS_WINDOWS         = 1412,
    ERROR_DEVICE_NOT_CONNECTED      = 1167,
    ERROR_IO_INCOMPLETE             = 996,
    ERROR_IO_PENDING                = 997,
    ERROR_TIMEOUT                   = 1460,
};

DWORD   GetLastError();                     // the calling thread's last error
void    SetLastError(DWORD code);           // sets it

enum : DWORD
{
    FORMAT_MESSAGE_ALLOCATE_BUFFER  = 0x00000100,
    FORMAT_MESSAGE_IGNORE_INSERTS   = 0x00000200,
    FORMAT_MESSAGE_FROM_STRING      = 0x00000400,
    FORMAT_MESSAGE_FROM_SYSTEM      = 0x00001000,
    FORMAT_MESSAGE_ARGUMENT_ARRAY   = 0x00002000,
};

// The system's text for an error code ("" when it has none), in US English; it ends with a
// line break as the system's texts do.
const char* GetSystemErrorText(DWORD code);

// Formats a system message (FROM_SYSTEM) or a string with inserts (FROM_STRING with
// ARGUMENT_ARRAY: %n, %n!s!, %n!u!, %n!d!, %n!x!, %n!#x!, %%, %n for n in 1..99, arguments as
// an array of ULONG_PTR, strings as LPCWSTR). Writes at most size units with the terminator into
// buffer, or with ALLOCATE_BUFFER stores a LocalAlloc'ed buffer (size is then the least) in
// *(LPWSTR*)buffer. Returns the units written without the terminator; 0 with the last error set
// on failure (ERROR_MR_MID_NOT_FOUND for an unknown code, ERROR_INSUFFICIENT_BUFFER).
DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId,
                     LPWSTR buffer, DWORD size, const ULONG_PTR* arguments);

void*   LocalAlloc(UINT flags, size_t bytes);   // zeroed heap block (flags ignored)
void*   LocalFree(void* block);                 // frees it; returns null
