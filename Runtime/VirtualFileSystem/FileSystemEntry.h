#pragma once

// A path bound to the file system that serves it. Entries are plain values: copying one copies
// the path, and dropping one needs no clean-up. An entry that no file system accepts (a path of
// kMaxPathLength characters or more) answers false or 0 to everything.

#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

#include <cstdint>

class FileSystemHandler;

class FileSystemEntry
{
public:
    FileSystemEntry() : m_Handler(nullptr) { m_Path[0] = '\0'; }
    // The path with "\\" turned into "/", bound through the virtual file system.
    explicit FileSystemEntry(const char* path);

    const char*        Path() const { return m_Path; }          // the stored path
    FileSystemHandler* GetHandler() const { return m_Handler; } // null when no file system accepts it

    bool     Exists() const;                                    // anything at the path
    bool     IsDir() const;                                     // an existing directory
    bool     IsLocked() const;                                  // someone else holds the file
    uint64_t Size() const;                                      // file bytes; 0 when missing
    bool     CreateAsFile() const;                              // an empty file unless one exists
    bool     CreateAsDir() const;                               // one level; true when already a directory
    bool     CreateAsPrivateDir() const;                        // owner-only directory; false when anything exists
    bool     Delete(bool recursive) const;                      // removes it (a directory's contents when recursive)
    bool     SetAttributeFlags(uint32_t mask, uint32_t value) const; // attribute bits under mask
    bool     Move(const FileSystemEntry& target, int options) const; // renames onto target's path
    void     Release() { m_Handler = nullptr; }                 // detaches it from its file system

private:
    char m_Path[kMaxPathLength];
    FileSystemHandler* m_Handler;
};
