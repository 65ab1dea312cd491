/*
 * Holds what every texture shares: its device ID, its sampling settings and the global limits that
 * affect all textures. The constructor reserves the ID, setters store a value and push it to the
 * device through ApplySettings, and MainThreadCleanup gives the ID back. A map from ID to texture
 * exists between InitializeClass and CleanupClass, and derived classes enter themselves once they
 * have a device texture. Changing a global limit walks over all texture objects in memory, to
 * apply their settings again or to unload and upload them.
 */
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Sprites/Sprite.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"

#include <algorithm>
#include <map>

namespace
{
typedef std::map<TextureID, Texture*> TextureIDMap;
// Null before InitializeClass and after CleanupClass; the functions using it check for that. The
// map does not own the textures, so MainThreadCleanup has to remove a texture's entry before the
// object goes.
TextureIDMap* gTextureIDMap = nullptr;

int gMasterTextureLimit = 0;
Texture::AnisotropicFiltering gAnisoLimit = Texture::kAnisotropicEnable;
// The same 9 and 16 that SetGlobalAnisoLimits puts in for -1; change them together.
int gGlobalMinAniso = 9;
int gGlobalMaxAniso = 16;

const int kProceduralTextureClassID = 186;
void (*gProceduralTexturesReloader)(bool unload, bool load) = nullptr;

// Every texture object in memory.
void FindAllTextures(dynamic_array<Object*>& textures)
{
    Object::FindObjectsOfType(Texture::GetClassIDStatic(), textures);
}

// Turns the mode and the global range into the limits in force. With the defaults 9 and 16,
// Disable gives 1..1, Enable 1..16 and ForceEnable 9..16.
void DeriveUserAnisoLimits()
{
    switch (gAnisoLimit)
    {
    case Texture::kAnisotropicDisable:
        SetUserAnisoLimits(1, 1);
        break;
    case Texture::kAnisotropicEnable:
        SetUserAnisoLimits(1, gGlobalMaxAniso);
        break;
    case Texture::kAnisotropicForceEnable:
        SetUserAnisoLimits(gGlobalMinAniso, gGlobalMaxAniso);
        break;
    }
}

void ApplyEveryTexturesSettings()
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    FindAllTextures(textures);
    for (Object* texture : textures)
        static_cast<Texture*>(texture)->ApplySettings();
}

// Unloads and/or uploads every texture but procedural ones, whose materials then make them again;
// sprites then rebuild what depends on their texture's size.
void CycleEveryTexture(bool unload, bool load, bool forceUnloadAll)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    FindAllTextures(textures);
    for (Object* object : textures)
    {
        if (object->GetClassID() == kProceduralTextureClassID)
            continue;
        Texture* texture = static_cast<Texture*>(object);
        // With both flags set, each texture is unloaded and uploaded again before the next one is
        // touched.
        if (unload)
            texture->UnloadFromGfxDevice(forceUnloadAll);
        if (load)
            texture->UploadToGfxDevice();
    }
    if (gProceduralTexturesReloader != nullptr)
        gProceduralTexturesReloader(unload, load);
    MarkAllSpritesForUVUpdate();
}
}

// Without a device the ID stays at its default and MainThreadCleanup has none to give back. The
// retain count starts at 0, so a new texture is not yet held by anyone.
Texture::Texture(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_TexID(IsGfxDevice() ? GetRealGfxDevice().CreateTextureID() : TextureID())
    , m_TexData(nullptr)
    , m_UsageMode(kTexUsageNone)
    , m_ColorSpace(kTexColorSpaceLinear)
    , m_RetainCount(0)
    , m_TexelSizeX(1.0f)
    , m_TexelSizeY(1.0f)
    , m_MipCount(1)
{
}

Texture::~Texture() {}

void Texture::InitializeClass()
{
    if (gTextureIDMap == nullptr)
        gTextureIDMap = TOLVA_NEW(TextureIDMap, kMemTexture);
}

void Texture::CleanupClass()
{
    TOLVA_DELETE(gTextureIDMap, kMemTexture);
    gTextureIDMap = nullptr;
}

// The order matters: the map entry is erased by ID, so it goes before the ID is freed and set to
// 0. Erasing first also keeps a reused ID from finding this texture.
void Texture::MainThreadCleanup()
{
    TextureIDMapErase(m_TexID);
    if (m_TexID != 0 && IsGfxDevice())
        GetRealGfxDevice().FreeTextureID(m_TexID);
    m_TexID = 0;
    Super::MainThreadCleanup();
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = kTexUsageNone;
    m_ColorSpace = kTexColorSpaceLinear;
}

// Brings the filter mode into 0..2 and the wrap mode into 0..1; a stored filter mode of 7 becomes
// 2. Anisotropy and mip bias are left alone.
void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.m_FilterMode = std::min(std::max(m_TextureSettings.m_FilterMode, 0), 2);
    m_TextureSettings.m_WrapMode = std::min(std::max(m_TextureSettings.m_WrapMode, 0), 1);
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(), GetShadowSamplingMode());
}

