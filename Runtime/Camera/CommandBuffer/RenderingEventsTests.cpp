// The command-buffer lists of rendering events: references held per entry, removal of every
// occurrence, copies of an owner's lists and the refused null buffer.

#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Create hands each buffer over with one reference, which the fixture keeps until TearDown. An
// expected count is therefore 1 plus the number of list entries naming that buffer.
class RenderingEventsTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        first = RenderingCommandBuffer::Create();
        second = RenderingCommandBuffer::Create();
    }
    void TearDown() override
    {
        first->Release();
        second->Release();
        LogCapture::TearDown();
    }
    // Flattens an event's list into raw pointers, so the tests compare buffers by identity and
    // order. It takes no references and leaves the counts under test alone.
    static std::vector<RenderingCommandBuffer*> List(const RenderingEvents& events, int event)
    {
        const RenderingEvents::BufferList& list = events.GetCommandBuffers(event);
        return std::vector<RenderingCommandBuffer*>(list.begin(), list.end());
    }

    RenderingCommandBuffer* first = nullptr;
    RenderingCommandBuffer* second = nullptr;
};

TEST_F(RenderingEventsTest, EachEntryHoldsAReferenceAndRemovalDropsEveryOccurrence)
{
    RenderingEvents events(kRenderCameraEventCount);
    events.AddCommandBuffer(kAfterEverything, first, "Camera");
    events.AddCommandBuffer(kAfterEverything, second, "Camera");
    events.AddCommandBuffer(kAfterEverything, first, "Camera");
    events.AddCommandBuffer(kBeforeSkybox, first, "Camera");
    // One reference from the fixture, two from the entries at kAfterEverything and one from
    // kBeforeSkybox make 4. The total on the next line is also 4, but it counts entries over both
    // events: three for first and one for second.
    EXPECT_EQ(4, first->GetRefCount());
    EXPECT_EQ(4, events.GetCommandBufferCount());

    // Both occurrences at this event go in one call, so the count falls from 4 to 2. The entry at
    // kBeforeSkybox stays, because removal is limited to the event given.
    events.RemoveCommandBuffer(kAfterEverything, first);
    EXPECT_EQ((std::vector<RenderingCommandBuffer*>{second}), List(events, kAfterEverything));
    EXPECT_EQ((std::vector<RenderingCommandBuffer*>{first}), List(events, kBeforeSkybox));
    EXPECT_EQ(2, first->GetRefCount());

    events.RemoveAllCommandBuffers();
    EXPECT_EQ(0, events.GetCommandBufferCount());
    EXPECT_EQ(1, first->GetRefCount());
    EXPECT_EQ(1, second->GetRefCount());
}

TEST_F(RenderingEventsTest, RemovingOneEventsBuffersLeavesTheOtherEvents)
{
    RenderingEvents events(kRenderLightEventCount);
    events.AddCommandBuffer(kBeforeShadowMap, first, "Light");
    events.AddCommandBuffer(kBeforeShadowMap, second, "Light");
    events.AddCommandBuffer(kAfterScreenspaceMask, second, "Light");
    // Each buffer loses the one reference its kBeforeShadowMap entry held: first falls from 2 to
    // 1, and second from 3 to 2, since its kAfterScreenspaceMask entry survives.
    events.RemoveCommandBuffers(kBeforeShadowMap);
    EXPECT_TRUE(List(events, kBeforeShadowMap).empty());
    EXPECT_EQ((std::vector<RenderingCommandBuffer*>{second}), List(events, kAfterScreenspaceMask));
    EXPECT_EQ(1, first->GetRefCount());
    EXPECT_EQ(2, second->GetRefCount());
    events.RemoveAllCommandBuffers();
}

TEST_F(RenderingEventsTest, ANullBufferIsRefusedWithTheOwnersName)
{
    RenderingEvents events(kRenderLightEventCount);
    events.AddCommandBuffer(kAfterShadowMap, nullptr, "Light");
    // The refused buffer leaves no empty entry behind, and the error text is built from the owner
    // name passed as the third argument.
    EXPECT_EQ(0, events.GetCommandBufferCount());
    EXPECT_EQ((std::vector<std::string>{"A null command buffer was passed to Light.AddCommandBuffer"}), Errors());
}

TEST_F(RenderingEventsTest, ACopyHoldsFreshCopiesOfEveryBufferInTheSameOrder)
{
    RenderingEvents events(kRenderCameraEventCount);
    // One recorded command gives first a size that differs from the empty second, so the size
    // checks below also tell whether the copies kept their order.
    first->SetGlobalFloat(5, 1.0f);
    events.AddCommandBuffer(kBeforeForwardAlpha, first, "Camera");
    events.AddCommandBuffer(kBeforeForwardAlpha, second, "Camera");
    RenderingEvents copy(events);
    EXPECT_EQ(kRenderCameraEventCount, copy.GetEventCount());
    const std::vector<RenderingCommandBuffer*> copied = List(copy, kBeforeForwardAlpha);
    ASSERT_EQ(2u, copied.size());
    EXPECT_NE(first, copied[0]);
    EXPECT_NE(second, copied[1]);
    EXPECT_EQ(first->GetSizeInBytes(), copied[0]->GetSizeInBytes());
    EXPECT_EQ(0u, copied[1]->GetSizeInBytes());
    // Still the fixture's reference plus the original list's entry: the copy made its own buffers
    // and did not add a reference to this one.
    EXPECT_EQ(2, first->GetRefCount());
    copy.RemoveAllCommandBuffers();
    events.RemoveAllCommandBuffers();
}

TEST_F(RenderingEventsTest, OnlyIndicesOfTheOwnersEventsAreValid)
{
    const RenderingEvents camera(kRenderCameraEventCount);
    const RenderingEvents light(kRenderLightEventCount);
    struct Case { int event; bool camera, light; };
    // The cases sit on both edges of each range: 3 is the last valid light event and 4 the first
    // beyond it, while 22 and 23 are the same pair for the camera.
    const Case cases[] = {{-1, false, false}, {0, true, true}, {3, true, true}, {4, true, false}, {22, true, false}, {23, false, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.camera, camera.IsValidEvent(c.event)) << c.event;
        EXPECT_EQ(c.light, light.IsValidEvent(c.event)) << c.event;
    }
}
}
