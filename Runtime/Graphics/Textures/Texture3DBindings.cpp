// The script side of volume and sparse textures: the classes TolvaEngine.Texture3D and
// TolvaEngine.SparseTexture. Every binding runs on the main thread only.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Textures/ScriptArrayElements.h"
#include "Runtime/Graphics/Textures/SparseTexture.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// A script bool crosses over as one byte. Bindings compare it with 0, so any nonzero byte counts
// as true.
typedef uint8_t ManagedBool;

// The object of self when it is a T; raises and answers null when it is gone.
template<class T>
T* Texture3DSelfOf(ScriptingObjectPtr self)
{
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(self);
    // An object of an unrelated class is turned away like a missing one, because the static_cast
    // below checks nothing at run time. Callers still have to test the answer for null.
    if (object == nullptr || !object->IsDerivedFrom(T::GetClassIDStatic()))
    {
        Scripting::RaiseNullExceptionObject(self);
        return nullptr;
    }
    return static_cast<T*>(object);
}

// Makes an object that belongs to nobody yet: the caller must either connect it to a script
// wrapper or destroy it.
template<class T>
T* ProduceFromCode()
{
    T* texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    return texture;
}

// Builds the texture before self learns of it: produce, InitTexture, connect, awake. The wrapper
// is connected only after InitTexture has succeeded, so a refused size or format never leaves self
// pointing at a destroyed object.
void Texture3D_Internal_Create(ScriptingObjectPtr self, int width, int height, int depth, int format, ManagedBool mipmap)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    Texture3D* texture = ProduceFromCode<Texture3D>();
    // The cast to TextureFormat checks nothing, so an unknown number from the script goes on to
    // InitTexture, whose answer decides.
    if (!texture->InitTexture(width, height, depth, TextureFormat(format), mipmap != 0))
    {
        // Destroying comes before raising, so the cleanup does not depend on control coming back
        // from the raise.
        DestroySingleObject(texture);
        Scripting::RaiseTolvaException("Failed to create texture because of invalid parameters.");
        return;
    }
    Scripting::ConnectScriptingWrapperToObject(self, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

int Texture3D_get_depth(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_depth", 0);
    Texture3D* texture = Texture3DSelfOf<Texture3D>(self);
    return texture != nullptr ? texture->GetDepth() : 0;
}

int Texture3D_get_mipmapCount(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_mipmapCount", 0);
    Texture3D* texture = Texture3DSelfOf<Texture3D>(self);
    return texture != nullptr ? texture->CountMipmaps() : 0;
}

// The whole level as a managed array of Element (Color or Color32); null when it cannot be read.
template<class Element>
ScriptingArrayPtr GetLevel(ScriptingObjectPtr self, int mipLevel, ScriptingClassPtr elementClass)
{
    Texture3D* texture = Texture3DSelfOf<Texture3D>(self);
    // The level is checked before the array is made because its texel count sets the array length.
    // A level the texture lacks gives null and raises nothing here, unlike a missing self.
    if (texture == nullptr || !texture->HasLevel(mipLevel))
        return nullptr;
    // The array gets one element for each texel of the level: level 0 of a 4 x 2 x 2 volume gives
    // 16. elementClass and Element must describe the same layout, since native code writes
    // straight into the managed storage through an Element pointer.
    ScriptingArrayPtr array = scripting_array_new(elementClass, sizeof(Element), size_t(texture->GetLevelTexelCount(mipLevel)));
    Element* colors = static_cast<Element*>(scripting_array_element_ptr(array, 0, sizeof(Element)));
    bool read = false;
    // The two colour types are told apart by size alone, so another Element as large as
    // ColorRGBA32 would also take the first branch. The branch not taken is not compiled, which
    // matters because each reader takes its own pointer type.
    if constexpr (sizeof(Element) == sizeof(ColorRGBA32))
        read = texture->GetPixels32(colors, mipLevel);
    else
        read = texture->GetPixels(colors, mipLevel);
    // A failed read drops the new array, so the script gets null rather than colours that were
    // never filled in.
    return read ? array : nullptr;
}

ScriptingArrayPtr Texture3D_GetPixels(ScriptingObjectPtr self, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPixels", nullptr);
    return GetLevel<ColorRGBAf>(self, mipLevel, GetCoreScriptingClasses().color);
}

ScriptingArrayPtr Texture3D_GetPixels32(ScriptingObjectPtr self, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPixels32", nullptr);
    return GetLevel<ColorRGBA32>(self, mipLevel, GetCoreScriptingClasses().color32);
}

void Texture3D_SetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPixels");
    size_t count = 0;
    const ColorRGBAf* elements = ScriptArrayElements<const ColorRGBAf>(colors, count);
    if (Texture3D* texture = Texture3DSelfOf<Texture3D>(self))
        texture->SetPixels(elements, int(count), mipLevel);
}

void Texture3D_SetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPixels32");
    size_t count = 0;
    const ColorRGBA32* elements = ScriptArrayElements<const ColorRGBA32>(colors, count);
    // The result of the write is dropped, so this binding raises nothing when the texture refuses
    // an array, such as 15 colours for a level of 16.
    if (Texture3D* texture = Texture3DSelfOf<Texture3D>(self))
        texture->SetPixels32(elements, int(count), mipLevel);
}

void Texture3D_Apply(ScriptingObjectPtr self, ManagedBool updateMipmaps)
{
    SCRIPTINGAPI_THREAD_CHECK("Apply");
    if (Texture3D* texture = Texture3DSelfOf<Texture3D>(self))
        texture->Apply(updateMipmaps != 0);
}

