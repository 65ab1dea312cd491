#pragma once

// A read-only file system that serves the nodes of archives as files under a mount point:
// "<mount point>/<mount prefix><node path>" (or the key alone). The virtual file system mounts
// the player data archive through one (opened by path); the asset-bundle file system keeps one
// under "archive:/" to which loaded bundles add their readers. Nothing here logs: failures
// answer false or 0.
//
// The lock guards the tables: mounting, adding, removing, every look-up and listing, and the few
// closed node files kept for the next opens (an open then allocates nothing) but the last one
// closed, which waits in a slot of its own that a close fills and an open empties without the
// lock. Reads of an open node take no lock here; the reader locks for itself. The nodes are kept in path order for
// listing, and a hash index over the same keys serves the look-ups of a path.

#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <atomic>
#include <map>
#include <vector>

class ArchiveNodeFile;
class ArchiveStorageReader;
struct ArchiveStorageNode;

// The djb2-xor hash of a string key: h = 5381, then h = (h * 33) ^ c per signed byte.
struct ArchivePathHash
{
    uint32_t operator()(const TolvaStr& key) const;
};

// A node path as the node table holds it, or as a look-up finds it inside a path: its characters
// are not copied. Two sizes no path has mark the hash index's empty and deleted buckets.
struct ArchivePathKey
{
    const char* text;
    size_t size;
};

struct ArchivePathKeyHash
{
    uint32_t operator()(const ArchivePathKey& key) const;   // the djb2-xor hash of the characters, mixed
};

struct ArchivePathKeyEqual
{
    bool operator()(const ArchivePathKey& a, const ArchivePathKey& b) const;
};

class ArchiveFileSystem : public FileSystemHandler
{
public:
    // The mount point loses one trailing "/" ("archive:/" becomes "archive:").
    explicit ArchiveFileSystem(const char* mountPoint);
    ~ArchiveFileSystem() override;                   // releases the readers Mount opened

    // Opens the archive and serves its nodes behind the prefix (null: none); false when it is
    // no archive or that path is mounted already.
    bool Mount(const char* archivePath, const char* prefix = nullptr);
    // Serves an initialised reader's nodes (no reference is taken: remove it before releasing).
    bool AddArchive(ArchiveStorageReader* reader);
    // Stops serving a reader's nodes; an unknown reader changes nothing. True.
    bool RemoveArchive(ArchiveStorageReader* reader);
    bool HasArchives() const;                        // some reader is served
    const TolvaStr& GetMountPoint() const { return m_MountPoint; }

    bool     Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior behavior) override; // reading only
    bool     Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* actual) override;
    bool     Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual) override;
    bool     Write(FileSystemEntry& entry, uint64_t count, const void* buffer, uint64_t* actual) override;                    // false
    bool     Write(FileSystemEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual) override; // false
    bool     Close(FileSystemEntry& entry) override;  // false when nothing was open
    bool     Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileSystemEntry& entry) override;
    bool     SetLength(FileSystemEntry& entry, uint64_t length) override;                                                   // false
    uint64_t Size(FileSystemEntry& entry) override;   // the open node's size, else the looked-up node's

    bool        AcceptsPath(const char* path) const override;       // the mount point occurs in the path
    TolvaStr    ToAbsolutePath(const char* path) const override;    // mount point, "/", path
    bool        IsAbsolutePath(const char* path) const override;    // begins with the mount point
    const char* GetName() const override { return "Archive"; }
    bool        Parent(FileSystemEntry& entry, TolvaStr& parent) override;  // true when the parent is a node
    const char* LastPathComponent(FileSystemEntry& entry) override;         // the whole path
    bool        IsDir(FileSystemEntry& entry) override;                     // a node with kNodeDirectory
    bool        IsHidden(FileSystemEntry& entry) override;
    bool        IsSymLink(FileSystemEntry& entry) override;
    DateTime    LastModified(FileSystemEntry& entry) override;              // zero
    bool        IsLocked(FileSystemEntry& entry) override;
    bool        SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values) override;
    bool        CreateAsFile(FileSystemEntry& entry) override;
    bool        CreateAsDir(FileSystemEntry& entry) override;
    bool        Delete(FileSystemEntry& entry, bool recursive) override;
    bool        MoveToTrash(FileSystemEntry& entry) override;
    bool        Canonicalize(FileSystemEntry& entry, FileSystemEntry& canonical) override;
    bool        Lock(FileSystemEntry& entry, int lockType) override;
    bool        CopyTo(FileSystemEntry& entry, FileSystemEntry& target) override;
    bool        Move(FileSystemEntry& entry, FileSystemEntry& target) override;     // kFileErrorNotSupported
    bool        IsAccessible(FileSystemEntry& entry, bool forWriting) override;
    bool        Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& entries, bool recursive,
                          uint32_t* reserved, uint32_t flags) override;
    bool        Touch(FileSystemEntry& entry) override;
    bool        Exists(FileSystemEntry& entry) override;         // the path names a node

private:
    struct NodeRef
    {
        ArchiveStorageReader* reader;
        const ArchiveStorageNode* node;
    };
    typedef std::map<TolvaStr, NodeRef> NodeTable;

    typedef DenseHashMap<ArchivePathKey, const NodeRef*, ArchivePathKeyHash, ArchivePathKeyEqual> NodeIndex;

    TolvaStr KeyOf(const char* path) const;          // the path without the mount point and one "/"
    ArchivePathKey KeyInside(const char* path) const; // the same characters inside the path
    const NodeRef* FindNode(const char* path) const; // under the lock: the path's node, or null
    bool     Find(const char* path, uint64_t* size, uint32_t* flags) const; // a node's size and flags, read under the lock
    void     AddNodes(ArchiveStorageReader* reader);

    TolvaStr m_MountPoint;
    std::vector<ArchiveStorageReader*> m_Readers;
    DenseHashMap<TolvaStr, ArchiveStorageReader*, ArchivePathHash> m_ArchivesByPath;
    NodeTable m_NodesByPath;
    NodeIndex m_NodeIndex;                           // every key of m_NodesByPath, to its entry
    std::atomic<ArchiveNodeFile*> m_SpareFile;       // a closed node file kept for the next open, or null
    std::vector<ArchiveNodeFile*> m_SpareFiles;      // more closed node files kept for the next opens
    mutable Mutex m_Mutex;
};
