/*
 * Turns a readable mesh into welded triangle-list data. The positions are copied out, the indices
 * of each sub-mesh are appended to one list, and a single weld at the end merges positions and
 * fills the remap. The first sub-mesh that can't be used ends the work with a logged error, and
 * the outputs may then hold partial data, so callers must go by the return value.
 */
#include "Runtime/Dynamics/ExtractDataFromMesh.h"

#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexWeld.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <vector>

namespace
{
const char* TopologyName(int topology)
{
    switch (topology)
    {
        case kPrimitiveTriangles:     return "Triangles";
        case kPrimitiveTriangleStrip: return "TriangleStrip";
        case kPrimitiveQuads:         return "Quads";
        case kPrimitiveLines:         return "Lines";
        case kPrimitiveLineStrip:     return "LineStrip";
        case kPrimitivePoints:        return "Points";
        default:                      return "Unknown type";
    }
}

bool Fail(const Mesh& mesh, const TolvaStr& text)
{
    ErrorStringObject((text + " " + DescribeCollisionMesh(mesh)).c_str(), mesh.GetInstanceID());
    return false;
}
}

TolvaStr DescribeCollisionMesh(const Mesh& mesh)
{
    Object* owner = mesh.GetOwner();
    const TolvaStr path = GetSceneHierarchyPathDescription(owner);
    return path + ", Mesh asset path \"\" Mesh name \"" + mesh.GetName() + "\"";
}

bool ExtractDataFromMesh(const Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& triangles, dynamic_array<uint16_t>& remap)
{
    // Both early exits come before the outputs are touched, so the arrays still hold what the
    // caller passed in.
    if (mesh.GetVertexCount() == 0)
        return false;
    if (!mesh.GetIsReadable())
        return Fail(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
    positions.resize_uninitialized(mesh.GetVertexCount());
    mesh.ExtractVertexArray(positions.data());
    triangles.clear();
    std::vector<uint32_t> indices;
    for (size_t subMesh = 0; subMesh < mesh.GetSubMeshCount(); ++subMesh)
    {
        const int topology = mesh.GetSubMeshes()[subMesh].topology;
        // An empty index list is an error only when the sub-mesh claims to have indices. One with
        // an indexCount of 0 gets past this test if GetIndices succeeds, though its topology is
        // still checked below.
        if (!mesh.GetIndices(indices, int(subMesh)) || (indices.empty() && mesh.GetSubMeshes()[subMesh].indexCount > 0))
            return Fail(mesh, Format("Failed getting triangles. Submesh %u has no indices.", unsigned(subMesh)));
        if (topology == kPrimitiveTriangles)
        {
            for (uint32_t index : indices)
                triangles.push_back(uint16_t(index));
        }
        else if (topology == kPrimitiveTriangleStrip)
        {
            const std::vector<uint16_t> strip(indices.begin(), indices.end());
            // Taken before the resize, as it marks where this sub-mesh's triangles begin. With 12
            // indices already stored and a strip of 2 triangles, the array grows to 18 and the
            // strip is written from element 12.
            const size_t first = triangles.size();
            triangles.resize_uninitialized(first + CountStripTriangles(strip.data(), strip.size()) * 3);
            DestripifyRange(strip.data(), strip.size(), triangles.data() + first);
        }
        else
        {
            TolvaStr text = Format("Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use either \"%s\" or \"%s\".",
                                   unsigned(subMesh), TopologyName(topology), "TriangleStrip", "Triangles");
            if (topology == kPrimitiveQuads)
                text += " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            return Fail(mesh, text);
        }
    }
    // Runs once after the loop because the sub-meshes share one vertex array: welding earlier
    // would leave the indices of later sub-meshes pointing at the old numbering.
    WeldVertexArray(positions, triangles, remap);
    return true;
}
