/*
 * Answers ray, line, moving-shape, overlap and 3D-ray questions about the 2D physics world by
 * turning each into a Box2D world query plus a filter. A public function builds a Filter from its
 * arguments and the current settings, prepares the segment or shape, and hands both to a shared
 * helper. The helper's callback asks the Filter for the collider behind each fixture and gathers
 * results, merging the fixtures of one collider. Hits are then sorted, rescaled if the distance
 * was infinite, and copied out. Without a world the answers are empty. The batch entry point casts
 * circles directly, under a mutex.
 */
#include "Runtime/Physics2D/Physics2DQueries.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Box2DShapeCasts.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/Mutex.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Each public query but BatchCircleCast opens its own marker for the length of the call, so the
// single and All forms show up separately in the profiler.
const ProfilerInformation gRaycastMarker("Physics2D.Raycast", kProfilerPhysics);
const ProfilerInformation gRaycastAllMarker("Physics2D.RaycastAll", kProfilerPhysics);
const ProfilerInformation gLinecastMarker("Physics2D.Linecast", kProfilerPhysics);
const ProfilerInformation gLinecastAllMarker("Physics2D.LinecastAll", kProfilerPhysics);
const ProfilerInformation gCircleCastMarker("Physics2D.CircleCast", kProfilerPhysics);
const ProfilerInformation gCircleCastAllMarker("Physics2D.CircleCastAll", kProfilerPhysics);
const ProfilerInformation gBoxCastMarker("Physics2D.BoxCast", kProfilerPhysics);
const ProfilerInformation gBoxCastAllMarker("Physics2D.BoxCastAll", kProfilerPhysics);
const ProfilerInformation gOverlapPointMarker("Physics2D.OverlapPoint", kProfilerPhysics);
const ProfilerInformation gOverlapPointAllMarker("Physics2D.OverlapPointAll", kProfilerPhysics);
const ProfilerInformation gOverlapCircleMarker("Physics2D.OverlapCircle", kProfilerPhysics);
const ProfilerInformation gOverlapCircleAllMarker("Physics2D.OverlapCircleAll", kProfilerPhysics);
const ProfilerInformation gOverlapAreaMarker("Physics2D.OverlapArea", kProfilerPhysics);
const ProfilerInformation gOverlapAreaAllMarker("Physics2D.OverlapAreaAll", kProfilerPhysics);
const ProfilerInformation gRayIntersectionMarker("Physics2D.GetRayIntersection", kProfilerPhysics);
const ProfilerInformation gRayIntersectionAllMarker("Physics2D.GetRayIntersectionAll", kProfilerPhysics);

// Particle jobs cast their batches at once; Box2D's distance and time-of-impact routines count
// their calls in globals, so batches go one at a time.
Mutex gBatchMutex;

// Stands in for a distance of +infinity so that the segment's end stays finite. Multiplying a
// fraction by it gives the distance back: a hit 12 units away has fraction 0.00012, which becomes
// 12.
const float kInfiniteDistance = 100000.0f;
const float kPointSegment = 1.0f / 70368744177664.0f;     // 2^-46, squared length
// Tested as !(x > limit) rather than x <= limit, so a NaN radius or size is turned away as well.
const float kSmallestCast = 0.0001f;

// The filter with its depth range normalised, and the settings it reads.
struct Filter : public Box2DShapeCasts::FixtureFilter
{
    // One bit per layer; a layerMask of -1 sets all 32.
    uint32_t mask;
    float    minDepth;
    float    maxDepth;
    // False when the range is unbounded at both ends, which lets Accept skip the transform lookup.
    bool     depthTested;
    bool     hitTriggers;
    bool     startInColliders;

