/*
 * Exercises the buffer lists and the default vertex streams of the device base class through a
 * recording device. The list tests link buffers, made by the device or built on the stack, and
 * read back counts, memory and release calls. The stream tests compare the text of the recorded
 * UpdateBuffer calls, so they pin both when an upload happens and the first two words it carries.
 */
#include "Runtime/GfxDevice/GfxBuffer.h"

#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A buffer that counts the releases of its API resources.
class CountingBuffer : public VertexBuffer
{
public:
    void Release() override { ++releases; }
    int releases = 0;
};

TEST(GfxBufferLists, TheDeviceCountsItsBuffersAndTheMemoryOfUsageZero)
{
    RecordingGfxDevice device;
    VertexBuffer* vertices = device.CreateVertexBuffer();
    IndexBuffer* indices = device.CreateIndexBuffer();
    EXPECT_EQ(kGfxBufferTargetVertex, vertices->target);
    EXPECT_EQ(kGfxBufferTargetIndex, indices->target);
    EXPECT_EQ(2, device.GetBufferCount());
    device.UpdateBuffer(vertices, kGfxBufferModeImmutable, 0, 96, nullptr, 0);
    // Usage 1 keeps these 40 bytes out of the total, so only the 96 of the vertex buffer are
    // counted.
    device.UpdateBuffer(indices, kGfxBufferModeImmutable, 1, 40, nullptr, 0);
    EXPECT_EQ(96, device.GetBufferMemory());
    device.DeleteBuffer(vertices);
    EXPECT_EQ(1, device.GetBufferCount());
    EXPECT_EQ(0, device.GetBufferMemory());
    device.DeleteBuffer(indices);
    device.DeleteBuffer(nullptr);
    EXPECT_EQ(0, device.GetBufferCount());
}

TEST(GfxBufferLists, ALostDeviceReleasesOnlyTheDynamicBuffers)
{
    RecordingGfxDevice device;
    CountingBuffer kinds[3];
    const GfxBufferMode modes[3] = {kGfxBufferModeImmutable, kGfxBufferModeDynamic, kGfxBufferModeStreaming};
    for (int i = 0; i < 3; ++i)
    {
        kinds[i].mode = modes[i];
        device.LinkBufferToList(&kinds[i]);
    }
    device.LinkBufferToList(&kinds[1]);     // relinking keeps it once
    EXPECT_EQ(3, device.GetBufferCount());
    device.ReleaseDynamicBuffers();
    EXPECT_EQ(0, kinds[0].releases);
    EXPECT_EQ(1, kinds[1].releases);
    EXPECT_EQ(1, kinds[2].releases);
    device.ReleaseAllBuffers();
    EXPECT_EQ(1, kinds[0].releases);
    EXPECT_EQ(2, kinds[2].releases);
    // The buffers are destroyed before the device and their destructor does not unlink them, so
    // they have to leave the lists first.
    for (CountingBuffer& buffer : kinds)
        GfxDevice::UnlinkBufferFromList(&buffer);
    GfxDevice::UnlinkBufferFromList(&kinds[0]);     // not linked: left alone
    EXPECT_EQ(0, device.GetBufferCount());
}

TEST(DefaultVertexBuffer, GrowsByPowersOfTwoAndIsReusedWhenLargeEnough)
{
    RecordingGfxDevice device;
    GfxBuffer* colors = device.GetDefaultVertexBuffer(0, 0);
    ASSERT_NE(nullptr, colors);
    EXPECT_EQ(8, colors->size);
    // Five vertices round up to 8, so the same object grows to 8 * 8 = 64 bytes; the 3 asked for
    // next need only 24 and cause no upload.
    EXPECT_EQ(colors, device.GetDefaultVertexBuffer(0, 5));
    EXPECT_EQ(64, colors->size);
    EXPECT_EQ(colors, device.GetDefaultVertexBuffer(0, 3));
    EXPECT_EQ((std::vector<std::string>{"UpdateBuffer(0, 1, 8, 0, FFFFFFFF 00000000)", "UpdateBuffer(0, 1, 64, 0, FFFFFFFF 00000000)"}),
              device.CallsNamed("UpdateBuffer"));
}

TEST(DefaultVertexBuffer, NormalsAndTangentsAreSwappedForBGRAColours)
{
    GraphicsCapsRestorer restorer;
    RecordingGfxDevice device;
    GfxBuffer* frames = device.GetDefaultVertexBuffer(1, 2);
    ASSERT_NE(nullptr, frames);
    EXPECT_NE(device.GetDefaultVertexBuffer(0, 2), frames);
    RecordingGfxDevice swizzling;
    GetGraphicsCaps().needsToSwizzleVertexColors = true;    // after the profile, which clears it
    swizzling.GetDefaultVertexBuffer(1, 1);
    EXPECT_EQ((std::vector<std::string>{"UpdateBuffer(0, 1, 16, 0, 00FF0000 000000FF)", "UpdateBuffer(0, 1, 16, 0, FFFFFFFF 00000000)"}),
              device.CallsNamed("UpdateBuffer"));
    // One vertex this time. Exchanging the red and blue bytes of 00FF0000 gives 000000FF and the
    // reverse, so the two words trade places.
    EXPECT_EQ((std::vector<std::string>{"UpdateBuffer(0, 1, 8, 0, 000000FF 00FF0000)"}), swizzling.CallsNamed("UpdateBuffer"));
    EXPECT_EQ(nullptr, device.GetDefaultVertexBuffer(2, 1));
}
}
