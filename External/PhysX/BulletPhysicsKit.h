#pragma once

// The physics kit over Bullet (single precision). What is real: actors (a static actor is one
// collision object with its one shape at the actor's pose, or, once it has several shapes or a
// posed one, a compound of them at their local poses; a dynamic actor is a rigid body with a compound shape whose
// children are its shapes at their local poses, in its mass frame; its trigger shapes are ghost
// objects that follow it), the step of a discrete dynamics world (one fixed step per Simulate),
// kinematic targets, damping, gravity and sleeping, geometries (box; capsule along X; convex hull
// with a per-axis scale; triangle mesh in a scaled BVH), friction and restitution, mass and
// inertia, world bounds and ray queries. What is only stored: the static friction (Bullet keeps
// one friction, the dynamic one), rest and contact offsets, the visualization flag and the filter
// records (read by the engine's own filter). Combine modes are applied through Bullet's combine
// hooks from the first shape's material of each object; when the two modes differ the greater
// wins: max over multiply over min over average. A static trigger does not respond to contacts.
// Reports: after each step the contact manifolds are compared with the last step's: a shape pair
// with points is found or persists, one without is lost; Bullet keeps at most 4 points per pair.
// A pair of sleeping bodies persists silently. The engine's filter runs as Bullet's overlap filter
// (per object pair: kept when any of their shape pairs is) and again per reported shape pair.
// Forces are Bullet's; a torque given as an acceleration changes the angular velocity at the
// start of the next step. Scene queries are described in BulletKitQueries.cpp.
// Solver iterations and the maximum depenetration speed are only stored; the maximum angular
// speed is applied after each step; damping d becomes Bullet's 1 - e^-d.
// The material count is capped at kMaxMaterials here, as the kit's own limit. Joints are
// described in BulletKitJoints.cpp, character controllers in BulletKitController.cpp.

#include "External/PhysX/PhysicsKit.h"

#include <memory>

class btDiscreteDynamicsWorld;

class BulletPhysicsKit : public PhysicsKit
{
public:
    BulletPhysicsKit();                              // a world, and the default material 0.6, 0.6, 0
    ~BulletPhysicsKit() override;
    BulletPhysicsKit(const BulletPhysicsKit&) = delete;
    BulletPhysicsKit& operator=(const BulletPhysicsKit&) = delete;

    btDiscreteDynamicsWorld& GetWorld();             // the scene's world

    KitScene* GetScene() override;
    void      AddActor(KitScene& scene, KitActor& actor) override;
    void      SetGravity(KitScene& scene, const Vector3f& gravity) override;
    Vector3f  GetGravity(const KitScene& scene) const override;
    void      SetBounceThreshold(KitScene& scene, float speed) override;
    float     GetBounceThreshold(const KitScene& scene) const override;
    void      SetFilter(KitScene& scene, KitFilter* filter) override;
    void      SetSimulationEvents(KitScene& scene, KitSimulationEvents* events) override;
    void      SetDispatcher(KitScene& scene, KitDispatcher* dispatcher) override;
    void      Simulate(KitScene& scene, float dt, KitTask* completion) override;
    bool      FetchResults(KitScene& scene) override;
    void      ResetFiltering(KitScene& scene, KitActor& actor) override;
    KitStatistics GetStatistics(const KitScene& scene) const override;
    bool      RecreateScene(KitScene& scene) override;
    KitActor* CreateStaticActor(const KitPose& pose) override;
    KitActor* CreateDynamicActor(const KitPose& pose) override;
    void      ReleaseActor(KitActor& actor) override;
    bool      IsDynamic(const KitActor& actor) const override;
    bool      IsInScene(const KitActor& actor) const override;
    void      SetActorUserData(KitActor& actor, void* data) override;
    void*     GetActorUserData(const KitActor& actor) const override;
    void      SetGlobalPose(KitActor& actor, const KitPose& pose, bool wake) override;
    KitPose   GetGlobalPose(const KitActor& actor) const override;
    uint32_t  GetRigidBodyFlags(const KitActor& actor) const override;
    void      SetRigidBodyFlag(KitActor& actor, KitRigidBodyFlag flag, bool on) override;
    void      WakeUp(KitActor& actor) override;
    void      DetachShape(KitActor& actor, KitShape& shape, bool wakeOnLostTouch) override;
    int       GetShapeCount(const KitActor& actor) const override;
    int       GetShapes(const KitActor& actor, KitShape** shapes, int capacity, int start) const override;
    void      SetMassAndUpdateInertia(KitActor& actor, float mass, const Vector3f* centre = nullptr) override;
    float     GetMass(const KitActor& actor) const override;
    void      SetMass(KitActor& actor, float mass) override;
    void      SetMassSpaceInertiaTensor(KitActor& actor, const Vector3f& inertia) override;
    Vector3f  GetMassSpaceInertiaTensor(const KitActor& actor) const override;
    void      SetCMassLocalPose(KitActor& actor, const KitPose& pose) override;
    KitPose   GetCMassLocalPose(const KitActor& actor) const override;
    void      SetLinearVelocity(KitActor& actor, const Vector3f& velocity, bool wake) override;
    Vector3f  GetLinearVelocity(const KitActor& actor) const override;
    void      SetAngularVelocity(KitActor& actor, const Vector3f& velocity, bool wake) override;
    Vector3f  GetAngularVelocity(const KitActor& actor) const override;
    void      SetLinearDamping(KitActor& actor, float damping) override;
    float     GetLinearDamping(const KitActor& actor) const override;
    void      SetAngularDamping(KitActor& actor, float damping) override;
    float     GetAngularDamping(const KitActor& actor) const override;
    void      SetActorFlag(KitActor& actor, KitActorFlag flag, bool on) override;
    uint32_t  GetActorFlags(const KitActor& actor) const override;
    void      SetKinematicTarget(KitActor& actor, const KitPose& target) override;
    bool      GetKinematicTarget(const KitActor& actor, KitPose& target) const override;
    bool      IsSleeping(const KitActor& actor) const override;
    void      PutToSleep(KitActor& actor) override;
    void      SetSleepThreshold(KitActor& actor, float threshold) override;
    float     GetSleepThreshold(const KitActor& actor) const override;
    void      SetSolverIterationCounts(KitActor& actor, int positionIterations, int velocityIterations) override;
    int       GetSolverPositionIterations(const KitActor& actor) const override;
    void      SetMaxAngularVelocity(KitActor& actor, float speed) override;
    float     GetMaxAngularVelocity(const KitActor& actor) const override;
    void      SetMaxDepenetrationVelocity(KitActor& actor, float speed) override;
    float     GetMaxDepenetrationVelocity(const KitActor& actor) const override;
    void      AddForce(KitActor& actor, const Vector3f& force, KitForceMode mode, bool wake) override;
    void      AddTorque(KitActor& actor, const Vector3f& torque, KitForceMode mode, bool wake) override;
    void      UpdateMassAndInertia(KitActor& actor, float density) override;

