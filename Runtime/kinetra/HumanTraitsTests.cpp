/*
 * Checks the body model's tables against hand-written rows and against each other, then the two
 * functions that change data. Sample rows pin the numbering itself, while loops over all muscles
 * and hand values prove that forward and reverse lookups agree, which samples alone could not. The
 * mass and hand tests build their own small objects, so no test depends on another.
 */
#include "Runtime/kinetra/Human.h"
#include "Runtime/kinetra/HumanTraits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kinetra;

namespace
{
TEST(HumanTraits, MusclesOfBoneAxes)
{
    // Rows of the body model's muscle table: bone, axis (0 = X, the twist), muscle, its name.
    const struct { uint32_t bone, axis; int32_t muscle; const char* name; } cases[] = {
        {7, 0, 2, "Spine Twist Left-Right"}, {7, 2, 0, "Spine Front-Back"}, {1, 1, 19, "Left Upper Leg In-Out"},
        {3, 2, 21, "Left Lower Leg Stretch"}, {3, 1, -1, nullptr}, {11, 2, 34, "Left Shoulder Down-Up"},
        {11, 0, -1, nullptr}, {14, 0, 47, "Right Arm Twist In-Out"}, {18, 1, 51, "Right Hand In-Out"},
        {20, 2, 33, "Right Toes Up-Down"}, {23, 2, 16, "Jaw Close"}, {21, 1, 13, "Left Eye In-Out"},
        {0, 0, -1, nullptr}, {0, 1, -1, nullptr}, {0, 2, -1, nullptr}, {24, 0, -1, nullptr}, {7, 3, -1, nullptr},
        {uint32_t(-1), 0, -1, nullptr},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.muscle, GetMuscleFromBone(c.bone, c.axis)) << c.bone << " " << c.axis;
        // Rows without a name are those expecting -1, which must not be used as an index into the
        // name or bone tables.
        if (c.name != nullptr)
        {
            EXPECT_STREQ(c.name, GetMuscleName(c.muscle));
            EXPECT_EQ(int32_t(c.bone), GetBoneFromMuscle(c.muscle));
        }
    }
    EXPECT_EQ(-1, GetBoneFromMuscle(52));
    // Every muscle belongs to exactly one bone axis, and the two tables agree.
    std::set<std::string> names;
    for (uint32_t m = 0; m < kMuscleCount; ++m)
    {
        names.insert(GetMuscleName(int(m)));
        // Should this be -1, the cast below makes it a huge bone number, GetMuscleFromBone rejects
        // it and the count stays 0, so the test fails without reading outside a table.
        const int32_t bone = GetBoneFromMuscle(m);
        int axes = 0;
        for (uint32_t a = 0; a < 3; ++a)
            axes += GetMuscleFromBone(uint32_t(bone), a) == int32_t(m);
        EXPECT_EQ(1, axes) << m;
    }
    // A set drops duplicates, so 52 entries mean that no two muscles share a name.
    EXPECT_EQ(52u, names.size());
    EXPECT_STREQ("Right Hand In-Out", GetMuscleName(51));
}

TEST(HumanTraits, BonesFingersGoalsAndTranslationBones)
{
    EXPECT_STREQ("Hips", GetHumanBoneName(0));
    EXPECT_STREQ("RightShoulder", GetHumanBoneName(12));
    EXPECT_STREQ("Jaw", GetHumanBoneName(23));
    int required = 0;
    // Runs two past the last bone, so 24 and 25 must add nothing: 8 bones from Hips to Spine,
    // Head, and 6 arm and hand bones make 15.
    for (uint32_t b = 0; b < 26; ++b)
        required += IsRequiredHumanBone(b);
    EXPECT_EQ(15, required);
    for (uint32_t b : {0u, 7u, 10u, 13u, 18u})
        EXPECT_TRUE(IsRequiredHumanBone(b)) << b;
    for (uint32_t b : {8u, 9u, 11u, 12u, 19u, 21u, 23u, 24u})
        EXPECT_FALSE(IsRequiredHumanBone(b)) << b;
    EXPECT_STREQ("Little", GetFingerName(4));
    EXPECT_STREQ("Intermediate", GetPhalanxName(1));
    EXPECT_STREQ("3 Stretched", GetFingerDoFName(3));
    // Bone 12 on Y is Little Proximal: value 1 plus 4 x 4 gives 17. The -1 rows use the thumb,
    // whose offset is 0, on axes that have no value.
    const struct { int bone, axis, dof; } fingers[] = {{3, 1, 5}, {4, 2, 6}, {14, 2, 19}, {1, 1, -1}, {0, 0, -1}, {0, 2, 0}, {12, 1, 17}, {9, 1, 13}};
    for (const auto& f : fingers)
        EXPECT_EQ(f.dof, GetFingerDoFFromBone(f.bone, f.axis)) << f.bone << " " << f.axis;
    for (int dof = 0; dof < kHandDoFCount; ++dof)
    {
        const int bone = GetFingerBoneFromDoF(dof);
        int found = 0;
        for (int a = 0; a < 3; ++a)
            found += GetFingerDoFFromBone(bone, a) == dof;
        // Exactly one axis of the bone must lead back to the value; 0 would mean the tables
        // disagree, 2 that an axis repeats it.
        EXPECT_EQ(1, found) << dof;
    }
    EXPECT_EQ(13, GetGoalBones(2).m_Top);
    EXPECT_EQ(16, GetGoalBones(3).m_Middle);
    EXPECT_EQ(6, GetGoalBones(1).m_End);
    // Written as plain numbers rather than enum names, so a renumbered HumanBone fails here too.
    const int32_t tdof[] = {7, 8, 9, 1, 2, 11, 12};
    for (uint32_t t = 0; t < 7; ++t)
        EXPECT_EQ(tdof[t], GetTDoFBone(t));
    EXPECT_EQ(-1, GetTDoFBone(7));
}

