#pragma once

// What the terrain module makes for its own use (materials, base maps, meshes) is hidden and never
// saved, and sampled with clamped addressing where it is a texture.
constexpr int kTerrainHideFlags = 61;
constexpr int kTerrainWrapClamp = 1;
