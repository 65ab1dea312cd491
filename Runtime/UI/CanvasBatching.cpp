/*
 * Groups a canvas's UI instructions into batches without disturbing what overlaps what.
 * MakeBatchInstruction flattens one submesh and decides whether it is drawn, SortForBatching gives
 * each instruction a depth and sorts so that alike ones become neighbours, and PrepareBatches cuts
 * the sorted list into batches and sub-batches with one transform record per instruction. The sort
 * and the cut share one notion of equal draw state, so a change to it affects both.
 */
#include "Runtime/UI/CanvasBatching.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace
{
const ProfilerInformation gSortMarker("Canvas.Sort", kProfilerGUI);
const ProfilerInformation gPrepareBatchesMarker("Canvas.PrepareBatches", kProfilerGUI);

const Tintforge::FastPropertyName kMainTex("_MainTex");
const Tintforge::FastPropertyName kTextureSampleAdd("_TextureSampleAdd");
const Tintforge::FastPropertyName kUseClipRect("_UseClipRect");
const Tintforge::FastPropertyName kClipRect("_ClipRect");

const float kDepthGridCellSize = 120.0f;
// Cells one element covers per axis at most; an element wider than this many cells (14,400
// units) counts as covering the first of them only past that.
const int kMaxCellsPerAxis = 1024;
const int kTexture2DDimension = 2;

// The texture ID is compared as unsigned, which puts negative IDs after positive ones; grouping
// only needs equal IDs to end up adjacent.
struct BatchSortKey
{
    int32_t instructionIndex;
    int32_t depth;
    int32_t material;
    uint32_t textureID;
};

bool SortKeyLess(const BatchSortKey& a, const BatchSortKey& b)
{
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.material != b.material)
        return a.material < b.material;
    if (a.textureID != b.textureID)
        return a.textureID < b.textureID;
    // The index makes the order total: std::sort is not stable, and without this tie-break equal
    // elements could swap their canvas order.
    return a.instructionIndex < b.instructionIndex;
}

struct DepthGridEntry
{
    int32_t instructionIndex;
    int32_t depth;
};

struct DepthGridCell
{
    std::vector<DepthGridEntry> entries;
    std::vector<const BatchInstruction*> rectangles;    // parallel: the entries' overlap pairs
};

// Cells of 120 canvas units keyed by (x, y), living for one sort.
class DepthGrid
{
public:
    explicit DepthGrid(const BatchInstruction* instructions) : m_Instructions(instructions) {}

    // Forgets the rectangles of the previous flat run; the base depth puts the whole next run
    // above them instead.
    void Clear(int baseDepth)
    {
        m_Cells.clear();
        m_BaseDepth = baseDepth;
    }
    int ComputeDepth(const BatchInstruction& c);

private:
    // Rounds down for a low side and up for a high side, the high cell being excluded by the
    // loops. A span of 130 to 250 gives 1 and 3, so cells 1 and 2. The limit of 2^24 keeps the
    // conversion to int defined and leaves room to add kMaxCellsPerAxis.
    static int CellCoordinate(float value, bool up)
    {
        const double cell = up ? std::ceil(double(value) / kDepthGridCellSize) : std::floor(double(value) / kDepthGridCellSize);
        const double limit = double(1 << 24);
        if (!(cell > -limit))           // NaN too
            return -(1 << 24);
        return cell < limit ? int(cell) : (1 << 24);
    }

    const BatchInstruction* m_Instructions;
    std::map<std::pair<int32_t, int32_t>, DepthGridCell> m_Cells;
    int m_BaseDepth = 0;
};

// Strictly overlapping: every lane of the entry's low corner below the same lane of c's high one.
bool Overlaps(const BatchInstruction& entry, const BatchInstruction& c)
{
    // Lanes 2 and 3 hold negated far sides in the low corner, so one less-than per lane covers
    // both axes. An entry ending at x 10 against an element starting there compares -10 < -10,
    // which fails: touching edges do not overlap.
    return entry.overlapLow[0] < c.overlapHigh[0] && entry.overlapLow[1] < c.overlapHigh[1] &&
           entry.overlapLow[2] < c.overlapHigh[2] && entry.overlapLow[3] < c.overlapHigh[3];
}

