#include "External/PhysX/BulletPhysicsKit.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <deque>
#include <map>
#include <new>
#include <vector>

namespace
{
struct BulletMaterial
{
    KitMaterialValues values;
    bool released = false;
};

struct BulletMesh
{
    bool convex = false;
    std::vector<btScalar> points;                    // x, y, z per point
    std::vector<int> indices;                        // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

struct BulletActor;

struct BulletShape
{
    BulletActor* actor = nullptr;
    KitGeometry geometry;
    std::shared_ptr<btCollisionShape> shape;         // shared with equal primitives on static actors
    BulletMaterial* material = nullptr;
    uint32_t flags = 0;
    KitFilterData simulation, query;
    float restOffset = 0.0f;
    float contactOffset = 0.02f;
    KitPose localPose;
    void* userData = nullptr;
};

struct BulletActor
{
    btCollisionObject* object = nullptr;             // staticObject, or body when dynamic
    bool dynamic = false;
    bool inScene = false;
    btCollisionObject staticObject;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;       // dynamic actors' shapes
    std::vector<std::unique_ptr<BulletShape>> shapes;
    void* userData = nullptr;
    uint32_t rigidBodyFlags = 0;
    float mass = 1.0f;
};

btVector3 ToBullet(const Vector3f& v)       { return btVector3(v.x, v.y, v.z); }
Vector3f FromBullet(const btVector3& v)     { return Vector3f(v.x(), v.y(), v.z()); }

btTransform ToBullet(const KitPose& pose)
{
    return btTransform(btQuaternion(pose.q.x, pose.q.y, pose.q.z, pose.q.w), ToBullet(pose.p));
}

KitPose FromBullet(const btTransform& transform)
{
    KitPose pose;
    const btQuaternion q = transform.getRotation();
    pose.q = Quaternionf(q.x(), q.y(), q.z(), q.w());
    pose.p = FromBullet(transform.getOrigin());
    return pose;
}

// An actor's handle is its collision object, whose user pointer is the actor: moving a static
// actor then touches the object alone, as moving a collision object directly does.
btCollisionObject&       ObjectOf(KitActor& actor)  { return *reinterpret_cast<btCollisionObject*>(&actor); }
BulletActor&       Of(KitActor& actor)              { return *static_cast<BulletActor*>(ObjectOf(actor).getUserPointer()); }
const BulletActor& Of(const KitActor& actor)
{
    return *static_cast<const BulletActor*>(reinterpret_cast<const btCollisionObject*>(&actor)->getUserPointer());
}
KitActor* HandleOf(BulletActor& actor)              { return reinterpret_cast<KitActor*>(actor.object); }
BulletShape&       Of(KitShape& shape)              { return *reinterpret_cast<BulletShape*>(&shape); }
const BulletShape& Of(const KitShape& shape)        { return *reinterpret_cast<const BulletShape*>(&shape); }
BulletMaterial&    Of(KitMaterial& material)        { return *reinterpret_cast<BulletMaterial*>(&material); }
const BulletMaterial& Of(const KitMaterial& material) { return *reinterpret_cast<const BulletMaterial*>(&material); }
BulletMesh&        Of(KitMesh& mesh)                { return *reinterpret_cast<BulletMesh*>(&mesh); }

// Bullet's collision shape of a geometry; null for a geometry it cannot hold (no mesh, a
// mesh of the other kind, or a kind this kit does not make).
std::unique_ptr<btCollisionShape> MakeShape(const KitGeometry& geometry)
{
    switch (geometry.type)
    {
        case kKitGeometryBox:
        {
            std::unique_ptr<btBoxShape> box(new btBoxShape(ToBullet(geometry.halfExtents)));
            // The margin lies inside the box; a thin box keeps one no larger than its thinnest side.
            const btScalar thinnest = std::min(geometry.halfExtents.x, std::min(geometry.halfExtents.y, geometry.halfExtents.z));
            if (thinnest < box->getMargin())
                box->setMargin(thinnest);
            return box;
        }
        case kKitGeometryCapsule:
            return std::unique_ptr<btCollisionShape>(new btCapsuleShapeX(geometry.radius, 2.0f * geometry.halfHeight));
        case kKitGeometrySphere:
            return std::unique_ptr<btCollisionShape>(new btSphereShape(geometry.radius));
        case kKitGeometryConvexMesh:
        {
            if (geometry.mesh == nullptr || !Of(*geometry.mesh).convex)
                return nullptr;
            const BulletMesh& mesh = Of(*geometry.mesh);
            std::unique_ptr<btConvexHullShape> hull(
                new btConvexHullShape(mesh.points.data(), int(mesh.points.size() / 3), int(3 * sizeof(btScalar))));
            hull->setLocalScaling(ToBullet(geometry.meshScale));
            return hull;
        }
        case kKitGeometryTriangleMesh:
        {
            if (geometry.mesh == nullptr || Of(*geometry.mesh).convex)
                return nullptr;
            return std::unique_ptr<btCollisionShape>(
                new btScaledBvhTriangleMeshShape(Of(*geometry.mesh).bvh.get(), ToBullet(geometry.meshScale)));
        }
        default:
            return nullptr;
    }
}

const BulletMaterial* MaterialOf(const btCollisionObject* object)
{
    const BulletActor* actor = object != nullptr ? static_cast<const BulletActor*>(object->getUserPointer()) : nullptr;
    return actor != nullptr && !actor->shapes.empty() ? actor->shapes.front()->material : nullptr;
}

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    const BulletMaterial* ma = MaterialOf(a);
    const BulletMaterial* mb = MaterialOf(b);
    if (ma == nullptr || mb == nullptr)
        return a->getFriction() * b->getFriction();
    return CombineKitMaterialValues(ma->values.dynamicFriction, ma->values.frictionCombine, mb->values.dynamicFriction,
                                    mb->values.frictionCombine);
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    const BulletMaterial* ma = MaterialOf(a);
    const BulletMaterial* mb = MaterialOf(b);
    if (ma == nullptr || mb == nullptr)
        return a->getRestitution() * b->getRestitution();
    return CombineKitMaterialValues(ma->values.restitution, ma->values.restitutionCombine, mb->values.restitution,
                                    mb->values.restitutionCombine);
}

// The closest hit of one ray on one object, with the triangle index of a mesh hit.
struct ClosestHit : btCollisionWorld::RayResultCallback
{
    btVector3 normal;
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};
}