    // Puts the range in ascending order and reads the settings once, so one query applies the same
    // rules to each fixture it meets. Depths (5, 1) become 1 to 5.
    Filter(int layerMask, float minimum, float maximum)
        : mask(uint32_t(layerMask))
    {
        // Infinite ends become the largest finite values, which the depthTested check below
        // recognises as no limit.
        minimum = std::isinf(minimum) && minimum < 0.0f ? -FLT_MAX : minimum;
        maximum = std::isinf(maximum) && maximum > 0.0f ? FLT_MAX : maximum;
        if (!(maximum > minimum))
            std::swap(minimum, maximum);
        minDepth = minimum;
        maxDepth = maximum;
        depthTested = minDepth > -FLT_MAX || maxDepth < FLT_MAX;
        // Without a settings object both options count as on.
        const Physics2DSettings* settings = GetPhysics2DSettings();
        hitTriggers = settings == nullptr || settings->GetQueriesHitTriggers();
        startInColliders = settings == nullptr || settings->GetQueriesStartInColliders();
    }
    explicit Filter(const QueryFilter2D& filter) : Filter(filter.layerMask, filter.minDepth, filter.maxDepth) {}

    // The fixture's collider when the fixture passes, else null.
    Collider2D* Accept(const b2Fixture& fixture) const override
    {
        // The cheap sensor test comes first, before the collider and its game object are looked
        // up.
        if (fixture.IsSensor() && !hitTriggers)
            return nullptr;
        Collider2D* collider = Box2DAdapter::GetCollider(fixture);
        // A fixture may have no collider, and a collider may have no game object; the layer and
        // depth tests below need both.
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
            return nullptr;
        const Tolva::GameObject& gameObject = collider->GetGameObject();
        // Masking with 31 keeps the shift within the 32-bit word. Layer 4 tests bit 16.
        if ((mask & (1u << (gameObject.GetLayer() & 31))) == 0)
            return nullptr;
        if (depthTested)
        {
            // The world z of the transform is the collider's depth, since the Box2D world itself
            // has only x and y. Both ends of the range pass.
            const float z = gameObject.QueryComponent<Transform>()->GetPosition().z;
            if (z < minDepth || z > maxDepth)
                return nullptr;
        }
        return collider;
    }
};

