/*
 * Opens the Mono library with dlopen, resolves the engine's table of entry points from it and
 * starts the runtime through that table. The steps depend on each other in that order, and a
 * failure after the open closes the library again. The library handle and the report function are
 * process-wide state without a lock.
 */
#include "Runtime/Mono/LoadMonoLibrary.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
void* gMonoLibraryHandle = nullptr;
MonoLoaderReportFunction gReport = nullptr;

void Report(const char* text)
{
    if (gReport != nullptr)
        gReport(text);
    else
        printf_console("%s\n", text);
}

void ReportMissingFunction(const char* name)
{
    const TolvaStr text = TolvaStr("mono: function ") + name + " not found";
    Report(text.c_str());
}

// Clearing the handle makes a second call do nothing.
void ReleaseLibrary()
{
    if (gMonoLibraryHandle != nullptr)
        dlclose(gMonoLibraryHandle);
    gMonoLibraryHandle = nullptr;
}

// The process's arguments as the runtime's argc/argv: the NUL-separated UTF-8 words of the
// process command line, kept whole whatever their length.
std::vector<std::string> ReadProcessArguments()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    // "game\0-batch\0" gives "game" (0 to 4) and "-batch" (5 to 11); start then becomes 12, the
    // size, and the loop ends without an extra empty word. Two NULs in a row do give an empty
    // argument, as the command line had one.
    while (start < all.size())
    {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}
}

void SetMonoLoaderReportFunction(MonoLoaderReportFunction report)
{
    gReport = report;
}

bool LoadMonoLibrary(const std::vector<TolvaStr>& assemblyFolders, const TolvaStr& configFolder,
                     const TolvaStr& libraryPath, const char*, bool debuggerFlag)
{
    // An absolute path: the loader never searches the current directory or the library path.
    // Global: the runtime's own native libraries, loaded by it later, bind to its entry points
    // by name.
    const TolvaStr absolutePath = MakeAbsolutePath(libraryPath);
    // Cleared so that the number reported below cannot be left over from an earlier call.
    errno = 0;
    // A failed open leaves a runtime already loaded in place.
    void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (handle == nullptr)
    {
        // Saved before dlerror and the formatting, which may change errno.
        const int error = errno;
        const char* reason = dlerror();
        const TolvaStr text = Format("Unable to load mono library from \"%s\" (error = %d).", libraryPath.c_str(), error);
        Report(text.c_str());
        if (reason != nullptr)
            printf_console("%s\n", reason);
        return false;
    }
    gMonoLibraryHandle = handle;

    if (!ResolveMonoFunctions(gMonoLibraryHandle, ReportMissingFunction))
    {
        ReleaseLibrary();
        return false;
    }

    const std::vector<std::string> arguments = ReadProcessArguments();
    // The pointers borrow the strings in arguments, which must not change or go away while argv is
    // in use.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    // The closing null follows the argv convention and is not counted: two arguments make three
    // entries, with argc 2.
    argv.push_back(nullptr);

    if (!InitializeScriptingRuntime(assemblyFolders, configFolder, static_cast<int>(arguments.size()), argv.data(),
                                    debuggerFlag))
    {
        Report("mono: initialization failed");
        ReleaseLibrary();
        return false;
    }
    return true;
}

bool LoadMonoLibraryFromDataFolder(const TolvaStr& dataFolder, const char* logFile)
{
    const TolvaStr monoFolder = AppendPathComponent(dataFolder, "Mono");
    const std::vector<TolvaStr> assemblyFolders = {AppendPathComponent(dataFolder, "Managed"), monoFolder};
    // The configuration and the library come from the same "Mono" folder, which is also the second
    // place for assemblies.
    return LoadMonoLibrary(assemblyFolders, monoFolder + "/etc", monoFolder + "/mono.dll", logFile, false);
}

void UnloadMonoLibrary()
{
    ClearMonoFunctions();
    ReleaseLibrary();
}

// Both halves are needed: a handle alone does not show that the entry points were bound.
bool IsMonoLibraryLoaded()
{
    return gMonoLibraryHandle != nullptr && AreMonoFunctionsResolved();
}
