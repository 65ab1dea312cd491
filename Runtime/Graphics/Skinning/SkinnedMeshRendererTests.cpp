// Skinned mesh renderers on a device that keeps its buffers' bytes: the per-frame pass over the
// visible ones, skinning when first drawn, draws and render nodes reading the skinned buffer,
// bounds from the stored box or from the bones, blend-shape weights, baking, a cloth's input
// and the bones of an optimised hierarchy from a stand-in animation module.

#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/Graphics/Meshes/Mesh/BlendShapeOperations.h"
#include "Runtime/Graphics/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/TestFixtures/DrawTestFixture.h"
#include "Runtime/Graphics/TestFixtures/MeshRendererTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Stands in for the animation module's Animator (class 95).
class FakeAnimator : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(FakeAnimator, Tolva::Component, 95, kObjectClassNoFlags)
    FakeAnimator(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

protected:
    ~FakeAnimator() override {}
};

// The animation module's skinning part: a hash h is skeleton bone h - 100 (hashes below 100 are
// missing), and skeleton bone s poses as a translation by (s, 0, 0).
class FakeAnimation : public ISkinningAnimation
{
public:
    // A failed lookup returns at once: the entries before the missing hash have been written, the
    // later ones have not, and the call still counts in mapCalls. Hashes {110, 120} give {10, 20};
    // 100 is the lowest hash that maps, to bone 0.
    bool MapBoneHashesToSkeletonIndices(Tolva::Component&, const uint32_t* hashes, int count, uint16_t* outIndices) override
    {
        ++mapCalls;
        for (int i = 0; i < count; ++i)
        {
            if (hashes[i] < 100)
                return false;
            outIndices[i] = uint16_t(hashes[i] - 100);
        }
        return true;
    }
    void RegisterCustomBinding(int classID, int type, IAnimationBinding* binding) override
    {
        registeredClass = classID;
        registeredType = type;
        registered = binding;
    }
    JobFence& GetAnimatorJobFence(Tolva::Component&) override { return fence; }

    // Static because the test assigns it to the plain function pointer
    // gCalculateAnimatorSkinMatricesFunc. The function owns the task it is handed and frees it
    // last, so the task's count, indices and output pointer may not be touched after that. Element
    // (0, 3) is the x translation, so skeleton index 20 gives a matrix that moves a point by 20
    // along x.
    static void SkinMatrices(void* data)
    {
        SkinMatricesTask* task = static_cast<SkinMatricesTask*>(data);
        for (int i = 0; i < task->count; ++i)
        {
            task->outMatrices[i].SetIdentity();
            task->outMatrices[i].Get(0, 3) = float(task->skeletonIndices[i]);
        }
        FreeSkinMatricesTask(task);
    }

    // Handed out by reference, so it has to live as long as the fake is installed. The null group
    // means that there is no animator job to wait for.
    JobFence fence = kNullJobGroupID;
    int mapCalls = 0;
    int registeredClass = 0;
    int registeredType = 0;
    IAnimationBinding* registered = nullptr;
};

// The physics module's cloth part: keeps the last input and answers a fixed world box.
class FakeCloth : public ISkinningCloth
{
public:
    // Copies the positions out instead of keeping the pointer, so a test can look at them after
    // the call. It reads exactly four vertices, the size of the mesh from NewBar; a smaller mesh
    // would be read past its end. The cloth argument is ignored, which lets a test pass a handle
    // that is no real cloth.
    void SetClothInput(Tolva::Cloth&, const void* vertices, const void* normals, const void*, int stride, bool firstTime) override
    {
        ++inputs;
        lastStride = stride;
        lastFirstTime = firstTime;
        hadNormals = normals != nullptr;
        positions.clear();
        const uint8_t* bytes = static_cast<const uint8_t*>(vertices);
        for (int v = 0; v < 4; ++v)
        {
            Vector3f p;
            std::memcpy(&p, bytes + v * stride, sizeof(p));
            positions.push_back(p);
        }
    }
    // Centre (1, 2, 3) and extent (1, 1, 1) in world space. The centre differs on each axis, so an
    // axis mixed up on the way to the stored box shows in the result.
    AABB GetClothWorldBounds(Tolva::Cloth&) override { return AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)); }

    int inputs = 0;
    int lastStride = 0;
    bool lastFirstTime = false;
    bool hadNormals = false;
    std::vector<Vector3f> positions;
};

void InitializeSkinnedClasses()
{
    SkinnedMeshRenderer::InitializeClass();
}

