#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FiniteValues.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
constexpr int kContinuousForce = 0;

void AddConstantForceRegistration(void*)
{
    AddCoreClassRegistration(&ConstantForce::RegisterClassCallbacks);
}

InitCleanupRegistration gConstantForceRegistration(AddConstantForceRegistration, nullptr);
}

ConstantForce::ConstantForce(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Force(0.0f, 0.0f, 0.0f)
    , m_RelativeForce(0.0f, 0.0f, 0.0f)
    , m_Torque(0.0f, 0.0f, 0.0f)
    , m_RelativeTorque(0.0f, 0.0f, 0.0f)
    , m_FixedUpdateNode(this)
{
}

ConstantForce::~ConstantForce() = default;

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, 0);
}

void ConstantForce::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}

void ConstantForce::FixedUpdate()
{
    Rigidbody* body = GetGameObjectPtr() != nullptr
        ? static_cast<Rigidbody*>(GetGameObject().QueryComponentExactTypeImplementation(Rigidbody::GetClassIDStatic()))
        : nullptr;
    if (body == nullptr)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.", GetInstanceID());
        return;
    }
    // A script may have stored a non-finite vector; the body never takes it.
    if (!IsFiniteValue(m_Force) || !IsFiniteValue(m_RelativeForce) || !IsFiniteValue(m_Torque) || !IsFiniteValue(m_RelativeTorque))
    {
        LogStringOnce("ConstantForce holds a NaN or infinite force or torque; it is not applied.", kLogModeWarning, GetInstanceID());
        return;
    }
    body->AddForce(m_Force, kContinuousForce);
    body->AddRelativeForce(m_RelativeForce, kContinuousForce);
    body->AddTorque(m_Torque, kContinuousForce);
    body->AddRelativeTorque(m_RelativeTorque, kContinuousForce);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)
