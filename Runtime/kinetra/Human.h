#pragma once

#include "Runtime/kinetra/Skeleton.h"

namespace kinetra
{
enum
{
    kHumanBoneCount = 24,                           // the body bones, in the order of the human trait tables
    kHandBoneCount = 15,                            // five fingers of three phalanges
};

// The skeleton node of each finger bone of one hand (-1 when missing).
struct Hand
{
    StaticArray<int32_t, kHandBoneCount> m_HandBoneIndex;

    Hand()                                          { Reset(); }
    void Reset()                                    { for (int32_t& index : m_HandBoneIndex.m_Data) index = -1; }

    static const char* GetTypeString()              { return "Hand"; }
    static constexpr bool kBlobPlain = true;
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)       { transfer.Transfer(m_HandBoneIndex, "m_HandBoneIndex"); }
};

// An extra transform carried by a human bone.
struct Handle
{
    xform       m_X;                                // relative to its bone
    uint32_t    m_ParentHumanIndex = 0xFFFFFFFF;    // the human bone that carries it
    uint32_t    m_ID = 0xFFFFFFFF;

    static const char* GetTypeString()              { return "Handle"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

// A collision volume of a human bone (not the physics component).
struct Collider
{
    xform       m_X;                                // relative to its bone
    uint32_t    m_Type = 1;                         // kind of shape
    uint32_t    m_XMotionType = 0;
    uint32_t    m_YMotionType = 0;
    uint32_t    m_ZMotionType = 0;
    float       m_MinLimitX = 0.0f;
    float       m_MaxLimitX = 0.0f;
    float       m_MaxLimitY = 0.0f;
    float       m_MaxLimitZ = 0.0f;

    static const char* GetTypeString()              { return "Collider"; }
    static constexpr bool kBlobPlain = true;
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

// A humanoid: its skeleton and reference pose, the node of each human bone and finger bone,
// handles, colliders, bone mass fractions and the tuning values of retargeting. Read from stored
// data, its indices are checked against its own records (ValidateStoredHuman).
struct Human
{
    xform                       m_RootX;
    OffsetPtr<Skeleton>         m_Skeleton;
    OffsetPtr<SkeletonPose>     m_SkeletonPose;     // reference pose, one transform per node of m_Skeleton
    OffsetPtr<Hand>             m_LeftHand;
    OffsetPtr<Hand>             m_RightHand;
    uint32_t                    m_HandlesCount = 0;
    OffsetPtr<Handle>           m_Handles;
    uint32_t                    m_ColliderCount = 0;
    OffsetPtr<Collider>         m_ColliderArray;
    StaticArray<int32_t, kHumanBoneCount> m_HumanBoneIndex; // node in m_Skeleton, -1 when missing
    StaticArray<float, kHumanBoneCount>   m_HumanBoneMass;  // mass fraction
    StaticArray<int32_t, kHumanBoneCount> m_ColliderIndex;  // index in m_ColliderArray, -1 for none
    float                       m_Scale = 1.0f;
    float                       m_ArmTwist = 0.5f;
    float                       m_ForeArmTwist = 0.5f;
    float                       m_UpperLegTwist = 0.5f;
    float                       m_LegTwist = 0.5f;
    float                       m_ArmStretch = 0.05f;
    float                       m_LegStretch = 0.05f;
    float                       m_FeetSpacing = 0.0f;
    bool                        m_HasLeftHand = false;
    bool                        m_HasRightHand = false;
    bool                        m_HasTDoF = false;

    Human();                                        // no bones, the default mass fractions

    static const char* GetTypeString()              { return "Human"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Checks a human read from stored data against its own records: a reference pose with fewer
// transforms than the skeleton has nodes leaves the skeleton empty; a bone index outside the
// skeleton, a finger index outside it and a collider index outside the colliders become -1
// (missing). Each repair is logged.
void ValidateStoredHuman(Human& human);

// The default mass of each human bone divided by the sum of all 24 (82.5), so the fractions add up to 1.
float GetDefaultHumanBoneMassFraction(int bone);

template<class TransferFunction>
void Human::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    TransferBlobPointer(transfer, m_Skeleton, "m_Skeleton");
    TransferBlobPointer(transfer, m_SkeletonPose, "m_SkeletonPose");
    TransferBlobPointer(transfer, m_LeftHand, "m_LeftHand");
    TransferBlobPointer(transfer, m_RightHand, "m_RightHand");
    TransferBlobCount(transfer, m_HandlesCount, "m_HandlesCount");
    TransferBlobArray(transfer, m_Handles, m_HandlesCount, "m_Handles");
    TransferBlobCount(transfer, m_ColliderCount, "m_ColliderCount");
    TransferBlobArray(transfer, m_ColliderArray, m_ColliderCount, "m_ColliderArray");
    transfer.Transfer(m_HumanBoneIndex, "m_HumanBoneIndex");
    transfer.Transfer(m_HumanBoneMass, "m_HumanBoneMass");
    transfer.Transfer(m_ColliderIndex, "m_ColliderIndex");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(m_LegTwist, "m_LegTwist");
    transfer.Transfer(m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(m_LegStretch, "m_LegStretch");
    transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(m_HasRightHand, "m_HasRightHand");
    transfer.Transfer(m_HasTDoF, "m_HasTDoF");
    transfer.Align();
    if constexpr (!kIsBlobTransfer<TransferFunction>)
        if (transfer.IsReading())
            ValidateStoredHuman(*this);
}

static_assert(sizeof(Hand) == 60 && alignof(Hand) == 4, "stored hand layout");
static_assert(sizeof(Handle) == 64 && sizeof(Collider) == 80, "stored handle and collider layouts");
static_assert(sizeof(Human) == 448 && alignof(Human) == 16, "human layout with 8-byte offset pointers");
}
