/*
 * Resolves renderers, systems, atlases and terrain chunks kept in flat lists that refer to one
 * another by position, and keeps those positions right as scenes are spliced in and out. Lookups
 * by instance ID use a sorted index over the renderer list, while lookups by hash scan the
 * systems. A change to the renderer list has to end in BuildRendererIndex, because index entries
 * are positions in that list. Append adds a scene's records at the tails and notes its slice of
 * systems; RemoveSceneRange derives from that slice what to erase, then shifts the later
 * references down. Returned pointers point into the lists and do not outlast a change to them.
 */
#include "Runtime/Graphics/Lighting/EnlightenSceneMapping.h"

#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Renderer.h"

#include <algorithm>

namespace
{
// The signed 64-bit parameter takes int and uint32_t indices alike without changing their value,
// so -1 is refused, as is every index when count is 0.
bool InRange(int64_t index, size_t count)
{
    return index >= 0 && static_cast<uint64_t>(index) < count;
}

bool IDLess(const std::pair<int, int>& entry, int instanceID)
{
    return entry.first < instanceID;
}

// Erases [first, last) of a list, clamped to it.
template<class T>
void EraseClamped(dynamic_array<T>& list, int64_t first, int64_t last)
{
    // last is clamped to no less than the clamped first, so a reversed or overlong range erases
    // less or nothing. With 5 elements, [3, 9) erases elements 3 and 4, while [7, 9) becomes the
    // empty [5, 5).
    first = std::max<int64_t>(0, std::min<int64_t>(first, static_cast<int64_t>(list.size())));
    last = std::max<int64_t>(first, std::min<int64_t>(last, static_cast<int64_t>(list.size())));
    list.erase(list.begin() + first, list.begin() + last);
}
}

int FindSceneRange(const dynamic_array<SceneRange>& ranges, int sceneHandle)
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].sceneHandle == sceneHandle)
            return static_cast<int>(i);
    return -1;
}

void ResetSceneRangeList(int sceneHandle, int count, dynamic_array<SceneRange>& ranges)
{
    if (count == 0)
        return;
    ranges.clear();
    AppendSceneRange(sceneHandle, 0, count, ranges);
}

void AppendSceneRange(int sceneHandle, int first, int count, dynamic_array<SceneRange>& ranges)
{
    const SceneRange range = {sceneHandle, first, count};
    ranges.push_back(range);
}

// The probe sets and scene ranges keep their values, so the ranges go on describing the earlier
// systems until they are reset.
void EnlightenSceneMapping::SetRecords(const dynamic_array<EnlightenRendererInformation>& renderers,
                                       const dynamic_array<EnlightenSystemInformation>& systems,
                                       const dynamic_array<EnlightenSystemAtlasInformation>& atlases,
                                       const dynamic_array<EnlightenTerrainChunksInformation>& terrainChunks)
{
    m_Renderers = renderers;
    m_Systems = systems;
    m_SystemAtlases = atlases;
    m_TerrainChunks = terrainChunks;
    BuildRendererIndex();
}

