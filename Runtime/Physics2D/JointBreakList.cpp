/*
 * Once per step the listed joints are measured against their limits, and each one beyond them is
 * first told by a message and then destroyed. The walk holds instance IDs instead of pointers, and
 * an ID is resolved once before the test and again after the message, because handlers run in
 * between and can remove objects.
 */
#include "Runtime/Physics2D/JointBreakList.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cmath>
#include <limits>

namespace
{
const ProfilerInformation gJointBreakMarker("Physics2D.JointBreakLimits", kProfilerPhysics);

bool IsOverloaded(const Joint2D& joint, float stepLength)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float force = joint.GetBreakForce();
    // Infinity means no limit and skips the reaction query. A reaction equal to the limit does not
    // break the joint: 10 against 10 holds, 10.5 breaks it.
    if (force != infinity && Magnitude(joint.GetReactionForce(stepLength)) > force)
        return true;
    // A torque in either sense loads the joint.
    const float torque = joint.GetBreakTorque();
    return torque != infinity && std::fabs(joint.GetReactionTorque(stepLength)) > torque;
}
}

void JointBreakList::Add(ListNode<Joint2D>& node)
{
    node.RemoveFromList();
    m_Joints.push_front(node);
}

void JointBreakList::BreakOverloadedJoints(float stepLength)
{
    if (m_Joints.empty())
        return;
    ProfilerAutoSample sample(&gJointBreakMarker);
    // A handler may destroy or unlist any joint: walk a copy of the list by instance ID.
    dynamic_array<int> joints(kMemTempAlloc);
    for (const ListNode<Joint2D>& node : m_Joints)
        joints.push_back(node.GetData()->GetInstanceID());
    for (const int id : joints)
    {
        Joint2D* joint = dynamic_cast<Joint2D*>(Object::IDToPointer(id));
        if (joint == nullptr || !joint->GetBreakNode().IsInList() || !IsOverloaded(*joint, stepLength))
            continue;
        // The old flag is put back afterwards rather than false, so an outer caller that had set
        // it keeps its setting.
        const bool disabled = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        MessageData data;
        data.SetPointer(joint, Joint2D::GetClassIDStatic());
        joint->SendMessageAny(kJointBreak2D, data);
        SetDisableImmediateDestruction(disabled);
        // The pointer from before the message may dangle by now, so the joint is looked up again
        // by its ID.
        joint = dynamic_cast<Joint2D*>(Object::IDToPointer(id));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectHighLevel(joint, true);
    }
}