// Searches every covered cell for the deepest entry under c, then records c in those cells for
// later elements to stack on. Over an entry at depth 2, c gets 2 if the two can batch and 3 if
// not; overlapping nothing, it gets the base depth. Elements must arrive in canvas order, since
// only earlier ones are found.
int DepthGrid::ComputeDepth(const BatchInstruction& c)
{
    const int x0 = CellCoordinate(c.overlapLow[0], false);
    const int y0 = CellCoordinate(c.overlapLow[1], false);
    const int x1 = std::min(CellCoordinate(-c.overlapLow[2], true), x0 + kMaxCellsPerAxis);
    const int y1 = std::min(CellCoordinate(-c.overlapLow[3], true), y0 + kMaxCellsPerAxis);
    int maximum = 0;
    for (int x = x0; x < x1; ++x)
    {
        for (int y = y0; y < y1; ++y)
        {
            DepthGridCell& cell = m_Cells[std::make_pair(x, y)];
            int found = -1;
            size_t foundAt = 0;
            for (size_t e = 0; e < cell.entries.size(); ++e)
            {
                // Testing the depth first skips the rectangle test for entries that cannot raise
                // the result; among equal depths the earliest is kept.
                if (cell.entries[e].depth > found && Overlaps(*cell.rectangles[e], c))
                {
                    found = cell.entries[e].depth;
                    foundAt = e;
                }
            }
            if (found < 0)
                continue;
            const BatchInstruction& below = m_Instructions[cell.entries[foundAt].instructionIndex];
            const int depth = CanBatchWith(below, c) ? found : found + 1;
            maximum = std::max(maximum, depth);
        }
    }
    // A second pass is needed because the depth is final only once all cells are searched. It is
    // stored without the base, to stay comparable with the depths found above.
    for (int x = x0; x < x1; ++x)
    {
        for (int y = y0; y < y1; ++y)
        {
            DepthGridCell& cell = m_Cells[std::make_pair(x, y)];
            cell.entries.push_back({c.instructionIndex, maximum});
            cell.rectangles.push_back(&c);
        }
    }
    return m_BaseDepth + maximum;
}

bool SameClipRect(const Rectf& a, const Rectf& b)
{
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.width - b.width) <= 1e-6f &&
           std::fabs(a.height - b.height) <= 1e-6f;
}

// The rule for instructions sharing a sub-batch, apart from the vertex budget.
bool SameDrawState(const BatchInstruction& a, const BatchInstruction& b)
{
    // Clip rectangles count only with clipping on; otherwise the sub-batch gets an infinite
    // rectangle and the stored one has no effect.
    return a.material == b.material && a.rectClipping == b.rectClipping && a.textureID == b.textureID &&
           a.isAlphaTexture == b.isAlphaTexture && (a.rectClipping == 0 || SameClipRect(a.clipRect, b.clipRect));
}

// Rounds to the nearest of 256 steps after clamping to 0..1: 0.5 becomes 128 / 255, about 0.502.
float ToByteAndBack(float value)
{
    const float clamped = value < 0 ? 0 : (value > 1 ? 1 : value);
    return float(uint8_t(clamped * 255.0f + 0.5f)) / 255.0f;
}

// An empty box (an element whose bounds were never computed) leaves the bounds alone.
void GrowBounds(MinMaxAABB& bounds, const MinMaxAABB& box)
{
    if (box.m_Min.x <= box.m_Max.x && box.m_Min.y <= box.m_Max.y && box.m_Min.z <= box.m_Max.z)
    {
        bounds.Encapsulate(box.m_Min);
        bounds.Encapsulate(box.m_Max);
    }
}

void SetSubBatchProperties(ShaderPropertySheet& sheet, const BatchInstruction& first)
{
    // A pooled sheet still holds the values of the previous build.
    sheet.Clear(true);
    sheet.Reserve(4);
    sheet.SetTextureValue(kMainTex.index, first.textureID, kTexture2DDimension);
    sheet.SetVector(kTextureSampleAdd.index, first.isAlphaTexture ? Vector4f(1, 1, 1, 0) : Vector4f(0, 0, 0, 0), false);
    sheet.SetFloat(kUseClipRect.index, first.rectClipping ? 1.0f : 0.0f);
    const float infinity = std::numeric_limits<float>::infinity();
    const Rectf& clip = first.clipRect;
    // The shader gets corners, not a size: x 10, y 20, width 100, height 50 become (10, 20, 110,
    // 70).
    sheet.SetVector(kClipRect.index,
                    first.rectClipping ? Vector4f(clip.x, clip.y, clip.x + clip.width, clip.y + clip.height)
                                       : Vector4f(-infinity, -infinity, infinity, infinity),
                    false);
}
}

