// Blend-tree weights against tables worked outside the engine. The 1D and simple directional
// cases are worked by hand from the thresholds and the two enclosing children; the freeform ones
// come from a python3 transcription of the two gradient-band blends (weights normalised to 1):
//   directional: P[i] = (signed angle from p_i to the input, |input| - |p_i|); w_i = min(1 - |angle| / pi,
//     min over neighbours j of 1 - (b k mu + g alpha) / (g^2 + b^2)) with the pair (g, b) = (angle from p_i
//     to p_j, (|p_j| - |p_i|) k), k = 2 / (|p_i| + |p_j|), and the centre-child substitutions;
//   cartesian: w_i = min(1, min over j of 1 - (p_j - p_i).(input - p_i) / |p_j - p_i|^2).
#include "Runtime/kinetra/BlendTree.h"
#include "Runtime/kinetra/BlendTreeWeights.h"
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/ValueArray.h"
#include "Runtime/kinetra/TestFixtures/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace kinetra;
using namespace kinetra_test;

namespace
{
float Cross2(const Vector2f& a, const Vector2f& b) { return a.x * b.y - a.y * b.x; }

// 2D data for children at positions, every child the neighbour of every other, the pair data
// of the directional or the cartesian blend.
struct Blend2dFixture
{
    std::vector<Vector2f>           positions, pairs;
    std::vector<float>              magnitudes, scales;
    std::vector<std::vector<uint32_t>> neighbors;
    std::unique_ptr<MotionNeighborList[]> lists;
    Blend2dDataConstant             data;

    Blend2dFixture(std::vector<Vector2f> children, bool directional) : positions(std::move(children))
    {
        const uint32_t n = uint32_t(positions.size());
        pairs.resize(size_t(n) * n, Vector2f(0.0f, 0.0f));
        scales.resize(size_t(n) * n, 0.0f);
        neighbors.resize(n);
        lists = std::make_unique<MotionNeighborList[]>(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            magnitudes.push_back(Magnitude(positions[i]));
            for (uint32_t j = 0; j < n; ++j)
            {
                if (j != i)
                    neighbors[i].push_back(j);
                const Vector2f& a = positions[i];
                const Vector2f& b = positions[j];
                const size_t pair = i + size_t(j) * n;
                if (directional)
                {
                    const float sum = Magnitude(a) + Magnitude(b);
                    const float k = sum > 0.0f ? 2.0f / sum : 0.0f;
                    const float angle = Magnitude(a) > 0.0f && Magnitude(b) > 0.0f ? std::atan2(Cross2(a, b), Dot(a, b)) : 0.0f;
                    pairs[pair] = Vector2f(angle, (Magnitude(b) - Magnitude(a)) * k);
                    scales[pair] = k;
                }
                else if (j != i)
                {
                    pairs[pair] = b - a;
                    scales[pair] = 1.0f / SqrMagnitude(b - a);
                }
            }
            lists[i].m_NeighborCount = uint32_t(neighbors[i].size());
            lists[i].m_NeighborArray.Set(neighbors[i].data());
        }
        data.m_ChildCount = data.m_ChildMagnitudeCount = data.m_ChildNeighborListCount = n;
        data.m_ChildPairVectorCount = data.m_ChildPairAvgMagInvCount = n * n;
        data.m_ChildPositionArray.Set(positions.data());
        data.m_ChildMagnitudeArray.Set(magnitudes.data());
        data.m_ChildPairVectorArray.Set(pairs.data());
        data.m_ChildPairAvgMagInvArray.Set(scales.data());
        data.m_ChildNeighborListArray.Set(lists.get());
    }
};

void ExpectWeights(const std::vector<float>& expected, const float* weights, float tolerance = 1e-5f)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], weights[i], tolerance) << "child " << i;
}

