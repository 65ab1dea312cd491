// Which fixture pairs may touch: the rules in their order, the ignored pairs either way round and
// the layer matrix, in a real 2D world.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_world.h>

#include <gtest/gtest.h>

TEST(ShouldCollide, RulesDecideInOrder)
{
    struct Case
    {
        const char* name;
        FilterFacts facts;
        bool collide;
    } cases[] = {
        {"all clear", {true, false, true, true, false}, true},
        {"no dynamic body, no sensor", {false, false, true, true, false}, false},
        {"no dynamic body but a sensor goes on", {false, true, true, true, false}, true},
        {"a sensor with a disabled collider", {false, true, false, true, false}, false},
        {"a collider disabled", {true, false, false, true, false}, false},
        {"layers ignore each other", {true, false, true, false, false}, false},
        {"pair ignored", {true, false, true, true, true}, false},
        {"kinematic pair, layers ignored: the first rule decides", {false, false, true, false, false}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.collide, DecideShouldCollide(c.facts)) << c.name;
}

namespace
{
b2Fixture& FirstFixture(const Collider2D& collider)
{
    return *collider.GetBody()->GetFixtureList();
}
}

// Two kinematic bodies never touch; a kinematic sensor and a static collider go on to the rules
// that follow; a dynamic body collides unless its collider is disabled.
TEST_F(Physics2DTest, ShouldCollideReadsBodiesSensorsAndEnabledStates)
{
    ContactFilter2D filter;
    Tolva::GameObject& a = NewGameObject("KinematicA");
    Tolva::GameObject& b = NewGameObject("KinematicB");
    Rigidbody2D& bodyA = Add<Rigidbody2D>(a);
    Rigidbody2D& bodyB = Add<Rigidbody2D>(b);
    BoxCollider2D& boxA = Add<BoxCollider2D>(a);
    BoxCollider2D& boxB = Add<BoxCollider2D>(b);
    bodyA.GetBody()->SetType(b2_kinematicBody);
    bodyB.GetBody()->SetType(b2_kinematicBody);
    EXPECT_FALSE(filter.ShouldCollide(&FirstFixture(boxA), &FirstFixture(boxB)));

    Tolva::GameObject& ground = NewGameObject("Ground");
    BoxCollider2D& fixed = Add<BoxCollider2D>(ground);
    boxA.SetIsTrigger(true);
    EXPECT_TRUE(filter.ShouldCollide(&FirstFixture(boxA), &FirstFixture(fixed)));

    bodyB.GetBody()->SetType(b2_dynamicBody);
    EXPECT_TRUE(filter.ShouldCollide(&FirstFixture(boxB), &FirstFixture(fixed)));
    fixed.SetEnabled(false);
    fixed.SetEnabled(true);
    EXPECT_TRUE(filter.ShouldCollide(&FirstFixture(boxB), &FirstFixture(fixed)));
}

TEST_F(Physics2DTest, IgnoredPairsHoldEitherWayRoundUntilDeactivation)
{
    Tolva::GameObject& a = NewGameObject("A");
    Tolva::GameObject& b = NewGameObject("B");
    BoxCollider2D& boxA = Add<BoxCollider2D>(a);
    BoxCollider2D& boxB = Add<BoxCollider2D>(b);
    m_Manager->IgnoreCollision(&boxA, &boxB, true);
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(&boxB, &boxA));
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(&boxA, &boxB));
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(&boxA, &boxA));
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(&boxA, nullptr));
    m_Manager->IgnoreCollision(&boxA, &boxA, true);
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(&boxA, &boxA));

    a.SetSelfActive(false);
    a.SetSelfActive(true);
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(&boxA, &boxB)) << "deactivation drops the collider's pairs";

    m_Manager->IgnoreCollision(&boxB, &boxA, true);
    m_Manager->IgnoreCollision(&boxA, &boxB, false);
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(&boxB, &boxA));
}

