/*
 * Exercises the registry calls against real files in a temporary folder, and the file format on
 * its own. The fixture points the store at a fresh folder for each test, and Restart makes the
 * next call read the files again, so a test can tell what reached the disk from what was only in
 * memory. Further tests limit the bytes written, damage a file, or write from several threads and
 * forked processes to check that values are neither lost nor half-stored. The store root and the
 * write limit are process-wide settings, so TearDown puts both back.
 */
#include "External/Win32/Registry.h"

#include "External/Win32/RegistryStore.h"
#include "External/Win32/Win32Errors.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "tolva_registry_XXXXXX";
        // mkdtemp replaces the X characters in place, so the folder's real name is read from
        // pattern afterwards.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_Folder = pattern;
        SetRegistryStoreRoot(m_Folder.c_str());
        // Seeded values leave no file in the folder, so a new folder alone would not remove what
        // an earlier test seeded.
        ClearSeededRegistry(HKEY_LOCAL_MACHINE);
        ClearSeededRegistry(HKEY_CLASSES_ROOT);
    }

    void TearDown() override
    {
        // The limit is lifted here as well, so that a test which ends early cannot make the writes
        // of the next one fail.
        SetRegistryWriteLimit(-1);
        // rmdir removes an empty folder only, so the files go first.
        for (const std::string& name : Files())
            unlink((m_Folder + "/" + name).c_str());
        rmdir(m_Folder.c_str());
        SetRegistryStoreRoot(nullptr);
    }

    // Drops the keys in memory so the next call reads the files again, as a new process would.
    void Restart() { SetRegistryStoreRoot(m_Folder.c_str()); }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        if (DIR* folder = opendir(m_Folder.c_str()))
        {
            while (dirent* entry = readdir(folder))
            {
                // Skips "." and "..", and with them other names that begin with a dot.
                if (entry->d_name[0] != '.')
                    names.push_back(entry->d_name);
            }
            closedir(folder);
        }
        return names;
    }

    // Makes the key if needed, stores one value and closes the handle again. The first failing
    // call's code is returned, so a test sees a failed write as the result of this one call.
    static LONG SetDword(const char16_t* key, const char* name, DWORD value)
    {
        HKEY handle = nullptr;
        LONG result = RegCreateKeyW(HKEY_CURRENT_USER, key, &handle);
        if (result != ERROR_SUCCESS)
            return result;
        result = RegSetValueExA(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        RegCloseKey(handle);
        return result;
    }

    static LONG GetDword(const char16_t* key, const char* name, DWORD& value)
    {
        HKEY handle = nullptr;
        LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle);
        if (result != ERROR_SUCCESS)
            return result;
        DWORD size = 4;
        DWORD type = 0;
        result = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(handle);
        // A value that is found but is no 4-byte REG_DWORD becomes ERROR_BADKEY, so success means
        // that value was really filled.
        return result == ERROR_SUCCESS && (type != REG_DWORD || size != 4) ? static_cast<LONG>(ERROR_BADKEY) : result;
    }

    std::string m_Folder;
};

const char16_t kProductKey[] = u"Software\\Company\\Product";

