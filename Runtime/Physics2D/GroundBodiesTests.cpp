// Colliders without a rigid body by the hundred, spread over the ground bodies: destroyed among
// the others in any order, the world holds and the queries meet exactly the live ones, bodies
// resting on the rest keep their contacts, and a body jointed to the ground without collision
// collides with none of them, on whichever ground body each lies.

#include "Runtime/Physics2D/GroundBodies.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
const float kTileQueryInfinity = std::numeric_limits<float>::infinity();
const QueryFilter2D kAnyTile = {-1, -kTileQueryInfinity, kTileQueryInfinity};
// 300 unit tiles T0..T299 at (2i, 0): 128 on the ground body, 128 and 44 on two further bodies.
const int kGroundTiles = 300;

std::string GroundTileName(int i)
{
    return "T" + std::to_string(i);
}

std::vector<int> TileRange(int from, int to, int by)     // from, from + by, ... up to to, included
{
    std::vector<int> values;
    for (int i = from; by > 0 ? i <= to : i >= to; i += by)
        values.push_back(i);
    return values;
}
}

class GroundBodiesTest : public Physics2DTest
{
protected:
    static void SetUpTestSuite()
    {
        ExecuteInitializations();
        HingeJoint2D::RegisterClassA();
        Physics2DTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        Physics2DTest::SetUp();
        m_Tiles.assign(kGroundTiles, nullptr);
        for (int i = 0; i < kGroundTiles; ++i)
            AddTile(i);
    }
    void AddTile(int i)
    {
        m_Tiles[i] = &Add<BoxCollider2D>(NewGameObject(GroundTileName(i).c_str(), Vector3f(2.0f * float(i), 0.0f, 0.0f)));
    }
    void DestroyTile(int i)
    {
        DestroyObjectHighLevel(&m_Tiles[i]->GetGameObject(), true);
        m_Tiles[i] = nullptr;
    }
    // A 0.8 box with a rigid body over tile i at height y.
    BoxCollider2D& NewCrate(int i, float y)
    {
        Tolva::GameObject& crate = NewGameObject("Crate", Vector3f(2.0f * float(i), y, 0.0f));
        Add<Rigidbody2D>(crate);
        BoxCollider2D& box = Add<BoxCollider2D>(crate);
        box.SetSize(Vector2f(0.8f, 0.8f));
        return box;
    }
    // The names a ray along the row meets, left to right.
    static std::vector<std::string> RowHits()
    {
        dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
        Physics2DQueries::RaycastAll(Vector2f(-5.0f, 0.0f), Vector2f(1.0f, 0.0f), 2.0f * kGroundTiles + 10.0f, kAnyTile, hits);
        std::vector<std::string> names;
        for (const RaycastHit2D& hit : hits)
            names.push_back(hit.collider->GetGameObject().GetName());
        return names;
    }
    // The fixtures on static bodies and the most any one of them holds.
    static void CountStaticFixtures(int& total, int& most)
    {
        total = 0;
        most = 0;
        for (const b2Body* body = GetPhysics2DWorld()->GetBodyList(); body != nullptr; body = body->GetNext())
        {
            if (body->GetType() != b2_staticBody)
                continue;
            int count = 0;
            for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
                ++count;
            total += count;
            most = std::max(most, count);
        }
    }

    std::vector<BoxCollider2D*> m_Tiles;
};

TEST_F(GroundBodiesTest, TheTilesFillTheGroundBodyThenFurtherOnes)
{
    EXPECT_EQ(GetGroundBody(), m_Tiles[0]->GetBody());
    EXPECT_EQ(GetGroundBody(), m_Tiles[127]->GetBody());
    EXPECT_NE(GetGroundBody(), m_Tiles[128]->GetBody());
    EXPECT_EQ(m_Tiles[128]->GetBody(), m_Tiles[255]->GetBody());
    EXPECT_NE(m_Tiles[255]->GetBody(), m_Tiles[256]->GetBody());
    EXPECT_EQ(m_Tiles[256]->GetBody(), m_Tiles[299]->GetBody());
    EXPECT_EQ(2u, GetGroundBodies()->GetExtraCount());
    EXPECT_EQ(nullptr, m_Tiles[200]->GetAttachedRigidbody(true));
    EXPECT_EQ(b2_staticBody, m_Tiles[200]->GetBody()->GetType());
    // The profiler counts no rigid body and 300 static fixtures.
    uint32_t words[IPhysics2D::kStatisticsWords] = {};
    m_Manager->GetProfilerStatistics(words);
    EXPECT_EQ(0u, words[0]);
    EXPECT_EQ(300u, words[IPhysics2D::kStatisticsWords - 1]);
}

