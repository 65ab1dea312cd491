#include "Runtime/Animation/Animator/AnimatorRecorder.h"

#include "Runtime/Animation/TestFixtures/SmallControllerPlayableTest.h"
#include "Runtime/kinetra/AvatarConstant.h"
#include "Runtime/kinetra/ControllerMemory.h"
#include "Runtime/kinetra/CopyBlob.h"

#include <gtest/gtest.h>

namespace
{
// A frame is told apart by its avatar memory's pivot weight.
kinetra::AvatarMemory Tagged(float tag)
{
    kinetra::AvatarMemory memory;
    memory.m_PivotWeight = tag;
    return memory;
}

class AvatarPlaybackTest : public LogCapture
{
protected:
    AvatarPlayback playback;

    // Frames tagged 1, 2, ... each delta after the one before.
    void Record(int count, float delta, int firstTag = 1)
    {
        for (int i = 0; i < count; ++i)
            playback.RecordFrame(delta, Tagged(float(firstTag + i)), nullptr);
    }
    float SeekTag(float time)
    {
        const AvatarPlayback::RecordedFrame* frame = playback.Seek(time);
        return frame != nullptr ? frame->m_AvatarMemory->m_PivotWeight : -1.0f;
    }
};

// Rings keep their last frames (the oldest time the first kept one's), no limit keeps all; a seek
// before the first kept frame gives that frame, past the last the last.
TEST_F(AvatarPlaybackTest, TheKeptFramesAndTheirTimes)
{
    struct Case { int capacity; int frames; float delta; float start; float stop; float seekEarly, early; float seekLate, late; };
    const Case cases[] = {
        {2, 3, 0.1f, 0.1f, 0.2f, 0.0f, 2.0f, 7.0f, 3.0f},         // the last two of three
        {0, 40, 0.5f, 0.0f, 19.5f, 0.2f, 1.0f, 100.0f, 40.0f},    // without a limit
        {3, 10, 1.0f, 7.0f, 9.0f, 7.5f, 8.0f, 8.0f, 9.0f},        // wrapped round three times
    };
    for (const Case& c : cases)
    {
        playback.StartRecording(c.capacity);
        Record(c.frames, c.delta);
        EXPECT_FLOAT_EQ(c.start, playback.GetStartTime()) << c.capacity;
        EXPECT_FLOAT_EQ(c.stop, playback.GetStopTime()) << c.capacity;
        EXPECT_EQ(c.early, SeekTag(c.seekEarly)) << c.capacity;
        EXPECT_EQ(c.late, SeekTag(c.seekLate)) << c.capacity;
    }
}

TEST_F(AvatarPlaybackTest, ASeekTakesTheFrameAtOrBeforeTheTime)
{
    playback.StartRecording(0);
    Record(5, 0.25f);
    struct Case { float time; float tag; };
    const Case cases[] = {{0.0f, 1.0f}, {0.3f, 2.0f}, {0.5f, 3.0f}, {0.99f, 4.0f}, {1.0f, 5.0f}, {-2.0f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(c.tag, SeekTag(c.time)) << c.time;
}

TEST_F(AvatarPlaybackTest, RecordingBeforeItStartedWarnsAndKeepsNothing)
{
    Record(2, 0.1f);
    EXPECT_EQ(2u, ConsoleLinesContaining("Could not record Animator. Frame allocation has failed."));
    EXPECT_EQ(nullptr, playback.Seek(0.0f));
    EXPECT_EQ(-1.0f, playback.GetStopTime());
}

TEST_F(AvatarPlaybackTest, TooManyFramesAreCutToTenThousand)
{
    playback.StartRecording(20000);
    EXPECT_EQ(1u, ConsoleLinesContaining("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated."));
    Record(10001, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, playback.GetStartTime());     // the first frame went
    EXPECT_FLOAT_EQ(10000.0f, playback.GetStopTime());
}

TEST_F(AvatarPlaybackTest, StartingAgainDropsTheFrames)
{
    playback.StartRecording(0);
    Record(3, 0.1f);
    playback.StartRecording(0);
    EXPECT_EQ(nullptr, playback.Seek(0.0f));
    Record(1, 0.1f, 9);
    EXPECT_EQ(9.0f, SeekTag(0.0f));
}

// Nothing can be had from it.
class FailingAllocator : public kinetra::RuntimeAllocator
{
public:
    void*   Allocate(size_t, size_t) override  { return nullptr; }
    void    Deallocate(void*) override          {}
};

class ControllerMemoryHandOverTest : public SmallControllerPlayableTest
{
protected:
    static const uint32_t kBlend = 0x20;    // the small controller's float parameter

    float Blend() const
    {
        float value = -1.0f;
        playable.GetFloat(kBlend, value);
        return value;
    }
    // The playable's memory as a recorder keeps it.
    kinetra::ControllerMemory* Record(size_t& size)
    {
        return kinetra::CopyBlob(*playable.GetMemory(), recording, &size);
    }

    kinetra::BlobAllocator recording;
    kinetra::HeapRuntimeAllocator heap;
};

TEST_F(ControllerMemoryHandOverTest, TheMemoryBecomesOneBlockWithItsValues)
{
    playable.SetFloat(kBlend, 0.75f);
    ASSERT_TRUE(playable.CopyMemoryTo(heap));
    EXPECT_GT(playable.GetMemorySize(), sizeof(kinetra::ControllerMemory));
    EXPECT_EQ(0.75f, Blend());
    EXPECT_EQ(kParameterMatchType, playable.SetFloat(kBlend, 0.5f));
    EXPECT_EQ(0.5f, Blend());
}

TEST_F(ControllerMemoryHandOverTest, ARecordedMemoryComesBackForPlayback)
{
    playable.SetFloat(kBlend, 0.75f);
    ASSERT_TRUE(playable.CopyMemoryTo(heap));
    size_t size = 0;
    const kinetra::ControllerMemory* recorded = Record(size);
    ASSERT_NE(nullptr, recorded);
    playable.SetFloat(kBlend, 0.1f);
    ASSERT_TRUE(playable.EnterPlayback(*recorded, size, heap));
    EXPECT_EQ(0.75f, Blend());
    EXPECT_TRUE(playable.GetMemory()->m_InPlayback);
}

// The larger block is had before the present memory goes: when it cannot be, the memory stays
// whole and nothing is restored.
TEST_F(ControllerMemoryHandOverTest, ARestoreThatCannotHaveItsBlockKeepsTheMemory)
{
    playable.SetFloat(kBlend, 0.75f);
    size_t size = 0;
    const kinetra::ControllerMemory* recorded = Record(size);
    ASSERT_NE(nullptr, recorded);
    playable.SetFloat(kBlend, 0.1f);
    FailingAllocator failing;
    EXPECT_FALSE(playable.EnterPlayback(*recorded, size, failing));
    EXPECT_EQ(0.1f, Blend());
    EXPECT_FALSE(playable.GetMemory()->m_InPlayback);
    EXPECT_EQ(0u, playable.GetMemorySize());
}

TEST_F(ControllerMemoryHandOverTest, AMemoryOfAnotherShapeIsRefused)
{
    size_t size = 0;
    kinetra::ControllerMemory* recorded = Record(size);
    ASSERT_NE(nullptr, recorded);
    recorded->m_StateMachineCount = 2;
    EXPECT_FALSE(playable.EnterPlayback(*recorded, size, heap));
    EXPECT_FALSE(playable.GetMemory()->m_InPlayback);
}
} // namespace
