#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"

#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The stored form of an old manager: version 1, the misspelt bounce threshold and the old
// name of the queries' trigger setting.
struct OldPhysicsSettings
{
    float bounce = 3.5f;
    int iterations = 6;
    float contactOffset = 0.01f;
    bool raycastsHitTriggers = false;
    static const char* GetTypeString() { return "PhysicsManager"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(bounce, "m_BounceTreshold");
        transfer.Transfer(contactOffset, "m_DefaultContactOffset");
        transfer.Transfer(iterations, "m_SolverIterationCount");
        transfer.Transfer(raycastsHitTriggers, "m_RaycastsHitTriggers");
    }
};

// A version-1 body: its rotation freeze flag instead of the constraints.
struct OldRigidbody
{
    float mass = 2.0f;
    bool freezeRotation = false;
    static const char* GetTypeString() { return "Rigidbody"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(mass, "m_Mass");
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
    }
};

class PhysicsManagerTest : public RecordedColliderTest
{
protected:
    PhysicsManager& NewManager()
    {
        PhysicsManager* manager =
            static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        Keep(*manager);
        return *manager;
    }
};

TEST_F(PhysicsManagerTest, OldSettingsReadWithTheirNewNamesAndIterationsClamped)
{
    const struct
    {
        int stored, applied;
    } kCases[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}, {100, 100}, {250, 100}};
    for (const auto& c : kCases)
    {
        OldPhysicsSettings stored;
        stored.iterations = c.stored;
        PhysicsManager& manager = NewManager();
        ReadThroughStoredTypeTree(stored, manager);
        EXPECT_EQ(c.applied, manager.GetSolverIterationCount()) << c.stored;
        EXPECT_FLOAT_EQ(3.5f, manager.GetBounceThreshold());
        EXPECT_FALSE(manager.GetQueriesHitTriggers());
    }
}

TEST_F(PhysicsManagerTest, AContactOffsetNotAboveZeroIsRefused)
{
    OldPhysicsSettings stored;
    stored.contactOffset = 0.0f;
    PhysicsManager& manager = NewManager();
    manager.SetDefaultContactOffset(0.03f);
    ReadThroughStoredTypeTree(stored, manager);
    EXPECT_FLOAT_EQ(0.03f, manager.GetDefaultContactOffset());
    EXPECT_EQ(1u, ConsoleLinesContaining("The default contact offset must be greater than zero"));
}

TEST_F(PhysicsManagerTest, LayerMatrixIsSymmetricAndRangeChecked)
{
    PhysicsManager& manager = NewManager();
    manager.IgnoreLayerCollision(3, 3, true);
    EXPECT_EQ(0xFFFFFFF7u, manager.GetLayerCollisionMask(3));
    manager.IgnoreLayerCollision(2, 9, true);
    EXPECT_TRUE(manager.GetIgnoreCollision(9, 2));
    EXPECT_EQ(0xFFFFFDFFu, manager.GetLayerCollisionMask(2));
    manager.IgnoreLayerCollision(5, 32, true);
    EXPECT_EQ(1u, ConsoleLinesContaining("layer numbers must be between 0 and 31"));
    EXPECT_EQ(0xFFFFFFFFu, manager.GetLayerCollisionMask(5));
}

// The filter per pair: the layer matrix, the no-collision bit and the ignore list suppress (2);
// a trigger pair gets 0x14, a solid one 0x401, continuous detection 0x801 more;
// both shapes' report flags (from bit 8 of word 0) are OR-ed in.
TEST_F(PhysicsManagerTest, FilterDecidesPairsAndTheirFlags)
{
    PhysicsManager& manager = NewManager();
    manager.IgnoreLayerCollision(4, 6, true);
    const struct
    {
        uint32_t attributes0, word0a, word2a, attributes1, word0b, word2b;
        KitFilterResult result;
        uint32_t flags;
    } kCases[] = {
        {0, 0x21C00, 2, 0, 0, 1, kKitFilterKeep, 0x21C | 0x401},
        {0, 0x21400 | 4, 2, 0, 6, 1, kKitFilterSuppress, 0},
        {0, 0, 2 | 16, 0, 0, 1, kKitFilterSuppress, 0},
        {kKitFilterAttributeTrigger, 0, 1, 0, 0x21400, 2, kKitFilterKeep, 0x214 | 0x14},
        {0, 0, 2 | 12, 0, 0, 2 | 12, kKitFilterKeep, 0x401 | 0x801},
        // (6 >> 2) & 1 = 1 lies outside 0xC: a continuous body meets a static shape continuously;
        // (6 >> 2) & 2 = 0 and (2 >> 2) & 6 = 0: against a plain body it does not.
        {0, 0, 2 | 4, 0, 0, 1, kKitFilterKeep, 0x401 | 0x801},
        {0, 0, 2 | 4, 0, 0, 2, kKitFilterKeep, 0x401},
    };
    for (const auto& c : kCases)
    {
        KitFilterData a, b;
        a.word0 = c.word0a;
        a.word2 = c.word2a;
        b.word0 = c.word0b;
        b.word2 = c.word2b;
        uint32_t flags = 0;
        EXPECT_EQ(c.result, manager.Filter(c.attributes0, a, c.attributes1, b, flags)) << std::hex << c.word0a;
        if (c.result == kKitFilterKeep)
        {
            EXPECT_EQ(c.flags, flags) << std::hex << c.word0a;
        }
    }
}