// Whether a fixture of the collider holds the point.
bool ColliderHoldsPoint(const Collider2D& collider, const Vector2f& point)
{
    // A collider without a body holds no point: the loop below then starts at null.
    const b2Body* body = collider.GetBody();
    // One body can carry the fixtures of several colliders, so each fixture's owner is compared
    // before the point is tested.
    for (const b2Fixture* fixture = body != nullptr ? body->GetFixtureList() : nullptr; fixture != nullptr; fixture = fixture->GetNext())
        if (Box2DAdapter::GetCollider(*fixture) == &collider && fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

float DepthOf(const Collider2D& collider)
{
    return collider.GetGameObject().QueryComponent<Transform>()->GetPosition().z;
}

b2Vec2 ToB2(const Vector2f& v)   { return b2Vec2(v.x, v.y); }
Vector2f ToVector(const b2Vec2& v) { return Vector2f(v.x, v.y); }

// Hits at the start have fraction 0 and so come first. std::sort is not stable, so hits with equal
// fractions have no fixed order.
void SortByFraction(dynamic_array<RaycastHit2D>& hits)
{
    std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
}

// Reads the transforms on each comparison. Colliders at the same z come in no fixed order.
void SortByDepth(dynamic_array<Collider2D*>& colliders)
{
    std::sort(colliders.begin(), colliders.end(), [](const Collider2D* a, const Collider2D* b) { return DepthOf(*a) < DepthOf(*b); });
}

// Expects hits already in their final order, because it keeps the front and drops the rest. The
// callers return early for a capacity of zero or less, which keeps the count from going negative
// here.
int CopyOut(const dynamic_array<RaycastHit2D>& hits, RaycastHit2D* results, int capacity)
{
    const int count = std::min(int(hits.size()), capacity);
    std::copy(hits.begin(), hits.begin() + count, results);
    return count;
}

// --- overlaps ---------------------------------------------------------------------------------

class OverlapCallback : public b2QueryCallback
{
public:
    // The results array belongs to the caller and must start empty, since a collider already in it
    // is taken as found.
    OverlapCallback(const Filter& filter, dynamic_array<Collider2D*>& results) : m_Filter(filter), m_Results(results) {}
    virtual bool Overlaps(const b2Fixture& fixture) const = 0;
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = m_Filter.Accept(*fixture);
        // A collider with several fixtures, or a chain reported once per child, reaches this more
        // than once. Looking it up first avoids repeating the exact shape test, which costs more.
        // A fixture that fails the test leaves its collider open to be found through another.
        if (collider != nullptr && std::find(m_Results.begin(), m_Results.end(), collider) == m_Results.end() && Overlaps(*fixture))
            m_Results.push_back(collider);
        // True tells Box2D to go on; false would end the query at the first fixture.
        return true;
    }

private:
    // Held by reference, so the filter must outlive the callback. It does because callbacks are
    // locals of the helpers that receive the filter, and a temporary Filter lasts until the
    // helper's call ends.
    const Filter& m_Filter;
    dynamic_array<Collider2D*>& m_Results;
};

// Box2D's point test answers false for edge and chain shapes, which have no inside, so a point
// query does not find them.
class PointOverlap : public OverlapCallback
{
public:
    PointOverlap(const Filter& filter, dynamic_array<Collider2D*>& results, const b2Vec2& point) : OverlapCallback(filter, results), m_Point(point) {}
    bool Overlaps(const b2Fixture& fixture) const override { return fixture.TestPoint(m_Point); }

private:
    b2Vec2 m_Point;
};

class ShapeOverlap : public OverlapCallback
{
public:
    ShapeOverlap(const Filter& filter, dynamic_array<Collider2D*>& results, const b2Shape& shape, const b2Transform& transform)
        : OverlapCallback(filter, results), m_Shape(shape), m_Transform(transform) {}
    bool Overlaps(const b2Fixture& fixture) const override
    {
        // The broad phase compares only bounding boxes, which Box2D enlarges, so the true shapes
        // are compared here, each under its own transform.
        return Box2DShapeCasts::ShapesOverlap(m_Shape, m_Transform, *fixture.GetShape(), const_cast<b2Fixture&>(fixture).GetBody()->GetTransform());
    }

private:
    const b2Shape& m_Shape;
    // Copied, unlike the shape, so the caller may pass a temporary transform.
    b2Transform m_Transform;
};

// Runs the query to its end before returning. With no world, the results stay as the caller left
// them.
void QueryOverlaps(OverlapCallback& callback, const b2AABB& box)
{
    if (b2World* world = GetPhysics2DWorld())
        world->QueryAABB(&callback, box);
}

void PointOverlaps(const b2Vec2& point, const Filter& filter, dynamic_array<Collider2D*>& results)
{
    PointOverlap callback(filter, results, point);
    b2AABB box;
    // A box of no size still meets each bounding box that contains the point; TestPoint then
    // decides.
    box.lowerBound = point;
    box.upperBound = point;
    QueryOverlaps(callback, box);
}

void ShapeOverlaps(const b2Shape& shape, const b2Transform& transform, const Filter& filter, dynamic_array<Collider2D*>& results)
{
    ShapeOverlap callback(filter, results, shape, transform);
    b2AABB box;
    // Child 0 is the whole shape for the circles and polygons passed here. The box includes the
    // shape's radius, so that must be set before this call.
    shape.ComputeAABB(&box, transform, 0);
    QueryOverlaps(callback, box);
}

void CircleOverlaps(const Vector2f& centre, float radius, const Filter& filter, dynamic_array<Collider2D*>& results)
{
    // Negative radii take this path too, and are treated as a point at the centre.
    if (radius < 0.00001f)
    {
        PointOverlaps(ToB2(centre), filter, results);
        return;
    }
    b2CircleShape circle;
    circle.m_radius = radius;
    b2Transform transform;
    // The circle's own centre stays at its default of (0, 0), so the transform alone places it.
    transform.Set(ToB2(centre), 0.0f);
    ShapeOverlaps(circle, transform, filter, results);
}

void AreaOverlaps(const Vector2f& a, const Vector2f& b, const Filter& filter, dynamic_array<Collider2D*>& results)
{
    // Corners (3, 1) and (1, 4) give lower (1, 1) and upper (3, 4), hence a box centred on (2,
    // 2.5) with half sizes 1 and 1.5.
    const b2Vec2 lower(std::fmin(a.x, b.x), std::fmin(a.y, b.y));
    const b2Vec2 upper(std::fmax(a.x, b.x), std::fmax(a.y, b.y));
    // A box needs no hull: a flat area stays the flat box it is.
    b2PolygonShape box;
    box.SetAsBox(0.5f * (upper.x - lower.x), 0.5f * (upper.y - lower.y), 0.5f * (lower + upper), 0.0f);
    // Replaces the skin that Box2D gives a new polygon with the one this module uses, as MakeBox
    // does for casts.
    box.m_radius = GetPhysics2DPolygonRadius();
    // The identity transform, because the box's corners are already in world coordinates.
    ShapeOverlaps(box, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)), filter, results);
}

