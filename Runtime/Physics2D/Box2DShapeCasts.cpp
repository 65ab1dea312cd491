/*
 * Sweeps a circle or convex polygon in a straight line, without turning it, and reports the
 * colliders it meets. A Cast holds the set-up; its swept box goes to the world's broad-phase
 * query, which hands fixtures to a CandidateCallback. The callback asks the filter for the
 * collider, then NearestChild for the earliest impact, and passes a ChildHit on. CastAll gathers
 * these, sorts them and makes hits afterwards, while CastNearest makes a hit at once whenever a
 * candidate beats the best so far. A candidate becomes a hit only if ContactAt finds a contact
 * point at the impact position.
 */
#include "Runtime/Physics2D/Box2DShapeCasts.h"

#include "Runtime/Physics2D/Physics2DQueries.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>

namespace
{
// Compared with a distance that b2Distance never lets fall below 0, so shapes that touch or
// penetrate pass as well as those a hair apart.
const float kOverlapDistance = 0.000025f;

// A static sweep at the transform.
b2Sweep StillSweep(const b2Transform& transform)
{
    // Start and end are the same, so the sweep gives this transform at any time. The zero local
    // centre makes c the body's origin rather than its centre of mass.
    b2Sweep sweep;
    sweep.localCenter.SetZero();
    sweep.c0 = sweep.c = transform.p;
    sweep.a0 = sweep.a = transform.q.GetAngle();
    sweep.alpha0 = 0.0f;
    return sweep;
}

// The child of shape as a shape of its own: a chain's segment goes into scratch.
const b2Shape& ChildShape(const b2Shape& shape, int index, b2EdgeShape& scratch)
{
    // The result may refer to scratch, so scratch must live as long as the result is used and must
    // not be filled again meanwhile.
    if (shape.GetType() != b2Shape::e_chain)
        return shape;
    static_cast<const b2ChainShape&>(shape).GetChildEdge(&scratch, index);
    return scratch;
}

// A child met by the sweep, and where.
struct ChildHit
{
    const b2Fixture* fixture;
    Collider2D* collider;
    int   child;
    // The part of the way from start to end covered at impact, from 0 to 1.
    float fraction;
};

// The nearest child of the fixture's shape the sweep meets; false when none is met.
bool NearestChild(const b2Shape& cast, const b2Transform& startTransform, const b2Sweep& castSweep, const b2Fixture& fixture,
                  bool startInColliders, int& child, float& fraction)
{
    const b2Shape& shape = *fixture.GetShape();
    const b2Transform& transform = fixture.GetBody()->GetTransform();
    const b2Sweep still = StillSweep(transform);
    // Until found is true, child and fraction hold nothing usable: they are written only along
    // with it, and the caller may read them only after a true result.
    bool found = false;
    for (int i = 0; i < shape.GetChildCount(); ++i)
    {
        float t;
        b2EdgeShape scratch;
        // A start overlap is settled before the time of impact, which is then not computed for
        // this child. Without startInColliders the test is skipped.
        if (startInColliders && Box2DShapeCasts::ShapesOverlap(cast, startTransform, ChildShape(shape, i, scratch), transform))
            t = 0.0f;
        else
        {
            b2TOIInput input;
            input.proxyA.Set(&cast, 0);
            // The proxy takes a chain's segment by its index, so no edge shape is needed here.
            input.proxyB.Set(&shape, i);
            input.sweepA = castSweep;
            input.sweepB = still;
            // With alpha0 at 0 and tMax at 1, the time of impact is directly the fraction of the
            // path.
            input.tMax = 1.0f;
            b2TOIOutput output;
            b2TimeOfImpact(&output, &input);
            // Separated or failed results skip the child, and so does an overlap when
            // startInColliders is off.
            if (output.state == b2TOIOutput::e_touching)
                t = output.t;
            else if (output.state == b2TOIOutput::e_overlapped && startInColliders)
                t = 0.0f;
            else
                continue;
        }
        // A chain counts at its nearest segment.
        if (!found || t < fraction)
        {
            found = true;
            child = i;
            fraction = t;
        }
    }
    return found;
}

// The cast's set-up shared by both forms.
struct Cast
{
    // Held by reference: the shape must outlive the Cast.
    const b2Shape& shape;
    b2Vec2 start;
    b2Vec2 end;
    float  angle;
    bool   startInColliders;
    b2Transform startTransform;
    b2Sweep sweep;

