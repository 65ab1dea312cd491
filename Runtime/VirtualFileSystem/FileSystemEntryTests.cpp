/*
 * Checks how entries accept paths, find their handler and let go of it again, and how an accessor
 * behaves around a failed open. RecordingHandler stands in for a file system: it does no I/O and
 * counts Attach, Detach and Close calls. Some tests mount it so that paths are looked up, while
 * others hand it to the entry directly. It is declared before the entries that use it, as their
 * destructors call its Detach.
 */
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A handler that accepts paths beginning with "rec:" and counts its bindings.
class RecordingHandler : public FileSystemHandler
{
public:
    int attached = 0;
    int detached = 0;
    // Counts the closes that reach the handler, to tell whether an accessor passed one on.
    int closes = 0;

    bool Open(FileSystemEntry&, FilePermission, FileOpenBehavior) override { return false; }
    bool Read(FileSystemEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Write(FileSystemEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileSystemEntry&) override { ++closes; return true; }
    bool Seek(FileSystemEntry&, int64_t, FileOrigin) override { return false; }
    uint64_t Position(FileSystemEntry&) override { return 0; }
    bool SetLength(FileSystemEntry&, uint64_t) override { return false; }
    // A fixed answer no unbound entry gives, so a 42 shows that the call arrived here.
    uint64_t Size(FileSystemEntry&) override { return 42; }
    // Searching back from position 0 can match only at the start, so "x/rec:a" is not accepted.
    bool AcceptsPath(const char* path) const override { return std::string(path).rfind("rec:", 0) == 0; }
    bool IsAbsolutePath(const char* path) const override { return AcceptsPath(path); }
    const char* GetName() const override { return "Recording"; }
    // The base class does the binding; counting alone would leave the entry without a file system,
    // and no Detach would follow.
    void Attach(FileSystemEntry& entry) override { ++attached; FileSystemHandler::Attach(entry); }
    void Detach(FileSystemEntry&) override { ++detached; }
};

TEST(FileSystemEntry, PathsUpToTheLimitAreKeptWholeAndLongerOnesRefused)
{
    // The longest path that fits. The next one has a slash in front of as many letters, 1,040 in
    // all, and is one too long.
    const std::string exact(1039, 'a');
    FileSystemEntry kept(exact.c_str());
    EXPECT_EQ(exact, kept.Path());
    EXPECT_NE(nullptr, kept.GetFileSystem());

    const std::string longer = "/" + std::string(1039, 'b');
    FileSystemEntry refused(longer.c_str());
    EXPECT_STREQ("", refused.Path());
    EXPECT_EQ(nullptr, refused.GetFileSystem());
    EXPECT_EQ(kFileErrorUnknown, refused.GetLastError());
    EXPECT_FALSE(refused.Delete(true)); // never some shorter, other path
}

TEST(FileSystemEntry, PathsHoldingNulAreRefused)
{
    // The length is given because a plain literal would end at the NUL: 6 characters, the NUL and
    // 11 more make 18.
    const TolvaStr path("/tmp/a\0/etc/passwd", 18);
    FileSystemEntry entry(path);
    EXPECT_EQ(nullptr, entry.GetFileSystem());
    EXPECT_EQ(kFileErrorUnknown, entry.GetLastError());
    EXPECT_FALSE(entry.Exists());
}

TEST(FileSystemEntry, BackslashesBecomeForwardSlashes)
{
    FileSystemEntry entry("dir\\sub\\file");
    EXPECT_STREQ("dir/sub/file", entry.Path());
}

// No path was ever set, so every call must be answered by the entry itself without reaching a
// handler.
TEST(FileSystemEntry, DefaultEntryAnswersFalseAndZero)
{
    FileSystemEntry entry;
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.IsDir());
    EXPECT_FALSE(entry.IsLocked());
    EXPECT_FALSE(entry.CreateAsFile());
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_EQ(0u, entry.Size());
    FileSystemEntry parent;
    EXPECT_FALSE(entry.Parent(parent));
    EXPECT_FALSE(entry.Lock(kFileLockExclusive));
}

