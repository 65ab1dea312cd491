/*
 * Finds at most one surface for each particle from a given index on, and bounces, ages or kills
 * the particle there. Update allocates one record per particle, lets TestPlanes or TestWorld fill
 * them and passes them to Respond, which works by the same indices. Plane collisions need
 * state.collisionPlanes filled by PreparePlanes and then moved into simulation space by
 * TransformPlanesToLocal before Update runs. The runtime state also carries the ray budget and
 * start index from call to call, so that at the cached qualities successive updates query
 * different particles and m_Cache answers for the rest.
 */
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/VectorRotation.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Lifts the contact point of a world collision off the surface along the normal, so that the
// particle is not put exactly on it.
const float kContactOffset = 0.00001f;
// Motion along the normal no larger than this counts as parallel to the surface, which keeps the
// division in Respond away from 0.
const float kParallelMotion = 1e-12f;

const ProfilerInformation gCollisionMarker("ParticleSystem.UpdateCollisions", kProfilerParticles);

// A plane (n, d) with n normalised robustly and d scaled to match.
Vector4f MakePlane(const Vector3f& normal, float distance)
{
    float invLength = 0.0f;
    const Vector3f n = NormalizeRobust(normal, invLength);
    // Both parts get the same scale, so the plane stays where it was: normal (0, 2, 0) with
    // distance -6 becomes (0, 1, 0) with -3, still y = 3.
    return Vector4f(n.x, n.y, n.z, distance * invLength);
}

Vector3f NormalOf(const Vector4f& plane)
{
    return Vector3f(plane.x, plane.y, plane.z);
}

// The direction of travel of a moving particle, zero for one at rest.
Vector3f DirectionOf(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
}

// The collision found for one particle in this pass.
struct CollisionModule::Record
{
    // Meaningful only when Collides() is true, since SetNone leaves it as it was.
    Vector3f normal;
    // The plane's offset and not a length travelled: points x on the surface satisfy Dot(normal,
    // x) + distance = 0.
    float    distance;              // FLT_MAX: no collision
    int32_t  colliderInstanceID;    // 0 for planes, -1 for none
    int32_t  bodyInstanceID;
    bool     exact;                 // from a query of this frame rather than the cache

    bool Collides() const { return distance != FLT_MAX; }
    void SetNone(bool fromQuery)
    {
        distance = FLT_MAX;
        colliderInstanceID = -1;
        bodyInstanceID = -1;
        exact = fromQuery;
    }
};

CollisionModule::CollisionModule()
    : ParticleModule(false), m_Type(kCollisionPlanes), m_CollisionMode(kCollision3D), m_MinKillSpeed(0.0f), m_RadiusScale(1.0f),
      m_CollidesWith(0xFFFFFFFFu), m_MaxCollisionShapes(256), m_Quality(kCollisionQualityHigh), m_VoxelSize(0.5f), m_CollisionMessages(false),
      m_CollidesWithDynamic(true), m_InteriorCollisions(true), m_Random(0)
{
    // With these defaults a particle bounces off at full speed and loses no lifetime.
    m_Dampen.scalar = 0.0f;
    m_Bounce.scalar = 1.0f;
    m_EnergyLoss.scalar = 0.0f;
    m_Dampen.BuildPolynomialForms();
    m_Bounce.BuildPolynomialForms();
    m_EnergyLoss.BuildPolynomialForms();
}

void CollisionModule::ResetSeed(const ParticleMainSettings& settings)
{
    // A seed of 0 asks for a fresh automatic one; any other value makes the draws in Respond
    // repeatable.
    m_Random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : GetNextAutoRandomSeed());
}

