#include "Runtime/Camera/DepthOrderedCameras.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
// One step on the list: 'i' joins with a depth, 'r' leaves, 'd' dies, 'c' changes its depth in
// place (the camera's current depth, which later walks read, becomes the step's depth).
struct CameraStep
{
    char action;
    int id;
    float depth;
};

struct CameraOrderCase
{
    const char* name;
    std::vector<CameraStep> steps;
    std::vector<int> expected;  // worked by hand from "before the first live camera of greater depth"
    bool sorted;
};

const float kNaNDepth = std::nanf("");

std::vector<int> RunCameraSteps(const CameraOrderCase& c, DepthOrderedCameras& cameras)
{
    std::map<int, float> current;
    std::map<int, bool> dead;
    const DepthOrderedCameras::DepthOf depthOf = [&](int id, float& depth) {
        if (dead[id])
            return false;
        depth = current[id];
        return true;
    };
    for (const CameraStep& step : c.steps)
    {
        switch (step.action)
        {
            case 'i': current[step.id] = step.depth; dead[step.id] = false; cameras.Insert(step.id, step.depth, depthOf); break;
            case 'r': cameras.Remove(step.id); break;
            case 'd': dead[step.id] = true; cameras.MarkDead(step.id); break;
            case 'c': current[step.id] = step.depth; cameras.DepthChangedInPlace(step.id, step.depth); break;
        }
    }
    return {cameras.GetList().begin(), cameras.GetList().end()};
}

TEST(DepthOrderedCamerasTest, JoiningAndLeavingInEveryOrderKeepsDepthThenJoiningOrder)
{
    const std::vector<CameraStep> five = {{'i', 1, 0}, {'i', 2, 0}, {'i', 3, -1}, {'i', 4, 5}, {'i', 5, 0}};   // 3 1 2 5 4
    auto with = [&five](std::vector<CameraStep> more) {
        std::vector<CameraStep> steps = five;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    const CameraOrderCase cases[] = {
        {"five", five, {3, 1, 2, 5, 4}, true},
        {"first leaves", with({{'r', 3, 0}}), {1, 2, 5, 4}, true},
        {"middle leaves", with({{'r', 2, 0}}), {3, 1, 5, 4}, true},
        {"last leaves", with({{'r', 4, 0}}), {3, 1, 2, 5}, true},
        {"leaving twice", with({{'r', 2, 0}, {'r', 2, 0}}), {3, 1, 5, 4}, true},
        {"all leave", with({{'r', 1, 0}, {'r', 2, 0}, {'r', 3, 0}, {'r', 4, 0}, {'r', 5, 0}}), {}, true},
        {"rejoins behind its equals", with({{'r', 1, 0}, {'i', 1, 0}}), {3, 2, 5, 1, 4}, true},
        {"rejoins at a new depth", with({{'r', 4, 0}, {'i', 4, -2}}), {4, 3, 1, 2, 5}, true},
        {"joining twice lists once", with({{'i', 2, 7}}), {3, 1, 2, 5, 4}, true},
        {"a leaver's neighbours take new joiners", with({{'r', 2, 0}, {'i', 6, 0}, {'i', 7, 4}}), {3, 1, 5, 6, 7, 4}, true},
        {"after the greatest", with({{'i', 6, 9}}), {3, 1, 2, 5, 4, 6}, true},
        {"before the least", with({{'i', 6, -9}}), {6, 3, 1, 2, 5, 4}, true},
        // a NaN depth compares greater than none: it joins last and never stops another
        {"NaN joins last", with({{'i', 6, kNaNDepth}, {'i', 7, 1}}), {3, 1, 2, 5, 7, 4, 6}, true},
        // a dead camera keeps its place and is passed over
        {"dead is passed over", with({{'d', 4, 0}, {'i', 6, 7}}), {3, 1, 2, 5, 4, 6}, true},
        {"dead then leaves", with({{'d', 4, 0}, {'r', 4, 0}, {'i', 6, 7}}), {3, 1, 2, 5, 6}, true},
        // a depth set in place keeps the place; later joiners compare with the current depths
        {"unchanged depth in place", with({{'c', 1, 0}, {'i', 6, 0}}), {3, 1, 2, 5, 6, 4}, true},
        {"changed depth in place", with({{'c', 3, 8}, {'i', 6, 0}}), {6, 3, 1, 2, 5, 4}, false},
        {"changed then all leave", with({{'c', 3, 8}, {'r', 1, 0}, {'r', 2, 0}, {'r', 3, 0}, {'r', 4, 0}, {'r', 5, 0}, {'i', 6, 1}, {'i', 7, 0}}),
         {7, 6}, true},
        {"changed, dead skipped by the walk", with({{'c', 3, 8}, {'d', 3, 0}, {'i', 6, 0}}), {3, 1, 2, 5, 6, 4}, false},
    };
    for (const CameraOrderCase& c : cases)
    {
        DepthOrderedCameras cameras;
        EXPECT_EQ(c.expected, RunCameraSteps(c, cameras)) << c.name;
        EXPECT_EQ(c.sorted, cameras.IsSorted()) << c.name;
        for (int id : c.expected)
            EXPECT_TRUE(cameras.Contains(id)) << c.name << " " << id;
    }
}

TEST(DepthOrderedCamerasTest, RemovingReportsWhetherTheCameraWasListed)
{
    DepthOrderedCameras cameras;
    const DepthOrderedCameras::DepthOf none = [](int, float&) { return false; };
    cameras.Insert(1, 0, none);
    EXPECT_FALSE(cameras.Remove(2));
    EXPECT_TRUE(cameras.Remove(1));
    EXPECT_FALSE(cameras.Remove(1));
    EXPECT_FALSE(cameras.Contains(1));
}
}
