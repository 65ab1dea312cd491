/*
 * Answers scene queries by running the kit's raycast, sweep and overlap calls with a filter that
 * applies the layer, trigger and collision-detection rules, and by converting kit hits into engine
 * hits or colliders. Single-hit queries ask for a blocking hit, while the collecting ones mark
 * shapes as touches, which reach a small function in batches through a touch buffer. The
 * list-returning queries fill member vectors and return references to them, so a result lasts only
 * until the next query that uses the same vector. Batched segments work differently: one overlap
 * gathers candidate shapes, and each segment is then tested against those directly.
 */
#include "Runtime/Dynamics/PhysicsQueries.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
// The public ray, cast, check and overlap methods open the samples, not the helpers they share, so
// their time is counted once. RaycastTest reports under the same marker as Raycast.
const ProfilerInformation gRaycastMarker("Physics.Raycast", kProfilerPhysics);
const ProfilerInformation gRaycastAllMarker("Physics.RaycastAll", kProfilerPhysics);
const ProfilerInformation gRaycastNonAllocMarker("Physics.RaycastNonAlloc", kProfilerPhysics);
const ProfilerInformation gCapsuleCastMarker("Physics.CapsuleCast", kProfilerPhysics);
const ProfilerInformation gCapsuleCastAllMarker("Physics.CapsuleCastAll", kProfilerPhysics);
const ProfilerInformation gCapsuleCastNonAllocMarker("Physics.CapsuleCastNonAlloc", kProfilerPhysics);
const ProfilerInformation gBoxCastMarker("Physics.BoxCast", kProfilerPhysics);
const ProfilerInformation gBoxCastAllMarker("Physics.BoxCastAll", kProfilerPhysics);
const ProfilerInformation gBoxCastNonAllocMarker("Physics.BoxCastNonAlloc", kProfilerPhysics);
const ProfilerInformation gCheckSphereMarker("Physics.TestSphere", kProfilerPhysics);
const ProfilerInformation gCheckCapsuleMarker("Physics.CheckCapsule", kProfilerPhysics);
const ProfilerInformation gCheckBoxMarker("Physics.CheckBox", kProfilerPhysics);
const ProfilerInformation gOverlapSphereMarker("Physics.OverlapSphere", kProfilerPhysics);
const ProfilerInformation gOverlapSphereNonAllocMarker("Physics.OverlapSphereNonAlloc", kProfilerPhysics);
const ProfilerInformation gOverlapBoxMarker("Physics.OverlapBox", kProfilerPhysics);
const ProfilerInformation gOverlapBoxNonAllocMarker("Physics.OverlapBoxNonAlloc", kProfilerPhysics);

// Query flags and hit flags of each family.
const uint32_t kBlockQuery = kKitQueryStatic | kKitQueryDynamic | kKitQueryPreFilter | kKitQueryPostFilter;       // 15
// The extra bit lets the kit stop at the first accepted hit instead of searching for the nearest,
// which is enough for a yes or no.
const uint32_t kAnyHitQuery = kBlockQuery | kKitQueryAnyHit;                                                       // 31
// The post-filter is left out, so hits at distance 0, from shapes that overlap the start, are
// kept; the block query drops them.
const uint32_t kTouchCastQuery = kKitQueryStatic | kKitQueryDynamic | kKitQueryPreFilter;                          // 7
const uint32_t kCheckQuery = kTouchCastQuery | kKitQueryAnyHit | kKitQueryNoBlock;                                 // 55
const uint32_t kRayHitFlags = kKitHitPosition | kKitHitNormal | kKitHitDistance | kKitHitUV;                       // 15
// Adds 128 to the ray flags, so the collecting casts also report mesh triangles met from behind.
const uint32_t kTouchCastHitFlags = kRayHitFlags | kKitHitMeshBothSides;                                           // 143

bool HitsTriggers(int triggerInteraction)
{
    if (triggerInteraction == kQueryTriggerIgnore)
        return false;
    if (triggerInteraction == kQueryTriggerCollide)
        return true;
    // Any value other than ignore and collide falls back to the project-wide setting of the
    // physics manager.
    return GetPhysicsManager().GetQueriesHitTriggers();
}

// The pre- and post-filter of one query.
class QueryFilter : public KitQueryFilter
{
public:
    // The hit type is what accepted shapes are reported as: block for the nearest hit, touch to
    // gather them all. The trigger choice is settled once here, so a change of the global setting
    // doesn't affect a query under way. A null ignored actor excludes nothing.
    QueryFilter(KitQueryHitType hitType, uint32_t layerMask, int triggerInteraction, const KitActor* ignored = nullptr)
        : m_HitType(hitType), m_Ignored(ignored), m_LayerMask(layerMask), m_HitTriggers(HitsTriggers(triggerInteraction))
    {
    }

