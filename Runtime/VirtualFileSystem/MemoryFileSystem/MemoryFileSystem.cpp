/*
 * Keeps files and directories in one sorted map from normalised path to node, with the root under
 * the empty key. Path operations normalise the entry's path and look the node up under m_Lock.
 * Open hangs a MemoryFile on the entry, and reads, writes and seeks then go straight to that
 * object without the map. Close destroys it and marks the node closed once only the map refers to
 * the data. Parents are not created on the way, so a file can exist below a directory that has no
 * node.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

#include <cstring>

namespace
{
const ProfilerInformation gMemoryFileSystemOpen("Loading.MemoryFileSystemOpen", kProfilerLoading);
const ProfilerInformation gMemoryFileSystemClose("Loading.MemoryFileSystemClose", kProfilerLoading);
const ProfilerInformation gMemoryFileSystemSize("Loading.MemoryFileSystemSize", kProfilerLoading);
const ProfilerInformation gMemoryFileSystemRead("Loading.MemoryFileSystemRead", kProfilerLoading);
const ProfilerInformation gMemoryFileSystemWrite("Loading.MemoryFileSystemWrite", kProfilerLoading);

// One profiler sample for the scope.
class Sample
{
public:
    explicit Sample(const ProfilerInformation& marker) { profiler_begin(&marker); }
    ~Sample() { profiler_end(); }
    Sample(const Sample&) = delete;
    Sample& operator=(const Sample&) = delete;
};

// The entry carries the pointer as an integer. Open stores it and Close sets it to 0, so null
// means not open.
MemoryFile* OpenFile(const FileSystemEntry& entry)
{
    return reinterpret_cast<MemoryFile*>(entry.GetFileData());
}

// "d/f" is below "d", but "d2" is not, because its character at index 1 is "2" and not a slash.
// Deeper descendants count too.
bool IsChildPath(const TolvaStr& path, const TolvaStr& directory)
{
    if (directory.empty())
        return !path.empty();
    return path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0
        && path[directory.size()] == '/';
}
}

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix)
{
    // "mem:/" is kept as "mem:", so joining prefix and path with "/" gives exactly one slash.
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    // The root is a directory under the empty key, so listing "mem:/" finds a node from the start.
    AddNode(TolvaStr(), nullptr);
}

MemoryFileSystem::~MemoryFileSystem()
{
    for (NodeMap::iterator it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->second.data != nullptr)
            it->second.data->Release();
    }
}

TolvaStr MemoryFileSystem::NormalizePath(const char* path) const
{
    const char* start = SkipPathPrefix(path, m_Prefix.c_str(), m_Prefix.size(), false);
    TolvaStr normalized(start);
    // The separator is dropped before backslashes are turned into slashes, so both kinds are
    // tested. A path of just the prefix, "mem:/", ends up empty and names the root.
    if (!normalized.empty() && (normalized.back() == '/' || normalized.back() == '\\'))
        normalized.pop_back();
    for (char& c : normalized)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    return normalized;
}

// Callers hold m_Lock for as long as they use the pointer. Adding or erasing other nodes leaves it
// valid, because std::map does not move its elements.
MemoryFileSystem::Node* MemoryFileSystem::FindNode(const TolvaStr& normalized)
{
    NodeMap::iterator it = m_Entries.find(normalized);
    return it != m_Entries.end() ? &it->second : nullptr;
}

// Descendants sort together behind "<directory>/" (a sibling such as "<directory>.txt" sorts
// between the directory and its children, so the walk starts there, not at the directory).
MemoryFileSystem::NodeMap::iterator MemoryFileSystem::FirstChild(const TolvaStr& directory)
{
    if (directory.empty())
        return m_Entries.upper_bound(directory);
    return m_Entries.lower_bound(directory + "/");
}

// Takes over the caller's reference to the data; null makes a directory. An existing node would
// lose its old pointer unreleased, so callers look the path up first.
MemoryFileSystem::Node& MemoryFileSystem::AddNode(const TolvaStr& normalized, MemoryFileData* data)
{
    Node& node = m_Entries[normalized];
    node.data = data;
    node.modified = DateTime();
    node.state = kMemoryFileClosed;
    return node;
}

bool MemoryFileSystem::AcceptsPath(const char* path) const
{
    return std::strstr(path, m_Prefix.c_str()) != nullptr;
}

bool MemoryFileSystem::IsAbsolutePath(const char* path) const
{
    return std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

TolvaStr MemoryFileSystem::ToAbsolutePath(const char* path) const
{
    return AppendPathComponent(m_Prefix, TolvaStr(path));
}

bool MemoryFileSystem::Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior)
{
    Sample sample(gMemoryFileSystemOpen);
    MemoryFile* file = nullptr;
    {
        Mutex::AutoLock lock(m_Lock);
        const TolvaStr path = NormalizePath(entry.Path());
        Node* node = FindNode(path);
        switch (permission)
        {
        case kReadPermission:
            // A directory passes this test although it has no data; the MemoryFile is then built
            // on null and reads as an empty file.
            if (node == nullptr || node->state == kMemoryFileWriting)
                return false;
            node->state = kMemoryFileReading;
            file = TOLVA_NEW(MemoryFile, kMemFile)(kMemFile, node->data, kReadPermission);
            break;
        case kWritePermission:
        case kReadWritePermission:
        case kAppendPermission:
            if (node == nullptr)
                node = &AddNode(path, TOLVA_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, kMemoryFileBlockSize));
            if (node->data == nullptr || node->state == kMemoryFileWriting)
                return false;
            node->state = kMemoryFileWriting;
            file = TOLVA_NEW(MemoryFile, kMemFile)(kMemFile, node->data, permission);
            // Plain write starts from an empty file, append starts at the end, and read-write
            // keeps the contents. A failed step closes the file, which the IsOpen test below turns
            // into an error.
            if ((permission == kWritePermission && !file->SetLength(0))
                || (permission == kAppendPermission && !file->Seek(0, kFileOriginEnd)))
                file->Close();
            break;
        default:
            return false;
        }
    }
    if (!file->IsOpen())
    {
        TOLVA_DELETE(file, kMemFile);
        entry.SetLastError(kFileErrorUnknown);
        return false;
    }
    entry.SetFileData(reinterpret_cast<intptr_t>(file));
    entry.SetLastError(kFileErrorNone);
    entry.Bind(this, this);
    return true;
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* actual)
{
    Sample sample(gMemoryFileSystemRead);
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Read(count, buffer, actual);
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual)
{
    Sample sample(gMemoryFileSystemRead);
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Read(position, count, buffer, actual);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t count, const void* buffer, uint64_t* actual)
{
    Sample sample(gMemoryFileSystemWrite);
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Write(count, buffer, actual);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual)
{
    Sample sample(gMemoryFileSystemWrite);
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Write(position, count, buffer, actual);
}

bool MemoryFileSystem::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileSystemEntry& entry, uint64_t length)
{
    MemoryFile* file = OpenFile(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(FileSystemEntry& entry)
{
    Sample sample(gMemoryFileSystemSize);
    if (MemoryFile* file = OpenFile(entry))
        return file->Size();
    Mutex::AutoLock lock(m_Lock);
    const Node* node = FindNode(NormalizePath(entry.Path()));
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

bool MemoryFileSystem::Close(FileSystemEntry& entry)
{
    Sample sample(gMemoryFileSystemClose);
    MemoryFile* file = OpenFile(entry);
    if (file == nullptr)
        return false;
    // The file must go before the count is read below, since it holds its own reference to the
    // data.
    TOLVA_DELETE(file, kMemFile);
    entry.SetFileData(0);
    entry.SetLastError(kFileErrorNone);
    Mutex::AutoLock lock(m_Lock);
    Node* node = FindNode(NormalizePath(entry.Path()));
    // A count of 1 means that only the map's reference is left. With two readers the first Close
    // leaves 2 and the state stays reading; the second leaves 1 and closes the node. A node
    // deleted in the meantime is simply not found.
    if (node != nullptr && (node->data == nullptr || node->data->GetRefCount() == 1))
        node->state = kMemoryFileClosed;
    return true;
}

bool MemoryFileSystem::Parent(FileSystemEntry& entry, TolvaStr& parent)
{
    // The path is filled in even when the answer is false, and it keeps the prefix: "mem:/d/f"
    // gives "mem:/d".
    parent = DeleteLastPathNameComponent(TolvaStr(entry.Path()));
    Mutex::AutoLock lock(m_Lock);
    return FindNode(NormalizePath(parent.c_str())) != nullptr;
}

bool MemoryFileSystem::IsDir(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    const Node* node = FindNode(NormalizePath(entry.Path()));
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::Exists(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    return FindNode(NormalizePath(entry.Path())) != nullptr;
}

bool MemoryFileSystem::IsLocked(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    const Node* node = FindNode(NormalizePath(entry.Path()));
    return node != nullptr && node->data != nullptr && node->state == kMemoryFileWriting;
}

DateTime MemoryFileSystem::LastModified(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    const Node* node = FindNode(NormalizePath(entry.Path()));
    return node != nullptr ? node->modified : DateTime();
}

bool MemoryFileSystem::CreateAsFile(FileSystemEntry& entry)
{
    Mutex::AutoLock lock(m_Lock);
    const TolvaStr path = NormalizePath(entry.Path());
    if (FindNode(path) != nullptr)
        return false;
    AddNode(path, TOLVA_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, kMemoryFileBlockSize));
    return true;
}

bool MemoryFileSystem::CreateAsDir(FileSystemEntry& entry)
{
    const char* path = entry.Path();
    // One leading slash is dropped, so "/d" is handled as "d", while a path that starts with two
    // goes on unchanged.
    if (path[0] == '/' && path[1] != '/')
        ++path;
    Mutex::AutoLock lock(m_Lock);
    const TolvaStr normalized = NormalizePath(path);
    if (FindNode(normalized) != nullptr)
        return false;
    AddNode(normalized, nullptr);
    return true;
}

bool MemoryFileSystem::Delete(FileSystemEntry& entry, bool recursive)
{
    Mutex::AutoLock lock(m_Lock);
    const TolvaStr path = NormalizePath(entry.Path());
    if (path.empty())
        return false;
    NodeMap::iterator node = m_Entries.find(path);
    if (node == m_Entries.end())
        return false;
    NodeMap::iterator child = FirstChild(path);
    // Descendants are neighbours in the map, so one half-open range holds them. With the keys "d",
    // "d.txt", "d/f" and "d2", deleting "d" takes the range from "d/f" up to "d2", and "d.txt"
    // stays.
    NodeMap::iterator end = child;
    while (end != m_Entries.end() && IsChildPath(end->first, path))
        ++end;
    if (child != end && !recursive)
        return false;
    // Erasing a node does not release its data, so that is done first.
    for (NodeMap::iterator it = child; it != end; ++it)
    {
        if (it->second.data != nullptr)
            it->second.data->Release();
    }
    m_Entries.erase(child, end);
    if (node->second.data != nullptr)
        node->second.data->Release();
    m_Entries.erase(node);
    return true;
}

bool MemoryFileSystem::Lock(FileSystemEntry&, int)
{
    Mutex::AutoLock lock(m_Lock);
    return false;
}

bool MemoryFileSystem::Touch(FileSystemEntry&)
{
    Mutex::AutoLock lock(m_Lock);
    return false;
}

// Hands the source's data to the target path. The refusals come before the first change, so a
// false answer leaves both nodes as they were.
bool MemoryFileSystem::Move(FileSystemEntry& entry, FileSystemEntry& target)
{
    Mutex::AutoLock lock(m_Lock);
    const TolvaStr sourcePath = NormalizePath(entry.Path());
    const TolvaStr targetPath = NormalizePath(target.Path());
    Node* source = FindNode(sourcePath);
    if (sourcePath.empty() || source == nullptr || source->data == nullptr)
        return false;
    Node* existing = FindNode(targetPath);
    if (existing != nullptr)
    {
        // The target may not be a directory, a file being written or the source itself. Without
        // the last test the code below would release the very data it is about to move.
        if (existing->data == nullptr || existing->state == kMemoryFileWriting || existing == source)
            return false;
        // Only the map's reference goes, so a reader with the old target open keeps its contents.
        existing->data->Release();
        existing->data = nullptr;
    }
    Node& moved = existing != nullptr ? *existing : AddNode(targetPath, nullptr);
    moved.data = source->data;
    moved.state = source->state;
    // No Release here: the reference now belongs to the target node.
    m_Entries.erase(sourcePath);
    return true;
}

bool MemoryFileSystem::Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& entries, bool recursive,
                                 uint32_t*, uint32_t flags)
{
    // Taken from the raw path, because NormalizePath strips the prefix. An absolute request lists
    // "mem:/d/f", a relative one "d/f".
    const bool absolute = IsAbsolutePath(entry.Path());
    Mutex::AutoLock lock(m_Lock);
    const TolvaStr directory = NormalizePath(entry.Path());
    if (m_Entries.find(directory) == m_Entries.end())
        return false;
    const TolvaStr prefix = absolute ? m_Prefix + "/" : TolvaStr();
    for (NodeMap::iterator it = FirstChild(directory); it != m_Entries.end() && IsChildPath(it->first, directory); ++it)
    {
        const size_t nameStart = directory.empty() ? 0 : directory.size() + 1;
        // For "d" the name starts at index 2: "d/f" has no further slash and is listed, while
        // "d/e/f" has one at index 3 and is left out.
        if (!recursive && it->first.find('/', nameStart) != TolvaStr::npos)
            continue;
        const bool isDirectory = it->second.data == nullptr;
        if (IsSkippedByEnumerateFlags(GetPathNameLastComponent(it->first).c_str(), isDirectory, false, flags))
            continue;
        FileEntryInfo info;
        if (MakeFileEntryInfo(info, prefix.c_str(), it->first.c_str(), it->second.modified, isDirectory, false, false))
            entries.push_back(info);
    }
    return true;
}