TEST(FileSystemEntry, UnclaimedPathsGoToTheDefaultHandler)
{
    // No mounted handler claims this path, and it need not exist, since binding looks at the path
    // alone.
    FileSystemEntry entry("/some/where");
    EXPECT_EQ(GetOrCreateVirtualFileSystem().GetDefaultHandler(), entry.GetFileSystem());
    EXPECT_STREQ("Local", entry.GetFileSystem()->GetName());
}

TEST(FileSystemEntry, EveryEntryObjectAttachesAndDetachesOnce)
{
    RecordingHandler handler;
    VirtualFileSystem& vfs = GetOrCreateVirtualFileSystem();
    // The virtual file system keeps a pointer to this local handler, so it is unmounted before the
    // test ends.
    vfs.Mount(&handler);
    {
        FileSystemEntry entry("rec:one");
        EXPECT_EQ(&handler, entry.GetFileSystem());
        EXPECT_EQ(42u, entry.Size());
        FileSystemEntry copy(entry);
        FileSystemEntry assigned;
        assigned = entry;
        // One each for entry, copy and assigned; the default construction of assigned binds
        // nothing. Leaving the block then brings the three matching detaches.
        EXPECT_EQ(3, handler.attached);
        EXPECT_EQ(0, handler.detached);
    }
    EXPECT_EQ(3, handler.detached);
    vfs.Unmount(&handler);
    FileSystemEntry after("rec:one");
    // The same path falls to another handler once this one is unmounted.
    EXPECT_NE(&handler, after.GetFileSystem());
}

TEST(FileSystemEntry, CopiesClearTheHandleAndTheLastError)
{
    FileSystemEntry entry("/x");
    // A made-up handle that the copy must not take over, or two entries would hold the same one.
    entry.SetFileData(5);
    entry.SetLastError(kFileErrorAccessDenied);
    const FileSystemEntry copy(entry);
    EXPECT_EQ(0, copy.GetFileData());
    EXPECT_EQ(kFileErrorNone, copy.GetLastError());
    // Takes the made-up handle away before the entry is detached.
    entry.SetFileData(0);
}

TEST(FileSystemEntry, MoveWithinFileSystemRefusesDifferentHandlers)
{
    RecordingHandler handler;
    FileSystemEntry source("/a");
    // Bound directly, without mounting, so the two entries have different handlers.
    FileSystemEntry target("rec:b", &handler);
    EXPECT_FALSE(source.MoveWithinFileSystem(target));
    // The refusal is recorded on the source, the entry whose method was called.
    EXPECT_EQ(kFileErrorNotSameDevice, source.GetLastError());
}

TEST(FileAccessor, NeverOpenedClosesTrueAndAFailedOpenStaysMarkedOpen)
{
    RecordingHandler handler;
    {
        FileAccessor accessor;
        EXPECT_TRUE(accessor.Close());
        EXPECT_FALSE(accessor.IsOpen());
        FileSystemEntry entry("rec:f", &handler);
        EXPECT_FALSE(accessor.Open(entry, kReadPermission));
        // A failed open still counts as open, so the destructor passes one Close to the handler.
        // The Close before any open did not reach it, which keeps the count at 1.
        EXPECT_TRUE(accessor.IsOpen());
    }
    EXPECT_EQ(1, handler.closes); // the destructor closed it
    FileAccessor unbound;
    // Without a file behind the entry, opening and reading answer false and the size is 0.
    EXPECT_FALSE(unbound.Open(FileSystemEntry(), kReadPermission));
    uint64_t actual = 0;
    char byte;
    EXPECT_FALSE(unbound.Read(1, &byte, &actual));
    EXPECT_EQ(0u, unbound.Size());
}
}
