// The scene queries on the recording kit: the flags each family hands the kit, the filter's rules
// (layers, triggers, collision detection of the body, starts inside a shape), the touch buffers
// and the NonAlloc capacities, the capsule's pose, and the candidates of a batch of rays.

#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace PhysicsQueriesTests
{
class RecordedQueriesTest : public RecordedColliderTest
{
protected:
    PhysicsQueries& Queries() { return GetPhysicsManager().GetQueries(); }

    BoxCollider& Box(const char* name, int layer = 0)
    {
        Tolva::GameObject& object = NewGameObject(name);
        object.SetLayer(layer);
        return Add<BoxCollider>(object);
    }

    // The kit reports a hit on the collider's shape at the distance.
    void Answer(const Collider& collider, float distance)
    {
        KitQueryHit hit;
        hit.shape = collider.GetShape();
        hit.actor = m_Kit->GetShapeActor(*hit.shape);
        hit.distance = distance;
        hit.position = Vector3f(distance, 0.0f, 0.0f);
        m_Kit->answeredQueryHits.push_back(hit);
    }

    // The last logged query call.
    std::string LastQuery() const
    {
        for (auto it = m_Kit->Calls().rbegin(); it != m_Kit->Calls().rend(); ++it)
        {
            if (it->compare(0, 5, "Scene") == 0)
                return *it;
        }
        return std::string();
    }

    static std::string Tail(const std::string& call)
    {
        const size_t at = call.find("hitFlags");
        return at == std::string::npos ? call : call.substr(at);
    }

    const Ray kRay = Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
};

// Each family's hit flags, query flags (filter data four zero words) and touch buffer.
TEST_F(RecordedQueriesTest, FamiliesHandTheKitTheirFlags)
{
    PhysicsQueries& q = Queries();
    RaycastHit hit;
    RaycastHit hits[2];
    Collider* colliders[2];
    const Vector3f p(0, 0, 0), d(1, 0, 0), e(1, 1, 1);
    const Quaternionf r(0, 0, 0, 1);
    const struct
    {
        const char* name;
        std::function<void()> run;
        const char* tail;
    } kCases[] = {
        {"Raycast", [&] { q.Raycast(kRay, 10, hit, ~0u, 0); }, "hitFlags 0xF data 0 0 0 0 flags 0xF touches 0"},
        {"RaycastTest", [&] { q.RaycastTest(kRay, 10, ~0u, 0); }, "hitFlags 0x0 data 0 0 0 0 flags 0x1F touches 0"},
        {"RaycastAll", [&] { q.RaycastAll(kRay, 10, ~0u, 0); }, "hitFlags 0xF data 0 0 0 0 flags 0xF touches 128"},
        {"RaycastNonAlloc", [&] { q.RaycastNonAlloc(kRay, hits, 2, 10, ~0u, 0); }, "hitFlags 0xF data 0 0 0 0 flags 0xF touches 128"},
        {"CapsuleCast", [&] { q.CapsuleCast(p, d, 1, d, 10, hit, ~0u, 0); }, "hitFlags 0xF data 0 0 0 0 flags 0xF touches 0"},
        {"CapsuleCastAll", [&] { q.CapsuleCastAll(p, d, 1, d, 10, ~0u, 0); }, "hitFlags 0x8F data 0 0 0 0 flags 0x7 touches 128"},
        {"BoxCastNonAlloc", [&] { q.BoxCastNonAlloc(p, e, d, hits, 2, r, 10, ~0u, 0); }, "hitFlags 0x8F data 0 0 0 0 flags 0x7 touches 128"},
        {"CheckSphere", [&] { q.CheckSphere(p, 1, ~0u, 0); }, "hitFlags 0x0 data 0 0 0 0 flags 0x37 touches 0"},
        {"CheckBox", [&] { q.CheckBox(p, e, r, ~0u, 0); }, "hitFlags 0x0 data 0 0 0 0 flags 0x37 touches 0"},
        {"OverlapSphere", [&] { q.OverlapSphere(p, 1, ~0u, 0); }, "hitFlags 0x0 data 0 0 0 0 flags 0x7 touches 128"},
        {"OverlapBoxNonAlloc", [&] { q.OverlapBoxNonAlloc(p, e, colliders, 2, r, ~0u, 0); }, "hitFlags 0x0 data 0 0 0 0 flags 0x7 touches 128"},
    };
    for (const auto& c : kCases)
    {
        m_Kit->ClearCalls();
        c.run();
        EXPECT_EQ(c.tail, Tail(LastQuery())) << c.name;
    }
}

// Rays take the largest float for an infinite distance; shape casts pass it on.
TEST_F(RecordedQueriesTest, InfiniteRayDistanceBecomesTheLargestFloat)
{
    RaycastHit hit;
    Queries().Raycast(kRay, std::numeric_limits<float>::infinity(), hit, ~0u, 0);
    EXPECT_NE(std::string::npos, LastQuery().find("(1 0 0) 3.40282347e+38 hitFlags")) << LastQuery();
    Queries().CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 1, 0), 1, Vector3f(1, 0, 0), std::numeric_limits<float>::infinity(), hit, ~0u, 0);
    EXPECT_NE(std::string::npos, LastQuery().find(" inf inflation 0")) << LastQuery();
}

