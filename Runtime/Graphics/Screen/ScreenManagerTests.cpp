/*
 * Exercises the base screen manager through a fake screen that writes each requested switch down
 * as text, so no real display changes mode. The cases cover pending requests, autorotation bits,
 * the cursor lock, the nearest-size search and the blit texture when its shader is missing.
 */
#include "Runtime/Graphics/Screen/ScreenManager.h"

#include "Runtime/Graphics/Screen/ScreenBlitTexture.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A windowed screen of a settable size at 60 Hz that records the switches it is asked for.
class RecordingScreen : public ScreenManager
{
public:
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    // A rate of 60, unlike the base class's 0, shows when a missing rate was filled in from the
    // screen.
    Resolution GetCurrentResolution() override { return { width, height, 60 }; }
    bool SwitchResolution(int w, int h, bool fullscreen, int refreshRate) override
    {
        // 800, 600, true and 0 become "800x600 full 0". The fake keeps its own size, so later
        // fallbacks still read 1024 x 768.
        switches.push_back(std::to_string(w) + "x" + std::to_string(h) + (fullscreen ? " full " : " window ") + std::to_string(refreshRate));
        return true;
    }
    int GetCursorLockMode() const override { return lockMode; }
    void SetCursorLockMode(int mode) override { lockMode = mode; }

    int width = 1024, height = 768;
    int lockMode = 0;
    std::vector<std::string> switches;
};

class ScreenManagerTest : public TextureLogTest {};

TEST_F(ScreenManagerTest, NothingPendingAppliesNothing)
{
    RecordingScreen screen;
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    EXPECT_TRUE(screen.switches.empty());
}

TEST_F(ScreenManagerTest, PendingRequestsApplyOnceWithTheMissingPartsFromTheScreen)
{
    RecordingScreen screen;
    screen.RequestFullscreen(true);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    screen.RequestResolution(800, 600, false, 0);
    // Overrides just the windowed flag of the request before it, so 800 x 600 must survive. The
    // requested rate of 0 must arrive as 0 and not be replaced by 60.
    screen.RequestFullscreen(true);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    EXPECT_EQ((std::vector<std::string>{ "1024x768 full 60", "800x600 full 0" }), screen.switches);
}

TEST_F(ScreenManagerTest, AutorotationBitsAndTheCursorLock)
{
    RecordingScreen screen;
    screen.SetAllowedAutorotation(4, true);
    // Clearing a bit that is not set must leave the mask alone: 4 & ~1 is still 4.
    screen.SetAllowedAutorotation(1, false);
    EXPECT_EQ(4, screen.GetAllowedAutorotation());
    screen.SetCursorLockMode(1);
    screen.SetAllowCursorLock(false);
    EXPECT_EQ(0, screen.GetCursorLockMode());
}

struct ClosestCase
{
    std::vector<Resolution> resolutions;
    int width, height;
    int index;
};

class ClosestResolutionTest : public testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestResolutionTest, FindsTheNearestEntryTheEarlierOnATie)
{
    const ClosestCase& c = GetParam();
    EXPECT_EQ(c.index, ScreenManager::FindClosestResolution(c.resolutions, c.width, c.height));
}

// In the first case the distances are 280, 20 and 392, so index 1 wins. In the second both entries
// are 200 away and the earlier stays. In the third 5000 beats 6880, though neither is close. The
// empty list gives -1.
INSTANTIATE_TEST_SUITE_P(Cases, ClosestResolutionTest,
                         testing::Values(ClosestCase{ { { 640, 480, 60 }, { 800, 600, 60 }, { 1024, 768, 60 } }, 810, 590, 1 },
                                         ClosestCase{ { { 800, 600, 60 }, { 600, 800, 60 } }, 700, 700, 0 },
                                         ClosestCase{ { { 640, 480, 60 }, { 1920, 1080, 60 } }, 4000, 4000, 1 },
                                         ClosestCase{ {}, 800, 600, -1 }));

TEST_F(ScreenManagerTest, TheBlitTextureFollowsTheScreenAndTheMissingShaderIsSaidOnce)
{
    RecordingScreen screen;
    screen.width = 640;
    screen.height = 400;
    EXPECT_EQ(nullptr, screen.GetScreenBlitTexture());
    // The pass is null without the shader, yet the texture exists afterwards because it is made
    // before the material is tried.
    EXPECT_EQ(nullptr, screen.SetupScreenBlitPass());
    ScreenBlitTexture* texture = screen.GetScreenBlitTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(640, texture->GetDataWidth());
    EXPECT_EQ(400, texture->GetDataHeight());
    EXPECT_FLOAT_EQ(1.0f / 640.0f, texture->GetTexelSizeX());
    EXPECT_EQ(61, texture->GetHideFlags());
    EXPECT_EQ(Texture::GetClassIDStatic(), texture->GetClassID());
    EXPECT_EQ(kTexDim2D, texture->GetDimension());

    // A changed width must resize the same texture object, not make a second one.
    screen.width = 320;
    EXPECT_EQ(nullptr, screen.SetupScreenBlitPass());
    EXPECT_EQ(texture, screen.GetScreenBlitTexture());
    EXPECT_EQ(320, texture->GetDataWidth());
    // Two set-ups failed above, but the message is expected once.
    EXPECT_EQ(std::vector<std::string>{ "The screen blit needs the built-in shader \"Internal-BlitCopy.shader\", which the built-in resources lack" },
              Messages());
}
}
