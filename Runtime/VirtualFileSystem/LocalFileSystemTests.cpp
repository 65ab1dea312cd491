#include "Runtime/VirtualFileSystem/LocalFileSystem.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
std::vector<TolvaStr> Paths(const dynamic_array<FileSystemEntry>& entries)
{
    std::vector<TolvaStr> paths;
    for (const FileSystemEntry& entry : entries)
        paths.push_back(entry.Path());
    std::sort(paths.begin(), paths.end());
    return paths;
}
}

TEST(FileSystemEntryTest, SeparatorsBecomeSlashesAndOverlongPathsAreUnbound)
{
    const FileSystemEntry entry("a\\b\\c");
    EXPECT_STREQ(entry.Path(), "a/b/c");
    EXPECT_NE(entry.GetHandler(), nullptr);

    const std::string longPath(kMaxPathLength, 'x');
    const FileSystemEntry overlong(longPath.c_str());
    EXPECT_EQ(overlong.GetHandler(), nullptr);
    EXPECT_STREQ(overlong.Path(), "");
    EXPECT_FALSE(overlong.Exists());
    EXPECT_FALSE(overlong.CreateAsFile());
    EXPECT_EQ(overlong.Size(), 0u);
    FileAccessor accessor;
    EXPECT_FALSE(accessor.Open(overlong, kReadPermission));
}

TEST(FileSystemEntryTest, SizeCreateAndDelete)
{
    TempDirectory temp;
    TempDirectory::WriteFile(temp.Path("five"), "12345");
    EXPECT_EQ(FileSystemEntry(temp.Path("five").c_str()).Size(), 5u);
    EXPECT_EQ(FileSystemEntry(temp.Root().c_str()).Size(), 0u);

    const FileSystemEntry directory(temp.Path("d").c_str());
    EXPECT_TRUE(directory.CreateAsDir());
    EXPECT_TRUE(directory.CreateAsDir());
    EXPECT_FALSE(directory.CreateAsPrivateDir());
    EXPECT_TRUE(directory.IsDir());
    EXPECT_FALSE(FileSystemEntry(temp.Path("five").c_str()).CreateAsDir());

    EXPECT_FALSE(FileSystemEntry(temp.Path("missing").c_str()).Delete(true));
    EXPECT_STRNE(VirtualFileSystem::GetLastErrorText(), "");
}

TEST(FileSystemEntryTest, MoveReplacingATargetRestoresItWhenTheMoveFails)
{
    TempDirectory temp;
    ASSERT_EQ(mkdir(temp.Path("d").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(temp.Path("d/sub").c_str(), 0755), 0);
    TempDirectory::WriteFile(temp.Path("d/sub/keep"), "kept");

    // A directory cannot move into itself: the backed-up target must come back.
    const FileSystemEntry source(temp.Path("d").c_str());
    EXPECT_FALSE(source.Move(FileSystemEntry(temp.Path("d/sub").c_str()), kMoveReplaceExisting));
    EXPECT_EQ(TempDirectory::ReadFile(temp.Path("d/sub/keep")), "kept");
    EXPECT_FALSE(TempDirectory::Exists(temp.Path("d/sub.bak")));

    TempDirectory::WriteFile(temp.Path("a"), "a");
    TempDirectory::WriteFile(temp.Path("b"), "b");
    EXPECT_FALSE(FileSystemEntry(temp.Path("a").c_str()).Move(FileSystemEntry(temp.Path("b").c_str()), kMoveNoOptions));
    EXPECT_EQ(TempDirectory::ReadFile(temp.Path("b")), "b");
    EXPECT_FALSE(FileSystemEntry(temp.Path("missing").c_str()).Move(FileSystemEntry(temp.Path("c").c_str()), kMoveNoOptions));
}

TEST(FileSystemEntryTest, EnumerateRecursesAndFilters)
{
    TempDirectory temp;
    ASSERT_EQ(mkdir(temp.Path("sub").c_str(), 0755), 0);
    TempDirectory::WriteFile(temp.Path("top"), "");
    TempDirectory::WriteFile(temp.Path("sub/inner"), "");

    dynamic_array<FileSystemEntry> entries(kMemFile);
    const FileSystemEntry root(temp.Root().c_str());
    ASSERT_TRUE(GetVirtualFileSystem().Enumerate(root, entries, true, nullptr));
    EXPECT_EQ(Paths(entries), (std::vector<TolvaStr>{temp.Path("sub"), temp.Path("sub/inner"), temp.Path("top")}));

    entries.clear();
    ASSERT_TRUE(GetVirtualFileSystem().Enumerate(root, entries, true, [](const FileSystemEntry& entry) { return !entry.IsDir(); }));
    EXPECT_EQ(Paths(entries), (std::vector<TolvaStr>{temp.Path("sub/inner"), temp.Path("top")}));

    EXPECT_FALSE(GetVirtualFileSystem().Enumerate(FileSystemEntry(temp.Path("missing").c_str()), entries, false, nullptr));
}

TEST(FileAccessorTest, ReadsAtAPositionAndReportsShortReads)
{
    TempDirectory temp;
    const FileSystemEntry entry(temp.Path("data").c_str());
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(entry, kWritePermission));
    uint64_t count = 0;
    EXPECT_TRUE(writer.Write(0, 10, "0123456789", &count));
    EXPECT_EQ(count, 10u);
    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(writer.Close());

    FileAccessor reader;
    ASSERT_TRUE(reader.Open(entry, kReadPermission));
    FileAccessor secondReader;
    EXPECT_TRUE(secondReader.Open(entry, kReadPermission)) << "readers share the file";
    FileAccessor blockedWriter;
    EXPECT_FALSE(blockedWriter.Open(entry, kWritePermission)) << "a writer waits for the readers";
    EXPECT_EQ(reader.Size(), 10u);
    char buffer[8];
    EXPECT_TRUE(reader.Read(6, sizeof(buffer), buffer, &count));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(TolvaStr(buffer, 4), "6789");
    EXPECT_TRUE(reader.Read(100, 1, buffer, &count));
    EXPECT_EQ(count, 0u);
}

TEST(LocalFileSystemTest, CurrentDirectoryIsStoredAndAppliedUnlessEmpty)
{
    TempDirectory temp;
    LocalFileSystem& local = GetVirtualFileSystem().GetLocalFileSystem();
    const TolvaStr original = local.GetCurrentDirectory();
    local.SetCurrentDirectory(temp.Root());
    EXPECT_EQ(local.ToAbsolutePath("x"), local.GetCurrentDirectory() + "/x");
    EXPECT_EQ(local.SetCurrentDirectory(""), temp.Root());
    EXPECT_EQ(local.SetCurrentDirectory(original), "");
    EXPECT_EQ(local.GetCurrentDirectory(), original);
    EXPECT_EQ(local.SetCurrentDirectory(""), original);
}