// A texture the device cannot make (the reason is logged) leaves no object behind.
void SparseTexture_Internal_Create(ScriptingObjectPtr self, int width, int height, int format, int mipCount, ManagedBool linear)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    SparseTexture* texture = ProduceFromCode<SparseTexture>();
    // The order is the same as for volumes: destroy before raising, connect only after success. A
    // sparse texture takes a number of mips where a volume takes a yes or no.
    if (!texture->InitTexture(width, height, TextureFormat(format), mipCount, linear != 0))
    {
        DestroySingleObject(texture);
        Scripting::RaiseTolvaException("Failed to create sparse texture because of invalid parameters.");
        return;
    }
    Scripting::ConnectScriptingWrapperToObject(self, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

int SparseTexture_get_tileWidth(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_tileWidth", 0);
    SparseTexture* texture = Texture3DSelfOf<SparseTexture>(self);
    return texture != nullptr ? texture->GetTileWidth() : 0;
}

int SparseTexture_get_tileHeight(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_tileHeight", 0);
    SparseTexture* texture = Texture3DSelfOf<SparseTexture>(self);
    return texture != nullptr ? texture->GetTileHeight() : 0;
}

ManagedBool SparseTexture_get_isCreated(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isCreated", 0);
    SparseTexture* texture = Texture3DSelfOf<SparseTexture>(self);
    return texture != nullptr && texture->IsInitialized() ? 1 : 0;
}

// The count passed on is in colours here but in bytes in SparseTexture_UpdateTileRaw; neither
// binding compares it with the size of a tile.
void SparseTexture_UpdateTile(ScriptingObjectPtr self, int tileX, int tileY, int mipLevel, ScriptingArrayPtr colors)
{
    SCRIPTINGAPI_THREAD_CHECK("UpdateTile");
    size_t count = 0;
    const ColorRGBA32* elements = ScriptArrayElements<const ColorRGBA32>(colors, count);
    if (SparseTexture* texture = Texture3DSelfOf<SparseTexture>(self))
        texture->UploadTileColor32(tileX, tileY, mipLevel, elements, count);
}

void SparseTexture_UpdateTileRaw(ScriptingObjectPtr self, int tileX, int tileY, int mipLevel, ScriptingArrayPtr bytes)
{
    SCRIPTINGAPI_THREAD_CHECK("UpdateTileRaw");
    size_t count = 0;
    const uint8_t* elements = ScriptArrayElements<const uint8_t>(bytes, count);
    if (SparseTexture* texture = Texture3DSelfOf<SparseTexture>(self))
        texture->UploadTile(tileX, tileY, mipLevel, elements, count);
}

// Unloading is an upload with null data and a count of 0, through the same UploadTile that takes
// raw bytes.
void SparseTexture_UnloadTile(ScriptingObjectPtr self, int tileX, int tileY, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("UnloadTile");
    if (SparseTexture* texture = Texture3DSelfOf<SparseTexture>(self))
        texture->UploadTile(tileX, tileY, mipLevel, nullptr, 0);
}

// Names and functions are paired by position: the ninth entry of both tables is SparseTexture's
// Internal_Create. A binding must be added at the same place in both, or scripts would reach the
// wrong function. The closing null ends the names and has no partner among the functions.
const char* const kVolumeTextureNames[] = {
    "TolvaEngine.Texture3D::Internal_Create",
    "TolvaEngine.Texture3D::get_depth",
    "TolvaEngine.Texture3D::get_mipmapCount",
    "TolvaEngine.Texture3D::GetPixels",
    "TolvaEngine.Texture3D::GetPixels32",
    "TolvaEngine.Texture3D::SetPixels",
    "TolvaEngine.Texture3D::SetPixels32",
    "TolvaEngine.Texture3D::Apply",
    "TolvaEngine.SparseTexture::Internal_Create",
    "TolvaEngine.SparseTexture::get_tileWidth",
    "TolvaEngine.SparseTexture::get_tileHeight",
    "TolvaEngine.SparseTexture::get_isCreated",
    "TolvaEngine.SparseTexture::UpdateTile",
    "TolvaEngine.SparseTexture::UpdateTileRaw",
    "TolvaEngine.SparseTexture::UnloadTile",
    nullptr};
const void* const kVolumeTextureFunctions[] = {
    SCRIPTING_ICALL(Texture3D_Internal_Create),
    SCRIPTING_ICALL(Texture3D_get_depth),
    SCRIPTING_ICALL(Texture3D_get_mipmapCount),
    SCRIPTING_ICALL(Texture3D_GetPixels),
    SCRIPTING_ICALL(Texture3D_GetPixels32),
    SCRIPTING_ICALL(Texture3D_SetPixels),
    SCRIPTING_ICALL(Texture3D_SetPixels32),
    SCRIPTING_ICALL(Texture3D_Apply),
    SCRIPTING_ICALL(SparseTexture_Internal_Create),
    SCRIPTING_ICALL(SparseTexture_get_tileWidth),
    SCRIPTING_ICALL(SparseTexture_get_tileHeight),
    SCRIPTING_ICALL(SparseTexture_get_isCreated),
    SCRIPTING_ICALL(SparseTexture_UpdateTile),
    SCRIPTING_ICALL(SparseTexture_UpdateTileRaw),
    SCRIPTING_ICALL(SparseTexture_UnloadTile),
};
SCRIPTING_BINDINGS_TABLE(kTextureBindings, RegisterVolumeTextureBindings, kVolumeTextureNames, kVolumeTextureFunctions);
}
