/*
 * Keeps a terrain's heights as 16-bit samples together with what is derived from them: an error
 * and a height range for each patch of each level, the physics kit's height field, and the
 * colliders built on it. A change of samples, resolution or size brings these back in step and
 * then notifies the owner. A delayed height change marks the touched patches' errors as infinite,
 * and ApplyDelayedLODRecompute later finds them by that mark. The height field is made on demand,
 * and later changes update it only if it exists. Samples are stored with y running fastest, which
 * matches the kit's rows along x.
 */
#include "Runtime/Terrain/Heightmap.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Neighbouring patches share their border samples, so 17 samples a side span 16 quads.
constexpr int kPatchQuads = Heightmap::kPatchSamples - 1;
constexpr int kPatchHeightCount = Heightmap::kPatchSamples * Heightmap::kPatchSamples;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

// The levels of a grid for the resolution: ceil(log2(resolution / 17)), at least 1.
int LevelsForResolution(int resolution)
{
    // The integer quotient keeps a valid grid size unchanged: 513 / 17 is 30, the first power of
    // two not below it is 32, and 5 levels give 32 × 16 + 1 = 513 again. For 33 the quotient is 1
    // and the levels 0, raised to 1, which gives 33.
    const int quotient = resolution / Heightmap::kPatchSamples;
    int levels = 0;
    while ((1 << levels) < quotient)
        ++levels;
    return std::max(levels, 1);
}

// A grid coordinate truncated toward zero, as the interpolations take it; NaN and values no grid
// reaches are held to a range an int keeps (reads clamp them to the grid anyway).
int Truncate(float value)
{
    return value > 1e9f ? 1000000000 : value < -1e9f ? -1000000000 : value == value ? int(value) : 0;
}

// Level 0 has 2^levels patches a side, plus one closing sample: 3 levels give 8 × 16 + 1 = 129.
// The level count must be in range beforehand, as the shift is undefined for a negative one.
int GridSizeForLevels(int levels)
{
    return (1 << levels) * kPatchQuads + 1;
}

// The physics kit's samples of a grid block: sample (row, column) at [row × columns + column].
KitHeightFieldDesc Describe(int rows, int columns, const int16_t* samples, float thickness)
{
    // The description only points at the samples, so they have to stay allocated until the kit
    // call that takes it has returned.
    KitHeightFieldDesc desc;
    desc.rows = rows;
    desc.columns = columns;
    desc.samples = samples;
    desc.tessellationFlag = true;
    desc.thickness = -thickness;
    desc.convexEdgeThreshold = 4.0f;
    return desc;
}
}

Heightmap::Heightmap(TerrainData* owner)
    : m_Owner(owner), m_Heights(kMemTerrain), m_PrecomputedError(kMemTerrain), m_MinMaxPatchHeights(kMemTerrain)
{
    UpdateHeightFactor();
}

Heightmap::~Heightmap()
{
    // Unlinking the first collider shortens the list, so the loop ends with no collider left
    // linked to a destroyed heightmap.
    while (!m_Colliders.empty())
        m_Colliders.begin()->RemoveFromList();
    ReleasePhysicsHeightField();
}

void Heightmap::UpdateHeightFactor()
{
    // Scales a sample to a height: kMaxHeight times the factor gives m_Scale.y. It has to be
    // recomputed whenever m_Scale.y changes, as SetSize does.
    m_HeightFactor = float(double(m_Scale.y) / double(kMaxHeight));
}

Vector3f Heightmap::GetSize() const
{
    // The scale's x and z are the spacing between samples, so they are multiplied by the quads,
    // one fewer than the samples; its y is already the full height.
    return Vector3f(float(m_Width - 1) * m_Scale.x, m_Scale.y, float(m_Height - 1) * m_Scale.z);
}

// Coordinates off the grid read the nearest border sample, so filters and patch reads may step
// past the edge; an empty map reads 0. On a 33 × 33 grid, sample (2, 5) is at 2 × 33 + 5 = 71.
int16_t Heightmap::GetSample(int x, int y) const
{
    if (m_Heights.empty())
        return 0;
    x = Clamp(x, 0, m_Width - 1);
    y = Clamp(y, 0, m_Height - 1);
    return m_Heights[size_t(x) * size_t(m_Height) + size_t(y)];
}

