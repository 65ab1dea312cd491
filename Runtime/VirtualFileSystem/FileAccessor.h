#pragma once

// An open file of an entry's file system. Reads and writes name their position: the accessor
// keeps none (the File class does).

#include "Runtime/VirtualFileSystem/FileSystemTypes.h"

#include <cstdint>

class FileSystemEntry;
class FileSystemHandler;

class FileAccessor
{
public:
    FileAccessor() : m_Handler(nullptr), m_Handle(0) {}
    ~FileAccessor() { Close(); }
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Opens the entry's file (behavior 0 is the default); false, with the file system's last
    // error set, when it cannot be opened or the entry has no file system.
    bool Open(const FileSystemEntry& entry, FilePermission permission, int behavior = 0);
    // Reads up to count bytes at position; *actual is the count read (short at the end of file).
    bool Read(uint64_t position, uint64_t count, void* buffer, uint64_t* actual);
    // Writes count bytes at position; *actual is the count written.
    bool Write(uint64_t position, uint64_t count, const void* buffer, uint64_t* actual);
    uint64_t Size() const;                          // bytes of the open file; 0 when closed
    bool     IsOpen() const { return m_Handler != nullptr; } // whether a file is open
    // Closes the file; true when nothing was open.
    bool Close();

private:
    FileSystemHandler* m_Handler;
    intptr_t m_Handle;
};
