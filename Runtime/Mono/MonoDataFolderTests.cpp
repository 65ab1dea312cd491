// The data-folder tool that test and sample data folders are made with.

#include "Tools/MonoDataFolder/MonoDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class MonoDataFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = fs::temp_directory_path() / ("MonoDataFolderTest-" + std::to_string(getpid()));
        fs::remove_all(m_Folder);
        m_Sources.additionsLibrary = TOLVA_MONO_ADDITIONS_LIBRARY;
        m_Sources.runtimeLibrary = TOLVA_MONO_RUNTIME_FILE;
        m_Sources.runtimeLibraryName = TOLVA_MONO_RUNTIME_SONAME;
        m_Sources.classLibraryFolder = "/usr/lib/mono/4.5";
        m_Sources.configFolder = "/etc/mono";
        m_Sources.assemblies = {std::string(TOLVA_MANAGED_OUTPUT_DIR) + "/TolvaEngine.dll"};
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    fs::path              m_Folder;
    MonoDataFolderSources m_Sources;
};
}

TEST_F(MonoDataFolderTest, PlacesTheRuntimeTheAdditionsTheClassLibraryAndTheAssemblies)
{
    std::string error;
    ASSERT_TRUE(MakeMonoDataFolder(m_Folder.string(), m_Sources, error)) << error;
    EXPECT_TRUE(fs::is_regular_file(m_Folder / "Mono" / "mono.dll"));
    EXPECT_TRUE(fs::is_symlink(m_Folder / "Mono" / TOLVA_MONO_RUNTIME_SONAME));
    EXPECT_TRUE(fs::exists(m_Folder / "Managed" / "mscorlib.dll"));
    EXPECT_TRUE(fs::is_regular_file(m_Folder / "Managed" / "TolvaEngine.dll"));
    EXPECT_TRUE(fs::is_regular_file(m_Folder / "Managed" / "TolvaEngine.dll.mdb"));

    // Made again with copies: the runtime's own files are placed as files, replacing the links.
    m_Sources.linkSystemFiles = false;
    ASSERT_TRUE(MakeMonoDataFolder(m_Folder.string(), m_Sources, error)) << error;
    EXPECT_FALSE(fs::is_symlink(m_Folder / "Managed" / "mscorlib.dll"));
    EXPECT_EQ(fs::file_size("/usr/lib/mono/4.5/mscorlib.dll"), fs::file_size(m_Folder / "Managed" / "mscorlib.dll"));
}

TEST_F(MonoDataFolderTest, AMissingSourceFailsWithItsName)
{
    m_Sources.assemblies.push_back("/nonexistent/Game.dll");
    std::string error;
    EXPECT_FALSE(MakeMonoDataFolder(m_Folder.string(), m_Sources, error));
    EXPECT_NE(std::string::npos, error.find("/nonexistent/Game.dll"));
}
