/*
 * Checks how paths find their handler, how entries copy and move between the local and memory file
 * systems, and how the path helpers report failure. The resolution tests mostly build a
 * VirtualFileSystem of their own, so their mounts do not leak, while the fixture's tests work on
 * the process-wide instance with its memory file system mounted. Local files are prepared and
 * inspected through TempDirectory, apart from the code under test. FailFirstCalls makes a chosen
 * local operation fail a given number of times with a given errno, and counts the calls.
 */
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/TestFixtures/FileSystemTest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
class VirtualFileSystemTest : public FileSystemTest
{
protected:
    // The first call mounts the memory file system in the shared instance and later ones only
    // count, so running this before each test adds no further mounts.
    void SetUp() override { GetOrCreateVirtualFileSystem().GetMemoryFileSystem(); }

    static std::string ReadAll(const TolvaStr& path)
    {
        FileAccessor accessor;
        if (!accessor.Open(path.c_str(), kReadPermission))
            return "<none>";
        std::string text(accessor.Size(), '\0');
        uint64_t read = 0;
        if (!text.empty())
            accessor.Read(0, text.size(), &text[0], &read);
        return text.substr(0, read);
    }
};

// A mountable handler built on the "zz:/" prefix, which is the one the tests resolve. Its default
// constructor lets a std::vector create several at once.
class AcceptAll : public MemoryFileSystem
{
public:
    AcceptAll() : MemoryFileSystem("zz:/") {}
};

TEST(VirtualFileSystem, MemoryPathsReachTheLocalFileSystemUntilTheMemoryOneIsAskedFor)
{
    VirtualFileSystem vfs;
    // A new instance owns its memory file system but has an empty mounted list, so the default
    // handler answers.
    EXPECT_STREQ("Local", vfs.FindHandlerForPath("mem:/x")->GetName());
    MemoryFileSystem& memory = vfs.GetMemoryFileSystem();
    EXPECT_EQ(&memory, vfs.FindHandlerForPath("mem:/x"));
    vfs.GetMemoryFileSystem();
    vfs.Unmount(&memory);
    EXPECT_STREQ("Local", vfs.FindHandlerForPath("mem:/x")->GetName()); // mounted once only
}

TEST(VirtualFileSystem, MountingTwiceAndUnmountingOnceRemovesBoth)
{
    VirtualFileSystem vfs;
    AcceptAll handler;
    vfs.Mount(&handler);
    vfs.Mount(&handler);
    // Null adds no entry; if it did, the next lookup would call AcceptsPath through a null
    // pointer.
    vfs.Mount(nullptr);
    EXPECT_EQ(&handler, vfs.FindHandlerForPath("zz:/a"));
    vfs.Unmount(&handler);
    EXPECT_EQ(vfs.GetDefaultHandler(), vfs.FindHandlerForPath("zz:/a"));
}

TEST(VirtualFileSystem, LastMountedHandlerWins)
{
    VirtualFileSystem vfs;
    AcceptAll first;
    AcceptAll second;
    vfs.Mount(&first);
    vfs.Mount(&second);
    EXPECT_EQ(&second, vfs.FindHandlerForPath("zz:/a"));
    // The first handler stays mounted to the end and is destroyed before vfs, as locals go in
    // reverse order. This works because the destructor of VirtualFileSystem does not touch mounted
    // handlers.
    vfs.Unmount(&second);
    EXPECT_EQ(&first, vfs.FindHandlerForPath("zz:/a"));
}

TEST(VirtualFileSystem, ResolvingWhileAnotherThreadMountsIsSafe)
{
    VirtualFileSystem vfs;
    // Declared before the thread and joined before leaving, so the handlers outlive each use of
    // their pointers.
    std::vector<AcceptAll> handlers(8);
    std::thread mounter([&] {
        for (int round = 0; round < 200; ++round)
        {
            for (AcceptAll& handler : handlers)
                vfs.Mount(&handler);
            for (AcceptAll& handler : handlers)
                vfs.Unmount(&handler);
        }
    });
    // A lookup may meet anything from no handlers to all 8, but the default handler covers the
    // empty moments, so each of the 20000 lookups must give a pointer. Which one it is depends on
    // timing and is not checked.
    int resolved = 0;
    for (int i = 0; i < 20000; ++i)
        resolved += vfs.FindHandlerForPath("zz:/a") != nullptr;
    mounter.join();
    EXPECT_EQ(20000, resolved);
}

TEST(VirtualFileSystem, RelativePathsResolveAgainstTheCurrentDirectory)
{
    VirtualFileSystem& vfs = GetOrCreateVirtualFileSystem();
    vfs.GetMemoryFileSystem();
    // The current directory belongs to the shared instance, so the old value is kept and put back
    // at the end for the other tests.
    const TolvaStr previous = vfs.SetCurrentDirectory("/base/dir");
    EXPECT_EQ("/base/dir/x/y", vfs.ToAbsolutePath("x/y"));
    EXPECT_EQ("/abs", vfs.ToAbsolutePath("/abs"));
    EXPECT_EQ("mem:/m", vfs.ToAbsolutePath("mem:/m"));
    EXPECT_TRUE(vfs.IsAbsolutePath("mem:/m"));
    EXPECT_FALSE(vfs.IsAbsolutePath("rel"));
    // The call returns the directory in force before it, whether or not it accepts the new one.
    // The refusal itself is proved by the next line, where the directory is still "/base/dir".
    EXPECT_EQ("/base/dir", vfs.SetCurrentDirectory(TolvaStr(2000, 'x'))); // refused
    EXPECT_EQ("/base/dir", vfs.GetCurrentDirectory());
    vfs.SetCurrentDirectory(previous);
}

