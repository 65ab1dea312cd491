/*
 * Checks the three name encodings, the lookup and creation of company/product folders, and the
 * cache folder name. The encoding tests work on strings alone, while the fixture tests make real
 * directories below a temporary root and compare full paths. Two tests change process-wide state,
 * the environment variables and the current directory, and put it back at their end.
 */
#include "Runtime/File/PlayerFolders.h"

#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{
TEST(PlayerFolders, ThreeEncodingsOfNames)
{
    // A point between two letters in the company, a colon in the product.
    struct Case { FolderNameEncoding encoding; const char* company; const char* product; };
    // The first encoding keeps the special character and loses the one behind it, so "Ga:me"
    // becomes "Ga:_e". The other two replace the character itself and agree here because "." and
    // ":" are both special and reserved.
    const Case cases[] = {
        { kFolderNameAfterSpecial, "Acme._o", "Ga:_e" },
        { kFolderNameSpecial, "Acme_Co", "Ga_me" },
        { kFolderNameReserved, "Acme_Co", "Ga_me" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.company, EncodeFolderName("Acme.Co", c.encoding)) << c.encoding;
        EXPECT_EQ(c.product, EncodeFolderName("Ga:me", c.encoding)) << c.encoding;
    }
    EXPECT_EQ("My Game 2", EncodeFolderName("My Game 2", kFolderNameSpecial));
    // The byte C3 is special and overwrites A9 behind it, which splits the two-byte letter. A9 is
    // special too, but as the last byte it has no follower.
    EXPECT_EQ("a\xC3_", EncodeFolderName("a\xC3\xA9", kFolderNameAfterSpecial)); // bytes above 127 are special
    EXPECT_EQ("end.", EncodeFolderName("end.", kFolderNameAfterSpecial));
}

TEST(PlayerFolders, EmptyBaseGivesAnEmptyPath)
{
    EXPECT_EQ("", GetCompanyProductFolder("", "Company", "Product"));
}

// The test framework builds a new fixture object for each test, so folders made by one test are
// not found by the next.
class PlayerFoldersTest : public ::testing::Test
{
protected:
    TempDirectory m_Directory;
};

TEST_F(PlayerFoldersTest, AnExistingFolderOfAnEarlierEncodingIsFound)
{
    // The parent has to be made first, since mkdir creates one level only. The names are those of
    // the first encoding, which the lookup must report unchanged.
    ASSERT_EQ(0, mkdir(m_Directory.Path("Acme._o").c_str(), 0777));
    ASSERT_EQ(0, mkdir(m_Directory.Path("Acme._o/Ga:_e").c_str(), 0777));
    TolvaStr folder;
    EXPECT_TRUE(FindCompanyProductFolder(m_Directory.Root(), "Acme.Co", "Ga:me", folder));
    EXPECT_EQ(m_Directory.Path("Acme._o/Ga:_e"), folder);
}

// With an empty root no encoding matches, so the folder is created and both levels must carry the
// last encoding.
TEST_F(PlayerFoldersTest, AMissingFolderIsCreatedInTheLastEncoding)
{
    const TolvaStr folder = GetCompanyProductFolder(m_Directory.Root(), "Acme.Co", "Ga:me");
    EXPECT_EQ(m_Directory.Path("Acme_Co/Ga_me"), folder);
    EXPECT_TRUE(TempDirectory::IsDirectory(folder));
}

TEST_F(PlayerFoldersTest, NamesCannotLeaveTheBaseFolder)
{
    struct Case { const char* company; const char* product; };
    // The created folders are "__/__", "Acme/______escape", "_/_etc" and "_/x": where the first
    // encoding would leave "/" or "." as a name it is refused, and the last one replaces the dots
    // and separators.
    const Case cases[] = { { "..", ".." }, { "Acme", "../../escape" }, { "/", "/etc" }, { ".", "x" } };
    for (const Case& c : cases)
    {
        const TolvaStr folder = GetCompanyProductFolder(m_Directory.Root(), c.company, c.product);
        ASSERT_FALSE(folder.empty()) << c.company << " " << c.product;
        EXPECT_EQ(0u, folder.find(m_Directory.Root() + "/")) << folder;
        // Looks for a component that begins with two dots, the next line for one that is a single
        // dot.
        EXPECT_EQ(TolvaStr::npos, folder.find("/..")) << folder;
        EXPECT_EQ(TolvaStr::npos, folder.find("/./")) << folder;
    }
    // Joined unencoded, base/Acme/../../escape would resolve to this place beside the root.
    EXPECT_FALSE(TempDirectory::Exists(m_Directory.Path("../escape")));
}

TEST_F(PlayerFoldersTest, PersistentAndTemporaryFoldersLieUnderTheEnvironmentFolders)
{
    const char* savedConfig = getenv("XDG_CONFIG_HOME");
    const char* savedTemp = getenv("TMPDIR");
    // The values are copied because the pointers from getenv may no longer be valid after setenv
    // changes the same variables.
    const std::string config = savedConfig != nullptr ? savedConfig : "";
    const std::string temp = savedTemp != nullptr ? savedTemp : "";
    setenv("XDG_CONFIG_HOME", m_Directory.Path("config").c_str(), 1);
    // The trailing slash checks that the joined path still has a single separator.
    setenv("TMPDIR", (m_Directory.Path("tmp") + "/").c_str(), 1);
    ASSERT_EQ(0, mkdir(m_Directory.Path("config").c_str(), 0777));
    ASSERT_EQ(0, mkdir(m_Directory.Path("tmp").c_str(), 0777));
    EXPECT_EQ(m_Directory.Path("config/Acme/Game"), GetPersistentDataPath("Acme", "Game"));
    EXPECT_EQ(m_Directory.Path("tmp/Acme/Game"), GetTemporaryCachePath("Acme", "Game"));
    EXPECT_TRUE(TempDirectory::IsDirectory(m_Directory.Path("tmp/Acme/Game")));
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    savedConfig != nullptr ? setenv("XDG_CONFIG_HOME", config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    savedTemp != nullptr ? setenv("TMPDIR", temp.c_str(), 1) : unsetenv("TMPDIR");
}

TEST_F(PlayerFoldersTest, CacheFolderNamePrefersAnExistingEarlierEncoding)
{
    VirtualFileSystem& vfs = GetOrCreateVirtualFileSystem();
    // The cache folder name is looked up relative to the current directory, so the root has to
    // become current for the mkdir below to be noticed.
    const TolvaStr previous = vfs.SetCurrentDirectory(m_Directory.Root());
    EXPECT_EQ("Acme_Co_Ga_me", GetCacheFolderName("Acme.Co", "Ga:me"));
    ASSERT_EQ(0, mkdir(m_Directory.Path("Acme._o_Ga:_e").c_str(), 0777));
    EXPECT_EQ("Acme._o_Ga:_e", GetCacheFolderName("Acme.Co", "Ga:me"));
    // Each "/" becomes "_", and the joining "_" makes the third.
    EXPECT_EQ("___", GetCacheFolderName("/", "/")); // never a separator
    vfs.SetCurrentDirectory(previous);
    EXPECT_EQ("Data/StreamingAssets", GetStreamingAssetsPath("Data"));
}
}
