/*
 * Runs CPU skinning for one mesh from a self-contained job description. The caller allocates the
 * description, fills in its counts, streams, matrices and weights, and hands it to SkinMeshJob,
 * which settles the output pointer and passes control to SkinMeshBody. That waits for the
 * matrices, then either copies the stream with an optional transform, or adds blend-shape deltas
 * to a scratch copy and feeds the result to the bone kernels. The source stream is never written,
 * so deltas and skinning start from the undeformed vertices.
 */
#include "Runtime/Graphics/Skinning/SkinningJob.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Meshes/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/ProcessorFeatures.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cstring>

namespace
{
const ProfilerInformation gSkinJobMarker("MeshSkinning.Skin", kProfilerRender);

// Cut-off for both raw channel weights and the per-frame fractions derived from them.
const float kSmallestWeight = 0.0001f;
const size_t kMatrixAlignment = 64;

size_t AlignUp(size_t value, size_t alignment)
{
    // Works for any non-zero alignment, not just powers of two: 130 with 64 gives 193 / 64 = 3, so
    // 192.
    return (value + alignment - 1) / alignment * alignment;
}

// count vertices of min(in, out) stride bytes each
void CopyStream(const uint8_t* in, int inStride, uint8_t* out, int outStride, int count)
{
    // Equal strides allow one block copy. The two ranges must not overlap, because memcpy is used
    // on both paths.
    if (inStride == outStride)
    {
        std::memcpy(out, in, size_t(inStride) * size_t(count));
        return;
    }
    // With strides 32 in and 24 out, the last 8 bytes of each source vertex are dropped; the other
    // way round, the last 8 output bytes keep their old content.
    const size_t bytes = size_t(std::min(inStride, outStride));
    for (int v = 0; v < count; ++v)
        std::memcpy(out + size_t(v) * size_t(outStride), in + size_t(v) * size_t(inStride), bytes);
}

void AddScaled(uint8_t* target, const Vector3f& delta, float weight)
{
    // Going through a local array avoids any alignment or aliasing demand on the byte stream.
    // Three floats are written, so the fourth component of a tangent stays as it was.
    float value[3];
    std::memcpy(value, target, sizeof(value));
    value[0] += weight * delta.x;
    value[1] += weight * delta.y;
    value[2] += weight * delta.z;
    std::memcpy(target, value, sizeof(value));
}

// Adds one frame's deltas, scaled by a fraction of the full shape. Contributions accumulate in the
// stream, so several frames and channels can touch the same vertex.
void ApplyFrame(const SkinMeshJobInfo& info, const BlendShapeData& shapes, int32_t frame, float weight, uint8_t* stream)
{
    weight = std::min(weight, 1.0f);
    // Written as a negated comparison so that a NaN weight is rejected along with tiny and
    // negative ones.
    if (!(weight > kSmallestWeight) || frame < 0 || size_t(frame) >= shapes.shapes.size())
        return;
    const MeshBlendShape& shape = shapes.shapes[size_t(frame)];
    // The sum is widened to 64 bits so that a large first vertex cannot wrap around and pass the
    // test.
    if (uint64_t(shape.firstVertex) + shape.vertexCount > shapes.vertices.size())
        return;
    const bool normals = info.hasNormals && shape.hasNormals;
    // Tangents count only together with normals, the same rule ContentOf uses to choose what gets
    // skinned.
    const bool tangents = info.hasTangents && info.hasNormals && shape.hasNormals && shape.hasTangents;
    const BlendShapeVertex* moved = shapes.vertices.data() + shape.firstVertex;
    for (uint32_t i = 0; i < shape.vertexCount; ++i)
    {
        const BlendShapeVertex& vertex = moved[i];
        if (vertex.index >= uint32_t(info.vertexCount))
            continue;
        // The input stride applies here because the stream is a copy of the source, not of the
        // output.
        uint8_t* target = stream + size_t(vertex.index) * size_t(info.inStride);
        AddScaled(target, vertex.vertex, weight);
        if (normals)
            AddScaled(target + info.normalOffset, vertex.normal, weight);
        if (tangents)
            AddScaled(target + info.tangentOffset, vertex.tangent, weight);
    }
}

SkinningContent ContentOf(const SkinMeshJobInfo& info)
{
    // Tangents without normals fall through to position only; they are then carried over
    // unskinned.
    if (info.hasNormals && info.hasTangents)
        return kSkinPositionNormalTangent;
    return info.hasNormals ? kSkinPositionNormal : kSkinPosition;
}

// Whether the stream is laid out as the kernels read it: position, normal, tangent packed.
bool IsPackedLayout(const SkinMeshJobInfo& info, SkinningContent content)
{
    const int stride = GetSkinningVertexStride(content);
    if (info.inStride != stride || info.outStride != stride)
        return false;
    if (content >= kSkinPositionNormal && info.normalOffset != 12)
        return false;
    return content != kSkinPositionNormalTangent || info.tangentOffset == 24;
}

// Skins source into the output by the bones. A stream not packed for the kernels is gathered
// into a packed copy, skinned there and scattered over a copy of the source in the output.
void SkinByBones(const SkinMeshJobInfo& info, const uint8_t* source)
{
    const SkinningContent content = ContentOf(info);
    SkinMeshInfo kernel;
    kernel.bones = info.matrices;
    kernel.boneCount = info.boneCount;
    kernel.influences = info.influences;
    kernel.vertexCount = info.vertexCount;
    kernel.bonesPerVertex = info.bonesPerVertex;
    kernel.content = content;
    // A matching layout lets the kernels read the source and write the output directly, with no
    // temporary block.
    if (IsPackedLayout(info, content))
    {
        kernel.inVertices = source;
        kernel.outVertices = info.outVertices;
        SkinVertices(kernel, GetProcessorFeatureFlags());
        return;
    }

    const int stride = GetSkinningVertexStride(content);
    const size_t packedBytes = size_t(stride) * size_t(info.vertexCount);
    // the kernels may read 16 bytes at the last attribute
    uint8_t* packed = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemTempJobAlloc, 2 * packedBytes + 16, 16));
    // One block holds the packed input, 16 bytes of padding, then the skinned result.
    uint8_t* skinned = packed + packedBytes + 16;
    const int offsets[3] = {0, info.normalOffset, info.tangentOffset};
    const int sizes[3] = {12, 12, 16};
    // Relies on the content values counting up from 0 for position only. Offsets of absent
    // attributes are never used, since the loops stop at this count.
    const int attributes = int(content) + 1;
    for (int v = 0; v < info.vertexCount; ++v)
    {
        uint8_t* to = packed + size_t(v) * size_t(stride);
        const uint8_t* from = source + size_t(v) * size_t(info.inStride);
        for (int a = 0, at = 0; a < attributes; at += sizes[a], ++a)
            std::memcpy(to + at, from + offsets[a], size_t(sizes[a]));
    }
    std::memset(packed + packedBytes, 0, 16);
    kernel.inVertices = packed;
    kernel.outVertices = skinned;
    if (SkinVertices(kernel, GetProcessorFeatureFlags()))
    {
        // The whole vertex is copied first so that other attributes reach the output; the skinned
        // ones then overwrite their slots. Reversing the order would undo the skinning.
        CopyStream(source, info.inStride, info.outVertices, info.outStride, info.vertexCount);
        for (int v = 0; v < info.vertexCount; ++v)
        {
            const uint8_t* from = skinned + size_t(v) * size_t(stride);
            uint8_t* to = info.outVertices + size_t(v) * size_t(info.outStride);
            for (int a = 0, at = 0; a < attributes; at += sizes[a], ++a)
                std::memcpy(to + offsets[a], from + at, size_t(sizes[a]));
        }
    }
    TOLVA_FREE(kMemTempJobAlloc, packed);
}
}

