#pragma once

// The physics kit: the one neutral interface through which the engine's physics code reaches a
// physics library. Its calls are the ones the colliders, bodies and queries make: static and
// dynamic actors, the shapes on them (one geometry, one material, flags, two filter records,
// offsets and a local pose), materials with combine modes, kit meshes, and queries on one shape at
// a pose. Objects are opaque handles made and released by the kit that made them.
//
// Two kits implement it: RecordingPhysicsKit (RecordingPhysicsKit.h) logs every call with its
// arguments and result, can be told to refuse creations, and is the only way to see exact values;
// BulletPhysicsKit (BulletPhysicsKit.h) does the work with Bullet, where some values have no
// equivalent and are only stored (rest and contact offsets, visualization, the static friction).
//
// Conventions: main thread only; poses are a rotation and a position; a capsule's axis is its
// local X axis and its half height is half the length of the cylinder part; a filter record is four
// 32-bit words whose meaning belongs to the engine. Every creation may fail and returns null.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct KitActor;
struct KitShape;
struct KitMaterial;
struct KitMesh;
struct KitScene;
struct KitJoint;
struct KitController;
struct KitControllerManager;
struct KitCapsuleControllerDesc;
struct KitControllerFilters;
struct KitExtendedVec3;
struct KitJointValues;
struct KitJointLimitPair;
struct KitJointLimitCone;
struct KitJointLinearLimit;
struct KitJointDrive;
enum KitJointType : int;
enum KitConstraintFlag : int;
enum KitRevoluteFlag : int;
enum KitD6Axis : int;
enum KitD6Motion : int;
enum KitD6Drive : int;
class KitDispatcher;
class PhysicsKitCloth;
class KitFilter;
class KitHitBuffer;
class KitQueryFilter;
class KitSimulationEvents;
class KitTask;

struct KitPose
{
    Quaternionf q = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f    p = Vector3f(0.0f, 0.0f, 0.0f);
};

enum KitGeometryType
{
    kKitGeometrySphere = 0,
    kKitGeometryPlane = 1,
    kKitGeometryCapsule = 2,
    kKitGeometryBox = 3,
    kKitGeometryConvexMesh = 4,
    kKitGeometryTriangleMesh = 5,
    kKitGeometryHeightField = 6,
};

// One geometry; the fields its type does not use keep their defaults.
struct KitGeometry
{
    KitGeometryType type = kKitGeometryBox;
    Vector3f halfExtents = Vector3f(0.5f, 0.5f, 0.5f);     // box
    float    radius = 0.5f;                                 // sphere, capsule
    float    halfHeight = 0.5f;                             // capsule: half the cylinder length
    KitMesh* mesh = nullptr;                                // convex or triangle mesh
    Vector3f meshScale = Vector3f(1.0f, 1.0f, 1.0f);        // per axis, identity rotation
    uint32_t meshFlags = 0;

    static KitGeometry Box(const Vector3f& halfExtents);
    static KitGeometry Sphere(float radius);
    static KitGeometry Capsule(float radius, float halfHeight);
    static KitGeometry Mesh(KitGeometryType type, KitMesh* mesh, const Vector3f& scale);
};

enum KitShapeFlag
{
    kKitShapeSimulation = 1,
    kKitShapeSceneQuery = 2,
    kKitShapeTrigger = 4,
    kKitShapeVisualization = 8,
};

enum KitRigidBodyFlag
{
    kKitRigidBodyKinematic = 1,
    kKitRigidBodyContinuous = 4,
};

enum KitActorFlag
{
    kKitActorDisableGravity = 2,
};

// Combine modes of two touching materials' values.
enum KitCombineMode
{
    kKitCombineAverage = 0,
    kKitCombineMin = 1,
    kKitCombineMultiply = 2,
    kKitCombineMax = 3,
};

struct KitFilterData
{
    uint32_t word0 = 0, word1 = 0, word2 = 0, word3 = 0;
    bool operator==(const KitFilterData& o) const { return word0 == o.word0 && word1 == o.word1 && word2 == o.word2 && word3 == o.word3; }
};