float CombineKitMaterialValues(float a, int modeA, float b, int modeB)
{
    switch (std::max(modeA, modeB))
    {
        case kKitCombineMin:      return std::min(a, b);
        case kKitCombineMultiply: return a * b;
        case kKitCombineMax:      return std::max(a, b);
        default:                  return (a + b) * 0.5f;
    }
}

struct BulletPhysicsKit::State
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape empty;                              // the shape of a static actor before its own
    std::deque<BulletMaterial> materials;            // the first is the default; released ones stay
    int liveMaterials = 0;
    // Actors live in one pool, close together; released ones are made empty and used again.
    std::deque<BulletActor> actors;
    std::vector<BulletActor*> freeActors;
    std::deque<BulletMesh> meshes;
    CalculateCombinedCallback previousFriction = nullptr;
    CalculateCombinedCallback previousRestitution = nullptr;

    // Equal boxes, capsules and spheres on static actors share one collision shape; other
    // geometries get their own.
    std::map<std::array<float, 6>, std::weak_ptr<btCollisionShape>> primitives;

    std::shared_ptr<btCollisionShape> SharedShape(const KitGeometry& geometry)
    {
        if (geometry.type != kKitGeometryBox && geometry.type != kKitGeometryCapsule && geometry.type != kKitGeometrySphere)
            return std::shared_ptr<btCollisionShape>(MakeShape(geometry));
        const std::array<float, 6> key = {float(geometry.type), geometry.halfExtents.x, geometry.halfExtents.y, geometry.halfExtents.z,
                                          geometry.radius, geometry.halfHeight};
        std::weak_ptr<btCollisionShape>& entry = primitives[key];
        std::shared_ptr<btCollisionShape> shape = entry.lock();
        if (shape == nullptr)
        {
            shape.reset(MakeShape(geometry).release());
            entry = shape;
        }
        return shape;
    }

    BulletActor& NewActor()
    {
        if (freeActors.empty())
        {
            actors.emplace_back();
            return actors.back();
        }
        BulletActor& actor = *freeActors.back();
        freeActors.pop_back();
        return actor;
    }

    void FreeActor(BulletActor& actor)
    {
        Remove(actor);
        actor.~BulletActor();
        new (&actor) BulletActor();
        freeActors.push_back(&actor);
    }

    void Remove(BulletActor& actor)
    {
        if (!actor.inScene)
            return;
        if (actor.dynamic)
            world.removeRigidBody(actor.body.get());
        else
            world.removeCollisionObject(actor.object);
        actor.inScene = false;
    }
};

