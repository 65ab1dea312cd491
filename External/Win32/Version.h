#pragma once

#include "External/Win32/Win32Types.h"

// The operating-system version the Windows-facing code sees. Linux has no Windows version: the
// layer reports the system as Windows 10.0 on the NT platform, and GetVersionExW answers 6.2 as
// the platform does for programs that do not declare themselves compatible with later versions.
// Tests set other versions.

enum : DWORD
{
    VER_PLATFORM_WIN32s         = 0,
    VER_PLATFORM_WIN32_WINDOWS  = 1,
    VER_PLATFORM_WIN32_NT       = 2,
    VER_PLATFORM_WIN32_CE       = 3,
};

struct OSVERSIONINFOEXW
{
    DWORD   dwOSVersionInfoSize;
    DWORD   dwMajorVersion;
    DWORD   dwMinorVersion;
    DWORD   dwBuildNumber;
    DWORD   dwPlatformId;
    WCHAR   szCSDVersion[128];
    WORD    wServicePackMajor;
    WORD    wServicePackMinor;
    WORD    wSuiteMask;
    BYTE    wProductType;
    BYTE    wReserved;
};

enum : DWORD { VER_MINORVERSION = 0x1, VER_MAJORVERSION = 0x2, VER_SERVICEPACKMAJOR = 0x20 };

// The reported version: false when the call is to fail (a test's choice).
BOOL GetVersionExW(OSVERSIONINFOEXW* version);
// Whether the true version is at least the record's major, minor and service-pack major (the
// fields the mask names).
BOOL VerifyVersionInfoW(const OSVERSIONINFOEXW* version, DWORD typeMask);
// Whether the process is a 32-bit one on a 64-bit system: never here.
BOOL IsWow64Process(HANDLE process, BOOL* wow64);

// Sets the true version, and whether GetVersionExW fails or reports the true version below 6.2
// and 6.2 at or above it (as the platform does). Starts as 10.0.0, working.
void SetSystemVersion(DWORD major, DWORD minor, DWORD build, DWORD platform, bool versionCallFails);
