#pragma once

#include "External/Win32/Version.h"
#include "Runtime/Utilities/TolvaString.h"

// Machine facts, read from /proc, /sys, the environment and the layer's registry and version.
// Texts are UTF-8. Cached results are filled once, safely from any thread.

namespace systeminfo
{
int         GetProcessorCount();            // online processors, at least 1
int         GetPhysicalCoreCount();         // distinct cores, 1 to 64
int         GetPhysicalMemoryMegabytes();   // rounded up
int         GetProcessPrivateMegabytes();   // private resident bytes, rounded up
int         GetLoadedModulesMegabytes();    // the loaded objects' segment sizes, rounded up
int         GetSystemLanguage();            // the engine's system-language code; 42 for others
int         GetProcessorFrequencyMHz();     // "~MHz" of the processor key, 0 without
TolvaStr    GetProcessorName();             // "ProcessorNameString", whitespace-normalised; "Unknown" without
// The operating system in the Windows text's layout "<name> <service pack> (<major>.<minor>.<build>)"
// with " 64bit" on a 64-bit system: here the distribution's name (os-release's PRETTY_NAME, else
// NAME, else the kernel's name), no service pack and the kernel release's numbers; "Unknown
// Windows version" when no version can be had.
TolvaStr    GetOperatingSystemName();
TolvaStr    GetDeviceName();                // the host name; "." when empty
TolvaStr    GetDeviceModel();               // "<processor name> (<memory> MB)"
TolvaStr    GetLocalAppDataLowFolder();     // $XDG_DATA_HOME, else ~/.local/share; "/" separators
TolvaStr    GetTemporaryFolder();           // $TMPDIR, else /tmp; ends with "/"
bool        GetOSVersionInfo(OSVERSIONINFOEXW& version);
bool        IsVersionOrGreater(DWORD major, DWORD minor, WORD servicePackMajor);
int         GetOSVersionNumber();           // major * 100 + minor * 10; -1 on failure

// The pieces, for tests.
int         SystemLanguageFromPrimaryLanguage(int primaryLanguage); // LANG_* to the engine's code
int         PrimaryLanguageFromLocale(const char* locale);          // "pt_BR.UTF-8" -> LANG_PORTUGUESE; 0 for unknown
TolvaStr    NormaliseProcessorName(const char* name);
TolvaStr    FormatOperatingSystemName(const OSVERSIONINFOEXW& version, bool wow64);     // the Windows product names
TolvaStr    FormatMachineOperatingSystemName(const char* osRelease, const char* systemName, const char* kernelRelease,
                                             const char* machine);
// Where GetOperatingSystemName reads the system: this machine (the start), or the platform layer's
// Windows version record with the Windows product names (tests set the record).
enum OperatingSystemSource { kMachineOperatingSystem, kWindowsVersionRecord };
void        SetOperatingSystemSource(OperatingSystemSource source);
// Seeds the machine root's processor key from a /proc/cpuinfo text: "model name" as
// ProcessorNameString and "cpu MHz" as ~MHz. Done once on first use with the system's file
// unless a seed came first.
void        SeedProcessorKey(const char* cpuinfoText);
// Forgets the cached results (tests).
void        ResetCachedResults();
} // namespace systeminfo
