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
// The workspace InitialiseMaterialEmissiveAsDynamic and SetMaterialEmissiveColour need: one
// 32-bit flag per cluster.
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData& workspace);
// Marks the clusters that the renderer's materials cover (the workspace's block 3 names them;
// the two material identifiers with all bits set select every material of the renderer) as
// dynamically emissive. False for a null argument, a workspace without cluster owners, or a
// renderer that covers no cluster.
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                                         const uint8_t renderer[16], const uint8_t materialA[16], const uint8_t materialB[16],
                                         void* lookup);
// The marked clusters emit the colour (red, green, blue as given, alpha 1) from the next
// UpdateEmissiveBuffer on, in place of their rendered emission. Same failures.
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                               const uint8_t renderer[16], const uint8_t materialA[16], const uint8_t materialB[16], const float colour[4],
                               void* lookup);
// Check the buffers against the workspace before they go to the solver; the emissive buffer's
// points of dynamically emissive clusters take their cluster's colour. False for a null argument or buffers of
// another point count than the workspace.
bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace, AlbedoBuffer* albedo);
bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* materials, const ClusterAlbedoWorkspaceMaterialData& workspace,
                          EmissiveBuffer* emissive);
}
