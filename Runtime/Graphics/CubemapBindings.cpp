// The script side of cube maps: the class TolvaEngine.Cubemap. Every binding runs on the main
// thread only.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Script booleans arrive as one byte; the bindings compare with 0, so any other value counts as
// true.
typedef uint8_t ManagedBool;

// The cube of self; raises and answers null when it is gone.
Cubemap* CubemapOf(ScriptingObjectPtr self)
{
    // The class is checked before the downcast below, so a wrapper holding some other kind of
    // object raises the same exception as one whose object is gone.
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(self);
    if (object == nullptr || !object->IsDerivedFrom(Cubemap::GetClassIDStatic()))
    {
        Scripting::RaiseNullExceptionObject(self);
        return nullptr;
    }
    return static_cast<Cubemap*>(object);
}

// The cube of self when face is one of its six, else null (raising for a bad face).
Cubemap* CubemapFaceOf(ScriptingObjectPtr self, int face)
{
    // The cube is checked before the face, so a call with both wrong raises a single exception,
    // the one for the missing cube.
    Cubemap* cube = CubemapOf(self);
    if (cube != nullptr && (face < 0 || face >= Cubemap::kFaceCount))
    {
        Scripting::RaiseArgumentException("Invalid cubemap face");
        return nullptr;
    }
    return cube;
}

// Builds the native cube and ties it to the script object that is being constructed. The wrapper
// is connected once InitTexture has succeeded, so a failed creation never leaves self pointing at
// a cube.
void Cubemap_Internal_Create(ScriptingObjectPtr self, int size, int format, ManagedBool mipmap)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    Cubemap* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    cube->Reset();
    // A format outside the enumeration is refused by InitTexture as unset.
    const TextureFormat textureFormat = IsValidTextureFormat(format) ? TextureFormat(format) : kTexFormatNone;
    // Faces are square, hence size is passed for both width and height.
    if (!cube->InitTexture(size, size, textureFormat, mipmap != 0 ? Texture2D::kMipmapFlag : 0))
    {
        // Nothing else refers to the new cube yet, so it has to be destroyed here or it would
        // leak.
        DestroySingleObject(cube);
        Scripting::RaiseTolvaException("Failed to create texture because of invalid parameters.");
        return;
    }
    Scripting::ConnectScriptingWrapperToObject(self, cube);
    cube->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// When an exception is raised, color is left as the caller passed it.
void Cubemap_GetPixelInternal(ScriptingObjectPtr self, int face, int x, int y, ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPixel");
    if (Cubemap* cube = CubemapFaceOf(self, face))
        *color = cube->GetPixel(face, x, y);
}

// Changes the cube through SetPixel alone; Apply is a separate call that the script makes itself.
void Cubemap_SetPixelInternal(ScriptingObjectPtr self, int face, int x, int y, const ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPixel");
    if (Cubemap* cube = CubemapFaceOf(self, face))
        cube->SetPixel(face, x, y, *color);
}

void Cubemap_Apply(ScriptingObjectPtr self, ManagedBool updateMipmaps, ManagedBool makeNoLongerReadable)
{
    SCRIPTINGAPI_THREAD_CHECK("Apply");
    if (Cubemap* cube = CubemapOf(self))
        cube->Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

void Cubemap_SmoothEdges(ScriptingObjectPtr self, int edgeWidth)
{
    SCRIPTINGAPI_THREAD_CHECK("SmoothEdges");
    if (Cubemap* cube = CubemapOf(self))
        cube->SmoothEdges(edgeWidth);
}

// Names and functions are matched by position, so an entry must be added or moved in both tables
// alike. The names end with a null that the function table does not have.
const char* const kCubemapNames[] = {
    "TolvaEngine.Cubemap::Internal_Create",
    "TolvaEngine.Cubemap::GetPixelInternal",
    "TolvaEngine.Cubemap::SetPixelInternal",
    "TolvaEngine.Cubemap::Apply",
    "TolvaEngine.Cubemap::SmoothEdges",
    nullptr};
const void* const kCubemapFunctions[] = {
    SCRIPTING_ICALL(Cubemap_Internal_Create),
    SCRIPTING_ICALL(Cubemap_GetPixelInternal),
    SCRIPTING_ICALL(Cubemap_SetPixelInternal),
    SCRIPTING_ICALL(Cubemap_Apply),
    SCRIPTING_ICALL(Cubemap_SmoothEdges),
};
SCRIPTING_BINDINGS_TABLE(kTextureBindings, RegisterCubemapBindings, kCubemapNames, kCubemapFunctions);
}
