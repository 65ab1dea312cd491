// The video texture base, through the webcam texture (its one kind in this area): the image
// buffer, the YUV 4:2:0 conversion into it and the list walks.

#include "Runtime/Video/WebCamTexture.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
class VideoTextureTest : public LogCapture
{
protected:
    void TearDown() override
    {
        for (WebCamTexture* texture : m_Made)
        {
            texture->MainThreadCleanup();
            DestroySingleObject(texture);
        }
        LogCapture::TearDown();
    }
    WebCamTexture* Make()
    {
        m_Made.push_back(static_cast<WebCamTexture*>(Object::Produce(158, 0, kMemBaseObject, kObjectCreateDefault)));
        return m_Made.back();
    }
    static size_t Logged(const char* text)
    {
        size_t count = 0;
        for (const Callback& callback : s_Callbacks)
            count += std::strstr(callback.message.c_str(), text) != nullptr ? 1 : 0;
        return count;
    }
    // Red, green and blue of the buffer pixel at (x, row) counted from the buffer's first row.
    static std::vector<int> RGB(const BaseVideoTexture& texture, int x, int row)
    {
        const uint8_t* pixel = reinterpret_cast<const uint8_t*>(texture.GetImageBuffer() + size_t(row) * size_t(texture.GetDataWidth()) + size_t(x));
        return {pixel[1], pixel[2], pixel[3]};
    }

    std::vector<WebCamTexture*> m_Made;
};

typedef std::vector<int> Color;

TEST_F(VideoTextureTest, FreshBufferIsOpaqueBlackOfTheAskedSize)
{
    WebCamTexture* texture = Make();
    EXPECT_EQ(16, texture->GetDataWidth());
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    texture->InitVideoMemory(6, 3);
    ASSERT_NE(nullptr, texture->GetImageBuffer());
    EXPECT_EQ(6, texture->GetDataWidth());
    EXPECT_EQ(3, texture->GetDataHeight());
    EXPECT_EQ(6 * 3 * 4, texture->GetRuntimeMemorySize());
    for (int i = 0; i < 18; ++i)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(texture->GetImageBuffer() + i);
        EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 0}), std::vector<uint8_t>(bytes, bytes + 4)) << i;
    }
    EXPECT_TRUE(texture->DidUpdateThisFrame());
}

TEST_F(VideoTextureTest, YUVFrameConvertsBottomUpByTheStudioRangeTables)
{
    // Expected colours worked with python3 from the tables (298 x Y - 4768 >> 8 and so on).
    const uint8_t y[] = {16, 81, 145, 235, 50, 100, 150, 200};
    const uint8_t u[] = {100, 160};
    const uint8_t v[] = {150, 110};
    WebCamTexture* texture = Make();
    texture->InitVideoMemory(4, 2);
    texture->ConvertYUVToImageBuffer(YUVFrame{y, u, v, 4, 2, 4, 2, 0, 0, 1});
    EXPECT_EQ((Color{35, 0, 0}), RGB(*texture, 0, 1));
    EXPECT_EQ((Color{110, 68, 19}), RGB(*texture, 1, 1));
    EXPECT_EQ((Color{121, 152, 215}), RGB(*texture, 2, 1));
    EXPECT_EQ((Color{225, 255, 255}), RGB(*texture, 3, 1));
    EXPECT_EQ((Color{74, 32, 0}), RGB(*texture, 0, 0));
    EXPECT_EQ((Color{132, 90, 41}), RGB(*texture, 1, 0));
    EXPECT_EQ((Color{126, 157, 220}), RGB(*texture, 2, 0));
    EXPECT_EQ((Color{185, 216, 255}), RGB(*texture, 3, 0));
    // Alpha stays.
    EXPECT_EQ(255, reinterpret_cast<const uint8_t*>(texture->GetImageBuffer())[0]);
}

TEST_F(VideoTextureTest, PictureOffsetInsideTheCodedFrameConvertsOnlyThePicture)
{
    // A 16 x 8 coded frame whose 4 x 2 picture sits at (8, 4): the same picture as above, the
    // rest of the planes another colour.
    std::vector<uint8_t> y(16 * 8, 235), u(8 * 4, 16), v(8 * 4, 240);
    const uint8_t picture[] = {16, 81, 145, 235, 50, 100, 150, 200};
    for (int row = 0; row < 2; ++row)
        std::memcpy(&y[size_t(4 + row) * 16 + 8], picture + row * 4, 4);
    u[2 * 8 + 4] = 100;
    u[2 * 8 + 5] = 160;
    v[2 * 8 + 4] = 150;
    v[2 * 8 + 5] = 110;
    WebCamTexture* texture = Make();
    texture->InitVideoMemory(4, 2);
    texture->ConvertYUVToImageBuffer(YUVFrame{y.data(), u.data(), v.data(), 4, 2, 16, 8, 8, 4, 1});
    EXPECT_EQ((Color{35, 0, 0}), RGB(*texture, 0, 1));
    EXPECT_EQ((Color{225, 255, 255}), RGB(*texture, 3, 1));
    EXPECT_EQ((Color{185, 216, 255}), RGB(*texture, 3, 0));
}

