// The golden-image comparison itself: its tolerance, its pixel budget and what it leaves behind.

#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenImage.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// These tests compare altered images: the stored ones must not be rewritten with them.
class GoldenImage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* update = std::getenv("TOLVA_UPDATE_GOLDEN");
        m_Update = update != nullptr ? update : "";
        unsetenv("TOLVA_UPDATE_GOLDEN");
    }
    void TearDown() override
    {
        if (!m_Update.empty())
            setenv("TOLVA_UPDATE_GOLDEN", m_Update.c_str(), 1);
    }
    std::string m_Update;
};
}

TEST_F(GoldenImage, PixelsBeyondTheChannelToleranceAreCountedAgainstTheBudget)
{
    golden::Image stored;
    ASSERT_TRUE(golden::ReadPng(std::string(TOLVA_GOLDEN_DIR) + "/ClearsByFlag.png", stored));
    ASSERT_EQ(stored.width * stored.height, 64 * 64);
    // 0.5% of 4096 pixels is 20: 20 changed pixels pass, 21 fail; a change of 2 never counts.
    struct Case { int pixels; int delta; bool matches; };
    const Case cases[] = { { 4096, 2, true }, { 20, 3, true }, { 21, 3, false }, { 21, 255, false } };
    for (const Case& c : cases)
    {
        // The stored image as the test would hand it in: rows bottom up, some blue values moved.
        std::vector<uint8_t> bottomUp(stored.rgba.size());
        const size_t row = static_cast<size_t>(stored.width) * 4;
        for (int y = 0; y < stored.height; ++y)
            std::copy(stored.rgba.begin() + (stored.height - 1 - y) * row, stored.rgba.begin() + (stored.height - y) * row,
                      bottomUp.begin() + y * row);
        for (int pixel = 0; pixel < c.pixels; ++pixel)
        {
            uint8_t& blue = bottomUp[static_cast<size_t>(pixel) * 4 + 2];
            blue = static_cast<uint8_t>(blue >= 128 ? blue - c.delta : blue + c.delta);
        }
        const std::string name = "ClearsByFlag";
        const std::string got = std::string(TOLVA_GOLDEN_OUTPUT_DIR) + "/" + name + "-got.png";
        const std::string difference = std::string(TOLVA_GOLDEN_OUTPUT_DIR) + "/" + name + "-difference.png";
        std::remove(got.c_str());
        std::remove(difference.c_str());
        const ::testing::AssertionResult result = golden::MatchesGolden(name, bottomUp.data(), 64, 64);
        EXPECT_EQ(static_cast<bool>(result), c.matches) << c.pixels << " pixels by " << c.delta;
        // A mismatch leaves the image got and the difference behind, named in the message.
        EXPECT_EQ(FileExists(got), !c.matches);
        EXPECT_EQ(FileExists(difference), !c.matches);
        if (!c.matches)
        {
            EXPECT_NE(std::string(result.message()).find(got), std::string::npos);
        }
    }
}

TEST_F(GoldenImage, AnImageOfAnotherSizeOrWithoutAStoredImageFails)
{
    std::vector<uint8_t> pixels(32 * 32 * 4, 0);
    EXPECT_FALSE(golden::MatchesGolden("ClearsByFlag", pixels.data(), 32, 32));
    EXPECT_FALSE(golden::MatchesGolden("NoSuchImage", pixels.data(), 32, 32));
}