    Cast(const b2Shape& castShape, const b2Vec2& from, const b2Vec2& to, float turn, bool startIn)
        : shape(castShape), start(from), end(to), angle(turn), startInColliders(startIn), startTransform(from, b2Rot(turn))
    {
        sweep.localCenter.SetZero();
        sweep.c0 = from;
        sweep.c = to;
        // Equal angles keep the shape from turning on the way, which the single angle in SweptBox
        // and MakeHit relies on.
        sweep.a0 = sweep.a = turn;
        sweep.alpha0 = 0.0f;
    }

    b2AABB SweptBox() const
    {
        b2AABB first, last, both;
        shape.ComputeAABB(&first, startTransform, 0);
        shape.ComputeAABB(&last, b2Transform(end, b2Rot(angle)), 0);
        // As the shape only slides in a straight line, the box around its first and last boxes
        // holds every position between them.
        both.Combine(first, last);
        return both;
    }

    // The hit of a child at its fraction; false without a contact point there.
    bool MakeHit(const ChildHit& child, RaycastHit2D& hit) const
    {
        // From (0, 0) to (10, 0) a fraction of 0.3 places the shape at (3, 0), and the distance is
        // 3. This is the position of the shape's origin, whatever its vertices are centred on.
        const b2Vec2 centroid = start + child.fraction * (end - start);
        b2Vec2 point, normal;
        if (!Box2DShapeCasts::ContactAt(shape, b2Transform(centroid, b2Rot(angle)), *child.fixture->GetShape(), child.child,
                                        child.fixture->GetBody()->GetTransform(), point, normal))
            return false;
        hit.centroid = Vector2f(centroid.x, centroid.y);
        hit.point = Vector2f(point.x, point.y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.distance = (centroid - start).Length();
        hit.fraction = child.fraction;
        hit.collider = child.collider;
        return true;
    }
};

class CandidateCallback : public b2QueryCallback
{
public:
    CandidateCallback(const Cast& cast, const Box2DShapeCasts::FixtureFilter& filter) : m_Cast(cast), m_Filter(filter) {}