TEST(BlendTreeWeights, OneDimensionalWeightsFollowTheThresholds)
{
    struct Case { std::vector<float> thresholds; float x; std::vector<float> expected; };
    const Case cases[] = {
        {{0.0f, 1.0f}, 0.25f, {0.75f, 0.25f}},
        {{0.0f, 1.0f}, -1.0f, {1.0f, 0.0f}},
        {{0.0f, 1.0f}, 2.0f, {0.0f, 1.0f}},
        {{-1.0f, 0.0f, 2.0f}, 1.0f, {0.0f, 0.5f, 0.5f}},
        {{-1.0f, 0.0f, 2.0f}, -0.75f, {0.75f, 0.25f, 0.0f}},
        {{0.0f, 0.0f, 1.0f}, 0.0f, {1.0f, 1.0f, 0.0f}},         // equal thresholds: not normalised
        {{3.0f}, 0.0f, {1.0f}},
    };
    for (const Case& c : cases)
    {
        std::vector<float> thresholds = c.thresholds;
        Blend1dDataConstant data;
        data.m_ChildCount = uint32_t(thresholds.size());
        data.m_ChildThresholdArray.Set(thresholds.data());
        std::vector<float> weights(thresholds.size(), -1.0f);
        Weights1D(data, weights.data(), c.x);
        SCOPED_TRACE(testing::Message() << "x " << c.x);
        ExpectWeights(c.expected, weights.data());
    }
}

