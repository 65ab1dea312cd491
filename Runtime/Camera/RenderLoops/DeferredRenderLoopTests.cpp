// The deferred shading loop as a camera on that path runs it on the recording device: the
// G-buffer's four targets, the stencil references of its objects, the hand-over of objects
// without a deferred sub-shader to the forward loop, and the forward fallback without the
// deferred shading shader. Also the G-buffer ordering.

#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/TestFixtures/DeferredTestSupport.h"
#include "Runtime/Camera/TestFixtures/ForcedColorSpace.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace RenderLoopTests;
using RendererTests::BoxRenderer;

namespace
{
// The second pass lets the same object be drawn by the forward loop, which the fallback test
// relies on when the G-buffer cannot be used.
const char* const kDeferredSurface =
    "Shader \"Tests/DeferredSurface\" { SubShader {"
    " Pass { Tags { \"LightMode\" = \"Deferred\" } PROGRAMS }"
    " Pass { Tags { \"LightMode\" = \"ForwardBase\" } PROGRAMS } } }";
// Two passes, because KeepShadingMaterial asks for at least two; with fewer the shader would count
// as unusable and the camera would draw forward.
const char* const kShading = "Shader \"Hidden/Internal-DeferredShading\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } } }";


// Fixture for rendering whole cameras on the deferred path. A test sets the built-in shader first,
// then makes renderers and lights, renders, and finally calls KeepShadingMaterial so that the
// material made during the render is destroyed with the other assets.
class DeferredLoop : public DeferredTest
{
protected:
    // The base fixture is set up first because the device it provides is used on the next line.
    // The three capability flags are written after the profile is applied, so they hold whatever
    // the profile says about them.
    void SetUp() override
    {
        DeferredTest::SetUp();
        device.ApplyCapsProfile("glcore45");
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.deferredLoopSupported = caps.prePassLoopSupported = caps.hasRenderToTexture = true;
    }
    void Render(Camera& camera) { camera.Render(Camera::kRenderFlagSetTarget); }
    // The loop's material, destroyed with the test's assets.
    void KeepShadingMaterial()
    {
        // GetDeferredBuiltinMaterial keeps the ID of the material it made for this settings
        // object, so a call after the render returns that same material instead of making a second
        // one. It returns null when the shader is missing, and then there is nothing to keep.
        if (Tolva::Material* material = GetDeferredBuiltinMaterial(GraphicsSettings::kDeferredShading, 2, kDeferredShadingUnavailable))
            m_Assets.push_back(material);
    }
    // Makes a new camera on each call; a test that calls it in a loop has to disable the camera
    // afterwards, or it would stay active beside the next one.
    Camera& DeferredCamera()
    {
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(Camera::kRenderPathDeferred);
        return camera;
    }
    // The references of the stencil states set while four targets were bound (the recording device
    // hands out one state record, so only the references tell the calls apart).
    std::vector<int> GBufferStencilReferences() const
    {
        // Walks the recorded calls as a small state machine. Binding four targets switches
        // collecting on, and the next binding with another count switches it off, so the stencil
        // states of the lights and the forward objects are left out.
        std::vector<int> references;
        bool inGBuffer = false;
        for (const std::string& call : device.calls)
        {
            if (call.compare(0, 17, "SetRenderTargets(") == 0)
                inGBuffer = call.compare(0, 19, "SetRenderTargets(4,") == 0;
            int reference = 0;
            void* state = nullptr;
            // Both conversions must succeed, so a call with another name yields no match and is
            // skipped. A recorded reference of 192 is returned as 192, which is 0xC0.
            if (inGBuffer && std::sscanf(call.c_str(), "SetStencilState(%p, %d)", &state, &reference) == 2)
                references.push_back(reference);
        }
        return references;
    }
    // Constructed with the fixture, so before SetUp changes the global capabilities, and destroyed
    // after the test body. The local reference of the same name in SetUp hides it there.
    GraphicsCapsRestorer caps;
};

// The forward object is placed nearer than the deferred one on purpose: plain front-to-back order
// would draw it first, so the expected order can only come from the G-buffer running before the
// forward loop.
TEST_F(DeferredLoop, DeferredObjectsFillTheGBufferFirstAndTheOthersDrawForwardAfterThem)
{
    SetBuiltinShader(GraphicsSettings::kDeferredShading, ShaderOf(kShading));
    Tolva::Material& surface = MaterialOf(ShaderOf(kDeferredSurface));
    Tolva::Material& forwardOnly = MaterialOf(ShaderOf(kForwardOnlyShader));
    BoxRenderer& nearForward = Drawn(Vector3f(0, 0, 3), {&forwardOnly});
    BoxRenderer& farDeferred = Drawn(Vector3f(0, 0, 8), {&surface});
    MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    Render(DeferredCamera());
    KeepShadingMaterial();

    EXPECT_EQ((std::vector<BoxRenderer*>{&farDeferred, &nearForward}), DrawOrder());
    const std::vector<std::string> bindings = device.CallsNamed("SetRenderTargets");
    // One four-target binding means that the G-buffer is set up once per render and is not bound
    // again for the lights or the final pass.
    EXPECT_EQ(1, std::count_if(bindings.begin(), bindings.end(),
                               [](const std::string& call) { return call.rfind("SetRenderTargets(4,", 0) == 0; }));
    // The G-buffer clear: colour, depth and stencil to zero, one and zero.
    EXPECT_EQ(1u, std::count(device.calls.begin(), device.calls.end(), "Clear(7, 0 0 0 0, 1, 0)"));
    // The fallback message contains these words, so a count of zero shows that the shading shader
    // was accepted.
    EXPECT_EQ(0u, ConsoleLinesContaining("draws forward"));
}

// Checks the two values a light hands to the shading pass: its colour, kept as a property of the
// default pass context, and its light matrix, kept as a built-in parameter of the device. They are
// therefore read back from two different places.
TEST_F(DeferredLoop, ALightIsShadedWithTheColourAndLightMatrixForwardPassesReceive)
{
    SetBuiltinShader(GraphicsSettings::kDeferredShading, ShaderOf(kShading));
    Tolva::Material& surface = MaterialOf(ShaderOf(kDeferredSurface));
    Drawn(Vector3f(0, 0, 6), {&surface});
    Light* spot = nullptr;
    {
        // its record taken in the linear colour space
        ForcedColorSpace linear(1);
        spot = &MakeLight(kLightSpot, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f), 2.0f, Vector3f(0, 0, 4));
        spot->SetRange(5.0f);
        spot->SetSpotAngle(60.0f);
    }
    // The forced colour space has gone out of scope by now, so the linear values checked below
    // were fixed when the light's record was taken and not at draw time.
    Render(DeferredCamera());
    KeepShadingMaterial();