struct KitMaterialValues
{
    float staticFriction = 0.0f;
    float dynamicFriction = 0.0f;
    float restitution = 0.0f;
    int   frictionCombine = kKitCombineAverage;
    int   restitutionCombine = kKitCombineAverage;
};

enum KitHitFlag
{
    kKitHitPosition = 1,
    kKitHitNormal = 2,
    kKitHitDistance = 4,
    kKitHitUV = 8,
};

struct KitRaycastHit
{
    KitShape* shape = nullptr;      // set by the caller that knows the shape
    Vector3f  position = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f  normal = Vector3f(0.0f, 0.0f, 0.0f);
    float     distance = 0.0f;
    uint32_t  faceIndex = 0;
    float     u = 0.0f, v = 0.0f;
};

// The scene's counts of actors and touching shape pairs.
struct KitStatistics
{
    int activeDynamic = 0;                          // awake, not kinematic
    int activeKinematic = 0;
    int dynamic = 0;                                // every dynamic actor in the scene, kinematic ones included
    int statics = 0;
    int pairs = 0;                                  // touching shape pairs of the last step
};

// How a force or torque changes a dynamic actor's motion.
enum KitForceMode
{
    kKitForceModeForce = 0,             // over the next step, by the mass
    kKitForceModeImpulse = 1,           // at once, by the mass
    kKitForceModeVelocityChange = 2,    // at once, mass ignored
    kKitForceModeAcceleration = 3,      // over the next step, mass ignored
};

struct KitBounds
{
    Vector3f min, max;
};

// A height field's samples: rows × columns signed 16-bit heights, sample (row, column) at
// samples[row × columns + column]. In its geometry (a mesh of type kKitGeometryHeightField whose
// scale is (row spacing, height per unit, column spacing)) sample (r, c) lies at
// (r × rowScale, height × heightScale, c × columnScale) of the shape's space: rows run along x,
// columns along z. With the tessellation flag each cell's diagonal joins its (r, c) and
// (r + 1, c + 1) corners, else its (r + 1, c) and (r, c + 1) corners. The thickness (below the
// surface) and the convex-edge threshold are only kept.
struct KitHeightFieldDesc
{
    int rows = 0;
    int columns = 0;
    const int16_t* samples = nullptr;
    bool tessellationFlag = true;
    float thickness = -1.0f;
    float convexEdgeThreshold = 4.0f;
};

class PhysicsKit
{
public:
    static constexpr int kMaxMaterials = 65535;    // every material, the default one included

    virtual ~PhysicsKit() {}

    // --- Scene ---
    virtual KitScene* GetScene() = 0;                                           // the one rigid-body scene
    virtual void      AddActor(KitScene& scene, KitActor& actor) = 0;
    virtual void      SetGravity(KitScene& scene, const Vector3f& gravity) = 0;
    virtual Vector3f  GetGravity(const KitScene& scene) const = 0;
    // Below this relative speed contacts do not bounce.
    virtual void      SetBounceThreshold(KitScene& scene, float speed) = 0;
    virtual float     GetBounceThreshold(const KitScene& scene) const = 0;
    // The engine's parts of the step (null: none; every pair interacts, nothing is reported and
    // the step runs on the caller of FetchResults).
    virtual void      SetFilter(KitScene& scene, KitFilter* filter) = 0;
    virtual void      SetSimulationEvents(KitScene& scene, KitSimulationEvents* events) = 0;
    virtual void      SetDispatcher(KitScene& scene, KitDispatcher* dispatcher) = 0;
    // Starts one step of dt seconds as the task "Simulate" of the dispatcher; completion runs once
    // that work is done. Actors must not change until FetchResults.
    virtual void      Simulate(KitScene& scene, float dt, KitTask* completion) = 0;
    // Ends the step (running it here when it has not run) and delivers its reports on the calling
    // thread; false when no step was started.
    virtual bool      FetchResults(KitScene& scene) = 0;
    // The actor's pairs are filtered again at the next step.
    virtual void      ResetFiltering(KitScene& scene, KitActor& actor) = 0;
    virtual KitStatistics GetStatistics(const KitScene& scene) const = 0;
    // Replaces the scene by a fresh one of the kit's defaults, with no filter, events or
    // dispatcher; false (nothing done) while an actor is in it. The scene's handle stays.
    virtual bool      RecreateScene(KitScene& scene) = 0;

