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
    if (buffer == nullptr || texture.pixels == nullptr || buffer->count != header.points || texture.width != int32_t(header.albedoWidth) ||
        texture.height != int32_t(header.albedoHeight) || texture.rowBytes < 4 * texture.width)
        return false;
    float* colours = GetColours(buffer);
    for (uint32_t i = 0; i < header.points; ++i)
    {
        uint32_t texel;
        std::memcpy(&texel, static_cast<const uint8_t*>(workspace.m_Blocks[0].m_DataStart) + 4 * size_t(i), 4);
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
    return materials != nullptr && format == kAlbedoRGBA8 && FillFromTexture(workspace, texture, albedo);
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                                         const TextureDescription& texture, int32_t encoding, int32_t format, EmissiveBuffer* emissive)
{
    return materials != nullptr && encoding == kEmissiveRGBA8 && format == kAlbedoRGBA8 && FillFromTexture(workspace, texture, emissive);
}

bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace, AlbedoBuffer* albedo)
{
    return materials != nullptr && albedo != nullptr && albedo->count == GetHeader(workspace).points;
}

bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                          EmissiveBuffer* emissive)
{
    return materials != nullptr && emissive != nullptr && emissive->count == GetHeader(workspace).points;
}
}
