#pragma once

// The records behind the Bullet kit's handles and the kit's state, shared by the kit's object
// calls (BulletPhysicsKit.cpp) and its step (BulletKitStep.cpp). Internal to the kit.
//
// A dynamic actor is a rigid body whose compound holds its simulation shapes; Bullet's body frame
// is the actor's mass frame, so the body's transform is the actor's pose times the mass frame and
// each child sits at the inverse mass frame times its shape's local pose. A trigger shape of a
// dynamic actor leaves the compound for a ghost object of its own (a collision object without
// contact response, user index kGhostObject, user pointer the shape) that follows the actor. A
// body whose compound holds one convex shape at the mass frame's origin collides through that
// shape itself (the compound stays the record of its children): Bullet then takes the shape's own
// collision path instead of the compound's.

#include "External/PhysX/BulletKitCloth.h"
#include "External/PhysX/BulletKitPairCache.h"
#include "External/PhysX/BulletKitWorld.h"
#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitController.h"
#include "External/PhysX/PhysicsKitJoints.h"
#include "External/PhysX/PhysicsKitSimulation.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

enum { kGhostObject = 1 };                           // user index of a trigger shape's ghost

struct BulletMaterial
{
    KitMaterialValues values;
    bool released = false;
    int index = 0;                                   // in the kit's list; an object's user index 2 names it
};

struct BulletMesh
{
    bool convex = false;
    std::vector<btScalar> points;                    // x, y, z per point
    std::vector<int> indices;                        // three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
    // A height field: its heights laid out as Bullet reads them, [column × rows + row].
    bool heightField = false;
    int rows = 0, columns = 0;
    std::vector<short> heights;
    short minHeight = 0, maxHeight = 0;
    bool tessellationFlag = true;
};

struct BulletActor;

// A joint's values and the constraint made from them. The constraint exists while the joint is
// bound (no actor of it was released since its actors were set) and not broken, and is in the
// world while every actor of it is in the scene.
struct BulletJoint
{
    KitJointValues values;
    bool released = false;
    std::unique_ptr<btTypedConstraint> constraint;
    bool inWorld = false;
    bool addedWithCollision = false;                 // the collision flag the constraint was added with
    btJointFeedback feedback;
    Vector3f springForce = Vector3f(0.0f, 0.0f, 0.0f);  // a distance joint's spring on actor 0 in the last step
};

struct BulletShape;
struct BulletPairState;

// A touching pair of shapes, ordered as the contact manifold had them.
struct BulletPairKey
{
    const BulletShape* first;
    const BulletShape* second;
    bool operator==(const BulletPairKey& o) const { return first == o.first && second == o.second; }
};

struct BulletPairKeyHash
{
    size_t operator()(const BulletPairKey& key) const
    {
        return std::hash<const void*>()(key.first) * 31u ^ std::hash<const void*>()(key.second);
    }
};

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
    std::unique_ptr<btCollisionObject> ghost;        // a dynamic actor's trigger shape
    std::vector<BulletPairState*> pairs;             // the kit's touching pairs that hold it, in no order
};

// What only a dynamic actor keeps: kept apart so that static actors stay close together.
struct BulletBodyState
{
    Vector3f inertia = Vector3f(1.0f, 1.0f, 1.0f);
    KitPose massFrame;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool hasKinematicTarget = false;
    KitPose kinematicTarget;
    float sleepThreshold = 0.005f;
    int positionIterations = 4;
    int velocityIterations = 1;
    float maxAngularVelocity = 7.0f;
    float maxDepenetrationVelocity = 1e32f;
    Vector3f angularAcceleration = Vector3f(0.0f, 0.0f, 0.0f);  // torque given as acceleration, for the next step
    Vector3f stepStartVelocity = Vector3f(0.0f, 0.0f, 0.0f);    // the linear velocity as the last step began
};

struct BulletActor
{
    btCollisionObject* object = nullptr;             // staticObject, or body when dynamic
    bool dynamic = false;
    bool inScene = false;
    btCollisionObject staticObject;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;       // dynamic actors' simulation shapes; a static actor's once it has several or a posed one
    std::vector<std::unique_ptr<BulletShape>> shapes;
    void* userData = nullptr;
    uint32_t rigidBodyFlags = 0;
    uint32_t actorFlags = 0;
    float mass = 1.0f;
    std::unique_ptr<BulletBodyState> state;          // dynamic actors' own settings
    std::vector<BulletJoint*> joints;                // the joints bound to it
};

struct BulletControllerManager;

// A character controller: its description as last set and the static actor that holds its
// capsule (the kit's capsule along X, turned upright by the actor's rotation).
struct BulletController
{
    BulletControllerManager* manager = nullptr;
    KitCapsuleControllerDesc desc;
    BulletActor* actor = nullptr;
    bool released = false;
    BulletController* previous = nullptr;            // its manager's controllers, in creation order
    BulletController* next = nullptr;
};

