#pragma once

// A terrain's height grid: m_Width × m_Height signed 16-bit samples, grid point (x, y) at
// m_Heights[x × m_Height + y], x along world X and y along world Z; sample 32766 stands for the
// full height m_Scale.y, and m_Scale.x, m_Scale.z are the sample spacing.
//
// The grid is covered by a quad tree of patches of 17 × 17 samples: level 0 uses every sample,
// each level up every second sample of the one below, level m_Levels is one patch over the whole
// grid. Per patch it keeps the largest height error of drawing the patch at its level (world units;
// +infinity while a delayed edit waits for ApplyDelayedLODRecompute) and its height range
// (fractions of the full height). It owns the physics kit's height field made from it and walks
// the list of the terrain colliders built over it. Main thread only.

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class Collider;
class TerrainData;
class TerrainRenderer;
struct KitMesh;

class Heightmap
{
public:
    static constexpr float kMaxHeight = 32766.0f;   // the sample of the full height
    static constexpr int kPatchSamples = 17;        // along each side of a patch
    static constexpr int kMaxResolution = 34816;    // SetResolution's input clamp
    static constexpr int kMaxLevels = 11;           // the levels of a 32769-sample grid
    static constexpr int kMaxSamples = 32769;       // the widest grid, 2^kMaxLevels × 16 + 1

    explicit Heightmap(TerrainData* owner = nullptr);
    ~Heightmap();                                   // unlinks the colliders, releases the height field
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    int   GetWidth() const                          { return m_Width; }
    int   GetHeight() const                         { return m_Height; }
    int   GetResolution() const                     { return m_Width; }
    int   GetLevels() const                         { return m_Levels; }
    const Vector3f& GetScale() const                { return m_Scale; }
    float GetThickness() const                      { return m_Thickness; }
    TerrainData* GetOwner() const                   { return m_Owner; }
    // ((m_Width - 1) × scale.x, scale.y, (m_Height - 1) × scale.z).
    Vector3f GetSize() const;
    // scale.y / 32766: a sample's world height per unit.
    float GetHeightFactor() const                   { return m_HeightFactor; }

    // The raw sample at the grid point, each index clamped to the grid; 0 for an empty grid.
    int16_t GetSample(int x, int y) const;
    // GetSample × the height factor.
    float GetHeight(int x, int y) const             { return float(GetSample(x, y)) * m_HeightFactor; }
    // u, v from 0 to 1 across the terrain: the height on the triangle of the cell under the point
    // (each cell split along its diagonal from (x, y) to (x + 1, y + 1)).
    float GetInterpolatedHeight(float u, float v) const;
    // The unit normal at a grid point (a Sobel filter over its clamped neighbourhood).
    Vector3f CalculateNormalSobel(int x, int y) const;
    // The grid-point normals of the cell under the point blended bilinearly, of unit length.
    Vector3f GetInterpolatedNormal(float u, float v) const;
    // Degrees between the interpolated normal and +Y.
    float GetSteepness(float u, float v) const;

    // Reads across the terrain's borders (TerrainPatchGeometry.cpp): a sample past an edge comes
    // from the renderer's neighbour on that side when it has one (neighbouring heightmaps share
    // their border samples), else from the clamped grid; heights in world units.
    float GetHeightRespectingNeighbors(int x, int z, const TerrainRenderer* renderer) const;
    Vector3f CalculateNormalSobelRespectingNeighbors(int x, int z, const TerrainRenderer* renderer) const;
    // The patch's 289 vertices, vertex (i, j) at 17 i + j, stride bytes apart: position (terrain
    // space, 3 floats), normal (3 floats at 12), texture coordinate (2 floats at 24).
    void  FillPatchVertices(int x, int y, int level, const TerrainRenderer* renderer, uint8_t* vertices, int stride) const;