// Reorders the array it is given; the front is then the collider of least z.
Collider2D* FirstByDepth(dynamic_array<Collider2D*>& colliders)
{
    SortByDepth(colliders);
    return colliders.empty() ? nullptr : colliders.front();
}

// --- rays -------------------------------------------------------------------------------------

// Every accepted fixture along the segment, each collider once at its nearest; or, for the
// nearest only, Box2D's segment shortened to each accepted hit.
class RayCallback : public b2RayCastCallback
{
public:
    RayCallback(const Filter& filter, const b2Vec2& start, bool nearestOnly, dynamic_array<RaycastHit2D>& hits)
        : m_Filter(filter), m_Start(start), m_NearestOnly(nearestOnly), m_Hits(hits) {}

    // The return value steers Box2D: -1 ignores this fixture, a fraction cuts the segment there,
    // and 1 leaves its length unchanged.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = m_Filter.Accept(*fixture);
        if (collider == nullptr)
            return -1.0f;
        RaycastHit2D hit;
        // A ray has no width, so the centre of what was cast and the point of contact coincide.
        hit.centroid = hit.point = ToVector(point);
        hit.normal = ToVector(normal);
        hit.fraction = fraction;
        hit.distance = fraction > 0.0f ? (point - m_Start).Length() : 0.0f;
        hit.collider = collider;
        if (m_NearestOnly)
        {
            // The array is empty when the cast begins, because RayQuery returns early if a
            // nearest-only ray starts inside a collider. The comparison keeps the result right
            // whatever order fixtures arrive in.
            if (m_Hits.empty())
                m_Hits.push_back(hit);
            else if (fraction < m_Hits[0].fraction)
                m_Hits[0] = hit;
            // Fixtures beyond this hit need no further look. A fraction of 0 ends the cast, as
            // nothing can be nearer.
            return fraction;
        }
        // The array may already hold colliders around the start, at fraction 0. No later hit is
        // smaller, so those entries stay. Otherwise, fixtures of one collider met at 0.6 and then
        // 0.4 leave a single hit at 0.4.
        for (RaycastHit2D& kept : m_Hits)
        {
            if (kept.collider == collider)
            {
                if (kept.fraction > fraction)
                    kept = hit;
                // The segment is not cut, since other colliders may lie farther along it.
                return 1.0f;
            }
        }
        m_Hits.push_back(hit);
        return 1.0f;
    }

private:
    const Filter& m_Filter;
    b2Vec2 m_Start;
    bool m_NearestOnly;
    dynamic_array<RaycastHit2D>& m_Hits;
};

// Runs in two stages: first the colliders around the start, by a point overlap, then those along
// the segment, by Box2D's ray cast. forceStartInColliders turns the first stage on whatever the
// settings say.
void RayQuery(const b2Vec2& start, const b2Vec2& end, const Filter& filter, bool forceStartInColliders, bool nearestOnly,
              dynamic_array<RaycastHit2D>& hits)
{
    // Cleared before the world is checked, so a missing world also gives an empty result.
    hits.clear();
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    const b2Vec2 along = end - start;
    // A segment no longer than 2^-23 counts as a point, as when the direction is zero. It has no
    // usable direction to normalise or to cast along.
    const bool isRay = along.LengthSquared() > kPointSegment;
    // Box2D's ray does not hit a polygon or circle from inside, so colliders holding the start
    // have to be found separately.
    if (forceStartInColliders || filter.startInColliders)
    {
        dynamic_array<Collider2D*> inside(kMemTempAlloc);
        PointOverlaps(start, filter, inside);
        // A hit at the start has no surface to take a normal from, so the normal faces back along
        // the ray, or is zero for a point segment.
        b2Vec2 back = -along;
        if (isRay)
            back.Normalize();
        else
            back.SetZero();
        for (Collider2D* collider : inside)
        {
            RaycastHit2D hit;
            hit.centroid = hit.point = ToVector(start);
            hit.normal = ToVector(back);
            hit.distance = 0.0f;
            hit.fraction = 0.0f;
            hit.collider = collider;
            hits.push_back(hit);
            // Nothing can be nearer than fraction 0. When several colliders hold the start, the
            // one Box2D reported first is given, without regard to depth.
            if (nearestOnly)
                return;
        }
    }
    // Box2D's ray cast requires a segment of non-zero length. The hits found around the start are
    // kept.
    if (!isRay)
        return;
    RayCallback callback(filter, start, nearestOnly, hits);
    world->RayCast(&callback, start, end);
    // Box2D reports fixtures in tree order, not by distance. The nearest-only form holds at most
    // one hit and needs no sort.
    if (!nearestOnly)
        SortByFraction(hits);
}

