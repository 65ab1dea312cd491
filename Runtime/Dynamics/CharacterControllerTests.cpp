// Character controllers: on the recording kit the exact description and move they hand over and
// the messages of their checks; on Bullet how the component follows its kit controller.

#include "Runtime/BaseClasses/AnimatorMoveRecord.h"
#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Gives the first recorded creation since the calls were last cleared. The space that ends the
// prefix keeps out calls whose longer names merely begin the same way.
std::string CreateLineOf(const RecordingPhysicsKit& kit)
{
    for (const std::string& line : kit.Calls())
        if (line.rfind("CreateController ", 0) == 0)
            return line;
    // With no creation recorded the text is empty, so a search in it finds nothing and the
    // caller's expectation fails.
    return std::string();
}

TEST_F(RecordedColliderTest, ControllerDescriptionCarriesTheSettings)
{
    // cos 45° = 0.707106769 (single precision); the cylinder is 2 - 2 × 0.3 = 1.4; the centre
    // (0, 1, 0) of an object at (1, 2, 3) is at (1, 3, 3); the default material is the kit's first
    Tolva::GameObject& object = NewGameObject("Walker", Vector3f(1.0f, 2.0f, 3.0f));
    // Adding the component already builds a first controller with the default centre. SetCenter
    // below rebuilds it, which is why the expected line ends in controller#2.
    CharacterController& controller = Add<CharacterController>(object);
    controller.SetRadius(0.3f);                     // a new one fits no bounds: radius 0.5
    controller.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    std::string line;
    // The loop keeps the last creation, not the first as CreateLineOf does, since the first was
    // described before the radius and centre were set.
    for (const std::string& call : m_Kit->Calls())
        if (call.rfind("CreateController ", 0) == 0)
            line = call;
    // The whole line is compared as text, so floats appear in their single precision form: 0.3
    // reads 0.300000012 and the default skin width of 0.08 reads 0.0799999982.
    EXPECT_EQ("CreateController manager#1 type 1 up (0 1 0) slope 0.707106769 contact 0.0799999982 step 0.300000012 density 10 "
              "scale 0.8 growth 1.5 wall 0 jump 0 nonwalkable 0 radius 0.300000012 height 1.39999998 position (1 3 3) "
              "material material#1 report set user set climbing 1 listener 1 -> controller#2 actor#2 shape#2",
              line);
    const RecordingPhysicsKit::Shape& shape = ShapeOf(controller);
    EXPECT_EQ(static_cast<Collider*>(&controller), shape.userData);
    // The second query word is the controller's own instance ID. The first is 0 here and becomes 4
    // in the move test below, where the object is on layer 4.
    EXPECT_EQ((KitFilterData{0u, uint32_t(controller.GetInstanceID()), 0u, 0u}), shape.query);
    // Bit 16 of the third simulation word has to stay clear while collision detection is on.
    EXPECT_EQ(0u, shape.simulation.word2 & 16u) << "collisions detected";
}

TEST_F(RecordedColliderTest, ASlopeLimitAboveNinetyGivesTheKitZeroAndStillBuilds)
{
    Tolva::GameObject& object = NewGameObject("Walker");
    CharacterController& controller = Add<CharacterController>(object);
    // Drops the creation made by adding the component, so that CreateLineOf can only find the
    // rebuild caused by SetSlopeLimit.
    m_Kit->ClearCalls();
    controller.SetSlopeLimit(100.0f);
    // The cosine of 100° is about -0.17, yet the kit must receive 0. The spaces around the value
    // keep a line with slope 0.707 from matching.
    EXPECT_NE(std::string::npos, CreateLineOf(*m_Kit).find(" slope 0 "));
    EXPECT_NE(nullptr, controller.GetKitController());
    // A steep limit alone is no reason to refuse a build, so nothing is logged. The same kind of
    // limit is reported in the next test, where a skin width of 0 refuses the build.
    EXPECT_EQ(0u, ConsoleLinesContaining("Slope Limit"));
}