    KitQueryHitType PreFilter(const KitFilterData&, const KitShape& shape, const KitActor& actor) override
    {
        return Accepts(shape, actor) ? m_HitType : kKitQueryHitNone;
    }

    KitQueryHitType PostFilter(const KitFilterData&, const KitQueryHit& hit) override
    {
        // A distance of 0 means that the query started inside or against the shape, and such hits
        // are dropped. This only takes effect for queries whose flags ask for the post-filter.
        return hit.distance > 0.0f ? m_HitType : kKitQueryHitNone;
    }

    // Holds the rules apart from the kit's callback, so that the batch candidate search can apply
    // the same ones.
    bool Accepts(const KitShape& shape, const KitActor& actor) const
    {
        if (&actor == m_Ignored)
            return false;
        const PhysicsKit& kit = GetDynamicsSDK();
        if (!m_HitTriggers && (kit.GetShapeFlags(shape) & kKitShapeTrigger) != 0)
            return false;
        // The actor's user data must be a Rigidbody or null. Without a body there is no
        // collision-detection switch to ask, and the shape goes straight on to the layer test.
        if (const Rigidbody* body = static_cast<const Rigidbody*>(kit.GetActorUserData(actor)))
        {
            if (!body->GetDetectCollisions())
                return false;
        }
        // The layer sits in the lowest byte of the filter word. Layer 8, for example, is accepted
        // when the mask has bit 0x100. The & 31 keeps the shift within the 32 bits of the mask, as
        // a longer shift would be undefined.
        const uint32_t layer = kit.GetQueryFilterData(shape).word0 & 0xFFu;
        return (m_LayerMask & (1u << (layer & 31u))) != 0;
    }

private:
    KitQueryHitType m_HitType;
    const KitActor* m_Ignored;
    uint32_t m_LayerMask;
    bool m_HitTriggers;
};

// A hit buffer whose every batch of touches goes to a function (true: go on).
template<class Process>
class TouchBuffer : public KitHitBuffer
{
public:
    // The vector only lends its elements as storage and is never resized here, so it must already
    // have its full size and outlive the buffer. One buffer's worth of touches is not a limit on
    // the query, since each batch is passed on before the storage is used again.
    TouchBuffer(std::vector<KitQueryHit>& touches, Process process)
        : KitHitBuffer(touches.data(), int(touches.size())), m_Process(process)
    {
    }
    bool ProcessTouches(const KitQueryHit* touches, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            // The first refusal ends the batch, and the false passed back tells the kit to deliver
            // no more.
            if (!m_Process(touches[i]))
                return false;
        }
        return true;
    }

private:
    Process m_Process;
};

// Deduces the function's type, which for a lambda can't be written out as a template argument.
template<class Process>
TouchBuffer<Process> MakeTouchBuffer(std::vector<KitQueryHit>& touches, Process process)
{
    return TouchBuffer<Process>(touches, process);
}

// The kit calls want filter data, but QueryFilter ignores that argument; the real rules travel in
// the filter object.
const KitFilterData kNoFilterData;

// The kit is given a finite length, so an infinite one becomes the largest float. Other values
// pass unchanged.
float FiniteDistance(float distance)
{
    return distance == std::numeric_limits<float>::infinity() ? FLT_MAX : distance;
}

// Builds the engine's hit from the kit's. A hit without a shape gets a null collider and face -1,
// and the barycentric coordinate is filled in only on request, because sweeps have none to give.
RaycastHit ConvertHit(const KitQueryHit& hit, bool barycentric)
{
    const PhysicsKit& kit = GetDynamicsSDK();
    RaycastHit result;
    result.point = hit.position;
    result.normal = hit.normal;
    result.distance = hit.distance;
    result.collider = hit.shape != nullptr ? static_cast<Collider*>(kit.GetShapeUserData(*hit.shape)) : nullptr;
    // The kit keeps a mesh's triangles in their source order.
    const bool mesh = hit.shape != nullptr && kit.GetGeometry(*hit.shape).type == kKitGeometryTriangleMesh;
    // Only triangle meshes report a face. For other geometry, or when the kit marks the face as
    // unknown with 0xFFFFFFFF, the result is -1.
    result.faceID = mesh && hit.faceIndex != 0xFFFFFFFFu ? int(hit.faceIndex) : -1;
    if (barycentric)
        result.barycentricCoordinate = Vector2f(hit.u, hit.v);
    return result;
}

// A sweep's hit: no barycentric coordinate, and the zero point for a start inside.
RaycastHit ConvertSweepHit(const KitQueryHit& hit)
{
    RaycastHit result = ConvertHit(hit, false);
    // Written as a negated comparison so that a NaN distance also counts as a start inside.
    if (!(result.distance > 0.0f))
        result.point = Vector3f(0.0f, 0.0f, 0.0f);
    return result;
}

KitPose PoseAt(const Vector3f& position, const Quaternionf& rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f))
{
    KitPose pose;
    pose.p = position;
    pose.q = rotation;
    return pose;
}

