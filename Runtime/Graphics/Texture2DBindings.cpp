// The script side of 2D textures: the class TolvaEngine.Texture2D. Every binding runs on the
// main thread only.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>
#include <cstring>

namespace
{
// Booleans cross the script boundary as one byte. The bindings compare it with 0 before handing it
// to engine code, so a byte of 2 counts as true just like 1.
typedef uint8_t ManagedBool;

// The texture of self; raises and answers null when it is gone.
Texture2D* SelfOf(ScriptingObjectPtr self)
{
    // Both tests are needed before the cast: the cached pointer is null once the native object is
    // gone, and the static_cast checks nothing by itself. After a null answer the exception has
    // already been raised, so callers return at once and raise nothing more.
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(self);
    if (object == nullptr || !object->IsDerivedFrom(Texture2D::GetClassIDStatic()))
    {
        Scripting::RaiseNullExceptionObject(self);
        return nullptr;
    }
    return static_cast<Texture2D*>(object);
}

// Builds the native texture behind a freshly made script object. The order matters: pixel data
// first, then the colour space, then the link to the wrapper, and AwakeFromLoad last, because that
// call uploads and has to find the texture fully set up.
void Texture2D_Internal_Create(ScriptingObjectPtr self, int width, int height, int format, ManagedBool mipmap, ManagedBool linear,
                               intptr_t nativeTexture)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    // A format outside the enumeration is refused by InitTexture as unset.
    const TextureFormat textureFormat = IsValidTextureFormat(format) ? TextureFormat(format) : kTexFormatNone;
    // The one image and the mip count of -1 ask for a full chain when the mipmap flag is set. A
    // call with mipmap 0 passes flags 0.
    if (!texture->InitTexture(width, height, textureFormat, mipmap != 0 ? Texture2D::kMipmapFlag : 0, 1, -1, nativeTexture))
    {
        // The half-made texture is not yet connected to self, so nobody else would free it. It has
        // to be destroyed here, before the exception is raised.
        DestroySingleObject(texture);
        Scripting::RaiseTolvaException("Failed to create texture because of invalid parameters.");
        return;
    }
    // Stored before AwakeFromLoad so that the first upload already sees the chosen colour space.
    texture->SetStoredColorSpace(linear != 0 ? kTexColorSpaceLinear : kTexColorSpaceSRGB);
    Scripting::ConnectScriptingWrapperToObject(self, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// The texture of self when its pixels may be read from scripts; raises and answers null otherwise.
Texture2D* ReadableSelfOf(ScriptingObjectPtr self)
{
    Texture2D* texture = SelfOf(self);
    // SelfOf has already raised for a missing texture. The null test keeps this second exception
    // for textures that exist but are not readable, and lets null fall through to the return
    // below.
    if (texture != nullptr && !texture->GetIsReadable())
    {
        Scripting::RaiseTolvaException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. "
                                        "You can make the texture readable in the Texture Import Settings.",
                                        texture->GetName());
        return nullptr;
    }
    return texture;
}

int Texture2D_get_mipmapCount(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_mipmapCount", 0);
    Texture2D* texture = SelfOf(self);
    // The 0 only accompanies the exception of SelfOf; an existing texture without data reports 1.
    return texture != nullptr ? texture->CountDataMipmaps() : 0;
}

int Texture2D_get_format(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_format", 0);
    Texture2D* texture = SelfOf(self);
    if (texture == nullptr)
        return 0;
    const TextureFormat format = texture->GetTextureFormat();
    // Scripts are never given the unset value -1: a texture with neither data nor a stored format
    // reports ARGB32, which is 5.
    return format != kTexFormatNone ? int(format) : int(kTexFormatARGB32);
}

// The script side passes this by pointer, so the order and the float type of the four fields are a
// fixed memory layout. Reordering them would make ReadPixels take, say, a height for a width.
struct ScriptRect
{
    float x;
    float y;
    float width;
    float height;
};

// Copies a rectangle of the active render target into the texture at destX, destY.
void Texture2D_INTERNAL_CALL_ReadPixels(ScriptingObjectPtr self, const ScriptRect* source, int destX, int destY,
                                        ManagedBool recalculateMipMaps)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_ReadPixels");
    Texture2D* texture = ReadableSelfOf(self);
    if (texture == nullptr)
        return;
    // Tested after readability, so a texture that is not readable reports that error even when
    // screen reads are forbidden as well.
    if (!Texture2D::GetScreenReadAllowed())
    {
        Scripting::RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture "
                                          "without proper crossdomain.xml authorization");
        return;
    }
    // The casts drop the fraction toward zero: a source x of 10.9 reads from column 10, and a
    // width of 0.5 becomes 0. The leading 0 selects the first image.
    texture->ReadPixels(0, int(source->x), int(source->y), int(source->width), int(source->height), destX, destY,
                        GetGfxDevice().GetInvertProjectionMatrix(), recalculateMipMaps != 0);
}

