#pragma once

// Loads the Mono runtime library at start-up, binds every entry point the engine calls by name
// into the process-wide table (MonoFunctions.h) and starts the runtime; releases it at shutdown.
// Main thread only, before any engine thread exists and after all have stopped.

#include "Runtime/Utilities/TolvaString.h"

#include <vector>

// Receives each finished report of the loader (one line of text, no line end).
typedef void (*MonoLoaderReportFunction)(const char* text);

// Routes the loader's reports; null restores the default, which writes them to the console.
void SetMonoLoaderReportFunction(MonoLoaderReportFunction report);

// Loads the library at libraryPath (made absolute; loaded with its own dependencies bound at
// once), binds every entry point and starts the runtime with the assembly folders, the
// configuration folder, the process's arguments and the debugger flag. The log file is not used.
// False after reporting why: the library cannot be loaded, entry points are missing (each one
// reported, in table order) or the runtime refused to start; the library is then released.
bool LoadMonoLibrary(const std::vector<TolvaStr>& assemblyFolders, const TolvaStr& configFolder,
                     const TolvaStr& libraryPath, const char* logFile, bool debuggerFlag);

// LoadMonoLibrary with the data folder's layout: assemblies from "Managed" then "Mono", the
// configuration in "Mono/etc", the library "Mono/mono.dll"; the debugger flag is false.
bool LoadMonoLibraryFromDataFolder(const TolvaStr& dataFolder, const char* logFile);

// Clears the table; the library of a started runtime stays mapped, since the runtime's own threads
// run on until the process ends. Nothing more when none is loaded.
void UnloadMonoLibrary();

// Whether a library is loaded with every entry point bound.
bool IsMonoLibraryLoaded();
