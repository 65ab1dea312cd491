#pragma once

// One mesh built from parts of many: each input names a mesh, one of its sub-meshes, a transform
// and two lightmap scale-offsets. Vertices are appended (transformed on request) with the union
// of the inputs' channels, missing channels filled with defaults and lightmap coordinates made
// from the scale-offsets; skins and bind poses are concatenated; the chosen sub-meshes become one
// sub-mesh or one per input. Indices are 16-bit, so a result of more than 65535 vertices is
// refused with an error. Unusable inputs are left out of every step alike.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <vector>

class Mesh;

struct MeshCombineInstance
{
    Mesh*      mesh = nullptr;
    Mesh*      vertexStreamsMesh = nullptr;    // its channels replace the mesh's (never the skin)
    int        subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    Vector4f   lightmapScaleOffset = Vector4f(1, 1, 0, 0);
    Vector4f   realtimeLightmapScaleOffset = Vector4f(1, 1, 0, 0);
    int        vertexOffset = 0;               // first vertex in the result, with stored offsets
};

enum
{
    kMaxCombinedVertexCount = 65535,
};

typedef std::vector<MeshCombineInstance> MeshCombineInstances;

// A mesh with vertex data, a sub-mesh index in range and no vertex-streams mesh or one of the
// same vertex count.
bool IsCombineInstanceUsable(const MeshCombineInstance& instance);
// The vertices of the usable inputs together.
size_t CountCombinedVertices(const MeshCombineInstances& inputs);

// Checks the inputs (warnings skip one; a destination that is not readable or is an input, or too
// many vertices, is refused with an error and changes nothing), then combines vertices and
// indices and recalculates the bounds. False when refused.
bool CombineMeshes(const MeshCombineInstances& inputs, Mesh& destination, bool mergeSubMeshes, bool useMatrices);
// Replaces the destination's vertices, skin and bind poses with those of the usable inputs and
// names it. False, changing nothing, above 65535 vertices.
bool CombineVertices(const MeshCombineInstances& inputs, const char* name, Mesh& destination, bool useMatrices);
// Replaces the destination's sub-meshes and indices with the usable inputs' triangles (a mirroring
// transform reverses their order); useStoredOffsets takes each input's vertex offset as its base.
// False, changing nothing, when an index would pass 65535.
bool CombineIndices(const MeshCombineInstances& inputs, Mesh& destination, bool mergeSubMeshes, bool useStoredOffsets);

// Drops the vertices no triangle uses and orders the rest by first use; skin and blend shapes
// follow.
void OptimizeReorderVertexBuffer(Mesh& mesh);
