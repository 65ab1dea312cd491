#pragma once

// The base of the 2D components that act once per fixed step while they are enabled on an active
// game object: they sit in the fixed-update behaviour manager at execution order -1, ahead of the
// scripts of order 0, and the world step of the same iteration integrates what they add.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"

class PhysicsUpdateBehaviour2D : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(PhysicsUpdateBehaviour2D, Tolva::Behaviour, 246, kObjectClassAbstract)

    static constexpr int kExecutionOrder = -1;

    PhysicsUpdateBehaviour2D(MemLabelId label, ObjectCreationMode mode) : Tolva::Behaviour(label, mode), m_FixedUpdateNode(this) {}

    void AddToManager() override                    { GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, kExecutionOrder); }
    void RemoveFromManager() override               { GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode); }
    bool IsInFixedUpdateList() const                { return m_FixedUpdateNode.IsInList(); }

protected:
    ~PhysicsUpdateBehaviour2D() override {}

private:
    BehaviourListNode m_FixedUpdateNode;
};