// The candidates that pass: by layer bit (layer AND 31), trigger interaction (0 following the
// manager's switch), and never a body whose collision detection is off.
TEST_F(RecordedQueriesTest, FilterKeepsLayersTriggersAndDetectingBodies)
{
    BoxCollider& ground = Box("Ground");
    BoxCollider& top = Box("Top", 31);
    BoxCollider& gate = Box("Gate");
    gate.SetIsTrigger(true);
    Tolva::GameObject& bodyObject = NewGameObject("Body");
    Rigidbody& body = Add<Rigidbody>(bodyObject);
    BoxCollider& carried = Add<BoxCollider>(bodyObject);
    Answer(ground, 1);
    Answer(top, 2);
    Answer(gate, 3);
    Answer(carried, 4);
    const auto names = [&](uint32_t mask, int triggers) {
        std::vector<std::string> found;
        for (const RaycastHit& hit : Queries().RaycastAll(kRay, 10, mask, triggers))
            found.push_back(hit.collider->GetName());
        std::sort(found.begin(), found.end());
        std::string text;
        for (const std::string& name : found)
            text += name + " ";
        return text;
    };
    EXPECT_EQ("Body Gate Ground Top ", names(~0u, kQueryTriggerCollide));
    EXPECT_EQ("Body Ground Top ", names(~0u, kQueryTriggerIgnore));
    EXPECT_EQ("Top ", names(1u << 31, kQueryTriggerCollide));
    EXPECT_EQ("", names(0u, kQueryTriggerCollide));
    GetPhysicsManager().SetQueriesHitTriggers(false);
    EXPECT_EQ("Body Ground ", names(1u, kQueryTriggerUseGlobal));
    GetPhysicsManager().SetQueriesHitTriggers(true);
    EXPECT_EQ("Body Gate Ground ", names(1u, kQueryTriggerUseGlobal));
    // The body's shapes are made anew without collision detection.
    body.SetDetectCollisions(false);
    m_Kit->answeredQueryHits.clear();
    Answer(ground, 1);
    Answer(gate, 3);
    Answer(carried, 4);
    EXPECT_EQ("Gate Ground ", names(1u, kQueryTriggerUseGlobal));
}

// A start inside a shape (distance 0) is no hit for rays and single casts; the All casts report it
// at distance 0 with the zero point.
TEST_F(RecordedQueriesTest, StartInsideIsNoHitButAllCastsReportIt)
{
    BoxCollider& inside = Box("Inside");
    BoxCollider& beyond = Box("Beyond");
    Answer(inside, 0);
    Answer(beyond, 2);
    RaycastHit hit;
    ASSERT_TRUE(Queries().Raycast(kRay, 10, hit, ~0u, 0));
    EXPECT_EQ(&beyond, hit.collider);
    EXPECT_EQ(1u, Queries().RaycastAll(kRay, 10, ~0u, 0).size());
    ASSERT_TRUE(Queries().BoxCast(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1), 10, hit, ~0u, 0));
    EXPECT_EQ(&beyond, hit.collider);
    const std::vector<RaycastHit>& all = Queries().BoxCastAll(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 1),
                                                              10, ~0u, 0);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(&inside, all[0].collider);
    EXPECT_EQ(0.0f, all[0].distance);
    EXPECT_EQ(Vector3f(0, 0, 0), all[0].point);
    EXPECT_EQ(-1, all[0].faceID);
    EXPECT_EQ(Vector3f(2, 0, 0), all[1].point);
}

// More hits than the touch buffer holds all arrive, in the kit's order; NonAlloc stops at its
// capacity and a capacity of 0 asks the kit nothing.
TEST_F(RecordedQueriesTest, TouchBuffersFlushAndCapacitiesStop)
{
    BoxCollider& pane = Box("Pane");
    for (int i = 0; i < 300; ++i)
        Answer(pane, 1.0f + float(i));
    const std::vector<RaycastHit>& all = Queries().RaycastAll(kRay, 1000, ~0u, 0);
    ASSERT_EQ(300u, all.size());
    EXPECT_EQ(1.0f, all.front().distance);
    EXPECT_EQ(300.0f, all.back().distance);
    RaycastHit hits[2];
    EXPECT_EQ(2, Queries().RaycastNonAlloc(kRay, hits, 2, 1000, ~0u, 0));
    EXPECT_EQ(2.0f, hits[1].distance);
    m_Kit->ClearCalls();
    EXPECT_EQ(0, Queries().RaycastNonAlloc(kRay, hits, 0, 1000, ~0u, 0));
    EXPECT_EQ("", LastQuery());
    Collider* colliders[3];
    EXPECT_EQ(3, Queries().OverlapSphereNonAlloc(Vector3f(0, 0, 0), 1, colliders, 3, ~0u, 0));
    EXPECT_EQ(0, Queries().OverlapSphereNonAlloc(Vector3f(0, 0, 0), 1, colliders, 0, ~0u, 0));
    EXPECT_NE("", LastQuery());
    EXPECT_TRUE(Queries().CheckSphere(Vector3f(0, 0, 0), 1, ~0u, 0));
}