// An s at or past drawCount is allowed and yields material 0 with an empty submesh, which hides an
// ordinary element but still serves an injection.
void MakeBatchInstruction(int s, const UIInstruction& instruction, BatchInstruction& out, bool screenSpace)
{
    const bool hasSubMesh = s < instruction.drawCount;
    out.material = hasSubMesh ? instruction.materials[s] : 0;
    out.textureID = instruction.textureID;
    out.meshData = instruction.meshData;
    if (hasSubMesh)
        out.subMesh = instruction.subMeshs[s];
    else
        std::memset(static_cast<void*>(&out.subMesh), 0, sizeof(out.subMesh));
    out.transform = instruction.transform;
    std::memcpy(out.overlapLow, instruction.overlapLow, sizeof(out.overlapLow));
    std::memcpy(out.overlapHigh, instruction.overlapHigh, sizeof(out.overlapHigh));
    out.worldBounds = instruction.worldBounds;
    out.color = instruction.color;
    out.groupAlpha = instruction.groupAlpha;
    out.clipRect = instruction.clipRect;
    out.isAlphaTexture = instruction.isAlphaTexture;
    out.rectClipping = instruction.rectClipping;
    out.isCanvasInjectionIndex = instruction.isCanvasInjectionIndex;
    out.isFlatZ = instruction.isFlatZ;
    out.cull = instruction.cull;
    out.visible = 1;
    // An injection stays visible without a mesh and takes no reference, matching the ownsReference
    // of 0 that PrepareBatches writes for it.
    if (out.isCanvasInjectionIndex)
        return;

    bool visible = true;
    // Only screen-space canvases drop an element whose overlap rectangle has no area.
    if (screenSpace)
    {
        for (int lane = 0; lane < 4 && visible; ++lane)
            visible = out.overlapHigh[lane] > out.overlapLow[lane];
    }
    visible = visible && out.meshData != nullptr && out.subMesh.vertexCount != 0 && out.subMesh.indexCount != 0 && !out.cull;
    visible = visible && out.groupAlpha > 0 && out.color.a > 0;
    visible = visible && Object::IDToPointerThreadSafe(out.material) != nullptr;
    // Checked last, so the warning appears only for elements that would otherwise be drawn.
    if (visible && out.subMesh.vertexCount > kUIMaxSubBatchVertices)
    {
        WarningString(Format("A canvas element of %u vertices is not drawn: one draw reaches %d vertices at most.",
                             out.subMesh.vertexCount, int(kUIMaxSubBatchVertices)).c_str());
        visible = false;
    }
    out.visible = visible ? 1 : 0;
    // This reference travels with the instruction and is passed on through ownsReference 1 in its
    // transform record, so hidden elements must not take one.
    if (visible)
        out.meshData->AddRef();
}

// The test is one-sided: only current is checked for being flat and no injection. In the depth
// grid the earlier one is both already, as SortForBatching sends no others there.
bool CanBatchWith(const BatchInstruction& earlier, const BatchInstruction& current)
{
    if (&earlier == &current || earlier.instructionIndex == current.instructionIndex)
        return true;
    if (!current.isFlatZ || current.isCanvasInjectionIndex)
        return false;
    return SameDrawState(earlier, current);
}

// Each instructionIndex must equal the element's position in the input, because the sorted keys
// are resolved through it. The output needs room for count elements and must not be the input
// array. For two overlapping flat elements that cannot batch, then a non-flat one, then a flat
// one, the depths are 0, 1, 2 and 3.
void SortForBatching(const BatchInstruction* instructions, int count, BatchInstruction* out)
{
    ProfilerAutoSample sample(&gSortMarker);
    std::vector<BatchSortKey> keys;
    keys.reserve(size_t(std::max(count, 0)));
    DepthGrid grid(instructions);
    grid.Clear(0);
    int maximum = 0;
    int i = 0;
    while (i < count)
    {
        const BatchInstruction& instruction = instructions[i];
        if (instruction.isFlatZ && !instruction.isCanvasInjectionIndex)
        {
            const int depth = grid.ComputeDepth(instruction);
            maximum = std::max(maximum, depth);
            keys.push_back({instruction.instructionIndex, depth, instruction.material, uint32_t(instruction.textureID)});
            ++i;
            continue;
        }
        // Non-flat elements and injections each get a depth of their own, so sorting can neither
        // reorder them nor move flat ones across them.
        while (i < count && (!instructions[i].isFlatZ || instructions[i].isCanvasInjectionIndex))
        {
            ++maximum;
            keys.push_back({instructions[i].instructionIndex, maximum, instructions[i].material, uint32_t(instructions[i].textureID)});
            ++i;
        }
        if (i < count)
        {
            ++maximum;
            grid.Clear(maximum);
        }
    }
    std::sort(keys.begin(), keys.end(), SortKeyLess);
    for (size_t k = 0; k < keys.size(); ++k)
        out[k] = instructions[keys[k].instructionIndex];
}

