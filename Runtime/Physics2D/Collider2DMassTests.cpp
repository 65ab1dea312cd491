// The mass of a dynamic body whose colliders, one of them of many fixtures, are added, changed
// and removed in several orders: after each change the body's mass, centre and inertia are those
// of the colliders it then holds, worked from the shapes' formulas, and the very floats of a body
// given the same colliders afresh in the same order; and a turning body that loses a collider
// moves on at the speed its new centre had.

#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ColliderMass
{
// The colliders of the cases, all on the body's own game object at the origin.
enum MassShape { kBoxA, kBoxB, kCircleC, kManyBoxesL };

// The pieces of the polygon collider: 150 boxes 0.5 wide, on a 10 x 15 grid 1 apart centred on
// (0, -3), each its own path and its own fixture.
const int kManyBoxes = 150;
const float kSmallBox = 0.5f;

Vector2f SmallBoxCentre(int i)
{
    return Vector2f(float(i % 10) - 4.5f, float(i / 10) - 7.0f - 3.0f);
}

Polygon2D::TPath SmallBoxPath(int i, const Vector2f& offset)
{
    const Vector2f c = SmallBoxCentre(i) + offset;
    const float h = kSmallBox * 0.5f;
    Polygon2D::TPath path;
    path.push_back(Vector2f(c.x - h, c.y - h));
    path.push_back(Vector2f(c.x - h, c.y + h));
    path.push_back(Vector2f(c.x + h, c.y + h));
    path.push_back(Vector2f(c.x + h, c.y - h));
    return path;
}

// What a collider is made with; the offset of the many boxes moves their paths.
struct ColliderState
{
    MassShape shape;
    float density;
    Vector2f offset;
    bool trigger;
};

const ColliderState kInitial[] = {
    {kBoxA, 1.0f, Vector2f(0.0f, 0.0f), false},        // 1 x 1: mass 1
    {kBoxB, 2.0f, Vector2f(2.0f, 0.0f), false},        // 2 x 1: mass 4
    {kCircleC, 4.0f, Vector2f(-1.0f, 1.0f), false},    // radius 0.5: mass pi
    {kManyBoxesL, 1.0f, Vector2f(0.0f, 0.0f), false},  // 150 x 0.25: mass 37.5
};

// Mass, centre and inertia about the centre.
struct MassProperties
{
    double mass = 0.0;
    double cx = 0.0, cy = 0.0;
    double inertia = 0.0;
};

// Sums of mass, first and second moments about the origin.
struct Moments
{
    double mass = 0.0, mx = 0.0, my = 0.0, second = 0.0;
    // A piece of mass m centred at (x, y) turning about its centre with m k.
    void Add(double m, double x, double y, double k)
    {
        mass += m;
        mx += m * x;
        my += m * y;
        second += m * (k + x * x + y * y);
    }
};

// The shapes' formulas at density d: a w x h box has mass d w h and turns about its centre with
// m (w² + h²) / 12; a disc of radius r has mass d pi r² and m r² / 2. Triggers weigh nothing.
void AddMoments(const ColliderState& state, double d, Moments& moments)
{
    if (state.trigger || d == 0.0)
        return;
    const double ox = state.offset.x, oy = state.offset.y;
    switch (state.shape)
    {
    case kBoxA:
        moments.Add(d * 1.0, ox, oy, 2.0 / 12.0);
        break;
    case kBoxB:
        moments.Add(d * 2.0, ox, oy, 5.0 / 12.0);
        break;
    case kCircleC:
        moments.Add(d * M_PI * 0.25, ox, oy, 0.25 / 2.0);
        break;
    case kManyBoxesL:
        for (int i = 0; i < kManyBoxes; ++i)
        {
            const Vector2f c = SmallBoxCentre(i);
            moments.Add(d * kSmallBox * kSmallBox, c.x + ox, c.y + oy, 2.0 * kSmallBox * kSmallBox / 12.0);
        }
        break;
    }
}

// The body's mass rule over the colliders: automatic mass takes their total at their densities
// (1 for none); a set mass weighs them all at density 1 and scales their inertia by itself over
// that total; without shapes to turn, the inertia is 1.
MassProperties ExpectedMass(const std::vector<ColliderState>& colliders, bool autoMass, double setMass)
{
    Moments moments;
    for (const ColliderState& state : colliders)
        AddMoments(state, autoMass ? state.density : 1.0, moments);
    MassProperties expected;
    if (moments.mass > 0.0)
    {
        expected.cx = moments.mx / moments.mass;
        expected.cy = moments.my / moments.mass;
    }
    const double total = moments.mass > 0.0 ? moments.mass : 1.0;
    expected.mass = autoMass ? total : setMass;
    const double shapes = moments.second - total * (expected.cx * expected.cx + expected.cy * expected.cy);
    expected.inertia = moments.second > 0.0 ? shapes * expected.mass / total : 1.0;
    return expected;
}

enum ChangeKind { kAdd, kRemove, kSetDensity, kMove, kTrigger, kDisable, kEnable };

struct MassChange
{
    ChangeKind kind;
    MassShape shape;
    float value;        // the density of kSetDensity; the trigger flag of kTrigger
};

struct MassCase
{
    const char* name;
    bool autoMass;
    float setMass;
    std::vector<MassChange> changes;
};
}

