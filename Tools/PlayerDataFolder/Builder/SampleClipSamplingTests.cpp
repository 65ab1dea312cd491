// The sample game's clip (a cube's rotation and position over two seconds) as the data builder
// makes it, sampled at 60 frames a second through its streamed data into a value array and
// written onto a skeleton pose: every frame equals the clip's own keyframed curves, and the
// frames on keys equal the keys.
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"
#include "Tools/PlayerDataFolder/Builder/TestFixtures/GameFolderFixture.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/ClipSampling.h"
#include "Runtime/kinetra/Skeleton.h"
#include "Runtime/kinetra/ValueArray.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>

namespace
{
using namespace GameBuilder;

class SampleClipSamplingTest : public GameFolderTest
{
protected:
    // GoogleTest calls this once before the suite's first test, so the engine is initialized a
    // single time however many tests are added here.
    static void SetUpTestSuite() { InitializeBuilderEngine(); }
};

// The sample scene's animation clip objects, as a scene of their own.
std::string SampleClipScene()
{
    std::ifstream input(std::string(TOLVA_SAMPLE_GAME_FOLDER) + "/Scenes/Sample.json", std::ios::binary);
    std::stringstream text;
    text << input.rdbuf();
    rapidjson::Document scene;
    scene.Parse(text.str().c_str());
    // The copies go into a document of their own: each clip is deep-copied with the allocator of
    // clips, because PushBack takes over the value it is given and memory from the allocator of
    // scene would end with that document.
    rapidjson::Document clips(rapidjson::kObjectType);
    rapidjson::Value objects(rapidjson::kArrayType);
    for (const rapidjson::Value& object : scene["objects"].GetArray())
    {
        if (std::string(object["class"].GetString()) == "AnimationClip")
            objects.PushBack(rapidjson::Value(object, clips.GetAllocator()), clips.GetAllocator());
    }
    clips.AddMember("objects", objects, clips.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    clips.Accept(writer);
    return buffer.GetString();
}

// Curves per binding attribute: rotation 4, position, scale and Euler 3, everything else 1.
uint32_t CurvesOfBinding(const GenericBinding& binding)
{
    // The sample clip binds one rotation and one position, 4 + 3 = 7 curves, which is the streamed
    // curve count the test asserts.
    return binding.attribute == 2 ? 4 : binding.attribute == 1 || binding.attribute == 3 || binding.attribute == 4 ? 3 : 1;
}

// The test's driver: the clip's transform curves into a value array laid out by constant (one
// quaternion and one position per bound transform, in binding order).
void ClipValuesToTransforms(const dynamic_array<GenericBinding>& bindings, const float* values, kinetra::ValueArray& array)
{
    // Rotations and positions are counted apart because each kind fills its own array from index
    // 0, while curve runs through the flat list of values. With a rotation bound first and a
    // position second, the rotation reads values 0 to 3 and the position values 4 to 6.
    uint32_t curve = 0, rotations = 0, positions = 0;
    for (const GenericBinding& binding : bindings)
    {
        const float* v = values + curve;
        if (binding.attribute == 2)
            array.m_QuaternionValues[rotations++] = kinetra::float4(v[0], v[1], v[2], v[3]);
        else if (binding.attribute == 1)
            array.m_PositionValues[positions++] = kinetra::float4(v[0], v[1], v[2], 0.0f);
        // Advances for scale, Euler and other bindings too, although they are not written above;
        // otherwise every later binding would read from the wrong offset.
        curve += CurvesOfBinding(binding);
    }
}

TEST_F(SampleClipSamplingTest, TheSampleCubeClipSamplesToItsKeyframes)
{
    WriteGameFile("game.json", R"({"scenes": ["Main"]})");
    WriteGameFile("Scenes/Main.json", SampleClipScene());
    const BuildResult result = RunBuilder();
    ASSERT_EQ(0, result.exitCode) << result.output;

    // Created before the persistent manager and destroyed only after the inner block has ended
    // that manager's life. Keep this nesting when adding code that loads objects.
    CreateAsyncReadManager();
    {
        PathNamePersistentManager manager(DataFolder().c_str());
        PPtr<AnimationClip> reference;
        // The scene's one object, stored first.
        reference.SetInstanceID(manager.GetInstanceIDFromPathAndFileID((DataFolder() + "/level0").c_str(), 1));
        AnimationClip* clip = reference;
        ASSERT_NE(nullptr, clip);
        const kinetra::ClipMuscleConstant* muscle = clip->GetMuscleClip();
        ASSERT_NE(nullptr, muscle);
        // A stop time of 2 seconds makes frame 120 of the loop below, 120 / 60, fall exactly on
        // the clip's end.
        ASSERT_EQ(2.0f, muscle->m_StopTime);
        const kinetra::Clip& data = *muscle->m_Clip.Get();
        // Seven streamed curves are all that the two bindings need, so ClipValuesToTransforms
        // finds every value it reads at the front of the output.
        ASSERT_EQ(7u, data.m_StreamedClip.m_CurveCount);
        const dynamic_array<GenericBinding>& bindings = clip->GetBindingConstant().genericBindings;
        ASSERT_EQ(2u, bindings.size());
        // This hash ties the pieces together: both layout entries and the skeleton's second node
        // carry it, and the pose loop finds the node by comparing the two.
        const uint32_t pickup = ComputeStringCRC32("Pickup");

        // The values of the one bound transform, and a skeleton whose second node it is.
        kinetra::HeapRuntimeAllocator allocator;
        // Both entries start as quaternions, so the second is turned into a position with index 0,
        // the first slot of the position array. The layout has to be complete before
        // CreateValueArray is given it.
        kinetra::ValueArrayConstant* layout = kinetra::CreateValueArrayConstant(kinetra::kQuaternionType, 2, allocator);
        layout->m_ValueArray[1].m_Type = kinetra::kPositionType;
        layout->m_ValueArray[1].m_Index = 0;
        for (uint32_t i = 0; i < 2; ++i)
            layout->m_ValueArray[i].m_ID = pickup;
        kinetra::ValueArray* values = kinetra::CreateValueArray(*layout, allocator);
        kinetra::BlobAllocator blob;
        kinetra::Skeleton skeleton;
        kinetra::Node* nodes = blob.ConstructArray<kinetra::Node>(2);
        uint32_t* ids = blob.ConstructArray<uint32_t>(2);
        // The skeleton's arrays and the pose run in parallel: the node, the ID and the transform
        // at one index belong together, so all three are made with two elements.
        nodes[1].m_ParentId = 0;
        ids[0] = ComputeStringCRC32("");
        ids[1] = pickup;
        skeleton.m_Count = 2;
        skeleton.m_Node.Set(nodes);
        skeleton.m_ID.Set(ids);
        kinetra::SkeletonPose pose;
        pose.m_Count = 2;
        pose.m_X.Set(blob.ConstructArray<kinetra::xform>(2));

        // The clip memory holds the stream's read position from one evaluation to the next. It is
        // therefore made once and shared by all frames of both passes; a new one per frame would
        // leave nothing of the forward reading and the rewind to check.
        kinetra::ClipMemory* memory = kinetra::CreateClipMemory(data, kinetra::GetClipCurveCount(data), allocator);
        kinetra::ClipOutput* output = kinetra::CreateClipOutput(data, allocator);
        const QuaternionCurve& rotation = clip->GetRotationCurves()[0];
        const Vector3Curve& position = clip->GetPositionCurves()[0];
        // Lives outside the pass loop so that the second pass still knows where the first one
        // stopped.
        uint32_t readPosition = 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            // The second pass starts over at 0: a rewind that restarts the stream.
            const uint32_t endOfPass = readPosition;
            for (int frame = 0; frame <= 120; ++frame)
            {
                // Computed from the frame number rather than summed up, so no rounding error
                // builds up and frames 0, 60 and 120 give exactly 0, 1 and 2 seconds.
                const float t = float(frame) / 60.0f;
                kinetra::EvaluateClip(data, t, *memory, *output);
                // Only at the first frame of the second pass does time jump back, from 2 seconds
                // to 0, and there the position must drop. Everywhere else it may stay equal, since
                // neighbouring frames can lie between the same two keys.
                if (frame == 0 && pass == 1)
                    EXPECT_LT(memory->m_ReadPosition, endOfPass) << "the rewind restarts the stream";
                else
                    EXPECT_GE(memory->m_ReadPosition, readPosition) << "the stream is read forward";
                readPosition = memory->m_ReadPosition;
                ClipValuesToTransforms(bindings, output->m_Values, *values);
                for (uint32_t node = 0; node < skeleton.m_Count; ++node)
                {
                    // Comparing with the first entry is enough, because the rotation and the
                    // position entry were given the same ID.
                    if (skeleton.m_ID[node] == layout->m_ValueArray[0].m_ID)
                    {
                        pose.m_X[node].q = values->m_QuaternionValues[0];
                        pose.m_X[node].t = values->m_PositionValues[0];
                    }
                }
                const kinetra::xform& cube = pose.m_X[1];
                const Quaternionf q = rotation.curve.Evaluate(t);
                const Vector3f p = position.curve.Evaluate(t);
                SCOPED_TRACE(testing::Message() << "frame " << frame << " pass " << pass);
                // Components are compared one by one, so the sign counts: q and -q are the same
                // rotation but would not pass as equal here.
                EXPECT_NEAR(q.x, cube.q.x, 1e-5f);
                EXPECT_NEAR(q.y, cube.q.y, 1e-5f);
                EXPECT_NEAR(q.z, cube.q.z, 1e-5f);
                EXPECT_NEAR(q.w, cube.q.w, 1e-5f);
                EXPECT_NEAR(p.x, cube.t.x, 1e-5f);
                EXPECT_NEAR(p.y, cube.t.y, 1e-5f);
                EXPECT_NEAR(p.z, cube.t.z, 1e-5f);
                // Frames 0, 60 and 120 pick keys 0, 1 and 2. These literals do not come from the
                // loaded clip, so an error shared by its curves and its streamed data still shows.
                // At frame 60 y and w are both 0.7071068, a quarter turn about the y axis, at
                // height 1.
                if (frame % 60 == 0)
                {
                    // Keys at 0, 1 and 2 seconds (the sample scene's values).
                    const float keyY[] = {0.0f, 0.7071068f, 1.0f}, keyW[] = {1.0f, 0.7071068f, 0.0f}, keyHeight[] = {0.5f, 1.0f, 0.5f};
                    EXPECT_NEAR(keyY[frame / 60], cube.q.y, 1e-5f);
                    EXPECT_NEAR(keyW[frame / 60], cube.q.w, 1e-5f);
                    EXPECT_NEAR(keyHeight[frame / 60], cube.t.y, 1e-5f);
                }
            }
        }
        EXPECT_EQ(0.0f, pose.m_X[0].t.x);
        // Each object goes back to the allocator that made it, in the reverse order of creation
        // and while that allocator is still alive.
        kinetra::DestroyClipOutput(output, allocator);
        kinetra::DestroyClipMemory(memory, allocator);
        kinetra::DestroyValueArray(values, allocator);
        kinetra::DestroyValueArrayConstant(layout, allocator);
        // The clip is destroyed while the persistent manager it was loaded through still exists.
        DestroySingleObject(clip);
    }
    DestroyAsyncReadManager();
}
}
