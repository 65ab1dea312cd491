#pragma once

// The records that tie a scene's renderers and terrains to its real-time GI data: which system a
// renderer belongs to and where its lightmap lies in the system's output, where each system lies
// in its atlas, the scene's probe sets and the hashes naming each system's data files. A member of
// the lightmap settings, stored with the scene. Elements added by a resize are zero.
//
// At run time the mapping also keeps an index of its renderers by instance ID and the slice of
// systems each loaded scene owns, so that additively loaded scenes are spliced in and out of one
// mapping. A system is found by its input-system hash, a renderer by its instance ID; absence is
// null, -1, false or the zero hash. Main thread only; the lookups do not allocate.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Hash128Transfer.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>
#include <vector>

class Renderer;

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;                  // the renderer or terrain
    Vector4f dynamicLightmapSTInSystem = Vector4f(0.0f, 0.0f, 0.0f, 0.0f); // scale (x, y), offset (z, w) in the system's output
    int32_t systemId = 0;                   // into the systems
    Hash128 instanceHash;

    static const char* GetTypeString()      { return "EnlightenRendererInformation"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem");
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;             // the system's first entry in the renderers
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;                 // into the system atlases
    int32_t atlasOffsetX = 0;               // texels
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString()      { return "EnlightenSystemInformation"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        transfer.Transfer(atlasOffsetY, "atlasOffsetY");
        transfer.Transfer(inputSystemHash, "inputSystemHash");
        transfer.Transfer(radiositySystemHash, "radiositySystemHash");
    }
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;                  // texels
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString()      { return "EnlightenSystemAtlasInformation"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(atlasSize, "atlasSize");
        transfer.Transfer(atlasHash, "atlasHash");
        transfer.Transfer(firstSystemId, "firstSystemId");
    }
};

struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString()      { return "EnlightenTerrainChunksInformation"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstSystemId, "firstSystemId");
        transfer.Transfer(numChunksInX, "numChunksInX");
        transfer.Transfer(numChunksInY, "numChunksInY");
    }
};

// One loaded scene's slice of a list (the mapping's systems, the lightmap settings' lightmaps).
struct SceneRange
{
    int32_t sceneHandle;
    int32_t first;
    int32_t count;
};

int  FindSceneRange(const dynamic_array<SceneRange>& ranges, int sceneHandle);     // its index, or -1
// The list becomes the single range (handle, 0, count); a count of 0 leaves it untouched.
void ResetSceneRangeList(int sceneHandle, int count, dynamic_array<SceneRange>& ranges);
void AppendSceneRange(int sceneHandle, int first, int count, dynamic_array<SceneRange>& ranges);

class EnlightenSceneMapping
{
public:
    EnlightenSceneMapping()
        : m_Renderers(kMemDynamicArray), m_Systems(kMemDynamicArray), m_Probesets(kMemDynamicArray),
          m_SceneRanges(kMemDynamicArray), m_SystemAtlases(kMemDynamicArray), m_TerrainChunks(kMemDynamicArray)
    {
    }

    const dynamic_array<EnlightenRendererInformation>& GetRenderers() const       { return m_Renderers; }
    const dynamic_array<EnlightenSystemInformation>& GetSystems() const           { return m_Systems; }
    const dynamic_array<Hash128>& GetProbesets() const                            { return m_Probesets; }
    const dynamic_array<EnlightenSystemAtlasInformation>& GetSystemAtlases() const { return m_SystemAtlases; }
    const dynamic_array<EnlightenTerrainChunksInformation>& GetTerrainChunks() const { return m_TerrainChunks; }
    const dynamic_array<SceneRange>& GetSceneRanges() const                       { return m_SceneRanges; }
    bool HasSystems() const                                                       { return !m_Systems.empty(); }
    int  GetSystemCount() const                                                   { return static_cast<int>(m_Systems.size()); }
    int  GetSystemAtlasCount() const                                              { return static_cast<int>(m_SystemAtlases.size()); }

