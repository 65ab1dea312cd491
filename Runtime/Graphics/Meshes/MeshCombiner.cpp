/*
 * Joins parts of several meshes into one destination mesh, and separately compacts a single mesh's
 * vertex buffer. CombineMeshes screens the inputs, then runs CombineVertices, CombineIndices and
 * the bounds update in that order; the middle two can also be called alone. ComputeLayout first
 * settles channels, widths and total sizes, and the Write functions then fill each input's slice
 * of arrays sized from it. The vertex and index steps pass no offsets to each other: they agree on
 * where an input's vertices start because both walk the inputs in the same order and skip those
 * IsCombineInstanceUsable rejects.
 */
#include "Runtime/Graphics/Meshes/MeshCombiner.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
const ProfilerInformation gCombineVerticesMarker("CombineVertices", kProfilerRender);
const ProfilerInformation gCombineIndicesMarker("CombineIndices", kProfilerRender);

const int kTexCoordSets = 4;

void Warn(const TolvaStr& message, int instanceID)
{
    DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, instanceID);
}

bool IsIdentityScaleOffset(const Vector4f& st)
{
    // a NaN differs
    return st.x == 1 && st.y == 1 && st.z == 0 && st.w == 0;
}

int TexCoordDimension(const Mesh& mesh, int set)
{
    return mesh.GetVertexData().GetChannel(kShaderChannelTexCoord0 + set).dimension;
}

// The mesh a channel comes from: the vertex-streams mesh when it has the channel.
const Mesh& ChannelSource(const MeshCombineInstance& input, ShaderChannel channel)
{
    // The choice is made per channel, so positions may come from one mesh and normals from the
    // other. When neither has the channel the input's own mesh is returned, so callers must still
    // test the result before extracting.
    if (input.vertexStreamsMesh != nullptr && input.vertexStreamsMesh->HasChannel(channel))
        return *input.vertexStreamsMesh;
    return *input.mesh;
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing. A
    // NaN length fails the comparison and gives zero too.
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f::zero;
}

// The 3x3 part for directions, scaled back by the first axis's length under a uniform scale.
Matrix3x3f DirectionMatrix(const Matrix4x4f& transform, TransformType type)
{
    Matrix3x3f matrix(transform);
    // Under a uniform scale of 3 the x axis has length 3, so multiplying by 1/3 takes the scale
    // out and unit vectors stay unit without a square root per vertex. Results under a non-uniform
    // scale are normalised by the callers instead.
    if (type == kUniformScaleTransform)
        matrix *= 1.0f / Magnitude(transform.GetAxisX());
    return matrix;
}

struct CombinedLayout
{
    uint32_t channelMask = 1u << kShaderChannelVertex;
    int texCoordDimensions[kTexCoordSets] = {2, 2, 2, 2};
    bool skinned = false;
    size_t bindPoseCount = 0;
    size_t vertexCount = 0;
};