// u and v run from 0 to 1 across the grid. Each quad is treated as two flat triangles that meet
// along the diagonal from (ix, iy) to (ix + 1, iy + 1), so the result is not a bilinear blend of
// four corners.
float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const float fx = float(m_Width - 1) * u;
    const float fy = float(m_Height - 1) * v;
    const int ix = Truncate(fx), iy = Truncate(fy);
    const float tx = fx - float(ix), ty = fy - float(iy);
    const float h00 = GetHeight(ix, iy), h11 = GetHeight(ix + 1, iy + 1);
    // The triangle on the x side of the diagonal. With h00 = 0, h10 = 4, h11 = 6 and (tx, ty) =
    // (0.5, 0.25) the height is 0 + 4 × 0.5 + 2 × 0.25 = 2.5.
    if (tx > ty)
    {
        const float h10 = GetHeight(ix + 1, iy);
        return h00 + (h10 - h00) * tx + (h11 - h10) * ty;
    }
    const float h01 = GetHeight(ix, iy + 1);
    return h00 + (h01 - h00) * ty + (h11 - h01) * tx;
}

Vector3f Heightmap::CalculateNormalSobel(int x, int y) const
{
    // The filter's terms paired by their difference across the point, exact where heights agree.
    const float gx = ((GetHeight(x + 1, y - 1) - GetHeight(x - 1, y - 1)) + 2.0f * (GetHeight(x + 1, y) - GetHeight(x - 1, y)) +
                      (GetHeight(x + 1, y + 1) - GetHeight(x - 1, y + 1))) / m_Scale.x;
    const float gz = ((GetHeight(x - 1, y + 1) - GetHeight(x - 1, y - 1)) + 2.0f * (GetHeight(x, y + 1) - GetHeight(x, y - 1)) +
                      (GetHeight(x + 1, y + 1) - GetHeight(x + 1, y - 1))) / m_Scale.z;
    // The 8 is the sum of the weights 1 + 2 + 1 times the two spacings between the compared
    // samples. Ground that rises by one spacing per sample along x gives gx = 2 + 4 + 2 = 8, so
    // the normal is (-8, 8, 0) before scaling, a slope of 45 degrees.
    const Vector3f normal(-gx, 8.0f, -gz);
    return normal / std::sqrt(gx * gx + 64.0f + gz * gz);
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const float fx = float(m_Width - 1) * u;
    const float fy = float(m_Height - 1) * v;
    const int ix = Truncate(fx), iy = Truncate(fy);
    // At u = 1 the index is the last sample and tx is 0, so the column past the edge gets no
    // weight.
    const float tx = fx - float(ix), ty = fy - float(iy);
    const Vector3f low = CalculateNormalSobel(ix, iy) * (1.0f - tx) + CalculateNormalSobel(ix + 1, iy) * tx;
    const Vector3f high = CalculateNormalSobel(ix, iy + 1) * (1.0f - tx) + CalculateNormalSobel(ix + 1, iy + 1) * tx;
    const Vector3f blend = low * (1.0f - ty) + high * ty;
    // A blend of unit vectors that differ is shorter than 1, so it is scaled back; a zero blend is
    // returned as it is rather than divided by zero.
    const float length = std::sqrt(blend.x * blend.x + blend.y * blend.y + blend.z * blend.z);
    return length > 0.0f ? blend / length : blend;
}

float Heightmap::GetSteepness(float u, float v) const
{
    return std::acos(GetInterpolatedNormal(u, v).y) * (180.0f / 3.1415927f);
}

bool Heightmap::IsRectangleInside(int xBase, int yBase, int width, int height) const
{
    // Compares the size with the room left instead of adding it to the base, so a huge width
    // cannot overflow the sum. An empty rectangle passes, even one that starts at m_Width.
    return xBase >= 0 && yBase >= 0 && width >= 0 && height >= 0 && width <= m_Width - xBase && height <= m_Height - yBase;
}

bool Heightmap::GetHeights(int xBase, int yBase, int width, int height, float* out) const
{
    if (!IsRectangleInside(xBase, yBase, width, height))
    {
        ErrorString(Format("Heights of (%d, %d) size (%d, %d) lie outside the %d x %d heightmap", xBase, yBase, width, height, m_Width,
                           m_Height).c_str());
        return false;
    }
    const float toFraction = 1.0f / kMaxHeight;
    // The output runs along x first while the store runs along y first, so the copy transposes:
    // with width 4, the sample at i = 1, j = 2 goes to out[9]. The caller provides room for width
    // × height values.
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            out[size_t(j) * size_t(width) + size_t(i)] = float(m_Heights[size_t(xBase + i) * size_t(m_Height) + size_t(yBase + j)]) * toFraction;
    return true;
}

