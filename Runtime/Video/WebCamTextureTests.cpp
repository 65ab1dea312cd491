/*
 * Runs webcam textures against synthetic cameras and fake V4L2 nodes to check listing, opening,
 * frames, failures and registered devices. A global environment brings up the object system and
 * the kit once, and the fixture clears the synthetic cameras and lists the devices again around
 * each test, since the kit is shared. The machine may have cameras of its own, so synthetic ones
 * are expected from index systemDevices on. A test that captures calls GrantWebCam before Play,
 * and each BaseVideoTexture::UpdateAll plays the part of one frame.
 */
#include "Runtime/Video/WebCamTexture.h"

#include "External/VideoInput/TestFixtures/FakeV4L2Device.h"
#include "External/VideoInput/VideoInput.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Preload/AsyncOperation.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Video/VideoDeviceRegistry.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// The object model with the engine's own classes, the webcam's among them.
class WebCamEnvironment : public testing::Environment
{
public:
    // The order matters: memory comes up before anything allocates, and the registered
    // initialisations run before the classes are built, as one of them adds the webcam class.
    // CallInitializeClass comes last and creates the kit.
    void SetUp() override
    {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
    }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it.
testing::Environment* const gWebCamEnvironment = testing::AddGlobalTestEnvironment(new WebCamEnvironment);

// Asks for the webcam and answers the request itself, as no user is there to do so. A grant from
// an earlier call still holds, and then there is nothing to ask. The returned operation is
// released because nobody waits on it.
void GrantWebCam()
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    if (manager.HasUserAuthorization(kUserAuthorizationWebCam))
        return;
    AsyncOperation* request = manager.RequestUserAuthorization(kUserAuthorizationWebCam);
    manager.ReplyToUserAuthorizationRequest(true);
    if (request != nullptr)
        request->Release();
}

class WebCamTextureTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        ClearSyntheticCameras();
        std::vector<WebCamDevice> devices;
        GetWebCamDevices(devices, true);
        // Counted after the synthetic cameras are cleared, so it covers the machine's own cameras
        // alone.
        systemDevices = static_cast<int>(devices.size());
    }
    void TearDown() override
    {
        // The textures go before the cameras they may have open. The listing afterwards drops the
        // synthetic names from the kit's shared count, so the next test does not inherit them.
        for (WebCamTexture* texture : made)
            DestroySingleObject(texture);
        ClearSyntheticCameras();
        std::vector<WebCamDevice> devices;
        GetWebCamDevices(devices, true);
        LogCapture::TearDown();
    }

    // How many logged messages hold the text.
    static int Logged(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        // Counts messages and not occurrences: one message that holds the text twice adds 1.
        int count = 0;
        for (const Callback& callback : s_Callbacks)
            count += std::string(callback.message.c_str()).find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // Makes a webcam texture by its class ID, 158, and records it in made, so that TearDown
    // destroys it even when a failed assertion ends the test early.
    WebCamTexture* Make()
    {
        made.push_back(static_cast<WebCamTexture*>(Object::Produce(158, 0, kMemBaseObject, kObjectCreateDefault)));
        return made.back();
    }
    // Registers synthetic cameras and lists them again.
    void Cameras(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            RegisterSyntheticCamera({ name, 64, 48, 640, 480 });
        // Without the refresh the kit would keep its earlier count, and the new cameras would stay
        // unseen whenever that count was above 0.
        std::vector<WebCamDevice> devices;
        GetWebCamDevices(devices, true);
    }

    // Also the index of the first synthetic camera, as those are listed after the machine's own.
    int systemDevices = 0;
    std::vector<WebCamTexture*> made;
};
} // namespace

TEST_F(WebCamTextureTest, IsATextureClassWithItsKit)
{
    EXPECT_TRUE(Object::IsDerivedFromClassID(158, 27));
    EXPECT_TRUE(Object::IsDerivedFromClassID(158, 237));
    EXPECT_NE(nullptr, GetVideoInput());
    WebCamTexture* texture = Make();
    ASSERT_NE(nullptr, texture);
    // No device has been looked up yet, so the index still has the value the constructor gave it.
    EXPECT_EQ(-1, texture->GetDeviceIndex());
    EXPECT_FALSE(texture->IsCapturing());
}

