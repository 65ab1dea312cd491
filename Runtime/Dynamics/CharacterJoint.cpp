/*
 * Limits how one body may turn against another: a joint of the kit's D6 type with its three linear
 * axes locked and its twist and two swing axes held between limits. The settings are kept in
 * degrees in the component, and each setter clamps and stores its value before passing it to the
 * kit joint, if there is one. Create makes that joint and replays the stored settings through the
 * same setters, so values set early are not lost. Twist bounds share one limit pair in the kit and
 * swings share one cone, so each change reads the current values, alters its part and writes the
 * whole back.
 */
#include "Runtime/Dynamics/CharacterJoint.h"

#include "External/PhysX/PhysicsKitJoints.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Math/VectorRotation.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddCharacterJointRegistration(void*)
{
    AddCoreClassRegistration(&CharacterJoint::RegisterClassCallbacks);
}

// Constructed during static initialization, which hands over the function that registers the
// class; there is no cleanup function to go with it.
InitCleanupRegistration gCharacterJointRegistration(AddCharacterJointRegistration, nullptr);

// Half of π in radians, the cone angle given for a swing axis that is locked.
const float kQuarterTurn = 1.5707964f;
}

CharacterJoint::CharacterJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
    , m_SwingAxis(0.0f, 1.0f, 0.0f)
    , m_EnableProjection(false)
    , m_ProjectionDistance(0.0f)
    , m_ProjectionAngle(0.0f)
{
}

CharacterJoint::~CharacterJoint() = default;

// Supplies the working defaults; the constructor only sets plain starting values, such as a
// projection distance of 0 where this gives 0.1.
void CharacterJoint::Reset()
{
    Super::Reset();
    m_TwistLimitSpring = SoftJointLimitSpring();
    m_SwingLimitSpring = SoftJointLimitSpring();
    m_LowTwistLimit = {-20.0f, 0.0f, 0.0f};
    m_HighTwistLimit = {70.0f, 0.0f, 0.0f};
    m_Swing1Limit = {40.0f, 0.0f, 0.0f};
    m_Swing2Limit = {40.0f, 0.0f, 0.0f};
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 180.0f;
}

SoftJointLimit CharacterJoint::ClampTwist(SoftJointLimit limit)
{
    limit.bounciness = ClampJointValue(limit.bounciness, 0.0f, 1.0f);
    limit.contactDistance = ClampJointValue(limit.contactDistance, 0.0f, kJointMaxValue);
    limit.limit = ClampJointValue(limit.limit, -kMaxTwist, kMaxTwist);
    return limit;
}

SoftJointLimit CharacterJoint::ClampSwing(SoftJointLimit limit)
{
    limit.bounciness = ClampJointValue(limit.bounciness, 0.0f, 1.0f);
    limit.contactDistance = ClampJointValue(limit.contactDistance, 0.0f, kJointMaxValue);
    // A swing of exactly 0 means a locked axis, so it must escape the clamp, which would lift it
    // to kMinSwing and let the axis move.
    if (limit.limit != 0.0f)
        limit.limit = ClampJointValue(limit.limit, kMinSwing, kMaxSwing);
    return limit;
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_HighTwistLimit = ClampTwist(m_HighTwistLimit);
    m_LowTwistLimit = ClampTwist(m_LowTwistLimit);
    // Runs after both limits are clamped, so that low never exceeds high: a low of 50 with a high
    // of 30 becomes 30. It is the low one that gives way here.
    m_LowTwistLimit.limit = std::min(m_LowTwistLimit.limit, m_HighTwistLimit.limit);
    m_Swing1Limit = ClampSwing(m_Swing1Limit);
    m_Swing2Limit = ClampSwing(m_Swing2Limit);
    m_TwistLimitSpring = ClampLimitSpring(m_TwistLimitSpring);
    m_SwingLimitSpring = ClampLimitSpring(m_SwingLimitSpring);
    m_ProjectionDistance = ClampJointValue(m_ProjectionDistance, 0.0f, FLT_MAX);
    m_ProjectionAngle = ClampJointValue(m_ProjectionAngle, 0.0f, 180.0f);
}

