/*
 * Implements rigid bodies, shapes, materials, meshes and ray tests on Bullet behind opaque
 * handles. A static actor is a plain collision object; a dynamic one is a rigid body placed at its
 * mass frame, with a compound whose children are posed relative to that frame. Trigger shapes of
 * dynamic actors leave the compound for separate ghost objects. User pointers and indices lead
 * from Bullet's objects back to the kit's records, for lookups and for the global combine hooks.
 * Changes to shapes must reach Bullet before the old collision shapes are freed, since Bullet
 * holds plain pointers to them.
 */
#include "External/PhysX/BulletPhysicsKit.h"

#include "External/PhysX/BulletKitState.h"
#include "External/PhysX/PhysicsKitQueries.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <deque>
#include <map>
#include <new>
#include <vector>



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
            // Setting the margin also recomputes the box's inner extents, so its outer size stays
            // as given.
            if (thinnest < box->getMargin())
                box->setMargin(thinnest);
            return box;
        }
        case kKitGeometryCapsule:
            // Bullet's capsule height is the distance between the two cap centres, not the full
            // length. Radius 0.5 and half height 1 give a height of 2 and an overall length of 3.
            return std::unique_ptr<btCollisionShape>(new btCapsuleShapeX(geometry.radius, 2.0f * geometry.halfHeight));
        case kKitGeometrySphere:
            return std::unique_ptr<btCollisionShape>(new btSphereShape(geometry.radius));
        case kKitGeometryConvexMesh:
        {
            if (geometry.mesh == nullptr || !Of(*geometry.mesh).convex)
                return nullptr;
            const BulletMesh& mesh = Of(*geometry.mesh);
            // The points lie as flat x, y, z triples, so 24 scalars make 8 points. The hull copies
            // them on construction, and the scale is applied to the hull, which lets one mesh
            // serve shapes of different scales.
            std::unique_ptr<btConvexHullShape> hull(
                new btConvexHullShape(mesh.points.data(), int(mesh.points.size() / 3), int(3 * sizeof(btScalar))));
            hull->setLocalScaling(ToBullet(geometry.meshScale));
            return hull;
        }
        case kKitGeometryTriangleMesh:
        {
            // A released triangle mesh has no tree left, and the null test turns it away like a
            // mesh of the wrong kind.
            if (geometry.mesh == nullptr || Of(*geometry.mesh).convex || Of(*geometry.mesh).bvh == nullptr)
                return nullptr;
            // This wrapper adds the scale and refers to the mesh's tree without owning it, so the
            // tree must outlive the wrapper.
            return std::unique_ptr<btCollisionShape>(
                new btScaledBvhTriangleMeshShape(Of(*geometry.mesh).bvh.get(), ToBullet(geometry.meshScale)));
        }
        case kKitGeometryHeightField:
            return geometry.mesh != nullptr ? MakeHeightFieldShape(Of(*geometry.mesh), geometry.meshScale) : nullptr;
        default:
            return nullptr;
    }
}

namespace
{
// The materials of the kit whose combine hooks are installed. Each object names its combining
// material by index in its own record, so that the hooks (run for every contact point) read
// nothing but the two objects and the short material list.
const std::deque<BulletMaterial>* gMaterials = nullptr;

// Resolves the index an object carries in its second user index. A null object, an index of -1, an
// index past the list, or no installed list all give null, which sends the caller to Bullet's own
// values.
const BulletMaterial* MaterialOf(const btCollisionObject* object)
{
    const int index = object != nullptr ? object->getUserIndex2() : -1;
    return index >= 0 && gMaterials != nullptr && size_t(index) < gMaterials->size() ? &(*gMaterials)[size_t(index)] : nullptr;
}

// Runs as Bullet's global friction hook. Dynamic friction alone enters the result, and the two
// combine modes are settled in CombineKitMaterialValues. If either object has no kit material, the
// product of the two objects' own frictions is used.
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
        // Narrowing the closest fraction here, and returning it below, makes Bullet pass over
        // later hits that lie farther along the ray, so the last result stored is the nearest one.
        m_closestHitFraction = result.m_hitFraction;
        // Must come before the normal is worked out, which reads this object's rotation. A
        // non-null object is also what hasHit tests.
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Bullet passes shape information for triangle hits; a convex shape gives none and leaves
        // the index at -1.
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

// The volume that weighs a shape's share of its actor's mass (equal density); meshes by their box.
btScalar ShapeVolume(const BulletShape& shape)
{
    // SetMassAndUpdateInertia needs these volumes as ratios, but UpdateMassAndInertia multiplies
    // them by a density, so they must be true cubic units. A box with half extents of 0.5 gives 8
    // * 0.125 = 1.
    const KitGeometry& g = shape.geometry;
    const btScalar pi = SIMD_PI;
    switch (g.type)
    {
        case kKitGeometryBox:     return 8.0f * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
        case kKitGeometrySphere:  return 4.0f / 3.0f * pi * g.radius * g.radius * g.radius;
        case kKitGeometryCapsule: return pi * g.radius * g.radius * (2.0f * g.halfHeight + 4.0f / 3.0f * g.radius);
        default:
        {
            // The box is taken at the identity pose, so the result does not change as the actor
            // turns. It counts the whole bounding box, which for a convex mesh is usually more
            // than the hull fills.
            btVector3 min, max;
            shape.shape->getAabb(btTransform::getIdentity(), min, max);
            const btVector3 size = max - min;
            return size.x() * size.y() * size.z();
        }
    }
}

// A damping rate per second (velocity falls as 1 / (1 + dt rate)) as Bullet's per-second factor.
btScalar BulletDamping(float rate)
{
    // Bullet scales velocity by (1 - damping) to the power of dt, so 1 - exp(-rate) yields
    // exp(-rate * dt) whatever the step length. A rate of 0.5 becomes about 0.393, leaving about
    // 0.607 of the speed after one second. Zero and negative rates mean no damping.
    return rate > 0.0f ? 1.0f - std::exp(-rate) : 0.0f;
}

// Solves threshold = v * v / 2 for the speed Bullet compares with: 0.005 gives 0.1. A negative
// threshold counts as 0, which keeps the square root defined.
float SleepSpeed(float threshold)
{
    return std::sqrt(2.0f * std::max(threshold, 0.0f));
}

// A static actor answers with the settings of a fresh body, its tensor zero.
const BulletBodyState& StateOf(const KitActor& actor)
{
    static const BulletBodyState kStatic = [] {
        BulletBodyState state;
        state.inertia = Vector3f(0.0f, 0.0f, 0.0f);
        return state;
    }();
    // CreateStaticActor makes no state, so the shared record stands in for it and the getters need
    // no null test of their own.
    const BulletBodyState* state = Of(actor).state.get();
    return state != nullptr ? *state : kStatic;
}
}

