/*
 * Implements the PhysicsKit interface on plain structs kept in one deque per kind, with a struct's
 * address serving as the opaque handle that callers hold. The code under test drives the virtual
 * calls, while a test steers the outcome through the refusal bits and the public answered and
 * reported members, then reads the log and the records. A step goes from Simulate, which leaves a
 * started step in m_Step, to FetchResults, which delivers the reported lists and empties them. The
 * cloth part is built on the same log as the rest of the kit. Answers have to be filled in before
 * the call that consumes them.
 */
#pragma once

// The recording kit: keeps every object it makes as a plain record, logs each call that makes,
// changes, releases or queries something (getters are not logged) as one line of text, and can be
// told to refuse creations. Its queries answer what the test gave them. Deterministic; records are
// numbered from 1 in creation order per kind, and released ones stay readable until the kit goes.

#include "External/PhysX/PhysicsKit.h"
#include "External/PhysX/PhysicsKitController.h"
#include "External/PhysX/PhysicsKitJoints.h"
#include "External/PhysX/PhysicsKitQueries.h"
#include "External/PhysX/PhysicsKitSimulation.h"
#include "External/PhysX/RecordingKitCloth.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

// The kit can be neither copied nor moved: its unique_ptr member rules out the implicit copy and
// the declared destructor suppresses the implicit move. That suits handles, which are addresses
// inside this one object's deques.
class RecordingPhysicsKit : public PhysicsKit
{
public:
    struct Material
    {
        int id = 0;
        KitMaterialValues values;
        bool released = false;
    };
    // One record type serves triangle meshes, convex meshes and height fields, since all three
    // creators return a KitMesh. It has room for counts but not for points or indices, so a test
    // can check sizes here and not coordinates.
    struct Mesh
    {
        int id = 0;
        bool convex = false;
        int pointCount = 0;
        int triangleCount = 0;
        int rows = 0, columns = 0;                  // a height field's
        bool released = false;
    };
    // Declared ahead because Actor and Shape point at each other.
    struct Shape;
    // Static and dynamic actors share this record, told apart by the dynamic flag. A static actor
    // therefore carries mass, velocity and damping fields too, holding their defaults until
    // something writes them.
    struct Actor
    {
        int id = 0;
        bool dynamic = false;
        KitPose pose;
        void* userData = nullptr;
        // Separate from creation: the creators take no scene, and an actor enters one through
        // AddActor.
        bool inScene = false;
        uint32_t rigidBodyFlags = 0;
        uint32_t actorFlags = 0;
        float mass = 1.0f;
        // The diagonal of the inertia tensor in the frame that massFrame gives, not in world axes,
        // so it has a meaning just together with that pose.
        Vector3f inertia = Vector3f(1.0f, 1.0f, 1.0f);
        KitPose massFrame;
        Vector3f linearVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        Vector3f angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        float linearDamping = 0.0f;
        // The damping default of 0.05 and the iteration counts of 4 and 1 below are the ones PhysX
        // gives a new body, so code that reads them before setting them meets familiar values.
        float angularDamping = 0.05f;
        // Needed beside kinematicTarget because a default pose is itself a valid target and could
        // not mean "none".
        bool hasKinematicTarget = false;
        KitPose kinematicTarget;
        bool sleeping = false;
        float sleepThreshold = 0.005f;
        int positionIterations = 4;
        int velocityIterations = 1;
        float maxAngularVelocity = 7.0f;
        // So large that it amounts to no limit.
        float maxDepenetrationVelocity = 1e32f;
        // Borrowed pointers into the kit's shape deque. Each shape points back through its actor
        // field, so attaching or detaching has to change both sides together.
        std::vector<Shape*> shapes;
        bool released = false;
    };
    struct Shape
    {
        int id = 0;
        Actor* actor = nullptr;
        KitGeometry geometry;
        Material* material = nullptr;
        uint32_t flags = 0;
        // Two independent sets of filter data: simulation decides about contact pairs, query about
        // scene queries. A change meant for both has to be made twice.
        KitFilterData simulation, query;
        float restOffset = 0.0f;
        // PhysX wants the contact offset above the rest offset; the defaults 0.02 and 0.0 keep
        // that order, and a test writing either field should too.
        float contactOffset = 0.02f;
        KitPose localPose;
        void* userData = nullptr;
        bool released = false;
    };