    KitShape* CreateShape(KitActor& actor, const KitGeometry& geometry, KitMaterial& material, uint32_t flags) override;
    void      SetShapeUserData(KitShape& shape, void* data) override;
    void*     GetShapeUserData(const KitShape& shape) const override;
    KitActor* GetShapeActor(const KitShape& shape) const override;
    KitGeometry GetGeometry(const KitShape& shape) const override;
    void      SetGeometry(KitShape& shape, const KitGeometry& geometry) override;
    uint32_t  GetShapeFlags(const KitShape& shape) const override;
    void      SetShapeFlags(KitShape& shape, uint32_t flags) override;
    KitFilterData GetSimulationFilterData(const KitShape& shape) const override;
    void      SetSimulationFilterData(KitShape& shape, const KitFilterData& data) override;
    KitFilterData GetQueryFilterData(const KitShape& shape) const override;
    void      SetQueryFilterData(KitShape& shape, const KitFilterData& data) override;
    void      SetMaterial(KitShape& shape, KitMaterial& material) override;
    KitMaterial* GetMaterial(const KitShape& shape) const override;
    void      SetRestOffset(KitShape& shape, float offset) override;
    void      SetContactOffset(KitShape& shape, float offset) override;
    float     GetContactOffset(const KitShape& shape) const override;
    void      SetLocalPose(KitShape& shape, const KitPose& pose) override;
    KitPose   GetLocalPose(const KitShape& shape) const override;

    KitMaterial* CreateMaterial(float staticFriction, float dynamicFriction, float restitution) override;
    void      ReleaseMaterial(KitMaterial& material) override;
    KitMaterial* GetDefaultMaterial() override;
    int       GetMaterialCount() const override;
    void      SetDynamicFriction(KitMaterial& material, float value) override;
    void      SetStaticFriction(KitMaterial& material, float value) override;
    void      SetRestitution(KitMaterial& material, float value) override;
    void      SetFrictionCombineMode(KitMaterial& material, int mode) override;
    void      SetRestitutionCombineMode(KitMaterial& material, int mode) override;
    KitMaterialValues GetMaterialValues(const KitMaterial& material) const override;

    KitMesh*  CreateTriangleMesh(const Vector3f* points, int pointCount, const uint32_t* indices, int triangleCount) override;
    KitMesh*  CreateConvexMesh(const Vector3f* points, int pointCount) override;
    KitMesh*  CreateHeightField(const KitHeightFieldDesc& desc) override;
    bool      ModifyHeightField(KitMesh& field, int startColumn, int startRow, const KitHeightFieldDesc& block, bool shrinkBounds) override;
    void      ReleaseMesh(KitMesh& mesh) override;

    KitBounds GetWorldBounds(const KitGeometry& geometry, const KitPose& pose, float inflation) const override;
    int       Raycast(const Vector3f& origin, const Vector3f& unitDirection, float maxDistance, const KitGeometry& geometry,
                      const KitPose& pose, uint32_t hitFlags, int maxHits, KitRaycastHit* hits, bool anyHit) const override;

