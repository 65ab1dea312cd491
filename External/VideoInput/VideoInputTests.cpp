/*
 * Exercises VideoInput through synthetic cameras, so no hardware is needed. The fixture resets the
 * process-wide registry around each test and registers two cameras with different sizes. The tests
 * then enumerate with a local kit, look up a camera's index by name, and follow it through setup,
 * polling, copying, disconnecting and stopping. Real devices on the machine may come first in the
 * list, so indices are counted from the end or searched for, not written as constants.
 */
#include "External/VideoInput/VideoInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class VideoInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearSyntheticCameras();
        // The numbers are the default size followed by the maximum: 320x240 when no size is asked
        // for, and at most 640x480.
        RegisterSyntheticCamera({ "Test Camera", 320, 240, 640, 480 });
        RegisterSyntheticCamera({ "Other Camera", 160, 120, 1920, 1080 });
    }
    void TearDown() override { ClearSyntheticCameras(); }

    // The index of a synthetic device: after the system's own, which this machine may have.
    int IndexOf(VideoInput& kit, const std::string& name)
    {
        // A name that is not listed gives -1, which SetupDevice and IsFrameNew both reject.
        for (int i = 0; i < kit.GetDeviceCount(); ++i)
            if (name == kit.GetDeviceName(i))
                return i;
        return -1;
    }
};
} // namespace

TEST_F(VideoInputTest, SyntheticDevicesAreListedAfterTheSystemsOwn)
{
    VideoInput kit;
    const int count = kit.ListDevices();
    // Stops the test here when the list is too short, since count - 2 is used as an index next.
    ASSERT_GE(count, 2);
    EXPECT_STREQ("Test Camera", kit.GetDeviceName(count - 2));
    EXPECT_STREQ("Other Camera", kit.GetDeviceName(count - 1));
    EXPECT_EQ(nullptr, kit.GetDeviceName(count));
    EXPECT_EQ(nullptr, kit.GetDeviceName(-1));
}

TEST_F(VideoInputTest, EnumerationStopsAtTwentyDevices)
{
    // Together with the fixture's two cameras this registers 32, well over the limit whether or
    // not the machine has devices of its own.
    for (int i = 0; i < 30; ++i)
        RegisterSyntheticCamera({ "Extra " + std::to_string(i) });
    VideoInput kit;
    EXPECT_EQ(kVideoInputMaxDevices, kit.ListDevices());
}

TEST_F(VideoInputTest, SetupUsesTheRequestedSizeClampedToTheDevice)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    // In order: no size asked for, a size within the limits, and one above the maximum in both
    // directions.
    const Case cases[] = { { 0, 0, 320, 240 }, { 200, 100, 200, 100 }, { 4000, 3000, 640, 480 } };
    for (const Case& c : cases)
    {
        VideoInput kit;
        kit.ListDevices();
        const int device = IndexOf(kit, "Test Camera");
        ASSERT_TRUE(kit.SetupDevice(device, c.width, c.height));
        EXPECT_EQ(c.expectedWidth, kit.GetWidth(device));
        EXPECT_EQ(c.expectedHeight, kit.GetHeight(device));
        EXPECT_FALSE(kit.SetupDevice(device, c.width, c.height)) << "already set up";
        kit.StopDevice(device);
        EXPECT_EQ(0, kit.GetWidth(device));
        EXPECT_TRUE(kit.SetupDevice(device, c.width, c.height)) << "stopping frees the slot";
    }
}

TEST_F(VideoInputTest, FramesArriveAsRgbaRowsAndADisconnectFailsTheDevice)
{
    VideoInput kit;
    kit.ListDevices();
    const int device = IndexOf(kit, "Test Camera");
    EXPECT_EQ(-1, kit.IsFrameNew(device)) << "not set up";
    // Sixteen columns give each of the eight bars two columns, which keeps the expected positions
    // easy to work out.
    ASSERT_TRUE(kit.SetupDevice(device, 16, 2));
    EXPECT_EQ(1, kit.IsFrameNew(device));
    const int rowBytes = 16 * 4 + 8;
    // The pattern consists of 0 and 255, so a 7 that survives shows that the byte was not written.
    std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * 2, 7);
    EXPECT_FALSE(kit.GetPixels(device, pixels.data(), 16 * 4 - 1));
    ASSERT_TRUE(kit.GetPixels(device, pixels.data(), rowBytes));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(255, pixels[static_cast<size_t>(y * rowBytes + x * 4 + 3)]);
    EXPECT_EQ(7, pixels[16 * 4]) << "the row padding is left alone";
    // The first frame's bars, scrolled by one column: white first, black at the right edge.
    EXPECT_EQ(std::vector<uint8_t>({ 255, 255, 255 }), std::vector<uint8_t>(pixels.begin(), pixels.begin() + 3));
    // The first poll moved the counter to 1, so column 14 falls in bar (14 + 1) * 8 / 16 = 7,
    // black. Column 15 has already wrapped round to white, which is why the check uses 14.
    EXPECT_EQ(std::vector<uint8_t>({ 0, 0, 0 }), std::vector<uint8_t>(pixels.begin() + 14 * 4, pixels.begin() + 14 * 4 + 3));
    // The next frame has moved on.
    const std::vector<uint8_t> first = pixels;
    EXPECT_EQ(1, kit.IsFrameNew(device));
    ASSERT_TRUE(kit.GetPixels(device, pixels.data(), rowBytes));
    // At frame 2 column 0 falls in bar 2 * 8 / 16 = 1, so the first pixel changes from white to
    // yellow.
    EXPECT_NE(first, pixels);

    ASSERT_TRUE(DisconnectSyntheticCamera("Test Camera"));
    EXPECT_EQ(-1, kit.IsFrameNew(device));
    EXPECT_FALSE(DisconnectSyntheticCamera("No Such Camera"));
}

TEST_F(VideoInputTest, ADeviceThatIsSetUpKeepsItsStateAcrossEnumerations)
{
    VideoInput kit;
    kit.ListDevices();
    const int device = IndexOf(kit, "Other Camera");
    ASSERT_TRUE(kit.SetupDevice(device, 100, 50));
    // The registry is unchanged, so the camera should come back at the same index, where its slot
    // is kept. A replaced slot would report width 0 below.
    kit.ListDevices();
    EXPECT_TRUE(kit.IsDeviceSetup(device));
    EXPECT_EQ(100, kit.GetWidth(device));
}
