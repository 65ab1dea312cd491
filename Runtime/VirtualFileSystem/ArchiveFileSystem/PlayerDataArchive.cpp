/*
 * Keeps the one mounted archive in two file-level pointers that are set and cleared together. A
 * null archive pointer therefore means that nothing is mounted. Mounting opens the archive first
 * and stores the pointers and replaces the default handler only once that has succeeded, so a
 * failed mount leaves them as they were.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/PlayerDataArchive.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

const char kPlayerDataArchiveName[] = "data.tolva3d";

namespace
{
ArchiveFileSystem* g_PlayerDataArchive = nullptr;
HandlerChain* g_PlayerDataChain = nullptr;
}

bool MountPlayerDataArchive(const char* mountPoint, const char* archivePath)
{
    FileSystemEntry archive(archivePath);
    // A missing archive returns before the already-mounted check, so start-up without one prints
    // nothing.
    if (archive.GetFileSystem() == nullptr || !archive.Exists())
        return false;
    if (g_PlayerDataArchive != nullptr)
    {
        printf_console("Player data archive is already mounted!\n");
        return false;
    }
    ArchiveFileSystem* fileSystem = TOLVA_NEW(ArchiveFileSystem, kMemFile)(mountPoint);
    if (!fileSystem->Mount(archivePath))
    {
        printf_console("Failed to install Player data archive: %s!\n", archivePath);
        TOLVA_DELETE(fileSystem, kMemFile);
        return false;
    }
    VirtualFileSystem& vfs = GetOrCreateVirtualFileSystem();
    HandlerChain* chain = TOLVA_NEW(HandlerChain, kMemFile)();
    // The chain asks its latest member first, so the local file system is added before the
    // archive; the reverse order would let loose files hide archived ones.
    chain->AddMember(&vfs.GetLocalFileSystem());
    chain->AddMember(fileSystem);
    g_PlayerDataArchive = fileSystem;
    g_PlayerDataChain = chain;
    vfs.SetDefaultHandler(chain);
    return true;
}

bool MountPlayerDataArchiveOfDataFolder(const TolvaStr& dataFolder)
{
    return MountPlayerDataArchive(dataFolder.c_str(), AppendPathComponent(dataFolder, kPlayerDataArchiveName).c_str());
}

void UnmountPlayerDataArchive()
{
    if (g_PlayerDataArchive == nullptr)
        return;
    // The chain must stop being the default handler before it is deleted, and it goes before the
    // archive it points to.
    if (VirtualFileSystem* vfs = GetVirtualFileSystem())
        vfs->SetDefaultHandler(nullptr);
    TOLVA_DELETE(g_PlayerDataChain, kMemFile);
    TOLVA_DELETE(g_PlayerDataArchive, kMemFile);
    g_PlayerDataChain = nullptr;
    g_PlayerDataArchive = nullptr;
}

ArchiveFileSystem* GetPlayerDataArchive()
{
    return g_PlayerDataArchive;
}