float CombineKitMaterialValues(float a, int modeA, float b, int modeB)
{
    // The larger of the two mode values decides, which makes the result independent of the order
    // of the pair. For 0.6 and 0.2, min gives 0.2, multiply 0.12, max 0.6, and the default average
    // 0.4.
    switch (std::max(modeA, modeB))
    {
        case kKitCombineMin:      return std::min(a, b);
        case kKitCombineMultiply: return a * b;
        case kKitCombineMax:      return std::max(a, b);
        default:                  return (a + b) * 0.5f;
    }
}

// Bullet stores the pose of a dynamic actor's mass frame, so the inverse frame is applied to get
// back to the actor. With a mass frame at (0, 1, 0) and an unrotated body at (0, 3, 0), the actor
// stands at (0, 2, 0). A static object's transform is already the actor's pose.
KitPose ActorPose(const BulletActor& actor)
{
    const KitPose body = FromBullet(actor.object->getWorldTransform());
    return actor.dynamic ? ComposeKitPoses(body, InverseMassFrame(actor)) : body;
}

btTransform ShapeWorldTransform(const BulletShape& shape)
{
    return ToBullet(ComposeKitPoses(ActorPose(*shape.actor), shape.localPose));
}

// Finds the kit's shape behind a Bullet object and the child index reported with it. A ghost's
// user pointer names its shape, any other object's names its actor, so the ghost mark has to be
// tested before the pointer is cast.
BulletShape* ShapeOfObject(const btCollisionObject* object, int index)
{
    if (object->getUserIndex() == kGhostObject)
        return static_cast<BulletShape*>(object->getUserPointer());
    BulletActor* actor = static_cast<BulletActor*>(object->getUserPointer());
    if (actor == nullptr || actor->shapes.empty())
        return nullptr;
    // A static actor without a compound has one shape, and its collision shape may be shared with
    // other actors. It therefore cannot name an owner and is found through the actor instead.
    if (!actor->dynamic && actor->compound == nullptr)
        return actor->shapes.front().get();
    const btCompoundShape& compound = *actor->compound;
    // The index can be -1 when PickBodyShape has put the lone child on the body directly, and
    // child 0 is then the right one. The compound still lists that child.
    if (index < 0 || index >= compound.getNumChildShapes())
        index = 0;
    // An empty compound is possible even though the actor has shapes, when all of them are
    // triggers living as ghosts.
    if (compound.getNumChildShapes() == 0)
        return nullptr;
    return static_cast<BulletShape*>(compound.getChildShape(index)->getUserPointer());
}

BulletPhysicsKit::State::State()
{
    // The filter and the task reach the world's data through this pointer, so it is set before the
    // filter is installed and before an object can join the world.
    overlapFilter.state = this;
    simulateTask.state = this;
    world.getPairCache()->setOverlapFilterCallback(&overlapFilter);
    world.setGravity(ToBullet(gravity));
}

BulletPhysicsKit::State::~State() = default;

// Equal boxes, capsules and spheres on static actors share one collision shape; other
// geometries get their own.
std::shared_ptr<btCollisionShape> BulletPhysicsKit::State::SharedShape(const KitGeometry& geometry)
{
    if (geometry.type != kKitGeometryBox && geometry.type != kKitGeometryCapsule && geometry.type != kKitGeometrySphere)
        return std::shared_ptr<btCollisionShape>(MakeShape(geometry));
    // Every dimension is part of the key, including those the type does not use. Two spheres of
    // equal radius but different leftover half extents simply do not share.
    const std::array<float, 6> key = {float(geometry.type), geometry.halfExtents.x, geometry.halfExtents.y, geometry.halfExtents.z,
                                      geometry.radius, geometry.halfHeight};
    // The map holds weak references, so a shape dies with its last user and the map does not keep
    // it alive. A new or expired entry locks to null and is filled again below.
    std::weak_ptr<btCollisionShape>& entry = primitives[key];
    std::shared_ptr<btCollisionShape> shape = entry.lock();
    if (shape == nullptr)
    {
        shape.reset(MakeShape(geometry).release());
        entry = shape;
    }
    return shape;
}

// Takes the most recently freed slot before growing the list. FreeActor has already reset such a
// slot to a blank record, so the callers can fill it like a new one.
BulletActor& BulletPhysicsKit::State::NewActor()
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

// Takes an actor apart from the outside in. Joints and pairs go while the shapes and the Bullet
// object still exist, then the objects leave the world, and the record is destroyed last.
void BulletPhysicsKit::State::FreeActor(BulletActor& actor)
{
    UnbindJointsOf(actor);
    for (const auto& shape : actor.shapes)
        ForgetPairsOf(*shape);
    Remove(actor);
    // The ghost list holds plain pointers to shapes, so they are taken off it before the record
    // that owns the shapes is destroyed.
    for (const auto& shape : actor.shapes)
    {
        if (shape->ghost != nullptr)
            ghosts.erase(std::remove(ghosts.begin(), ghosts.end(), shape.get()), ghosts.end());
    }
    // The record is destroyed and built anew at the same address, which frees its shapes and body
    // now and leaves the slot blank for NewActor. An old handle to it will later name whichever
    // actor takes the slot.
    actor.~BulletActor();
    new (&actor) BulletActor();
    freeActors.push_back(&actor);
}

// Takes the actor's ghosts and its main object out of the world but keeps the record and its
// shapes, so the actor can be added again. The test of inScene makes a second call harmless, and
// the destructor relies on this when it passes over freed slots.
void BulletPhysicsKit::State::Remove(BulletActor& actor)
{
    if (!actor.inScene)
        return;
    for (const auto& shape : actor.shapes)
    {
        if (shape->ghost != nullptr)
            world.removeCollisionObject(shape->ghost.get());
    }
    if (actor.dynamic)
        world.removeRigidBody(actor.body.get());
    else
        world.removeCollisionObject(actor.object);
    // The flag changes before the joints are placed, here and in AddActor, so that joint placement
    // sees the actor's new standing.
    actor.inScene = false;
    PlaceJointsOf(actor);
}

