#include "Runtime/File/AsyncReadManager.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
class AsyncReadManagerTest : public LogCapture
{
protected:
    TolvaStr MakeFile(const char* name, const std::string& text)
    {
        const TolvaStr path = m_Directory.Path(name);
        TempDirectory::WriteFile(path, TolvaStr(text.data(), text.size()));
        return path;
    }

    TempDirectory m_Directory;
};

TEST_F(AsyncReadManagerTest, ReadsTheRangeAndFailsPastTheEnd)
{
    AsyncReadManager manager;
    EXPECT_STREQ("AsyncReadManager", manager.GetThread().GetName());
    const TolvaStr path = MakeFile("data", "0123456789");
    char buffer[4] = {};
    AsyncReadCommand read;
    read.fileName = path;
    read.buffer = buffer;
    read.offset = 3;
    read.size = 4;
    manager.Request(read);
    manager.Wait(read);
    EXPECT_EQ(kAsyncReadDone, read.status.load());
    EXPECT_EQ("3456", std::string(buffer, 4));

    read.offset = 8; // two bytes left, four asked
    manager.Request(read);
    manager.Wait(read);
    EXPECT_EQ(kAsyncReadFailed, read.status.load());
}

TEST_F(AsyncReadManagerTest, UnopenableFilesAndUnknownTypesFail)
{
    AsyncReadManager manager;
    char byte;
    AsyncReadCommand missing;
    missing.fileName = m_Directory.Path("missing");
    missing.buffer = &byte;
    missing.size = 1;
    manager.Request(missing);
    manager.Wait(missing);
    EXPECT_EQ(kAsyncReadFailed, missing.status.load());

    AsyncReadCommand odd;
    odd.type = 7;
    manager.Request(odd);
    manager.Wait(odd);
    EXPECT_EQ(kAsyncReadFailed, odd.status.load());
}

TEST_F(AsyncReadManagerTest, CloseFileLetsAWriterReplaceTheFile)
{
    AsyncReadManager manager;
    const TolvaStr path = MakeFile("swap", "old!");
    char buffer[4];
    AsyncReadCommand read;
    read.fileName = path;
    read.buffer = buffer;
    read.size = 4;
    manager.Request(read);
    manager.Wait(read);
    ASSERT_EQ(kAsyncReadDone, read.status.load());

    // The cached reader holds a shared lock: an exclusive open must wait for the close.
    EXPECT_TRUE(TempDirectory::Exists(path));
    manager.CloseFile(path);
    FileSystemEntry entry(path);
    EXPECT_FALSE(entry.IsLocked());
}

TEST_F(AsyncReadManagerTest, ManyThreadsReadManyFiles)
{
    AsyncReadManager manager;
    std::vector<TolvaStr> paths;
    std::vector<std::string> contents;
    for (int i = 0; i < 8; ++i)
    {
        std::string text(4096 + i, '\0');
        for (size_t k = 0; k < text.size(); ++k)
            text[k] = static_cast<char>(k * (i + 3));
        contents.push_back(text);
        paths.push_back(MakeFile(("f" + std::to_string(i)).c_str(), text));
    }
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
    {
        readers.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
            {
                const int file = (t * 7 + round) % 8;
                char buffer[64];
                AsyncReadCommand command;
                command.fileName = paths[file];
                command.buffer = buffer;
                command.offset = static_cast<uint64_t>(round * 13);
                command.size = sizeof(buffer);
                manager.Request(command);
                manager.Wait(command);
                if (command.status.load() != kAsyncReadDone
                    || contents[file].compare(command.offset, sizeof(buffer), buffer, sizeof(buffer)) != 0)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(std::vector<int>(4, 0), mismatches);
}

TEST_F(AsyncReadManagerTest, GlobalManagerServesTheFreeFunctions)
{
    CreateAsyncReadManager();
    ASSERT_NE(nullptr, GetAsyncReadManager());
    const TolvaStr path = MakeFile("global", "xyz");
    char buffer[3];
    AsyncReadCommand read;
    read.fileName = path;
    read.buffer = buffer;
    read.size = 3;
    AsyncReadRequest(read);
    WaitForAsyncRead(read);
    EXPECT_EQ(kAsyncReadDone, read.status.load());
    AsyncReadCloseFile(path);
    DestroyAsyncReadManager();
    EXPECT_EQ(nullptr, GetAsyncReadManager());
}
}