class SkinnedMeshRendererTest : public DrawTest
{
protected:
    static void SetUpTestSuite()
    {
        DrawTest::SetUpTestSuite();
        Tolva::GameObject::RegisterClassA();
        Transform::RegisterClassA();
        SkinnedMeshRenderer::RegisterClassA();
        FakeAnimator::RegisterClassA();
        RegisterMeshRendererClasses(&InitializeSkinnedClasses);
    }
    // The base fixture goes first because it provides the device, and the job system is running
    // before the renderer exists. Each test starts with three root objects at the origin and a
    // renderer that has neither mesh nor bones.
    void SetUp() override
    {
        DrawTest::SetUp();
        CreateJobQueue("Tolva Job System", "Worker Thread", 2);
        owner = &CreateGameObject("Skinned", "Transform", nullptr);
        bone0 = &CreateGameObject("Bone0", "Transform", nullptr);
        bone1 = &CreateGameObject("Bone1", "Transform", nullptr);
        TolvaStr error;
        renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(*owner, SkinnedMeshRenderer::GetClassIDStatic(), nullptr, &error));
        ASSERT_NE(nullptr, renderer) << error.c_str();
        // Draws take their vertex channels from m_Channels, so the normal is bound beside what the
        // base fixture set up. Quality 4 lets a test that does not choose its own quality use all
        // four stored weights.
        m_Channels.Bind(kShaderChannelNormal, 1);
        renderer->SetQuality(4);
    }
    // The objects go while the job system still runs, and the base fixture is taken down last. The
    // animation, cloth and skin-matrix hooks are global, so they are reset here to keep one test's
    // fakes from reaching the next test.
    void TearDown() override
    {
        DestroyObjectHighLevel(owner, true);
        DestroyObjectHighLevel(bone0, true);
        DestroyObjectHighLevel(bone1, true);
        SetISkinningAnimation(nullptr);
        SetISkinningCloth(nullptr);
        gCalculateAnimatorSkinMatricesFunc = nullptr;
        DestroyJobSystem();
        DrawTest::TearDown();
    }
    // Dereferences without a check, so it is meant for objects created with a Transform, as the
    // ones from SetUp are.
    Transform& T(Tolva::GameObject* go) { return *go->QueryComponentTransform(); }
    // Compares whole messages, not parts of them, so a change in the wording of an expected error
    // makes the test fail.
    static bool HasError(const char* text)
    {
        for (const std::string& error : Errors())
            if (error == text)
                return true;
        return false;
    }

    // Four vertices at x = 0 .. 3 with normals (0, 0, 1): 0 and 1 on bone 0, 2 on bone 1, 3 half
    // and half; bind poses identity.
    Mesh& NewBar()
    {
        Mesh& mesh = NewMeshWithSubMeshes(4, kPrimitiveTriangles, {{0, 1, 2, 1, 2, 3}});
        // Each entry lists four weights and then four bone indices. Empty slots carry weight 0 and
        // index 0, so they still name an existing bone. Vertex 3 is the one that tells the
        // qualities apart: half its weight sits in the second slot.
        const BoneInfluence skin[4] = {
            {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}};
        EXPECT_TRUE(mesh.SetBoneWeights(skin, 4));
        const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        // Two poses cover the indices 0 and 1 used above. With identity poses a bone's world
        // translation is directly the offset it gives its vertices, which keeps the expected
        // positions easy to work out by hand.
        mesh.SetBindposes(poses, 2);
        mesh.RecalculateBounds();
        return mesh;
    }
    void UseBones()
    {
        // The order is the contract here: entry i is the bone that index i in the influences
        // means, so swapping the two lines would swap the movement of vertices 0 and 2.
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        bones.push_back(PPtr<Transform>(T(bone0).GetInstanceID()));
        bones.push_back(PPtr<Transform>(T(bone1).GetInstanceID()));
        renderer->SetBones(bones);
    }
    // One channel "Smile" with a single frame at full weight 100 moving vertex 1 by (0, 0, 2).
    void AddSmile(Mesh& mesh)
    {
        BlendShapeData shapes;
        // The last member is the index of the moved vertex, the first its position delta. With the
        // frame at full weight 100, a weight of 50 moves vertex 1 by (0, 0, 1) and a weight of 100
        // by (0, 0, 2).
        shapes.vertices.push_back(BlendShapeVertex{Vector3f(0, 0, 2), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 1});
        shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
        shapes.fullWeights.push_back(100);
        MeshBlendShapeChannel channel;
        InitBlendShapeChannel("Smile", 0, 1, channel);
        shapes.channels.push_back(channel);
        // The data is exchanged, not copied: afterwards the local variable holds what the mesh had
        // before. The last test of the suite relies on this to get the old shapes back.
        mesh.SwapBlendShapeData(shapes);
    }
    // the positions of the last draw's first stream (position, then the stride's other bytes)
    std::vector<Vector3f> DrawnPositions(size_t stride = 24)
    {
        std::vector<Vector3f> positions;
        // Without a draw the result is empty, so a comparison through ExpectPositions fails on the
        // count instead of reading a draw that is not there.
        if (m_Drawn->draws.empty())
            return positions;
        const std::vector<uint8_t>& bytes = m_Drawn->draws.back().vertexBytes;
        // The default stride of 24 is 12 bytes of position and 12 of normal. The test that adds a
        // colour to the stream has to pass its own stride of 28, otherwise each position after the
        // first would be read from the wrong place.
        for (size_t at = 0; at + 12 <= bytes.size(); at += stride)
        {
            Vector3f p;
            std::memcpy(&p, bytes.data() + at, sizeof(p));
            positions.push_back(p);
        }
        return positions;
    }
    static void ExpectPositions(const std::vector<Vector3f>& expected, const std::vector<Vector3f>& got)
    {
        // The sizes have to agree before the loop may index both vectors. A failed assertion
        // leaves this helper alone; the calling test carries on with its next statement.
        ASSERT_EQ(expected.size(), got.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR(expected[i].x, got[i].x, 1e-5f) << "vertex " << i;
            EXPECT_NEAR(expected[i].y, got[i].y, 1e-5f) << "vertex " << i;
            EXPECT_NEAR(expected[i].z, got[i].z, 1e-5f) << "vertex " << i;
        }
    }

    // A pointer and not the device itself, because the derived fixture installs another device and
    // points this at it; DrawnPositions then works unchanged for both.
    DrawRecordingDevice* m_Drawn = &m_Device;     // the device whose draws are read
    Tolva::GameObject* owner = nullptr;
    Tolva::GameObject* bone0 = nullptr;
    Tolva::GameObject* bone1 = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

// Bone 1 is raised by 10. Vertex 2 hangs on it fully and ends at y = 10. Vertex 3 is blended to
// 0.5 * 0 + 0.5 * 10 = 5 with two or four bones, but quality 1 keeps just its first influence,
// bone 0, and leaves it at y = 0.
TEST_F(SkinnedMeshRendererTest, TheFramesPassSkinsVisibleRenderersIntoTheBufferTheDrawReads)
{
    // quality 1: the first bone only; 2 and 4: the stored weights (here summing to 1)
    const struct
    {
        int quality;
        float lastX, lastY;
    } cases[] = {{1, 3, 0}, {2, 3, 5}, {4, 3, 5}};
    for (const auto& c : cases)
    {
        Mesh& mesh = NewBar();
        renderer->SetMesh(&mesh);
        UseBones();
        renderer->SetQuality(c.quality);
        T(bone1).SetPosition(Vector3f(0, 10, 0));
        renderer->BecameVisible();
        EXPECT_EQ(1, SkinnedMeshRenderer::GetVisibleSkinnedMeshRendererCount());
        dynamic_array<SkinnedMeshRenderer*> processed(kMemTempAlloc);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, &processed);
        ASSERT_EQ(1u, processed.size());
        // Checked before Render: the pass has already done the skinning, so the draw below reads a
        // finished buffer and does not have to skin on demand.
        EXPECT_FALSE(renderer->IsSkinNeeded());
        m_Device.draws.clear();
        renderer->Render(0, m_Channels);
        ASSERT_EQ(1u, m_Device.draws.size());
        EXPECT_EQ(renderer->GetSkinnedVertexBuffer(), m_Device.draws[0].streams[0].buffer);
        ExpectPositions({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 10, 0), Vector3f(c.lastX, c.lastY, 0)},
                        DrawnPositions());
        // Balances BecameVisible, so that the next case again finds exactly one visible renderer.
        renderer->BecameInvisible();
    }
}

// The owner stands at (0, 0, 5) and both bones at (1, 0, 5), so what is left in the buffer is
// their difference (1, 0, 0): vertex 3 goes from x = 3 to x = 4. If the owner's placement stayed
// in the vertices, they would carry z = 5 and the world matrix would add another 5 when drawing.
TEST_F(SkinnedMeshRendererTest, TheRootBonesPlacementIsTakenOutOfTheSkinnedVertices)
{
    Mesh& mesh = NewBar();
    renderer->SetMesh(&mesh);
    UseBones();
    T(owner).SetPosition(Vector3f(0, 0, 5));
    T(bone0).SetPosition(Vector3f(1, 0, 5));
    T(bone1).SetPosition(Vector3f(1, 0, 5));
    renderer->Render(0, m_Channels);
    // vertices relative to the renderer's own transform, which the draw's world matrix places
    ExpectPositions({Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(4, 0, 0)}, DrawnPositions());
    EXPECT_NEAR(5.0f, renderer->GetTransformInfo().worldMatrix.Get(2, 3), 1e-6f);
}

