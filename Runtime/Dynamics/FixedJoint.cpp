/*
 * Supplies the fixed kind of kit joint and leaves settings, actors and frames to the base class.
 */
#include "Runtime/Dynamics/FixedJoint.h"

#include "External/PhysX/PhysicsKitJoints.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddFixedJointRegistration(void*)
{
    AddCoreClassRegistration(&FixedJoint::RegisterClassCallbacks);
}

InitCleanupRegistration gFixedJointRegistration(AddFixedJointRegistration, nullptr);
}

FixedJoint::FixedJoint(MemLabelId label, ObjectCreationMode mode)
    : Joint(label, mode)
{
}

FixedJoint::~FixedJoint() = default;

void FixedJoint::Reset()
{
    Super::Reset();
    // Has to follow the base's Reset, which puts the anchor at the top of the object's bounds.
    m_Anchor = Vector3f(0.0f, 0.0f, 0.0f);
}

void FixedJoint::Create()
{
    // An existing kit joint is kept, so a repeated Create only goes through FinalizeCreate.
    if (m_Joint == nullptr && !MakeKitJoint(kKitJointFixed))
        return;
    FinalizeCreate(false);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)
