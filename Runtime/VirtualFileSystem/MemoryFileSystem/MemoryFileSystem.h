#pragma once

// Files that live only in memory, under a prefix ("mem:/" for the virtual file system's
// instance). Paths are normalised: everything up to the first occurrence of the prefix and the
// separators behind it is skipped, one trailing separator dropped and ASCII letters lowered,
// so "mem:/A/b/" and "mem://a\\B" name one node. A node is a directory (no data) or a file
// (one reference to its data); it is closed, being read (any number of readers) or being
// written (one writer). The map and node states are guarded by one lock.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <map>

class MemoryFileData;

class MemoryFileSystem : public FileSystemHandler
{
public:
    explicit MemoryFileSystem(const char* prefix);          // a trailing "/" is dropped
    ~MemoryFileSystem() override;                           // releases every node's data

    bool        Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) override;
    bool        Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* actual) override;
    bool        Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual) override;
    bool        Write(FileSystemEntry& entry, uint64_t count, const void* buffer, uint64_t* actual) override;
    bool        Write(FileSystemEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual) override;
    bool        Close(FileSystemEntry& entry) override;     // false when the entry is not open
    bool        Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t    Position(FileSystemEntry& entry) override;
    bool        SetLength(FileSystemEntry& entry, uint64_t length) override;
    uint64_t    Size(FileSystemEntry& entry) override;      // also for a node that is not open

    bool        AcceptsPath(const char* path) const override;       // the prefix occurs in it
    bool        IsAbsolutePath(const char* path) const override;    // it begins with the prefix
    TolvaStr    ToAbsolutePath(const char* path) const override;    // prefix joined with path
    const char* GetName() const override { return "Memory"; }
    bool        Parent(FileSystemEntry& entry, TolvaStr& parent) override; // whether that node exists
    bool        IsDir(FileSystemEntry& entry) override;
    bool        IsHidden(FileSystemEntry&) override         { return false; }
    bool        IsSymLink(FileSystemEntry&) override        { return false; }
    DateTime    LastModified(FileSystemEntry& entry) override;
    bool        IsLocked(FileSystemEntry& entry) override;  // a file being written
    bool        SetFlags(FileSystemEntry&, uint32_t, uint32_t) override { return false; }
    bool        CreateAsFile(FileSystemEntry& entry) override;
    bool        CreateAsDir(FileSystemEntry& entry) override; // false when the node exists
    bool        Delete(FileSystemEntry& entry, bool recursive) override;
    bool        MoveToTrash(FileSystemEntry&) override      { return false; }
    bool        Lock(FileSystemEntry& entry, int lockType) override;
    bool        Move(FileSystemEntry& entry, FileSystemEntry& target) override; // files only
    bool        Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& entries, bool recursive,
                          uint32_t* reserved, uint32_t flags) override;
    bool        Touch(FileSystemEntry& entry) override;
    bool        Exists(FileSystemEntry& entry) override;

    // The normalised form of a path under this prefix.
    TolvaStr    NormalizePath(const char* path) const;

private:
    enum NodeState
    {
        kMemoryFileReading = 1,
        kMemoryFileWriting = 2,
        kMemoryFileClosed = 8,
    };
    struct Node
    {
        MemoryFileData* data;   // null for a directory
        DateTime modified;      // always zero
        int state;
    };
    typedef std::map<TolvaStr, Node> NodeMap;

    Node*       FindNode(const TolvaStr& normalized);
    NodeMap::iterator FirstChild(const TolvaStr& directory);  // the first descendant in map order
    Node&       AddNode(const TolvaStr& normalized, MemoryFileData* data);

    NodeMap m_Entries;
    mutable Mutex m_Lock;
    TolvaStr m_Prefix;
};
