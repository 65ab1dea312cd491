// The forward loop as a camera runs it: the render-object lists, the draw order of opaque and
// transparent objects, the state cache, the forward passes' light values and the objects that have
// nothing to draw.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

using namespace RenderLoopTests;
using RendererTests::BoxRenderer;

namespace
{
// With neither a Queue nor a LightMode tag, this goes to the opaque list unless MaterialOf is
// given another queue, and it draws one pass per object.
const char* const kRenderLoopUnlit = "Shader \"Tests/Unlit\" { SubShader { Pass { PROGRAMS } } }";
// The Queue tag alone puts its materials at 3000, so MaterialOf needs no explicit queue for it.
const char* const kTransparent = "Shader \"Tests/Glass\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { PROGRAMS } } }";
// One object of this shader gives one draw for the base pass and one more for an additional light,
// so the number of draws tells how many lights reached it.
const char* const kLit =
    "Shader \"Tests/Lit\" { SubShader {"
    " Pass { Tags { \"LightMode\" = \"ForwardBase\" } PROGRAMS }"
    " Pass { Tags { \"LightMode\" = \"ForwardAdd\" } PROGRAMS } } }";
// Only a shadow caster: neither a forward nor a vertex-lit sub-shader.
const char* const kCasterOnly = "Shader \"Tests/Caster\" { SubShader { Pass { Tags { \"LightMode\" = \"ShadowCaster\" } PROGRAMS } } }";

class ForwardLoop : public RenderLoopTest
{
protected:
    // The loop's lists and statistics outlive the call, which is how the tests can read them
    // afterwards. The draw record grows from render to render, so a test that renders twice
    // empties it in between.
    void Render(Camera& camera) { camera.Render(Camera::kRenderFlagSetTarget); }
};

TEST_F(ForwardLoop, QueuesUpTo2500AreOpaqueAboveTransparentAndShadowOnlyRenderersAreLeftOut)
{
    Shader& unlit = ShaderOf(kRenderLoopUnlit);
    // The two queues sit on either side of kLastOpaqueQueue: 2500 is the last opaque one, 2501 the
    // first transparent one.
    Tolva::Material& at2500 = MaterialOf(unlit, 2500);
    Tolva::Material& at2501 = MaterialOf(unlit, 2501);
    Tolva::Material& glass = MaterialOf(ShaderOf(kTransparent));
    // One renderer with two materials gives an entry in each list, so its two draws come from
    // different queues.
    BoxRenderer& both = Drawn(Vector3f(0, 0, 5), {&at2500, &at2501});
    // It shares the opaque material, so an entry for it would make the opaque list two long
    // instead of one.
    BoxRenderer& shadowsOnly = Drawn(Vector3f(1, 0, 5), {&at2500});
    shadowsOnly.SetShadowCastingMode(ShadowCastingMode(3));
    BoxRenderer& clear = Drawn(Vector3f(-1, 0, 5), {&glass});
    Camera& camera = MakeCamera();
    Render(camera);

    const RenderLoop& loop = camera.GetRenderLoop();
    ASSERT_EQ(1u, loop.opaque.size());
    EXPECT_EQ(&at2500, loop.opaque[0].material);
    EXPECT_EQ(2500, loop.opaque[0].queueIndex);
    ASSERT_EQ(2u, loop.transparent.size());
    EXPECT_EQ(&at2501, loop.transparent[0].material);
    EXPECT_EQ(1, loop.transparent[0].materialIndex);
    EXPECT_EQ(&glass, loop.transparent[1].material);
    EXPECT_EQ(3000, loop.transparent[1].queueIndex);
    // Opaque first, then the transparent ones by queue; the shadow-only renderer never draws.
    ASSERT_EQ((std::vector<BoxRenderer*>{&both, &both, &clear}), DrawOrder());
    // The subset follows the material's place on the renderer: at2500 is the first material,
    // at2501 the second.
    EXPECT_EQ(0, Draws()[0].subset);
    EXPECT_EQ(1, Draws()[1].subset);
}

TEST_F(ForwardLoop, ARendererThatMakesNoRenderNodeIsLeftOutAndTheOthersDraw)
{
    Shader& unlit = ShaderOf(kRenderLoopUnlit);
    Tolva::Material& material = MaterialOf(unlit);
    BoxRenderer& before = Drawn(Vector3f(-1, 0, 5), {&material});
    BoxRenderer& nothing = Drawn(Vector3f(0, 0, 4), {&material});
    // The failing renderer is added between two good ones, and entries find their render node by
    // index. If skipping it shifted those indices by one, a wrong renderer would show up in the
    // draw order.
    nothing.makesNoNode = true;
    BoxRenderer& after = Drawn(Vector3f(1, 0, 6), {&material});
    Camera& camera = MakeCamera();
    Render(camera);
    EXPECT_EQ(2u, camera.GetRenderLoop().opaque.size());
    EXPECT_EQ((std::vector<BoxRenderer*>{&before, &after}), DrawOrder());
}

TEST_F(ForwardLoop, OpaqueObjectsDrawNearFirstAndTransparentOnesFarFirst)
{
    Shader& unlit = ShaderOf(kRenderLoopUnlit);
    // The far object's material is made first (lower instance ID order would put it first).
    Tolva::Material& farMaterial = MaterialOf(unlit);
    Tolva::Material& nearMaterial = MaterialOf(unlit);
    Tolva::Material& glass = MaterialOf(ShaderOf(kTransparent));
    BoxRenderer& farOpaque = Drawn(Vector3f(0, 0, 40), {&farMaterial});
    BoxRenderer& nearOpaque = Drawn(Vector3f(0, 0, 3), {&nearMaterial});
    BoxRenderer& nearGlass = Drawn(Vector3f(0, 0, 4), {&glass});
    BoxRenderer& farGlass = Drawn(Vector3f(0, 0, 30), {&glass});
    Render(MakeCamera());
    // Near first lets the depth test reject hidden opaque pixels, while blending needs what lies
    // behind to be drawn already. By depth the expected order is 3, 40 for the opaque objects,
    // then 30, 4 for the glass.
    EXPECT_EQ((std::vector<BoxRenderer*>{&nearOpaque, &farOpaque, &farGlass, &nearGlass}), DrawOrder());
}

TEST_F(ForwardLoop, WithoutDistanceSortingOpaqueObjectsOfOneMaterialDrawTogether)
{
    Shader& unlit = ShaderOf(kRenderLoopUnlit);
    Tolva::Material& stone = MaterialOf(unlit);
    Tolva::Material& wood = MaterialOf(unlit);
    // The squared distances are 9, 1600 and 160000, so sorting by distance has to put the wood
    // between the two stones, and only sorting by material can bring the stones together.
    BoxRenderer& nearStone = Drawn(Vector3f(0, 0, 3), {&stone});
    BoxRenderer& midWood = Drawn(Vector3f(0, 0, 40), {&wood});
    BoxRenderer& farStone = Drawn(Vector3f(0, 0, 400), {&stone});
    Camera& camera = MakeCamera();
    // Keeps the stone at 400 well inside the view, whatever far plane the camera starts with.
    camera.SetFar(2000.0f);
    // Mode 1 sorts by distance, at the price of switching material twice; mode 2 below leaves the
    // coarse distance out.
    camera.SetOpaqueSortMode(1);
    Render(camera);
    EXPECT_EQ((std::vector<BoxRenderer*>{&nearStone, &midWood, &farStone}), DrawOrder());

    // The record still holds the three draws of the first render; left in place, the size check
    // below would see six.
    Draws().clear();
    camera.SetOpaqueSortMode(2);
    Render(camera);
    const std::vector<BoxRenderer*> order = DrawOrder();
    // Has to stop the test on failure, because the lines below index three elements.
    ASSERT_EQ(3u, order.size());
    // The two stone objects one after the other, the near one first.
    const bool stoneFirst = order[0] == &nearStone && order[1] == &farStone && order[2] == &midWood;
    // Either material may go first, so both orders pass; only a split pair of stones or a far
    // stone ahead of the near one fails.
    const bool woodFirst = order[0] == &midWood && order[1] == &nearStone && order[2] == &farStone;
    EXPECT_TRUE(stoneFirst || woodFirst);
}

TEST_F(ForwardLoop, TheStateCacheSetsAPassOncePerRunOfEqualState)
{
    Shader& unlit = ShaderOf(kRenderLoopUnlit);
    Tolva::Material& a = MaterialOf(unlit);
    Tolva::Material& b = MaterialOf(unlit);
    // One coarse distance bucket (squared distances 16 to 32): sorted by material, two runs.
    for (float x : {-1.0f, 0.0f, 1.0f})
        Drawn(Vector3f(x, 0, 4.5f), {&a});
    // The squared distances are 20.25 and 21.25 for the objects of a, and 20.75 for those of b.
    // The objects of b thus lie between those of a, and sorting by exact distance would break the
    // run of a in two.
    for (float x : {-0.5f, 0.5f})
        Drawn(Vector3f(x, 0.5f, 4.5f), {&b});
    Camera& camera = MakeCamera();
    Render(camera);
    const ForwardQueueStats& stats = camera.GetRenderLoop().opaqueStats;
    // The first entry of each run sets the pass, which makes 2; the other 2 of a and the other 1
    // of b reuse it, which makes 3. Together they account for all 5 entries.
    EXPECT_EQ(2, stats.setPassCalls);
    EXPECT_EQ(3, stats.reusedPassStates);
    EXPECT_EQ(5, stats.drawnEntries);
    EXPECT_EQ(5u, Draws().size());
}

TEST_F(ForwardLoop, AnObjectThatTakesNoShadowsBreaksTheRunOfItsMaterial)
{
    Tolva::Material& a = MaterialOf(ShaderOf(kRenderLoopUnlit));
    // One coarse distance bucket and one material: the nearest draws first, then the other two.
    BoxRenderer& nearest = Drawn(Vector3f(0, 0, 4.5f), {&a});
    Drawn(Vector3f(-1, 0, 4.5f), {&a});
    Drawn(Vector3f(1, 0, 4.5f), {&a});
    Camera& camera = MakeCamera();
    Render(camera);
    // A reference into the camera's loop, so after the second render it shows the new numbers
    // without being fetched again.
    const ForwardQueueStats& stats = camera.GetRenderLoop().opaqueStats;
    EXPECT_EQ(1, stats.setPassCalls);
    EXPECT_EQ(2, stats.reusedPassStates);

    // The next frame sees the change: the nearest one's pass, then the others' again.
    nearest.SetReceiveShadows(false);
    // Without this, the size and the front element checked below would include the first render's
    // draws.
    Draws().clear();
    Render(camera);
    // The nearest object now needs a state of its own and the other two share one: two set-passes
    // and a single reuse. Drawn between the other two it would cost three set-passes, so the count
    // also depends on it going first.
    EXPECT_EQ(2, stats.setPassCalls);
    EXPECT_EQ(1, stats.reusedPassStates);
    EXPECT_EQ(3u, Draws().size());
    EXPECT_EQ(&nearest, DrawOrder().front());
}

TEST_F(ForwardLoop, ForwardPassesSeeTheMainLightAndEachAdditionalLight)
{
    Tolva::Material& lit = MaterialOf(ShaderOf(kLit));
    BoxRenderer& box = Drawn(Vector3f(0, 0, 5), {&lit});
    // A directional light shining straight down, and a point light just in front of the box.
    MakeLight(kLightDirectional, ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f), 2.0f, Vector3f(0, 10, 0),
              FromToRotation(Vector3f(0, 0, 1), Vector3f(0, -1, 0)));
    MakeLight(kLightPoint, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.5f, Vector3f(0, 0, 4));
    Render(MakeCamera());