    // python3: colour x intensity (1, 0.5, 2) linearised, ((0.5 + 0.055) / 1.055) ** 2.4 = 0.214041
    // and 2 ** 2.2 = 4.594793; alpha 2 as it is
    Vector4f color;
    ASSERT_TRUE(GetDefaultPassContext().properties.GetVector(GetFastPropertyNameID("_LightColor"), color));
    // Red is 0.5 x 2 = 1, which linearising leaves at 1. Green, at 0.5, takes the curve used below
    // one, and blue, at 2, takes the plain power used above it, so both branches are covered.
    EXPECT_NEAR(1.0f, color.x, 1e-5f);
    EXPECT_NEAR(0.214041f, color.y, 1e-5f);
    EXPECT_NEAR(4.594793f, color.z, 1e-5f);
    EXPECT_NEAR(2.0f, color.w, 1e-5f);
    // The spot matrix P S W: x scaled by 1 / range 5; w = 2 tan 30 degrees (z - 4) / 5.
    int index = -1;
    // The lookup gives the index that the device's parameter table needs; it is asserted because
    // -1 would not be a valid index for the read that follows.
    ASSERT_TRUE(IsBuiltinMatrixParam("_LightMatrix0", &index));
    const Matrix4x4f& matrix = device.GetBuiltinParamValues().GetMatrixParam(index);
    // 1 / 5 = 0.2. The w row follows from 2 tan 30 degrees / 5 = 1.1547005 / 5 = 0.2309401 for z,
    // and from -4 times that, -0.9237604, for the constant term of a light standing at z = 4.
    EXPECT_NEAR(0.2f, matrix.Get(0, 0), 1e-6f);
    EXPECT_NEAR(0.2309401f, matrix.Get(3, 2), 1e-6f);
    EXPECT_NEAR(-0.9237604f, matrix.Get(3, 3), 1e-6f);
}

