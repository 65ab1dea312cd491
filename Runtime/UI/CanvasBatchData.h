#pragma once

// A canvas's batches: sub-batches are one draw each (a range of the canvas's index buffer with
// its own shader properties), batches group the consecutive sub-batches of one material, and a
// nested-canvas batch marks where the next nested canvas draws. Written by the batching jobs,
// read on the main thread after the batch fence.

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/UI/CanvasData.h"

class GfxBuffer;
class ShaderPropertySheet;
class VertexDeclaration;

// One visible submesh of one instruction (or one injection), as the split job makes it.
struct BatchInstruction
{
    int32_t material;
    int32_t textureID;
    SharedMeshData* meshData;           // referenced once more while visible
    SubMesh subMesh;
    int32_t instructionIndex;           // position in the combined list
    Matrix4x4f transform;
    alignas(16) float overlapLow[4];
    alignas(16) float overlapHigh[4];
    MinMaxAABB worldBounds;
    ColorRGBAf color;
    float groupAlpha;
    Rectf clipRect;
    uint8_t isAlphaTexture;
    uint8_t rectClipping;
    uint8_t isCanvasInjectionIndex;
    uint8_t isFlatZ;
    uint8_t cull;
    uint8_t visible;
};

struct Batch
{
    uint8_t isNestedCanvas;
    int32_t material;                   // instance ID; 0 for a nested canvas
    int32_t firstSubBatch;
    int32_t subBatchCount;
};

struct SubBatch
{
    ShaderPropertySheet* properties;    // owned by the pool entry
    DrawBuffersRange range;             // topology -1 in a fresh entry
};

// What the geometry job writes for one sorted instruction.
struct TransformInstruction
{
    SharedMeshData* meshData;
    uint32_t firstVertex;               // in the mesh
    uint32_t vertexCount;
    uint32_t firstIndexByte;            // in the mesh
    uint32_t indexCount;
    Matrix4x4f transform;
    ColorRGBAf colorMultiply;
    uint32_t baseVertex;                // of the sub-batch in the canvas buffer
    uint8_t ownsReference;              // 1 for an element, 0 for an injection
};

struct CanvasBatchData
{
    dynamic_array<Batch> batches;
    dynamic_array<SubBatch> subBatches;             // a pool that survives rebuilds
    uint32_t usedSubBatches = 0;
    MinMaxAABB bounds;                              // of every drawn instruction, root canvas space
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexStride = 60;
    VertexDeclaration* vertexDeclaration = nullptr;
    JobFence batchFence = kNullJobGroupID;          // batches and transform instructions ready
    GeometryJobFence geometryFence = {0};           // vertices and indices written

    CanvasBatchData() = default;
    CanvasBatchData(const CanvasBatchData&) = delete;
    CanvasBatchData& operator=(const CanvasBatchData&) = delete;
    ~CanvasBatchData() { Clear(); }

    // Waits for the batch fence and puts the geometry fence (the data is then the main thread's).
    void Sync();
    // The next pool entry for a build, its sheet made when the pool is used up.
    SubBatch& TakeSubBatch();
    // Sync, then frees the sheets, both device buffers and both arrays.
    void Clear();
};