    // One record covers every joint type, with all settings gathered in values.
    struct Joint
    {
        int id = 0;
        KitJointValues values;
        // The kit offers no setter for force and torque; a test writes them through Of before the
        // code under test asks.
        Vector3f force = Vector3f(0.0f, 0.0f, 0.0f);    // what GetConstraintForce answers
        Vector3f torque = Vector3f(0.0f, 0.0f, 0.0f);
        bool released = false;
    };

    struct Controller
    {
        int id = 0;
        // A number and not a pointer, because managers have no record of their own, just the
        // counter m_ControllerManagers.
        int manager = 0;                            // its manager's number
        // The record has no other place for radius, height, offsets or position, so the setters'
        // values belong here and desc describes the controller as it is now, not just as it was
        // created.
        KitCapsuleControllerDesc desc;
        // The record's one link to a shape, as it keeps no shape pointer itself.
        Actor* actor = nullptr;
        bool released = false;
    };

    // Each value is a separate bit, so they combine with |: refusing static actors and shapes is 1
    // | 4 = 5, and 0 refuses nothing. A new entry must take the next free power of two. Controller
    // managers have no bit.
    enum Refusal
    {
        kRefuseStaticActor = 1,
        kRefuseDynamicActor = 2,
        kRefuseShape = 4,
        kRefuseMaterial = 8,
        kRefuseMesh = 16,
        kRefuseJoint = 32,
        kRefuseController = 64,
    };

    RecordingPhysicsKit();                           // with the default material: friction 0.6, 0.6, restitution 0
    // Has to be defined where StepTask is complete, because destroying m_Step deletes one and the
    // type is only declared in this header. Defaulting it here would fail to compile.
    ~RecordingPhysicsKit() override;

    // Replaces the whole set and does not add to it: SetRefusals(4) followed by SetRefusals(8)
    // leaves just materials refused. Pass 0 to lift all refusals.
    void SetRefusals(uint32_t refusals)             { m_Refusals = refusals; }   // Refusal bits
    // A reference to the live log, not a snapshot. The next logged call may reallocate it, so take
    // a copy before comparing across calls or holding on to a line.
    const std::vector<std::string>& Calls() const   { return m_Calls; }
    // Empties the log alone. Records, their numbers, refusals and the step count carry on, so a
    // test can do its setup, clear, and then check just the calls that follow.
    void ClearCalls()                               { m_Calls.clear(); }
    // The whole line must match, so a call's name without its arguments is not found. It tells
    // neither how often nor in what order; use Calls() for that.
    bool Called(const std::string& call) const;     // a logged line equals call

    // The records behind handles (never null for a handle of this kit).
    static Actor&    Of(KitActor& actor)            { return *reinterpret_cast<Actor*>(&actor); }
    // The handle's static type picks the overload, and the cast is unchecked: a handle from
    // another kit implementation would be read as a record it is not. The reference is writable,
    // so a test can set state directly without leaving a line in the log.
    static Shape&    Of(KitShape& shape)            { return *reinterpret_cast<Shape*>(&shape); }
    static Material& Of(KitMaterial& material)      { return *reinterpret_cast<Material*>(&material); }
    static Mesh&     Of(KitMesh& mesh)              { return *reinterpret_cast<Mesh*>(&mesh); }
    static Joint&    Of(KitJoint& joint)            { return *reinterpret_cast<Joint*>(&joint); }
    static Controller& Of(KitController& c)         { return *reinterpret_cast<Controller*>(&c); }
    // Released records stay in their deques, so a deque's size is the number ever made; a live
    // count has to leave out those marked released.
    int LiveActorCount() const;
    int LiveShapeCount() const;
    int LiveMeshCount() const;
    int LiveJointCount() const;
    // Gives the concrete type, for tests; the code under test gets the plain interface from
    // GetCloth.
    RecordingKitCloth& Cloth()                      { return m_Cloth; }

