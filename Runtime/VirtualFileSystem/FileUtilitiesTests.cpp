/*
 * Exercises the path helpers against real files in a temporary directory. Test data is mostly
 * prepared and checked through TempDirectory and plain POSIX calls, so that a fault in the helpers
 * does not hide itself. The fixture also captures log output, which lets tests count the messages
 * a failure prints. Tests that change the current directory or the GUID generator hold a guard
 * object that puts them back, because both outlive a single test.
 */
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/TolvaGUID.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class FileUtilitiesTest : public LogCapture
{
protected:
    // Console lines of that log type holding the text.
    static int CountLines(LogType type, const TolvaStr& text)
    {
        // A line counts once however often it holds the text, and only when its log type matches
        // too.
        int count = 0;
        for (const Line& line : s_Console)
            if (line.type == type && line.text.find(text) != TolvaStr::npos)
                ++count;
        return count;
    }

    // GoogleTest builds a new fixture object for each test, so each one works with its own
    // TempDirectory.
    TempDirectory m_Temp;
};

// Writes the same bytes on every call, so a second directory made with the same base must collide.
// The last value is 15 * 17 = 255, which still fits a byte.
int FixedGUID(uint8_t bytes[16])
{
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(i * 17);
    return 0;
}

// Restores the GUID generator and the current directory a test changes.
class RestoreProcessState
{
public:
    // getcwd returns null on failure; the empty string then tells the destructor to skip the
    // chdir.
    RestoreProcessState() { m_Directory = getcwd(m_Buffer, sizeof(m_Buffer)) ? m_Buffer : ""; }
    // Works from a destructor so that the state is also restored when an ASSERT macro leaves the
    // test early.
    ~RestoreProcessState()
    {
        SetGUIDGenerator(nullptr);
        ResetCurrentDirectoryPath();
        if (!m_Directory.empty() && chdir(m_Directory.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << m_Directory;
    }

private:
    char m_Buffer[4096];
    std::string m_Directory;
};
}

TEST_F(FileUtilitiesTest, ExistenceTestsTellFilesFromDirectories)
{
    TempDirectory::WriteFile(m_Temp.Path("file"), "x");
    ASSERT_EQ(mkdir(m_Temp.Path("dir").c_str(), 0755), 0);
    const struct
    {
        const char* name;
        bool file;
        bool directory;
    } cases[] = {{"file", true, false}, {"dir", false, true}, {"missing", false, false}};
    for (const auto& c : cases)
    {
        const TolvaStr path = m_Temp.Path(c.name);
        EXPECT_EQ(FileExists(path), c.file) << c.name;
        EXPECT_EQ(DirectoryExists(path), c.directory) << c.name;
        // PathExists does not tell the kinds apart, so its expected answer is derived from the two
        // columns: true for "file" and "dir", false for "missing".
        EXPECT_EQ(PathExists(path), c.file || c.directory) << c.name;
    }
    // 1,040 characters plus the terminator is one more than an entry holds, so the overlong path
    // behaves as missing.
    EXPECT_FALSE(PathExists(TolvaStr(kMaxPathLength, 'a')));
    // The same bit in mask and value sets it. The next call would clear it, but has no file to
    // work on.
    EXPECT_TRUE(SetFileAttributeFlags(m_Temp.Path("file"), kFileFlagHidden, kFileFlagHidden));
    EXPECT_FALSE(SetFileAttributeFlags(m_Temp.Path("missing"), kFileFlagHidden, 0));
}

TEST_F(FileUtilitiesTest, RelativePathsResolveAgainstTheCurrentDirectory)
{
    // Declared before the current directory changes, so the old state returns on every way out of
    // the test.
    RestoreProcessState restore;
    TempDirectory::WriteFile(m_Temp.Path("here.txt"), "x");
    SetCurrentDirectoryPath(m_Temp.Root());
    EXPECT_TRUE(FileExists("here.txt"));
    EXPECT_EQ(MakeAbsolutePath("here.txt"), MakeAbsolutePath(m_Temp.Root()) + "/here.txt");
    EXPECT_EQ(MakeAbsolutePath("/abs/path"), "/abs/path");
}

TEST_F(FileUtilitiesTest, CreateDirectoryAtPathPrintsOnlyRealFailures)
{
    const TolvaStr created = m_Temp.Path("new");
    EXPECT_TRUE(CreateDirectoryAtPath(created));
    EXPECT_TRUE(TempDirectory::IsDirectory(created));
    // The second call finds the directory made by the first and still succeeds.
    EXPECT_TRUE(CreateDirectoryAtPath(created));

    TempDirectory::WriteFile(m_Temp.Path("file"), "x");
    EXPECT_FALSE(CreateDirectoryAtPath(m_Temp.Path("file")));
    // The file in the way was refused before any creation was tried, so nothing has been printed
    // up to here.
    EXPECT_EQ(CountLines(LogType_Console, "CreateDirectory"), 0);

    const TolvaStr orphan = m_Temp.Path("missing/child");
    EXPECT_FALSE(CreateDirectoryAtPath(orphan));
    // The parent is missing, so the creation itself fails and prints exactly one line, ending in
    // the system's text for that error.
    EXPECT_EQ(CountLines(LogType_Console, "CreateDirectory '" + orphan + "' failed: No such file or directory\n"), 1);
}

TEST_F(FileUtilitiesTest, IfMissingHelpersKeepWhatExists)
{
    TempDirectory::WriteFile(m_Temp.Path("file"), "keep");
    ASSERT_EQ(mkdir(m_Temp.Path("dir").c_str(), 0755), 0);

    EXPECT_TRUE(CreateFileIfMissing(m_Temp.Path("file").c_str()));
    // The old content shows that the existing file was neither emptied nor replaced.
    EXPECT_EQ(TempDirectory::ReadFile(m_Temp.Path("file")), "keep");
    EXPECT_FALSE(CreateFileIfMissing(m_Temp.Path("dir").c_str()));
    EXPECT_TRUE(CreateFileIfMissing(m_Temp.Path("empty").c_str()));
    EXPECT_EQ(TempDirectory::ReadFile(m_Temp.Path("empty")), "");

    EXPECT_TRUE(CreateDirectoryIfMissing(m_Temp.Path("dir").c_str()));
    EXPECT_FALSE(CreateDirectoryIfMissing(m_Temp.Path("file").c_str()));
    EXPECT_TRUE(CreateDirectoryIfMissing(m_Temp.Path("dir2").c_str()));
    EXPECT_TRUE(TempDirectory::IsDirectory(m_Temp.Path("dir2")));
}

TEST_F(FileUtilitiesTest, DeleteFileIfExists)
{
    ASSERT_EQ(mkdir(m_Temp.Path("full").c_str(), 0755), 0);
    TempDirectory::WriteFile(m_Temp.Path("full/inner"), "x");
    TempDirectory::WriteFile(m_Temp.Path("file"), "x");

    EXPECT_FALSE(DeleteFileIfExists(m_Temp.Path("missing").c_str(), true));
    EXPECT_TRUE(DeleteFileIfExists(m_Temp.Path("file").c_str(), false));
    EXPECT_FALSE(TempDirectory::Exists(m_Temp.Path("file")));
    // Without the recursive flag a directory with contents must stay whole, which the inner file
    // proves on the next line.
    EXPECT_FALSE(DeleteFileIfExists(m_Temp.Path("full").c_str(), false));
    EXPECT_TRUE(TempDirectory::Exists(m_Temp.Path("full/inner")));
    EXPECT_TRUE(DeleteFileIfExists(m_Temp.Path("full").c_str(), true));
    EXPECT_FALSE(TempDirectory::Exists(m_Temp.Path("full")));
}

TEST_F(FileUtilitiesTest, CreateDirectoryRecursiveMakesEveryMissingLevel)
{
    EXPECT_TRUE(CreateDirectoryRecursive(m_Temp.Path("a/b/c")));
    EXPECT_TRUE(TempDirectory::IsDirectory(m_Temp.Path("a/b/c")));
    EXPECT_TRUE(CreateDirectoryRecursive(m_Temp.Path("a/b/c")));
    EXPECT_TRUE(CreateDirectoryRecursive(""));

    TempDirectory::WriteFile(m_Temp.Path("file"), "x");
    // The recursion climbs from "file/sub/deeper" through "file/sub" to "file", finds a file
    // there, and the false passes back down with nothing created.
    EXPECT_FALSE(CreateDirectoryRecursive(m_Temp.Path("file/sub/deeper")));
    EXPECT_FALSE(CreateDirectoryRecursive(m_Temp.Path("file")));
    EXPECT_FALSE(TempDirectory::Exists(m_Temp.Path("file/sub")));
}

TEST_F(FileUtilitiesTest, ParentDirectoryExists)
{
    EXPECT_TRUE(ParentDirectoryExists(m_Temp.Path("anything")));
    EXPECT_TRUE(ParentDirectoryExists("no-folder"));
    EXPECT_FALSE(ParentDirectoryExists(m_Temp.Path("missing/anything")));
    EXPECT_TRUE(ParentDirectoryExists(m_Temp.Root() + "\\anything"));
}

TEST_F(FileUtilitiesTest, MoveFileOrDirectory)
{
    TempDirectory::WriteFile(m_Temp.Path("a"), "first");
    TempDirectory::WriteFile(m_Temp.Path("b"), "second");
    EXPECT_TRUE(MoveFileOrDirectory(m_Temp.Path("a"), m_Temp.Path("b")));
    EXPECT_EQ(TempDirectory::ReadFile(m_Temp.Path("b")), "first");
    EXPECT_FALSE(TempDirectory::Exists(m_Temp.Path("a")));
    // The old "b" was set aside as "b.bak" during the move; once the move succeeds that backup
    // must be gone.
    EXPECT_FALSE(TempDirectory::Exists(m_Temp.Path("b.bak")));

    // The missing target folder is noticed before the source is touched, so "b" is still in place
    // afterwards.
    EXPECT_FALSE(MoveFileOrDirectory(m_Temp.Path("b"), m_Temp.Path("missing/b")));
    EXPECT_TRUE(TempDirectory::Exists(m_Temp.Path("b")));

    ASSERT_EQ(mkdir(m_Temp.Path("dir").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(m_Temp.Path("other").c_str(), 0755), 0);
    // "other" is an existing directory whose name differs by more than case, so the move is
    // refused even though it is empty.
    EXPECT_FALSE(MoveFileOrDirectory(m_Temp.Path("dir"), m_Temp.Path("other")));
    EXPECT_TRUE(TempDirectory::IsDirectory(m_Temp.Path("dir")));

    // A change of case only is a rename even onto an existing directory of that name.
    ASSERT_EQ(mkdir(m_Temp.Path("DIR").c_str(), 0755), 0);
    TempDirectory::WriteFile(m_Temp.Path("dir/inside"), "x");
    // The names match when case is ignored, so the check for an existing directory is skipped. The
    // inner file then shows that the source's contents arrived under the new name.
    EXPECT_TRUE(MoveFileOrDirectory(m_Temp.Path("dir"), m_Temp.Path("DIR")));
    EXPECT_TRUE(TempDirectory::Exists(m_Temp.Path("DIR/inside")));
    EXPECT_FALSE(TempDirectory::Exists(m_Temp.Path("dir")));
}

TEST_F(FileUtilitiesTest, ReadFileToString)
{
    // The explicit length of 5 keeps both NULs and the last byte; without it the string would end
    // after "a".
    const TolvaStr binary("a\0b\0\xff", 5);
    TempDirectory::WriteFile(m_Temp.Path("binary"), binary);
    TempDirectory::WriteFile(m_Temp.Path("empty"), "");

    TolvaStr text = "old";
    EXPECT_TRUE(ReadFileToString(text, m_Temp.Path("binary")));
    EXPECT_EQ(text, binary);
    // The string still holds five bytes from the previous read, so this also shows that an empty
    // file clears old content.
    EXPECT_TRUE(ReadFileToString(text, m_Temp.Path("empty")));
    EXPECT_TRUE(text.empty());

    text = "untouched";
    EXPECT_FALSE(ReadFileToString(text, m_Temp.Path("missing")));
    EXPECT_EQ(text, "untouched");
    // A directory fails at the open, before the string is resized, so the old text survives.
    EXPECT_FALSE(ReadFileToString(text, m_Temp.Root()));
    EXPECT_EQ(text, "untouched");
}

TEST_F(FileUtilitiesTest, ReadFromFileReadsExactlyTheRange)
{
    TempDirectory::WriteFile(m_Temp.Path("data"), "0123456789");
    char buffer[5] = {};
    EXPECT_TRUE(ReadFromFile(m_Temp.Path("data"), buffer, 3, 4));
    EXPECT_EQ(TolvaStr(buffer, 4), "3456");
    // Only two of the ten bytes lie at or after position 8, so asking for four is a short read and
    // fails.
    EXPECT_FALSE(ReadFromFile(m_Temp.Path("data"), buffer, 8, 4));
    EXPECT_FALSE(ReadFromFile(m_Temp.Path("missing"), buffer, 0, 1));
}

TEST_F(FileUtilitiesTest, ListDirectoryIsFlatAndFiltered)
{
    ASSERT_EQ(mkdir(m_Temp.Path("sub").c_str(), 0755), 0);
    TempDirectory::WriteFile(m_Temp.Path("a.txt"), "");
    TempDirectory::WriteFile(m_Temp.Path("b.bin"), "");
    TempDirectory::WriteFile(m_Temp.Path("sub/c.txt"), "");

    std::set<TolvaStr> all;
    EXPECT_TRUE(ListDirectory(m_Temp.Root(), kEnumerateAll, all));
    // Comparing sets makes the listing order irrelevant, and "sub/c.txt" is absent because the
    // listing does not descend. The extra parentheses keep the preprocessor from splitting the
    // braced list at its commas.
    EXPECT_EQ(all, (std::set<TolvaStr>{m_Temp.Path("a.txt"), m_Temp.Path("b.bin"), m_Temp.Path("sub")}));

    std::set<TolvaStr> files;
    EXPECT_TRUE(ListDirectory(m_Temp.Root(), kSkipDirectories, files));
    EXPECT_EQ(files, (std::set<TolvaStr>{m_Temp.Path("a.txt"), m_Temp.Path("b.bin")}));

    std::set<TolvaStr> none;
    EXPECT_FALSE(ListDirectory(m_Temp.Path("missing"), kEnumerateAll, none));
    EXPECT_TRUE(none.empty());
}

TEST_F(FileUtilitiesTest, CreateUniqueTemporaryDirectoryMakesAPrivateDirectory)
{
    const TolvaStr base = m_Temp.Root() + "/cache_";
    const TolvaStr made = CreateUniqueTemporaryDirectory(base, 1);
    // The name is the base followed by 32 GUID digits, with no separator added.
    ASSERT_EQ(made.size(), base.size() + 32);
    EXPECT_EQ(made.compare(0, base.size(), base), 0);
    struct stat info;
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask leaves only the permission bits: the owner may do everything, group and others
    // nothing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_NE(CreateUniqueTemporaryDirectory(base, 1), made);
    // With zero attempts the loop body never runs, so the result is empty and no directory is
    // made.
    EXPECT_EQ(CreateUniqueTemporaryDirectory(base, 0), "");
}

TEST_F(FileUtilitiesTest, CreateUniqueTemporaryDirectoryRetriesOnCollisionsAndFailures)
{
    RestoreProcessState restore;
    SetGUIDGenerator(FixedGUID);
    const TolvaStr base = m_Temp.Root() + "/";
    const TolvaStr first = CreateUniqueTemporaryDirectory(base, 3);
    ASSERT_FALSE(first.empty());
    // The fixed generator gives the same name for all three attempts; each finds the first
    // directory and logs one warning.
    EXPECT_EQ(CreateUniqueTemporaryDirectory(base, 3), "");
    EXPECT_EQ(CountLines(LogType_Warning, "Temporary cache directory '" + first + "' exists"), 3);

    EXPECT_EQ(CreateUniqueTemporaryDirectory(m_Temp.Root() + "/missing/", 2), "");
    // The parent is missing, so nothing exists after the failure and the other wording is logged,
    // once per attempt. The searched text stops before the GUID digits.
    EXPECT_EQ(CountLines(LogType_Warning, "Failed to create temporary cache directory '" + m_Temp.Root() + "/missing/"), 2);
}

TEST_F(FileUtilitiesTest, SpecialFolders)
{
    const TolvaStr application = GetApplicationPath();
    // Ties the test to the name of its executable: renaming the test program breaks this line and
    // the next.
    EXPECT_EQ(application.substr(application.rfind('/') + 1), "VirtualFileSystemTests");
    EXPECT_EQ(GetApplicationFolder() + "/VirtualFileSystemTests", application);
    EXPECT_EQ(GetApplicationContentsPath(), GetApplicationFolder() + "/Data");

    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    const TolvaStr previous = saved ? saved : "";
    setenv("XDG_DATA_HOME", (m_Temp.Root() + "/share").c_str(), 1);
    EXPECT_EQ(GetUserAppDataFolder(), m_Temp.Root() + "/share/Tolva");
    EXPECT_TRUE(TempDirectory::IsDirectory(m_Temp.Root() + "/share/Tolva"));
    // A variable that was not set is removed again rather than left empty, since the two states
    // differ for later readers.
    if (saved)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(FileUtilitiesTest, IsFileLockedSeesAnotherHolder)
{
    TempDirectory::WriteFile(m_Temp.Path("file"), "x");
    EXPECT_FALSE(IsFileLocked(m_Temp.Path("file")));
    {
        // The inner block ends the lock's lifetime, so the check after it sees the file free
        // again.
        HeldFileLock lock(m_Temp.Path("file"));
        EXPECT_TRUE(IsFileLocked(m_Temp.Path("file")));
    }
    EXPECT_FALSE(IsFileLocked(m_Temp.Path("file")));
    // A missing file has no holder, so the answer is false rather than an error.
    EXPECT_FALSE(IsFileLocked(m_Temp.Path("missing")));
}
