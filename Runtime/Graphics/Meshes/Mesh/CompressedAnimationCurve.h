#pragma once

// The compressed form of a rotation curve, as clips stored with curve compression keep it: key
// times as delta-coded hundredths of a second, values as 32-bit packed unit quaternions and
// slopes quantised to 6 bits.

#include "Runtime/Graphics/Meshes/Mesh/PackedBitVector.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Utilities/TolvaString.h"

// A rotation curve of a clip: the local rotation of the transform at path over time.
struct QuaternionCurve
{
    TolvaStr path;
    AnimationCurveQuat curve;
    uint32_t hash = 0;                      // curve identifier the binding code caches; not stored

    static const char* GetTypeString()          { return "QuaternionCurve"; }
    static bool        MightContainPPtr()       { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

class CompressedAnimationCurve
{
public:
    void Compress(const QuaternionCurve& source);
    // Keys from the stored times, values and slopes. Stored vectors come from files: values
    // other than one per key, slopes other than 4 or 8 per key, or byte data other than the
    // items' bits drop the curve (no keys, logged) and answer false.
    bool Decompress(QuaternionCurve& destination) const;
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

    static const char* GetTypeString()          { return "CompressedAnimationCurve"; }
    static bool        MightContainPPtr()       { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

// The names clips use for one curve's conversions.
inline void CompressQuaternionCurve(CompressedAnimationCurve& record, const QuaternionCurve& curve)   { record.Compress(curve); }
inline bool DecompressQuaternionCurve(const CompressedAnimationCurve& record, QuaternionCurve& curve) { return record.Decompress(curve); }