// The G-buffer has to start clean even when the camera keeps its target's contents, since stale
// stencil or depth values would be read as geometry by the lights. Comparing the complete list of
// clears also shows that the camera's own target is not cleared.
TEST_F(DeferredLoop, ACameraThatDoesNotClearStillGetsAClearedGBufferAndKeepsItsTarget)
{
    SetBuiltinShader(GraphicsSettings::kDeferredShading, ShaderOf(kShading));
    Tolva::Material& surface = MaterialOf(ShaderOf(kDeferredSurface));
    Drawn(Vector3f(0, 0, 5), {&surface});
    Camera& camera = DeferredCamera();
    camera.SetClearFlags(Camera::kDontClear);
    Render(camera);
    KeepShadingMaterial();
    // The loop's own depth and stencil are cleared with its targets; nothing else is.
    EXPECT_EQ((std::vector<std::string>{"Clear(7, 0 0 0 0, 1, 0)"}), device.CallsNamed("Clear"));
}

// Follows the excluded layers from the light's mask to the device. The mask lacks only layer 4, so
// GetLayersExcludedByLights returns 0x10, BuildStencilLayerTable gives layer 4 bit 3, and
// GetLayerStencilBit returns 8 for the second object and 0 for the first, which is on layer 0. The
// references become 0xC0 and 0xC0 | 8 = 0xC8.
TEST_F(DeferredLoop, AnObjectsStencilReferenceMarksGeometryDynamicObjectsAndTheLayersALightExcludes)
{
    SetBuiltinShader(GraphicsSettings::kDeferredShading, ShaderOf(kShading));
    Tolva::Material& surface = MaterialOf(ShaderOf(kDeferredSurface));
    Tolva::Material& second = MaterialOf(*surface.GetShader());
    Drawn(Vector3f(0, 0, 3), {&surface}, 0);
    Drawn(Vector3f(0, 0, 6), {&second}, 4);
    Light& light = MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    light.SetCullingMask(~(1u << 4));
    Render(DeferredCamera());
    KeepShadingMaterial();
    // 0x80 geometry, 0x40 neither lightmapped nor probe-lit; layer 4 is the first excluded layer: bit 3.
    EXPECT_EQ((std::vector<int>{0xC0, 0xC8}), GBufferStencilReferences());
    // The G-buffer writes all bits but the marking bit; the light tests geometry and its excluded layer.
    const std::vector<std::string> states = device.CallsNamed("CreateStencilState");
    EXPECT_NE(states.end(), std::find(states.begin(), states.end(), "CreateStencilState(1, 255, 239)"));
    EXPECT_NE(states.end(), std::find(states.begin(), states.end(), "CreateStencilState(1, 136, 255)"));
}

// No built-in shader is set here, so GetDeferredBuiltinMaterial returns null on each render and
// the opaque list is handed over whole. The surface has a forward pass and can still be drawn.
TEST_F(DeferredLoop, WithoutTheDeferredShadingShaderTheWholeOpaqueListDrawsForwardAndTheProblemIsLoggedOnce)
{
    Tolva::Material& surface = MaterialOf(ShaderOf(kDeferredSurface));
    BoxRenderer& nearObject = Drawn(Vector3f(0, 0, 3), {&surface});
    BoxRenderer& farObject = Drawn(Vector3f(0, 0, 8), {&surface});
    Camera& camera = DeferredCamera();
    Render(camera);
    // The second render shows that the fallback keeps working while the record's logged flag keeps
    // the message from being repeated. The flag is cleared only by a usable material or by another
    // settings object.
    Render(camera);
    EXPECT_EQ((std::vector<BoxRenderer*>{&nearObject, &farObject, &nearObject, &farObject}), DrawOrder());
    // Searching backwards from position 0 tests for a prefix: the result is 0 exactly when the
    // binding starts with the four-target text, so any other value passes.
    for (const std::string& binding : device.CallsNamed("SetRenderTargets"))
        EXPECT_NE(0u, binding.rfind("SetRenderTargets(4,", 0)) << "no G-buffer: " << binding;
    // Logged by the first render that met the problem, never again.
    EXPECT_EQ(1u, ConsoleLinesContaining(
                      "The graphics settings have no usable deferred shading shader; the camera's rendering path draws forward."));
}

