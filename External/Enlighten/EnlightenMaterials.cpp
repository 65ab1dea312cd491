/*
 * Fills per-point albedo and emissive buffers from textures and overlays emissive colours set at
 * run time. The workspace blocks drive this: block 0 gives each point its texel, block 1 its
 * cluster, and block 2 the 16-byte owner of each cluster. SetMaterialEmissiveColour writes a
 * renderer's colour into the dynamic workspace, and UpdateEmissiveBuffer then copies it to the
 * points of those clusters. Sizes are checked against the workspace header before colours are
 * written.
 */
#include "External/Enlighten/EnlightenMaterials.h"

#include <cstring>

namespace Enlighten
{
namespace
{
template<class Buffer>
bool FillFromTexture(const ClusterAlbedoWorkspaceMaterialData& workspace, const TextureDescription& texture, Buffer* buffer)
{
    const AlbedoWorkspaceHeader header = GetHeader(workspace);
    // Rows may carry padding, so rowBytes can exceed four bytes per texel but not fall below it. A
    // failed check leaves the buffer unwritten.
    if (buffer == nullptr || texture.pixels == nullptr || buffer->count != header.points || texture.width != int32_t(header.albedoWidth) ||
        texture.height != int32_t(header.albedoHeight) || texture.rowBytes < 4 * texture.width)
        return false;
    float* colours = GetColours(buffer);
    for (uint32_t i = 0; i < header.points; ++i)
    {
        uint32_t texel;
        // memcpy reads the index without requiring the block to be aligned for uint32_t.
        std::memcpy(&texel, static_cast<const uint8_t*>(workspace.m_Blocks[0].m_DataStart) + 4 * size_t(i), 4);
        // Splits a linear texel index into row and column: with width 64, texel 130 is row 2,
        // column 2, at byte 2 * rowBytes + 8.
        const uint8_t* bytes = texture.pixels + size_t(texel / header.albedoWidth) * size_t(texture.rowBytes) + 4 * size_t(texel % header.albedoWidth);
        for (int c = 0; c < 4; ++c)
            colours[4 * size_t(i) + size_t(c)] = bytes[c] / 255.0f;
    }
    return true;
}
}

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                                       const TextureDescription& texture, int32_t format, AlbedoBuffer* albedo)
{
    // The material workspace must exist but is not read or changed; the colours come from the
    // texture alone.
    return materials != nullptr && format == kAlbedoRGBA8 && FillFromTexture(workspace, texture, albedo);
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                                         const TextureDescription& texture, int32_t encoding, int32_t format, EmissiveBuffer* emissive)
{
    return materials != nullptr && encoding == kEmissiveRGBA8 && format == kAlbedoRGBA8 && FillFromTexture(workspace, texture, emissive);
}

bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace, AlbedoBuffer* albedo)
{
    // Writes nothing: the albedo keeps its colours, and the result tells whether its point count
    // matches the workspace.
    return materials != nullptr && albedo != nullptr && albedo->count == GetHeader(workspace).points;
}

bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                          EmissiveBuffer* emissive)
{
    const AlbedoWorkspaceHeader header = GetHeader(workspace);
    if (materials == nullptr || emissive == nullptr || emissive->count != header.points)
        return false;
    const uint8_t* clusters = static_cast<const uint8_t*>(workspace.m_Blocks[1].m_DataStart);
    // Without cluster data, or with a dynamic workspace of another cluster count, there is nothing
    // to overlay. That counts as success, and the emissive buffer keeps the colours it had.
    if (clusters == nullptr || materials->count != header.clusters)
        return true;
    const float* dynamic = GetColours(materials);
    float* colours = GetColours(emissive);
    for (uint32_t i = 0; i < header.points; ++i)
    {
        uint32_t cluster;
        std::memcpy(&cluster, clusters + 4 * size_t(i), 4);
        // Alpha above zero marks a cluster whose colour was set. Points of other clusters keep
        // their present colour, as do points with an index out of range, such as 3 when there are
        // 3 clusters.
        if (cluster < header.clusters && dynamic[4 * size_t(cluster) + 3] > 0.0f)
            std::memcpy(&colours[4 * size_t(i)], &dynamic[4 * size_t(cluster)], 4 * sizeof(float));
    }
    return true;
}

size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& workspace)
{
    // One 32-bit flag per cluster plus 16 bytes: 10 clusters need 56. The lookup given to the two
    // functions below must hold at least the flags.
    return 4 * size_t(GetHeader(workspace).clusters) + 16;
}

namespace
{
// Sets the flag of every cluster the renderer owns; how many it owns.
uint32_t MarkRendererClusters(const ClusterAlbedoWorkspaceMaterialData& workspace, const uint8_t renderer[16], uint32_t* flags)
{
    const AlbedoWorkspaceHeader header = GetHeader(workspace);
    const uint8_t* owners = static_cast<const uint8_t*>(workspace.m_Blocks[2].m_DataStart);
    uint32_t marked = 0;
    // Without an owner block the loop does not run: the count is 0 and the flags stay unwritten.
    for (uint32_t c = 0; owners != nullptr && c < header.clusters; ++c)
    {
        // Writes 0 as well as 1, so the lookup memory need not be cleared beforehand.
        flags[c] = std::memcmp(owners + 16 * size_t(c), renderer, 16) == 0 ? 1u : 0u;
        marked += flags[c];
    }
    return marked;
}
}

bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                                         const uint8_t renderer[16], const uint8_t*, const uint8_t*, void* lookup)
{
    if (materials == nullptr || lookup == nullptr || renderer == nullptr || materials->count != GetHeader(workspace).clusters)
        return false;
    // Fills the lookup and reports whether the renderer owns a cluster here; the dynamic colours
    // are not touched.
    return MarkRendererClusters(workspace, renderer, static_cast<uint32_t*>(lookup)) > 0;
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                               const uint8_t renderer[16], const uint8_t*, const uint8_t*, const float colour[4], void* lookup)
{
    if (materials == nullptr || lookup == nullptr || renderer == nullptr || colour == nullptr ||
        materials->count != GetHeader(workspace).clusters)
        return false;
    uint32_t* flags = static_cast<uint32_t*>(lookup);
    // The flags are worked out afresh, so the call does not depend on what an earlier one left in
    // lookup. A renderer without clusters changes no colour.
    if (MarkRendererClusters(workspace, renderer, flags) == 0)
        return false;
    float* dynamic = GetColours(materials);
    for (uint32_t c = 0; c < materials->count; ++c)
        if (flags[c] != 0)
        {
            // Only red, green and blue are taken from colour. Alpha is set to 1 as the mark
            // UpdateEmissiveBuffer looks for, so even black replaces the texture's emission.
            std::memcpy(&dynamic[4 * size_t(c)], colour, 3 * sizeof(float));
            dynamic[4 * size_t(c) + 3] = 1.0f;
        }
    return true;
}
}