    // What the queries answer: the bounds, and the hits a ray query reports (at most its maximum).
    KitBounds answeredBounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    // With three hits here and a maxHits of 2, a query reports two.
    std::vector<KitRaycastHit> answeredHits;
    // What the scene queries find: these hits in order (their shapes and actors set by the test),
    // each through the query's flags and filter as a kit's candidates go.
    std::vector<KitQueryHit> answeredQueryHits;

    // What the next FetchResults reports, then forgets (the points of a pair are pointed into
    // reportedPoints by the test).
    std::vector<KitContactPair> reportedContacts;
    // Fill this completely before pointing any pair into it: a later push_back can reallocate the
    // vector and leave the pointers in reportedContacts dangling. Leave it alone until the fetch
    // has delivered them.
    std::vector<KitContactPoint> reportedPoints;
    std::vector<KitTriggerPair> reportedTriggers;
    // The way to make a joint break, whatever force and torque limits were set on it.
    std::vector<KitJoint*> reportedBreaks;          // marked broken when reported
    // What a controller's move answers: these flags, and these hits handed to its hit report
    // (their controller set to the moving one); the controller moves by the whole displacement.
    uint32_t answeredMoveFlags = 0;
    // The controller field may be left unset here, since it is filled in for the mover; one list
    // can thus serve several controllers.
    std::vector<KitControllerHit> answeredControllerHits;
    // Null until SetFilter is called. Lets a test call the installed filter directly with pairs of
    // its choosing.
    KitFilter* GetFilter() const                    { return m_Filter; }
    KitDispatcher* GetDispatcher() const            { return m_Dispatcher; }
    int SimulatedSteps() const                      { return m_Steps; }

    // The kit has a single scene, so the KitScene argument of other calls selects nothing.
    KitScene* GetScene() override;
    void      AddActor(KitScene& scene, KitActor& actor) override;
    void      SetGravity(KitScene& scene, const Vector3f& gravity) override;
    Vector3f  GetGravity(const KitScene& scene) const override;
    void      SetBounceThreshold(KitScene& scene, float speed) override;
    float     GetBounceThreshold(const KitScene& scene) const override;
    void      SetFilter(KitScene& scene, KitFilter* filter) override;
    void      SetSimulationEvents(KitScene& scene, KitSimulationEvents* events) override;
    void      SetDispatcher(KitScene& scene, KitDispatcher* dispatcher) override;
    // There is room for one started step, so each Simulate needs its FetchResults before the next
    // one.
    void      Simulate(KitScene& scene, float dt, KitTask* completion) override;
    // Lists filled once are delivered once: contacts set before the first step are gone by the
    // second, and a test that wants them again must refill them.
    bool      FetchResults(KitScene& scene) override;
    void      ResetFiltering(KitScene& scene, KitActor& actor) override;
    KitStatistics GetStatistics(const KitScene& scene) const override;
    bool      RecreateScene(KitScene& scene) override;
    // Callers must be ready for null from this and the other creators, as that is how a refusal
    // shows.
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
    // The kit has no call that releases a shape by itself, so a shape's life ends here or with the
    // release of its actor.
    void      DetachShape(KitActor& actor, KitShape& shape, bool wakeOnLostTouch) override;
    int       GetShapeCount(const KitActor& actor) const override;
    // Reads the shapes in pages: with five shapes and a capacity of 2, starts of 0, 2 and 4 give
    // 2, 2 and 1.
    int       GetShapes(const KitActor& actor, KitShape** shapes, int capacity, int start) const override;
    // Default arguments follow the static type of the call, so this one must stay equal to the
    // default in PhysicsKit, or the same call would act differently through the base class.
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
    // Look at target only when this returns true; false means that none is set.
    bool      GetKinematicTarget(const KitActor& actor, KitPose& target) const override;
    bool      IsSleeping(const KitActor& actor) const override;
    void      PutToSleep(KitActor& actor) override;
    void      SetSleepThreshold(KitActor& actor, float threshold) override;
    float     GetSleepThreshold(const KitActor& actor) const override;
    // Sets both counts, but only the position count has a getter; a test reads the other from the
    // record's velocityIterations.
    void      SetSolverIterationCounts(KitActor& actor, int positionIterations, int velocityIterations) override;
    int       GetSolverPositionIterations(const KitActor& actor) const override;
    void      SetMaxAngularVelocity(KitActor& actor, float speed) override;
    float     GetMaxAngularVelocity(const KitActor& actor) const override;
    void      SetMaxDepenetrationVelocity(KitActor& actor, float speed) override;
    float     GetMaxDepenetrationVelocity(const KitActor& actor) const override;
    // The record has no field that gathers force or torque, so the log line is where a test finds
    // what was applied and in which mode.
    void      AddForce(KitActor& actor, const Vector3f& force, KitForceMode mode, bool wake) override;
    void      AddTorque(KitActor& actor, const Vector3f& torque, KitForceMode mode, bool wake) override;
    void      UpdateMassAndInertia(KitActor& actor, float density) override;

