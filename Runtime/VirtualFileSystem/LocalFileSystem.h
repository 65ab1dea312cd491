#pragma once

// The disk, through POSIX calls. Open files take an advisory lock (shared for reading,
// exclusive otherwise), so "locked" means another open file of this or another process holds
// one. Every failure records the system's error text as the thread's last file-system error.

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class LocalFileSystem : public FileSystemHandler
{
public:
    bool     IsAbsolutePath(const char* path) const override;
    TolvaStr ToAbsolutePath(const char* path) const override;
    bool     Exists(const char* path) const override;
    bool     IsDir(const char* path) const override;
    bool     IsLocked(const char* path) const override;
    uint64_t Size(const char* path) const override;
    bool     CreateAsFile(const char* path) override;
    bool     CreateAsDir(const char* path) override;
    bool     CreateAsPrivateDir(const char* path) override;
    bool     Delete(const char* path, bool recursive) override;
    bool     SetAttributeFlags(const char* path, uint32_t mask, uint32_t value) override;
    bool     Move(const char* from, const char* to, int options) override;
    bool     Enumerate(const char* path, dynamic_array<FileSystemEntry>& entries, bool recursive,
                       FileSystemEnumerateFilter filter) override;

    bool     Open(const char* path, FilePermission permission, int behavior, intptr_t* handle) override;
    bool     Read(intptr_t handle, uint64_t position, uint64_t count, void* buffer, uint64_t* actual) override;
    bool     Write(intptr_t handle, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual) override;
    uint64_t FileSize(intptr_t handle) override;
    bool     Close(intptr_t handle) override;

    // Stores the current directory (at most 1,040 characters) and changes to it unless it is
    // empty (an empty one means the process's); returns the previous value.
    TolvaStr SetCurrentDirectory(const TolvaStr& path);
    // The process's working directory.
    TolvaStr GetCurrentDirectory() const;

    TolvaStr GetApplicationPath() const;         // the running executable, canonical
    TolvaStr GetApplicationFolder() const;       // the executable's folder
    TolvaStr GetApplicationContentsPath() const; // that folder joined with "Data"
    // $XDG_DATA_HOME (else ~/.local/share) joined with "Tolva", created with its parents when
    // missing.
    TolvaStr GetUserAppDataFolder() const;

private:
    TolvaStr m_CurrentDirectory;
};