TEST_F(VideoTextureTest, OddPictureSizeConvertsItsLastRowAndColumnWithinTheBuffer)
{
    // 3 x 3: Y = 60 + 40 x row + 10 x column; chroma 2 x 2 (python3 from the tables).
    std::vector<uint8_t> y(9);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            y[size_t(row * 3 + column)] = uint8_t(60 + 40 * row + 10 * column);
    const uint8_t u[] = {110, 140, 90, 170};
    const uint8_t v[] = {130, 100, 160, 120};
    WebCamTexture* texture = Make();
    texture->InitVideoMemory(3, 3);
    texture->ConvertYUVToImageBuffer(YUVFrame{y.data(), u, v, 3, 3, 3, 2, 0, 0, 1});
    EXPECT_EQ((Color{54, 56, 15}), RGB(*texture, 0, 2));
    EXPECT_EQ((Color{29, 92, 98}), RGB(*texture, 2, 2));
    EXPECT_EQ((Color{112, 114, 73}), RGB(*texture, 1, 1));
    EXPECT_EQ((Color{76, 139, 145}), RGB(*texture, 2, 1));
    EXPECT_EQ((Color{195, 133, 67}), RGB(*texture, 0, 0));
    EXPECT_EQ((Color{154, 157, 252}), RGB(*texture, 2, 0));
}

TEST_F(VideoTextureTest, PictureLargerThanTheBufferIsCutToIt)
{
    std::vector<uint8_t> y(8 * 8, 235), u(4 * 4, 128), v(4 * 4, 128);
    WebCamTexture* texture = Make();
    texture->InitVideoMemory(2, 2);
    texture->ConvertYUVToImageBuffer(YUVFrame{y.data(), u.data(), v.data(), 8, 8, 8, 4, 0, 0, 1});
    EXPECT_EQ((Color{254, 254, 254}), RGB(*texture, 1, 0));
}

TEST_F(VideoTextureTest, SizesThatOverflowTheBufferAreRefusedWithTheirError)
{
    WebCamTexture* texture = Make();
    texture->InitVideoMemory(1, INT_MAX);
    EXPECT_EQ(1u, Logged("integer overflow in addition"));
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
    texture->InitVideoMemory(100000, 100000);
    texture->InitVideoMemory(30000, 30000);   // fits 32 bits in pixels, not in bytes
    EXPECT_EQ(2u, Logged("integer overflow in multiplication"));
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
}

TEST_F(VideoTextureTest, NonPowerOfTwoSizeWarnsWithoutHardwareSupportAndStillMakesTheBuffer)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int npot = caps.npot;
    caps.npot = 0;
    WebCamTexture* texture = Make();
    texture->InitVideoMemory(100, 60);
    texture->InitVideoMemory(64, 32);
    caps.npot = npot;
    EXPECT_EQ(1u, Logged("Warning! Video texture requires non-power-of-two-textures support in hardware."));
    EXPECT_NE(nullptr, texture->GetImageBuffer());
}

// The destructor of a texture prepared for deletion may run on the deletion thread while the main
// thread makes video textures: it leaves the list of live textures to the main thread (the thread
// sanitizer reports the race otherwise).
TEST_F(VideoTextureTest, TheDestructorOfAPreparedTextureLeavesTheListToTheMainThread)
{
    BaseVideoTexture* gone = static_cast<BaseVideoTexture*>(Object::Produce(158, 0, kMemBaseObject, kObjectCreateDefault));
    AcquireObjectCreationLock();
    PrepareObjectForDeletion(gone);
    ReleaseObjectCreationLock();
    std::thread deletion([gone] { DeleteObjectMemory(gone); });
    for (int i = 0; i < 64; ++i)
        Make()->BaseVideoTexture::Play();
    deletion.join();
    BaseVideoTexture::PauseAll();
    for (WebCamTexture* texture : m_Made)
        EXPECT_FALSE(texture->IsPlaying());
}

// A movie texture read from a file on a loading thread is made there while the main thread walks
// the list of live textures every frame (the thread sanitizer reports the race, or the walk a
// half-made texture, otherwise): it joins the list at its awake on the main thread.
TEST_F(VideoTextureTest, ATextureMadeOnALoadingThreadJoinsTheListAtItsAwake)
{
    WebCamTexture* loaded = nullptr;
    std::thread loading([&loaded] {
        loaded = static_cast<WebCamTexture*>(Object::Produce(158, 0, kMemBaseObject, kObjectCreateFromLoadingThread));
    });
    for (int i = 0; i < 256; ++i)
        BaseVideoTexture::PauseAll();
    loading.join();
    ASSERT_NE(nullptr, loaded);
    m_Made.push_back(loaded);
    loaded->BaseVideoTexture::Play();
    BaseVideoTexture::PauseAll();
    EXPECT_TRUE(loaded->IsPlaying()) << "listed before its awake";
    loaded->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    BaseVideoTexture::PauseAll();
    EXPECT_FALSE(loaded->IsPlaying()) << "not listed after its awake";
}

TEST_F(VideoTextureTest, PauseAllPausesEveryLiveTexture)
{
    WebCamTexture* first = Make();
    WebCamTexture* second = Make();
    first->BaseVideoTexture::Play();
    second->BaseVideoTexture::Play();
    first->MainThreadCleanup();
    BaseVideoTexture::PauseAll();
    EXPECT_TRUE(first->IsPlaying()) << "gone from the list";
    EXPECT_FALSE(second->IsPlaying());
}
}