    // One object, two draws: the base pass carries the directional light and the additional pass
    // the point light.
    ASSERT_EQ(2u, Draws().size());
    const Draw& base = Draws()[0];
    EXPECT_EQ(&box, base.renderer);
    // The direction comes out of a rotation, hence the tolerance; w is compared exactly, as 0
    // marks a direction and 1 a position.
    EXPECT_NEAR(0.0f, base.lightPosition.x, 1e-5f);
    EXPECT_NEAR(1.0f, base.lightPosition.y, 1e-5f);     // towards the light
    EXPECT_NEAR(0.0f, base.lightPosition.z, 1e-5f);
    EXPECT_EQ(0.0f, base.lightPosition.w);
    // The alpha is scaled like the other channels: (0.5, 0.25, 1, 1) times 2.
    EXPECT_EQ(Vector4f(1.0f, 0.5f, 2.0f, 2.0f), base.lightColor);   // colour × intensity
    const Draw& add = Draws()[1];
    // A point light hands over its world position with w 1.
    EXPECT_EQ(Vector4f(0, 0, 4, 1), add.lightPosition);
    EXPECT_EQ(Vector4f(0.5f, 0.0f, 0.0f, 0.5f), add.lightColor);
}

TEST_F(ForwardLoop, WithoutLightsTheBasePassSeesBlackAndNoAdditionalPassDraws)
{
    Tolva::Material& lit = MaterialOf(ShaderOf(kLit));
    Drawn(Vector3f(0, 0, 5), {&lit});
    Render(MakeCamera());
    // The base pass draws even with no light in the scene, so an unlit object still appears and
    // fills depth; the additional pass has no light to run for.
    ASSERT_EQ(1u, Draws().size());
    // Light values left over from an earlier draw would show up here.
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Draws()[0].lightColor);
}