    // --- Actors ---
    virtual KitActor* CreateStaticActor(const KitPose& pose) = 0;               // null when refused
    virtual KitActor* CreateDynamicActor(const KitPose& pose) = 0;              // null when refused
    virtual void      ReleaseActor(KitActor& actor) = 0;                        // also frees its shapes
    virtual bool      IsDynamic(const KitActor& actor) const = 0;
    virtual bool      IsInScene(const KitActor& actor) const = 0;
    virtual void      SetActorUserData(KitActor& actor, void* data) = 0;
    virtual void*     GetActorUserData(const KitActor& actor) const = 0;
    virtual void      SetGlobalPose(KitActor& actor, const KitPose& pose, bool wake) = 0;
    virtual KitPose   GetGlobalPose(const KitActor& actor) const = 0;
    virtual uint32_t  GetRigidBodyFlags(const KitActor& actor) const = 0;       // dynamic actors; 0 for static
    virtual void      SetRigidBodyFlag(KitActor& actor, KitRigidBodyFlag flag, bool on) = 0;
    virtual void      WakeUp(KitActor& actor) = 0;                              // dynamic actors in a scene
    virtual void      DetachShape(KitActor& actor, KitShape& shape, bool wakeOnLostTouch) = 0;  // frees the shape
    virtual int       GetShapeCount(const KitActor& actor) const = 0;
    // Up to capacity of the actor's shapes from index start, in creation order; the count written.
    virtual int       GetShapes(const KitActor& actor, KitShape** shapes, int capacity, int start) const = 0;
    // A dynamic actor's mass, mass frame and inertia from its simulation shapes of equal density;
    // with a centre, the mass frame keeps that centre.
    virtual void      SetMassAndUpdateInertia(KitActor& actor, float mass, const Vector3f* centre = nullptr) = 0;
    virtual float     GetMass(const KitActor& actor) const = 0;

    // --- Dynamic actors (static ones ignore the setters and answer zero) ---
    virtual void      SetMass(KitActor& actor, float mass) = 0;
    // The inertia about the mass frame's axes; a zero component locks rotation about that axis.
    virtual void      SetMassSpaceInertiaTensor(KitActor& actor, const Vector3f& inertia) = 0;
    virtual Vector3f  GetMassSpaceInertiaTensor(const KitActor& actor) const = 0;
    // The mass frame in actor space: the centre of mass and the inertia's axes.
    virtual void      SetCMassLocalPose(KitActor& actor, const KitPose& pose) = 0;
    virtual KitPose   GetCMassLocalPose(const KitActor& actor) const = 0;
    virtual void      SetLinearVelocity(KitActor& actor, const Vector3f& velocity, bool wake) = 0;
    virtual Vector3f  GetLinearVelocity(const KitActor& actor) const = 0;
    virtual void      SetAngularVelocity(KitActor& actor, const Vector3f& velocity, bool wake) = 0;
    virtual Vector3f  GetAngularVelocity(const KitActor& actor) const = 0;
    virtual void      SetLinearDamping(KitActor& actor, float damping) = 0;
    virtual float     GetLinearDamping(const KitActor& actor) const = 0;
    virtual void      SetAngularDamping(KitActor& actor, float damping) = 0;
    virtual float     GetAngularDamping(const KitActor& actor) const = 0;
    virtual void      SetActorFlag(KitActor& actor, KitActorFlag flag, bool on) = 0;
    virtual uint32_t  GetActorFlags(const KitActor& actor) const = 0;
    // A kinematic actor moves to its target during the next step, with the velocity that takes.
    virtual void      SetKinematicTarget(KitActor& actor, const KitPose& target) = 0;
    virtual bool      GetKinematicTarget(const KitActor& actor, KitPose& target) const = 0;  // false without one
    virtual bool      IsSleeping(const KitActor& actor) const = 0;              // true out of a scene
    virtual void      PutToSleep(KitActor& actor) = 0;
    // The mass-normalised kinetic energy below which the actor may sleep.
    virtual void      SetSleepThreshold(KitActor& actor, float threshold) = 0;
    virtual float     GetSleepThreshold(const KitActor& actor) const = 0;
    virtual void      SetSolverIterationCounts(KitActor& actor, int positionIterations, int velocityIterations) = 0;
    virtual int       GetSolverPositionIterations(const KitActor& actor) const = 0;
    virtual void      SetMaxAngularVelocity(KitActor& actor, float speed) = 0;
    virtual float     GetMaxAngularVelocity(const KitActor& actor) const = 0;
    virtual void      SetMaxDepenetrationVelocity(KitActor& actor, float speed) = 0;
    virtual float     GetMaxDepenetrationVelocity(const KitActor& actor) const = 0;
    // Forces and torques (world axes) on a dynamic actor that is not kinematic; with wake, a
    // sleeping actor wakes for a non-zero one.
    virtual void      AddForce(KitActor& actor, const Vector3f& force, KitForceMode mode, bool wake) = 0;
    virtual void      AddTorque(KitActor& actor, const Vector3f& torque, KitForceMode mode, bool wake) = 0;
    // Mass, mass frame and inertia from the simulation shapes filled at the density.
    virtual void      UpdateMassAndInertia(KitActor& actor, float density) = 0;

