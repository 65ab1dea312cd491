/*
 * Ties a component to one Box2D body, which lives from CreateBody to DestroyBody. Setters such as
 * SetMass and SetDrag clamp and store a value first and then hand it to the body if there is one,
 * so CreateBody can build a new body from the fields. Changes of mass, body type or centre go
 * through UpdateMass, which ends in UpdateConstraints because the freeze joints are anchored at
 * the centre of mass. While a move in m_Movement is pending, drag and gravity reach only the
 * fields. Colliders are moved or stripped of their shapes before their body is destroyed.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/BaseClasses/AnimatorMoveRecord.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Profiler/Profiler.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_wheel_joint.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

namespace
{
const ProfilerInformation gBodyLayerChangedMarker("Physics2D.Rigidbody2DLayerChanged", kProfilerPhysics);
const ProfilerInformation gBodyRecalculateContactsMarker("Physics2D.Rigidbody2DRecalculateContacts", kProfilerPhysics);

const float kMinMass = 0.0001f;
const float kMaxValue = 1000000.0f;

// Below the lower bound the lower bound, above the upper the upper (compared in double); NaN
// takes the lower bound.
float Clamp(float value, float low, float high)
{
    const double v = value;
    // The negated test is what catches NaN: comparisons with NaN are false, so a plain v < low
    // would let it through.
    if (!(v >= double(low)))
        return low;
    return v > double(high) ? high : value;
}

b2Vec2 BodyToB2(const Vector2f& v)   { return b2Vec2(v.x, v.y); }
Vector2f BodyToVector(const b2Vec2& v) { return Vector2f(v.x, v.y); }

// Walks the hierarchy depth first. An inactive object ends its branch, so nothing below it is
// visited. A child with a rigid body of its own does not stop the walk.
void RecreateCollidersIn(Transform& transform)
{
    Tolva::GameObject& gameObject = transform.GetGameObject();
    if (!gameObject.IsActive())
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tolva::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.IsDerivedFrom(Collider2D::GetClassIDStatic()) && static_cast<Collider2D&>(component).GetEnabled())
            static_cast<Collider2D&>(component).RecreateShapes(true, nullptr);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        RecreateCollidersIn(transform.GetChild(i));
}
}

Rigidbody2D::Rigidbody2D(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_Mass(1.0f)
    , m_LinearDrag(0.0f)
    , m_AngularDrag(0.05f)
    , m_GravityScale(1.0f)
    , m_IsKinematic(false)
    , m_UseAutoMass(false)
    , m_Constraints(0)
    , m_Interpolate(kNoInterpolation)
    , m_SleepingMode(kStartAwake)
    , m_CollisionDetection(0)
    , m_CustomCenterOfMass(false)
    , m_CustomInertia(false)
    , m_CenterOfMass(0.0f, 0.0f)
    , m_Inertia(1.0f)
    , m_Body(nullptr)
    , m_BodyTransform(nullptr)
    , m_FreezeXJoint(nullptr)
    , m_FreezeYJoint(nullptr)
    , m_DepthLink(this)
    , m_Movement(this)
{
}

// Does nothing if Deactivate has already destroyed the body, since DestroyBody returns at once
// when m_Body is null.
Rigidbody2D::~Rigidbody2D()
{
    DestroyBody(Tolva::kWillDestroySingleComponentDeactivate);
}

void Rigidbody2D::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kLayerChanged, OnLayerChanged, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kAnimatorMoveBuiltin, OnAnimatorMoveBuiltin, kAnimatorMoveParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, OnComponentsChanged, 0);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidRemoveComponent, OnComponentsChanged, 0);
}

void Rigidbody2D::OnComponentsChanged(void* receiver, int, MessageData&)
{
    // The void pointer goes back to Tolva::Component first and is downcast from there. A direct
    // cast to Rigidbody2D would skip any pointer adjustment between the two types.
    static_cast<Rigidbody2D*>(static_cast<Tolva::Component*>(receiver))->KeepBodyTransform();
}

// Caches the object's transform for as long as a body exists. Adding or removing components can
// change which transform the object has, so the pointer is looked up again after either message
// and would otherwise go stale.
void Rigidbody2D::KeepBodyTransform()
{
    m_BodyTransform = m_Body != nullptr && GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
}

void Rigidbody2D::OnAnimatorMoveBuiltin(void* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(static_cast<Tolva::Component*>(receiver))->OnAnimatorMove(*data.GetPointer<AnimatorMoveRecord>());
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_UseAutoMass = false;
    m_Constraints = 0;
    m_Interpolate = kNoInterpolation;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = Clamp(m_Mass, kMinMass, kMaxValue);
    m_LinearDrag = Clamp(m_LinearDrag, 0.0f, kMaxValue);
    m_AngularDrag = Clamp(m_AngularDrag, 0.0f, kMaxValue);
    // NaN is handled before the clamp, which would turn it into the lower bound, a gravity scale
    // of -1000000.
    m_GravityScale = std::isnan(m_GravityScale) ? 1.0f : Clamp(m_GravityScale, -kMaxValue, kMaxValue);
    // Modes out of range fall back to the default and not to the nearest valid mode: a collision
    // detection of 2 becomes 0, not 1.
    if (m_Interpolate > kExtrapolate)
        m_Interpolate = kNoInterpolation;
    if (m_SleepingMode > kStartAsleep)
        m_SleepingMode = kStartAwake;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

void Rigidbody2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Has to be read before CreateBody sets m_Body. It keeps the colliders from being recreated a
    // second time below.
    const bool created = IsActive() && m_Body == nullptr;
    if (created)
        CreateBody();
    KeepBodyTransform();            // a component list read in again over a living body
    // Loaded and instantiated bodies were made from these very settings.
    if ((mode & 1) == 0 && (mode & 4) == 0)
        PushSettings();
    // A body made just now has taken its colliders already.
    if ((mode & 4) != 0 && !created)
        RecreateColliders();
    // Comes last because it walks the body's fixtures, which RecreateColliders may just have
    // replaced.
    if (mode == kDefaultAwakeFromLoad || (mode & 4) != 0 || (mode & 0x10) != 0)
        RecalculateContacts();
}

void Rigidbody2D::PushSettings()
{
    // SetMass refuses with a warning under automatic mass, so that case goes straight to
    // UpdateMass. Both ways end in UpdateConstraints, which is how changed constraints reach a
    // living body.
    if (m_UseAutoMass)
        UpdateMass();
    else
        SetMass(m_Mass);
    SetDrag(m_LinearDrag);
    SetAngularDrag(m_AngularDrag);
    SetGravityScale(m_GravityScale);
    SetIsKinematic(m_IsKinematic);
    m_Movement.posesValid = false;
    if (m_Body != nullptr)
    {
        m_Body->SetBullet(m_CollisionDetection == 1);
        m_Body->SetSleepingAllowed(m_SleepingMode != kNeverSleep);
        if (m_SleepingMode == kNeverSleep)
            WakeUp();
    }
}

void Rigidbody2D::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    DestroyBody(operation);
}

// Attached colliders may sit on child objects, so the change is passed on to each collider found
// on the body.
void Rigidbody2D::SupportedMessagesDidChange(int mask)
{
    Super::SupportedMessagesDidChange(mask);
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->RefreshCollisionListener();
}

// Needs a GameObject that has a Transform, as neither is tested. The callers here check
// GetGameObjectPtr() first.
Transform& Rigidbody2D::GetTransform() const
{
    return *GetGameObject().QueryComponentTransform();
}

void Rigidbody2D::CreateBody()
{
    b2World* world = GetPhysics2DWorld();
    if (m_Body != nullptr || world == nullptr)
        return;
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    // The stored pose keeps the full 3D position and rotation, while the body takes only x, y and
    // the 2D angle. Without an active object the body starts at Box2D's defaults, the origin and
    // angle 0.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive())
    {
        const Transform& transform = GetTransform();
        m_Movement.transformPose.position = transform.GetPosition();
        m_Movement.transformPose.rotation = transform.GetRotation();
        def.position = b2Vec2(m_Movement.transformPose.position.x, m_Movement.transformPose.position.y);
        def.angle = Get2DAngle(m_Movement.transformPose.rotation);
    }
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.allowSleep = m_SleepingMode != kNeverSleep;
    def.awake = m_SleepingMode != kStartAsleep;
    def.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    def.bullet = m_CollisionDetection == 1;
    def.gravityScale = m_GravityScale;
    // Has to precede world->CreateBody, which copies the definition into the new body.
    Box2DAdapter::SetRigidbody(def, this);
    m_Body = world->CreateBody(&def);
    KeepBodyTransform();
    // Runs before there are fixtures, so that the bare body gets the stored mass in place of
    // Box2D's default, and so that its freeze joints exist.
    UpdateMass();
    m_Movement.posesValid = false;
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->AddRigidbody(*this);
    // Colliders awoken before the body hang on the ground or a rigid body above: they move here.
    RecreateColliders();
}

void Rigidbody2D::DestroyBody(Tolva::DeactivateOperation)
{
    if (m_Body == nullptr)
        return;
    if (m_Body->GetFixtureList() != nullptr && GetGameObjectPtr() != nullptr)
    {
        // The list is a copy, so the loop can destroy and recreate shapes without walking a
        // fixture list that changes under it. This must happen before world->DestroyBody, which
        // destroys the fixtures still on the body.
        std::vector<Collider2D*> colliders;
        GetAttachedColliders(colliders);
        const bool active = GetGameObject().IsActive();
        // The shapes move to the next rigid body up, or to the ground; inactive ones just go.
        for (Collider2D* collider : colliders)
        {
            if (active)
                collider->RecreateShapes(true, this);
            else
                collider->DestroyShapes(false);
        }
    }
    if (ContactListener2D* listener = GetContactListener2D())
        listener->RemoveRigidbodyContacts(*this);
    // Needs m_Body and so runs before the body goes. Destroying a body in Box2D also destroys its
    // joints, which would leave these two pointers dangling.
    UpdateConstraints(true);
    if (b2World* world = GetPhysics2DWorld())
        world->DestroyBody(m_Body);
    // UpdateConstraints returns early when there is no world, so the joint pointers are cleared
    // here as well.
    m_FreezeXJoint = nullptr;
    m_FreezeYJoint = nullptr;
    m_Body = nullptr;
    m_BodyTransform = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->RemoveRigidbody(*this);
}

// Sums the fixtures for centre and inertia, then scales the inertia to m_Mass. Two 1 by 1 boxes of
// density 1 at (0, 0) and (2, 0) give mass 2, centre (1, 0) and about 4.33 of inertia around the
// origin, 2.33 around the centre. With m_Mass 6 that is scaled by 6 / 2 to 7.
void Rigidbody2D::UpdateMass()
{
    if (m_Body == nullptr)
        return;
    // Box2D's own reset zeroes the mass and puts the centre of a static or kinematic body at its
    // origin; a dynamic body's data is then replaced by the rule's.
    m_Body->ResetMassData();
    if (m_Body->GetType() == b2_dynamicBody)
    {
        float mass = 0.0f;
        float inertia = 0.0f;
        b2Vec2 center(0.0f, 0.0f);
        for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            // Sensors and shapes without density add neither mass nor pull on the centre.
            if (fixture->IsSensor() || fixture->GetDensity() == 0.0f)
                continue;
            b2MassData data;
            fixture->GetShape()->ComputeMass(&data, fixture->GetDensity());
            mass += data.mass;
            center += data.mass * data.center;
            inertia += data.I;
        }
        // Turns the weighted sum into the centre. With no mass from fixtures the centre stays (0,
        // 0) and a mass of 1 stands in, which also avoids a division by zero below.
        if (mass > 0.0f)
            center *= 1.0f / mass;
        else
            mass = 1.0f;
        // Set before the inertia is scaled, so under automatic mass the ratio m_Mass / mass is 1
        // unless the clamp changed the mass.
        if (m_UseAutoMass)
            m_Mass = Clamp(mass, kMinMass, kMaxValue);
        float bodyInertia = 0.0f;
        if (!m_Body->IsFixedRotation())
        {
            if (inertia > 0.0f)
            {
                // The shapes report inertia about the body origin; this moves the sum to their
                // common centre. A custom inertia is taken as already being about the centre.
                inertia -= mass * b2Dot(center, center);
                bodyInertia = m_CustomInertia ? m_Inertia : inertia * (m_Mass / mass);
            }
            else
                bodyInertia = m_CustomInertia ? m_Inertia : 1.0f;
        }
        // Must follow the inertia step, which needs the shapes' own centre and not the custom one.
        if (m_CustomCenterOfMass)
            center = BodyToB2(m_CenterOfMass);
        // Box2D takes the inertia about the body origin and does the centre move itself.
        b2MassData data;
        // SetMassData subtracts the centre term again: an inertia of 7 with mass 6 and centre (1,
        // 0) is passed as 13 and ends as 7 in the body. Fixed rotation passes 0.
        data.mass = m_Mass;
        data.center = center;
        data.I = bodyInertia > 0.0f ? bodyInertia + m_Mass * b2Dot(center, center) : 0.0f;
        m_Body->SetMassData(&data);
    }
    UpdateConstraints(false);
}

void Rigidbody2D::UpdateConstraints(bool destroying)
{
    b2World* world = GetPhysics2DWorld();
    if (m_Body == nullptr || world == nullptr)
        return;
    const bool fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    if (m_Body->IsFixedRotation() != fixedRotation)
    {
        // Box2D resets the mass when the flag changes; the rule runs again (and lands here).
        m_Body->SetFixedRotation(fixedRotation);
        // The flag matches by now, so the nested UpdateConstraints(false) rebuilds the joints and
        // the recursion ends after one round. That is why the outer call can return, except when
        // destroying: then it goes on to remove the joints just made.
        UpdateMass();
        if (!destroying)
            return;
    }
    // Existing joints are replaced even if the constraints are the same, because their anchor, the
    // centre of mass, may have moved.
    if (m_FreezeXJoint != nullptr)
        world->DestroyJoint(m_FreezeXJoint);
    if (m_FreezeYJoint != nullptr)
        world->DestroyJoint(m_FreezeYJoint);
    m_FreezeXJoint = nullptr;
    m_FreezeYJoint = nullptr;
    if (destroying)
        return;
    // The axis is the direction that stays free: freezing x lets the body slide along (0, 1), and
    // freezing y along (1, 0). With both joints only the turn is left.
    if ((m_Constraints & kFreezePositionX) != 0)
        m_FreezeXJoint = CreateConstraintJoint(Vector2f(0.0f, 1.0f));
    if ((m_Constraints & kFreezePositionY) != 0)
        m_FreezeYJoint = CreateConstraintJoint(Vector2f(1.0f, 0.0f));
}

b2Joint* Rigidbody2D::CreateConstraintJoint(const Vector2f& axis)
{
    // A wheel without spring or motor: the body slides along the axis through its centre of
    // mass and turns freely. No user data, so the module's joint walks skip it.
    b2WheelJointDef def;
    // The ground is the first body, and a wheel joint keeps its axis in the first body's frame, so
    // the axis does not turn with the rigid body.
    def.Initialize(GetGroundBody(), m_Body, m_Body->GetWorldCenter(), BodyToB2(axis));
    // Joined bodies do not collide by default in Box2D. Without this a frozen body would pass
    // through the colliders that hang on the ground body.
    def.collideConnected = true;
    def.enableMotor = false;
    def.maxMotorTorque = 0.0f;
    def.motorSpeed = 0.0f;
    def.stiffness = 0.0f;
    def.damping = 0.0f;
    return GetPhysics2DWorld()->CreateJoint(&def);
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        DebugStringToFile("Mass cannot be set on the rigid-body when it is using auto-mass.", 0, __FILE__, __LINE__,
                          kLogModeWarning, GetInstanceID());
        return;
    }
    // Zero, negative and NaN masses become 0.0001, which keeps the mass positive for UpdateMass.
    m_Mass = Clamp(mass, kMinMass, kMaxValue);
    UpdateMass();
}

// The flag is stored before the colliders are recreated, since their densities depend on it, and
// the mass is computed last from the new fixtures. Switching automatic mass off keeps the last
// computed m_Mass.
void Rigidbody2D::SetUseAutoMass(bool automatic)
{
    const bool changed = automatic != m_UseAutoMass;
    m_UseAutoMass = automatic;
    // The fixtures carry the colliders' densities only under automatic mass.
    if (changed && m_Body != nullptr)
        RecreateColliders();
    UpdateMass();
}

void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = Clamp(drag, 0.0f, kMaxValue);
    // A pending position move leaves the body's damping alone and only the field changes.
    // SetAngularDrag does the same for a pending rotation move.
    if (m_Body != nullptr && !m_Movement.positionMovePending)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = Clamp(drag, 0.0f, kMaxValue);
    if (m_Body != nullptr && !m_Movement.rotationMovePending)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = Clamp(scale, -kMaxValue, kMaxValue);
    // A pending position move takes it when it ends (FinishMovePosition).
    if (m_Body == nullptr || m_Movement.positionMovePending)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body would not react to the new gravity until something else woke it. A scale of
    // 0 gives it no reason to move, so it may sleep on.
    if (m_GravityScale != 0.0f)
        WakeUp();
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    const b2BodyType type = kinematic ? b2_kinematicBody : b2_dynamicBody;
    if (m_Body->GetType() != type)
    {
        // Box2D resets the mass data when the type changes, so UpdateMass has to follow.
        m_Body->SetType(type);
        UpdateMass();
    }
    WakeUp();
    if (!kinematic)
        return;
    // During a pending move the live velocity is left alone and the saved velocities are cleared
    // in its place.
    if (m_Movement.positionMovePending || m_Movement.rotationMovePending)
    {
        m_Movement.savedVelocity = Vector2f(0.0f, 0.0f);
        m_Movement.savedAngularVelocity = 0.0f;
        return;
    }
    // A kinematic body keeps its velocity in Box2D whatever forces act, so one switched while
    // moving at 5 units per second would drift on without this.
    m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (!m_Body->IsFixedRotation())
        m_Body->SetAngularVelocity(0.0f);
}

void Rigidbody2D::SetConstraints(int constraints)
{
    // An unchanged mask returns early and spares the joints a rebuild. Without a body only the
    // field changes, and CreateBody applies it later.
    if (constraints == m_Constraints)
        return;
    m_Constraints = constraints;
    UpdateConstraints(false);
}

void Rigidbody2D::SetFreezeRotation(bool freeze)
{
    SetConstraints(freeze ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation));
}

void Rigidbody2D::SetInterpolation(int mode)
{
    m_Interpolate = uint8_t(mode >= 0 && mode <= kExtrapolate ? mode : kNoInterpolation);
    m_Movement.posesValid = false;
    // The interpolation list follows the modes at the next step.
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->MarkBodiesChanged();
}

// On a living body kStartAsleep only allows sleeping and does not put the body to sleep. Its
// effect on the start state comes from CreateBody.
void Rigidbody2D::SetSleepMode(int mode)
{
    m_SleepingMode = uint8_t(mode >= 0 && mode <= kStartAsleep ? mode : kStartAwake);
    if (m_Body == nullptr)
        return;
    m_Body->SetSleepingAllowed(m_SleepingMode != kNeverSleep);
    if (m_SleepingMode == kNeverSleep)
        WakeUp();
}

void Rigidbody2D::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = uint8_t(mode == 1 ? 1 : 0);
    if (m_Body != nullptr)
        m_Body->SetBullet(m_CollisionDetection == 1);
}

Vector2f Rigidbody2D::GetCenterOfMass() const
{
    return m_Body != nullptr ? BodyToVector(m_Body->GetLocalCenter()) : Vector2f(0.0f, 0.0f);
}

// Needs a body, and without one nothing is stored. Once set, the custom centre replaces the
// computed one in each later UpdateMass, also for a body created afterwards.
void Rigidbody2D::SetCenterOfMass(const Vector2f& center)
{
    if (m_Body == nullptr || !AcceptFiniteValue(center, "Rigidbody2D.centerOfMass", GetInstanceID()))
        return;
    m_CenterOfMass = center;
    m_CustomCenterOfMass = true;
    UpdateMass();
}

Vector2f Rigidbody2D::GetWorldCenterOfMass() const
{
    return m_Body != nullptr ? BodyToVector(m_Body->GetWorldCenter()) : Vector2f(0.0f, 0.0f);
}

float Rigidbody2D::GetInertia() const
{
    if (m_Body == nullptr)
        return 0.0f;
    if (m_CustomInertia)
        return m_Inertia;
    // Box2D answers about the origin.
    const b2Vec2 c = m_Body->GetLocalCenter();
    // Undoes the centre term: 13 about the origin with mass 6 and centre (1, 0) gives 7 about the
    // centre, the same measure that SetInertia takes.
    return m_Body->GetInertia() - m_Body->GetMass() * b2Dot(c, c);
}

void Rigidbody2D::SetInertia(float inertia)
{
    if (m_Body == nullptr)
        return;
    // The lower bound keeps a custom inertia above 0, so UpdateMass never mistakes it for the zero
    // of a fixed rotation.
    m_Inertia = Clamp(inertia, kMinMass, kMaxValue);
    m_CustomInertia = true;
    UpdateMass();
}

bool Rigidbody2D::IsSimulated() const
{
    return m_Body != nullptr && m_Body->IsEnabled();
}

// The state is held by the Box2D body alone, so without a body the call has no effect.
void Rigidbody2D::SetSimulated(bool simulated)
{
    if (m_Body != nullptr)
        m_Body->SetEnabled(simulated);
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

void Rigidbody2D::SetSleeping(bool asleep)
{
    if (m_Body == nullptr)
        return;
    if (asleep)
        m_Body->SetAwake(false);
    else
        WakeUp();
}

void Rigidbody2D::WakeUp()
{
    if (m_Body != nullptr)
        m_Body->SetAwake(true);
}

void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (!AcceptFiniteValue(force, "Rigidbody2D.AddForce", GetInstanceID()))
        return;
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    // A force acts over the next step, while an impulse changes the velocity at once: an impulse
    // of 6 on a mass of 2 adds 3. Any mode other than kForce counts as an impulse.
    if (mode == kForce)
        m_Body->ApplyForceToCenter(BodyToB2(force), true);
    else
        m_Body->ApplyLinearImpulse(BodyToB2(force), m_Body->GetWorldCenter(), true);
}

void Rigidbody2D::AddRelativeForce(const Vector2f& force, int mode)
{
    // Checked before the turn into world space, so that the check is made under this method's name
    // and not only under AddForce's.
    if (m_Body != nullptr && AcceptFiniteValue(force, "Rigidbody2D.AddRelativeForce", GetInstanceID()))
        AddForce(BodyToVector(m_Body->GetWorldVector(BodyToB2(force))), mode);
}

void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position, int mode)
{
    if (!AcceptFiniteValues(force, position, "Rigidbody2D.AddForceAtPosition", GetInstanceID()))
        return;
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    // Applied away from the centre of mass, the force or impulse also turns the body.
    if (mode == kForce)
        m_Body->ApplyForce(BodyToB2(force), BodyToB2(position), true);
    else
        m_Body->ApplyLinearImpulse(BodyToB2(force), BodyToB2(position), true);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (!AcceptFiniteValue(torque, "Rigidbody2D.AddTorque", GetInstanceID()))
        return;
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    if (mode == kForce)
        m_Body->ApplyTorque(torque, true);
    else
        m_Body->ApplyAngularImpulse(torque, true);
}

// World to local, while GetRelativePoint goes from local to world. With the body at (3, 1) turned
// by 90 degrees, the local point (1, 0) is the world point (3, 2).
Vector2f Rigidbody2D::GetPoint(const Vector2f& world) const
{
    return m_Body != nullptr ? BodyToVector(m_Body->GetLocalPoint(BodyToB2(world))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetRelativePoint(const Vector2f& local) const
{
    return m_Body != nullptr ? BodyToVector(m_Body->GetWorldPoint(BodyToB2(local))) : Vector2f(0.0f, 0.0f);
}

// Only turns the vector and ignores the body's position: under a 90 degree turn the world vector
// (0, 1) is the local (1, 0).
Vector2f Rigidbody2D::GetVector(const Vector2f& world) const
{
    return m_Body != nullptr ? BodyToVector(m_Body->GetLocalVector(BodyToB2(world))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetRelativeVector(const Vector2f& local) const
{
    return m_Body != nullptr ? BodyToVector(m_Body->GetWorldVector(BodyToB2(local))) : Vector2f(0.0f, 0.0f);
}

// Adds the part due to spin: turning at 2 radians per second around a resting centre, a point 1 to
// the right of it moves at (0, 2).
Vector2f Rigidbody2D::GetPointVelocity(const Vector2f& world) const
{
    return m_Body != nullptr ? BodyToVector(m_Body->GetLinearVelocityFromWorldPoint(BodyToB2(world))) : Vector2f(0.0f, 0.0f);
}

Vector2f Rigidbody2D::GetRelativePointVelocity(const Vector2f& local) const
{
    return m_Body != nullptr ? BodyToVector(m_Body->GetLinearVelocityFromLocalPoint(BodyToB2(local))) : Vector2f(0.0f, 0.0f);
}

// Appends to the caller's list without clearing it and returns the number added. The order follows
// the pointers' addresses, so callers must not rely on it.
int Rigidbody2D::GetAttachedColliders(std::vector<Collider2D*>& colliders) const
{
    if (m_Body == nullptr || m_Body->GetFixtureList() == nullptr)
        return 0;
    // A collider decomposed into several fixtures appears once: one sort, one pass.
    std::vector<Collider2D*> found;
    for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        if (Collider2D* collider = Box2DAdapter::GetCollider(*fixture))
            found.push_back(collider);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    colliders.insert(colliders.end(), found.begin(), found.end());
    return int(found.size());
}

void Rigidbody2D::RecalculateContacts()
{
    ProfilerAutoSample sample(&gBodyRecalculateContactsMarker, GetInstanceID());
    if (m_Body == nullptr)
        return;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        if (collider->GetEnabled() && !collider->GetUsedByEffector() && collider->GetShapeCount() > 0)
            collider->RecalculateContacts();
    // Box2D skips contacts between sleeping bodies, so the body has to be awake for the next step
    // to process them.
    WakeUp();
}

// Answers from the listener's records and makes no geometric test. One touching collider is
// enough, and a body without colliders touches nothing.
bool Rigidbody2D::IsTouching(const Collider2D* other) const
{
    const ContactListener2D* listener = GetContactListener2D();
    if (other == nullptr || listener == nullptr)
        return false;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (const Collider2D* collider : colliders)
        if (listener->IsTouching(collider, other))
            return true;
    return false;
}

bool Rigidbody2D::IsTouchingLayers(uint32_t layerMask) const
{
    const ContactListener2D* listener = GetContactListener2D();
    if (listener == nullptr)
        return false;
    std::vector<Collider2D*> colliders;
    GetAttachedColliders(colliders);
    for (const Collider2D* collider : colliders)
        if (listener->IsTouchingLayers(collider, layerMask))
            return true;
    return false;
}

void Rigidbody2D::RecreateColliders()
{
    if (GetGameObjectPtr() != nullptr)
        RecreateCollidersIn(GetTransform());
}

// Only wakes the body; no shapes are rebuilt here.
void Rigidbody2D::OnLayerChanged(void* receiver, int, MessageData&)
{
    Rigidbody2D& self = *static_cast<Rigidbody2D*>(static_cast<Tolva::Component*>(receiver));
    ProfilerAutoSample sample(&gBodyLayerChangedMarker, self.GetInstanceID());
    self.WakeUp();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)
