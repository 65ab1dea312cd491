// The firing-change stamp an animator keeps its "no events, no behaviours" answers with: every
// change of a clip's events moves it, so that no animator keeps an answer its clips no longer give.

#include "Runtime/Animation/Clips/FiringChangeStamp.h"

#include "Runtime/Animation/TestFixtures/AnimationClipTest.h"

#include <functional>

namespace
{
AnimationEvent StampEvent(float time)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = "OnStamp";
    return event;
}

struct StampCase
{
    const char* name;
    std::function<void(AnimationClip&)> edit;
};
} // namespace

TEST(FiringChangeStamp, EveryMoveGivesAStampNotSeenBeforeAndNeverZero)
{
    const uint32_t first = GetFiringChangeStamp();
    MoveFiringChangeStamp();
    const uint32_t second = GetFiringChangeStamp();
    MoveFiringChangeStamp();
    const uint32_t third = GetFiringChangeStamp();
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_NE(first, third);
    for (uint32_t stamp : {first, second, third})
        EXPECT_NE(0u, stamp);
}

TEST_F(AnimationClipTest, EveryChangeOfAClipsEventsMovesTheFiringChangeStamp)
{
    const StampCase cases[] = {
        {"an added event", [](AnimationClip& clip) { clip.AddEvent(StampEvent(0.5f)); }},
        {"replaced events", [](AnimationClip& clip) { const AnimationEvent e = StampEvent(0.25f); clip.SetEvents(&e, 1); }},
        {"events emptied", [](AnimationClip& clip) { clip.SetEvents(nullptr, 0); }},
        {"a load", [](AnimationClip& clip) { clip.AwakeFromLoad(kDefaultAwakeFromLoad); }},
    };
    for (const StampCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip& clip = MakeClip();
        clip.AddEvent(StampEvent(1.0f));
        const uint32_t before = GetFiringChangeStamp();
        c.edit(clip);
        EXPECT_NE(before, GetFiringChangeStamp());
    }
}