// The colour is returned through the pointer. When the texture is gone, *color keeps what the
// caller put there. A texture without pixel data gives white, because GetPixel itself answers
// that.
void Texture2D_GetPixelInternal(ScriptingObjectPtr self, int x, int y, ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPixel");
    if (Texture2D* texture = SelfOf(self))
        *color = texture->GetPixel(0, x, y);
}

// Like GetPixelInternal, this writes *color only when the texture exists, and it samples image 0.
void Texture2D_GetPixelBilinearInternal(ScriptingObjectPtr self, float u, float v, ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPixelBilinear");
    if (Texture2D* texture = SelfOf(self))
        *color = texture->GetPixelBilinear(0, u, v);
}

// Changes image 0 through Texture2D::SetPixel, which touches mip level 0 alone. Scripts follow a
// batch of these calls with Apply.
void Texture2D_SetPixelInternal(ScriptingObjectPtr self, int x, int y, const ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPixel");
    if (Texture2D* texture = SelfOf(self))
        texture->SetPixel(0, x, y, *color);
}

void Texture2D_Apply(ScriptingObjectPtr self, ManagedBool updateMipmaps, ManagedBool makeNoLongerReadable)
{
    SCRIPTINGAPI_THREAD_CHECK("Apply");
    if (Texture2D* texture = SelfOf(self))
        texture->Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

// Answers 1 or 0 for the outcome of the load. The only exception raised by the binding itself is
// the one for a missing texture.
ManagedBool Texture2D_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadImage", 0);
    Texture2D* texture = SelfOf(self);
    if (texture == nullptr)
        return 0;
    const size_t size = scripting_array_length_safe(data);
    // Element 0 is addressed only when there is one; an empty array goes on as a null pointer with
    // size 0 and is left to the loader to judge.
    const uint8_t* bytes = size != 0 ? static_cast<const uint8_t*>(scripting_array_element_ptr(data, 0, 1)) : nullptr;
    return LoadImageIntoTextureAndUpload(*texture, bytes, size, kImageKeepUncompressed, false) ? 1 : 0;
}

// The whole mip level as a managed Color32 array; null when the texture has no readable pixels.
ScriptingArrayPtr Texture2D_GetPixels32(ScriptingObjectPtr self, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPixels32", nullptr);
    Texture2D* texture = SelfOf(self);
    if (texture == nullptr || !texture->CheckHasPixelData())
        return nullptr;
    // Clamping the level to 0..31 keeps the shift defined for a 32-bit int, and the max keeps each
    // side at 1 or more. For a 256x64 texture at level 7 the width is 256 >> 7 = 2, and the height
    // 64 >> 7 = 0 becomes 1.
    int width = std::max(texture->GetDataWidth() >> std::clamp(mipLevel, 0, 31), 1);
    int height = std::max(texture->GetDataHeight() >> std::clamp(mipLevel, 0, 31), 1);
    // Levels of a compressed format are not counted below the format's minimum side, so the array
    // is enlarged to match. With a minimum of 4, a 2x1 level needs 4 * 4 = 16 colours instead of
    // 2.
    if (IsAnyCompressedTextureFormat(texture->GetTextureFormat()))
    {
        const int minimum = GetMinimumTextureMipSizeForFormat(texture->GetTextureFormat());
        width = std::max(width, minimum);
        height = std::max(height, minimum);
    }
    const size_t count = size_t(width) * size_t(height);
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().color32, sizeof(ColorRGBA32), count);
    ColorRGBA32* colors = static_cast<ColorRGBA32*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBA32)));
    // The array is allocated before the outcome is known. If the read fails it is simply dropped
    // and the script receives null.
    return texture->GetPixels32(mipLevel, colors, int(count)) ? array : nullptr;
}

void Texture2D_SetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPixels32");
    Texture2D* texture = SelfOf(self);
    // An empty array returns below, before element 0 is addressed. SelfOf runs first, so a missing
    // texture still raises for an empty array.
    const size_t count = scripting_array_length_safe(colors);
    if (texture == nullptr || count == 0)
        return;
    texture->SetPixels32(mipLevel, static_cast<const ColorRGBA32*>(scripting_array_element_ptr(colors, 0, sizeof(ColorRGBA32))), int(count));
}