TEST_F(SkinnedMeshRendererTest, ARendererSeenAfterThePassIsSkinnedWhenDrawn)
{
    Mesh& mesh = NewBar();
    renderer->SetMesh(&mesh);
    UseBones();
    // At this point the renderer has not been announced as visible, so the pass leaves it alone
    // and it gets no buffer.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);
    EXPECT_EQ(nullptr, renderer->GetSkinnedVertexBuffer());
    // Moved after the pass on purpose: the y of 1 found in the draw proves that the skinning took
    // the pose at draw time, not the one from the pass.
    T(bone0).SetPosition(Vector3f(0, 1, 0));
    renderer->BecameVisible();
    EXPECT_TRUE(renderer->IsSkinNeeded());
    renderer->Render(0, m_Channels);
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(1.0f, DrawnPositions()[0].y);
    EXPECT_FALSE(renderer->IsSkinNeeded());
}

// No pass runs before the node is added, so AddAsRenderNode itself has to see to the skinning.
// Vertex 2 belongs fully to bone 1 and follows it to z = 3.
TEST_F(SkinnedMeshRendererTest, RenderNodesDrawTheSkinnedBuffer)
{
    Mesh& mesh = NewBar();
    renderer->SetMesh(&mesh);
    UseBones();
    T(bone1).SetPosition(Vector3f(0, 0, 3));
    RenderNodeQueue queue;
    const uint32_t index = renderer->AddAsRenderNode(queue, -1, -1, 0);
    // The largest index value stands for a renderer that added no node, so it has to be ruled out
    // before the index is used.
    ASSERT_NE(uint32_t(-1), index);
    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(int32_t(kRendererSkinnedMesh), node.rendererType);
    // The node stores a byte offset into the queue's shared data, not a pointer; the address is
    // formed from the start of that data at the time of reading.
    const MeshRenderingData& data = *reinterpret_cast<const MeshRenderingData*>(queue.m_NodeData.data() + node.customDataOffset);
    EXPECT_EQ(renderer->GetSkinnedVertexBuffer(), data.vertexBuffer);
    EXPECT_EQ(renderer->GetInstanceID(), data.value);
    // Drawing comes before the cleanup, which ends the node's use of its data. The positions can
    // still be checked afterwards because the device recorded the vertex bytes with the draw.
    node.renderCallback(queue, index, m_Channels, 0);
    node.cleanupCallback(queue, index);
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_NEAR(3.0f, DrawnPositions()[2].z, 1e-6f);
}

TEST_F(SkinnedMeshRendererTest, BoneInfluencesPastTheBindPosesAreRefusedAndNothingIsDrawn)
{
    Mesh& mesh = NewBar();
    const Matrix4x4f pose = Matrix4x4f::identity;
    // One pose remains while vertices 2 and 3 still refer to bone 1. The expected outcome is an
    // error and no draw at all, not a draw of the vertices whose bones do exist.
    mesh.SetBindposes(&pose, 1);
    renderer->SetMesh(&mesh);
    UseBones();
    renderer->Render(0, m_Channels);
    EXPECT_TRUE(m_Device.draws.empty());
    EXPECT_TRUE(HasError("Bone influences do not match bones."));
}

TEST_F(SkinnedMeshRendererTest, BlendShapeWeightsGrowWithZerosAndRefuseChannelsPastTheMesh)
{
    Mesh& mesh = NewBar();
    BlendShapeData shapes;
    for (const char* name : {"A", "B", "C", "D", "E"})
    {
        MeshBlendShapeChannel channel;
        InitBlendShapeChannel(name, 0, 0, channel);
        shapes.channels.push_back(channel);
    }
    mesh.SwapBlendShapeData(shapes);
    renderer->SetMesh(&mesh);
    // One write to channel 3 fills the list to the mesh's five channels, with zeros in the others.
    // The refused writes to 5 and -1 below must leave that size as it is.
    renderer->SetBlendShapeWeight(3, 42.5f);
    EXPECT_EQ((std::vector<float>{0, 0, 0, 42.5f, 0}),
              std::vector<float>(renderer->GetBlendShapeWeights().begin(), renderer->GetBlendShapeWeights().end()));
    renderer->SetBlendShapeWeight(5, 1.0f);
    EXPECT_TRUE(HasError("Array index (5) is out of bounds (size=5)"));
    EXPECT_EQ(5u, renderer->GetBlendShapeWeights().size());
    // Reading is more lenient than writing: an index past the end gives 0 and is not refused.
    EXPECT_EQ(0.0f, renderer->GetBlendShapeWeight(7));
    EXPECT_EQ(42.5f, renderer->GetBlendShapeWeight(3));
    renderer->SetBlendShapeWeight(-1, 1.0f);
    EXPECT_TRUE(HasError("Array index (-1) is out of bounds (size=5)"));

    // The count is the index of the last weight above 0.0001, plus one, so zeros in front of it
    // are included. {0, 0, 0.00011, 0.0001, 0} gives 3, because the value at index 3 only equals
    // the threshold. A negative weight does not pass it, so -3 alone gives 0.
    const struct
    {
        std::vector<float> weights;
        int valid;
    } counts[] = {{{0, 0, 0, 0, 0}, 0}, {{0, 0, 0.00011f, 0.0001f, 0}, 3}, {{1, 0, 0, 0, 0.0001f}, 1}, {{0, 0, 0, 0, 7}, 5}, {{-3, 0, 0, 0, 0}, 0}};
    for (const auto& c : counts)
    {
        // All five weights are written for each row, so nothing of the previous row can raise the
        // count.
        for (int i = 0; i < 5; ++i)
            renderer->SetBlendShapeWeight(i, c.weights[size_t(i)]);
        EXPECT_EQ(c.valid, renderer->GetValidBlendShapeWeightCount());
    }
}