// The ray's end and whether its fractions are to be scaled to distances.
struct PreparedRay
{
    b2Vec2 start;
    b2Vec2 end;
    b2Vec2 direction;
    float  distance;
    bool   infinite;
};

// Turns origin, direction and distance into a segment. The direction's length does not matter:
// from (1, 1) along (0, 3) for 4 units ends at (1, 5). A finite negative distance runs backwards.
PreparedRay PrepareRay(const Vector2f& origin, const Vector2f& direction, float distance, bool replaceInvalidEnd)
{
    PreparedRay ray;
    ray.start = ToB2(origin);
    ray.direction = ToB2(direction);
    const float length = ray.direction.Length();
    // A zero direction stays zero, which avoids dividing by zero and leaves the end on the start.
    ray.direction = length > 0.0f ? (1.0f / length) * ray.direction : b2Vec2(0.0f, 0.0f);
    ray.infinite = std::isinf(distance) && distance > 0.0f;
    ray.distance = ray.infinite ? kInfiniteDistance : distance;
    ray.end = ray.start + ray.distance * ray.direction;
    // A distance of NaN or -infinity gives an end that is not finite. Ray casts ask for it to be
    // replaced by the far end along the direction; infinite stays false, so their fractions remain
    // fractions. Shape casts pass false and keep the end as computed.
    const float reach = (ray.end - ray.start).Length();
    if (replaceInvalidEnd && !std::isfinite(reach))
        ray.end = ray.start + kInfiniteDistance * ray.direction;
    return ray;
}

// Changes only the fraction, because distance is already in world units.
void ScaleInfinite(const PreparedRay& ray, dynamic_array<RaycastHit2D>& hits)
{
    if (!ray.infinite)
        return;
    for (RaycastHit2D& hit : hits)
        hit.fraction *= kInfiniteDistance;
}

int RayIntoArray(const PreparedRay& ray, const Filter& filter, RaycastHit2D* results, int capacity)
{
    if (capacity <= 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // Room for one hit permits the quicker nearest-only cast. Any larger capacity gathers and
    // sorts all hits first, so that those copied are the nearest.
    RayQuery(ray.start, ray.end, filter, false, capacity == 1, hits);
    ScaleInfinite(ray, hits);
    return CopyOut(hits, results, capacity);
}

// --- shape casts ------------------------------------------------------------------------------

void ShapeCastAll(const b2Shape& shape, const PreparedRay& ray, float angle, const Filter& filter, dynamic_array<RaycastHit2D>& results)
{
    results.clear();
    if (b2World* world = GetPhysics2DWorld())
        Box2DShapeCasts::CastAll(*world, shape, ray.start, ray.end, angle, filter.startInColliders,
                                 filter, results);
}

// Leaves fractions unscaled; the callers correct them for an infinite distance.
int ShapeCastIntoArray(const b2Shape& shape, const PreparedRay& ray, float angle, const Filter& filter, RaycastHit2D* results, int capacity)
{
    if (capacity <= 0)
        return 0;
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return 0;
    // A single hit is written straight to the caller's record, without a temporary array.
    if (capacity == 1)
        return Box2DShapeCasts::CastNearest(*world, shape, ray.start, ray.end, angle, filter.startInColliders,
                                            filter, results[0]) ? 1 : 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    ShapeCastAll(shape, ray, angle, filter, hits);
    return CopyOut(hits, results, capacity);
}

// Builds the box about its own centre and unturned: a size of (2, 1) has half sizes 1 and 0.5. The
// angle goes to the cast separately.
bool MakeBox(b2PolygonShape& box, const Vector2f& size)
{
    if (!(size.x > kSmallestCast) || !(size.y > kSmallestCast))
        return false;
    box.SetAsBox(0.5f * size.x, 0.5f * size.y);
    box.m_radius = GetPhysics2DPolygonRadius();
    return true;
}

// The factor is pi / 180, so 90 degrees gives about 1.5708.
float Radians(float degrees)
{
    return degrees * 0.017453292f;
}
}

