#pragma once

// The job chain that rebuilds one canvas's batches and geometry: split the instructions into
// culled batch instructions in parallel ranges, combine the ranges, sort, build the batches, and
// write every vertex and index into the canvas's device buffers in one geometry job that the
// device runs. The main thread goes on at once; readers wait for the canvas's two fences.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/UI/CanvasBatchData.h"

// The vertex of every canvas buffer: channels 0x9F in one stream.
struct UIVertex
{
    Vector3f position;
    Vector3f normal;
    uint8_t  color[4];
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};
static_assert(sizeof(UIVertex) == 60, "a canvas vertex is 60 bytes");

enum
{
    kUIVertexChannels = 0x9F,
    kUIVertexStride = 60,
    kUIMinInstructionsPerSplitJob = 1024,
};

// The four vertex kernels: the colour read and written as r, g, b, a or as b, g, r, a, the
// source r, g, b linearised or not.
enum UIVertexKernel
{
    kUIVertexGamma = 0,
    kUIVertexLinear = 1,
    kUIVertexBGRA = 2,
    kUIVertexLinearBGRA = 3,
};

// Sizes the canvas's device buffers for the totals (they never shrink) and makes the vertex
// declaration the first time. Main thread.
void PrepareGeometryBuffers(CanvasBatchData& data, uint32_t vertexTotal, uint32_t indexTotal);

// Starts the chain for count instructions; alpha is the canvas's inherited alpha, the totals the
// upper bounds kept by the renderers. The data's fences name the chain. Main thread; the
// instructions must not change until the batch fence has completed.
void ScheduleCanvasJobs(CanvasBatchData& data, int count, const UIInstruction* instructions, float alpha, uint32_t vertexTotal,
                        uint32_t indexTotal, bool screenSpace);

// Writes the instruction's vertices, transformed and coloured, to destination[0 .. vertexCount).
// False (nothing written) when the mesh data does not hold the vertices the instruction names.
bool TransformUIVertices(const TransformInstruction& instruction, UIVertex* destination, UIVertexKernel kernel);

// The number of split ranges for count instructions on the main job queue.
int GetCanvasSplitRangeCount(int count);
