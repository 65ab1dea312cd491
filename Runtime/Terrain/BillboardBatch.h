#pragma once

// The billboard meshes of terrain trees: four vertices per tree, all at the tree's pivot, that the
// billboard shader turns towards the camera from their offsets, with the tree's picture in the
// imposter texture. A far leaf of the billboard tree keeps one such mesh with its quads sorted
// back to front for the side the camera views it from; the loose billboards of a frame share one.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cstdint>
#include <vector>

class Mesh;
struct TreeSpace;

// One corner of a tree's quad: the pivot, the lit tint (red, green, blue, alpha), the picture's
// horizontal texture coordinate with the signed half size, and the corner's offset from the pivot
// along the camera's right and up.
struct BillboardVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
};
static_assert(sizeof(BillboardVertex) == 32, "billboard vertices are 32 bytes");

// The side of the box the eye views it from, 0..8: column 0..2 by x (below the box, over it,
// beyond it), row 0, 3, 6 by z (beyond the box, over it, below it). 4: the eye is above the box.
int GetRegionIndex3x3(const MinMaxAABB& box, const Vector3f& eye);

// Per view region, the horizontal direction towards the camera's side; (0, 0, 0) for region 4.
extern const Vector3f kBillboardSortDirections[9];

// Writes four vertices per listed tree, in list order, with each prototype's picture rectangle in
// the imposter texture (one per prototype); colours are converted to linear space when asked.
// Trees whose instance, prototype or picture no longer exists are passed over. Returns the bounds
// of the quads.
MinMaxAABB WriteBillboardVertices(const std::vector<int>& list, const std::vector<TreeInstance>& instances,
                                  const std::vector<TreeDatabase::Prototype>& prototypes, const std::vector<Rectf>& pictures,
                                  const TreeSpace& space, bool linear, std::vector<BillboardVertex>& out);

// Six indices per quad, two triangles; for a region other than 4 the quads are ordered by the
// trees' normalised positions along the region's direction, farthest from the camera's side first.
void WriteBillboardIndices(const std::vector<int>& list, const std::vector<TreeInstance>& instances, int region,
                           std::vector<uint32_t>& out);

// Writes the listed trees' quads into the mesh (position, colour, texture coordinates 0 and 1) in
// the active colour space, with the quads in list order as sub-mesh 0 when asked for indices.
void BuildBillboardMesh(Mesh& mesh, const std::vector<int>& list, const std::vector<TreeInstance>& instances,
                        const std::vector<TreeDatabase::Prototype>& prototypes, const std::vector<Rectf>& pictures,
                        const TreeSpace& space, bool withIndices);

// Sets the leaf batch's triangles sorted back to front for the view region.
void SortBillboardMesh(Mesh& mesh, const std::vector<int>& list, const std::vector<TreeInstance>& instances, int region);