    // --- Shapes ---
    virtual KitShape* CreateShape(KitActor& actor, const KitGeometry& geometry, KitMaterial& material, uint32_t flags) = 0;
    virtual void      SetShapeUserData(KitShape& shape, void* data) = 0;
    virtual void*     GetShapeUserData(const KitShape& shape) const = 0;
    virtual KitActor* GetShapeActor(const KitShape& shape) const = 0;
    virtual KitGeometry GetGeometry(const KitShape& shape) const = 0;
    virtual void      SetGeometry(KitShape& shape, const KitGeometry& geometry) = 0;   // same type only
    virtual uint32_t  GetShapeFlags(const KitShape& shape) const = 0;
    virtual void      SetShapeFlags(KitShape& shape, uint32_t flags) = 0;
    virtual KitFilterData GetSimulationFilterData(const KitShape& shape) const = 0;
    virtual void      SetSimulationFilterData(KitShape& shape, const KitFilterData& data) = 0;
    virtual KitFilterData GetQueryFilterData(const KitShape& shape) const = 0;
    virtual void      SetQueryFilterData(KitShape& shape, const KitFilterData& data) = 0;
    virtual void      SetMaterial(KitShape& shape, KitMaterial& material) = 0;  // the one-material list
    virtual KitMaterial* GetMaterial(const KitShape& shape) const = 0;
    virtual void      SetRestOffset(KitShape& shape, float offset) = 0;
    virtual void      SetContactOffset(KitShape& shape, float offset) = 0;
    virtual float     GetContactOffset(const KitShape& shape) const = 0;
    virtual void      SetLocalPose(KitShape& shape, const KitPose& pose) = 0;
    virtual KitPose   GetLocalPose(const KitShape& shape) const = 0;

    // --- Materials ---
    // Null when refused, at the latest once kMaxMaterials exist.
    virtual KitMaterial* CreateMaterial(float staticFriction, float dynamicFriction, float restitution) = 0;
    virtual void      ReleaseMaterial(KitMaterial& material) = 0;
    virtual KitMaterial* GetDefaultMaterial() = 0;                              // the first of the kit's list
    virtual int       GetMaterialCount() const = 0;
    virtual void      SetDynamicFriction(KitMaterial& material, float value) = 0;
    virtual void      SetStaticFriction(KitMaterial& material, float value) = 0;
    virtual void      SetRestitution(KitMaterial& material, float value) = 0;
    virtual void      SetFrictionCombineMode(KitMaterial& material, int mode) = 0;
    virtual void      SetRestitutionCombineMode(KitMaterial& material, int mode) = 0;
    virtual KitMaterialValues GetMaterialValues(const KitMaterial& material) const = 0;

