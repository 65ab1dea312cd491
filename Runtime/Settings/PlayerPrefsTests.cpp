#include "Runtime/Settings/PlayerPrefs.h"

#include "External/Win32/Registry.h"
#include "External/Win32/Win32Text.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

namespace
{
class PlayerPrefsTest : public ManagerFixture<PlayerSettings>
{
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        std::string pattern = ::testing::TempDir() + "tolva_prefs_XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_Folder = pattern;
        SetRegistryStoreRoot(m_Folder.c_str());
        manager->companyName = "Company";
        manager->productName = "Product";
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, manager);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        SetRegistryWriteLimit(-1);
        if (DIR* folder = opendir(m_Folder.c_str()))
        {
            while (dirent* entry = readdir(folder))
            {
                if (entry->d_name[0] != '.')
                    unlink((m_Folder + "/" + entry->d_name).c_str());
            }
            closedir(folder);
        }
        rmdir(m_Folder.c_str());
        SetRegistryStoreRoot(nullptr);
        ManagerFixture::TearDown();
    }

    // The raw value under the product key: its type and bytes; false when absent.
    static bool RawValue(const char* path, const char* name, DWORD& type, std::vector<uint8_t>& data)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Utf8ToWideString(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        DWORD size = 64;
        data.assign(size, 0);
        const bool found = RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
        data.resize(found ? size : 0);
        RegCloseKey(key);
        return found;
    }
    static void PutRaw(const char* path, const char* name, DWORD type, const std::vector<uint8_t>& data)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CURRENT_USER, Utf8ToWideString(path).c_str(), &key));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, data.data(), DWORD(data.size())));
        RegCloseKey(key);
    }
    static bool KeyExists(const char* path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Utf8ToWideString(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    std::string m_Folder;
};

const char kProductKey[] = "Software\\Company\\Product";

TEST(PlayerPrefsNames, ValueNamesCarryTheKeysHash)
{
    EXPECT_EQ("abc_h193409669", PlayerPrefs::ValueName(TolvaStr("abc")));
    EXPECT_EQ("_h5381", PlayerPrefs::ValueName(TolvaStr("")));
    // A byte of 0x80 or above takes part sign-extended.
    const uint32_t expected = (5381u * 33u) ^ 0xFFFFFFC3u;
    EXPECT_EQ("\xC3_h" + std::to_string(expected), std::string(PlayerPrefs::ValueName(TolvaStr("\xC3")).c_str()));
}

TEST(PlayerPrefsNames, CompanyAndProductNamesBecomeOneKeyComponent)
{
    const struct { const char* name; const char* component; } cases[] = {
        {"Tolva Technologies", "Tolva Technologies"}, {"../evil", "___evil"}, {"a/b\\c", "a_b_c"}, {"..", "__"}, {"", "Unnamed"},
        {"v1.2", "v1.2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.component, PlayerPrefs::KeyComponent(TolvaStr(c.name))) << c.name;
    EXPECT_EQ("a_b", PlayerPrefs::KeyComponent(TolvaStr("a\0b", 3)));
}

TEST_F(PlayerPrefsTest, IntegersAreFourByteDwords)
{
    ASSERT_TRUE(PlayerPrefs::SetInt(TolvaStr("abc"), 5));
    DWORD type = 0;
    std::vector<uint8_t> data;
    ASSERT_TRUE(RawValue(kProductKey, "abc_h193409669", type, data));
    EXPECT_EQ(DWORD(REG_DWORD), type);
    EXPECT_EQ((std::vector<uint8_t>{5, 0, 0, 0}), data);
    EXPECT_EQ(5, PlayerPrefs::GetInt(TolvaStr("abc"), 7));
    int value = 0;
    EXPECT_TRUE(PlayerPrefs::TryGetInt(TolvaStr("abc"), 7, value));
    EXPECT_FALSE(PlayerPrefs::TryGetInt(TolvaStr("other"), 7, value));
    EXPECT_EQ(7, value);
}

TEST_F(PlayerPrefsTest, FloatsAreEightByteDoublesThatIntegersRefuse)
{
    ASSERT_TRUE(PlayerPrefs::SetFloat(TolvaStr("f"), 0.5f));
    DWORD type = 0;
    std::vector<uint8_t> data;
    ASSERT_TRUE(RawValue(kProductKey, PlayerPrefs::ValueName(TolvaStr("f")).c_str(), type, data));
    EXPECT_EQ(DWORD(REG_DWORD), type);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xE0, 0x3F}), data);
    EXPECT_EQ(0.5f, PlayerPrefs::GetFloat(TolvaStr("f"), 1.0f));
    EXPECT_EQ(-3, PlayerPrefs::GetInt(TolvaStr("f"), -3)) << "eight bytes are not an integer";
    PlayerPrefs::SetInt(TolvaStr("i"), 9);
    EXPECT_EQ(2.0f, PlayerPrefs::GetFloat(TolvaStr("i"), 2.0f));
}

