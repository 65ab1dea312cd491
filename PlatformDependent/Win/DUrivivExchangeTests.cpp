#include "PlatformDependent/Win/DUrivivExchange.h"
#include "PlatformDependent/Win/DUrivivSharedMem.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Records what the exchange asks of the engine; the screen reads back a known colour.
class RecordingHost : public DUrivivHost
{
public:
    void GetScreenSize(int& width, int& height) override
    {
        width = screenWidth;
        height = screenHeight;
    }
    void SetWindowedResolution(int width, int height) override { calls.push_back("resolution " + Size(width, height)); }
    bool ReadBackScreen(int width, int height, uint8_t* pixels) override
    {
        calls.push_back("readback " + Size(width, height));
        for (int i = 0; i < width * height * 4; ++i)
            pixels[i] = 9;
        return true;
    }
    void SetKeyState(int keyCode, bool pressed) override
    {
        calls.push_back("key " + std::to_string(keyCode) + (pressed ? " down" : " up"));
    }
    void SetMouse(float x, float y, float deltaX, float deltaY) override
    {
        mouse.push_back({ x, y, deltaX, deltaY });
    }
    void ResetInput() override { calls.push_back("reset"); }
    void SendMouseEventsFromKeyState() override { ++mouseEventPasses; }

    static std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

    int screenWidth = 4;
    int screenHeight = 2;
    std::vector<std::string> calls;
    std::vector<std::vector<float>> mouse;
    int mouseEventPasses = 0;
};

// The companion's side creates the block; the player attaches to it as the bridge does.
class DUrivivTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        name = DUrivivMappingName(900000 + static_cast<int>(getpid() % 90000));
        peer.reset(new DUrivivSharedMem(name, kDUrivivPixelCapacity, true));
        ASSERT_TRUE(peer->Create());
        player.reset(new DUrivivSharedMem(name, kDUrivivPixelCapacity, false));
        ASSERT_TRUE(player->Create());
        peer->WriteInt(kDUrivivWidth, host.screenWidth);
        peer->WriteInt(kDUrivivHeight, host.screenHeight);
        peer->WriteInt(kDUrivivMouseButtonEvent, 2);
    }
    void TearDown() override
    {
        player.reset();
        peer.reset();
    }
    void KeyEvent(int index, int code, int kind)
    {
        peer->WriteInt(kDUrivivKeyCodes + 4 * index, code);
        peer->WriteInt(kDUrivivKeyEventKinds + 4 * index, kind);
    }

    TolvaStr name;
    std::unique_ptr<DUrivivSharedMem> peer;
    std::unique_ptr<DUrivivSharedMem> player;
    RecordingHost host;
    DUrivivExchange exchange;
};
} // namespace

TEST(DUrivivSharedMem, NameAndSizeFollowTheBridgeNumber)
{
    EXPECT_EQ(TolvaStr("/TolvaRemoteGameDUriviv7"), DUrivivMappingName(7));
    DUrivivSharedMem block(DUrivivMappingName(7), kDUrivivPixelCapacity, false);
    EXPECT_EQ(3686400u + 304u, block.GetMappingSize());
}

TEST(DUrivivSharedMem, AttachingFailsWithoutABlockOrWithOneOpenToOthers)
{
    const TolvaStr missing = DUrivivMappingName(800000 + static_cast<int>(getpid() % 90000));
    DUrivivSharedMem absent(missing, kDUrivivPixelCapacity, false);
    EXPECT_FALSE(absent.Create());
    EXPECT_FALSE(absent.IsMapped());

    // A block another user could write into is refused.
    const int fd = shm_open(missing.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, fchmod(fd, 0666));
    ASSERT_EQ(0, ftruncate(fd, static_cast<off_t>(kDUrivivPixelCapacity + kDUrivivHeaderSize)));
    DUrivivSharedMem open(missing, kDUrivivPixelCapacity, false);
    EXPECT_FALSE(open.Create());
    // So is one too small for the layout.
    ASSERT_EQ(0, fchmod(fd, 0600));
    ASSERT_EQ(0, ftruncate(fd, 1024));
    DUrivivSharedMem small(missing, kDUrivivPixelCapacity, false);
    EXPECT_FALSE(small.Create());
    close(fd);
    shm_unlink(missing.c_str());
}

TEST_F(DUrivivTest, AMatchingSizeCopiesTheFrameWithOpaqueAlpha)
{
    ASSERT_TRUE(exchange.Update(*player, host));
    EXPECT_EQ((std::vector<std::string>{ "readback 4x2" }), host.calls);
    const uint8_t* pixels = peer->GetPixels();
    for (int i = 0; i < 4 * 2 * 4; ++i)
        EXPECT_EQ(i % 4 == 3 ? 255 : 9, pixels[i]) << i;
    EXPECT_EQ(0, pixels[4 * 2 * 4]) << "nothing past the frame is written";
    EXPECT_EQ(1, host.mouseEventPasses);
}

TEST_F(DUrivivTest, ADifferentSizeSwitchesResolutionAndCopiesNoFrame)
{
    peer->WriteInt(kDUrivivWidth, 800);
    peer->WriteInt(kDUrivivHeight, 600);
    ASSERT_TRUE(exchange.Update(*player, host));
    EXPECT_EQ((std::vector<std::string>{ "resolution 800x600" }), host.calls);
}