CombinedLayout ComputeLayout(const MeshCombineInstances& inputs)
{
    CombinedLayout layout;
    for (const MeshCombineInstance& input : inputs)
    {
        if (!IsCombineInstanceUsable(input))
            continue;
        const Mesh& mesh = *input.mesh;
        layout.vertexCount += mesh.GetVertexCount();
        uint32_t mask = mesh.GetAvailableChannels();
        int dimensions[kTexCoordSets];
        // The width is read from the mesh that will supply the set, so that it matches what
        // WriteTexCoords extracts later.
        for (int set = 0; set < kTexCoordSets; ++set)
            dimensions[set] = TexCoordDimension(ChannelSource(input, ShaderChannel(kShaderChannelTexCoord0 + set)), set);
        if (input.vertexStreamsMesh != nullptr)
            mask |= input.vertexStreamsMesh->GetAvailableChannels();
        const uint32_t set0 = 1u << kShaderChannelTexCoord0;
        const Vector4f* scaleOffsets[2] = {&input.lightmapScaleOffset, &input.realtimeLightmapScaleOffset};
        for (int lightmap = 0; lightmap < 2; ++lightmap)
        {
            const uint32_t bit = 1u << (kShaderChannelTexCoord1 + lightmap);
            // An input with set 0 but without set 1 or 2 gets the missing set made from set 0 when
            // its scale-offset would change the values. With an identity scale-offset it does not
            // ask for the channel, though another input may still bring it in.
            if ((mask & set0) != 0 && (mask & bit) == 0 && !IsIdentityScaleOffset(*scaleOffsets[lightmap]))
            {
                mask |= bit;
                dimensions[1 + lightmap] = dimensions[0];
            }
        }
        for (int set = 0; set < kTexCoordSets; ++set)
            layout.texCoordDimensions[set] = std::max(layout.texCoordDimensions[set], dimensions[set]);
        layout.channelMask |= mask;
        // One input with both weights and bind poses makes the whole result skinned. Bind poses
        // are counted with or without weights, because CombineVertices copies them from each
        // usable input and advances by the same sizes.
        if (!mesh.GetSkin().empty() && !mesh.GetBindposes().empty())
            layout.skinned = true;
        layout.bindPoseCount += mesh.GetBindposes().size();
    }
    // WriteTexCoords may fill a set from a lower one, so a set must be at least as wide as the one
    // before it. Widths {3, 2, 4, 2} become {3, 3, 4, 4}.
    for (int set = 1; set < kTexCoordSets; ++set)
        layout.texCoordDimensions[set] = std::max(layout.texCoordDimensions[set], layout.texCoordDimensions[set - 1]);
    return layout;
}

void WritePositions(const MeshCombineInstance& input, bool useMatrices, Vector3f* out)
{
    const Mesh& source = ChannelSource(input, kShaderChannelVertex);
    source.ExtractVertexArray(out);
    if (useMatrices)
        TransformPoints3x4(input.transform, out, out, source.GetVertexCount());
}

void WriteNormals(const MeshCombineInstance& input, bool useMatrices, uint32_t count, Vector3f* out)
{
    const Mesh& source = ChannelSource(input, kShaderChannelNormal);
    if (!source.HasChannel(kShaderChannelNormal))
    {
        std::fill(out, out + count, Vector3f(0, 1, 0));
        return;
    }
    source.ExtractNormalArray(out);
    if (!useMatrices)
        return;
    const TransformType type = ComputeTransformType(input.transform, 1e-5f);
    Matrix3x3f matrix = DirectionMatrix(input.transform, type);
    // Under an uneven scale, a normal multiplied by the plain matrix would no longer be
    // perpendicular to its surface, so the inverse transpose replaces it. That changes lengths,
    // hence the normalising in the loop.
    if (type == kNonUniformScaleTransform)
    {
        matrix = Matrix3x3f(input.transform);
        matrix.InvertTranspose();
    }
    for (uint32_t v = 0; v < count; ++v)
    {
        out[v] = matrix.MultiplyVector3(out[v]);
        if (type == kNonUniformScaleTransform)
            out[v] = NormalizedOrZero(out[v]);
    }
}

void WriteTangents(const MeshCombineInstance& input, bool useMatrices, uint32_t count, Vector4f* out)
{
    const Mesh& source = ChannelSource(input, kShaderChannelTangent);
    if (!source.HasChannel(kShaderChannelTangent))
    {
        std::fill(out, out + count, Vector4f(1, 0, 0, 1));
        return;
    }
    source.ExtractTangentArray(out);
    if (!useMatrices)
        return;
    const TransformType type = ComputeTransformType(input.transform, 1e-5f);
    // Tangents lie in the surface, so they follow the plain matrix where normals need the inverse
    // transpose. Only x, y and z are transformed; w is carried over.
    const Matrix3x3f matrix = DirectionMatrix(input.transform, type);
    for (uint32_t v = 0; v < count; ++v)
    {
        Vector3f direction = matrix.MultiplyVector3(Vector3f(out[v].x, out[v].y, out[v].z));
        if (type == kNonUniformScaleTransform)
            direction = NormalizedOrZero(direction);
        out[v] = Vector4f(direction.x, direction.y, direction.z, out[v].w);
    }
}

