// A clip the animator plays, described in a scene by its curves alone, is built with a muscle
// clip: its curves streamed in binding order, the bindings of its properties, its start and stop
// times and its values at both. The stream's coefficients are worked out by hand: a Hermite
// segment from p0 to p1 over one second with zero slopes is (2 (p0 - p1)) s^3 + (3 (p1 - p0)) s^2 + p0.

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Utilities/CRC32.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace GameBuilder;

class ClipMuscleDataTest : public GameFolderTest
{
protected:
    static void SetUpTestSuite() { InitializeBuilderEngine(); }
};

const char* const kClipScene = R"({"objects": [
    {"class": "AnimationClip", "id": 1, "m_Name": "Lift",
     "m_PositionCurves": [{"path": "Cube", "curve": {"m_Curve": [
         {"time": 0, "value": {"x": 0, "y": 0, "z": 0}}, {"time": 1, "value": {"x": 0, "y": 2, "z": 0}}]}}],
     "m_FloatCurves": [{"path": "", "attribute": "Spine Front-Back", "classID": 95, "curve": {"m_Curve": [
         {"time": 0, "value": 0}, {"time": 1, "value": 1}]}}]},
    {"class": "AnimationClip", "id": 2, "m_Name": "Legacy", "m_Legacy": true,
     "m_FloatCurves": [{"path": "", "attribute": "m_Value", "classID": 114, "curve": {"m_Curve": [{"time": 0, "value": 1}]}}]}]})";

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// A frame of four keys, curve i with coefficients values[i].
void AppendFrame(std::vector<uint32_t>& words, float time, const float (&values)[4][4])
{
    words.push_back(Bits(time));
    words.push_back(4);
    for (uint32_t curve = 0; curve < 4; ++curve)
    {
        words.push_back(curve);
        for (float c : values[curve])
            words.push_back(Bits(c));
    }
}

TEST_F(ClipMuscleDataTest, ADescribedClipGetsItsCurvesStreamedWithTheirBindings)
{
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", kClipScene);
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    CreateAsyncReadManager();
    {
        PathNamePersistentManager manager(DataFolder().c_str());
        PPtr<AnimationClip> reference, legacy;
        reference.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((DataFolder() + "/level0").c_str(), 1));
        legacy.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((DataFolder() + "/level0").c_str(), 2));
        AnimationClip* clip = reference;
        ASSERT_NE(nullptr, clip);
        const kinetra::ClipMuscleConstant* muscle = clip->GetMuscleClip();
        ASSERT_NE(nullptr, muscle);
        EXPECT_EQ(0.0f, muscle->m_StartTime);
        EXPECT_EQ(1.0f, muscle->m_StopTime);

        // Position x, y, z of "Cube" are curves 0-2, the muscle value curve 3.
        const dynamic_array<GenericBinding>& bindings = clip->GetBindingConstant().genericBindings;
        ASSERT_EQ(2u, bindings.size());
        EXPECT_EQ(ComputeStringCRC32("Cube"), bindings[0].path);
        EXPECT_EQ(1u, bindings[0].attribute);
        EXPECT_EQ(4, bindings[0].classID);
        EXPECT_EQ(0u, bindings[1].path);
        EXPECT_EQ(ComputeStringCRC32("Spine Front-Back"), bindings[1].attribute);
        EXPECT_EQ(95, bindings[1].classID);
        const int32_t muscleValue = kinetra::FindAnimatorValueIndex(ComputeStringCRC32("Spine Front-Back"));
        ASSERT_GE(muscleValue, 0);
        EXPECT_EQ(3, muscle->m_IndexArray[size_t(muscleValue)]);
        ASSERT_EQ(4u, muscle->m_ValueArrayDeltaCount);
        EXPECT_EQ(2.0f, muscle->m_ValueArrayDelta.Get()[1].m_Stop);
        EXPECT_EQ(1.0f, muscle->m_ValueArrayDelta.Get()[3].m_Stop);

        const float before[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
        const float segment[4][4] = {{0, 0, 0, 0}, {-4, 6, 0, 0}, {0, 0, 0, 0}, {-2, 3, 0, 0}};
        const float after[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 2}, {0, 0, 0, 0}, {0, 0, 0, 1}};
        std::vector<uint32_t> expected;
        AppendFrame(expected, -FLT_MAX, before);
        AppendFrame(expected, 0.0f, segment);
        AppendFrame(expected, 1.0f, after);
        expected.push_back(Bits(INFINITY));
        expected.push_back(0);
        const kinetra::StreamedClip& stream = muscle->m_Clip.Get()->m_StreamedClip;
        EXPECT_EQ(4u, stream.m_CurveCount);
        ASSERT_EQ(expected.size(), stream.m_DataSize);
        EXPECT_EQ(expected, std::vector<uint32_t>(stream.m_Data.Get(), stream.m_Data.Get() + stream.m_DataSize));

        AnimationClipStats stats;
        clip->GetStatistics(stats);
        EXPECT_EQ(int32_t(clip->GetMuscleClipSize()), stats.size);
        EXPECT_EQ(1, stats.positionCurves);
        EXPECT_EQ(1, stats.genericCurves);
        EXPECT_EQ(4, stats.totalCurves);
        EXPECT_EQ(4, stats.streamedCurves);

        // A legacy clip keeps its curves alone.
        ASSERT_NE(nullptr, static_cast<AnimationClip*>(legacy));
        EXPECT_EQ(nullptr, legacy->GetMuscleClip());
        for (int instanceID : {clip->GetInstanceID(), legacy.GetInstanceID()})
            DestroySingleObject(Object::IDToPointer(instanceID));
    }
    DestroyAsyncReadManager();
}
}
