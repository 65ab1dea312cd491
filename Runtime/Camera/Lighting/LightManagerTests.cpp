// The light manager's lists of lights by type and layer.

#include "Runtime/Camera/Lighting/Light.h"

#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace RenderLoopTests;

namespace
{
class LightManagerLists : public RenderLoopTest
{
};

TEST_F(LightManagerLists, GetLightsKeepsTheTypeAndLayerInListOrder)
{
    // allPoint keeps the mask it was made with and is expected in each point row, so that mask has
    // to take in layers 0, 3 and 31.
    Light& allPoint = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    Light& sun = MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    Light& layer3Point = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    layer3Point.SetCullingMask(1u << 3);
    Light& layer31Point = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    // Unsigned, as bit 31 is the sign bit of a signed int.
    layer31Point.SetCullingMask(1u << 31);
    // Whole vectors are compared, so order counts as well as membership. 35 mod 32 is 3, hence the
    // same lights as in the layer 3 row; no spot light exists, so the last row expects an empty
    // list.
    const struct
    {
        LightType type;
        int layer;
        std::vector<Light*> lights;
    } rows[] = {
        {kLightPoint, 0, {&allPoint}},
        {kLightPoint, 3, {&allPoint, &layer3Point}},
        {kLightPoint, 31, {&allPoint, &layer31Point}},
        {kLightPoint, 35, {&allPoint, &layer3Point}},   // layers are taken mod 32
        {kLightDirectional, 3, {&sun}},
        {kLightSpot, 0, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.lights, GetLightManager().GetLights(row.type, row.layer)) << row.type << " layer " << row.layer;
}
}
