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

TEST_F(MonoDataFolderTest, CarriesEveryRuntimeLibraryTheSystemConfigurationMapsTo)
{
    std::string error;
    ASSERT_TRUE(MakeMonoDataFolder(m_Folder.string(), m_Sources, error)) << error;
    // The runtime looks for them beside "Managed", in "lib".
    for (const char* library : {"libmono-native.so", "libMonoPosixHelper.so", "libmono-btls-shared.so"})
    {
        EXPECT_TRUE(fs::exists(m_Folder / "lib" / library)) << library;
        EXPECT_EQ(fs::file_size(fs::path("/usr/lib") / library), fs::file_size(m_Folder / "lib" / library)) << library;
    }
}

TEST(MonoDataFolderConfiguration, TheRuntimesOwnMappedLibrariesForLinux)
{
    struct Case
    {
        const char* config;
        std::vector<std::string> libraries;
    };
    const Case cases[] = {
        {"<configuration>\n\t<dllmap dll=\"System.Native\" target=\"$mono_libdir/libmono-native.so\" os=\"!windows\" />\n"
         "\t<dllmap dll=\"System.Net.Security.Native\" target=\"$mono_libdir/libmono-native.so\" os=\"!windows\" />\n"
         "\t<dllmap dll=\"MonoPosixHelper\" target=\"$mono_libdir/libMonoPosixHelper.so\" os=\"!windows\" />\n</configuration>",
         {"libmono-native.so", "libMonoPosixHelper.so"}},
        // Libraries of the system's loader are not the runtime's.
        {"<dllmap dll=\"libc\" target=\"libc.so.6\" os=\"!windows\"/>", {}},
        // Only the targets of this system.
        {"<dllmap dll=\"A\" target=\"$mono_libdir/libosx.so\" os=\"osx\" />"
         "<dllmap dll=\"B\" target=\"$mono_libdir/libnotlinux.so\" os=\"!windows,linux\" />"
         "<dllmap dll=\"C\" target=\"$mono_libdir/liblinux.so\" os=\"linux\" />"
         "<dllmap dll=\"D\" target=\"$mono_libdir/libany.so\" />",
         {"liblinux.so", "libany.so"}},
        // Entries below a map name entry points, not libraries.
        {"<dllmap dll=\"i:kernel32.dll\">\n<dllentry dll=\"__Internal\" name=\"CopyMemory\" target=\"$mono_libdir/x\"/>\n</dllmap>", {}},
        {"<dllmap dll=\"E\" target=\"$mono_libdir/sub/libnested.so\" />", {}},
        {"<dllmap dll=\"F\" target=\"$mono_libdir/libcut.so", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.libraries, MappedRuntimeLibraries(c.config)) << c.config;
}

TEST_F(MonoDataFolderTest, AMissingSourceFailsWithItsName)
{
    m_Sources.assemblies.push_back("/nonexistent/Game.dll");
    std::string error;
    EXPECT_FALSE(MakeMonoDataFolder(m_Folder.string(), m_Sources, error));
    EXPECT_NE(std::string::npos, error.find("/nonexistent/Game.dll"));
}