// Every camera event gets an empty command buffer; the events that ran, in order, up to the
// forward part of the opaque queue.
class DeferredEvents : public DeferredLoop
{
protected:
    // Renders once with a named command buffer on each event and reads the events back from the
    // profile events that the buffers leave in the call log. The list ends with
    // BeforeForwardOpaque, which is included, or holds what was found if that event never ran.
    std::vector<std::string> EventsOfOneRender(Camera& camera)
    {
        for (int event = 0; event < kRenderCameraEventCount; ++event)
        {
            RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
            camera.GetRenderingEvents().AddCommandBuffer(event, buffer, "Camera");
            // Gives up the reference that Create returned; from here the camera's event list is
            // what keeps the buffer, until it is emptied after the render.
            buffer->Release();
        }
        // Cleared after the buffers are added, so that only calls made by the render itself are
        // searched.
        device.calls.clear();
        Render(camera);
        // Leaves the camera without buffers, so a test may render it again and see only the loop's
        // own calls.
        camera.GetRenderingEvents().RemoveAllCommandBuffers();
        std::vector<std::string> events;
        const std::string prefix = "BeginProfileEvent(CommandBuffer.";
        for (const std::string& call : device.calls)
        {
            if (call.compare(0, prefix.size(), prefix) != 0)
                continue;
            // The extra one removed is the closing parenthesis:
            // "BeginProfileEvent(CommandBuffer.AfterGBuffer)" gives "AfterGBuffer".
            events.push_back(call.substr(prefix.size(), call.size() - prefix.size() - 1));
            if (events.back() == "BeforeForwardOpaque")
                break;
        }
        return events;
    }
};

// The events follow the sections and not the objects: a camera that sees only forward objects
// still runs all of them. Without its shader, deferred shading drops each event before the forward
// part, while the light pre-pass keeps its G-buffer and final pass and loses only the two lighting
// events.
TEST_F(DeferredEvents, TheDeferredPathsRunTheGBufferLightingAndFinalPassEventsAroundTheirSectionsBeforeTheForwardPart)
{
    typedef std::vector<std::string> Events;
    const Events all = {"BeforeGBuffer", "AfterGBuffer", "BeforeLighting", "AfterLighting", "BeforeFinalPass", "AfterFinalPass",
                        "BeforeForwardOpaque"};
    const Events noLighting = {"BeforeGBuffer", "AfterGBuffer", "BeforeFinalPass", "AfterFinalPass", "BeforeForwardOpaque"};
    // The shaders flag switches the shaders of both paths together; deferredObject chooses between
    // a surface made for the path and one with forward passes only.
    struct Case { int path; bool shaders; bool deferredObject; Events expected; const char* what; };
    const Case cases[] = {
        {Camera::kRenderPathDeferred, true, true, all, "deferred shading"},
        {Camera::kRenderPathDeferred, true, false, all, "deferred shading with only forward objects"},
        {Camera::kRenderPathDeferred, false, true, {"BeforeForwardOpaque"}, "no deferred shading shader: forward only"},
        {Camera::kRenderPathPrePass, true, true, all, "light pre-pass"},
        {Camera::kRenderPathPrePass, true, false, all, "light pre-pass with only forward objects"},
        {Camera::kRenderPathPrePass, false, true, noLighting, "no lighting shader: no lighting events"},
    };
    Tolva::Material& deferredSurface = MaterialOf(ShaderOf(kDeferredSurface));
    Tolva::Material& prePass = MaterialOf(ShaderOf(kPrePassSurface));
    Tolva::Material& forwardOnly = MaterialOf(ShaderOf(kForwardOnlyShader));
    MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    Shader& shading = ShaderOf(kShading);
    Shader& lights = ShaderOf(kLighting);
    for (const Case& c : cases)
    {
        // The settings are written directly because a case must also be able to take away the
        // shader that an earlier case set.
        settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredShading).m_Shader = c.shaders ? &shading : nullptr;
        settings->GetBuiltinShaderSettings(GraphicsSettings::kLegacyDeferredLighting).m_Shader = c.shaders ? &lights : nullptr;
        // A forward-only object when the case asks for one, otherwise the surface whose passes
        // belong to the path under test.
        Tolva::Material& surface = !c.deferredObject ? forwardOnly : c.path == Camera::kRenderPathDeferred ? deferredSurface : prePass;
        BoxRenderer& box = Drawn(Vector3f(0, 0, 5), {&surface});
        Camera& camera = DeferredCamera();
        camera.SetRenderingPath(c.path);
        EXPECT_EQ(c.expected, EventsOfOneRender(camera)) << c.what;
        // Objects and cameras live until the test ends, so each case switches its own off to keep
        // them out of the next one.
        box.SetEnabled(false);
        camera.SetEnabled(false);
    }
    KeepShadingMaterial();
    if (Tolva::Material* material = GetDeferredBuiltinMaterial(GraphicsSettings::kLegacyDeferredLighting, 2, "its lights are left out"))
        m_Assets.push_back(material);
}