// Gives a trigger shape an object of its own that reports overlaps but pushes nothing. The ghost
// borrows the collision shape, which the record keeps owning. The caller must already have taken
// the shape out of the compound, or it would still collide as part of the body.
void BulletPhysicsKit::State::AddGhost(BulletShape& shape)
{
    shape.ghost.reset(new btCollisionObject());
    btCollisionObject& ghost = *shape.ghost;
    ghost.setCollisionShape(shape.shape.get());
    ghost.setCollisionFlags(ghost.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // This mark tells ShapeOfObject that the user pointer names a shape rather than an actor.
    ghost.setUserIndex(kGhostObject);
    ghost.setUserIndex2(shape.material->index);
    ghost.setUserPointer(&shape);
    ghost.setActivationState(DISABLE_DEACTIVATION);
    ghost.setWorldTransform(ShapeWorldTransform(shape));
    ghosts.push_back(&shape);
    // For an actor outside the scene the ghost waits, and AddActor puts it into the world along
    // with the body.
    if (shape.actor->inScene)
        world.addCollisionObject(&ghost);
}

void BulletPhysicsKit::State::RemoveGhost(BulletShape& shape)
{
    if (shape.ghost == nullptr)
        return;
    // The world holds a plain pointer to the ghost, so it must let go before the ghost is
    // destroyed.
    if (shape.actor->inScene)
        world.removeCollisionObject(shape.ghost.get());
    shape.ghost.reset();
    ghosts.erase(std::remove(ghosts.begin(), ghosts.end(), &shape), ghosts.end());
}

BulletPhysicsKit::BulletPhysicsKit()
    : m_State(new State())
{
    // The first material is the default one. GetDefaultMaterial returns the front of the list, and
    // ReleaseMaterial refuses to release it.
    m_State->materials.emplace_back();
    m_State->materials.back().values.staticFriction = 0.6f;
    m_State->materials.back().values.dynamicFriction = 0.6f;
    m_State->liveMaterials = 1;
    // The material list and Bullet's combine callbacks are global to the process. The former ones
    // are kept and put back by the destructor, so kits that live at the same time must end in the
    // reverse order of their making.
    m_State->previousMaterials = gMaterials;
    gMaterials = &m_State->materials;
    m_State->previousFriction = gCalculateCombinedFrictionCallback;
    m_State->previousRestitution = gCalculateCombinedRestitutionCallback;
    gCalculateCombinedFrictionCallback = CombinedFriction;
    gCalculateCombinedRestitutionCallback = CombinedRestitution;
}

BulletPhysicsKit::~BulletPhysicsKit()
{
    // Constraints refer to bodies, so they leave the world before the bodies do. The actors are
    // then taken out and destroyed while the world they were in still exists.
    for (BulletJoint& joint : m_State->joints)
    {
        if (joint.inWorld)
            m_State->world.removeConstraint(joint.constraint.get());
        joint.inWorld = false;
    }
    for (BulletActor& actor : m_State->actors)
        m_State->Remove(actor);
    m_State->actors.clear();
    gCalculateCombinedFrictionCallback = m_State->previousFriction;
    gMaterials = m_State->previousMaterials;
    gCalculateCombinedRestitutionCallback = m_State->previousRestitution;
}

btDiscreteDynamicsWorld& BulletPhysicsKit::GetWorld()
{
    return m_State->world;
}

KitScene* BulletPhysicsKit::GetScene()
{
    // The scene handle is the world's address in disguise. A kit has one world, which is why
    // AddActor ignores the scene it is given.
    return reinterpret_cast<KitScene*>(&m_State->world);
}

// Puts the actor's object and its ghosts into the world. Adding an actor that is already in does
// nothing, which keeps the world from listing it twice.
void BulletPhysicsKit::AddActor(KitScene&, KitActor& handle)
{
    BulletActor& actor = Of(handle);
    if (actor.inScene)
        return;
    if (actor.dynamic)
    {
        m_State->world.addRigidBody(actor.body.get());
        // Joining the world can hand a body the world's gravity, so the actor's own setting is
        // applied after the add.
        if ((actor.actorFlags & kKitActorDisableGravity) != 0)
            actor.body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    else
    {
        m_State->world.addCollisionObject(actor.object);
    }
    actor.inScene = true;
    for (const auto& shape : actor.shapes)
    {
        if (shape->ghost != nullptr)
        {
            // Posed again before joining, so that the broadphase takes the ghost's bounds from
            // where the actor stands now.
            shape->ghost->setWorldTransform(ShapeWorldTransform(*shape));
            m_State->world.addCollisionObject(shape->ghost.get());
        }
    }
    m_State->PlaceJointsOf(actor);
}

KitActor* BulletPhysicsKit::CreateStaticActor(const KitPose& pose)
{
    BulletActor& actor = m_State->NewActor();
    actor.object = &actor.staticObject;
    // A placeholder, so that the object has a shape to take bounds from before the first real one
    // arrives. DetachShape puts it back when a lone shape leaves.
    actor.object->setCollisionShape(&m_State->empty);
    actor.object->setWorldTransform(ToBullet(pose));
    actor.object->setUserPointer(&actor);
    return HandleOf(actor);
}

// The body is built from the defaults of a fresh state, converted to Bullet's terms, so the
// getters and the body agree from the start. The compound is made first because the body is
// constructed with a pointer to it.
KitActor* BulletPhysicsKit::CreateDynamicActor(const KitPose& pose)
{
    BulletActor& actor = m_State->NewActor();
    actor.dynamic = true;
    actor.state.reset(new BulletBodyState());
    actor.compound.reset(new btCompoundShape());
    btRigidBody::btRigidBodyConstructionInfo info(actor.mass, nullptr, actor.compound.get(), ToBullet(actor.state->inertia));
    info.m_startWorldTransform = ToBullet(pose);
    info.m_linearDamping = BulletDamping(actor.state->linearDamping);
    info.m_angularDamping = BulletDamping(actor.state->angularDamping);
    info.m_linearSleepingThreshold = SleepSpeed(actor.state->sleepThreshold);
    info.m_angularSleepingThreshold = SleepSpeed(actor.state->sleepThreshold);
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
    // The transform is stored first, as for a collision object of one's own: the store does not
    // wait for the object's memory, and the static flag read next is then at hand. A body's is
    // put right at once (its mass never reaches 0, so it never carries the static flag).
    btCollisionObject& object = ObjectOf(handle);
    object.setWorldTransform(ToBullet(pose));
    if (!object.isStaticObject())
    {
        BulletActor& actor = Of(handle);
        // Bullet moves the mass frame, not the actor's origin, so the raw pose stored above is
        // replaced by the matching body transform.
        actor.body->setCenterOfMassTransform(BodyTransform(actor, pose));
        for (const auto& shape : actor.shapes)
        {
            // Ghosts are not part of the body and would stay behind at the old pose. Static actors
            // have none, since SetShapeFlags makes them for dynamic actors alone.
            if (shape->ghost != nullptr)
                shape->ghost->setWorldTransform(ShapeWorldTransform(*shape));
        }
        if (wake && actor.inScene)
            object.activate(true);
    }
    if (object.getBroadphaseHandle() != nullptr)     // in the scene
        m_State->world.updateSingleAabb(&object);
}

KitPose BulletPhysicsKit::GetGlobalPose(const KitActor& actor) const
{
    return ActorPose(Of(actor));
}

void BulletPhysicsKit::SetRigidBodyFlag(KitActor& handle, KitRigidBodyFlag flag, bool on)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    // Each flag is recorded for the getter, but the kinematic and the continuous one alone change
    // anything in Bullet here.
    actor.rigidBodyFlags = on ? (actor.rigidBodyFlags | flag) : (actor.rigidBodyFlags & ~uint32_t(flag));
    btRigidBody& body = *actor.body;
    if (flag == kKitRigidBodyKinematic)
    {
        const int flags = body.getCollisionFlags();
        body.setCollisionFlags(on ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT));
        body.setActivationState(on ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        // Otherwise GetKinematicTarget would go on reporting a target that belongs to the time
        // before the switch.
        if (!on)
            actor.state->hasKinematicTarget = false;
    }
    else if (flag == kKitRigidBodyContinuous)
    {
        // The swept test is sized from the shapes the compound holds at this call. A bounding
        // radius of 1 turns it on for motions of more than 0.5 in one step, with a sphere of
        // radius 0.5. Zero for both switches it off.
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

// Takes a shape off its actor and destroys it. The shape can sit in one of three places: in its
// ghost, in the compound, or directly on a static object. Bullet's pointers to it are replaced
// first, and the record that owns it goes last.
void BulletPhysicsKit::DetachShape(KitActor& handle, KitShape& shapeHandle, bool wakeOnLostTouch)
{
    BulletActor& actor = Of(handle);
    BulletShape& shape = Of(shapeHandle);
    m_State->ForgetPairsOf(shape);
    if (shape.ghost != nullptr)
        m_State->RemoveGhost(shape);
    else if (actor.compound != nullptr)
        actor.compound->removeChildShape(shape.shape.get());
    else
        actor.object->setCollisionShape(&m_State->empty);
    // The body may be using the removed child directly, so its shape is picked again while that
    // child still exists.
    m_State->PickBodyShape(actor);
    if (actor.inScene)
        m_State->world.updateSingleAabb(actor.object);
    if (wakeOnLostTouch && actor.dynamic && actor.inScene)
        actor.object->activate(true);
    auto& shapes = actor.shapes;
    // Erasing the owning pointer destroys the shape, so the reference must not be used after this.
    // The material is refreshed afterwards because another shape may now be the first.
    shapes.erase(std::remove_if(shapes.begin(), shapes.end(), [&](const auto& owned) { return owned.get() == &shape; }), shapes.end());
    State::UpdateObjectMaterial(actor);
}

// Builds a throwaway compound of the simulation shapes in actor space and lets Bullet work out its
// centre, principal axes and inertia. The mass frame is then moved there, or to the given centre
// with the same axes. Without simulation shapes the inertia is 1 on each axis.
void BulletPhysicsKit::SetMassAndUpdateInertia(KitActor& handle, float mass, const Vector3f* centre)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    actor.mass = mass;
    // The simulation shapes at their actor-space poses, each weighing its volume's share.
    btCompoundShape simulated(false, int(actor.shapes.size()));
    std::vector<btScalar> masses;
    btScalar volume = 0.0f;
    for (const auto& shape : actor.shapes)
    {
        if ((shape->flags & kKitShapeSimulation) == 0)
            continue;
        simulated.addChildShape(ToBullet(shape->localPose), shape->shape.get());
        masses.push_back(ShapeVolume(*shape));
        volume += masses.back();
    }
    KitPose frame;
    btVector3 inertia(1.0f, 1.0f, 1.0f);
    if (!masses.empty())
    {
        // The volumes become masses in place: with a mass of 10, volumes of 1 and 3 give 2.5 and
        // 7.5. If the volumes add up to nothing, the mass is split evenly, which avoids dividing
        // by zero.
        for (btScalar& share : masses)
            share = volume > 0.0f ? mass * share / volume : mass / btScalar(masses.size());
        btTransform principal;
        simulated.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        frame = FromBullet(principal);
        if (centre != nullptr)
        {
            // Moved to the given centre: the parallel-axis terms along the frame's axes.
            const btVector3 offset = principal.getBasis().transpose() * (ToBullet(*centre) - principal.getOrigin());
            // The offset is in the principal frame, where the inertia is diagonal. A mass of 2
            // moved by (0, 3, 0) adds (18, 0, 18): nothing about the axis it moved along.
            inertia += btVector3(offset.y() * offset.y() + offset.z() * offset.z(), offset.x() * offset.x() + offset.z() * offset.z(),
                                 offset.x() * offset.x() + offset.y() * offset.y()) * mass;
            frame.p = *centre;
        }
    }
    else if (centre != nullptr)
    {
        frame.p = *centre;
    }
    // Moves the body to the new frame without moving the actor. It comes before the world tensor
    // is updated, because that tensor depends on the body's new orientation as well as on the
    // inertia.
    SetCMassLocalPose(handle, frame);
    actor.state->inertia = FromBullet(inertia);
    actor.body->setMassProps(mass, inertia);
    actor.body->updateInertiaTensor();
}

// Adds a shape to an actor, or returns null when no collision shape can be made from the geometry.
// The record is stored as a plain solid shape first; SetMaterial and SetShapeFlags then apply the
// rest, which keeps those rules in one place.
KitShape* BulletPhysicsKit::CreateShape(KitActor& handle, const KitGeometry& geometry, KitMaterial& material, uint32_t flags)
{
    BulletActor& actor = Of(handle);
    // A lone static shape sits directly on the object. A second one needs a compound, and the
    // first shape is moved into it here.
    if (!actor.dynamic && !actor.shapes.empty())
        m_State->MakeStaticCompound(actor);
    // A compound child carries a pointer to its own record and so cannot be shared; a lone static
    // shape can be.
    std::shared_ptr<btCollisionShape> made = actor.compound != nullptr ? std::shared_ptr<btCollisionShape>(MakeShape(geometry))
                                                                       : m_State->SharedShape(geometry);
    if (made == nullptr)
        return nullptr;
    std::unique_ptr<BulletShape> shape(new BulletShape());
    shape->actor = &actor;
    shape->geometry = geometry;
    shape->shape = std::move(made);
    shape->material = &Of(material);
    // The trigger bit is held back so that SetShapeFlags below sees it change and turns the shape
    // into a ghost. Stored here, the bit would look already applied and the shape would stay
    // solid.
    shape->flags = flags & ~uint32_t(kKitShapeTrigger);
    if (actor.dynamic)
    {
        shape->shape->setUserPointer(shape.get());
        // Children of a dynamic body are posed from its mass frame, where Bullet has its origin,
        // while those of a static actor are posed from the actor itself.
        actor.compound->addChildShape(ToBullet(ComposeKitPoses(InverseMassFrame(actor), shape->localPose)), shape->shape.get());
        m_State->PickBodyShape(actor);
    }
    else if (actor.compound != nullptr)
    {
        shape->shape->setUserPointer(shape.get());
        actor.compound->addChildShape(ToBullet(shape->localPose), shape->shape.get());
    }
    else
    {
        actor.object->setCollisionShape(shape->shape.get());
    }
    // The shape joins the list before SetMaterial runs, because that call compares it with the
    // first entry of the list.
    actor.shapes.push_back(std::move(shape));
    BulletShape& added = *actor.shapes.back();
    SetMaterial(*HandleOf(added), material);
    SetShapeFlags(*HandleOf(added), flags);
    if (actor.inScene)
        m_State->world.updateSingleAabb(actor.object);
    return HandleOf(added);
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

// Replaces a shape's size or mesh while keeping its record, pose and flags. A geometry of another
// type, or one that cannot be made, leaves everything as it was.
void BulletPhysicsKit::SetGeometry(KitShape& handle, const KitGeometry& geometry)
{
    BulletShape& shape = Of(handle);
    if (geometry.type != shape.geometry.type)
        return;
    BulletActor& actor = *shape.actor;
    std::shared_ptr<btCollisionShape> made = actor.compound != nullptr ? std::shared_ptr<btCollisionShape>(MakeShape(geometry))
                                                                       : m_State->SharedShape(geometry);
    if (made == nullptr)
        return;
    if (shape.ghost != nullptr)
    {
        shape.ghost->setCollisionShape(made.get());
        if (actor.inScene)
            m_State->world.updateSingleAabb(shape.ghost.get());
    }
    else if (actor.compound != nullptr)
    {
        // Must be set before PickBodyShape, which reads the record through this pointer.
        made->setUserPointer(&shape);
        // Removing and adding changes the order of the children, so a child's index does not match
        // its place in the actor's list. Lookups go through the user pointer instead.
        actor.compound->removeChildShape(shape.shape.get());
        const KitPose pose = actor.dynamic ? ComposeKitPoses(InverseMassFrame(actor), shape.localPose) : shape.localPose;
        actor.compound->addChildShape(ToBullet(pose), made.get());
        m_State->PickBodyShape(actor);
    }
    else
    {
        actor.object->setCollisionShape(made.get());
    }
    // The old collision shape is let go only now, when neither the ghost, the compound nor the
    // object points to it any more.
    shape.shape = std::move(made);
    shape.geometry = geometry;
    if (actor.inScene)
        m_State->world.updateSingleAabb(actor.object);
}

// Stores the flags and carries out what they change in Bullet. On a static actor the simulation
// bit switches contact response for the whole object and no ghost is made. On a dynamic one, a
// change of the trigger bit moves the shape between the compound and a ghost.
void BulletPhysicsKit::SetShapeFlags(KitShape& handle, uint32_t flags)
{
    BulletShape& shape = Of(handle);
    const bool wasTrigger = (shape.flags & kKitShapeTrigger) != 0;
    const bool trigger = (flags & kKitShapeTrigger) != 0;
    shape.flags = flags;
    BulletActor& actor = *shape.actor;
    if (!actor.dynamic)
    {
        const int objectFlags = actor.object->getCollisionFlags();
        const bool responds = (flags & kKitShapeSimulation) != 0;
        actor.object->setCollisionFlags(responds ? (objectFlags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE)
                                                 : (objectFlags | btCollisionObject::CF_NO_CONTACT_RESPONSE));
        return;
    }
    if (trigger == wasTrigger)
        return;
    if (trigger)
    {
        actor.compound->removeChildShape(shape.shape.get());
        m_State->AddGhost(shape);
    }
    else
    {
        m_State->RemoveGhost(shape);
        actor.compound->addChildShape(ToBullet(ComposeKitPoses(InverseMassFrame(actor), shape.localPose)), shape.shape.get());
    }
    // The number of children has changed, so the body may now need another shape. A body whose one
    // box became a trigger falls back to the empty compound.
    m_State->PickBodyShape(actor);
    if (actor.inScene)
        m_State->world.updateSingleAabb(actor.object);
}

void BulletPhysicsKit::SetMaterial(KitShape& handle, KitMaterial& material)
{
    BulletShape& shape = Of(handle);
    shape.material = &Of(material);
    if (shape.ghost != nullptr)
        shape.ghost->setUserIndex2(shape.material->index);
    // An object has room for one material, so the actor's first shape speaks for all of them. A
    // ghost carries the material of its own shape.
    if (shape.actor->shapes.front().get() == &shape)
    {
        // These copies serve the combine hooks when the other object has no kit material.
        // Otherwise the hooks read the material record through the index.
        shape.actor->object->setFriction(shape.material->values.dynamicFriction);
        shape.actor->object->setRestitution(shape.material->values.restitution);
        State::UpdateObjectMaterial(*shape.actor);
    }
}

void BulletPhysicsKit::State::UpdateObjectMaterial(BulletActor& actor)
{
    // With no shapes left the index becomes -1, which MaterialOf answers with null.
    actor.object->setUserIndex2(actor.shapes.empty() ? -1 : actor.shapes.front()->material->index);
}

namespace
{
void UpdateChildPose(btCompoundShape& compound, const BulletShape& shape, const KitPose& pose)
{
    // The child is found by its pointer because removals shift the indices. Compound children are
    // not shared, so one child at most belongs to this shape.
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
    {
        if (compound.getChildShape(i) == shape.shape.get())
            compound.updateChildTransform(i, ToBullet(pose));
    }
}
}

void BulletPhysicsKit::SetLocalPose(KitShape& handle, const KitPose& pose)
{
    BulletShape& shape = Of(handle);
    // Stored first, since MakeStaticCompound and ShapeWorldTransform both read the pose from the
    // record.
    shape.localPose = pose;
    BulletActor& actor = *shape.actor;
    if (!actor.dynamic)
    {
        // A static actor's shape sits at the actor's pose until one is posed.
        const bool identity = pose.p == Vector3f(0.0f, 0.0f, 0.0f) && pose.q.x == 0.0f && pose.q.y == 0.0f && pose.q.z == 0.0f;
        // A collision object has no offset for its shape, so a pose other than identity needs a
        // compound around it. Making the compound already uses the new pose; an existing compound
        // has its child moved instead.
        if (actor.compound == nullptr && !identity)
            m_State->MakeStaticCompound(actor);
        else if (actor.compound != nullptr)
            UpdateChildPose(*actor.compound, shape, pose);
        if (actor.inScene)
            m_State->world.updateSingleAabb(actor.object);
        return;
    }
    if (shape.ghost != nullptr)
    {
        shape.ghost->setWorldTransform(ShapeWorldTransform(shape));
        return;
    }
    UpdateChildPose(*actor.compound, shape, ComposeKitPoses(InverseMassFrame(actor), pose));
    // A lone child that has moved off the mass frame needs the compound, and one that has moved
    // onto it may do without.
    m_State->PickBodyShape(actor);
}

// Changes a static actor from a shape set directly on its object to a compound. This happens when
// it gets a second shape or a pose of its own, and a second call returns at once.
void BulletPhysicsKit::State::MakeStaticCompound(BulletActor& actor)
{
    if (actor.compound != nullptr)
        return;
    actor.compound.reset(new btCompoundShape());
    for (const auto& shape : actor.shapes)
    {
        // A child names its shape, so it keeps a primitive of its own.
        std::shared_ptr<btCollisionShape> own(MakeShape(shape->geometry));
        // If the geometry can no longer be made, as with a released triangle mesh, the shape keeps
        // the collision shape it has.
        if (own != nullptr)
            shape->shape = std::move(own);
        shape->shape->setUserPointer(shape.get());
        actor.compound->addChildShape(ToBullet(shape->localPose), shape->shape.get());
    }
    // The object's pairs were made for its former shape.
    if (actor.inScene && actor.object->getBroadphaseHandle() != nullptr)
        world.getPairCache()->cleanProxyFromPairs(actor.object->getBroadphaseHandle(), &dispatcher);
    actor.object->setCollisionShape(actor.compound.get());
    if (actor.inScene)
        world.updateSingleAabb(actor.object);
}

namespace
{
// The comparison is exact on purpose to this use: a slightly turned child counts as not identity
// and stays in the compound, which places it correctly.
bool IsIdentity(const btTransform& transform)
{
    const btMatrix3x3& basis = transform.getBasis();
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            if (basis[row][column] != (row == column ? 1.0f : 0.0f))
                return false;
        }
    }
    return transform.getOrigin() == btVector3(0.0f, 0.0f, 0.0f);
}

// Triangle meshes and height fields answer false, so a dynamic body keeps them inside its
// compound.
bool IsConvexPrimitive(const BulletShape& shape)
{
    switch (shape.geometry.type)
    {
    case kKitGeometrySphere:
    case kKitGeometryCapsule:
    case kKitGeometryBox:
    case kKitGeometryConvexMesh:
        return true;
    default:
        return false;
    }
}
}

// Chooses between the compound and its lone child as the body's collision shape. The child alone
// is used when it is convex and sits exactly on the mass frame, which spares Bullet the walk
// through a compound. With a mass frame at (0, 1, 0), a sphere at the actor's origin lies at (0,
// -1, 0) and needs the compound. Call it after each change to the children or their poses.
void BulletPhysicsKit::State::PickBodyShape(BulletActor& actor)
{
    if (!actor.dynamic)
        return;
    btCompoundShape& compound = *actor.compound;
    btCollisionShape* wanted = &compound;
    if (compound.getNumChildShapes() == 1 && IsIdentity(compound.getChildTransform(0)))
    {
        btCollisionShape* child = compound.getChildShape(0);
        if (IsConvexPrimitive(*static_cast<const BulletShape*>(child->getUserPointer())))
            wanted = child;
    }
    // Returning here keeps the body's pairs and their contacts when nothing has changed.
    if (actor.body->getCollisionShape() == wanted)
        return;
    // The body's pairs hold collision algorithms made for its former shape.
    if (actor.inScene && actor.body->getBroadphaseHandle() != nullptr)
        world.getPairCache()->cleanProxyFromPairs(actor.body->getBroadphaseHandle(), &dispatcher);
    actor.body->setCollisionShape(wanted);
    if (actor.inScene)
        world.updateSingleAabb(actor.body.get());
}

KitMaterial* BulletPhysicsKit::CreateMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    // The limit counts materials in use, not records. Released records stay in the list, so the
    // list itself can grow past the limit.
    if (m_State->liveMaterials >= kMaxMaterials)
        return nullptr;
    m_State->materials.emplace_back();
    BulletMaterial& material = m_State->materials.back();
    // The index is the record's place in the list. Objects carry it in their second user index, so
    // records must not be moved or erased.
    material.index = int(m_State->materials.size()) - 1;
    material.values.staticFriction = staticFriction;
    material.values.dynamicFriction = dynamicFriction;
    material.values.restitution = restitution;
    ++m_State->liveMaterials;
    return reinterpret_cast<KitMaterial*>(&material);
}