// Set `set` of the input into out (count vertices of dimension floats each).
void WriteTexCoords(const MeshCombineInstance& input, int set, int dimension, uint32_t count, float* out)
{
    const Mesh& source = ChannelSource(input, ShaderChannel(kShaderChannelTexCoord0 + set));
    int sourceSet = 0;
    // Searches downwards for the nearest set the source has: asked for set 2 when only sets 0 and
    // 1 exist, it takes set 1. If none is found sourceSet stays 0, and a dimension of 0 then
    // leaves the output all zero.
    for (int candidate = set; candidate >= 0; --candidate)
    {
        if (source.HasChannel(ShaderChannel(kShaderChannelTexCoord0 + candidate)))
        {
            sourceSet = candidate;
            break;
        }
    }
    // Zeroed first because a narrower source covers only part of each vertex: (7, 8) in a
    // three-float set becomes (7, 8, 0).
    std::fill(out, out + static_cast<size_t>(count) * dimension, 0.0f);
    const int sourceDimension = TexCoordDimension(source, sourceSet);
    if (sourceDimension == 0)
        return;
    std::vector<float> values(static_cast<size_t>(count) * sourceDimension);
    source.ExtractUvArray(sourceSet, values.data(), sourceDimension);
    const int copied = std::min(sourceDimension, dimension);
    for (uint32_t v = 0; v < count; ++v)
        std::copy_n(values.begin() + static_cast<size_t>(v) * sourceDimension, copied, out + static_cast<size_t>(v) * dimension);
    // The scale-offset applies to sets 1 and 2 whether the input has the set itself or borrows a
    // lower one. With scale 0.5 and offset 0.25 a coordinate of 1 becomes 1 * 0.5 + 0.25 = 0.75.
    const Vector4f* st = set == 1 ? &input.lightmapScaleOffset : set == 2 ? &input.realtimeLightmapScaleOffset : nullptr;
    if (st == nullptr || dimension != 2 || IsIdentityScaleOffset(*st))
        return;
    for (uint32_t v = 0; v < count; ++v)
    {
        out[v * 2] = out[v * 2] * st->x + st->z;
        out[v * 2 + 1] = out[v * 2 + 1] * st->y + st->w;
    }
}

void WriteColors(const MeshCombineInstance& input, uint32_t count, ColorRGBA32* out)
{
    const Mesh& source = ChannelSource(input, kShaderChannelColor);
    if (source.HasChannel(kShaderChannelColor))
        source.ExtractColorArray(out);
    else
        std::fill(out, out + count, ColorRGBA32(255, 255, 255, 255));
}

// The input's triangles in 32-bit, offset by base and reversed under a mirroring transform.
void AppendInputTriangles(const MeshCombineInstance& input, uint32_t base, std::vector<uint32_t>& out)
{
    std::vector<uint32_t> triangles;
    input.mesh->GetTriangles(triangles, input.subMeshIndex);
    const Matrix4x4f& m = input.transform;
    // Determinant of the upper 3x3 part, expanded along the third column, so translation plays no
    // part. A scale of (-1, 1, 1) gives -1, while the two mirrors of (-1, -1, 1) cancel to 1.
    const float determinant = (m.Get(1, 0) * m.Get(2, 1) - m.Get(2, 0) * m.Get(1, 1)) * m.Get(0, 2) +
                              (m.Get(2, 0) * m.Get(0, 1) - m.Get(0, 0) * m.Get(2, 1)) * m.Get(1, 2) +
                              (m.Get(0, 0) * m.Get(1, 1) - m.Get(1, 0) * m.Get(0, 1)) * m.Get(2, 2);
    // A mirror turns front faces to the back. Reversing the whole list flips each triangle's
    // winding and also the order of the triangles: {0, 1, 2, 0, 2, 3} becomes {3, 2, 0, 2, 1, 0}.
    if (determinant < 0)
        std::reverse(triangles.begin(), triangles.end());
    for (uint32_t index : triangles)
        out.push_back(base + index);
}
}