// Deferred shading adds the forward casters after its final pass; the light pre-pass before its
// lights, which read the depth texture.
TEST_F(DeferredEvents, ADepthTextureIsTheLoopsOwnDepthWithTheForwardObjectsCastersAdded)
{
    SetBuiltinShader(GraphicsSettings::kDeferredShading, ShaderOf(kShading));
    SetBuiltinShader(GraphicsSettings::kLegacyDeferredLighting, ShaderOf(kLighting));
    Tolva::Material& deferredSurface = MaterialOf(ShaderOf(kDeferredSurface));
    Tolva::Material& prePass = MaterialOf(ShaderOf(kPrePassSurface));
    Tolva::Material& caster = MaterialOf(ShaderOf(kForwardCasterShader));
    Tolva::Material& forwardOnly = MaterialOf(ShaderOf(kForwardOnlyShader));
    MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
    // The pool is emptied and its taken count noted before the first render, so that each case can
    // be checked for a buffer that was not given back.
    GetRenderBufferManager().Cleanup();
    const int taken = GetRenderBufferManager().GetTakenCount();
    struct Case { int path; uint32_t mode; int depthDraws; const char* what; };
    // AddForwardObjectsToDeferredDepth tests for the plain depth flag, so neither a mode of zero
    // nor depth with normals adds a depth draw in these cases, where the light casts no collected
    // shadow.
    const Case cases[] = {
        {Camera::kRenderPathDeferred, Camera::kDepthTextureDepth, 1, "deferred shading asking for depth"},
        {Camera::kRenderPathDeferred, 0, 0, "deferred shading without a depth texture"},
        {Camera::kRenderPathDeferred, Camera::kDepthTextureDepthNormals, 0, "depth and normals: not made on a deferred path"},
        {Camera::kRenderPathPrePass, Camera::kDepthTextureDepth, 1, "light pre-pass asking for depth"},
    };
    for (const Case& c : cases)
    {
        Tolva::Material& surface = c.path == Camera::kRenderPathDeferred ? deferredSurface : prePass;
        BoxRenderer& lit = Drawn(Vector3f(0, 0, 6), {&surface});
        BoxRenderer& forward = Drawn(Vector3f(0, 0, 3), {&caster});
        // Has no shadow caster pass, so it must be missing from the depth draws although it is in
        // the same forward list as the caster.
        BoxRenderer& noCaster = Drawn(Vector3f(1, 0, 4), {&forwardOnly});
        Camera& camera = DeferredCamera();
        camera.SetRenderingPath(c.path);
        camera.SetDepthTextureMode(c.mode);
        Draws().clear();
        device.calls.clear();
        Render(camera);
        // The lit object and the caster's depth (the pre-pass's final pass after them), then both
        // forward objects.
        std::vector<BoxRenderer*> expected(1, &lit);
        // The expected order grows with the case. Deferred shading without depth gives the lit
        // object alone; the pre-pass with depth gives lit, caster, lit, because its final pass
        // draws the lit object a second time.
        if (c.depthDraws != 0)
            expected.push_back(&forward);
        if (c.path == Camera::kRenderPathPrePass)
            expected.push_back(&lit);
        const std::vector<BoxRenderer*> order = DrawOrder();
        // Two more draws are the forward objects themselves: three draws for deferred shading
        // without depth, five for the pre-pass with it. The assertion stops the test on a
        // mismatch, since the iterators on the next line would otherwise run past a shorter list.
        ASSERT_EQ(expected.size() + 2, order.size()) << c.what;
        EXPECT_EQ(expected, std::vector<BoxRenderer*>(order.begin(), order.begin() + long(expected.size()))) << c.what;
        // This event would mean that the camera drew a separate depth texture instead of reusing
        // the depth that the loop already has.
        EXPECT_EQ(0, std::count(device.calls.begin(), device.calls.end(), "BeginProfileEvent(UpdateDepthTexture)")) << c.what;
        EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount()) << c.what << ": every buffer back in the pool";
        for (BoxRenderer* box : {&lit, &forward, &noCaster})
            box->SetEnabled(false);
        camera.SetEnabled(false);
    }
    KeepShadingMaterial();
    // Fetches the pre-pass material that the loop made, by the same type, so that it is destroyed
    // with the test's assets.
    if (Tolva::Material* material = GetDeferredBuiltinMaterial(GraphicsSettings::kLegacyDeferredLighting, 2, "its lights are left out"))
        m_Assets.push_back(material);
}