TEST_F(WebCamTextureTest, IdenticalNamesGetGrowingSuffixes)
{
    Cameras({ "Cam", "Cam", "Cam", "Other" });
    std::vector<WebCamDevice> devices;
    GetWebCamDevices(devices, false);
    ASSERT_EQ(static_cast<size_t>(systemDevices + 4), devices.size());
    // The third name is not "Cam 2", because the second suffix is added to "Cam 1", the name that
    // had just been found taken.
    const std::vector<std::string> expected = { "Cam", "Cam 1", "Cam 1 2", "Other" };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i], devices[systemDevices + i].name.c_str());
        EXPECT_EQ(1, devices[systemDevices + i].flags);
    }
}

TEST_F(WebCamTextureTest, ListingEnumeratesAgainOnlyWhenAskedOrEmpty)
{
    Cameras({ "First" });
    // Registered without a new listing. "First" already makes the count at least 1, so the listing
    // without a refresh misses "Late" and the one with a refresh finds it.
    RegisterSyntheticCamera({ "Late" });
    std::vector<WebCamDevice> devices;
    GetWebCamDevices(devices, false);
    EXPECT_EQ(static_cast<size_t>(systemDevices + 1), devices.size());
    GetWebCamDevices(devices, true);
    EXPECT_EQ(static_cast<size_t>(systemDevices + 2), devices.size());
}

TEST_F(WebCamTextureTest, PlayOpensTheNamedDeviceOnceAndPauseKeepsItOpen)
{
    GrantWebCam();
    Cameras({ "Cam", "Cam" });
    WebCamTexture* texture = Make();
    // The second of two equal cameras is reached through its suffixed name, hence the index
    // systemDevices + 1 below.
    texture->SetDevice("Cam 1");
    texture->SetRequestedWidth(32);
    texture->SetRequestedHeight(16);
    // Fails the test for a rate above 0 in StartCapture, so no rate reaches the kit and its value
    // stays 0.
    texture->SetRequestedFPS(-5.0f);
    texture->Play();
    ASSERT_TRUE(texture->IsCapturing());
    EXPECT_TRUE(texture->IsPlaying());
    EXPECT_EQ(systemDevices + 1, texture->GetDeviceIndex());
    EXPECT_EQ(0, GetVideoInput()->GetIdealFramerate(texture->GetDeviceIndex())) << "a rate of 0 or less is not asked for";
    // The synthetic camera takes the requested size as it is, which makes 32 x 16 pixels of 4
    // bytes, or 2048 bytes.
    EXPECT_EQ(32, texture->GetDataWidth());
    EXPECT_EQ(16, texture->GetDataHeight());
    EXPECT_EQ(32 * 16 * 4, texture->GetRuntimeMemorySize());
    texture->Play();   // a second play keeps the one open device
    EXPECT_TRUE(GetVideoInput()->IsDeviceSetup(systemDevices + 1));
    // Pausing clears the playing flag alone. The device stays open, so the Play that follows
    // resumes without a new start.
    texture->Pause();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_TRUE(texture->IsCapturing());
    texture->Play();
    EXPECT_TRUE(texture->IsPlaying());

    BaseVideoTexture::UpdateAll();
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(texture->GetPixels(pixels));
    ASSERT_EQ(static_cast<size_t>(32 * 16 * 4), pixels.size());
    // Byte 3 is the alpha of the first pixel, which shows that the kit fills it as opaque.
    EXPECT_EQ(255, pixels[3]);

    texture->Stop();
    EXPECT_FALSE(texture->IsCapturing());
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_EQ(0, texture->GetDataWidth());
    EXPECT_FALSE(GetVideoInput()->IsDeviceSetup(systemDevices + 1));
    EXPECT_FALSE(texture->GetPixels(pixels));
    // One message, as the read made while capturing succeeded and only the one after Stop was
    // refused.
    EXPECT_EQ(1, Logged("Cannot get pixels when webcam is not running"));
}

TEST_F(WebCamTextureTest, StartFailuresLogTheirReasonAndLeaveItStopped)
{
    GrantWebCam();
    WebCamTexture* missing = Make();
    missing->SetDevice("Missing");
    // The lookup returns -1, so Play leaves before the base class marks the texture as playing,
    // and both flags stay false.
    missing->Play();
    EXPECT_FALSE(missing->IsCapturing());
    EXPECT_FALSE(missing->IsPlaying());
    EXPECT_EQ(1, Logged("Cannot find webcam device Missing."));
    // An empty name takes the first device there is, so this message can be provoked only on a
    // machine without a camera of its own.
    if (systemDevices == 0)
    {
        WebCamTexture* none = Make();
        none->Play();
        EXPECT_FALSE(none->IsCapturing());
        EXPECT_EQ(1, Logged("No available webcams are found. Either there is no webcam connected, or they are all in use "
                            "by other applications (like Skype)."));
    }
}

