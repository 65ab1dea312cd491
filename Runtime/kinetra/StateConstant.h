#pragma once

#include "Runtime/kinetra/BlendTreeConstant.h"

// The records of one state machine of a controller: its states with their motions, the
// transitions between them, the selectors that route transitions entering or leaving a nested
// state machine, and the conditions that guard transitions. A destination below
// kSelectorStateBase is a state index; kSelectorStateBase + k names selector k, whose transitions
// are tried in order until a state is reached. States are stored at version 3: version 1 had no
// meaningful cycle offset, version 2 named its leaves' clips by identifier (upgraded on reading).
namespace kinetra
{
const uint32_t kSelectorStateBase = 30000;

enum ConditionMode : uint32_t
{
    kConditionIf = 1,                               // bool or trigger true
    kConditionIfNot = 2,                            // bool or trigger false
    kConditionGreater = 3,                          // float or int (as float) above the threshold
    kConditionLess = 4,
    kConditionEquals = 6,                           // int, as float, equal to the threshold
    kConditionNotEqual = 7,
};

// Which transitions may interrupt a running transition (a transition's m_InterruptionSource).
enum InterruptionSource : int32_t
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,                        // the source state's
    kInterruptionDestination = 2,                   // the destination state's
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4,
};

struct ConditionConstant
{
    uint32_t    m_ConditionMode = kConditionIf;
    uint32_t    m_EventID = 0;                      // the parameter's m_ID in the value table
    float       m_EventThreshold = 0.0f;
    float       m_ExitTime = 0.0f;                  // carried along; no test reads it

    static const char* GetTypeString()              { return "ConditionConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

struct TransitionConstant
{
    uint32_t                                m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;   // all must hold
    uint32_t    m_DestinationState = 0;
    uint32_t    m_FullPathID = 0;
    uint32_t    m_ID = 0;
    uint32_t    m_UserID = 0;
    float       m_TransitionDuration = 0.0f;        // seconds when m_HasFixedDuration, else of the source state
    float       m_TransitionOffset = 0.0f;          // normalised time the destination starts at
    float       m_ExitTime = 0.9f;                  // normalised time of the source it may fire at
    bool        m_HasExitTime = false;
    bool        m_HasFixedDuration = false;
    int32_t     m_InterruptionSource = kInterruptionNone;
    bool        m_OrderedInterruption = true;
    bool        m_CanTransitionToSelf = false;

    static const char* GetTypeString()              { return "TransitionConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_ConditionConstantCount, "m_ConditionConstantCount");
        TransferBlobArray(transfer, m_ConditionConstantArray, m_ConditionConstantCount, "m_ConditionConstantArray");
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
        transfer.Transfer(m_HasExitTime, "m_HasExitTime");
        transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
        transfer.Align();
        transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.Align();
    }
};

struct SelectorTransitionConstant
{
    uint32_t                                m_Destination = 0;
    uint32_t                                m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;   // all must hold; none always holds

    static const char* GetTypeString()              { return "SelectorTransitionConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Destination, "m_Destination");
        TransferBlobCount(transfer, m_ConditionConstantCount, "m_ConditionConstantCount");
        TransferBlobArray(transfer, m_ConditionConstantArray, m_ConditionConstantCount, "m_ConditionConstantArray");
    }
};

struct SelectorStateConstant
{
    uint32_t                                        m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;  // tried in order
    uint32_t    m_FullPathID = 0;                   // of the state machine the selector belongs to
    bool        m_IsEntry = false;                  // routes transitions entering (else leaving) it

    static const char* GetTypeString()              { return "SelectorStateConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_TransitionConstantCount, "m_TransitionConstantCount");
        TransferBlobArray(transfer, m_TransitionConstantArray, m_TransitionConstantCount, "m_TransitionConstantArray");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_IsEntry, "m_IsEntry");
        transfer.Align();
    }
};

struct StateConstant
{
    uint32_t                                    m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>>    m_TransitionConstantArray;  // tried in order
    uint32_t                                    m_BlendTreeConstantIndexCount = 0;   // the state machine's motion-set count
    OffsetPtr<int32_t>                          m_BlendTreeConstantIndexArray;       // per motion set: a blend tree, or -1
    uint32_t                                    m_BlendTreeConstantCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>>     m_BlendTreeConstantArray;
    uint32_t    m_NameID = 0;
    uint32_t    m_PathID = 0;
    uint32_t    m_FullPathID = 0;
    uint32_t    m_TagID = 0;
    uint32_t    m_SpeedParamID = 0;                 // float parameter multiplying m_Speed; 0 for none
    uint32_t    m_MirrorParamID = 0;
    uint32_t    m_CycleOffsetParamID = 0;
    float       m_Speed = 1.0f;                     // its magnitude is used
    float       m_CycleOffset = 0.0f;
    bool        m_IKOnFeet = true;
    bool        m_WriteDefaultValues = true;
    bool        m_Loop = false;
    bool        m_Mirror = false;

    static const char* GetTypeString()              { return "StateConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A state read from a layout older than version 3: version 1 and below forget the cycle offset;
// version 2 and below turn each node's clip identifier into a clip index through the stored
// leaf infos (count of them at leafInfos; the last match wins, a node matching none keeps its value).
void UpgradeStoredStateConstant(StateConstant& state, int storedVersion, const LeafInfoConstant* leafInfos, uint32_t leafInfoCount);

// The state's tree of a motion set, or null.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet);

template<class TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TransferBlobCount(transfer, m_TransitionConstantCount, "m_TransitionConstantCount");
    TransferBlobArray(transfer, m_TransitionConstantArray, m_TransitionConstantCount, "m_TransitionConstantArray");
    TransferBlobCount(transfer, m_BlendTreeConstantIndexCount, "m_BlendTreeConstantIndexCount");
    TransferBlobArray(transfer, m_BlendTreeConstantIndexArray, m_BlendTreeConstantIndexCount, "m_BlendTreeConstantIndexArray");
    // The leaf infos of older data go to scratch memory of their own, dropped after the upgrade.
    BlobAllocator scratch(kMemAnimation, 1024);
    uint32_t leafInfoCount = 0;
    OffsetPtr<LeafInfoConstant> leafInfos;
    const bool older = !kIsBlobTransfer<TransferFunction> && transfer.IsReading() && transfer.IsVersionSmallerOrEqual(2);
    if constexpr (!kIsBlobTransfer<TransferFunction>)
        if (older)
        {
            void* blobAllocator = transfer.GetUserData();
            transfer.SetUserData(&scratch);
            TransferBlobArray(transfer, leafInfos, leafInfoCount, "m_LeafInfoArray");
            transfer.SetUserData(blobAllocator);
        }
    TransferBlobCount(transfer, m_BlendTreeConstantCount, "m_BlendTreeConstantCount");
    TransferBlobArray(transfer, m_BlendTreeConstantArray, m_BlendTreeConstantCount, "m_BlendTreeConstantArray");
    transfer.Transfer(m_NameID, "m_NameID");
    transfer.Transfer(m_PathID, "m_PathID");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_TagID, "m_TagID");
    transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
    transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
    transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
    if (older)
        UpgradeStoredStateConstant(*this, transfer.IsVersionSmallerOrEqual(1) ? 1 : 2, leafInfos.Get(), leafInfoCount);
}
}