// At weight 50 the shape moves vertex 1 to (1, 0, 1), and bone 0 then lifts it to (1, 1, 1).
// Vertex 3 follows bone 0 with half its weight and rises by 0.5; vertex 2 is on the unmoved bone
// 1.
TEST_F(SkinnedMeshRendererTest, BlendShapesApplyBeforeTheBonesAndAloneWithoutBones)
{
    Mesh& mesh = NewBar();
    AddSmile(mesh);
    renderer->SetMesh(&mesh);
    UseBones();
    T(bone0).SetPosition(Vector3f(0, 1, 0));
    renderer->SetBlendShapeWeight(0, 50);
    renderer->Render(0, m_Channels);
    ExpectPositions({Vector3f(0, 1, 0), Vector3f(1, 1, 1), Vector3f(2, 0, 0), Vector3f(3, 0.5f, 0)}, DrawnPositions());

    // no bind poses: blend shapes only; all weights at the threshold: the source copied
    Mesh& unboned = NewMeshWithSubMeshes(4, kPrimitiveTriangles, {{0, 1, 2}});
    AddSmile(unboned);
    renderer->SetMesh(&unboned);
    renderer->SetBlendShapeWeight(0, 100);
    m_Device.draws.clear();
    // A Render leaves no skinning pending, so the renderer is announced as visible again after the
    // mesh or a weight has changed and before the next draw.
    renderer->BecameVisible();
    renderer->Render(0, m_Channels);
    ExpectPositions({Vector3f(0, 0, 0), Vector3f(1, 0, 2), Vector3f(2, 0, 0), Vector3f(3, 0, 0)}, DrawnPositions());
    // Exactly at the threshold, which counts as no weight. Vertex 1 has to return from (1, 0, 2)
    // to (1, 0, 0), so the buffer must be written again even though no shape is left to apply.
    renderer->SetBlendShapeWeight(0, 0.0001f);
    renderer->BecameVisible();
    renderer->Render(0, m_Channels);
    ExpectPositions({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0)}, DrawnPositions());
}