// The counting and writing steps all ask this one question; a step with a different test would
// shift the vertices or indices of the inputs after it. The negative index is ruled out before the
// cast to size_t, where it would turn into a huge number. Readability is not tested here but in
// CombineMeshes.
bool IsCombineInstanceUsable(const MeshCombineInstance& instance)
{
    const Mesh* mesh = instance.mesh;
    if (mesh == nullptr || !mesh->HasVertexData() || instance.subMeshIndex < 0 ||
        static_cast<size_t>(instance.subMeshIndex) >= mesh->GetSubMeshCount())
        return false;
    return instance.vertexStreamsMesh == nullptr || instance.vertexStreamsMesh->GetVertexCount() == mesh->GetVertexCount();
}

size_t CountCombinedVertices(const MeshCombineInstances& inputs)
{
    size_t total = 0;
    for (const MeshCombineInstance& input : inputs)
        if (IsCombineInstanceUsable(input))
            total += input.mesh->GetVertexCount();
    return total;
}

bool CombineMeshes(const MeshCombineInstances& inputs, Mesh& destination, bool mergeSubMeshes, bool useMatrices)
{
    if (!destination.GetIsReadable())
    {
        ErrorStringObject(Format("Cannot combine into mesh that does not allow access: %s", destination.GetName()).c_str(), destination.GetInstanceID());
        return false;
    }
    // Accepted inputs are only collected in this loop, so an error at a later input returns before
    // the destination is touched.
    MeshCombineInstances joined;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const MeshCombineInstance& input = inputs[i];
        const Mesh* mesh = input.mesh;
        if (mesh == nullptr)
        {
            Warn(Format("Combine mesh instance %zu is null.", i), 0);
            continue;
        }
        if (mesh == &destination)
        {
            ErrorStringObject(Format("Cannot combine into a mesh that is also in the CombineInstances input: %s", destination.GetName()).c_str(),
                              destination.GetInstanceID());
            return false;
        }
        if (input.subMeshIndex < 0 || static_cast<size_t>(input.subMeshIndex) >= mesh->GetSubMeshCount())
        {
            Warn(Format("Submesh index %d is invalid for mesh %s.", input.subMeshIndex, mesh->GetName()), mesh->GetInstanceID());
            continue;
        }
        if (!mesh->GetIsReadable())
        {
            Warn(Format("Cannot combine mesh that does not allow access: %s", mesh->GetName()), mesh->GetInstanceID());
            continue;
        }
        if (mesh->GetVertexCount() == 0)
            continue;
        // What can still fail here is missing vertex data or a vertex-streams mesh with a
        // different vertex count.
        if (IsCombineInstanceUsable(input))
            joined.push_back(input);
        else
            Warn(Format("Cannot combine mesh: %s", mesh->GetName()), mesh->GetInstanceID());
    }
    // The name is copied because CombineVertices clears the destination before naming it, and must
    // not depend on a pointer into the mesh being cleared. The temporary string lives until the
    // call returns.
    if (!CombineVertices(joined, std::string(destination.GetName()).c_str(), destination, useMatrices))
        return false;
    // Offsets are counted afresh over the same list the vertices were appended from. Without
    // merging, sub-mesh i belongs to the i-th accepted input, which is not inputs[i] once
    // something was skipped.
    CombineIndices(joined, destination, mergeSubMeshes, false);
    destination.RecalculateBounds();
    return true;
}

