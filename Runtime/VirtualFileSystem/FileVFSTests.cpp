/*
 * Drives File against files in a temporary folder: a round of writing and reading back, opens that
 * must fail, and opens of a file whose lock is already held. A failed Open has closed the earlier
 * file by then, so the checks after it make sure that nothing is left half open. The last test
 * measures elapsed time and therefore takes most of a second.
 */
#include "Runtime/VirtualFileSystem/FileVFS.h"

#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(FileVFSTest, ReadsAndWritesAdvanceThePosition)
{
    TempDirectory temp;
    File file;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Close());

    ASSERT_TRUE(file.Open(temp.Path("out"), kWritePermission));
    EXPECT_TRUE(file.Write("hello ", 6));
    EXPECT_TRUE(file.Write("world", 5));
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(file.GetFileLength(), 11u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(TempDirectory::ReadFile(temp.Path("out")), "hello world");

    ASSERT_TRUE(file.Open(temp.Path("out"), kReadPermission));
    EXPECT_EQ(file.GetPosition(), 0u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 5), 5u);
    EXPECT_EQ(TolvaStr(buffer, 5), "hello");
    // Asks for 16 bytes with 11 - 5 = 6 left: a short read at the end of the file succeeds with
    // the smaller count.
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 6u);
    EXPECT_EQ(TolvaStr(buffer, 6), " world");
    EXPECT_EQ(file.GetPosition(), 11u);
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    file.SetPosition(6);
    EXPECT_EQ(file.Read(buffer, 5), 5u);
    EXPECT_EQ(TolvaStr(buffer, 5), "world");
    // The file is open for reading, so the write is refused.
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_EQ(file.GetPath(), temp.Path("out"));
}

TEST(FileVFSTest, AFailedOpenLeavesTheObjectClosed)
{
    TempDirectory temp;
    TempDirectory::WriteFile(temp.Path("present"), "data");
    File file;
    ASSERT_TRUE(file.Open(temp.Path("present"), kReadPermission));
    EXPECT_FALSE(file.Open(temp.Path("missing"), kReadPermission));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetFileLength(), 0u);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    // Linux itself lets a folder be opened for reading; the refusal comes from the file system's
    // own check.
    EXPECT_FALSE(file.Open(temp.Root(), kReadPermission));
}

TEST(FileVFSTest, ALockedFileIsRetriedOnlyWhenAsked)
{
    TempDirectory temp;
    TempDirectory::WriteFile(temp.Path("locked"), "data");
    HeldFileLock lock(temp.Path("locked"));
    File file;
    EXPECT_FALSE(file.Open(temp.Path("locked"), kWritePermission));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(TempDirectory::ReadFile(temp.Path("locked")), "data") << "a refused open must not empty the file";

    // Five tries with 0.2 seconds before each retry.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open(temp.Path("locked"), kWritePermission, kFileOpenRetryOnFailure));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Four pauses of 0.2 make 0.8 seconds; the bound leaves 0.01 for rounding.
    EXPECT_GE(waited, 0.79);
    EXPECT_FALSE(file.IsOpen());
}
