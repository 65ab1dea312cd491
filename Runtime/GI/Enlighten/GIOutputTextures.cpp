/*
 * Makes the textures for GI output from code, ready to use with zeroed pixels. Both public
 * functions go through one template, which creates the engine object, sets up its storage, clears
 * it and uploads it; they differ in the number of images, the mip flag, the filter and the name.
 */
#include "Runtime/GI/Enlighten/GIOutputTextures.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <cstring>

const char kGISystemTextureRGBMName[] = "Tolva GI SystemTex RGBM";
const char kGISystemTextureDirectionalityName[] = "Tolva GI SystemTex Directionality";

namespace
{
const int kGIOutputHideFlags = 61;
const int kTrilinearFilter = 2;
const char kGICubemapName[] = "Tolva GI cubemap";

// The object gets its instance ID and defaults before it is awakened, and only then is it handed
// to the caller to configure.
template<class T>
T* CreateObjectFromCode(MemLabelId label)
{
    T* object = TOLVA_NEW(T, label)(label, kObjectCreateDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    object->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return object;
}

// Initialises the texture, names it, clears every image's bytes and uploads them once; a filter
// mode of -1 keeps the texture's default.
template<class T>
T* MakeOutputTexture(int width, int height, TextureFormat format, int usageMode, int flags, int images, int filterMode, const char* name)
{
    T* texture = CreateObjectFromCode<T>(kMemBaseObject);
    texture->SetHideFlags(kGIOutputHideFlags);
    // Storage is requested without initialisation, so the clearing loop below is what gives the
    // pixels defined values. On failure the object already made is destroyed before null is
    // returned.
    if (!texture->InitTexture(width, height, format, flags | Texture2D::kNoInitializeFlag, images))
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    if (filterMode >= 0)
        texture->SetFilterMode(filterMode);
    texture->SetName(name);
    texture->SetUsageMode(TextureUsageMode(usageMode));
    // Comes before the writes below, so that clearing does not go into shared pixel data.
    texture->UnshareTextureData();
    for (int image = 0; image < images; ++image)
        std::memset(texture->GetWritableImageData(image), 0, texture->GetRawImageDataSize());
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}
}

Cubemap* CreateGICubemap(int size, TextureFormat format, int usageMode, int mipChain)
{
    return MakeOutputTexture<Cubemap>(size, size, format, usageMode, mipChain != 0 ? Texture2D::kMipmapFlag : 0, Cubemap::kFaceCount,
                                      kTrilinearFilter, kGICubemapName);
}

Texture2D* CreateGITexture2D(int width, int height, TextureFormat format, int usageMode, const char* name)
{
    return MakeOutputTexture<Texture2D>(width, height, format, usageMode, 0, 1, -1, name);
}
