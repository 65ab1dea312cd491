#pragma once

// The joints the world tests against their break limits after each fixed step: those with a
// finite break force or torque, the most recently listed first.

#include "Runtime/Containers/ListNode.h"

class Joint2D;

class JointBreakList
{
public:
    void   Add(ListNode<Joint2D>& node);            // at the front; moved there when listed already
    size_t Count() const                            { return m_Joints.size(); }

    // Every listed joint whose reaction force over the step is longer than its break force, or
    // whose reaction torque is larger in size than its break torque, gets "OnJointBreak2D" and
    // is then destroyed with its component (unless its handler destroyed it already).
    void   BreakOverloadedJoints(float stepLength);

private:
    List<ListNode<Joint2D>> m_Joints;
};
