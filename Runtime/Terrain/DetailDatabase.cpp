/*
 * Keeps the counts of a terrain's detail objects in a square grid of patches and lets callers read
 * and write them by rectangles of cells. A rectangle is first turned into a range of patches, then
 * cut into one local piece per patch, and a callback works on each piece. Within a patch, layer k
 * of layerIndices owns the k-th block of samples × samples counts in numberOfObjects, so the two
 * lists must grow and shrink together. Data read from a file or left over from an older prototype
 * list has to go through RemoveInvalidLayers before the rectangle operations can rely on those
 * sizes.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <set>

namespace
{
const int kMaxPatchCount = 10000;
// The patches a grid may hold (about 160 MB of them); a larger grid is refused rather than
// allocated.
const int64_t kMaxPatches = int64_t(1) << 21;
// The sample count also divides cell coordinates and sizes each layer's block, so both
// SetDetailResolution and RemoveInvalidLayers hold it to this range.
const int kMinPatchSamples = 8, kMaxPatchSamples = 1000;
// Layers name their prototype in one byte.
const int kMaxLayerPrototype = 255;

const char* const kZeroResolution = "Terrain has zero detail resolution";
const char* const kIndexOutOfBounds = "Detail index out of bounds in DetailDatabase.SetLayers";
}

void DetailPrototype::UpgradeFromVersion1()
{
    usePrototypeMesh = static_cast<Tolva::GameObject*>(prototype) != nullptr ? 1 : 0;
}

// The instance ID that logged errors are attached to. A database may have no owner, which gives 0
// here and skips the notifications elsewhere.
int DetailDatabase::GetOwnerID() const
{
    return m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
}

// A per-patch size below 8 still makes patches of 8 samples, so the count divides by the size the
// patches get: asking for 1024 cells by 4 gives 128 patches of 8, never twice the cells asked for.
bool DetailDatabase::SetDetailResolution(int resolution, int resolutionPerPatch)
{
    if (resolutionPerPatch <= 0)
    {
        ErrorStringObject(Format("Detail resolution per patch must be positive, not %d", resolutionPerPatch).c_str(), GetOwnerID());
        return false;
    }
    // The division drops a remainder: 1030 cells by 8 give 128 patches, 1024 cells. A resolution
    // below one patch, or a negative one, gives an empty grid, which is accepted.
    const int patchCount = std::clamp(resolution / std::max(resolutionPerPatch, kMinPatchSamples), 0, kMaxPatchCount);
    // The largest square that passes is 1448 patches a side (2096704 in all); 1449 would need
    // 2099601. The test comes before any member is written, so a refusal keeps the old grid.
    if (int64_t(patchCount) * patchCount > kMaxPatches)
    {
        ErrorStringObject(Format("Detail resolution %d by %d needs %d x %d patches, more than the %lld a terrain keeps", resolution,
                                 resolutionPerPatch, patchCount, patchCount, static_cast<long long>(kMaxPatches)).c_str(), GetOwnerID());
        return false;
    }
    m_PatchCount = patchCount;
    m_PatchSamples = std::clamp(resolutionPerPatch, kMinPatchSamples, kMaxPatchSamples);
    m_Patches.assign(size_t(m_PatchCount) * size_t(m_PatchCount), DetailPatch());
    return true;
}

bool DetailDatabase::GetPatchRange(int xBase, int yBase, int totalWidth, int totalHeight, PatchRange& range) const
{
    if (m_PatchCount < 1)
    {
        ErrorStringObject(kZeroResolution, GetOwnerID());
        return false;
    }
    const int ps = m_PatchSamples, last = m_PatchCount - 1;
    range.minX = std::clamp(xBase / ps, 0, last);
    range.minY = std::clamp(yBase / ps, 0, last);
    // The sum is taken in 64 bits because base plus width can exceed an int. The end is not pulled
    // back by one, so a rectangle ending on a patch border also names the next patch: with 8
    // samples, base 4 and width 12 give 16 / 8 = patch 2, where WalkRectangle finds no cells and
    // moves on.
    range.maxX = std::clamp(int((int64_t(xBase) + totalWidth) / ps), 0, last);
    range.maxY = std::clamp(int((int64_t(yBase) + totalHeight) / ps), 0, last);
    return true;
}

// visit(patch index, startX, startY, endX, endY) for every patch the rectangle reaches into.
template<class Visit>
void DetailDatabase::WalkRectangle(int xBase, int yBase, int totalWidth, int totalHeight, const PatchRange& range, Visit visit) const
{
    const int ps = m_PatchSamples;
    for (int y = range.minY; y <= range.maxY; ++y)
        for (int x = range.minX; x <= range.maxX; ++x)
        {
            // The rectangle's corner relative to this patch, negative when the rectangle began in
            // an earlier one. With 8 samples, base 5 and width 6, patch 0 has left 5 and covers
            // cells 5 to 7, and patch 1 has left -3 and covers cells 0 to 2.
            const int64_t left = int64_t(xBase) - int64_t(x) * ps, top = int64_t(yBase) - int64_t(y) * ps;
            const int startX = int(std::clamp<int64_t>(left, 0, ps - 1)), startY = int(std::clamp<int64_t>(top, 0, ps - 1));
            const int endX = int(std::clamp<int64_t>(left + totalWidth, 0, ps)), endY = int(std::clamp<int64_t>(top + totalHeight, 0, ps));
            if (startX >= endX || startY >= endY)
                continue;
            // The patch's grid position goes along with its index so that the visitor can turn
            // local cells back into places in the caller's buffer.
            visit(size_t(x + y * m_PatchCount), x, y, startX, startY, endX, endY);
        }
}

int DetailDatabase::GetSupportedLayers(int xBase, int yBase, int totalWidth, int totalHeight, int* out) const
{
    PatchRange range;
    if (!GetPatchRange(xBase, yBase, totalWidth, totalHeight, range))
        return 0;
    // One flag per prototype merges the patches' layers without duplicates and yields them in
    // ascending order.
    std::vector<uint8_t> used(m_DetailPrototypes.size(), 0);
    WalkRectangle(xBase, yBase, totalWidth, totalHeight, range, [&](size_t index, int, int, int, int, int, int) {
        for (uint8_t layer : m_Patches[index].layerIndices)
            if (layer < used.size())
                used[layer] = 1;
    });
    int count = 0;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i] != 0)
        {
            if (out != nullptr)
                out[count] = int(i);
            ++count;
        }
    return count;
}

bool DetailDatabase::GetLayers(int xBase, int yBase, int totalWidth, int totalHeight, int detailIndex, int* out, size_t count) const
{
    // Negative sizes are turned away before the product is formed, since as size_t they would
    // become huge.
    if (totalWidth < 0 || totalHeight < 0 || count < size_t(totalWidth) * size_t(totalHeight))
    {
        ErrorStringObject(Format("Detail layer of size (%d, %d) does not fit %zu values", totalWidth, totalHeight, count).c_str(), GetOwnerID());
        return false;
    }
    PatchRange range;
    if (!GetPatchRange(xBase, yBase, totalWidth, totalHeight, range))
        return false;
    const int ps = m_PatchSamples;
    WalkRectangle(xBase, yBase, totalWidth, totalHeight, range, [&](size_t index, int x, int y, int startX, int startY, int endX, int endY) {
        const DetailPatch& patch = m_Patches[index];
        // The index itself is not checked: one that no layer names, such as -1 or 300, finds
        // nothing, and the call still returns true with the buffer untouched. Callers wanting
        // zeros there must clear the buffer first.
        const auto found = std::find(patch.layerIndices.begin(), patch.layerIndices.end(), detailIndex);
        if (found == patch.layerIndices.end())
            return;
        const uint8_t* block = patch.numberOfObjects.data() + size_t(found - patch.layerIndices.begin()) * size_t(ps * ps);
        for (int ly = startY; ly < endY; ++ly)
            for (int lx = startX; lx < endX; ++lx)
            {
                // Local cell to terrain cell to buffer place: with 8 samples, base 5 and width 6,
                // the first cell of patch 1 is terrain cell 8 and lands at 3 in its row.
                const int64_t cell = (int64_t(x) * ps + lx - xBase) + (int64_t(y) * ps + ly - yBase) * totalWidth;
                out[cell] = block[lx + ly * ps];
            }
    });
    return true;
}

bool DetailDatabase::SetLayers(int xBase, int yBase, int totalWidth, int totalHeight, int detailIndex, const int* values, size_t count)
{
    if (detailIndex < 0 || detailIndex >= int(m_DetailPrototypes.size()) || detailIndex > kMaxLayerPrototype)
    {
        ErrorStringObject(kIndexOutOfBounds, GetOwnerID());
        return false;
    }
    if (totalWidth < 0 || totalHeight < 0 || count < size_t(totalWidth) * size_t(totalHeight))
    {
        ErrorStringObject(Format("Detail layer of size (%d, %d) does not fit %zu values", totalWidth, totalHeight, count).c_str(), GetOwnerID());
        return false;
    }
    PatchRange range;
    if (!GetPatchRange(xBase, yBase, totalWidth, totalHeight, range))
        return false;
    const int ps = m_PatchSamples;
    const size_t blockSize = size_t(ps) * size_t(ps);
    WalkRectangle(xBase, yBase, totalWidth, totalHeight, range, [&](size_t index, int x, int y, int startX, int startY, int endX, int endY) {
        DetailPatch& patch = m_Patches[index];
        auto found = std::find(patch.layerIndices.begin(), patch.layerIndices.end(), detailIndex);
        // Taken before the push_back below, which may move the list and invalidate the iterator.
        // For a new layer this is the old length, exactly where the push puts it.
        const size_t layer = size_t(found - patch.layerIndices.begin());
        if (found == patch.layerIndices.end())
        {
            patch.layerIndices.push_back(uint8_t(detailIndex));
            patch.numberOfObjects.resize(patch.numberOfObjects.size() + blockSize, 0);
        }
        // Fetched only after the resize, which may move the counts.
        uint8_t* block = patch.numberOfObjects.data() + layer * blockSize;
        for (int ly = startY; ly < endY; ++ly)
            for (int lx = startX; lx < endX; ++lx)
            {
                const int64_t cell = (int64_t(x) * ps + lx - xBase) + (int64_t(y) * ps + ly - yBase) * totalWidth;
                // Clamped before the comparison, so writing 300 over a stored 255 is no change and
                // leaves the patch unmarked.
                const uint8_t value = uint8_t(std::clamp(values[cell], 0, 255));
                if (block[lx + ly * ps] != value)
                {
                    block[lx + ly * ps] = value;
                    patch.dirty = true;
                }
            }
        // Looks at the whole block, not just the rectangle, as cells outside it may still hold
        // counts. A layer added above for nothing but zeros is taken out again here.
        if (std::all_of(block, block + blockSize, [](uint8_t c) { return c == 0; }))
        {
            patch.numberOfObjects.erase(patch.numberOfObjects.begin() + std::ptrdiff_t(layer * blockSize),
                                        patch.numberOfObjects.begin() + std::ptrdiff_t((layer + 1) * blockSize));
            patch.layerIndices.erase(patch.layerIndices.begin() + std::ptrdiff_t(layer));
        }
    });
    // The users are told while the marks are still set; clearing them first would leave
    // PatchIsDirty nothing to report.
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(TerrainData::kChangedDetailPatches);
    ResetDirtyDetails();
    return true;
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    // Layers name prototypes by position, so the new list must be in place before layers are
    // checked against it. A layer whose index is still in range stays and now means whatever
    // prototype stands there.
    m_DetailPrototypes = prototypes;
    RemoveInvalidLayers();
    RefreshPrototypes();
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(TerrainData::kChangedRebuildAll);
}

// Only logs; the prototypes and their layers stay as they are.
void DetailDatabase::RemoveDetailPrototype(int)
{
    ErrorStringObject("only implemented in editor", GetOwnerID());
}

void DetailDatabase::RemoveInvalidLayers()
{
    // A grid read from a file keeps the sizes the operations rely on.
    const int patchCount = std::clamp(m_PatchCount, 0, kMaxPatchCount), samples = std::clamp(m_PatchSamples, kMinPatchSamples, kMaxPatchSamples);
    // A mismatch in the grid leaves no way to tell which patch belongs where, so everything is
    // emptied: a count of 4 with 15 stored patches becomes 16 empty ones.
    if (patchCount != m_PatchCount || samples != m_PatchSamples || m_Patches.size() != size_t(patchCount) * size_t(patchCount))
    {
        ErrorStringObject(Format("Detail patches do not match their grid of %d x %d patches of %d samples; the details are cleared",
                                 m_PatchCount, m_PatchCount, m_PatchSamples).c_str(), GetOwnerID());
        m_PatchCount = patchCount;
        m_PatchSamples = samples;
        m_Patches.assign(size_t(patchCount) * size_t(patchCount), DetailPatch());
    }
    const size_t blockSize = size_t(m_PatchSamples) * size_t(m_PatchSamples);
    std::set<int> removed;
    for (DetailPatch& patch : m_Patches)
    {
        // A patch read from a file may hold fewer counts than its layers need; those layers go too.
        size_t layer = 0;
        while (layer < patch.layerIndices.size())
        {
            // With 8 samples a block is 64 counts. Two layers over 100 counts keep the first (64
            // fit) and lose the second (128 needed).
            const bool hasCounts = (layer + 1) * blockSize <= patch.numberOfObjects.size();
            if (patch.layerIndices[layer] < m_DetailPrototypes.size() && hasCounts)
            {
                ++layer;
                continue;
            }
            // The set logs an index once however many patches held it. After the erase the next
            // layer sits at the same position, so the loop does not advance.
            removed.insert(patch.layerIndices[layer]);
            patch.layerIndices.erase(patch.layerIndices.begin() + std::ptrdiff_t(layer));
            // Both ends are held to the counts present, so a partial block goes too: in the case
            // above, counts 64 to 99.
            const size_t first = std::min(layer * blockSize, patch.numberOfObjects.size());
            const size_t last = std::min(first + blockSize, patch.numberOfObjects.size());
            patch.numberOfObjects.erase(patch.numberOfObjects.begin() + std::ptrdiff_t(first), patch.numberOfObjects.begin() + std::ptrdiff_t(last));
        }
        // Every layer left has its full block by now, so this only trims surplus counts at the
        // end.
        patch.numberOfObjects.resize(patch.layerIndices.size() * blockSize);
    }
    for (int index : removed)
        ErrorStringObject(Format("Detail removed: invalid detail layer %d", index).c_str(), GetOwnerID());
}