KitGeometry CapsuleGeometry(const Vector3f& point1, const Vector3f& point2, float radius)
{
    // The kit's capsule is measured by half the distance between the two sphere centres, without
    // the caps: points 2 apart give a half height of 1 for any radius.
    return KitGeometry::Capsule(radius, Magnitude(point2 - point1) * 0.5f);
}

// A NonAlloc cast's writer into the caller's array, stopping the kit once it is full.
struct ArrayWriter
{
    RaycastHit* hits;
    int capacity;
    // A pointer, because the writer is passed along by value: the copies must all count in the
    // caller's variable, or the caller would return 0.
    int* written;
    bool operator()(const KitQueryHit& hit) const
    {
        if (*written >= capacity)
            return false;
        hits[(*written)++] = ConvertSweepHit(hit);
        return true;
    }
};
}

// Places a capsule for the kit, whose capsules lie along the x axis: the centre is the midpoint,
// and the rotation is the shortest one that turns +x towards point2.
KitPose CapsuleQueryPose(const Vector3f& point1, const Vector3f& point2)
{
    const Vector3f d = point2 - point1;
    const float length = Magnitude(d);
    // This is the cross product of +x and d, with length + d.x as the scalar part; normalised, it
    // is the half-angle rotation. For d = (0, 2, 0) it starts as (0, 0, 2, 2) and becomes about
    // (0, 0, 0.707, 0.707), a quarter turn about z that takes x to y.
    Quaternionf q(0.0f, -d.z, d.y, length + d.x);
    // When d points along -x the sum vanishes and the formula has no axis left, so a half turn
    // about z is used instead. Two equal points also end up here, and the rotation is then
    // irrelevant because the half height is 0.
    if (length + d.x < 0.0001f)
        q = Quaternionf(-0.0f, 0.0f, 1.0f, 0.0f);
    const float size = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (size > 0.0f)
        q = Quaternionf(q.x / size, q.y / size, q.z / size, q.w / size);
    return PoseAt((point1 + point2) * 0.5f, q);
}

PhysicsQueries::PhysicsQueries()
    : m_RaycastTouches(kTouchBufferSize), m_SweepTouches(kTouchBufferSize), m_OverlapTouches(kTouchBufferSize)
{
    // The touch vectors above are created with real elements for the kit to write into, whereas
    // these lists only reserve room: they start empty and may grow beyond it.
    m_Hits.reserve(kTouchBufferSize);
    m_Colliders.reserve(kTouchBufferSize);
}

// ---- Rays -----------------------------------------------------------------------------------

bool PhysicsQueries::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask, int triggerInteraction)
{
    ProfilerAutoSample sample(&gRaycastMarker);
    QueryFilter filter(kKitQueryHitBlock, layerMask, triggerInteraction);
    // A blocking hit has its own place in the buffer, so no touch storage is needed.
    KitHitBuffer buffer(nullptr, 0);
    PhysicsKit& kit = GetDynamicsSDK();
    kit.SceneRaycast(GetDynamicsScene(), ray.m_Origin, ray.m_Direction, FiniteDistance(maxDistance), buffer, kRayHitFlags, kNoFilterData,
                     kBlockQuery, &filter);
    // The caller's hit is written only on success and keeps its old contents on a miss.
    if (!buffer.hasBlock || buffer.block.shape == nullptr)
        return false;
    hit = ConvertHit(buffer.block, true);
    return true;
}

bool PhysicsQueries::RaycastTest(const Ray& ray, float maxDistance, uint32_t layerMask, int triggerInteraction)
{
    // Only the existence of a hit is asked for, so the kit's return value is the answer, and no
    // hit is converted.
    ProfilerAutoSample sample(&gRaycastMarker);
    QueryFilter filter(kKitQueryHitBlock, layerMask, triggerInteraction);
    KitHitBuffer buffer(nullptr, 0);
    return GetDynamicsSDK().SceneRaycast(GetDynamicsScene(), ray.m_Origin, ray.m_Direction, FiniteDistance(maxDistance), buffer, 0,
                                         kNoFilterData, kAnyHitQuery, &filter);
}

const std::vector<RaycastHit>& PhysicsQueries::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, int triggerInteraction)
{
    ProfilerAutoSample sample(&gRaycastAllMarker);
    // The list is shared with the other list-returning casts and sweeps, so this discards their
    // last result but keeps the memory.
    m_Hits.clear();
    // As touches, the hits don't cut the ray short, so shapes behind the first one are found too.
    // They are listed in the order the kit delivers them, without sorting by distance.
    QueryFilter filter(kKitQueryHitTouch, layerMask, triggerInteraction);
    auto buffer = MakeTouchBuffer(m_RaycastTouches, [this](const KitQueryHit& hit) {
        m_Hits.push_back(ConvertHit(hit, true));
        return true;
    });
    GetDynamicsSDK().SceneRaycast(GetDynamicsScene(), ray.m_Origin, ray.m_Direction, FiniteDistance(maxDistance), buffer, kRayHitFlags,
                                  kNoFilterData, kBlockQuery, &filter);
    return m_Hits;
}