// A refused build names the first failing checks; a refusal no check explains is "Uncaught error".
TEST_F(RecordedColliderTest, RefusedBuildsTellTheFailingChecks)
{
    struct Case
    {
        const char* what;
        float slope, skin, step, scaleY;
        bool refuseInKit;
        std::vector<const char*> messages;
    };
    // The step of 1.5 passes SetStepOffset, which clamps to the unscaled height of 2, and is only
    // refused at the build, where the scaled capsule is measured.
    const Case cases[] = {
        {"skin 0", 45.0f, 0.0f, 0.3f, 1.0f, false, {"Skin Width must be positive."}},
        {"skin and step 0, slope 95", 95.0f, 0.0f, 0.0f, 1.0f, false,
         {"Slope Limit must be smaller than 90 degrees.", "Skin Width must be positive.", "Step Offset must be positive."}},
        {"negative slope, skin 0", -5.0f, 0.0f, 0.3f, 1.0f, false,
         {"Slope Limit should be positive or zero, clamping to zero.", "Skin Width must be positive."}},
        // scale y 0.5: height 1, cylinder 1 - 0.6 = 0.4; a step of 1.5 is above 0.4 + 0.3 × 2
        {"step above the scaled capsule", 45.0f, 0.08f, 1.5f, 0.5f, false, {"Step Offset must be less or equal to 0.4 + 0.3 * 2"}},
        {"kit refuses valid settings", 45.0f, 0.08f, 0.3f, 1.0f, true, {"Uncaught error"}},
    };
    for (const Case& c : cases)
    {
        Tolva::GameObject& object = NewGameObject(c.what);
        object.QueryComponent<Transform>()->SetLocalScale(Vector3f(1.0f, c.scaleY, 1.0f));
        CharacterController& controller = Add<CharacterController>(object);
        controller.SetRadius(0.3f);
        // Switched off first, so the settings go in together and the build on enabling is the one
        // under test, with all of them in place.
        controller.SetEnabled(false);
        controller.SetSkinWidth(c.skin);
        controller.SetStepOffset(c.step);
        controller.SetSlopeLimit(c.slope);
        // Console lines add up over the cases, and the skin width message belongs to three of
        // them, so the counts taken here serve as the base. They are taken after the setters,
        // which may log lines of their own.
        std::vector<size_t> before;
        for (const char* message : c.messages)
            before.push_back(ConsoleLinesContaining(message));
        const size_t uncaught = ConsoleLinesContaining("Uncaught error");
        // The refusal starts only now, after the component was added, so that it meets the build
        // made by enabling.
        m_Kit->SetRefusals(c.refuseInKit ? uint32_t(RecordingPhysicsKit::kRefuseController) : 0u);
        controller.SetEnabled(true);
        EXPECT_EQ(nullptr, controller.GetKitController()) << c.what;
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(before[i] + 1, ConsoleLinesContaining(c.messages[i])) << c.what << ": " << c.messages[i];
        // When the kit itself refuses, "Uncaught error" is the expected message and its count has
        // to rise. In the other cases a failing check explains the refusal, so the count must
        // stand still.
        if (!c.refuseInKit)
        {
            EXPECT_EQ(uncaught, ConsoleLinesContaining("Uncaught error")) << c.what;
        }
        // Without this, a case added after the refusing one would already be refused when its
        // component is added.
        m_Kit->SetRefusals(0);
    }
}

TEST_F(RecordedColliderTest, SettersClampAndTellTheKit)
{
    Tolva::GameObject& object = NewGameObject("Walker");
    CharacterController& controller = Add<CharacterController>(object);
    m_Kit->ClearCalls();
    controller.SetStepOffset(-1.0f);
    EXPECT_EQ(1u, ConsoleLinesContaining("Step offset can't be negative"));
    EXPECT_EQ(0.0f, controller.GetStepOffset());
    // The upper bound is the controller's height, 2 by default, so 3 is stored as 2.
    controller.SetStepOffset(3.0f);
    EXPECT_EQ(1u, ConsoleLinesContaining("Step offset can't be greater than the height of the character controller"));
    EXPECT_EQ(2.0f, controller.GetStepOffset());
    controller.SetSkinWidth(0.1f);
    controller.SetRadius(0.5f);
    // These calls all name controller#1: step, skin and radius change the built controller in
    // place, with no rebuild.
    EXPECT_TRUE(m_Kit->Called("SetControllerStepOffset controller#1 0"));
    EXPECT_TRUE(m_Kit->Called("SetControllerStepOffset controller#1 2"));
    EXPECT_TRUE(m_Kit->Called("SetControllerContactOffset controller#1 0.100000001"));
    EXPECT_TRUE(m_Kit->Called("SetControllerRadius controller#1 0.5"));
    // The kit takes the cylinder without its caps, so a new radius also changes the height it must
    // be told.
    EXPECT_TRUE(m_Kit->Called("SetControllerHeight controller#1 1")) << "2 - 2 x 0.5";
    controller.SetIsTrigger(true);
    EXPECT_EQ(1u, ConsoleLinesContaining("A Character Controller cannot be a trigger."));
    EXPECT_FALSE(controller.GetIsTrigger());
}