// Sizes whose pixels would overrun the block are never asked for, and a screen larger than the
// block is not copied.
TEST_F(DUrivivTest, SizesBeyondTheBlockAreIgnored)
{
    struct Case
    {
        int width, height;
    };
    const Case cases[] = { { 1281, 720 }, { 1920, 1080 }, { -4, 2 }, { 0, 0 }, { 65536, 65536 } };
    for (const Case& c : cases)
    {
        host.calls.clear();
        peer->WriteInt(kDUrivivWidth, c.width);
        peer->WriteInt(kDUrivivHeight, c.height);
        ASSERT_TRUE(exchange.Update(*player, host));
        EXPECT_EQ((std::vector<std::string>{ "readback 4x2" }), host.calls) << c.width << "x" << c.height;
    }
    host.calls.clear();
    host.screenWidth = 1920;
    host.screenHeight = 1080;
    peer->WriteInt(kDUrivivWidth, 1920);
    peer->WriteInt(kDUrivivHeight, 1080);
    ASSERT_TRUE(exchange.Update(*player, host));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(DUrivivTest, KeyEventsAreAppliedInOrderAndOnlyValidOnes)
{
    KeyEvent(0, 97, 4);
    KeyEvent(1, 97, 5);
    KeyEvent(2, 570, 4);     // no such key code
    KeyEvent(3, -1, 4);
    KeyEvent(4, 98, 7);      // no such kind
    KeyEvent(5, 99, 4);
    peer->WriteInt(kDUrivivKeyEventCount, 6);
    ASSERT_TRUE(exchange.Update(*player, host));
    const std::vector<std::string> expected = { "readback 4x2", "key 97 down", "key 97 up", "key 99 down" };
    EXPECT_EQ(expected, host.calls);
    EXPECT_EQ(0, peer->ReadInt(kDUrivivKeyEventCount));

    // A count above 32 is treated as 32.
    host.calls.clear();
    for (int i = 0; i < 32; ++i)
        KeyEvent(i, 100 + i, 4);
    peer->WriteInt(kDUrivivKeyEventCount, 1000);
    ASSERT_TRUE(exchange.Update(*player, host));
    EXPECT_EQ(33u, host.calls.size());
    EXPECT_EQ("key 131 down", host.calls.back());
}

TEST_F(DUrivivTest, MouseButtonsMapToTheirKeyCodesAndOthersAreIgnored)
{
    struct Case
    {
        int button, event;
        const char* expected;
    };
    const Case cases[] = { { 0, 0, "key 323 down" }, { 6, 1, "key 329 up" }, { 7, 0, nullptr }, { -1, 0, nullptr },
                           { 2, 2, nullptr } };
    for (const Case& c : cases)
    {
        host.calls.clear();
        peer->WriteInt(kDUrivivMouseButton, c.button);
        peer->WriteInt(kDUrivivMouseButtonEvent, c.event);
        ASSERT_TRUE(exchange.Update(*player, host));
        std::vector<std::string> expected = { "readback 4x2" };
        if (c.expected != nullptr)
            expected.push_back(c.expected);
        EXPECT_EQ(expected, host.calls) << c.button << " " << c.event;
        EXPECT_EQ(c.event, peer->ReadInt(kDUrivivMouseButtonEvent)) << "the field is left as it is";
    }
}

TEST_F(DUrivivTest, MouseDeltaIsTheMoveSinceTheLastUpdate)
{
    peer->WriteInt(kDUrivivMouseX, 10);
    peer->WriteInt(kDUrivivMouseY, 20);
    ASSERT_TRUE(exchange.Update(*player, host));
    peer->WriteInt(kDUrivivMouseX, 15);
    peer->WriteInt(kDUrivivMouseY, 18);
    ASSERT_TRUE(exchange.Update(*player, host));
    const std::vector<std::vector<float>> expected = { { 10, 20, 10, 20 }, { 15, 18, 5, -2 } };
    EXPECT_EQ(expected, host.mouse);
}

TEST_F(DUrivivTest, AResetRequestResetsInputAndTheEventFields)
{
    peer->WriteInt(kDUrivivResetRequest, 1);
    peer->WriteInt(kDUrivivMouseButtonEvent, 0);
    peer->WriteInt(kDUrivivMouseButton, 1);
    KeyEvent(0, 97, 4);
    peer->WriteInt(kDUrivivKeyEventCount, 1);
    ASSERT_TRUE(exchange.Update(*player, host));
    EXPECT_EQ("reset", host.calls.back());
    EXPECT_EQ(2, peer->ReadInt(kDUrivivMouseButtonEvent));
    EXPECT_EQ(0, peer->ReadInt(kDUrivivKeyEventCount));
    EXPECT_EQ(0, peer->ReadInt(kDUrivivResetRequest));
}

// A companion that holds the lock does not stop the player's frame for good: the frame is
// skipped after the time limit, and the next one goes through once the lock is free.
TEST_F(DUrivivTest, AHeldLockSkipsTheFrame)
{
    ASSERT_TRUE(peer->Lock(1000));
    EXPECT_FALSE(exchange.Update(*player, host));
    EXPECT_TRUE(host.calls.empty());
    peer->Unlock();
    EXPECT_TRUE(exchange.Update(*player, host));
}