// Takes fractions of the full height in the layout GetHeights writes. A rejected call changes
// nothing and notifies nobody. With delay the patch errors stay infinite until
// ApplyDelayedLODRecompute is called.
bool Heightmap::SetHeights(int xBase, int yBase, int width, int height, const float* source, size_t sourceCount, bool delay)
{
    if (!IsRectangleInside(xBase, yBase, width, height) || sourceCount < size_t(width) * size_t(height))
    {
        ErrorString(Format("Heights of (%d, %d) size (%d, %d) from %zu values do not fit the %d x %d heightmap", xBase, yBase, width, height,
                           sourceCount, m_Width, m_Height).c_str());
        return false;
    }
    // The physics kit's block: rows along x, columns along y. Without memory for it the physics
    // update is skipped; the heights and patches are still written.
    const size_t blockCount = size_t(width) * size_t(height);
    int16_t* block = blockCount > 0 ? static_cast<int16_t*>(TOLVA_MALLOC_NULL(kMemTempAlloc, blockCount * sizeof(int16_t))) : nullptr;
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
        {
            const float value = source[size_t(j) * size_t(width) + size_t(i)];
            // Rounded to the nearest step and clamped before the cast, since converting a float
            // that int16_t cannot hold is undefined. An input of 1.5 is stored as kMaxHeight and
            // -0.2 as 0.
            const float rounded = std::floor(value * kMaxHeight + 0.5f);
            // NaN becomes 0 with the low clamp.
            const int16_t sample = !(rounded > 0.0f) ? int16_t(0) : rounded > kMaxHeight ? int16_t(kMaxHeight) : int16_t(rounded);
            m_Heights[size_t(xBase + i) * size_t(m_Height) + size_t(yBase + j)] = sample;
            if (block != nullptr)
                block[size_t(i) * size_t(height) + size_t(j)] = sample;
        }
    if (block != nullptr)
    {
        IPhysics* physics = GetIPhysics();
        // Without a field there is nothing to patch: the first GetPhysicsHeightField builds one
        // from m_Heights, which already holds the new samples.
        if (m_HeightField != nullptr && physics != nullptr)
        {
            const KitHeightFieldDesc desc = Describe(width, height, block, m_Thickness);
            // The kit's columns run along y, hence yBase as the first offset and xBase as the
            // second.
            physics->ModifyHeightField(m_HeightField, yBase, xBase, &desc, false);
            RebuildColliders();
        }
        TOLVA_FREE(kMemTempAlloc, block);
    }
    RecomputeErrorsInRegion(xBase, yBase, width, height, delay);
    NotifyUsers(delay ? TerrainData::kChangedHeightsDelayed : TerrainData::kChangedHeights);
    return true;
}

// The levels lie one after another, finest first, each row by row. With 2 levels, level 0 takes
// indices 0 to 15, level 1 takes 16 to 19 and level 2 takes 20, so patch (1, 0) of level 1 is 17.
int Heightmap::GetPatchIndex(int x, int y, int level, int levels)
{
    int index = 0;
    for (int i = 0; i < level; ++i)
    {
        const int side = 1 << (levels - i);
        index += side * side;
    }
    return index + y * (1 << (levels - level)) + x;
}

bool Heightmap::IsPatch(int x, int y, int level) const
{
    // Checked before the shift below, which needs a count that is not negative. The size test at
    // the end also turns down patches of a map whose patch arrays are empty.
    if (level < 0 || level > m_Levels)
        return false;
    const int side = 1 << (m_Levels - level);
    return x >= 0 && y >= 0 && x < side && y < side && size_t(GetPatchIndex(x, y, level)) < m_PrecomputedError.size();
}

void Heightmap::GetPatchHeights(int x, int y, int level, float out[kPatchSamples * kPatchSamples]) const
{
    // Rows step along x and columns along y, over each 2^level-th sample. Patch (1, 0) of level 1
    // reads x from 32 to 64 in steps of 2, and 64 is also the first x of patch (2, 0).
    const int step = 1 << level;
    for (int r = 0; r < kPatchSamples; ++r)
        for (int c = 0; c < kPatchSamples; ++c)
            out[r * kPatchSamples + c] = GetHeight((kPatchQuads * x + r) * step, (kPatchQuads * y + c) * step);
}

