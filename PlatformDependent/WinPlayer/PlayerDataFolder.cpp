/*
 * Looks for the folder by testing candidate paths on disk, then keeps the absolute result in one
 * heap string until the registered cleanup frees it. GetDataFolder drives the search, anchoring
 * and storing, and GetMonoFolder builds on its answer. The first call fixes that answer, even when
 * nothing was found.
 */
#include "PlatformDependent/WinPlayer/PlayerDataFolder.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/PlayerDataArchive.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <climits>
#include <unistd.h>

namespace
{
TolvaStr* gDataFolder = nullptr;

void FreeDataFolder(void*)
{
    TOLVA_DELETE(gDataFolder, kMemString);
    // Null means not searched yet, so a call after cleanup searches again instead of reading freed
    // memory.
    gDataFolder = nullptr;
}

InitCleanupRegistration gDataFolderRegistration(nullptr, FreeDataFolder);

// The player later makes the data folder the file system's current directory, so a folder
// named relative to the process's working directory is anchored there first.
TolvaStr MakeDataFolderAbsolute(const TolvaStr& folder)
{
    // An empty name means no folder was found and must stay empty, or it would turn into the
    // working directory itself.
    if (folder.empty() || IsAbsoluteFilePath(folder.c_str()))
        return folder;
    char workingDirectory[PATH_MAX];
    if (getcwd(workingDirectory, sizeof(workingDirectory)) == nullptr)
        return folder;
    // With working directory "/games", "Sample_Data" becomes "/games/Sample_Data".
    return AppendPathComponent(TolvaStr(workingDirectory), folder);
}
}

bool IsPlayerDataFolder(const TolvaStr& path)
{
    return FileExists(AppendPathComponent(path, "globalgamemanagers")) ||
           FileExists(AppendPathComponent(path, kPlayerDataArchiveName));
}

TolvaStr FindDataFolder(const TolvaStr& executablePath)
{
    const TolvaStr chosen = GetFirstValueForARGV("datafolder");
    // A named folder that lacks both files is passed over without a message and the search goes
    // on.
    if (!chosen.empty() && IsPlayerDataFolder(chosen))
        return chosen;

    const TolvaStr besideExecutable = StripPathNameExtension(executablePath) + "_Data";
    if (IsPlayerDataFolder(besideExecutable))
        return besideExecutable;

    const TolvaStr executableFolder = DeleteLastPathNameComponent(executablePath);
    for (const char* name : {"DataSource", "Data"})
    {
        const TolvaStr candidate = AppendPathComponent(executableFolder, name);
        if (IsPlayerDataFolder(candidate))
            return candidate;
    }
    return TolvaStr();
}

TolvaStr GetDataFolder()
{
    // The test is on the pointer, not the text, so an empty result is kept too and not searched
    // for again.
    if (gDataFolder == nullptr)
        gDataFolder = TOLVA_NEW(TolvaStr, kMemString)(
            MakeDataFolderAbsolute(FindDataFolder(GetOrCreateVirtualFileSystem().GetApplicationPath())));
    return *gDataFolder;
}

TolvaStr GetMonoFolder()
{
    const TolvaStr monoFolder = AppendPathComponent(GetDataFolder(), "Mono");
    for (const char* name : {"x86_64", "x86"})
    {
        const TolvaStr candidate = AppendPathComponent(monoFolder, name);
        if (DirectoryExists(candidate))
            return candidate;
    }
    // Returned without an existence check, so callers may get a folder that is not there.
    return monoFolder;
}
