// The script side of 2D textures: the class TolvaEngine.Texture2D. Every binding runs on the
// main thread only.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"
#include "Runtime/Graphics/Images/ImageConversion.h"
#include "Runtime/Graphics/Textures/ScriptArrayElements.h"
#include "Runtime/Graphics/Textures/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TexturePacker.h"
#include "Runtime/Graphics/Textures/TextureReadableCheck.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// One byte stands for a script bool. Arguments are tested with != 0, so a nonzero byte counts as
// true, and results go back as exactly 1 or 0.
typedef uint8_t ManagedBool;

// The texture of self; raises and answers null when it is gone.
Texture2D* SelfOf(ScriptingObjectPtr self)
{
    // The class test has to come before the static_cast: a wrapper bound to some other kind of
    // object raises the same null exception as a wrapper with no object, instead of being read as
    // a texture. Control comes back here after the raise, so callers must stop when they receive
    // null and must not raise a second time.
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(self);
    if (object == nullptr || !object->IsDerivedFrom(Texture2D::GetClassIDStatic()))
    {
        Scripting::RaiseNullExceptionObject(self);
        return nullptr;
    }
    return static_cast<Texture2D*>(object);
}

void Texture2D_Internal_Create(ScriptingObjectPtr self, int width, int height, int format, ManagedBool mipmap, ManagedBool linear,
                               intptr_t nativeTexture)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    // The order matters. The object is produced and reset, then initialised, and only a successful
    // texture is connected to self. Connecting earlier would leave the wrapper pointing at an
    // object that the failure path destroys.
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    // A format outside the enumeration is refused by InitTexture as unset.
    const TextureFormat textureFormat = IsValidTextureFormat(format) ? TextureFormat(format) : kTexFormatNone;
    if (!texture->InitTexture(width, height, textureFormat, mipmap != 0 ? Texture2D::kMipmapFlag : 0, 1, -1, nativeTexture))
    {
        DestroySingleObject(texture);
        Scripting::RaiseTolvaException("Failed to create texture because of invalid parameters.");
        return;
    }
    // The colour space is stored before AwakeFromLoad runs, so the awake step already sees the
    // value the script chose.
    texture->SetStoredColorSpace(linear != 0 ? kTexColorSpaceLinear : kTexColorSpaceSRGB);
    Scripting::ConnectScriptingWrapperToObject(self, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// The texture of self when its pixels may be read from scripts; raises and answers null otherwise.
Texture2D* ReadableSelfOf(ScriptingObjectPtr self)
{
    // SelfOf has already raised when it answers null, so the readable check is skipped and a
    // single call reports one problem. Bindings that need no readable pixels, or whose engine
    // method makes its own check, use SelfOf directly.
    Texture2D* texture = SelfOf(self);
    return texture != nullptr && CheckTextureReadableForScripts(*texture) ? texture : nullptr;
}

// Answers the same count that IsDataMipLevel tests against, so a mip level from 0 up to this value
// minus one is accepted by the 32-bit pixel calls. A texture that is gone raises and answers 0.
int Texture2D_get_mipmapCount(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_mipmapCount", 0);
    Texture2D* texture = SelfOf(self);
    return texture != nullptr ? texture->CountDataMipmaps() : 0;
}

int Texture2D_get_format(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_format", 0);
    Texture2D* texture = SelfOf(self);
    if (texture == nullptr)
        return 0;
    // A texture whose format is unset is reported as ARGB32, so scripts don't receive
    // kTexFormatNone. The answer therefore doesn't prove that the texture has been initialised.
    const TextureFormat format = texture->GetTextureFormat();
    return format != kTexFormatNone ? int(format) : int(kTexFormatARGB32);
}

// Scripts pass their rectangle by address and it is read through this struct, so the order of the
// four fields and their float type must match the script side exactly.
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
    // Permission to read the screen is a switch for the whole class, not for one texture. It is
    // tested before anything is read, and a refusal raises an exception, whereas the later range
    // and format failures in Texture2D::ReadPixels are logged.
    if (!Texture2D::GetScreenReadAllowed())
    {
        Scripting::RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded texture "
                                          "without proper crossdomain.xml authorization");
        return;
    }
    // The casts cut towards zero: a source x of 10.9 becomes 10 and -0.5 becomes 0. When the
    // device has an inverted projection, the flag passed here makes ReadPixels turn the copied
    // rows upside down.
    texture->ReadPixels(0, int(source->x), int(source->y), int(source->width), int(source->height), destX, destY,
                        GetGfxDevice().GetInvertProjectionMatrix(), recalculateMipMaps != 0);
}

