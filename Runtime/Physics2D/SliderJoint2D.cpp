/*
 * Runs a Box2D prismatic joint from settings that are kept apart from it. Setters clamp and store
 * a value first and pass it on only if m_Joint exists, so a value set without a joint waits for
 * the next CreateJoint. The angle differs: changing it rebuilds the joint. CreateJoint turns the
 * stored values into a definition, and DestroyJoint reads the reference angle from the old joint
 * so that the next one can start from it.
 */
#include "Runtime/Physics2D/SliderJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Physics2D/Box2DJoints.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_prismatic_joint.h>

#include <cmath>

namespace
{
void AddSliderJoint2DRegistration(void*)
{
    AddCoreClassRegistration(&SliderJoint2D::RegisterClassCallbacks);
}

InitCleanupRegistration gSliderJoint2DRegistration(AddSliderJoint2DRegistration, nullptr);

// NaN is caught before the range clamp and becomes 0, so CreateJoint takes the cosine and sine of
// a finite angle. An angle of 5e6 ends at 1000000.
float ClampSliderAngle(float degrees)
{
    return std::isnan(degrees) ? 0.0f : ClampJointValue(degrees, -kJointValueLimit2D, kJointValueLimit2D);
}
}

SliderJoint2D::SliderJoint2D(MemLabelId label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode)
    , m_Angle(0.0f)
    , m_UseMotor(false)
    , m_UseLimits(false)
    , m_AutoConfigureAngle(true)
{
    m_AutoConfigureConnectedAnchor = false;
}

void SliderJoint2D::Reset()
{
    Super::Reset();
    // Comes after the base reset so that false stands whatever the base stored.
    m_AutoConfigureConnectedAnchor = false;
    m_Angle = 0.0f;
    m_Motor = JointMotor2D();
    m_TranslationLimits = JointTranslationLimits2D();
    m_UseMotor = false;
    m_UseLimits = false;
    m_AutoConfigureAngle = true;
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Angle = ClampSliderAngle(m_Angle);
    m_Motor = ClampMotor(m_Motor);
    m_TranslationLimits = ClampTranslationLimits(m_TranslationLimits);
}

// Box2D fixes the slide axis when a prismatic joint is constructed, so a live joint has to be
// rebuilt. Passing true drops the kept reference angle: with the connected body now at 50 degrees
// and the own body at 0, it becomes 50.
void SliderJoint2D::SetAngle(float degrees)
{
    m_Angle = ClampSliderAngle(degrees);
    if (m_Joint != nullptr)
        RecreateJoint(true);
}

void SliderJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (m_Joint != nullptr)
        static_cast<b2PrismaticJoint*>(m_Joint)->EnableMotor(use);
}

void SliderJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (m_Joint != nullptr)
        static_cast<b2PrismaticJoint*>(m_Joint)->EnableLimit(use);
}

void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = ClampMotor(motor);
    m_UseMotor = true;
    if (m_Joint == nullptr)
        return;
    b2PrismaticJoint& joint = *static_cast<b2PrismaticJoint*>(m_Joint);
    joint.EnableMotor(true);
    joint.SetMotorSpeed(m_Motor.m_MotorSpeed);
    joint.SetMaxMotorForce(m_Motor.m_MaximumMotorForce);
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    m_TranslationLimits = ClampTranslationLimits(limits);
    m_UseLimits = true;
    if (m_Joint == nullptr)
        return;
    b2PrismaticJoint& joint = *static_cast<b2PrismaticJoint*>(m_Joint);
    joint.EnableLimit(true);
    // Works on copies because SetTranslationLimits changes its arguments: limits of 5 and 5 stay
    // so in m_TranslationLimits while Box2D receives 4.995 and 5.005.
    float lower = m_TranslationLimits.m_LowerTranslation, upper = m_TranslationLimits.m_UpperTranslation;
    Box2DJoints::SetTranslationLimits(lower, upper);
    joint.SetLimits(lower, upper);
}

int SliderJoint2D::GetLimitState() const
{
    return m_Joint != nullptr ? Box2DJoints::GetLimitState(*static_cast<const b2PrismaticJoint*>(m_Joint)) : 0;
}

float SliderJoint2D::GetReferenceAngle() const
{
    return m_Joint != nullptr ? static_cast<const b2PrismaticJoint*>(m_Joint)->GetReferenceAngle() * kRadiansToDegrees2D : 0.0f;
}

float SliderJoint2D::GetJointTranslation() const
{
    return m_Joint != nullptr ? static_cast<const b2PrismaticJoint*>(m_Joint)->GetJointTranslation() : 0.0f;
}

float SliderJoint2D::GetJointSpeed() const
{
    return m_Joint != nullptr ? static_cast<const b2PrismaticJoint*>(m_Joint)->GetJointSpeed() : 0.0f;
}

float SliderJoint2D::GetMotorForce(float timeStep) const
{
    // Box2D takes the inverse step (0.02 becomes 50), so a zero or tiny step must not reach the
    // division.
    if (m_Joint == nullptr || timeStep < 0.0001f)
        return 0.0f;
    return static_cast<const b2PrismaticJoint*>(m_Joint)->GetMotorForce(1.0f / timeStep);
}

// Overwrites m_Angle with the world direction from the own anchor to the connected one: (0, 0) to
// (0, 2) gives 90. Without both bodies the stored angle stays.
void SliderJoint2D::AutoConfigureAngle(const b2Vec2& ownAnchor, const b2Vec2& connectedAnchor)
{
    b2Body* own = GetOwnBody();
    b2Body* connected = GetConnectedBodyOrGround();
    if (own == nullptr || connected == nullptr)
        return;
    const b2Vec2 a = own->GetWorldPoint(ownAnchor);
    const b2Vec2 b = connected->GetWorldPoint(connectedAnchor);
    m_Angle = ClampSliderAngle(std::atan2(b.y - a.y, b.x - a.x) * kRadiansToDegrees2D);
}

void SliderJoint2D::CreateJoint()
{
    b2Body* own = nullptr;
    b2Body* connected = nullptr;
    if (!CanCreateJointBetween(own, connected))
        return;
    b2PrismaticJointDef def;
    def.enableLimit = m_UseLimits;
    def.lowerTranslation = std::fmin(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    def.upperTranslation = std::fmax(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
    Box2DJoints::SetTranslationLimits(def.lowerTranslation, def.upperTranslation);
    def.enableMotor = m_UseMotor;
    def.maxMotorForce = m_Motor.m_MaximumMotorForce;
    def.motorSpeed = m_Motor.m_MotorSpeed;
    def.referenceAngle = m_ReferenceAngle.KeptOr(connected->GetAngle() - own->GetAngle());
    // The anchors must be filled in before the automatic angle is measured from them, and that
    // angle must be in m_Angle before the axis is computed: 90 degrees gives the axis (0, 1).
    CalculateAnchors(def.localAnchorA, def.localAnchorB);
    if (m_AutoConfigureAngle && !WasCreatedWhilePlaying())
        AutoConfigureAngle(def.localAnchorA, def.localAnchorB);
    const float radians = m_Angle * 0.017453292f;
    def.localAxisA = b2Vec2(std::cos(radians), std::sin(radians));
    FinalizeCreateJoint(def);
}

void SliderJoint2D::DestroyJoint(bool forgetState)
{
    // Has to run before the base call, while m_Joint can still be read.
    m_ReferenceAngle.UpdateFrom<b2PrismaticJoint>(forgetState, m_Joint);
    Super::DestroyJoint(forgetState);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)
