// The mesh of one detail patch and render mode: every instance of the mode's prototypes in the
// patch, jittered inside its cell, standing on the terrain and sized and tinted by a noise over
// the ground. Each cell re-seeds the random sequence, so a patch builds the same mesh whatever
// was built before it.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainHideFlags.h"

#include <algorithm>
#include <cmath>

namespace
{
// Building a patch mesh takes two passes over the same patch. CountPatchGeometry works out how
// many vertices and indices the mode needs and cuts them to the vertex limit, then FillPatchMesh
// sizes its arrays from those totals, writes the instances and uploads them. Both passes choose
// layers with BuildsInMode and thin counts with InstanceCount, so a change to either rule must
// reach both. BuildPatchMesh joins the passes and creates a Mesh only once there is something to
// put in it. The fill draws from the shared m_Random, so the order of its draws is part of the
// result.
const ProfilerInformation gBuildPatchMeshMarker("Terrain.Details.BuildPatchMesh", kProfilerRender);

// One patch mesh keeps its indices 16-bit.
const int kMaxPatchVertices = 65000;

// The 8 × 8 ordered-dither matrix, [x mod 8][y mod 8], that spreads fractional instance counts
// over neighbouring cells.
const int kDither[8][8] = {{1, 49, 13, 61, 4, 52, 16, 64},  {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
                           {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},  {35, 19, 47, 31, 34, 18, 46, 30},
                           {11, 59, 7, 55, 10, 58, 6, 54},  {43, 27, 39, 23, 42, 26, 38, 22}};

const char* const kTooManyVertices = "The combined number of detail object vertices in one single patch is exceeding the limit (65k). "
                                     "Try decreasing detail density or detail resolution per patch.";

// The check for vertices also guards the divisions by vertices per instance in both passes: a
// prototype without geometry would make them divide by zero.
bool BuildsInMode(const DetailPrototype& prototype, int mode)
{
    return prototype.renderMode == mode && !prototype.vertices.empty();
}

// Clamping comes before the cast because a float outside the byte's range has no defined
// conversion. The added half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ColorByte(float value)
{
    return uint8_t(std::trunc(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f));
}
}

// The dither adds between 0.008 and 0.992 before truncation, so a whole product is never changed
// and a fraction rounds up in a matching share of cells. Count 3 at density 0.5 is 1.5: entry 33
// adds 0.508 and gives 2, entry 32 adds 0.492 and gives 1. The mask repeats the matrix in patches
// wider than 8 cells.
int DetailDatabase::InstanceCount(int x, int y, int count, float density)
{
    return int(std::trunc((double(kDither[x & 7][y & 7]) - 0.5) / 64.0 + double(count) * double(density)));
}

// Both outputs are overwritten, not added to. Layer indices are used unchecked, so each must name
// an existing prototype.
void DetailDatabase::CountPatchGeometry(const DetailPatch& patch, int mode, float density, int& vertexCount, int& indexCount) const
{
    const int ps = m_PatchSamples;
    vertexCount = indexCount = 0;
    for (size_t layer = 0; layer < patch.layerIndices.size(); ++layer)
    {
        const DetailPrototype& prototype = m_DetailPrototypes[patch.layerIndices[layer]];
        if (!BuildsInMode(prototype, mode))
            continue;
        const int perInstance = int(prototype.vertices.size());
        // Each layer owns ps * ps bytes, in the order of layerIndices and row by row. With 8
        // samples, cell (2, 3) of the second layer is byte 64 + 2 + 3 * 8 = 90.
        const uint8_t* block = patch.numberOfObjects.data() + layer * size_t(ps * ps);
        int total = 0;
        for (int y = 0; y < ps; ++y)
            for (int x = 0; x < ps; ++x)
                if (block[x + y * ps] > 0)
                    total += std::max(0, InstanceCount(x, y, block[x + y * ps], density));
        // The room left by earlier layers, in whole instances: after 40000 vertices a quad
        // prototype may add 25000 / 4 = 6250. Earlier layers therefore take precedence, and each
        // later layer that does not fit warns again.
        const int budget = (kMaxPatchVertices - vertexCount) / perInstance;
        if (total > budget)
        {
            WarningString(kTooManyVertices);
            total = budget;
        }
        indexCount += total * int(prototype.triangles.size());
        vertexCount += total * perInstance;
    }
}

// Returns null for a patch or mode out of range and for a patch with nothing to draw in this mode,
// so callers must expect it. A mesh that is returned is the caller's to destroy.
Mesh* DetailDatabase::BuildPatchMesh(int x, int y, const Vector3f& terrainSize, int mode, float density)
{
    ProfilerAutoSample sample(&gBuildPatchMeshMarker);
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount || mode < 0 || mode >= kDetailModeCount)
        return nullptr;
    int vertexCount = 0, indexCount = 0;
    CountPatchGeometry(m_Patches[size_t(x + y * m_PatchCount)], mode, density, vertexCount, indexCount);
    if (vertexCount <= 0 || indexCount <= 0)
        return nullptr;
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    mesh->Reset();
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kTerrainHideFlags);
    FillPatchMesh(*mesh, x, y, terrainSize, mode, density, vertexCount, indexCount);
    return mesh;
}