BulletPhysicsKit::BulletPhysicsKit()
    : m_State(new State())
{
    m_State->materials.emplace_back();
    m_State->materials.back().values.staticFriction = 0.6f;
    m_State->materials.back().values.dynamicFriction = 0.6f;
    m_State->liveMaterials = 1;
    m_State->previousFriction = gCalculateCombinedFrictionCallback;
    m_State->previousRestitution = gCalculateCombinedRestitutionCallback;
    gCalculateCombinedFrictionCallback = CombinedFriction;
    gCalculateCombinedRestitutionCallback = CombinedRestitution;
}

BulletPhysicsKit::~BulletPhysicsKit()
{
    for (BulletActor& actor : m_State->actors)
        m_State->Remove(actor);
    m_State->actors.clear();
    gCalculateCombinedFrictionCallback = m_State->previousFriction;
    gCalculateCombinedRestitutionCallback = m_State->previousRestitution;
}

btDiscreteDynamicsWorld& BulletPhysicsKit::GetWorld()
{
    return m_State->world;
}

KitScene* BulletPhysicsKit::GetScene()
{
    return reinterpret_cast<KitScene*>(&m_State->world);
}

void BulletPhysicsKit::AddActor(KitScene&, KitActor& handle)
{
    BulletActor& actor = Of(handle);
    if (actor.inScene)
        return;
    if (actor.dynamic)
        m_State->world.addRigidBody(actor.body.get());
    else
        m_State->world.addCollisionObject(actor.object);
    actor.inScene = true;
}

KitActor* BulletPhysicsKit::CreateStaticActor(const KitPose& pose)
{
    BulletActor& actor = m_State->NewActor();
    actor.object = &actor.staticObject;
    actor.object->setCollisionShape(&m_State->empty);
    actor.object->setWorldTransform(ToBullet(pose));
    actor.object->setUserPointer(&actor);
    return HandleOf(actor);
}

KitActor* BulletPhysicsKit::CreateDynamicActor(const KitPose& pose)
{
    BulletActor& actor = m_State->NewActor();
    actor.dynamic = true;
    actor.compound.reset(new btCompoundShape());
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, actor.compound.get(), inertia);
    info.m_startWorldTransform = ToBullet(pose);
    actor.body.reset(new btRigidBody(info));
    actor.object = actor.body.get();
    actor.object->setUserPointer(&actor);
    return HandleOf(actor);
}

void BulletPhysicsKit::ReleaseActor(KitActor& handle)
{
    m_State->FreeActor(Of(handle));
}

bool BulletPhysicsKit::IsDynamic(const KitActor& actor) const             { return Of(actor).dynamic; }
bool BulletPhysicsKit::IsInScene(const KitActor& actor) const             { return Of(actor).inScene; }
void BulletPhysicsKit::SetActorUserData(KitActor& actor, void* data)      { Of(actor).userData = data; }
void* BulletPhysicsKit::GetActorUserData(const KitActor& actor) const     { return Of(actor).userData; }
uint32_t BulletPhysicsKit::GetRigidBodyFlags(const KitActor& actor) const { return Of(actor).rigidBodyFlags; }
float BulletPhysicsKit::GetMass(const KitActor& actor) const              { return Of(actor).mass; }

void BulletPhysicsKit::SetGlobalPose(KitActor& handle, const KitPose& pose, bool wake)
{
    btCollisionObject& object = ObjectOf(handle);
    object.setWorldTransform(ToBullet(pose));
    if (object.getBroadphaseHandle() != nullptr)     // in the scene
        m_State->world.updateSingleAabb(&object);
    if (wake && object.getInternalType() == btCollisionObject::CO_RIGID_BODY)
        object.activate(true);
}

KitPose BulletPhysicsKit::GetGlobalPose(const KitActor& actor) const
{
    return FromBullet(Of(actor).object->getWorldTransform());
}

void BulletPhysicsKit::SetRigidBodyFlag(KitActor& handle, KitRigidBodyFlag flag, bool on)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    actor.rigidBodyFlags = on ? (actor.rigidBodyFlags | flag) : (actor.rigidBodyFlags & ~uint32_t(flag));
    btRigidBody& body = *actor.body;
    if (flag == kKitRigidBodyKinematic)
    {
        const int flags = body.getCollisionFlags();
        body.setCollisionFlags(on ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT));
        body.setActivationState(on ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    }
    else if (flag == kKitRigidBodyContinuous)
    {
        btVector3 center;
        btScalar radius = 0.0f;
        actor.compound->getBoundingSphere(center, radius);
        body.setCcdMotionThreshold(on ? radius * 0.5f : 0.0f);
        body.setCcdSweptSphereRadius(on ? radius * 0.5f : 0.0f);
    }
}