// The capsule lies along x from point 1 to point 2: (0, -dz, dy, |d| + dx) normalised, the half
// turn about z when d points along -x or is zero.
TEST(CapsuleQueryPose, TurnsTheXAxisOntoTheSegment)
{
    const struct
    {
        Vector3f p1, p2;
        Quaternionf q;
        Vector3f centre;
    } kCases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 2, 0), Quaternionf(0, 0, 0.70710677f, 0.70710677f), Vector3f(0, 1, 0)},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 2), Quaternionf(0, -0.70710677f, 0, 0.70710677f), Vector3f(0, 0, 1)},
        {Vector3f(1, 0, 0), Vector3f(3, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 0, 0)},
        {Vector3f(3, 0, 0), Vector3f(1, 0, 0), Quaternionf(0, 0, 1, 0), Vector3f(2, 0, 0)},
        {Vector3f(5, 5, 5), Vector3f(5, 5, 5), Quaternionf(0, 0, 1, 0), Vector3f(5, 5, 5)},
    };
    for (const auto& c : kCases)
    {
        const KitPose pose = CapsuleQueryPose(c.p1, c.p2);
        EXPECT_NEAR(c.q.x, pose.q.x, 1e-6f);
        EXPECT_NEAR(c.q.y, pose.q.y, 1e-6f);
        EXPECT_NEAR(c.q.z, pose.q.z, 1e-6f);
        EXPECT_NEAR(c.q.w, pose.q.w, 1e-6f);
        EXPECT_EQ(c.centre, pose.p);
        // The rotated x axis runs along the segment.
        const Vector3f d = c.p2 - c.p1;
        if (Magnitude(d) > 0 && d.x > -Magnitude(d))
        {
            const Vector3f axis = RotateVectorByQuat(pose.q, Vector3f(1, 0, 0)) * Magnitude(d);
            EXPECT_NEAR(d.x, axis.x, 1e-5f);
            EXPECT_NEAR(d.y, axis.y, 1e-5f);
            EXPECT_NEAR(d.z, axis.z, 1e-5f);
        }
    }
}

// Height fields are always candidates of a batch; with more of them than places they fill the
// places without writing before the list (each candidate is asked about once).
TEST_F(RecordedQueriesTest, BatchKeepsHeightFieldsWithinItsPlaces)
{
    BoxCollider& box = Box("Box");
    KitGeometry field;
    field.type = kKitGeometryHeightField;
    std::vector<KitActor*> actors;
    for (int i = 0; i < 3; ++i)
    {
        KitActor* actor = m_Kit->CreateStaticActor(KitPose());
        KitShape* shape = m_Kit->CreateShape(*actor, field, *m_Kit->GetDefaultMaterial(), kKitShapeSceneQuery);
        KitQueryHit hit;
        hit.shape = shape;
        hit.actor = actor;
        m_Kit->answeredQueryHits.push_back(hit);
        actors.push_back(actor);
    }
    Answer(box, 1);
    m_Kit->answeredBounds = KitBounds{Vector3f(-10, -10, -10), Vector3f(10, 10, 10)};
    const BatchedRaycast rays[2] = {{0, Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0}, {1, Vector3f(0, 0, 0), Vector3f(0.0000005f, 0, 0), 0}};
    BatchedRaycastResult results[2];
    const auto raysOnFields = [&] {
        return std::count_if(m_Kit->Calls().begin(), m_Kit->Calls().end(),
                             [](const std::string& call) { return call.compare(0, 7, "Raycast") == 0 && call.find("heightfield") != std::string::npos; });
    };
    m_Kit->ClearCalls();
    EXPECT_EQ(0, Queries().BatchIntersect(rays, 2, results, ~0u, false, 2, 0, false));
    EXPECT_EQ(2, raysOnFields());
    m_Kit->ClearCalls();
    Queries().BatchIntersect(rays, 2, results, 0u, false, 8, 0, false);
    EXPECT_EQ(3, raysOnFields());
    EXPECT_EQ(0, Queries().BatchIntersect(rays, 2, results, ~0u, false, 0, 0, false));
    for (KitActor* actor : actors)
        m_Kit->ReleaseActor(*actor);
}
}
