#pragma once

#include "External/Win32/Win32Types.h"

// Device files and events: CreateFileW opens the HID devices of HidDeviceNodes.h by path (other
// paths fail with ERROR_FILE_NOT_FOUND: the engine's own files use the POSIX calls). Reads never
// block: an overlapped read that finds no report waits as pending until GetOverlappedResult
// finds one.

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

enum : DWORD
{
    GENERIC_READ            = 0x80000000,
    GENERIC_WRITE           = 0x40000000,
    FILE_SHARE_READ         = 0x00000001,
    FILE_SHARE_WRITE        = 0x00000002,
    FILE_SHARE_DELETE       = 0x00000004,
    OPEN_EXISTING           = 3,
    FILE_FLAG_OVERLAPPED    = 0x40000000,
};

struct OVERLAPPED
{
    ULONG_PTR   Internal;           // the status of the read
    ULONG_PTR   InternalHigh;       // the bytes it transferred
    DWORD       Offset;
    DWORD       OffsetHigh;
    HANDLE      hEvent;
};

// A device handle, or INVALID_HANDLE_VALUE with the node's open error.
HANDLE  CreateFileW(LPCWSTR path, DWORD access, DWORD share, void* security, DWORD disposition, DWORD flags,
                    HANDLE templateFile);
// One input report into the buffer. Without FILE_FLAG_OVERLAPPED it fails with ERROR_IO_PENDING
// only when an overlapped record is given. Failure: ERROR_IO_PENDING (the read waits),
// ERROR_DEVICE_NOT_CONNECTED, ERROR_INVALID_HANDLE. The buffer must stay while a read waits.
BOOL    ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* bytesRead, OVERLAPPED* overlapped);
// The result of the overlapped read: ERROR_IO_INCOMPLETE while it waits (wait is not supported
// here and acts as no wait), ERROR_DEVICE_NOT_CONNECTED when the device went away.
BOOL    GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* bytes, BOOL wait);
BOOL    CancelIo(HANDLE file);                              // drops a waiting read
// An event object (nothing here waits on it); the name is ignored.
HANDLE  CreateEventW(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL    SetEvent(HANDLE event);
BOOL    CloseHandle(HANDLE object);                         // device files and events

class HidDeviceNode;
// The node an open device file reads, or null for other handles.
HidDeviceNode* GetDeviceFileNode(HANDLE file);