void CharacterJoint::Create()
{
    // A joint that already exists is kept and only gets its settings again. If the kit makes none,
    // the stored settings stay as they are.
    if (m_Joint == nullptr && !MakeKitJoint(kKitJointD6))
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    for (KitD6Axis axis : {kKitD6X, kKitD6Y, kKitD6Z})
        kit.SetD6Motion(*m_Joint, axis, kKitD6Locked);
    // The angular axes start out limited; the limit setters below lock one again when its range
    // turns out to be empty.
    for (KitD6Axis axis : {kKitD6Twist, kKitD6Swing1, kKitD6Swing2})
        kit.SetD6Motion(*m_Joint, axis, kKitD6Limited);
    kit.SetProjectionLinearTolerance(*m_Joint, m_ProjectionDistance);
    kit.SetProjectionAngularTolerance(*m_Joint, JointRadians(m_ProjectionAngle));
    kit.SetConstraintFlag(*m_Joint, kKitConstraintProjection, m_EnableProjection);
    SetLowTwistLimit(m_LowTwistLimit);
    SetHighTwistLimit(m_HighTwistLimit);
    SetSwing1Limit(m_Swing1Limit);
    SetSwing2Limit(m_Swing2Limit);
    // Follows the twist limits because it works out the pair's contact distance from the
    // restitution they have just written.
    SetTwistLimitSpring(m_TwistLimitSpring);
    m_SwingLimitSpring = ClampLimitSpring(m_SwingLimitSpring);
    ApplySwingSpring();
    FinalizeCreate(false);
}

void CharacterJoint::CalculateGlobalFrames(Vector3f& anchor, Vector3f& axis, Vector3f& secondary) const
{
    // The test is on the squared length, so an axis shorter than about 0.003 counts as zero and x
    // is used, since it has no dependable direction.
    Vector3f x = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f(1.0f, 0.0f, 0.0f) : m_Axis;
    Vector3f y = m_SwingAxis;
    // The twist axis goes first and keeps its direction, while the swing axis is bent to be
    // perpendicular: (1, 0, 0) with (1, 1, 0) gives (0, 1, 0) for the second.
    OrthoNormalize(&x, &y);
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(x);
    secondary = transform.TransformDirection(y);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    // Kept exactly as given; it is made perpendicular to the main axis only when the frames are
    // calculated.
    m_SwingAxis = axis;
    SetupAxes(kSetupRotations);
}

// ---- Limits ---------------------------------------------------------------------------------

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    SoftJointLimit clamped = ClampTwist(limit);
    // The bound being set yields to the other one: with a high limit of 30, asking for a low of 50
    // stores 30. The stored high limit is clamped again for the comparison, so both sides lie in
    // the same range.
    clamped.limit = std::min(clamped.limit, ClampTwist(m_HighTwistLimit).limit);
    m_LowTwistLimit = clamped;
    ApplyTwist(clamped, true);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    SoftJointLimit clamped = ClampTwist(limit);
    // The mirror case: with a low limit of -20, asking for a high of -50 stores -20.
    clamped.limit = std::max(clamped.limit, ClampTwist(m_LowTwistLimit).limit);
    m_HighTwistLimit = clamped;
    ApplyTwist(clamped, false);
}

