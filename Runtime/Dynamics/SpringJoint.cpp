/*
 * Holds the settings of a damped distance spring and mirrors them into a kit distance joint.
 * Setters clamp and store a value at once, and pass it on only if the joint exists; Create later
 * pushes all the stored values, so settings made before it are not lost. The two distances are
 * kept as given and are ordered only on their way to the kit.
 */
#include "Runtime/Dynamics/SpringJoint.h"

#include "External/PhysX/PhysicsKit.h"
#include "External/PhysX/PhysicsKitJoints.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
void AddSpringJointRegistration(void*)
{
    AddCoreClassRegistration(&SpringJoint::RegisterClassCallbacks);
}

InitCleanupRegistration gSpringJointRegistration(AddSpringJointRegistration, nullptr);

// The value within lower .. kMaxValue (a NaN becomes the lower bound).
float Clamped(float value, float lower)
{
    // The negated test also catches NaN, which fails every comparison; a plain value < lower would
    // let it through.
    if (!(value >= lower))
        return lower;
    // Infinity ends up here as kMaxValue.
    return std::min(value, SpringJoint::kMaxValue);
}
}

const float SpringJoint::kMaxValue = std::nextafter(3.4028235e38f, 0.0f);

SpringJoint::SpringJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
    , m_MinDistance(0.0f)
    , m_MaxDistance(0.0f)
    , m_Spring(10.0f)
    , m_Damper(0.2f)
    , m_Tolerance(0.025f)
{
}

SpringJoint::~SpringJoint() = default;

// Writes the fields only; these assignments do not touch an existing kit joint.
void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.0f;
    m_Spring = 10.0f;
    m_Damper = 0.2f;
    m_Tolerance = 0.025f;
}

// Transfer reads the fields unclamped, so this restores the ranges that the setters keep.
void SpringJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_Spring = Clamped(m_Spring, 0.0f);
    m_Damper = Clamped(m_Damper, 0.0f);
    m_MinDistance = Clamped(m_MinDistance, 0.0f);
    m_MaxDistance = Clamped(m_MaxDistance, 0.0f);
    m_Tolerance = Clamped(m_Tolerance, kMinTolerance);
}

void SpringJoint::Create()
{
    // An existing joint is kept and only gets its settings again; if none can be made, nothing
    // further is touched.
    if (m_Joint == nullptr && !MakeKitJoint(kKitJointDistance))
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    kit.SetDistanceJointStiffness(*m_Joint, m_Spring);
    kit.SetDistanceJointDamping(*m_Joint, m_Damper);
    kit.SetDistanceJointTolerance(*m_Joint, m_Tolerance);
    ApplyDistances();
    const uint32_t flags = kit.GetJointValues(*m_Joint).distanceFlags;
    // The flags are added to the current ones, so others already set on the joint survive.
    kit.SetDistanceJointFlags(*m_Joint, flags | kKitDistanceMaxEnabled | kKitDistanceMinEnabled | kKitDistanceSpringEnabled);
    FinalizeCreate(false);
}

void SpringJoint::SetupAxes(int options)
{
    if (m_Joint != nullptr && GetGameObjectPtr() != nullptr && IsActive())
        ComputeFrames(options);
}

// Sends both values because one setter can change both: with distances 0 and 2, raising the
// minimum to 5 turns the kit's 0 and 2 into 2 and 5.
void SpringJoint::ApplyDistances()
{
    PhysicsKit& kit = GetDynamicsSDK();
    kit.SetDistanceJointMinDistance(*m_Joint, std::min(m_MinDistance, m_MaxDistance));
    kit.SetDistanceJointMaxDistance(*m_Joint, std::max(m_MinDistance, m_MaxDistance));
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = Clamped(spring, 0.0f);
    if (m_Joint != nullptr)
        GetDynamicsSDK().SetDistanceJointStiffness(*m_Joint, m_Spring);
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = Clamped(damper, 0.0f);
    if (m_Joint != nullptr)
        GetDynamicsSDK().SetDistanceJointDamping(*m_Joint, m_Damper);
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = Clamped(distance, 0.0f);
    if (m_Joint != nullptr)
        ApplyDistances();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = Clamped(distance, 0.0f);
    if (m_Joint != nullptr)
        ApplyDistances();
}

void SpringJoint::SetTolerance(float tolerance)
{
    m_Tolerance = Clamped(tolerance, kMinTolerance);
    if (m_Joint != nullptr)
        GetDynamicsSDK().SetDistanceJointTolerance(*m_Joint, m_Tolerance);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)