int PhysicsQueries::RaycastNonAlloc(const Ray& ray, RaycastHit* hits, int capacity, float maxDistance, uint32_t layerMask,
                                    int triggerInteraction)
{
    ProfilerAutoSample sample(&gRaycastNonAllocMarker);
    // Nothing can be stored, so the scene isn't searched at all.
    if (capacity <= 0 || hits == nullptr)
        return 0;
    int written = 0;
    QueryFilter filter(kKitQueryHitTouch, layerMask, triggerInteraction);
    auto buffer = MakeTouchBuffer(m_RaycastTouches, [&](const KitQueryHit& hit) {
        // The refusal comes with the first hit that doesn't fit: with a capacity of 2, the third
        // one stops the query. The hits kept are the first delivered, which need not be the
        // nearest.
        if (written >= capacity)
            return false;
        hits[written++] = ConvertHit(hit, true);
        return true;
    });
    GetDynamicsSDK().SceneRaycast(GetDynamicsScene(), ray.m_Origin, ray.m_Direction, FiniteDistance(maxDistance), buffer, kRayHitFlags,
                                  kNoFilterData, kBlockQuery, &filter);
    return written;
}

// ---- Casts ----------------------------------------------------------------------------------

bool PhysicsQueries::Cast(const KitGeometry& geometry, const KitPose& pose, const Vector3f& direction, float maxDistance, RaycastHit& hit,
                          uint32_t layerMask, int triggerInteraction, const KitActor* ignored)
{
    // Shared by the capsule and box casts and by the body sweep, which passes its own actor as
    // ignored so that it doesn't hit itself. The block query's post-filter drops shapes that
    // overlap the start.
    QueryFilter filter(kKitQueryHitBlock, layerMask, triggerInteraction, ignored);
    KitHitBuffer buffer(nullptr, 0);
    GetDynamicsSDK().SceneSweep(GetDynamicsScene(), geometry, pose, direction, maxDistance, buffer, kRayHitFlags, kNoFilterData,
                                kBlockQuery, &filter, 0.0f);
    if (!buffer.hasBlock || buffer.block.shape == nullptr)
        return false;
    hit = ConvertSweepHit(buffer.block);
    return true;
}

template<class Collect>
void PhysicsQueries::CastTouches(const KitGeometry& geometry, const KitPose& pose, const Vector3f& direction, float maxDistance,
                                 uint32_t layerMask, int triggerInteraction, Collect collect)
{
    // Shared by the collecting capsule and box casts. Unlike the single cast, it keeps shapes that
    // already overlap the start; ConvertSweepHit gives these the zero point.
    QueryFilter filter(kKitQueryHitTouch, layerMask, triggerInteraction);
    auto buffer = MakeTouchBuffer(m_SweepTouches, collect);
    GetDynamicsSDK().SceneSweep(GetDynamicsScene(), geometry, pose, direction, maxDistance, buffer, kTouchCastHitFlags, kNoFilterData,
                                kTouchCastQuery, &filter, 0.0f);
}

bool PhysicsQueries::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction, float maxDistance,
                                 RaycastHit& hit, uint32_t layerMask, int triggerInteraction)
{
    ProfilerAutoSample sample(&gCapsuleCastMarker);
    // The geometry carries only size and the pose only placement, so both must be derived from the
    // same two points.
    return Cast(CapsuleGeometry(point1, point2, radius), CapsuleQueryPose(point1, point2), direction, maxDistance, hit, layerMask,
                triggerInteraction, nullptr);
}

const std::vector<RaycastHit>& PhysicsQueries::CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius,
                                                              const Vector3f& direction, float maxDistance, uint32_t layerMask,
                                                              int triggerInteraction)
{
    ProfilerAutoSample sample(&gCapsuleCastAllMarker);
    m_Hits.clear();
    CastTouches(CapsuleGeometry(point1, point2, radius), CapsuleQueryPose(point1, point2), direction, maxDistance, layerMask,
                triggerInteraction, [this](const KitQueryHit& hit) {
                    // Touches arrive while the sweep runs, and each is converted at once because
                    // the kit's batch storage is reused.
                    m_Hits.push_back(ConvertSweepHit(hit));
                    return true;
                });
    return m_Hits;
}