using namespace ColliderMass;

class Collider2DMassTest : public Physics2DTest
{
protected:
    static void SetUpTestSuite()
    {
        Physics2DTest::SetUpTestSuite();
        if (Object::ClassIDToRTTI(PolygonCollider2D::GetClassIDStatic()) == nullptr)
        {
            PolygonCollider2D::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }

    Collider2D& AddCollider(Tolva::GameObject& object, const ColliderState& state)
    {
        Collider2D* collider = nullptr;
        switch (state.shape)
        {
        case kBoxA:
        case kBoxB:
        {
            BoxCollider2D& box = Add<BoxCollider2D>(object);
            box.SetSize(state.shape == kBoxA ? Vector2f(1.0f, 1.0f) : Vector2f(2.0f, 1.0f));
            collider = &box;
            break;
        }
        case kCircleC:
        {
            CircleCollider2D& circle = Add<CircleCollider2D>(object);
            circle.SetRadius(0.5f);
            collider = &circle;
            break;
        }
        case kManyBoxesL:
        {
            // The paths given while disabled, the fixtures made once when enabled.
            PolygonCollider2D& polygon = Add<PolygonCollider2D>(object);
            polygon.SetEnabled(false);
            polygon.SetPathCount(kManyBoxes);
            for (int i = 0; i < kManyBoxes; ++i)
                polygon.SetPath(i, SmallBoxPath(i, Vector2f(0.0f, 0.0f)));
            polygon.SetEnabled(true);
            collider = &polygon;
            break;
        }
        }
        collider->SetOffset(state.offset);
        collider->SetIsTrigger(state.trigger);
        if (collider->GetAttachedRigidbody(false) != nullptr && collider->GetAttachedRigidbody(false)->GetUseAutoMass())
            collider->SetDensity(state.density);
        return *collider;
    }

    Rigidbody2D& NewBody(const char* name, const MassCase& c, const Vector3f& position)
    {
        Tolva::GameObject& object = NewGameObject(name, position);
        Rigidbody2D& body = Add<Rigidbody2D>(object);
        body.SetGravityScale(0.0f);
        body.SetUseAutoMass(c.autoMass);
        if (!c.autoMass)
            body.SetMass(c.setMass);
        return body;
    }
};

TEST_F(Collider2DMassTest, BodyMassFollowsItsCollidersAsIfMadeAfresh)
{
    const MassCase cases[] = {
        {"all added, then removed largest first", true, 0.0f,
         {{kAdd, kBoxA, 0}, {kAdd, kBoxB, 0}, {kAdd, kCircleC, 0}, {kAdd, kManyBoxesL, 0},
          {kRemove, kManyBoxesL, 0}, {kRemove, kBoxB, 0}, {kRemove, kBoxA, 0}, {kRemove, kCircleC, 0}}},
        {"the many boxes first, removed among the others", true, 0.0f,
         {{kAdd, kManyBoxesL, 0}, {kAdd, kBoxA, 0}, {kAdd, kBoxB, 0}, {kAdd, kCircleC, 0},
          {kRemove, kBoxA, 0}, {kRemove, kCircleC, 0}, {kRemove, kManyBoxesL, 0}, {kRemove, kBoxB, 0}}},
        {"changed, rebuilt and re-enabled", true, 0.0f,
         {{kAdd, kBoxA, 0}, {kAdd, kManyBoxesL, 0}, {kAdd, kBoxB, 0}, {kSetDensity, kManyBoxesL, 3.0f},
          {kMove, kBoxA, 0}, {kTrigger, kBoxB, 1}, {kMove, kManyBoxesL, 0}, {kDisable, kManyBoxesL, 0},
          {kTrigger, kBoxB, 0}, {kEnable, kManyBoxesL, 0}, {kSetDensity, kBoxB, 0.0f}, {kRemove, kManyBoxesL, 0},
          {kRemove, kBoxB, 0}}},
        {"a mass set by script", false, 5.0f,
         {{kAdd, kBoxA, 0}, {kAdd, kManyBoxesL, 0}, {kAdd, kCircleC, 0}, {kRemove, kManyBoxesL, 0},
          {kAdd, kBoxB, 0}, {kMove, kCircleC, 0}, {kRemove, kBoxA, 0}, {kAdd, kManyBoxesL, 0},
          {kDisable, kBoxB, 0}, {kRemove, kCircleC, 0}}},
    };
    const Vector2f kMoved(0.5f, 2.0f);
    for (const MassCase& c : cases)
    {
        Rigidbody2D& body = NewBody("Body", c, Vector3f(0.0f, 0.0f, 0.0f));
        Tolva::GameObject& object = body.GetGameObject();
        // The colliders on the body in the order their fixtures were made, oldest first.
        std::vector<std::pair<Collider2D*, ColliderState>> live;
        std::vector<std::pair<Collider2D*, ColliderState>> disabled;
        auto find = [](std::vector<std::pair<Collider2D*, ColliderState>>& list, MassShape shape) {
            return std::find_if(list.begin(), list.end(), [shape](const std::pair<Collider2D*, ColliderState>& p) { return p.second.shape == shape; });
        };
        auto toEnd = [&live, &find](MassShape shape) {
            const auto it = find(live, shape);
            const auto moved = *it;
            live.erase(it);
            live.push_back(moved);
            return &live.back();
        };
        int stepIndex = 0;
        for (const MassChange& step : c.changes)
        {
            const std::string where = std::string(c.name) + ", step " + std::to_string(++stepIndex);
            switch (step.kind)
            {
            case kAdd:
                live.emplace_back(&AddCollider(object, kInitial[step.shape]), kInitial[step.shape]);
                break;
            case kRemove:
            {
                const auto it = find(live, step.shape);
                DestroyObjectHighLevel(it->first, true);
                live.erase(it);
                break;
            }
            case kSetDensity:
            {
                const auto it = find(live, step.shape);
                it->first->SetDensity(step.value);
                it->second.density = step.value;
                break;
            }
            case kMove:
            {
                auto* moved = toEnd(step.shape);
                moved->first->SetOffset(kMoved);
                moved->second.offset = kMoved;
                break;
            }
            case kTrigger:
            {
                auto* changed = toEnd(step.shape);
                changed->first->SetIsTrigger(step.value != 0.0f);
                changed->second.trigger = step.value != 0.0f;
                break;
            }
            case kDisable:
            case kEnable:
            {
                const bool enable = step.kind == kEnable;
                auto& from = enable ? disabled : live;
                const auto it = find(from, step.shape);
                it->first->SetEnabled(enable);
                (enable ? live : disabled).push_back(*it);
                from.erase(it);
                break;
            }
            }

            std::vector<ColliderState> states;
            for (const auto& entry : live)
                states.push_back(entry.second);
            const MassProperties expected = ExpectedMass(states, c.autoMass, c.setMass);
            // Box2D sums in float: the inertia of the many boxes, about 1,000, to a part in 10,000.
            const double tolerance = 1e-4 * std::max(1.0, expected.inertia);
            EXPECT_NEAR(expected.mass, body.GetBody()->GetMass(), 1e-5 * expected.mass) << where;
            EXPECT_NEAR(expected.cx, body.GetCenterOfMass().x, 1e-5) << where;
            EXPECT_NEAR(expected.cy, body.GetCenterOfMass().y, 1e-5) << where;
            EXPECT_NEAR(expected.inertia, body.GetInertia(), tolerance) << where;

            // A body given the same colliders in the same order holds the same floats.
            Rigidbody2D& fresh = NewBody("Fresh", c, Vector3f(0.0f, 100.0f, 0.0f));
            for (const auto& entry : live)
                AddCollider(fresh.GetGameObject(), entry.second);
            EXPECT_EQ(fresh.GetBody()->GetMass(), body.GetBody()->GetMass()) << where;
            EXPECT_EQ(fresh.GetBody()->GetInertia(), body.GetBody()->GetInertia()) << where;
            EXPECT_EQ(fresh.GetBody()->GetLocalCenter().x, body.GetBody()->GetLocalCenter().x) << where;
            EXPECT_EQ(fresh.GetBody()->GetLocalCenter().y, body.GetBody()->GetLocalCenter().y) << where;
            EXPECT_EQ(fresh.GetMass(), body.GetMass()) << where;
            DestroyObjectHighLevel(&fresh.GetGameObject(), true);
        }
    }
}

// A body turning at 90 degrees a second about its centre, without gravity: unit box A at its
// origin (mass 1) and box B at (2, 0) (mass 4) put the centre at (1.6, 0). Once B goes, the centre
// is the origin, which moved at w x (origin - 1.6, 0) = (0, -1.6 w): the body goes on at that.
TEST_F(Collider2DMassTest, TurningBodyGoesOnAtTheSpeedOfItsNewCentre)
{
    const MassCase c = {"turning", true, 0.0f, {}};
    Rigidbody2D& body = NewBody("Turning", c, Vector3f(0.0f, 0.0f, 0.0f));
    AddCollider(body.GetGameObject(), kInitial[kBoxA]);
    Collider2D& b = AddCollider(body.GetGameObject(), kInitial[kBoxB]);
    body.SetAngularVelocity(90.0f);
    ASSERT_NEAR(1.6f, body.GetCenterOfMass().x, 1e-5f);
    ASSERT_NEAR(0.0f, body.GetVelocity().y, 1e-6f);
    DestroyObjectHighLevel(&b, true);
    const float w = float(M_PI) / 2.0f;
    EXPECT_NEAR(0.0f, body.GetCenterOfMass().x, 1e-5f);
    EXPECT_NEAR(0.0f, body.GetVelocity().x, 1e-5f);
    EXPECT_NEAR(-1.6f * w, body.GetVelocity().y, 1e-5f);
    EXPECT_NEAR(90.0f, body.GetAngularVelocity(), 1e-4f);
}
