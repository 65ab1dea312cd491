// The Bullet kit's scene queries. Rays are the world's rayTest, sweeps its convexSweepTest and
// overlaps its contactTest, each with a callback of ours: Bullet's object test is the candidate
// test (query flags, the shape's scene-query flag and the pre-filter; a body's shapes are told
// apart by the compound child that was hit), its result the place of the post-filter and of the
// block and touch bookkeeping. An overlap is a contact point at or inside the surface. Bullet
// reports no hit for a sweep that starts inside a shape; the shapes a sweep starts in are found
// first with an overlap at the start pose and reported as touches at distance 0 (the point zero,
// the normal against the direction). Rays and sweeps of unbounded length stop past the world's
// bounds.

#include "External/PhysX/BulletKitState.h"
#include "External/PhysX/PhysicsKitQueries.h"
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
const btCollisionObject* ObjectOfProxy(const btBroadphaseProxy* proxy)
{
    return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

bool IsDynamicObject(const btCollisionObject& object)
{
    if (object.getUserIndex() == kGhostObject)
        return static_cast<const BulletShape*>(object.getUserPointer())->actor->dynamic;
    const BulletActor* actor = static_cast<const BulletActor*>(object.getUserPointer());
    return actor != nullptr && actor->dynamic;
}

// A barycentric coordinate of a world point in a triangle of a mesh shape.
void MeshBarycentric(const BulletShape& shape, uint32_t triangle, const Vector3f& point, float& u, float& v)
{
    u = v = 0.0f;
    const KitGeometry& geometry = shape.geometry;
    if (geometry.type != kKitGeometryTriangleMesh || geometry.mesh == nullptr)
        return;
    const BulletMesh& mesh = Of(*geometry.mesh);
    if (size_t(triangle) * 3 + 2 >= mesh.indices.size())
        return;
    const btTransform world = ShapeWorldTransform(shape);
    const btVector3 local = world.inverse() * ToBullet(point);
    btVector3 corners[3];
    for (int i = 0; i < 3; ++i)
    {
        const size_t index = size_t(mesh.indices[size_t(triangle) * 3 + size_t(i)]) * 3;
        corners[i] = btVector3(mesh.points[index], mesh.points[index + 1], mesh.points[index + 2]) * ToBullet(geometry.meshScale);
    }
    const btVector3 e1 = corners[1] - corners[0], e2 = corners[2] - corners[0], d = local - corners[0];
    const btScalar d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), d1 = d.dot(e1), d2 = d.dot(e2);
    const btScalar denominator = d11 * d22 - d12 * d12;
    if (std::fabs(denominator) < 1e-20f)
        return;
    u = (d22 * d1 - d12 * d2) / denominator;
    v = (d11 * d2 - d12 * d1) / denominator;
}

// The candidate test of Bullet's objects over the shared bookkeeping; the pre-filter's answer is
// kept for the last shape asked about (Bullet tests an object, then reports its hits).
class QueryCollector
{
public:
    QueryCollector(KitHitBuffer& hits, const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter)
        : m_Collector(hits, data, queryFlags, filter)
    {
    }

    // The object test: whether any of its shapes may be hit.
    bool Candidate(const btCollisionObject& object) const
    {
        if (m_Collector.Stopped())
            return false;
        const uint32_t kind = IsDynamicObject(object) ? kKitQueryDynamic : kKitQueryStatic;
        if ((m_Collector.QueryFlags() & kind) == 0)
            return false;
        // An object of one shape is decided here, once; a body's shapes when they are hit.
        if (object.getUserIndex() == kGhostObject || !static_cast<const BulletActor*>(object.getUserPointer())->dynamic)
            return HitTypeOf(ShapeOfObject(&object, 0)) != kKitQueryHitNone;
        return true;
    }

    // The hit type of a candidate shape: none for a shape out of queries or refused by the filter.
    KitQueryHitType HitTypeOf(const BulletShape* shape) const
    {
        if (shape == nullptr || (shape->flags & kKitShapeSceneQuery) == 0)
            return kKitQueryHitNone;
        if (shape != m_LastShape)
        {
            BulletShape& mutableShape = const_cast<BulletShape&>(*shape);
            m_LastType = m_Collector.PreFilter(*HandleOf(mutableShape), *HandleOf(*mutableShape.actor));
            m_LastShape = shape;
        }
        return m_LastType;
    }

    // A hit found on a shape; false once the query must end.
    bool Add(const BulletShape& shape, KitQueryHit& hit)
    {
        const KitQueryHitType type = HitTypeOf(&shape);
        BulletShape& mutableShape = const_cast<BulletShape&>(shape);
        hit.shape = HandleOf(mutableShape);
        hit.actor = HandleOf(*mutableShape.actor);
        return m_Collector.Add(type, hit);
    }

