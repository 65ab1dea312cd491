// The script side of cube maps: the class TolvaEngine.Cubemap. Every binding runs on the main
// thread only.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/ScriptArrayElements.h"
#include "Runtime/Graphics/Textures/TextureReadableCheck.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>

namespace
{
typedef uint8_t ManagedBool;

// The cube of self; raises and answers null when it is gone.
Cubemap* CubemapOf(ScriptingObjectPtr self)
{
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(self);
    if (object == nullptr || !object->IsDerivedFrom(Cubemap::GetClassIDStatic()))
    {
        Scripting::RaiseNullExceptionObject(self);
        return nullptr;
    }
    return static_cast<Cubemap*>(object);
}

// The cube of self when its pixels may be read from scripts; raises and answers null otherwise.
Cubemap* ReadableCubemapOf(ScriptingObjectPtr self)
{
    Cubemap* cube = CubemapOf(self);
    return cube != nullptr && CheckTextureReadableForScripts(*cube) ? cube : nullptr;
}

// The readable cube of self when face is one of its six, else null (raising for a bad face).
Cubemap* CubemapFaceOf(ScriptingObjectPtr self, int face)
{
    Cubemap* cube = ReadableCubemapOf(self);
    if (cube != nullptr && (face < 0 || face >= Cubemap::kFaceCount))
    {
        Scripting::RaiseArgumentException("Invalid cubemap face");
        return nullptr;
    }
    return cube;
}

// The side of a face at a mip level.
int FaceSize(const Cubemap& cube, int mipLevel)
{
    return std::max(cube.GetDataWidth() >> std::clamp(mipLevel, 0, 31), 1);
}

void Cubemap_Internal_Create(ScriptingObjectPtr self, int size, int format, ManagedBool mipmap)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    Cubemap* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    cube->Reset();
    // A format outside the enumeration is refused by InitTexture as unset.
    const TextureFormat textureFormat = IsValidTextureFormat(format) ? TextureFormat(format) : kTexFormatNone;
    if (!cube->InitTexture(size, size, textureFormat, mipmap != 0 ? Texture2D::kMipmapFlag : 0))
    {
        DestroySingleObject(cube);
        Scripting::RaiseTolvaException("Failed to create texture because of invalid parameters.");
        return;
    }
    Scripting::ConnectScriptingWrapperToObject(self, cube);
    cube->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void Cubemap_INTERNAL_CALL_GetPixel(ScriptingObjectPtr self, int face, int x, int y, ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetPixel");
    if (Cubemap* cube = CubemapFaceOf(self, face))
        *color = cube->GetPixel(face, x, y);
}

void Cubemap_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int face, int x, int y, const ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetPixel");
    if (Cubemap* cube = CubemapFaceOf(self, face))
        cube->SetPixel(face, x, y, *color);
}

// The whole face at the mip level, row by row.
ScriptingArrayPtr Cubemap_GetPixels(ScriptingObjectPtr self, int face, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPixels", nullptr);
    Cubemap* cube = CubemapFaceOf(self, face);
    if (cube == nullptr)
        return nullptr;
    const int size = FaceSize(*cube, mipLevel);
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), size_t(size) * size_t(size));
    cube->GetPixels(0, 0, size, size, mipLevel, static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))), face);
    return array;
}

// The engine refuses colours that do not cover the face.
void Cubemap_SetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int face, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPixels");
    Cubemap* cube = CubemapFaceOf(self, face);
    if (cube == nullptr)
        return;
    size_t count = 0;
    const ColorRGBAf* first = ScriptArrayElements<const ColorRGBAf>(colors, count);
    const int size = FaceSize(*cube, mipLevel);
    cube->SetPixels(0, 0, size, size, int(count), first, mipLevel, face);
}

void Cubemap_Apply(ScriptingObjectPtr self, ManagedBool updateMipmaps, ManagedBool makeNoLongerReadable)
{
    SCRIPTINGAPI_THREAD_CHECK("Apply");
    if (Cubemap* cube = ReadableCubemapOf(self))
        cube->Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

int Cubemap_get_mipmapCount(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_mipmapCount", 0);
    Cubemap* cube = CubemapOf(self);
    return cube != nullptr ? cube->CountDataMipmaps() : 0;
}

// ARGB32 when no format is stored.
int Cubemap_get_format(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_format", 0);
    Cubemap* cube = CubemapOf(self);
    if (cube == nullptr)
        return 0;
    const TextureFormat format = cube->GetTextureFormat();
    return format != kTexFormatNone ? int(format) : int(kTexFormatARGB32);
}

void Cubemap_SmoothEdges(ScriptingObjectPtr self, int edgeWidth)
{
    SCRIPTINGAPI_THREAD_CHECK("SmoothEdges");
    if (Cubemap* cube = CubemapOf(self))
        cube->SmoothEdges(edgeWidth);
}

const char* const kCubemapNames[] = {
    "TolvaEngine.Cubemap::Internal_Create",
    "TolvaEngine.Cubemap::INTERNAL_CALL_SetPixel",
    "TolvaEngine.Cubemap::INTERNAL_CALL_GetPixel",
    "TolvaEngine.Cubemap::GetPixels",
    "TolvaEngine.Cubemap::SetPixels",
    "TolvaEngine.Cubemap::Apply",
    "TolvaEngine.Cubemap::get_mipmapCount",
    "TolvaEngine.Cubemap::get_format",
    "TolvaEngine.Cubemap::SmoothEdges",
    nullptr};
const void* const kCubemapFunctions[] = {
    SCRIPTING_ICALL(Cubemap_Internal_Create),
    SCRIPTING_ICALL(Cubemap_INTERNAL_CALL_SetPixel),
    SCRIPTING_ICALL(Cubemap_INTERNAL_CALL_GetPixel),
    SCRIPTING_ICALL(Cubemap_GetPixels),
    SCRIPTING_ICALL(Cubemap_SetPixels),
    SCRIPTING_ICALL(Cubemap_Apply),
    SCRIPTING_ICALL(Cubemap_get_mipmapCount),
    SCRIPTING_ICALL(Cubemap_get_format),
    SCRIPTING_ICALL(Cubemap_SmoothEdges),
};
SCRIPTING_BINDINGS_TABLE(kTextureBindings, RegisterCubemapBindings, kCubemapNames, kCubemapFunctions);
}
