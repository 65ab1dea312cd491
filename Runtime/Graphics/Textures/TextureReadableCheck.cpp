/*
 * Guards script access to pixels: a readable texture passes at once, otherwise a scripting
 * exception naming the texture is raised and false tells the caller to stop.
 */
#include "Runtime/Graphics/Textures/TextureReadableCheck.h"

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"

bool CheckTextureReadableForScripts(const Texture2D& texture)
{
    if (texture.GetIsReadable())
        return true;
    Scripting::RaiseTolvaException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
                                   "You can make the texture readable in the Texture Import Settings.",
                                   texture.GetName());
    return false;
}
