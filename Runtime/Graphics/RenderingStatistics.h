#pragma once

// Counters of rendering resources that the profiler's rendering statistics and the shadow maps'
// memory budget read: the created render textures (count and bytes), the bytes the textures have
// given the device, and the skinned meshes visible in the current frame.

#include <cstdint>

// Render textures: the texture code counts each creation and release with its bytes.
void AddCreatedRenderTexture(int64_t bytes);
void RemoveCreatedRenderTexture(int64_t bytes);
int GetCreatedRenderTextureCount();
int64_t GetCreatedRenderTextureBytes();

// Textures: the bytes last uploaded under each texture identifier, summed over the identifiers;
// an identifier given 0 bytes (its device texture deleted) is forgotten. Any thread.
void SetUploadedTextureBytes(int textureID, int64_t bytes);
int64_t GetUploadedTextureBytes();

// Visible skinned meshes of the frame: set by the culling of skinned renderers.
void SetVisibleSkinnedMeshRendererCount(int count);
int GetVisibleSkinnedMeshRendererCount();