// The mip-level check of the 32-bit pixel calls; logs "<call> failed: invalid miplevel ..." when
// mipLevel is not a level of the data.
bool IsDataMipLevel(const Texture2D& texture, int mipLevel, const char* call)
{
    const int mipCount = texture.CountDataMipmaps();
    if (mipLevel >= 0 && mipLevel < mipCount)
        return true;
    ErrorString(Format("%s failed: invalid miplevel, must be between 0 and %d", call, mipCount).c_str());
    return false;
}

// Changes one pixel of image 0 at mip level 0. Smaller levels keep their old contents until they
// are rebuilt, which Apply can do, so scripts normally set many pixels and then call Apply once.
void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int x, int y, const ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetPixel");
    if (Texture2D* texture = ReadableSelfOf(self))
        texture->SetPixel(0, x, y, *color);
}

// When self is gone or unreadable, the caller's color is left as it was. Once Texture2D::GetPixel
// is reached, its own failures store white instead.
void Texture2D_INTERNAL_CALL_GetPixel(ScriptingObjectPtr self, int x, int y, ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetPixel");
    if (Texture2D* texture = ReadableSelfOf(self))
        *color = texture->GetPixel(0, x, y);
}

// Samples image 0 at level 0. The coordinates go on unchanged, and the texture's wrap mode is
// handed to the sampler with them, so nothing is clamped here.
void Texture2D_INTERNAL_CALL_GetPixelBilinear(ScriptingObjectPtr self, float u, float v, ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetPixelBilinear");
    if (Texture2D* texture = ReadableSelfOf(self))
        *color = texture->GetPixelBilinear(0, u, v);
}

// The engine refuses a block the colours do not cover.
void Texture2D_SetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight, ScriptingArrayPtr colors, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPixels");
    Texture2D* texture = ReadableSelfOf(self);
    if (texture == nullptr)
        return;
    // ScriptArrayElements fills in count as well as answering the first element. The count must
    // travel with the pointer, because it is the only thing that tells the engine how many colours
    // may be read.
    size_t count = 0;
    const ColorRGBAf* first = ScriptArrayElements<const ColorRGBAf>(colors, count);
    texture->SetPixels(x, y, blockWidth, blockHeight, int(count), first, mipLevel);
}

void Texture2D_SetAllPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("SetAllPixels32");
    Texture2D* texture = ReadableSelfOf(self);
    if (texture == nullptr || !IsDataMipLevel(*texture, mipLevel, "SetPixels32"))
        return;
    size_t count = 0;
    const ColorRGBA32* first = ScriptArrayElements<const ColorRGBA32>(colors, count);
    // The count must equal the level's width times its height, otherwise the engine call returns
    // without writing or logging. Level 1 of a 64x64 texture is 32x32 and so needs exactly 1024
    // colours.
    texture->SetPixels32(mipLevel, first, int(count));
}

void Texture2D_SetBlockOfPixels32(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight, ScriptingArrayPtr colors,
                                  int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("SetBlockOfPixels32");
    Texture2D* texture = ReadableSelfOf(self);
    if (texture == nullptr || !IsDataMipLevel(*texture, mipLevel, "SetPixels32"))
        return;
    size_t count = 0;
    const ColorRGBA32* first = ScriptArrayElements<const ColorRGBA32>(colors, count);
    // The product is taken in 64 bits because 65536 x 65536 would not fit an int. The block
    // overload of SetPixels32 takes no count, so this comparison is what keeps it from reading
    // past the array: a 4x4 block with 15 colours is refused here.
    const int64_t area = int64_t(blockWidth) * int64_t(blockHeight);
    if (area < 0 || area >= (int64_t(1) << 31) || uint64_t(area) > count)
    {
        ErrorString(Format("SetPixels32 failed: array of size %d cannot contain %dx%d area", int(count), blockWidth, blockHeight).c_str());
        return;
    }
    // Two negative sides, such as -2 and -3, give a positive area and can pass the test above. The
    // engine call then returns because a side is not above zero, and it does the same for an empty
    // block.
    texture->SetPixels32(x, y, blockWidth, blockHeight, mipLevel, first);
}

