/*
 * Tests the screenshot path from request to PNG file, and the read-back beneath it. The first
 * fixture replaces the read-back with a pattern whose colours encode position and capture number,
 * so a decoded file shows where each pixel came from. The second fixture keeps the default
 * read-back and swaps the graphics device instead, including one behind a render thread. Both
 * install a small fixed screen, and both must undo their global settings afterwards, since the
 * read-back, screen manager and device are shared by the whole process.
 */
#include "Runtime/Misc/Screenshot.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The sides differ so that swapped axes show up, and they are small enough for the expected
// indices to be worked out by hand.
class FixedScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 4; }
    int GetHeight() const override { return 3; }
};

// Counts captures and also supplies the blue channel, which tells the tiles of a super-sized image
// apart.
int gReadbacks = 0;

// Pixel (x, y) of the screen is (x * 10, y * 10, reads, 255), row 0 at the bottom.
bool PatternReadback(int, int, int width, int height, ImageReference& target)
{
    ++gReadbacks;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* pixel = target.GetImageData() + y * target.GetRowBytes() + x * 4;
            pixel[0] = static_cast<uint8_t>(x * 10);
            pixel[1] = static_cast<uint8_t>(y * 10);
            // Wraps at 256 captures, so blue identifies a capture only in tests with fewer; the
            // test that makes 256 checks the count instead.
            pixel[2] = static_cast<uint8_t>(gReadbacks);
            pixel[3] = 255;
        }
    return true;
}

bool FailingReadback(int, int, int, int, ImageReference&) { return false; }

struct DecodedPNG
{
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    std::vector<uint8_t> rgb;   // top row first
};

DecodedPNG ReadPNG(const std::string& path)
{
    DecodedPNG decoded;
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return decoded;
    // Read before the format is overwritten below, because afterwards the file's own alpha flag is
    // lost. A file with alpha counts as not ok.
    decoded.ok = (image.format & PNG_FORMAT_FLAG_ALPHA) == 0;
    image.format = PNG_FORMAT_RGB;
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    // The earlier verdict stands last in the condition so that the read always runs, which also
    // lets libpng release its state. Row stride 0 means tightly packed rows.
    decoded.ok = png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) != 0 && decoded.ok;
    decoded.width = image.width;
    decoded.height = image.height;
    return decoded;
}

class ScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the X characters in place.
        char folder[] = "/tmp/screenshotsXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_Folder = folder;
        SetScreenManager(new FixedScreen());
        SetScreenReadback(&PatternReadback);
        // The tests expect exact totals and capture numbers, so each must start counting from
        // zero.
        gReadbacks = 0;
    }
    void TearDown() override
    {
        SetScreenReadback(nullptr);
        DestroyScreenManager();
        std::system(("rm -rf '" + m_Folder + "'").c_str());
    }
    std::string m_Folder;
};
}

TEST_F(ScreenshotTest, APlainCaptureIsA24BitPNGWithTheTopRowFirst)
{
    const std::string path = m_Folder + "/shot.png";
    QueueScreenshot(path.c_str(), 1);
    EXPECT_TRUE(IsScreenshotPending());
    CaptureScreenshotAtEndOfFrame();
    EXPECT_FALSE(IsScreenshotPending());
    const DecodedPNG png = ReadPNG(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 4u);
    EXPECT_EQ(png.height, 3u);
    EXPECT_EQ(png.rgb[0], 0);       // top left: x 0, screen row 2
    EXPECT_EQ(png.rgb[1], 20);
    // Index (2 * 4 + 3) * 3 is row 2, column 3 of the file: x 3 gives red 30, and screen row 0
    // gives green 0.
    EXPECT_EQ(png.rgb[(2 * 4 + 3) * 3], 30);    // bottom right
    EXPECT_EQ(png.rgb[(2 * 4 + 3) * 3 + 1], 0);
}

TEST_F(ScreenshotTest, SuperSizeInterleavesFactorSquaredCaptures)
{
    const std::string path = m_Folder + "/big.png";
    QueueScreenshot(path.c_str(), 2);
    CaptureScreenshotAtEndOfFrame();
    EXPECT_EQ(gReadbacks, 4);
    const DecodedPNG png = ReadPNG(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 8u);
    EXPECT_EQ(png.height, 6u);
    // The bottom-left 2 x 2 block holds the four captures of screen pixel (0, 0).
    const size_t bottom = 5 * 8 * 3, above = 4 * 8 * 3;
    // Row 5 is the file's lowest, and offset 2 is blue. Captures run along x first and then y, so
    // numbers 1 and 2 lie side by side at the bottom with 3 and 4 above them.
    EXPECT_EQ(png.rgb[bottom + 2], 1);
    EXPECT_EQ(png.rgb[bottom + 3 + 2], 2);
    EXPECT_EQ(png.rgb[above + 2], 3);
    EXPECT_EQ(png.rgb[above + 3 + 2], 4);
}

