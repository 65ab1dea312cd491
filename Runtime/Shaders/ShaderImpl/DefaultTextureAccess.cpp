/*
 * Keeps one replaceable function pointer and forwards each dimension lookup to it, answering 0
 * while none is installed.
 */
#include "Runtime/Shaders/ShaderImpl/DefaultTextureAccess.h"

namespace
{
TextureID (*gDefaultTextureSource)(int dimension) = nullptr;
}

void SetDefaultTextureSource(TextureID (*source)(int dimension))
{
    gDefaultTextureSource = source;
}

TextureID GetDefaultTextureForDimension(int dimension)
{
    return gDefaultTextureSource != nullptr ? gDefaultTextureSource(dimension) : 0;
}
