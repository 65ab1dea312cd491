#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

// What an animator offers the bodies of its game object as its built-in root motion (the data of
// "OnAnimatorMoveBuiltin", parameter type kAnimatorMoveParameter): the first receiver that moves
// its body by it sets m_Handled, and receivers that find it set leave it alone.
struct AnimatorMoveRecord
{
    Vector3f    m_DeltaPosition = Vector3f::zero;
    Quaternionf m_Rotation = Quaternionf::identity();   // the avatar root's rotation after the motion
    float       m_GravityWeight = 0.0f;
    bool        m_Handled = false;
};
