/*
 * Ties the life of a joint component to that of one Box2D joint. Loading, activation and the
 * setters all lead to DestroyJoint followed by the kind's CreateJoint, which fills a definition
 * and passes it to FinalizeCreateJoint to enter the world. The joint's user data points back to
 * the component, so that the destruction listener can clear m_Joint when Box2D removes the joint
 * along with a body. Separately, the break limits alone decide whether the component is on the
 * manager's break list, with or without a live joint.
 */
#include "Runtime/Physics2D/Joint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/GroundBodies.h"
#include "Runtime/Physics2D/JointBreakList.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <cmath>
#include <limits>

namespace
{
void AddJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&Joint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gJoint2DRegistration(AddJoint2DRegistration, nullptr);

// Stands for "does not break"; UpdateBreakListing compares with it exactly.
const float kInfinity = std::numeric_limits<float>::infinity();
const float kMinimumStep = 0.0001f;

// Every class a stored joint may be.
const char* const kJointClassNames[] = {"Joint2D", "AnchoredJoint2D", "SpringJoint2D", "DistanceJoint2D", "HingeJoint2D",
                                        "SliderJoint2D", "WheelJoint2D", "RelativeJoint2D", "FixedJoint2D", "FrictionJoint2D",
                                        "TargetJoint2D"};

// Box2D destroys the joints of a body it destroys; their components forget them.
class JointDestructionListener : public b2DestructionListener
{
public:
    // Box2D calls this only for joints that go with a body, not for an explicit
    // b2World::DestroyJoint, which is why DestroyJoint clears m_Joint itself. The cast relies on
    // FinalizeCreateJoint having stored a Joint2D pointer.
    void SayGoodbye(b2Joint* joint) override
    {
        if (Joint2D* owner = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer))
            owner->ForgetDestroyedJoint();
    }
    void SayGoodbye(b2Fixture*) override {}
};

// The world keeps only a pointer to the listener, so it has to outlive the worlds; it has no state
// and one serves them all.
JointDestructionListener gDestructionListener;

float ClampLimit(float value)
{
    // fmax alone would turn NaN into 0, the weakest limit; NaN becomes unbreakable instead, while
    // -5 becomes 0.
    return std::isnan(value) ? kInfinity : std::fmax(value, 0.0f);
}
}

Joint2D::Joint2D(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Behaviour(label, mode)
    , m_Joint(nullptr)
    , m_BreakForce(kInfinity)
    , m_BreakTorque(kInfinity)
    , m_EnableCollision(false)
    , m_CreatedWhilePlaying(false)
    , m_BreakNode(this)
{
}

Joint2D::~Joint2D()
{
    // The derived parts are already gone here, so only the base version can run; after
    // MainThreadCleanup it finds no joint and returns.
    Joint2D::DestroyJoint(true);
    m_BreakNode.RemoveFromList();
}

void Joint2D::InitializeClass()
{
    // A kind absent from the table gets no conversion here, so a new kind with such stored data
    // needs an entry.
    for (const char* name : kJointClassNames)
        RegisterAllowNameConversion(name, "m_CollideConnected", "m_EnableCollision");
}

void Joint2D::Reset()
{
    Super::Reset();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_LastConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = false;
    m_BreakForce = kInfinity;
    m_BreakTorque = kInfinity;
    // A reset joint takes its automatic values again (it may have been made once already while
    // it was being added).
    m_CreatedWhilePlaying = false;
}

void Joint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_BreakForce = ClampLimit(m_BreakForce);
    m_BreakTorque = ClampLimit(m_BreakTorque);
}

void Joint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loading writes only m_ConnectedRigidBody, so a difference from the remembered one means that
    // the load changed the connection.
    const bool changed = m_ConnectedRigidBody != m_LastConnectedRigidBody;
    m_LastConnectedRigidBody = m_ConnectedRigidBody;
    // Read before the base call, which may itself add the component and so make the joint through
    // AddToManager; without this the joint would be made twice.
    const bool wasAdded = IsAddedToManager();
    // Forgets before anything else destroys the joint, because AddToManager and
    // RecreateJoint(false) would save the state of the old connection.
    if (changed)
        DestroyJoint(true);
    Super::AwakeFromLoad(mode);
    // Already in its managers: the loaded settings still make a new joint.
    if (wasAdded && IsAddedToManager())
        RecreateJoint(false);
    UpdateBreakListing();
}

void Joint2D::Deactivate(Tolva::DeactivateOperation operation)
{
    m_CreatedWhilePlaying = false;
    // Only the two destroying operations forget the state; a component that is merely switched off
    // keeps it for its next joint.
    DestroyJoint(operation == Tolva::kWillDestroySingleComponentDeactivate || operation == Tolva::kWillDestroyGameObjectDeactivate);
    Super::Deactivate(operation);
}

void Joint2D::MainThreadCleanup()
{
    // The destructor may run on the deletion thread, while the main thread walks the break list:
    // a joint is listed by its limits whether or not its game object is active, so it leaves the
    // list here.
    m_BreakNode.RemoveFromList();
    // Virtual dispatch still reaches the kind's override here, unlike in the destructor.
    DestroyJoint(true);
    Super::MainThreadCleanup();
}

void Joint2D::AddToManager()
{
    DestroyJoint(false);
    if (GetEnabled() && IsActive())
        CreateJoint();
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
}

