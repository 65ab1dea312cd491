// The rigid body's pose and motion, its one-step moves and the traffic with its transform: the
// movement state the world reads when it writes poses back and interpolates them.

#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/BaseClasses/AnimatorMoveRecord.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>

#include <cmath>
#include <vector>

namespace
{
// Moves the Box2D body and keeps it in step with its transform, taking degrees from callers and
// giving the body radians. A one-step move saves the current velocity, sets the one that covers
// the distance in a fixed step, turns damping off and raises a pending flag. The matching Finish
// method, also run by a teleport, restores velocity and drag. While a flag is up, the velocity
// accessors work on the saved value, so callers do not see the travel velocity. Changes of the
// transform pass the manager's message switches before they reach the body, the poses and the
// joints.
const float kMovementDegreesToRadians = 0.017453292f;
const float kRadiansToDegrees = 57.29578f;
const float kMaxCoordinate = 1000000.0f;
// In world units, compared on each axis by itself.
const float kPoseTolerance = 0.0001f;

float ClampCoordinate(float value)
{
    // fmax and fmin drop a NaN operand, so without this test a NaN would come out as -1000000
    // instead of 0.
    if (std::isnan(value))
        return 0.0f;
    return std::fmin(std::fmax(value, -kMaxCoordinate), kMaxCoordinate);
}

// The factor from a distance to the velocity that covers it in one fixed step: 50 for a step of
// 0.02. A step of 0 gives 0, so a move then has no velocity instead of a division by zero.
float InverseFixedStep()
{
    const TimeManager* time = GetTimeManager();
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    return step > 0.0f ? 1.0f / step : 0.0f;
}
}

void Rigidbody2D::MovementState::ResetPoses(bool copy)
{
    posesValid = false;
    // Callers must refresh transformPose first, since both step poses are taken from it.
    if (copy)
        stepStart = stepEnd = transformPose;
}

void Rigidbody2D::MovementState::StartInterpolationStep()
{
    // stepEnd keeps its value, so the two poses are equal until the new end is stored.
    stepStart = stepEnd;
    posesValid = true;
}

Vector2f Rigidbody2D::GetPosition() const
{
    if (m_Body != nullptr)
        return Vector2f(m_Body->GetPosition().x, m_Body->GetPosition().y);
    // GetTransform returns a reference and cannot report a missing transform, so the game object
    // is tested first.
    if (GetGameObjectPtr() == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector3f position = GetTransform().GetPosition();
    return Vector2f(position.x, position.y);
}

void Rigidbody2D::SetPosition(const Vector2f& position)
{
    if (m_Body == nullptr || !AcceptFiniteValue(position, "Rigidbody2D.position", GetInstanceID()))
        return;
    m_Body->SetTransform(b2Vec2(ClampCoordinate(position.x), ClampCoordinate(position.y)), m_Body->GetAngle());
    WakeUp();
    // Without this the travel velocity would carry on from the new place: after a move of 1 unit,
    // set at 50 per second, a teleport to 5 would end the step at 6.
    FinishMovePosition();
    // The stored step poses belong to the place the body has left.
    m_Movement.posesValid = false;
}

float Rigidbody2D::GetRotation() const
{
    if (m_Body != nullptr)
        return m_Body->GetAngle() * kRadiansToDegrees;
    if (GetGameObjectPtr() == nullptr)
        return 0.0f;
    return Get2DAngle(GetTransform().GetRotation()) * kRadiansToDegrees;
}

void Rigidbody2D::SetRotation(float degrees)
{
    if (m_Body == nullptr || !AcceptFiniteValue(degrees, "Rigidbody2D.rotation", GetInstanceID()))
        return;
    // The clamp applies to degrees, before the conversion. Full turns are kept: 720 is stored as
    // about 12.566 radians and reads back as 720.
    m_Body->SetTransform(m_Body->GetPosition(), ClampCoordinate(degrees) * kMovementDegreesToRadians);
    WakeUp();
    FinishMoveRotation();
    m_Movement.posesValid = false;
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    if (m_Movement.positionMovePending)
        return m_Movement.savedVelocity;
    return Vector2f(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr || !AcceptFiniteValue(velocity, "Rigidbody2D.velocity", GetInstanceID()))
        return;
    // The body is travelling at the move's velocity, so the new value waits in the saved one until
    // FinishMovePosition applies it.
    if (m_Movement.positionMovePending)
    {
        m_Movement.savedVelocity = velocity;
        return;
    }
    if (m_Body->GetType() == b2_staticBody)
        return;
    // A zero velocity does not wake a sleeping body.
    if (velocity.x * velocity.x + velocity.y * velocity.y > 0.0f)
        WakeUp();
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr)
        return 0.0f;
    return (m_Movement.rotationMovePending ? m_Movement.savedAngularVelocity : m_Body->GetAngularVelocity()) * kRadiansToDegrees;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (m_Body == nullptr || !AcceptFiniteValue(degreesPerSecond, "Rigidbody2D.angularVelocity", GetInstanceID()))
        return;
    const float radians = degreesPerSecond * kMovementDegreesToRadians;
    // Tested before fixed rotation, so during a move the value is saved even for a body that
    // cannot turn; FinishMoveRotation makes that test again.
    if (m_Movement.rotationMovePending)
    {
        m_Movement.savedAngularVelocity = radians;
        return;
    }
    if (m_Body->GetType() == b2_staticBody || m_Body->IsFixedRotation())
        return;
    if (radians != 0.0f)
        WakeUp();
    m_Body->SetAngularVelocity(radians);
}