namespace Physics2DQueries
{
int Linecast(const Vector2f& start, const Vector2f& end, const QueryFilter2D& filter, RaycastHit2D* results, int capacity)
{
    ProfilerAutoSample sample(&gLinecastMarker);
    // The ends are given outright, so no direction is needed. With infinite false, fractions stay
    // parts of the segment.
    PreparedRay ray = {ToB2(start), ToB2(end), b2Vec2(0.0f, 0.0f), 0.0f, false};
    return RayIntoArray(ray, Filter(filter), results, capacity);
}

int LinecastAll(const Vector2f& start, const Vector2f& end, const QueryFilter2D& filter, dynamic_array<RaycastHit2D>& results)
{
    ProfilerAutoSample sample(&gLinecastAllMarker);
    RayQuery(ToB2(start), ToB2(end), Filter(filter), false, false, results);
    return int(results.size());
}

int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, const QueryFilter2D& filter, RaycastHit2D* results, int capacity)
{
    ProfilerAutoSample sample(&gRaycastMarker);
    // True asks for an end that is not finite to be replaced, which the circle and box casts do
    // not do.
    return RayIntoArray(PrepareRay(origin, direction, distance, true), Filter(filter), results, capacity);
}

int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, const QueryFilter2D& filter,
               dynamic_array<RaycastHit2D>& results)
{
    ProfilerAutoSample sample(&gRaycastAllMarker);
    const PreparedRay ray = PrepareRay(origin, direction, distance, true);
    RayQuery(ray.start, ray.end, Filter(filter), false, false, results);
    ScaleInfinite(ray, results);
    return int(results.size());
}

int CircleCast(const Vector2f& origin, float radius, const Vector2f& direction, float distance, const QueryFilter2D& filter,
               RaycastHit2D* results, int capacity)
{
    ProfilerAutoSample sample(&gCircleCastMarker);
    if (!(radius > kSmallestCast))
        return 0;
    b2CircleShape circle;
    circle.m_radius = radius;
    const PreparedRay ray = PrepareRay(origin, direction, distance, false);
    const int count = ShapeCastIntoArray(circle, ray, 0.0f, Filter(filter), results, capacity);
    // Does the work of ScaleInfinite on a plain array, and only on the records that were filled.
    for (int i = 0; ray.infinite && i < count; ++i)
        results[i].fraction *= kInfiniteDistance;
    return count;
}

int CircleCastAll(const Vector2f& origin, float radius, const Vector2f& direction, float distance, const QueryFilter2D& filter,
                  dynamic_array<RaycastHit2D>& results)
{
    ProfilerAutoSample sample(&gCircleCastAllMarker);
    // Comes before the radius check, so a rejected radius leaves no hits from an earlier call.
    results.clear();
    if (!(radius > kSmallestCast))
        return 0;
    b2CircleShape circle;
    circle.m_radius = radius;
    const PreparedRay ray = PrepareRay(origin, direction, distance, false);
    ShapeCastAll(circle, ray, 0.0f, Filter(filter), results);
    ScaleInfinite(ray, results);
    return int(results.size());
}

int BoxCast(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
            const QueryFilter2D& filter, RaycastHit2D* results, int capacity)
{
    ProfilerAutoSample sample(&gBoxCastMarker);
    b2PolygonShape box;
    if (!MakeBox(box, size))
        return 0;
    const PreparedRay ray = PrepareRay(origin, direction, distance, false);
    const int count = ShapeCastIntoArray(box, ray, Radians(angle), Filter(filter), results, capacity);
    for (int i = 0; ray.infinite && i < count; ++i)
        results[i].fraction *= kInfiniteDistance;
    return count;
}

