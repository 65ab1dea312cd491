/*
 * Checks mounting, redirecting and the refusing stubs against real files in a temporary folder.
 * Most cases build their own AssetBundleFileSystem, which joins the process-wide virtual file
 * system, so paths opened by name travel the same route as in the engine. Each such object leaves
 * the mounted handlers when it is destroyed, which keeps one case from affecting the next.
 */
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestHelpers.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <string>

namespace
{
class AssetBundleFileSystemTest : public ::testing::Test
{
protected:
    // A failed write is recorded as a test failure, but the path is still returned, so the
    // caller's own check on it fails next.
    TolvaStr WriteBundle(const ArchiveFixtureFiles& files)
    {
        const TolvaStr path = m_Folder.Path("bundle.tolva3d");
        EXPECT_TRUE(WriteTestArchive(m_Folder, path, files, ArchiveLayout()));
        return path;
    }
    // Returns the content, or a marker that tells a failed open from a failed read, so one
    // comparison covers all outcomes.
    static std::string ReadPath(const char* path)
    {
        FileAccessor file;
        if (!file.Open(path, kReadPermission))
            return "<closed>";
        // The buffer is zero-filled to the full size, so a short read shows up as wrong bytes. An
        // empty file skips the read and gives an empty string.
        std::string bytes(static_cast<size_t>(file.Size()), '\0');
        uint64_t actual = 0;
        if (!bytes.empty() && !file.Read(0, bytes.size(), &bytes[0], &actual))
            return "<failed>";
        return bytes;
    }

    TempDirectory m_Folder;
};
}

TEST_F(AssetBundleFileSystemTest, ServesBundlesOnlyWhileOneIsMounted)
{
    VirtualFileSystem& vfs = GetOrCreateVirtualFileSystem();
    AssetBundleFileSystem bundles;
    // The default handler is the answer when no mounted handler accepts the path.
    EXPECT_EQ(vfs.GetDefaultHandler(), vfs.FindHandlerForPath("archive:/CAB-1")) << "nothing mounted yet";
    EXPECT_FALSE(bundles.IsMounted());

    ReaderHolder reader;
    ASSERT_EQ(kArchiveInitializeOk, reader->Initialize(WriteBundle({{"CAB-1", "bundle bytes"}}).c_str()));
    reader->SetMountPrefix("");
    ASSERT_TRUE(bundles.MountArchive(reader.Get()));
    EXPECT_TRUE(bundles.IsMounted());
    EXPECT_EQ(&bundles, vfs.FindHandlerForPath("archive:/CAB-1"));
    FileSystemEntry entry("archive:/CAB-1");
    // Building the entry runs Attach, which passes it on; it therefore ends at the archive file
    // system and not at bundles.
    EXPECT_EQ(static_cast<FileSystemHandler*>(bundles.GetArchiveFileSystem()), entry.GetFileSystem());
    EXPECT_EQ("bundle bytes", ReadPath("archive:/CAB-1"));
    EXPECT_FALSE(bundles.AcceptsPath("/data/archive:/CAB-1")) << "only at the start";

    // The reader is declared after bundles and so destroyed before it; it must be unmounted by
    // then.
    bundles.UnmountArchive(reader.Get());
    EXPECT_FALSE(bundles.IsMounted());
    EXPECT_EQ(vfs.GetDefaultHandler(), vfs.FindHandlerForPath("archive:/CAB-1"));
    EXPECT_EQ("<closed>", ReadPath("archive:/CAB-1"));
}

TEST_F(AssetBundleFileSystemTest, RedirectsBindToTheHandlerOfTheTarget)
{
    const TolvaStr loose = m_Folder.Path("loose.bytes");
    TempDirectory::WriteFile(loose, "redirected");
    AssetBundleFileSystem bundles;
    bundles.SetRedirect("alias", loose);
    EXPECT_TRUE(bundles.IsMounted()) << "a redirect alone keeps the handler mounted";
    // Attach looks up "alias" and puts the target in the entry, so both the path and the handler
    // are those of the loose file.
    FileSystemEntry entry("archive:/alias");
    EXPECT_EQ(loose, entry.Path());
    EXPECT_EQ(static_cast<FileSystemHandler*>(&GetOrCreateVirtualFileSystem().GetLocalFileSystem()), entry.GetFileSystem());
    EXPECT_EQ("redirected", ReadPath("archive:/alias"));

    // The target leads back to this same handler, which Attach replaces by the archives. With none
    // mounted here, the entry falls through to the local file system.
    bundles.SetRedirect("loop", "archive:/loop");
    FileSystemEntry loop("archive:/loop");
    EXPECT_NE(static_cast<FileSystemHandler*>(&bundles), loop.GetFileSystem()) << "a redirect into itself ends";

    // The first removal still leaves "loop" in the table; only the second empties it and unmounts
    // the handler.
    bundles.SetRedirect("alias", "");
    bundles.SetRedirect("loop", "");
    EXPECT_FALSE(bundles.IsMounted());
}

TEST_F(AssetBundleFileSystemTest, AnswersNothingItselfAndNeverFakesSuccess)
{
    AssetBundleFileSystem bundles;
    FileSystemEntry entry("archive:/x", &bundles);
    // Starts at 1 so that the later check for 0 proves Read wrote it.
    uint64_t actual = 1;
    char byte;
    EXPECT_FALSE(bundles.Open(entry, kReadPermission, kNormalBehavior));
    EXPECT_FALSE(bundles.Read(entry, 0, 1, &byte, &actual));
    EXPECT_EQ(0u, actual);
    EXPECT_FALSE(bundles.Exists(entry));
    EXPECT_EQ(nullptr, bundles.LastPathComponent(entry));
    EXPECT_FALSE(bundles.MoveToTrash(entry));
    EXPECT_EQ(kFileErrorNotSupported, entry.GetLastError());
    EXPECT_STREQ("ArchiveRedirect", bundles.GetName());
    EXPECT_EQ("archive:/x", bundles.ToAbsolutePath("x"));
    EXPECT_EQ("archive:/x", bundles.ToAbsolutePath("archive:/x"));
}

TEST(AssetBundleFileSystemInstance, IsMadeOnce)
{
    // Uses the shared instance, which outlives the test until the engine's clean-up.
    AssetBundleFileSystem& first = GetAssetBundleFileSystem();
    EXPECT_EQ(&first, &GetAssetBundleFileSystem());
    EXPECT_EQ("archive:/", first.GetPrefix());
}