void EnlightenSceneMapping::BuildRendererIndex()
{
    m_RendererIndex.clear();
    m_RendererIndex.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererIndex.emplace_back(m_Renderers[i].renderer.GetInstanceID(), static_cast<int>(i));
    // The sort must be stable: pairs enter in list order, so equal IDs stay ordered by position
    // and the erase below keeps the lowest. Records with IDs 7, 3, 7 sort to (3, 1), (7, 0), (7,
    // 2), and (7, 2) is dropped.
    std::stable_sort(m_RendererIndex.begin(), m_RendererIndex.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    m_RendererIndex.erase(std::unique(m_RendererIndex.begin(), m_RendererIndex.end(),
                                      [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first == b.first; }),
                          m_RendererIndex.end());
}

// Turns a system index into a pointer, with null for one outside the list, so the -1 of
// GetSystemIndex can be passed straight in.
const EnlightenSystemInformation* EnlightenSceneMapping::SystemAt(int systemIndex) const
{
    return InRange(systemIndex, m_Systems.size()) ? &m_Systems[static_cast<size_t>(systemIndex)] : nullptr;
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererInformation(int instanceID) const
{
    const auto found = std::lower_bound(m_RendererIndex.begin(), m_RendererIndex.end(), instanceID, IDLess);
    // The search stops at the first ID not below the wanted one, which may be a larger ID, so
    // equality still has to be checked.
    if (found == m_RendererIndex.end() || found->first != instanceID)
        return nullptr;
    return &m_Renderers[static_cast<size_t>(found->second)];
}

Hash128 EnlightenSceneMapping::GetRendererInstanceHash(int instanceID) const
{
    const EnlightenRendererInformation* record = GetRendererInformation(instanceID);
    return record != nullptr ? record->instanceHash : Hash128();
}

// Goes from renderer to record to system; a missing record and a systemId outside the systems both
// end in the zero hash.
Hash128 EnlightenSceneMapping::GetRendererSystemInputHash(int instanceID) const
{
    const EnlightenRendererInformation* record = GetRendererInformation(instanceID);
    const EnlightenSystemInformation* system = record != nullptr ? SystemAt(record->systemId) : nullptr;
    return system != nullptr ? system->inputSystemHash : Hash128();
}

// A chunk entry does not name its terrain. The owner is found through the entry's first system,
// whose first renderer record refers to the terrain.
bool EnlightenSceneMapping::TerrainChunksBelongTo(const EnlightenTerrainChunksInformation& chunks, int terrainInstanceID) const
{
    const EnlightenRendererInformation* first = GetSystemRenderer(chunks.firstSystemId);
    return first != nullptr && first->renderer.GetInstanceID() == terrainInstanceID;
}

Hash128 EnlightenSceneMapping::GetTerrainInstanceHash(int terrainInstanceID) const
{
    // A match means GetSystemRenderer gave a record for this same index, so its result is
    // dereferenced without another null check.
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
        if (TerrainChunksBelongTo(chunks, terrainInstanceID))
            return GetSystemRenderer(chunks.firstSystemId)->instanceHash;
    return GetRendererInstanceHash(terrainInstanceID);
}

Vector4f EnlightenSceneMapping::GetRendererUVScaleOffset(const EnlightenRendererInformation& record, const Renderer* renderer)
{
    const Vector4f& st = record.dynamicLightmapSTInSystem;
    // Only a mesh renderer drawn in a static batch has its own real-time scale-offset baked into
    // the batch's vertices; every other renderer takes the record's.
    if (renderer == nullptr || !renderer->IsPartOfStaticBatch() || renderer->GetBatchMesh() == nullptr)
        return st;
    const Vector4f& own = renderer->GetLightmapST(kDynamicLightmap);
    // Solves for the transform that, applied after the renderer's own, equals the record's. In x,
    // with a record of scale 0.5 and offset 0.25 and an own scale of 0.25 and offset 0.125, the
    // result is scale 2 and offset 0.25 - 0.125 * 2 = 0. A coordinate of 1 is baked as 0.375 and
    // then maps to 0.75, just as 0.5 + 0.25 does.
    const double scaleX = double(st.x) / double(own.x);
    const double scaleY = double(st.y) / double(own.y);
    return Vector4f(float(scaleX), float(scaleY), float(double(st.z) - double(own.z) * scaleX), float(double(st.w) - double(own.w) * scaleY));
}

int EnlightenSceneMapping::GetSystemIndex(const Hash128& inputSystemHash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == inputSystemHash)
            return static_cast<int>(i);
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::GetSystemInformation(const Hash128& inputSystemHash) const
{
    return SystemAt(GetSystemIndex(inputSystemHash));
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetSystemRenderer(int systemIndex) const
{
    const EnlightenSystemInformation* system = SystemAt(systemIndex);
    if (system == nullptr || !InRange(system->rendererIndex, m_Renderers.size()))
        return nullptr;
    return &m_Renderers[system->rendererIndex];
}

uint32_t EnlightenSceneMapping::GetSystemRendererCount(int systemIndex) const
{
    const EnlightenSystemInformation* system = SystemAt(systemIndex);
    return system != nullptr ? system->rendererSize : 0;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlas(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || !InRange(system->atlasIndex, m_SystemAtlases.size()))
        return nullptr;
    return &m_SystemAtlases[static_cast<size_t>(system->atlasIndex)];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlasByHash(const Hash128& inputSystemHash) const
{
    return GetSystemAtlas(GetSystemInformation(inputSystemHash));
}

void EnlightenSceneMapping::GetRadiositySystemHashes(std::vector<Hash128>& hashes) const
{
    hashes.clear();
    for (const EnlightenSystemInformation& system : m_Systems)
        hashes.push_back(system.radiositySystemHash);
}

// The outputs are written only on a match; either chunk count may be null when the caller does not
// want it.
bool EnlightenSceneMapping::FindTerrainChunks(int terrainInstanceID, int& firstSystem, int* chunksX, int* chunksY) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        if (!TerrainChunksBelongTo(chunks, terrainInstanceID))
            continue;
        firstSystem = chunks.firstSystemId;
        if (chunksX != nullptr)
            *chunksX = chunks.numChunksInX;
        if (chunksY != nullptr)
            *chunksY = chunks.numChunksInY;
        return true;
    }
    return false;
}

// Matches only the hash of an entry's first system; the hash of a later chunk's system returns
// false and leaves the outputs as they were.
bool EnlightenSceneMapping::GetTerrainChunkCounts(int& chunksX, int& chunksY, const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenSystemInformation* first = SystemAt(chunks.firstSystemId);
        if (first != nullptr && first->inputSystemHash == inputSystemHash)
        {
            chunksX = chunks.numChunksInX;
            chunksY = chunks.numChunksInY;
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkUVScaleOffset(Vector4f& scaleOffset, int terrainInstanceID, const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        // Entries without a positive count in both directions are skipped before the counts serve
        // as divisors below.
        if (chunks.numChunksInX <= 0 || chunks.numChunksInY <= 0 || !TerrainChunksBelongTo(chunks, terrainInstanceID))
            continue;
        const int count = chunks.numChunksInX * chunks.numChunksInY;
        for (int j = 0; j < count; ++j)
        {
            // A terrain's chunks take consecutive systems, so chunk j is system firstSystemId + j.
            const EnlightenSystemInformation* system = SystemAt(chunks.firstSystemId + j);
            if (system == nullptr || system->inputSystemHash != inputSystemHash)
                continue;
            const float nx = float(chunks.numChunksInX), ny = float(chunks.numChunksInY);
            // With 4 by 2 chunks, j = 5 is column 1, row 1, giving (0.25, 0.5, 0.25, 0.5).
            scaleOffset = Vector4f(1.0f / nx, 1.0f / ny, float(j % chunks.numChunksInX) / nx, float(j / chunks.numChunksInX) / ny);
            return true;
        }
    }
    return false;
}

void EnlightenSceneMapping::ResetSceneRanges(int sceneHandle)
{
    // Cleared here because ResetSceneRangeList returns early on a count of 0 and would leave old
    // ranges in a mapping without systems.
    m_SceneRanges.clear();
    ResetSceneRangeList(sceneHandle, GetSystemCount(), m_SceneRanges);
}

void EnlightenSceneMapping::Append(int sceneHandle, const EnlightenSceneMapping& other)
{
    // The sizes before any insertion are the offsets for the incoming indices, so they must be
    // read first.
    const uint32_t renderers = static_cast<uint32_t>(m_Renderers.size());
    const int32_t systems = GetSystemCount();
    const int32_t atlases = GetSystemAtlasCount();
    const size_t terrains = m_TerrainChunks.size();
    AppendSceneRange(sceneHandle, systems, other.GetSystemCount(), m_SceneRanges);
    m_Renderers.insert(m_Renderers.end(), other.m_Renderers.begin(), other.m_Renderers.end());
    m_Systems.insert(m_Systems.end(), other.m_Systems.begin(), other.m_Systems.end());
    m_SystemAtlases.insert(m_SystemAtlases.end(), other.m_SystemAtlases.begin(), other.m_SystemAtlases.end());
    m_TerrainChunks.insert(m_TerrainChunks.end(), other.m_TerrainChunks.begin(), other.m_TerrainChunks.end());
    // This loop and those below start at the old sizes, so only the new records move. With 10
    // systems already here, an incoming systemId of 2 becomes 12.
    for (size_t i = renderers; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += systems;
    for (size_t i = static_cast<size_t>(systems); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += renderers;
        m_Systems[i].atlasIndex += atlases;
    }
    for (size_t i = static_cast<size_t>(atlases); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += systems;
    for (size_t i = terrains; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += systems;
    BuildRendererIndex();
}

// Works in three stages: read the slice's bounds while the lists are whole, erase, then renumber
// what lay behind. Later ranges in the list are taken to cover later systems, which holds when
// they are added through Append.
void EnlightenSceneMapping::RemoveSceneRange(int rangeIndex, int& firstAtlas, int& atlasShift)
{
    firstAtlas = -1;
    atlasShift = 0;
    if (!InRange(rangeIndex, m_SceneRanges.size()))
        return;
    // A copy, because the entry is erased below while its first and count are still needed.
    const SceneRange range = m_SceneRanges[static_cast<size_t>(rangeIndex)];
    const bool last = static_cast<size_t>(rangeIndex) + 1 == m_SceneRanges.size();
    const EnlightenSystemInformation* firstSystem = SystemAt(range.first);
    const EnlightenSystemInformation* lastSystem = SystemAt(range.first + range.count - 1);
    m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
    for (size_t i = static_cast<size_t>(rangeIndex); i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].first -= range.count;
    // Without systems to remove, the range entry alone goes and the outputs stay at (-1, 0).
    if (range.count <= 0 || firstSystem == nullptr || lastSystem == nullptr)
    {
        BuildRendererIndex();
        return;
    }
    const int64_t f = range.first, n = range.count;
    // The renderer and atlas slices are inferred from the first and last system, which relies on
    // both lists following system order without gaps. If the first system starts at renderer 4 and
    // the last at 9 with 3 renderers, [4, 12) goes, 8 in all. The values are copied out now
    // because erasing systems invalidates both pointers.
    const int64_t e = firstSystem->rendererIndex;
    const int64_t rendererEnd = int64_t(lastSystem->rendererIndex) + lastSystem->rendererSize;
    const int64_t a0 = firstSystem->atlasIndex, a1 = lastSystem->atlasIndex;
    const int64_t erasedRenderers = std::max<int64_t>(0, rendererEnd - e);
    const int64_t erasedAtlases = std::max<int64_t>(0, a1 - a0 + 1);

    EraseClamped(m_Renderers, e, rendererEnd);
    EraseClamped(m_Systems, f, f + n);
    EraseClamped(m_SystemAtlases, a0, a0 + erasedAtlases);
    // After the erase, the survivors from behind the slice begin at its old start, so renumbering
    // starts there; the min keeps the start within the shortened list. With systems 3 and 4
    // removed, a systemId of 5 becomes 3.
    for (size_t i = static_cast<size_t>(std::min<int64_t>(e, int64_t(m_Renderers.size()))); i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= int32_t(n);
    for (size_t i = static_cast<size_t>(std::min<int64_t>(f, int64_t(m_Systems.size()))); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= uint32_t(erasedRenderers);
        m_Systems[i].atlasIndex -= int32_t(erasedAtlases);
    }
    for (size_t i = static_cast<size_t>(std::min<int64_t>(a0, int64_t(m_SystemAtlases.size()))); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= int32_t(n);
    for (size_t i = 0; i < m_TerrainChunks.size();)
    {
        EnlightenTerrainChunksInformation& chunks = m_TerrainChunks[i];
        // Chunk entries still hold the old numbering, so they are compared with the original
        // bounds: inside the slice they are erased, behind it they move down by n. After an erase,
        // i stays put because the next entry has slid into its place.
        if (chunks.firstSystemId >= f && chunks.firstSystemId < f + n)
        {
            m_TerrainChunks.erase(m_TerrainChunks.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        if (chunks.firstSystemId >= f + n)
            chunks.firstSystemId -= int32_t(n);
        ++i;
    }
    BuildRendererIndex();
    if (last)
        return;
    // firstAtlas is in the numbering from before the removal. Taking out atlases 2 to 3 gives 4
    // and -2: the atlas once at 4 is now at 2.
    firstAtlas = int(a1 + 1);
    atlasShift = int(a0 - a1 - 1);
}
