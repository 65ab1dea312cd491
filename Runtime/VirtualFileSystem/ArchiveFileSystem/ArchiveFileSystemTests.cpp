/*
 * Checks an archive file system from the outside, by packing small nodes into archives in a
 * temporary folder and comparing what paths read, list and report. Archives come in either by path
 * through Mount, which can put a prefix before the keys, or as initialized readers through
 * AddArchive and RemoveArchive. Node contents are read through a FileAccessor, so the look-up, the
 * node file and the archive reader are exercised together. Later tests cover the lifetime of the
 * archive file, reuse of node files, reading from several threads and a look-up table that keeps
 * changing.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace
{
// Shared helpers for the tests. The folder is a fixture member, so it outlives the file systems
// and readers that a test body holds as locals.
class ArchiveFileSystemTest : public ::testing::Test
{
protected:
    // Packs the files into an archive in the test folder and returns its path. A failed write is
    // recorded without ending the test, so the path comes back either way. A test with two
    // archives has to pass different names, or both would go to the same path.
    TolvaStr Write(const ArchiveFixtureFiles& files, const char* name = "a.tolva3d")
    {
        const TolvaStr path = m_Folder.Path(name);
        ArchiveLayout layout;
        // Small blocks on purpose: a node of 5000 or 60000 bytes cannot fit into one, so reading
        // it has to cross block borders.
        layout.blockSize = 1000;
        EXPECT_TRUE(WriteTestArchive(m_Folder, path, files, layout));
        return path;
    }
    // The node's bytes through an accessor on the path; "<closed>" when it does not open.
    std::string ReadThrough(ArchiveFileSystem& fileSystem, const char* path)
    {
        FileAccessor file;
        if (!file.Open(FileSystemEntry(path, &fileSystem), kReadPermission))
            return "<closed>";
        // The buffer takes its length from the node's size, so a short read shows up as "<failed>"
        // and is kept apart from a path that does not open. An empty node skips the read and gives
        // "".
        std::string bytes(static_cast<size_t>(file.Size()), '\0');
        uint64_t actual = 0;
        if (!bytes.empty() && (!file.Read(0, bytes.size(), &bytes[0], &actual) || actual != bytes.size()))
            return "<failed>";
        return bytes;
    }
    // Enumerates the path and returns the entries in the order they were delivered, with "/" added
    // to directories. Nothing is sorted here, so the expected lists check the order too. What
    // Enumerate returned goes to listed, which tells an empty listing from a refused one.
    std::vector<std::string> List(ArchiveFileSystem& fileSystem, const char* path, bool recursive, bool* listed = nullptr)
    {
        FileSystemEntry entry(path, &fileSystem);
        dynamic_array<FileEntryInfo> infos;
        const bool result = fileSystem.Enumerate(entry, infos, recursive, nullptr, kEnumerateAll);
        if (listed != nullptr)
            *listed = result;
        std::vector<std::string> paths;
        for (const FileEntryInfo& info : infos)
            paths.push_back(std::string(info.path) + (info.isDirectory ? "/" : ""));
        return paths;
    }

    TempDirectory m_Folder;
};
}

TEST_F(ArchiveFileSystemTest, NodesResolveWithAndWithoutTheMountPoint)
{
    ArchiveFileSystem fileSystem("archive:/");
    EXPECT_EQ("archive:", fileSystem.GetMountPoint());
    // The prefix goes in front of every key, so "CAB-1" is found as "pre/CAB-1" and "dir/CAB-2" as
    // "pre/dir/CAB-2".
    ASSERT_TRUE(fileSystem.Mount(Write({{"CAB-1", "first"}, {"dir/CAB-2", MakeArchiveContents(5000, 1)}}).c_str(), "pre/"));
    EXPECT_EQ("first", ReadThrough(fileSystem, "archive:/pre/CAB-1"));
    EXPECT_EQ("first", ReadThrough(fileSystem, "pre/CAB-1"));
    EXPECT_EQ("first", ReadThrough(fileSystem, "/pre/CAB-1"));
    EXPECT_EQ(MakeArchiveContents(5000, 1), ReadThrough(fileSystem, "archive:/pre/dir/CAB-2"));
    EXPECT_EQ("<closed>", ReadThrough(fileSystem, "archive:/CAB-1")) << "the prefix is part of the key";
    EXPECT_TRUE(fileSystem.AcceptsPath("archive:/x"));
    EXPECT_TRUE(fileSystem.AcceptsPath("/somewhere/archive:/x")) << "the mount point anywhere";
    EXPECT_FALSE(fileSystem.AcceptsPath("archive/x"));
    EXPECT_TRUE(fileSystem.IsAbsolutePath("archive:/x"));
    EXPECT_FALSE(fileSystem.IsAbsolutePath("x/archive:/x"));
    EXPECT_EQ("archive:/x", fileSystem.ToAbsolutePath("x"));
    EXPECT_STREQ("Archive", fileSystem.GetName());

    // The archive holds only the two files, so "pre/dir" exists merely as part of a key. Parent
    // still fills in the path while returning false.
    FileSystemEntry node("archive:/pre/dir/CAB-2", &fileSystem);
    EXPECT_TRUE(fileSystem.Exists(node));
    EXPECT_FALSE(fileSystem.IsDir(node));
    EXPECT_EQ(5000u, fileSystem.Size(node));
    TolvaStr parent;
    EXPECT_FALSE(fileSystem.Parent(node, parent)) << "no node stands for the directory";
    EXPECT_EQ("archive:/pre/dir", parent);
    FileSystemEntry missing("archive:/nothing", &fileSystem);
    EXPECT_FALSE(fileSystem.Exists(missing));
    // Size alone cannot tell a missing node from an empty one, as both give 0; Exists decides.
    EXPECT_EQ(0u, fileSystem.Size(missing));
}

TEST_F(ArchiveFileSystemTest, MountingAPathTwiceKeepsTheFirst)
{
    // A mount point without colon or slash works as well; its nodes are then reached as "mp/...".
    ArchiveFileSystem fileSystem("mp");
    const TolvaStr path = Write({{"a", "A"}});
    ASSERT_TRUE(fileSystem.Mount(path.c_str()));
    // The archive's path alone decides that it is already mounted. Another prefix does not help,
    // and no "other/" keys are left behind by the refused call.
    EXPECT_FALSE(fileSystem.Mount(path.c_str(), "other/"));
    EXPECT_EQ("A", ReadThrough(fileSystem, "mp/a"));
    EXPECT_EQ("<closed>", ReadThrough(fileSystem, "mp/other/a"));
    EXPECT_FALSE(fileSystem.Mount(m_Folder.Path("missing.tolva3d").c_str()));
    EXPECT_TRUE(fileSystem.HasArchives());
}

// Two archives share the key "shared", and the one added last serves it. Removing either archive
// drops the key altogether: the earlier archive's "one" does not come back when the later goes,
// and the later archive's "two" does not survive the removal of the earlier.
TEST_F(ArchiveFileSystemTest, LaterArchivesWinAndRemovingEitherDropsTheKey)
{
    ReaderHolder first, second;
    ASSERT_EQ(kArchiveInitializeOk, first->Initialize(Write({{"shared", "one"}, {"only1", "1"}}, "1.tolva3d").c_str()));
    ASSERT_EQ(kArchiveInitializeOk, second->Initialize(Write({{"shared", "two"}}, "2.tolva3d").c_str()));
    // Round 0 removes the first archive and round 1 the second, each on a fresh file system. The
    // same two readers serve both rounds, so adding and removing must leave them usable.
    for (int removed = 0; removed < 2; ++removed)
    {
        ArchiveFileSystem fileSystem("archive:/");
        EXPECT_FALSE(fileSystem.HasArchives());
        ASSERT_TRUE(fileSystem.AddArchive(first.Get()));
        ASSERT_TRUE(fileSystem.AddArchive(second.Get()));
        EXPECT_EQ("two", ReadThrough(fileSystem, "archive:/shared"));
        EXPECT_TRUE(fileSystem.RemoveArchive(removed == 0 ? first.Get() : second.Get()));
        EXPECT_EQ("<closed>", ReadThrough(fileSystem, "archive:/shared"));
        // "only1" exists in the first archive alone, so it vanishes in round 0 and still reads "1"
        // in round 1.
        EXPECT_EQ(removed == 0 ? "<closed>" : "1", ReadThrough(fileSystem, "archive:/only1"));
        EXPECT_TRUE(fileSystem.HasArchives());
        // One of the two is already gone at this point, which is harmless because removing an
        // absent reader is accepted.
        fileSystem.RemoveArchive(first.Get());
        fileSystem.RemoveArchive(second.Get());
        EXPECT_FALSE(fileSystem.HasArchives());
        EXPECT_TRUE(fileSystem.RemoveArchive(first.Get())) << "an unknown reader changes nothing";
    }
}

// Checks that children are matched on whole path components, and that a directory node, a file and
// an unknown path give three different answers.
TEST_F(ArchiveFileSystemTest, EnumerateListsChildrenOfADirectoryNode)
{
    const TolvaStr folder = m_Folder.Path("abc");
    // The directory has to exist on disk, as the creator is given its path as the source for the
    // node "abc".
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    const TolvaStr source = m_Folder.Path("bytes");
    TempDirectory::WriteFile(source, "x");
    const TolvaStr path = m_Folder.Path("dirs.tolva3d");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, true, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionNone, 0, 64));
    ASSERT_TRUE(creator.AddFile(folder, "abc", 0));
    // "abcd" and "abc.txt" begin with "abc" but lack the slash, so they must not be listed as its
    // children. "abc/x" is a file and at the same time the leading part of "abc/x/y".
    for (const char* name : {"abc/x", "abc/x/y", "abcd", "abc.txt", "top"})
        ASSERT_TRUE(creator.AddFile(source, name, 0));
    ASSERT_TRUE(creator.Finalize());
    ArchiveFileSystem fileSystem("archive:/");
    ASSERT_TRUE(fileSystem.Mount(path.c_str()));

    bool listed = false;
    // Without recursion "abc/x/y" is left out, as it lies one level deeper.
    EXPECT_EQ(std::vector<std::string>({"archive:/abc/x"}), List(fileSystem, "archive:/abc", false, &listed));
    EXPECT_TRUE(listed);
    EXPECT_EQ(std::vector<std::string>({"abc/x", "abc/x/y"}), List(fileSystem, "abc/", true)) << "relative paths list keys";
    EXPECT_TRUE(List(fileSystem, "archive:/nothing", false, &listed).empty());
    EXPECT_FALSE(listed);
    EXPECT_TRUE(List(fileSystem, "archive:/top", false, &listed).empty());
    EXPECT_TRUE(listed) << "a file lists nothing";
    // The order is that of the paths and not that in which the nodes were added: "abc.txt" comes
    // before "abcd" because '.' sorts before 'd'. "abc/x" is missing because it is not a direct
    // child of the root.
    EXPECT_EQ(std::vector<std::string>({"archive:/abc/", "archive:/abc.txt", "archive:/abcd", "archive:/top"}),
              List(fileSystem, "archive:/", false));
    FileSystemEntry directory("archive:/abc", &fileSystem);
    EXPECT_TRUE(fileSystem.IsDir(directory));
}

// Follows the archive file's lifetime by deleting it while nodes are open. The last read must give
// "<failed>" and not "<closed>": the node is still in the table and opens with its size of 4, and
// only reading its bytes needs the file that is gone.
TEST_F(ArchiveFileSystemTest, NodesKeepTheArchiveFileOpenWhileOpen)
{
    const TolvaStr path = Write({{"a", "AAAA"}, {"b", "BBBB"}});
    ArchiveFileSystem fileSystem("mp");
    ASSERT_TRUE(fileSystem.Mount(path.c_str()));
    EXPECT_EQ("AAAA", ReadThrough(fileSystem, "mp/a"));
    {
        FileAccessor a, b;
        ASSERT_TRUE(a.Open(FileSystemEntry("mp/a", &fileSystem), kReadPermission));
        ASSERT_TRUE(b.Open(FileSystemEntry("mp/b", &fileSystem), kReadPermission));
        // With the archive file gone, open nodes still read through the one open file ...
        ASSERT_EQ(0, unlink(path.c_str()));
        // Opening a node by path still works here, since a and b keep the archive file open and an
        // unlinked file stays readable through an open descriptor.
        EXPECT_EQ("BBBB", ReadThrough(fileSystem, "mp/b"));
        char bytes[4];
        uint64_t actual = 0;
        EXPECT_TRUE(a.Read(0, 4, bytes, &actual));
        EXPECT_EQ(4u, actual);
    }
    // ... and once every node is closed the file is closed too: nothing can be read again.
    EXPECT_EQ("<failed>", ReadThrough(fileSystem, "mp/a"));
}

// Walks the position around a node of 10 bytes that is followed by another, so a read that ran
// over the end would return the "zz" of "after".
TEST_F(ArchiveFileSystemTest, SeekAndReadStayInsideTheNode)
{
    ArchiveFileSystem fileSystem("mp");
    ASSERT_TRUE(fileSystem.Mount(Write({{"n", "0123456789"}, {"after", "zz"}}).c_str()));
    FileAccessor file;
    ASSERT_TRUE(file.Open(FileSystemEntry("mp/n", &fileSystem), kReadPermission));
    char bytes[16] = {};
    uint64_t actual = 0;
    // 10 - 3 gives position 7. The next read asks for 16 bytes and gets the 3 that are left.
    EXPECT_TRUE(file.Seek(-3, kFileOriginEnd)) << "end + offset, as on every file system";
    EXPECT_EQ(7u, file.Position());
    EXPECT_TRUE(file.Read(sizeof(bytes), bytes, &actual));
    EXPECT_EQ(std::string("789"), std::string(bytes, static_cast<size_t>(actual))) << "never into the next node";
    EXPECT_TRUE(file.Seek(0, kFileOriginEnd)) << "the end itself is a position";
    EXPECT_TRUE(file.Read(1, bytes, &actual));
    EXPECT_EQ(0u, actual);
    // Position 11 would lie past the end and -11 from the end before the start. Both are refused,
    // and the position stays at 10.
    EXPECT_FALSE(file.Seek(1, kFileOriginEnd));
    EXPECT_EQ(10u, file.Position());
    EXPECT_FALSE(file.Seek(-11, kFileOriginEnd));
    EXPECT_TRUE(file.Seek(2, kFileOriginBegin));
    EXPECT_TRUE(file.Seek(3, kFileOriginCurrent));
    EXPECT_EQ(5u, file.Position());
    // Position 11 is an error, whereas reading at 10, the end itself, succeeds with 0 bytes.
    EXPECT_FALSE(file.Read(11, 1, bytes, &actual)) << "beyond the node";
    EXPECT_EQ(0u, actual);
    EXPECT_FALSE(file.Write(0, 1, "x", &actual));
    EXPECT_FALSE(file.SetLength(0));

    FileAccessor writer;
    EXPECT_FALSE(writer.Open(FileSystemEntry("mp/n", &fileSystem), kWritePermission));
    // Changes by path are refused too: Move leaves its error on the source entry, and the node
    // still exists after the attempts to move, delete and trash it.
    FileSystemEntry source("mp/n", &fileSystem), target("mp/m", &fileSystem);
    EXPECT_FALSE(fileSystem.Move(source, target));
    EXPECT_EQ(kFileErrorNotSupported, source.GetLastError());
    EXPECT_FALSE(fileSystem.Delete(source, true));
    EXPECT_FALSE(fileSystem.MoveToTrash(source));
    EXPECT_TRUE(fileSystem.Exists(source));
}

// Four threads read four nodes of one archive through one file system, each with accessors of its
// own.
TEST_F(ArchiveFileSystemTest, ThreadsReadDifferentNodesAtOnce)
{
    ArchiveFixtureFiles files;
    for (int i = 0; i < 4; ++i)
        files.push_back({"n" + std::to_string(i), MakeArchiveContents(60000, 30 + i)});
    ArchiveFileSystem fileSystem("mp");
    ASSERT_TRUE(fileSystem.Mount(Write(files).c_str()));
    // The threads only count mismatches, and the main thread checks the sum once all have been
    // joined.
    std::atomic<int> mismatches(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value because the loop goes on changing it while the threads run;
        // everything else outlives them and is shared by reference.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
            {
                // Each thread starts at its own node and moves on by one per round: thread 3 reads
                // n3, n0 and n1. Over the three rounds each node is read by three threads.
                if (ReadThrough(fileSystem, ("mp/n" + std::to_string((t + round) % 4)).c_str()) != files[(t + round) % 4].second)
                    mismatches.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, mismatches.load());
}

// Closed node files are kept and opened again for other nodes: each open starts at its own node's
// first byte with its size, whatever the file it reuses had read, sought or held; more files open
// at once than are kept read as well, before and after all of them were closed.
TEST_F(ArchiveFileSystemTest, ANodeOpenedAfterOthersClosedStartsAtItsOwnFirstByte)
{
    ArchiveFixtureFiles files;
    // Sizes run from 1500 bytes for n0 to 2600 for n11, so a size kept from another node would be
    // noticed.
    for (int i = 0; i < 12; ++i)
        files.push_back({"n" + std::to_string(i), MakeArchiveContents(1500 + 100 * i, 60 + i)});
    ArchiveFileSystem fileSystem("mp");
    ASSERT_TRUE(fileSystem.Mount(Write(files).c_str()));
    char bytes[16] = {};
    uint64_t actual = 0;
    {
        FileAccessor moved;
        ASSERT_TRUE(moved.Open(FileSystemEntry("mp/n3", &fileSystem), kReadPermission));
        // n3 has 1800 bytes, so this seeks to 1796 and the read ends at 1798. That is beyond the
        // 1500 bytes of n0, opened next, and a position carried over could not go unnoticed.
        ASSERT_TRUE(moved.Seek(-4, kFileOriginEnd));
        ASSERT_TRUE(moved.Read(2, bytes, &actual));
    }
    FileAccessor next;
    ASSERT_TRUE(next.Open(FileSystemEntry("mp/n0", &fileSystem), kReadPermission));
    EXPECT_EQ(0u, next.Position());
    EXPECT_EQ(1500u, next.Size());
    // Reads at the current position, without giving one, so the result depends on the open having
    // set it to 0.
    ASSERT_TRUE(next.Read(sizeof(bytes), bytes, &actual));
    EXPECT_EQ(files[0].second.substr(0, sizeof(bytes)), std::string(bytes, static_cast<size_t>(actual)));
    next.Close();

    // All 12 accessors are open together within a pass and closed at its end, so the second pass
    // opens its nodes after a whole set was given back.
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<std::unique_ptr<FileAccessor>> open;
        for (size_t i = 0; i < files.size(); ++i)
        {
            open.emplace_back(new FileAccessor());
            ASSERT_TRUE(open.back()->Open(FileSystemEntry(("mp/" + files[i].first).c_str(), &fileSystem), kReadPermission));
        }
        for (size_t i = 0; i < files.size(); ++i)
        {
            std::string read(static_cast<size_t>(open[i]->Size()), '\0');
            ASSERT_TRUE(open[i]->Read(0, read.size(), &read[0], &actual)) << "pass " << pass << ", node " << i;
            EXPECT_EQ(files[i].second, read) << "pass " << pass << ", node " << i;
        }
    }
}

// Many keys that differ in their last characters only, served by two archives that overlap,
// removed and added again: each look-up finds the node the table holds now, or nothing.
TEST_F(ArchiveFileSystemTest, ManyNodesAreFoundByPathThroughRemovalsAndAddingAgain)
{
    ArchiveFixtureFiles firstFiles, secondFiles;
    // The first letter of a value names its origin: "v" is the first archive's n node, "w" the
    // second's, and "x" its m node. The second archive overlaps the first in n0 to n99 only.
    for (int i = 0; i < 200; ++i)
        firstFiles.push_back({"n" + std::to_string(i), "v" + std::to_string(i)});
    for (int i = 0; i < 100; ++i)
    {
        secondFiles.push_back({"n" + std::to_string(i), "w" + std::to_string(i)});
        secondFiles.push_back({"m" + std::to_string(i), "x" + std::to_string(i)});
    }
    ReaderHolder first, second;
    ASSERT_EQ(kArchiveInitializeOk, first->Initialize(Write(firstFiles, "1.tolva3d").c_str()));
    ASSERT_EQ(kArchiveInitializeOk, second->Initialize(Write(secondFiles, "2.tolva3d").c_str()));
    ArchiveFileSystem fileSystem("archive:/");
    // Per step: which archive serves n0-n99, n100-n199 and m0-m99 ('1', '2' or '-' for none).
    struct Step
    {
        // The last character picks the reader and the first one the call, 'a' for adding and
        // anything else for removing.
        const char* action;
        const char* served;
    };
    // The archive added last wins the shared n0 to n99, so "add 2" gives "212" but "add 1" at the
    // end gives "112". Each removal leaves that range empty until an archive is added again: "-1-"
    // after "remove 2" and "--2" after "remove 1".
    const Step steps[] = {
        {"add 1", "11-"}, {"add 2", "212"}, {"remove 2", "-1-"}, {"add 2", "212"}, {"remove 1", "--2"}, {"add 1", "112"},
    };
    for (const Step& step : steps)
    {
        ArchiveStorageReader* reader = step.action[std::strlen(step.action) - 1] == '1' ? first.Get() : second.Get();
        ASSERT_TRUE(step.action[0] == 'a' ? fileSystem.AddArchive(reader) : fileSystem.RemoveArchive(reader));
        for (int i = 0; i < 300; ++i)
        {
            // i from 0 to 199 stands for n0 to n199 in groups 0 and 1, and 200 to 299 for m0 to
            // m99 in group 2; 250 is "m50".
            const int group = i < 200 ? i / 100 : 2;
            const std::string name = (group == 2 ? "m" : "n") + std::to_string(i < 200 ? i : i - 200);
            const std::string number = std::to_string(i < 200 ? i : i - 200);
            const char by = step.served[group];
            // For i = 7 this is "v7" or "w7" depending on the archive, for i = 207 "x7", and
            // "<closed>" where none serves the group.
            const std::string expected = by == '-' ? "<closed>" : (group == 2 ? "x" : by == '1' ? "v" : "w") + number;
            EXPECT_EQ(expected, ReadThrough(fileSystem, ("archive:/" + name).c_str())) << step.action << ": " << name;
            FileSystemEntry entry(("archive:/" + name).c_str(), &fileSystem);
            EXPECT_EQ(by != '-', fileSystem.Exists(entry)) << step.action << ": " << name;
            EXPECT_EQ(by == '-' ? 0u : expected.size(), fileSystem.Size(entry)) << step.action << ": " << name;
        }
        // Near misses: one number past the last key, and the bare letter that the n keys start
        // with. Neither may match in any step.
        EXPECT_EQ("<closed>", ReadThrough(fileSystem, "archive:/n200")) << step.action;
        EXPECT_EQ("<closed>", ReadThrough(fileSystem, "archive:/n")) << step.action;
    }
}