// Null for a block whose area does not fit 31 bits, a negative side included.
ScriptingArrayPtr Texture2D_GetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPixels", nullptr);
    Texture2D* texture = ReadableSelfOf(self);
    if (texture == nullptr)
        return nullptr;
    // Both sides are tested as well as the product, since two negative sides would multiply to a
    // positive area. A block of 65536x32768 is exactly 2 to the power 31 and is refused, while one
    // of 46340x46340 still passes.
    const int64_t area = int64_t(blockWidth) * int64_t(blockHeight);
    if (blockWidth < 0 || blockHeight < 0 || area >= (int64_t(1) << 31))
        return nullptr;
    // An empty block gives an empty array, not null, and skips the element pointer because there
    // is no element 0. The engine's answer isn't examined, so after a logged failure, such as a
    // wrong mip level, the script still receives an array of the requested length.
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), size_t(area));
    if (area != 0)
        texture->GetPixels(x, y, blockWidth, blockHeight, mipLevel,
                           static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))));
    return array;
}

// The whole mip level as a managed Color32 array; null when the texture has no readable pixels.
ScriptingArrayPtr Texture2D_GetPixels32(ScriptingObjectPtr self, int mipLevel)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPixels32", nullptr);
    Texture2D* texture = ReadableSelfOf(self);
    // The checks run from cheap to specific, and each reports its own failure. They must all pass
    // before the sizes below are computed, because mipLevel is used there as a shift count.
    if (texture == nullptr || !IsDataMipLevel(*texture, mipLevel, "GetPixels32") || !texture->CheckHasPixelData())
        return nullptr;
    // Small levels are not allowed to shrink below the minimum of the format. With a minimum of 4,
    // a 16x16 texture at level 3 shifts down to 2 but is counted as 4x4, so 16 colours are
    // allocated.
    const int minimum = GetMinimumTextureMipSizeForFormat(texture->GetTextureFormat());
    const int width = std::max(texture->GetDataWidth() >> mipLevel, minimum);
    const int height = std::max(texture->GetDataHeight() >> mipLevel, minimum);
    const size_t count = size_t(width) * size_t(height);
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().color32, sizeof(ColorRGBA32), count);
    ColorRGBA32* colors = static_cast<ColorRGBA32*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBA32)));
    // The engine fills the managed array in place, without a buffer in between. If it fails, the
    // array is dropped and the script gets null, not a partly written result.
    return texture->GetPixels32(mipLevel, colors, int(count)) ? array : nullptr;
}

// Raises when the bytes are fewer than the texture's data; a texture without data refuses silently.
void LoadRawTextureDataOrRaise(Texture2D& texture, const void* bytes, int64_t size)
{
    const SharedTextureData* data = texture.GetSharedData();
    // The sign is tested before the cast, because a size of -1 turned into size_t would become a
    // huge number and pass as plenty of data. More bytes than needed are accepted.
    if (size >= 0 && texture.LoadRawTextureData(bytes, size_t(size)))
        return;
    if (data != nullptr && (size < 0 || uint64_t(size) < data->imageSize))
        Scripting::RaiseTolvaException("LoadRawTextureData: not enough data provided (will result in overread).");
}

void Texture2D_LoadRawTextureData_ImplArray(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadRawTextureData_ImplArray");
    Texture2D* texture = ReadableSelfOf(self);
    if (texture == nullptr)
        return;
    size_t size = 0;
    const uint8_t* bytes = ScriptArrayElements<const uint8_t>(data, size);
    // The length of the array is its size in bytes, since the elements are single bytes.
    LoadRawTextureDataOrRaise(*texture, bytes, int64_t(size));
}

// The memory is the script's own, trusted as the game's code.
void Texture2D_LoadRawTextureData_ImplPointer(ScriptingObjectPtr self, intptr_t data, int size)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadRawTextureData_ImplPointer");
    // The address must be good for size bytes: the number can be compared with the image size, but
    // the memory behind the address can't be measured. The int widens to 64 bits with its sign, so
    // a negative size is still recognised as negative.
    if (Texture2D* texture = ReadableSelfOf(self))
        LoadRawTextureDataOrRaise(*texture, reinterpret_cast<const void*>(data), size);
}

