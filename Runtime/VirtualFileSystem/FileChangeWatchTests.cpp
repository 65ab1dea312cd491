/*
 * Changes real files in temporary folders and checks what a watch answers afterwards. The tests
 * build on one cycle: Start, a first HasChanged that answers true, AcceptCurrent, a HasChanged
 * that answers false, then a change on disk and another look. StartAccepted runs that cycle up to
 * the point where the watch vouches for the file. One test refuses watches through the local file
 * fault hook, and another fills the system's event queue past its limit.
 */
#include "Runtime/VirtualFileSystem/FileChangeWatch.h"
#include "Runtime/VirtualFileSystem/TestFixtures/FileSystemTest.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace
{
class FileChangeWatchTest : public ::testing::Test
{
protected:
    // The watch started on folder/file and vouching for it as it is.
    void StartAccepted(FileChangeWatch& watch, const TolvaStr& path)
    {
        ASSERT_TRUE(watch.Start(path.c_str()));
        EXPECT_TRUE(watch.HasChanged()) << "nothing vouched for yet";
        // Accepts what the look above read, so the look has to come first.
        watch.AcceptCurrent();
        EXPECT_FALSE(watch.HasChanged());
    }
    TolvaStr Path(const char* name) const { return m_Folder.Path(name); }

    TempDirectory m_Folder;
};

struct Change
{
    // Also picks the path under test: a text holding "link" makes the loop below watch
    // link/archive instead of folder/archive.
    const char* what;
    std::function<void(const TempDirectory&)> make;
};
}

// Each way the file, or what its path names, can change is seen; the path is folder/archive, reached
// through a link when the case says so.
TEST_F(FileChangeWatchTest, SeesEveryChangeOfTheFileOrOfItsPath)
{
    const auto write = [](const TolvaStr& path, const char* text) { TempDirectory::WriteFile(path, text); };
    const Change changes[] = {
        {"written in place", [](const TempDirectory& d) {
             const int fd = open(d.Path("folder/archive").c_str(), O_WRONLY);
             // One byte over the first of 13 leaves the size as it was, so only the write itself
             // can give the change away.
             EXPECT_EQ(1, pwrite(fd, "X", 1, 0));
             close(fd);
         }},
        {"cut short", [](const TempDirectory& d) { EXPECT_EQ(0, truncate(d.Path("folder/archive").c_str(), 1)); }},
        {"replaced by a rename", [](const TempDirectory& d) {
             TempDirectory::WriteFile(d.Path("folder/new"), "other bytes");
             // The name now leads to another inode, while the watched one loses its link.
             EXPECT_EQ(0, rename(d.Path("folder/new").c_str(), d.Path("folder/archive").c_str()));
         }},
        {"removed", [](const TempDirectory& d) { EXPECT_EQ(0, unlink(d.Path("folder/archive").c_str())); }},
        {"its mode changed", [](const TempDirectory& d) { EXPECT_EQ(0, chmod(d.Path("folder/archive").c_str(), 0600)); }},
        {"its folder moved away and another put in its place", [](const TempDirectory& d) {
             // The file's own inode is not touched by any of these steps; only the watches on the
             // folders of the path can tell.
             EXPECT_EQ(0, rename(d.Path("folder").c_str(), d.Path("moved").c_str()));
             EXPECT_EQ(0, mkdir(d.Path("folder").c_str(), 0777));
             TempDirectory::WriteFile(d.Path("folder/archive"), "other bytes");
         }},
        {"the link on its path pointed elsewhere", [](const TempDirectory& d) {
             EXPECT_EQ(0, mkdir(d.Path("elsewhere").c_str(), 0777));
             TempDirectory::WriteFile(d.Path("elsewhere/archive"), "other bytes");
             // A symbolic link cannot be pointed elsewhere in place, so it is removed and made
             // again. The old archive stays as it was in its folder.
             EXPECT_EQ(0, unlink(d.Path("link").c_str()));
             EXPECT_EQ(0, symlink(d.Path("elsewhere").c_str(), d.Path("link").c_str()));
         }},
        {"the folder the link names moved away", [](const TempDirectory& d) {
             // Neither the link nor the file is altered here. The change shows only because the
             // folders of the resolved path are watched too.
             EXPECT_EQ(0, rename(d.Path("folder").c_str(), d.Path("moved").c_str()));
         }},
    };
    for (const Change& change : changes)
    {
        // A new folder for each case, since the changes move or remove what the next case would
        // need.
        TempDirectory folder;
        ASSERT_EQ(0, mkdir(folder.Path("folder").c_str(), 0777));
        write(folder.Path("folder/archive"), "archive bytes");
        ASSERT_EQ(0, symlink(folder.Path("folder").c_str(), folder.Path("link").c_str()));
        const bool throughLink = std::string(change.what).find("link") != std::string::npos;
        FileChangeWatch watch;
        ASSERT_TRUE(watch.Start(folder.Path(throughLink ? "link/archive" : "folder/archive").c_str())) << change.what;
        EXPECT_TRUE(watch.HasChanged());
        watch.AcceptCurrent();
        ASSERT_FALSE(watch.HasChanged()) << change.what;
        change.make(folder);
        EXPECT_TRUE(watch.HasChanged()) << change.what;
        // No event came since the look above; the answer stays true because looking alone accepts
        // nothing once a change was seen.
        EXPECT_TRUE(watch.HasChanged()) << change.what << ": until accepted again";
    }
}

