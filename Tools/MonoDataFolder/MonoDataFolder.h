#pragma once

// Makes the scripting part of a player data folder: "<data>/Mono" with the engine's additions
// library (as "mono.dll"), the runtime library it links and the runtime's configuration under
// "etc", "<data>/Managed" with the class library and the given assemblies (each with its ".mdb"
// debug symbols when present), the given native plug-ins in "Mono", and "<data>/lib" with every
// native library of the runtime that the configuration maps a class-library import to. Standalone:
// uses only the standard library.

#include <string>
#include <vector>

struct MonoDataFolderSources
{
    std::string              additionsLibrary;   // the engine's additions library file
    std::string              runtimeLibrary;     // the runtime library file the additions link
    std::string              runtimeLibraryName; // the name the additions look for beside them
    std::string              classLibraryFolder; // folder holding "mscorlib.dll" and its companions
    std::string              configFolder;       // folder holding the runtime's "config" (may be empty)
    std::vector<std::string> assemblies;         // assembly files to place in "Managed"
    std::vector<std::string> nativeLibraries;    // native plug-ins to place in "Mono"
    bool                     linkSystemFiles = true; // link rather than copy the runtime's own files
};

// The runtime's own native libraries a configuration's "dllmap" entries send imports to on this
// system: the file names of the targets under "$mono_libdir/" whose "os" admits Linux, each once,
// in the order of the configuration.
std::vector<std::string> MappedRuntimeLibraries(const std::string& configText);

// Creates or refreshes the folders; false (with the reason in error) when a source is missing or
// a file cannot be written.
bool MakeMonoDataFolder(const std::string& dataFolder, const MonoDataFolderSources& sources, std::string& error);