int PhysicsQueries::CapsuleCastNonAlloc(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                                        RaycastHit* hits, int capacity, float maxDistance, uint32_t layerMask, int triggerInteraction)
{
    ProfilerAutoSample sample(&gCapsuleCastNonAllocMarker);
    // Returning early also means that the writer is never given a null array.
    if (capacity <= 0 || hits == nullptr)
        return 0;
    int written = 0;
    CastTouches(CapsuleGeometry(point1, point2, radius), CapsuleQueryPose(point1, point2), direction, maxDistance, layerMask,
                triggerInteraction, ArrayWriter{hits, capacity, &written});
    return written;
}

bool PhysicsQueries::BoxCast(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& direction, const Quaternionf& orientation,
                             float maxDistance, RaycastHit& hit, uint32_t layerMask, int triggerInteraction)
{
    ProfilerAutoSample sample(&gBoxCastMarker);
    // A box needs no derived pose: its centre and orientation are used as given, and the extents
    // are half sizes, so (1, 1, 1) is a cube with edges of length 2.
    return Cast(KitGeometry::Box(halfExtents), PoseAt(centre, orientation), direction, maxDistance, hit, layerMask, triggerInteraction,
                nullptr);
}

const std::vector<RaycastHit>& PhysicsQueries::BoxCastAll(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& direction,
                                                          const Quaternionf& orientation, float maxDistance, uint32_t layerMask,
                                                          int triggerInteraction)
{
    ProfilerAutoSample sample(&gBoxCastAllMarker);
    m_Hits.clear();
    CastTouches(KitGeometry::Box(halfExtents), PoseAt(centre, orientation), direction, maxDistance, layerMask, triggerInteraction,
                [this](const KitQueryHit& hit) {
                    m_Hits.push_back(ConvertSweepHit(hit));
                    return true;
                });
    return m_Hits;
}

int PhysicsQueries::BoxCastNonAlloc(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& direction, RaycastHit* hits,
                                    int capacity, const Quaternionf& orientation, float maxDistance, uint32_t layerMask,
                                    int triggerInteraction)
{
    ProfilerAutoSample sample(&gBoxCastNonAllocMarker);
    if (capacity <= 0 || hits == nullptr)
        return 0;
    int written = 0;
    // The count comes back through the pointer, which stays valid because the sweep is finished
    // before this method returns.
    CastTouches(KitGeometry::Box(halfExtents), PoseAt(centre, orientation), direction, maxDistance, layerMask, triggerInteraction,
                ArrayWriter{hits, capacity, &written});
    return written;
}

// ---- Checks and overlaps --------------------------------------------------------------------

bool PhysicsQueries::Check(const KitGeometry& geometry, const KitPose& pose, uint32_t layerMask, int triggerInteraction)
{
    // The buffer has no touch storage and its contents aren't read; the kit's return value alone
    // answers whether an accepted shape overlaps.
    QueryFilter filter(kKitQueryHitBlock, layerMask, triggerInteraction);
    KitHitBuffer buffer(nullptr, 0);
    return GetDynamicsSDK().SceneOverlap(GetDynamicsScene(), geometry, pose, buffer, kNoFilterData, kCheckQuery, &filter);
}

template<class Collect>
void PhysicsQueries::OverlapTouches(const KitGeometry& geometry, const KitPose& pose, uint32_t layerMask, int triggerInteraction,
                                    Collect collect)
{
    // Feeds each overlapping shape to the collector. The query leaves out the post-filter, whose
    // distance test has no meaning for an overlap, since nothing travels.
    QueryFilter filter(kKitQueryHitTouch, layerMask, triggerInteraction);
    auto buffer = MakeTouchBuffer(m_OverlapTouches, collect);
    GetDynamicsSDK().SceneOverlap(GetDynamicsScene(), geometry, pose, buffer, kNoFilterData, kTouchCastQuery, &filter);
}

bool PhysicsQueries::CheckSphere(const Vector3f& centre, float radius, uint32_t layerMask, int triggerInteraction)
{
    ProfilerAutoSample sample(&gCheckSphereMarker);
    // A sphere looks the same in every orientation, so the default identity rotation is enough.
    return Check(KitGeometry::Sphere(radius), PoseAt(centre), layerMask, triggerInteraction);
}

bool PhysicsQueries::CheckCapsule(const Vector3f& point1, const Vector3f& point2, float radius, uint32_t layerMask, int triggerInteraction)
{
    ProfilerAutoSample sample(&gCheckCapsuleMarker);
    return Check(CapsuleGeometry(point1, point2, radius), CapsuleQueryPose(point1, point2), layerMask, triggerInteraction);
}

bool PhysicsQueries::CheckBox(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& orientation, uint32_t layerMask,
                              int triggerInteraction)
{
    ProfilerAutoSample sample(&gCheckBoxMarker);
    return Check(KitGeometry::Box(halfExtents), PoseAt(centre, orientation), layerMask, triggerInteraction);
}

