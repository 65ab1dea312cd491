#pragma once

#include "Runtime/kinetra/BlobTransfer.h"
#include "Runtime/kinetra/HumanPose.h"

// The stored form of human poses, as carried by a clip's muscle constant: the blob kinds see the
// records as laid out in memory, the other kinds see fixed arrays as "staticvector"s (a stored
// count beyond the capacity is read and dropped) and no padding.
namespace kinetra
{
// What the pose records share as serialized records: field by field, no object references.
struct PoseRecordTraits
{
    static bool     AllowTransferOptimization()     { return false; }
    static bool     MightContainPPtr()              { return false; }
    static size_t   GetMinStoredSize()              { return 1; }
};

template<class T, size_t N, class TransferFunction>
void TransferFixedArray(TransferFunction& transfer, T (&data)[N], const char* name)
{
    if constexpr (kIsBlobTransfer<TransferFunction>)
    {
        for (T& element : data)
            transfer.Transfer(element, "data");
    }
    else
    {
        StaticArrayFill<T> fill(data, N);
        transfer.Transfer(fill, name);
    }
}
}

template<>
struct SerializeTraits<kinetra::HumanGoal> : kinetra::PoseRecordTraits
{
    static const char*  GetTypeString()             { return "HumanGoal"; }
    template<class TransferFunction>
    static void Transfer(kinetra::HumanGoal& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_X, "m_X");
        transfer.Transfer(data.m_WeightT, "m_WeightT");
        transfer.Transfer(data.m_WeightR, "m_WeightR");
        transfer.Transfer(data.m_HintT, "m_HintT");
        transfer.Transfer(data.m_HintWeightT, "m_HintWeightT");
    }
};

template<>
struct SerializeTraits<kinetra::HandPose> : kinetra::PoseRecordTraits
{
    static const char*  GetTypeString()             { return "HandPose"; }
    template<class TransferFunction>
    static void Transfer(kinetra::HandPose& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_GrabX, "m_GrabX");
        kinetra::TransferFixedArray(transfer, data.m_DoFArray, "m_DoFArray");
        transfer.Transfer(data.m_Override, "m_Override");
        transfer.Transfer(data.m_CloseOpen, "m_CloseOpen");
        transfer.Transfer(data.m_InOut, "m_InOut");
        transfer.Transfer(data.m_Grab, "m_Grab");
    }
};

template<>
struct SerializeTraits<kinetra::HumanPose> : kinetra::PoseRecordTraits
{
    static const char*  GetTypeString()             { return "HumanPose"; }
    template<class TransferFunction>
    static void Transfer(kinetra::HumanPose& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_RootX, "m_RootX");
        transfer.Transfer(data.m_LookAtPosition, "m_LookAtPosition");
        transfer.Transfer(data.m_LookAtWeight, "m_LookAtWeight");
        kinetra::TransferFixedArray(transfer, data.m_GoalArray, "m_GoalArray");
        transfer.Transfer(data.m_LeftHandPose, "m_LeftHandPose");
        transfer.Transfer(data.m_RightHandPose, "m_RightHandPose");
        kinetra::TransferFixedArray(transfer, data.m_DoFArray, "m_DoFArray");
        kinetra::TransferFixedArray(transfer, data.m_TDoFArray, "m_TDoFArray");
    }
};