TEST_F(RecordedColliderTest, AMoveHandsOverItsFiltersAndFollowsTheKit)
{
    Tolva::GameObject& object = NewGameObject("Walker", Vector3f(0.0f, 1.0f, 0.0f));
    object.SetLayer(4);
    CharacterController& controller = Add<CharacterController>(object);
    m_Kit->ClearCalls();
    // The recording kit answers the next move with this value; 4 means ground below.
    m_Kit->answeredMoveFlags = 4;
    const uint32_t flags = controller.Move(Vector3f(0.5f, -0.25f, 0.0f));
    EXPECT_EQ(4u, flags);
    EXPECT_TRUE(controller.IsGrounded());
    // The filter's first word is the object's layer, 4, and its second the controller's instance
    // ID. Elapsed is 0 because no time passes in the test.
    const std::string expected = "MoveController controller#1 (0.5 -0.25 0) min 0.00100000005 elapsed 0 filter (4 " +
                                 std::to_string(uint32_t(controller.GetInstanceID())) + " 0 0) flags 7 callback set cct set obstacles none -> 4";
    EXPECT_TRUE(m_Kit->Called(expected)) << expected;
    EXPECT_TRUE(m_Kit->Called("InvalidateControllerCache controller#1"));
    const Vector3f position = object.QueryComponent<Transform>()->GetPosition();
    // The transform ends where the kit's controller went: 0 + 0.5 across and 1 - 0.25 up.
    EXPECT_FLOAT_EQ(0.5f, position.x);
    EXPECT_FLOAT_EQ(0.75f, position.y);
    // the move's own transform change does not teleport the controller
    EXPECT_FALSE(m_Kit->Called("SetControllerPosition controller#1 (0.5 0.75 0)"));
    // a teleport does
    object.QueryComponent<Transform>()->SetPosition(Vector3f(5.0f, 1.0f, 0.0f));
    EXPECT_TRUE(m_Kit->Called("SetControllerPosition controller#1 (5 1 0)"));
}

// With no time passing the vertical speed stays 0, so the delta's height is (1 - w) of its own.
TEST_F(RecordedColliderTest, RootMotionMovesByItsDeltaWeightedAgainstGravity)
{
    Tolva::GameObject& object = NewGameObject("Walker");
    CharacterController& controller = Add<CharacterController>(object);
    // A quaternion holds half the turn's angle, so π/4 stands for a quarter turn about y, with
    // sine and cosine both near 0.707.
    const float half = 0.25f * 3.14159265f;
    struct Case
    {
        // A weight w leaves 0.5 × (1 - w) of the height: 0.5 gives 0.25. The last row shows the
        // clamp to 1, as an unclamped 3 would give -1.
        float weight;
        const char* move;
    } cases[] = {{0.0f, "(0.25 0.5 0)"}, {0.5f, "(0.25 0.25 0)"}, {1.0f, "(0.25 0 0)"}, {3.0f, "(0.25 0 0)"}};
    for (const Case& c : cases)
    {
        m_Kit->ClearCalls();
        AnimatorMoveRecord motion;
        motion.m_DeltaPosition = Vector3f(0.25f, 0.5f, 0.0f);
        motion.m_Rotation = Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
        motion.m_GravityWeight = c.weight;
        controller.MoveWithRootMotion(motion);
        EXPECT_TRUE(motion.m_Handled);
        ASSERT_FALSE(m_Kit->Calls().empty());
        bool found = false;
        // Compares only up to the displacement, so the filter and flags later in the line do not
        // matter here.
        for (const std::string& call : m_Kit->Calls())
            found = found || call.rfind(std::string("MoveController controller#1 ") + c.move, 0) == 0;
        EXPECT_TRUE(found) << c.weight;
        // The record's rotation replaces the object's. Were it added to the last one, the second
        // pass would stand at a half turn, with y = 1 in place of 0.707.
        EXPECT_NEAR(std::sin(half), object.QueryComponent<Transform>()->GetRotation().y, 1e-6f);
    }
    controller.SetEnabled(false);
    AnimatorMoveRecord ignored;
    controller.MoveWithRootMotion(ignored);
    EXPECT_FALSE(ignored.m_Handled) << "a disabled controller leaves root motion to others";
}

TEST_F(RecordedColliderTest, ControllerBoundsAreTheScaledCapsule)
{
    Tolva::GameObject& object = NewGameObject("Walker", Vector3f(1.0f, 2.0f, 3.0f));
    // Only x is scaled, yet the z extent below is 0.6 as well: the capsule stays round and its
    // radius follows the larger of these two horizontal scales.
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    CharacterController& controller = Add<CharacterController>(object);
    controller.SetRadius(0.3f);
    // radius 0.3 × 2 = 0.6, cylinder 2 - 1.2 = 0.8: extents (0.6, 0.4 + 0.6, 0.6)
    const AABB bounds = controller.GetBounds();
    EXPECT_NEAR(0.6f, bounds.GetExtent().x, 1e-6f);
    EXPECT_NEAR(1.0f, bounds.GetExtent().y, 1e-6f);
    EXPECT_NEAR(0.6f, bounds.GetExtent().z, 1e-6f);
    EXPECT_NEAR(2.0f, bounds.GetCenter().y, 1e-6f);
}