void Rigidbody2D::MovePosition(const Vector2f& target)
{
    if (m_Body != nullptr && AcceptFiniteValue(target, "Rigidbody2D.MovePosition", GetInstanceID()))
        BeginMovePosition(target);
}

void Rigidbody2D::MoveRotation(float degrees)
{
    if (m_Body != nullptr && AcceptFiniteValue(degrees, "Rigidbody2D.MoveRotation", GetInstanceID()))
        BeginMoveRotation(degrees * kMovementDegreesToRadians);
}

// The motion's velocity is taken in the transform's frame, its vertical part blended with the
// body's own by the gravity weight, and the body gets as much less gravity as the weight gives
// the animation.
void Rigidbody2D::OnAnimatorMove(AnimatorMoveRecord& motion)
{
    // The first receiver to set m_Handled takes the motion; later ones leave it alone.
    if (m_Body == nullptr || motion.m_Handled)
        return;
    const float angle = Get2DAngle(motion.m_Rotation);
    if (m_IsKinematic)
    {
        // A kinematic body is placed directly, with the delta added to the body's own position and
        // the angle taken as absolute.
        const b2Vec2 position = m_Body->GetPosition();
        m_Body->SetTransform(b2Vec2(position.x + motion.m_DeltaPosition.x, position.y + motion.m_DeltaPosition.y), angle);
    }
    else
    {
        const Quaternionf rotation = GetTransform().GetRotation();
        const Quaternionf inverse = Conjugate(rotation);
        const Vector2f velocity = GetVelocity();
        const Vector3f own = RotateVectorByQuat(inverse, Vector3f(velocity.x, velocity.y, 0.0f));
        const TimeManager* time = GetTimeManager();
        Vector3f animated = RotateVectorByQuat(inverse, motion.m_DeltaPosition * (time != nullptr ? time->GetInvDeltaTime() : 0.0f));
        const float w = motion.m_GravityWeight;
        // With w = 0.25, an animated 2 and an own -4 the result is 0.75 x 2 + 0.25 x -4 = 0.5; w =
        // 1 leaves the vertical motion to physics.
        animated.y = (1.0f - w) * animated.y + w * own.y;
        if (m_GravityScale > 0.0f)
        {
            const Physics2DSettings* settings = GetPhysics2DSettings();
            const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
            // Cancels the animation's share of gravity: mass 2, scale 1 and w = 0.25 under -9.81
            // give 0.75 x 2 x 9.81 = 14.715 upwards.
            AddForce(gravity * (-(1.0f - w) * m_Mass * m_GravityScale), kForce);
        }
        const Vector3f moved = RotateVectorByQuat(rotation, animated);
        if (m_Body->GetType() != b2_staticBody)
        {
            if (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z > 0.0f)
                WakeUp();
            m_Body->SetLinearVelocity(b2Vec2(moved.x, moved.y));
        }
        BeginMoveRotation(angle);
    }
    WakeUp();
    motion.m_Handled = true;
}

void Rigidbody2D::BeginMovePosition(const Vector2f& target)
{
    const b2Vec2 position = m_Body->GetPosition();
    const float inverseStep = InverseFixedStep();
    // From x = 1 to 1.5 at a step of 0.02 the velocity is 0.5 x 50 = 25.
    const b2Vec2 v((target.x - position.x) * inverseStep, (target.y - position.y) * inverseStep);
    // A second move before the step keeps the velocity saved by the first.
    if (!m_Movement.positionMovePending)
        m_Movement.savedVelocity = Vector2f(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y);
    if (m_Body->GetType() != b2_staticBody)
    {
        if (v.LengthSquared() > 0.0f)
            WakeUp();
        m_Body->SetLinearVelocity(v);
    }
    // Damping would slow the body within the step and leave it short of the target.
    m_Body->SetLinearDamping(0.0f);
    m_Movement.positionMovePending = true;
}

void Rigidbody2D::BeginMoveRotation(float radians)
{
    const float d = radians - m_Body->GetAngle();
    // Sine and cosine bring the difference into one half turn either way, so the body takes the
    // short way round: from 350 to 10 degrees it turns by +20, not -340, and ends at 370.
    const float omega = std::atan2(std::sin(d), std::cos(d)) * InverseFixedStep();
    if (!m_Movement.rotationMovePending)
        m_Movement.savedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        if (omega * omega > 0.0f)
            WakeUp();
        m_Body->SetAngularVelocity(omega);
    }
    m_Body->SetAngularDamping(0.0f);
    m_Movement.rotationMovePending = true;
}

