/*
 * Turns lists of tree indices into mesh data, four vertices and six indices per list entry. Quad i
 * sits at vertices 4i to 4i + 3, where i is the place in the list and not the tree's index; both
 * writers keep to this, even for trees that are gone. A mesh is built once from a list, and later
 * sorts replace only its triangles, so they need the same list in the same order.
 */
#include "Runtime/Terrain/BillboardBatch.h"

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Terrain/BillboardTree.h"

#include <algorithm>
#include <utility>

// Numbered like the result of GetRegionIndex3x3, so the two must change together. The diagonals
// are longer than 1, which does not matter because keys are compared only within one region.
const Vector3f kBillboardSortDirections[9] = {
    Vector3f(-1.0f, 0.0f, 1.0f),  Vector3f(0.0f, 0.0f, 1.0f),  Vector3f(1.0f, 0.0f, 1.0f),
    Vector3f(-1.0f, 0.0f, 0.0f),  Vector3f(0.0f, 0.0f, 0.0f),  Vector3f(1.0f, 0.0f, 0.0f),
    Vector3f(-1.0f, 0.0f, -1.0f), Vector3f(0.0f, 0.0f, -1.0f), Vector3f(1.0f, 0.0f, -1.0f),
};

namespace
{
uint8_t ToByte(float value)
{
    // The clamp comes first because a float outside the byte's range has no defined conversion;
    // adding 0.5 rounds to nearest.
    return uint8_t(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f);
}

ColorRGBA32 BillboardColor(const TreeInstance& tree, bool linear)
{
    const uint8_t color[4] = {tree.color.r, tree.color.g, tree.color.b, tree.color.a};
    const uint8_t light[4] = {tree.lightmapColor.r, tree.lightmapColor.g, tree.lightmapColor.b, tree.lightmapColor.a};
    uint8_t out[4];
    for (int i = 0; i < 4; ++i)
    {
        float value = (color[i] / 255.0f) * (light[i] / 255.0f);
        // The product is formed from the gamma values and converted afterwards, while alpha stays
        // a plain product. Green 100 under light 128 gives 0.197, stored as 50, or as 8 once
        // converted to 0.032.
        if (linear && i < 3)
            value = GammaToLinearSpace(value);
        out[i] = ToByte(value);
    }
    return ColorRGBA32(out[0], out[1], out[2], out[3]);
}
}

int GetRegionIndex3x3(const MinMaxAABB& box, const Vector3f& eye)
{
    // The eye's height plays no part. For a box from 0 to 10 in x and z, an eye at x 11, z 5 gives
    // 2 + 3 = 5; at x 10 it would still be in column 1.
    const int column = eye.x > box.GetMax().x ? 2 : eye.x > box.GetMin().x ? 1 : 0;
    const int row = eye.z > box.GetMax().z ? 0 : eye.z > box.GetMin().z ? 3 : 6;
    return column + row;
}

MinMaxAABB WriteBillboardVertices(const std::vector<int>& list, const std::vector<TreeInstance>& instances,
                                  const std::vector<TreeDatabase::Prototype>& prototypes, const std::vector<Rectf>& pictures,
                                  const TreeSpace& space, bool linear, std::vector<BillboardVertex>& out)
{
    out.clear();
    out.reserve(list.size() * 4);
    MinMaxAABB bounds;
    for (int index : list)
    {
        const bool exists = index >= 0 && size_t(index) < instances.size();
        const int type = exists ? instances[size_t(index)].index : -1;
        if (type < 0 || size_t(type) >= prototypes.size() || size_t(type) >= pictures.size())
        {
            // Keeps quad i at vertex 4i; a collapsed quad at the terrain's corner draws nothing.
            out.insert(out.end(), 4, BillboardVertex{space.position, ColorRGBA32(0, 0, 0, 0), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)});
            // The bounds are not extended here, so a list without a drawable tree returns the
            // empty box it started with.
            continue;
        }
        const TreeInstance& tree = instances[size_t(index)];
        const TreeDatabase::Prototype& prototype = prototypes[size_t(tree.index)];
        const Rectf& picture = pictures[size_t(tree.index)];
        const float ws = prototype.scale.x * tree.widthScale;
        const float hs = prototype.scale.y * tree.heightScale;
        const float larger = std::max(prototype.treeHeight, prototype.treeWidth);
        // The picture is a square with the larger side, so a wide tree is padded below and above.
        // A tree 2 high and 6 wide, all above its pivot, gets a pad of 2: at scale 1 its quad runs
        // from -2 to 4.
        const float pad = (larger - prototype.treeHeight) * 0.5f;
        const float halfWidth = prototype.treeWidth * ws * 0.5f;
        const float halfSize = larger * ws * 0.5f;
        const float bottom = -(prototype.treeHeight - prototype.treeVisibleHeight + pad) * hs;
        const float top = (prototype.treeVisibleHeight + pad) * hs;

        const Vector3f pivot = space.position + Scale(tree.position, space.size);
        const ColorRGBA32 color = BillboardColor(tree, linear);
        const float left = picture.x;
        const float right = picture.x + picture.width;
        // Bottom left, bottom right, top left, top right: the index pattern in
        // WriteBillboardIndices depends on this order.
        out.push_back(BillboardVertex{pivot, color, Vector2f(left, -halfSize), Vector2f(-halfWidth, bottom)});
        out.push_back(BillboardVertex{pivot, color, Vector2f(right, -halfSize), Vector2f(halfWidth, bottom)});
        out.push_back(BillboardVertex{pivot, color, Vector2f(left, halfSize), Vector2f(-halfWidth, top)});
        out.push_back(BillboardVertex{pivot, color, Vector2f(right, halfSize), Vector2f(halfWidth, top)});

        const float halfHeight = prototype.treeHeight * hs * 0.5f;
        // The box spans the tree without the padding, with the half width along both x and z
        // because the quad turns. Pivot y 20, height 4 with 3 visible and scale 1 give a centre at
        // 21 and a span of 19 to 23.
        const Vector3f center(pivot.x, pivot.y + (prototype.treeVisibleHeight - prototype.treeHeight * 0.5f) * hs, pivot.z);
        const Vector3f extent(halfWidth, halfHeight, halfWidth);
        bounds.Encapsulate(center - extent);
        bounds.Encapsulate(center + extent);
    }
    return bounds;
}