    // --- Meshes ---
    // From positions and triangles (three indices each); null when they make no mesh.
    virtual KitMesh*  CreateTriangleMesh(const Vector3f* points, int pointCount, const uint32_t* indices, int triangleCount) = 0;
    virtual KitMesh*  CreateConvexMesh(const Vector3f* points, int pointCount) = 0;
    // Null for fewer than 2 rows or columns; released as a mesh.
    virtual KitMesh*  CreateHeightField(const KitHeightFieldDesc& desc) = 0;
    // Writes a block of block.rows × block.columns samples into the field's own copy from
    // (startRow, startColumn) on; false, and nothing written, when the block does not lie inside
    // the field. The field's height range grows to take the block in, and is worked out again
    // from every sample with shrinkBounds. Shapes made from the field take the new range when
    // they are made again.
    virtual bool      ModifyHeightField(KitMesh& field, int startColumn, int startRow, const KitHeightFieldDesc& block, bool shrinkBounds) = 0;
    virtual void      ReleaseMesh(KitMesh& mesh) = 0;

    // --- Queries on one geometry at a pose ---
    virtual KitBounds GetWorldBounds(const KitGeometry& geometry, const KitPose& pose, float inflation) const = 0;
    // The hits of the ray (unit direction) within maxDistance, at most maxHits; the count.
    virtual int       Raycast(const Vector3f& origin, const Vector3f& unitDirection, float maxDistance, const KitGeometry& geometry,
                              const KitPose& pose, uint32_t hitFlags, int maxHits, KitRaycastHit* hits, bool anyHit) const = 0;

    // --- Scene queries (PhysicsKitQueries.h) ---
    // Each reports into hits the closest blocking hit and the touches nearer than it among the
    // candidates that queryFlags and the filter let through; true when it reported any hit. A
    // sweep moves the geometry from the pose along the direction; an overlap has distance 0.
    virtual bool      SceneRaycast(KitScene& scene, const Vector3f& origin, const Vector3f& unitDirection, float distance,
                                   KitHitBuffer& hits, uint32_t hitFlags, const KitFilterData& data, uint32_t queryFlags,
                                   KitQueryFilter* filter) = 0;
    virtual bool      SceneSweep(KitScene& scene, const KitGeometry& geometry, const KitPose& pose, const Vector3f& unitDirection,
                                 float distance, KitHitBuffer& hits, uint32_t hitFlags, const KitFilterData& data,
                                 uint32_t queryFlags, KitQueryFilter* filter, float inflation) = 0;
    virtual bool      SceneOverlap(KitScene& scene, const KitGeometry& geometry, const KitPose& pose, KitHitBuffer& hits,
                                   const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter) = 0;

    // --- Cloth (PhysicsKitCloth.h) ---
    virtual PhysicsKitCloth& GetCloth() = 0;

    // --- Character controllers (PhysicsKitController.h) ---
    virtual KitControllerManager* CreateControllerManager(KitScene& scene) = 0;
    virtual void      ReleaseControllerManager(KitControllerManager& manager) = 0;   // and its controllers
    // Null for a description that is not valid.
    virtual KitController* CreateController(KitControllerManager& manager, const KitCapsuleControllerDesc& desc) = 0;
    virtual void      ReleaseController(KitController& controller) = 0;
    virtual KitShape* GetControllerShape(const KitController& controller) const = 0;   // its actor's one shape
    virtual void*     GetControllerUserData(const KitController& controller) const = 0;
    virtual void      SetControllerRadius(KitController& controller, float radius) = 0;
    virtual void      SetControllerHeight(KitController& controller, float height) = 0;
    virtual void      SetControllerStepOffset(KitController& controller, float offset) = 0;
    virtual void      SetControllerContactOffset(KitController& controller, float offset) = 0;
    virtual void      SetControllerPosition(KitController& controller, const KitExtendedVec3& position) = 0;  // a teleport
    virtual KitExtendedVec3 GetControllerPosition(const KitController& controller) const = 0;   // the capsule's centre
    virtual void      InvalidateControllerCache(KitController& controller) = 0;
    // Moves by the displacement; moves shorter than the minimum distance end the move. The
    // collision flags (KitControllerCollisionFlag bits).
    virtual uint32_t  MoveController(KitController& controller, const Vector3f& displacement, float minDistance, float elapsedTime,
                                     const KitControllerFilters& filters, const void* obstacles) = 0;