// Marks the material as released and lowers the count, but keeps the record, so shapes that still
// use it go on reading its values. Releasing it twice, or releasing the default one, does nothing.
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

// The combine hooks read these records whenever Bullet asks for a contact's values, so a change
// reaches shapes already using the material without touching their objects.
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
    // Bullet reads points by these indices unchecked, so one bad index refuses the whole mesh.
    // With 4 points, index 3 passes and 4 does not. The test runs before a record is made, so a
    // refusal leaves nothing behind.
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
    // The array object points into the two vectors instead of copying them, and the tree in turn
    // refers to the array object. Neither vector may be resized while these exist.
    mesh.arrays.reset(new btTriangleIndexVertexArray(triangleCount, mesh.indices.data(), int(3 * sizeof(int)), pointCount,
                                                     mesh.points.data(), int(3 * sizeof(btScalar))));
    mesh.bvh.reset(new btBvhTriangleMeshShape(mesh.arrays.get(), true));
    return reinterpret_cast<KitMesh*>(&mesh);
}

KitMesh* BulletPhysicsKit::CreateConvexMesh(const Vector3f* points, int pointCount)
{
    // Four points are the fewest that can enclose a volume. The hull itself is built later in
    // MakeShape, once for each shape and its scale.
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
    // Freed in the order of dependence: the tree refers to the arrays, and the arrays refer to the
    // points and indices.
    mesh.bvh.reset();
    mesh.arrays.reset();
    // Assigning an empty vector gives the memory back, which clearing it would not. The record
    // itself stays in the list.
    mesh.points = std::vector<btScalar>();
    mesh.indices = std::vector<int>();
    mesh.heights = std::vector<short>();
    mesh.heightField = false;
}