void CollisionModule::CheckConsistency()
{
    m_Dampen.scalar = std::clamp(m_Dampen.scalar, 0.0f, 1.0f);
    // Bounce may exceed 1, and at 2 it doubles the speed along the normal. The other two are
    // fractions: a dampen above 1 would turn 1 - dampen negative and flip the reflected motion.
    m_Bounce.scalar = std::clamp(m_Bounce.scalar, 0.0f, 2.0f);
    m_EnergyLoss.scalar = std::clamp(m_EnergyLoss.scalar, 0.0f, 1.0f);
    m_Dampen.BuildPolynomialForms();
    m_Bounce.BuildPolynomialForms();
    m_EnergyLoss.BuildPolynomialForms();
    m_RadiusScale = std::max(m_RadiusScale, 0.01f);
}

void CollisionModule::PreparePlanes(ParticleRuntimeState& state) const
{
    state.collisionPlanes.clear();
    for (const PPtr<Transform>& reference : m_Planes)
    {
        const Transform* plane = reference;
        // References that resolve to nothing are skipped, so an index into collisionPlanes need
        // not match one into m_Planes.
        if (plane == nullptr)
            continue;
        // The plane faces along the transform's up axis and passes through its position: unrotated
        // at height 2 it is (0, 1, 0, -2).
        const Vector3f n = RotateVectorByQuat(plane->GetRotation(), Vector3f(0.0f, 1.0f, 0.0f));
        state.collisionPlanes.push_back(MakePlane(n, -Dot(n, plane->GetPosition())));
    }
}

void CollisionModule::TransformPlanesToLocal(const ParticleMainSettings& settings, ParticleRuntimeState& state)
{
    // Without moveWithTransform the particles live in world space, where the planes already are.
    // Otherwise this must run just once after each PreparePlanes, as it converts the planes in
    // place.
    if (!settings.moveWithTransform)
        return;
    const Matrix4x4f& w = state.worldToLocal;
    for (Vector4f& plane : state.collisionPlanes)
    {
        const Vector3f n = NormalOf(plane);
        const Vector3f normal = w.MultiplyVector3(n);
        // n * -plane.w is a point on the plane. The plane is rebuilt from that point and the
        // normal: y = 2 under a scale of 0.5 gives normal (0, 0.5, 0), point (0, 1, 0) and
        // distance -0.5, which MakePlane turns into (0, 1, 0, -1).
        const Vector3f point = w.MultiplyPoint3(n * -plane.w);
        plane = MakePlane(normal, -Dot(normal, point));
    }
}

void CollisionModule::FreePlanes(ParticleRuntimeState& state)
{
    // The swap hands the storage to the local array, which releases it on return.
    dynamic_array<Vector4f> empty(kMemTempAlloc);
    state.collisionPlanes.swap(empty);
}

size_t CollisionModule::TestPlanes(const ParticleRuntimeState& state, const ParticleArrays& particles, size_t first, Record* records) const
{
    size_t found = 0;
    const size_t count = particles.GetParticleCount();
    for (size_t i = first; i < count; ++i)
    {
        Record& record = records[i];
        record.SetNone(false);
        const float r = particles.size[i] * 0.5f * m_RadiusScale;
        for (const Vector4f& plane : state.collisionPlanes)
        {
            const Vector3f n = NormalOf(plane);
            // This is a signed distance, so a particle anywhere behind the plane counts as well as
            // one that touches it. With radius 0.5 over y = 0, height 0.4 is recorded and 0.6 is
            // not. The first matching plane in list order wins.
            if (Dot(n, particles.position[i]) + plane.w > r)
                continue;
            record.normal = n;
            record.distance = plane.w;
            // Respond raises no event for collider 0, so planes never produce one.
            record.colliderInstanceID = 0;
            record.bodyInstanceID = 0;
            ++found;
            break;
        }
    }
    return found;
}