    // The shape is created already attached to its actor, so there is no loose state between the
    // two.
    KitShape* CreateShape(KitActor& actor, const KitGeometry& geometry, KitMaterial& material, uint32_t flags) override;
    void      SetShapeUserData(KitShape& shape, void* data) override;
    void*     GetShapeUserData(const KitShape& shape) const override;
    KitActor* GetShapeActor(const KitShape& shape) const override;
    KitGeometry GetGeometry(const KitShape& shape) const override;
    void      SetGeometry(KitShape& shape, const KitGeometry& geometry) override;
    uint32_t  GetShapeFlags(const KitShape& shape) const override;
    // Takes the whole flag word, unlike the actor flag setters, which switch one flag. To change a
    // single bit, start from GetShapeFlags.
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

    // Static friction comes first and dynamic second; all three arguments are floats, so a swap
    // compiles unnoticed.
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

    // The last argument counts triangles, not indices: 2 triangles need 6 entries in indices.
    KitMesh*  CreateTriangleMesh(const Vector3f* points, int pointCount, const uint32_t* indices, int triangleCount) override;
    KitMesh*  CreateConvexMesh(const Vector3f* points, int pointCount) override;
    KitMesh*  CreateHeightField(const KitHeightFieldDesc& desc) override;
    // The column comes before the row here, while Mesh lists rows first. Both are ints, so the
    // compiler will not catch a swap.
    bool      ModifyHeightField(KitMesh& field, int startColumn, int startRow, const KitHeightFieldDesc& block, bool shrinkBounds) override;
    void      ReleaseMesh(KitMesh& mesh) override;

    // Const, as is Raycast below, yet both are queries and so get logged; Log and the mutable
    // m_Calls make that possible.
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
    // Nothing is swept or blocked: a controller at x = 1 given a displacement of 2 along x ends at
    // x = 3 even when answeredControllerHits lists a wall in between.
    uint32_t  MoveController(KitController& controller, const Vector3f& displacement, float minDistance, float elapsedTime,
                             const KitControllerFilters& filters, const void* obstacles) override;

