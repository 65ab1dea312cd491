#pragma once

// Counters of rendering resources that the profiler's rendering statistics read: the created
// render textures (count and bytes) and the skinned meshes visible in the current frame.

#include <cstdint>

// Render textures: the texture code counts each creation and release with its bytes.
void AddCreatedRenderTexture(int64_t bytes);
void RemoveCreatedRenderTexture(int64_t bytes);
int GetCreatedRenderTextureCount();
int64_t GetCreatedRenderTextureBytes();

// Visible skinned meshes of the frame: set by the culling of skinned renderers.
void SetVisibleSkinnedMeshRendererCount(int count);
int GetVisibleSkinnedMeshRendererCount();
