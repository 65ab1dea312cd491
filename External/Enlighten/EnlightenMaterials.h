#pragma once

// The kit's material input: a system's albedo and emission, one colour per sample point, made
// from the RGBA32 images the application renders in the system's albedo texture space. Each
// point takes the texel its albedo workspace names (block 1). Albedo texels are read as bytes /
// 255; emissive texels as bytes / 255 too (encoding kEmissiveRGBA8).

#include "External/Enlighten/EnlightenObjects.h"

namespace Enlighten
{
enum
{
    kAlbedoRGBA8 = 1,           // the only texture format the functions accept
    kEmissiveRGBA8 = 97,        // the only emissive encoding
};

struct TextureDescription
{
    const uint8_t*  pixels;
    int32_t         width;
    int32_t         height;
    int32_t         rowBytes;
};

// False (buffer unchanged) for a null argument, another format or encoding, or an image whose
// size is not the workspace's albedo size.
bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                                       const TextureDescription& texture, int32_t format, AlbedoBuffer* albedo);
bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                                         const TextureDescription& texture, int32_t encoding, int32_t format, EmissiveBuffer* emissive);
// Check the buffers against the workspace before they go to the solver. False for a null argument or buffers of
// another point count than the workspace.
bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace, AlbedoBuffer* albedo);
bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                          EmissiveBuffer* emissive);
}