TEST_F(ForwardLoop, AnObjectWithNothingToDrawForwardBreaksNoOther)
{
    Tolva::Material& caster = MaterialOf(ShaderOf(kCasterOnly));
    Tolva::Material& unlit = MaterialOf(ShaderOf(kRenderLoopUnlit));
    // The caster is nearer than the other object, so the forward loop meets it first and has to go
    // on past it.
    Drawn(Vector3f(0, 0, 3), {&caster});
    BoxRenderer& other = Drawn(Vector3f(0, 0, 6), {&unlit});
    Camera& camera = MakeCamera();
    Render(camera);
    // Both objects get an entry, because without a replacement shader the lists leave nobody out
    // for lacking a sub-shader; the caster drops out only when the queue is drawn.
    EXPECT_EQ(2u, camera.GetRenderLoop().opaque.size());
    EXPECT_EQ(std::vector<BoxRenderer*>{&other}, DrawOrder());
}

TEST_F(ForwardLoop, TheOpaqueQueueClearsTheCameraFirst)
{
    Tolva::Material& unlit = MaterialOf(ShaderOf(kRenderLoopUnlit));
    Drawn(Vector3f(0, 0, 5), {&unlit});
    Camera& camera = MakeCamera();
    camera.SetClearFlags(Camera::kSolidColor);
    // Drops the calls made during setup, so the one Clear counted below belongs to this render.
    device.calls.clear();
    Render(camera);
    const std::vector<std::string> clears = device.CallsNamed("Clear");
    ASSERT_EQ(1u, clears.size());
    // Zero also stands for not found: if no world matrix is set at all, drawAt stays 0 and the
    // final comparison fails.
    size_t clearAt = 0, drawAt = 0;
    for (size_t i = 0; i < device.calls.size(); ++i)
    {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; the bracket keeps out longer names that begin with Clear.
        if (device.calls[i].rfind("Clear(", 0) == 0)
            clearAt = i;
        // Takes the first match only, as the start of object drawing. With no bracket, the prefix
        // also fits SetWorldMatrixAndType, the call SetupObjectMatrix makes.
        if (device.calls[i].rfind("SetWorldMatrix", 0) == 0 && drawAt == 0)
            drawAt = i;
    }
    EXPECT_LT(clearAt, drawAt);
    EXPECT_EQ(1u, Draws().size());
}
}