const std::vector<Collider*>& PhysicsQueries::OverlapSphere(const Vector3f& centre, float radius, uint32_t layerMask, int triggerInteraction)
{
    ProfilerAutoSample sample(&gOverlapSphereMarker);
    // OverlapBox fills the same list, so either call invalidates what the other returned.
    m_Colliders.clear();
    OverlapTouches(KitGeometry::Sphere(radius), PoseAt(centre), layerMask, triggerInteraction, [this](const KitQueryHit& hit) {
        // One entry is added per shape, taken from the shape's user data, with no check for
        // duplicates.
        m_Colliders.push_back(static_cast<Collider*>(GetDynamicsSDK().GetShapeUserData(*hit.shape)));
        return true;
    });
    return m_Colliders;
}

int PhysicsQueries::OverlapSphereNonAlloc(const Vector3f& centre, float radius, Collider** colliders, int capacity, uint32_t layerMask,
                                          int triggerInteraction)
{
    ProfilerAutoSample sample(&gOverlapSphereNonAllocMarker);
    int written = 0;
    OverlapTouches(KitGeometry::Sphere(radius), PoseAt(centre), layerMask, triggerInteraction, [&](const KitQueryHit& hit) {
        // The capacity and the array are tested for each touch rather than beforehand: a null
        // array or a capacity of 0 refuses the first touch, and the result is 0.
        if (written >= capacity || colliders == nullptr)
            return false;
        colliders[written++] = static_cast<Collider*>(GetDynamicsSDK().GetShapeUserData(*hit.shape));
        return true;
    });
    return written;
}

const std::vector<Collider*>& PhysicsQueries::OverlapBox(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& orientation,
                                                         uint32_t layerMask, int triggerInteraction)
{
    ProfilerAutoSample sample(&gOverlapBoxMarker);
    m_Colliders.clear();
    OverlapTouches(KitGeometry::Box(halfExtents), PoseAt(centre, orientation), layerMask, triggerInteraction, [this](const KitQueryHit& hit) {
        m_Colliders.push_back(static_cast<Collider*>(GetDynamicsSDK().GetShapeUserData(*hit.shape)));
        return true;
    });
    return m_Colliders;
}

int PhysicsQueries::OverlapBoxNonAlloc(const Vector3f& centre, const Vector3f& halfExtents, Collider** colliders, int capacity,
                                       const Quaternionf& orientation, uint32_t layerMask, int triggerInteraction)
{
    ProfilerAutoSample sample(&gOverlapBoxNonAllocMarker);
    int written = 0;
    OverlapTouches(KitGeometry::Box(halfExtents), PoseAt(centre, orientation), layerMask, triggerInteraction, [&](const KitQueryHit& hit) {
        if (written >= capacity || colliders == nullptr)
            return false;
        colliders[written++] = static_cast<Collider*>(GetDynamicsSDK().GetShapeUserData(*hit.shape));
        return true;
    });
    return written;
}

// ---- Sweeps of a body -----------------------------------------------------------------------

namespace
{
// Each shape of the body with its world pose.
template<class Visit>
void ForEachBodyShape(KitActor& body, Visit visit)
{
    const PhysicsKit& kit = GetDynamicsSDK();
    const int count = kit.GetShapeCount(body);
    // The vector must have its full size before the kit fills it; a negative count is treated as
    // none.
    std::vector<KitShape*> shapes(size_t(std::max(count, 0)));
    kit.GetShapes(body, shapes.data(), count, 0);
    const KitPose actorPose = kit.GetGlobalPose(body);
    for (KitShape* shape : shapes)
    {
        // Shapes that don't take part in scene queries don't sweep either. The local pose is
        // relative to the actor, so it is composed with the actor's pose to place the shape in the
        // world.
        if ((kit.GetShapeFlags(*shape) & kKitShapeSceneQuery) != 0)
            visit(kit.GetGeometry(*shape), ComposeKitPoses(actorPose, kit.GetLocalPose(*shape)));
    }
}
}

bool PhysicsQueries::SweepTest(KitActor& body, const Vector3f& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                               int triggerInteraction)
{
    const float distance = FiniteDistance(maxDistance);
    bool found = false;
    // Each shape is swept by itself and the nearest hit of them all wins. Shapes that hit at 3, 2
    // and 2 give the second one's hit, as a tie keeps the earlier. If none hits, the caller's hit
    // stays untouched.
    ForEachBodyShape(body, [&](const KitGeometry& geometry, const KitPose& pose) {
        RaycastHit shapeHit;
        if (Cast(geometry, pose, direction, distance, shapeHit, layerMask, triggerInteraction, &body) &&
            (!found || shapeHit.distance < hit.distance))
        {
            hit = shapeHit;
            found = true;
        }
    });
    return found;
}