struct BulletControllerManager
{
    BulletController* first = nullptr;               // the first and last controllers made and not released
    BulletController* last = nullptr;
    bool released = false;
};

inline btVector3 ToBullet(const Vector3f& v)       { return btVector3(v.x, v.y, v.z); }
inline Vector3f FromBullet(const btVector3& v)     { return Vector3f(v.x(), v.y(), v.z()); }

inline btTransform ToBullet(const KitPose& pose)
{
    return btTransform(btQuaternion(pose.q.x, pose.q.y, pose.q.z, pose.q.w), ToBullet(pose.p));
}

inline KitPose FromBullet(const btTransform& transform)
{
    KitPose pose;
    const btQuaternion q = transform.getRotation();
    pose.q = Quaternionf(q.x(), q.y(), q.z(), q.w());
    pose.p = FromBullet(transform.getOrigin());
    return pose;
}

// An actor's handle is its collision object, whose user pointer is the actor: moving a static
// actor then touches the object alone, as moving a collision object directly does.
inline btCollisionObject& ObjectOf(KitActor& actor)  { return *reinterpret_cast<btCollisionObject*>(&actor); }
inline BulletActor&       Of(KitActor& actor)        { return *static_cast<BulletActor*>(ObjectOf(actor).getUserPointer()); }
inline const BulletActor& Of(const KitActor& actor)
{
    return *static_cast<const BulletActor*>(reinterpret_cast<const btCollisionObject*>(&actor)->getUserPointer());
}
inline KitActor* HandleOf(BulletActor& actor)        { return reinterpret_cast<KitActor*>(actor.object); }
inline KitShape* HandleOf(BulletShape& shape)        { return reinterpret_cast<KitShape*>(&shape); }
inline BulletShape&       Of(KitShape& shape)        { return *reinterpret_cast<BulletShape*>(&shape); }
inline const BulletShape& Of(const KitShape& shape)  { return *reinterpret_cast<const BulletShape*>(&shape); }
inline BulletMaterial&    Of(KitMaterial& material)  { return *reinterpret_cast<BulletMaterial*>(&material); }
inline const BulletMaterial& Of(const KitMaterial& material) { return *reinterpret_cast<const BulletMaterial*>(&material); }
inline BulletMesh&        Of(KitMesh& mesh)          { return *reinterpret_cast<BulletMesh*>(&mesh); }
inline BulletJoint&       Of(KitJoint& joint)        { return *reinterpret_cast<BulletJoint*>(&joint); }
inline const BulletJoint& Of(const KitJoint& joint)  { return *reinterpret_cast<const BulletJoint*>(&joint); }

inline KitPose InverseKitPose(const KitPose& pose)
{
    KitPose inverse;
    inverse.q = Conjugate(pose.q);
    inverse.p = RotateVectorByQuat(inverse.q, -pose.p);
    return inverse;
}
inline KitPose InverseMassFrame(const BulletActor& actor)  { return InverseKitPose(actor.state->massFrame); }

// The body's transform for an actor pose, and back.
inline btTransform BodyTransform(const BulletActor& actor, const KitPose& pose) { return ToBullet(ComposeKitPoses(pose, actor.state->massFrame)); }
KitPose ActorPose(const BulletActor& actor);
// A shape's world transform (its ghost's, for a trigger of a dynamic actor).
btTransform ShapeWorldTransform(const BulletShape& shape);

// The shape and actor a collision object stands for in a contact (index: the compound child).
BulletShape* ShapeOfObject(const btCollisionObject* object, int index);

struct BulletPairState
{
    uint32_t lastStep = 0;                           // the step that last saw it touching
    uint32_t pairFlags = 0;
    bool trigger = false;
    bool triggerFirst = false;                       // the first shape is the trigger
    BulletShape* shapes[2] = {nullptr, nullptr};
    BulletActor* actors[2] = {nullptr, nullptr};
    uint32_t places[2] = {0, 0};                     // its place in each shape's list of pairs
};

struct BulletPhysicsKit::State
{
    State();
    ~State();

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    BulletKitPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    BulletKitWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape empty;                              // the shape of a static actor before its own
    std::deque<BulletMaterial> materials;            // the first is the default; released ones stay
    int liveMaterials = 0;
    // Actors live in one pool, close together; released ones are made empty and used again.
    std::deque<BulletActor> actors;
    std::vector<BulletActor*> freeActors;
    std::deque<BulletMesh> meshes;
    std::deque<BulletJoint> joints;                  // released ones are made empty and used again
    std::vector<BulletJoint*> freeJoints;
    std::vector<KitJoint*> breakReports;
    BulletKitCloth cloth;
    std::deque<BulletControllerManager> controllerManagers;
    std::deque<BulletController> controllers;      // released ones are made empty and used again
    std::vector<BulletController*> freeControllers;
    std::unordered_map<const BulletActor*, BulletController*> controllerOfActor;
    CalculateCombinedCallback previousFriction = nullptr;
    CalculateCombinedCallback previousRestitution = nullptr;
    const std::deque<BulletMaterial>* previousMaterials = nullptr;
    std::map<std::array<float, 6>, std::weak_ptr<btCollisionShape>> primitives;