// The sort distances are negative, with the nearer object having the larger value. As 32-bit
// floats -5 is 0xC0A00000 and -40 is 0xC2200000, so their top bytes differ and the bucket decides
// before the lightmap. -20 and -30 are 0xC1A00000 and 0xC1F00000, which share a bucket and leave
// the decision to nearness.
TEST(DeferredOrdering, GBufferEntriesOrderByLayerQueueDistanceBucketLightmapMaterialThenNearness)
{
    struct Case { uint32_t layering[2]; int queue[2]; float distance[2]; uint32_t lightmaps[2]; bool distanceSort; bool firstBefore; const char* what; };
    const Case cases[] = {
        {{1, 2}, {2000, 1000}, {-1, -1}, {0, 0}, true, true, "sorting layer first"},
        {{0, 0}, {1000, 2000}, {-99, -1}, {0, 0}, true, true, "then the queue"},
        {{0, 0}, {2000, 2000}, {-5, -40}, {1, 0}, true, true, "the nearer distance bucket before the lightmap"},
        {{0, 0}, {2000, 2000}, {-5, -40}, {1, 0}, false, false, "without distance sorting the lightmap decides"},
        {{0, 0}, {2000, 2000}, {-20, -30}, {0, 0}, true, true, "one bucket: nearer first"},
    };
    for (const Case& c : cases)
    {
        RenderObjectEntry entries[2];
        // Zeroing makes the keys that a case does not set, such as the material, compare equal, so
        // the decision falls to the key under test.
        std::memset(entries, 0, sizeof(entries));
        for (int i = 0; i < 2; ++i)
        {
            entries[i].globalLayeringData = c.layering[i];
            entries[i].queueIndex = int16_t(c.queue[i]);
            entries[i].sortDistance = c.distance[i];
            entries[i].lightmapIndices = c.lightmaps[i];
        }
        const DeferredObjectLess less{c.distanceSort};
        // Asked in both directions because a sort needs a strict order: if the first goes before
        // the second, the second must not go before the first.
        EXPECT_EQ(c.firstBefore, less(entries[0], entries[1])) << c.what;
        EXPECT_EQ(!c.firstBefore, less(entries[1], entries[0])) << c.what;
    }
}
}

namespace
{
// The two reflection shaders differ in their number of passes. Without a second pass the
// reflections are still drawn, but the section that adds them to the emission target does not
// open.
const char* const kReflections =
    "Shader \"Hidden/Internal-DeferredReflections\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } } }";
const char* const kReflectionsOnePass = "Shader \"Tests/ReflectionsOnly\" { SubShader { Pass { PROGRAMS } } }";

class DeferredReflectionsTest : public DeferredEvents
{
protected:
    // The deferred sections the render opened, in order, up to the lighting.
    std::vector<std::string> SectionsUpToLighting() const
    {
        // Collects the names of the profile events that the loop opens under its own prefix,
        // without the closing parenthesis, and stops after "Lighting", so later sections do not
        // matter to the comparison.
        std::vector<std::string> sections;
        const std::string prefix = "BeginProfileEvent(RenderDeferred.";
        for (const std::string& call : device.calls)
        {
            if (call.compare(0, prefix.size(), prefix) != 0)
                continue;
            sections.push_back(call.substr(prefix.size(), call.size() - prefix.size() - 1));
            if (sections.back() == "Lighting")
                break;
        }
        return sections;
    }
    void RenderScene(Camera& camera)
    {
        // The log is emptied first so that iterators and section lists refer to this render alone.
        device.calls.clear();
        Render(camera);
    }
    // The loop's two materials, destroyed with the test's assets.
    void KeepMaterials()
    {
        KeepShadingMaterial();
        if (Tolva::Material* material = GetDeferredReflectionsMaterial())
            m_Assets.push_back(material);
    }
};

// One camera and one object serve all cases; only the settings change between renders, which also
// shows that the loop reads them anew on each render.
TEST_F(DeferredReflectionsTest, ReflectionsDrawBetweenTheGBufferAndTheLightsWhileTheirSettingIsOn)
{
    SetBuiltinShader(GraphicsSettings::kDeferredShading, ShaderOf(kShading));
    Tolva::Material& surface = MaterialOf(ShaderOf(kDeferredSurface));
    Drawn(Vector3f(0, 0, 5), {&surface});
    Camera& camera = DeferredCamera();
    typedef std::vector<std::string> Sections;
    struct Case { const char* shader; int mode; Sections expected; const char* what; };
    const Case cases[] = {
        {nullptr, 1, {"GBuffer", "Lighting"}, "no shader"},
        {kReflections, 0, {"GBuffer", "Lighting"}, "turned off"},
        {kReflectionsOnePass, 1, {"GBuffer", "Reflections", "DefaultReflection", "Lighting"}, "no pass to add them"},
        {kReflections, 1, {"GBuffer", "Reflections", "DefaultReflection", "ReflectionsToEmissive", "Lighting"}, "two passes"},
    };
    for (const Case& c : cases)
    {
        BuiltinShaderSettings& reflections = settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections);
        // A null shader and a mode of zero both leave the reflections out, by different settings.
        // The mode is written in each case because the settings object is shared by all of them.
        reflections.m_Shader = c.shader != nullptr ? &ShaderOf(c.shader) : nullptr;
        reflections.m_Mode = c.mode;
        RenderScene(camera);
        EXPECT_EQ(c.expected, SectionsUpToLighting()) << c.what;
    }
    EXPECT_EQ(0u, ConsoleLinesContaining("reflections")) << "no setting is a problem to report";
    KeepMaterials();
}

