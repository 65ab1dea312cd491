/*
 * Checks mounting, shadowing and unmounting of the player data archive against real files in a
 * temporary folder. The fixture puts two loose files in a data folder and, when asked, an archive
 * that repeats one of their names with different contents, so the text read back tells which
 * source answered. The last test builds its own chain and leaves the default handler alone, while
 * the others call the global mount functions.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/HandlerChain.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/PlayerDataArchive.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A data folder with a few loose files and, when asked, "data.tolva3d" beside them.
class PlayerDataArchiveTest : public LogCapture
{
protected:
    // The mounted archive lives in globals that outlast the fixture, so it is released here even
    // after a failed assertion; with nothing mounted the call does nothing.
    void TearDown() override
    {
        UnmountPlayerDataArchive();
        LogCapture::TearDown();
    }
    TolvaStr MakeDataFolder(bool withArchive)
    {
        const TolvaStr data = m_Folder.Path("Game_Data");
        EXPECT_EQ(0, mkdir(data.c_str(), 0755));
        TempDirectory::WriteFile(data + "/globalgamemanagers", "from the folder");
        TempDirectory::WriteFile(data + "/level0", "loose level");
        if (withArchive)
        {
            ArchiveLayout layout;
            // Only globalgamemanagers exists in both places; sharedassets0.assets is in the
            // archive alone and level0 in the folder alone, so the three names cover shadowed,
            // archive-only and fall-through lookups.
            EXPECT_TRUE(WriteTestArchive(m_Folder, data + "/data.tolva3d",
                                         {{"globalgamemanagers", "from the archive"}, {"sharedassets0.assets", "shared"}}, layout));
        }
        return data;
    }
    // Reads a whole file by plain path, so the lookup goes through whatever default handler is
    // set. A failed open and a failed read give different marker texts, which tells them apart in
    // a failed comparison.
    static std::string ReadPath(const TolvaStr& path)
    {
        FileAccessor file;
        if (!file.Open(path.c_str(), kReadPermission))
            return "<closed>";
        std::string bytes(static_cast<size_t>(file.Size()), '\0');
        uint64_t actual = 0;
        if (!bytes.empty() && !file.Read(0, bytes.size(), &bytes[0], &actual))
            return "<failed>";
        bytes.resize(static_cast<size_t>(actual));
        return bytes;
    }
    bool Printed(const char* text) const
    {
        for (const Line& line : s_Console)
        {
            if (std::string(line.text.c_str()).find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    TempDirectory m_Folder;
};
}

TEST_F(PlayerDataArchiveTest, WithoutAnArchiveTheFolderServesAlone)
{
    const TolvaStr data = MakeDataFolder(false);
    EXPECT_FALSE(MountPlayerDataArchive(data.c_str(), (data + "/data.tolva3d").c_str()));
    EXPECT_EQ(nullptr, GetPlayerDataArchive());
    VirtualFileSystem& vfs = GetOrCreateVirtualFileSystem();
    EXPECT_EQ(static_cast<FileSystemHandler*>(&vfs.GetLocalFileSystem()), vfs.GetDefaultHandler());
    EXPECT_EQ("from the folder", ReadPath(data + "/globalgamemanagers"));
}

TEST_F(PlayerDataArchiveTest, TheArchiveIsAskedBeforeTheFolder)
{
    const TolvaStr data = MakeDataFolder(true);
    ASSERT_TRUE(MountPlayerDataArchiveOfDataFolder(data));
    ASSERT_NE(nullptr, GetPlayerDataArchive());
    EXPECT_STREQ("Chain", GetOrCreateVirtualFileSystem().GetDefaultHandler()->GetName());
    EXPECT_EQ("from the archive", ReadPath(data + "/globalgamemanagers"));
    EXPECT_EQ("shared", ReadPath(data + "/sharedassets0.assets"));
    EXPECT_EQ("loose level", ReadPath(data + "/level0"));
    FileSystemEntry archived((data + "/sharedassets0.assets").c_str());
    EXPECT_TRUE(archived.Exists());
    EXPECT_EQ(6u, archived.Size());
    FileSystemEntry missing((data + "/nothing").c_str());
    EXPECT_FALSE(missing.Exists());

    dynamic_array<FileEntryInfo> listed;
    ASSERT_TRUE(GetOrCreateVirtualFileSystem().Enumerate(data.c_str(), listed, false, kEnumerateAll));
    std::vector<std::string> names;
    for (const FileEntryInfo& info : listed)
        names.push_back(LastPathComponentOf(info.path));
    // The archive's entries first, then the folder's.
    ASSERT_GE(names.size(), 5u);
    // The archive holds two entries and takes places 0 and 1; the folder's three or more follow
    // from place 2, which makes the 5 asserted above. The shadowed globalgamemanagers counts
    // twice, once for each member.
    EXPECT_EQ("globalgamemanagers", names[0]);
    EXPECT_EQ("sharedassets0.assets", names[1]);
    EXPECT_NE(names.end(), std::find(names.begin() + 2, names.end(), "level0"));
    EXPECT_NE(names.end(), std::find(names.begin() + 2, names.end(), "data.tolva3d"));
}

TEST_F(PlayerDataArchiveTest, ASecondMountChangesNothing)
{
    const TolvaStr data = MakeDataFolder(true);
    ASSERT_TRUE(MountPlayerDataArchive(data.c_str(), (data + "/data.tolva3d").c_str()));
    ArchiveFileSystem* first = GetPlayerDataArchive();
    EXPECT_FALSE(MountPlayerDataArchive(data.c_str(), (data + "/data.tolva3d").c_str()));
    EXPECT_TRUE(Printed("Player data archive is already mounted!"));
    EXPECT_EQ(first, GetPlayerDataArchive());
}

TEST_F(PlayerDataArchiveTest, AnUnreadableArchiveIsReportedAndIgnored)
{
    const TolvaStr data = MakeDataFolder(false);
    // The file exists, so the call gets past the existence check and fails in Mount, which is the
    // path that prints and frees the new file system.
    TempDirectory::WriteFile(data + "/data.tolva3d", "not an archive");
    EXPECT_FALSE(MountPlayerDataArchive(data.c_str(), (data + "/data.tolva3d").c_str()));
    EXPECT_TRUE(Printed("Failed to install Player data archive: "));
    EXPECT_EQ(nullptr, GetPlayerDataArchive());
    EXPECT_EQ("from the folder", ReadPath(data + "/globalgamemanagers"));
}

// Moving to the trash goes to the member that holds the entry: an archived file is refused
// instead of some file being deleted for good.
TEST_F(PlayerDataArchiveTest, MoveToTrashNeverDeletesInstead)
{
    const TolvaStr data = MakeDataFolder(true);
    ASSERT_TRUE(MountPlayerDataArchive(data.c_str(), (data + "/data.tolva3d").c_str()));
    HandlerChain& chain = static_cast<HandlerChain&>(*GetOrCreateVirtualFileSystem().GetDefaultHandler());
    FileSystemEntry shadowed((data + "/globalgamemanagers").c_str());
    // Both members have this name, but the archive is asked first and cannot trash it. The loose
    // file must survive, so the chain may not fall through to the folder.
    EXPECT_FALSE(chain.MoveToTrash(shadowed));
    EXPECT_TRUE(TempDirectory::Exists(data + "/globalgamemanagers"));
    EXPECT_TRUE(TempDirectory::Exists(data + "/data.tolva3d"));
    FileSystemEntry nothing((data + "/nothing").c_str());
    EXPECT_FALSE(chain.MoveToTrash(nothing));
}

TEST_F(PlayerDataArchiveTest, ChainAsksTheLastMemberFirst)
{
    const TolvaStr data = MakeDataFolder(true);
    // Locals are destroyed in reverse order, so the archive outlives the chain, the entries and
    // the accessor that refer to it.
    ArchiveFileSystem archive(data.c_str());
    ASSERT_TRUE(archive.Mount((data + "/data.tolva3d").c_str()));
    HandlerChain chain;
    chain.AddMember(&GetOrCreateVirtualFileSystem().GetLocalFileSystem());
    chain.AddMember(&archive);
    FileSystemEntry entry((data + "/globalgamemanagers").c_str(), &chain);
    // "from the archive" has 16 bytes and the folder's "from the folder" 15, so the size alone
    // tells which member answered.
    EXPECT_EQ(16u, chain.Size(entry)) << "the archive's copy";
    EXPECT_TRUE(chain.Exists(entry));
    EXPECT_FALSE(chain.IsDir(entry));
    EXPECT_TRUE(chain.IsFile(entry));
    FileSystemEntry folder(data.c_str(), &chain);
    EXPECT_TRUE(chain.IsDir(folder)) << "only the folder has it";
    EXPECT_FALSE(chain.IsFile(folder));
    FileSystemEntry nothing((data + "/nothing").c_str(), &chain);
    EXPECT_FALSE(chain.IsFile(nothing));
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kReadPermission));
    EXPECT_EQ(static_cast<IFile*>(&archive), file.GetEntry().GetFile()) << "the member that opened it serves it";
    // The entry still names the chain as its handler; with no members left nothing can hold it, so
    // Exists is false.
    chain.ClearMembers();
    EXPECT_FALSE(chain.Exists(entry));
}
