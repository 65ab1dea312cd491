/*
 * Collects what a shader needs to sample a texture, and registers a start-up step that makes
 * property sheets use it with device sizes.
 */
#include "Runtime/Graphics/Textures/TextureShaderBinding.h"

#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureDecodeValues.h"
#include "Runtime/Shaders/ShaderTextureBinder.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
// Property sheets bind textures as the device sees them.
bool BindTextureForSheet(Object& object, ShaderTextureObject& bound)
{
    // The cast is unchecked, so the object passed in must be a Texture.
    bound = GetShaderTextureObject(static_cast<Texture&>(object), true);
    return true;
}

void InstallShaderTextureBinder(void*)
{
    SetShaderTextureBinder(BindTextureForSheet);
}

// Constructing this static only registers the installer; sheets can bind textures once the
// registered initialisations have run.
InitCleanupRegistration gShaderTextureBinderRegistration(InstallShaderTextureBinder, nullptr);
}

ShaderTextureObject GetShaderTextureObject(const Texture& texture, bool deviceSizes)
{
    ShaderTextureObject bound;
    // Identifier and size follow the same flag, so a scaled texture's identifier is not paired
    // with its unscaled size.
    bound.textureID = static_cast<int32_t>(deviceSizes ? texture.GetTextureID() : texture.GetUnscaledTextureID());
    bound.dimension = texture.GetDimension();
    bound.texelWidth = texture.GetTexelSizeX();
    bound.texelHeight = texture.GetTexelSizeY();
    bound.width = deviceSizes ? texture.GetGLWidth() : texture.GetDataWidth();
    bound.height = deviceSizes ? texture.GetGLHeight() : texture.GetDataHeight();
    bound.hdrDecode = GetTextureDecodeValues(texture.GetUsageMode(), texture.GetActiveTextureColorSpace());
    return bound;
}