// A new touch tells the velocities the step began with (what the bodies met with); a staying
// touch tells the bodies' velocities after the step.
TEST_F(PhysicsManagerTest, NewTouchesTellTheVelocitiesTheirStepBeganWith)
{
    Tolva::GameObject& ball = NewGameObject("Ball");
    Rigidbody& body = Add<Rigidbody>(ball);
    BoxCollider& ballBox = Add<BoxCollider>(ball);
    Tolva::GameObject& floor = NewGameObject("Floor");
    BoxCollider& floorBox = Add<BoxCollider>(floor);
    ASSERT_NE(nullptr, body.GetActor());
    m_Kit->SetLinearVelocity(*body.GetActor(), Vector3f(0, 0.25f, 0), false);
    KitContactPair found;
    found.shapes[0] = ballBox.GetShape();
    found.shapes[1] = floorBox.GetShape();
    found.actors[0] = m_Kit->GetShapeActor(*found.shapes[0]);
    found.actors[1] = m_Kit->GetShapeActor(*found.shapes[1]);
    found.events = kKitTouchFound;
    found.pairFlags = 0x21C;
    found.stepStartVelocities[0] = Vector3f(1, -7, 0);
    KitContactPair stays = found;
    stays.events = kKitTouchPersists;
    const KitContactPair pairs[] = {found, stays};
    PhysicsManager& manager = GetPhysicsManager();
    manager.OnContact(pairs, 2);
    ASSERT_EQ(2u, manager.GetContactRecords().size());
    EXPECT_EQ(Vector3f(1, -7, 0), manager.GetContactRecords()[0].relativeVelocity);
    EXPECT_EQ(Vector3f(0, 0.25f, 0), manager.GetContactRecords()[1].relativeVelocity);
    manager.FixedUpdate();
}

// A reported pair of 20 points keeps 16; impulses count only when the pair carries them (0x20);
// a pair whose shape was removed is dropped.
TEST_F(PhysicsManagerTest, ContactReportsKeepSixteenPointsAndDropRemovedShapes)
{
    Tolva::GameObject& ball = NewGameObject("Ball");
    Add<Rigidbody>(ball);
    BoxCollider& ballBox = Add<BoxCollider>(ball);
    Tolva::GameObject& floor = NewGameObject("Floor");
    BoxCollider& floorBox = Add<BoxCollider>(floor);
    std::vector<KitContactPoint> points(20);
    for (size_t i = 0; i < points.size(); ++i)
    {
        points[i].position = Vector3f(float(i), 0, 0);
        points[i].impulse = Vector3f(0, 1, 0);
    }
    KitContactPair pair;
    pair.shapes[0] = ballBox.GetShape();
    pair.shapes[1] = floorBox.GetShape();
    pair.actors[0] = m_Kit->GetShapeActor(*pair.shapes[0]);
    pair.actors[1] = m_Kit->GetShapeActor(*pair.shapes[1]);
    pair.events = kKitTouchFound;
    pair.points = points.data();
    pair.pointCount = 20;
    pair.pairFlags = 0x21C | 0x20;
    KitContactPair removed = pair;
    removed.flags = kKitRemovedShape1;
    const KitContactPair pairs[] = {pair, removed};
    PhysicsManager& manager = GetPhysicsManager();
    manager.OnContact(pairs, 2);
    ASSERT_EQ(1u, manager.GetContactRecords().size());
    const ContactRecord& record = manager.GetContactRecords().front();
    ASSERT_EQ(16u, record.points.size());
    EXPECT_EQ(15.0f, record.points.back().point.x);
    EXPECT_EQ(Vector3f(0, 16, 0), record.totalImpulse);
    EXPECT_EQ(&ballBox, record.colliders[0]);
    EXPECT_EQ(ball.QueryComponent<Rigidbody>(), record.bodies[0]);
    EXPECT_EQ(nullptr, record.bodies[1]);
    manager.FixedUpdate();
    EXPECT_TRUE(manager.GetContactRecords().empty());
}