void WriteBillboardIndices(const std::vector<int>& list, const std::vector<TreeInstance>& instances, int region,
                           std::vector<uint32_t>& out)
{
    std::vector<std::pair<float, uint32_t>> order;
    order.reserve(list.size());
    // Also keeps an unknown region from indexing the direction table; its keys are then all 0, as
    // for region 4.
    const bool sorted = region >= 0 && region < 9 && region != 4;
    for (size_t quad = 0; quad < list.size(); ++quad)
    {
        const int index = list[quad];
        const bool exists = index >= 0 && size_t(index) < instances.size();
        const float key = sorted && exists ? Dot(instances[size_t(index)].position, kBillboardSortDirections[region]) : 0.0f;
        order.emplace_back(key, uint32_t(quad));
    }
    // For region 5, x positions 0.9, 0.1 and 0.5 give the quads 1, 2, 0. Only the keys are
    // compared and the sort is stable, so ties keep list order.
    if (sorted)
        std::stable_sort(order.begin(), order.end(),
                         [](const std::pair<float, uint32_t>& a, const std::pair<float, uint32_t>& b) { return a.first < b.first; });
    out.clear();
    out.reserve(order.size() * 6);
    for (const std::pair<float, uint32_t>& entry : order)
    {
        const uint32_t first = entry.second * 4;
        // The triangles share the edge between corners 1 and 2 and wind the same way; quad 2 gives
        // 8, 9, 10, 10, 9, 11.
        const uint32_t corners[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
        out.insert(out.end(), corners, corners + 6);
    }
}

namespace
{
void SetTriangles(Mesh& mesh, const std::vector<uint32_t>& indices)
{
    if (mesh.GetSubMeshCount() == 0)
        mesh.SetSubMeshCount(1, false);
    // Bounds taken from the positions would be too small, since a quad's four corners all lie at
    // its pivot; BuildBillboardMesh sets the real ones afterwards.
    mesh.SetIndicesComplex(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kDontRecalculateSubMeshBounds);
}
}

void BuildBillboardMesh(Mesh& mesh, const std::vector<int>& list, const std::vector<TreeInstance>& instances,
                        const std::vector<TreeDatabase::Prototype>& prototypes, const std::vector<Rectf>& pictures,
                        const TreeSpace& space, bool withIndices)
{
    std::vector<BillboardVertex> vertices;
    MinMaxAABB bounds = WriteBillboardVertices(list, instances, prototypes, pictures, space, GetActiveColorSpace() == 1, vertices);
    // If no quad was added, the minimum still lies above the maximum, and the mesh gets a box of
    // zero size at the terrain's position instead.
    if (!(bounds.GetMin().x <= bounds.GetMax().x))
        bounds = MinMaxAABB(space.position, space.position);
    const size_t count = vertices.size();
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uv0(count), uv1(count);
    for (size_t i = 0; i < count; ++i)
    {
        positions[i] = vertices[i].position;
        colors[i] = vertices[i].color;
        uv0[i] = vertices[i].uv0;
        uv1[i] = vertices[i].uv1;
    }
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    mesh.ResizeVertices(uint32_t(count), channels);
    mesh.SetVertices(positions.data(), count);
    mesh.SetColors(colors.data(), count);
    mesh.SetUv(0, uv0.data(), count);
    mesh.SetUv(1, uv1.data(), count);
    if (withIndices)
    {
        std::vector<uint32_t> indices;
        WriteBillboardIndices(list, instances, 4, indices);
        SetTriangles(mesh, indices);
    }
    const AABB box(bounds);
    mesh.SetBounds(box);
    mesh.SetBounds(0, box);
    mesh.SetChannelsDirty(channels, withIndices);
}

// A different list would pair the sort keys with the wrong quads, and a longer one would index
// past the last vertex.
void SortBillboardMesh(Mesh& mesh, const std::vector<int>& list, const std::vector<TreeInstance>& instances, int region)
{
    std::vector<uint32_t> indices;
    WriteBillboardIndices(list, instances, region, indices);
    SetTriangles(mesh, indices);
}
