/*
 * Checks MemoryFileSystem through a fresh "mem:/" instance per test, so no file carries over from
 * one test to the next. Contents go in and out through FileAccessor, while queries, moves and
 * deletes pass entries to the file system directly. The last test drives the entry adapter for a
 * plain buffer and uses no file system.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/FileEntryAdapter.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
class MemoryFileSystemTest : public ::testing::Test
{
protected:
    MemoryFileSystemTest() : m_Memory("mem:/") {}

    FileSystemEntry Entry(const char* path) { return FileSystemEntry(path, &m_Memory); }

    bool WriteFile(const char* path, const std::string& text)
    {
        FileAccessor accessor;
        uint64_t written = 0;
        return accessor.Open(Entry(path), kWritePermission) && accessor.Write(text.size(), text.data(), &written)
            && accessor.Close();
    }
    std::string ReadFile(const char* path)
    {
        FileAccessor accessor;
        if (!accessor.Open(Entry(path), kReadPermission))
            return "<none>";
        std::string text(accessor.Size(), '\0');
        uint64_t read = 0;
        accessor.Read(0, text.size(), &text[0], &read);
        // The text is cut to the count really read, so a short read shows up as a mismatch.
        return text.substr(0, read);
    }
    std::set<std::string> List(const char* path, bool recursive, uint32_t flags = kEnumerateAll)
    {
        FileSystemEntry entry = Entry(path);
        dynamic_array<FileEntryInfo> entries;
        uint32_t reserved = 0;
        // ASSERT_TRUE cannot be used here, because it returns without a value.
        EXPECT_TRUE(m_Memory.Enumerate(entry, entries, recursive, &reserved, flags));
        std::set<std::string> paths;
        for (size_t i = 0; i < entries.size(); ++i)
            paths.insert(entries[i].path);
        return paths;
    }

    MemoryFileSystem m_Memory;
};

TEST_F(MemoryFileSystemTest, PathsDifferingInCaseOrTrailingSeparatorNameOneNode)
{
    ASSERT_TRUE(WriteFile("mem:/Folder/File.BIN", "data"));
    EXPECT_EQ("data", ReadFile("mem:/folder/file.bin"));
    EXPECT_EQ("data", ReadFile("mem://FOLDER\\file.bin/"));
    // The text up to the prefix and both separators behind it go, then the last backslash, then
    // the capitals.
    EXPECT_EQ("folder/file.bin", m_Memory.NormalizePath("prefix mem:/\\Folder/File.BIN\\"));
    // The prefix may occur anywhere for AcceptsPath but must come first for IsAbsolutePath.
    EXPECT_TRUE(m_Memory.AcceptsPath("x/mem:/y"));
    EXPECT_FALSE(m_Memory.IsAbsolutePath("x/mem:/y"));
    EXPECT_TRUE(m_Memory.IsAbsolutePath("mem:/y"));
    EXPECT_EQ("mem:/y", m_Memory.ToAbsolutePath("y"));
}

TEST_F(MemoryFileSystemTest, OneWriterAtATimeWhileReadersMayOpen)
{
    ASSERT_TRUE(WriteFile("mem:/f", "abc"));
    FileAccessor writer;
    ASSERT_TRUE(writer.Open(Entry("mem:/f"), kReadWritePermission));
    FileSystemEntry probe = Entry("mem:/f");
    // The probe was never opened; the answer comes from the node that both entries name.
    EXPECT_TRUE(m_Memory.IsLocked(probe));
    FileAccessor second;
    EXPECT_FALSE(second.Open(Entry("mem:/f"), kWritePermission));
    FileAccessor reader;
    EXPECT_FALSE(reader.Open(Entry("mem:/f"), kReadPermission)); // being written
    EXPECT_TRUE(writer.Close());
    // Closing drops the writer's reference, which leaves the map's alone and closes the node.
    EXPECT_FALSE(m_Memory.IsLocked(probe));

    FileAccessor reader1;
    FileAccessor reader2;
    EXPECT_TRUE(reader1.Open(Entry("mem:/f"), kReadPermission));
    EXPECT_TRUE(reader2.Open(Entry("mem:/f"), kReadPermission));
    uint64_t actual = 0;
    // The file was opened with read permission, so it refuses the write itself.
    EXPECT_FALSE(reader1.Write(1, "x", &actual));
}

TEST_F(MemoryFileSystemTest, WritePermissionEmptiesAndAppendGoesToTheEnd)
{
    ASSERT_TRUE(WriteFile("mem:/f", "12345"));
    ASSERT_TRUE(WriteFile("mem:/f", "ab"));
    // Without emptying, the second write would leave "ab345".
    EXPECT_EQ("ab", ReadFile("mem:/f"));
    FileAccessor appender;
    ASSERT_TRUE(appender.Open(Entry("mem:/f"), kAppendPermission));
    uint64_t actual = 0;
    EXPECT_TRUE(appender.Write(2, "cd", &actual));
    EXPECT_TRUE(appender.Close());
    // Append starts at offset 2. From offset 0 the result would be "cd".
    EXPECT_EQ("abcd", ReadFile("mem:/f"));
}

TEST_F(MemoryFileSystemTest, ClosingAnEntryThatIsNotOpenAnswersFalse)
{
    FileSystemEntry entry = Entry("mem:/nothing");
    EXPECT_FALSE(m_Memory.Close(entry));
    // Reading does not create a missing node, unlike the write permissions.
    EXPECT_FALSE(m_Memory.Open(entry, kReadPermission, kNormalBehavior));
    // No case handles this permission, so Open refuses before it creates a node.
    EXPECT_FALSE(m_Memory.Open(entry, static_cast<FilePermission>(9), kNormalBehavior));
}

TEST_F(MemoryFileSystemTest, DirectoriesCannotBeOpenedForWriting)
{
    FileSystemEntry directory = Entry("mem:/d");
    ASSERT_TRUE(m_Memory.CreateAsDir(directory));
    EXPECT_FALSE(m_Memory.CreateAsDir(directory));
    EXPECT_TRUE(m_Memory.IsDir(directory));
    FileAccessor accessor;
    // A directory node has no data, and Open with write permission needs some.
    EXPECT_FALSE(accessor.Open(directory, kWritePermission));
    FileAccessor reader;
    EXPECT_TRUE(reader.Open(directory, kReadPermission)); // an empty file
    EXPECT_EQ(0u, reader.Size());
}

TEST_F(MemoryFileSystemTest, ListingShowsChildrenOnlyAndNotLookalikeSiblings)
{
    FileSystemEntry d = Entry("mem:/d");
    ASSERT_TRUE(m_Memory.CreateAsDir(d));
    ASSERT_TRUE(WriteFile("mem:/d/f", "x"));
    ASSERT_TRUE(WriteFile("mem:/d2", "y"));
    ASSERT_TRUE(WriteFile("mem:/d.txt", "z")); // sorts between "d" and "d/f"

    // "d/f" is missing here because it has a slash behind the listed directory's part, which a
    // non-recursive listing skips.
    EXPECT_EQ((std::set<std::string>{ "mem:/d", "mem:/d.txt", "mem:/d2" }), List("mem:/", false));
    EXPECT_EQ((std::set<std::string>{ "mem:/d", "mem:/d/f", "mem:/d.txt", "mem:/d2" }), List("mem:/", true));
    EXPECT_EQ((std::set<std::string>{ "mem:/d/f" }), List("mem:/d", false));
    EXPECT_EQ((std::set<std::string>{ "d/f" }), List("d", false));  // relative request, relative paths
    // kSkipFiles leaves only nodes without data.
    EXPECT_EQ((std::set<std::string>{ "mem:/d" }), List("mem:/", false, kSkipFiles));
}

TEST_F(MemoryFileSystemTest, DeleteNeedsRecursiveForADirectoryWithChildren)
{
    FileSystemEntry d = Entry("mem:/d");
    ASSERT_TRUE(m_Memory.CreateAsDir(d));
    ASSERT_TRUE(WriteFile("mem:/d/f", "x"));
    ASSERT_TRUE(WriteFile("mem:/d.txt", "keep"));
    // The refusal comes before anything is released, so the child can still be read afterwards.
    EXPECT_FALSE(m_Memory.Delete(d, false));
    EXPECT_EQ("x", ReadFile("mem:/d/f"));
    EXPECT_TRUE(m_Memory.Delete(d, true));
    FileSystemEntry child = Entry("mem:/d/f");
    EXPECT_FALSE(m_Memory.Exists(child));
    // "d.txt" begins with "d" too but sorts before "d/", outside the deleted range.
    EXPECT_EQ("keep", ReadFile("mem:/d.txt"));
    FileSystemEntry root = Entry("mem:/");
    // "mem:/" normalises to the empty key, which Delete refuses even with recursive set.
    EXPECT_FALSE(m_Memory.Delete(root, true));
}

TEST_F(MemoryFileSystemTest, MoveHandsTheDataToTheTarget)
{
    ASSERT_TRUE(WriteFile("mem:/a", "payload"));
    ASSERT_TRUE(WriteFile("mem:/b", "old"));
    FileAccessor stillOpen;
    ASSERT_TRUE(stillOpen.Open(Entry("mem:/b"), kReadPermission));
    FileSystemEntry source = Entry("mem:/a");
    FileSystemEntry target = Entry("mem:/b");
    // The target exists and is only being read, so Move replaces its data instead of refusing.
    EXPECT_TRUE(m_Memory.Move(source, target));
    EXPECT_EQ("payload", ReadFile("mem:/b"));
    EXPECT_FALSE(m_Memory.Exists(source));
    // The open file keeps the data it had.
    char old[3];
    uint64_t actual = 0;
    EXPECT_TRUE(stillOpen.Read(0, 3, old, &actual));
    EXPECT_EQ("old", std::string(old, 3));
    FileSystemEntry directory = Entry("mem:/dir");
    ASSERT_TRUE(m_Memory.CreateAsDir(directory));
    FileSystemEntry elsewhere = Entry("mem:/dir2");
    // Directories have no data to hand over, so Move refuses them.
    EXPECT_FALSE(m_Memory.Move(directory, elsewhere));
}

TEST_F(MemoryFileSystemTest, SizeAndParentOfNodes)
{
    ASSERT_TRUE(WriteFile("mem:/d/f", "12345"));
    FileSystemEntry f = Entry("mem:/d/f");
    EXPECT_EQ(5u, m_Memory.Size(f));
    TolvaStr parent;
    EXPECT_FALSE(m_Memory.Parent(f, parent)); // "d" was never created
    // The path is filled in although the answer was false.
    EXPECT_EQ("mem:/d", parent);
    FileSystemEntry d = Entry("mem:/d");
    ASSERT_TRUE(m_Memory.CreateAsDir(d));
    EXPECT_TRUE(m_Memory.Parent(f, parent));
    EXPECT_EQ(0u, m_Memory.Size(d));
    EXPECT_STREQ("f", m_Memory.LastPathComponent(f));
}

TEST(FileEntryAdapter, MemoryEntryServesTheBufferAndUnbindsOnClose)
{
    char bytes[8] = { 'p', 'a', 'y', 'l', 'o', 'a', 'd', '!' };
    FileSystemEntry entry;
    CreateMemoryFileEntry(entry, kMemFile, kReadWritePermission, bytes, sizeof(bytes), false);
    // The adapter binds a file but no file system, so the calls below go through GetFile().
    EXPECT_EQ(nullptr, entry.GetFileSystem());
    ASSERT_NE(nullptr, entry.GetFile());
    EXPECT_EQ(8u, entry.Size());
    ASSERT_TRUE(entry.GetFile()->Open(entry, kReadPermission, kNormalBehavior));
    char back[4];
    uint64_t actual = 0;
    EXPECT_TRUE(entry.GetFile()->Read(entry, 2, 4, back, &actual));
    // Four bytes from position 2 are "yloa"; only the first three are compared.
    EXPECT_EQ("ylo", std::string(back, 3));
    EXPECT_TRUE(entry.GetFile()->Seek(entry, 0, kFileOriginEnd));
    EXPECT_EQ(8u, entry.GetFile()->Position(entry));
    EXPECT_TRUE(entry.GetFile()->Close(entry));
    // Close unbinds the entry, so it no longer names an existing file.
    EXPECT_EQ(nullptr, entry.GetFile());
    EXPECT_FALSE(entry.Exists());
}
}