TEST_F(DeferredReflectionsTest, TheBufferIsClearedOverTheLoopsDepthAndTheEventsRunAroundIt)
{
    SetBuiltinShader(GraphicsSettings::kDeferredShading, ShaderOf(kShading));
    SetBuiltinShader(GraphicsSettings::kDeferredReflections, ShaderOf(kReflections));
    Tolva::Material& surface = MaterialOf(ShaderOf(kDeferredSurface));
    Drawn(Vector3f(0, 0, 5), {&surface});
    Camera& camera = DeferredCamera();
    // Done before the detailed look at the call log below, because this helper puts command
    // buffers on the camera and takes them off again.
    const std::vector<std::string> events = EventsOfOneRender(camera);
    const std::vector<std::string> expected = {"BeforeGBuffer", "AfterGBuffer", "BeforeReflections", "AfterReflections",
                                               "BeforeLighting", "AfterLighting", "BeforeFinalPass", "AfterFinalPass", "BeforeForwardOpaque"};
    EXPECT_EQ(expected, events);

    RenderScene(camera);
    // After the G-buffer's four targets: one target cleared to no reflection, colour only.
    const auto gbuffer = std::find_if(device.calls.begin(), device.calls.end(),
                                      [](const std::string& call) { return call.rfind("SetRenderTargets(4,", 0) == 0; });
    ASSERT_NE(device.calls.end(), gbuffer);
    // Each search starts where the previous one ended, so finding all of them proves the order:
    // G-buffer binding, reflections section, single-target binding, clear.
    const auto reflections = std::find(gbuffer, device.calls.end(), "BeginProfileEvent(RenderDeferred.Reflections)");
    ASSERT_NE(device.calls.end(), reflections);
    const auto bound = std::find_if(reflections, device.calls.end(),
                                    [](const std::string& call) { return call.rfind("SetRenderTargets(", 0) == 0; });
    ASSERT_NE(device.calls.end(), bound);
    EXPECT_EQ(0u, bound->rfind("SetRenderTargets(1,", 0)) << *bound;
    const auto cleared = std::find_if(bound, device.calls.end(), [](const std::string& call) { return call.rfind("Clear(", 0) == 0; });
    ASSERT_NE(device.calls.end(), cleared);
    // Flag 1 selects colour only. The depth and stencil values are passed along but not used, so
    // the loop's depth, which the lights still need, survives.
    EXPECT_EQ("Clear(1, 0 0 0 0, 1, 0)", *cleared);
    // Searches between the binding and the clear for another binding. Finding none makes the
    // search return its end, which is the clear itself, hence the comparison with it.
    EXPECT_EQ(cleared, std::find_if(bound + 1, cleared, [](const std::string& call) { return call.rfind("SetRenderTargets(", 0) == 0; }))
        << "cleared while it is bound";
    EXPECT_EQ(0u, ConsoleLinesContaining("Failed to create RenderTexture"));
    KeepMaterials();
}
}

