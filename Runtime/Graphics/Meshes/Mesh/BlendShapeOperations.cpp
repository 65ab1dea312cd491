/*
 * Turns the dense per-vertex deltas of a frame into a sparse run at the end of the shared vertex
 * list, spreads such a run back out, and finds channels by linear search.
 * AddBlendShapeFrameVertices fills in the frame record that GetBlendShapeFrameVertices later
 * reads. The record holds a position in the list, so the run must stay where it was appended.
 */
#include "Runtime/Graphics/Meshes/Mesh/BlendShapeOperations.h"

#include "Runtime/Utilities/CRC32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const float kBlendShapeDeltaEpsilon = 1e-5f;

// Compares the length, not the components: (5e-6, 5e-6, 5e-6) is about 8.7e-6 long and does not
// count. A NaN length fails the comparison and does not count either.
bool DeltaCounts(const Vector3f& delta)
{
    const double squared = double(delta.x) * delta.x + double(delta.y) * delta.y + double(delta.z) * delta.z;
    return std::sqrt(float(squared)) > kBlendShapeDeltaEpsilon;
}
}

const char* GetBlendShapeChannelName(const BlendShapeData& data, int channelIndex)
{
    // The sign is tested before the cast, since -1 as size_t would be a huge index.
    if (channelIndex < 0 || size_t(channelIndex) >= data.channels.size())
        return "";
    return data.channels[channelIndex].name.c_str();
}

int GetBlendShapeChannelIndex(const BlendShapeData& data, const char* name)
{
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (std::strcmp(data.channels[i].name.c_str(), name) == 0)
            return int(i);
    return -1;
}

int GetBlendShapeChannelIndexByHash(const BlendShapeData& data, uint32_t nameHash)
{
    // Two names can share a CRC-32; the lower channel then hides the other.
    for (size_t i = 0; i < data.channels.size(); ++i)
        if (data.channels[i].nameHash == nameHash)
            return int(i);
    return -1;
}

void InitBlendShapeChannel(const char* name, int frameIndex, int frameCount, MeshBlendShapeChannel& channel)
{
    channel.name.Assign(name, MemLabelIdentifier_Geometry);
    channel.nameHash = ComputeStringCRC32(name);
    channel.frameIndex = frameIndex;
    channel.frameCount = frameCount;
}

void AddBlendShapeFrameVertices(const Vector3f* deltaVertices, const Vector3f* deltaNormals, const Vector3f* deltaTangents,
                                BlendShapeData& data, MeshBlendShape& frame, uint32_t meshVertexCount)
{
    // Taken before anything is appended: with 1 vertex already stored and 2 moving, the run is
    // firstVertex 1, vertexCount 2.
    frame.firstVertex = uint32_t(data.vertices.size());
    frame.hasNormals = false;
    frame.hasTangents = false;
    data.vertices.reserve(data.vertices.size() + meshVertexCount);
    for (uint32_t i = 0; i < meshVertexCount; ++i)
    {
        const bool normalCounts = deltaNormals != nullptr && DeltaCounts(deltaNormals[i]);
        const bool tangentCounts = deltaTangents != nullptr && DeltaCounts(deltaTangents[i]);
        frame.hasNormals |= normalCounts;
        frame.hasTangents |= tangentCounts;
        // One delta that counts keeps the vertex, and all three are then stored, small ones
        // included.
        if (!DeltaCounts(deltaVertices[i]) && !normalCounts && !tangentCounts)
            continue;
        BlendShapeVertex vertex;
        vertex.vertex = deltaVertices[i];
        vertex.normal = deltaNormals != nullptr ? deltaNormals[i] : Vector3f::zero;
        vertex.tangent = deltaTangents != nullptr ? deltaTangents[i] : Vector3f::zero;
        vertex.index = i;
        data.vertices.push_back(vertex);
    }
    frame.vertexCount = uint32_t(data.vertices.size()) - frame.firstVertex;
}

void GetBlendShapeFrameVertices(Vector3f* deltaVertices, Vector3f* deltaNormals, Vector3f* deltaTangents,
                                const BlendShapeData& data, const MeshBlendShape& frame, uint32_t meshVertexCount)
{
    for (Vector3f* output : {deltaVertices, deltaNormals, deltaTangents})
        if (output != nullptr)
            std::fill(output, output + meshVertexCount, Vector3f::zero);
    // Cuts off a run that reaches past the stored vertices; one that starts beyond them reads
    // nothing.
    const size_t end = std::min<size_t>(size_t(frame.firstVertex) + frame.vertexCount, data.vertices.size());
    for (size_t i = frame.firstVertex; i < end; ++i)
    {
        const BlendShapeVertex& vertex = data.vertices[i];
        if (vertex.index >= meshVertexCount)
            continue;
        deltaVertices[vertex.index] = vertex.vertex;
        if (deltaNormals != nullptr && frame.hasNormals)
            deltaNormals[vertex.index] = vertex.normal;
        if (deltaTangents != nullptr && frame.hasTangents)
            deltaTangents[vertex.index] = vertex.tangent;
    }
}

void ClearBlendShapes(BlendShapeData& data)
{
    // Emptied together because shapes index vertices, channels index shapes and weights go by
    // shape.
    data.vertices.clear();
    data.shapes.clear();
    data.channels.clear();
    data.fullWeights.clear();
}
