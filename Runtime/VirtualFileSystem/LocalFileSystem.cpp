/*
 * Serves file entries from the Linux file system with plain system calls. An entry carries its
 * open descriptor in its file data, and the I/O methods work on that descriptor, while most
 * queries and changes go by the entry's path. Outcomes pass through Record, which turns errno into
 * the entry's last error and keeps the raw value per thread for LastErrorMessage. Lookups of
 * existing paths can fall back to a search that ignores case below one configured root; paths to
 * be created are taken as written. An open takes an advisory flock lock, which lasts until the
 * descriptor is closed or the lock is dropped.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileChangeWatch.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileFaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace
{
// Shared by removal and Move. Five attempts have four waits between them: 4 x 0.01 = 0.04 seconds
// for a removal, and twice that for Move, which sleeps two times per round.
const int kRemoveAttempts = 5;
const double kRemoveRetryPause = 0.01;
const size_t kLargestTransfer = 0x7ffff000; // what one Linux read or write moves at most
// Linux lets ordinary programs set their own attributes in the "user." namespace, so the prefix is
// part of what makes this name work.
const char kFlagsAttribute[] = "user.tolva.flags";

// One value per thread, so that an error read after a failed call is not replaced by a call on
// another thread, and no lock is needed.
thread_local int tLastOSError = 0;

std::atomic<LocalFileFaultHook> gFaultHook{nullptr};
std::atomic<void*> gFaultUserData{nullptr};

// The file data holds the descriptor plus one, because 0 has to mean "not open" while 0 is also a
// valid descriptor. Descriptor 0 is stored as 1 and descriptor 7 as 8; both 0 and -1 are read back
// here as closed and give -1.
int Descriptor(const FileSystemEntry& entry)
{
    const intptr_t data = entry.GetFileData();
    return data == 0 || data == -1 ? -1 : static_cast<int>(data - 1);
}

// Fails the coming call with the hook's errno; false when the call may run.
bool Injected(LocalFileOperation operation, const char* path)
{
    const int fault = LocalFileFault(operation, path);
    if (fault > 0)
    {
        errno = fault;
        return true;
    }
    return false;
}

// Converts to 100-nanosecond ticks counted from 1601. A time of 1 second and 250 nanoseconds after
// 1970 gives (1 + 11644473600) x 10000000 + 2 = 116444736010000002. A time before 1970 has
// negative seconds, which wrap in the unsigned cast and wrap back in the addition, so -1 becomes
// 11644473599.
DateTime ModificationTime(const struct stat& info)
{
    const uint64_t kSecondsFrom1601To1970 = 11644473600ull;
    const uint64_t ticks = (static_cast<uint64_t>(info.st_mtim.tv_sec) + kSecondsFrom1601To1970) * 10000000ull
        + static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
    return DateTime::FromFileTime(ticks);
}

// A missing attribute, a file system without attributes and a value of another size all read as no
// flags. The "l" form looks at a link itself, and Linux keeps no "user." attributes on symbolic
// links, so a link has no flags either.
uint32_t ReadFlags(const char* path)
{
    uint32_t flags = 0;
    if (::lgetxattr(path, kFlagsAttribute, &flags, sizeof(flags)) != sizeof(flags))
        return 0;
    return flags;
}

bool HasHiddenName(const char* path)
{
    return LastPathComponentOf(path)[0] == '.';
}

// Moves count bytes with transfer(offset, chunk), looping over short transfers; stops at the
// end of the file (a transfer of 0). False on an error.
template <typename Transfer>
bool TransferAll(uint64_t count, uint64_t* done, Transfer transfer)
{
    *done = 0;
    // done is kept up to date in each round, so it holds the bytes moved even when an error ends
    // the loop. A count of 3000000000 goes as a chunk of 2147479552 bytes and one of 852520448, if
    // the system moves each in full.
    while (*done < count)
    {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(count - *done, kLargestTransfer));
        const ssize_t moved = transfer(*done, chunk);
        if (moved < 0)
        {
            // A signal arrived before anything was moved; the same chunk is tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // Still a success: the caller has to compare done with count to notice that less was
        // moved.
        if (moved == 0)
            break;
        *done += static_cast<uint64_t>(moved);
    }
    return true;
}

// The count a transfer may move: all of it, or half under an injected short transfer.
bool AllowedCount(LocalFileOperation operation, const char* path, uint64_t& count)
{
    const int fault = LocalFileFault(operation, path);
    if (fault > 0)
    {
        errno = fault;
        return false;
    }
    // Halving rounds down, so 7 bytes become 3 and a single byte becomes 0. The caller then sees
    // the same result as from a real transfer that ended early.
    if (fault == kLocalFileShortTransfer)
        count /= 2;
    return true;
}

// A variable that is unset or holds a relative path is passed over in favour of the folder below
// HOME. The result is empty when HOME is missing too, and callers have to check for that.
TolvaStr EnvironmentFolder(const char* variable, const char* homeRelative)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/')
        return TolvaStr(value);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return TolvaStr();
    return AppendPathComponent(TolvaStr(home), TolvaStr(homeRelative));
}

// mkdir -p; true when the path is a directory afterwards.
bool MakeDirectories(const TolvaStr& path)
{
    // Creates one level per slash, starting behind the leading one: "/a/b" makes "/a", then "/a/b"
    // in the round where no further slash is found. Results of mkdir are ignored, as it also fails
    // for folders that already exist; the stat at the end decides.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
    {
        const TolvaStr step = path.substr(0, slash);
        if (!step.empty())
            ::mkdir(step.c_str(), 0777);
        if (slash == TolvaStr::npos)
            break;
    }
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "." and ".." resolved without touching the disk; nothing climbs above the root.
TolvaStr LexicalCanonical(const TolvaStr& path)
{
    // "/a/./b/../c" pushes a, skips ".", pushes b, pops it again and pushes c, giving "/a/c".
    // Empty parts from doubled or trailing slashes drop out, and a ".." with nothing left to pop
    // is ignored, so "/.." gives "/". Links are not looked at, so the result can differ from where
    // the system would arrive.
    std::vector<TolvaStr> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == TolvaStr::npos)
            end = path.size();
        const TolvaStr part = path.substr(start, end - start);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    TolvaStr result;
    for (const TolvaStr& part : parts)
        result += "/" + part;
    return result.empty() ? TolvaStr("/") : result;
}

// The name a freedesktop trash uses in a .trashinfo Path line: bytes outside the unreserved
// set and "/" percent-encoded.
TolvaStr EncodeTrashPath(const TolvaStr& path)
{
    TolvaStr encoded;
    for (const char c : path)
    {
        // The cast keeps bytes above 127 from turning negative where char is signed; they would
        // otherwise print as more than two hex digits. A space becomes "%20", which with its
        // terminator fills the four bytes of hex exactly.
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            encoded += c;
        else
        {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", byte);
            encoded += hex;
        }
    }
    return encoded;
}
}

void SetLocalFileFaultHook(LocalFileFaultHook hook, void* userData)
{
    // Never a new hook with the old user data: the hook goes first, comes back last.
    gFaultHook.store(nullptr);
    gFaultUserData.store(userData);
    gFaultHook.store(hook);
}

int LocalFileFault(LocalFileOperation operation, const char* path)
{
    const LocalFileFaultHook hook = gFaultHook.load();
    return hook != nullptr ? hook(operation, path, gFaultUserData.load()) : 0;
}

// Callers act on these groups, not just report them: removal and Move try again for
// kFileErrorAccessDenied. A lock held elsewhere arrives as EWOULDBLOCK and therefore counts as
// denied access. Errors without a case of their own, such as EEXIST or ENOTEMPTY, become
// kFileErrorUnknown and are not retried.
FileSystemError MapOSErrorToFileSystemError(int error)
{
    switch (error)
    {
    case 0:
        return kFileErrorNone;
    case ENOENT:
    case ENOTDIR:
        return kFileErrorNotFound;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
        return kFileErrorAccessDenied;
    case EXDEV:
        return kFileErrorNotSameDevice;
    case ENOTSUP:
    case ENOSYS:
        return kFileErrorNotSupported;
    default:
        return kFileErrorUnknown;
    }
}

LocalFileSystem::LocalFileSystem()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length. On failure
    // the application path stays empty.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length > 0)
        m_ApplicationPath.assign(buffer, static_cast<size_t>(length));
}

// On failure this reads errno, so it must run before another call can change it; callers that
// close a descriptor first save errno and put it back. A success clears both the thread's error
// and the entry's. Returning the argument lets callers record and return in one statement.
bool LocalFileSystem::Record(FileSystemEntry& entry, bool succeeded)
{
    tLastOSError = succeeded ? 0 : errno;
    entry.SetLastError(MapOSErrorToFileSystemError(tLastOSError));
    return succeeded;
}

bool LocalFileSystem::IsAbsolutePath(const char* path) const
{
    return path[0] != '\0' && path[1] != '\0' && (path[1] == ':' || path[0] == '/' || path[0] == '\\');
}

// Gives the path to work on for something that should already exist. lstat is used so that a
// dangling link counts as present under its own name. When neither spelling is found, CaseFolded
// hands the path back unchanged, and the caller's next system call reports the error.
TolvaStr LocalFileSystem::ResolveExisting(const char* path) const
{
    const TolvaStr absolute = ToAbsolutePath(path);
    struct stat info;
    if (::lstat(absolute.c_str(), &info) == 0 || errno != ENOENT)
        return absolute;
    return CaseFolded(absolute);
}

bool LocalFileSystem::StatExisting(const char* path, struct stat& info, bool followLink) const
{
    const auto query = [&info, followLink](const TolvaStr& candidate)
    { return (followLink ? ::stat(candidate.c_str(), &info) : ::lstat(candidate.c_str(), &info)) == 0; };
    const TolvaStr absolute = ToAbsolutePath(path);
    if (query(absolute))
        return true;
    // Other errors, such as denied access, say nothing about the spelling, so no search is made
    // for them.
    if (errno != ENOENT)
        return false;
    const TolvaStr folded = CaseFolded(absolute);
    if (folded != absolute)
        return query(folded);
    // The search makes system calls of its own that may change errno, while callers pass the
    // result straight to Record; the error of the first lookup is restored for them.
    errno = ENOENT;
    return false;
}

// Returns the path as it is spelled on disk, or the argument unchanged when there is no root, when
// the path lies outside it, or when a component has no match. With root "/data" and a disk holding
// "/data/Maps/a.txt", the path "/data/maps/A.TXT" becomes "/data/Maps" in the first round and
// "/data/Maps/a.txt" in the second.
TolvaStr LocalFileSystem::CaseFolded(const TolvaStr& absolute) const
{
    struct stat info;
    TolvaStr root;
    {
        // The root is copied under the lock and the lock released before the walk, so slow disk
        // access does not hold up other threads.
        Mutex::AutoLock lock(m_Lock);
        root = m_CaseFoldingRoot;
    }
    if (root.empty() || !StartsWithPath(absolute, root))
        return absolute;

    // Walk below the root, replacing each missing component by the one name that matches it
    // when ASCII case is ignored.
    TolvaStr resolved = root;
    size_t start = root.size();
    while (start < absolute.size())
    {
        while (start < absolute.size() && absolute[start] == '/')
            ++start;
        size_t end = absolute.find('/', start);
        if (end == TolvaStr::npos)
            end = absolute.size();
        if (end == start)
            break;
        const TolvaStr part = absolute.substr(start, end - start);
        TolvaStr candidate = AppendPathComponent(resolved, part);
        // The exact name wins when it exists; the folder is read just for components that are
        // missing.
        if (::lstat(candidate.c_str(), &info) != 0)
        {
            DIR* directory = ::opendir(resolved.c_str());
            if (directory == nullptr)
                return absolute;
            bool found = false;
            while (const dirent* item = ::readdir(directory))
            {
                if (strcasecmp(item->d_name, part.c_str()) == 0)
                {
                    candidate = AppendPathComponent(resolved, TolvaStr(item->d_name));
                    found = true;
                    break;
                }
            }
            ::closedir(directory);
            if (!found)
                return absolute;
        }
        // The next component is looked up below the corrected name, so one wrong letter high up
        // does not spoil the rest of the path.
        resolved = candidate;
        start = end;
    }
    return resolved;
}

void LocalFileSystem::SetCaseFoldingRoot(const TolvaStr& folder)
{
    Mutex::AutoLock lock(m_Lock);
    // Stored in canonical form because CaseFolded compares it with the start of a path and begins
    // its walk at the root's length. An empty folder turns the search off.
    m_CaseFoldingRoot = folder.empty() ? TolvaStr() : LexicalCanonical(ToAbsolutePath(folder.c_str()));
}

// Opens the path, locks it and stores the descriptor in the entry; on failure the entry's file
// data is left as it was. The lock is requested without waiting, so a file held elsewhere fails at
// once. Readers share the lock, while an exclusive one shuts out both readers and writers that use
// flock. New files get mode 0666 less the umask.
bool LocalFileSystem::OpenDescriptor(FileSystemEntry& entry, const TolvaStr& path, int flags, bool exclusive)
{
    if (Injected(kLocalFileOpen, path.c_str()))
        return Record(entry, false);
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return Record(entry, false);
    struct stat info;
    // Linux opens a folder with O_RDONLY without complaint, so the type has to be checked after
    // the open.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    {
        ::close(fd);
        errno = EACCES; // a directory is not a file to read or write
        return Record(entry, false);
    }
    if (Injected(kLocalFileLock, path.c_str()) || ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
    {
        // close may change errno, so the reason for the refused lock is carried across it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return Record(entry, false);
    }
    entry.SetFileData(static_cast<intptr_t>(fd) + 1);
    return Record(entry, true);
}

bool LocalFileSystem::OpenForReading(FileSystemEntry& entry)
{
    // The path as written is tried first, so that the case-ignoring lookup costs nothing (not even
    // a stat) for a path that names a file.
    const TolvaStr absolute = ToAbsolutePath(entry.Path());
    if (OpenDescriptor(entry, absolute, O_RDONLY, false))
        return true;
    // Record has just stored the error of the first attempt. A file that exists but is locked or
    // denied must be reported as such, not searched for under another spelling.
    if (tLastOSError != ENOENT)
        return false;
    const TolvaStr folded = CaseFolded(absolute);
    return folded != absolute && OpenDescriptor(entry, folded, O_RDONLY, false);
}

bool LocalFileSystem::Open(FileSystemEntry& entry, FilePermission permission, FileOpenBehavior)
{
    // An entry that already holds a descriptor is not opened again: its lock, position and access
    // mode stay, and it is just bound to this object.
    if (Descriptor(entry) < 0)
    {
        switch (permission)
        {
        case kReadPermission:
            if (!OpenForReading(entry))
                return false;
            break;
        case kWritePermission:
            // The path is used as written, without the search that ignores case, so writing
            // "A.txt" next to an existing "a.txt" makes a second file.
            if (!OpenDescriptor(entry, ToAbsolutePath(entry.Path()), O_WRONLY | O_CREAT, true))
                return false;
            // Emptied only once the lock is held, so a locked file is never truncated.
            if (::ftruncate(Descriptor(entry), 0) != 0)
            {
                Record(entry, false);
                Close(entry);
                return false;
            }
            break;
        case kReadWritePermission:
            if (!OpenDescriptor(entry, ToAbsolutePath(entry.Path()), O_RDWR | O_CREAT, true))
                return false;
            break;
        case kAppendPermission:
            if (!OpenDescriptor(entry, ToAbsolutePath(entry.Path()), O_WRONLY | O_CREAT, true))
                return false;
            if (::lseek(Descriptor(entry), 0, SEEK_END) < 0)
            {
                // Close records its own result and would replace the error of the failed seek, so
                // that error is saved here and recorded last.
                const int error = errno;
                Close(entry);
                entry.SetFileData(-1);
                errno = error;
                return Record(entry, false);
            }
            break;
        default:
            return true;
        }
    }
    entry.Bind(this, this);
    return true;
}

bool LocalFileSystem::Read(FileSystemEntry& entry, uint64_t count, void* buffer, uint64_t* actual)
{
    const int fd = Descriptor(entry);
    uint64_t done = 0;
    if (actual != nullptr)
        *actual = 0;
    if (fd < 0)
        return false;
    uint64_t allowed = count;
    if (!AllowedCount(kLocalFileRead, entry.Path(), allowed))
        return Record(entry, false);
    char* bytes = static_cast<char*>(buffer);
    const bool ok = TransferAll(allowed, &done, [&](uint64_t offset, size_t chunk) { return ::read(fd, bytes + offset, chunk); });
    Record(entry, ok);
    if (actual != nullptr)
        *actual = done;
    // Reading at the end of the file answers false with a count of 0, although the recorded error
    // is kFileErrorNone. A partial read is a success, so callers have to look at the count.
    return ok && done > 0;
}

bool LocalFileSystem::Read(FileSystemEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* actual)
{
    if (actual != nullptr)
        *actual = 0;
    if (Descriptor(entry) < 0)
        return false;
    if (position > static_cast<uint64_t>(INT64_MAX) || ::lseek(Descriptor(entry), static_cast<off_t>(position), SEEK_SET) < 0)
        return Record(entry, false);
    // The seek has moved the descriptor's own position, and the sequential read goes on from
    // there. These are two system calls, which is why one entry must not be used by two threads at
    // once.
    return Read(entry, count, buffer, actual);
}

bool LocalFileSystem::Write(FileSystemEntry& entry, uint64_t count, const void* buffer, uint64_t* actual)
{
    const int fd = Descriptor(entry);
    uint64_t done = 0;
    if (actual != nullptr)
        *actual = 0;
    if (fd < 0)
        return false;
    uint64_t allowed = count;
    if (!AllowedCount(kLocalFileWrite, entry.Path(), allowed))
        return Record(entry, false);
    const char* bytes = static_cast<const char*>(buffer);
    const bool ok = TransferAll(allowed, &done, [&](uint64_t offset, size_t chunk) { return ::write(fd, bytes + offset, chunk); });
    Record(entry, ok);
    if (actual != nullptr)
        *actual = done;
    // Unlike a read, a write that moved less than asked is a failure, and actual still tells how
    // much went out. With half of 10 bytes allowed, actual is 5 and the result false.
    return ok && done == count;
}

bool LocalFileSystem::Write(FileSystemEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* actual)
{
    if (actual != nullptr)
        *actual = 0;
    if (Descriptor(entry) < 0)
        return false;
    if (position > static_cast<uint64_t>(INT64_MAX) || ::lseek(Descriptor(entry), static_cast<off_t>(position), SEEK_SET) < 0)
        return Record(entry, false);
    return Write(entry, count, buffer, actual);
}

bool LocalFileSystem::Close(FileSystemEntry& entry)
{
    const int fd = Descriptor(entry);
    if (fd < 0)
        return true;
    // Cleared before the call, as Linux gives up the descriptor even when close reports an error.
    // A second Close then finds nothing open, and cannot hit a descriptor that was reused in the
    // meantime. Closing also drops the lock the open took.
    entry.SetFileData(0);
    return Record(entry, ::close(fd) == 0);
}

bool LocalFileSystem::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    const int fd = Descriptor(entry);
    if (fd < 0)
        return false;
    // An origin other than current or end counts from the start. Seeking to before the start of
    // the file fails in lseek and leaves the position alone.
    const int whence = origin == kFileOriginCurrent ? SEEK_CUR : origin == kFileOriginEnd ? SEEK_END : SEEK_SET;
    return Record(entry, ::lseek(fd, static_cast<off_t>(offset), whence) >= 0);
}

uint64_t LocalFileSystem::Position(FileSystemEntry& entry)
{
    const int fd = Descriptor(entry);
    if (fd < 0)
        return 0;
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    Record(entry, position >= 0);
    return position >= 0 ? static_cast<uint64_t>(position) : 0;
}

bool LocalFileSystem::SetLength(FileSystemEntry& entry, uint64_t length)
{
    const int fd = Descriptor(entry);
    if (fd < 0)
        return false;
    // Lengths above the signed range would turn negative in the cast to off_t. A length within
    // range that exceeds the present size extends the file with zero bytes.
    if (length > static_cast<uint64_t>(INT64_MAX))
    {
        errno = EFBIG;
        return Record(entry, false);
    }
    return Record(entry, ::ftruncate(fd, static_cast<off_t>(length)) == 0);
}

uint64_t LocalFileSystem::Size(FileSystemEntry& entry)
{
    struct stat info;
    // Goes by path and follows links, so it needs no open descriptor. A folder gives 0, as does a
    // failure; the entry's last error tells the two apart.
    if (!Record(entry, StatExisting(entry.Path(), info, true)))
        return 0;
    return S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
}

bool LocalFileSystem::Parent(FileSystemEntry& entry, TolvaStr& parent)
{
    TolvaStr path = ToForwardSlashes(entry.Path());
    // Trailing slashes go first, so "a/b/" has the parent "a" and not "a/b". A name without a
    // slash has no parent: the result is false and the output is left untouched.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == TolvaStr::npos)
        return false;
    parent = path.substr(0, slash);
    return true;
}

// Leaves the entry's last error alone, as Exists and IsFile do, so these questions can be asked
// without losing an earlier error.
bool LocalFileSystem::IsDir(FileSystemEntry& entry)
{
    struct stat info;
    return StatExisting(entry.Path(), info, true) && S_ISDIR(info.st_mode);
}

bool LocalFileSystem::IsHidden(FileSystemEntry& entry)
{
    const TolvaStr path = ResolveExisting(entry.Path());
    struct stat info;
    if (!Record(entry, ::lstat(path.c_str(), &info) == 0))
        return false;
    return HasHiddenName(path.c_str()) || (ReadFlags(path.c_str()) & kFileFlagHidden) != 0;
}

bool LocalFileSystem::IsSymLink(FileSystemEntry& entry)
{
    struct stat info;
    if (!Record(entry, StatExisting(entry.Path(), info, false)))
        return false;
    return S_ISLNK(info.st_mode);
}

DateTime LocalFileSystem::LastModified(FileSystemEntry& entry)
{
    struct stat info;
    if (!Record(entry, StatExisting(entry.Path(), info, true)))
        return DateTime();
    return ModificationTime(info);
}

bool LocalFileSystem::Identify(FileSystemEntry& entry, FileIdentity& identity)
{
    struct stat info;
    const int fd = Descriptor(entry);
    // An open entry is identified through its descriptor, so the answer describes the file being
    // read even if its path has since been renamed or now names another file.
    const bool found = fd >= 0 ? ::fstat(fd, &info) == 0 : StatExisting(entry.Path(), info, true);
    if (!Record(entry, found) || S_ISDIR(info.st_mode))
        return false;
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    identity.size = static_cast<uint64_t>(info.st_size);
    // Whole seconds and the remainder become one number: 2 seconds and 5 nanoseconds give
    // 2000000005.
    identity.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

bool LocalFileSystem::HoldReadLock(FileSystemEntry& entry, bool hold)
{
    const int fd = Descriptor(entry);
    if (fd < 0)
        return Record(entry, false);
    if (hold && Injected(kLocalFileLock, entry.Path()))
        return Record(entry, false);
    // Works on the open descriptor without closing it: LOCK_UN lets a writer in, and LOCK_SH takes
    // the shared lock back. Taking it back does not wait, so it fails while someone else holds the
    // file exclusively. On an entry opened for writing, a shared lock would replace the exclusive
    // one.
    return Record(entry, ::flock(fd, hold ? LOCK_SH | LOCK_NB : LOCK_UN) == 0);
}

bool LocalFileSystem::WatchForChanges(FileSystemEntry& entry, FileChangeWatch& watch)
{
    return watch.Start(ResolveExisting(entry.Path()).c_str());
}

const void* LocalFileSystem::MapForReading(FileSystemEntry& entry, uint64_t size)
{
    const int fd = Descriptor(entry);
    // mmap rejects a length of zero, so an empty file gives null here just as a failed mapping
    // does.
    if (fd < 0 || size == 0)
        return nullptr;
    // The mapping stays valid after the descriptor is closed. It lives until UnmapForReading is
    // called, which needs the same size again.
    void* address = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
    return address == MAP_FAILED ? nullptr : address;
}

void LocalFileSystem::UnmapForReading(const void* address, uint64_t size)
{
    if (address != nullptr)
        ::munmap(const_cast<void*>(address), static_cast<size_t>(size));
}

bool LocalFileSystem::IsLocked(FileSystemEntry& entry)
{
    const TolvaStr path = ResolveExisting(entry.Path());
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode))
    {
        dynamic_array<FileEntryInfo> children(kMemTempAlloc);
        uint32_t reserved = 0;
        // Folders cannot be locked themselves: one counts as locked when something below it is.
        // The listing covers a single level, and the calls for the children go deeper. An empty
        // folder is not locked.
        FileSystemEntry directory(path.c_str(), this);
        Enumerate(directory, children, false, &reserved, kEnumerateAll);
        for (size_t i = 0; i < children.size(); ++i)
        {
            FileSystemEntry child(children[i].path, this);
            if (IsLocked(child))
                return true;
        }
        return false;
    }
    if (Injected(kLocalFileLock, path.c_str()))
        return true;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // A file that cannot be opened for reading and writing is reported as locked, whatever the
    // reason.
    if (fd < 0)
        return true;
    // flock locks belong to an open file, not to a process, so a lock held through another entry
    // of this same program is noticed too. The trial lock goes away with the close below.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

bool LocalFileSystem::SetFlags(FileSystemEntry& entry, uint32_t mask, uint32_t values)
{
    const TolvaStr path = ResolveExisting(entry.Path());
    struct stat info;
    if (!Record(entry, ::lstat(path.c_str(), &info) == 0))
        return false;
    // Bits outside mask keep their stored value: with 5 stored, mask 1 and values 2, the result is
    // (5 & ~1) | (2 & 1) = 4. The lines below then drop bits that are not among the three
    // supported flags, and the temporary flag for folders.
    uint32_t flags = (ReadFlags(path.c_str()) & ~mask) | (values & mask);
    flags &= kFileFlagTemporary | kFileFlagDontIndex | kFileFlagHidden;
    if (S_ISDIR(info.st_mode))
        flags &= ~static_cast<uint32_t>(kFileFlagTemporary);
    // Without extended attributes the flags have no meaning here; the request still succeeds.
    ::lsetxattr(path.c_str(), kFlagsAttribute, &flags, sizeof(flags), 0);
    return Record(entry, true);
}

bool LocalFileSystem::CreateAsFile(FileSystemEntry& entry)
{
    const TolvaStr path = ToAbsolutePath(entry.Path());
    if (Injected(kLocalFileCreate, path.c_str()))
        return Record(entry, false);
    // O_EXCL makes the call fail when the name is already taken, so an existing file is neither
    // opened nor emptied.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Record(entry, false);
    ::close(fd);
    return Record(entry, true);
}

bool LocalFileSystem::CreateAsDir(FileSystemEntry& entry)
{
    const TolvaStr path = ToAbsolutePath(entry.Path());
    struct stat info;
    // An existing folder counts as success, also through a link. Missing parents are not created,
    // so mkdir fails for them.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return Record(entry, true);
    if (Injected(kLocalFileCreate, path.c_str()))
        return Record(entry, false);
    return Record(entry, ::mkdir(path.c_str(), 0777) == 0);
}

bool LocalFileSystem::CreateAsPrivateDir(FileSystemEntry& entry)
{
    const TolvaStr path = ToAbsolutePath(entry.Path());
    if (Injected(kLocalFileCreate, path.c_str()))
        return Record(entry, false);
    // In contrast to CreateAsDir, an existing folder is a failure here. Success therefore means
    // that this call made the folder, with access for its owner alone.
    return Record(entry, ::mkdir(path.c_str(), 0700) == 0);
}

bool LocalFileSystem::RemoveWithRetries(FileSystemEntry& entry, const TolvaStr& path, bool directory)
{
    for (int attempt = 1; ; ++attempt)
    {
        const bool removed = !Injected(kLocalFileDelete, path.c_str())
            && (directory ? ::rmdir(path.c_str()) : ::unlink(path.c_str())) == 0;
        if (Record(entry, removed))
            return true;
        // Just denied or busy paths are worth another try. A folder that still has content fails
        // with ENOTEMPTY, which maps to kFileErrorUnknown, and returns at once.
        if (entry.GetLastError() != kFileErrorAccessDenied || attempt == kRemoveAttempts)
            return false;
        Thread::Sleep(kRemoveRetryPause);
    }
}

bool LocalFileSystem::Delete(FileSystemEntry& entry, bool recursive)
{
    const TolvaStr path = ResolveExisting(entry.Path());
    struct stat info;
    if (!Record(entry, ::lstat(path.c_str(), &info) == 0))
        return false;
    // lstat: a symbolic link is removed as itself, never followed out of the tree.
    if (!S_ISDIR(info.st_mode))
        return RemoveWithRetries(entry, path, false);
    if (recursive)
    {
        DIR* directory = ::opendir(path.c_str());
        if (directory == nullptr)
            return Record(entry, false);
        // The names are collected and the folder closed before anything is removed. The listing is
        // thus not disturbed by the removals, and a deep tree does not keep one descriptor open
        // per level.
        std::vector<TolvaStr> children;
        while (const dirent* item = ::readdir(directory))
        {
            if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0)
                children.push_back(AppendPathComponent(path, TolvaStr(item->d_name)));
        }
        ::closedir(directory);
        for (const TolvaStr& childPath : children)
        {
            FileSystemEntry child(childPath.c_str(), this);
            if (!Delete(child, true))
            {
                // The error was recorded in the child's entry; it is copied up so that the caller
                // finds it in the entry it passed. What was removed before the failure stays
                // removed.
                entry.SetLastError(child.GetLastError());
                return false;
            }
        }
    }
    return RemoveWithRetries(entry, path, true);
}

bool LocalFileSystem::MoveToTrash(FileSystemEntry& entry)
{
    // The trash information needs a full path, as the entry is put back from it. The canonical
    // form also gives a usable last component when the path ends in a slash or "..".
    const TolvaStr path = LexicalCanonical(ToAbsolutePath(entry.Path()));
    struct stat info;
    if (!Record(entry, ::lstat(path.c_str(), &info) == 0))
        return false;

    const TolvaStr trash = AppendPathComponent(EnvironmentFolder("XDG_DATA_HOME", ".local/share"), "Trash");
    const TolvaStr files = AppendPathComponent(trash, "files");
    const TolvaStr infos = AppendPathComponent(trash, "info");
    // "Trash" by itself has five characters, so a longer path shows that a base folder was found
    // in front of it.
    if (trash.size() > 5 && MakeDirectories(files) && MakeDirectories(infos))
    {
        const TolvaStr name(LastPathComponentOf(path.c_str()));
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const TolvaStr trashName = attempt == 0 ? name : name + "." + TolvaStr(std::to_string(attempt).c_str());
            const TolvaStr infoPath = AppendPathComponent(infos, trashName + ".trashinfo");
            // Creating the information file with O_EXCL reserves the name, also against other
            // programs using the same trash. If "a.txt" is taken, "a.txt.1" is tried next, up to
            // "a.txt.99".
            const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
            {
                if (errno == EEXIST)
                    continue;
                break;
            }
            char date[32];
            const time_t now = ::time(nullptr);
            struct tm local;
            ::localtime_r(&now, &local);
            std::strftime(date, sizeof(date), "%Y-%m-%dT%H:%M:%S", &local);
            const TolvaStr text = "[Trash Info]\nPath=" + EncodeTrashPath(path) + "\nDeletionDate=" + date + "\n";
            const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(fd);
            // rename cannot cross file systems. When it or the write fails, the information file
            // is taken away again, so that the trash does not list an entry it lacks.
            if (written && ::rename(path.c_str(), AppendPathComponent(files, trashName).c_str()) == 0)
                break;
            ::unlink(infoPath.c_str());
            break;
        }
    }

    // A trash on another file system (or none): the entry is deleted for good.
    if (::lstat(path.c_str(), &info) == 0)
    {
        FileSystemEntry target(path.c_str(), this);
        Delete(target, true);
    }
    // True means that the path is gone, whether it went to the trash or was deleted.
    return ::lstat(path.c_str(), &info) != 0;
}

bool LocalFileSystem::Canonicalize(FileSystemEntry& entry, FileSystemEntry& canonical)
{
    // Backslashes are turned first, so that ".." is recognized in paths written with them. Neither
    // existence nor links are checked.
    const TolvaStr path = LexicalCanonical(ToForwardSlashes(ToAbsolutePath(entry.Path()).c_str()));
    return canonical.Set(path.c_str());
}

bool LocalFileSystem::Lock(FileSystemEntry& entry, int lockType)
{
    // The old descriptor and its lock have to go first: a lock held through it would refuse the
    // new exclusive one. kFileLockNone ends here and leaves the entry closed, and so does a reopen
    // that fails. After a successful lock the position is at the start.
    const bool closed = Close(entry);
    if (lockType == kFileLockNone)
        return closed;
    // Reopened without truncation: locking a file must never empty it.
    if (!OpenDescriptor(entry, ToAbsolutePath(entry.Path()), O_RDWR | O_CREAT, true))
        return false;
    entry.Bind(this, this);
    return true;
}

bool LocalFileSystem::CopyTo(FileSystemEntry& entry, FileSystemEntry& target)
{
    const TolvaStr sourcePath = ResolveExisting(entry.Path());
    const TolvaStr targetPath = ToAbsolutePath(target.Path());
    const int source = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return Record(entry, false);
    // Zeroed so that a failed fstat leaves a mode that is not a folder, and the errno of fstat is
    // the one reported.
    struct stat info = {};
    if (::fstat(source, &info) != 0 || S_ISDIR(info.st_mode))
    {
        if (S_ISDIR(info.st_mode))
            errno = EISDIR;
        const int error = errno;
        ::close(source);
        errno = error;
        return Record(entry, false);
    }
    if (Injected(kLocalFileCreate, targetPath.c_str()))
    {
        ::close(source);
        return Record(entry, false);
    }
    // O_EXCL refuses an existing target. That also makes the unlink after a failed copy harmless
    // to older files, since the target was made by this call. The source's permission bits are
    // passed on, less the umask.
    const int copy = ::open(targetPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (copy < 0)
    {
        const int error = errno;
        ::close(source);
        errno = error;
        return Record(entry, false);
    }
    char buffer[65536];
    bool copied = true;
    for (;;)
    {
        const ssize_t got = ::read(source, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            copied = got == 0;
            break;
        }
        uint64_t written = 0;
        if (!TransferAll(static_cast<uint64_t>(got), &written,
                         [&](uint64_t offset, size_t chunk) { return ::write(copy, buffer + offset, chunk); })
            || written != static_cast<uint64_t>(got))
        {
            copied = false;
            break;
        }
    }
    const int error = errno;
    ::close(source);
    // close stands first so that it runs even when the copy has already failed; an error it
    // reports makes the copy a failure.
    copied = ::close(copy) == 0 && copied;
    if (!copied)
    {
        ::unlink(targetPath.c_str());
        // A failure that left no errno is reported as EIO, as recording an error of 0 would look
        // like success.
        errno = error != 0 ? error : EIO;
    }
    return Record(entry, copied);
}

bool LocalFileSystem::Move(FileSystemEntry& entry, FileSystemEntry& target)
{
    const TolvaStr sourcePath = ResolveExisting(entry.Path());
    const TolvaStr targetPath = ToAbsolutePath(target.Path());
    for (int attempt = 1; ; ++attempt)
    {
        const bool moved = !Injected(kLocalFileMove, sourcePath.c_str())
            && ::rename(sourcePath.c_str(), targetPath.c_str()) == 0;
        Record(entry, moved);
        // Both entries carry the outcome, so a caller can ask either one. A rename across file
        // systems is not retried and arrives as kFileErrorNotSameDevice.
        target.SetLastError(entry.GetLastError());
        if (moved)
            return true;
        if (entry.GetLastError() != kFileErrorAccessDenied || attempt == kRemoveAttempts)
            return false;
        Thread::Sleep(kRemoveRetryPause);
        Thread::Sleep(kRemoveRetryPause);
    }
}

bool LocalFileSystem::Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& entries, bool recursive,
                                uint32_t* reserved, uint32_t flags)
{
    const char* folder = entry.Path();
    const size_t folderLength = std::strlen(folder);
    // Records are built from the folder as the caller wrote it, while the disk is read through the
    // resolved path. Results therefore keep the caller's spelling, even where the search that
    // ignores case found another.
    const TolvaStr prefix = folderLength > 0 && folder[folderLength - 1] == '/' ? TolvaStr(folder) : TolvaStr(folder) + "/";
    const TolvaStr absolute = ResolveExisting(folder);

    DIR* directory = ::opendir(absolute.c_str());
    if (directory == nullptr)
        return Record(entry, false);
    std::vector<TolvaStr> names;
    while (const dirent* item = ::readdir(directory))
    {
        if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0)
            names.push_back(TolvaStr(item->d_name));
    }
    ::closedir(directory);
    // readdir promises no order; sorting makes the listing repeatable. The order is by name within
    // one folder, and a folder's content follows directly after it.
    std::sort(names.begin(), names.end());

    for (const TolvaStr& name : names)
    {
        const TolvaStr childPath = AppendPathComponent(absolute, name);
        struct stat linkInfo;
        if (::lstat(childPath.c_str(), &linkInfo) != 0)
            continue; // removed while listing
        struct stat info = linkInfo;
        const bool isSymLink = S_ISLNK(linkInfo.st_mode);
        if (isSymLink && ::stat(childPath.c_str(), &info) != 0)
            info = linkInfo; // a dangling link is listed as a file
        const bool isDirectory = S_ISDIR(info.st_mode);
        const bool isHidden = name[0] == '.' || (ReadFlags(childPath.c_str()) & kFileFlagHidden) != 0;

        FileEntryInfo record;
        // A path that would not fit an entry is left out rather than cut.
        if (!MakeFileEntryInfo(record, prefix.c_str(), name.c_str(), ModificationTime(info), isDirectory, isSymLink, isHidden))
            continue;
        // Skipping comes before the descent, so a folder left out by the flags takes its whole
        // content with it.
        if (IsSkippedByEnumerateFlags(name.c_str(), isDirectory, isHidden, flags))
            continue;
        entries.push_back(record);
        // Never through a link: a listing stays inside its tree.
        if (recursive && isDirectory && !isSymLink)
        {
            FileSystemEntry child(record.path, this);
            if (!Enumerate(child, entries, true, reserved, flags))
                return false;
        }
    }
    return Record(entry, true);
}

bool LocalFileSystem::Touch(FileSystemEntry& entry)
{
    // Null times set both access and modification time to now. Links are followed, and a missing
    // file is an error: it is not created.
    return Record(entry, ::utimensat(AT_FDCWD, ResolveExisting(entry.Path()).c_str(), nullptr, 0) == 0);
}

bool LocalFileSystem::Exists(FileSystemEntry& entry)
{
    struct stat info;
    // Asks about the link itself, so a dangling link exists.
    return StatExisting(entry.Path(), info, false);
}

bool LocalFileSystem::IsFile(FileSystemEntry& entry)
{
    struct stat info;
    if (!StatExisting(entry.Path(), info, false))
        return false;
    // A link is a file unless it leads to a directory: a dangling one counts as a file.
    return S_ISLNK(info.st_mode) ? !IsDir(entry) : !S_ISDIR(info.st_mode);
}

TolvaStr LocalFileSystem::GetApplicationPath() const
{
    return m_ApplicationPath;
}

TolvaStr LocalFileSystem::GetApplicationFolder() const
{
    return DeleteLastPathNameComponent(m_ApplicationPath);
}

TolvaStr LocalFileSystem::GetLocalDataFolder() const
{
    return AppendPathComponent(GetApplicationFolder(), "Data");
}

TolvaStr LocalFileSystem::GetManagedFolder() const
{
    return AppendPathComponent(GetLocalDataFolder(), "Managed");
}

TolvaStr LocalFileSystem::GetUserDataFolder()
{
    Mutex::AutoLock lock(m_Lock);
    // Worked out once and then kept, so later changes of the environment have no effect. While no
    // base folder is found the member stays empty, and the next call tries again.
    if (m_UserDataFolder.empty())
    {
        const TolvaStr base = EnvironmentFolder("XDG_DATA_HOME", ".local/share");
        if (!base.empty())
        {
            m_UserDataFolder = AppendPathComponent(base, "Tolva");
            MakeDirectories(m_UserDataFolder);
        }
    }
    return m_UserDataFolder;
}

TolvaStr LocalFileSystem::GetCachesFolder()
{
    // Called without holding m_Lock, because GetUserDataFolder takes it itself.
    const TolvaStr userData = GetUserDataFolder();
    if (userData.empty())
        return TolvaStr();
    const TolvaStr caches = AppendPathComponent(userData, "Caches");
    MakeDirectories(caches);
    return caches;
}

TolvaStr LocalFileSystem::GetPersistentDataBaseFolder() const
{
    return EnvironmentFolder("XDG_CONFIG_HOME", ".config");
}

TolvaStr LocalFileSystem::GetTemporaryFolder() const
{
    const char* value = std::getenv("TMPDIR");
    TolvaStr folder(value != nullptr && value[0] == '/' ? value : "/tmp");
    // "/tmp/" becomes "/tmp", while the size test keeps a plain "/" from being emptied.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

TolvaStr LocalFileSystem::LastErrorMessage() const
{
    char buffer[256];
    // The GNU form of strerror_r may return a fixed text and leave the buffer unused, so the
    // returned pointer is what counts. The message belongs to the calling thread's last recorded
    // error.
    return TolvaStr(::strerror_r(tLastOSError, buffer, sizeof(buffer)));
}

int LocalFileSystem::LastOSError() const
{
    return tLastOSError;
}

void LocalFileSystem::SetLastOSError(int error)
{
    tLastOSError = error;
}

TolvaStr LocalFileSystem::ToForwardSlashes(const char* path)
{
    TolvaStr copy(path);
    std::replace(copy.begin(), copy.end(), '\\', '/');
    return copy;
}
