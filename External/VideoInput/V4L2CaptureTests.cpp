#include "External/VideoInput/V4L2Capture.h"

#include "External/VideoInput/TestFixtures/FakeV4L2Device.h"
#include "External/VideoInput/VideoInput.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

namespace
{
typedef std::vector<uint8_t> Bytes;

// Fake device nodes in place of the system's; each test makes the nodes it needs.
class V4L2CaptureTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        FakeV4L2Node::Nodes().clear();
        SetV4L2DeviceOpener(&FakeV4L2Device::Open);
    }
    void TearDown() override
    {
        SetV4L2DeviceOpener(nullptr);
        FakeV4L2Node::Nodes().clear();
        LogCapture::TearDown();
    }
    FakeV4L2Node& AddNode(const std::string& path)
    {
        std::shared_ptr<FakeV4L2Node>& node = FakeV4L2Node::Nodes()[path];
        node.reset(new FakeV4L2Node());
        return *node;
    }
    // A grey frame of the node's size in its current (grey) format, every byte the value.
    static Bytes GreyFrame(const FakeV4L2Node& node, uint8_t value)
    {
        return Bytes(node.format.sizeimage, value);
    }
    bool ErrorLogged(const std::string& part) const
    {
        for (const std::string& error : Errors())
            if (error.find(part) != std::string::npos)
                return true;
        return false;
    }
};
} // namespace

// Of the convertible formats the device offers at the same size, the first in the order of
// preference.
TEST_F(V4L2CaptureTest, NegotiatesThePreferredConvertibleFormat)
{
    struct Case
    {
        std::vector<uint32_t> offered;
        uint32_t expected;          // 0: none can be converted
    };
    const Case cases[] = {
        { { V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_RGB24 }, V4L2_PIX_FMT_RGB24 },
        { { V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV }, V4L2_PIX_FMT_YUYV },
        { { V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_NV12 }, V4L2_PIX_FMT_NV12 },
        { { V4L2_PIX_FMT_MJPEG }, V4L2_PIX_FMT_MJPEG },
        { { V4L2_PIX_FMT_H264 }, 0 },
    };
    for (const Case& c : cases)
    {
        FakeV4L2Node& node = AddNode("/dev/video0");
        node.formats = c.offered;
        V4L2Capture capture;
        EXPECT_EQ(c.expected != 0, capture.Open("/dev/video0", 0, 0, 0));
        EXPECT_EQ(c.expected, capture.GetLayout().pixelFormat);
        if (c.expected == 0)
        {
            EXPECT_TRUE(ErrorLogged("offers no pixel format that can be converted"));
            EXPECT_EQ(0, node.openCount) << "a failed open leaves nothing open";
        }
        else
            EXPECT_EQ(c.expected, node.format.pixelformat);
    }
}

// A format the driver grants nearer the wanted size wins over a preferred one it grants smaller.
TEST_F(V4L2CaptureTest, NegotiatesTheFormatNearestTheWantedSize)
{
    struct Case
    {
        int width, height;
        uint32_t expected;
    };
    const Case cases[] = {
        { 1280, 720, V4L2_PIX_FMT_MJPEG },
        { 640, 480, V4L2_PIX_FMT_YUYV },
        { 800, 600, V4L2_PIX_FMT_MJPEG },
        { 0, 0, V4L2_PIX_FMT_YUYV },
    };
    for (const Case& c : cases)
    {
        FakeV4L2Node& node = AddNode("/dev/video0");
        node.formats = { V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV };
        node.formatMaxSizes[V4L2_PIX_FMT_YUYV] = { 640, 480 };
        node.formatMaxSizes[V4L2_PIX_FMT_MJPEG] = { 1280, 720 };
        V4L2Capture capture;
        ASSERT_TRUE(capture.Open("/dev/video0", c.width, c.height, 0));
        EXPECT_EQ(c.expected, capture.GetLayout().pixelFormat) << c.width << "x" << c.height;
        EXPECT_EQ(c.expected, node.format.pixelformat);
    }
}

// The size the driver grants, with its line length, is the capture's; no request keeps the
// device's own size; the frame rate is asked for only when one is given.
TEST_F(V4L2CaptureTest, TakesTheGrantedSizeAndAsksForTheFrameRate)
{
    struct Case
    {
        int width, height, framesPerSecond;
        int grantedWidth, grantedHeight;
        uint32_t rateDenominator;
    };
    const Case cases[] = {
        { 0, 0, 0, 320, 240, 30 },
        { 160, 120, 15, 160, 120, 15 },
        { 1280, 720, 60, 640, 480, 60 },
    };
    for (const Case& c : cases)
    {
        FakeV4L2Node& node = AddNode("/dev/video0");
        node.linePadding = 16;
        V4L2Capture capture;
        ASSERT_TRUE(capture.Open("/dev/video0", c.width, c.height, c.framesPerSecond));
        EXPECT_EQ(c.grantedWidth, capture.GetLayout().width);
        EXPECT_EQ(c.grantedHeight, capture.GetLayout().height);
        EXPECT_EQ(c.grantedWidth * 2 + 16, capture.GetLayout().bytesPerLine);
        EXPECT_EQ(1u, node.timeperframe.numerator);
        EXPECT_EQ(c.rateDenominator, node.timeperframe.denominator);
    }
}

