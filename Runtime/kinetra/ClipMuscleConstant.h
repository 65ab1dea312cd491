#pragma once

#include "Runtime/kinetra/ClipData.h"
#include "Runtime/kinetra/HumanPoseTransfer.h"
#include "Runtime/kinetra/StoredBlobRoot.h"
#include "Runtime/kinetra/ValueNames.h"

#include <algorithm>
#include <type_traits>
#include <utility>

// A clip as the animation core evaluates it: every animated value as sampled curve data, the
// humanoid delta pose, the body and feet start transforms, average speeds and the loop and
// root-motion settings. It lives in its clip's blob allocator.
namespace kinetra
{
struct alignas(16) ClipMuscleConstant
{
    HumanPose                   m_DeltaPose;
    xform                       m_StartX;           // body at the start time
    xform                       m_LeftFootStartX;   // relative to m_StartX
    xform                       m_RightFootStartX;
    float4                      m_AverageSpeed;     // x, y, z; w ignored
    OffsetPtr<Clip>             m_Clip;
    float                       m_StartTime = 0.0f;
    float                       m_StopTime = 1.0f;
    float                       m_OrientationOffsetY = 0.0f;  // degrees
    float                       m_Level = 0.0f;
    float                       m_CycleOffset = 0.0f;
    float                       m_AverageAngularSpeed = 0.0f;
    StaticArray<int32_t, kAnimatorValueCount> m_IndexArray;   // clip curve of each animator value, -1 for none
    uint32_t                    m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta>       m_ValueArrayDelta;  // one per clip curve
    uint32_t                    m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float>            m_ValueArrayReferencePose;    // one per clip curve
    bool                        m_Mirror = false;
    bool                        m_LoopTime = false;
    bool                        m_LoopBlend = false;
    bool                        m_LoopBlendOrientation = false;
    bool                        m_LoopBlendPositionY = false;
    bool                        m_LoopBlendPositionXZ = false;
    bool                        m_KeepOriginalOrientation = false;
    bool                        m_KeepOriginalPositionY = true;
    bool                        m_KeepOriginalPositionXZ = false;
    bool                        m_HeightFromFeet = false;

    ClipMuscleConstant()                            { for (int32_t& index : m_IndexArray.m_Data) index = -1; }

    static const char* GetTypeString()              { return "ClipMuscleConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Checks a constant read from stored data: its clip (ValidateStoredClip); a delta or reference
// pose array with fewer values than the clip has curves empties the clip; an index entry outside
// -1 .. curves - 1 becomes -1. Each repair is logged. False when anything was repaired.
bool ValidateStoredClipMuscleConstant(ClipMuscleConstant& constant);

// The block to reserve for a muscle clip of the given stored size (StoredBlobReserve).
template<class TransferFunction>
size_t MuscleClipReserve(TransferFunction& transfer, uint32_t size) { return StoredBlobReserve<ClipMuscleConstant>(transfer, size); }

// The clip's muscle clip fields: "m_MuscleClipSize", then the constant as "m_MuscleClip". A clip
// without a constant gets a default one from allocator (reserved at the stored size first, so a
// constant this system wrote is rebuilt in one block). Read constants are validated.
template<class TransferFunction>
void TransferMuscleClip(TransferFunction& transfer, ClipMuscleConstant*& constant, uint32_t& size, BlobAllocator& allocator)
{
    transfer.Transfer(size, "m_MuscleClipSize");
    TransferStoredBlobRoot(transfer, constant, size, allocator, "m_MuscleClip");
    if (transfer.IsReading() && constant != nullptr)
        ValidateStoredClipMuscleConstant(*constant);
}

template<class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_DeltaPose, "m_DeltaPose");
    transfer.Transfer(m_StartX, "m_StartX");
    transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
    transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
    transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
    TransferBlobPointer(transfer, m_Clip, "m_Clip");
    transfer.Transfer(m_StartTime, "m_StartTime");
    transfer.Transfer(m_StopTime, "m_StopTime");
    transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
    transfer.Transfer(m_Level, "m_Level");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
    transfer.Transfer(m_IndexArray, "m_IndexArray");
    TransferBlobCount(transfer, m_ValueArrayDeltaCount, "m_ValueArrayDeltaCount");
    TransferBlobArray(transfer, m_ValueArrayDelta, m_ValueArrayDeltaCount, "m_ValueArrayDelta");
    TransferBlobCount(transfer, m_ValueArrayReferencePoseCount, "m_ValueArrayReferencePoseCount");
    TransferBlobArray(transfer, m_ValueArrayReferencePose, m_ValueArrayReferencePoseCount, "m_ValueArrayReferencePose");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Transfer(m_LoopTime, "m_LoopTime");
    transfer.Transfer(m_LoopBlend, "m_LoopBlend");
    if (transfer.IsVersionSmallerOrEqual(1))
        m_LoopTime = m_LoopBlend;
    transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
    transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
    transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
    transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
    transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
    transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
    transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
    transfer.Align();
}
}
