#pragma once

// The player data archive: when "data.tolva3d" exists in the data folder, its nodes are served
// in front of the folder itself. An archive file system with the data folder as mount point and
// the local file system become the members of a chain, and the chain becomes the virtual file
// system's default handler: every path no mounted handler accepts is looked up in the archive
// first and on disk second.

#include "Runtime/Utilities/TolvaString.h"

class ArchiveFileSystem;

// The archive's name in the data folder.
extern const char kPlayerDataArchiveName[]; // "data.tolva3d"

// Mounts the archive at archivePath under mountPoint (the data folder). A missing archive is no
// error and changes nothing; a second mount prints "Player data archive is already mounted!",
// an archive that cannot be read "Failed to install Player data archive: <path>!". True when the
// archive is mounted afterwards by this call.
bool MountPlayerDataArchive(const char* mountPoint, const char* archivePath);
// Start-up's call: mounts "data.tolva3d" of the data folder under the data folder itself.
bool MountPlayerDataArchiveOfDataFolder(const TolvaStr& dataFolder);
// Gives the default handler back to the local file system and frees the archive's file system
// and chain (at clean-up, before the virtual file system goes).
void UnmountPlayerDataArchive();
// The archive's file system while it is mounted, else null.
ArchiveFileSystem* GetPlayerDataArchive();