// Infinity means that the patch still waits for its delayed recompute; a patch that does not exist
// reports 0.
float Heightmap::GetPrecomputedError(int x, int y, int level) const
{
    return IsPatch(x, y, level) ? m_PrecomputedError[size_t(GetPatchIndex(x, y, level))] : 0.0f;
}

AABB Heightmap::GetPatchBounds(int x, int y, int level) const
{
    const float span = float(kPatchQuads * (1 << level));
    float lowest = 0.0f, highest = 0.0f;
    // The stored range is in fractions of the full height and is scaled below. A patch that does
    // not exist keeps the range 0 to 0, a flat box at the bottom.
    if (IsPatch(x, y, level))
    {
        const size_t index = size_t(GetPatchIndex(x, y, level));
        lowest = m_MinMaxPatchHeights[2 * index];
        highest = m_MinMaxPatchHeights[2 * index + 1];
    }
    const Vector3f min(span * float(x) * m_Scale.x, lowest * m_Scale.y, span * float(y) * m_Scale.z);
    const Vector3f max(span * float(x + 1) * m_Scale.x, highest * m_Scale.y, span * float(y + 1) * m_Scale.z);
    Vector3f extent = (max - min) * 0.5f;
    // A level patch would give a box without thickness, so its half height is kept at 0.0001 or
    // more.
    extent.y = std::max(extent.y, 0.0001f);
    return AABB((min + max) * 0.5f, extent);
}

void Heightmap::RecomputeErrorsInRegion(int xBase, int yBase, int width, int height, bool delay)
{
    for (int level = 0; level <= m_Levels; ++level)
    {
        // The patches whose closed sample range [16 s x, 16 s x + 17 s] meets the rectangle's.
        const int s = 1 << level;
        const int span = kPatchQuads * s;
        const int last = (1 << (m_Levels - level)) - 1;
        // Rounds up to the first patch that still reaches the base. At level 0 with base 33, past
        // is 33 - 17 = 16 and the result 1; a width of 1 ends at (33 + 1) / 16 = 2, so patches 1
        // and 2 are redone.
        const auto first = [&](int base) {
            const int past = base - kPatchSamples * s;
            return past <= 0 ? 0 : (past + span - 1) / span;
        };
        const int xFirst = first(xBase), yFirst = first(yBase);
        const int xLast = std::min(last, (xBase + width) / span), yLast = std::min(last, (yBase + height) / span);
        for (int y = yFirst; y <= yLast; ++y)
            for (int x = xFirst; x <= xLast; ++x)
            {
                if (!IsPatch(x, y, level))
                    continue;
                // Only the error is put off by delay. It reads all the fine samples under the
                // patch, while the height range needs just 17 × 17 at any level and is kept
                // current.
                m_PrecomputedError[size_t(GetPatchIndex(x, y, level))] = delay ? kInfinity : ComputeMaximumHeightError(x, y, level);
                RecalculateMinMaxHeight(x, y, level);
            }
    }
}

// The largest height difference between the full grid and this patch's coarser samples blended
// bilinearly over it. Level 0 uses the full grid's samples, so its error is 0 without a search.
float Heightmap::ComputeMaximumHeightError(int x, int y, int level) const
{
    if (level == 0)
        return 0.0f;
    float patch[kPatchHeightCount];
    GetPatchHeights(x, y, level, patch);
    const int s = 1 << level;
    const int n = kPatchQuads * s + 1;
    const float step = 1.0f / float(kPatchSamples * s);
    float largest = 0.0f;
    for (int l = 0; l < n; ++l)
    {
        // Comes to l / s: at level 1, sample 5 lies at 2.5, halfway between the patch's rows 2 and
        // 3. The last sample lies on row 16, where r1 is held so that the read stays inside the
        // patch.
        const float fx = (float(l) * step) * float(kPatchSamples);
        const int r = int(fx);
        const int r1 = std::min(r + 1, kPatchQuads);
        const float tr = fx - float(r);
        for (int k = 0; k < n; ++k)
        {
            const float fy = (float(k) * step) * float(kPatchSamples);
            const int c = int(fy);
            const int c1 = std::min(c + 1, kPatchQuads);
            const float tc = fy - float(c);
            // Blends as a + (b - a) t, exact where the samples agree: a flat patch has no error.
            const float low = patch[r * kPatchSamples + c] + (patch[r1 * kPatchSamples + c] - patch[r * kPatchSamples + c]) * tr;
            const float high = patch[r * kPatchSamples + c1] + (patch[r1 * kPatchSamples + c1] - patch[r * kPatchSamples + c1]) * tr;
            const float coarse = low + (high - low) * tc;
            const float fine = GetHeight(kPatchQuads * s * x + l, kPatchQuads * s * y + k);
            largest = std::max(largest, std::fabs(coarse - fine));
        }
    }
    return largest;
}