// The shared twist pair takes the restitution and contact distance of the limit set last.
void CharacterJoint::ApplyTwist(const SoftJointLimit& limit, bool low)
{
    // The setter has already stored the limit, so Create can apply it once the joint exists.
    if (m_Joint == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    // Starts from the kit's current pair, so the opposite bound and the spring survive the change.
    KitJointLimitPair pair = kit.GetJointValues(*m_Joint).twistLimit;
    pair.restitution = limit.bounciness;
    (low ? pair.lower : pair.upper) = JointRadians(limit.limit);
    pair.contactDistance = LimitContactDistance(limit.bounciness, JointRadians(limit.contactDistance));
    // An earlier equal pair may have locked the axis, so it is freed before the new limits go in.
    kit.SetD6Motion(*m_Joint, kKitD6Twist, kKitD6Limited);
    kit.SetTwistLimit(*m_Joint, pair);
    // Equal bounds leave no room to twist, so the axis is locked. Both bounds go through the same
    // conversion, so equal degrees compare equal here. While Create sets the bounds one by one a
    // lock may be brief, as the second call frees the axis again.
    if (pair.lower == pair.upper)
        kit.SetD6Motion(*m_Joint, kKitD6Twist, kKitD6Locked);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = ClampSwing(limit);
    ApplySwing(m_Swing1Limit, true);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = ClampSwing(limit);
    ApplySwing(m_Swing2Limit, false);
}

void CharacterJoint::ApplySwing(const SoftJointLimit& limit, bool first)
{
    if (m_Joint == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    // Both swings live in this one cone, so the other swing's angle has to be carried over.
    KitJointLimitCone cone = kit.GetJointValues(*m_Joint).swingLimit;
    cone.restitution = limit.bounciness;
    (first ? cone.yAngle : cone.zAngle) = limit.limit == 0.0f ? kQuarterTurn : JointRadians(limit.limit);
    cone.contactDistance = LimitContactDistance(limit.bounciness, JointRadians(limit.contactDistance));
    const KitD6Axis axis = first ? kKitD6Swing1 : kKitD6Swing2;
    // Limited first, in case a former swing of 0 left the axis locked. For a new 0 the cone gets a
    // quarter turn as its angle, and the lock below is what holds the axis still.
    kit.SetD6Motion(*m_Joint, axis, kKitD6Limited);
    kit.SetSwingLimit(*m_Joint, cone);
    if (limit.limit == 0.0f)
        kit.SetD6Motion(*m_Joint, axis, kKitD6Locked);
}

void CharacterJoint::SetTwistLimitSpring(const SoftJointLimitSpring& spring)
{
    m_TwistLimitSpring = ClampLimitSpring(spring);
    if (m_Joint == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    KitJointLimitPair pair = kit.GetJointValues(*m_Joint).twistLimit;
    pair.stiffness = m_TwistLimitSpring.spring;
    pair.damping = m_TwistLimitSpring.damper;
    // Worked out anew from the pair's present restitution and the low limit's contact distance.
    pair.contactDistance = LimitContactDistance(pair.restitution, JointRadians(m_LowTwistLimit.contactDistance));
    kit.SetTwistLimit(*m_Joint, pair);
}

void CharacterJoint::SetSwingLimitSpring(const SoftJointLimitSpring& spring)
{
    m_SwingLimitSpring = ClampLimitSpring(spring);
    ApplySwingSpring();
}

void CharacterJoint::ApplySwingSpring()
{
    if (m_Joint == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    // Only stiffness and damping change; the angles, restitution and contact distance set by
    // ApplySwing are written back as read.
    KitJointLimitCone cone = kit.GetJointValues(*m_Joint).swingLimit;
    cone.stiffness = m_SwingLimitSpring.spring;
    cone.damping = m_SwingLimitSpring.damper;
    kit.SetSwingLimit(*m_Joint, cone);
}

// ---- Projection -----------------------------------------------------------------------------

void CharacterJoint::SetEnableProjection(bool enable)
{
    // Stored even without a joint, because Create reads the member when it sets the constraint
    // flag.
    m_EnableProjection = enable;
    if (m_Joint != nullptr)
        GetDynamicsSDK().SetConstraintFlag(*m_Joint, kKitConstraintProjection, enable);
}

void CharacterJoint::SetProjectionDistance(float distance)
{
    m_ProjectionDistance = ClampJointValue(distance, 0.0f, FLT_MAX);
    if (m_Joint != nullptr)
        GetDynamicsSDK().SetProjectionLinearTolerance(*m_Joint, m_ProjectionDistance);
}

void CharacterJoint::SetProjectionAngle(float angle)
{
    // The member stays in degrees, between 0 and 180; only the value given to the kit is
    // converted.
    m_ProjectionAngle = ClampJointValue(angle, 0.0f, 180.0f);
    if (m_Joint != nullptr)
        GetDynamicsSDK().SetProjectionAngularTolerance(*m_Joint, JointRadians(m_ProjectionAngle));
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)