// With makeNoLongerReadable the change lasts: Texture2D::Apply clears the readable flag, after
// which Resize and Compress refuse the texture.
void Texture2D_Apply(ScriptingObjectPtr self, ManagedBool updateMipmaps, ManagedBool makeNoLongerReadable)
{
    SCRIPTINGAPI_THREAD_CHECK("Apply");
    if (Texture2D* texture = ReadableSelfOf(self))
        texture->Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

// DXT textures stay compressed (high quality); others keep their decoded pixels.
ManagedBool Texture2D_LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data, ManagedBool markNonReadable)
{
    // Readability isn't required here, because the pixels are about to be replaced and not read.
    SCRIPTINGAPI_THREAD_CHECK("LoadImage", 0);
    Texture2D* texture = SelfOf(self);
    if (texture == nullptr)
        return 0;
    size_t size = 0;
    const uint8_t* bytes = ScriptArrayElements<const uint8_t>(data, size);
    // The format is read before loading, since the load may change it. All three DXT formats
    // select the same compression option, so a DXT1 texture doesn't get a DXT1 option of its own.
    const TextureFormat format = texture->GetTextureFormat();
    const bool compressed = format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
    return LoadImageIntoTextureAndUpload(*texture, bytes, size, compressed ? kImageCompressDXT5HighQuality : kImageKeepUncompressed,
                                         markNonReadable != 0)
               ? 1
               : 0;
}

ScriptingArrayPtr Texture2D_GetRawTextureData(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRawTextureData", nullptr);
    Texture2D* texture = SelfOf(self);
    if (texture == nullptr)
        return nullptr;
    // The array gets the full raw size even when there is no image data to copy, and in that case
    // its bytes are left as they were created. A size of 0 gives an empty array, for which no
    // element address may be taken.
    const size_t size = texture->GetRawImageDataSize();
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().byteClass, 1, size);
    if (size != 0 && texture->GetImageData() != nullptr)
        std::memcpy(scripting_array_element_ptr(array, 0, 1), texture->GetImageData(), size);
    return array;
}

ManagedBool Texture2D_Resize(ScriptingObjectPtr self, int width, int height, int format, ManagedBool mipmap)
{
    SCRIPTINGAPI_THREAD_CHECK("Resize", 0);
    Texture2D* texture = SelfOf(self);
    // A number outside the enumeration becomes kTexFormatNone before it reaches the engine, so no
    // invalid enumeration value is passed on. ResizeWithFormat tests readability itself, which is
    // why SelfOf is enough here.
    const TextureFormat textureFormat = IsValidTextureFormat(format) ? TextureFormat(format) : kTexFormatNone;
    return texture != nullptr && texture->ResizeWithFormat(width, height, textureFormat, mipmap != 0) ? 1 : 0;
}

ManagedBool Texture2D_Internal_ResizeWH(ScriptingObjectPtr self, int width, int height)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_ResizeWH", 0);
    Texture2D* texture = ReadableSelfOf(self);
    // Keeps the current format and the presence of mipmaps. A texture in a compressed format
    // therefore fails here, because ResizeWithFormat refuses compressed formats as targets; the
    // four-value Resize can pick another format.
    return texture != nullptr && texture->ResizeWithFormat(width, height, texture->GetTextureFormat(), texture->HasMipMap()) ? 1 : 0;
}

void Texture2D_INTERNAL_CALL_Compress(ScriptingObjectPtr self, ManagedBool highQuality)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Compress");
    // Texture2D::Compress logs its own message for an unreadable texture, so the script
    // readability check isn't used here. The script gets no result and can look at the format
    // afterwards.
    if (Texture2D* texture = SelfOf(self))
        texture->Compress(highQuality != 0);
}

