#pragma once

#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/StateConstant.h"
#include "Runtime/kinetra/ValueArray.h"

template<>
struct SerializeTraits<kinetra::HumanPoseMask>
{
    static const char*  GetTypeString()             { return "HumanPoseMask"; }
    static bool         AllowTransferOptimization() { return false; }
    static bool         MightContainPPtr()          { return false; }
    static size_t       GetMinStoredSize()          { return 12; }
    template<class TransferFunction>
    static void Transfer(kinetra::HumanPoseMask& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_Words[0], "word0");
        transfer.Transfer(data.m_Words[1], "word1");
        transfer.Transfer(data.m_Words[2], "word2");
    }
};

// The compiled, read-only form of an animator controller: its layers, the state machines they
// run and the parameter table with its defaults, as one blob that every animator playing the
// controller shares. Stored member by member (an array as its count and elements, a pointer as
// its target in place); read data is checked once by ValidateControllerConstant.
namespace kinetra
{
struct SkeletonMaskElement
{
    uint32_t    m_PathHash = 0;                     // CRC-32 of a transform's path
    float       m_Weight = 0.0f;

    static const char* GetTypeString()              { return "SkeletonMaskElement"; }
    static constexpr bool kBlobPlain = true;
    static bool AllowTransferOptimization()         { return true; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

struct SkeletonMask
{
    uint32_t                        m_Count = 0;
    OffsetPtr<SkeletonMaskElement>  m_Data;

    static const char* GetTypeString()              { return "SkeletonMask"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_Count, "m_Count");
        TransferBlobArray(transfer, m_Data, m_Count, "m_Data");
    }
};

// A layer of a controller: the state machine and motion set it plays and how it blends.
struct LayerConstant
{
    uint32_t                m_StateMachineIndex = 0;
    uint32_t                m_StateMachineMotionSetIndex = 0;   // index into each state's blend-tree index array
    HumanPoseMask           m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t                m_Binding = 0;                      // CRC-32 of the layer's name
    int32_t                 m_LayerBlendingMode = 0;            // 0 override, 1 additive
    float                   m_DefaultWeight = 0.0f;
    bool                    m_IKPass = true;
    bool                    m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString()              { return "LayerConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        TransferBlobPointer(transfer, m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(m_Binding, "m_Binding");
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.Align();
    }
};

struct StateMachineConstant
{
    uint32_t                                        m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>>             m_StateConstantArray;
    uint32_t                                        m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>>        m_AnyStateTransitionConstantArray;  // may leave any state
    uint32_t                                        m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>>     m_SelectorStateConstantArray;
    uint32_t                                        m_DefaultState = 0;
    uint32_t                                        m_MotionSetCount = 0;   // entries of each state's blend-tree index array

    static const char* GetTypeString()              { return "StateMachineConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_StateConstantCount, "m_StateConstantCount");
        TransferBlobArray(transfer, m_StateConstantArray, m_StateConstantCount, "m_StateConstantArray");
        TransferBlobCount(transfer, m_AnyStateTransitionConstantCount, "m_AnyStateTransitionConstantCount");
        TransferBlobArray(transfer, m_AnyStateTransitionConstantArray, m_AnyStateTransitionConstantCount, "m_AnyStateTransitionConstantArray");
        TransferBlobCount(transfer, m_SelectorStateConstantCount, "m_SelectorStateConstantCount");
        TransferBlobArray(transfer, m_SelectorStateConstantArray, m_SelectorStateConstantCount, "m_SelectorStateConstantArray");
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

struct ControllerConstant
{
    uint32_t                                    m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>>         m_LayerArray;
    uint32_t                                    m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>>  m_StateMachineArray;
    OffsetPtr<ValueArrayConstant>               m_Values;           // the parameters
    OffsetPtr<ValueArray>                       m_DefaultValues;    // laid out as m_Values says

    static const char* GetTypeString()              { return "ControllerConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        RegisterControllerNameConversions();
        TransferBlobCount(transfer, m_LayerCount, "m_LayerCount");
        TransferBlobArray(transfer, m_LayerArray, m_LayerCount, "m_LayerArray");
        TransferBlobCount(transfer, m_StateMachineCount, "m_StateMachineCount");
        TransferBlobArray(transfer, m_StateMachineArray, m_StateMachineCount, "m_StateMachineArray");
        TransferBlobPointer(transfer, m_Values, "m_Values");
        TransferBlobPointer(transfer, m_DefaultValues, "m_DefaultValues");
    }

    // Keeps the start-up registration of older member names ("m_HumanLayerArray" for
    // "m_LayerArray", a state's "m_ID" for "m_PathID") in every program that reads constants.
    static void RegisterControllerNameConversions();
};

// Whether every record of a read constant is present and every count and index stays inside
// the array it names: layers' state machines and motion sets, default states, each state's
// blend-tree index array (one entry per motion set, each -1 or a blend tree of the state),
// destinations (a state, or kSelectorStateBase + a selector), blend-tree children, and the
// parameters' places in the default values. The first fault found is logged as one error
// naming it; false then, and the constant must not be evaluated.
bool ValidateControllerConstant(const ControllerConstant& constant);
}