TEST_F(PhysicsManagerTest, AVersionOneBodyFreezesAllRotationsForItsFlag)
{
    for (bool freeze : {true, false})
    {
        OldRigidbody stored;
        stored.freezeRotation = freeze;
        Rigidbody* body = static_cast<Rigidbody*>(Object::Produce(Rigidbody::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        Keep(*body);
        ReadThroughStoredTypeTree(stored, *body);
        EXPECT_EQ(freeze ? 112 : 0, body->GetConstraints());
        EXPECT_EQ(freeze, body->GetFreezeRotation());
        EXPECT_FLOAT_EQ(2.0f, body->GetMass());
    }
}

TEST_F(PhysicsManagerTest, MassIsClampedAndReachesTheKit)
{
    const struct
    {
        float set, stored;
    } kCases[] = {{0.0f, 1e-7f}, {-3.0f, 1e-7f}, {std::numeric_limits<float>::quiet_NaN(), 1e-7f}, {2.5f, 2.5f}, {5e9f, 1e9f}};
    Tolva::GameObject& object = NewGameObject("Body");
    Rigidbody& body = Add<Rigidbody>(object);
    for (const auto& c : kCases)
    {
        body.SetMass(c.set);
        EXPECT_FLOAT_EQ(c.stored, body.GetMass()) << c.set;
        EXPECT_FLOAT_EQ(c.stored, RecordingPhysicsKit::Of(*body.GetActor()).mass) << c.set;
    }
}

// A tensor with a component at or below 1.1920929e-7 is refused with the error; it no longer
// counts as computed, so a later mass change keeps the kit's tensor.
TEST_F(PhysicsManagerTest, InertiaTensorMustBeAboveZero)
{
    Tolva::GameObject& object = NewGameObject("Body");
    Rigidbody& body = Add<Rigidbody>(object);
    Add<BoxCollider>(object);
    const Vector3f before = body.GetInertiaTensor();
    body.SetInertiaTensor(Vector3f(1, 0, 1));
    EXPECT_EQ(1u, ConsoleLinesContaining("Inertia tensor must be larger then zero in all coordinates."));
    EXPECT_EQ(before, body.GetInertiaTensor());
    EXPECT_FALSE(body.GetAutomaticInertia());
    m_Kit->ClearCalls();
    body.SetMass(3.0f);
    EXPECT_FALSE(m_Kit->Called("SetMassAndUpdateInertia actor#" + std::to_string(RecordingPhysicsKit::Of(*body.GetActor()).id) + " 3"));
    EXPECT_FLOAT_EQ(3.0f, RecordingPhysicsKit::Of(*body.GetActor()).mass);
}

// A body whose colliders are all triggers gets the unit tensor with its centre at its origin.
TEST_F(PhysicsManagerTest, ABodyOfTriggersHasTheUnitTensor)
{
    Tolva::GameObject& object = NewGameObject("Body");
    Rigidbody& body = Add<Rigidbody>(object);
    BoxCollider& box = Add<BoxCollider>(object);
    box.SetIsTrigger(true);
    body.UpdateMassDistribution();
    EXPECT_EQ(Vector3f(1, 1, 1), RecordingPhysicsKit::Of(*body.GetActor()).inertia);
    EXPECT_EQ(Vector3f(0, 0, 0), RecordingPhysicsKit::Of(*body.GetActor()).massFrame.p);
}

// The step simulates the fixed delta through the kit and fetches; the constraints of a body are
// set only when they change, and clearing a frozen bit wakes it.
TEST_F(PhysicsManagerTest, ConstraintsChangeOnlyWhenDifferent)
{
    Tolva::GameObject& object = NewGameObject("Body");
    Rigidbody& body = Add<Rigidbody>(object);
    const std::string wake = "WakeUp actor#" + std::to_string(RecordingPhysicsKit::Of(*body.GetActor()).id);
    body.SetConstraints(112);
    m_Kit->ClearCalls();
    body.SetConstraints(112);
    EXPECT_TRUE(m_Kit->Calls().empty());
    body.SetConstraints(16);
    EXPECT_TRUE(m_Kit->Called(wake));
}
}

namespace
{
// Ignoring a pair filters both actors anew and makes each collider ignore the other, which the
// filter then suppresses (2); asking again for what holds changes nothing; undoing it collides.
TEST_F(PhysicsManagerTest, IgnoreCollisionRefiltersBothActorsAndSuppressesThePair)
{
    Tolva::GameObject& floor = NewGameObject("Floor");
    BoxCollider& floorBox = Add<BoxCollider>(floor);
    Tolva::GameObject& crate = NewGameObject("Crate", Vector3f(0, 2, 0));
    Add<Rigidbody>(crate);
    BoxCollider& crateBox = Add<BoxCollider>(crate);
    PhysicsManager& manager = GetPhysicsManager();
    const int floorActor = RecordingPhysicsKit::Of(*m_Kit->GetShapeActor(*floorBox.GetShape())).id;
    const int crateActor = RecordingPhysicsKit::Of(*m_Kit->GetShapeActor(*crateBox.GetShape())).id;
    m_Kit->ClearCalls();
    manager.IgnoreCollision(crateBox, floorBox, true);
    EXPECT_TRUE(m_Kit->Called("ResetFiltering actor#" + std::to_string(crateActor)));
    EXPECT_TRUE(m_Kit->Called("ResetFiltering actor#" + std::to_string(floorActor)));
    EXPECT_TRUE(crateBox.IsIgnoringCollisionWith(floorBox));
    EXPECT_TRUE(floorBox.IsIgnoringCollisionWith(crateBox));
    uint32_t flags = 0;
    const RecordingPhysicsKit::Shape& a = RecordingPhysicsKit::Of(*crateBox.GetShape());
    const RecordingPhysicsKit::Shape& b = RecordingPhysicsKit::Of(*floorBox.GetShape());
    EXPECT_EQ(kKitFilterSuppress, manager.Filter(0, a.simulation, 0, b.simulation, flags));
    m_Kit->ClearCalls();
    manager.IgnoreCollision(floorBox, crateBox, true);
    EXPECT_TRUE(m_Kit->Calls().empty());
    manager.IgnoreCollision(floorBox, crateBox, false);
    EXPECT_FALSE(crateBox.IsIgnoringCollisionWith(floorBox));
    EXPECT_EQ(kKitFilterKeep, manager.Filter(0, a.simulation, 0, b.simulation, flags));
}
}

namespace
{
// While a body is in the scene the rebuild stops short of the kit; once the scene is empty the
// kit makes it anew, and the manager's gravity, events, filter and default material reach the
// new scene, and every material gets a kit material again.
TEST_F(PhysicsManagerTest, RecreatePhysicsSceneOnlyWhenTheSceneIsEmpty)
{
    PhysicsManager& manager = GetPhysicsManager();
    manager.SetGravity(Vector3f(0, -5, 0));
    PhysicMaterial& material = NewMaterial("Bouncy");
    Tolva::GameObject& crate = NewGameObject("Crate");
    Add<Rigidbody>(crate);
    m_Kit->ClearCalls();
    manager.RecreatePhysicsScene();
    EXPECT_FALSE(m_Kit->Called("RecreateScene"));
    DestroyObjectHighLevel(&crate, true);
    m_Kit->ClearCalls();
    manager.RecreatePhysicsScene();
    EXPECT_TRUE(m_Kit->Called("RecreateScene"));
    KitScene& scene = *m_Kit->GetScene();
    EXPECT_EQ(Vector3f(0, -5, 0), m_Kit->GetGravity(scene));
    EXPECT_EQ(&manager, static_cast<PhysicsManager*>(m_Kit->GetFilter()));
    EXPECT_NE(nullptr, m_Kit->GetDispatcher());
    EXPECT_NE(nullptr, material.GetKitMaterial());
    manager.SetGravity(Vector3f(0, -9.81f, 0));
}
}