// Only the canvas colour is rounded to bytes. Alpha is never converted to linear, and the group
// alpha scales alpha alone: canvas alpha 0.5, element alpha 1 and group alpha 0.5 give about
// 0.251.
ColorRGBAf ComputeColorMultiply(const ColorRGBAf& canvasColor, const BatchInstruction& instruction, bool linear)
{
    ColorRGBAf canvas(ToByteAndBack(canvasColor.r), ToByteAndBack(canvasColor.g), ToByteAndBack(canvasColor.b), ToByteAndBack(canvasColor.a));
    ColorRGBAf color = instruction.color;
    if (linear)
    {
        canvas = ColorRGBAf(GammaToLinearSpace(canvas.r), GammaToLinearSpace(canvas.g), GammaToLinearSpace(canvas.b), canvas.a);
        color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    }
    return ColorRGBAf(canvas.r * color.r, canvas.g * color.g, canvas.b * color.b, canvas.a * color.a * instruction.groupAlpha);
}

// The input must be sorted already, as only neighbours are merged. One transform record is written
// per instruction in the same order, so transforms needs room for count entries.
void PrepareBatches(CanvasBatchData& data, const BatchInstruction* sorted, TransformInstruction* transforms, int count,
                    const ColorRGBAf& canvasColor, bool linear)
{
    ProfilerAutoSample sample(&gPrepareBatchesMarker);
    data.batches.clear();
    data.usedSubBatches = 0;
    MinMaxAABB bounds;
    // These totals run over the whole canvas, since all sub-batches share one vertex and one index
    // buffer.
    uint32_t vertices = 0;
    uint32_t indices = 0;
    int written = 0;
    int i = 0;
    while (i < count)
    {
        const BatchInstruction& first = sorted[i];
        Batch batch = {0, 0, int32_t(data.usedSubBatches), 0};
        if (first.isCanvasInjectionIndex)
        {
            batch.isNestedCanvas = 1;
            batch.firstSubBatch = 0;
            data.batches.push_back(batch);
            // The zeroed record adds no vertices or indices but keeps the records in step with the
            // sorted list.
            TransformInstruction& t = transforms[written++];
            std::memset(static_cast<void*>(&t), 0, sizeof(t));
            t.ownsReference = 0;
            ++i;
            continue;
        }
        batch.material = first.material;
        // Each pass makes one sub-batch. A change of texture or clipping, or a full vertex budget,
        // starts another within the batch; a new material or an injection ends the batch.
        while (i < count && !sorted[i].isCanvasInjectionIndex && sorted[i].material == first.material)
        {
            const BatchInstruction& head = sorted[i];
            SubBatch& subBatch = data.TakeSubBatch();
            SetSubBatchProperties(*subBatch.properties, head);
            subBatch.range = DrawBuffersRange();
            subBatch.range.topology = 0;
            // Indices take two bytes each. After a quad of 4 vertices and 6 indices, the next
            // sub-batch starts at byte 12 with base vertex 4.
            subBatch.range.firstByte = 2 * indices;
            subBatch.range.baseVertex = vertices;
            subBatch.range.firstVertex = 0;
            ++batch.subBatchCount;
            bool joinedAny = false;
            while (i < count)
            {
                const BatchInstruction& p = sorted[i];
                // The first element joins untested, so every sub-batch takes at least one and the
                // outer loops always advance.
                if (joinedAny && (p.isCanvasInjectionIndex || !SameDrawState(head, p)))
                    break;
                // The difference is the vertex count already in this sub-batch, as the base vertex
                // was the total when it began.
                if (joinedAny && vertices - subBatch.range.baseVertex + p.subMesh.vertexCount > uint32_t(kUIMaxSubBatchVertices))
                    break;
                TransformInstruction& t = transforms[written++];
                t.meshData = p.meshData;
                t.firstVertex = p.subMesh.firstVertex;
                t.vertexCount = p.subMesh.vertexCount;
                t.firstIndexByte = p.subMesh.firstByte;
                t.indexCount = p.subMesh.indexCount;
                t.transform = p.transform;
                t.colorMultiply = ComputeColorMultiply(canvasColor, p, linear);
                t.baseVertex = subBatch.range.baseVertex;
                t.ownsReference = 1;
                vertices += p.subMesh.vertexCount;
                indices += p.subMesh.indexCount;
                GrowBounds(bounds, p.worldBounds);
                joinedAny = true;
                ++i;
            }
            // Both counts are the growth of the running totals since the sub-batch began; halving
            // firstByte turns it back into an index position.
            subBatch.range.vertexCount = vertices - subBatch.range.baseVertex;
            subBatch.range.indexCount = indices - subBatch.range.firstByte / 2;
        }
        data.batches.push_back(batch);
    }
    data.bounds = bounds;
}