size_t CollisionModule::TestWorld(const ParticleMainSettings& settings, const ParticleRuntimeState& state, const ParticleArrays& particles,
                                  size_t first, size_t start, float dt, Record* records, size_t& queried)
{
    queried = 0;
    IRaycast* raycast = m_CollisionMode == kCollision3D ? GetRaycastInterface() : nullptr;
    IPhysics2D* physics2D = m_CollisionMode == kCollision2D ? GetIPhysics2D() : nullptr;
    // The records are still uninitialised here; returning 0 is what makes Update stop before
    // Respond reads them.
    if (raycast == nullptr && physics2D == nullptr)
        return 0;
    const size_t count = particles.GetParticleCount();
    VoxelPlaneCache* cache = m_Quality > kCollisionQualityHigh ? &m_Cache : nullptr;
    const size_t queryFrom = cache != nullptr ? start : first;
    // With the cache only a window of particles is queried: of 100, with start 40 and budget 25,
    // those from 40 to 64. Without it every particle from first on gets a ray, whatever the
    // budget.
    const size_t queryTo = cache != nullptr ? std::min(count, start + size_t(std::max(state.raycastBudget, 0))) : count;
    const bool local = settings.moveWithTransform;
    const float rayLength = 4.0f * m_VoxelSize;

    dynamic_array<BatchedRaycast> rays(kMemTempAlloc);
    rays.reserve(queryTo > queryFrom ? queryTo - queryFrom : 0);
    for (size_t i = queryFrom; i < queryTo; ++i)
    {
        const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        BatchedRaycast ray;
        ray.index = int(i);
        ray.end = particles.position[i];
        // The position has already been advanced, so the step's start is found by going back along
        // the velocity.
        ray.start = ray.end - v * dt;
        ray.radius = particles.size[i] * 0.5f * m_RadiusScale;
        if (cache != nullptr)
            ray.end = ray.start + DirectionOf(v) * rayLength;
        if (local)
        {
            // The queries run in world space.
            ray.start = state.localToWorld.MultiplyPoint3(ray.start);
            ray.end = state.localToWorld.MultiplyPoint3(ray.end);
        }
        rays.push_back(ray);
        // The results hold only hits, so each queried record starts as a miss. It is exact only
        // without the cache: the longer ray may hit something this step does not reach, and
        // Respond has to check that.
        records[i].SetNone(cache == nullptr);
    }
    queried = rays.size();

    dynamic_array<BatchedRaycastResult> hits(kMemTempAlloc);
    if (!rays.empty())
    {
        if (raycast != nullptr)
        {
            raycast->BatchIntersect(rays, hits, m_CollidesWith.m_Bits, m_CollidesWithDynamic, m_MaxCollisionShapes, 0, m_InteriorCollisions);
        }
        else
        {
            // Every ray may hit: the last writable record is the batch's last.
            hits.resize_uninitialized(rays.size());
            // The cast's return value becomes the number of results kept, with a negative one
            // treated as none.
            hits.resize_uninitialized(size_t(std::max(
                physics2D->BatchCircleCast(rays.data(), int(rays.size()), hits.data(), int(m_CollidesWith.m_Bits), int(rays.size()) - 1), 0)));
        }
    }
    size_t found = 0;
    for (const BatchedRaycastResult& hit : hits)
    {
        // The ray carried its particle's index, so hits need not come in ray order.
        const size_t i = size_t(hit.rayIndex);
        Record& record = records[i];
        const Vector3f point = local ? state.worldToLocal.MultiplyPoint3(hit.point) : hit.point;
        record.normal = local ? state.worldToLocal.MultiplyVector3(hit.normal) : hit.normal;
        record.distance = -Dot(record.normal, point);
        record.colliderInstanceID = hit.colliderInstanceID;
        record.bodyInstanceID = hit.bodyInstanceID;
        ++found;
        if (cache != nullptr)
        {
            const BatchedRaycast& ray = rays[i - queryFrom];
            const Vector4f plane(record.normal.x, record.normal.y, record.normal.z, record.distance);
            // The cache is keyed by world-space rays but stores the plane in simulation space; the
            // lookup below has to follow the same convention.
            cache->Insert(ray.start, ray.end - ray.start, plane, record.colliderInstanceID, record.bodyInstanceID, m_VoxelSize);
        }
    }
    if (cache == nullptr)
        return found + queried;

    for (size_t i = first; i < count; ++i)
    {
        // These already have this frame's answer, which a lookup would overwrite.
        if (i >= queryFrom && i < queryTo)
            continue;
        Record& record = records[i];
        record.SetNone(false);
        Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        Vector3f from = particles.position[i] - v * dt;
        if (local)
        {
            from = state.localToWorld.MultiplyPoint3(from);
            v = state.localToWorld.MultiplyVector3(v);
        }
        Vector4f plane;
        int collider = 0, body = 0;
        if (!cache->Lookup(from, v, m_VoxelSize, plane, collider, body))
            continue;
        record.normal = NormalOf(plane);
        record.distance = plane.w;
        record.colliderInstanceID = collider;
        record.bodyInstanceID = body;
        ++found;
    }
    // Every particle was either queried or looked up: the response pass runs.
    return found + queried + (count - first);
}