const std::vector<RaycastHit>& PhysicsQueries::SweepTestAll(KitActor& body, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                                                            int triggerInteraction)
{
    m_Hits.clear();
    const float distance = FiniteDistance(maxDistance);
    // One filter serves all the shapes and leaves out the body itself, which its own shapes would
    // otherwise run into.
    QueryFilter filter(kKitQueryHitTouch, layerMask, triggerInteraction, &body);
    ForEachBodyShape(body, [&](const KitGeometry& geometry, const KitPose& pose) {
        // The buffer is made anew for each shape, but the hits gather in one list. A collider
        // reached by two of the body's shapes is therefore listed twice, and the list is not
        // sorted by distance across shapes.
        auto buffer = MakeTouchBuffer(m_SweepTouches, [this](const KitQueryHit& hit) {
            m_Hits.push_back(ConvertSweepHit(hit));
            return true;
        });
        GetDynamicsSDK().SceneSweep(GetDynamicsScene(), geometry, pose, direction, distance, buffer, kRayHitFlags, kNoFilterData,
                                    kBlockQuery, &filter, 0.0f);
    });
    return m_Hits;
}

// ---- Batches --------------------------------------------------------------------------------

namespace
{
// The candidate search of a batch: the kit reports nothing, the filter keeps the shapes.
class CandidateFilter : public KitQueryFilter
{
public:
    // The maximum must not be negative, since it becomes an unsigned size; BatchIntersect returns
    // before this for values of 0 or less.
    CandidateFilter(uint32_t layerMask, int triggerInteraction, int maxCandidates)
        : m_Rules(kKitQueryHitTouch, layerMask, triggerInteraction), m_Max(size_t(maxCandidates))
    {
    }
    KitQueryHitType PreFilter(const KitFilterData&, const KitShape& shape, const KitActor& actor) override
    {
        KitShape* candidate = const_cast<KitShape*>(&shape);
        // Height fields are kept apart, without a limit or the acceptance rules, so that a crowd
        // of other shapes can't push them out. The other shapes must pass the rules and stop being
        // collected at the maximum.
        if (GetDynamicsSDK().GetGeometry(shape).type == kKitGeometryHeightField)
            heightFields.push_back(candidate);
        else if (others.size() < m_Max && m_Rules.Accepts(shape, actor))
            others.push_back(candidate);
        // Refusing every shape keeps the kit from doing hit work or needing storage; the search is
        // used only for the shapes it visits.
        return kKitQueryHitNone;
    }
    KitQueryHitType PostFilter(const KitFilterData&, const KitQueryHit&) override { return kKitQueryHitNone; }

    std::vector<KitShape*> heightFields;
    std::vector<KitShape*> others;

private:
    QueryFilter m_Rules;
    size_t m_Max;
};

AABB ShapeWorldBox(const KitShape& shape)
{
    const PhysicsKit& kit = GetDynamicsSDK();
    const KitPose pose = ComposeKitPoses(kit.GetGlobalPose(*kit.GetShapeActor(shape)), kit.GetLocalPose(shape));
    const KitBounds bounds = kit.GetWorldBounds(kit.GetGeometry(shape), pose, 1.0f);
    // The small margin gives flat shapes some thickness: a level plane with equal minimum and
    // maximum y gets a half height of 0.00001 instead of 0, so the box tests don't hang on exact
    // equality.
    return AABB((bounds.min + bounds.max) * 0.5f, (bounds.max - bounds.min) * 0.5f + Vector3f(0.00001f, 0.00001f, 0.00001f));
}
}