namespace
{
// Alters one field at a time and expects a difference. The changes alternate between the two
// probes, so a comparison that looked only at the first would fail for the extents, the cube and
// the position.
TEST(ReflectionProbeSamples, EveryFieldOfEitherProbeAndTheBlendTellsSamplesApart)
{
    const ReflectionProbeSample base = {{{Vector3f(1, 2, 3), Vector3f(4, 5, 6), 7, Vector4f(1, 1, 0, 0), Vector4f(1, 2, 3, 1)},
                                         {Vector3f(0, 0, 0), Vector3f(1, 1, 1), 8, Vector4f(2, 1, 0, 0), Vector4f(0, 0, 0, 0)}},
                                        0.25f};
    EXPECT_FALSE(ReflectionProbeSampleDiffers(base, base));
    struct Change { const char* what; void (*apply)(ReflectionProbeSample&); };
    const Change changes[] = {
        {"centre", [](ReflectionProbeSample& s) { s.probes[0].center.y = 9; }},
        {"extents", [](ReflectionProbeSample& s) { s.probes[1].extents.z = 9; }},
        {"cube", [](ReflectionProbeSample& s) { s.probes[1].cube = 9; }},
        {"decode", [](ReflectionProbeSample& s) { s.probes[0].decode.w = 9; }},
        {"position", [](ReflectionProbeSample& s) { s.probes[1].position.x = 9; }},
        {"blend", [](ReflectionProbeSample& s) { s.blend = 0.5f; }},
    };
    for (const Change& change : changes)
    {
        // A fresh copy of the base for each change, so that an earlier difference cannot hide a
        // field that is not compared.
        ReflectionProbeSample changed = base;
        change.apply(changed);
        EXPECT_TRUE(ReflectionProbeSampleDiffers(base, changed)) << change.what;
    }
}

// The boxes are passed on as corners: centre (1, 2, 3) with extents (1, 1, 1) gives the minimum
// (0, 1, 2) and the maximum (2, 3, 4). The blend of 0.25 travels in the w of the first minimum;
// the same place in the second holds 1.
TEST_F(DeferredReflectionsTest, ASampleBecomesTheDevicesProbeValuesWithTheBlendInTheFirstBoxMinimum)
{
    const ReflectionProbeSample sample = {{{Vector3f(1, 2, 3), Vector3f(1, 1, 1), 7, Vector4f(2, 1, 0, 0), Vector4f(1, 2, 3, 1)},
                                           {Vector3f(0, 0, 0), Vector3f(2, 2, 2), 8, Vector4f(1, 1, 0, 0), Vector4f(0, 0, 0, 0)}},
                                          0.25f};
    RenderNodeQueue queue;
    BatchRenderer batch(queue);
    ApplyReflectionProbeSample(batch, sample);
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    struct Expected { const char* name; Vector4f value; };
    const Expected expected[] = {
        {"tolva_SpecCube0_HDR", Vector4f(2, 1, 0, 0)},         {"tolva_SpecCube0_BoxMin", Vector4f(0, 1, 2, 0.25f)},
        {"tolva_SpecCube0_BoxMax", Vector4f(2, 3, 4, 1)},       {"tolva_SpecCube0_ProbePosition", Vector4f(1, 2, 3, 1)},
        {"tolva_SpecCube1_BoxMin", Vector4f(-2, -2, -2, 1)},    {"tolva_SpecCube1_BoxMax", Vector4f(2, 2, 2, 1)},
    };
    for (const Expected& e : expected)
    {
        int index = -1;
        // Asserted so that an unknown parameter name stops the test before its index of -1 is used
        // for reading.
        ASSERT_TRUE(IsBuiltinVectorParam(e.name, &index)) << e.name;
        EXPECT_EQ(e.value, values.GetVectorParam(index)) << e.name;
    }
    int cube0 = -1, cube1 = -1;
    ASSERT_TRUE(IsBuiltinTexEnvParam("tolva_SpecCube0", &cube0));
    ASSERT_TRUE(IsBuiltinTexEnvParam("tolva_SpecCube1", &cube1));
    // The cubes go through as plain texture IDs, so 7 and 8 need no real textures behind them.
    EXPECT_EQ(7, values.GetTexEnvParam(cube0).texture);
    EXPECT_EQ(8, values.GetTexEnvParam(cube1).texture);
    EXPECT_EQ(int(kTexDimCube), values.GetTexEnvParam(cube1).dimension);
}
}