TEST_F(FileChangeWatchTest, OtherFilesOfTheFolderDoNotCount)
{
    TempDirectory::WriteFile(Path("archive"), "archive bytes");
    // Made before the watch starts, so that writing it below is a change of an existing neighbour
    // and "made" covers the new one.
    TempDirectory::WriteFile(Path("neighbour"), "x");
    FileChangeWatch watch;
    StartAccepted(watch, Path("archive"));
    TempDirectory::WriteFile(Path("neighbour"), "written again");
    TempDirectory::WriteFile(Path("made"), "new");
    ASSERT_EQ(0, rename(Path("made").c_str(), Path("renamed").c_str()));
    ASSERT_EQ(0, unlink(Path("renamed").c_str()));
    ASSERT_EQ(0, chmod(Path("neighbour").c_str(), 0600));
    // Opens the file and reads one byte, which is no change and must not be taken for one.
    std::ifstream(Path("archive").c_str()).get();
    EXPECT_FALSE(watch.HasChanged()) << "other names, and a read of the file";
}

// Events of other names pass between looks, each look answering unchanged; a change of the file
// after any number of them is seen, and stays seen until accepted.
TEST_F(FileChangeWatchTest, AChangeAfterEventsOfOtherNamesIsSeen)
{
    const int othersBeforeTheChange[] = {0, 1, 3};
    for (int others : othersBeforeTheChange)
    {
        TempDirectory folder;
        TempDirectory::WriteFile(folder.Path("archive"), "archive bytes");
        FileChangeWatch watch;
        StartAccepted(watch, folder.Path("archive"));
        for (int i = 0; i < others; ++i)
        {
            TempDirectory::WriteFile(folder.Path(("other" + std::to_string(i)).c_str()), "x");
            EXPECT_FALSE(watch.HasChanged()) << others << " other names, look " << i;
            // With nothing left pending, the second look must repeat the answer of the first.
            EXPECT_FALSE(watch.HasChanged()) << others << " other names, look " << i << " again";
        }
        ASSERT_EQ(0, truncate(folder.Path("archive").c_str(), 3));
        // Puts an event of another name behind the truncation, so that an answer taken from the
        // last event alone would miss the change.
        TempDirectory::WriteFile(folder.Path("after"), "x");
        EXPECT_TRUE(watch.HasChanged()) << others;
        EXPECT_TRUE(watch.HasChanged()) << others << ": until accepted again";
        watch.AcceptCurrent();
        EXPECT_FALSE(watch.HasChanged()) << others;
    }
}