int BoxCastAll(const Vector2f& origin, const Vector2f& size, float angle, const Vector2f& direction, float distance,
               const QueryFilter2D& filter, dynamic_array<RaycastHit2D>& results)
{
    ProfilerAutoSample sample(&gBoxCastAllMarker);
    // Cleared first so that a size MakeBox rejects still empties the array.
    results.clear();
    b2PolygonShape box;
    if (!MakeBox(box, size))
        return 0;
    const PreparedRay ray = PrepareRay(origin, direction, distance, false);
    ShapeCastAll(box, ray, Radians(angle), Filter(filter), results);
    ScaleInfinite(ray, results);
    return int(results.size());
}

Collider2D* OverlapPoint(const Vector2f& point, const QueryFilter2D& filter)
{
    ProfilerAutoSample sample(&gOverlapPointMarker);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    PointOverlaps(ToB2(point), Filter(filter), colliders);
    return FirstByDepth(colliders);
}

int OverlapPointAll(const Vector2f& point, const QueryFilter2D& filter, dynamic_array<Collider2D*>& results)
{
    ProfilerAutoSample sample(&gOverlapPointAllMarker);
    // Leftover colliders would be skipped as already found and then sorted in with the new ones.
    results.clear();
    PointOverlaps(ToB2(point), Filter(filter), results);
    SortByDepth(results);
    return int(results.size());
}

Collider2D* OverlapCircle(const Vector2f& centre, float radius, const QueryFilter2D& filter)
{
    ProfilerAutoSample sample(&gOverlapCircleMarker);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    CircleOverlaps(centre, radius, Filter(filter), colliders);
    return FirstByDepth(colliders);
}

int OverlapCircleAll(const Vector2f& centre, float radius, const QueryFilter2D& filter, dynamic_array<Collider2D*>& results)
{
    ProfilerAutoSample sample(&gOverlapCircleAllMarker);
    results.clear();
    CircleOverlaps(centre, radius, Filter(filter), results);
    SortByDepth(results);
    return int(results.size());
}

Collider2D* OverlapArea(const Vector2f& cornerA, const Vector2f& cornerB, const QueryFilter2D& filter)
{
    ProfilerAutoSample sample(&gOverlapAreaMarker);
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    AreaOverlaps(cornerA, cornerB, Filter(filter), colliders);
    return FirstByDepth(colliders);
}

int OverlapAreaAll(const Vector2f& cornerA, const Vector2f& cornerB, const QueryFilter2D& filter, dynamic_array<Collider2D*>& results)
{
    ProfilerAutoSample sample(&gOverlapAreaAllMarker);
    results.clear();
    AreaOverlaps(cornerA, cornerB, Filter(filter), results);
    SortByDepth(results);
    return int(results.size());
}

namespace
{
// Works in two passes: a 2D ray query along the ray's shadow on the xy plane collects candidates,
// then each is tested at the exact spot where the ray crosses its plane.
void RayIntersections(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask, dynamic_array<RaycastHit2D>& results)
{
    results.clear();
    const float length = Magnitude(direction);
    const Vector3f unit = length > 0.0f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
    const bool infinite = std::isinf(distance) && distance > 0.0f;
    const float reach = infinite ? kInfiniteDistance : distance;
    // With distance 20, a plane met at t = 10 gives 10 * (1 / 20) = 0.5; with an infinite distance
    // it gives 10.
    const float scale = infinite ? 1.0f : 1.0f / distance;
    const Vector3f end = origin + unit * reach;
    // Such a ray hardly changes depth, and the division by unit.z below would have no useful
    // answer. A zero direction ends here too.
    if (std::fabs(end.z - origin.z) <= 0.000001f)
        return;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The ray's own depths serve as the filter's range, in either order, so only planes between
    // its ends are considered. Hits at the start are forced on because a ray straight along z has
    // a single point as its shadow, and the point overlap is then the only source of candidates.
    RayQuery(b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y), Filter(layerMask, origin.z, end.z), true, false, hits);
    const bool forward = end.z > origin.z;
    // The 2D query sorted along the shadow, but the order wanted is that in which the 3D ray
    // crosses the planes: rising z when it goes forward, falling z otherwise.
    std::sort(hits.begin(), hits.end(), [forward](const RaycastHit2D& a, const RaycastHit2D& b) {
        return forward ? DepthOf(*a.collider) < DepthOf(*b.collider) : DepthOf(*a.collider) > DepthOf(*b.collider);
    });
    for (RaycastHit2D hit : hits)
    {
        // The plane z = the collider's depth, met at ray parameter t.
        const float t = (DepthOf(*hit.collider) - origin.z) / unit.z;
        // Written so that NaN fails along with planes behind the origin.
        if (!(t >= 0.0f) || !std::isfinite(t))
            continue;
        const Vector2f point(origin.x + unit.x * t, origin.y + unit.y * t);
        // The shadow may cross a collider at a place where the ray is still at another depth, so
        // the crossing point itself must lie inside.
        if (!ColliderHoldsPoint(*hit.collider, point))
            continue;
        // Only point, distance and fraction are replaced; the centroid and normal remain those of
        // the 2D query.
        hit.point = point;
        hit.distance = hit.fraction = t * scale;
        results.push_back(hit);
    }
}
}

