/*
 * Applies a stored world force, local force and torque to the rigid body beside it whenever
 * FixedUpdate runs. CheckConsistency replaces non-finite values, but the setters store what they
 * are given, so FixedUpdate tests the three values again before using them. A file-scope
 * registration object hands the class to the core class registry.
 */
#include "Runtime/Physics2D/ConstantForce2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Physics2D/Joint2DValues.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>

namespace
{
void AddConstantForce2DRegistration(void*)
{
    AddCoreClassRegistration(&ConstantForce2D::RegisterClassCallbacks);
}

InitCleanupRegistration gConstantForce2DRegistration(AddConstantForce2DRegistration, nullptr);
}

ConstantForce2D::ConstantForce2D(MemLabelId label, ObjectCreationMode mode)
    : PhysicsUpdateBehaviour2D(label, mode)
    , m_Force(0.0f, 0.0f)
    , m_RelativeForce(0.0f, 0.0f)
    , m_Torque(0.0f)
{
}

void ConstantForce2D::Reset()
{
    Super::Reset();
    m_Force = Vector2f(0.0f, 0.0f);
    m_RelativeForce = Vector2f(0.0f, 0.0f);
    m_Torque = 0.0f;
}

void ConstantForce2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Force = FiniteOrZero2D(m_Force);
    m_RelativeForce = FiniteOrZero2D(m_RelativeForce);
    if (!std::isfinite(m_Torque))
        m_Torque = 0.0f;
}

void ConstantForce2D::FixedUpdate()
{
    // The body is looked up anew each time, so one added or removed between steps needs no
    // notification here.
    Rigidbody2D* body = static_cast<Rigidbody2D*>(GetGameObject().QueryComponentExactTypeImplementation(Rigidbody2D::GetClassIDStatic()));
    if (body == nullptr)
        return;
    // A script may have set a non-finite value (kept as set); the body never takes it.
    if (!IsFiniteValue(m_Force) || !IsFiniteValue(m_RelativeForce) || !IsFiniteValue(m_Torque))
    {
        // One bad value holds back all three pushes, so the body never receives part of the set.
        LogStringOnce("ConstantForce2D holds a NaN or infinite force or torque; it is not applied.", kLogModeWarning, GetInstanceID());
        return;
    }
    body->AddForce(m_Force, Rigidbody2D::kForce);
    body->AddRelativeForce(m_RelativeForce, Rigidbody2D::kForce);
    // The stored torque is in degrees: 180 is passed on as about 3.14.
    body->AddTorque(m_Torque * kDegreesToRadians2D, Rigidbody2D::kForce);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ConstantForce2D)
