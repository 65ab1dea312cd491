// Installs what shaders read for a texture property nothing binds: the built-in default texture
// of the dimension asked for.

#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"
#include "Runtime/Shaders/ShaderImpl/DefaultTextureAccess.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void InstallDefaultTextureSource(void*)
{
    SetDefaultTextureSource(GetDefaultTextureIDForDimension);
}

void UninstallDefaultTextureSource(void*)
{
    SetDefaultTextureSource(nullptr);
}

InitCleanupRegistration gDefaultTextureSource(InstallDefaultTextureSource, UninstallDefaultTextureSource);
}