    // --- Joints (values in PhysicsKitJoints.h) ---
    // Binds actor0 at frame0 to actor1 at frame1 (a null actor is the world, its frame a world
    // pose); null when refused. A joint acts while each of its actors is in the scene; releasing
    // an actor unbinds its joints until their actors are set again.
    virtual KitJoint* CreateJoint(KitJointType type, KitActor* actor0, const KitPose& frame0, KitActor* actor1, const KitPose& frame1) = 0;
    virtual void      ReleaseJoint(KitJoint& joint) = 0;
    virtual const KitJointValues& GetJointValues(const KitJoint& joint) const = 0;
    virtual void      SetJointActors(KitJoint& joint, KitActor* actor0, KitActor* actor1) = 0;
    virtual void      SetJointLocalPose(KitJoint& joint, int actor, const KitPose& frame) = 0;   // actor 0 or 1
    // Above either the joint breaks: it stops acting and is reported after the step.
    virtual void      SetBreakForce(KitJoint& joint, float force, float torque) = 0;
    virtual void      SetConstraintFlag(KitJoint& joint, KitConstraintFlag flag, bool on) = 0;
    virtual void      SetMinResponseThreshold(KitJoint& joint, float threshold) = 0;
    virtual void      SetJointUserData(KitJoint& joint, void* data) = 0;
    // The world force and torque the joint applied in the last step, on actor 0 (on actor 1
    // when actor 0 is the world).
    virtual void      GetConstraintForce(const KitJoint& joint, Vector3f& force, Vector3f& torque) const = 0;
    // Revolute joints.
    virtual void      SetRevoluteLimit(KitJoint& joint, const KitJointLimitPair& limit) = 0;
    virtual void      SetRevoluteFlag(KitJoint& joint, KitRevoluteFlag flag, bool on) = 0;
    virtual void      SetRevoluteDriveVelocity(KitJoint& joint, float velocity) = 0;
    virtual void      SetRevoluteDriveForceLimit(KitJoint& joint, float limit) = 0;
    // D6 joints.
    virtual void      SetD6Motion(KitJoint& joint, KitD6Axis axis, KitD6Motion motion) = 0;
    virtual void      SetTwistLimit(KitJoint& joint, const KitJointLimitPair& limit) = 0;
    virtual void      SetSwingLimit(KitJoint& joint, const KitJointLimitCone& limit) = 0;
    virtual void      SetLinearLimit(KitJoint& joint, const KitJointLinearLimit& limit) = 0;
    virtual void      SetD6Drive(KitJoint& joint, KitD6Drive drive, const KitJointDrive& value) = 0;
    virtual void      SetDrivePosition(KitJoint& joint, const KitPose& pose) = 0;
    virtual void      SetD6DriveVelocity(KitJoint& joint, const Vector3f& linear, const Vector3f& angular) = 0;
    virtual void      SetProjectionLinearTolerance(KitJoint& joint, float tolerance) = 0;
    virtual void      SetProjectionAngularTolerance(KitJoint& joint, float tolerance) = 0;
    // Distance joints.
    virtual void      SetDistanceJointStiffness(KitJoint& joint, float stiffness) = 0;
    virtual void      SetDistanceJointDamping(KitJoint& joint, float damping) = 0;
    virtual void      SetDistanceJointTolerance(KitJoint& joint, float tolerance) = 0;
    virtual void      SetDistanceJointMinDistance(KitJoint& joint, float distance) = 0;
    virtual void      SetDistanceJointMaxDistance(KitJoint& joint, float distance) = 0;
    virtual void      SetDistanceJointFlags(KitJoint& joint, uint32_t flags) = 0;     // KitDistanceJointFlag bits
};

// pose a × pose b (b in a's space)
KitPose ComposeKitPoses(const KitPose& a, const KitPose& b);