TEST_F(BulletColliderTest, AControllerWalksIntoAWallAndNeverMeetsItsOwnChildren)
{
    // The floor box is 1 high and centred at -0.5, so its top lies at y = 0. The wall spans x from
    // 1 to 2.
    Tolva::GameObject& floor = NewGameObject("Floor", Vector3f(0.0f, -0.5f, 0.0f));
    Add<BoxCollider>(floor).SetSize(Vector3f(20.0f, 1.0f, 20.0f));
    Tolva::GameObject& wall = NewGameObject("Wall", Vector3f(1.5f, 1.0f, 0.0f));
    Add<BoxCollider>(wall).SetSize(Vector3f(1.0f, 2.0f, 4.0f));
    // the walker's centre stands 0.08 + 1 above the floor; a box on its child sits in front of it
    Tolva::GameObject& walker = NewGameObject("Walker", Vector3f(-1.0f, 1.081f, 0.0f));
    CharacterController& controller = Add<CharacterController>(walker);
    controller.SetRadius(0.3f);
    Tolva::GameObject& shield = NewGameObject("Shield");
    shield.QueryComponent<Transform>()->SetParent(walker.QueryComponent<Transform>());
    // The shield spans x from -0.5 to -0.3, while the capsule's front starts at -0.7. If the
    // walker met it, it would stop near x = -0.88 and never reach the wall.
    shield.QueryComponent<Transform>()->SetPosition(Vector3f(-0.4f, 1.081f, 0.0f));
    Add<BoxCollider>(shield).SetSize(Vector3f(0.2f, 1.0f, 1.0f));
    uint32_t flags = 0;
    // Twenty steps of 0.1 would carry it from -1 to 1, well beyond the expected stop at 0.62. The
    // small downward part keeps it pressed on the floor, so each move can report ground.
    for (int i = 0; i < 20; ++i)
        flags = controller.Move(Vector3f(0.1f, -0.05f, 0.0f));
    // the wall's face at x = 1 stops the capsule 0.3 + 0.08 before it
    EXPECT_NEAR(1.0f - 0.38f, walker.QueryComponent<Transform>()->GetPosition().x, 0.02f);
    // 1 for the wall at its side plus 4 for the floor below.
    EXPECT_EQ(5u, flags);
    EXPECT_TRUE(controller.IsGrounded());
}
TEST_F(BulletColliderTest, AControllerStopsAtAWallAboveItsStepOffset)
{
    // the step pass (0.3 + the skin 0.08) lifts the capsule's bottom from 0.08 to 0.46, under a 0.5
    // wall's top edge, which it must not take for a step: it stops 0.3 + 0.08 before the face at
    // x = 0, standing
    Tolva::GameObject& floor = NewGameObject("Floor", Vector3f(0.0f, -0.5f, 0.0f));
    Add<BoxCollider>(floor).SetSize(Vector3f(60.0f, 1.0f, 60.0f));
    // Centred at 0.25 and 0.5 high, the wall has its top edge at y = 0.5; in x it runs from 0 to
    // 3.
    Tolva::GameObject& wall = NewGameObject("Wall", Vector3f(1.5f, 0.25f, 0.0f));
    Add<BoxCollider>(wall).SetSize(Vector3f(3.0f, 0.5f, 4.0f));
    Tolva::GameObject& walker = NewGameObject("Walker", Vector3f(-1.0f, 1.081f, 0.0f));
    CharacterController& controller = Add<CharacterController>(walker);
    controller.SetRadius(0.3f);
    uint32_t flags = 0;
    // Thirty steps would reach x = 2 with nothing in the way, so a walker that had climbed would
    // stand on top of the wall.
    for (int i = 0; i < 30; ++i)
        flags = controller.Move(Vector3f(0.1f, -0.05f, 0.0f));
    EXPECT_NEAR(-0.38f, walker.QueryComponent<Transform>()->GetPosition().x, 0.02f);
    // Tells stopping from climbing: on the wall the centre would be at 0.5 + 1.08 = 1.58.
    EXPECT_NEAR(1.08f, walker.QueryComponent<Transform>()->GetPosition().y, 0.02f);
    EXPECT_EQ(5u, flags);
}
}
