/*
 * Exercises File on files in a temporary directory: how reads and writes move the position, and
 * what a failed open leaves behind. Injected open errors stand in for a file held elsewhere, and
 * counting the open calls shows whether the retry flag took effect.
 */
#include "Runtime/File/File.h"

#include "Runtime/VirtualFileSystem/TestFixtures/FileSystemTest.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace
{
class FileTest : public FileSystemTest
{
};

TEST_F(FileTest, ReadsAdvanceThePosition)
{
    TempDirectory::WriteFile(Path("f"), "0123456789");
    File file;
    ASSERT_TRUE(file.Open(Path("f"), kReadPermission));
    EXPECT_EQ(10u, file.GetFileLength());
    char buffer[4];
    // A read at a given position moves the stored one too: 2 + 4 = 6, so the next read starts at
    // "6".
    EXPECT_EQ(4u, file.Read(2, buffer, 4));
    EXPECT_EQ(6u, file.GetPosition());
    EXPECT_EQ(4u, file.Read(buffer, 4));
    EXPECT_EQ("6789", std::string(buffer, 4));
    EXPECT_EQ(0u, file.Read(buffer, 4)); // at the end
    EXPECT_EQ(10u, file.GetPosition());
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Close());
}

TEST_F(FileTest, WritesAdvanceThePosition)
{
    File file;
    ASSERT_TRUE(file.Open(Path("w"), kWritePermission));
    EXPECT_TRUE(file.Write("abc", 3));
    EXPECT_TRUE(file.Write("de", 2));
    EXPECT_EQ(5u, file.GetPosition());
    file.Close();
    EXPECT_EQ("abcde", TempDirectory::ReadFile(Path("w")));
}

TEST_F(FileTest, FailedOpenLeavesTheFileClosed)
{
    File file;
    EXPECT_FALSE(file.Open(Path("missing"), kReadPermission));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(0u, file.Read(nullptr, 1));
    // The explicit length 8 keeps the embedded zero in the path; without it the string would end
    // at "/tmp/x".
    EXPECT_FALSE(file.Open(TolvaStr("/tmp/x\0y", 8), kWritePermission));
}

TEST_F(FileTest, RetryFlagWaitsForAHolderToLetGo)
{
    TempDirectory::WriteFile(Path("busy"), "x");
    // Two failures, then success on the third of five allowed attempts.
    FailFirstCalls busy(kLocalFileOpen, EACCES, 2);
    busy.Install();
    File file;
    EXPECT_TRUE(file.Open(Path("busy"), kReadPermission, kFileOpenRetryOnFailure));
    EXPECT_EQ(3, busy.calls);
    SetLocalFileFaultHook(nullptr, nullptr);
    FailFirstCalls once(kLocalFileOpen, EACCES, 1);
    once.Install();
    File single;
    EXPECT_FALSE(single.Open(Path("busy"), kReadPermission));
    EXPECT_EQ(1, once.calls);
}
}