KitBounds BulletPhysicsKit::GetWorldBounds(const KitGeometry& geometry, const KitPose& pose, float inflation) const
{
    // A geometry that gives no shape is answered with a box of zero size at the pose.
    KitBounds bounds{pose.p, pose.p};
    std::unique_ptr<btCollisionShape> shape = MakeShape(geometry);
    if (shape == nullptr)
        return bounds;
    btVector3 min, max;
    shape->getAabb(ToBullet(pose), min, max);
    // Inflation is a factor about the centre, not a distance. Bounds from 0 to 2 with a factor of
    // 1.1 become -0.1 to 2.1, and a factor of 1 leaves them alone.
    const btVector3 center = (min + max) * 0.5f;
    const btVector3 extent = (max - min) * 0.5f * inflation;
    bounds.min = FromBullet(center - extent);
    bounds.max = FromBullet(center + extent);
    return bounds;
}

// Tests one ray against one geometry without using the world. At most the nearest hit is reported,
// however large maxHits is. The direction must have unit length, because distances come from the
// fraction of the ray's length.
int BulletPhysicsKit::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, const KitGeometry& geometry,
                              const KitPose& pose, uint32_t hitFlags, int maxHits, KitRaycastHit* hits, bool) const
{
    // Written as a negated comparison so that a distance that is not a number is refused too.
    if (maxHits <= 0 || !(maxDistance > 0.0f))
        return 0;
    std::unique_ptr<btCollisionShape> shape = MakeShape(geometry);
    if (shape == nullptr)
        return 0;
    // A very long ray is cut where it has passed the shape's bounds, so that its end stays finite.
    const KitBounds bounds = GetWorldBounds(geometry, pose, 1.0f);
    // The distance to the centre of the bounds plus their full diagonal reaches past every point
    // of the shape, with 1 to spare. From 10 units away, a diagonal of 2 gives 13, however long
    // the ray asked for.
    const float reach = Magnitude((bounds.min + bounds.max) * 0.5f - origin) + Magnitude(bounds.max - bounds.min) + 1.0f;
    const float length = std::min(maxDistance, reach);
    btCollisionObject object;
    object.setCollisionShape(shape.get());
    const btTransform transform = ToBullet(pose);
    object.setWorldTransform(transform);
    const btTransform from(btQuaternion::getIdentity(), ToBullet(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBullet(origin + direction * length));
    ClosestHit result;
    // A mesh's triangles face one way unless both sides are asked for; a height field's are met
    // from both.
    if ((hitFlags & kKitHitMeshBothSides) == 0 && geometry.type != kKitGeometryHeightField)
        result.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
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
    // A hit without a triangle reports face 0, the same as a hit on the first triangle.
    hit.faceIndex = result.triangle >= 0 ? uint32_t(result.triangle) : 0u;
    return 1;
}

// ---- Dynamic actors -------------------------------------------------------------------------

void BulletPhysicsKit::SetMass(KitActor& handle, float mass)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    // The mass must be above 0: Bullet marks a body of mass 0 as static, and SetGlobalPose relies
    // on bodies not carrying that mark.
    actor.mass = mass;
    actor.body->setMassProps(mass, ToBullet(actor.state->inertia));
    // Setting the mass properties changes the inertia in body space; the world-space tensor used
    // by the solver is refreshed by this call.
    actor.body->updateInertiaTensor();
}