// A crate resting on the ground touches it; told to ignore the ground it falls through after the
// next step, and the contact is gone.
TEST_F(Physics2DTest, IgnoringATouchingPairEndsItsContact)
{
    Tolva::GameObject& ground = NewGameObject("Ground");
    BoxCollider2D& floor = Add<BoxCollider2D>(ground);
    floor.SetSize(Vector2f(10.0f, 1.0f));
    Tolva::GameObject& crate = NewGameObject("Crate", Vector3f(0.0f, 1.0f, 0.0f));
    Add<Rigidbody2D>(crate);
    BoxCollider2D& box = Add<BoxCollider2D>(crate);
    Step(30);
    ASSERT_TRUE(GetContactListener2D()->IsTouching(&box, &floor));
    EXPECT_TRUE(GetContactListener2D()->IsTouching(&floor, &box));
    EXPECT_FALSE(GetContactListener2D()->IsTouching(&box, &box));

    m_Manager->IgnoreCollision(&floor, &box, true);
    Step(1);
    EXPECT_FALSE(GetContactListener2D()->IsTouching(&box, &floor));
    Step(30);
    EXPECT_LT(crate.QueryComponent<Transform>()->GetPosition().y, 0.0f);
}

// The world statistics of a ground box and three bodies far apart: two dynamic, one kinematic,
// all awake and discrete, one fixture each; the ground body itself is not counted.
TEST_F(Physics2DTest, WorldStatisticsCountBodiesAndFixtures)
{
    Tolva::GameObject& ground = NewGameObject("Ground");
    Add<BoxCollider2D>(ground);
    for (int i = 0; i < 3; ++i)
    {
        Tolva::GameObject& object = NewGameObject("Body", Vector3f(10.0f * float(i + 1), 0.0f, 0.0f));
        Rigidbody2D& body = Add<Rigidbody2D>(object);
        Add<BoxCollider2D>(object);
        if (i == 2)
            body.GetBody()->SetType(b2_kinematicBody);
    }
    uint32_t words[IPhysics2D::kStatisticsWords];
    for (uint32_t& word : words)
        word = 0xABCDu;
    m_Manager->GetProfilerStatistics(words);
    const uint32_t expected[11] = {3, 3, 0, 2, 1, 3, 0, 0, 0, 3, 0};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(expected[i], words[i]) << "word " << i;
    for (int i = 19; i < 27; ++i)
        EXPECT_EQ(0xABCDu, words[i]) << "word " << i << " is left as it was";
    EXPECT_EQ(1u, words[27]) << "the ground box's fixture";
}

// The layer each fixture carries for the filter follows its game object's layer, is given up while
// an effector uses the collider, and leaves the matrix and the ignored pairs to be read when asked.
using ContactFilterLayerMarkTest = Physics2DWithSettingsTest;

TEST_F(ContactFilterLayerMarkTest, FixturesCarryTheirLayerWhileTheLayerDecides)
{
    ContactFilter2D filter;
    const CrateOnGround scene = NewCrateOnGround(5, 2);
    b2Fixture& crate = FirstFixture(*scene.box);
    b2Fixture& floor = FirstFixture(*scene.floor);
    m_Manager->IgnoreLayerCollision(2, 7, true);
    EXPECT_EQ(2, Box2DAdapter::GetFilterLayer(crate));
    EXPECT_EQ(5, Box2DAdapter::GetFilterLayer(floor));
    EXPECT_TRUE(filter.ShouldCollide(&crate, &floor));

    scene.body->GetGameObject().SetLayer(7);
    EXPECT_EQ(7, Box2DAdapter::GetFilterLayer(crate));
    EXPECT_TRUE(filter.ShouldCollide(&crate, &floor));
    scene.floor->GetGameObject().SetLayer(2);
    EXPECT_EQ(2, Box2DAdapter::GetFilterLayer(floor));
    EXPECT_FALSE(filter.ShouldCollide(&crate, &floor)) << "layers 7 and 2 ignore each other";
    EXPECT_FALSE(filter.ShouldCollide(&floor, &crate));

    m_Manager->IgnoreLayerCollision(7, 2, false);
    EXPECT_TRUE(filter.ShouldCollide(&crate, &floor)) << "the matrix is read when asked";
    m_Manager->IgnoreLayerCollision(2, 7, true);

    scene.box->SetUsedByEffector(true);
    EXPECT_EQ(-1, Box2DAdapter::GetFilterLayer(crate)) << "an effector's mask may stand in for the layers";
    EXPECT_FALSE(filter.ShouldCollide(&crate, &floor)) << "without an effector the layers still decide, read from the game objects";
    scene.body->GetGameObject().SetLayer(0);
    EXPECT_TRUE(filter.ShouldCollide(&crate, &floor));
    scene.box->SetUsedByEffector(false);
    EXPECT_EQ(0, Box2DAdapter::GetFilterLayer(crate));
}

