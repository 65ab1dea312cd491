#pragma once

// What a texture object hands a property sheet when it is bound to a shader property: its device
// identifier and dimension, its texel size, its width and height and the decode values of its
// usage mode in the active colour space.

#include "Runtime/Shaders/ShaderPropertySheet.h"

class Texture;

// deviceSizes: the uploaded texture's identifier and size (what materials and global textures
// bind); else the unscaled identifier and the stored data size (screen-space GUI textures).
ShaderTextureObject GetShaderTextureObject(const Texture& texture, bool deviceSizes);