void BulletPhysicsKit::WakeUp(KitActor& handle)
{
    BulletActor& actor = Of(handle);
    if (actor.dynamic && actor.inScene)
        actor.object->activate(true);
}

void BulletPhysicsKit::DetachShape(KitActor& handle, KitShape& shapeHandle, bool wakeOnLostTouch)
{
    BulletActor& actor = Of(handle);
    BulletShape& shape = Of(shapeHandle);
    if (actor.dynamic)
        actor.compound->removeChildShape(shape.shape.get());
    else
        actor.object->setCollisionShape(&m_State->empty);
    if (actor.inScene)
        m_State->world.updateSingleAabb(actor.object);
    if (wakeOnLostTouch && actor.dynamic && actor.inScene)
        actor.object->activate(true);
    auto& shapes = actor.shapes;
    shapes.erase(std::remove_if(shapes.begin(), shapes.end(), [&](const auto& owned) { return owned.get() == &shape; }), shapes.end());
}

void BulletPhysicsKit::SetMassAndUpdateInertia(KitActor& handle, float mass)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    actor.mass = mass;
    // Inertia from the simulation shapes alone, each as a point-mass share of the whole.
    btCompoundShape simulated;
    for (const auto& shape : actor.shapes)
    {
        if ((shape->flags & kKitShapeSimulation) != 0)
            simulated.addChildShape(ToBullet(shape->localPose), shape->shape.get());
    }
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (simulated.getNumChildShapes() > 0)
        simulated.calculateLocalInertia(mass, inertia);
    btRigidBody& body = *actor.body;
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
}

KitShape* BulletPhysicsKit::CreateShape(KitActor& handle, const KitGeometry& geometry, KitMaterial& material, uint32_t flags)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic && !actor.shapes.empty())
        return nullptr;                              // a static actor holds one shape
    std::shared_ptr<btCollisionShape> made = actor.dynamic ? std::shared_ptr<btCollisionShape>(MakeShape(geometry))
                                                           : m_State->SharedShape(geometry);
    if (made == nullptr)
        return nullptr;
    std::unique_ptr<BulletShape> shape(new BulletShape());
    shape->actor = &actor;
    shape->geometry = geometry;
    shape->shape = std::move(made);
    shape->material = &Of(material);
    shape->flags = flags;
    if (actor.dynamic)
        actor.compound->addChildShape(btTransform::getIdentity(), shape->shape.get());
    else
        actor.object->setCollisionShape(shape->shape.get());
    actor.shapes.push_back(std::move(shape));
    BulletShape& added = *actor.shapes.back();
    SetMaterial(*reinterpret_cast<KitShape*>(&added), material);
    SetShapeFlags(*reinterpret_cast<KitShape*>(&added), flags);
    if (actor.inScene)
        m_State->world.updateSingleAabb(actor.object);
    return reinterpret_cast<KitShape*>(&added);
}

void BulletPhysicsKit::SetShapeUserData(KitShape& shape, void* data)    { Of(shape).userData = data; }
void* BulletPhysicsKit::GetShapeUserData(const KitShape& shape) const   { return Of(shape).userData; }
KitGeometry BulletPhysicsKit::GetGeometry(const KitShape& shape) const  { return Of(shape).geometry; }
uint32_t BulletPhysicsKit::GetShapeFlags(const KitShape& shape) const   { return Of(shape).flags; }
KitFilterData BulletPhysicsKit::GetSimulationFilterData(const KitShape& shape) const { return Of(shape).simulation; }
void BulletPhysicsKit::SetSimulationFilterData(KitShape& shape, const KitFilterData& data) { Of(shape).simulation = data; }
KitFilterData BulletPhysicsKit::GetQueryFilterData(const KitShape& shape) const { return Of(shape).query; }
void BulletPhysicsKit::SetQueryFilterData(KitShape& shape, const KitFilterData& data) { Of(shape).query = data; }
KitMaterial* BulletPhysicsKit::GetMaterial(const KitShape& shape) const { return reinterpret_cast<KitMaterial*>(Of(shape).material); }
void BulletPhysicsKit::SetRestOffset(KitShape& shape, float offset)     { Of(shape).restOffset = offset; }
void BulletPhysicsKit::SetContactOffset(KitShape& shape, float offset)  { Of(shape).contactOffset = offset; }
float BulletPhysicsKit::GetContactOffset(const KitShape& shape) const   { return Of(shape).contactOffset; }
KitPose BulletPhysicsKit::GetLocalPose(const KitShape& shape) const     { return Of(shape).localPose; }