// Once every tile is gone the world holds nothing but bare ground bodies: a scene change makes it
// anew (without settings: gravity -9.81), with the ground alone.
TEST_F(GroundBodiesTest, AWorldEmptiedOfItsTilesIsMadeAnew)
{
    for (int i = 0; i < kGroundTiles; ++i)
        DestroyTile(i);
    GetPhysics2DWorld()->SetGravity(b2Vec2(0.0f, -1.0f));
    ResetEmptyPhysics2DWorld();
    EXPECT_FLOAT_EQ(-9.81f, GetPhysics2DWorld()->GetGravity().y) << "made anew with the default gravity";
    EXPECT_EQ(1, GetPhysics2DWorld()->GetBodyCount());
    EXPECT_EQ(0u, GetGroundBodies()->GetExtraCount());
    AddTile(0);
    EXPECT_EQ(GetGroundBody(), m_Tiles[0]->GetBody());
}

// Tiles destroyed in each order leave the rest: a ray along the row meets exactly those, left to
// right, a point at a destroyed tile's centre is in nothing, and the static bodies hold one
// fixture per live tile, none more than a ground body's share.
TEST_F(GroundBodiesTest, DestroyedTilesLeaveExactlyTheRestToTheWorld)
{
    struct Case
    {
        const char* name;
        std::vector<int> destroyed;     // in this order
        std::vector<int> readded;       // then made again, in this order
    } cases[] = {
        {"the first", {0}, {}},
        {"the middle", {150}, {}},
        {"the last", {299}, {}},
        {"a wave of the even ones, oldest first", TileRange(0, 298, 2), {}},
        {"a wave of the last 200, newest first", TileRange(299, 100, -1), {}},
        {"every tile, oldest first", TileRange(0, 299, 1), {}},
        {"the first 200, then 50 of them made again", TileRange(0, 199, 1), TileRange(0, 49, 1)},
        {"the first 200, then all of them made again newest first", TileRange(0, 199, 1), TileRange(199, 0, -1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < kGroundTiles; ++i)
            if (m_Tiles[i] == nullptr)
                AddTile(i);
        for (int i : c.destroyed)
            DestroyTile(i);
        for (int i : c.readded)
            AddTile(i);
        std::set<int> gone(c.destroyed.begin(), c.destroyed.end());
        for (int i : c.readded)
            gone.erase(i);
        std::vector<std::string> expected;
        for (int i = 0; i < kGroundTiles; ++i)
            if (gone.count(i) == 0)
                expected.push_back(GroundTileName(i));
        EXPECT_EQ(expected, RowHits());
        for (int i : gone)
            EXPECT_EQ(nullptr, Physics2DQueries::OverlapPoint(Vector2f(2.0f * float(i), 0.0f), kAnyTile)) << i;
        int total, most;
        CountStaticFixtures(total, most);
        EXPECT_EQ(int(expected.size()), total);
        EXPECT_LE(most, GroundBodies::kFixturesPerBody);
        Step(1);
        EXPECT_EQ(expected, RowHits()) << "after a step";
    }
}

// Crates resting on T10 (the ground body), T200 and T290 (further bodies); a wave takes T0..T99
// but T10, and T200: the crate over T200 falls free, the other two keep touching their tiles.
TEST_F(GroundBodiesTest, CratesOnTheRestKeepTheirContacts)
{
    BoxCollider2D& onGround = NewCrate(10, 0.9f);
    BoxCollider2D& onSecond = NewCrate(200, 0.9f);
    BoxCollider2D& onThird = NewCrate(290, 0.9f);
    Step(30);
    ASSERT_TRUE(onGround.IsTouching(m_Tiles[10]));
    ASSERT_TRUE(onSecond.IsTouching(m_Tiles[200]));
    ASSERT_TRUE(onThird.IsTouching(m_Tiles[290]));
    for (int i = 0; i < 100; ++i)
        if (i != 10)
            DestroyTile(i);
    DestroyTile(200);
    EXPECT_EQ(2, GetPhysics2DWorld()->GetContactCount()) << "the crate over T200 lost its one contact at once";
    Step(30);
    EXPECT_TRUE(onGround.IsTouching(m_Tiles[10]));
    EXPECT_TRUE(onThird.IsTouching(m_Tiles[290]));
    EXPECT_FALSE(onSecond.IsTouchingLayers(0xFFFFFFFFu));
    // Falling from 0.9 under gravity -9.81 for 0.6 s it is below -0.8.
    EXPECT_LT(onSecond.GetAttachedRigidbody(false)->GetPosition().y, -0.8f);
    EXPECT_NEAR(0.9f, onThird.GetAttachedRigidbody(false)->GetPosition().y, 0.02f);
}

// A crate hinged to the world at its centre over a tile, overlapping its top: without collision it
// touches no tile, whether the hinge came before the overlap or while it rested there, on the
// ground body (T10) as on a further one (T200); with collision it touches its tile.
TEST_F(GroundBodiesTest, AWorldJointWithoutCollisionKeepsItsBodyFromEveryTile)
{
    struct Case
    {
        const char* name;
        int tile;
        bool enableCollision;
        bool hingeWhileResting;
        bool touches;
    } cases[] = {
        {"hinged over the ground body", 10, false, false, false},
        {"hinged over a further body", 200, false, false, false},
        {"hinged while resting on the ground body", 10, false, true, false},
        {"hinged while resting on a further body", 200, false, true, false},
        {"hinged with collision over a further body", 200, true, false, true},
        {"hinged with collision while resting on a further body", 200, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoxCollider2D& crate = NewCrate(c.tile, c.hingeWhileResting ? 0.9f : 0.5f);
        if (c.hingeWhileResting)
        {
            Step(30);
            ASSERT_TRUE(crate.IsTouching(m_Tiles[c.tile]));
        }
        HingeJoint2D& hinge = Add<HingeJoint2D>(crate.GetGameObject());
        hinge.SetEnableCollision(c.enableCollision);
        ASSERT_NE(nullptr, hinge.GetJoint());
        ASSERT_EQ(GetGroundBody(), hinge.GetJoint()->GetBodyB());
        Step(5);
        EXPECT_EQ(c.touches, crate.IsTouching(m_Tiles[c.tile]));
        EXPECT_EQ(c.touches, crate.IsTouchingLayers(0xFFFFFFFFu));
        DestroyObjectHighLevel(&crate.GetGameObject(), true);
    }
}

// Rebuilding a collider without a rigid body wakes the bodies touching the ground, whichever of its
// bodies holds their tiles: crates asleep on T10 (the ground body) and T200 (a further body) both
// wake when T290 (another further body) changes size.
TEST_F(GroundBodiesTest, RebuildingATileWakesTheBodiesOnEveryGroundBody)
{
    BoxCollider2D& onGround = NewCrate(10, 0.9f);
    BoxCollider2D& onSecond = NewCrate(200, 0.9f);
    // Resting for more than the 0.5 s of stillness that puts a body to sleep.
    Step(100);
    ASSERT_FALSE(onGround.GetAttachedRigidbody(false)->GetBody()->IsAwake());
    ASSERT_FALSE(onSecond.GetAttachedRigidbody(false)->GetBody()->IsAwake());
    m_Tiles[290]->SetSize(Vector2f(1.5f, 1.0f));
    EXPECT_TRUE(onGround.GetAttachedRigidbody(false)->GetBody()->IsAwake());
    EXPECT_TRUE(onSecond.GetAttachedRigidbody(false)->GetBody()->IsAwake());
}