// The stored colour space counts only when the active one is above 0; otherwise textures are
// treated as linear, whatever m_ColorSpace says.
TextureColorSpace Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() > 0 ? m_ColorSpace : kTexColorSpaceLinear;
}

intptr_t Texture::GetNativeTexturePtr() const
{
    return IsGfxDevice() ? GetGfxDevice().GetNativeTexturePointer(m_TexID) : 0;
}

// Like the setters below, it returns early on an unchanged value, which spares the device a call.
// Code that writes m_TextureSettings directly has to call ApplySettings itself.
void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetUsageMode(TextureUsageMode mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySettings();
}

void Texture::SetStoredColorSpace(TextureColorSpace space)
{
    if (m_ColorSpace == space)
        return;
    m_ColorSpace = space;
    ApplySettings();
}

void Texture::Release()
{
    // The old count is compared, so the object is destroyed on the step from 1 to 0. Nothing may
    // use the object after that call.
    if (m_RetainCount-- == 1)
        DestroySingleObject(this);
}

void Texture::TextureIDMapInsert(TextureID id, Texture* texture)
{
    // insert leaves an existing entry as it is, so a texture made again under its old ID can call
    // this each time.
    if (gTextureIDMap != nullptr)
        gTextureIDMap->insert(std::make_pair(id, texture));
}

void Texture::TextureIDMapErase(TextureID id)
{
    if (gTextureIDMap != nullptr)
        gTextureIDMap->erase(id);
}

Texture* Texture::FindTextureByID(TextureID id)
{
    if (gTextureIDMap == nullptr)
        return nullptr;
    const TextureIDMap::const_iterator found = gTextureIDMap->find(id);
    return found != gTextureIDMap->end() ? found->second : nullptr;
}

int Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

// With reloadTextures false only the number changes here; textures already on the device are not
// cycled.
void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    if (gMasterTextureLimit == limit)
        return;
    gMasterTextureLimit = limit;
    if (reloadTextures)
        CycleEveryTexture(true, true, false);
}

Texture::AnisotropicFiltering Texture::GetAnisoLimit()
{
    return gAnisoLimit;
}

void Texture::SetAnisoLimit(AnisotropicFiltering mode)
{
    if (gAnisoLimit == mode)
        return;
    gAnisoLimit = mode;
    // The limits in force come first, so that the settings applied afterwards meet the new ones.
    DeriveUserAnisoLimits();
    ApplyEveryTexturesSettings();
}

void Texture::SetGlobalAnisoLimits(int minAniso, int maxAniso)
{
    // -1 is resolved before the comparison, so asking for the defaults while they are in force
    // changes nothing and skips the walk over all textures.
    if (minAniso == -1)
        minAniso = 9;
    if (maxAniso == -1)
        maxAniso = 16;
    if (gGlobalMinAniso == minAniso && gGlobalMaxAniso == maxAniso)
        return;
    gGlobalMinAniso = minAniso;
    gGlobalMaxAniso = maxAniso;
    DeriveUserAnisoLimits();
    ApplyEveryTexturesSettings();
}

void Texture::GetGlobalAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = gGlobalMinAniso;
    maxAniso = gGlobalMaxAniso;
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    CycleEveryTexture(unload, load, forceUnloadAll);
}

// There is one hook: a later call replaces it, and null switches it off. CycleEveryTexture calls
// it after its loop, which skips procedural textures.
void Texture::SetProceduralTexturesReloader(void (*reload)(bool unload, bool load))
{
    gProceduralTexturesReloader = reload;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Texture)