TEST_F(VirtualFileSystemTest, CopyOfAnEmptyFileCreatesAnEmptyTarget)
{
    TempDirectory::WriteFile(Path("empty"), "");
    FileSystemEntry source(Path("empty"));
    FileSystemEntry target("mem:/copied-empty");
    EXPECT_TRUE(source.CopyTo(target));
    // Existence is checked apart from the size, because a missing file can report a length of 0
    // too.
    EXPECT_TRUE(target.Exists());
    EXPECT_EQ(0u, target.Size());
}

TEST_F(VirtualFileSystemTest, CopyOfMoreThanOnePieceKeepsEveryByte)
{
    // 65537 is 65536 + 1, so copying in pieces of 65536 bytes would leave a last piece of a single
    // byte.
    std::string bytes(65537, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 31 + 7);
    TempDirectory::WriteFile(Path("big"), TolvaStr(bytes.data(), bytes.size()));
    FileSystemEntry source(Path("big"));
    FileSystemEntry memory("mem:/big");
    ASSERT_TRUE(source.CopyTo(memory));
    EXPECT_EQ(bytes, ReadAll("mem:/big"));
    // Inside the memory file system, which has no copy of its own: copied by bytes.
    FileSystemEntry second("mem:/big2");
    ASSERT_TRUE(memory.CopyTo(second));
    EXPECT_EQ(bytes, ReadAll("mem:/big2"));
}

TEST_F(VirtualFileSystemTest, DirectoriesCopyWithTheirContents)
{
    // Parents come first, as mkdir makes one level only. The nested leaf shows that the copy goes
    // below the first level.
    ASSERT_EQ(0, mkdir(Path("tree").c_str(), 0777));
    ASSERT_EQ(0, mkdir(Path("tree/sub").c_str(), 0777));
    TempDirectory::WriteFile(Path("tree/sub/leaf"), "leaf");
    TempDirectory::WriteFile(Path("tree/top"), "top");
    FileSystemEntry source(Path("tree"));
    FileSystemEntry target(Path("copy"));
    ASSERT_TRUE(source.CopyTo(target));
    EXPECT_EQ("leaf", TempDirectory::ReadFile(Path("copy/sub/leaf")));
    EXPECT_EQ("top", TempDirectory::ReadFile(Path("copy/top")));
}

TEST_F(VirtualFileSystemTest, MoveBetweenLocalAndMemoryCopiesThenDeletes)
{
    TempDirectory::WriteFile(Path("travel"), "suitcase");
    FileSystemEntry source(Path("travel"));
    FileSystemEntry target("mem:/travel");
    EXPECT_TRUE(source.Move(target));
    EXPECT_FALSE(TempDirectory::Exists(Path("travel")));
    EXPECT_EQ("suitcase", ReadAll("mem:/travel"));

    // The way back starts from the memory file, so both directions of a move between file systems
    // are covered.
    FileSystemEntry back(Path("back"));
    EXPECT_TRUE(target.Move(back));
    EXPECT_EQ("suitcase", TempDirectory::ReadFile(Path("back")));
    EXPECT_FALSE(target.Exists());
}

TEST_F(VirtualFileSystemTest, LocalMoveDeniedIsNotRetriedByCopying)
{
    TempDirectory::WriteFile(Path("a"), "a");
    // 100 failures are far more than the move will try, so no attempt can succeed. The 5 calls
    // expected below are the tries the local move makes before giving up, and the absent target
    // shows that no copy followed.
    FailFirstCalls denied(kLocalFileMove, EACCES, 100);
    denied.Install();
    FileSystemEntry source(Path("a"));
    FileSystemEntry target(Path("b"));
    EXPECT_FALSE(source.Move(target));
    EXPECT_EQ(kFileErrorAccessDenied, source.GetLastError());
    EXPECT_FALSE(TempDirectory::Exists(Path("b")));
    EXPECT_EQ(5, denied.calls);
}

TEST_F(VirtualFileSystemTest, LocalMoveAcrossDevicesFallsBackToCopying)
{
    TempDirectory::WriteFile(Path("a"), "payload");
    // EXDEV is the error rename gives when the two paths lie on different file systems, where the
    // content has to be copied and the source deleted.
    FailFirstCalls crossDevice(kLocalFileMove, EXDEV, 1);
    crossDevice.Install();
    FileSystemEntry source(Path("a"));
    FileSystemEntry target(Path("b"));
    EXPECT_TRUE(source.Move(target));
    EXPECT_EQ("payload", TempDirectory::ReadFile(Path("b")));
    EXPECT_FALSE(TempDirectory::Exists(Path("a")));
}

