#pragma once

// The compressed form of a rotation curve, as clips stored with curve compression keep it: key
// times as delta-coded hundredths of a second, values as 32-bit packed unit quaternions and
// slopes quantised to 6 bits.

#include "Runtime/Graphics/Mesh/PackedBitVector.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Utilities/TolvaString.h"

struct QuaternionCurve
{
    TolvaStr path;
    AnimationCurveQuat curve;
};

class CompressedAnimationCurve
{
public:
    void Compress(const QuaternionCurve& source);
    // Sizes the keys from the stored times; values and slopes the stored vectors lack (or that
    // they cannot unpack) are the identity and zero.
    void Decompress(QuaternionCurve& destination) const;
    // Times relative to the earliest key or 0, whichever is earlier: decoded times are shifted
    // by that amount when a key time is negative.
    void PackKeyTimes(const AnimationCurveQuat& curve);
    void UnpackKeyTimes(AnimationCurveQuat& curve) const;

    PackedBitVectorInt   m_Times;
    PackedBitVectorQuat  m_Values;
    PackedBitVectorFloat m_Slopes;          // 4 in-slope floats per key, then 4 out-slope floats per key when they differ
    int32_t              m_PreInfinity = 0;
    int32_t              m_PostInfinity = 0;
    TolvaStr             m_Path;
};