// Packs the textures into this one; an unreadable texture is logged and left out, its rectangle
// empty. Null when packing fails.
ScriptingArrayPtr Texture2D_PackTextures(ScriptingObjectPtr self, ScriptingArrayPtr textures, int padding, int maximumAtlasSize,
                                         ManagedBool makeNoLongerReadable)
{
    SCRIPTINGAPI_THREAD_CHECK("PackTextures", nullptr);
    Texture2D* atlas = SelfOf(self);
    if (atlas == nullptr)
        return nullptr;
    const size_t count = scripting_array_length_safe(textures);
    // Positions are kept throughout: entry i of the script array, of natives and of rects belong
    // together. If the second of three textures is unreadable, natives holds first, null, third,
    // and the script still finds the third texture's rectangle at index 2.
    std::vector<Texture2D*> natives(count, nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        Texture2D* texture = Scripting::NativeOf<Texture2D>(Scripting::GetScriptingArrayElement(textures, i));
        // A null element takes no log line, as it fails the first half of the test and is stored
        // as null. Only a texture that exists but can't be read is reported.
        if (texture != nullptr && !texture->GetIsReadable())
        {
            ErrorString("Texture atlas needs textures to have Readable flag set!");
            texture = nullptr;
        }
        natives[i] = texture;
    }
    std::vector<Rectf> rects(count);
    if (!PackTextureAtlasSimple(atlas, maximumAtlasSize, int(count), natives.data(), rects.data(), padding, true,
                                makeNoLongerReadable != 0))
        return nullptr;
    // The rectangles are copied as raw memory, so Rectf must have the same size and layout as the
    // script's rectangle. The copy is skipped for an empty list, which has no element 0.
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().rect, sizeof(Rectf), count);
    if (count != 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Rectf)), rects.data(), count * sizeof(Rectf));
    return array;
}

// Points the texture at another device texture (a GL texture name here) that the caller keeps
// alive; the texture's own device texture, when it made one, is deleted first.
void Texture2D_UpdateExternalTexture(ScriptingObjectPtr self, intptr_t nativeTexture)
{
    SCRIPTINGAPI_THREAD_CHECK("UpdateExternalTexture");
    Texture2D* texture = SelfOf(self);
    if (texture == nullptr)
        return;
    if ((texture->GetCreationFlags() & Texture2D::kNoCPUDataFlag) == 0)
        texture->DeleteGfxTexture();
    // The texture ID stays the same and only the device texture behind it changes, so users of the
    // ID need no update. The old registration is removed before the new one is made, because both
    // use that ID.
    GfxDevice& device = GetGfxDevice();
    device.UnregisterNativeTexture(texture->GetTextureID());
    device.RegisterNativeTexture(texture->GetTextureID(), nativeTexture, kTexDim2D);
}

// The bytes as a managed byte array; null when the encoding failed.
ScriptingArrayPtr ByteArrayOf(bool encoded, const dynamic_array<uint8_t>& bytes)
{
    // An encoder may have written some bytes before failing, so the flag and not the length
    // decides. A success with no bytes gives an empty array.
    if (!encoded)
        return nullptr;
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().byteClass, 1, bytes.size());
    if (!bytes.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes.data(), bytes.size());
    return array;
}

ScriptingArrayPtr Texture2D_EncodeToPNG(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("EncodeToPNG", nullptr);
    Texture2D* texture = ReadableSelfOf(self);
    // The buffer is temporary and lives until this call returns, so the result is copied into a
    // managed array. ByteArrayOf takes it by reference, and the encoder runs while the arguments
    // are evaluated, so the bytes are complete when its body starts.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    return texture != nullptr ? ByteArrayOf(texture->EncodeToPNG(bytes), bytes) : nullptr;
}

ScriptingArrayPtr Texture2D_EncodeToJPG(ScriptingObjectPtr self, int quality)
{
    SCRIPTINGAPI_THREAD_CHECK("EncodeToJPG", nullptr);
    Texture2D* texture = ReadableSelfOf(self);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // Quality is brought into 0 to 100 before encoding: 150 becomes 100 and -5 becomes 0, with no
    // message to the script.
    return texture != nullptr ? ByteArrayOf(texture->EncodeToJPG(bytes, std::clamp(quality, 0, 100)), bytes) : nullptr;
}

ScriptingObjectPtr Texture2D_get_whiteTexture()
{
    SCRIPTINGAPI_THREAD_CHECK("get_whiteTexture", nullptr);
    // Static property, so there is no self to check. It hands out a wrapper for the builtin
    // texture and creates no new texture for the caller.
    return Scripting::ScriptingWrapperFor(GetBuiltinWhiteTexture());
}

ScriptingObjectPtr Texture2D_get_blackTexture()
{
    SCRIPTINGAPI_THREAD_CHECK("get_blackTexture", nullptr);
    return Scripting::ScriptingWrapperFor(GetBuiltinBlackTexture());
}