// The two counts must come from CountPatchGeometry for the same patch, mode and density, since
// they size every array here.
void DetailDatabase::FillPatchMesh(Mesh& mesh, int x, int y, const Vector3f& size, int mode, float density, int vertexCount, int indexCount)
{
    const Heightmap& heightmap = m_Owner->GetHeightmap();
    const DetailPatch& patch = m_Patches[size_t(x + y * m_PatchCount)];
    const int pc = m_PatchCount, ps = m_PatchSamples;
    // Positions are worked out as fractions of the terrain's side and scaled to metres later. 4
    // patches of 8 samples make a cell 1/32, which is 2 m on a 64 m terrain.
    const float cellSize = 1.0f / float(pc * ps);
    const bool billboard = mode == kDetailModeBillboard;
    const bool swizzled = GetGraphicsCaps().needsToSwizzleVertexColors;
    const size_t vertexTotal = static_cast<size_t>(vertexCount), indexTotal = static_cast<size_t>(indexCount);
    std::vector<Vector3f> positions(vertexTotal), normals(vertexTotal);
    std::vector<Vector2f> uv0(vertexTotal), uv1(vertexTotal);
    std::vector<ColorRGBA32> colors(vertexTotal);
    std::vector<Vector4f> tangents(billboard ? vertexTotal : 0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    std::vector<uint16_t> indices(indexTotal);
    int v = 0, i = 0;
    float widest = 0.0f, tallest = 0.0f;
    for (size_t layer = 0; layer < patch.layerIndices.size(); ++layer)
    {
        const DetailPrototype& p = m_DetailPrototypes[patch.layerIndices[layer]];
        if (!BuildsInMode(p, mode))
            continue;
        const int vc = int(p.vertices.size()), ic = int(p.triangles.size());
        for (int j = 0; j < ps; ++j)
            for (int k = 0; k < ps; ++k)
            {
                // This is both the offset of the count and part of the seed. It includes the
                // layer's place in the patch, so removing an earlier layer moves the instances of
                // those after it.
                const uint32_t cell = uint32_t(layer) * uint32_t(ps * ps) + uint32_t(j * ps + k);
                const int stored = patch.numberOfObjects[cell];
                if (stored == 0)
                    continue;
                // Patch (1, 0) of a 4 × 4 grid seeds its cell 9 with 4 * 1013 + 9 = 4061. As each
                // cell starts afresh, a change of density adds or drops instances at the end of a
                // cell's sequence and leaves the others in place.
                m_Random.SetSeed((uint32_t(pc) * uint32_t(x) + uint32_t(y)) * 1013u + cell);
                const float bx = float(k) / float(pc * ps) + float(x) / float(pc);
                const float by = float(j) / float(pc * ps) + float(y) / float(pc);
                const int count = InstanceCount(k, j, std::min(stored, (kMaxPatchVertices - v) / vc), density);
                // An instance is written whole or not at all: the loop ends before one would run
                // past either array.
                for (int n = 0; n < count && v + vc <= vertexCount && i + ic <= indexCount; ++n)
                {
                    const float nx = m_Random.GetFloat() * cellSize + bx;
                    const float ny = m_Random.GetFloat() * cellSize + by;
                    const Vector3f base(nx * size.x, heightmap.GetInterpolatedHeight(nx, ny), ny * size.z);
                    // Maps noise of -0.69 to 0 and 0.793 to 1. The same t drives colour and size,
                    // so healthier instances also lean towards the maximum width and height. Only
                    // the colour is clamped if t leaves that range.
                    const float t = (PerlinNoise2D(base.x * p.noiseSpread, base.z * p.noiseSpread) + 0.69f) / 1.483f;
                    const ColorRGBAf tint = p.dryColor * (1.0f - t) + p.healthyColor * t;
                    ColorRGBA32 instanceColor(ColorByte(tint.r), ColorByte(tint.g), ColorByte(tint.b), ColorByte(tint.a));
                    // Only the tint is swapped; the prototype's own colours are multiplied below
                    // in the channel order they already have.
                    if (swizzled)
                        std::swap(instanceColor.r, instanceColor.b);
                    for (int c = 0; c < vc; ++c)
                    {
                        uv1[size_t(v + c)] = Vector2f(nx, ny);
                        uv0[size_t(v + c)] = p.uvs[size_t(c)];
                        const ColorRGBA32& from = p.colors[size_t(c)];
                        // Adding 1 lets the shift stand in for a division by 255: a tint of 255
                        // leaves the prototype's colour unchanged, and 127 turns 200 into 128 *
                        // 200 / 256 = 100.
                        colors[size_t(v + c)] = ColorRGBA32(uint8_t(((instanceColor.r + 1) * from.r) >> 8), uint8_t(((instanceColor.g + 1) * from.g) >> 8),
                                                            uint8_t(((instanceColor.b + 1) * from.b) >> 8), uint8_t(((instanceColor.a + 1) * from.a) >> 8));
                    }
                    if (billboard)
                    {
                        const float halfWidth = (p.minWidth + t * (p.maxWidth - p.minWidth)) * 0.5f;
                        const float height = p.minHeight + t * (p.maxHeight - p.minHeight);
                        widest = std::max(widest, halfWidth);
                        tallest = std::max(tallest, height);
                        // The quad's corners; a prototype of more vertices repeats the last one.
                        const Vector4f corners[4] = {Vector4f(-halfWidth, 0.0f, 0.0f, 0.0f), Vector4f(-halfWidth, height, 0.0f, 0.0f),
                                                     Vector4f(halfWidth, height, 0.0f, 0.0f), Vector4f(halfWidth, 0.0f, 0.0f, 0.0f)};
                        const Vector3f normal = heightmap.GetInterpolatedNormal(nx, ny);
                        for (int c = 0; c < vc; ++c)
                        {
                            positions[size_t(v + c)] = base;
                            tangents[size_t(v + c)] = corners[std::min(c, 3)];
                            normals[size_t(v + c)] = normal;
                        }
                    }
                    else
                    {
                        // A third draw, made only in the mesh modes and after the two for the
                        // position. Reordering the draws would move every instance.
                        const float angle = m_Random.GetFloat() * 6.283185f;
                        // A turn about the vertical axis, built from half the angle as quaternions
                        // require.
                        const Quaternionf turn(0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f));
                        const float width = t * p.maxWidth + (1.0f - t) * p.minWidth;
                        const float height = t * p.maxHeight + (1.0f - t) * p.minHeight;
                        Matrix4x4f placement;
                        placement.SetTRS(base, turn, Vector3f(width, height, width));
                        // A textured prototype has no normals of its own: lit meshes take the terrain's too.
                        const bool ownNormals = mode == kDetailModeLitMesh && p.normals.size() == p.vertices.size();
                        // The upright vector is a filler that is not read when the prototype
                        // brings its own normals; it spares the heightmap lookup.
                        const Vector3f groundNormal = ownNormals ? Vector3f(0.0f, 1.0f, 0.0f) : heightmap.GetInterpolatedNormal(nx, ny);
                        for (int c = 0; c < vc; ++c)
                        {
                            positions[size_t(v + c)] = placement.MultiplyPoint3(p.vertices[size_t(c)]);
                            // Own normals are turned but not scaled, so the instance's size does
                            // not change their length.
                            normals[size_t(v + c)] = ownNormals ? RotateVectorByQuat(turn, p.normals[size_t(c)]) : groundNormal;
                        }
                    }
                    // Prototype triangles count from their own first vertex, so they are shifted
                    // by the vertices already written. The vertex limit keeps the highest index at
                    // 64999, within 16 bits.
                    for (int c = 0; c < ic; ++c)
                        indices[size_t(i + c)] = uint16_t(p.triangles[size_t(c)] + v);
                    v += vc;
                    i += ic;
                }
            }
    }
    uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) |
                        (1u << kShaderChannelTexCoord1);
    if (billboard)
        channels |= 1u << kShaderChannelTangent;
    mesh.Clear(true);
    mesh.ResizeVertices(uint32_t(vertexCount), channels);
    mesh.SetVertices(positions.data(), positions.size());
    mesh.SetNormals(normals.data(), normals.size());
    mesh.SetColors(colors.data(), colors.size());
    mesh.SetUv(0, uv0.data(), uv0.size());
    mesh.SetUv(1, uv1.data(), uv1.size());
    if (billboard)
        mesh.SetTangents(tangents.data(), tangents.size());
    // The indices go into submesh 0, which has to exist first.
    if (mesh.GetSubMeshCount() == 0)
        mesh.SetSubMeshCount(1, false);
    mesh.SetIndicesComplex(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh.SetChannelsDirty(channels, true);
    mesh.RecalculateBounds();
    if (billboard)
    {
        // Every vertex sits at its instance's foot; the shader spreads the quad from there.
        AABB bounds = mesh.GetLocalAABB();
        // Sideways the box grows by the larger of half width and height, which leaves room for a
        // quad however the shader turns or tilts it about its foot.
        const float reach = std::max(widest, tallest);
        // Raising the centre and the extent by half the height each keeps the bottom at the feet:
        // feet at 10 m with quads 2 m tall give a centre of 11 and an extent of 1, from 10 to 12.
        bounds.m_Center.y += tallest * 0.5f;
        bounds.m_Extent += Vector3f(reach, tallest * 0.5f, reach);
        mesh.SetBounds(bounds);
    }
}