TEST(BlendTreeWeights, SimpleDirectionalWeightsShareBetweenTheEnclosingChildren)
{
    struct Case { std::vector<Vector2f> children; Vector2f input; std::vector<float> expected; };
    const std::vector<Vector2f> cross = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const std::vector<Vector2f> withCentre = {{0, 0}, {0, 1}, {1, 0}};
    const Case cases[] = {
        {cross, {0.5f, 0.5f}, {0.5f, 0.5f, 0.0f, 0.0f}},
        {cross, {2.0f, 2.0f}, {0.5f, 0.5f, 0.0f, 0.0f}},            // beyond: the pair scaled to a sum of 1
        {cross, {0.0f, 0.0f}, {0.25f, 0.25f, 0.25f, 0.25f}},        // no centre child: 1/n each
        {withCentre, {0.25f, 0.25f}, {0.5f, 0.25f, 0.25f}},          // the rest to the centre
        {withCentre, {0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{{0, 0}, {0, 0}, {1, 0}}, {0.5f, 0.5f}, {0.0f, 0.0f, 0.0f}}, // two centre children
        {{{2, 0}}, {0.0f, 5.0f}, {1.0f}},
        // Two opposite children enclose nothing: the nearer one takes the input's share along its
        // direction, the rest is spread (without the guard the weights are not finite).
        {{{0, 1}, {0, -1}}, {1.0f, 0.5f}, {0.75f, 0.25f}},
        {{{0, 1}, {0, -1}}, {-1.0f, -0.5f}, {0.25f, 0.75f}},
    };
    for (const Case& c : cases)
    {
        Blend2dFixture fixture(c.children, true);
        std::vector<float> weights(c.children.size(), -1.0f);
        WeightsSimpleDirectional2D(fixture.data, weights.data(), c.input.x, c.input.y);
        SCOPED_TRACE(testing::Message() << "input " << c.input.x << ", " << c.input.y << " children " << c.children.size());
        ExpectWeights(c.expected, weights.data());
        for (float w : weights)
            EXPECT_TRUE(std::isfinite(w));
    }
}

TEST(BlendTreeWeights, FreeformWeightsMatchTheWorkedTables)
{
    using Blend = void (*)(const Blend2dDataConstant&, float*, Vector2f*, float, float);
    struct Case { bool directional; Vector2f input; std::vector<float> expected; };
    const Case cases[] = {
        {true, {0.5f, 0.5f}, {0.279211f, 0.360394f, 0.360394f, 0.0f, 0.0f}},
        {true, {0.0f, 0.5f}, {0.5f, 0.5f, 0.0f, 0.0f, 0.0f}},
        {true, {0.3f, -0.8f}, {0.146930f, 0.0f, 0.194842f, 0.658229f, 0.0f}},
        {true, {0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {true, {2.0f, 0.1f}, {0.0f, 0.031805f, 0.968195f, 0.0f, 0.0f}},
        {false, {0.25f, 0.25f}, {0.5f, 0.166667f, 0.166667f, 0.166667f}},
        {false, {0.5f, 0.9f}, {0.083333f, 0.083333f, 0.416667f, 0.416667f}},
        {false, {2.0f, 2.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {false, {-1.0f, -1.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},
    };
    // Directional: a centre child and four around it; cartesian: the corners of the unit square.
    Blend2dFixture directional({{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}}, true);
    Blend2dFixture cartesian({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, false);
    std::vector<Vector2f> points(5);
    for (const Case& c : cases)
    {
        const Blend blend = c.directional ? WeightsFreeformDirectional2D : WeightsFreeformCartesian2D;
        float weights[5];
        blend(c.directional ? directional.data : cartesian.data, weights, points.data(), c.input.x, c.input.y);
        SCOPED_TRACE(testing::Message() << (c.directional ? "directional" : "cartesian") << " input " << c.input.x << ", " << c.input.y);
        ExpectWeights(c.expected, weights);
    }
}

TEST(BlendTreeWeights, ACartesianBlendWhoseWeightsAllVanishSharesEqually)
{
    // Pair vectors (1, 0) from both children with scale 1: at x = 3 both bands are negative, so
    // the sum is 0 and each child gets 1/2 rather than a division by zero.
    Blend2dFixture fixture({{0, 0}, {1, 0}}, false);
    fixture.pairs[2] = Vector2f(1.0f, 0.0f);
    fixture.scales[2] = 1.0f;
    fixture.pairs[1] = Vector2f(1.0f, 0.0f);
    fixture.scales[1] = 1.0f;
    std::vector<Vector2f> points(2);
    float weights[2];
    WeightsFreeformCartesian2D(fixture.data, weights, points.data(), 3.0f, 0.0f);
    ExpectWeights({0.5f, 0.5f}, weights);
}

TEST(BlendTreeWeights, TwoDirectionalChildrenAtOnePlaceGiveFiniteWeights)
{
    // Their pair vector is (0, 0): the band between them sets no limit, so both keep 1 and the
    // third child, a quarter turn away, is cut to 0 by its band towards them (worked by hand).
    Blend2dFixture fixture({{1, 0}, {1, 0}, {0, 1}}, true);
    std::vector<Vector2f> points(3);
    float weights[3];
    WeightsFreeformDirectional2D(fixture.data, weights, points.data(), 1.0f, 0.0f);
    for (float w : weights)
        EXPECT_TRUE(std::isfinite(w));
    ExpectWeights({0.5f, 0.5f, 0.0f}, weights);
}

TEST(BlendTreeWeights, DataThatDoesNotCoverTheChildrenGivesZeroWeights)
{
    Blend2dFixture fixture({{0, 0}, {1, 0}, {0, 1}}, false);
    fixture.data.m_ChildPairVectorCount = 4;
    std::vector<Vector2f> points(3);
    float weights[3] = {-1.0f, -1.0f, -1.0f};
    WeightsFreeformCartesian2D(fixture.data, weights, points.data(), 0.5f, 0.5f);
    ExpectWeights({0.0f, 0.0f, 0.0f}, weights, 0.0f);
    WeightsFreeformDirectional2D(fixture.data, weights, points.data(), 0.5f, 0.5f);
    ExpectWeights({0.0f, 0.0f, 0.0f}, weights, 0.0f);
}

// A controller's float parameters by identifier, for trees to read.
class BlendTreeTest : public testing::Test
{
protected:
    void SetParameters(const std::vector<std::pair<uint32_t, float>>& parameters)
    {
        m_Constant = CreateValueArrayConstant(kFloatType, uint32_t(parameters.size()), m_Allocator);
        for (uint32_t i = 0; i < parameters.size(); ++i)
            m_Constant->m_ValueArray[i].m_ID = parameters[i].first;
        m_Values = CreateValueArray(*m_Constant, m_Allocator);
        for (uint32_t i = 0; i < parameters.size(); ++i)
            m_Values->m_FloatValues[i] = parameters[i].second;
        m_Memory.m_ValueConstant = m_Constant;
        m_Memory.m_Values = m_Values;
    }
    void TearDown() override
    {
        DestroyValueArray(m_Values, m_Allocator);
        DestroyValueArrayConstant(m_Constant, m_Allocator);
        EXPECT_EQ(0u, m_Allocator.GetOutstanding());
    }
    BlendTreeNodeConstant& AddNode()
    {
        m_Nodes.push_back(std::make_unique<BlendTreeNodeConstant>());
        return *m_Nodes.back();
    }
    BlendTreeNodeConstant& AddLeaf(uint32_t clip, float duration = 1.0f)
    {
        BlendTreeNodeConstant& node = AddNode();
        node.m_ClipID = clip;
        node.m_Duration = duration;
        return node;
    }
    void SetChildren(BlendTreeNodeConstant& node, std::vector<uint32_t> children)
    {
        m_Children.push_back(std::make_unique<std::vector<uint32_t>>(std::move(children)));
        node.m_ChildCount = uint32_t(m_Children.back()->size());
        node.m_ChildIndices.Set(m_Children.back()->data());
    }
    void Set1D(BlendTreeNodeConstant& node, uint32_t parameter, std::vector<float> thresholds, std::vector<uint32_t> children)
    {
        node.m_BlendType = kBlendTree1D;
        node.m_BlendEventID = parameter;
        m_Floats.push_back(std::make_unique<std::vector<float>>(std::move(thresholds)));
        m_Data1d.push_back(std::make_unique<Blend1dDataConstant>());
        m_Data1d.back()->m_ChildCount = uint32_t(m_Floats.back()->size());
        m_Data1d.back()->m_ChildThresholdArray.Set(m_Floats.back()->data());
        node.m_Blend1dData.Set(m_Data1d.back().get());
        SetChildren(node, std::move(children));
    }
    BlendTreeConstant& Tree()
    {
        m_NodePointers = std::make_unique<OffsetPtr<BlendTreeNodeConstant>[]>(m_Nodes.size());
        for (size_t i = 0; i < m_Nodes.size(); ++i)
            m_NodePointers[i].Set(m_Nodes[i].get());
        m_Tree.m_NodeCount = uint32_t(m_Nodes.size());
        m_Tree.m_NodeArray.Set(m_NodePointers.get());
        return m_Tree;
    }

    CountingAllocator   m_Allocator;
    ValueArrayConstant* m_Constant = nullptr;
    ValueArray*         m_Values = nullptr;
    BlendTreeMemory     m_Memory;
    std::vector<std::unique_ptr<BlendTreeNodeConstant>> m_Nodes;
    std::vector<std::unique_ptr<std::vector<uint32_t>>> m_Children;
    std::vector<std::unique_ptr<std::vector<float>>>    m_Floats;
    std::vector<std::unique_ptr<Blend1dDataConstant>>   m_Data1d;
    std::unique_ptr<OffsetPtr<BlendTreeNodeConstant>[]> m_NodePointers;
    BlendTreeConstant   m_Tree;
};

struct Clips
{
    ClipMuscleConstant              constants[3];
    const ClipMuscleConstant*       list[4];

    Clips()
    {
        const float lengths[] = {2.0f, 1.0f, 4.0f};
        for (int i = 0; i < 3; ++i)
        {
            constants[i].m_StartTime = 1.0f;
            constants[i].m_StopTime = 1.0f + lengths[i];
            list[i] = &constants[i];
        }
        list[3] = nullptr;
    }
};

TEST_F(BlendTreeTest, WeightsAreMultipliedDownToTheLeavesWithTheirDuration)
{
    // Root 1D on "speed" 0.25 over (0, 1): leaf clip 0 gets 0.75, the direct node 0.25; it gives
    // its leaves 0.8 / 1.4 and 0.6 / 1.4 of that. Duration 2 x 0.75 + |1 x 0.5| x 0.25 x 4/7 +
    // 4 x 0.25 x 3/7 = 2.
    SetParameters({{11, 0.25f}, {12, 0.8f}, {13, 0.6f}});
    BlendTreeNodeConstant& root = AddNode();
    Set1D(root, 11, {0.0f, 1.0f}, {1, 2});
    AddLeaf(0);
    BlendTreeNodeConstant& direct = AddNode();
    direct.m_BlendType = kBlendTreeDirect;
    SetChildren(direct, {3, 4});
    std::vector<uint32_t> directParameters = {12, 13};
    BlendDirectDataConstant directData;
    directData.m_ChildCount = 2;
    directData.m_ChildBlendEventIDArray.Set(directParameters.data());
    directData.m_NormalizedBlendValues = true;
    direct.m_BlendDirectData.Set(&directData);
    AddLeaf(1, 0.5f).m_Mirror = true;
    AddLeaf(2).m_CycleOffset = 0.3f;

    Clips clips;
    BlendTreeOutput* output = CreateBlendTreeOutput(4, m_Allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(8, m_Allocator);
    EvaluateBlendTree(Tree(), m_Memory, *output, *workspace, clips.list, 4);
    const struct { float weight; int32_t clip; float timeScale; bool mirror; float cycleOffset; int32_t number; } expected[] = {
        {0.75f, 0, 1.0f, false, 0.0f, 0},
        {0.25f * 0.8f / 1.4f, 1, 2.0f, true, 0.0f, 1},
        {0.25f * 0.6f / 1.4f, 2, 1.0f, false, 0.3f, 2},
        {0.0f, -1, 1.0f, false, 0.0f, 0},
    };
    for (int i = 0; i < 4; ++i)
    {
        const BlendTreeLeaf& leaf = output->m_Leaves[i];
        EXPECT_EQ(expected[i].clip, leaf.m_ClipIndex) << i;
        if (expected[i].clip < 0)
            continue;
        EXPECT_NEAR(expected[i].weight, leaf.m_Weight, 1e-6f) << i;
        EXPECT_EQ(expected[i].timeScale, leaf.m_TimeScale) << i;
        EXPECT_EQ(expected[i].mirror, leaf.m_Mirror) << i;
        EXPECT_EQ(expected[i].cycleOffset, leaf.m_CycleOffset) << i;
        EXPECT_EQ(expected[i].number, leaf.m_LeafNumber) << i;
    }
    EXPECT_NEAR(2.0f, output->m_Duration, 1e-5f);

    // Without normalisation the direct weights are the parameters themselves.
    directData.m_NormalizedBlendValues = false;
    EvaluateBlendTree(Tree(), m_Memory, *output, *workspace, clips.list, 4);
    EXPECT_NEAR(0.25f * 0.8f, output->m_Leaves[1].m_Weight, 1e-6f);
    EXPECT_NEAR(0.25f * 0.6f, output->m_Leaves[2].m_Weight, 1e-6f);
    DestroyBlendTreeOutput(output, m_Allocator);
    DestroyBlendTreeWorkspace(workspace, m_Allocator);
}

TEST_F(BlendTreeTest, ANodeWithoutItsParameterGivesItsChildrenNothing)
{
    // The root gives (0.75, 0.25); node 1 reads a parameter the controller lacks: its leaves get
    // 0, not the root's child weights. Only leaf 2 (0.25) is reached: duration 1 x 0.25 / 0.25.
    SetParameters({{11, 0.25f}});
    BlendTreeNodeConstant& root = AddNode();
    Set1D(root, 11, {0.0f, 1.0f}, {1, 2});
    BlendTreeNodeConstant& inner = AddNode();
    Set1D(inner, 99, {0.0f, 1.0f}, {3, 4});
    AddLeaf(1);
    AddLeaf(0);
    AddLeaf(2);
    Clips clips;
    BlendTreeOutput* output = CreateBlendTreeOutput(3, m_Allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(5, m_Allocator);
    EvaluateBlendTree(Tree(), m_Memory, *output, *workspace, clips.list, 4);
    EXPECT_EQ(1, output->m_Leaves[0].m_ClipIndex);
    EXPECT_NEAR(0.25f, output->m_Leaves[0].m_Weight, 1e-6f);
    EXPECT_EQ(0, output->m_Leaves[0].m_LeafNumber);
    EXPECT_EQ(-1, output->m_Leaves[1].m_ClipIndex);
    EXPECT_EQ(-1, output->m_Leaves[2].m_ClipIndex);
    EXPECT_NEAR(1.0f, output->m_Duration, 1e-6f);

    // No parameters at all: every leaf 0 and the duration 1.
    m_Memory.m_Values = nullptr;
    EvaluateBlendTree(Tree(), m_Memory, *output, *workspace, clips.list, 4);
    EXPECT_EQ(-1, output->m_Leaves[0].m_ClipIndex);
    EXPECT_EQ(1.0f, output->m_Duration);
    DestroyBlendTreeOutput(output, m_Allocator);
    DestroyBlendTreeWorkspace(workspace, m_Allocator);
}

TEST_F(BlendTreeTest, ASingleClipTreePlaysItsClipAtFullWeight)
{
    SetParameters({});
    BlendTreeConstant* tree = CreateSingleClipBlendTree(2, m_Allocator);
    ASSERT_NE(nullptr, tree);
    const BlendTreeNodeConstant& node = *tree->m_NodeArray[0];
    EXPECT_EQ(2u, node.m_ClipID);
    EXPECT_EQ(1.0f, node.m_Duration);
    EXPECT_EQ(0u, node.m_ChildCount);
    Clips clips;
    BlendTreeOutput* output = CreateBlendTreeOutput(1, m_Allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(1, m_Allocator);
    EvaluateBlendTree(*tree, m_Memory, *output, *workspace, clips.list, 4);
    EXPECT_EQ(2, output->m_Leaves[0].m_ClipIndex);
    EXPECT_EQ(1.0f, output->m_Leaves[0].m_Weight);
    EXPECT_EQ(4.0f, output->m_Duration);
    // A clip index without a muscle clip has length 0.
    tree->m_NodeArray[0]->m_ClipID = 3;
    EvaluateBlendTree(*tree, m_Memory, *output, *workspace, clips.list, 4);
    EXPECT_EQ(0.0f, output->m_Duration);
    DestroySingleClipBlendTree(tree, m_Allocator);
    DestroyBlendTreeOutput(output, m_Allocator);
    DestroyBlendTreeWorkspace(workspace, m_Allocator);
}

// The shortcut for a one-clip state: the leaf and duration worked out by hand from the node and
// the clip's length, and no answer for a tree that blends.
TEST_F(BlendTreeTest, TheSingleClipShortcutGivesTheLeafOfItsOnlyNode)
{
    Clips clips;
    struct Case { uint32_t clip; float duration; bool mirror; float cycleOffset; float timeScale; float length; };
    const Case cases[] = {
        {0, 0.5f, true, 0.25f, 2.0f, 1.0f},         // clip length 2, played at twice its speed
        {2, -2.0f, false, 0.0f, -0.5f, 8.0f},       // a negative node duration still gives a positive length
        {1, 0.0f, false, 0.0f, 1.0f, 0.0f},         // a duration of 0 keeps the time scale at 1
        {3, 1.0f, false, 0.0f, 1.0f, 0.0f},         // a clip without a muscle clip has length 0
    };
    for (const Case& c : cases)
    {
        m_Nodes.clear();
        BlendTreeNodeConstant& node = AddLeaf(c.clip, c.duration);
        node.m_Mirror = c.mirror;
        node.m_CycleOffset = c.cycleOffset;
        BlendTreeLeaf leaf;
        float length = -1.0f;
        ASSERT_TRUE(EvaluateSingleClipTree(Tree(), clips.list, 4, leaf, length));
        EXPECT_EQ(1.0f, leaf.m_Weight);
        EXPECT_EQ(int32_t(c.clip), leaf.m_ClipIndex);
        EXPECT_EQ(c.timeScale, leaf.m_TimeScale);
        EXPECT_EQ(c.mirror, leaf.m_Mirror);
        EXPECT_EQ(c.cycleOffset, leaf.m_CycleOffset);
        EXPECT_EQ(0, leaf.m_LeafNumber);
        EXPECT_EQ(c.length, length);
    }
    m_Nodes.clear();
    SetParameters({{7, 0.5f}});
    BlendTreeNodeConstant& root = AddNode();
    Set1D(root, 7, {0.0f, 1.0f}, {1, 2});
    AddLeaf(0);
    AddLeaf(1);
    BlendTreeLeaf leaf;
    float length = 0.0f;
    EXPECT_FALSE(EvaluateSingleClipTree(Tree(), clips.list, 4, leaf, length));
}

TEST_F(BlendTreeTest, LeavesBeyondTheOutputAndNodesBeyondTheWorkspaceAreSkipped)
{
    SetParameters({{11, 0.5f}});
    BlendTreeNodeConstant& root = AddNode();
    Set1D(root, 11, {0.0f, 1.0f}, {1, 2});
    AddLeaf(0);
    AddLeaf(1);
    Clips clips;
    BlendTreeOutput* output = CreateBlendTreeOutput(1, m_Allocator);
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(3, m_Allocator);
    EvaluateBlendTree(Tree(), m_Memory, *output, *workspace, clips.list, 4);
    EXPECT_EQ(0, output->m_Leaves[0].m_ClipIndex);
    EXPECT_NEAR(0.5f, output->m_Leaves[0].m_Weight, 1e-6f);
    BlendTreeWorkspace* small = CreateBlendTreeWorkspace(2, m_Allocator);
    EvaluateBlendTree(Tree(), m_Memory, *output, *small, clips.list, 4);   // node 2 and child 2 out of reach
    EXPECT_EQ(0, output->m_Leaves[0].m_ClipIndex);
    DestroyBlendTreeOutput(output, m_Allocator);
    DestroyBlendTreeWorkspace(workspace, m_Allocator);
    DestroyBlendTreeWorkspace(small, m_Allocator);
    for (size_t granted = 0; granted < 5; ++granted)
    {
        CountingAllocator failing(granted);
        EXPECT_EQ(nullptr, CreateBlendTreeWorkspace(4, failing));
        EXPECT_EQ(0u, failing.GetOutstanding());
    }
}
}