    // The actors are pointers because, as in PhysX, null stands for the fixed world. Each frame is
    // local to its own actor, or to the world when that actor is null.
    KitJoint* CreateJoint(KitJointType type, KitActor* actor0, const KitPose& frame0, KitActor* actor1, const KitPose& frame1) override;
    void      ReleaseJoint(KitJoint& joint) override;
    // Returns a reference, unlike the other getters that return values; copy it to compare the
    // settings before and after a change.
    const KitJointValues& GetJointValues(const KitJoint& joint) const override;
    void      SetJointActors(KitJoint& joint, KitActor* actor0, KitActor* actor1) override;
    // Here actor is an index, 0 or 1, choosing which side's frame to replace.
    void      SetJointLocalPose(KitJoint& joint, int actor, const KitPose& frame) override;
    void      SetBreakForce(KitJoint& joint, float force, float torque) override;
    void      SetConstraintFlag(KitJoint& joint, KitConstraintFlag flag, bool on) override;
    void      SetMinResponseThreshold(KitJoint& joint, float threshold) override;
    void      SetJointUserData(KitJoint& joint, void* data) override;
    void      GetConstraintForce(const KitJoint& joint, Vector3f& force, Vector3f& torque) const override;
    // From here on the setters belong to particular joint types but take a plain KitJoint, so the
    // compiler does not stop a revolute setting on a distance joint. The caller has to match the
    // type given to CreateJoint.
    void      SetRevoluteLimit(KitJoint& joint, const KitJointLimitPair& limit) override;
    void      SetRevoluteFlag(KitJoint& joint, KitRevoluteFlag flag, bool on) override;
    void      SetRevoluteDriveVelocity(KitJoint& joint, float velocity) override;
    void      SetRevoluteDriveForceLimit(KitJoint& joint, float limit) override;
    // In PhysX a twist, swing or linear limit matters just for an axis whose motion is limited, so
    // those setters go together with this one.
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
    // Takes the whole word. In PhysX a minimum distance, maximum distance or spring has an effect
    // just while its flag is on, so setting the value alone is not enough.
    void      SetDistanceJointFlags(KitJoint& joint, uint32_t flags) override;

private:
    // Const so that const queries can log too.
    void Log(const std::string& line) const         { m_Calls.push_back(line); }
    // These private overloads keep const handles const inside the kit. Overload resolution picks
    // them for a const handle, so outside code holding one cannot use Of and needs a non-const
    // handle.
    static const Actor&    Of(const KitActor& a)    { return *reinterpret_cast<const Actor*>(&a); }
    static const Shape&    Of(const KitShape& s)    { return *reinterpret_cast<const Shape*>(&s); }
    static const Material& Of(const KitMaterial& m) { return *reinterpret_cast<const Material*>(&m); }
    static const Joint&    Of(const KitJoint& j)    { return *reinterpret_cast<const Joint*>(&j); }
    // Shared by both actor creators, with dynamic telling them apart.
    KitActor* MakeActor(bool dynamic, const KitPose& pose);
    // Answers scene queries from answeredQueryHits. It is given neither geometry nor distance, so
    // it cannot drop a hit for lying beyond the ray; only the flags and the filter decide.
    bool AnswerQuery(KitHitBuffer& hits, const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter) const;
    // Shared body for material setters: the member pointer selects the field and call is the name
    // to log. T is deduced from both field and value, so their types must agree exactly; a double
    // passed for a float field does not compile.
    template<class T>
    void SetMaterialValue(KitMaterial& material, T KitMaterialValues::*field, const char* call, T value);

    // A deque and not a vector, because growing at the end never moves existing elements. Handles
    // and the Actor, Shape and Material pointers between records are element addresses and would
    // dangle after a vector's reallocation. Erasing a record would break them too, so release
    // marks it instead.
    std::deque<Actor>    m_Actors;
    std::deque<Shape>    m_Shapes;
    std::deque<Material> m_Materials;
    std::deque<Mesh>     m_Meshes;
    std::deque<Joint>    m_Joints;
    std::deque<Controller> m_Controllers;
    int m_ControllerManagers = 0;
    // Only its address matters, as the scene's settings are the fields that follow.
    int m_Scene = 0;                                // the scene handle's target
    Vector3f m_Gravity = Vector3f(0.0f, 0.0f, 0.0f);
    float m_BounceThreshold = 2.0f;
    // This and the two pointers below are null until their setters are called. They are raw
    // pointers, so what they point to must live as long as the kit may use it.
    KitFilter* m_Filter = nullptr;
    KitSimulationEvents* m_Events = nullptr;
    KitDispatcher* m_Dispatcher = nullptr;
    struct StepTask;
    std::unique_ptr<StepTask> m_Step;               // the started step, until fetched
    int m_Steps = 0;
    // Starts at 1 for the default material, which exists before any call to CreateMaterial.
    int m_LiveMaterials = 1;
    uint32_t m_Refusals = 0;
    mutable std::vector<std::string> m_Calls;
    // Must stay declared after m_Calls: members are initialised in declaration order, and this one
    // is given the log when it is built.
    RecordingKitCloth m_Cloth{m_Calls};
};

// The text of a geometry as the recording kit logs it ("box 0.5 0.5 0.5", "capsule 0.5 0.25", ...).
std::string DescribeKitGeometry(const KitGeometry& geometry);
// The text of a controller description as the recording kit logs it.
std::string DescribeKitControllerDesc(const KitCapsuleControllerDesc& desc);
// The text of a joint limit as the recording kit logs it.
std::string DescribeKitJointLimit(const KitJointLimitParameters& limit);