void Heightmap::RecalculateMinMaxHeight(int x, int y, int level)
{
    float patch[kPatchHeightCount];
    GetPatchHeights(x, y, level, patch);
    float lowest = kInfinity, highest = -kInfinity;
    for (float height : patch)
    {
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
    }
    const size_t index = size_t(GetPatchIndex(x, y, level));
    // Stored as fractions of the full height, which GetPatchBounds multiplies by the scale again.
    m_MinMaxPatchHeights[2 * index] = lowest / m_Scale.y;
    m_MinMaxPatchHeights[2 * index + 1] = highest / m_Scale.y;
}

int Heightmap::GetAdjustedSize(int resolution)
{
    return GridSizeForLevels(LevelsForResolution(resolution));
}

// Starts over with a flat map: old heights are not resampled, and zero errors and ranges are
// already right for it. The sample spacing stays as it was, so the terrain's world size follows
// the new grid until SetSize is called.
void Heightmap::SetResolution(int resolution)
{
    const int levels = LevelsForResolution(Clamp(resolution, 0, kMaxResolution));
    m_Levels = levels;
    m_Width = m_Height = GridSizeForLevels(levels);
    // Emptied first so that the resize fills the whole array with zeros and not just the part it
    // adds.
    m_Heights.clear();
    m_Heights.resize_initialized(size_t(m_Width) * size_t(m_Height), int16_t(0));
    const size_t patches = size_t(GetPatchCount());
    m_PrecomputedError.clear();
    m_PrecomputedError.resize_initialized(patches, 0.0f);
    m_MinMaxPatchHeights.clear();
    m_MinMaxPatchHeights.resize_initialized(2 * patches, 0.0f);
    RecreatePhysicsHeightField();
    RebuildColliders();
    NotifyUsers(TerrainData::kChangedHeights);
}

// Keeps the samples and changes their spacing: 513 samples over 1024 units are 2 units apart. The
// grid needs at least two samples a side. The patch errors are measured in scaled heights, so all
// of them are computed again.
void Heightmap::SetSize(const Vector3f& size)
{
    m_Scale = Vector3f(size.x / float(m_Width - 1), size.y, size.z / float(m_Height - 1));
    UpdateHeightFactor();
    RecomputeErrorsInRegion(0, 0, m_Width, m_Height, false);
    // The field is replaced before the colliders are rebuilt, since replacing it releases the old
    // one.
    RecreatePhysicsHeightField();
    RebuildColliders();
    NotifyUsers(TerrainData::kChangedHeights);
}

void Heightmap::SetThickness(float thickness)
{
    if (thickness == m_Thickness)
        return;
    m_Thickness = thickness;
    RecreatePhysicsHeightField();
    RebuildColliders();
    NotifyUsers(TerrainData::kChangedHeights);
}

void Heightmap::ApplyDelayedLODRecompute(dynamic_array<int>& patches)
{
    patches.clear();
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                const int index = GetPatchIndex(x, y, level);
                // A computed error is finite, so infinity marks just the patches left by a delayed
                // change, and replacing it means the next call skips them.
                if (size_t(index) >= m_PrecomputedError.size() || m_PrecomputedError[size_t(index)] != kInfinity)
                    continue;
                m_PrecomputedError[size_t(index)] = ComputeMaximumHeightError(x, y, level);
                RecalculateMinMaxHeight(x, y, level);
                patches.push_back(index);
            }
    }
}