namespace
{
// A camera renderable that notes in the draw record where it drew.
class MarkerRenderable : public Renderable
{
public:
    explicit MarkerRenderable(BoxRenderer& marker) : m_Marker(marker) {}
    // Writes to the same record as the object draws, so a single order covers both; subset -1
    // tells a marker's entry from an object's.
    void RenderRenderable(Camera&, const CullResults&) override { Draws().push_back(Draw{&m_Marker, -1, Vector4f(), Vector4f()}); }

private:
    static std::vector<Draw>& Draws() { return RenderLoopTestDraws(); }
    BoxRenderer& m_Marker;
};

TEST_F(ForwardLoop, CameraRenderablesDrawOnceAtTheirQueueBetweenTheObjects)
{
    Shader& unlit = ShaderOf(kRenderLoopUnlit);
    // The objects leave a gap for each marker: 2000 falls between 1000 and 2500, 3000 between 2500
    // and 3500, and the other two markers lie beyond the ends. Both the opaque and the transparent
    // queue draw renderables, so a marker handled by both would appear twice.
    BoxRenderer& at1000 = Drawn(Vector3f(0, 0, 5), {&MaterialOf(unlit, 1000)});
    BoxRenderer& at2500 = Drawn(Vector3f(1, 0, 5), {&MaterialOf(unlit, 2500)});
    BoxRenderer& at3500 = Drawn(Vector3f(2, 0, 5), {&MaterialOf(unlit, 3500)});
    // Markers outside the camera's view: only their renderables draw.
    BoxRenderer& marker2000 = AddRenderer(Vector3f(0, 0, -50));
    BoxRenderer& marker3000 = AddRenderer(Vector3f(1, 0, -50));
    BoxRenderer& marker4000 = AddRenderer(Vector3f(2, 0, -50));
    BoxRenderer& markerBelow = AddRenderer(Vector3f(3, 0, -50));
    MarkerRenderable r2000(marker2000), r3000(marker3000), r4000(marker4000), rBelow(markerBelow);
    // Added out of queue order, so the order of registration cannot pass for the order of queues.
    GetRenderManager().AddCameraRenderable(&r3000, 3000);
    GetRenderManager().AddCameraRenderable(&r2000, 2000);
    GetRenderManager().AddCameraRenderable(&r4000, 4000);
    GetRenderManager().AddCameraRenderable(&rBelow, -100);
    Render(MakeCamera());
    // The manager was given pointers to objects on this stack frame. They have to come out before
    // the test returns, or a later render could call into destroyed objects.
    GetRenderManager().RemoveCameraRenderable(&rBelow);
    GetRenderManager().RemoveCameraRenderable(&r2000);
    GetRenderManager().RemoveCameraRenderable(&r3000);
    GetRenderManager().RemoveCameraRenderable(&r4000);
    // -100 is below every queue: the opaque queue draws it first. 4000 is above every object of
    // the transparent queue: drawn at the queue's end.
    EXPECT_EQ((std::vector<BoxRenderer*>{&markerBelow, &at1000, &marker2000, &at2500, &marker3000, &at3500, &marker4000}), DrawOrder());
}

class RenderLoopSlots : public RenderTextureLoopTest
{
protected:
    static RenderTexture* Temporary(int width)
    {
        // The caller holds the texture until a slot takes it over; in the test below the slots
        // give all three back.
        return GetRenderBufferManager().GetTempBuffer(width, 4, kDepthFormatNone, kRTFormatARGB32, 0, RenderBufferManager::kRWLinear, 1);
    }
};

TEST_F(RenderLoopSlots, SlotsHoldTheRendersTexturesByTypeAndGiveEachBackOnce)
{
    RenderLoop& loop = MakeCamera().GetRenderLoop();
    RenderBufferManager& pool = GetRenderBufferManager();
    RenderTexture* gbuffer = Temporary(4);
    RenderTexture* first = Temporary(8);
    RenderTexture* second = Temporary(16);
    ASSERT_TRUE(gbuffer != nullptr && first != nullptr && second != nullptr);
    // Counted with all three textures out, so each one returned lowers the count by exactly one
    // from here.
    const int taken = pool.GetTakenCount();

    // Types outside 2..14 have no slot (1 is the active texture, answered but never stored).
    for (int type : {-1, 0, 1, 15})
        EXPECT_FALSE(loop.SetTemporaryTexture(type, first)) << type;
    // One texture in two slots (a deferred buffer that is also the depth texture).
    EXPECT_TRUE(loop.SetTemporaryTexture(kBuiltinGBuffer0, gbuffer));
    EXPECT_TRUE(loop.SetTemporaryTexture(kBuiltinDepth, gbuffer));
    EXPECT_TRUE(loop.SetTemporaryTexture(kBuiltinDeferredReflections, first));
    EXPECT_EQ(gbuffer, loop.GetTemporaryTexture(kBuiltinGBuffer0));
    EXPECT_EQ(gbuffer, loop.GetTemporaryTexture(kBuiltinDepth));
    // The neighbouring G-buffer slot stays empty: filling one slot does not touch the next.
    EXPECT_EQ(nullptr, loop.GetTemporaryTexture(kBuiltinGBuffer0 + 1));
    EXPECT_EQ(nullptr, loop.GetTemporaryTexture(15));

    // A slot given another texture returns its old one, unless another slot still holds it.
    EXPECT_TRUE(loop.SetTemporaryTexture(kBuiltinDeferredReflections, second));
    // No other slot holds the first texture, so replacing it returns it at once.
    EXPECT_EQ(taken - 1, pool.GetTakenCount());
    // Null empties the slot, but the G-buffer slot still holds the texture, so the count does not
    // move.
    EXPECT_TRUE(loop.SetTemporaryTexture(kBuiltinDepth, nullptr));
    EXPECT_EQ(taken - 1, pool.GetTakenCount());
    EXPECT_EQ(gbuffer, loop.GetTemporaryTexture(kBuiltinGBuffer0));

    EXPECT_TRUE(loop.SetTemporaryTexture(kBuiltinDepth, gbuffer));
    // The first texture is already back in the pool by now, so only two more can be added.
    const int free = pool.GetFreeCount();
    loop.ReleaseTemporaryTextures();
    // Three slots are filled but they hold two textures: the count goes from taken - 1 to taken -
    // 3. Returning the shared one once per slot would upset these numbers.
    EXPECT_EQ(taken - 3, pool.GetTakenCount());
    EXPECT_EQ(free + 2, pool.GetFreeCount());
    EXPECT_EQ(nullptr, loop.GetTemporaryTexture(kBuiltinGBuffer0));
    EXPECT_EQ(nullptr, loop.GetTemporaryTexture(kBuiltinDepth));
}
}