// Finds the nearest hit of each segment and returns how many results were written. The result
// array needs room for one entry per ray. Segments without a hit leave no gap, so the ray index
// ties each entry to its ray: if the second of three misses, two entries are written, with indices
// 0 and 2.
int PhysicsQueries::BatchIntersect(const BatchedRaycast* rays, size_t rayCount, BatchedRaycastResult* results, uint32_t layerMask,
                                   bool includeDynamic, int maxCandidates, int triggerInteraction, bool acceptAnyDistance)
{
    if (maxCandidates <= 0 || rayCount == 0)
        return 0;
    PhysicsKit& kit = GetDynamicsSDK();
    // One box around all the segments allows a single scene search for the whole batch. Segments
    // far apart make it large, and it then gathers more candidates that they may not need.
    MinMaxAABB batch;
    for (size_t i = 0; i < rayCount; ++i)
    {
        batch.Encapsulate(rays[i].start);
        batch.Encapsulate(rays[i].end);
    }
    const Vector3f grow(0.00001f, 0.00001f, 0.00001f);
    const Vector3f centre = (batch.m_Min + batch.m_Max) * 0.5f;
    const Vector3f extent = (batch.m_Max - batch.m_Min) * 0.5f + grow;
    CandidateFilter collecting(layerMask, triggerInteraction, maxCandidates);
    KitHitBuffer nothing(nullptr, 0);
    const uint32_t flags = kKitQueryStatic | (includeDynamic ? uint32_t(kKitQueryDynamic) : 0u) | kKitQueryPreFilter;
    kit.SceneOverlap(GetDynamicsScene(), KitGeometry::Box(extent), PoseAt(centre), nothing, kNoFilterData, flags, &collecting);

    // The height fields always stay: they take the last counted places, first one last; never
    // more of them than there are places.
    std::vector<KitShape*> candidates = collecting.others;
    // With 3 other shapes, 2 height fields and a maximum of 4, the count is 4: the fields take
    // places 3 and 2, and the third other shape gives way. Every place that the resize leaves null
    // is overwritten by a field, so no null remains.
    const size_t count = std::min(collecting.others.size() + collecting.heightFields.size(), size_t(maxCandidates));
    candidates.resize(count);
    const size_t fields = std::min(collecting.heightFields.size(), count);
    for (size_t i = 0; i < fields; ++i)
        candidates[count - 1 - i] = collecting.heightFields[i];
    if (candidates.empty())
        return 0;
    std::vector<AABB> boxes;
    boxes.reserve(candidates.size());
    for (KitShape* shape : candidates)
        boxes.push_back(ShapeWorldBox(*shape));

    int written = 0;
    const uint32_t hitFlags = acceptAnyDistance ? (kKitHitPosition | kKitHitNormal) : (kKitHitPosition | kKitHitNormal | kKitHitDistance);
    // Kit distances must exceed this value. Normally that drops hits at distance 0; with
    // acceptAnyDistance the bound is below 0, and those count as well.
    const float nearest = acceptAnyDistance ? -1.0f : 0.0f;
    for (size_t i = 0; i < rayCount; ++i)
    {
        const BatchedRaycast& ray = rays[i];
        // A quick test against all the boxes spares segments that miss everything the work below.
        if (!IRaycast::IntersectAny(ray, boxes.data(), int(boxes.size())))
            continue;
        const Vector3f segment = ray.end - ray.start;
        const float length = Magnitude(segment);
        // A segment this short has no dependable direction, and dividing by a length of 0 would
        // give NaN.
        if (length <= 0.000001f)
            continue;
        const Vector3f direction = segment / length;
        // A segment from (0, 0, 0) to (4, 0, -2) gets the centre (2, 0, -1) and half sizes of (2,
        // 0, 1) plus the margin; Abs keeps them positive whichever way the segment runs.
        const AABB rayBox((ray.start + ray.end) * 0.5f, Abs(segment) * 0.5f + grow);
        bool found = false;
        float best = std::numeric_limits<float>::infinity();
        BatchedRaycastResult result;
        for (size_t c = 0; c < candidates.size(); ++c)
        {
            if (!IntersectAABBAABBInclusive(rayBox, boxes[c]))
                continue;
            KitShape& shape = *candidates[c];
            // The pose is composed in the same way as for the candidate's box, so the box test and
            // the exact test agree on where the shape is.
            const KitPose pose = ComposeKitPoses(kit.GetGlobalPose(*kit.GetShapeActor(shape)), kit.GetLocalPose(shape));
            KitRaycastHit hit;
            if (kit.Raycast(ray.start, direction, length, kit.GetGeometry(shape), pose, hitFlags, 1, &hit, false) == 0 ||
                !(hit.distance > nearest))
                continue;
            const Collider* collider = static_cast<const Collider*>(kit.GetShapeUserData(shape));
            // Candidates are ranked by the squared distance to the hit point, because the kit
            // isn't asked for a distance when any is accepted. Squares order the same way and save
            // the root.
            const float squared = SqrMagnitude(hit.position - ray.start);
            // Of equally near hits the earlier candidate stays. Triggers are passed over here
            // whatever the trigger setting let into the list, and a shape without a collider has
            // no ID to report.
            if (!(squared < best) || collider == nullptr || collider->GetIsTrigger())
                continue;
            best = squared;
            found = true;
            result.rayIndex = int(i);
            result.point = hit.position;
            result.normal = hit.normal;
            result.colliderInstanceID = collider->GetInstanceID();
            const Rigidbody* body = collider->GetRigidbody();
            // A collider without a body reports its own ID in place of the body's.
            result.bodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
        }
        if (found)
            results[written++] = result;
    }
    return written;
}

// ---- Hit helpers ----------------------------------------------------------------------------

Vector2f CalculateRaycastTexCoord(const Collider* collider, const Vector2f& barycentric, const Vector3f& point, int triangle, int channel)
{
    // The collider works out the coordinate itself; a hit without one gets (0, 0), which can't be
    // told from a real coordinate of that value.
    return collider != nullptr ? collider->GetHitTextureCoordinate(barycentric, point, triangle, channel) : Vector2f(0.0f, 0.0f);
}

Object* RaycastHitObject(const RaycastHit& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    // The body comes first, so a hit on any collider of a compound body leads to the one object
    // that moves it.
    if (Rigidbody* body = hit.collider->GetRigidbody())
        return &body->GetGameObject();
    return &hit.collider->GetGameObject();
}
