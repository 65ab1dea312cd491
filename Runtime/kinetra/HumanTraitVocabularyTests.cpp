/*
 * Compares the public trait queries with literal tables of expected answers, so a shifted number
 * or swapped entry in the implementation shows up. The cases gather where the numbering changes
 * hands: body to left hand, left hand to right hand, and just past either end. One test instead
 * runs through every muscle and checks that the two mapping directions agree. Failure messages
 * carry the number queried, since the cases run in loops.
 */
#include "Runtime/kinetra/HumanTraitVocabulary.h"

#include <gtest/gtest.h>

#include <string>

using namespace kinetra;

// Expected values are the human trait tables: body bones with their parents, required flags and
// muscles per degree of freedom; the finger rule (hand bone h: finger h / 3, phalanx h mod 3;
// hand muscle k: finger k / 4, finger muscle k mod 4); the default limits in degrees.

TEST(HumanTraitVocabulary, Counts)
{
    EXPECT_EQ(92, HumanTrait::MuscleCount());
    EXPECT_EQ(54, HumanTrait::BoneCount());
    EXPECT_EQ(15, HumanTrait::RequiredBoneCount());
    int required = 0;
    // Runs past both ends, from -2 to 59, so a number outside the range that answered true would
    // spoil the count.
    for (int bone = -2; bone < 60; ++bone)
        required += HumanTrait::RequiredBone(bone) ? 1 : 0;
    EXPECT_EQ(15, required);
}

TEST(HumanTraitVocabulary, MuscleFromBone)
{
    struct Case { int bone, dof, muscle; };
    // The third row shows that a proximal phalanx has two muscles, on z and y, and the next
    // phalanx only the one on z. The last row covers a bad bone and a bad degree of freedom, for
    // body and finger alike.
    const Case cases[] = {
        {0, 0, -1}, {7, 2, 0}, {7, 0, 2}, {1, 0, 20}, {1, 2, 18}, {3, 1, -1}, {3, 0, 22}, {5, 0, -1}, {5, 1, 24},
        {19, 2, 25}, {23, 1, 17}, {18, 2, 50},
        {24, 2, 52}, {24, 1, 53}, {24, 0, -1}, {25, 2, 54}, {25, 1, -1}, {26, 2, 55}, {27, 2, 56}, {38, 2, 71},
        {39, 2, 72}, {39, 1, 73}, {53, 2, 91}, {53, 1, -1},
        {-1, 0, -1}, {54, 2, -1}, {7, 3, -1}, {7, -1, -1}, {24, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.muscle, HumanTrait::MuscleFromBone(c.bone, c.dof)) << c.bone << " " << c.dof;
}

TEST(HumanTraitVocabulary, BoneFromMuscle)
{
    struct Case { int muscle, bone; };
    // 51 and 52, and 71 and 72, sit on either side of a change of table.
    const Case cases[] = {
        {0, 7}, {11, 10}, {12, 21}, {18, 1}, {25, 19}, {33, 20}, {34, 11}, {51, 18},
        {52, 24}, {53, 24}, {54, 25}, {55, 26}, {56, 27}, {71, 38}, {72, 39}, {91, 53},
        {-1, -1}, {92, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bone, HumanTrait::BoneFromMuscle(c.muscle)) << c.muscle;
}

TEST(HumanTraitVocabulary, EveryMuscleIsADegreeOfFreedomOfItsBone)
{
    for (int muscle = 0; muscle < 92; ++muscle)
    {
        const int bone = HumanTrait::BoneFromMuscle(muscle);
        int found = 0;
        for (int dof = 0; dof < 3; ++dof)
            found += HumanTrait::MuscleFromBone(bone, dof) == muscle ? 1 : 0;
        // Exactly one match is required. The default limits rely on it: a muscle that no degree of
        // freedom leads back to would get a limit of 0.
        EXPECT_EQ(1, found) << muscle;
    }
}

TEST(HumanTraitVocabulary, ParentsAndRequiredBones)
{
    struct Case { int bone, parent; bool required; };
    // Bones 24 and 27 start a finger and hang on hand 17, while 25 and 26 follow the phalanx
    // before them. No finger bone is required.
    const Case cases[] = {
        {0, -1, true}, {1, 0, true}, {4, 2, true}, {7, 0, true}, {8, 7, false}, {10, 9, true}, {11, 8, false},
        {13, 11, true}, {18, 16, true}, {19, 5, false}, {22, 10, false}, {23, 10, false},
        {24, 17, false}, {25, 24, false}, {26, 25, false}, {27, 17, false}, {39, 18, false}, {53, 52, false},
        {54, -1, false}, {-1, -1, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.parent, HumanTrait::GetParentBone(c.bone)) << c.bone;
        EXPECT_EQ(c.required, HumanTrait::RequiredBone(c.bone)) << c.bone;
    }
}

TEST(HumanTraitVocabulary, DefaultLimits)
{
    struct Case { int muscle; float min, max; };
    // Muscles 72 and 81 repeat the limits of 52 and 61, since both hands share one table.
    const Case cases[] = {
        {0, -40, 40}, {12, -10, 15}, {13, -20, 20}, {16, -10, 10}, {18, -90, 50}, {21, -80, 80}, {24, -30, 30},
        {34, -15, 30}, {35, -15, 15}, {36, -60, 100}, {37, -100, 100}, {41, -80, 80}, {51, -40, 40},
        {52, -20, 20}, {53, -25, 25}, {54, -40, 35}, {55, -40, 35}, {56, -50, 50}, {57, -20, 20}, {58, -45, 45},
        {61, -7.5f, 7.5f}, {65, -7.5f, 7.5f}, {69, -20, 20}, {72, -20, 20}, {81, -7.5f, 7.5f}, {91, -45, 45},
        {-1, 0, 0}, {92, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Exact comparison works because these limits, 7.5 included, have an exact float form.
        EXPECT_EQ(c.min, HumanTrait::GetMuscleDefaultMin(c.muscle)) << c.muscle;
        EXPECT_EQ(c.max, HumanTrait::GetMuscleDefaultMax(c.muscle)) << c.muscle;
    }
}

TEST(HumanTraitVocabulary, Names)
{
    struct Case { int number; const char* name; };
    const Case muscles[] = {
        {0, "Spine Front-Back"}, {51, "Right Hand In-Out"}, {52, "Left Thumb 1 Stretched"}, {53, "Left Thumb Spread"},
        {56, "Left Index 1 Stretched"}, {71, "Left Little 3 Stretched"}, {72, "Right Thumb 1 Stretched"}, {91, "Right Little 3 Stretched"},
    };
    // Wrapping the expected name in std::string makes this compare text and not addresses. The
    // numbers must be in range, since a std::string cannot be compared with a null pointer; the
    // null answers are checked separately at the end.
    for (const Case& c : muscles)
        EXPECT_EQ(std::string(c.name), HumanTrait::MuscleName(c.number)) << c.number;
    const Case bones[] = {
        {0, "Hips"}, {23, "Jaw"}, {24, "Left Thumb Proximal"}, {28, "Left Index Intermediate"}, {38, "Left Little Distal"},
        {39, "Right Thumb Proximal"}, {53, "Right Little Distal"},
    };
    for (const Case& c : bones)
        EXPECT_EQ(std::string(c.name), HumanTrait::BoneName(c.number)) << c.number;
    EXPECT_EQ(nullptr, HumanTrait::MuscleName(92));
    EXPECT_EQ(nullptr, HumanTrait::BoneName(-1));
}