// Streaming: every buffer is queued at the start; a finished frame is reported once and converted;
// of several finished frames the newest is kept and the older buffer goes back to the driver.
TEST_F(V4L2CaptureTest, StreamsTheNewestFrame)
{
    FakeV4L2Node& node = AddNode("/dev/video0");
    node.formats = { V4L2_PIX_FMT_GREY };
    V4L2Capture capture;
    ASSERT_TRUE(capture.Open("/dev/video0", 4, 2, 0));
    EXPECT_TRUE(node.streaming);
    EXPECT_EQ(4u, node.queued.size());
    EXPECT_EQ(4, node.mappedCount);
    EXPECT_EQ(0, capture.Poll());

    ASSERT_TRUE(node.Deliver(GreyFrame(node, 40)));
    EXPECT_EQ(1, capture.Poll());
    Bytes rgba(4 * 2 * 4, 0);
    ASSERT_TRUE(capture.CopyFrame(rgba.data(), 16));
    EXPECT_EQ(40, rgba[0]);
    EXPECT_EQ(255, rgba[3]);
    EXPECT_EQ(0, capture.Poll()) << "a copied frame is not new again";

    ASSERT_TRUE(node.Deliver(GreyFrame(node, 50)));
    ASSERT_TRUE(node.Deliver(GreyFrame(node, 60)));
    EXPECT_EQ(1, capture.Poll());
    EXPECT_EQ(3u, node.queued.size()) << "only the newest frame's buffer is held";
    ASSERT_TRUE(capture.CopyFrame(rgba.data(), 16));
    EXPECT_EQ(60, rgba[4 * 7]);

    // A frame the driver marks as damaged is handed back unseen.
    ASSERT_TRUE(node.Deliver(GreyFrame(node, 70), V4L2_BUF_FLAG_ERROR));
    EXPECT_EQ(0, capture.Poll());
    EXPECT_EQ(3u, node.queued.size());

    capture.Close();
    EXPECT_FALSE(node.streaming);
    EXPECT_EQ(0, node.mappedCount);
    EXPECT_TRUE(node.buffers.empty()) << "the buffers are given back";
    EXPECT_EQ(0, node.openCount);
    EXPECT_EQ(-1, capture.Poll());
}

// A frame shorter than its layout is refused with an error; an unplugged device fails the poll
// and is closed; a driver that grants a single buffer cannot stream.
TEST_F(V4L2CaptureTest, DeviceFaultsAreReported)
{
    FakeV4L2Node& node = AddNode("/dev/video0");
    V4L2Capture capture;
    ASSERT_TRUE(capture.Open("/dev/video0", 0, 0, 0));
    ASSERT_TRUE(node.Deliver(Bytes(node.format.sizeimage - 1, 1)));
    EXPECT_EQ(1, capture.Poll());
    Bytes rgba(320 * 240 * 4, 0);
    EXPECT_FALSE(capture.CopyFrame(rgba.data(), 320 * 4));
    EXPECT_TRUE(ErrorLogged("does not fit"));

    node.unplugged = true;
    EXPECT_EQ(-1, capture.Poll());
    EXPECT_TRUE(ErrorLogged("taking a frame failed for /dev/video0"));
    EXPECT_FALSE(capture.IsOpen());
    EXPECT_EQ(0, node.openCount);
    EXPECT_EQ(0, node.mappedCount);

    FakeV4L2Node& single = AddNode("/dev/video1");
    single.grantedBuffers = 1;
    EXPECT_FALSE(capture.Open("/dev/video1", 0, 0, 0));
    EXPECT_EQ(0, single.openCount);
    EXPECT_FALSE(capture.Open("/dev/video9", 0, 0, 0));
    EXPECT_TRUE(ErrorLogged("cannot open /dev/video9"));
}

// The kit lists the system's capture nodes by card name, opens them through the stream and hands
// out converted frames until the camera goes away.
TEST_F(V4L2CaptureTest, TheKitCapturesFromSystemDevices)
{
    ClearSyntheticCameras();
    FakeV4L2Node& camera = AddNode("/dev/video0");
    camera.card = "Desk Camera";
    camera.formats = { V4L2_PIX_FMT_YUYV };
    FakeV4L2Node& metadata = AddNode("/dev/video1");
    metadata.capabilities = V4L2_CAP_META_CAPTURE;

    VideoInput kit;
    ASSERT_EQ(1, kit.ListDevices()) << "a node that does not capture video is not listed";
    EXPECT_STREQ("Desk Camera", kit.GetDeviceName(0));
    kit.SetIdealFramerate(0, 25);
    ASSERT_TRUE(kit.SetupDevice(0, 2, 2));
    EXPECT_EQ(25u, camera.timeperframe.denominator);
    EXPECT_EQ(2, kit.GetWidth(0));
    EXPECT_EQ(2, kit.GetHeight(0));
    EXPECT_FALSE(kit.SetupDevice(0, 2, 2)) << "a set-up device refuses a second setup";

    EXPECT_EQ(0, kit.IsFrameNew(0));
    // White then black on the first row, neutral chroma; the second row the same.
    const Bytes frame = { 235, 128, 16, 128, 235, 128, 16, 128 };
    ASSERT_TRUE(camera.Deliver(frame));
    EXPECT_EQ(1, kit.IsFrameNew(0));
    Bytes rgba(2 * 2 * 4, 0);
    ASSERT_TRUE(kit.GetPixels(0, rgba.data(), 8));
    EXPECT_EQ(Bytes({ 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255 }), rgba);

    camera.unplugged = true;
    EXPECT_EQ(-1, kit.IsFrameNew(0));
    kit.StopDevice(0);
    EXPECT_EQ(0, camera.openCount);
    EXPECT_FALSE(kit.IsDeviceSetup(0));
}