void Joint2D::SetConnectedBody(PPtr<Rigidbody2D> body)
{
    if (!CanConfigureConnection())
    {
        DebugStringToFile(Format("The connected body for the '%s' type cannot be set.", GetClassNameA()).c_str(), 0, __FILE__,
                          __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_ConnectedRigidBody = body;
    // Both are set so that the next AwakeFromLoad does not take this for a change made by loading.
    m_LastConnectedRigidBody = body;
    RecreateJoint(true);
}

void Joint2D::SetEnableCollision(bool enable)
{
    if (!CanConfigureConnection())
    {
        DebugStringToFile(Format("The enable collision flag for the '%s' type cannot be changed.", GetClassNameA()).c_str(), 0,
                          __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_EnableCollision = enable;
    RecreateJoint(false);
}

void Joint2D::ClearConnection()
{
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_LastConnectedRigidBody = PPtr<Rigidbody2D>();
    m_EnableCollision = true;
}

void Joint2D::SetBreakForce(float force)
{
    m_BreakForce = ClampLimit(force);
    UpdateBreakListing();
}

void Joint2D::SetBreakTorque(float torque)
{
    m_BreakTorque = ClampLimit(torque);
    UpdateBreakListing();
}

Vector2f Joint2D::GetReactionForce(float timeStep) const
{
    if (m_Joint == nullptr || timeStep < kMinimumStep)
        return Vector2f(0.0f, 0.0f);
    // Box2D takes the inverse step; kMinimumStep keeps that factor at 10000 or less.
    const b2Vec2 force = m_Joint->GetReactionForce(1.0f / timeStep);
    return Vector2f(force.x, force.y);
}

float Joint2D::GetReactionTorque(float timeStep) const
{
    if (m_Joint == nullptr || timeStep < kMinimumStep)
        return 0.0f;
    return m_Joint->GetReactionTorque(1.0f / timeStep);
}

void Joint2D::DestroyJoint(bool)
{
    if (m_Joint == nullptr)
        return;
    // Without a world there is nothing to remove the joint from, and only the pointer is dropped.
    if (b2World* world = GetPhysics2DWorld())
        world->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

void Joint2D::RecreateJoint(bool forgetState)
{
    DestroyJoint(forgetState);
    if (IsActive() && GetEnabled())
        CreateJoint();
}

Rigidbody2D* Joint2D::GetConnectedRigidbody() const
{
    return m_ConnectedRigidBody;
}

bool Joint2D::CanCreateJoint() const
{
    if (!IsActive() || GetPhysics2DWorld() == nullptr)
        return false;
    if (GetGameObject().QueryComponent<Rigidbody2D>() == nullptr)
    {
        DebugStringToFile(Format("Cannot create 2D joint on '%s' as it has no Rigidbody2D.", GetGameObject().GetName()).c_str(), 0,
                          __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return false;
    }
    if (!m_ConnectedRigidBody.IsNull())
    {
        const Rigidbody2D* connected = m_ConnectedRigidBody;
        // A reference that is set but resolves to nothing passes this test;
        // GetConnectedBodyOrGround then uses the ground body.
        if (connected != nullptr && (connected->GetGameObjectPtr() == nullptr || !connected->GetGameObject().IsActive()))
            return false;
    }
    return true;
}

bool Joint2D::CanCreateJointBetween(b2Body*& own, b2Body*& connected)
{
    if (!CanCreateJoint())
        return false;
    own = GetOwnBody();
    connected = GetConnectedBodyOrGround();
    return own != nullptr && connected != nullptr;
}

b2Body* Joint2D::GetOwnBody()
{
    Rigidbody2D* own = GetGameObject().QueryComponent<Rigidbody2D>();
    if (own == nullptr)
        return nullptr;
    own->CreateBody();
    return own->GetBody();
}

b2Body* Joint2D::GetConnectedBodyOrGround()
{
    Rigidbody2D* connected = m_ConnectedRigidBody;
    if (connected == nullptr)
        return GetGroundBody();
    connected->CreateBody();
    return connected->GetBody();
}

void Joint2D::FinalizeCreateJoint(b2JointDef& def)
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr || !IsActive())
        return;
    b2Body* own = GetOwnBody();
    b2Body* connected = GetConnectedBodyOrGround();
    if (own == nullptr || connected == nullptr)
        return;
    // Box2D asserts that the two bodies of a joint differ, so this has to be caught before
    // CreateJoint.
    if (own == connected)
    {
        DebugStringToFile(Format("Cannot create 2D joint on '%s' as it connects to itself.\n", GetGameObject().GetName()).c_str(), 0,
                          __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    def.bodyA = ShouldSwapBodies() ? connected : own;
    def.bodyB = ShouldSwapBodies() ? own : connected;
    def.collideConnected = m_EnableCollision;
    // Box2D copies the user data while creating the joint, so it must be in def by then.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    world->SetDestructionListener(&gDestructionListener);
    // Box2D returns null while the world is locked in a step, hence the null test that follows.
    m_Joint = world->CreateJoint(&def);
    // Box2D filters again the contacts of the two bodies only, not those with further ground bodies.
    if (m_Joint != nullptr && !def.collideConnected && connected == GetGroundBody())
        FilterContactsWithGroundAgain(*own);
    // Creating a joint wakes no body in Box2D; a sleeping pair would ignore the new joint until
    // something else woke it.
    own->SetAwake(true);
    connected->SetAwake(true);
    UpdateBreakListing();
    m_CreatedWhilePlaying = IsWorldPlaying();
}

void Joint2D::UpdateBreakListing()
{
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    if (manager == nullptr)
        return;
    // One finite limit is enough: force 50 with infinite torque is listed, and setting the force
    // back to infinity takes it off again.
    if (m_BreakForce != kInfinity || m_BreakTorque != kInfinity)
        manager->GetJointBreakList().Add(m_BreakNode);
    else
        m_BreakNode.RemoveFromList();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Joint2D)