TEST_F(WebCamTextureTest, AnUnpluggedCameraLogsOnceAndStops)
{
    GrantWebCam();
    Cameras({ "Cam" });
    WebCamTexture* texture = Make();
    texture->SetDevice("Cam");
    texture->SetRequestedFPS(29.97f);
    texture->Play();
    ASSERT_TRUE(texture->IsCapturing());
    // The requested 29.97 reaches the kit as a whole number with its fraction cut off, not rounded
    // to 30.
    EXPECT_EQ(29, GetVideoInput()->GetIdealFramerate(texture->GetDeviceIndex()));
    ASSERT_TRUE(DisconnectSyntheticCamera("Cam"));
    // The first update meets the failure, logs it and stops the texture. The second finds it
    // stopped and adds nothing, so the count below stays at 1.
    BaseVideoTexture::UpdateAll();
    BaseVideoTexture::UpdateAll();
    EXPECT_EQ(1, Logged("Error capturing camera feed. Maybe the camera has been disconnected?"));
    EXPECT_FALSE(texture->IsCapturing());
    EXPECT_FALSE(texture->IsPlaying());
}

// Each test runs in a process of its own, so nothing has granted the webcam here.
// A grant lasts as long as the process: the refusal is seen in a process of its own, where no
// earlier test has granted the camera.
TEST_F(WebCamTextureTest, WithoutTheUsersGrantNothingStarts)
{
    // In this style GoogleTest runs the test binary afresh for the child instead of only forking,
    // so a grant made earlier in the parent does not carry over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, as a failed expectation inside it would not reach
    // the parent. It exits with 0 only when the texture neither captures nor plays and the refusal
    // was logged once.
    EXPECT_EXIT(
        {
            Cameras({ "Cam" });
            WebCamTexture* texture = Make();
            texture->Play();
            const bool refused = !texture->IsCapturing() && !texture->IsPlaying() &&
                                 Logged("Cannot use web cam, since the user has not authorized this!") == 1;
            std::exit(refused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

namespace
{
// The system's video nodes as the fake device layer serves them, while the test runs.
struct FakeSystemNodes
{
    FakeSystemNodes() { SetV4L2DeviceOpener(&FakeV4L2Device::Open); }
    // Undoes the setup even when a failed assertion leaves the test early. A local of the test
    // body is destroyed before the fixture's TearDown runs, so the listing there sees the
    // machine's own nodes again.
    ~FakeSystemNodes()
    {
        SetV4L2DeviceOpener(nullptr);
        FakeV4L2Node::Nodes().clear();
    }
    // The node is shared between the fake layer's table and the caller, so a test can go on to
    // deliver frames, unplug it or read its open count. It offers UYVY unless the test replaces
    // the formats before the device is opened.
    std::shared_ptr<FakeV4L2Node> Add(const std::string& path, const char* card, uint32_t capabilities)
    {
        std::shared_ptr<FakeV4L2Node> node(new FakeV4L2Node());
        node->card = card;
        node->capabilities = capabilities;
        node->formats = { V4L2_PIX_FMT_UYVY };
        FakeV4L2Node::Nodes()[path] = node;
        return node;
    }
};

// The factory the registry test uses. It sets "Pattern" whatever name it was registered under, so
// a texture that came from here can be told by its device name.
WebCamTexture* MadeForSynthetic()
{
    WebCamTexture* texture = static_cast<WebCamTexture*>(Object::Produce(158, 0, kMemBaseObject, kObjectCreateDefault));
    texture->SetDevice("Pattern");
    return texture;
}
}

// A system camera streams through the kernel's video interface: its frames, converted from the
// device's pixel format, become the texture's pixels.
TEST_F(WebCamTextureTest, ASystemCamerasFramesBecomeTheTexturesPixels)
{
    FakeSystemNodes nodes;
    std::shared_ptr<FakeV4L2Node> node = nodes.Add("/dev/video0", "Desk Camera", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING);
    // The compressed format is offered first, but the frames delivered below are UYVY, so the
    // capture has to settle on the second.
    node->formats = { V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_UYVY };
    GrantWebCam();
    // Adds no synthetic camera; the call is there for its refresh, which makes the kit find the
    // fake node.
    Cameras({});

    WebCamTexture* texture = Make();
    texture->SetDevice("Desk Camera");
    texture->SetRequestedWidth(2);
    texture->SetRequestedHeight(2);
    texture->Play();
    ASSERT_TRUE(texture->IsCapturing());
    // Index 0 and not systemDevices, because the fake nodes have taken the place of the machine's
    // own since that count was made.
    EXPECT_EQ(0, texture->GetDeviceIndex());
    ASSERT_EQ(2, texture->GetDataWidth());
    ASSERT_EQ(2, texture->GetDataHeight());

    BaseVideoTexture::UpdateAll();
    EXPECT_FALSE(texture->DidUpdateThisFrame()) << "no frame has finished yet";
    // Black then white on each row, neutral chroma.
    ASSERT_TRUE(node->Deliver({ 128, 16, 128, 235, 128, 16, 128, 235 }));
    BaseVideoTexture::UpdateAll();
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(texture->GetPixels(pixels));
    // UYVY packs two pixels into four bytes as U, Y0, V, Y1. In 128, 16, 128, 235 the chroma is
    // neutral, luma 16 becomes 0, 0, 0 and luma 235 becomes 255, 255, 255, each with an alpha of
    // 255. Two such groups make the four pixels, 16 bytes in all.
    EXPECT_EQ((std::vector<uint8_t>{ 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255 }), pixels);

    // A frame cut short is not shown: the texture keeps the last good one.
    ASSERT_TRUE(node->Deliver({ 128, 235, 128, 235 }));
    // The frame brought 4 bytes where 2 x 2 pixels of UYVY take 8. The kit cannot convert it, so
    // Update skips the upload and the frame-arrived flag stays clear.
    BaseVideoTexture::UpdateAll();
    EXPECT_FALSE(texture->DidUpdateThisFrame());
    std::vector<uint8_t> kept;
    ASSERT_TRUE(texture->GetPixels(kept));
    EXPECT_EQ(pixels, kept);

    node->unplugged = true;
    BaseVideoTexture::UpdateAll();
    EXPECT_FALSE(texture->IsCapturing());
    EXPECT_EQ(1, Logged("Error capturing camera feed. Maybe the camera has been disconnected?"));
    // The node has been closed as well: Update calls Stop on a failure, and that releases the
    // device in the kit.
    EXPECT_EQ(0, node->openCount);
}

// Two cameras of one model (each with the metadata node such cameras add, which captures
// nothing): both are listed, the second with a suffix, the first is the default, and each
// texture shows its own camera's frames.
TEST_F(WebCamTextureTest, TwoSystemCamerasOfOneNameCaptureAtOnceEachWithItsFrames)
{
    FakeSystemNodes nodes;
    const uint32_t capture = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::shared_ptr<FakeV4L2Node> first = nodes.Add("/dev/video0", "Desk Camera", capture);
    nodes.Add("/dev/video1", "Desk Camera", V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING);
    std::shared_ptr<FakeV4L2Node> second = nodes.Add("/dev/video2", "Desk Camera", capture);
    nodes.Add("/dev/video3", "Desk Camera", V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING);
    GrantWebCam();
    std::vector<WebCamDevice> devices;
    GetWebCamDevices(devices, true);
    // Two of the four nodes are listed, as the metadata ones lack V4L2_CAP_VIDEO_CAPTURE. They
    // take no index either, so /dev/video2 gets index 1.
    ASSERT_EQ(2u, devices.size());
    EXPECT_EQ("Desk Camera", std::string(devices[0].name.c_str()));
    EXPECT_EQ("Desk Camera 1", std::string(devices[1].name.c_str()));
    EXPECT_EQ(0, FindWebCamDevice(""));

    // This texture keeps its empty device name and so opens the first camera, while the other asks
    // for the suffixed name.
    WebCamTexture* left = Make();
    WebCamTexture* right = Make();
    right->SetDevice("Desk Camera 1");
    for (WebCamTexture* texture : { left, right })
    {
        texture->SetRequestedWidth(2);
        texture->SetRequestedHeight(2);
        texture->Play();
        ASSERT_TRUE(texture->IsCapturing());
    }
    EXPECT_EQ(0, left->GetDeviceIndex());
    EXPECT_EQ(1, right->GetDeviceIndex());
    // One open on each node proves that the second texture reached the second camera and did not
    // open the first one again.
    EXPECT_EQ(1, first->openCount);
    EXPECT_EQ(1, second->openCount);
    // Two UYVY rows each, neutral chroma: luma 16 is black, 235 white.
    ASSERT_TRUE(first->Deliver({ 128, 16, 128, 16, 128, 16, 128, 16 }));
    ASSERT_TRUE(second->Deliver({ 128, 235, 128, 235, 128, 235, 128, 235 }));
    BaseVideoTexture::UpdateAll();
    std::vector<uint8_t> leftPixels, rightPixels;
    ASSERT_TRUE(left->GetPixels(leftPixels));
    ASSERT_TRUE(right->GetPixels(rightPixels));
    const std::vector<uint8_t> black = { 0, 0, 0, 255 }, white = { 255, 255, 255, 255 };
    // Pixel n takes bytes 4n to 4n + 3, so the last one, pixel 3, is bytes 12 to 15. The streamed
    // number tells which pixel differs when a check fails.
    for (int pixel = 0; pixel < 4; ++pixel)
    {
        EXPECT_EQ(black, std::vector<uint8_t>(leftPixels.begin() + pixel * 4, leftPixels.begin() + pixel * 4 + 4)) << pixel;
        EXPECT_EQ(white, std::vector<uint8_t>(rightPixels.begin() + pixel * 4, rightPixels.begin() + pixel * 4 + 4)) << pixel;
    }

    // Unplugging one stops its texture only.
    second->unplugged = true;
    BaseVideoTexture::UpdateAll();
    EXPECT_TRUE(left->IsCapturing());
    EXPECT_FALSE(right->IsCapturing());
    // The failed camera was closed by its own texture's update. The other stays open until the
    // explicit Stop below, so neither texture closes the other's device.
    EXPECT_EQ(0, second->openCount);
    left->Stop();
    EXPECT_EQ(0, first->openCount);
}

// Registered video devices follow the capture devices in what scripts list, once each (not when
// a capture device has the name), flagged by their mark; a texture made for one of their names
// comes from its factory.
TEST_F(WebCamTextureTest, RegisteredVideoDevicesFollowTheCaptureDevicesAndMakeTheirTextures)
{
    // Shares its name with a device registered below. The capture entry has to win in the list,
    // which its flag shows: 1, where the registered record's unset mark would give 0.
    Cameras({ "Pattern" });
    RegisterVideoDevice("Marked", true, &MadeForSynthetic);
    RegisterVideoDevice("Pattern", false, &MadeForSynthetic);
    RegisterVideoDevice("Plain", false, &MadeForSynthetic);
    // The registry is static and outlives the test, so a destructor clears it on every way out, a
    // failed assertion included.
    struct Unregister
    {
        ~Unregister() { UnregisterVideoDevices(); }
    } unregister;
    std::vector<WebCamDevice> devices;
    GetScriptWebCamDevices(devices);
    // Three entries are added: "Pattern" from the capture devices, then "Marked" and "Plain". The
    // registered "Pattern" is left out.
    ASSERT_EQ(size_t(systemDevices + 3), devices.size());
    const WebCamDevice* added = devices.data() + systemDevices;
    EXPECT_EQ("Pattern", std::string(added[0].name.c_str()));
    EXPECT_EQ(1, added[0].flags);
    EXPECT_EQ("Marked", std::string(added[1].name.c_str()));
    EXPECT_EQ(1, added[1].flags);
    EXPECT_EQ("Plain", std::string(added[2].name.c_str()));
    EXPECT_EQ(0, added[2].flags);

    EXPECT_TRUE(IsRegisteredVideoDevice("Plain"));
    // Names have to match exactly, so a different case or a trailing space finds nothing.
    EXPECT_FALSE(IsRegisteredVideoDevice("plain"));
    EXPECT_FALSE(IsRegisteredVideoDevice("Plain "));
    WebCamTexture* fromFactory = CreateWebCamTextureForDevice("Plain");
    ASSERT_NE(nullptr, fromFactory);
    // Textures not made through Make are added by hand, or TearDown would not destroy them.
    made.push_back(fromFactory);
    // "Plain" was asked for and "Pattern" came back, which only the factory sets, so the texture
    // was not made on the ordinary path.
    EXPECT_EQ("Pattern", std::string(fromFactory->GetDevice().c_str()));
    WebCamTexture* plain = CreateWebCamTextureForDevice("Other");
    ASSERT_NE(nullptr, plain);
    made.push_back(plain);
    // An unregistered name gives an ordinary webcam texture, and the name asked for is not carried
    // over to it.
    EXPECT_TRUE(plain->GetDevice().empty());
}
