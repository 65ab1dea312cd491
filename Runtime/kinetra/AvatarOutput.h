#pragma once

#include <cstdint>

namespace kinetra
{
struct float4;
struct HumanPose;
struct MatrixPose;
struct MotionOutput;
struct SkeletonPose;
template<class B, class I, class F, class V> struct ValueArrayTpl;
using ValueArray = ValueArrayTpl<bool, int32_t, float, float4>;
using ValueArrayMask = ValueArrayTpl<bool, bool, bool, bool>;

// What one evaluation of the avatar produces.
struct AvatarOutput
{
    ValueArray*     m_Values = nullptr;                 // attached by the animator
    ValueArrayMask* m_ValueMask = nullptr;              // attached by the animator
    SkeletonPose*   m_SkeletonPose = nullptr;           // the avatar skeleton, transform form
    MatrixPose*     m_SkeletonMatrixPose = nullptr;     // the avatar skeleton, matrix form
    MotionOutput*   m_MotionOutput = nullptr;
    HumanPose*      m_HumanPose = nullptr;              // as evaluated from the clips
    HumanPose*      m_SecondHumanPose = nullptr;        // retargeted, in the avatar's frame
};
}