bool CombineVertices(const MeshCombineInstances& inputs, const char* name, Mesh& destination, bool useMatrices)
{
    ProfilerAutoSample sample(&gCombineVerticesMarker, destination.GetInstanceID());
    const CombinedLayout layout = ComputeLayout(inputs);
    if (layout.vertexCount > kMaxCombinedVertexCount)
    {
        ErrorStringObject(Format("Cannot combine %zu vertices into %s: a mesh holds at most %d vertices.", layout.vertexCount, name,
                                 int(kMaxCombinedVertexCount)).c_str(),
                          destination.GetInstanceID());
        return false;
    }
    const uint32_t total = static_cast<uint32_t>(layout.vertexCount);
    const uint32_t mask = layout.channelMask;

    // From here on an empty array stands for an absent channel: only those in the mask are sized,
    // and the writes and setters below test empty().
    std::vector<Vector3f> positions(total), normals;
    std::vector<Vector4f> tangents;
    std::vector<ColorRGBA32> colors;
    std::vector<float> texCoords[kTexCoordSets];
    if (mask & (1u << kShaderChannelNormal))
        normals.resize(total);
    if (mask & (1u << kShaderChannelTangent))
        tangents.resize(total);
    if (mask & (1u << kShaderChannelColor))
        colors.resize(total);
    for (int set = 0; set < kTexCoordSets; ++set)
        if (mask & (1u << (kShaderChannelTexCoord0 + set)))
            texCoords[set].resize(static_cast<size_t>(total) * layout.texCoordDimensions[set]);
    std::vector<BoneInfluence> skin;
    std::vector<Matrix4x4f> bindposes;
    std::vector<uint32_t> boneHashes;
    if (layout.skinned)
    {
        // These defaults remain for vertices of inputs without weights, and for bones whose hashes
        // are not copied.
        skin.resize(total, BoneInfluence());
        bindposes.resize(layout.bindPoseCount, Matrix4x4f::identity);
        boneHashes.resize(layout.bindPoseCount, 0);
    }

    uint32_t offset = 0;
    size_t bindPoseOffset = 0;
    uint32_t rootBoneHash = 0;
    bool first = true;
    for (const MeshCombineInstance& input : inputs)
    {
        if (!IsCombineInstanceUsable(input))
            continue;
        const Mesh& mesh = *input.mesh;
        const uint32_t count = mesh.GetVertexCount();
        // The first usable input decides the root bone, whether or not it has a skin itself.
        if (first)
            rootBoneHash = mesh.GetRootBonePathHash();
        first = false;
        WritePositions(input, useMatrices, positions.data() + offset);
        if (!normals.empty())
            WriteNormals(input, useMatrices, count, normals.data() + offset);
        if (!tangents.empty())
            WriteTangents(input, useMatrices, count, tangents.data() + offset);
        for (int set = 0; set < kTexCoordSets; ++set)
            if (!texCoords[set].empty())
                WriteTexCoords(input, set, layout.texCoordDimensions[set], count,
                               texCoords[set].data() + static_cast<size_t>(offset) * layout.texCoordDimensions[set]);
        if (!colors.empty())
            WriteColors(input, count, colors.data() + offset);
        if (layout.skinned)
        {
            const dynamic_array<BoneInfluence>& sourceSkin = mesh.GetSkin();
            for (uint32_t v = 0; v < count && !sourceSkin.empty(); ++v)
            {
                // Bone indices point into one concatenated bind pose array, so they rise by the
                // number of poses already placed: bone 2 of an input behind two poses becomes 4.
                // The influence is a copy, so the source skin is unchanged.
                BoneInfluence influence = sourceSkin[v];
                for (int32_t& bone : influence.boneIndex)
                    bone += static_cast<int32_t>(bindPoseOffset);
                skin[offset + v] = influence;
            }
            const dynamic_array<Matrix4x4f, 16>& poses = mesh.GetBindposes();
            std::copy(poses.begin(), poses.end(), bindposes.begin() + bindPoseOffset);
            const dynamic_array<uint32_t>& hashes = mesh.GetBonePathHashes();
            // Hashes are taken only when there is one per pose. Otherwise their places stay 0, and
            // later inputs' hashes still line up with their poses.
            if (hashes.size() == poses.size())
                std::copy(hashes.begin(), hashes.end(), boneHashes.begin() + bindPoseOffset);
            bindPoseOffset += poses.size();
        }
        offset += count;
    }

    destination.Clear(true);
    ChannelFormatDimension formats[kShaderChannelCount];
    // The texture coordinate widths come from the layout, so that the vertex storage matches the
    // arrays handed to SetUv below.
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    for (int set = 0; set < kTexCoordSets; ++set)
        formats[kShaderChannelTexCoord0 + set] = ChannelFormatDimension{kChannelFormatFloat, uint8_t(layout.texCoordDimensions[set])};
    destination.ResizeVertices(total, mask, mask, formats);
    destination.SetName(name);
    // The gathered colours are in plain RGBA order, so the flag is cleared before SetColors, and
    // the conversion runs last, once the colours are in place.
    destination.SetVertexColorsSwizzled(false);
    destination.SetVertices(positions.data(), total);
    if (!normals.empty())
        destination.SetNormals(normals.data(), total);
    if (!tangents.empty())
        destination.SetTangents(tangents.data(), total);
    for (int set = 0; set < kTexCoordSets; ++set)
        if (!texCoords[set].empty())
            destination.SetUv(set, texCoords[set].data(), layout.texCoordDimensions[set], total);
    if (!colors.empty())
        destination.SetColors(colors.data(), total);
    if (layout.skinned)
    {
        destination.SetBoneWeights(skin.data(), total);
        destination.SetBindposes(bindposes.data(), bindposes.size());
        destination.SetBonePathHashes(boneHashes.data(), boneHashes.size());
        destination.SetRootBonePathHash(rootBoneHash);
    }
    destination.SwizzleVertexColorsIfNeeded();
    return true;
}

