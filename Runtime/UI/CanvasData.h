#pragma once

// A canvas's render data: one UIInstruction per registered renderer slot (main or pop) and one
// per nested-canvas injection, in hierarchy order, all expressed in the root canvas's space. The
// canvas renderers write the instructions through their slots; batching reads them on job threads.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct CanvasData;

enum
{
    kSubMeshLimit = 8,              // submeshes and materials that reach an instruction
    kUIMaxSubBatchVertices = 65535, // vertices one 16-bit indexed draw reaches
};

// CanvasData::dirtyFlag bits.
enum CanvasDirtyFlags
{
    kBatchDirty = 2,                // the batches must be rebuilt
    kOrderDirty = 4,                // the instruction list must be rebuilt from the hierarchy
};

// A renderer's link to its instruction; {null, -1, -1, -1} while not registered.
struct InstructionSlot
{
    CanvasData* canvasData = nullptr;
    int32_t instructionIndex = -1;  // in CanvasData::instructions
    int32_t itemIndex = -1;         // in CanvasData::items
    int32_t absoluteDepth = -1;     // draw-order number given by the sorting canvas

    bool IsRegistered() const { return canvasData != nullptr; }
    void Reset() { canvasData = nullptr; instructionIndex = itemIndex = absoluteDepth = -1; }
};

struct UIInstruction
{
    int32_t materials[kSubMeshLimit];   // material instance IDs per submesh
    SubMesh subMeshs[kSubMeshLimit];
    int32_t drawCount;                  // submesh/material pairs, at most 8
    int32_t textureID;
    SharedMeshData* meshData;           // one counted reference, or null
    int32_t instructionIndex;
    Matrix4x4f transform;               // element to root canvas
    MinMaxAABB localBounds;
    MinMaxAABB worldBounds;             // in root canvas space
    alignas(16) float overlapLow[4];    // (min.x, min.y, -max.x, -max.y) of the root-space bounds
    alignas(16) float overlapHigh[4];   // (max.x, max.y, -min.x, -min.y)
    ColorRGBAf color;
    float groupAlpha;                   // product of the canvas groups' alphas
    Rectf clipRect;
    uint8_t isAlphaTexture;
    uint8_t rectClipping;
    uint8_t isCanvasInjectionIndex;     // stands for a nested canvas
    uint8_t isFlatZ;                    // lies in the canvas plane
    uint8_t cull;

    // colour (1, 1, 1, 1), group alpha 1, flat, identity transform, empty boxes, the rest zero
    void SetDefault();
};

struct CanvasData
{
    Matrix4x4f canvasTransform = Matrix4x4f::identity;     // world-to-local of the root canvas
    dynamic_array<InstructionSlot*> items;                  // null where a slot was removed
    dynamic_array<UIInstruction, 16> instructions;
    uint32_t totalVertexCount = 0;                          // upper bounds kept by the renderers
    uint32_t totalIndexCount = 0;
    uint16_t dirtyFlag = 0;

    CanvasData() = default;
    CanvasData(const CanvasData&) = delete;
    CanvasData& operator=(const CanvasData&) = delete;
    ~CanvasData() { Release(); }

    // Appends a default instruction for the slot and links the two; marks batch and order dirty.
    void AddSlot(InstructionSlot& slot);
    // Releases the slot's mesh reference and unlinks it (when registered here); marks both dirty.
    void RemoveSlot(InstructionSlot& slot);
    // Appends a default instruction that no slot owns (a nested canvas's place); returns it.
    UIInstruction& AddInjection();
    // Resets the slots still linked here, releases every mesh reference, empties both lists
    // (keeping their storage) and zeroes the totals.
    void ClearInstructions();
    // ClearInstructions, then frees the lists' storage.
    void Release();
};

// Swaps in a new counted reference (either may be null).
void SetMeshDataReference(SharedMeshData*& target, SharedMeshData* value);
