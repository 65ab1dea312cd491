#include "Runtime/Animation/Legacy/AnimationSampleWrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct LayerCase
{
    const char*         name;
    std::vector<int>    layers;         // in state order: higher layers first
    std::vector<float>  weights;
    std::vector<float>  expected;       // worked by hand
};

class ShareLayerWeightsTest : public ::testing::TestWithParam<LayerCase> {};

TEST_P(ShareLayerWeightsTest, GivesOutWeightFromTheTopLayerDown)
{
    const LayerCase& c = GetParam();
    std::vector<float> weights = c.weights;
    ShareLayerWeights(c.layers.data(), weights.data(), weights.size());
    for (size_t i = 0; i < weights.size(); ++i)
        EXPECT_NEAR(weights[i], c.expected[i], 1e-6f) << c.name << " state " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareLayerWeightsTest, ::testing::Values(
    // One state at 0.3 alone drives its curve fully.
    LayerCase{"single", {0}, {0.3f}, {1.0f}},
    // Two states of one layer at 1 and 1: the sum 2 scales them to 1/2 each.
    LayerCase{"one layer", {0, 0}, {1.0f, 1.0f}, {0.5f, 0.5f}},
    // Layer 1 at weight 1 leaves nothing to layer 0.
    LayerCase{"upper takes all", {1, 0}, {1.0f, 1.0f}, {1.0f, 0.0f}},
    // Layer 1 at 0.25 leaves 0.75; layer 0's two states (sum 1.5) share it: 0.25 each.
    LayerCase{"upper leaves some", {1, 0, 0}, {0.25f, 0.75f, 0.75f}, {0.25f, 0.375f, 0.375f}},
    // Below the total of 0.0001 every weight is 0.
    LayerCase{"nothing", {0}, {0.00005f}, {0.0f}}),
    [](const ::testing::TestParamInfo<LayerCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST(BlendedValueTest, OppositeQuaternionsBlendWithoutFlipping)
{
    // A turn of 20 degrees about y and the same turn written on the other hemisphere: the second
    // is negated before it is added, so the blend is that turn, not a collapse to zero.
    const float half = 10.0f * 3.14159265f / 180.0f;
    const Quaternionf turn(0.0f, std::sin(half), 0.0f, std::cos(half));
    BlendedValue value;
    value.AddRotation(turn, 0.5f);
    value.AddRotation(-turn, 0.5f);
    const Quaternionf blended = NormalizedOrIdentity(value.rotation);
    EXPECT_NEAR(blended.y, std::sin(half), 1e-6f);
    EXPECT_NEAR(blended.w, std::cos(half), 1e-6f);
}

TEST(BlendedValueTest, ARotationOfNoLengthIsTheIdentity)
{
    const Quaternionf q = NormalizedOrIdentity(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(q, Quaternionf::identity());
}

TEST(WeightedRotationDeltaTest, AdditiveWeightAboveOneActsAsOne)
{
    // From the identity to a 90-degree turn about z: weight 2 gives the whole turn, 0.5 half of it
    // before normalisation: (0, 0, s/2, (c - 1)/2 + 1) with s = c = sqrt(1/2).
    const float r = std::sqrt(0.5f);
    const Quaternionf turn(0.0f, 0.0f, r, r);
    const Quaternionf full = WeightedRotationDelta(Quaternionf::identity(), turn, 2.0f);
    EXPECT_NEAR(full.z, r, 1e-6f);
    EXPECT_NEAR(full.w, r, 1e-6f);
    const Quaternionf half = WeightedRotationDelta(Quaternionf::identity(), turn, 0.5f);
    const float z = r * 0.5f;
    const float w = (r - 1.0f) * 0.5f + 1.0f;
    const float length = std::sqrt(z * z + w * w);
    EXPECT_NEAR(half.z, z / length, 1e-6f);
    EXPECT_NEAR(half.w, w / length, 1e-6f);
}
} // namespace