// The bytes as a managed byte array; null when the encoding failed.
ScriptingArrayPtr ByteArrayOf(bool encoded, const dynamic_array<uint8_t>& bytes)
{
    if (!encoded)
        return nullptr;
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().byteClass, 1, bytes.size());
    // An encoding can succeed with no bytes; the script then gets an empty array, not null, and
    // element 0, which would not exist, is not touched.
    if (!bytes.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes.data(), bytes.size());
    return array;
}

ScriptingArrayPtr Texture2D_EncodeToPNG(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("EncodeToPNG", nullptr);
    Texture2D* texture = ReadableSelfOf(self);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // ByteArrayOf takes the bytes by reference, so it sees what the encoder wrote whichever
    // argument is evaluated first. Passing them by value could copy the buffer while it is still
    // empty.
    return texture != nullptr ? ByteArrayOf(texture->EncodeToPNG(bytes), bytes) : nullptr;
}

ScriptingArrayPtr Texture2D_EncodeToJPG(ScriptingObjectPtr self, int quality)
{
    SCRIPTINGAPI_THREAD_CHECK("EncodeToJPG", nullptr);
    Texture2D* texture = SelfOf(self);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    return texture != nullptr ? ByteArrayOf(texture->EncodeToJPG(bytes, quality), bytes) : nullptr;
}

// A static property: there is no self to check, and the wrapper of the built-in texture is handed
// out.
ScriptingObjectPtr Texture2D_get_whiteTexture()
{
    SCRIPTINGAPI_THREAD_CHECK("get_whiteTexture", nullptr);
    return Scripting::ScriptingWrapperFor(GetBuiltinWhiteTexture());
}

ScriptingObjectPtr Texture2D_get_blackTexture()
{
    SCRIPTINGAPI_THREAD_CHECK("get_blackTexture", nullptr);
    return Scripting::ScriptingWrapperFor(GetBuiltinBlackTexture());
}

// Entry i here names function i of kTexture2DFunctions, so a new binding goes into both arrays at
// the same position. The closing null belongs to this array alone: 15 names, 15 functions.
const char* const kTexture2DNames[] = {
    "TolvaEngine.Texture2D::Internal_Create",
    "TolvaEngine.Texture2D::get_mipmapCount",
    "TolvaEngine.Texture2D::get_format",
    "TolvaEngine.Texture2D::INTERNAL_CALL_ReadPixels",
    "TolvaEngine.Texture2D::GetPixelInternal",
    "TolvaEngine.Texture2D::GetPixelBilinearInternal",
    "TolvaEngine.Texture2D::SetPixelInternal",
    "TolvaEngine.Texture2D::Apply",
    "TolvaEngine.Texture2D::LoadImage",
    "TolvaEngine.Texture2D::EncodeToPNG",
    "TolvaEngine.Texture2D::EncodeToJPG",
    "TolvaEngine.Texture2D::GetPixels32",
    "TolvaEngine.Texture2D::SetPixels32",
    "TolvaEngine.Texture2D::get_whiteTexture",
    "TolvaEngine.Texture2D::get_blackTexture",
    nullptr};
const void* const kTexture2DFunctions[] = {
    SCRIPTING_ICALL(Texture2D_Internal_Create),
    SCRIPTING_ICALL(Texture2D_get_mipmapCount),
    SCRIPTING_ICALL(Texture2D_get_format),
    SCRIPTING_ICALL(Texture2D_INTERNAL_CALL_ReadPixels),
    SCRIPTING_ICALL(Texture2D_GetPixelInternal),
    SCRIPTING_ICALL(Texture2D_GetPixelBilinearInternal),
    SCRIPTING_ICALL(Texture2D_SetPixelInternal),
    SCRIPTING_ICALL(Texture2D_Apply),
    SCRIPTING_ICALL(Texture2D_LoadImage),
    SCRIPTING_ICALL(Texture2D_EncodeToPNG),
    SCRIPTING_ICALL(Texture2D_EncodeToJPG),
    SCRIPTING_ICALL(Texture2D_GetPixels32),
    SCRIPTING_ICALL(Texture2D_SetPixels32),
    SCRIPTING_ICALL(Texture2D_get_whiteTexture),
    SCRIPTING_ICALL(Texture2D_get_blackTexture),
};
SCRIPTING_BINDINGS_TABLE(kTextureBindings, RegisterTexture2DBindings, kTexture2DNames, kTexture2DFunctions);
}