void CollisionModule::Respond(const ParticleMainSettings& settings, ParticleRuntimeState& state, ParticleArrays& particles, size_t first,
                              float dt, Record* records)
{
    // The live count, which shrinks with each kill; the arrays are cut to it only at the end.
    size_t count = particles.GetParticleCount();
    const float minKillSpeedSquared = m_MinKillSpeed * m_MinKillSpeed;
    const bool events = particles.usesCollisionEvents;
    for (size_t d = first; d < count;)
    {
        const Record& record = records[d];
        if (!record.Collides())
        {
            ++d;
            continue;
        }
        // Normal, velocity and position are copied before anything is written, because the event
        // below reports the velocity from before the bounce.
        const Vector3f n = record.normal;
        const Vector3f v = particles.velocity[d] + particles.animatedVelocity[d];
        const Vector3f p = particles.position[d];
        Vector3f c;
        if (m_Type == kCollisionWorld)
        {
            const Vector3f m = v * dt;
            const Vector3f s = p - m;
            const float P = Dot(n, m);
            // A cached plane must lie ahead within this step. An exact hit is taken as found, at
            // the step's start when the motion runs along the plane, unless the particle already
            // moves away from it: a swept circle that starts touching the collider it just
            // bounced off reports it again, and reflecting it then would turn it back inside.
            float t = std::fabs(P) > kParallelMotion ? -(Dot(n, s) + record.distance) / P : 0.0f;
            const bool leaving = P > kParallelMotion;
            if (record.exact ? leaving : !(P < 0.0f && t >= 0.0f && t <= 1.0f))
            {
                ++d;
                continue;
            }
            c = s + m * t + n * kContactOffset;
        }
        else
        {
            const float r = particles.size[d] * 0.5f * m_RadiusScale;
            const float e = Dot(n, p) + record.distance;
            const float nv = Dot(n, v);
            if (r < e || nv == 0.0f)
            {
                ++d;
                continue;
            }
            // Moves along the velocity to where the sphere just touches the plane. With radius
            // 0.5, height 0.3 and speed -2 along the normal, the time is 0.2 / -2 = -0.1, which
            // leads back to height 0.5.
            c = p + v * ((r - e) / nv);
        }
        // Each collision draws three numbers in this order, whatever the curve modes, so adding or
        // reordering draws would change every later result of the same seed.
        const float bounce = EvaluateMinMaxCurveAt(m_Bounce, 0.0f, m_Random.GetFloat());
        const float energyLoss = EvaluateMinMaxCurveAt(m_EnergyLoss, 0.0f, m_Random.GetFloat());
        const float dampen = EvaluateMinMaxCurveAt(m_Dampen, 0.0f, m_Random.GetFloat());
        const Vector3f o = p - c;
        const Vector3f reflectedOffset = (o - n * (2.0f * Dot(n, o))) * (1.0f - dampen);
        // The part of the motion beyond the contact is mirrored, dampened and then scaled along
        // the normal by bounce: 0.4 below the surface with dampen 0 and bounce 0.5 ends 0.2 above
        // it.
        particles.position[d] = c + reflectedOffset - n * (Dot(n, reflectedOffset) * (1.0f - bounce));
        const Vector3f w = (v - n * (2.0f * Dot(n, v))) * (1.0f - dampen);
        // The same steps for the velocity: -4 along the normal with dampen 0.25 becomes 3, and
        // bounce 0.5 leaves 1.5. v included the animated velocity, so that is taken off again.
        particles.velocity[d] = w - n * (Dot(n, w) * (1.0f - bounce)) - particles.animatedVelocity[d];
        // Runs after the bounce is stored and before the lifetime loss, so sub-emitters are
        // triggered with the new position and velocity.
        TriggerSubEmitters(SubModule::kCollision, settings, state, particles, d);
        // Lifetime is in percent, so an energy loss of 0.2 adds 20 points.
        particles.lifetimePercent[d] += energyLoss * 100.0f;
        if (events && record.colliderInstanceID != 0)
        {
            ParticleCollisionEvent event;
            event.intersection = settings.moveWithTransform ? state.localToWorld.MultiplyPoint3(c) : c;
            event.normal = settings.moveWithTransform ? state.localToWorld.MultiplyVector3(n) : n;
            event.velocity = settings.moveWithTransform ? state.localToWorld.MultiplyVector3(v) : v;
            event.colliderInstanceID = record.colliderInstanceID;
            event.bodyInstanceID = record.bodyInstanceID;
            particles.GetCollisionEvents().push_back(event);
        }
        if (particles.lifetimePercent[d] > 100.0f ||
            minKillSpeedSquared > SqrMagnitude(particles.velocity[d] + particles.animatedVelocity[d]))
        {
            // The last record moves into slot d to match the kill, which fills d with the last
            // particle. It must be copied before the kill lowers count, and d is not advanced so
            // that the moved particle gets its turn.
            records[d] = records[count - 1];
            KillParticleWithSubEmitters(settings, state, particles, d, count);
            continue;
        }
        ++d;
    }
    particles.Resize(count);
}

