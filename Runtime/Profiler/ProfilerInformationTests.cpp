#include "Runtime/Profiler/ProfilerInformation.h"

#include <gtest/gtest.h>

TEST(ProfilerInformation, NativeMarkerHasNoFlags)
{
    static const ProfilerInformation marker("Animation.AddClip [Triggers RebuildInternalState]", kProfilerAnimation, true);
    EXPECT_EQ(kProfilerAnimation, marker.group);
    EXPECT_EQ(0, marker.flags);
    EXPECT_TRUE(marker.warning);
}

TEST(ProfilerInformation, StringMarkerNamesItsOwnCopy)
{
    TolvaStr name = "CommandBuffer.Render";
    ProfilerInformationString original(name, kProfilerRender);
    name[0] = 'X';
    EXPECT_STREQ("CommandBuffer.Render", original.Get()->name);

    ProfilerInformationString copy(original);
    EXPECT_STREQ("CommandBuffer.Render", copy.Get()->name);
    EXPECT_NE(original.Get()->name, copy.Get()->name);
    ProfilerInformationString assigned(TolvaStr("Other"), kProfilerGUI, true);
    assigned = original;
    EXPECT_NE(original.Get()->name, assigned.Get()->name);
    EXPECT_STREQ("CommandBuffer.Render", assigned.Get()->name);
    EXPECT_EQ(kProfilerRender, assigned.Get()->group);
}
