#pragma once

// The one Mono runtime of a test process, started from the test data folder the build made with
// the data-folder tool. The runtime cannot start twice in a process, so every test shares it.

#include "Runtime/Mono/LoadMonoAssembly.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <map>
#include <string>

// The test data folder.
inline const char* GetMonoTestDataFolder()
{
    return TOLVA_MONO_TEST_DATA_FOLDER;
}

// Starts the runtime on first call (on the calling thread, which becomes its main thread); true
// when it runs.
inline bool StartMonoTestRuntime()
{
    static const bool started = LoadMonoLibraryFromDataFolder(GetMonoTestDataFolder(), nullptr);
    return started;
}

// The image of an assembly of the test data folder's "Managed", loaded on first use; null when it
// cannot be loaded.
inline MonoImage* GetMonoTestImage(const char* fileName)
{
    static std::map<std::string, MonoImage*> images;
    if (!StartMonoTestRuntime())
        return nullptr;
    const auto found = images.find(fileName);
    if (found != images.end())
        return found->second;
    const TolvaStr managed = AppendPathComponent(GetMonoTestDataFolder(), "Managed");
    MonoAssembly* assembly = LoadMonoAssembly(AppendPathComponent(managed, fileName));
    MonoImage* image = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    images[fileName] = image;
    return image;
}