    // The step.
    Vector3f gravity = Vector3f(0.0f, -9.81f, 0.0f);
    KitFilter* filter = nullptr;
    KitSimulationEvents* events = nullptr;
    KitDispatcher* taskDispatcher = nullptr;
    struct OverlapFilter : btOverlapFilterCallback
    {
        State* state = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    } overlapFilter;
    struct SimulateTask : KitTask
    {
        State* state = nullptr;
        float dt = 0.0f;
        KitTask* completion = nullptr;
        const char* GetName() const override { return "Simulate"; }
        void Run() override;
    } simulateTask;
    bool stepStarted = false;
    std::atomic<bool> stepRan{false};
    std::vector<BulletShape*> ghosts;                // every trigger shape of a dynamic actor
    uint32_t stepIndex = 0;
    using TouchingPairs = std::unordered_map<BulletPairKey, BulletPairState, BulletPairKeyHash>;
    TouchingPairs touching;
    // The walk through every touching pair goes bucket by bucket, a bucket's pairs together, and
    // a bucket that gains its first pair comes first. A bucket's rank orders it in that walk (the
    // higher the earlier), so that a shape's own pairs are put in the walk's order without walking
    // the rest. Ranked anew from the walk when the bucket count changes, or when a new bucket did
    // not come first.
    std::vector<uint64_t> bucketRanks;
    uint64_t topRank = 0;
    std::vector<std::pair<BulletPairState*, std::pair<uint64_t, size_t>>> forgetting;  // a released shape's pairs and their places
    std::vector<KitContactPair> contactReports;      // points index into contactPoints until delivered
    std::vector<KitContactPoint> contactPoints;
    std::vector<KitTriggerPair> triggerReports;

    std::shared_ptr<btCollisionShape> SharedShape(const KitGeometry& geometry);
    BulletActor& NewActor();
    void FreeActor(BulletActor& actor);
    void Remove(BulletActor& actor);
    void AddGhost(BulletShape& shape);               // into the world while the actor is in it
    // The object's combining material (its first shape's) by index, read by the combine hooks.
    static void UpdateObjectMaterial(BulletActor& actor);
    void RemoveGhost(BulletShape& shape);
    // A static actor's shapes, from one collision shape, into a compound at their local poses.
    void MakeStaticCompound(BulletActor& actor);
    // A dynamic actor's collision shape after its compound changed: its one child when that is a
    // convex shape at the identity, else the compound.
    void PickBodyShape(BulletActor& actor);
    // Reports every touching pair of the shape as lost with its removal flag, in the order of the
    // walk through every pair.
    void ForgetPairsOf(const BulletShape& shape);
    void RankBuckets();
    // A pair's place in the walk through every pair: its bucket's rank and its place in the bucket.
    std::pair<uint64_t, size_t> WalkPlace(const BulletPairState& pair) const;
    // A touching pair begun, and one ended (the next entry comes back).
    void NoteTouching(TouchingPairs::iterator pair);
    TouchingPairs::iterator EndTouching(TouchingPairs::iterator pair);
    // The filter's answer for two shapes; false when suppressed.
    bool FilterPair(const BulletShape& a, const BulletShape& b, uint32_t& pairFlags) const;
    // Joints: the constraint made anew from the values, its settings, its frames, its presence in
    // the world; the actor's joints unbound when it goes; breaking after a step.
    void BuildJoint(BulletJoint& joint);
    void ApplyJoint(BulletJoint& joint);
    void ApplyJointFrames(BulletJoint& joint);
    void PlaceJoint(BulletJoint& joint);
    void PlaceJointsOf(BulletActor& actor);
    void UnbindJointsOf(BulletActor& actor);
    void DriveJoints();
    void DriveDistanceJoint(BulletJoint& joint);
    void BreakJoints(float dt);
    void Step(float dt);
    void BeforeStep();
    void AfterStep();
    void CollectReports();
};

std::unique_ptr<btCollisionShape> MakeShape(const KitGeometry& geometry);
// A height field's shape (BulletKitHeightField.cpp); null for a mesh that is not one.
std::unique_ptr<btCollisionShape> MakeHeightFieldShape(const BulletMesh& mesh, const Vector3f& scale);
// The world force and torque of a joint's last solve on actor 0 (actor 1 when 0 is the world).
void ReadJointFeedback(const BulletJoint& joint, Vector3f& force, Vector3f& torque);