// The skinned vertices already contain the scale, so the world matrix may hold position and
// rotation but not the factor 2, or it would be applied twice. The stored box is in unscaled space
// and takes the factor instead: extent (1, 2, 3) becomes (2, 4, 6) and centre x 1 becomes 2. In
// the world the owner's x of 1 is added, which gives 3.
TEST_F(SkinnedMeshRendererTest, AScaledRootBoneKeepsTheScaleOutOfTheWorldMatrixAndInTheBounds)
{
    Mesh& mesh = NewBar();
    renderer->SetMesh(&mesh);
    UseBones();
    T(owner).SetLocalScale(Vector3f(2, 2, 2));
    T(owner).SetPosition(Vector3f(1, 0, 0));
    const AABB stored(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    renderer->SetLocalAABB(stored);
    const TransformInfo& info = renderer->GetTransformInfo();
    EXPECT_NEAR(1.0f, info.worldMatrix.Get(0, 0), 1e-6f);
    EXPECT_NEAR(1.0f, info.worldMatrix.Get(0, 3), 1e-6f);
    EXPECT_NEAR(2.0f, info.localAABB.m_Extent.x, 1e-5f);
    EXPECT_NEAR(6.0f, info.localAABB.m_Extent.z, 1e-5f);
    EXPECT_NEAR(2.0f, info.localAABB.m_Center.x, 1e-5f);
    EXPECT_NEAR(3.0f, info.worldAABB.m_Center.x, 1e-5f);
    EXPECT_NEAR(4.0f, info.worldAABB.m_Extent.y, 1e-5f);
    // the stored box is used as it is, without evaluating the bones
    EXPECT_FALSE(renderer->IsStoredAABBDirty());
    // moving the root bone reaches the renderer as a transform change
    T(owner).SetPosition(Vector3f(4, 0, 0));
    EXPECT_NEAR(4.0f, renderer->GetTransformInfo().worldMatrix.Get(0, 3), 1e-6f);
}

// Each bone has its own box around the vertices it influences, and the result is the union of the
// moved boxes. Vertex 3 is in both boxes, so x runs from 0 to 3: centre 1.5, extent 1.5.
TEST_F(SkinnedMeshRendererTest, BoundsComeFromTheBonesOnceOrEveryFrameWhenUpdatedOffscreen)
{
    Mesh& mesh = NewBar();
    renderer->SetMesh(&mesh);
    UseBones();
    AABB box;
    renderer->GetWorldAABB(box);
    // bone 0 holds x 0 .. 3, bone 1 x 2 .. 3, all at the origin
    EXPECT_FALSE(renderer->IsStoredAABBDirty());
    EXPECT_NEAR(1.5f, box.m_Center.x, 1e-5f);
    EXPECT_NEAR(1.5f, box.m_Extent.x, 1e-5f);

    // Bone 1 alone rises by 4. While the stored box is used, y stays flat. Once the box follows
    // the bones, bone 0's box is at y = 0 and bone 1's at y = 4, which gives centre 2 and extent
    // 2.
    T(bone1).SetPosition(Vector3f(0, 4, 0));
    renderer->SetTransformDirty();
    renderer->GetWorldAABB(box);
    EXPECT_NEAR(0.0f, box.m_Extent.y, 1e-5f) << "without update when offscreen the stored box stays";

    renderer->SetUpdateWhenOffscreen(true);
    renderer->GetWorldAABB(box);
    EXPECT_NEAR(2.0f, box.m_Center.y, 1e-5f);
    EXPECT_NEAR(2.0f, box.m_Extent.y, 1e-5f);
    AABB local;
    renderer->GetSkinnedMeshLocalAABB(local);
    EXPECT_NEAR(2.0f, local.m_Extent.y, 1e-5f);
}

// The result is relative to the owner's position, with its scale left in and the root bone
// disregarded. Vertex 0 is at (10, 1, 0) in the world and is baked as (0, 1, 0); its y is not
// divided by the scale of 3. Vertex 3 blends (13, 1, 0) and (23, 0, 0) to (18, 0.5, 0) and is
// baked as (8, 0.5, 0).
TEST_F(SkinnedMeshRendererTest, BakingWritesTheDeformationRelativeToTheRenderersOwnPlacement)
{
    Mesh& mesh = NewBar();
    renderer->SetMesh(&mesh);
    UseBones();
    renderer->SetRootBone(&T(bone1));
    T(owner).SetPosition(Vector3f(10, 0, 0));
    T(owner).SetLocalScale(Vector3f(1, 3, 1));
    T(bone0).SetPosition(Vector3f(10, 1, 0));
    T(bone1).SetPosition(Vector3f(20, 0, 0));
    Mesh& baked = NewMesh();
    renderer->BakeMesh(baked);
    // Baking works without the root bone, yet the renderer must have it back afterwards.
    EXPECT_EQ(&T(bone1), renderer->GetRootBone());
    // The baked mesh is a plain one: its vertices are already deformed, so skin data left in it
    // could deform them a second time.
    EXPECT_TRUE(baked.GetSkin().empty());
    ASSERT_EQ(4u, baked.GetVertexCount());
    std::vector<Vector3f> positions(4);
    baked.ExtractVertexArray(positions.data());
    ExpectPositions({Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(12, 0, 0), Vector3f(8, 0.5f, 0)}, positions);
    std::vector<Vector3f> normals(4);
    baked.ExtractNormalArray(normals.data());
    EXPECT_EQ(1.0f, normals[3].z);
    EXPECT_EQ(mesh.GetIndexBuffer().size(), baked.GetIndexBuffer().size());
    // The box comes from the bones' boxes, not from the baked vertices. Bone 0's box covers x 0 to
    // 3, and bone 1's box, 2 to 3, is moved by 20 - 10 to 12 to 13. The union 0 to 13 has its
    // centre at 6.5, whereas the vertices alone end at 12 and would give 6.
    EXPECT_NEAR(6.5f, baked.GetLocalAABB().m_Center.x, 1e-5f);
}

TEST_F(SkinnedMeshRendererTest, AClothGetsTheSkinnedVerticesAndGivesBackBuffersAndBounds)
{
    FakeCloth cloth;
    SetISkinningCloth(&cloth);
    Mesh& mesh = NewBar();
    renderer->SetMesh(&mesh);
    UseBones();
    T(bone0).SetPosition(Vector3f(0, 2, 0));
    // Any non-null pointer will do as a handle, since the fake cloth ignores the cloth it is
    // called with.
    Tolva::Cloth* handle = reinterpret_cast<Tolva::Cloth*>(&cloth);
    renderer->SetCloth(handle);
    // The first input is flagged as such, and the later one from the cloth pass must not be. The
    // stride of 24 shows that positions and normals arrive interleaved.
    renderer->UpdateClothData();
    EXPECT_EQ(1, cloth.inputs);
    EXPECT_TRUE(cloth.lastFirstTime);
    EXPECT_EQ(24, cloth.lastStride);
    EXPECT_TRUE(cloth.hadNormals);
    EXPECT_EQ(2.0f, cloth.positions[0].y);

    renderer->BecameVisible();
    dynamic_array<SkinnedMeshRenderer*> processed(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, &processed);
    EXPECT_TRUE(processed.empty()) << "a renderer with a cloth is left to the cloth's pass";
    T(bone0).SetPosition(Vector3f(0, 3, 0));
    // The same list is filled by this pass and then handed to UploadCloths, which finishes the
    // renderers collected here. Bone 0 is now at y = 3, so the second input has to show 3 and no
    // longer the 2 from the first.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateCloth, &processed);
    ASSERT_EQ(1u, processed.size());
    EXPECT_EQ(2, cloth.inputs);
    EXPECT_FALSE(cloth.lastFirstTime);
    EXPECT_EQ(3.0f, cloth.positions[1].y);

    // The owner moves between input and upload, so the world box has to be converted with its
    // present placement: centre x 1 minus 1 gives 0, while y stays 2.
    T(owner).SetPosition(Vector3f(1, 0, 0));
    SkinnedMeshRenderer::UploadCloths(processed);
    const std::vector<float> uploaded = m_Device.Read<float>(renderer->GetSkinnedVertexBuffer(), 24, 3);
    EXPECT_EQ(3.0f, uploaded[1]);
    EXPECT_FALSE(renderer->IsStoredAABBDirty());
    EXPECT_NEAR(0.0f, renderer->GetStoredAABB().m_Center.x, 1e-5f);
    EXPECT_NEAR(2.0f, renderer->GetStoredAABB().m_Center.y, 1e-5f);
}

// Hashes 110 and 120 name skeleton bones 10 and 20, which move their vertices by 10 and 20 along
// x; the root hash 100 names bone 0, which does not move. So vertex 2 lands at 2 + 20 = 22, and
// vertex 3 at 3 + 0.5 * 10 + 0.5 * 20 = 18.
TEST_F(SkinnedMeshRendererTest, AnOptimisedHierarchyTakesItsBonesFromTheNearestAnimator)
{
    FakeAnimation animation;
    SetISkinningAnimation(&animation);
    gCalculateAnimatorSkinMatricesFunc = FakeAnimation::SkinMatrices;
    Mesh& mesh = NewBar();
    const uint32_t hashes[2] = {110, 120};
    mesh.SetBonePathHashes(hashes, 2);
    mesh.SetRootBonePathHash(100);
    renderer->SetMesh(&mesh);
    // The renderer has been given no bone transforms; the bone hashes of the mesh are what make it
    // count as optimised.
    EXPECT_TRUE(renderer->IsOptimized());

    // without an animator the bones do not move the vertices
    renderer->Render(0, m_Channels);
    ExpectPositions({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0)}, DrawnPositions());

    TolvaStr error;
    // The animator sits on the parent and not on the renderer's own object, so the search has to
    // go up the hierarchy. UpdateCachedMesh then refreshes the binding after the reparenting.
    ASSERT_NE(nullptr, AddComponent(*bone0, FakeAnimator::GetClassIDStatic(), nullptr, &error)) << error.c_str();
    T(owner).SetParent(&T(bone0));
    renderer->UpdateCachedMesh();
    EXPECT_EQ((std::vector<uint16_t>{10, 20}),
              std::vector<uint16_t>(renderer->GetOptBoneIndices().begin(), renderer->GetOptBoneIndices().end()));
    renderer->BecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);
    m_Device.draws.clear();
    renderer->Render(0, m_Channels);
    ExpectPositions({Vector3f(10, 0, 0), Vector3f(11, 0, 0), Vector3f(22, 0, 0), Vector3f(18, 0, 0)}, DrawnPositions());

    // the animator clearing its bindings drops the cache, which the next use builds again
    const int calls = animation.mapCalls;
    // The count is taken before the event, and the next read of the indices raises it by two. That
    // fits one lookup for the bone hashes and another for the root bone's hash.
    bone0->QueryComponentExactTypeImplementation(FakeAnimator::GetClassIDStatic())->InvokeEvent(3);
    EXPECT_EQ(2u, renderer->GetOptBoneIndices().size());
    EXPECT_EQ(calls + 2, animation.mapCalls);
}

// The hash itself is one the fake can map, so the refusal comes from the count alone: one hash
// against the two bind poses of the mesh.
TEST_F(SkinnedMeshRendererTest, BoneHashesThatDoNotMatchTheBindPosesLeaveNoBinding)
{
    FakeAnimation animation;
    SetISkinningAnimation(&animation);
    Mesh& mesh = NewBar();
    const uint32_t hashes[1] = {110};
    mesh.SetBonePathHashes(hashes, 1);
    TolvaStr error;
    AddComponent(*owner, FakeAnimator::GetClassIDStatic(), nullptr, &error);
    renderer->SetMesh(&mesh);
    EXPECT_TRUE(renderer->GetOptBoneIndices().empty());
    EXPECT_TRUE(HasError("Bones do not match bindpose."));
}
// Guards the saved layout. The renderer's own eight fields must close the list in exactly this
// order, straight after the last field of the base class, so adding, dropping or moving a field
// fails here.
TEST_F(SkinnedMeshRendererTest, SavesItsFieldsAfterTheRenderersInVersion2)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    renderer->VirtualRedirectTransfer(proxy);
    std::vector<std::string> names;
    for (size_t i = 0; i < tree.NodeCount(); ++i)
        if (tree.GetNode(i).m_Level == 1)
            names.push_back(tree.GetString(tree.GetNode(i).m_Name));
    const std::vector<std::string> own = {"m_Quality", "m_UpdateWhenOffscreen", "m_Mesh", "m_Bones", "m_BlendShapeWeights",
                                          "m_RootBone", "m_AABB", "m_DirtyAABB"};
    // Strictly greater, because the check of the field before the own ones needs at least one more
    // name to index.
    ASSERT_GT(names.size(), own.size());
    EXPECT_EQ(own, std::vector<std::string>(names.end() - own.size(), names.end()));
    EXPECT_EQ("m_SortingOrder", names[names.size() - own.size() - 1]);
    EXPECT_EQ(2, tree.GetNode(0).m_Version);
    EXPECT_EQ(std::string("SkinnedMeshRenderer"), tree.GetString(tree.GetNode(0).m_Type));
}

