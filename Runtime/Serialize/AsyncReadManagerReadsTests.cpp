/*
 * Runs the read service on real files in a temporary folder, first beneath a file block cache and
 * then by itself. The tests with a cache create the read manager before it and destroy the manager
 * only after the inner scope has ended the cache, an order to keep in new tests. The last test
 * takes the manager away first and calls the service directly.
 */
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Logging/LogCapture.h"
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
    // Five whole blocks and 123 bytes more. Since 7 and 256 share no factor, the byte values
    // repeat only every 256 positions, so data shifted by less than that would not match.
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
        // Block 0 can be locked even when the source has no bytes; it then gives an empty range
        // and still needs its unlock.
        cache.LockBlock(0, &start, &end);
        EXPECT_EQ(start, end);
        cache.UnlockBlock(0);
    }
    DestroyAsyncReadManager();
}

class AsyncReadManagerReadNow : public LogCapture {};

// A read asked for now is done on the calling thread: no read manager is made for it, a missing
// file is reported from the calling thread, and bytes past the end fail the read.
TEST_F(AsyncReadManagerReadNow, ReadsOnTheCallingThreadWithoutTheReadManager)
{
    TempDirectory folder;
    const TolvaStr contents = "0123456789abcdefghij";
    const TolvaStr path = folder.Path("level0");
    TempDirectory::WriteFile(path, contents);
    // Removes a manager left from elsewhere, so that the null check at the end shows that ReadNow
    // made none.
    DestroyAsyncReadManager();

    FileReadService& reads = GetAsyncFileReadService();
    std::unique_ptr<FileReadService::Command> command = reads.CreateCommand();
    char bytes[6] = {};
    command->path = path;
    command->buffer = bytes;
    command->size = sizeof(bytes);
    command->offset = 8;
    EXPECT_TRUE(reads.ReadNow(*command));
    EXPECT_EQ("89abcd", TolvaStr(bytes, sizeof(bytes)));
    // ReadNow does not touch the command's read record, so the command does not look pending
    // afterwards.
    EXPECT_FALSE(reads.IsPending(*command));

    // Offset 18 of 20 leaves 2 of the 6 bytes asked for, so the read comes up short.
    command->offset = contents.size() - 2;
    EXPECT_FALSE(reads.ReadNow(*command));

    command->path = folder.Path("missing");
    command->offset = 0;
    EXPECT_FALSE(reads.ReadNow(*command));
    // Just one message: ReadNow logs a failed open, but returns false for the short read above
    // without logging.
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ(LogType_Error, s_Callbacks[0].type);
    EXPECT_NE(TolvaStr::npos, s_Callbacks[0].message.find("Could not open file " + folder.Path("missing") + " for read"));
    EXPECT_TRUE(s_Callbacks[0].mainThread);
    EXPECT_EQ(nullptr, GetAsyncReadManager());
}
}
