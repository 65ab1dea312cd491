/*
 * Runs LocalFileSystem against real files in a test folder, often confirming a result by reading
 * the file back or calling stat instead of asking the class again. The path and errno rules are
 * plain table tests that need no files. The other tests set up files with TempDirectory or direct
 * system calls, drive entries through one LocalFileSystem, then look at the returned flag, the
 * entry's last error and what is left on disk. Failures that a disk does not give on demand, such
 * as running full or a move across devices, come from installed fault hooks. Tests that change the
 * environment restore it at their end.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/TestFixtures/FileSystemTest.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// GoogleTest builds a new fixture for each TEST_F, so m_Local starts fresh every time: a
// case-folding root set in one test does not carry over to the next.
class LocalFileSystemTest : public FileSystemTest
{
protected:
    // Ties a path to m_Local. The open handle lives in the entry, so two entries made for the same
    // path act as two independent openers, which the locking tests rely on.
    FileSystemEntry Entry(const TolvaStr& path) { return FileSystemEntry(path.c_str(), &m_Local); }

    // Collects the paths exactly as Enumerate reports them, folder included, not bare names. The
    // set makes comparisons independent of directory order, but it would also hide an entry listed
    // twice.
    std::set<std::string> ListNames(const TolvaStr& folder, uint32_t flags, bool recursive = false)
    {
        FileSystemEntry entry = Entry(folder);
        dynamic_array<FileEntryInfo> entries;
        uint32_t reserved = 0;
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and
        // so cannot be used in a function that returns one.
        EXPECT_TRUE(m_Local.Enumerate(entry, entries, recursive, &reserved, flags));
        std::set<std::string> names;
        for (size_t i = 0; i < entries.size(); ++i)
            names.insert(entries[i].path);
        return names;
    }

    LocalFileSystem m_Local;
};

TEST(LocalFileSystemPaths, IsAbsolutePathFollowsTheDriveAndSeparatorRule)
{
    LocalFileSystem local;
    struct Case { const char* path; bool absolute; };
    // "/" fails because the rule needs at least two characters, and "ab/c" fails because its
    // separator is not the first one. "C:" passes with nothing after the colon.
    const Case cases[] = { { "C:", true }, { "/x", true }, { "\\\\server", true }, { "/", false }, { "x", false }, { "", false }, { "ab/c", false } };
    for (const Case& c : cases)
        EXPECT_EQ(c.absolute, local.IsAbsolutePath(c.path)) << c.path;
}

TEST(LocalFileSystemPaths, ParentAndLastPathComponent)
{
    LocalFileSystem local;
    struct Case { const char* path; bool hasParent; const char* parent; const char* last; };
    // A trailing separator is treated differently by the two calls: for "x/a/b/" Parent drops it
    // and answers "x/a", while LastPathComponent sees nothing after it and answers "". "/top" does
    // have a parent, the empty text, so the return value has to be checked to tell it from "name",
    // which has none.
    const Case cases[] = {
        { "x/a/b/", true, "x/a", "" },
        { "x/a/b", true, "x/a", "b" },
        { "/top", true, "", "top" },
        { "name", false, "", "name" },
        { "dir\\file", true, "dir", "file" },
    };
    for (const Case& c : cases)
    {
        FileSystemEntry entry(c.path, &local);
        TolvaStr parent;
        EXPECT_EQ(c.hasParent, local.Parent(entry, parent)) << c.path;
        if (c.hasParent)
        {
            EXPECT_STREQ(c.parent, parent.c_str()) << c.path;
        }
        EXPECT_STREQ(c.last, local.LastPathComponent(entry)) << c.path;
    }
}

TEST(LocalFileSystemPaths, OperatingSystemErrorsMapToFileSystemErrors)
{
    struct Case { int error; FileSystemError mapped; };
    // ENOTDIR counts as not found because a path that runs through a plain file names nothing.
    // EWOULDBLOCK is what a refused non-blocking lock gives, so a file locked by another opener
    // shows up as access denied. Errors without a counterpart, such as ENOSPC, become unknown.
    const Case cases[] = {
        { 0, kFileErrorNone }, { ENOENT, kFileErrorNotFound }, { ENOTDIR, kFileErrorNotFound },
        { EACCES, kFileErrorAccessDenied }, { EPERM, kFileErrorAccessDenied }, { EWOULDBLOCK, kFileErrorAccessDenied },
        { EBUSY, kFileErrorAccessDenied }, { EXDEV, kFileErrorNotSameDevice }, { ENOTSUP, kFileErrorNotSupported },
        { ENOSYS, kFileErrorNotSupported }, { ENOSPC, kFileErrorUnknown }, { EIO, kFileErrorUnknown },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mapped, MapOSErrorToFileSystemError(c.error)) << c.error;
}

TEST_F(LocalFileSystemTest, PermissionsCreateTruncateKeepAndAppend)
{
    struct Case { FilePermission permission; bool existing; const char* written; const char* expected; };
    // The old contents are the seven bytes "oldrest". Writing "xy" at position 0 without emptying
    // the file replaces "ol" and leaves "xydrest"; appending leaves all seven and adds two.
    const Case cases[] = {
        { kWritePermission, true, "xy", "xy" },           // emptied first
        { kWritePermission, false, "xy", "xy" },
        { kReadWritePermission, true, "xy", "xydrest" },  // kept, written at 0
        { kReadWritePermission, false, "xy", "xy" },
        { kAppendPermission, true, "xy", "oldrestxy" },   // at the end
        { kAppendPermission, false, "xy", "xy" },         // created, position 0
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // Each case gets its own file name, so the cases with existing set to false really start
        // without a file. The index moves on here, so the failure messages below count from 1.
        const TolvaStr path = Path(("file" + std::to_string(index++)).c_str());
        if (c.existing)
            TempDirectory::WriteFile(path, "oldrest");
        FileSystemEntry entry = Entry(path);
        ASSERT_TRUE(m_Local.Open(entry, c.permission, kNormalBehavior)) << index;
        uint64_t written = 0;
        EXPECT_TRUE(m_Local.Write(entry, 2, c.written, &written));
        EXPECT_EQ(2u, written);
        EXPECT_TRUE(m_Local.Close(entry));
        EXPECT_EQ(c.expected, TempDirectory::ReadFile(path)) << index;
    }
}

// Identify answers for the open file when the entry has one and for whatever the path names now
// when it has not. The two entries agree until a rename puts another file under the path.
TEST_F(LocalFileSystemTest, AnOpenFileKeepsItsIdentityUntilItsPathNamesAnother)
{
    const TolvaStr path = Path("kept"), other = Path("other");
    TempDirectory::WriteFile(path, "first");
    FileSystemEntry open = Entry(path);
    ASSERT_TRUE(m_Local.Open(open, kReadPermission, kNormalBehavior));
    FileSystemEntry named = Entry(path);
    FileIdentity ofOpen, ofPath;
    ASSERT_TRUE(m_Local.Identify(open, ofOpen));
    ASSERT_TRUE(m_Local.Identify(named, ofPath));
    EXPECT_TRUE(ofOpen == ofPath);
    EXPECT_EQ(5u, ofOpen.size);

    // As long as "first", five bytes, so size alone cannot tell the two files apart and the
    // comparison has to rest on the rest of the identity.
    TempDirectory::WriteFile(other, "other");
    // rename replaces the name in one step. The old file loses its only name but lives on while
    // the first entry keeps it open.
    ASSERT_EQ(0, rename(other.c_str(), path.c_str()));
    FileIdentity replaced;
    ASSERT_TRUE(m_Local.Identify(named, replaced));
    EXPECT_TRUE(replaced != ofOpen) << "the same size, another file";
    FileIdentity stillOpen;
    ASSERT_TRUE(m_Local.Identify(open, stillOpen));
    EXPECT_TRUE(stillOpen == ofOpen) << "the open file is the one it was";
    EXPECT_TRUE(m_Local.Close(open));

    FileSystemEntry missing = Entry(Path("missing"));
    EXPECT_FALSE(m_Local.Identify(missing, replaced));
    FileSystemEntry folder = Entry(Path(""));
    EXPECT_FALSE(m_Local.Identify(folder, replaced)) << "a directory is no file";
}

// Follows one reader through dropping and retaking its shared lock while the file stays open. The
// order matters: the writer can open only in the gap, and the reader gets its lock back only after
// the writer has closed.
TEST_F(LocalFileSystemTest, AReaderThatDropsItsReadLockLetsAWriterIn)
{
    const TolvaStr path = Path("locked");
    TempDirectory::WriteFile(path, "bytes");
    FileSystemEntry reader = Entry(path);
    ASSERT_TRUE(m_Local.Open(reader, kReadPermission, kNormalBehavior));
    FileSystemEntry writer = Entry(path);
    // Both entries belong to the same process, so the refusal depends on locks owned by each open
    // file, as with flock. Classic fcntl record locks belong to the process and would let this
    // writer in.
    EXPECT_FALSE(m_Local.Open(writer, kReadWritePermission, kNormalBehavior)) << "a reader keeps writers out";
    ASSERT_TRUE(m_Local.HoldReadLock(reader, false));
    ASSERT_TRUE(m_Local.Open(writer, kReadWritePermission, kNormalBehavior));
    // A refused lock leaves the reader's file open, which the read further down confirms. Callers
    // can try again later without reopening.
    EXPECT_FALSE(m_Local.HoldReadLock(reader, true)) << "not while the writer holds the file";
    EXPECT_TRUE(m_Local.Close(writer));
    EXPECT_TRUE(m_Local.HoldReadLock(reader, true));
    EXPECT_FALSE(m_Local.Open(writer, kReadWritePermission, kNormalBehavior));
    char bytes[5];
    uint64_t actual = 0;
    EXPECT_TRUE(m_Local.Read(reader, 0, 5, bytes, &actual));
    EXPECT_EQ(5u, actual) << "the file stayed open throughout";
    EXPECT_TRUE(m_Local.Close(reader));
    FileSystemEntry closed = Entry(path);
    EXPECT_FALSE(m_Local.HoldReadLock(closed, true)) << "nothing open";
}

TEST_F(LocalFileSystemTest, ReadOfMissingFileFailsWithNotFound)
{
    FileSystemEntry entry = Entry(Path("missing"));
    EXPECT_FALSE(m_Local.Open(entry, kReadPermission, kNormalBehavior));
    EXPECT_EQ(kFileErrorNotFound, entry.GetLastError());
    // The same failure is kept in two places: the entry holds the mapped error, and the file
    // system holds the raw errno for the calling thread.
    EXPECT_EQ(ENOENT, m_Local.LastOSError());
    EXPECT_FALSE(m_Local.LastErrorMessage().empty());
}

// A true result from Open does not by itself prove that a handle exists. With a permission value
// it does not know, Open creates no file and leaves the entry's file data at 0, the value for "not
// open".
TEST_F(LocalFileSystemTest, UnknownPermissionAnswersTrueWithoutOpening)
{
    FileSystemEntry entry = Entry(Path("never"));
    EXPECT_TRUE(m_Local.Open(entry, static_cast<FilePermission>(7), kNormalBehavior));
    EXPECT_FALSE(TempDirectory::Exists(Path("never")));
    EXPECT_EQ(0, entry.GetFileData());
}

TEST_F(LocalFileSystemTest, ReadAtTheEndAnswersFalseWithNothingRead)
{
    TempDirectory::WriteFile(Path("f"), "abc");
    FileSystemEntry entry = Entry(Path("f"));
    ASSERT_TRUE(m_Local.Open(entry, kReadPermission, kNormalBehavior));
    char buffer[8];
    // Starts at a value that no read here can produce, so the checks show that Read really stores
    // the count, including the 0 of a failed read.
    uint64_t actual = 99;
    // Asking for 8 bytes from position 1 of "abc" gives 2, and a partly filled buffer still counts
    // as success. The read also moves the entry's position, to 1 + 2 = 3, so the next read starts
    // at the end and answers false.
    EXPECT_TRUE(m_Local.Read(entry, 1, 8, buffer, &actual));
    EXPECT_EQ(2u, actual);
    EXPECT_EQ(3u, m_Local.Position(entry));
    EXPECT_FALSE(m_Local.Read(entry, 8, buffer, &actual));
    EXPECT_EQ(0u, actual);
    EXPECT_TRUE(m_Local.Close(entry));
    EXPECT_TRUE(m_Local.Close(entry)); // nothing open any more
}

TEST_F(LocalFileSystemTest, InjectedShortReadAndFullDiskAreReported)
{
    TempDirectory::WriteFile(Path("f"), "0123456789");
    FileSystemEntry reader = Entry(Path("f"));
    ASSERT_TRUE(m_Local.Open(reader, kReadPermission, kNormalBehavior));
    // Makes the first read transfer only part of what was asked: 5 of 10 bytes. Read passes the
    // short count on with true and does not loop for the rest, so callers must look at actual.
    FailFirstCalls shortRead(kLocalFileRead, kLocalFileShortTransfer, 1);
    shortRead.Install();
    char buffer[10];
    uint64_t actual = 0;
    EXPECT_TRUE(m_Local.Read(reader, 0, 10, buffer, &actual));
    EXPECT_EQ(5u, actual);
    m_Local.Close(reader);

    FileSystemEntry writer = Entry(Path("g"));
    ASSERT_TRUE(m_Local.Open(writer, kWritePermission, kNormalBehavior));
    // Simulates a full disk on the first write. The entry reports the unknown error because ENOSPC
    // has no file-system error of its own; the exact cause is only in the errno.
    FailFirstCalls full(kLocalFileWrite, ENOSPC, 1);
    full.Install();
    EXPECT_FALSE(m_Local.Write(writer, 3, "abc", &actual));
    EXPECT_EQ(kFileErrorUnknown, writer.GetLastError());
    m_Local.Close(writer);
}

TEST_F(LocalFileSystemTest, SeekBeyondFourGigabytesLandsOnTheOffset)
{
    FileSystemEntry entry = Entry(Path("sparse"));
    ASSERT_TRUE(m_Local.Open(entry, kReadWritePermission, kNormalBehavior));
    // 4294967303, which needs more than 32 bits: an offset cut to 32 bits would land on 7.
    // Stepping back 7 then gives exactly 4294967296. Seeking past the end writes nothing, so the
    // file takes up no such space.
    const int64_t offset = (int64_t(1) << 32) + 7;
    EXPECT_TRUE(m_Local.Seek(entry, offset, kFileOriginBegin));
    EXPECT_EQ(uint64_t(offset), m_Local.Position(entry));
    EXPECT_TRUE(m_Local.Seek(entry, -7, kFileOriginCurrent));
    EXPECT_EQ(uint64_t(1) << 32, m_Local.Position(entry));
    EXPECT_TRUE(m_Local.Seek(entry, 0, static_cast<FileOrigin>(42))); // any other origin: the start
    EXPECT_EQ(0u, m_Local.Position(entry));
    m_Local.Close(entry);
}

TEST_F(LocalFileSystemTest, SetLengthSetsTheLengthAndKeepsThePosition)
{
    TempDirectory::WriteFile(Path("f"), "0123456789");
    FileSystemEntry entry = Entry(Path("f"));
    ASSERT_TRUE(m_Local.Open(entry, kReadWritePermission, kNormalBehavior));
    // A position other than 0 makes it visible if SetLength moves it. Growing the file from 10 to
    // 100 bytes must leave it at 3, and so must not seek to the new end for good.
    ASSERT_TRUE(m_Local.Seek(entry, 3, kFileOriginBegin));
    EXPECT_TRUE(m_Local.SetLength(entry, 100));
    EXPECT_EQ(100u, m_Local.Size(entry));
    EXPECT_EQ(3u, m_Local.Position(entry));
    EXPECT_TRUE(m_Local.SetLength(entry, 4));
    EXPECT_EQ(4u, m_Local.Size(entry));
    m_Local.Close(entry);
    EXPECT_EQ("0123", TempDirectory::ReadFile(Path("f")));
}

TEST_F(LocalFileSystemTest, ExclusiveOpensExcludeEachOtherAndReaders)
{
    TempDirectory::WriteFile(Path("f"), "keep");
    FileSystemEntry first = Entry(Path("f"));
    FileSystemEntry second = Entry(Path("f"));
    FileSystemEntry reader = Entry(Path("f"));
    ASSERT_TRUE(m_Local.Open(first, kReadWritePermission, kNormalBehavior));
    // Write permission normally empties the file, which is why this is the opener to try: the lock
    // has to be refused before the truncation, or the contents checked below would be gone.
    EXPECT_FALSE(m_Local.Open(second, kWritePermission, kNormalBehavior));
    EXPECT_EQ(kFileErrorAccessDenied, second.GetLastError());
    EXPECT_FALSE(m_Local.Open(reader, kReadPermission, kNormalBehavior));
    // The entry asked has nothing open itself. The answer is about the path, and it turns false as
    // soon as the holder closes.
    EXPECT_TRUE(m_Local.IsLocked(second));
    // The refused writer did not empty the file the first one holds.
    EXPECT_EQ("keep", TempDirectory::ReadFile(Path("f")));
    m_Local.Close(first);
    EXPECT_FALSE(m_Local.IsLocked(second));
}

TEST_F(LocalFileSystemTest, LockTakesAnExclusiveLockWithoutTruncating)
{
    TempDirectory::WriteFile(Path("__lock"), "contents");
    FileSystemEntry holder = Entry(Path("__lock"));
    FileSystemEntry other = Entry(Path("__lock"));
    // Lock opens the file itself, so the entry needs no Open before it. Unlocking with
    // kFileLockNone closes that handle, which is what lets the second entry in afterwards.
    ASSERT_TRUE(m_Local.Lock(holder, kFileLockExclusive));
    EXPECT_EQ("contents", TempDirectory::ReadFile(Path("__lock")));
    EXPECT_FALSE(m_Local.Lock(other, kFileLockExclusive));
    EXPECT_TRUE(m_Local.IsLocked(other));
    EXPECT_TRUE(m_Local.Lock(holder, kFileLockNone));
    EXPECT_TRUE(m_Local.Lock(other, kFileLockExclusive));
    EXPECT_TRUE(m_Local.Lock(other, kFileLockNone));
}

TEST_F(LocalFileSystemTest, DirectoryIsLockedWhenAChildIs)
{
    ASSERT_EQ(0, mkdir(Path("d").c_str(), 0777));
    ASSERT_EQ(0, mkdir(Path("d/e").c_str(), 0777));
    TempDirectory::WriteFile(Path("d/e/f"), "x");
    FileSystemEntry directory = Entry(Path("d"));
    EXPECT_FALSE(m_Local.IsLocked(directory));
    {
        // The held file is two levels below d. d counts as locked because its child e does, and e
        // does because of f, so a lock deep in a tree reaches the folders above it. The lock ends
        // with this block.
        HeldFileLock held(Path("d/e/f"));
        EXPECT_TRUE(m_Local.IsLocked(directory));
    }
    EXPECT_FALSE(m_Local.IsLocked(directory));
    FileSystemEntry missing = Entry(Path("none"));
    // A path that names nothing is not locked, so false does not mean that the file exists.
    EXPECT_FALSE(m_Local.IsLocked(missing));
}

// Callers compare and join these paths as text, so "d/" must give "d/a" and not "d//a". Both
// listings also include the dot file, since kEnumerateAll filters nothing out.
TEST_F(LocalFileSystemTest, EnumerateListsTheSamePathsWithOrWithoutTrailingSlash)
{
    ASSERT_EQ(0, mkdir(Path("d").c_str(), 0777));
    TempDirectory::WriteFile(Path("d/a"), "1");
    TempDirectory::WriteFile(Path("d/.hidden"), "2");
    const std::set<std::string> expected = { std::string(Path("d/a").c_str()), std::string(Path("d/.hidden").c_str()) };
    EXPECT_EQ(expected, ListNames(Path("d"), kEnumerateAll));
    EXPECT_EQ(expected, ListNames(Path("d/"), kEnumerateAll));
}

TEST_F(LocalFileSystemTest, EnumerateFlagsFilterTheListing)
{
    ASSERT_EQ(0, mkdir(Path("d").c_str(), 0777));
    ASSERT_EQ(0, mkdir(Path("d/sub").c_str(), 0777));
    ASSERT_EQ(0, mkdir(Path("d/.git").c_str(), 0777));
    for (const char* name : { "d/plain", "d/.hidden", "d/CVS", "d/backup~", "d/temp.TMP", "d/sub/inner" })
        TempDirectory::WriteFile(Path(name), "x");
    struct Case { uint32_t flags; std::set<std::string> names; };
    // Each flag removes one narrow group, and hidden folders form a group apart from plain ones:
    // kSkipDirectories drops "sub" but keeps ".git", and kSkipHiddenDirectories does the reverse.
    // kSkipBlacklist drops dot names, "CVS" and names ending in "~", but not "temp.TMP"; that one
    // goes with kSkipTmp, which ignores case. "sub/inner" is missing throughout because these
    // listings are not recursive.
    const Case cases[] = {
        { kSkipHiddenFiles, { "sub", ".git", "plain", "CVS", "backup~", "temp.TMP" } },
        { kSkipFiles, { "sub", ".git", ".hidden" } },  // a hidden file is still listed
        { kSkipHiddenDirectories, { "sub", "plain", ".hidden", "CVS", "backup~", "temp.TMP" } },
        { kSkipDirectories, { ".git", "plain", ".hidden", "CVS", "backup~", "temp.TMP" } },
        { kSkipBlacklist, { "sub", "plain", "temp.TMP" } },
        { kSkipTmp, { "sub", ".git", "plain", ".hidden", "CVS", "backup~" } },
    };
    for (const Case& c : cases)
    {
        std::set<std::string> expected;
        for (const std::string& name : c.names)
            expected.insert(std::string(Path("d/").c_str()) + name);
        EXPECT_EQ(expected, ListNames(Path("d"), c.flags)) << c.flags;
    }
    // Checks only that the blacklist does not keep a recursive listing from going down into an
    // ordinary folder; the other names were settled by the table.
    const std::set<std::string> recursive = ListNames(Path("d"), kSkipBlacklist, true);
    EXPECT_EQ(1u, recursive.count(std::string(Path("d/sub/inner").c_str())));
}

TEST_F(LocalFileSystemTest, RecursiveDeleteRemovesALinkButNotWhatItPointsTo)
{
    ASSERT_EQ(0, mkdir(Path("outside").c_str(), 0777));
    TempDirectory::WriteFile(Path("outside/precious"), "keep me");
    ASSERT_EQ(0, mkdir(Path("tree").c_str(), 0777));
    ASSERT_EQ(0, mkdir(Path("tree/sub").c_str(), 0777));
    TempDirectory::WriteFile(Path("tree/sub/file"), "x");
    // The link leads to a folder with something in it. A delete that followed links while walking
    // the tree would remove "precious" before it removed the link.
    ASSERT_EQ(0, symlink(Path("outside").c_str(), Path("tree/link").c_str()));

    FileSystemEntry tree = Entry(Path("tree"));
    EXPECT_TRUE(m_Local.Delete(tree, true));
    EXPECT_FALSE(TempDirectory::Exists(Path("tree")));
    EXPECT_EQ("keep me", TempDirectory::ReadFile(Path("outside/precious")));
}

TEST_F(LocalFileSystemTest, DeleteRetriesAccessFailuresFiveTimes)
{
    struct Case { int failures; bool deleted; int attempts; };
    // Five attempts in total, not five retries after the first. With 4 failures the fifth attempt
    // succeeds; with 5 the last one fails too and Delete gives up.
    const Case cases[] = { { 4, true, 5 }, { 5, false, 5 } };
    for (const Case& c : cases)
    {
        TempDirectory::WriteFile(Path("f"), "x");
        FailFirstCalls hook(kLocalFileDelete, EACCES, c.failures);
        hook.Install();
        FileSystemEntry entry = Entry(Path("f"));
        EXPECT_EQ(c.deleted, m_Local.Delete(entry, false)) << c.failures;
        EXPECT_EQ(c.attempts, hook.calls);
        // An attempt that succeeds in the end leaves no trace of the earlier refusals in the
        // entry.
        EXPECT_EQ(c.deleted ? kFileErrorNone : kFileErrorAccessDenied, entry.GetLastError());
        // Takes the hook out before the next round installs one with its own failure count.
        SetLocalFileFaultHook(nullptr, nullptr);
    }
    // The file is still there from the last round, where every attempt failed, so there is
    // something to delete here.
    FailFirstCalls other(kLocalFileDelete, EIO, 1);
    other.Install();
    FileSystemEntry entry = Entry(Path("f"));
    EXPECT_FALSE(m_Local.Delete(entry, false));
    EXPECT_EQ(1, other.calls); // not an access failure: no retry
}

// Asking for a recursive delete does not turn a missing path into a success, so callers that only
// want the path gone have to accept kFileErrorNotFound themselves.
TEST_F(LocalFileSystemTest, DeleteOfMissingFileFailsAtOnceWithNotFound)
{
    FileSystemEntry entry = Entry(Path("missing"));
    EXPECT_FALSE(m_Local.Delete(entry, true));
    EXPECT_EQ(kFileErrorNotFound, entry.GetLastError());
}

TEST_F(LocalFileSystemTest, DirectoryDeleteNeedsRecursiveWhenNotEmpty)
{
    ASSERT_EQ(0, mkdir(Path("d").c_str(), 0777));
    TempDirectory::WriteFile(Path("d/f"), "x");
    FileSystemEntry entry = Entry(Path("d"));
    // The refusal must come before anything is removed: the file inside is still there afterwards,
    // and the same entry can then be deleted recursively.
    EXPECT_FALSE(m_Local.Delete(entry, false));
    EXPECT_TRUE(TempDirectory::Exists(Path("d/f")));
    EXPECT_TRUE(m_Local.Delete(entry, true));
}

TEST_F(LocalFileSystemTest, CreateCopyAndMove)
{
    FileSystemEntry file = Entry(Path("f"));
    EXPECT_TRUE(m_Local.CreateAsFile(file));
    EXPECT_FALSE(m_Local.CreateAsFile(file));
    FileSystemEntry directory = Entry(Path("d"));
    EXPECT_TRUE(m_Local.CreateAsDir(directory));
    EXPECT_TRUE(m_Local.CreateAsDir(directory)); // already a directory
    // CreateAsDir makes one level only. With "no" missing, "no/parent" fails as not found, so
    // callers create the parents first.
    FileSystemEntry orphan = Entry(Path("no/parent"));
    EXPECT_FALSE(m_Local.CreateAsDir(orphan));
    EXPECT_EQ(kFileErrorNotFound, orphan.GetLastError());

    TempDirectory::WriteFile(Path("f"), "bytes");
    FileSystemEntry copy = Entry(Path("d/copy"));
    EXPECT_TRUE(m_Local.CopyTo(file, copy));
    EXPECT_EQ("bytes", TempDirectory::ReadFile(Path("d/copy")));
    // CopyTo and Move treat an existing target differently: CopyTo refuses it, while Move, being a
    // rename, replaces it, as "target" shows below.
    EXPECT_FALSE(m_Local.CopyTo(file, copy)); // the target exists

    TempDirectory::WriteFile(Path("target"), "old");
    FileSystemEntry target = Entry(Path("target"));
    EXPECT_TRUE(m_Local.Move(copy, target)); // replaces
    EXPECT_EQ("bytes", TempDirectory::ReadFile(Path("target")));
    EXPECT_FALSE(TempDirectory::Exists(Path("d/copy")));
}

TEST_F(LocalFileSystemTest, MoveAcrossDevicesReportsNotSameDevice)
{
    TempDirectory::WriteFile(Path("f"), "x");
    // EXDEV is injected because the source and target lie in the same test folder. Move reports it
    // on the source entry after a single call, with no retry and no copy in its place, so callers
    // that want to cross devices must copy and delete themselves.
    FailFirstCalls hook(kLocalFileMove, EXDEV, 1);
    hook.Install();
    FileSystemEntry source = Entry(Path("f"));
    FileSystemEntry target = Entry(Path("g"));
    EXPECT_FALSE(m_Local.Move(source, target));
    EXPECT_EQ(kFileErrorNotSameDevice, source.GetLastError());
    EXPECT_EQ(1, hook.calls);
}

TEST_F(LocalFileSystemTest, QueriesOnFilesDirectoriesAndLinks)
{
    TempDirectory::WriteFile(Path(".dot"), "12345");
    ASSERT_EQ(0, symlink(Path(".dot").c_str(), Path("link").c_str()));
    FileSystemEntry dot = Entry(Path(".dot"));
    FileSystemEntry link = Entry(Path("link"));
    FileSystemEntry root = Entry(Root());
    EXPECT_TRUE(m_Local.IsHidden(dot));
    // Hidden goes by the link's own name, so a link to ".dot" is not hidden. Size, by contrast,
    // follows the link to the five bytes of its target.
    EXPECT_FALSE(m_Local.IsHidden(link));
    EXPECT_TRUE(m_Local.IsSymLink(link));
    EXPECT_FALSE(m_Local.IsSymLink(dot));
    EXPECT_EQ(5u, m_Local.Size(link)); // measured through the link
    EXPECT_TRUE(m_Local.IsDir(root));
    EXPECT_FALSE(m_Local.IsDir(dot));
    EXPECT_NE(0, m_Local.LastModified(dot).GetSeconds());
    FileSystemEntry missing = Entry(Path("missing"));
    // A time of 0 stands for failure here, and the reason is in the entry's last error.
    EXPECT_EQ(0, m_Local.LastModified(missing).GetSeconds());
    EXPECT_EQ(kFileErrorNotFound, missing.GetLastError());
    EXPECT_FALSE(m_Local.Exists(missing));
}

// Whether a path exists, is a file or is a link, for every kind of thing a path can name, as
// written and (inside the case-folding root) in another case.
TEST_F(LocalFileSystemTest, ExistenceAndKindOfEveryKindOfPath)
{
    ASSERT_EQ(0, mkdir(Path("Data").c_str(), 0777));
    ASSERT_EQ(0, mkdir(Path("Data/Folder").c_str(), 0777));
    TempDirectory::WriteFile(Path("Data/File.bin"), "12345");
    ASSERT_EQ(0, symlink(Path("Data/File.bin").c_str(), Path("Data/ToFile").c_str()));
    ASSERT_EQ(0, symlink(Path("Data/Folder").c_str(), Path("Data/ToFolder").c_str()));
    ASSERT_EQ(0, symlink(Path("Data/nowhere").c_str(), Path("Data/Dangling").c_str()));
    m_Local.SetCaseFoldingRoot(Path("Data"));

    // Exists looks at the link itself, so a dangling link exists, and since it leads to no folder
    // it counts as a file. A link to a folder exists but is not a file. "Data/File.bin/inside"
    // runs through a plain file and so names nothing.
    const struct
    {
        const char* name;
        bool exists;
        bool file;
        bool link;
    } cases[] = {
        {"Data/File.bin", true, true, false},
        {"Data/file.BIN", true, true, false},
        {"Data/Folder", true, false, false},
        {"Data/FOLDER", true, false, false},
        {"Data/ToFile", true, true, true},
        {"Data/ToFolder", true, false, true},
        {"Data/tofolder", true, false, true},
        {"Data/Dangling", true, true, true},
        {"Data/missing", false, false, false},
        {"Data/File.bin/inside", false, false, false},
        {"elsewhere", false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileSystemEntry entry = Entry(Path(c.name));
        EXPECT_EQ(c.exists, m_Local.Exists(entry));
        EXPECT_EQ(c.file, m_Local.IsFile(entry));
        EXPECT_EQ(c.link, m_Local.IsSymLink(entry));
        // Ties the three queries together, because IsFile takes its own shorter route and must not
        // drift from the other two.
        EXPECT_EQ(c.exists && !m_Local.IsDir(entry), m_Local.IsFile(entry)) << "IsFile answers Exists and not IsDir";
    }
}

TEST_F(LocalFileSystemTest, SetFlagsHidesAndTouchUpdatesTheTime)
{
    TempDirectory::WriteFile(Path("f"), "x");
    FileSystemEntry entry = Entry(Path("f"));
    // Only the return value is checked: SetFlags answers true for an existing file even where the
    // file system has no extended attributes, so whether the flag was stored depends on the disk.
    EXPECT_TRUE(m_Local.SetFlags(entry, kFileFlagHidden, kFileFlagHidden));
    // Sets the file's times back to 1000 seconds after the epoch. Without this, a Touch in the
    // same second as the file's creation could not be told from one that did nothing.
    struct timespec old[2] = { { 1000, 0 }, { 1000, 0 } };
    ASSERT_EQ(0, utimensat(AT_FDCWD, Path("f").c_str(), old, 0));
    EXPECT_TRUE(m_Local.Touch(entry));
    EXPECT_GT(m_Local.LastModified(entry).GetSeconds(), 1000);
    FileSystemEntry missing = Entry(Path("missing"));
    EXPECT_FALSE(m_Local.Touch(missing));
    EXPECT_FALSE(m_Local.SetFlags(missing, kFileFlagHidden, 0));
}

TEST_F(LocalFileSystemTest, CanonicalizeResolvesDotsLexically)
{
    // None of these folders exist, and none need to: "." is dropped and "b/.." cancels out as
    // text. If b were a link to another folder, this could differ from where the system would go.
    FileSystemEntry entry = Entry(Path("a/./b/../c"));
    FileSystemEntry canonical;
    EXPECT_TRUE(m_Local.Canonicalize(entry, canonical));
    EXPECT_STREQ(Path("a/c").c_str(), canonical.Path());
}

TEST_F(LocalFileSystemTest, CaseFoldingFindsDataNamedInAnotherCase)
{
    ASSERT_EQ(0, mkdir(Path("Data").c_str(), 0777));
    ASSERT_EQ(0, mkdir(Path("Data/Managed").c_str(), 0777));
    TempDirectory::WriteFile(Path("Data/Managed/Game.dll"), "dll");
    TempDirectory::WriteFile(Path("Other.txt"), "outside");
    FileSystemEntry inside = Entry(Path("Data/managed/game.DLL"));
    FileSystemEntry outside = Entry(Path("other.txt"));
    // Before the root is set, only the exact spelling is found. This expects the test folder to be
    // on a disk that tells case apart.
    EXPECT_FALSE(m_Local.Exists(inside));

    // From here on the lookup matches "managed" to "Managed" and then "game.DLL" to "Game.dll",
    // one component at a time. The same entry now works, since the path is looked up anew on each
    // call.
    m_Local.SetCaseFoldingRoot(Path("Data"));
    EXPECT_TRUE(m_Local.Exists(inside));
    EXPECT_EQ(3u, m_Local.Size(inside));
    ASSERT_TRUE(m_Local.Open(inside, kReadPermission, kNormalBehavior));
    char bytes[3];
    uint64_t actual = 0;
    EXPECT_TRUE(m_Local.Read(inside, 3, bytes, &actual));
    EXPECT_EQ(0, std::memcmp(bytes, "dll", 3));
    m_Local.Close(inside);
    EXPECT_FALSE(m_Local.Exists(outside)); // only inside the root
}

TEST_F(LocalFileSystemTest, CaseFoldingOpensTheExactNameFirstAndReportsAMissingFileAsNotFound)
{
    ASSERT_EQ(0, mkdir(Path("Data").c_str(), 0777));
    TempDirectory::WriteFile(Path("Data/level.bin"), "lower");
    TempDirectory::WriteFile(Path("Data/Level.bin"), "upper");
    TempDirectory::WriteFile(Path("Data/Other.bin"), "other");
    m_Local.SetCaseFoldingRoot(Path("Data"));

    struct Case
    {
        const char* name;
        const char* contents; // null: the open fails with kFileErrorNotFound
    };
    // "level.bin" and "Level.bin" differ only in case, so each must open its own file; folding
    // first could pick the wrong one. "OTHER.bin" has a single match, which keeps its result
    // definite. "Missing/level.bin" fails although Data has a "level.bin", because no folder
    // matches "Missing".
    const Case cases[] = {
        {"Data/Level.bin", "upper"},
        {"Data/level.bin", "lower"},
        {"Data/OTHER.bin", "other"},
        {"Data/missing.bin", nullptr},
        {"Data/Missing/level.bin", nullptr},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        FileSystemEntry entry = Entry(Path(item.name));
        const bool opened = m_Local.Open(entry, kReadPermission, kNormalBehavior);
        // Has to stop the test on a mismatch, since an open that failed by surprise would leave
        // the read below without a file.
        ASSERT_EQ(item.contents != nullptr, opened);
        if (!opened)
        {
            EXPECT_EQ(kFileErrorNotFound, entry.GetLastError());
            continue;
        }
        char bytes[5] = {};
        uint64_t actual = 0;
        EXPECT_TRUE(m_Local.Read(entry, 5, bytes, &actual));
        EXPECT_EQ(0, std::memcmp(bytes, item.contents, 5));
        m_Local.Close(entry);
    }
}

TEST_F(LocalFileSystemTest, CaseFoldingPathQueriesTakeTheExactNameFirst)
{
    ASSERT_EQ(0, mkdir(Path("Data").c_str(), 0777));
    ASSERT_EQ(0, mkdir(Path("Data/Sub").c_str(), 0777));
    // Six bytes here against two in "Level.bin", so the size shows which of the two files a query
    // answered for.
    TempDirectory::WriteFile(Path("Data/level.bin"), "lower!");
    TempDirectory::WriteFile(Path("Data/Level.bin"), "up");
    TempDirectory::WriteFile(Path("Data/Other.bin"), "other");
    ASSERT_EQ(0, symlink(Path("Data/nowhere").c_str(), Path("Data/dangling").c_str()));
    m_Local.SetCaseFoldingRoot(Path("Data"));

    struct Case
    {
        const char* name;
        const char* found; // the file or folder the queries answer for; null: not found
    };
    // These queries look through links, so a dangling one is not found in either spelling,
    // although Exists and IsFile answer true for such a link.
    const Case cases[] = {
        {"Data/Level.bin", "Data/Level.bin"},
        {"Data/level.bin", "Data/level.bin"},
        {"Data/OTHER.bin", "Data/Other.bin"},
        {"Data/sub", "Data/Sub"},
        {"Data/missing.bin", nullptr},
        {"Data/dangling", nullptr},
        {"Data/DANGLING", nullptr},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        FileSystemEntry entry = Entry(Path(item.name));
        FileIdentity identity;
        const bool identified = m_Local.Identify(entry, identity);
        const uint64_t size = m_Local.Size(entry);
        const bool isDirectory = m_Local.IsDir(entry);
        const DateTime modified = m_Local.LastModified(entry);
        if (item.found == nullptr)
        {
            EXPECT_FALSE(identified);
            EXPECT_EQ(0u, size);
            EXPECT_FALSE(isDirectory);
            EXPECT_EQ(0, modified.GetSeconds());
            EXPECT_EQ(kFileErrorNotFound, entry.GetLastError());
            continue;
        }
        struct stat info;
        // The expected values come from the system's own stat on the correctly spelled path,
        // independent of the lookup under test.
        ASSERT_EQ(0, stat(Path(item.found).c_str(), &info));
        EXPECT_EQ(S_ISDIR(info.st_mode), isDirectory);
        EXPECT_EQ(!S_ISDIR(info.st_mode), identified) << "a directory is no file";
        if (identified)
        {
            EXPECT_EQ(uint64_t(info.st_ino), identity.inode);
        }
        // Size answers 0 for a folder, the same as for a missing path or an empty file; IsDir or
        // the entry's last error tells them apart.
        EXPECT_EQ(S_ISDIR(info.st_mode) ? 0u : uint64_t(info.st_size), size);
        EXPECT_EQ(int64_t(info.st_mtim.tv_sec), modified.GetSeconds());
    }
}

TEST_F(LocalFileSystemTest, MoveToTrashUsesTheUserTrash)
{
    const char* saved = getenv("XDG_DATA_HOME");
    // Copied at once, because the setenv below may invalidate the text that getenv points to.
    // Afterwards the pointer is only compared with null, which keeps an unset variable distinct
    // from an empty one when restoring.
    const std::string previous = saved != nullptr ? saved : "";
    // Must come before MoveToTrash, or the file would go to the real trash of the user running the
    // tests. The "share" folder does not exist yet, so MoveToTrash also has to create the folders
    // it needs.
    setenv("XDG_DATA_HOME", Path("share").c_str(), 1);
    TempDirectory::WriteFile(Path("doomed"), "x");
    FileSystemEntry entry = Entry(Path("doomed"));
    EXPECT_TRUE(m_Local.MoveToTrash(entry));
    EXPECT_FALSE(TempDirectory::Exists(Path("doomed")));
    EXPECT_EQ("x", TempDirectory::ReadFile(Path("share/Trash/files/doomed")));
    // The trash keeps the file under "files" and a record of where it came from under "info", with
    // the same name plus ".trashinfo". A trash viewer needs the Path line in it to restore the
    // file.
    const TolvaStr info = TempDirectory::ReadFile(Path("share/Trash/info/doomed.trashinfo"));
    EXPECT_NE(TolvaStr::npos, info.find("Path="));
    FileSystemEntry missing = Entry(Path("missing"));
    EXPECT_FALSE(m_Local.MoveToTrash(missing));
    if (saved != nullptr)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(LocalFileSystemTest, FoldersComeFromTheExecutableAndTheEnvironment)
{
    const char* savedData = getenv("XDG_DATA_HOME");
    const std::string previousData = savedData != nullptr ? savedData : "";
    setenv("XDG_DATA_HOME", Root().c_str(), 1);
    // A separate object made after the variable is set, because a user data folder, once found, is
    // kept for the life of the object.
    LocalFileSystem local;
    EXPECT_EQ(Path("Tolva"), local.GetUserDataFolder());
    // Asking for the folder also creates it, and the caches folder likewise, so callers can write
    // there straight away.
    EXPECT_TRUE(TempDirectory::IsDirectory(Path("Tolva")));
    EXPECT_EQ(Path("Tolva/Caches"), local.GetCachesFolder());
    EXPECT_TRUE(TempDirectory::IsDirectory(Path("Tolva/Caches")));
    EXPECT_FALSE(local.GetApplicationPath().empty());
    // The test program's location is not known in advance, so the folders are checked against each
    // other: the application folder, then "Data" below it, then "Managed" below that.
    EXPECT_EQ(local.GetApplicationFolder() + "/Data", local.GetLocalDataFolder());
    EXPECT_EQ(local.GetLocalDataFolder() + "/Managed", local.GetManagedFolder());
    if (savedData != nullptr)
        setenv("XDG_DATA_HOME", previousData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
}