    // Replaces the stored lists (the data builder and tests); the renderer index is rebuilt.
    void SetRecords(const dynamic_array<EnlightenRendererInformation>& renderers, const dynamic_array<EnlightenSystemInformation>& systems,
                    const dynamic_array<EnlightenSystemAtlasInformation>& atlases,
                    const dynamic_array<EnlightenTerrainChunksInformation>& terrainChunks);

    // By renderer instance ID; with two records of one renderer, the lower one.
    const EnlightenRendererInformation* GetRendererInformation(int instanceID) const;       // null when absent
    Hash128 GetRendererInstanceHash(int instanceID) const;                                  // zero when absent
    Hash128 GetRendererSystemInputHash(int instanceID) const;                               // its system's input hash
    // The first terrain-chunk entry's renderer record that is the terrain, else the terrain's own record.
    Hash128 GetTerrainInstanceHash(int terrainInstanceID) const;
    // A renderer's scale-offset in its system: the record's, undone by the renderer's own real-time
    // scale-offset when the renderer draws as part of a static batch.
    static Vector4f GetRendererUVScaleOffset(const EnlightenRendererInformation& record, const Renderer* renderer);

    // By system.
    int  GetSystemIndex(const Hash128& inputSystemHash) const;                               // first match, or -1
    const EnlightenSystemInformation* GetSystemInformation(const Hash128& inputSystemHash) const;
    const EnlightenRendererInformation* GetSystemRenderer(int systemIndex) const;           // its first renderer, or null
    uint32_t GetSystemRendererCount(int systemIndex) const;                                 // 0 out of range
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlasByHash(const Hash128& inputSystemHash) const;
    void GetRadiositySystemHashes(std::vector<Hash128>& hashes) const;                      // one per system, in order

    // By terrain: entries whose first system's first renderer is the terrain.
    bool FindTerrainChunks(int terrainInstanceID, int& firstSystem, int* chunksX, int* chunksY) const;
    bool GetTerrainChunkCounts(int& chunksX, int& chunksY, const Hash128& inputSystemHash) const;
    // The chunk whose system has the hash: (1 / nx, 1 / ny, column / nx, row / ny), chunks along x first.
    bool GetTerrainChunkUVScaleOffset(Vector4f& scaleOffset, int terrainInstanceID, const Hash128& inputSystemHash) const;

    // Scene ranges: which loaded scene owns which systems.
    void ResetSceneRanges(int sceneHandle);                     // one range over every system; none without systems
    int  FindSceneRange(int sceneHandle) const                  { return ::FindSceneRange(m_SceneRanges, sceneHandle); }
    // Appends an additively loaded scene's mapping (not its probe sets), its indices moved past ours.
    void Append(int sceneHandle, const EnlightenSceneMapping& other);
    // Takes one scene's systems, renderers, atlases and terrain chunks out; firstAtlas and
    // atlasShift tell how the later atlases moved: (-1, 0) when the range was the last one.
    void RemoveSceneRange(int rangeIndex, int& firstAtlas, int& atlasShift);
    void BuildRendererIndex();

    static const char* GetTypeString()      { return "EnlightenSceneMapping"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Renderers, "m_Renderers");
        transfer.Transfer(m_Systems, "m_Systems");
        transfer.Transfer(m_Probesets, "m_Probesets");
        transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
        transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
        if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
            BuildRendererIndex();
    }

private:
    const EnlightenSystemInformation* SystemAt(int systemIndex) const;
    bool TerrainChunksBelongTo(const EnlightenTerrainChunksInformation& chunks, int terrainInstanceID) const;

    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    dynamic_array<SceneRange> m_SceneRanges;                    // slices of the systems; not stored
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;
    std::vector<std::pair<int, int>> m_RendererIndex;           // (instance ID, record), by ID; not stored
};
