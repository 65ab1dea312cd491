#pragma once

// One renderer's CPU skinning for one frame: a self-contained description (header, then the
// bone matrices 64-byte aligned, then the blend-shape weights, in one block of job memory) and
// the job that deforms the first vertex stream of a mesh by blend-shape deltas and then by the
// bones. The output is mapped device memory (a geometry job), a renderer's own array (cloth) or
// another mesh's vertices (baking). Positions sit at offset 0 of a vertex; source and
// destination share the attribute offsets, only the strides may differ.

#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Jobs/JobFence.h"

#include <cstdint>

class GfxBuffer;
class Matrix4x4f;
struct BlendShapeData;
struct SharedMeshData;

struct SkinMeshJobInfo
{
    GeometryJobData       mapped;           // the scheduler's mapped range, written just before the job runs
    int32_t               bonesPerVertex;   // 1, 2 or 4; any other count skins nothing
    const void*           influences;       // one record per vertex, 4, 16 or 32 bytes
    int32_t               boneCount;
    const uint8_t*        inVertices;       // the source stream
    uint8_t*              outVertices;      // the destination; the mapped range replaces it in a geometry job
    int32_t               inStride;
    int32_t               outStride;
    int32_t               normalOffset;     // bytes inside a vertex
    int32_t               tangentOffset;
    bool                  hasNormals;
    bool                  hasTangents;
    int32_t               vertexCount;
    Matrix4x4f*           matrices;         // boneCount matrices (one, the cloth's world scale, without bones); null for none
    float*                weights;          // weightCount blend-shape weights
    int32_t               weightCount;      // leading channels to apply
    const BlendShapeData* blendShapes;
    JobFence              matrixFence;      // the job filling the matrices; waited for before they are read
    bool                  freeAfterSkinning;
    bool                  onGPU;
    GfxBuffer*            gpuSkinSource;
    SharedMeshData*       meshData;         // one reference keeping the source alive; released by the free
};

// A zeroed description with room for boneCount matrices (one when both counts are 0) and
// weightCount weights, marked to be freed by its job.
SkinMeshJobInfo* AllocateSkinMeshJobInfo(int boneCount, int weightCount);
// waits for the matrix fence, drops the mesh-data reference, frees the block
void FreeSkinMeshJobInfo(SkinMeshJobInfo* info);

// The function geometry jobs and job batches run (userData: the info): the mapped range, when
// set, becomes the output; then the body; then the free when the info asks for it.
void SkinMeshJob(void* userData);
// Waits for the matrices, then: without bones and weights copies the stream (positions scaled by
// the matrix when there is one); else applies the blend shapes and skins by the bones. Nothing
// without an output.
void SkinMeshBody(SkinMeshJobInfo& info);
// Adds the weighted frames of the first weightCount channels to stream (a copy of the source,
// laid out as the info says). Frame vertices addressing a vertex at or past the vertex count
// and frames or channels outside the shape arrays are skipped.
void ApplyBlendShapes(const SkinMeshJobInfo& info, uint8_t* stream);
