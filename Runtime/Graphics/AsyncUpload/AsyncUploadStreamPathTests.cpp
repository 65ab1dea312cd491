/*
 * Checks which stored stream paths resolve against a resource image. A table of paths and ranges
 * goes through ResolveTextureStreamPath, and the log captured in s_Callbacks shows which check
 * refused each one. A second test covers a texture whose file has no resource image.
 */
#include "Runtime/Graphics/AsyncUpload/AsyncUploadStreamPath.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/TransferBase.h"

#include <gtest/gtest.h>

namespace
{
class AsyncUploadStreamPathTest : public LogCapture
{
};
}

TEST_F(AsyncUploadStreamPathTest, OnlyTheObjectsOwnResourceFileInsideItsRangeResolves)
{
    const ResourceImage image("/data/game/sharedassets0.assets.resS", 1000);
    struct Case
    {
        const char* path;
        uint32_t offset, size;
        bool resolves;
        const char* message;   // part of the error
    };
    // The first two ranges end exactly at byte 1000 and are allowed; 999 + 2 = 1001 is one byte
    // too far. The refused paths cover a root, a network share, a drive, a parent folder with
    // either separator, an empty path and another file's name.
    const Case cases[] = {
        {"sharedassets0.assets.resS", 0, 1000, true, ""},
        {"archive:/CAB-1/sharedassets0.assets.resS", 500, 500, true, ""},
        {"sharedassets0.assets.resS", 999, 2, false, "beyond the end"},
        {"sharedassets0.assets.resS", 0xFFFFFFF0u, 0x20, false, "beyond the end"},
        {"/etc/passwd", 0, 10, false, "outside its own file"},
        {"\\\\server\\share\\sharedassets0.assets.resS", 0, 10, false, "outside its own file"},
        {"C:\\game\\sharedassets0.assets.resS", 0, 10, false, "outside its own file"},
        {"../sharedassets0.assets.resS", 0, 10, false, "outside its own file"},
        {"folder/..\\sharedassets0.assets.resS", 0, 10, false, "outside its own file"},
        {"", 0, 10, false, "outside its own file"},
        {"level0.resS", 0, 10, false, "not its own file's resource file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Emptied for each case, so the count of one below belongs to that case alone.
        s_Callbacks.clear();
        StreamingInfo stream;
        stream.path = c.path;
        stream.offset = c.offset;
        stream.size = c.size;
        // Starts non-empty, so a refusal passes only if the call itself cleared the path.
        TolvaStr resolved = "left over";
        EXPECT_EQ(c.resolves, ResolveTextureStreamPath(&image, stream, "Stone", resolved));
        if (c.resolves)
        {
            // The image's own path is expected even where the stored path had an archive:/ prefix.
            EXPECT_EQ("/data/game/sharedassets0.assets.resS", std::string(resolved.c_str()));
            EXPECT_TRUE(s_Callbacks.empty());
        }
        else
        {
            EXPECT_TRUE(resolved.empty());
            ASSERT_EQ(1u, s_Callbacks.size());
            // The message fragment ties the refusal to the intended check; a path refused for some
            // other reason would fail here.
            EXPECT_NE(std::string::npos, std::string(s_Callbacks[0].message.c_str()).find(c.message)) << s_Callbacks[0].message.c_str();
            EXPECT_NE(std::string::npos, std::string(s_Callbacks[0].message.c_str()).find("'Stone'"));
        }
    }
}

TEST_F(AsyncUploadStreamPathTest, AFileWithoutAResourceFileResolvesNothing)
{
    StreamingInfo stream;
    stream.path = "level0.resS";
    stream.size = 16;
    TolvaStr resolved;
    // The path is well formed, so the call gets as far as the check for a missing image, which
    // comes before the image's name or size is read.
    EXPECT_FALSE(ResolveTextureStreamPath(nullptr, stream, "Stone", resolved));
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_NE(std::string::npos, std::string(s_Callbacks[0].message.c_str()).find("is not there"));
}