    bool Finish()                                   { return m_Collector.Finish(); }
    bool Stopped() const                            { return m_Collector.Stopped(); }
    KitHitBuffer& Hits()                            { return m_Collector.Hits(); }

private:
    KitHitCollector m_Collector;
    mutable const BulletShape* m_LastShape = nullptr;
    mutable KitQueryHitType m_LastType = kKitQueryHitNone;
};

// The shape of a hit object; a body's by the compound child (Bullet's triangle index field of a
// compound child's hit, or the wrapper's index of a contact).
const BulletShape* HitShape(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info)
{
    int child = 0;
    if (info != nullptr && info->m_shapePart == -1)
        child = info->m_triangleIndex;
    return ShapeOfObject(object, child);
}

uint32_t HitFace(const BulletShape& shape, const btCollisionWorld::LocalShapeInfo* info)
{
    if (shape.geometry.type != kKitGeometryTriangleMesh || info == nullptr || info->m_triangleIndex < 0)
        return 0xFFFFFFFFu;
    return uint32_t(info->m_triangleIndex);
}

struct RayCollector : btCollisionWorld::RayResultCallback
{
    RayCollector(QueryCollector& collector, const Vector3f& origin, const Vector3f& direction, float length, uint32_t hitFlags)
        : collector(collector), origin(origin), direction(direction), length(length), bothSides((hitFlags & kKitHitMeshBothSides) != 0)
    {
        // Bullet's default ray test against convex shapes is approximate: on a wide box its hits
        // stray by centimetres, which a wheel's damper would turn into shaking.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Bullet tests each object it asks about here next, with the flags as they then are: a mesh's
    // triangles face one way unless both sides are asked for (a ray from behind one, from inside
    // a closed mesh or from below a floor, passes through); a height field's are met from both.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = ObjectOfProxy(proxy);
        if (!collector.Candidate(*object))
            return false;
        const BulletShape* single = object->getUserIndex() == kGhostObject || !IsDynamicObject(*object) ? ShapeOfObject(object, 0) : nullptr;
        const bool field = single != nullptr && single->geometry.type == kKitGeometryHeightField;
        const_cast<RayCollector*>(this)->FilterBackFaces(!bothSides && !field);
        return true;
    }

    void FilterBackFaces(bool filter)
    {
        if (filter)
            m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
        else
            m_flags &= ~unsigned(btTriangleRaycastCallback::kF_FilterBackfaces);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const BulletShape* shape = HitShape(result.m_collisionObject, result.m_localShapeInfo);
        if (shape == nullptr)
            return m_closestHitFraction;
        KitQueryHit hit;
        hit.distance = result.m_hitFraction * length;
        hit.position = origin + direction * hit.distance;
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = FromBullet(normal.length2() > 0.0f ? normal.normalized() : normal);
        hit.faceIndex = HitFace(*shape, result.m_localShapeInfo);
        if (hit.faceIndex != 0xFFFFFFFFu)
            MeshBarycentric(*shape, hit.faceIndex, hit.position, hit.u, hit.v);
        if (!collector.Add(*shape, hit))
            m_closestHitFraction = 0.0f;
        else if (collector.Hits().hasBlock)
            m_closestHitFraction = std::min(m_closestHitFraction, collector.Hits().block.distance / length);
        if (m_collisionObject == nullptr)
            m_collisionObject = result.m_collisionObject;
        return m_closestHitFraction;
    }

    QueryCollector& collector;
    Vector3f origin, direction;
    float length;
    bool bothSides;
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback
{
    SweepCollector(QueryCollector& collector, float length, const std::vector<const BulletShape*>& skipped)
        : collector(collector), length(length), skipped(skipped)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return collector.Candidate(*ObjectOfProxy(proxy));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const BulletShape* shape = HitShape(result.m_hitCollisionObject, result.m_localShapeInfo);
        if (shape == nullptr || std::find(skipped.begin(), skipped.end(), shape) != skipped.end())
            return m_closestHitFraction;
        KitQueryHit hit;
        hit.distance = result.m_hitFraction * length;
        hit.position = FromBullet(result.m_hitPointLocal);
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = FromBullet(normal.length2() > 0.0f ? normal.normalized() : normal);
        hit.faceIndex = HitFace(*shape, result.m_localShapeInfo);
        if (!collector.Add(*shape, hit))
            m_closestHitFraction = 0.0f;
        else if (collector.Hits().hasBlock)
            m_closestHitFraction = std::min(m_closestHitFraction, collector.Hits().block.distance / length);
        return m_closestHitFraction;
    }

    QueryCollector& collector;
    float length;
    const std::vector<const BulletShape*>& skipped;
};

