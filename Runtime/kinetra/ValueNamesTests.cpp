#include "Runtime/kinetra/ValueNames.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <set>
#include <string>

using namespace kinetra;

namespace
{
// zlib's crc32 of a text without its terminator: the identifier rule computed outside the engine.
uint32_t ZlibCRC(const std::string& text)
{
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
}

TEST(ValueNames, AnimatorValueNamesInIndexOrder)
{
    const struct { int index; std::string name; } cases[] = {
        {0, "MotionT.x"}, {3, "MotionQ.x"}, {6, "MotionQ.w"}, {7, "RootT.x"}, {13, "RootQ.w"},
        {14, "LeftFootT.x"}, {17, "LeftFootQ.x"}, {21, "RightFootT.x"}, {28, "LeftHandT.x"}, {41, "RightHandQ.w"},
        {42, "Spine Front-Back"}, {63, "Left Lower Leg Stretch"}, {93, "Right Hand In-Out"},
        {94, std::string("LeftHand.") + "Thumb" + "." + "1 Stretched"}, {95, "LeftHand.Thumb.Spread"},
        {113, "LeftHand.Little.3 Stretched"}, {114, "RightHand.Thumb.1 Stretched"}, {133, "RightHand.Little.3 Stretched"},
        {134, std::string("Spine") + "TDOF" + ".x"}, {143, "LeftUpperLegTDOF.x"}, {154, "RightShoulderTDOF.z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, GetAnimatorValueName(c.index)) << c.index;
    std::set<std::string> names;
    for (int i = 0; i < kAnimatorValueCount; ++i)
        names.insert(GetAnimatorValueName(i));
    EXPECT_EQ(155u, names.size());
}

TEST(ValueNames, IdentifiersAreZlibCRCsSortedAndFound)
{
    const AnimatorValueId* ids = GetAnimatorValueIds();
    std::set<uint32_t> seen;
    for (int i = 0; i < kAnimatorValueCount; ++i)
    {
        EXPECT_EQ(ZlibCRC(GetAnimatorValueName(ids[i].m_Index)), ids[i].m_ID);
        if (i > 0)
        {
            EXPECT_LT(ids[i - 1].m_ID, ids[i].m_ID);
        }
        seen.insert(ids[i].m_ID);
        EXPECT_EQ(ids[i].m_Index, FindAnimatorValueIndex(ids[i].m_ID));
    }
    EXPECT_EQ(155u, seen.size());
    EXPECT_EQ(0, FindAnimatorValueIndex(ZlibCRC("MotionT.x")));
    EXPECT_EQ(154, FindAnimatorValueIndex(ZlibCRC(std::string("RightShoulder") + "TDOF" + ".z")));
    EXPECT_EQ(95, FindAnimatorValueIndex(ZlibCRC(std::string("LeftHand.") + "Thumb" + "." + "Spread")));
    for (const char* other : {"MotionT.w", "Hips", "", "motionT.x", "Spine Front-Back "})
        EXPECT_EQ(-1, FindAnimatorValueIndex(ZlibCRC(other))) << other;
}

TEST(ValueNames, CoreIdentifiersAreZlibCRCsOfTheirNames)
{
    const CoreIdentifier* table = GetCoreIdentifierTable();
    const struct { int index; const char* name; } cases[] = {
        {0, "T"}, {11, "W"}, {12, "Result"}, {22, "RangeA"}, {31, "WeightE"}, {36, "OutE"}, {43, "GravityWeight"},
        {51, "XO"}, {62, "TransitionTime"}, {67, "LeftFoot.WeightT"}, {72, "LookAt"}, {91, "RightFootSafeX"},
        {92, "PositionX"}, {95, "QuaternionX"}, {99, "ScaleX"}, {102, "DynamicCurve"},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.name, table[c.index].m_Name);
        EXPECT_EQ(ZlibCRC(c.name), GetCoreIdentifier(c.index)) << c.name;
    }
    std::set<uint32_t> core;
    for (int i = 0; i < kCoreIdentifierCount; ++i)
    {
        EXPECT_EQ(ZlibCRC(table[i].m_Name), table[i].m_ID);
        core.insert(table[i].m_ID);
        EXPECT_EQ(-1, FindAnimatorValueIndex(table[i].m_ID)) << table[i].m_Name;   // no identifier in both tables
    }
    EXPECT_EQ(103u, core.size());
}
}