void BulletPhysicsKit::SetMassSpaceInertiaTensor(KitActor& handle, const Vector3f& inertia)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    actor.state->inertia = inertia;
    actor.body->setMassProps(actor.mass, ToBullet(inertia));
    actor.body->updateInertiaTensor();
}

// Changes where the mass frame lies in the actor while the actor stays where it is. The children,
// the body's transform and the joints are all expressed relative to that frame, so each is worked
// out again.
void BulletPhysicsKit::SetCMassLocalPose(KitActor& handle, const KitPose& pose)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    // Read before the frame is replaced, because ActorPose uses the stored frame. Taken
    // afterwards, it would combine the old body transform with the new frame.
    const KitPose actorPose = ActorPose(actor);
    actor.state->massFrame = pose;
    const KitPose inverse = InverseMassFrame(actor);
    btCompoundShape& compound = *actor.compound;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
    {
        const BulletShape& shape = *static_cast<const BulletShape*>(compound.getChildShape(i)->getUserPointer());
        // The compound's bounds are left alone for each child and worked out once after the loop.
        compound.updateChildTransform(i, ToBullet(ComposeKitPoses(inverse, shape.localPose)), false);
    }
    compound.recalculateLocalAabb();
    m_State->PickBodyShape(actor);
    const btVector3 linear = actor.body->getLinearVelocity();
    const btVector3 angular = actor.body->getAngularVelocity();
    // An unrotated actor at (5, 0, 0) given a centre at (0, 1, 0) has its body moved to (5, 1, 0).
    // ActorPose still gives (5, 0, 0).
    actor.body->setCenterOfMassTransform(BodyTransform(actor, actorPose));
    actor.body->setLinearVelocity(linear);
    actor.body->setAngularVelocity(angular);
    if (actor.inScene)
        m_State->world.updateSingleAabb(actor.object);
    // Bullet holds a constraint's frames relative to the bodies' centres of mass, which have just
    // moved within the actor.
    for (BulletJoint* joint : actor.joints)
        m_State->ApplyJointFrames(*joint);
}