// Each shape in contact once, as a hit at distance 0.
struct OverlapCollector : btCollisionWorld::ContactResultCallback
{
    OverlapCollector(QueryCollector& collector, const btCollisionObject& query, const Vector3f& normal)
        : collector(collector), query(query), normal(normal)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = ObjectOfProxy(proxy);
        return object != &query && collector.Candidate(*object);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override
    {
        if (collector.Stopped() || point.getDistance() > 0.0f)
            return 0.0f;
        const bool queryFirst = wrap0->getCollisionObject() == &query;
        const btCollisionObjectWrapper* other = queryFirst ? wrap1 : wrap0;
        const int index = queryFirst ? index1 : index0;
        const btCollisionObject* object = other->getCollisionObject();
        const bool body = object->getUserIndex() != kGhostObject && static_cast<const BulletActor*>(object->getUserPointer())->dynamic;
        const BulletShape* shape = ShapeOfObject(object, body ? index : 0);
        if (shape == nullptr || std::find(found.begin(), found.end(), shape) != found.end())
            return 0.0f;
        found.push_back(shape);
        KitQueryHit hit;
        hit.normal = normal;
        collector.Add(*shape, hit);
        return 0.0f;
    }

    QueryCollector& collector;
    const btCollisionObject& query;
    Vector3f normal;
    std::vector<const BulletShape*> found;
};

// The length a ray or sweep of the distance needs: cut where it has left the world's bounds.
float ReachedLength(btDiscreteDynamicsWorld& world, const Vector3f& origin, float distance, float radius)
{
    btVector3 min, max;
    world.getBroadphase()->getBroadphaseAabb(min, max);
    const btVector3 centre = (min + max) * 0.5f;
    const float reach = (ToBullet(origin) - centre).length() + (max - min).length() * 0.5f + radius + 1.0f;
    return std::isfinite(reach) ? std::min(distance, reach) : distance;
}

bool Overlap(btDiscreteDynamicsWorld& world, btCollisionShape& shape, const KitPose& pose, QueryCollector& collector,
             const Vector3f& normal, std::vector<const BulletShape*>* found)
{
    btCollisionObject object;
    object.setCollisionShape(&shape);
    object.setWorldTransform(ToBullet(pose));
    OverlapCollector callback(collector, object, normal);
    world.contactTest(&object, callback);
    if (found != nullptr)
        *found = callback.found;
    return !callback.found.empty();
}
}

bool BulletPhysicsKit::SceneRaycast(KitScene&, const Vector3f& origin, const Vector3f& direction, float distance, KitHitBuffer& hits,
                                    uint32_t hitFlags, const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter)
{
    hits.hasBlock = false;
    if (!(distance > 0.0f))
        return false;
    btDiscreteDynamicsWorld& world = m_State->world;
    const float length = ReachedLength(world, origin, distance, 0.0f);
    QueryCollector collector(hits, data, queryFlags, filter);
    RayCollector callback(collector, origin, direction, length, hitFlags);
    world.rayTest(ToBullet(origin), ToBullet(origin + direction * length), callback);
    return collector.Finish();
}

bool BulletPhysicsKit::SceneSweep(KitScene&, const KitGeometry& geometry, const KitPose& pose, const Vector3f& direction, float distance,
                                  KitHitBuffer& hits, uint32_t, const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter,
                                  float inflation)
{
    hits.hasBlock = false;
    std::unique_ptr<btCollisionShape> shape = MakeShape(geometry);
    if (shape == nullptr || !shape->isConvex() || !(distance >= 0.0f))
        return false;
    shape->setMargin(shape->getMargin() + std::max(inflation, 0.0f));
    btDiscreteDynamicsWorld& world = m_State->world;
    QueryCollector collector(hits, data, queryFlags, filter);
    // The shapes the sweep starts in: touches at distance 0 when touches are taken.
    std::vector<const BulletShape*> initial;
    if (hits.MaxTouches() > 0)
        Overlap(world, *shape, pose, collector, -direction, &initial);
    if (distance > 0.0f && !collector.Stopped())
    {
        const float length = ReachedLength(world, pose.p, distance, shape->getMargin());
        btTransform from = ToBullet(pose);
        btTransform to = from;
        to.setOrigin(ToBullet(pose.p + direction * length));
        SweepCollector callback(collector, length, initial);
        world.convexSweepTest(static_cast<btConvexShape*>(shape.get()), from, to, callback, 0.0f);
    }
    return collector.Finish();
}

bool BulletPhysicsKit::SceneOverlap(KitScene&, const KitGeometry& geometry, const KitPose& pose, KitHitBuffer& hits,
                                    const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter)
{
    hits.hasBlock = false;
    std::unique_ptr<btCollisionShape> shape = MakeShape(geometry);
    if (shape == nullptr)
        return false;
    QueryCollector collector(hits, data, queryFlags, filter);
    Overlap(m_State->world, *shape, pose, collector, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    return collector.Finish();
}
