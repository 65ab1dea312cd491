/*
 * Keeps a canvas's instructions, the slots that refer to them by position, and the counted mesh
 * reference an instruction may hold. Adding a slot stores its positions in both lists, so removing
 * one leaves a hole instead of shifting the entries after it; only clearing empties the lists.
 * Mesh pointers are swapped through SetMeshDataReference, which keeps the counts balanced.
 */
#include "Runtime/UI/CanvasData.h"

#include <cstring>

void UIInstruction::SetDefault()
{
    // Overwrites meshData without releasing it, so the instruction must not hold a reference at
    // this point.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    for (SubMesh& subMesh : subMeshs)
    {
        subMesh = SubMesh();
        subMesh.topology = 0;
        subMesh.localAABB = AABB::zero;
    }
    transform = Matrix4x4f::identity;
    localBounds = MinMaxAABB();
    worldBounds = MinMaxAABB();
    color = ColorRGBAf(1, 1, 1, 1);
    groupAlpha = 1;
    clipRect = Rectf(0, 0, 0, 0);
    isFlatZ = 1;
}

void SetMeshDataReference(SharedMeshData*& target, SharedMeshData* value)
{
    // The new reference is taken before the old one is released: if both are the same mesh with a
    // count of one, the reverse order would drop it to zero.
    if (value != nullptr)
        value->AddRef();
    if (target != nullptr)
        target->Release();
    target = value;
}

void CanvasData::AddSlot(InstructionSlot& slot)
{
    slot.canvasData = this;
    // The two positions can differ, because injections lengthen only the instruction list: slot,
    // injection, slot gives the second slot instructionIndex 2 and itemIndex 1.
    slot.instructionIndex = static_cast<int32_t>(instructions.size());
    slot.itemIndex = static_cast<int32_t>(items.size());
    instructions.push_back(UIInstruction());
    instructions.back().SetDefault();
    items.push_back(&slot);
    dirtyFlag |= kBatchDirty | kOrderDirty;
}

void CanvasData::RemoveSlot(InstructionSlot& slot)
{
    if (slot.canvasData == this)
    {
        if (slot.instructionIndex >= 0 && static_cast<size_t>(slot.instructionIndex) < instructions.size())
            SetMeshDataReference(instructions[static_cast<size_t>(slot.instructionIndex)].meshData, nullptr);
        // The entry becomes null so that the itemIndex of later slots stays valid; the instruction
        // also keeps its place, without a mesh.
        if (slot.itemIndex >= 0 && static_cast<size_t>(slot.itemIndex) < items.size())
            items[static_cast<size_t>(slot.itemIndex)] = nullptr;
        slot.Reset();
    }
    dirtyFlag |= kBatchDirty | kOrderDirty;
}

UIInstruction& CanvasData::AddInjection()
{
    instructions.push_back(UIInstruction());
    UIInstruction& instruction = instructions.back();
    instruction.SetDefault();
    instruction.isCanvasInjectionIndex = 1;
    instruction.instructionIndex = static_cast<int32_t>(instructions.size() - 1);
    // The reference points into the list, so a later append may invalidate it. Unlike AddSlot,
    // this sets no dirty flag.
    return instruction;
}

void CanvasData::ClearInstructions()
{
    for (InstructionSlot* slot : items)
    {
        // Removed slots are null here, and a slot linked to another canvas keeps its link.
        if (slot != nullptr && slot->canvasData == this)
            slot->Reset();
    }
    for (UIInstruction& instruction : instructions)
        SetMeshDataReference(instruction.meshData, nullptr);
    items.clear();
    instructions.clear();
    totalVertexCount = 0;
    totalIndexCount = 0;
}

void CanvasData::Release()
{
    ClearInstructions();
    decltype(items)().swap(items);
    decltype(instructions)().swap(instructions);
}