TEST_F(ScreenshotTest, FactorsAreClampedAndTheLastRequestWins)
{
    const std::string first = m_Folder + "/first.png", second = m_Folder + "/second.png";
    // -5 is clamped to 0 and 40 to 16, so the file is 4 * 16 = 64 pixels wide and takes 16 * 16 =
    // 256 captures.
    QueueScreenshot(first.c_str(), -5);
    QueueScreenshot(second.c_str(), 40);
    CaptureScreenshotAtEndOfFrame();
    EXPECT_NE(access(first.c_str(), F_OK), 0);
    const DecodedPNG png = ReadPNG(second);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 64u);
    EXPECT_EQ(gReadbacks, 256);
}

TEST_F(ScreenshotTest, FailuresWriteNothingAndClearTheRequest)
{
    SetScreenReadback(&FailingReadback);
    const std::string path = m_Folder + "/none.png";
    QueueScreenshot(path.c_str(), 0);
    CaptureScreenshotAtEndOfFrame();
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_NE(access(path.c_str(), F_OK), 0);

    SetScreenReadback(&PatternReadback);
    Image image(4, 3, kTexFormatRGBA32);
    PatternReadback(0, 0, 4, 3, image);
    const std::string target = m_Folder + "/target";
    const std::string link = m_Folder + "/link.png";
    // The link's target does not exist, so a check that followed the link would find nothing
    // there. The store must notice the link itself and must not create the target.
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_FALSE(StoreScreenshot(image, link.c_str()));
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    EXPECT_FALSE(StoreScreenshot(image, m_Folder.c_str()));
    struct stat status = {};
    EXPECT_EQ(stat(m_Folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The same image is stored at an ordinary path, which shows that the refusals above came from
    // the paths and not from the image.
    EXPECT_TRUE(StoreScreenshot(image, (m_Folder + "/ok.png").c_str()));
}

namespace
{
// A device whose back buffer is one colour; it records the rectangle it was asked for.
class SolidBackBufferDevice : public GfxNullDevice
{
public:
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override
    {
        asked = {left, bottom, width, height};
        // Lets the render-thread test see where the capture ran.
        askedOnMainThread = Thread::CurrentThreadIsMainThread();
        for (int i = 0; i < width * height; ++i)
        {
            rgba32[i * 4 + 0] = 9;
            rgba32[i * 4 + 1] = 8;
            rgba32[i * 4 + 2] = 7;
            rgba32[i * 4 + 3] = 255;
        }
        return true;
    }
    std::vector<int> asked;
    bool askedOnMainThread = false;
};

class DeviceReadbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenManager(new FixedScreen());
        SetScreenReadback(nullptr);
    }
    void TearDown() override
    {
        // A device local to a test body is already gone by now, so the global pointer must not
        // keep referring to it.
        SetGfxDevice(nullptr);
        DestroyScreenManager();
    }
};
}

TEST_F(DeviceReadbackTest, TheDefaultReadBackCapturesThroughTheCurrentDevice)
{
    SolidBackBufferDevice device;
    SetGfxDevice(&device);
    Image* image = CaptureScreenshotImage(1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((std::vector<int>{0, 0, 4, 3}), device.asked);
    // Row 2, column 3 is the final pixel of the 4 x 3 image, so the capture filled the whole of
    // it.
    const uint8_t* last = image->GetImageData() + 2 * image->GetRowBytes() + 3 * 4;
    EXPECT_EQ(9, last[0]);
    EXPECT_EQ(7, last[2]);
    delete image;
}

TEST_F(DeviceReadbackTest, TheNullDeviceAndNoDeviceGiveNoScreenshot)
{
    GfxNullDevice device;
    SetGfxDevice(&device);
    EXPECT_EQ(CaptureScreenshotImage(1), nullptr);
    // Factor 2 takes the tiled path, which has to give up at its first failed read as well.
    EXPECT_EQ(CaptureScreenshotImage(2), nullptr);
    SetGfxDevice(nullptr);
    EXPECT_EQ(CaptureScreenshotImage(1), nullptr);
}

TEST_F(DeviceReadbackTest, WithARenderThreadTheCaptureRunsThereAndComesBack)
{
    // Allocated on the heap because it is handed to the client device; the test deletes only the
    // client, so the recorded values are read before that.
    SolidBackBufferDevice* device = TOLVA_NEW(SolidBackBufferDevice, kMemGfxDevice)();
    GfxDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    SetGfxDevice(client);
    Image* image = CaptureScreenshotImage(1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ((std::vector<int>{0, 0, 4, 3}), device->asked);
    EXPECT_FALSE(device->askedOnMainThread);
    EXPECT_EQ(8, image->GetImageData()[1]);
    delete image;
    SetGfxDevice(nullptr);
    TOLVA_DELETE(client, kMemGfxDevice);
    // The threading mode is global too and would otherwise carry over into later tests.
    SetGfxThreadingMode(kGfxThreadingModeDirect);
}
