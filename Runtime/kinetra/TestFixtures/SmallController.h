/*
 * Builds a complete controller graph by hand, with its records and arrays allocated from the
 * caller's BlobAllocator. Two array helpers turn braced lists into allocator arrays of pointers or
 * values, and small makers fill in conditions and leaves. MakeSmallController works from the
 * inside out: tree, transitions, states, selector, machine, then parameters, so that a record
 * exists before something points at it. MakeOneLayerController wraps the finished machine and
 * parameters, and can also be called with another machine. The allocator must outlive the returned
 * controller.
 */
#pragma once

#include "Runtime/kinetra/ControllerConstant.h"

// A small controller built record by record in a blob allocator, for the stored-form tests: one
// layer over state machine 0 (one motion set); states 0 and 1, state 0 playing a one-dimensional
// tree of a root and two leaves (clips 0 and 1, thresholds 0 and 1) and going to selector 0
// when the bool parameter holds; the selector going to state 1; an any-state transition to
// state 0 when the float parameter is above 0.5. Parameters: bool 0x10 (true), float 0x20 (0.25).
namespace kinetra_test
{
// Makes an array of offset pointers in the allocator, one per record in list order, and Sets each
// one in its final place in the array. The matching count member is not written here, so the
// caller must set it to the same number.
template<class T>
OffsetPtr<T>* PointerArray(kinetra::BlobAllocator& allocator, std::initializer_list<T*> records)
{
    OffsetPtr<T>* pointers = allocator.ConstructArray<OffsetPtr<T>>(records.size());
    size_t i = 0;
    for (T* record : records)
        pointers[i++].Set(record);
    return pointers;
}

// Callers name T explicitly because a braced list such as {1, 2} would otherwise deduce int rather
// than uint32_t, and nested braces would deduce nothing.
template<class T>
T* ValuesArray(kinetra::BlobAllocator& allocator, std::initializer_list<T> values)
{
    T* elements = allocator.ConstructArray<T>(values.size());
    size_t i = 0;
    for (const T& value : values)
        elements[i++] = value;
    return elements;
}

// The parameter is given by its identifier, such as 0x10, and not by its place in the parameter
// table.
inline kinetra::ConditionConstant* MakeCondition(kinetra::BlobAllocator& allocator, uint32_t mode, uint32_t parameter, float threshold)
{
    kinetra::ConditionConstant* condition = allocator.Construct<kinetra::ConditionConstant>();
    condition->m_ConditionMode = mode;
    condition->m_EventID = parameter;
    condition->m_EventThreshold = threshold;
    return condition;
}

inline kinetra::BlendTreeNodeConstant* MakeLeaf(kinetra::BlobAllocator& allocator, uint32_t clip)
{
    kinetra::BlendTreeNodeConstant* leaf = allocator.Construct<kinetra::BlendTreeNodeConstant>();
    leaf->m_ClipID = clip;
    leaf->m_Duration = 1.0f;
    return leaf;
}

// A controller of one layer (binding 0x300, weight 1) over the state machine, with the parameters.
inline kinetra::ControllerConstant* MakeOneLayerController(kinetra::BlobAllocator& allocator, kinetra::StateMachineConstant* machine,
                                                           kinetra::ValueArrayConstant* parameters, kinetra::ValueArray* defaults)
{
    using namespace kinetra;
    // Members not assigned here, on the layer as on the controller, keep the values that Construct
    // gives them.
    LayerConstant* layer = allocator.Construct<LayerConstant>();
    layer->m_Binding = 0x300;
    layer->m_DefaultWeight = 1.0f;
    ControllerConstant* constant = allocator.Construct<ControllerConstant>();
    constant->m_LayerCount = 1;
    constant->m_LayerArray.Set(PointerArray<LayerConstant>(allocator, {layer}));
    constant->m_StateMachineCount = 1;
    constant->m_StateMachineArray.Set(PointerArray<StateMachineConstant>(allocator, {machine}));
    constant->m_Values.Set(parameters);
    constant->m_DefaultValues.Set(defaults);
    return constant;
}

inline kinetra::ControllerConstant* MakeSmallController(kinetra::BlobAllocator& allocator)
{
    using namespace kinetra;
    // The root becomes node 0 of the tree, so its child indices 1 and 2 name the two leaves that
    // follow it in the node array below. Reordering that array would mean changing these indices
    // too.
    BlendTreeNodeConstant* root = allocator.Construct<BlendTreeNodeConstant>();
    root->m_BlendEventID = 0x20;
    root->m_ChildCount = 2;
    root->m_ChildIndices.Set(ValuesArray<uint32_t>(allocator, {1, 2}));
    Blend1dDataConstant* thresholds = allocator.Construct<Blend1dDataConstant>();
    // One threshold per child, in child order: the leaf of clip 0 stands at 0 and the leaf of clip
    // 1 at 1.
    thresholds->m_ChildCount = 2;
    thresholds->m_ChildThresholdArray.Set(ValuesArray<float>(allocator, {0.0f, 1.0f}));
    root->m_Blend1dData.Set(thresholds);
    BlendTreeConstant* tree = allocator.Construct<BlendTreeConstant>();
    tree->m_NodeCount = 3;
    tree->m_NodeArray.Set(PointerArray<BlendTreeNodeConstant>(allocator, {root, MakeLeaf(allocator, 0), MakeLeaf(allocator, 1)}));

    TransitionConstant* toSelector = allocator.Construct<TransitionConstant>();
    // Selectors share the destination number space with states: kSelectorStateBase + n names
    // selector n, so the bare base is selector 0.
    toSelector->m_DestinationState = kSelectorStateBase;
    toSelector->m_ConditionConstantCount = 1;
    // The bool 0x10 defaults to true, so this condition already holds with the default parameters.
    toSelector->m_ConditionConstantArray.Set(PointerArray<ConditionConstant>(allocator, {MakeCondition(allocator, kConditionIf, 0x10, 0.0f)}));
    StateConstant* first = allocator.Construct<StateConstant>();
    first->m_NameID = 0x100;
    first->m_TransitionConstantCount = 1;
    first->m_TransitionConstantArray.Set(PointerArray<TransitionConstant>(allocator, {toSelector}));
    first->m_BlendTreeConstantIndexCount = 1;
    first->m_BlendTreeConstantIndexArray.Set(ValuesArray<int32_t>(allocator, {0}));
    first->m_BlendTreeConstantCount = 1;
    first->m_BlendTreeConstantArray.Set(PointerArray<BlendTreeConstant>(allocator, {tree}));
    StateConstant* second = allocator.Construct<StateConstant>();
    second->m_NameID = 0x200;
    second->m_Loop = true;
    second->m_BlendTreeConstantIndexCount = 1;
    // Index -1 means no blend tree for the motion set. The index array still needs its one entry,
    // as it runs per motion set, while the tree count and tree array stay unset.
    second->m_BlendTreeConstantIndexArray.Set(ValuesArray<int32_t>(allocator, {-1}));

    // No conditions are attached, so the route to state 1 depends on no parameter.
    SelectorTransitionConstant* route = allocator.Construct<SelectorTransitionConstant>();
    route->m_Destination = 1;
    SelectorStateConstant* selector = allocator.Construct<SelectorStateConstant>();
    selector->m_IsEntry = true;
    selector->m_TransitionConstantCount = 1;
    selector->m_TransitionConstantArray.Set(PointerArray<SelectorTransitionConstant>(allocator, {route}));
    TransitionConstant* anyState = allocator.Construct<TransitionConstant>();
    anyState->m_DestinationState = 0;
    anyState->m_ConditionConstantCount = 1;
    // Not met by the defaults: 0x20 starts at 0.25, which is below 0.5, so a test has to raise the
    // value first.
    anyState->m_ConditionConstantArray.Set(PointerArray<ConditionConstant>(allocator, {MakeCondition(allocator, kConditionGreater, 0x20, 0.5f)}));

    StateMachineConstant* machine = allocator.Construct<StateMachineConstant>();
    machine->m_StateConstantCount = 2;
    machine->m_StateConstantArray.Set(PointerArray<StateConstant>(allocator, {first, second}));
    machine->m_AnyStateTransitionConstantCount = 1;
    machine->m_AnyStateTransitionConstantArray.Set(PointerArray<TransitionConstant>(allocator, {anyState}));
    machine->m_SelectorStateConstantCount = 1;
    machine->m_SelectorStateConstantArray.Set(PointerArray<SelectorStateConstant>(allocator, {selector}));
    machine->m_MotionSetCount = 1;

    ValueArrayConstant* table = allocator.Construct<ValueArrayConstant>();
    table->m_Count = 2;
    // Both entries carry index 0, because an index counts within the values of its own type: the
    // bool is m_BoolValues[0] and the float is m_FloatValues[0]. The default arrays below must be
    // filled to match.
    table->m_ValueArray.Set(ValuesArray<ValueConstant>(allocator, {{0x10, 0, kBoolType, 0}, {0x20, 0, kFloatType, 0}}));
    ValueArray* defaults = allocator.Construct<ValueArray>();
    defaults->m_BoolCount = 1;
    defaults->m_BoolValues.Set(ValuesArray<bool>(allocator, {true}));
    defaults->m_FloatCount = 1;
    defaults->m_FloatValues.Set(ValuesArray<float>(allocator, {0.25f}));

    return MakeOneLayerController(allocator, machine, table, defaults);
}
}