int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask, RaycastHit2D* results, int capacity)
{
    ProfilerAutoSample sample(&gRayIntersectionMarker);
    if (capacity <= 0)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // All crossings are gathered even for a capacity of 1, since the first by depth is known only
    // after the sort and the inside test.
    RayIntersections(origin, direction, distance, layerMask, hits);
    return CopyOut(hits, results, capacity);
}

int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask,
                          dynamic_array<RaycastHit2D>& results)
{
    ProfilerAutoSample sample(&gRayIntersectionAllMarker);
    RayIntersections(origin, direction, distance, layerMask, results);
    return int(results.size());
}

int BatchCircleCast(const BatchedRaycast* rays, int rayCount, BatchedRaycastResult* results, int layerMask, int lastIndex)
{
    b2World* world = GetPhysics2DWorld();
    // lastIndex is the last record that may be written, so 0 allows one record and a negative
    // value allows none.
    if (world == nullptr || lastIndex < 0)
        return 0;
    // Held for the whole batch, so casts from different batches do not interleave.
    Mutex::AutoLock lock(gBatchMutex);
    // Infinite ends switch the depth test off: particles hit colliders at any z.
    const Filter filter(layerMask, -INFINITY, INFINITY);
    const float skin = GetPhysics2DPolygonRadius();
    int written = 0;
    for (int i = 0; i < rayCount && written <= lastIndex; ++i)
    {
        const BatchedRaycast& ray = rays[i];
        // A ray skipped here, or one that misses below, uses up no record.
        if (!(ray.radius > kSmallestCast))
            continue;
        b2CircleShape circle;
        circle.m_radius = ray.radius;
        RaycastHit2D hit;
        if (!Box2DShapeCasts::CastNearest(*world, circle, b2Vec2(ray.start.x, ray.start.y), b2Vec2(ray.end.x, ray.end.y), 0.0f,
                                          filter.startInColliders, filter, hit))
            continue;
        // The index moves on only for a hit, so records are packed and rayIndex links each to its
        // ray. With three rays of which the second misses, the first and third fill records 0 and
        // 1.
        BatchedRaycastResult& result = results[written++];
        result.rayIndex = ray.index;
        // Moves the point off the surface by the skin: x 4.4975 with normal x -1 and a skin of
        // 0.01 gives 4.4875. The cast is flat, so z comes from the ray's end.
        result.point = Vector3f(hit.point.x + hit.normal.x * skin, hit.point.y + hit.normal.y * skin, ray.end.z);
        result.normal = Vector3f(hit.normal.x, hit.normal.y, 0.0f);
        result.colliderInstanceID = hit.collider->GetInstanceID();
        const Rigidbody2D* body = hit.collider->GetAttachedRigidbody(false);
        // A collider without a rigid body reports its own ID in both fields.
        result.bodyInstanceID = body != nullptr ? body->GetInstanceID() : hit.collider->GetInstanceID();
    }
    return written;
}
}