void Rigidbody2D::FinishMovePosition()
{
    if (!m_Movement.positionMovePending)
        return;
    // Lowered before the rest, because SetGravityScale below holds its value back while a move is
    // pending.
    m_Movement.positionMovePending = false;
    if (m_Body == nullptr)
        return;
    const Vector2f saved = m_Movement.savedVelocity;
    if (m_Body->GetType() != b2_staticBody)
    {
        if (saved.x * saved.x + saved.y * saved.y > 0.0f)
            WakeUp();
        m_Body->SetLinearVelocity(b2Vec2(saved.x, saved.y));
    }
    m_Body->SetLinearDamping(m_LinearDrag);
    // A gravity scale set during the move was held back for it.
    if (m_Body->GetGravityScale() != m_GravityScale)
        SetGravityScale(m_GravityScale);
}

void Rigidbody2D::FinishMoveRotation()
{
    if (!m_Movement.rotationMovePending)
        return;
    m_Movement.rotationMovePending = false;
    if (m_Body == nullptr)
        return;
    // The same test as in BeginMoveRotation: a body that was given no turning velocity gets none
    // back.
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        if (m_Movement.savedAngularVelocity != 0.0f)
            WakeUp();
        m_Body->SetAngularVelocity(m_Movement.savedAngularVelocity);
    }
    m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::ResetInvalidPose()
{
    if (m_Body == nullptr)
        return;
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0.0f);
    }
    // Comes after the teleport, so that the anchors are worked out from the new pose.
    RecreateAttachedJoints();
}

void Rigidbody2D::RecreateAttachedJoints()
{
    if (m_Body == nullptr)
        return;
    // Gathered first: each re-creation takes its joint out of the body's list.
    std::vector<Joint2D*> joints;
    for (b2JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
    {
        // Joints whose user data is zero have no component to make them again and are skipped.
        if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    }
    const bool forgetState = !IsWorldPlaying();
    for (Joint2D* joint : joints)
        joint->RecreateJoint(forgetState);
}

bool Rigidbody2D::TransformMovedFromPose(const Transform& transform) const
{
    // Only interpolation with valid poses can tell the engine's own writes from a real move; in
    // other cases every change counts as one.
    if (!m_Movement.posesValid || m_Interpolate != kInterpolate)
        return true;
    const Vector3f position = transform.GetPosition();
    // Depth is left out, so a change in z alone is no move.
    return std::fabs(position.x - m_Movement.transformPose.position.x) > kPoseTolerance ||
           std::fabs(position.y - m_Movement.transformPose.position.y) > kPoseTolerance;
}

void Rigidbody2D::OnTransformChanged(void* receiver, int, MessageData& data)
{
    // Goes back to Component before narrowing, since a void pointer carries no type to adjust
    // from.
    static_cast<Rigidbody2D*>(static_cast<Tolva::Component*>(receiver))->TransformChanged(data.GetInt());
}

void Rigidbody2D::TransformChanged(int mask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManagerPtr();
    if (manager != nullptr && !manager->GetRigidbodyTransformMessageEnabled())
        return;
    const bool messagesOn = manager == nullptr || manager->GetTransformMessageEnabled();
    // The manager writes awake dynamic bodies itself; kinematic and sleeping ones follow a
    // parent it moved.
    if (!messagesOn && (m_Movement.writingTransform || (m_Body->GetType() != b2_kinematicBody && m_Body->IsAwake())))
        return;
    // Done before the early return below, so a mask with this bit alone still reaches the manager.
    if ((mask & 0x20) != 0 && manager != nullptr)
        manager->AddRigidbody(*this);
    const Transform& transform = GetTransform();
    const bool positionChanged = (mask & 1) != 0;
    const bool rotationChanged = (mask & 2) != 0;
    // Must be worked out before transformPose is overwritten below, or the transform would be
    // compared with itself and never seem moved.
    const bool moved = positionChanged && TransformMovedFromPose(transform);
    if (!positionChanged && !rotationChanged)
    {
        // Joint anchors scale with the transforms.
        if ((mask & 8) != 0)
            RecreateAttachedJoints();
        return;
    }
    m_Movement.transformPose.position = transform.GetPosition();
    m_Movement.transformPose.rotation = transform.GetRotation();
    // Starts from the body's own pose, so a part the mask does not name stays as the body has it.
    b2Vec2 target = m_Body->GetPosition();
    float angle = m_Body->GetAngle();
    if (positionChanged)
        target = b2Vec2(m_Movement.transformPose.position.x, m_Movement.transformPose.position.y);
    if (rotationChanged)
        angle = Get2DAngle(m_Movement.transformPose.rotation);
    // A position message within the tolerance and without a rotation leaves the body where it is.
    if (moved || rotationChanged)
    {
        m_Body->SetTransform(target, angle);
        RecalculateContacts();
        UpdateConstraints(false);
    }
    if (messagesOn)
    {
        // Both step poses become the pose just read, so interpolation does not sweep across the
        // jump.
        if (moved)
            m_Movement.ResetPoses(true);
        if (positionChanged)
            FinishMovePosition();
        if (rotationChanged)
            FinishMoveRotation();
    }
    // Last, once the body has its final pose and velocities, since the joints are made again from
    // them.
    RecreateAttachedJoints();
}