// A storage device that skins as the device interface describes: bone matrices per instance,
// jobs queued until one asks to run them, each reading float positions and normals packed at
// the source and the skin buffer's weights and indices for 1, 2 or 4 bones, and writing the
// skinned vertices, packed, into the destination. An observer may look on as a geometry job's
// fence is put.
class SkinningStorageDevice : public DrawRecordingDevice
{
public:
    // Jobs keep a pointer to the instance, so the matrices are read when a job runs, not when it
    // is queued. A second UpdateSkinSourceData on the same instance before the queue runs would
    // change the earlier job as well.
    struct Instance : GPUSkinningInstance
    {
        std::vector<Matrix4x4f> bones;
    };
    struct Job
    {
        GfxBuffer* source;
        GfxBuffer* skin;
        Instance* instance;
        int vertexCount;
        GfxBuffer* destination;
        int bonesPerVertex;
        uint32_t channels;
        bool runNow;
    };

    // Counts the request even when the device is set not to skin and answers null, so created
    // tells how often an instance was asked for.
    GPUSkinningInstance* CreateGPUSkinningInstance() override
    {
        ++created;
        return skins ? new Instance() : nullptr;
    }
    void DeleteGPUSkinningInstance(GPUSkinningInstance* instance) override
    {
        ++deleted;
        delete instance;
    }
    void UpdateSkinSourceData(GPUSkinningInstance* instance, const Matrix4x4f* bones, int count) override
    {
        static_cast<Instance*>(instance)->bones.assign(bones, bones + count);
    }
    // Two lists are kept: jobs remembers the requests for the test to inspect until the test
    // clears it, while m_Queued holds those still to run. A job with runNow false writes nothing
    // into its destination until a later one has it set; that one then runs the whole queue in
    // order, itself included.
    void SkinOnGPU(GfxBuffer* source, int, GfxBuffer* skin, GPUSkinningInstance* instance, int vertexCount, GfxBuffer* destination,
                   int bonesPerVertex, uint32_t channels, bool runNow) override
    {
        jobs.push_back({source, skin, static_cast<Instance*>(instance), vertexCount, destination, bonesPerVertex, channels, runNow});
        m_Queued.push_back(jobs.back());
        if (!runNow)
            return;
        for (const Job& job : m_Queued)
            Run(job);
        m_Queued.clear();
    }
    // The observer is called before the base device handles the fence, so it sees the data as it
    // was when the wait was asked for.
    void PutGeometryJobFence(GeometryJobFence fence) override
    {
        if (onFencePut)
            onFencePut();
        DrawRecordingDevice::PutGeometryJobFence(fence);
    }
    // the skin buffer of a job as (weights, indices) per vertex for its bones per vertex
    std::vector<std::pair<std::vector<float>, std::vector<int32_t>>> Influences(const Job& job)
    {
        std::vector<std::pair<std::vector<float>, std::vector<int32_t>>> result;
        const std::vector<uint8_t>& skin = Bytes(job.skin);
        const int n = job.bonesPerVertex;
        // With one bone a vertex is a single 4-byte index and no weight. With more, n float
        // weights are followed by n indices: 16 bytes for two bones, 32 for four.
        const size_t stride = n == 1 ? 4 : size_t(8 * n);
        for (size_t at = 0; at + stride <= skin.size(); at += stride)
        {
            // Preset to 1 for the one-bone layout, which stores no weight; for two or four bones
            // the values read from the buffer replace it.
            std::vector<float> weights(static_cast<size_t>(n), 1.0f);
            std::vector<int32_t> indices(static_cast<size_t>(n));
            if (n > 1)
                std::memcpy(weights.data(), skin.data() + at, 4u * n);
            std::memcpy(indices.data(), skin.data() + at + (n > 1 ? 4u * n : 0), 4u * n);
            result.emplace_back(weights, indices);
        }
        return result;
    }

    bool skins = true;
    int created = 0;
    int deleted = 0;
    std::vector<Job> jobs;              // every skinning asked for
    std::function<void()> onFencePut;

private:
    void Run(const Job& job)
    {
        const bool normals = (job.channels & kGPUSkinningNormal) != 0;
        const size_t stride = normals ? 24 : 12;
        // A copy of the source, so the bytes read stay as they are whatever happens while the
        // destination is opened for writing.
        const std::vector<uint8_t> in = Bytes(job.source);
        const auto influences = Influences(job);
        uint8_t* out = static_cast<uint8_t*>(BeginBufferWrite(job.destination, 0, stride * size_t(job.vertexCount)));
        // Source, influences and destination must cover the whole vertex count; otherwise the job
        // computes nothing, and a test sees it by the missing positions.
        if (out == nullptr || in.size() < stride * size_t(job.vertexCount) || influences.size() < size_t(job.vertexCount))
            return;
        for (int v = 0; v < job.vertexCount; ++v)
        {
            Matrix4x4f blended;
            for (int e = 0; e < 16; ++e)
                blended.m_Data[e] = 0;
            // Sums the bone matrices by weight and applies the sum once. For vertex 3 with bone 1
            // raised by 10, half of each matrix gives a translation of y = 5, so (3, 0, 0) becomes
            // (3, 5, 0).
            for (size_t k = 0; k < influences[size_t(v)].first.size(); ++k)
                for (int e = 0; e < 16; ++e)
                    blended.m_Data[e] += influences[size_t(v)].first[k] * job.instance->bones[size_t(influences[size_t(v)].second[k])].m_Data[e];
            Vector3f p, n;
            std::memcpy(&p, in.data() + size_t(v) * stride, 12);
            p = blended.MultiplyPoint3(p);
            std::memcpy(out + size_t(v) * stride, &p, 12);
            if (!normals)
                continue;
            std::memcpy(&n, in.data() + size_t(v) * stride + 12, 12);
            // A blend of rotated bones can shorten a normal, so it is brought back to length 1.
            n = Normalize(blended.MultiplyVector3(n));
            std::memcpy(out + size_t(v) * stride + 12, &n, 12);
        }
    }
    std::vector<Job> m_Queued;
};

