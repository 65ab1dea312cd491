#pragma once

#include "Runtime/kinetra/ControllerConstant.h"

// What differs per animator playing one controller: the state of each of its state machines,
// the weight of each layer and the current parameter values. Memories are saved and restored
// whole as blobs (CopyBlob), the copy reaching every part through its offsets.
namespace kinetra
{
// An element of an array of pointers that blobs copy: each element's target in a piece of its own.
template<class T>
struct OffsetPtrElement : OffsetPtr<T>
{
    static const char* GetTypeString()              { return "OffsetPtr"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)       { transfer.Transfer(static_cast<OffsetPtr<T>&>(*this), "data"); }
};

struct StateMachineMemory
{
    uint32_t            m_MotionSetCount = 0;
    OffsetPtr<float>    m_MotionSetAutoWeightArray;
    int32_t             m_CurrentStateIndex = 0;
    int32_t             m_NextStateIndex = 0;
    int32_t             m_ExitStateIndex = 0;
    int32_t             m_TransitionIndex = -1;
    int32_t             m_TransitionSourceStateIndex = -1;
    int32_t             m_TransitionType = 1;
    float               m_CurrentStatePreviousTime = 0.0f;
    float               m_NextStatePreviousTime = 0.0f;
    float               m_CurrentStateDuration = 0.0f;
    float               m_NextStateDuration = 0.0f;
    float               m_ExitStateDuration = 0.0f;
    float               m_CurrentStateSpeedModifier = 0.0f;
    float               m_NextStateSpeedModifier = 0.0f;
    float               m_ExitStateSpeedModifier = 0.0f;
    float               m_TransitionStartTime = 0.0f;
    float               m_TransitionTime = 0.0f;
    float               m_TransitionDuration = 0.0f;
    float               m_TransitionOffset = 0.0f;
    bool                m_InInterruptedTransition = false;
    bool                m_InTransition = false;
    bool                m_InDynamicTransition = false;
    bool                m_ActiveGotoState = false;
    bool                m_FixedTransition = false;
    bool                m_RewirePlayables = false;  // a transition completed: the next state's playables move to the current's; not stored

    static const char* GetTypeString()              { return "StateMachineMemory"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ControllerMemory
{
    uint32_t                                m_StateMachineCount = 0;
    OffsetPtr<OffsetPtrElement<StateMachineMemory>> m_StateMachineMemory;
    uint32_t                                m_LayerCount = 0;
    OffsetPtr<float>                        m_LayerWeights;
    OffsetPtr<ValueArray>                   m_Values;
    int32_t                                 m_FirstEval = 0;    // the next evaluation is the first
    bool                                    m_InPlayback = false;

    static const char* GetTypeString()              { return "ControllerMemory"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The constant over the caller's layers, state machines, parameters and defaults (which stay the
// caller's); null when the allocator fails.
ControllerConstant*     CreateControllerConstant(uint32_t layerCount, LayerConstant* const* layers, uint32_t stateMachineCount,
                                                 StateMachineConstant* const* stateMachines, ValueArrayConstant* values,
                                                 ValueArray* defaultValues, RuntimeAllocator& allocator);
void                    DestroyControllerConstant(ControllerConstant* constant, RuntimeAllocator& allocator);
// A layer of the state machine and motion set: full weight of nothing, IK pass on; the caller
// sets its body mask, binding and default weight.
LayerConstant*          CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, RuntimeAllocator& allocator);

// At the default state, no transition, one zero automatic weight per motion set.
StateMachineMemory*     CreateStateMachineMemory(const StateMachineConstant& constant, RuntimeAllocator& allocator);
void                    DestroyStateMachineMemory(StateMachineMemory* memory, RuntimeAllocator& allocator);
// One state-machine memory per state machine, the layers at their default weights and the
// parameters at their defaults; null (nothing left allocated) when the allocator fails.
ControllerMemory*       CreateControllerMemory(const ControllerConstant& constant, RuntimeAllocator& allocator);
void                    DestroyControllerMemory(ControllerMemory* memory, RuntimeAllocator& allocator);

template<class TransferFunction>
void StateMachineMemory::Transfer(TransferFunction& transfer)
{
    static_assert(kIsBlobTransfer<TransferFunction>, "memories are blobs only");
    transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    transfer.TransferOffsetPtrArray(m_MotionSetAutoWeightArray, m_MotionSetCount, "m_MotionSetAutoWeightArray");
    transfer.Transfer(m_CurrentStateIndex, "m_CurrentStateIndex");
    transfer.Transfer(m_NextStateIndex, "m_NextStateIndex");
    transfer.Transfer(m_ExitStateIndex, "m_ExitStateIndex");
    transfer.Transfer(m_TransitionIndex, "m_TransitionIndex");
    transfer.Transfer(m_TransitionSourceStateIndex, "m_TransitionSourceStateIndex");
    transfer.Transfer(m_TransitionType, "m_TransitionType");
    transfer.Transfer(m_CurrentStatePreviousTime, "m_CurrentStatePreviousTime");
    transfer.Transfer(m_NextStatePreviousTime, "m_NextStatePreviousTime");
    transfer.Transfer(m_CurrentStateDuration, "m_CurrentStateDuration");
    transfer.Transfer(m_NextStateDuration, "m_NextStateDuration");
    transfer.Transfer(m_ExitStateDuration, "m_ExitStateDuration");
    transfer.Transfer(m_CurrentStateSpeedModifier, "m_CurrentStateSpeedModifier");
    transfer.Transfer(m_NextStateSpeedModifier, "m_NextStateSpeedModifier");
    transfer.Transfer(m_ExitStateSpeedModifier, "m_ExitStateSpeedModifier");
    transfer.Transfer(m_TransitionStartTime, "m_TransitionStartTime");
    transfer.Transfer(m_TransitionTime, "m_TransitionTime");
    transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(m_InInterruptedTransition, "m_InInterruptedTransition");
    transfer.Transfer(m_InTransition, "m_InTransition");
    transfer.Transfer(m_InDynamicTransition, "m_InDynamicTransition");
    transfer.Transfer(m_ActiveGotoState, "m_ActiveGotoState");
    transfer.Transfer(m_FixedTransition, "m_FixedTransition");
}

template<class TransferFunction>
void ControllerMemory::Transfer(TransferFunction& transfer)
{
    static_assert(kIsBlobTransfer<TransferFunction>, "memories are blobs only");
    transfer.Transfer(m_StateMachineCount, "m_StateMachineCount");
    transfer.TransferOffsetPtrArray(m_StateMachineMemory, m_StateMachineCount, "m_StateMachineMemory");
    transfer.Transfer(m_LayerCount, "m_LayerCount");
    transfer.TransferOffsetPtrArray(m_LayerWeights, m_LayerCount, "m_LayerWeights");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_FirstEval, "m_FirstEval");
    transfer.Transfer(m_InPlayback, "m_InPlayback");
}
}