    bool ReportFixture(b2Fixture* fixture) override
    {
        ChildHit hit;
        hit.fixture = fixture;
        hit.collider = m_Filter.Accept(*fixture);
        // The child and fraction of hit are unset until NearestChild succeeds, so Found must come
        // after it.
        if (hit.collider != nullptr &&
            NearestChild(m_Cast.shape, m_Cast.startTransform, m_Cast.sweep, *fixture, m_Cast.startInColliders, hit.child, hit.fraction))
            Found(hit);
        // True keeps the query going; false would end it at this fixture. Box2D reports a fixture
        // once for each child box met, so a chain may come several times with the same result.
        // CastAll drops the repeats by collider, NearestCandidate by their equal fraction.
        return true;
    }

protected:
    virtual void Found(const ChildHit& hit) = 0;
    const Cast& m_Cast;

private:
    const Box2DShapeCasts::FixtureFilter& m_Filter;
};

class AllCandidates : public CandidateCallback
{
public:
    AllCandidates(const Cast& cast, const Box2DShapeCasts::FixtureFilter& filter, dynamic_array<ChildHit>& hits)
        : CandidateCallback(cast, filter), m_Hits(hits) {}

private:
    void Found(const ChildHit& hit) override { m_Hits.push_back(hit); }
    dynamic_array<ChildHit>& m_Hits;
};

// Keeps only the nearest candidate that has a contact point.
class NearestCandidate : public CandidateCallback
{
public:
    NearestCandidate(const Cast& cast, const Box2DShapeCasts::FixtureFilter& filter, RaycastHit2D& hit)
        : CandidateCallback(cast, filter), m_Hit(hit) {}
    bool Found() const { return m_Found; }

private:
    void Found(const ChildHit& child) override
    {
        // Comparing fractions first saves making a contact for a candidate that can't win. Of two
        // equal ones the first reported stays.
        if (m_Found && child.fraction >= m_Hit.fraction)
            return;
        RaycastHit2D hit;
        // A candidate without a contact point leaves the best hit alone: if one at 0.2 fails, one
        // at 0.5 can still win.
        if (m_Cast.MakeHit(child, hit))
        {
            m_Hit = hit;
            m_Found = true;
        }
    }
    // The caller's hit, written only on success, so a cast that finds nothing leaves it as it was.
    RaycastHit2D& m_Hit;
    bool m_Found = false;
};
}

namespace Box2DShapeCasts
{
bool ShapesOverlap(const b2Shape& a, const b2Transform& transformA, const b2Shape& b, const b2Transform& transformB)
{
    for (int i = 0; i < b.GetChildCount(); ++i)
    {
        b2DistanceInput input;
        // Only child 0 of a is used, so a must be a shape with a single child.
        input.proxyA.Set(&a, 0);
        input.proxyB.Set(&b, i);
        input.transformA = transformA;
        input.transformB = transformB;
        input.useRadii = true;
        b2SimplexCache cache;
        // b2Distance reads the cache as a starting guess; a count of 0 tells it there is none.
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        if (output.distance <= kOverlapDistance)
            return true;
    }
    return false;
}

bool ContactAt(const b2Shape& cast, const b2Transform& castTransform, const b2Shape& shape, int index, const b2Transform& transform,
               b2Vec2& point, b2Vec2& normal)
{
    // The cast shape must be a circle or a polygon: whatever isn't a circle is cast to a polygon
    // below.
    b2EdgeShape scratch;
    const b2Shape& child = ChildShape(shape, index, scratch);
    b2Manifold manifold;
    manifold.pointCount = 0;
    // The hit shape is Box2D's shape A (the normal then points from it towards the cast shape),
    // but for a polygon cast against a circle, which Box2D takes the other way round.
    bool castIsA = false;
    const bool castCircle = cast.GetType() == b2Shape::e_circle;
    switch (child.GetType())
    {
    case b2Shape::e_circle:
        if (castCircle)
            b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(&child), transform, static_cast<const b2CircleShape*>(&cast), castTransform);
        else
        {
            b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&cast), castTransform, static_cast<const b2CircleShape*>(&child),
                                      transform);
            castIsA = true;
        }
        break;
    case b2Shape::e_polygon:
        if (castCircle)
            b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(&child), transform, static_cast<const b2CircleShape*>(&cast),
                                      castTransform);
        else
            b2CollidePolygons(&manifold, static_cast<const b2PolygonShape*>(&child), transform, static_cast<const b2PolygonShape*>(&cast),
                              castTransform);
        break;
    case b2Shape::e_edge:
        if (castCircle)
            b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(&child), transform, static_cast<const b2CircleShape*>(&cast),
                                   castTransform);
        else
            b2CollideEdgeAndPolygon(&manifold, static_cast<const b2EdgeShape*>(&child), transform, static_cast<const b2PolygonShape*>(&cast),
                                    castTransform);
        break;
    // Chains don't get here, since ChildShape has turned them into edges.
    default:
        return false;
    }
    if (manifold.pointCount < 1)
        return false;
    b2WorldManifold world;
    // The transforms and radii must go in the same order as in the collide call, or the point and
    // normal would be worked out from the wrong shapes.
    if (castIsA)
        world.Initialize(&manifold, castTransform, cast.m_radius, transform, child.m_radius);
    else
        world.Initialize(&manifold, transform, child.m_radius, castTransform, cast.m_radius);
    // Where a flat side rests on another and gives two points, only the first is reported.
    point = world.points[0];
    // Box2D's normal runs from its shape A to B, so it is turned round when the cast shape is A. A
    // circle dropped on a floor box gets a normal pointing up.
    normal = castIsA ? -world.normal : world.normal;
    return true;
}

void CastAll(b2World& world, const b2Shape& shape, const b2Vec2& start, const b2Vec2& end, float angle, bool startInColliders,
             const FixtureFilter& filter, dynamic_array<RaycastHit2D>& results)
{
    results.clear();
    const Cast cast(shape, start, end, angle, startInColliders);
    dynamic_array<ChildHit> candidates(kMemTempAlloc);
    AllCandidates callback(cast, filter, candidates);
    world.QueryAABB(&callback, cast.SweptBox());
    // The query reports fixtures in no order of distance, so all candidates must be in before the
    // first hit is chosen.
    std::sort(candidates.begin(), candidates.end(), [](const ChildHit& a, const ChildHit& b) { return a.fraction < b.fraction; });
    for (const ChildHit& candidate : candidates)
    {
        // Nearest first: a collider already hit keeps its hit.
        const bool hitAlready = std::any_of(results.begin(), results.end(),
                                            [&candidate](const RaycastHit2D& kept) { return kept.collider == candidate.collider; });
        RaycastHit2D hit;
        if (!hitAlready && cast.MakeHit(candidate, hit))
            results.push_back(hit);
    }
}

bool CastNearest(b2World& world, const b2Shape& shape, const b2Vec2& start, const b2Vec2& end, float angle, bool startInColliders,
                 const FixtureFilter& filter, RaycastHit2D& hit)
{
    const Cast cast(shape, start, end, angle, startInColliders);
    NearestCandidate callback(cast, filter, hit);
    world.QueryAABB(&callback, cast.SweptBox());
    return callback.Found();
}
}