// Two marked fixtures on colliding layers still give way to an ignored pair, and the crate told
// to ignore its ground through the layer matrix falls through it in the world's own steps.
TEST_F(ContactFilterLayerMarkTest, MarkedPairsHonourIgnoredPairsAndTheWorldFollowsLayerChanges)
{
    const CrateOnGround scene = NewCrateOnGround(5, 2);
    b2Fixture& crate = FirstFixture(*scene.box);
    b2Fixture& floor = FirstFixture(*scene.floor);
    ContactFilter2D filter;
    IgnoredColliderPairs pairs;
    filter.SetIgnoredPairs(&pairs);
    EXPECT_TRUE(filter.ShouldCollide(&crate, &floor));
    pairs.Insert(IgnoredColliderPairs::MakeKey(*scene.box, *scene.floor));
    EXPECT_FALSE(filter.ShouldCollide(&crate, &floor));

    m_Manager->IgnoreLayerCollision(5, 9, true);
    Step(30);
    ASSERT_TRUE(GetContactListener2D()->IsTouching(scene.box, scene.floor));
    scene.body->GetGameObject().SetLayer(9);
    Step(30);
    EXPECT_FALSE(GetContactListener2D()->IsTouching(scene.box, scene.floor));
    EXPECT_LT(scene.body->GetPosition().y, 0.0f) << "the crate fell through the ground";
}

// Erasing every pair of one ID takes the pairs where it is the lower and where it is the higher ID,
// and only those; a pair erased or inserted on its own is forgotten or found by the next erasure.
TEST(IgnoredColliderPairsTest, EraseAllOfTakesEveryPairOfTheIdAndNoOther)
{
    typedef IgnoredColliderPairs::Key Key;
    const Key kPairs[] = {Key(-5, 1), Key(1, 2), Key(1, 3), Key(2, 3), Key(2, 7), Key(3, 7)};
    struct Case
    {
        int id;
        bool left[6];           // of kPairs, in order
    };
    const Case kCases[] = {
        {1, {false, false, false, true, true, true}},
        {2, {true, false, true, false, false, true}},
        {3, {true, true, false, false, true, false}},
        {7, {true, true, true, true, false, false}},
        {-5, {false, true, true, true, true, true}},
        {4, {true, true, true, true, true, true}},
    };
    for (const Case& test : kCases)
    {
        IgnoredColliderPairs pairs;
        for (const Key& key : kPairs)
            EXPECT_TRUE(pairs.Insert(key));
        pairs.EraseAllOf(test.id);
        size_t left = 0;
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(test.left[i], pairs.Contains(kPairs[i])) << test.id << " " << i;
            left += test.left[i] ? 1 : 0;
        }
        EXPECT_EQ(left, pairs.Count()) << test.id;
    }

    IgnoredColliderPairs pairs;
    pairs.Insert(Key(1, 2));
    pairs.Insert(Key(2, 3));
    EXPECT_TRUE(pairs.Erase(Key(1, 2)));
    EXPECT_FALSE(pairs.Erase(Key(1, 2)));
    pairs.EraseAllOf(2);
    EXPECT_EQ(0u, pairs.Count());
    EXPECT_TRUE(pairs.Insert(Key(1, 2)));
    EXPECT_FALSE(pairs.Insert(Key(1, 2)));
    pairs.EraseAllOf(1);
    EXPECT_FALSE(pairs.Contains(Key(1, 2)));
    EXPECT_EQ(0u, pairs.Count());
}
