#pragma once

// The texture a shader reads for a texture property no sheet binds: the engine's default texture
// of the dimension the shader asks for. The built-in textures live in a higher area, which
// installs this at start-up; until then such a property reads no texture (0).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

void SetDefaultTextureSource(TextureID (*source)(int dimension));   // null uninstalls
// The default texture's device identifier for a dimension (2 2D, 3 3D, 4 cube, 5 any); 0
// without a source.
TextureID GetDefaultTextureForDimension(int dimension);