// Paired with kTexture2DFunctions by position: name i is bound to function i. A new binding must
// be inserted at the same place in both lists, or scripts would call functions with the wrong
// parameters. The closing nullptr marks the end and has no partner in the other list.
const char* const kTexture2DNames[] = {
    "TolvaEngine.Texture2D::get_mipmapCount",
    "TolvaEngine.Texture2D::Internal_Create",
    "TolvaEngine.Texture2D::UpdateExternalTexture",
    "TolvaEngine.Texture2D::get_format",
    "TolvaEngine.Texture2D::get_whiteTexture",
    "TolvaEngine.Texture2D::get_blackTexture",
    "TolvaEngine.Texture2D::INTERNAL_CALL_SetPixel",
    "TolvaEngine.Texture2D::INTERNAL_CALL_GetPixel",
    "TolvaEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear",
    "TolvaEngine.Texture2D::SetPixels",
    "TolvaEngine.Texture2D::SetAllPixels32",
    "TolvaEngine.Texture2D::SetBlockOfPixels32",
    "TolvaEngine.Texture2D::LoadImage",
    "TolvaEngine.Texture2D::LoadRawTextureData_ImplArray",
    "TolvaEngine.Texture2D::LoadRawTextureData_ImplPointer",
    "TolvaEngine.Texture2D::GetRawTextureData",
    "TolvaEngine.Texture2D::GetPixels",
    "TolvaEngine.Texture2D::GetPixels32",
    "TolvaEngine.Texture2D::Apply",
    "TolvaEngine.Texture2D::Resize",
    "TolvaEngine.Texture2D::Internal_ResizeWH",
    "TolvaEngine.Texture2D::INTERNAL_CALL_Compress",
    "TolvaEngine.Texture2D::PackTextures",
    "TolvaEngine.Texture2D::INTERNAL_CALL_ReadPixels",
    "TolvaEngine.Texture2D::EncodeToPNG",
    "TolvaEngine.Texture2D::EncodeToJPG",
    nullptr};
// The entries are stored as untyped pointers, so the compiler can't compare a function's
// parameters with the script declaration. Changing a signature above means changing the script
// side with it.
const void* const kTexture2DFunctions[] = {
    SCRIPTING_ICALL(Texture2D_get_mipmapCount),
    SCRIPTING_ICALL(Texture2D_Internal_Create),
    SCRIPTING_ICALL(Texture2D_UpdateExternalTexture),
    SCRIPTING_ICALL(Texture2D_get_format),
    SCRIPTING_ICALL(Texture2D_get_whiteTexture),
    SCRIPTING_ICALL(Texture2D_get_blackTexture),
    SCRIPTING_ICALL(Texture2D_INTERNAL_CALL_SetPixel),
    SCRIPTING_ICALL(Texture2D_INTERNAL_CALL_GetPixel),
    SCRIPTING_ICALL(Texture2D_INTERNAL_CALL_GetPixelBilinear),
    SCRIPTING_ICALL(Texture2D_SetPixels),
    SCRIPTING_ICALL(Texture2D_SetAllPixels32),
    SCRIPTING_ICALL(Texture2D_SetBlockOfPixels32),
    SCRIPTING_ICALL(Texture2D_LoadImage),
    SCRIPTING_ICALL(Texture2D_LoadRawTextureData_ImplArray),
    SCRIPTING_ICALL(Texture2D_LoadRawTextureData_ImplPointer),
    SCRIPTING_ICALL(Texture2D_GetRawTextureData),
    SCRIPTING_ICALL(Texture2D_GetPixels),
    SCRIPTING_ICALL(Texture2D_GetPixels32),
    SCRIPTING_ICALL(Texture2D_Apply),
    SCRIPTING_ICALL(Texture2D_Resize),
    SCRIPTING_ICALL(Texture2D_Internal_ResizeWH),
    SCRIPTING_ICALL(Texture2D_INTERNAL_CALL_Compress),
    SCRIPTING_ICALL(Texture2D_PackTextures),
    SCRIPTING_ICALL(Texture2D_INTERNAL_CALL_ReadPixels),
    SCRIPTING_ICALL(Texture2D_EncodeToPNG),
    SCRIPTING_ICALL(Texture2D_EncodeToJPG),
};
// The binding functions have internal linkage, so this table is what makes them reachable from
// scripts.
SCRIPTING_BINDINGS_TABLE(kTextureBindings, RegisterTexture2DBindings, kTexture2DNames, kTexture2DFunctions);
}