class SkinnedMeshRendererOnSkinningDeviceTest : public SkinnedMeshRendererTest
{
protected:
    static void SetUpTestSuite()
    {
        SkinnedMeshRendererTest::SetUpTestSuite();
        PlayerSettings::RegisterClassA();
        Object::InitializeAllClasses();
    }
    // The base SetUp has made the renderer on its own device, so once the skinning device is
    // installed the renderer is reloaded to get its instance there. The settings are put into the
    // manager context, where the engine looks them up, with GPU skinning on as the default for
    // these tests.
    void SetUp() override
    {
        SkinnedMeshRendererTest::SetUp();
        SetGfxDevice(&m_Skinning);
        m_Drawn = &m_Skinning;
        renderer->ReloadToGfxDevice();
        m_Settings = static_cast<PlayerSettings*>(Object::Produce(PlayerSettings::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Settings->gpuSkinning = true;
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    }
    // The reverse of SetUp: the base destroys the renderers first, so the player settings outlive
    // whatever might still ask for them.
    void TearDown() override
    {
        SkinnedMeshRendererTest::TearDown();
        DestroySingleObject(m_Settings);
    }
    // Takes over the bones and the quality that the fixture's renderer has at the time of the
    // call, so UseBones and SetQuality have to come first. The null check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    SkinnedMeshRenderer& AddRenderer(const char* name, Mesh& mesh)
    {
        Tolva::GameObject& object = CreateGameObject(name, "Transform", nullptr);
        m_Others.push_back(&object);
        TolvaStr error;
        SkinnedMeshRenderer* added = static_cast<SkinnedMeshRenderer*>(AddComponent(object, SkinnedMeshRenderer::GetClassIDStatic(), nullptr, &error));
        EXPECT_NE(nullptr, added) << error.c_str();
        added->SetMesh(&mesh);
        added->SetBones(renderer->GetBones());
        added->SetQuality(renderer->GetQuality());
        return *added;
    }
    // TearDown does not call this, so a test that uses AddRenderer has to do it itself before it
    // ends.
    void DestroyOthers()
    {
        for (Tolva::GameObject* object : m_Others)
            DestroyObjectHighLevel(object, true);
        m_Others.clear();
    }

    SkinningStorageDevice m_Skinning;
    PlayerSettings* m_Settings = nullptr;
    std::vector<Tolva::GameObject*> m_Others;
};

// GPU skinning needs the setting, a device that gives an instance, no active blend shape and a
// first stream of positions and normals alone. Each fallback row breaks one of these, and the
// expected positions show that the CPU path gives the same shape.
TEST_F(SkinnedMeshRendererOnSkinningDeviceTest, TheDeviceSkinsWhatItCanAndTheRestIsSkinnedOnTheCPU)
{
    const std::vector<Vector3f> bent = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 10, 0), Vector3f(3, 5, 0)};
    const struct
    {
        const char* name;
        bool setting, deviceSkins;
        int quality;
        bool blendShape, colours;
        bool onGPU;
        std::vector<Vector3f> positions;
    } cases[] = {
        {"two bones", true, true, 2, false, false, true, bent},
        {"four bones", true, true, 4, false, false, true, bent},
        {"one bone", true, true, 1, false, false, true, {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 10, 0), Vector3f(3, 0, 0)}},
        {"player settings without GPU skinning", false, true, 2, false, false, false, bent},
        {"a device that cannot skin", true, false, 2, false, false, false, bent},
        {"a blend-shape weight", true, true, 2, true, false, false, {Vector3f(0, 0, 0), Vector3f(1, 0, 1), Vector3f(2, 10, 0), Vector3f(3, 5, 0)}},
        {"colours in the first stream", true, true, 2, false, true, false, bent},
    };
    for (const auto& c : cases)
    {
        // The switches are set before the unload and reload, because the instance is asked for on
        // loading; one left over from the previous case would hide a device that cannot skin.
        m_Settings->gpuSkinning = c.setting;
        m_Skinning.skins = c.deviceSkins;
        renderer->UnloadFromGfxDevice();
        renderer->ReloadToGfxDevice();
        Mesh& mesh = NewBar();
        size_t stride = 24;
        if (c.colours)
        {
            // colours beside the positions and normals: a layout the device does not read
            VertexData& data = mesh.GetWritableSharedData().vertexData;
            // The colour adds 4 bytes to the 24 of position and normal, which gives the 28
            // asserted below and used for reading the draw.
            data.Resize(4, 1u << kShaderChannelColor, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
            mesh.SetChannelsDirty(data.GetChannelMask(), false);
            stride = data.GetStream(0).stride;
            ASSERT_EQ(28u, stride);
        }
        if (c.blendShape)
            AddSmile(mesh);
        renderer->SetMesh(&mesh);
        UseBones();
        renderer->SetQuality(c.quality);
        if (c.blendShape)
            renderer->SetBlendShapeWeight(0, 50);
        T(bone1).SetPosition(Vector3f(0, 10, 0));
        renderer->BecameVisible();
        // Cleared right before the pass, so the count belongs to this case alone.
        m_Skinning.jobs.clear();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);
        EXPECT_EQ(c.onGPU ? 1u : 0u, m_Skinning.jobs.size()) << c.name;
        ASSERT_NE(nullptr, renderer->GetSkinnedVertexBuffer()) << c.name;
        // The buffer's mode tells the two paths apart: a buffer filled by the CPU is dynamic, one
        // written by the device is not.
        EXPECT_EQ(c.onGPU ? 3 : int(kGfxBufferModeDynamic), int(renderer->GetSkinnedVertexBuffer()->mode)) << c.name;
        m_Skinning.draws.clear();
        renderer->Render(0, m_Channels);
        ASSERT_EQ(1u, m_Skinning.draws.size()) << c.name;
        // ExpectPositions reports just the vertex, so the trace adds the name of the case to its
        // failures.
        SCOPED_TRACE(c.name);
        ExpectPositions(c.positions, DrawnPositions(stride));
        renderer->BecameInvisible();
    }
}

