// The deferred loops' stencil layer table and light-excluded bits, the light-volume choices and
// the loops' materials from the graphics settings with their one logged line.

#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"

#include "Runtime/Camera/TestFixtures/DeferredTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace RenderLoopTests;

namespace
{
// The first four set layers take bits 3 down to 0 and the rest of the table reads -1, so the order
// of the layers alone decides which ones get a bit.
TEST(DeferredStencilLayers, TheFirstFourExcludedLayersGetBitsThreeToZeroAndTheRestNone)
{
    // Layers 2, 5, 9, 17 and 30 excluded, in layer order.
    const uint32_t mask = (1u << 2) | (1u << 5) | (1u << 9) | (1u << 17) | (1u << 30);
    StencilLayerTable table;
    BuildStencilLayerTable(mask, table);
    EXPECT_EQ(mask, table.mask);
    EXPECT_EQ(5, table.count) << "the count goes on past four";
    struct Case { int layer; int bit; int stencil; };
    // A bit number n stands for the stencil value 1 << n, so 3 gives 0x08 and 0 gives 0x01, while
    // -1 must give 0. Layer 30 is in the mask but comes fifth; layers 0 and 31 are not in the mask
    // at all. The two cases look the same in the table.
    const Case cases[] = {{2, 3, 0x08}, {5, 2, 0x04}, {9, 1, 0x02}, {17, 0, 0x01}, {30, -1, 0}, {0, -1, 0}, {31, -1, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.bit, table.bit[c.layer]) << "layer " << c.layer;
        EXPECT_EQ(c.stencil, GetLayerStencilBit(c.layer, table)) << "layer " << c.layer;
    }
    // Layer numbers just outside 0..31 must be refused before they index the 32-entry bit array.
    EXPECT_EQ(0, GetLayerStencilBit(-1, table));
    EXPECT_EQ(0, GetLayerStencilBit(32, table));
}

TEST(DeferredStencilLayers, ALightsExcludedBitsAreThoseOfTheLayersItLeavesOutThatHaveABit)
{
    StencilLayerTable table;
    BuildStencilLayerTable((1u << 2) | (1u << 5) | (1u << 9) | (1u << 17) | (1u << 30), table);
    struct Case { uint32_t cullingMask; int bits; const char* what; };
    // The result is the OR of the bits of the layers missing from the culling mask. Leaving out 2
    // and 17 gives 0x08 | 0x01 = 0x09; an empty mask leaves out all 32 layers, yet only four have
    // a bit, hence 0x0F.
    const Case cases[] = {
        {0xFFFFFFFFu, 0, "every layer lit"},
        {~(1u << 5), 0x04, "one layer with a bit"},
        {~((1u << 2) | (1u << 17)), 0x09, "two layers"},
        {~(1u << 30), 0, "the fifth excluded layer has no bit: its objects are lit by every light"},
        {~(1u << 3), 0, "a layer no light excludes has no bit"},
        {0u, 0x0F, "a light that lights nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bits, GetLightExcludedStencilBits(c.cullingMask, table)) << c.what;
}

TEST(DeferredLightShapes, PointLightsTallerThanAQuarterOfTheViewportUseTheFineSphere)
{
    EXPECT_EQ(kLightMeshFineSphere, ChoosePointLightMesh(0.3f));
    // The comparison is strict: exactly a quarter stays on the coarse sphere. 0.25 has an exact
    // float value, so the boundary can be tested with equality.
    EXPECT_EQ(kLightMeshCoarseSphere, ChoosePointLightMesh(0.25f));
    EXPECT_EQ(kLightMeshCoarseSphere, ChoosePointLightMesh(0.01f));
}

TEST(DeferredLightShapes, AVolumeCrossesAPlaneItReachesOrPasses)
{
    struct Case { float depth, radius; bool nearPlane, farPlane; };
    // near 0.5, far 100
    const Case cases[] = {
        {10.0f, 2.0f, false, false}, {2.0f, 1.25f, false, false}, {2.0f, 1.5f, true, false},
        {99.0f, 0.5f, false, false}, {99.0f, 1.0f, false, true}, {50.0f, 60.0f, true, true},
    };
    for (const Case& c : cases)
    {
        const VolumePlanes planes = GetVolumePlanes(c.depth, c.radius, 0.5f, 100.0f);
        EXPECT_EQ(c.nearPlane, planes.crossesNear) << c.depth << " " << c.radius;
        EXPECT_EQ(c.farPlane, planes.crossesFar) << c.depth << " " << c.radius;
    }
}

class DeferredMaterials : public DeferredTest
{
};

// The steps share one test because the material and the logged-once state carry over from call to
// call. Each expected count depends on the calls before it, so steps cannot be reordered or
// dropped alone.
TEST_F(DeferredMaterials, AnEmptyOrTooShortSettingGivesNoMaterialLoggedOnceAUsableOneAMaterialKeptAndRepointed)
{
    const int type = GraphicsSettings::kLegacyDeferredLighting;
    const char* const absent = "The graphics settings have no usable legacy deferred lighting shader; the test goes on.";
    EXPECT_EQ(nullptr, GetDeferredBuiltinMaterial(type, 2, "the test goes on"));
    EXPECT_EQ(nullptr, GetDeferredBuiltinMaterial(type, 2, "the test goes on"));
    EXPECT_EQ(1u, ConsoleLinesContaining(absent));

    // Too few passes: the settings' own error each call, the loop's line still once.
    SetBuiltinShader(type, ShaderOf("Shader \"Tests/Deferred-OnePass\" { SubShader { Pass { PROGRAMS } } }"));
    EXPECT_EQ(nullptr, GetDeferredBuiltinMaterial(type, 2, "the test goes on"));
    EXPECT_EQ(nullptr, GetDeferredBuiltinMaterial(type, 2, "the test goes on"));
    // One line for each of the two calls, whereas the loop's own line stays at one because no
    // material has been made since it was logged.
    EXPECT_EQ(2u, ConsoleLinesContaining("This custom render path shader needs to have at least 2 passes."));
    EXPECT_EQ(1u, ConsoleLinesContaining(absent));

    Shader& twoPasses = ShaderOf("Shader \"Tests/Deferred-TwoPasses\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } } }");
    SetBuiltinShader(type, twoPasses);
    Tolva::Material* material = GetDeferredBuiltinMaterial(type, 2, "the test goes on");
    ASSERT_NE(nullptr, material);
    m_Assets.push_back(material);
    EXPECT_EQ(&twoPasses, material->GetShader());
    EXPECT_EQ(61, material->GetHideFlags());
    EXPECT_EQ(material, GetDeferredBuiltinMaterial(type, 2, "the test goes on"));
    // A material now exists for the legacy type, but this other type must still find its own
    // setting empty.
    EXPECT_EQ(nullptr, GetDeferredBuiltinMaterial(GraphicsSettings::kDeferredShading, 2, "the test goes on"))
        << "each type has its own setting";

    // Another shader of enough passes re-points the same material.
    Shader& threePasses = ShaderOf("Shader \"Tests/Deferred-Three\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } Pass { PROGRAMS } } }");
    SetBuiltinShader(type, threePasses);
    EXPECT_EQ(material, GetDeferredBuiltinMaterial(type, 2, "the test goes on"));
    EXPECT_EQ(&threePasses, material->GetShader());

    // Back to one pass: the material made for the other shader is not drawn with; logged again.
    SetBuiltinShader(type, ShaderOf("Shader \"Tests/Deferred-OnePassAgain\" { SubShader { Pass { PROGRAMS } } }"));
    EXPECT_EQ(nullptr, GetDeferredBuiltinMaterial(type, 2, "the test goes on"));
    // The count goes from one to two because a material was made in between, which allows the line
    // to be logged once more.
    EXPECT_EQ(2u, ConsoleLinesContaining(absent));

    // Destroyed elsewhere: made again.
    SetBuiltinShader(type, twoPasses);
    // The pointer leaves the list before the object is destroyed, so m_Assets does not keep a
    // dangling entry.
    m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), material));
    DestroySingleObject(material);
    Tolva::Material* again = GetDeferredBuiltinMaterial(type, 2, "the test goes on");
    ASSERT_NE(nullptr, again);
    m_Assets.push_back(again);
    // The new pointer is not compared with the old one, since a freed address may be handed out
    // again.
    EXPECT_EQ(&twoPasses, again->GetShader());
}
}

