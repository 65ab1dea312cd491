#pragma once

#include "Runtime/Graphics/Meshes/Mesh/VertexWeld.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Mesh;

// The meshes of a glTF 2.0 file (a .gltf text, its buffers in data URIs or in files beside it, or
// a .glb) in the engine's axes: x is mirrored (glTF is right-handed), texture v is flipped (glTF's
// rows start at the top) and each triangle's last two corners swap, so that its front face,
// counter-clockwise in glTF, is clockwise as the engine draws it. Each primitive of triangles
// becomes a sub-mesh of the mesh's shared vertices; the primitives of a mesh must share their
// attributes (one accessor for each). Positions are required; normals, tangents, COLOR_0,
// TEXCOORD_0 to TEXCOORD_3, JOINTS_0 and WEIGHTS_0 (with the inverse bind matrices of the first
// skin that names the mesh's node) and morph targets (blend shapes of one frame of weight 100,
// named by the mesh's "targetNames" extra, else "target<n>") are read when present. Images are
// never decoded.
namespace GameBuilder
{
struct GltfBlendShape
{
    std::string           name;
    std::vector<Vector3f> positions;    // deltas, one per vertex
    std::vector<Vector3f> normals;      // empty or one per vertex
    std::vector<Vector3f> tangents;
};

struct GltfMesh
{
    std::string                        name;
    std::vector<Vector3f>              positions;
    std::vector<Vector3f>              normals;
    std::vector<Vector4f>              tangents;
    std::vector<ColorRGBAf>            colors;
    std::vector<Vector2f>              uvs[4];
    std::vector<std::vector<uint32_t>> subMeshes;   // triangle indices, front faces clockwise
    std::vector<BoneInfluence>         influences;
    std::vector<Matrix4x4f>            bindposes;
    std::vector<GltfBlendShape>        blendShapes;
};

// The file's meshes; false with "<shownPath>: <what is wrong>" for a file that does not parse, an
// accessor outside its buffer, an index past the vertices, a primitive that is not of triangles or
// attributes of mismatched counts. folder is where buffer files beside a .gltf are read from
// (empty: none may be named); a buffer outside it is refused.
bool ReadGltfMeshes(const std::string& shownPath, const uint8_t* bytes, size_t size, const std::string& folder, std::vector<GltfMesh>& meshes,
                    std::string& error);

// Gives the mesh the geometry; false with "<shownPath>: <what is wrong>" when the engine refuses it.
bool StoreGltfMesh(const std::string& shownPath, const GltfMesh& source, Mesh& mesh, std::string& error);
}