SkinMeshJobInfo* AllocateSkinMeshJobInfo(int boneCount, int weightCount)
{
    boneCount = std::max(boneCount, 0);
    weightCount = std::max(weightCount, 0);
    // With neither bones nor weights, one matrix is still reserved for the plain copy path's
    // transform.
    const int reservedMatrices = boneCount == 0 && weightCount == 0 ? 1 : boneCount;
    const size_t matricesAt = AlignUp(sizeof(SkinMeshJobInfo), kMatrixAlignment);
    const size_t weightsAt = matricesAt + size_t(reservedMatrices) * sizeof(Matrix4x4f);
    const size_t bytes = weightsAt + size_t(weightCount) * sizeof(float);
    uint8_t* block = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, kMatrixAlignment));
    // Only the header is cleared. Matrices and weights hold indeterminate values until filled, and
    // the count fields stay 0 until the caller sets them.
    std::memset(block, 0, sizeof(SkinMeshJobInfo));
    SkinMeshJobInfo* info = reinterpret_cast<SkinMeshJobInfo*>(block);
    info->matrixFence = kNullJobGroupID;
    info->freeAfterSkinning = true;
    if (reservedMatrices > 0)
        info->matrices = reinterpret_cast<Matrix4x4f*>(block + matricesAt);
    if (weightCount > 0)
        info->weights = reinterpret_cast<float*>(block + weightsAt);
    return info;
}

