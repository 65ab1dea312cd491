// Copying and moving entries across file systems, with rollback when a step fails.

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <algorithm>

namespace
{
// The most bytes held in memory at once while copying, whatever the size of the file.
const uint64_t kCopyPieceSize = 65536;

// Copies the size measured after opening, piece by piece: 150,000 bytes go as 65,536, 65,536 and
// 18,928. Bytes added to the source later are not copied, and a source that ends early gives
// false.
bool CopyBytes(FileSystemEntry& source, FileSystemEntry& target)
{
    FileAccessor reader;
    FileAccessor writer;
    if (!reader.Open(source, kReadPermission) || !writer.Open(target, kWritePermission))
        return false;
    const uint64_t size = source.Size();
    // An empty file is complete once it has been opened for writing and closed; no buffer is
    // needed.
    if (size == 0)
        return writer.Close();

    const uint64_t pieceSize = std::min(size, kCopyPieceSize);
    void* piece = TOLVA_MALLOC(kMemTempAlloc, pieceSize);
    uint64_t total = 0;
    while (total < size)
    {
        uint64_t read = 0;
        // A read of 0 bytes ends the loop as a failure does, or a file that became shorter would
        // keep it running for good.
        if (!reader.Read(std::min(pieceSize, size - total), piece, &read) || read == 0)
            break;
        uint64_t written = 0;
        if (!writer.Write(read, piece, &written) || written != read)
        {
            TOLVA_FREE(kMemTempAlloc, piece);
            return false;
        }
        total += written;
    }
    TOLVA_FREE(kMemTempAlloc, piece);
    // Close comes first so that it runs even after a short copy; its failure counts, since data
    // may be lost at that point.
    return writer.Close() && total == size;
}

// The two errors that mean the handler cannot do the move itself, so copying is worth a try. Any
// other error ends the move.
bool IsCrossDeviceFailure(FileSystemError error)
{
    return error == kFileErrorNotSameDevice || error == kFileErrorNotSupported;
}

void LogCleanupFailure(const FileSystemEntry& source, const FileSystemEntry& target)
{
    ErrorString(Format("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                       source.Path(), target.Path()).c_str());
}

// The backup argument names where the data still is: the kept backup, or the target itself when
// copying back failed.
void LogRollbackFailure(const FileSystemEntry& source, const FileSystemEntry& target, const char* backup)
{
    ErrorString(Format("Error while rolling data back after failed file move operation from '%s' to '%s'. "
                       "Backup is located at '%s'", source.Path(), target.Path(), backup).c_str());
}

// Copies first and removes the source only after the copy succeeded. Failures are reported through
// the source's last error, which is why errors of other entries are carried over to it.
bool MoveByCopying(FileSystemEntry& source, FileSystemEntry& target, uint32_t flags)
{
    if (!source.CopyTo(target, flags))
    {
        if (!target.Delete(true))
            LogCleanupFailure(source, target);
        return false;
    }

    if (source.GetFileSystem()->IsDir(source))
    {
        // Renaming the folder takes its path away in one step, before the slower deletion starts.
        // If the new name is too long, the entry is unbound and counts below as not on the same
        // device.
        FileSystemEntry moved(AddPathNameExtension(TolvaStr(source.Path()), "tmp"));
        bool renamed = false;
        if (source.SharesFileSystemWith(moved))
            renamed = source.GetFileSystem()->Move(source, moved);
        else
            source.SetLastError(kFileErrorNotSameDevice);
        if (!renamed && !IsCrossDeviceFailure(source.GetLastError()))
        {
            if (!target.Delete(true))
                LogCleanupFailure(source, target);
            return false;
        }
        if (!renamed)
            moved = source;
        if (moved.Delete(true))
            return true;
        source.SetLastError(moved.GetLastError());
        // The deletion may have removed part of the folder, so the complete copy at the target is
        // used to restore it.
        if (!target.CopyTo(source, 4))
            LogRollbackFailure(source, target, target.Path());
        return false;
    }

    if (source.Delete(false))
        return true;
    // The source is still there, so the copy is removed to avoid leaving the file in both places.
    if (!target.Delete(false))
        LogCleanupFailure(source, target);
    return false;
}
}

// Folders are copied child by child, with CopyTo calling itself; files go through the handler or
// by bytes. The first child that fails ends the copy, and what was copied until then stays for the
// caller to remove.
bool FileSystemEntry::CopyTo(FileSystemEntry& target, uint32_t flags)
{
    if (m_FileSystem == nullptr || target.m_FileSystem == nullptr)
        return false;
    // Whether anything was deleted is not asked, as the target need not exist.
    if ((flags & kCopyReplaceExisting) != 0)
        target.Delete(true);

    if (m_FileSystem->IsDir(*this))
    {
        target.CreateAsDir();
        dynamic_array<FileEntryInfo> children(kMemTempAlloc);
        uint32_t reserved = 0;
        m_FileSystem->Enumerate(*this, children, false, &reserved, kEnumerateAll);
        for (size_t i = 0; i < children.size(); ++i)
        {
            // Each child is bound anew through the virtual file system, so it may have another
            // handler than its folder. For a target /b/dir, the child /a/dir/x goes to /b/dir/x.
            FileSystemEntry childSource(children[i].path);
            FileSystemEntry childTarget(AppendPathComponent(TolvaStr(target.Path()),
                                                            TolvaStr(LastPathComponentOf(children[i].path))));
            // Children replace what has their name even when the flags of this call do not ask for
            // it.
            if (!childSource.CopyTo(childTarget, kCopyReplaceExisting))
                return false;
        }
        return true;
    }

    // A handler that cannot copy within itself (the memory file system) is copied by bytes.
    if (SharesFileSystemWith(target))
    {
        if (m_FileSystem->CopyTo(*this, target))
            return true;
        if (GetLastError() != kFileErrorNotSupported)
            return false;
    }
    return CopyBytes(*this, target);
}

// Tries the handler's own move first and copies only when that cannot be done. An existing target
// can be set aside meanwhile and put back on failure.
bool FileSystemEntry::Move(FileSystemEntry& target, uint32_t flags)
{
    if (m_FileSystem == nullptr || target.m_FileSystem == nullptr)
        return false;
    if (SharesFileSystemWith(target))
    {
        if (m_FileSystem->Move(*this, target))
            return true;
    }
    else
        m_LastError = kFileErrorNotSameDevice;
    if (!IsCrossDeviceFailure(m_LastError))
        return false;

    FileSystemEntry backup;
    // No backup is made when the target is to be replaced, since CopyTo then deletes it, nor when
    // there is nothing to keep.
    const bool keepBackup = (flags & kMoveKeepBackup) != 0 && (flags & kCopyReplaceExisting) == 0 && target.Exists();
    if (keepBackup)
    {
        backup.Set(AddPathNameExtension(TolvaStr(target.Path()), "bak"));
        // When the target cannot be set aside, the move ends before anything is copied.
        if (!target.MoveWithinFileSystem(backup))
            return false;
        backup.SetFlags(kFileFlagTemporary | kFileFlagDontIndex | 8, kFileFlagTemporary | kFileFlagDontIndex);
    }

    if (!MoveByCopying(*this, target, flags))
    {
        // After a failed copy MoveByCopying has tried to delete the target, which frees the name
        // for the backup.
        if (keepBackup && !backup.MoveWithinFileSystem(target))
            LogRollbackFailure(*this, target, backup.Path());
        return false;
    }
    // Only logged: the source is gone and the data is in place, so the move has succeeded.
    if (keepBackup && !backup.Delete(true))
        ErrorString(Format("Unable to delete backup after file move operation from '%s' to '%s'.",
                           Path(), target.Path()).c_str());
    return true;
}
