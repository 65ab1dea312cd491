/*
 * Links its records by index instead of by pointer: a renderer names its system, a system names
 * its run of renderers and its atlas, and an atlas names its first system. Reordering or removing
 * elements of one array therefore means updating the indices held in the others. The mapping
 * offers read-only access, and its contents are filled or written out through Transfer, where one
 * template serves whichever transfer object is passed in.
 */
#pragma once

// The records that tie a scene's renderers and terrains to its real-time GI data: which system a
// renderer belongs to and where its lightmap lies in the system's output, where each system lies
// in its atlas, the scene's probe sets and the hashes naming each system's data files. A member of
// the lightmap settings, stored with the scene. Elements added by a resize are zero.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Hash128Transfer.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;                  // the renderer or terrain
    // A scale of (0.5, 0.5) with offset (0.25, 0) sends the lightmap coordinate (1, 1) to (0.75,
    // 0.5). The zero default sends every coordinate to (0, 0).
    Vector4f dynamicLightmapSTInSystem = Vector4f(0.0f, 0.0f, 0.0f, 0.0f); // scale (x, y), offset (z, w) in the system's output
    // The default of 0 is also a valid index, so an unset record cannot be told from one that
    // belongs to the first system.
    int32_t systemId = 0;                   // into the systems
    Hash128 instanceHash;

    static const char* GetTypeString()      { return "EnlightenRendererInformation"; }
    // True because of the renderer reference. The other record types hold only integers and hashes
    // and answer false.
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The strings are the names the fields are transferred under, so renaming one affects how
        // existing data is matched, while renaming the C++ member alone does not.
        transfer.Transfer(renderer, "renderer");
        transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem");
        transfer.Transfer(systemId, "systemId");
        transfer.Transfer(instanceHash, "instanceHash");
    }
};

struct EnlightenSystemInformation
{
    // Forms a range with rendererSize: an index of 4 and a size of 3 stand for renderers 4, 5 and
    // 6. A size of 0 is an empty range, whatever the index.
    uint32_t rendererIndex = 0;             // the system's first entry in the renderers
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;                 // into the system atlases
    // Where the system's output starts within the atlas chosen by atlasIndex, so the offsets mean
    // nothing without that index.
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
    // An index into the systems, the reverse of the atlasIndex that a system holds.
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

// Describes a terrain as a grid of chunks and ties it to the systems through the first id. A
// default record has zero chunks in both directions.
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

class EnlightenSceneMapping
{
public:
    // The arrays start empty and take their memory under the dynamic array label.
    EnlightenSceneMapping()
        : m_Renderers(kMemDynamicArray), m_Systems(kMemDynamicArray), m_Probesets(kMemDynamicArray),
          m_SystemAtlases(kMemDynamicArray), m_TerrainChunks(kMemDynamicArray)
    {
    }

    // The getters return references to the members, so they are valid only while the mapping
    // lives, and references to elements may dangle once a Transfer resizes the array.
    const dynamic_array<EnlightenRendererInformation>& GetRenderers() const       { return m_Renderers; }
    const dynamic_array<EnlightenSystemInformation>& GetSystems() const           { return m_Systems; }
    const dynamic_array<Hash128>& GetProbesets() const                            { return m_Probesets; }
    const dynamic_array<EnlightenSystemAtlasInformation>& GetSystemAtlases() const { return m_SystemAtlases; }
    const dynamic_array<EnlightenTerrainChunksInformation>& GetTerrainChunks() const { return m_TerrainChunks; }
    bool HasSystems() const                                                       { return !m_Systems.empty(); }
    // Converted to a signed int for callers that compare it with the signed atlasIndex.
    int  GetSystemAtlasCount() const                                              { return static_cast<int>(m_SystemAtlases.size()); }

    static const char* GetTypeString()      { return "EnlightenSceneMapping"; }
    // Must stay true while one of the arrays has elements that hold a PPtr, which here is the
    // renderer array.
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // These names keep their m_ prefix, unlike the field names inside the records, and are
        // part of the transferred form.
        transfer.Transfer(m_Renderers, "m_Renderers");
        transfer.Transfer(m_Systems, "m_Systems");
        transfer.Transfer(m_Probesets, "m_Probesets");
        transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
        transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
    }

private:
    dynamic_array<EnlightenRendererInformation> m_Renderers;
    dynamic_array<EnlightenSystemInformation> m_Systems;
    dynamic_array<Hash128> m_Probesets;
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases;
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks;
};