KitActor* BulletPhysicsKit::GetShapeActor(const KitShape& shape) const
{
    return HandleOf(*Of(shape).actor);
}

void BulletPhysicsKit::SetGeometry(KitShape& handle, const KitGeometry& geometry)
{
    BulletShape& shape = Of(handle);
    if (geometry.type != shape.geometry.type)
        return;
    BulletActor& actor = *shape.actor;
    std::shared_ptr<btCollisionShape> made = actor.dynamic ? std::shared_ptr<btCollisionShape>(MakeShape(geometry))
                                                           : m_State->SharedShape(geometry);
    if (made == nullptr)
        return;
    if (actor.dynamic)
    {
        actor.compound->removeChildShape(shape.shape.get());
        actor.compound->addChildShape(ToBullet(shape.localPose), made.get());
    }
    else
    {
        actor.object->setCollisionShape(made.get());
    }
    shape.shape = std::move(made);
    shape.geometry = geometry;
    if (actor.inScene)
        m_State->world.updateSingleAabb(actor.object);
}

void BulletPhysicsKit::SetShapeFlags(KitShape& handle, uint32_t flags)
{
    BulletShape& shape = Of(handle);
    shape.flags = flags;
    BulletActor& actor = *shape.actor;
    if (!actor.dynamic)
    {
        const int objectFlags = actor.object->getCollisionFlags();
        const bool responds = (flags & kKitShapeSimulation) != 0;
        actor.object->setCollisionFlags(responds ? (objectFlags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE)
                                                 : (objectFlags | btCollisionObject::CF_NO_CONTACT_RESPONSE));
    }
}

void BulletPhysicsKit::SetMaterial(KitShape& handle, KitMaterial& material)
{
    BulletShape& shape = Of(handle);
    shape.material = &Of(material);
    if (shape.actor->shapes.front().get() == &shape)
    {
        shape.actor->object->setFriction(shape.material->values.dynamicFriction);
        shape.actor->object->setRestitution(shape.material->values.restitution);
    }
}

void BulletPhysicsKit::SetLocalPose(KitShape& handle, const KitPose& pose)
{
    BulletShape& shape = Of(handle);
    shape.localPose = pose;
    BulletActor& actor = *shape.actor;
    if (!actor.dynamic)
        return;
    for (int i = 0; i < actor.compound->getNumChildShapes(); ++i)
    {
        if (actor.compound->getChildShape(i) == shape.shape.get())
            actor.compound->updateChildTransform(i, ToBullet(pose));
    }
}

KitMaterial* BulletPhysicsKit::CreateMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    if (m_State->liveMaterials >= kMaxMaterials)
        return nullptr;
    m_State->materials.emplace_back();
    BulletMaterial& material = m_State->materials.back();
    material.values.staticFriction = staticFriction;
    material.values.dynamicFriction = dynamicFriction;
    material.values.restitution = restitution;
    ++m_State->liveMaterials;
    return reinterpret_cast<KitMaterial*>(&material);
}

void BulletPhysicsKit::ReleaseMaterial(KitMaterial& handle)
{
    BulletMaterial& material = Of(handle);
    if (material.released || &material == &m_State->materials.front())
        return;
    material.released = true;
    --m_State->liveMaterials;
}

KitMaterial* BulletPhysicsKit::GetDefaultMaterial()
{
    return reinterpret_cast<KitMaterial*>(&m_State->materials.front());
}

int BulletPhysicsKit::GetMaterialCount() const
{
    return m_State->liveMaterials;
}

void BulletPhysicsKit::SetDynamicFriction(KitMaterial& material, float value)      { Of(material).values.dynamicFriction = value; }
void BulletPhysicsKit::SetStaticFriction(KitMaterial& material, float value)       { Of(material).values.staticFriction = value; }
void BulletPhysicsKit::SetRestitution(KitMaterial& material, float value)          { Of(material).values.restitution = value; }
void BulletPhysicsKit::SetFrictionCombineMode(KitMaterial& material, int mode)     { Of(material).values.frictionCombine = mode; }
void BulletPhysicsKit::SetRestitutionCombineMode(KitMaterial& material, int mode)  { Of(material).values.restitutionCombine = mode; }
KitMaterialValues BulletPhysicsKit::GetMaterialValues(const KitMaterial& material) const { return Of(material).values; }