    bool      SceneRaycast(KitScene& scene, const Vector3f& origin, const Vector3f& unitDirection, float distance, KitHitBuffer& hits,
                           uint32_t hitFlags, const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter) override;
    bool      SceneSweep(KitScene& scene, const KitGeometry& geometry, const KitPose& pose, const Vector3f& unitDirection, float distance,
                         KitHitBuffer& hits, uint32_t hitFlags, const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter,
                         float inflation) override;
    bool      SceneOverlap(KitScene& scene, const KitGeometry& geometry, const KitPose& pose, KitHitBuffer& hits, const KitFilterData& data,
                           uint32_t queryFlags, KitQueryFilter* filter) override;

    PhysicsKitCloth& GetCloth() override;
    KitControllerManager* CreateControllerManager(KitScene& scene) override;
    void      ReleaseControllerManager(KitControllerManager& manager) override;
    KitController* CreateController(KitControllerManager& manager, const KitCapsuleControllerDesc& desc) override;
    void      ReleaseController(KitController& controller) override;
    KitShape* GetControllerShape(const KitController& controller) const override;
    void*     GetControllerUserData(const KitController& controller) const override;
    void      SetControllerRadius(KitController& controller, float radius) override;
    void      SetControllerHeight(KitController& controller, float height) override;
    void      SetControllerStepOffset(KitController& controller, float offset) override;
    void      SetControllerContactOffset(KitController& controller, float offset) override;
    void      SetControllerPosition(KitController& controller, const KitExtendedVec3& position) override;
    KitExtendedVec3 GetControllerPosition(const KitController& controller) const override;
    void      InvalidateControllerCache(KitController& controller) override;
    uint32_t  MoveController(KitController& controller, const Vector3f& displacement, float minDistance, float elapsedTime,
                             const KitControllerFilters& filters, const void* obstacles) override;

    KitJoint* CreateJoint(KitJointType type, KitActor* actor0, const KitPose& frame0, KitActor* actor1, const KitPose& frame1) override;
    void      ReleaseJoint(KitJoint& joint) override;
    const KitJointValues& GetJointValues(const KitJoint& joint) const override;
    void      SetJointActors(KitJoint& joint, KitActor* actor0, KitActor* actor1) override;
    void      SetJointLocalPose(KitJoint& joint, int actor, const KitPose& frame) override;
    void      SetBreakForce(KitJoint& joint, float force, float torque) override;
    void      SetConstraintFlag(KitJoint& joint, KitConstraintFlag flag, bool on) override;
    void      SetMinResponseThreshold(KitJoint& joint, float threshold) override;
    void      SetJointUserData(KitJoint& joint, void* data) override;
    void      GetConstraintForce(const KitJoint& joint, Vector3f& force, Vector3f& torque) const override;
    void      SetRevoluteLimit(KitJoint& joint, const KitJointLimitPair& limit) override;
    void      SetRevoluteFlag(KitJoint& joint, KitRevoluteFlag flag, bool on) override;
    void      SetRevoluteDriveVelocity(KitJoint& joint, float velocity) override;
    void      SetRevoluteDriveForceLimit(KitJoint& joint, float limit) override;
    void      SetD6Motion(KitJoint& joint, KitD6Axis axis, KitD6Motion motion) override;
    void      SetTwistLimit(KitJoint& joint, const KitJointLimitPair& limit) override;
    void      SetSwingLimit(KitJoint& joint, const KitJointLimitCone& limit) override;
    void      SetLinearLimit(KitJoint& joint, const KitJointLinearLimit& limit) override;
    void      SetD6Drive(KitJoint& joint, KitD6Drive drive, const KitJointDrive& value) override;
    void      SetDrivePosition(KitJoint& joint, const KitPose& pose) override;
    void      SetD6DriveVelocity(KitJoint& joint, const Vector3f& linear, const Vector3f& angular) override;
    void      SetProjectionLinearTolerance(KitJoint& joint, float tolerance) override;
    void      SetProjectionAngularTolerance(KitJoint& joint, float tolerance) override;
    void      SetDistanceJointStiffness(KitJoint& joint, float stiffness) override;
    void      SetDistanceJointDamping(KitJoint& joint, float damping) override;
    void      SetDistanceJointTolerance(KitJoint& joint, float tolerance) override;
    void      SetDistanceJointMinDistance(KitJoint& joint, float distance) override;
    void      SetDistanceJointMaxDistance(KitJoint& joint, float distance) override;
    void      SetDistanceJointFlags(KitJoint& joint, uint32_t flags) override;

    struct State;

private:
    std::unique_ptr<State> m_State;
};

// The friction and restitution two materials' values give by their combine modes (the greater
// mode wins when they differ).
float CombineKitMaterialValues(float a, int modeA, float b, int modeB);