void BulletPhysicsKit::SetLinearVelocity(KitActor& handle, const Vector3f& velocity, bool wake)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    actor.body->setLinearVelocity(ToBullet(velocity));
    // Setting a zero velocity does not wake a sleeping body, even when waking is asked for.
    if (wake && actor.inScene && velocity != Vector3f(0.0f, 0.0f, 0.0f))
        actor.body->activate(true);
}

void BulletPhysicsKit::SetAngularVelocity(KitActor& handle, const Vector3f& velocity, bool wake)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    actor.body->setAngularVelocity(ToBullet(velocity));
    if (wake && actor.inScene && velocity != Vector3f(0.0f, 0.0f, 0.0f))
        actor.body->activate(true);
}

void BulletPhysicsKit::SetLinearDamping(KitActor& handle, float damping)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    actor.state->linearDamping = damping;
    // Bullet takes both dampings in one call, so the angular one is passed again from the stored
    // state.
    actor.body->setDamping(BulletDamping(actor.state->linearDamping), BulletDamping(actor.state->angularDamping));
}

void BulletPhysicsKit::SetAngularDamping(KitActor& handle, float damping)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    actor.state->angularDamping = damping;
    actor.body->setDamping(BulletDamping(actor.state->linearDamping), BulletDamping(actor.state->angularDamping));
}

void BulletPhysicsKit::SetActorFlag(KitActor& handle, KitActorFlag flag, bool on)
{
    BulletActor& actor = Of(handle);
    actor.actorFlags = on ? (actor.actorFlags | flag) : (actor.actorFlags & ~uint32_t(flag));
    // Any flag is recorded, also on a static actor, but gravity is the one that has an effect on
    // the body here.
    if (!actor.dynamic || flag != kKitActorDisableGravity)
        return;
    btRigidBody& body = *actor.body;
    // The body flag keeps Bullet from handing out the world's gravity when the body joins the
    // world or that gravity changes. The next line sets the value that applies now.
    body.setFlags(on ? (body.getFlags() | BT_DISABLE_WORLD_GRAVITY) : (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
    body.setGravity(on ? btVector3(0.0f, 0.0f, 0.0f) : ToBullet(m_State->gravity));
}

// Records the target and moves nothing. Actors that are not kinematic ignore the call, so the
// kinematic flag has to be set first.
void BulletPhysicsKit::SetKinematicTarget(KitActor& handle, const KitPose& target)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic || (actor.rigidBodyFlags & kKitRigidBodyKinematic) == 0)
        return;
    actor.state->hasKinematicTarget = true;
    actor.state->kinematicTarget = target;
}

bool BulletPhysicsKit::GetKinematicTarget(const KitActor& handle, KitPose& target) const
{
    const BulletBodyState& state = StateOf(handle);
    // The target is written even when the result is false, so callers must go by the returned
    // value.
    target = state.kinematicTarget;
    return state.hasKinematicTarget;
}

bool BulletPhysicsKit::IsSleeping(const KitActor& handle) const
{
    const BulletActor& actor = Of(handle);
    // An actor outside the scene counts as asleep, while a static one in the scene does not.
    return !actor.inScene || (actor.dynamic && actor.body->getActivationState() == ISLAND_SLEEPING);
}

void BulletPhysicsKit::PutToSleep(KitActor& handle)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic || (actor.rigidBodyFlags & kKitRigidBodyKinematic) != 0)
        return;
    // Cleared so that the body does not carry on with its old motion when something wakes it.
    actor.body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    actor.body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    actor.body->setActivationState(ISLAND_SLEEPING);
}

