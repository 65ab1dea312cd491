// The script side of every texture: the class TolvaEngine.Texture, its global limits and the
// sampling settings each texture keeps. Every binding runs on the main thread only.

#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Filled in through a pointer handed over by the caller, so the order and size of the two floats
// must match what the script side expects.
struct TexelSize
{
    float x;
    float y;
};

// This and the next four bindings take no self: they go to static members of Texture, so a change
// is not tied to one texture object.
int Texture_get_masterTextureLimit()
{
    SCRIPTINGAPI_THREAD_CHECK("get_masterTextureLimit", 0);
    return Texture::GetMasterTextureLimit();
}

void Texture_set_masterTextureLimit(int limit)
{
    SCRIPTINGAPI_THREAD_CHECK("set_masterTextureLimit");
    Texture::SetMasterTextureLimit(limit, true);
}

int Texture_get_anisotropicFiltering()
{
    SCRIPTINGAPI_THREAD_CHECK("get_anisotropicFiltering", 0);
    return Texture::GetAnisoLimit();
}

void Texture_set_anisotropicFiltering(int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("set_anisotropicFiltering");
    // The cast turns the script's number into the enum without checking its range;
    // Texture_get_anisotropicFiltering sends the mode back as a plain int.
    Texture::SetAnisoLimit(Texture::AnisotropicFiltering(mode));
}

void Texture_SetGlobalAnisotropicFilteringLimits(int minimum, int maximum)
{
    SCRIPTINGAPI_THREAD_CHECK("SetGlobalAnisotropicFilteringLimits");
    Texture::SetGlobalAnisoLimits(minimum, maximum);
}

int Texture_Internal_GetWidth(ScriptingObjectPtr self)
{
    // SELF_BINDING provides the variable named by its second argument, which the lines below use
    // without a test of their own. Bindings with a result also give it a fallback value of their
    // return type; those without one leave it out.
    SELF_BINDING(Texture, texture, "Internal_GetWidth", 0);
    return texture->GetDataWidth();
}

int Texture_Internal_GetHeight(ScriptingObjectPtr self)
{
    SELF_BINDING(Texture, texture, "Internal_GetHeight", 0);
    return texture->GetDataHeight();
}

int Texture_get_filterMode(ScriptingObjectPtr self)
{
    SELF_BINDING(Texture, texture, "get_filterMode", 0);
    // Filter mode, wrap mode and mip bias are read straight from the kept settings, but written
    // through the texture's setters, so whatever a setter does besides storing is not bypassed.
    return texture->GetSettings().m_FilterMode;
}

void Texture_set_filterMode(ScriptingObjectPtr self, int mode)
{
    SELF_BINDING(Texture, texture, "set_filterMode");
    texture->SetFilterMode(mode);
}

int Texture_get_anisoLevel(ScriptingObjectPtr self)
{
    SELF_BINDING(Texture, texture, "get_anisoLevel", 0);
    // Asked of the texture itself, not read out of the settings like the filter mode.
    return texture->GetAnisoLevel();
}

void Texture_set_anisoLevel(ScriptingObjectPtr self, int level)
{
    SELF_BINDING(Texture, texture, "set_anisoLevel");
    texture->SetAnisoLevel(level);
}

int Texture_get_wrapMode(ScriptingObjectPtr self)
{
    SELF_BINDING(Texture, texture, "get_wrapMode", 0);
    return texture->GetSettings().m_WrapMode;
}

void Texture_set_wrapMode(ScriptingObjectPtr self, int mode)
{
    SELF_BINDING(Texture, texture, "set_wrapMode");
    texture->SetWrapMode(mode);
}

float Texture_get_mipMapBias(ScriptingObjectPtr self)
{
    SELF_BINDING(Texture, texture, "get_mipMapBias", 0.0f);
    return texture->GetSettings().m_MipBias;
}

void Texture_set_mipMapBias(ScriptingObjectPtr self, float bias)
{
    SELF_BINDING(Texture, texture, "set_mipMapBias");
    texture->SetMipMapBias(bias);
}