KitMesh* BulletPhysicsKit::CreateTriangleMesh(const Vector3f* points, int pointCount, const uint32_t* indices, int triangleCount)
{
    if (points == nullptr || indices == nullptr || pointCount <= 0 || triangleCount <= 0)
        return nullptr;
    for (int i = 0; i < triangleCount * 3; ++i)
    {
        if (indices[i] >= uint32_t(pointCount))
            return nullptr;
    }
    m_State->meshes.emplace_back();
    BulletMesh& mesh = m_State->meshes.back();
    for (int i = 0; i < pointCount; ++i)
        mesh.points.insert(mesh.points.end(), {points[i].x, points[i].y, points[i].z});
    mesh.indices.assign(indices, indices + triangleCount * 3);
    mesh.arrays.reset(new btTriangleIndexVertexArray(triangleCount, mesh.indices.data(), int(3 * sizeof(int)), pointCount,
                                                     mesh.points.data(), int(3 * sizeof(btScalar))));
    mesh.bvh.reset(new btBvhTriangleMeshShape(mesh.arrays.get(), true));
    return reinterpret_cast<KitMesh*>(&mesh);
}

KitMesh* BulletPhysicsKit::CreateConvexMesh(const Vector3f* points, int pointCount)
{
    if (points == nullptr || pointCount < 4)
        return nullptr;
    m_State->meshes.emplace_back();
    BulletMesh& mesh = m_State->meshes.back();
    mesh.convex = true;
    for (int i = 0; i < pointCount; ++i)
        mesh.points.insert(mesh.points.end(), {points[i].x, points[i].y, points[i].z});
    return reinterpret_cast<KitMesh*>(&mesh);
}

void BulletPhysicsKit::ReleaseMesh(KitMesh& handle)
{
    BulletMesh& mesh = Of(handle);
    mesh.bvh.reset();
    mesh.arrays.reset();
    mesh.points = std::vector<btScalar>();
    mesh.indices = std::vector<int>();
}

KitBounds BulletPhysicsKit::GetWorldBounds(const KitGeometry& geometry, const KitPose& pose, float inflation) const
{
    KitBounds bounds{pose.p, pose.p};
    std::unique_ptr<btCollisionShape> shape = MakeShape(geometry);
    if (shape == nullptr)
        return bounds;
    btVector3 min, max;
    shape->getAabb(ToBullet(pose), min, max);
    const btVector3 center = (min + max) * 0.5f;
    const btVector3 extent = (max - min) * 0.5f * inflation;
    bounds.min = FromBullet(center - extent);
    bounds.max = FromBullet(center + extent);
    return bounds;
}

int BulletPhysicsKit::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, const KitGeometry& geometry,
                              const KitPose& pose, uint32_t, int maxHits, KitRaycastHit* hits, bool) const
{
    if (maxHits <= 0 || !(maxDistance > 0.0f))
        return 0;
    std::unique_ptr<btCollisionShape> shape = MakeShape(geometry);
    if (shape == nullptr)
        return 0;
    // A very long ray is cut where it has passed the shape's bounds, so that its end stays finite.
    const KitBounds bounds = GetWorldBounds(geometry, pose, 1.0f);
    const float reach = Magnitude((bounds.min + bounds.max) * 0.5f - origin) + Magnitude(bounds.max - bounds.min) + 1.0f;
    const float length = std::min(maxDistance, reach);
    btCollisionObject object;
    object.setCollisionShape(shape.get());
    const btTransform transform = ToBullet(pose);
    object.setWorldTransform(transform);
    const btTransform from(btQuaternion::getIdentity(), ToBullet(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBullet(origin + direction * length));
    ClosestHit result;
    btCollisionWorld::rayTestSingle(from, to, &object, shape.get(), transform, result);
    if (!result.hasHit())
        return 0;
    const float distance = result.m_closestHitFraction * length;
    if (distance > maxDistance)
        return 0;
    KitRaycastHit& hit = hits[0];
    hit = KitRaycastHit();
    hit.distance = distance;
    hit.position = origin + direction * distance;
    hit.normal = FromBullet(result.normal.safeNormalize());
    hit.faceIndex = result.triangle >= 0 ? uint32_t(result.triangle) : 0u;
    return 1;
}