void BulletPhysicsKit::SetSleepThreshold(KitActor& handle, float threshold)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    actor.state->sleepThreshold = threshold;
    actor.body->setSleepingThresholds(SleepSpeed(threshold), SleepSpeed(threshold));
}

void BulletPhysicsKit::SetSolverIterationCounts(KitActor& handle, int positionIterations, int velocityIterations)
{
    // Static actors have no state and ignore the call. For the others the counts are stored for
    // the getters, and nothing is set on the Bullet body here.
    if (BulletBodyState* state = Of(handle).state.get())
    {
        state->positionIterations = positionIterations;
        state->velocityIterations = velocityIterations;
    }
}

void BulletPhysicsKit::SetMaxAngularVelocity(KitActor& actor, float speed)
{
    if (BulletBodyState* state = Of(actor).state.get())
        state->maxAngularVelocity = speed;
}

void BulletPhysicsKit::SetMaxDepenetrationVelocity(KitActor& actor, float speed)
{
    if (BulletBodyState* state = Of(actor).state.get())
        state->maxDepenetrationVelocity = speed;
}

// These getters answer from the stored state and not from the body, whose values are converted. A
// damping rate set to 0.5 reads back as 0.5, although Bullet holds about 0.393.
Vector3f BulletPhysicsKit::GetMassSpaceInertiaTensor(const KitActor& actor) const  { return StateOf(actor).inertia; }
KitPose  BulletPhysicsKit::GetCMassLocalPose(const KitActor& actor) const          { return StateOf(actor).massFrame; }
float    BulletPhysicsKit::GetLinearDamping(const KitActor& actor) const           { return StateOf(actor).linearDamping; }
float    BulletPhysicsKit::GetAngularDamping(const KitActor& actor) const          { return StateOf(actor).angularDamping; }
uint32_t BulletPhysicsKit::GetActorFlags(const KitActor& actor) const              { return Of(actor).actorFlags; }
float    BulletPhysicsKit::GetSleepThreshold(const KitActor& actor) const          { return StateOf(actor).sleepThreshold; }
int      BulletPhysicsKit::GetSolverPositionIterations(const KitActor& actor) const { return StateOf(actor).positionIterations; }
float    BulletPhysicsKit::GetMaxAngularVelocity(const KitActor& actor) const      { return StateOf(actor).maxAngularVelocity; }
float    BulletPhysicsKit::GetMaxDepenetrationVelocity(const KitActor& actor) const { return StateOf(actor).maxDepenetrationVelocity; }

Vector3f BulletPhysicsKit::GetLinearVelocity(const KitActor& handle) const
{
    const BulletActor& actor = Of(handle);
    return actor.dynamic ? FromBullet(actor.body->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f BulletPhysicsKit::GetAngularVelocity(const KitActor& handle) const
{
    const BulletActor& actor = Of(handle);
    return actor.dynamic ? FromBullet(actor.body->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

int BulletPhysicsKit::GetShapeCount(const KitActor& actor) const
{
    return int(Of(actor).shapes.size());
}

// Copies handles page by page and returns how many it wrote. With 5 shapes, a capacity of 2 and a
// start of 4, it writes 1. A negative start counts as 0, and one past the end writes nothing.
int BulletPhysicsKit::GetShapes(const KitActor& handle, KitShape** shapes, int capacity, int start) const
{
    const BulletActor& actor = Of(handle);
    int written = 0;
    for (int i = start < 0 ? 0 : start; i < int(actor.shapes.size()) && written < capacity; ++i)
        shapes[written++] = HandleOf(*actor.shapes[size_t(i)]);
    return written;
}

// ---- Forces ---------------------------------------------------------------------------------

namespace
{
// The actor that takes forces: dynamic, not kinematic; woken by a non-zero one when asked.
btRigidBody* ForcedBody(KitActor& handle, const Vector3f& value, bool wake)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic || (actor.rigidBodyFlags & kKitRigidBodyKinematic) != 0)
        return nullptr;
    if (wake && actor.inScene && value != Vector3f(0.0f, 0.0f, 0.0f))
        actor.body->activate(true);
    return actor.body.get();
}
}

void BulletPhysicsKit::AddForce(KitActor& handle, const Vector3f& force, KitForceMode mode, bool wake)
{
    btRigidBody* body = ForcedBody(handle, force, wake);
    if (body == nullptr)
        return;
    switch (mode)
    {
        case kKitForceModeImpulse:        body->applyCentralImpulse(ToBullet(force)); break;
        // The linear factor is applied by hand because setting a velocity skips it, whereas
        // Bullet's impulse and force calls apply it. An axis locked by the factor thus stays
        // locked.
        case kKitForceModeVelocityChange: body->setLinearVelocity(body->getLinearVelocity() + ToBullet(force) * body->getLinearFactor()); break;
        // Bullet divides a force by the mass, so multiplying first gives the wanted acceleration:
        // 2 on a mass of 4 is a force of 8.
        case kKitForceModeAcceleration:   body->applyCentralForce(ToBullet(force * Of(handle).mass)); break;
        default:                          body->applyCentralForce(ToBullet(force)); break;
    }
}

void BulletPhysicsKit::AddTorque(KitActor& handle, const Vector3f& torque, KitForceMode mode, bool wake)
{
    btRigidBody* body = ForcedBody(handle, torque, wake);
    if (body == nullptr)
        return;
    switch (mode)
    {
        case kKitForceModeImpulse:        body->applyTorqueImpulse(ToBullet(torque)); break;
        case kKitForceModeVelocityChange: body->setAngularVelocity(body->getAngularVelocity() + ToBullet(torque)); break;
        // Collected in the body's state, where repeated calls add up, instead of being turned into
        // a torque here.
        case kKitForceModeAcceleration:   Of(handle).state->angularAcceleration += torque; break;
        default:                          body->applyTorque(ToBullet(torque)); break;
    }
}

void BulletPhysicsKit::UpdateMassAndInertia(KitActor& handle, float density)
{
    BulletActor& actor = Of(handle);
    if (!actor.dynamic)
        return;
    // Only simulation shapes count, as in SetMassAndUpdateInertia, which then shares the mass out
    // among the same shapes.
    btScalar volume = 0.0f;
    for (const auto& shape : actor.shapes)
    {
        if ((shape->flags & kKitShapeSimulation) != 0)
            volume += ShapeVolume(*shape);
    }
    // A density of 1000 on a box with half extents of 0.1 has a volume of 0.008 and gives a mass
    // of 8. Without volume or with a density of 0 or less the old mass stays, so the mass is not
    // set to 0 here.
    if (volume > 0.0f && density > 0.0f)
        SetMassAndUpdateInertia(handle, density * volume);
}

PhysicsKitCloth& BulletPhysicsKit::GetCloth()
{
    return m_State->cloth;
}