bool Heightmap::HasPatches() const
{
    // The level range is tested ahead of GridSizeForLevels, which shifts by the level count.
    return !m_Heights.empty() && m_Levels >= 0 && m_Levels <= kMaxLevels && m_Width == GridSizeForLevels(m_Levels) && m_Height == m_Width &&
           m_PrecomputedError.size() == size_t(GetPatchCount()) && m_MinMaxPatchHeights.size() == 2 * size_t(GetPatchCount());
}

bool Heightmap::CheckConsistency()
{
    const char* fault = nullptr;
    // The range comes first, since a negative size cast to size_t would make the product below
    // meaningless. A map whose patch arrays are both empty passes, while one with arrays of the
    // wrong length is emptied.
    if (m_Width < 0 || m_Height < 0 || m_Width > kMaxSamples || m_Height > kMaxSamples)
        fault = "its size lies outside 0 to 32769 samples";
    else if (m_Heights.size() != size_t(m_Width) * size_t(m_Height))
        fault = "its sample count does not match its size";
    else if (m_Levels < 0 || m_Levels > kMaxLevels)
        fault = "its level count lies outside 0 to 11";
    else if (m_PrecomputedError.empty() && m_MinMaxPatchHeights.empty())
        return true;
    else if (!HasPatches())
        fault = "its patch arrays do not match its size and levels";
    if (fault == nullptr)
        return true;
    ErrorStringObject(Format("The heightmap of %d x %d samples and %d levels is damaged: %s; it is left empty", m_Width, m_Height, m_Levels,
                             fault).c_str(),
                      m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
    Clear();
    return false;
}

// Releases the height field too, but neither rebuilds the colliders nor notifies the owner.
void Heightmap::Clear()
{
    m_Heights.clear();
    m_PrecomputedError.clear();
    m_MinMaxPatchHeights.clear();
    m_Width = m_Height = m_Levels = 0;
    ReleasePhysicsHeightField();
}

// Can still return null: without a physics module, for an empty grid, or when memory for the
// samples runs out.
KitMesh* Heightmap::GetPhysicsHeightField()
{
    if (m_HeightField == nullptr)
        CreatePhysicsHeightField();
    return m_HeightField;
}

// Makes a field even where none existed, unlike RecreatePhysicsHeightField.
void Heightmap::UpdatePhysics()
{
    CreatePhysicsHeightField();
    RebuildColliders();
}

void Heightmap::CreatePhysicsHeightField()
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    // The old field goes first, so a failure after this point leaves none. Without a physics
    // module the method has returned before touching it.
    ReleasePhysicsHeightField();
    // Counted in 64 bits because the largest grid overflows an int: 32769 × 32769 × 2 is
    // 2147614722 bytes.
    const long long bytes = (long long)m_Width * (long long)m_Height * (long long)sizeof(int16_t);
    if (bytes <= 0)
        return;
    int16_t* samples = static_cast<int16_t*>(TOLVA_MALLOC_NULL(kMemTempAlloc, size_t(bytes)));
    if (samples == nullptr)
    {
        ErrorStringObject(Format("Insufficient memory for allocating terrain physics data of %lld bytes", bytes).c_str(),
                          m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
        return;
    }
    // Rows run along x and columns along y, as the samples are stored.
    std::copy(m_Heights.begin(), m_Heights.end(), samples);
    const KitHeightFieldDesc desc = Describe(m_Width, m_Height, samples, m_Thickness);
    m_HeightField = static_cast<KitMesh*>(physics->CreateHeightField(&desc));
    TOLVA_FREE(kMemTempAlloc, samples);
}

void Heightmap::RecreatePhysicsHeightField()
{
    // Leaves an unused field unmade; it is built with the current samples, scale and thickness
    // when first asked for.
    if (m_HeightField != nullptr)
        CreatePhysicsHeightField();
}

void Heightmap::ReleasePhysicsHeightField()
{
    if (m_HeightField == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseKitObject(m_HeightField);
    m_HeightField = nullptr;
}

void Heightmap::RebuildColliders()
{
    // A rebuilt collider links itself at the front, behind the walk.
    for (auto it = m_Colliders.begin(); it != m_Colliders.end();)
    {
        // Taken before Create, because afterwards this node sits at the front and its successor
        // would be a collider the walk has already passed.
        auto next = it;
        ++next;
        it->GetData()->Create(nullptr);
        it = next;
    }
}

void Heightmap::NotifyUsers(int flags)
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(flags);
}
