#pragma once

// The process-wide 2D world: one Box2D world with its static ground bodies, the contact listener
// and filter installed in it, and the manager that implements IPhysics2D and keeps the rigid
// bodies whose poses each fixed step writes back to their transforms (parents first). Main
// thread only.

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/JointBreakList.h"

class b2Body;
class b2World;
class Collider2D;
class Effector2D;
class GroundBodies;
class Quaternionf;
class Rigidbody2D;

class Physics2DManager : public IPhysics2D
{
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    static constexpr int kDepthListCount = 64;      // depths of 63 and more share the last

    Physics2DManager();
    ~Physics2DManager() override;

    // One fixed step of the time manager's fixed delta time (0.02 without one).
    void FixedUpdate() override;
    // One fixed step of stepLength seconds: the movement states, Box2D's step, the poses
    // written back parents first, then the contact reports.
    void FixedUpdate(float stepLength);
    // Per frame after the fixed steps: interpolated and extrapolated bodies take their poses for
    // the time manager's frame time.
    void DynamicUpdate() override;
    // The same for a frame at now, fixedTime being the time of the last fixed step.
    void DynamicUpdate(float now, float fixedTime, float fixedStep);

    void AddRigidbody(Rigidbody2D& body);               // filed (again) by transform depth
    void RemoveRigidbody(Rigidbody2D& body);            // out of the depth and interpolation lists
    void MarkBodiesChanged()                            { m_BodiesChanged = true; }
    // How many times the world has stepped: Box2D makes contacts only in a step.
    uint32_t GetStepCount() const                       { return m_StepCount; }

    // The effectors called once per fixed step while they have contacts, in the order they joined.
    void AddEffector(Effector2D& effector);             // to the tail, unlinked first
    void RemoveEffector(Effector2D& effector);          // nothing when not linked
    // Every listed effector with contacts gets the step, before the world steps.
    void UpdateEffectors(float stepLength);

    // Whether colliders follow transform changes now (off while the world writes poses): the
    // message handler's bits of the collider classes are flipped, so nothing is dispatched.
    bool GetTransformMessageEnabled() const             { return m_TransformMessagesOn; }
    void SetTransformMessageEnabled(bool enabled);
    // Whether rigid bodies follow them (off while interpolated poses are written).
    bool GetRigidbodyTransformMessageEnabled() const    { return m_RigidbodyMessagesOn; }

    // Collider pairs that never collide; the order of the two does not matter.
    void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
    bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b) const;
    void RemoveIgnoredPairs(const Collider2D& collider);
    // The settings' matrix changes, then the non-static bodies on either layer filter again.
    void IgnoreLayerCollision(int a, int b, bool ignore);

    JointBreakList& GetJointBreakList()                 { return m_JointBreaks; }
    // The world queries of the module interface (Physics2DQueries).
    Object* RaycastCameraRay2D(const Ray& ray, float distance, uint32_t layerMask) override;
    int     BatchCircleCast(const BatchedRaycast* rays, int rayCount, BatchedRaycastResult* results, int layerMask, int lastIndex) override;

    void GetProfilerStatistics(uint32_t words[kStatisticsWords]) override;
    ScriptingObjectPtr ConvertCollisionToScripting(const void* collision) override;

private:
    typedef List<ListNode<Rigidbody2D>> BodyList;

    void UpdateMovementStates();
    void UpdateTransforms();
    // Asks the cache ahead for what writing the body's pose touches outside the body.
    static void PrefetchPoseWrite(const Rigidbody2D& rigidbody);
    void WriteTransform(Rigidbody2D& rigidbody, b2Body& body);
    void SetRigidbodyTransformMessageEnabled(bool enabled);

    JointBreakList m_JointBreaks;
    IgnoredColliderPairs m_IgnoredPairs;
    dynamic_array<int> m_ColliderClasses;               // every concrete collider class
    BodyList m_DepthLists[kDepthListCount];
    BodyList m_InterpolationList;
    List<ListNode<Effector2D>> m_Effectors;
    uint32_t m_StepCount = 0;
    bool m_BodiesChanged = true;
    bool m_TransformMessagesOn = true;
    bool m_RigidbodyMessagesOn = true;
};

// The world record; everything is null before CreatePhysics2DWorld and after DestroyPhysics2DWorld.
void              CreatePhysics2DWorld(const Vector2f& gravity);
void              DestroyPhysics2DWorld();
// After a scene change: a world holding nothing but its bare ground bodies is made anew with the
// settings' gravity; a world in which anything survived stays.
void              ResetEmptyPhysics2DWorld();
Physics2DManager* GetPhysics2DManagerPtr();
b2World*          GetPhysics2DWorld();
b2Body*           GetGroundBody();
GroundBodies*     GetGroundBodies();               // the ground and the further bodies holding its fixtures
ContactListener2D* GetContactListener2D();

// The rotation about z of q in radians (q and -q give the same angle).
float       Get2DAngle(const Quaternionf& q);
// The pure z rotation of q's angle.
Quaternionf Get2DRotation(const Quaternionf& q);
// q with its rotation about z replaced by angle, any tilt about x or y kept.
Quaternionf ComposeBodyRotation(const Quaternionf& q, float angle);