void Texture_INTERNAL_get_texelSize(ScriptingObjectPtr self, TexelSize* size)
{
    // The pair goes out through size and not as a return value, so this getter names no fallback.
    SELF_BINDING(Texture, texture, "INTERNAL_get_texelSize");
    *size = TexelSize{texture->GetTexelSizeX(), texture->GetTexelSizeY()};
}

// Both native-handle calls answer the device's own texture object, pointer-sized.
intptr_t Texture_GetNativeTexturePtr(ScriptingObjectPtr self)
{
    SELF_BINDING(Texture, texture, "GetNativeTexturePtr", 0);
    return texture->GetNativeTexturePtr();
}

intptr_t Texture_GetNativeTextureID(ScriptingObjectPtr self)
{
    SELF_BINDING(Texture, texture, "GetNativeTextureID", 0);
    // Calls the same method as Texture_GetNativeTexturePtr, so a change to what one of them
    // answers has to be made in both to keep them alike.
    return texture->GetNativeTexturePtr();
}

// Each name belongs to the function at the same position in kTextureFunctions: the sixth entry of
// both is Internal_GetWidth. Adding, removing or moving a binding means the same edit in both
// tables; otherwise a script call would land in another function, possibly with other parameters.
// The null closes the list of names.
const char* const kTextureNames[] = {
    "TolvaEngine.Texture::get_masterTextureLimit",
    "TolvaEngine.Texture::set_masterTextureLimit",
    "TolvaEngine.Texture::get_anisotropicFiltering",
    "TolvaEngine.Texture::set_anisotropicFiltering",
    "TolvaEngine.Texture::SetGlobalAnisotropicFilteringLimits",
    "TolvaEngine.Texture::Internal_GetWidth",
    "TolvaEngine.Texture::Internal_GetHeight",
    "TolvaEngine.Texture::get_filterMode",
    "TolvaEngine.Texture::set_filterMode",
    "TolvaEngine.Texture::get_anisoLevel",
    "TolvaEngine.Texture::set_anisoLevel",
    "TolvaEngine.Texture::get_wrapMode",
    "TolvaEngine.Texture::set_wrapMode",
    "TolvaEngine.Texture::get_mipMapBias",
    "TolvaEngine.Texture::set_mipMapBias",
    "TolvaEngine.Texture::INTERNAL_get_texelSize",
    "TolvaEngine.Texture::GetNativeTexturePtr",
    "TolvaEngine.Texture::GetNativeTextureID",
    nullptr};
// Holds 18 entries, one for each name before the closing null.
const void* const kTextureFunctions[] = {
    SCRIPTING_ICALL(Texture_get_masterTextureLimit),
    SCRIPTING_ICALL(Texture_set_masterTextureLimit),
    SCRIPTING_ICALL(Texture_get_anisotropicFiltering),
    SCRIPTING_ICALL(Texture_set_anisotropicFiltering),
    SCRIPTING_ICALL(Texture_SetGlobalAnisotropicFilteringLimits),
    SCRIPTING_ICALL(Texture_Internal_GetWidth),
    SCRIPTING_ICALL(Texture_Internal_GetHeight),
    SCRIPTING_ICALL(Texture_get_filterMode),
    SCRIPTING_ICALL(Texture_set_filterMode),
    SCRIPTING_ICALL(Texture_get_anisoLevel),
    SCRIPTING_ICALL(Texture_set_anisoLevel),
    SCRIPTING_ICALL(Texture_get_wrapMode),
    SCRIPTING_ICALL(Texture_set_wrapMode),
    SCRIPTING_ICALL(Texture_get_mipMapBias),
    SCRIPTING_ICALL(Texture_set_mipMapBias),
    SCRIPTING_ICALL(Texture_INTERNAL_get_texelSize),
    SCRIPTING_ICALL(Texture_GetNativeTexturePtr),
    SCRIPTING_ICALL(Texture_GetNativeTextureID),
};
SCRIPTING_BINDINGS_TABLE(kTextureBindings, RegisterTextureBindings, kTextureNames, kTextureFunctions);
}