TEST_F(VirtualFileSystemTest, KeptBackupIsRemovedAfterASuccessfulMove)
{
    TempDirectory::WriteFile(Path("target"), "old");
    ASSERT_TRUE(WriteBytesToFile("new", 3, "mem:/source"));
    FileSystemEntry source("mem:/source");
    FileSystemEntry target(Path("target"));
    // The old target is set aside as "target.bak" during the move; success must leave the new
    // content and no backup behind.
    EXPECT_TRUE(source.Move(target, kMoveKeepBackup));
    EXPECT_EQ("new", TempDirectory::ReadFile(Path("target")));
    EXPECT_FALSE(TempDirectory::Exists(Path("target.bak")));
}

TEST_F(VirtualFileSystemTest, KeptBackupRestoresTheTargetWhenTheMoveFails)
{
    TempDirectory::WriteFile(Path("target"), "old");
    ASSERT_TRUE(WriteBytesToFile("new", 3, "mem:/failing"));
    // The copy's target cannot be opened: the move by copying fails.
    FailFirstCalls refuse(kLocalFileOpen, EACCES, 1);
    refuse.Install();
    FileSystemEntry source("mem:/failing");
    FileSystemEntry target(Path("target"));
    EXPECT_FALSE(source.Move(target, kMoveKeepBackup));
    EXPECT_EQ("old", TempDirectory::ReadFile(Path("target")));
    EXPECT_FALSE(TempDirectory::Exists(Path("target.bak")));
    EXPECT_TRUE(source.Exists());
}

TEST_F(VirtualFileSystemTest, CreatePathMakesEveryLevelAndReportsFailure)
{
    VirtualFileSystem& vfs = GetOrCreateVirtualFileSystem();
    EXPECT_TRUE(vfs.CreatePath(Path("a/b/c").c_str()));
    EXPECT_TRUE(TempDirectory::IsDirectory(Path("a/b/c")));
    // A directory that is there already counts as success.
    EXPECT_TRUE(vfs.CreatePath(Path("a/b").c_str()));
    TempDirectory::WriteFile(Path("file"), "x");
    // "file" is a regular file, so nothing can be created below it and the final directory check
    // answers false.
    EXPECT_FALSE(vfs.CreatePath(Path("file/below").c_str()));
}

TEST_F(VirtualFileSystemTest, EnumeratorDescendsWhereTheCallbackAsks)
{
    ASSERT_EQ(0, mkdir(Path("walk").c_str(), 0777));
    ASSERT_EQ(0, mkdir(Path("walk/in").c_str(), 0777));
    ASSERT_EQ(0, mkdir(Path("walk/skip").c_str(), 0777));
    TempDirectory::WriteFile(Path("walk/in/a"), "x");
    TempDirectory::WriteFile(Path("walk/skip/b"), "x");
    FileSystemEnumerator enumerator;
    enumerator.AddRoot(Path("walk"));
    std::set<std::string> seen;
    // The callback is a plain function pointer and cannot capture, so the set travels through
    // userData.
    struct Walk
    {
        static bool Visit(const FileEntryInfo& info, void* userData)
        {
            // The path is recorded before the answer, so "walk/skip" itself is seen while
            // "walk/skip/b" is not.
            static_cast<std::set<std::string>*>(userData)->insert(info.path);
            return std::string(info.path).find("skip") == std::string::npos;
        }
    };
    EXPECT_TRUE(enumerator.Enumerate(Walk::Visit, &seen, kEnumerateAll));
    EXPECT_EQ(1u, seen.count(Path("walk/in/a").c_str()));
    EXPECT_EQ(0u, seen.count(Path("walk/skip/b").c_str()));
    FileSystemEnumerator missing;
    missing.AddRoot(Path("nothing"));
    EXPECT_FALSE(missing.Enumerate(Walk::Visit, &seen, kEnumerateAll));
}

TEST_F(VirtualFileSystemTest, PathHelpers)
{
    EXPECT_TRUE(WriteBytesToFile("12345", 5, Path("w")));
    EXPECT_EQ(5u, GetFileLength(Path("w")));
    EXPECT_TRUE(DeleteFileOrDirectory(Path("w")));
    EXPECT_EQ(0u, GetFileLength(Path("w")));
    // Opening for writing creates the file but not its missing parent directories.
    EXPECT_FALSE(WriteBytesToFile("x", 1, Path("no/such/dir/w")));

    // Two refusals and one success use up exactly the 3 attempts, which makes 3 counted opens. The
    // count also relies on TempDirectory::WriteFile not passing through the counted call.
    FailFirstCalls busy(kLocalFileOpen, EACCES, 2);
    busy.Install();
    TempDirectory::WriteFile(Path("r"), "x");
    FileAccessor accessor;
    EXPECT_TRUE(OpenFileWithRetries(accessor, FileSystemEntry(Path("r")), kReadPermission, 3, 0.0));
    EXPECT_EQ(3, busy.calls);
}
}
