/*
 * Runs RegistryScreenPreferences against a registry kept in a fresh temporary folder and looks at
 * the stored values through the registry calls as well. The fixture points the registry at the
 * folder before a test and detaches it before the folder is removed.
 */
#include "PlatformDependent/WinPlayer/ScreenPreferences.h"

#include "External/Win32/Registry.h"
#include "PlatformDependent/WinPlayer/TestFixtures/RemoveTree.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace
{
class ScreenPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/screenprefsXXXXXX";
        // The call replaces the X's in the array itself, so folder must be writable and is copied
        // to m_Folder only afterwards.
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        SetRegistryStoreRoot(m_Folder.c_str());
    }
    void TearDown() override
    {
        SetRegistryStoreRoot(nullptr);
        RemoveTree(m_Folder);
    }
    std::string m_Folder;
};
}

TEST_F(ScreenPreferencesTest, IntegersAreDwordsUnderHashedNames)
{
    EXPECT_EQ(RegistryScreenPreferences::ValueName("abc"), "abc_h193409669");
    // An empty key leaves the hash at its start value.
    EXPECT_EQ(RegistryScreenPreferences::ValueName(""), "_h5381");
    RegistryScreenPreferences preferences("Tolva Tests", "Screen");
    EXPECT_FALSE(preferences.HasKey("abc"));
    // Reading before any write: the key does not exist, so the caller's 9 comes back.
    EXPECT_EQ(preferences.GetInt("abc", 9), 9);
    ASSERT_TRUE(preferences.SetInt("abc", 5));
    EXPECT_EQ(preferences.GetInt("abc", 9), 5);
    EXPECT_TRUE(preferences.HasKey("abc"));

    HKEY key = nullptr;
    // Opens the key SetInt has made, which also pins down its path.
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Tolva Tests\\Screen", &key), ERROR_SUCCESS);
    DWORD type = 0;
    BYTE data[8] = {};
    DWORD size = sizeof(data);
    ASSERT_EQ(RegQueryValueExA(key, "abc_h193409669", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    // The lowest byte comes first, so 5 is stored as 05 00 00 00.
    EXPECT_EQ(data[0], 5);
    // A value under the bare key is found; one of the wrong length is not an integer.
    const int32_t bare = 42;
    RegSetValueExA(key, "plain", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bare), sizeof(bare));
    // Eight bytes labelled REG_DWORD: they fit the read buffer, so it is the length check that has
    // to refuse them.
    const double wide = 0.5;
    RegSetValueExA(key, RegistryScreenPreferences::ValueName("wide").c_str(), 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&wide), sizeof(wide));
    RegCloseKey(key);
    // The preferences open the key for each call, so they see values written through another
    // handle.
    EXPECT_EQ(preferences.GetInt("plain", 0), 42);
    EXPECT_TRUE(preferences.HasKey("plain"));
    EXPECT_EQ(preferences.GetInt("wide", 3), 3);
}