void FreeSkinMeshJobInfo(SkinMeshJobInfo* info)
{
    if (info == nullptr)
        return;
    // The matrix job may still be writing into this block, so it has to finish before the memory
    // goes away.
    if (!info->matrixFence.IsNull())
        SyncJobFence(info->matrixFence);
    if (info->meshData != nullptr)
        info->meshData->Release();
    TOLVA_FREE(kMemTempJobAlloc, info);
}

void SkinMeshJob(void* userData)
{
    ProfilerAutoSample sample(&gSkinJobMarker);
    SkinMeshJobInfo* info = static_cast<SkinMeshJobInfo*>(userData);
    if (info->mapped.vertexData != nullptr)
        info->outVertices = static_cast<uint8_t*>(info->mapped.vertexData);
    SkinMeshBody(*info);
    // After this the info may be gone, so whoever scheduled the job must not touch it again.
    if (info->freeAfterSkinning)
        FreeSkinMeshJobInfo(info);
}

void SkinMeshBody(SkinMeshJobInfo& info)
{
    if (!info.matrixFence.IsNull())
        SyncJobFence(info.matrixFence);
    if (info.outVertices == nullptr || info.inVertices == nullptr || info.vertexCount <= 0)
        return;
    if (info.weightCount == 0 && info.boneCount == 0)
    {
        CopyStream(info.inVertices, info.inStride, info.outVertices, info.outStride, info.vertexCount);
        // Positions are read from the source again and overwrite the copied ones, leaving the
        // other attributes as copied.
        if (info.matrices != nullptr)
            TransformPoints3x3(*info.matrices, reinterpret_cast<const Vector3f*>(info.inVertices), size_t(info.inStride),
                               reinterpret_cast<Vector3f*>(info.outVertices), size_t(info.outStride), size_t(info.vertexCount));
        return;
    }
    const uint8_t* source = info.inVertices;
    uint8_t* scratch = nullptr;
    if (info.weightCount != 0 && info.blendShapes != nullptr && info.weights != nullptr)
    {
        const size_t bytes = size_t(info.inStride) * size_t(info.vertexCount);
        // Deltas are added in place, so they need a private copy. The 16 zeroed bytes at its end
        // cover kernel reads past the last vertex.
        scratch = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemTempJobAlloc, bytes + 16, 16));
        std::memcpy(scratch, info.inVertices, bytes);
        std::memset(scratch + bytes, 0, 16);
        ApplyBlendShapes(info, scratch);
        source = scratch;
    }
    // Without usable bone data, the blend-shaped stream, or the plain source, is still copied to
    // the output.
    if (info.boneCount > 0 && info.matrices != nullptr && info.influences != nullptr)
        SkinByBones(info, source);
    else
        CopyStream(source, info.inStride, info.outVertices, info.outStride, info.vertexCount);
    if (scratch != nullptr)
        TOLVA_FREE(kMemTempJobAlloc, scratch);
}

void ApplyBlendShapes(const SkinMeshJobInfo& info, uint8_t* stream)
{
    const BlendShapeData& shapes = *info.blendShapes;
    const size_t channels = std::min(size_t(info.weightCount), shapes.channels.size());
    for (size_t c = 0; c < channels; ++c)
    {
        const float weight = info.weights[c];
        if (!(weight > kSmallestWeight))
            continue;
        const MeshBlendShapeChannel& channel = shapes.channels[c];
        const int32_t first = channel.frameIndex;
        const int32_t count = channel.frameCount;
        if (first < 0 || count < 1 || int64_t(first) + count > int64_t(shapes.fullWeights.size()))
            continue;
        const float* full = shapes.fullWeights.data() + first;
        // Below the first frame the shape fades in from the undeformed mesh: weight 25 against a
        // full weight of 50 applies half. A single frame also lands here when overdriven, and
        // ApplyFrame caps it at 1.
        if (weight < full[0] || count == 1)
        {
            ApplyFrame(info, shapes, first, weight / full[0], stream);
            continue;
        }
        if (weight > full[count - 1])
        {
            // past the last frame: the last frame, whole
            ApplyFrame(info, shapes, first + count - 1, 1.0f, stream);
            continue;
        }
        // Finds the pair of frames around the weight. For full weights 25, 50, 100 and weight 80,
        // k ends at 1, t is 30 / 50 = 0.6, and frames 1 and 2 get 0.4 and 0.6.
        int32_t k = 0;
        while (k < count - 2 && weight > full[k + 1])
            ++k;
        const float span = full[k + 1] - full[k];
        // Two frames with the same full weight would divide by zero; the later one is then applied
        // whole.
        const float t = span > 0 ? (weight - full[k]) / span : 1.0f;
        ApplyFrame(info, shapes, first + k, 1.0f - t, stream);
        ApplyFrame(info, shapes, first + k + 1, t, stream);
    }
}