TEST_F(PlayerPrefsTest, StringsAreBinaryWithATerminator)
{
    ASSERT_TRUE(PlayerPrefs::SetString(TolvaStr("s"), TolvaStr("hi")));
    DWORD type = 0;
    std::vector<uint8_t> data;
    ASSERT_TRUE(RawValue(kProductKey, PlayerPrefs::ValueName(TolvaStr("s")).c_str(), type, data));
    EXPECT_EQ(DWORD(REG_BINARY), type);
    EXPECT_EQ((std::vector<uint8_t>{0x68, 0x69, 0}), data);
    EXPECT_EQ("hi", PlayerPrefs::GetString(TolvaStr("s"), TolvaStr("x")));
    ASSERT_TRUE(PlayerPrefs::SetString(TolvaStr("e"), TolvaStr("")));
    EXPECT_EQ("", PlayerPrefs::GetString(TolvaStr("e"), TolvaStr("x")));
    EXPECT_EQ("x", PlayerPrefs::GetString(TolvaStr("missing"), TolvaStr("x")));
    EXPECT_EQ(0, PlayerPrefs::GetInt(TolvaStr("s"), 0));
}

TEST_F(PlayerPrefsTest, PlainKeysWrittenByOtherToolsAreFound)
{
    PutRaw(kProductKey, "greeting", REG_SZ, {'h', 'e', 'l', 'l', 'o', 0});
    EXPECT_EQ("hello", PlayerPrefs::GetString(TolvaStr("greeting"), TolvaStr("x")));
    EXPECT_TRUE(PlayerPrefs::HasKey(TolvaStr("greeting")));
    PutRaw(kProductKey, "accent", REG_SZ, {'h', 0xC3, 0xA9, 0});
    EXPECT_EQ("x", PlayerPrefs::GetString(TolvaStr("accent"), TolvaStr("x"))) << "non-ASCII text values are refused";
    PutRaw(kProductKey, "number", REG_BINARY, {1, 1, 0, 0});
    EXPECT_EQ(257, PlayerPrefs::GetInt(TolvaStr("number"), 0));

    PlayerPrefs::DeleteKey(TolvaStr("greeting"));
    EXPECT_FALSE(PlayerPrefs::HasKey(TolvaStr("greeting")));
}

TEST_F(PlayerPrefsTest, DeletingAKeyOnAFreshMachineMakesTheProductKey)
{
    EXPECT_FALSE(KeyExists(kProductKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(TolvaStr("k")));
    PlayerPrefs::DeleteKey(TolvaStr("k"));
    EXPECT_TRUE(KeyExists(kProductKey));
}

TEST_F(PlayerPrefsTest, DeleteAllRemovesOnlyThisProduct)
{
    PlayerPrefs::SetInt(TolvaStr("a"), 1);
    PutRaw("Software\\Company\\Other", "b", REG_DWORD, {2, 0, 0, 0});
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(KeyExists(kProductKey));
    EXPECT_TRUE(KeyExists("Software\\Company\\Other"));
    EXPECT_EQ(4, PlayerPrefs::GetInt(TolvaStr("a"), 4));
}

TEST_F(PlayerPrefsTest, DeleteAllIsRefusedWithoutAProductOrCompanyName)
{
    PutRaw("Software\\Company\\Other", "b", REG_DWORD, {2, 0, 0, 0});
    manager->productName.clear();
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(KeyExists("Software\\Company\\Other"));
    manager->productName = "Other";
    manager->companyName.clear();
    PutRaw("Software\\Other", "c", REG_DWORD, {3, 0, 0, 0});
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(KeyExists("Software\\Other"));
    EXPECT_EQ(2u, Errors().size());
}

TEST_F(PlayerPrefsTest, NamesThatLookLikePathsStayInsideTheirKey)
{
    manager->companyName = "../..";
    manager->productName = "x\\y";
    ASSERT_TRUE(PlayerPrefs::SetInt(TolvaStr("k"), 3));
    EXPECT_TRUE(KeyExists("Software\\_____\\x_y"));
    EXPECT_EQ(3, PlayerPrefs::GetInt(TolvaStr("k"), 0));
}

TEST_F(PlayerPrefsTest, AWriteCutShortByACrashKeepsTheLastWholeFile)
{
    ASSERT_TRUE(PlayerPrefs::SetInt(TolvaStr("level"), 1));
    SetRegistryWriteLimit(8);
    EXPECT_FALSE(PlayerPrefs::SetInt(TolvaStr("level"), 2)) << "a failed write is reported";
    EXPECT_FALSE(PlayerPrefs::SetFloat(TolvaStr("level"), 2.0f));
    SetRegistryWriteLimit(-1);
    SetRegistryStoreRoot(m_Folder.c_str());
    EXPECT_EQ(1, PlayerPrefs::GetInt(TolvaStr("level"), 0));
}

TEST_F(PlayerPrefsTest, WithoutPlayerSettingsTheStoreIsClosed)
{
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    EXPECT_FALSE(PlayerPrefs::SetInt(TolvaStr("a"), 1));
    EXPECT_FALSE(PlayerPrefs::SetFloat(TolvaStr("a"), 1.0f));
    EXPECT_FALSE(PlayerPrefs::SetString(TolvaStr("a"), TolvaStr("v")));
    EXPECT_EQ(6, PlayerPrefs::GetInt(TolvaStr("a"), 6));
    EXPECT_FALSE(PlayerPrefs::HasKey(TolvaStr("a")));
    PlayerPrefs::DeleteKey(TolvaStr("a"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(KeyExists(kProductKey));
}
}
