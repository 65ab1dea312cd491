#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/AsyncReadManagerReads.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

namespace
{
TEST(AsyncReadManagerReads, FileBlocksArriveThroughTheReadManagerThread)
{
    TempDirectory folder;
    TolvaStr contents;
    for (int i = 0; i < 5 * FileCacherRead::kSerializedFileBlockSize + 123; ++i)
        contents += char(i * 7);
    const TolvaStr path = folder.Path("level0");
    TempDirectory::WriteFile(path, contents);

    CreateAsyncReadManager();
    {
        FileCacherRead cache(path, FileCacherRead::kSerializedFileBlockSize, GetAsyncFileReadService());
        ASSERT_EQ(contents.size(), cache.GetSourceLength());
        // Small reads through the blocks, then one that takes whole blocks directly.
        CachedReader reader;
        reader.InitRead(cache, 0, contents.size());
        std::vector<char> small(10), large(contents.size() - 10);
        reader.Read(small.data(), small.size());
        reader.Read(large.data(), large.size());
        EXPECT_EQ(contents.size(), reader.End());
        EXPECT_FALSE(reader.IsOutOfBounds());
        EXPECT_EQ(contents.substr(0, 10), TolvaStr(small.data(), small.size()));
        EXPECT_EQ(contents.substr(10), TolvaStr(large.data(), large.size()));
    }
    DestroyAsyncReadManager();
}

TEST(AsyncReadManagerReads, AMissingFileIsEmpty)
{
    TempDirectory folder;
    CreateAsyncReadManager();
    {
        FileCacherRead cache(folder.Path("missing"), 256, GetAsyncFileReadService());
        EXPECT_EQ(0u, cache.GetSourceLength());
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        cache.LockBlock(0, &start, &end);
        EXPECT_EQ(start, end);
        cache.UnlockBlock(0);
    }
    DestroyAsyncReadManager();
}
}
