/*
 * Checks sub-shader choice, tag settings, pass support, render state blocks, fallbacks and the
 * error set on shaders built in code, without parsing any text. The fixture installs a device that
 * records state descriptions and sets the global caps, shader name and LOD limit before each of
 * its tests. Helpers build passes and sub-shaders and hand over their references, so a test
 * releases or deletes just what it has not given away. Many checks count captured console lines,
 * which add up within a test until they are cleared. Table-driven tests build a fresh shader or
 * pass for each row.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"

#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>

namespace
{
using Tintforge::Pass;
using Tintforge::Program;
using Tintforge::ShaderImpl;
using Tintforge::SubShader;

// A null device whose state objects keep the descriptions they were made from.
class DescribingDevice : public NullGfxDevice
{
public:
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override
    {
        // The returned pointer stays in use by state blocks while more states are made, so it has
        // to point at an element that does not move.
        return &m_Blends.emplace_back(DeviceBlendState{state});
    }
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override
    {
        return &m_Depths.emplace_back(DeviceDepthState{state});
    }
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override
    {
        return &m_Stencils.emplace_back(DeviceStencilState{state});
    }
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override
    {
        return &m_Rasters.emplace_back(DeviceRasterState{state});
    }

private:
    // Deques, because emplace_back on them leaves references to existing elements valid; a vector
    // would move its elements as it grows and leave earlier pointers dangling.
    std::deque<DeviceBlendState> m_Blends;
    std::deque<DeviceDepthState> m_Depths;
    std::deque<DeviceStencilState> m_Stencils;
    std::deque<DeviceRasterState> m_Rasters;
};

// Runtime shaders assembled by hand on that device, with every blend capability unless a test
// takes one away.
class ShaderImplTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        // Property names and shader tags are set up before a test turns strings into ids or a
        // helper uses a kShaderTag constant.
        InitializeFastPropertyNames();
        InitializeShaderTags();
        SetGfxDevice(&m_Device);
        GraphicsCaps& caps = GetGraphicsCaps();
        // The caps are global, so they are set in full here and a test can then switch off the one
        // it is about.
        caps.hasBlendSquare = caps.hasSeparateAlphaBlend = caps.hasBlendSub = caps.hasBlendMinMax = true;
        caps.hasBlendLogicOps = caps.hasBlendAdvanced = caps.hasRenderToTexture = true;
        // Nonzero for the grab pass check, which expects support with 2 and none with 0.
        caps.npotRT = 2;
        // ShaderImpl does not hold its own name; its console messages take this global, which is
        // why the expected lines say 'Test/Shader' for each shader built here.
        gCurrentShaderName = "Test/Shader";
        gShaderMaximumLOD = 2147483647;
    }
    void TearDown() override
    {
        // The device is a member of the fixture, so the global pointer to it is cleared before the
        // fixture is destroyed.
        SetGfxDevice(nullptr);
        // A test may leave a limit such as 250 in this global, which would change the choice in
        // later tests.
        gShaderMaximumLOD = 2147483647;
        LogCapture::TearDown();
    }

    // A normal pass with vertex and fragment programs (as slots say) of one variant and the
    // given LIGHTMODE (none for null).
    static Pass* MakePass(const char* lightMode, const char* name = "",
                          std::initializer_list<int> slots = {Pass::kVertexSlot, Pass::kFragmentSlot})
    {
        Pass* pass = Pass::NewPass();
        for (int slot : slots)
        {
            // SetProgram leaves the pass with its own reference, so the one from new is released
            // and the program lives as long as the pass needs it.
            Program* program = new Program();
            program->AddSubProgram(Tintforge::SubProgram::NewEmptySubProgram());
            pass->SetProgram(slot, program);
            program->Release();
        }
        // This only stores the tag; the light mode the pass reports comes from resolving it, as
        // ResolveTags does. A null lightMode leaves the tag out altogether, which is a case of its
        // own in the tests below.
        if (lightMode != nullptr)
            pass->GetTags()[kShaderTagLightMode] = GetShaderTagID(lightMode);
        pass->SetName(name);
        return pass;
    }
    // A sub-shader of passes (taking over the references of the passes given).
    static SubShader* MakeSubShader(std::initializer_list<Pass*> passes, int lod = 0)
    {
        SubShader* subShader = new SubShader();
        for (Pass* pass : passes)
        {
            // After AddPass the sub-shader holds the pass, and dropping the caller's reference
            // makes it the sole owner. A test that keeps the raw pointer may use it only while the
            // sub-shader keeps the pass.
            subShader->AddPass(pass);
            pass->Release();
        }
        subShader->SetLOD(lod);
        return subShader;
    }
    static void Tag(Tintforge::ShaderTagMap& tags, const char* name, const char* value)
    {
        // Both the name and the value become ids, so tags are compared as numbers. The tests rely
        // on ids ignoring case: "sphere" has to match "Sphere".
        tags[GetShaderTagID(name)] = GetShaderTagID(value);
    }

    // Constructed before SetUp changes the caps and destroyed after TearDown, so its lifetime
    // encloses each change a test makes to them.
    GraphicsCapsRestorer m_Caps;
    DescribingDevice m_Device;
};

TEST_F(ShaderImplTest, ActiveAndRenderPathSubShadersFollowLODAndPaths)
{
    // One row gives two sub-shaders of one pass each, a LOD limit (-1 for none) and the indices
    // expected. In paths, the rows put vertex-lit at 0, lightmapped vertex-lit at 1 and forward at
    // 2; -1 means that no sub-shader serves the path.
    struct Case
    {
        const char* what;
        const char* lightModes[2];
        int lods[2];
        int maximumLOD;
        int active;
        int paths[Tintforge::kRenderPathCount];
    };
    // In the first row 300 > 250 skips sub-shader 0, so 1 is active and serves forward. In the
    // second both are skipped: the active index falls back to 0 while the paths stay -1. In the
    // last, the Deferred sub-shader has index 1, which comes after the 0 already chosen for
    // vertex-lit, so its path is cleared.
    const Case cases[] = {
        {"the first exceeds the LOD", {"ForwardBase", "ForwardBase"}, {300, 200}, 250, 1, {-1, -1, 1, -1, -1}},
        {"both exceed the LOD", {"ForwardBase", "ForwardBase"}, {300, 400}, 250, 0, {-1, -1, -1, -1, -1}},
        // Forward only, then vertex-lit: vertex-lit keeps 1, no earlier path uses a smaller one.
        {"forward then vertex-lit", {"ForwardBase", "Vertex"}, {0, 0}, -1, 0, {1, -1, 0, -1, -1}},
        // Vertex-lit, then forward: forward's 1 comes after vertex-lit's 0 and is cleared.
        {"vertex-lit then forward", {"Vertex", "ForwardBase"}, {0, 0}, -1, 0, {0, -1, -1, -1, -1}},
        // The lightmapped path is never cleared by an earlier path.
        {"vertex-lit then lightmapped", {"Vertex", "VertexLM"}, {0, 0}, -1, 0, {0, 1, -1, -1, -1}},
        // A sub-shader of ALWAYS passes counts as vertex-lit and forward.
        {"always passes", {"Always", "Deferred"}, {0, 0}, -1, 0, {0, -1, 0, -1, -1}},
    };
    for (const Case& test : cases)
    {
        ShaderImpl shader;
        for (int i = 0; i < 2; i++)
            shader.AddSubShader(MakeSubShader({MakePass(test.lightModes[i])}, test.lods[i]));
        // The light modes are resolved before PostLoad, which chooses by the render path masks.
        for (int i = 0; i < 2; i++)
            shader.GetSubShader(i).GetPass(0)->ResolveTags();
        gShaderMaximumLOD = test.maximumLOD == -1 ? 2147483647 : test.maximumLOD;
        shader.PostLoad();
        EXPECT_EQ(shader.GetActiveSubShaderIndex(), test.active) << test.what;
        for (int path = 0; path < Tintforge::kRenderPathCount; path++)
            EXPECT_EQ(shader.GetRenderPathSubShader(path), test.paths[path]) << test.what << ", path " << path;
    }

    // A shader's own maximum LOD overrides the global one and reruns the choice.
    ShaderImpl own;
    // With no global limit the 300 sub-shader comes first and wins. A limit of 250 rules it out
    // and leaves the 200 one at index 1, without PostLoad being called again by the test.
    own.AddSubShader(MakeSubShader({MakePass("ForwardBase")}, 300));
    own.AddSubShader(MakeSubShader({MakePass("ForwardBase")}, 200));
    own.PostLoad();
    EXPECT_EQ(own.GetActiveSubShaderIndex(), 0);
    own.SetMaximumLOD(250);
    EXPECT_EQ(own.GetActiveSubShaderIndex(), 1);
}

TEST_F(ShaderImplTest, ActiveSubShaderTagsGiveQueueBatchingProjectorAndSkyboxGeometry)
{
    // A null string leaves its tag out. subShaderQueue is what the sub-shader itself reports, -1
    // without a Queue tag, while expectedQueue is the shader's result, which also labels failures.
    struct Case
    {
        const char* queue;
        const char* batching;
        const char* projector;
        const char* skyboxGeometry;
        int expectedQueue;
        int expectedBatching;
        bool expectedProjector;
        bool expectedSphere;
        int subShaderQueue;
    };
    // "Transparent+1" is a named queue plus an offset and gives 3001. The third row checks that
    // lower-case names and values work like the others. In the last, "Box" and "False" are present
    // but select nothing, so the results equal those of the row without tags.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, 2000, 0, false, false, -1},
        {"Transparent+1", "LodFading", "True", "Sphere", 3001, 2, true, true, 3001},
        {"alphatest", "true", "False", "sphere", 2450, 1, false, true, 2450},
        {"Geometry", "False", nullptr, "Box", 2000, 0, false, false, 2000},
    };
    for (const Case& test : cases)
    {
        ShaderImpl shader;
        SubShader* subShader = MakeSubShader({MakePass("ForwardBase")});
        if (test.queue != nullptr)
            Tag(subShader->GetTags(), "Queue", test.queue);
        if (test.batching != nullptr)
            Tag(subShader->GetTags(), "DisableBatching", test.batching);
        if (test.projector != nullptr)
            Tag(subShader->GetTags(), "IgnoreProjector", test.projector);
        if (test.skyboxGeometry != nullptr)
            Tag(subShader->GetTags(), "SkyboxGeometry", test.skyboxGeometry);
        // The shader owns the sub-shader from here on; the raw pointer stays usable below because
        // the shader outlives these checks and PostLoad removes nothing.
        shader.AddSubShader(subShader);
        shader.PostLoad();
        EXPECT_EQ(shader.GetQueue(), test.expectedQueue) << test.expectedQueue;
        EXPECT_EQ(shader.GetDisableBatching(), test.expectedBatching) << test.expectedQueue;
        EXPECT_EQ(shader.GetIgnoreProjector(), test.expectedProjector) << test.expectedQueue;
        EXPECT_EQ(shader.GetSkyboxOnSphere(), test.expectedSphere) << test.expectedQueue;
        EXPECT_EQ(subShader->GetQueue(), test.subShaderQueue) << test.expectedQueue;
        // In the first row the sub-shader answers -1, so GetSubShaderQueue returns the shader's
        // 2000; in the other rows it returns the sub-shader's own number.
        EXPECT_EQ(shader.GetSubShaderQueue(0), test.expectedQueue);
    }
    EXPECT_EQ(ConsoleLinesContaining("Undefined Queue"), 0u);

    // A bad queue is reported for the sub-shader and for the shader, which keep their defaults.
    ShaderImpl shader;
    SubShader* subShader = MakeSubShader({MakePass("ForwardBase")});
    Tag(subShader->GetTags(), "Queue", "Foreground");
    shader.AddSubShader(subShader);
    shader.PostLoad();
    // The shader falls back to 2000 and the sub-shader to -1. Each resolves the tag for itself
    // during PostLoad, so the same message appears twice.
    EXPECT_EQ(shader.GetQueue(), 2000);
    EXPECT_EQ(subShader->GetQueue(), -1);
    EXPECT_EQ(ConsoleLinesContaining("Undefined Queue: 'Foreground'"), 2u);
    // GetTag looks up the stored id without judging it, so the bad queue name is still found; a
    // tag that no sub-shader has gives -1.
    EXPECT_EQ(shader.GetTag(kShaderTagQueue, true), GetShaderTagID("Foreground"));
    EXPECT_EQ(shader.GetTag(kShaderTagIgnoreProjector, false), -1);
}

TEST_F(ShaderImplTest, PassTagsGiveLightModeAndOptions)
{
    // errors is the number of console lines expected so far, not per row, since captured lines add
    // up. The row with the bad light mode therefore comes last; a row after it would still find
    // its line.
    struct Case
    {
        const char* lightMode;
        const char* options;
        int expectedLightMode;
        uint32_t expectedOptions;
        size_t errors;
    };
    // A missing LIGHTMODE and an unknown one both end as kLightModeAlways, but only the unknown
    // one is reported. An unknown option such as "Nothing" gives 0 options and adds no line to the
    // count checked here.
    const Case cases[] = {
        {nullptr, nullptr, kLightModeAlways, 0, 0},
        {"forwardbase", nullptr, kLightModeForwardBase, 0, 0},
        {"ShadowCaster", "softvegetation", kLightModeShadowCaster, kPassOptionSoftVegetation, 0},
        {"ForwardBasic", "Nothing", kLightModeAlways, 0, 1},
    };
    for (const Case& test : cases)
    {
        Pass* pass = MakePass(test.lightMode);
        if (test.options != nullptr)
            Tag(pass->GetTags(), "RequireOptions", test.options);
        pass->ResolveTags();
        EXPECT_EQ(pass->GetLightMode(), test.expectedLightMode);
        EXPECT_EQ(pass->GetRequireOptions(), test.expectedOptions);
        EXPECT_EQ(ConsoleLinesContaining("Invalid lightMode: ForwardBasic"), test.errors);
        // This pass was not given to a sub-shader, so the reference from MakePass is still the
        // test's to release.
        pass->Release();
    }
}

TEST_F(ShaderImplTest, UnsupportedPassesTakeTheirRenderPathOrTheSubShaderWithThem)
{
    // A pass without a fragment program is reported and removed with its render path.
    Pass* forwardAdd = MakePass("ForwardAdd", "Add", {Pass::kVertexSlot});
    ShaderImpl shader;
    shader.AddSubShader(MakeSubShader({MakePass("ForwardBase"), forwardAdd}));
    // A shadow caster without a vertex program takes the passes without a render path with it.
    Pass* caster = MakePass("ShadowCaster", "Caster", {Pass::kFragmentSlot});
    shader.AddSubShader(MakeSubShader({MakePass("Always"), MakePass("ForwardBase"), caster, MakePass("Meta")}));
    // The second sub-shader is checked first, as removal runs from the end. Losing its caster also
    // costs it Always and Meta, which leaves ForwardBase. In the first, Add takes the forward path
    // and so ForwardBase with it; nothing remains and the sub-shader is deleted.
    shader.RemoveUnsupportedSubShaders();
    ASSERT_EQ(shader.GetSubShaderCount(), 1);
    EXPECT_EQ(ConsoleLinesContaining("WARNING: Shader Unsupported: 'Test/Shader' - Pass 'Add' has no fragment shader"), 1u);
    EXPECT_EQ(ConsoleLinesContaining("WARNING: Shader Unsupported: 'Test/Shader' - Pass 'Caster' has no vertex shader"), 1u);
    EXPECT_EQ(ConsoleLinesContaining("WARNING: Shader Unsupported: 'Test/Shader' - All passes removed"), 1u);
    // This was index 1 before the removal and moved down to 0 when the first sub-shader was
    // erased.
    const SubShader& left = shader.GetSubShader(0);
    ASSERT_EQ(left.GetPassCount(), 1);
    EXPECT_EQ(left.GetValidPassCount(), 1);
    EXPECT_EQ(left.GetPass(0)->GetLightMode(), kLightModeForwardBase);

    // A failing pass without a LIGHTMODE, or a vertex-lit one, fails the sub-shader as it is.
    for (const char* lightMode : {static_cast<const char*>(nullptr), "vertexlm"})
    {
        // Marked unsupported directly, although its programs are complete, so the mark alone has
        // to make the check fail.
        Pass* bad = MakePass(lightMode);
        bad->SetUnsupported();
        SubShader* subShader = MakeSubShader({MakePass("ForwardBase"), bad});
        EXPECT_FALSE(subShader->IsSubShaderSupported());
        // Failing as a whole removes no passes, unlike the render path case above, so both are
        // still there.
        EXPECT_EQ(subShader->GetPassCount(), 2);
        // No shader took this sub-shader over, so the test deletes it, which also lets go of its
        // passes.
        delete subShader;
    }
    // Unless it is always supported.
    Pass* bad = MakePass(nullptr);
    bad->SetUnsupported();
    SubShader* always = MakeSubShader({bad});
    // The value is "x" rather than "True", so the tag works here without a true value.
    Tag(always->GetTags(), "InternalAlwaysSupported", "x");
    EXPECT_TRUE(always->IsSubShaderSupported());
    delete always;

    // A use-pass placeholder is never supported; a grab pass needs render textures.
    Pass* grab = new Pass(Pass::kGrabPass);
    EXPECT_TRUE(grab->IsPassSupported());
    // The same pass is asked again after the cap changes and has to answer differently, so support
    // is worked out from the current caps and not remembered from the first call.
    GetGraphicsCaps().npotRT = 0;
    EXPECT_FALSE(grab->IsPassSupported());
    grab->Release();
    Pass* placeholder = new Pass(Pass::kUsePassPlaceholder);
    EXPECT_FALSE(placeholder->IsPassSupported());
    placeholder->Release();
}

TEST_F(ShaderImplTest, BlendingTheDeviceLacksIsReported)
{
    // missing points to the one cap a row switches off, or is null when the outcome must not
    // depend on a lacking cap. A null reason means that the pass has to be supported.
    struct Case
    {
        bool GraphicsCaps::*missing;
        int srcBlend, dstBlend, srcAlpha, dstAlpha, op, opAlpha;
        const char* reason;
    };
    // The min/max row changes opAlpha alone, so the alpha operation is checked as well as the
    // colour one. The rows with 22 and 0, and 0 and 30, fail with every listed cap present because
    // the two operations differ and one is advanced. The last row mixes separate factors and
    // operations that full caps allow.
    const Case cases[] = {
        {&GraphicsCaps::hasBlendSquare, 3, 0, 3, 0, 0, 0, "GPU does not have basic blending capabilities"},
        {&GraphicsCaps::hasBlendSquare, 1, 4, 1, 4, 0, 0, "GPU does not have basic blending capabilities"},
        {&GraphicsCaps::hasSeparateAlphaBlend, 1, 0, 1, 1, 0, 0, "GPU does not support separate alpha blending"},
        {&GraphicsCaps::hasBlendSub, 1, 0, 1, 0, 2, 2, "GPU does not support subtract blending"},
        {&GraphicsCaps::hasBlendMinMax, 1, 0, 1, 0, 0, 4, "GPU does not support min/max blending"},
        {&GraphicsCaps::hasBlendLogicOps, 1, 0, 1, 0, 7, 7, "GPU does not support logical blend operations"},
        {&GraphicsCaps::hasBlendAdvanced, 1, 0, 1, 0, 22, 22, "GPU does not support advanced blend operations"},
        {nullptr, 1, 0, 1, 0, 22, 0, "Advanced blend operations do not support separate alpha"},
        {nullptr, 1, 0, 1, 0, 0, 30, "Advanced blend operations do not support separate alpha"},
        {nullptr, 3, 4, 1, 0, 1, 3, nullptr},
    };
    for (const Case& test : cases)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // Set again for each row; otherwise the cap cleared by the previous row would stay off and
        // could give a different reason first.
        caps.hasBlendSquare = caps.hasSeparateAlphaBlend = caps.hasBlendSub = caps.hasBlendMinMax = true;
        caps.hasBlendLogicOps = caps.hasBlendAdvanced = true;
        // Reading through a null member pointer is undefined, so rows without a missing cap skip
        // this.
        if (test.missing != nullptr)
            caps.*test.missing = false;
        Pass* pass = MakePass("ForwardBase");
        Tintforge::PassStateDescription& state = pass->GetState();
        state.srcBlend.value = static_cast<float>(test.srcBlend);
        state.dstBlend.value = static_cast<float>(test.dstBlend);
        state.srcBlendAlpha.value = static_cast<float>(test.srcAlpha);
        state.dstBlendAlpha.value = static_cast<float>(test.dstAlpha);
        state.blendOp.value = static_cast<float>(test.op);
        state.blendOpAlpha.value = static_cast<float>(test.opAlpha);
        pass->GetStateBlock(0, nullptr, nullptr);
        // Cleared after the state block is made, so the count of 1 covers just what
        // IsPassSupported prints. It also drops earlier rows' lines: two rows in succession expect
        // the same reason, and the second would otherwise count 2.
        s_Console.clear();
        EXPECT_EQ(pass->IsPassSupported(), test.reason == nullptr) << test.op;
        if (test.reason != nullptr)
        {
            EXPECT_EQ(ConsoleLinesContaining((std::string("Shader is not supported: ") + test.reason).c_str()), 1u)
                << test.reason;
        }
        pass->Release();
    }
}

TEST_F(ShaderImplTest, StateBlocksResolvePropertiesAndStencilGroups)
{
    const int zWrite = GetFastPropertyNameID("_ImplZWrite");
    const int cull = GetFastPropertyNameID("_ImplCull");
    const int undeclared = GetFastPropertyNameID("_ImplUndeclared");
    Pass* pass = MakePass("ForwardBase");
    Tintforge::PassStateDescription& state = pass->GetState();
    // The second number is the property that supplies the value, and -1 stands for a fixed value.
    // The depth write and cull mode can thus differ by material, while the blend factor and
    // stencil settings below cannot.
    state.depthWrite = {1, zWrite};
    state.cullMode = {2, cull};
    state.srcBlend = {50, -1};                  // clamped to 10
    state.stencilBoth.compare = {3, -1};
    state.stencilBoth.passOp = {2, -1};

    ShaderPropertySheet defaults;
    defaults.SetFloat(zWrite, 1);
    defaults.SetFloat(cull, 2);
    // The shader's list already holds cull, so collecting adds only zWrite after it and makes no
    // duplicate. The pass's own list is separate and follows the order of the description.
    std::vector<int> shaderList = {cull};
    pass->CollectStatePropertyNames(&defaults, shaderList);
    EXPECT_EQ(pass->GetStatePropertyNames(), (std::vector<int>{zWrite, cull}));
    EXPECT_FALSE(pass->StateDependsOnOtherProperties());
    EXPECT_EQ(shaderList, (std::vector<int>{cull, zWrite}));

    // Two materials that differ in the depth-write property get two blocks.
    ShaderPropertySheet writes;
    writes.SetFloat(zWrite, 1);
    writes.SetFloat(cull, 2);
    ShaderPropertySheet keeps;
    keeps.SetFloat(zWrite, 0);
    keeps.SetFloat(cull, 0);
    // Blocks are found by hash alone. Hash 11 makes block 0 and 22 makes block 1; asking for 11
    // again with the other sheet returns block 0 unchanged. The hashes here are arbitrary, but
    // real callers must derive them from the values, or a material gets another's state.
    EXPECT_EQ(pass->GetStateBlock(11, &writes, nullptr), 0);
    EXPECT_EQ(pass->GetStateBlock(22, &keeps, nullptr), 1);
    EXPECT_EQ(pass->GetStateBlock(11, &keeps, nullptr), 0);
    const Tintforge::PassStateBlock& first = pass->GetStateBlocks()[0];
    const Tintforge::PassStateBlock& second = pass->GetStateBlocks()[1];
    // The sheet's value replaces the 1 written in the description, so the second block has depth
    // writes off.
    EXPECT_TRUE(first.depth->sourceState.depthWrite);
    EXPECT_FALSE(second.depth->sourceState.depthWrite);
    EXPECT_EQ(first.blend->sourceState.srcBlend, 10);

    // Culling back faces: the front face takes the group for both faces, the back keeps its default.
    const GfxStencilState& culled = first.stencil->sourceState;
    // Nothing enables stencil explicitly; setting the group for both faces turns it on. With a
    // cull value of 2 from the sheet, the front takes 3 and 2 while the back stays at its defaults
    // of 8 and 0.
    EXPECT_TRUE(culled.stencilEnable);
    EXPECT_EQ(culled.stencilFuncFront, 3);
    EXPECT_EQ(culled.stencilPassOpFront, 2);
    EXPECT_EQ(culled.stencilFuncBack, 8);
    EXPECT_EQ(culled.stencilPassOpBack, 0);
    // Culling nothing: both faces take it.
    const GfxStencilState& both = second.stencil->sourceState;
    EXPECT_EQ(both.stencilFuncFront, 3);
    EXPECT_EQ(both.stencilFuncBack, 3);
    EXPECT_EQ(both.stencilPassOpBack, 2);

    // A property the shader does not declare makes the state depend on the current values.
    state.depthFunc = {4, undeclared};
    // Collecting again rebuilds the pass's list instead of appending to it: three names are
    // expected, not the earlier two followed by three more.
    pass->CollectStatePropertyNames(&defaults, shaderList);
    EXPECT_TRUE(pass->StateDependsOnOtherProperties());
    // In the order of the description: depth write, depth compare, cull.
    EXPECT_EQ(pass->GetStatePropertyNames(), (std::vector<int>{zWrite, undeclared, cull}));
    ShaderPropertySheet global;
    global.SetFloat(undeclared, 3);
    // These are the hash input in the order of the names: depth write 1 from the material, depth
    // compare 3 from the global sheet because the material lacks it, and cull 2 from the material.
    // Another order would give another hash, so the name list must keep a fixed order.
    const float values[] = {1, 3, 2};
    EXPECT_EQ(Tintforge::ComputeStatePropertyHash(pass->GetStatePropertyNames(), &writes, &global),
              MurmurHash2A(values, sizeof(values), 0x9747B28C));
    // Only the global value changes, from 3 to 5, and the hash must follow; otherwise the block
    // made for the old value would be used again.
    global.SetFloat(undeclared, 5);
    EXPECT_NE(Tintforge::ComputeStatePropertyHash(pass->GetStatePropertyNames(), &writes, &global),
              MurmurHash2A(values, sizeof(values), 0x9747B28C));
    pass->Release();

    // No stencil group set: stencil stays off.
    Pass* plain = MakePass("ForwardBase");
    plain->GetStateBlock(0, nullptr, nullptr);
    EXPECT_FALSE(plain->GetStateBlocks()[0].stencil->sourceState.stencilEnable);
    plain->Release();
}

TEST_F(ShaderImplTest, FallbacksShareTheirPassesAndMissingShadersAreReported)
{
    ShaderImpl fallback;
    fallback.AddSubShader(MakeSubShader({MakePass("ForwardBase", "Base")}, 100));
    ShaderImpl shader;
    shader.AddSubShader(MakeSubShader({MakePass("ForwardBase", "Own")}));
    shader.SetFallbackName("Fallback/Shader");
    shader.AddDependency("BaseMapShader", "Missing/Shader");
    const Tintforge::ShaderLookup lookup = [&fallback](const TolvaStr& name) {
        return name == "Fallback/Shader" ? &fallback : nullptr;
    };
    // Fallback sub-shaders are appended before dependencies are resolved, so the support check
    // covers them too. Both calls take the same lookup, which knows one name and returns null for
    // the rest.
    shader.SetupFallback(lookup);
    shader.ResolveDependencies(lookup);
    ASSERT_EQ(shader.GetSubShaderCount(), 2);
    // Pointer equality: the sub-shader is copied but its passes are shared, so a change to a pass
    // through one shader shows in the other. The LOD of 100 belongs to the copy.
    EXPECT_EQ(shader.GetSubShader(1).GetPass(0), fallback.GetSubShader(0).GetPass(0));
    EXPECT_EQ(shader.GetSubShader(1).GetLOD(), 100);
    EXPECT_EQ(ConsoleLinesContaining("Shader 'Test/Shader': dependency 'BaseMapShader' shader 'Missing/Shader' not found"), 1u);
    // The entry survives although its shader was reported missing, while a name that was not added
    // gives null.
    ASSERT_NE(shader.GetDependency("BaseMapShader"), nullptr);
    EXPECT_EQ(*shader.GetDependency("BaseMapShader"), "Missing/Shader");
    EXPECT_EQ(shader.GetDependency("Other"), nullptr);

    std::vector<Pass*> found;
    shader.GetSubShader(1).FindPassesByName("Base", found);
    ASSERT_EQ(found.size(), 1u);
    // FindPassesByName hands out a reference with each pass it finds, and the caller has to
    // release it.
    found[0]->Release();

    ShaderImpl lost;
    lost.SetFallbackName("Nowhere");
    // A missing fallback only produces the message; the shader is left without sub-shaders, and
    // destroying it in that state has to work.
    lost.SetupFallback(lookup);
    EXPECT_EQ(ConsoleLinesContaining("Shader 'Test/Shader': fallback shader 'Nowhere' not found"), 1u);
}

// Uses a plain TEST, as the error set needs neither a device nor the console. The records are
// added out of order, so the order read back comes from the comparison.
TEST(ShaderErrorsTest, ErrorsAreKeptOnceAndOrderedBeforeWarnings)
{
    ShaderErrors errors;
    errors.AddShaderError("late warning", 9, true, false);
    // A warning on its own leaves the shader usable, so it does not count as an error.
    EXPECT_FALSE(errors.HasErrors());
    errors.AddShaderError("bad program", 4, false, true);
    errors.AddShaderError("bad syntax", 2, false, false);
    errors.AddShaderError("bad syntax", 2, false, false);
    EXPECT_TRUE(errors.HasErrors());
    // Four calls leave three records, because the second "bad syntax" equals the first in each
    // field.
    ASSERT_EQ(errors.GetErrors().size(), 3u);
    auto it = errors.GetErrors().begin();
    EXPECT_EQ(it->message, "bad syntax");
    EXPECT_EQ((++it)->message, "bad program");
    EXPECT_EQ((++it)->message, "late warning");
    // The syntax error and the warning both go, so the flag that keeps a record is programError
    // and not its severity.
    errors.ClearNonProgramErrors();
    ASSERT_EQ(errors.GetErrors().size(), 1u);
    EXPECT_EQ(errors.GetErrors().begin()->message, "bad program");
}
}
