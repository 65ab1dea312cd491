/*
 * Serves the nodes of mounted archives as read-only files, keyed by mount prefix plus node path.
 * Mounting or adding an archive enters its nodes in an ordered table, which listings walk, and in
 * a hash index over the same entries, which answers look-ups. Open finds a node under the lock,
 * retains its reader and puts a node file in the entry's file data; reads, seeks and Close then
 * work on that object. Closed node files go back to a small spare store that later opens draw
 * from. Anything that would change a file is refused.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveNodeFile.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include <algorithm>
#include <cstring>

namespace
{
const ProfilerInformation gArchiveFileSystemMount("Loading.ArchiveFileSystemMount", kProfilerLoading);
const ProfilerInformation gArchiveFileSystemOpen("Loading.ArchiveFileSystemOpen", kProfilerLoading);
const ProfilerInformation gArchiveFileSystemClose("Loading.ArchiveFileSystemClose", kProfilerLoading);
const ProfilerInformation gArchiveFileSystemSize("Loading.ArchiveFileSystemSize", kProfilerLoading);
const ProfilerInformation gArchiveFileSystemRead("Loading.ArchiveFileSystemRead", kProfilerLoading);
const ProfilerInformation gArchiveFileSystemWrite("Loading.ArchiveFileSystemWrite", kProfilerLoading);

// Closed node files kept for reuse, the one in the slot with them: enough for the files a few
// loading threads open in turn.
const size_t kSpareFileCount = 8;

// Open stores the pointer as an integer and Close stores 0, so an entry with nothing open gives
// null here and callers must test for it.
ArchiveNodeFile* NodeFileOf(const FileSystemEntry& entry)
{
    return reinterpret_cast<ArchiveNodeFile*>(entry.GetFileData());
}

// strncmp stops at the end of a text shorter than the prefix, so nothing is read past it. An empty
// prefix matches every text.
bool BeginsWith(const char* text, const TolvaStr& prefix)
{
    return std::strncmp(text, prefix.c_str(), prefix.size()) == 0;
}

// Both have null text and differ in size alone, which is enough for the key comparison to tell
// them apart.
const ArchivePathKey kEmptyPathKey = {nullptr, ~size_t(0)};
const ArchivePathKey kDeletedPathKey = {nullptr, ~size_t(0) - 1};

ArchivePathKey KeyOfString(const TolvaStr& key)
{
    return ArchivePathKey{key.data(), key.size()};
}

// Unsigned arithmetic wraps on long paths. For "a": 5381 * 33 = 177573, xor 97 gives 177604. Bytes
// from 0x80 up are sign-extended first, so they flip the upper 24 bits too; reading them as
// unsigned would give other hashes for non-ASCII paths.
uint32_t HashPathCharacters(const char* text, size_t size)
{
    uint32_t hash = 5381;
    for (size_t i = 0; i < size; ++i)
        hash = (hash * 33) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i])));
    return hash;
}
}

uint32_t ArchivePathHash::operator()(const TolvaStr& key) const
{
    return HashPathCharacters(key.data(), key.size());
}

// Reads key.size characters, so the key must point at real text; a reserved key, with its null
// text and huge size, must not be passed in.
uint32_t ArchivePathKeyHash::operator()(const ArchivePathKey& key) const
{
    uint32_t hash = HashPathCharacters(key.text, key.size);
    // Paths that differ in their last characters only (file1, file2, ...) differ in the low bits
    // alone, which pick the bucket: every bit is mixed into them.
    hash ^= hash >> 16;
    // Multiplying by an odd number and xoring with a right shift are both reversible in 32 bits,
    // so the mixing never makes two different hashes equal.
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash;
}

// The pointer test comes before memcmp: a reserved key compared with itself is settled by its
// equal null pointers, and memcmp never gets them.
bool ArchivePathKeyEqual::operator()(const ArchivePathKey& a, const ArchivePathKey& b) const
{
    // The reserved keys have no characters and sizes no path has: they meet only themselves.
    return a.size == b.size && (a.text == b.text || std::memcmp(a.text, b.text, a.size) == 0);
}

ArchiveFileSystem::ArchiveFileSystem(const char* mountPoint)
    : m_MountPoint(mountPoint), m_ArchivesByPath(kMemFile), m_NodeIndex(kMemFile), m_SpareFile(nullptr)
{
    // Keys are cut right after the mount point and then lose one "/", so the mount point is held
    // without it.
    if (!m_MountPoint.empty() && m_MountPoint.back() == '/')
        m_MountPoint.pop_back();
    m_ArchivesByPath.set_empty_key(TolvaStr());
    m_ArchivesByPath.set_deleted_key(TolvaStr("<>"));
    m_NodeIndex.set_empty_key(kEmptyPathKey);
    m_NodeIndex.set_deleted_key(kDeletedPathKey);
    // The vector never grows past this size, so a push in Close does not allocate while the lock
    // is held.
    m_SpareFiles.reserve(kSpareFileCount - 1);
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    // Only spare files are deleted here. A node file still held by an open entry is not, and that
    // entry stays bound to this object, so entries must be closed first.
    if (ArchiveNodeFile* file = m_SpareFile.load(std::memory_order_acquire))
        TOLVA_DELETE(file, kMemFile);
    for (ArchiveNodeFile* file : m_SpareFiles)
        TOLVA_DELETE(file, kMemFile);
    for (auto& mounted : m_ArchivesByPath)
        mounted.second->Release();
}

// The archive is opened before the lock is taken, so look-ups are not held up by file access.
// Mounting the same path twice opens it again, finds the path taken, drops the second reader and
// leaves the first one serving.
bool ArchiveFileSystem::Mount(const char* archivePath, const char* prefix)
{
    ProfilerAutoSample sample(&gArchiveFileSystemMount);
    ArchiveStorageReader* reader = TOLVA_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Initialize(archivePath) != kArchiveInitializeOk)
    {
        reader->Release();
        return false;
    }
    // The prefix must be set before AddNodes, which builds the keys from it.
    reader->SetMountPrefix(prefix != nullptr ? TolvaStr(prefix) : TolvaStr());
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_ArchivesByPath.insert(std::make_pair(TolvaStr(archivePath), reader)).second)
        {
            reader->Release();
            return false;
        }
        AddNodes(reader);
    }
    // The archive file is reopened while one of its nodes is open.
    reader->MakeStorageUnused();
    return true;
}

// The tables keep pointers to the reader and into its node list, so both must stay in place until
// RemoveArchive.
bool ArchiveFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    ProfilerAutoSample sample(&gArchiveFileSystemMount);
    Mutex::AutoLock lock(m_Mutex);
    AddNodes(reader);
    return true;
}

// Called with the lock held. With prefix "data/" and node path "a.txt" the key is "data/a.txt".
// The index stores pointers to the map's keys and values, which works because std::map never moves
// an entry when others come or go.
void ArchiveFileSystem::AddNodes(ArchiveStorageReader* reader)
{
    m_Readers.push_back(reader);
    const TolvaStr& prefix = reader->GetMountPrefix();
    for (const ArchiveStorageNode& node : reader->GetNodes())
    {
        // A path served already keeps its table entry (the index points at it) and takes the new node.
        const std::pair<NodeTable::iterator, bool> entered =
            m_NodesByPath.insert_or_assign(prefix + node.path, NodeRef{reader, &node});
        if (entered.second)
            m_NodeIndex.insert(std::make_pair(KeyOfString(entered.first->first), &entered.first->second));
    }
}

// The keys are built again from the reader's prefix and nodes, so neither may have changed since
// the reader was added.
bool ArchiveFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    Mutex::AutoLock lock(m_Mutex);
    auto served = std::find(m_Readers.begin(), m_Readers.end(), reader);
    if (served == m_Readers.end())
        return true;
    const TolvaStr& prefix = reader->GetMountPrefix();
    for (const ArchiveStorageNode& node : reader->GetNodes())
    {
        const TolvaStr key = prefix + node.path;
        // The index goes first: its key points at characters owned by the table entry, which the
        // next line frees.
        m_NodeIndex.erase(KeyOfString(key));
        m_NodesByPath.erase(key);
    }
    m_Readers.erase(served);
    return true;
}

bool ArchiveFileSystem::HasArchives() const
{
    Mutex::AutoLock lock(m_Mutex);
    return !m_Readers.empty();
}

TolvaStr ArchiveFileSystem::KeyOf(const char* path) const
{
    const ArchivePathKey key = KeyInside(path);
    return TolvaStr(key.text, key.size);
}

ArchivePathKey ArchiveFileSystem::KeyInside(const char* path) const
{
    if (BeginsWith(path, m_MountPoint))
        path += m_MountPoint.size();
    if (*path == '/')
        ++path;
    return ArchivePathKey{path, std::strlen(path)};
}

// The result points into the node table, where a removal may free it, so callers copy what they
// need before they unlock.
const ArchiveFileSystem::NodeRef* ArchiveFileSystem::FindNode(const char* path) const
{
    const NodeIndex::iterator it = m_NodeIndex.find(KeyInside(path));
    return it != m_NodeIndex.end() ? it->second : nullptr;
}

// Either output may be null. When the path is unknown, neither is written.
bool ArchiveFileSystem::Find(const char* path, uint64_t* size, uint32_t* flags) const
{
    Mutex::AutoLock lock(m_Mutex);
    const NodeRef* found = FindNode(path);
    if (found == nullptr)
        return false;
    if (size != nullptr)
        *size = found->node->size;
    if (flags != nullptr)
        *flags = found->node->flags;
    return true;
}

// A spare from the vector is tried first, since the lock is held anyway, then the lock-free slot,
// and only then is a new node file allocated. Both failures return before the reader is retained,
// so they have no reference to give back.
bool ArchiveFileSystem::Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior)
{
    ProfilerAutoSample sample(&gArchiveFileSystemOpen);
    if (permission != kReadPermission)
    {
        entry.SetLastError(kFileErrorAccessDenied);
        return false;
    }
    NodeRef found;
    ArchiveNodeFile* file = nullptr;
    {
        // The reference is taken under the lock, so a reader removed meanwhile stays alive.
        Mutex::AutoLock lock(m_Mutex);
        const NodeRef* node = FindNode(entry.Path());
        if (node == nullptr)
        {
            entry.SetLastError(kFileErrorNotFound);
            return false;
        }
        // Copied because the table entry may be erased once the lock is gone. The node itself
        // belongs to the reader, which the reference keeps alive.
        found = *node;
        found.reader->Retain();
        if (!m_SpareFiles.empty())
        {
            file = m_SpareFiles.back();
            m_SpareFiles.pop_back();
        }
    }
    if (file == nullptr)
        file = m_SpareFile.exchange(nullptr, std::memory_order_acq_rel);
    if (file != nullptr)
        file->Reopen(*found.reader, *found.node);
    else
        file = TOLVA_NEW(ArchiveNodeFile, kMemFile)(*found.reader, *found.node);
    entry.SetFileData(reinterpret_cast<intptr_t>(file));
    entry.Bind(this, this);
    return true;
}

// Unlike in Write, actual must not be null: it is set to 0 without a test when nothing is open.
bool ArchiveFileSystem::Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* actual)
{
    ProfilerAutoSample sample(&gArchiveFileSystemRead);
    ArchiveNodeFile* file = NodeFileOf(entry);
    if (file == nullptr)
    {
        *actual = 0;
        return false;
    }
    return file->Read(count, buffer, actual);
}

bool ArchiveFileSystem::Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual)
{
    ProfilerAutoSample sample(&gArchiveFileSystemRead);
    ArchiveNodeFile* file = NodeFileOf(entry);
    if (file == nullptr)
    {
        *actual = 0;
        return false;
    }
    return file->Read(position, count, buffer, actual);
}

// Nothing is written, so actual, if given, is set to 0 before the refusal.
bool ArchiveFileSystem::Write(FileSystemEntry& entry, uint64_t, const void*, uint64_t* actual)
{
    ProfilerAutoSample sample(&gArchiveFileSystemWrite);
    if (actual != nullptr)
        *actual = 0;
    return Unsupported(entry);
}

bool ArchiveFileSystem::Write(FileSystemEntry& entry, uint64_t, uint64_t, const void*, uint64_t* actual)
{
    ProfilerAutoSample sample(&gArchiveFileSystemWrite);
    if (actual != nullptr)
        *actual = 0;
    return Unsupported(entry);
}

bool ArchiveFileSystem::Close(FileSystemEntry& entry)
{
    ProfilerAutoSample sample(&gArchiveFileSystemClose);
    ArchiveNodeFile* file = NodeFileOf(entry);
    if (file == nullptr)
        return false;
    // Must come before the file is put in the slot or the vector, because another thread may take
    // and reopen it at once from there.
    file->Close();
    ArchiveNodeFile* empty = nullptr;
    // Succeeds only if the slot is null. If nine files are closed with no open between, the first
    // fills the slot, the next seven the vector, and the ninth is deleted.
    if (!m_SpareFile.compare_exchange_strong(empty, file, std::memory_order_acq_rel))
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            if (m_SpareFiles.size() < kSpareFileCount - 1)
            {
                m_SpareFiles.push_back(file);
                file = nullptr;
            }
        }
        // Still set only when both places were full; the delete runs after the lock is released.
        if (file != nullptr)
            TOLVA_DELETE(file, kMemFile);
    }
    // Clearing the file data makes a second Close return false instead of storing the same file
    // twice.
    entry.SetFileData(0);
    entry.SetLastError(kFileErrorNone);
    return true;
}

bool ArchiveFileSystem::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    ArchiveNodeFile* file = NodeFileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

// 0 means either the start of the file or nothing open.
uint64_t ArchiveFileSystem::Position(FileSystemEntry& entry)
{
    ArchiveNodeFile* file = NodeFileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool ArchiveFileSystem::SetLength(FileSystemEntry& entry, uint64_t)
{
    return Unsupported(entry);
}

// 0 stands for an empty node as well as an unknown path; Exists tells them apart.
uint64_t ArchiveFileSystem::Size(FileSystemEntry& entry)
{
    ProfilerAutoSample sample(&gArchiveFileSystemSize);
    if (ArchiveNodeFile* file = NodeFileOf(entry))
        return file->Size();
    uint64_t size = 0;
    return Find(entry.Path(), &size, nullptr) ? size : 0;
}

// Looser than IsAbsolutePath, which wants the mount point at the start. An empty mount point
// accepts every path.
bool ArchiveFileSystem::AcceptsPath(const char* path) const
{
    return std::strstr(path, m_MountPoint.c_str()) != nullptr;
}

TolvaStr ArchiveFileSystem::ToAbsolutePath(const char* path) const
{
    return AppendPathComponent(m_MountPoint, TolvaStr(path));
}

bool ArchiveFileSystem::IsAbsolutePath(const char* path) const
{
    return BeginsWith(path, m_MountPoint);
}

// The parent text is filled in even when the answer is false. An archive without a node for the
// directory itself gives false, though it may hold files below it.
bool ArchiveFileSystem::Parent(FileSystemEntry& entry, TolvaStr& parent)
{
    parent = DeleteLastPathNameComponent(TolvaStr(entry.Path()));
    return Find(parent.c_str(), nullptr, nullptr);
}

// No copy is made: the pointer lasts only as long as the one entry.Path() returns.
const char* ArchiveFileSystem::LastPathComponent(FileSystemEntry& entry)
{
    return entry.Path();
}

bool ArchiveFileSystem::IsDir(FileSystemEntry& entry)
{
    // Starts at 0, and an unknown path ends the test before the flags are looked at.
    uint32_t flags = 0;
    return Find(entry.Path(), nullptr, &flags) && (flags & kNodeDirectory) != 0;
}

bool ArchiveFileSystem::Exists(FileSystemEntry& entry)
{
    return Find(entry.Path(), nullptr, nullptr);
}

// These fixed answers look at neither the entry nor the tables, so they take no lock and leave the
// entry's last error as it was.
bool ArchiveFileSystem::IsHidden(FileSystemEntry&)                            { return false; }
bool ArchiveFileSystem::IsSymLink(FileSystemEntry&)                           { return false; }
DateTime ArchiveFileSystem::LastModified(FileSystemEntry&)                    { return DateTime(); }
bool ArchiveFileSystem::IsLocked(FileSystemEntry&)                            { return false; }
bool ArchiveFileSystem::SetFlags(FileSystemEntry&, uint32_t, uint32_t)        { return false; }
bool ArchiveFileSystem::CreateAsFile(FileSystemEntry&)                        { return false; }
bool ArchiveFileSystem::CreateAsDir(FileSystemEntry&)                         { return false; }
bool ArchiveFileSystem::Delete(FileSystemEntry&, bool)                        { return false; }
bool ArchiveFileSystem::MoveToTrash(FileSystemEntry&)                         { return false; }
bool ArchiveFileSystem::Canonicalize(FileSystemEntry&, FileSystemEntry&)      { return false; }
bool ArchiveFileSystem::Lock(FileSystemEntry&, int)                           { return false; }
bool ArchiveFileSystem::CopyTo(FileSystemEntry&, FileSystemEntry&)            { return false; }
bool ArchiveFileSystem::IsAccessible(FileSystemEntry&, bool)                  { return false; }
bool ArchiveFileSystem::Touch(FileSystemEntry&)                               { return false; }

bool ArchiveFileSystem::Move(FileSystemEntry& entry, FileSystemEntry&)
{
    return Unsupported(entry);
}

// Appends to entries without clearing it. A directory other than the root must have a node of its
// own, or the answer is false; the root succeeds even with no archives.
bool ArchiveFileSystem::Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& entries, bool recursive, uint32_t*,
                                  uint32_t flags)
{
    // "archive:/a/" and "a" both become "a", the form in which the table holds a directory.
    TolvaStr directory = KeyOf(entry.Path());
    if (!directory.empty() && (directory.back() == '/' || directory.back() == '\\'))
        directory.pop_back();
    // Listed paths take the form of the request: asking for "archive:/a" lists "archive:/a/b",
    // asking for "a" lists "a/b".
    const TolvaStr listedPrefix = IsAbsolutePath(entry.Path()) ? m_MountPoint + "/" : TolvaStr();

    Mutex::AutoLock lock(m_Mutex);
    NodeTable::const_iterator it = m_NodesByPath.begin();
    if (!directory.empty())
    {
        it = m_NodesByPath.find(directory);
        if (it == m_NodesByPath.end())
            return false;
        // Steps past the directory's own node, which is not part of its listing.
        ++it;
    }
    const TolvaStr start = directory.empty() ? TolvaStr() : directory + "/";
    // Path order keeps all keys that begin with the directory's name together, so the walk ends at
    // the first that does not. For the root the comparison covers no characters and the whole
    // table is walked.
    for (; it != m_NodesByPath.end() && it->first.compare(0, directory.size(), directory) == 0; ++it)
    {
        const TolvaStr& key = it->first;
        // Siblings can sort between a directory and its contents: "a", "a-b", "a/c", since "-"
        // comes before "/". "a-b" is passed over here; ending the loop at it would lose "a/c".
        if (key.compare(0, start.size(), start) != 0)
            continue;
        // The search starts behind the directory's slash: for "a/", the key "a/b" is a direct
        // child, while "a/b/c" has another slash and is left out.
        if (!recursive && key.find('/', start.size()) != TolvaStr::npos)
            continue;
        const bool isDirectory = (it->second.node->flags & kNodeDirectory) != 0;
        const char* name = LastPathComponentOf(key.c_str());
        if (IsSkippedByEnumerateFlags(name, isDirectory, false, flags))
            continue;
        FileEntryInfo info;
        if (MakeFileEntryInfo(info, listedPrefix.c_str(), key.c_str(), DateTime(), isDirectory, false, false))
            entries.push_back(info);
    }
    return true;
}
