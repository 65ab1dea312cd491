#include "Runtime/Animation/Animator/AnimatorScratchList.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct ReuseTag;
struct NestTag;
}

// The second frame gets the first frame's list back emptied, its room kept: filling it to the
// same size again allocates nothing.
TEST(AnimatorScratchList, AFrameAfterTheFirstTakesTheListTheFirstGrew)
{
    const int* data = nullptr;
    size_t capacity = 0;
    {
        AnimatorScratchList<ReuseTag, int> first;
        for (int i = 0; i < 100; ++i)
            first.Get().push_back(i);
        data = first.Get().data();
        capacity = first.Get().capacity();
    }
    AnimatorScratchList<ReuseTag, int> second;
    EXPECT_TRUE(second.Get().empty());
    EXPECT_EQ(capacity, second.Get().capacity());
    second.Get().assign(100, 7);
    EXPECT_EQ(data, second.Get().data());
}

// An update inside another (a script's Animator.Update during a pass) and an update on another
// thread each get a list of their own: the outer list keeps what it holds.
TEST(AnimatorScratchList, AnUpdateInsideAnotherOrOnAnotherThreadLeavesTheListInUse)
{
    AnimatorScratchList<NestTag, int> outer;
    outer.Get().assign({1, 2, 3});
    {
        AnimatorScratchList<NestTag, int> inner;
        EXPECT_TRUE(inner.Get().empty());
        inner.Get().push_back(9);
    }
    bool emptyThere = false;
    std::thread([&emptyThere] {
        AnimatorScratchList<NestTag, int> list;
        emptyThere = list.Get().empty();
        list.Get().push_back(5);
    }).join();
    EXPECT_TRUE(emptyThere);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), outer.Get());
    // After the inner update the next one at its depth takes the inner list, emptied.
    AnimatorScratchList<NestTag, int> next;
    EXPECT_TRUE(next.Get().empty());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), outer.Get());
}