TEST_F(RegistryTest, ValuesOfEveryTypeSurviveARestart)
{
    struct Case
    {
        const char16_t* name;
        DWORD type;
        std::vector<uint8_t> data;
    };
    // The cases cover bytes that text handling could spoil (zeros, 0x80 and above), the unnamed
    // default value and a value of no bytes. The REG_SZ data is UTF-16, low byte first, so "h"
    // with its terminator takes four bytes.
    const std::vector<Case> cases = {
        { u"Text", REG_SZ, { 'h', 0, 'i', 0, 0, 0 } },
        { u"Number", REG_DWORD, { 0x78, 0x56, 0x34, 0x12 } },
        { u"Double", REG_BINARY, { 0, 0, 0, 0, 0, 0, 0xF0, 0x3F } },
        { u"High bytes", REG_BINARY, { 0x80, 0xFF, 0x00, 0xC3 } },
        { u"", REG_SZ, { 'd', 0, 0, 0 } },
        { u"Empty", REG_BINARY, {} },
    };
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, kProductKey, &key), ERROR_SUCCESS);
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())), ERROR_SUCCESS);
    RegCloseKey(key);

    Restart();
    // The key is opened in another letter case than it was made in, so this also checks that paths
    // match regardless of case after a reload.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\company\\PRODUCT", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        DWORD type = 0;
        DWORD size = 0;
        // With no data buffer the call answers the type and the size needed, which the second
        // query then uses.
        ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(size, c.data.size());
        // One byte more than needed gives the empty value a real buffer too: data() of an empty
        // vector may be null, which would turn the query into another size request.
        std::vector<uint8_t> data(size + 1);
        ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
        data.resize(size);
        EXPECT_EQ(data, c.data);
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, ASmallBufferGetsTheNeededSize)
{
    ASSERT_EQ(SetDword(kProductKey, "Value", 7), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    // Two bytes are too few for the four of a DWORD: the call must fail and still put 4 in size,
    // so a caller can retry with enough room.
    BYTE small[2] = {};
    DWORD size = sizeof(small);
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, small, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AMissingKeyFailsOnReadAndIsMadeOnWrite)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nobody\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Nobody\\Nothing", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition), ERROR_SUCCESS);
    // 1 is Win32's REG_CREATED_NEW_KEY; an existing key would answer 2.
    EXPECT_EQ(disposition, 1u);
    RegCloseKey(key);
    Restart();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Nobody\\Nothing", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AKeyOpenedForReadingRefusesWrites)
{
    ASSERT_EQ(SetDword(kProductKey, "Value", 1), ERROR_SUCCESS);
    HKEY key = nullptr;
    // The right to write belongs to the handle, not to the key: SetDword has just written this
    // same key through a handle of its own.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    const DWORD value = 2;
    EXPECT_EQ(RegSetValueExA(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(key, "Value"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
}

TEST_F(RegistryTest, TheMachineRootIsReadOnlyAndSeeded)
{
    const char16_t kCpu[] = u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
    const DWORD mhz = 2400;
    ASSERT_EQ(SeedRegistryValue(HKEY_LOCAL_MACHINE, kCpu, u"~MHz", REG_DWORD, reinterpret_cast<const BYTE*>(&mhz), 4), ERROR_SUCCESS);
    // Seeding is refused for the current user's root, whose values come through the ordinary write
    // calls.
    EXPECT_EQ(SeedRegistryValue(HKEY_CURRENT_USER, kCpu, u"~MHz", REG_DWORD, reinterpret_cast<const BYTE*>(&mhz), 4), ERROR_INVALID_PARAMETER);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kCpu, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key), ERROR_SUCCESS);
    DWORD read = 0;
    DWORD size = 4;
    // The value was seeded as "~MHz" and is asked for as "~mhz", so value names ignore case as
    // well.
    EXPECT_EQ(RegQueryValueExW(key, u"~mhz", nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
    EXPECT_EQ(read, mhz);
    EXPECT_EQ(RegSetValueExW(key, u"~MHz", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mhz), 4), ERROR_ACCESS_DENIED);
    RegCloseKey(key);

    EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\New", &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SHDeleteKeyW(HKEY_LOCAL_MACHINE, kCpu), ERROR_ACCESS_DENIED);
    // The same path under another root is not found, so the seeded roots do not share their keys.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kCpu, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // Neither the seeding nor the refused calls may have made a file.
    EXPECT_TRUE(Files().empty());
}

TEST_F(RegistryTest, ACrashInMidWriteKeepsTheLastWholeFile)
{
    ASSERT_EQ(SetDword(kProductKey, "Value", 1), ERROR_SUCCESS);
    // Ten bytes end inside the file's header, so the write stops before the rename and the old
    // file stays under its final name.
    SetRegistryWriteLimit(10);
    EXPECT_EQ(SetDword(kProductKey, "Value", 2), ERROR_CANTWRITE);
    SetRegistryWriteLimit(-1);
    bool tempLeft = false;
    for (const std::string& name : Files())
        tempLeft = tempLeft || name.find(".tmp") != std::string::npos;
    EXPECT_TRUE(tempLeft);

    Restart();
    DWORD value = 0;
    ASSERT_EQ(GetDword(kProductKey, "Value", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);

    // The next write from this process uses the same temporary name, since that name holds the
    // pid. It overwrites the leftover and renames it, which is why one file remains at the end.
    ASSERT_EQ(SetDword(kProductKey, "Value", 3), ERROR_SUCCESS);
    Restart();
    ASSERT_EQ(GetDword(kProductKey, "Value", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(RegistryTest, ADamagedFileIsIgnored)
{
    ASSERT_EQ(SetDword(kProductKey, "Value", 5), ERROR_SUCCESS);
    ASSERT_EQ(Files().size(), 1u);
    const std::string path = m_Folder + "/" + Files()[0];
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // The unit path starts at byte 12, after the tag, the version and its length, so byte 20
        // lies inside it. The CRC then no longer matches and the file is refused.
        file.seekp(20);
        file.put('\x7F');
    }
    Restart();
    DWORD value = 0;
    // The damaged unit counts as absent: the key is not found, rather than a read error being
    // reported.
    EXPECT_EQ(GetDword(kProductKey, "Value", value), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EachUnitHasItsOwnFile)
{
    ASSERT_EQ(SetDword(u"Software\\Tolva Technologies", "DeviceId", 1), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(u"Software\\Company\\One", "A", 1), ERROR_SUCCESS);
    // One and Two share the parent "Software\Company" but are kept in separate files, so with the
    // first key there are three.
    ASSERT_EQ(SetDword(u"Software\\Company\\Two\\Deeper", "B", 2), ERROR_SUCCESS);
    EXPECT_EQ(Files().size(), 3u);

    // Deleting a unit's key must remove its file too, or the restart below would bring the value
    // back.
    ASSERT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Company\\One"), ERROR_SUCCESS);
    EXPECT_EQ(Files().size(), 2u);
    Restart();
    DWORD value = 0;
    EXPECT_EQ(GetDword(u"Software\\Company\\One", "A", value), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetDword(u"Software\\Company\\Two\\Deeper", "B", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(GetDword(u"Software\\Tolva Technologies", "DeviceId", value), ERROR_SUCCESS);
}

TEST_F(RegistryTest, AHandleOfADeletedKeyFails)
{
    ASSERT_EQ(SetDword(kProductKey, "Value", 5), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The parent is deleted while a handle to its subkey is open. The handle stays valid to pass
    // and close, but reads and writes through it answer ERROR_KEY_DELETED.
    ASSERT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Company"), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    const DWORD value = 1;
    EXPECT_EQ(RegSetValueExA(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_KEY_DELETED);
    RegCloseKey(key);
    // The refused write above must not have made the file again.
    EXPECT_TRUE(Files().empty());
}

TEST_F(RegistryTest, TheNarrowCallsStoreUtf16AndReadUtf8)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, kProductKey, &key), ERROR_SUCCESS);
    // The text is 5 bytes of UTF-8 and a terminator, 6 in all. Stored as UTF-16 it is 4 units and
    // a terminator, hence the 10 bytes expected from the wide call and the 6 from the narrow one.
    const char text[] = "caf\xC3\xA9";
    ASSERT_EQ(RegSetValueExA(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text)), ERROR_SUCCESS);
    char16_t wide[8] = {};
    DWORD size = sizeof(wide);
    ASSERT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(wide), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::u16string(wide), u"caf\u00E9");
    char narrow[8] = {};
    size = sizeof(narrow);
    ASSERT_EQ(RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof(text));
    EXPECT_STREQ(narrow, text);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesAreEnumeratedInTheOrderMade)
{
    // "b" is made before "a", so a sorted listing would fail the comparison at the end.
    ASSERT_EQ(SetDword(kProductKey, "b", 1), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(kProductKey, "a", 2), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<std::u16string> names;
    for (DWORD index = 0;; ++index)
    {
        char16_t name[16];
        // The size goes in as the room in the buffer and comes out as the name's length, so it
        // must be set again for each index.
        DWORD nameSize = 16;
        const LONG result = RegEnumValueW(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS)
        {
            EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
            break;
        }
        names.push_back(name);
    }
    RegCloseKey(key);
    EXPECT_EQ(names, (std::vector<std::u16string>{ u"b", u"a" }));
}

TEST_F(RegistryTest, ThreadsWriteTogether)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value, because the loop changes it while the threads run. Each thread
        // writes a value of its own in the shared key, so an update lost between threads shows as
        // a number other than 19 after the restart.
        threads.emplace_back([t] {
            const std::string name = "Value" + std::to_string(t);
            for (DWORD i = 0; i < 20; ++i)
                EXPECT_EQ(SetDword(kProductKey, name.c_str(), i), ERROR_SUCCESS);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    Restart();
    for (int t = 0; t < 4; ++t)
    {
        DWORD value = 0;
        ASSERT_EQ(GetDword(kProductKey, ("Value" + std::to_string(t)).c_str(), value), ERROR_SUCCESS);
        EXPECT_EQ(value, 19u);
    }
}

// Runs the work in a child process, as a second instance of a game would, and answers its
// exit status (0 when every call succeeded).
template <typename Work>
int RunInOtherProcess(Work work)
{
    const pid_t child = fork();
    // _exit ends the child without running the test framework's teardown or flushing output
    // buffers copied from the parent.
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    // A child ended by a signal has no exit status and gives -1, like a failed fork or wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RegistryTest, AValueAnotherProcessWroteIsReadAtOnce)
{
    ASSERT_EQ(SetDword(kProductKey, "Shared", 1), ERROR_SUCCESS);
    DWORD value = 0;
    // This read puts the key in this process's memory before the child writes, so the reads below
    // would show 1 if the copy were not refreshed.
    ASSERT_EQ(GetDword(kProductKey, "Shared", value), ERROR_SUCCESS);
    ASSERT_EQ(value, 1u);

    ASSERT_EQ(RunInOtherProcess([] {
                  return SetDword(kProductKey, "Shared", 2) == ERROR_SUCCESS && SetDword(kProductKey, "Theirs", 7) == ERROR_SUCCESS;
              }),
              0);
    ASSERT_EQ(GetDword(kProductKey, "Shared", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 2u);
    ASSERT_EQ(GetDword(kProductKey, "Theirs", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);

    // A write here keeps what the other process wrote.
    ASSERT_EQ(SetDword(kProductKey, "Mine", 3), ERROR_SUCCESS);
    Restart();
    ASSERT_EQ(GetDword(kProductKey, "Theirs", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    ASSERT_EQ(GetDword(kProductKey, "Mine", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 3u);

    // A value another process deleted is gone here too.
    ASSERT_EQ(RunInOtherProcess([] {
                  HKEY key = nullptr;
                  if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
                      return false;
                  const bool deleted = RegDeleteValueA(key, "Theirs") == ERROR_SUCCESS;
                  RegCloseKey(key);
                  return deleted;
              }),
              0);
    EXPECT_EQ(GetDword(kProductKey, "Theirs", value), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, TwoProcessesWritingTogetherKeepEachOthersValues)
{
    // A const int set from a literal is a constant expression, so the lambda below can use it
    // without capturing it.
    const int kValuesEach = 40;
    auto writer = [](const char* prefix) {
        for (int i = 0; i < kValuesEach; ++i)
        {
            if (SetDword(kProductKey, (prefix + std::to_string(i)).c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS)
                return false;
        }
        return true;
    };
    const pid_t first = fork();
    if (first == 0)
        _exit(writer("First") ? 0 : 1);
    // The second child starts before the first is waited for, so their writes can overlap. A
    // process that wrote back a stale copy of the unit would drop some of the other's 40 values.
    const pid_t second = fork();
    if (second == 0)
        _exit(writer("Second") ? 0 : 1);
    for (pid_t child : { first, second })
    {
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Restart();
    for (const char* prefix : { "First", "Second" })
    {
        for (int i = 0; i < kValuesEach; ++i)
        {
            // 1000 is outside the 0 to 39 written, so a value left unfilled cannot pass as a right
            // answer.
            DWORD value = 1000;
            const std::string name = prefix + std::to_string(i);
            ASSERT_EQ(GetDword(kProductKey, name.c_str(), value), ERROR_SUCCESS) << name;
            EXPECT_EQ(value, static_cast<DWORD>(i)) << name;
        }
    }
}

TEST_F(RegistryTest, AFailedWriteLeavesNoTrace)
{
    ASSERT_EQ(SetDword(kProductKey, "Kept", 1), ERROR_SUCCESS);
    SetRegistryWriteLimit(10);
    // Changing an old value and adding a new one are both tried, as undoing them in memory
    // differs: one must return to 1, the other must vanish.
    EXPECT_EQ(SetDword(kProductKey, "Kept", 2), ERROR_CANTWRITE);
    EXPECT_EQ(SetDword(kProductKey, "New", 5), ERROR_CANTWRITE);
    SetRegistryWriteLimit(-1);

    // Neither this process nor a later write sees the values that were not written.
    DWORD value = 0;
    ASSERT_EQ(GetDword(kProductKey, "Kept", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(GetDword(kProductKey, "New", value), ERROR_FILE_NOT_FOUND);
    // A unit is written as a whole, so this write would carry the failed values to disk if they
    // had stayed in memory.
    ASSERT_EQ(SetDword(kProductKey, "Other", 9), ERROR_SUCCESS);
    Restart();
    ASSERT_EQ(GetDword(kProductKey, "Kept", value), ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(GetDword(kProductKey, "New", value), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, TemporaryFilesOfProcessesThatAreGoneAreRemoved)
{
    ASSERT_EQ(SetDword(kProductKey, "Value", 1), ERROR_SUCCESS);
    ASSERT_EQ(Files().size(), 1u);
    const std::string unitFile = Files()[0];
    // A process that has ended: its pid names no process any more.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    // Until it is waited for, an ended child keeps its pid as a zombie and would still look like
    // an existing process.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const std::string stale = unitFile + "." + std::to_string(ended) + ".tmp";
    // The parent of the test process is still running, so the temporary file with its pid must be
    // kept as one possibly in use.
    const std::string running = unitFile + "." + std::to_string(getppid()) + ".tmp";
    for (const std::string& name : { stale, running })
        std::ofstream(m_Folder + "/" + name) << "partial";

    ASSERT_EQ(SetDword(kProductKey, "Value", 2), ERROR_SUCCESS);
    std::vector<std::string> files = Files();
    // readdir gives names in no fixed order, so both lists are sorted before they are compared.
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected = { unitFile, running };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    unlink((m_Folder + "/" + running).c_str());
}

TEST_F(RegistryTest, AnEmptyTextReadsAsEmpty)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, kProductKey, &key), ERROR_SUCCESS);
    // No bytes are given, not even a terminator. The read must then answer size 0 and leave the
    // buffer alone, which the remaining 'x' shows.
    ASSERT_EQ(RegSetValueExW(key, u"Blank", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    DWORD type = 0;
    char text[4] = { 'x', 'x', 'x', 'x' };
    DWORD size = sizeof(text);
    ASSERT_EQ(RegQueryValueExA(key, "Blank", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(text[0], 'x');
    RegCloseKey(key);
}

TEST(RegistryStoreTest, EveryTruncationIsRefused)
{
    RegistryFile file;
    file.unitPath = "Software\\A";
    file.keys.push_back({ "", { { "v", REG_DWORD, { 1, 2, 3, 4 } } } });
    const std::vector<uint8_t> bytes = EncodeRegistryFile(file);
    RegistryFile decoded;
    ASSERT_TRUE(DecodeRegistryFile(bytes.data(), bytes.size(), decoded));
    EXPECT_EQ(decoded.unitPath, file.unitPath);
    ASSERT_EQ(decoded.keys.size(), 1u);
    EXPECT_EQ(decoded.keys[0].values[0].data, file.keys[0].values[0].data);
    // The file is 55 bytes long. Lengths 0 to 11 fail the minimum size; from 12 on, the last four
    // bytes of the shortened block are taken as its CRC and do not match.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(DecodeRegistryFile(bytes.data(), size, decoded)) << size;
}

TEST(RegistryStoreTest, UnitFileNamesAreSafeAndDistinct)
{
    const std::string name = RegistryUnitFileName("Software\\Tolva Technologies");
    // The space becomes '_', which makes 18 characters, and the '-' before the CRC is the
    // nineteenth.
    EXPECT_EQ(name.substr(0, 19), "Tolva_Technologies-");
    EXPECT_EQ(name.substr(name.size() - 4), ".reg");
    EXPECT_NE(RegistryUnitFileName("Software\\A/B"), RegistryUnitFileName("Software\\A_B"));
    // The slash becomes '_', giving ".._x", so a path cannot lead the file out of its folder.
    EXPECT_EQ(RegistryUnitFileName("Software\\../x").find('/'), std::string::npos);
}
} // namespace
