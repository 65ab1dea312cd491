/*
 * Checks slot choice, replacement and release in OpenFileCache through FindSlot and GetLastUse.
 * Each test makes its files in a temporary directory, and the fixture captures log messages so
 * that failed opens can be counted.
 */
#include "Runtime/File/OpenFileCache.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class OpenFileCacheTest : public LogCapture
{
protected:
    TolvaStr MakeFile(int index)
    {
        const TolvaStr path = m_Directory.Path(("file" + std::to_string(index)).c_str());
        TempDirectory::WriteFile(path, "content");
        return path;
    }
    int CountCallbacksContaining(const char* text)
    {
        // Taken while the captured list, shared with the logging side, is read.
        std::lock_guard<std::mutex> lock(s_Mutex);
        int count = 0;
        for (const Callback& callback : s_Callbacks)
            count += callback.message.find(text) != TolvaStr::npos;
        return count;
    }

    TempDirectory m_Directory;
};

TEST_F(OpenFileCacheTest, TheSixthFileReplacesTheLeastRecentlyUsed)
{
    OpenFileCache cache;
    TolvaStr paths[6];
    for (int i = 0; i < 6; ++i)
        paths[i] = MakeFile(i);
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_NE(nullptr, cache.OpenFile(paths[i]));
        EXPECT_EQ(i, cache.FindSlot(paths[i])); // free slots from the first
    }
    // Both calls hit slot 2 and raise its stamp from 3 to 7, while slot 0 keeps stamp 1 and is
    // replaced next.
    EXPECT_EQ(cache.OpenFile(paths[2]), cache.OpenFile(paths[2])); // a hit keeps its slot
    ASSERT_NE(nullptr, cache.OpenFile(paths[5]));
    EXPECT_EQ(0, cache.FindSlot(paths[5]));
    EXPECT_EQ(-1, cache.FindSlot(paths[0]));
    // Slot 0 now has stamp 8, which leaves slot 1 with the lowest, 2.
    ASSERT_NE(nullptr, cache.OpenFile(paths[0]));
    EXPECT_EQ(1, cache.FindSlot(paths[0]));  // the slot used longest ago
    EXPECT_EQ(-1, cache.FindSlot(paths[1]));
}

TEST_F(OpenFileCacheTest, UnopenableFileFailsAndLogsEachAttempt)
{
    OpenFileCache cache;
    const TolvaStr missing = m_Directory.Path("missing");
    EXPECT_EQ(nullptr, cache.OpenFile(missing));
    EXPECT_EQ(nullptr, cache.OpenFile(missing));
    // A failure is not remembered, so the second call tries and logs again.
    EXPECT_EQ(2, CountCallbacksContaining("Could not open file"));
    EXPECT_EQ(-1, cache.FindSlot(missing));
    EXPECT_EQ(0u, cache.GetLastUse(0));
}

TEST_F(OpenFileCacheTest, ForgetAndCloseAllFreeSlots)
{
    OpenFileCache cache;
    const TolvaStr a = MakeFile(0);
    const TolvaStr b = MakeFile(1);
    cache.OpenFile(a);
    cache.OpenFile(b);
    cache.ForgetFile(a);
    EXPECT_EQ(-1, cache.FindSlot(a));
    // Forgetting one file leaves the other in its slot.
    EXPECT_EQ(1, cache.FindSlot(b));
    cache.CloseAll();
    EXPECT_EQ(-1, cache.FindSlot(b));
}
}