namespace
{
// Keeps every stencil description it is asked for (the recording device hands out one record).
class StencilKeepingDevice : public RecordingGfxDevice
{
public:
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override
    {
        // Stored by value before forwarding, so the descriptions of earlier calls stay readable
        // after later ones.
        stencils.push_back(state);
        return RecordingGfxDevice::CreateStencilState(state);
    }
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override
    {
        references.push_back(stencilRef);
        RecordingGfxDevice::SetStencilState(state, stencilRef);
    }
    std::vector<GfxStencilState> stencils;
    std::vector<int> references;
};

// The device is a member, so each test starts with empty recordings. TearDown unsets the global
// device before that member is destroyed.
class DeferredVolumeMarking : public ::testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&device); }
    void TearDown() override { SetGfxDevice(nullptr); }
    StencilKeepingDevice device;
};

TEST_F(DeferredVolumeMarking, MarkingWritesOnlyTheMarkingBitWithoutColourOrDepthAndItsEndRestoresColourWrites)
{
    BeginVolumeMarking(0x05, kStencilLightReference);
    // No colour writes; no culling; depth tested LessEqual without writes; stencil write mask 0x10.
    const std::vector<std::string> expected = {"CreateBlendState(0, 1, 0)", "CreateRasterState(0, 0, 0)", "CreateDepthState(0, 4)",
                                               "CreateStencilState(1, 255, 16)"};
    std::vector<std::string> created;
    // The device records other calls too; rfind with position 0 is a prefix test that keeps just
    // the state creations, in call order.
    for (const std::string& call : device.calls)
        if (call.rfind("Create", 0) == 0)
            created.push_back(call);
    EXPECT_EQ(expected, created);
    // Asserted rather than expected, because the next line reads element 0.
    ASSERT_EQ(1u, device.stencils.size());
    const GfxStencilState& marking = device.stencils[0];
    EXPECT_EQ(kDeferredCompareNotEqual, marking.stencilFuncFront) << "excluded bits compare NotEqual";
    EXPECT_EQ(kDeferredCompareNotEqual, marking.stencilFuncBack);
    EXPECT_EQ(kDeferredStencilInvert, marking.stencilZFailOpFront) << "a surface inside the volume flips the bit";
    EXPECT_EQ(kDeferredStencilInvert, marking.stencilZFailOpBack);
    EXPECT_EQ(kDeferredStencilKeep, marking.stencilPassOpFront);
    EXPECT_EQ(kDeferredStencilKeep, marking.stencilFailOpBack);
    // 0x05 | 0xC0 = 0xC5.
    EXPECT_EQ((std::vector<int>{0xC5}), device.references) << "excluded bits OR the light reference";

    BeginVolumeMarking(0, kStencilProbeReference);
    ASSERT_EQ(2u, device.stencils.size());
    EXPECT_EQ(kDeferredCompareAlways, device.stencils[1].stencilFuncFront) << "no excluded bits: Always";
    // With nothing excluded the reference is 0 | 0x80. The list still holds 0xC5 from the first
    // call, so the last element is the one to read.
    EXPECT_EQ(0x80, device.references.back());
    // Both marking calls above created blend states; clearing them leaves only what
    // EndVolumeMarking creates to compare.
    device.calls.clear();
    EndVolumeMarking();
    EXPECT_EQ((std::vector<std::string>{"CreateBlendState(15, 1, 0)"}), device.CallsNamed("CreateBlendState"));
}
}