// Two watches on one file share its inode's watch: stopping one leaves the other told.
TEST_F(FileChangeWatchTest, AStoppedWatchLeavesAnotherOnTheSameFileWatching)
{
    TempDirectory::WriteFile(Path("archive"), "archive bytes");
    FileChangeWatch first, second;
    StartAccepted(first, Path("archive"));
    StartAccepted(second, Path("archive"));
    first.Stop();
    EXPECT_FALSE(first.IsWatching());
    // It had been accepted before Stop, yet that no longer counts once nothing is watched.
    EXPECT_TRUE(first.HasChanged()) << "a stopped watch vouches for nothing";
    EXPECT_FALSE(second.HasChanged());
    ASSERT_EQ(0, truncate(Path("archive").c_str(), 2));
    EXPECT_TRUE(second.HasChanged());
    second.AcceptCurrent();
    EXPECT_FALSE(second.HasChanged()) << "accepted: only later events count";
}

// Start must give up as a whole when any one of its watches is refused, and accepting afterwards
// must not make the object vouch for the file.
TEST_F(FileChangeWatchTest, AWatchThatCannotBeHadVouchesForNothing)
{
    TempDirectory::WriteFile(Path("archive"), "archive bytes");
    for (int failing = 1; failing <= 3; ++failing)
    {
        // The file, then each folder of its path in turn refused.
        struct Refuse
        {
            int at, calls = 0;
            static int Hook(LocalFileOperation operation, const char*, void* data)
            {
                Refuse& self = *static_cast<Refuse*>(data);
                // The && counts calls for watch operations only. With at = 2 the first watch goes
                // through, the second fails with ENOSPC, and Start has to let go of the first.
                // Returning 0 leaves an operation alone.
                return operation == kLocalFileWatch && ++self.calls == self.at ? ENOSPC : 0;
            }
        } refuse{failing};
        SetLocalFileFaultHook(&Refuse::Hook, &refuse);
        FileChangeWatch watch;
        EXPECT_FALSE(watch.Start(Path("archive").c_str())) << failing;
        // The hook holds a pointer to refuse, a local of this loop pass, so it is taken out before
        // refuse goes.
        SetLocalFileFaultHook(nullptr, nullptr);
        EXPECT_FALSE(watch.IsWatching());
        // Accepting without a watch has no effect: HasChanged can answer false only while
        // watching.
        watch.AcceptCurrent();
        EXPECT_TRUE(watch.HasChanged()) << failing;
    }
    FileChangeWatch missing;
    EXPECT_FALSE(missing.Start(Path("none").c_str()));
    // Refused for its form: the path has to be absolute.
    EXPECT_FALSE(missing.Start("relative/path"));
}

// Once the queue has overflowed, events may be lost: no watch vouches for its file until accepted
// again. The queue's limit is the system's; events alternate between two names so none merge.
TEST_F(FileChangeWatchTest, AnOverflowedQueueVouchesForNothingUntilAcceptedAgain)
{
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    // The limit differs between systems, so the test is skipped where it cannot be read or where
    // filling the queue would take more than 200000 changes.
    if (!(limitFile >> limit) || limit <= 0 || limit > 200000)
        GTEST_SKIP() << "the queue's limit is unknown or too large to fill here";
    TempDirectory::WriteFile(Path("archive"), "archive bytes");
    TempDirectory::WriteFile(Path("a"), "a");
    TempDirectory::WriteFile(Path("b"), "b");
    FileChangeWatch watch;
    StartAccepted(watch, Path("archive"));
    // Runs limit + 1 times, one more than the queue holds: a limit of 16384 gives 16385 changes,
    // to a, b, a and so on. Nothing may look at the watch meanwhile, as that would empty the
    // queue.
    for (long i = 0; i <= limit; ++i)
        ASSERT_EQ(0, utimensat(AT_FDCWD, Path(i % 2 == 0 ? "a" : "b").c_str(), nullptr, 0));
    // The archive was never touched, so only the overflow can make this true.
    EXPECT_TRUE(watch.HasChanged());
    watch.AcceptCurrent();
    EXPECT_FALSE(watch.HasChanged());
}