TEST(HumanTraits, DefaultAxesAndLimits)
{
    const HumanBoneDefaults* upperArm = GetHumanBoneDefaults(kRightUpperArm);
    // Exact float comparison works because the table stores the same literals without any
    // arithmetic.
    EXPECT_EQ(-0.268f, upperArm->m_PreRotation.y);
    EXPECT_EQ(-0.364f, upperArm->m_PreRotation.z);
    EXPECT_EQ(1.0f, upperArm->m_PreRotation.w);
    EXPECT_EQ(1.0f, upperArm->m_MainAxis.z);
    EXPECT_EQ(-100.0f, upperArm->m_LimitMin.y);
    EXPECT_EQ(100.0f, upperArm->m_LimitMax.z);
    EXPECT_EQ(-1.0f, upperArm->m_Sign.x);
    const struct { int bone, type; } types[] = {{kHead, 2}, {kLeftFoot, -2}, {kRightFoot, -2}, {kJaw, 3}, {kLeftEye, 3}, {kRightToes, 3}, {kHips, 0}};
    for (const auto& t : types)
        EXPECT_EQ(t.type, GetHumanBoneDefaults(t.bone)->m_AxesType) << t.bone;
    EXPECT_EQ(0.09f, GetHumanBoneDefaults(kJaw)->m_PreRotation.x);
    EXPECT_EQ(15.0f, GetHumanBoneDefaults(kRightEye)->m_LimitMax.z);
    // Finger bone 6 is 3 x 2 + 0, Middle Proximal, whose Y limit is narrower than that of Index or
    // Little.
    const HumanBoneDefaults* middle = GetFingerBoneDefaults(6);
    EXPECT_EQ(-7.5f, middle->m_LimitMin.y);
    EXPECT_EQ(0.04f, middle->m_PreRotation.y);
    EXPECT_EQ(-1.0f, GetFingerBoneDefaults(9)->m_Sign.x);
    EXPECT_EQ(1.0f, GetFingerBoneDefaults(9)->m_Sign.y);            // Ring Proximal: (-1, 1, -1, -1)
    EXPECT_EQ(-1.0f, GetFingerBoneDefaults(0)->m_Sign.w);
    for (int b = 0; b < kHumanBoneCount; ++b)
        EXPECT_EQ(1, GetHumanBoneDefaults(b)->m_LengthMode);
    // A muscle's default limits are its bone's limits on the axis that maps to it: "Left Arm
    // Front-Back" (37) is LeftUpperArm's Y axis, -100 to 100.
    const int bone = GetBoneFromMuscle(37);
    EXPECT_EQ(kLeftUpperArm, bone);
    EXPECT_EQ(-100.0f, GetHumanBoneDefaults(bone)->m_LimitMin.y);
}

TEST(HumanTraits, MissingBonesFoldTheirMassOntoNeighbours)
{
    Human human;
    for (int b = 0; b < kHumanBoneCount; ++b)
    {
        human.m_HumanBoneIndex[b] = b;
        // Each bone gets a different whole number, so a sum shows which masses went into it and
        // stays exact in float.
        human.m_HumanBoneMass[b] = float(b + 1);
    }
    human.m_HumanBoneIndex[kChest] = -1;
    human.m_HumanBoneIndex[kNeck] = -1;
    human.m_HumanBoneIndex[kLeftShoulder] = -1;
    human.m_HumanBoneIndex[kRightToes] = -1;
    FoldMissingBoneMass(human);
    // Neck (10) and LeftShoulder (12) go to Chest (9): 31, which then goes to Spine (8): 39.
    EXPECT_EQ(39.0f, human.m_HumanBoneMass[kSpine]);
    EXPECT_EQ(0.0f, human.m_HumanBoneMass[kChest]);
    EXPECT_EQ(0.0f, human.m_HumanBoneMass[kNeck]);
    EXPECT_EQ(0.0f, human.m_HumanBoneMass[kLeftShoulder]);
    // RightShoulder is present, so it keeps its 12 + 1 although its left partner was folded.
    EXPECT_EQ(13.0f, human.m_HumanBoneMass[kRightShoulder]);
    EXPECT_EQ(7.0f + 21.0f, human.m_HumanBoneMass[kRightFoot]);
    // LeftToes is present and keeps 19 + 1, while the missing RightToes gave its 21 to the foot
    // above.
    EXPECT_EQ(20.0f, human.m_HumanBoneMass[kLeftToes]);
}

TEST(HumanTraits, CreatedHandsHaveNoBones)
{
    BlobAllocator allocator;
    Hand* hand = CreateHand(allocator);
    // Stops the test here on failure, since the next lines dereference the pointer.
    ASSERT_NE(nullptr, hand);
    // Dirties one slot so that the loop proves ResetHand clears it, not just that a new hand
    // starts empty.
    hand->m_HandBoneIndex[3] = 7;
    ResetHand(*hand);
    for (int f = 0; f < kHandBoneCount; ++f)
        EXPECT_EQ(-1, hand->m_HandBoneIndex[f]);
}
}
