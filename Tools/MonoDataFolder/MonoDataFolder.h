#pragma once

// Makes the scripting part of a player data folder: "<data>/Mono" with the engine's additions
// library (as "mono.dll"), the runtime library it links and the runtime's configuration under
// "etc", and "<data>/Managed" with the class library and the given assemblies (each with its
// ".mdb" debug symbols when present), and the given native plug-ins in "Mono". Standalone: uses
// only the standard library.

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

// Creates or refreshes the folders; false (with the reason in error) when a source is missing or
// a file cannot be written.
bool MakeMonoDataFolder(const std::string& dataFolder, const MonoDataFolderSources& sources, std::string& error);