    // Whether the rectangle lies in the grid (non-negative sizes and bases).
    bool  IsRectangleInside(int xBase, int yBase, int width, int height) const;
    // out[j × width + i] = sample (xBase + i, yBase + j) as a fraction of the full height; false,
    // logged and nothing written, unless the rectangle lies in the grid.
    bool  GetHeights(int xBase, int yBase, int width, int height, float* out) const;
    // Writes source[j × width + i] (fractions of the full height, clamped to 0..1) at grid point
    // (xBase + i, yBase + j), updates the physics height field and the colliders, recomputes the
    // touched patches (their errors left at +infinity with delay) and tells the owner's users
    // (kChangedHeightsDelayed with delay, else kChangedHeights). False, logged and nothing changed,
    // unless the rectangle lies in the grid and sourceCount covers it.
    bool  SetHeights(int xBase, int yBase, int width, int height, const float* source, size_t sourceCount, bool delay);

    // Patches.
    static int GetPatchIndex(int x, int y, int level, int levels);
    int   GetPatchIndex(int x, int y, int level) const { return GetPatchIndex(x, y, level, m_Levels); }
    int   GetPatchCount() const                     { return GetPatchIndex(0, 0, m_Levels) + 1; }
    // Whether the patch lies in the quad tree of the grid.
    bool  IsPatch(int x, int y, int level) const;
    // The patch's 17 × 17 heights (world units): out[r × 17 + c] is grid point
    // ((16x + r) × 2^level, (16y + c) × 2^level).
    void  GetPatchHeights(int x, int y, int level, float out[kPatchSamples * kPatchSamples]) const;
    // 0 for a patch outside the tree.
    float GetPrecomputedError(int x, int y, int level) const;
    // Terrain-space bounds of the patch over its height range; half height at least 0.0001.
    AABB  GetPatchBounds(int x, int y, int level) const;
    AABB  GetBounds() const                         { return GetPatchBounds(0, 0, m_Levels); }
    const dynamic_array<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    const dynamic_array<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }

    // A grid of 2^levels × 16 + 1 samples per side for the resolution (clamped to 0..34816; at
    // least one level), all samples 0; then the physics field, the colliders and the users.
    void  SetResolution(int resolution);
    // The width SetResolution gives, without its clamp.
    static int GetAdjustedSize(int resolution);
    // The spacing and full height that give the terrain this size; every patch recomputed.
    void  SetSize(const Vector3f& size);
    void  SetThickness(float thickness);
    // Resolves every patch whose error waits (+infinity), listing their indices (level 0 first).
    void  ApplyDelayedLODRecompute(dynamic_array<int>& patches);

    // Whether the grid carries its patch tree: 2^levels × 16 + 1 samples a side and one error
    // (two heights) per patch. A grid without one (no patch arrays, any size) answers height
    // queries and feeds the physics, but has no levels of detail to draw.
    bool  HasPatches() const;
    // Checks the arrays a load filled against each other: the samples fill the grid, and patch
    // arrays, when there are any, are those of the grid's patch tree. A mismatch is logged and
    // leaves an empty heightmap; false then.
    bool  CheckConsistency();

    // The physics kit's height field, made first when there is none; null without the physics
    // module or memory for its samples.
    KitMesh* GetPhysicsHeightField();
    // Makes the height field again and rebuilds the colliders.
    void  UpdatePhysics();

    // The terrain colliders built over this heightmap, front first; they link themselves.
    List<ListNode<Collider>>& GetColliders()        { return m_Colliders; }
    // Each listed collider builds its shape again (its successor taken before the call).
    void  RebuildColliders();

    static const char* GetTypeString()  { return "Heightmap"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void  UpdateHeightFactor();
    void  RecomputeErrorsInRegion(int xBase, int yBase, int width, int height, bool delay);
    float ComputeMaximumHeightError(int x, int y, int level) const;
    void  RecalculateMinMaxHeight(int x, int y, int level);
    void  CreatePhysicsHeightField();
    void  RecreatePhysicsHeightField();
    void  ReleasePhysicsHeightField();
    void  NotifyUsers(int flags);
    void  Clear();

    TerrainData* m_Owner;
    dynamic_array<int16_t> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    List<ListNode<Collider>> m_Colliders;
    int   m_Width = 0;
    int   m_Height = 0;
    int   m_Levels = 0;
    float m_Thickness = 1.0f;
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    float m_HeightFactor;
    KitMesh* m_HeightField = nullptr;
};

template<class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale");
    if (transfer.IsReading())
        UpdateHeightFactor();
}