// Three visible renderers, with the one skinned on the CPU between the two skinned on the device.
// It must not appear among the jobs or take part in the choice of the one that runs the queue.
TEST_F(SkinnedMeshRendererOnSkinningDeviceTest, TheDeviceGetsTheMeshsStreamTheInfluencesAndTheBonesAndTheLastRunsTheQueue)
{
    Mesh& mesh = NewBar();
    renderer->SetMesh(&mesh);
    UseBones();
    renderer->SetQuality(2);
    T(bone1).SetPosition(Vector3f(0, 10, 0));
    Mesh& smiling = NewBar();
    AddSmile(smiling);
    SkinnedMeshRenderer& cpu = AddRenderer("Smiling", smiling);
    cpu.SetBlendShapeWeight(0, 100);
    SkinnedMeshRenderer& second = AddRenderer("Second", mesh);
    renderer->BecameVisible();
    cpu.BecameVisible();
    second.BecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);

    ASSERT_EQ(2u, m_Skinning.jobs.size());
    EXPECT_FALSE(m_Skinning.jobs[0].runNow);
    EXPECT_TRUE(m_Skinning.jobs[1].runNow) << "the last renderer skinned on the device runs the queued skinnings";
    EXPECT_EQ(renderer->GetSkinnedVertexBuffer(), m_Skinning.jobs[0].destination);
    EXPECT_EQ(second.GetSkinnedVertexBuffer(), m_Skinning.jobs[1].destination);
    const SkinningStorageDevice::Job& job = m_Skinning.jobs[0];
    // The device reads the mesh's own vertex buffer directly, so two renderers can share one mesh
    // as the source and differ in their destination and instance.
    EXPECT_EQ(mesh.GetRenderingData().streams[0].buffer, job.source);
    EXPECT_EQ(4, job.vertexCount);
    EXPECT_EQ(2, job.bonesPerVertex);
    EXPECT_EQ(uint32_t(kGPUSkinningPosition | kGPUSkinningNormal), job.channels);
    const auto influences = m_Skinning.Influences(job);
    ASSERT_EQ(4u, influences.size());
    const std::pair<std::vector<float>, std::vector<int32_t>> expected[4] = {
        {{1, 0}, {0, 0}}, {{1, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{0.5f, 0.5f}, {0, 1}}};
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(expected[v], influences[size_t(v)]) << "vertex " << v;
    // One matrix per bone, with bone 1 carrying its rise of 10 in the y translation.
    ASSERT_EQ(2u, job.instance->bones.size());
    EXPECT_EQ(10.0f, job.instance->bones[1].Get(1, 3));
    EXPECT_EQ(0.0f, job.instance->bones[0].Get(1, 3));

    const std::vector<Vector3f> bent = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 10, 0), Vector3f(3, 5, 0)};
    for (SkinnedMeshRenderer* drawn : {renderer, &second})
    {
        m_Skinning.draws.clear();
        drawn->Render(0, m_Channels);
        ExpectPositions(bent, DrawnPositions());
    }
    m_Skinning.draws.clear();
    cpu.Render(0, m_Channels);
    ExpectPositions({Vector3f(0, 0, 0), Vector3f(1, 0, 2), Vector3f(2, 10, 0), Vector3f(3, 5, 0)}, DrawnPositions());
    DestroyOthers();
}

TEST_F(SkinnedMeshRendererOnSkinningDeviceTest, ChangedBoneWeightsReachTheDevice)
{
    Mesh& mesh = NewBar();
    renderer->SetMesh(&mesh);
    UseBones();
    renderer->SetQuality(2);
    T(bone1).SetPosition(Vector3f(0, 10, 0));
    renderer->BecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);
    const BoneInfluence onKnee[4] = {
        {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    // The first pass has already given the device the old influences. Moving all vertices to bone
    // 1 has to replace them, and the second pass then lifts each vertex to y = 10.
    ASSERT_TRUE(mesh.SetBoneWeights(onKnee, 4));
    m_Skinning.jobs.clear();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);
    ASSERT_EQ(1u, m_Skinning.jobs.size());
    for (const auto& influence : m_Skinning.Influences(m_Skinning.jobs[0]))
        EXPECT_EQ(1, influence.second[0]);
    m_Skinning.draws.clear();
    renderer->Render(0, m_Channels);
    ExpectPositions({Vector3f(0, 10, 0), Vector3f(1, 10, 0), Vector3f(2, 10, 0), Vector3f(3, 10, 0)}, DrawnPositions());
}

TEST_F(SkinnedMeshRendererOnSkinningDeviceTest, TheSkinningInstanceIsMadeOnceAndGoesWithTheDeviceData)
{
    GPUSkinningInstance* made = renderer->GetGPUSkinnedMesh();
    ASSERT_NE(nullptr, made);
    // The number is noted after the first instance exists, so a second reload that asked the
    // device again would show as a difference.
    const int created = m_Skinning.created;
    renderer->ReloadToGfxDevice();
    EXPECT_EQ(made, renderer->GetGPUSkinnedMesh());
    EXPECT_EQ(created, m_Skinning.created);

    Mesh& mesh = NewBar();
    renderer->SetMesh(&mesh);
    UseBones();
    renderer->BecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);
    ASSERT_NE(nullptr, renderer->GetSkinnedVertexBuffer());
    renderer->UnloadFromGfxDevice();
    EXPECT_EQ(nullptr, renderer->GetGPUSkinnedMesh());
    EXPECT_EQ(nullptr, renderer->GetSkinnedVertexBuffer());
    EXPECT_EQ(1, m_Skinning.deleted);

    // drawn when it becomes visible after the frame's pass: skinned then, on the CPU
    renderer->ReloadToGfxDevice();
    m_Skinning.jobs.clear();
    m_Skinning.draws.clear();
    // The reloaded renderer has an instance again, yet a skinning done on demand by Render sends
    // the device no job.
    renderer->Render(0, m_Channels);
    EXPECT_TRUE(m_Skinning.jobs.empty());
    ExpectPositions({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0)}, DrawnPositions());

    SkinnedMeshRenderer& other = AddRenderer("Other", mesh);
    EXPECT_NE(nullptr, other.GetGPUSkinnedMesh());
    // The fixture's renderer keeps the instance from its reload, so the rise from 1 to 2 comes
    // from the destroyed one.
    DestroyOthers();
    EXPECT_EQ(2, m_Skinning.deleted) << "a destroyed renderer deletes its instance";
}

TEST_F(SkinnedMeshRendererOnSkinningDeviceTest, ReplacedBlendShapesWaitForTheRunningSkinningToEndFirst)
{
    Mesh& mesh = NewBar();
    AddSmile(mesh);
    renderer->SetMesh(&mesh);
    UseBones();
    renderer->SetBlendShapeWeight(0, 100);
    renderer->BecameVisible();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateRendering, nullptr);
    std::vector<size_t> shapeVerticesWhenEnded;
    // Records how many shape vertices the mesh holds each time a fence is put. The expected {1}
    // means one wait, made before the exchange; swapping first would record 0.
    m_Skinning.onFencePut = [&]() { shapeVerticesWhenEnded.push_back(mesh.GetBlendShapeData().vertices.size()); };
    BlendShapeData none;
    mesh.SwapBlendShapeData(none);
    // The observer refers to local variables of this test, while the device lives on into
    // TearDown, so it has to be removed before they go out of scope.
    m_Skinning.onFencePut = nullptr;
    EXPECT_EQ(std::vector<size_t>{1}, shapeVerticesWhenEnded) << "the job reading the shapes ends while they are still in place";
    EXPECT_EQ(1u, none.vertices.size());
}
}