bool CombineIndices(const MeshCombineInstances& inputs, Mesh& destination, bool mergeSubMeshes, bool useStoredOffsets)
{
    ProfilerAutoSample sample(&gCombineIndicesMarker, destination.GetInstanceID());
    // The same usable inputs are counted and written; every index is checked against 16 bits.
    std::vector<std::vector<uint32_t>> perInput(inputs.size());
    uint32_t running = 0;
    // Unusable inputs keep an empty list, so perInput[i] matches inputs[i]. Every list is built
    // and checked before the destination is changed, which lets a refusal leave it as it was.
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const MeshCombineInstance& input = inputs[i];
        if (!IsCombineInstanceUsable(input))
            continue;
        const uint32_t base = useStoredOffsets ? static_cast<uint32_t>(input.vertexOffset) : running;
        running += input.mesh->GetVertexCount();
        AppendInputTriangles(input, base, perInput[i]);
        for (uint32_t index : perInput[i])
        {
            // The sign is tested as well as the index, because a negative offset can wrap back
            // into range: -1 as unsigned plus index 1 gives 0.
            if (index > kMaxCombinedVertexCount || (useStoredOffsets && input.vertexOffset < 0))
            {
                ErrorStringObject(Format("Cannot combine the indices of %s: vertex %u is beyond the %d vertices a mesh holds.",
                                         input.mesh->GetName(), index, int(kMaxCombinedVertexCount)).c_str(),
                                  destination.GetInstanceID());
                return false;
            }
        }
    }
    if (mergeSubMeshes)
    {
        std::vector<uint16_t> all;
        // Narrowing to 16 bits loses nothing here, since the loop above refused larger indices.
        for (const std::vector<uint32_t>& triangles : perInput)
            all.insert(all.end(), triangles.begin(), triangles.end());
        destination.SetSubMeshCount(1, true);
        destination.SetIndicesComplex(all.data(), all.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        return true;
    }
    // Unusable inputs also get a sub-mesh, left without indices, so that sub-mesh numbers equal
    // input positions.
    destination.SetSubMeshCount(inputs.size(), true);
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        if (!IsCombineInstanceUsable(inputs[i]))
            continue;
        const std::vector<uint16_t> triangles(perInput[i].begin(), perInput[i].end());
        destination.SetIndicesComplex(triangles.data(), triangles.size(), static_cast<int>(i), kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
    return true;
}

void OptimizeReorderVertexBuffer(Mesh& mesh)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    std::vector<BoneInfluence> skin(mesh.GetSkin().begin(), mesh.GetSkin().end());
    std::vector<int32_t> oldToNew(vertexCount, -1);
    std::vector<uint32_t> newToOld;
    newToOld.reserve(vertexCount);
    // New numbers are handed out across all sub-meshes as indices are met, so a vertex shared by
    // two sub-meshes keeps one number. For {2, 0, 1} newToOld becomes {2, 0, 1} and the rewritten
    // indices {0, 1, 2}. An index beyond the vertex count is left as it is.
    for (size_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        std::vector<uint32_t> triangles;
        mesh.GetTriangles(triangles, static_cast<int>(subMesh));
        for (uint32_t& index : triangles)
        {
            if (index >= vertexCount)
                continue;
            if (oldToNew[index] < 0)
            {
                oldToNew[index] = static_cast<int32_t>(newToOld.size());
                newToOld.push_back(index);
            }
            index = static_cast<uint32_t>(oldToNew[index]);
        }
        // the same vertices as before: the sub-mesh's bounds stay
        mesh.SetIndicesComplex(triangles.data(), triangles.size(), static_cast<int>(subMesh), kPrimitiveTriangles,
                               Mesh::kDontRecalculateSubMeshBounds);
    }
    const uint32_t newCount = static_cast<uint32_t>(newToOld.size());
    // Only now may the vertices move: newToOld is complete once the last sub-mesh has been read.
    RemapVertexDataChannels(newToOld.data(), newCount, mesh.GetWritableSharedData().vertexData);
    if (!skin.empty())
    {
        SharedMeshData& shared = mesh.GetWritableSharedData();
        shared.skin.resize_uninitialized(newCount);
        // Reads from the copy made at the start, because writing the skin in place would overwrite
        // entries still to be read.
        for (uint32_t v = 0; v < newCount; ++v)
            shared.skin[v] = skin[newToOld[v]];
    }

    BlendShapeData& shapes = mesh.GetWriteBlendShapeDataInternal();
    // A dropped vertex has -1 in oldToNew, which as unsigned is the same 0xFFFFFFFF given to
    // out-of-range indices, so one marker covers both.
    for (BlendShapeVertex& vertex : shapes.vertices)
        vertex.index = vertex.index < vertexCount ? static_cast<uint32_t>(oldToNew[vertex.index]) : 0xFFFFFFFFu;
    for (size_t s = 0; s < shapes.shapes.size(); ++s)
    {
        MeshBlendShape& shape = shapes.shapes[s];
        BlendShapeVertex* begin = shapes.vertices.begin() + shape.firstVertex;
        BlendShapeVertex* end = begin + shape.vertexCount;
        // The marker is the largest unsigned value, so sorting gathers the dropped entries at the
        // end of the shape's range, where one erase removes them. The pointers are taken anew for
        // each shape because the erase moves what follows.
        std::stable_sort(begin, end, [](const BlendShapeVertex& a, const BlendShapeVertex& b) { return a.index < b.index; });
        const uint32_t removed = static_cast<uint32_t>(std::count_if(begin, end, [](const BlendShapeVertex& v) { return v.index == 0xFFFFFFFFu; }));
        if (removed == 0)
            continue;
        shapes.vertices.erase(end - removed, end);
        const uint32_t first = shape.firstVertex;
        shape.vertexCount -= removed;
        // Ranges that start later slide down with the erased entries. A shape starting at 2 moves
        // to 1 when the shape at 0 loses one vertex.
        for (MeshBlendShape& other : shapes.shapes)
            if (other.firstVertex > first)
                other.firstVertex -= removed;
    }
    // The vertex data and skin were changed directly, not through the mesh's setters, so the mesh
    // has to be told.
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), true);
}