void CollisionModule::Update(const ParticleMainSettings& settings, ParticleRuntimeState& state, ParticleArrays& particles, size_t first,
                             float dt)
{
    const size_t count = particles.GetParticleCount();
    if (first >= count)
        return;
    ProfilerAutoSample sample(&gCollisionMarker);
    particles.SetUsesCollisionEvents(m_CollisionMessages);
    dynamic_array<Record> records(kMemTempAlloc);
    // Entries below first are never filled, so nothing may read them.
    records.resize_uninitialized(count);
    const size_t startIndex = size_t(std::max(state.collisionStartIndex, 0));
    // Continues where the previous call's window ended and goes back to first once that lies past
    // the last particle.
    const size_t start = startIndex < count ? std::max(startIndex, first) : first;
    size_t queried = 0;
    size_t found = 0;
    if (m_Type == kCollisionPlanes)
        found = TestPlanes(state, particles, first, records.data());
    else if (m_Type == kCollisionWorld)
        found = TestWorld(settings, state, particles, first, start, dt, records.data(), queried);
    // Must use the budget before the next line lowers it: start 40 with budget 25 makes the next
    // call begin at 65.
    state.collisionStartIndex = int32_t(start + size_t(std::max(state.raycastBudget, 0)));
    state.raycastBudget = std::max(state.raycastBudget - int32_t(queried), 0);
    if (found == 0)
        return;
    Respond(settings, state, particles, first, dt, records.data());
    if (particles.usesCollisionEvents)
    {
        dynamic_array<ParticleCollisionEvent>& events = particles.GetCollisionEvents();
        // Groups the events by body, and the stable sort keeps those of one body in the order they
        // were added.
        std::stable_sort(events.begin(), events.end(),
                         [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) { return a.bodyInstanceID < b.bodyInstanceID; });
    }
}
