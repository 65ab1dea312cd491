/*
 * Generates a fixed set of small textures, remembers them by instance ID in one shared set, and
 * publishes them to the graphics device. At engine initialisation each slot's texture is produced,
 * initialised, filled by a texel writer and uploaded; then the per-dimension defaults are recorded
 * and the shader properties bound. The last two steps read the slots, so they have to come after
 * creation. Lookups go from slot to instance ID to object, and an empty slot yields null. Cleanup
 * destroys the objects and resets the set, which allows a fresh start.
 */
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextureTexels.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>
#include <cstring>

namespace
{
const int kBuiltinTextureHideFlags = 61;
const int kBuiltinDimensionCount = 6;   // none, 1D, 2D, 3D, cube, any
const int kBuiltinDimensionAny = 5;
const int kWrapClamp = 1;
const int kFilterPoint = 0;

// These values index kBuiltinTextureNames, so both must keep the same order. A slot added without
// a name would leave a null pointer there for FindBuiltinTexture to compare.
enum BuiltinTextureSlot
{
    kSlotNormalMap, kSlotWhite, kSlotBlack, kSlotRandomRotation, kSlotRed, kSlotGrey, kSlotGrayscaleRamp,
    kSlotHalo, kSlotAttenuation, kSlotBlackCube, kSlotDefault2D, kSlotDefault3D, kSlotDefaultCube,
    kSlotDitherMask2D, kSlotDitherMask3D, kSlotNHxRoughness, kSlotCount
};

const char* const kBuiltinTextureNames[kSlotCount] = {
    "TolvaNormalMap", "TolvaWhite", "TolvaBlack", "TolvaRandomRotation", "TolvaRed", "TolvaGrey",
    "TolvaGrayscaleRamp", "TolvaHalo", "TolvaAttenuation", "TolvaBlackCube", "TolvaDefault2D", "TolvaDefault3D",
    "TolvaDefaultCube", "TolvaDitherMask2D", "TolvaDitherMask3D", "TolvaNHxRoughness"};

// Which built-in texture each device property shows.
struct BuiltinPropertyTexture
{
    const char* property;
    BuiltinTextureSlot slot;
};

// Several properties may share one slot, as the lightmap names do with the black texture. A name
// the device does not recognise is skipped when binding.
const BuiltinPropertyTexture kBuiltinPropertyTextures[] = {
    {"white", kSlotWhite}, {"black", kSlotBlack}, {"red", kSlotRed}, {"gray", kSlotGrey}, {"grey", kSlotGrey},
    {"grayscaleRamp", kSlotGrayscaleRamp}, {"greyscaleRamp", kSlotGrayscaleRamp}, {"bump", kSlotNormalMap},
    {"blackCube", kSlotBlackCube}, {"lightmap", kSlotBlack}, {"tolva_Lightmap", kSlotBlack},
    {"tolva_LightmapInd", kSlotBlack}, {"tolva_DynamicLightmap", kSlotBlack}, {"tolva_DynamicDirectionality", kSlotBlack},
    {"tolva_DynamicNormal", kSlotBlack}, {"_DitherMaskLOD", kSlotDitherMask3D}, {"_DitherMaskLOD2D", kSlotDitherMask2D},
    {"tolva_RandomRotation16", kSlotRandomRotation}, {"tolva_NHxRoughness", kSlotNHxRoughness},
    {"tolva_SpecCube0", kSlotBlackCube}};

struct BuiltinTextureSet
{
    bool            initialized = false;
    // 0 marks a slot without a texture.
    int             instanceIDs[kSlotCount] = {};
    TextureID       defaultTextureIDs[kBuiltinDimensionCount] = {};
    BuiltinTexEnv   defaultTexEnvs[kBuiltinDimensionCount] = {};
};

BuiltinTextureSet& GetBuiltinTextureSet()
{
    // Constructed on first use, so it does not depend on the initialisation order of static
    // objects in other files.
    static BuiltinTextureSet set;
    return set;
}

Texture* BuiltinTextureAt(BuiltinTextureSlot slot)
{
    const int instanceID = GetBuiltinTextureSet().instanceIDs[slot];
    return instanceID != 0 ? dynamic_cast<Texture*>(Object::IDToPointer(instanceID)) : nullptr;
}

// Makes an empty texture and files it under its slot. The ID is recorded before the caller has
// given the texture any data.
template<class T>
T* ProduceBuiltinTexture(BuiltinTextureSlot slot)
{
    T* texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    texture->SetHideFlags(kBuiltinTextureHideFlags);
    GetBuiltinTextureSet().instanceIDs[slot] = texture->GetInstanceID();
    return texture;
}

// Called between InitTexture and the upload, so these settings are in place when the data goes
// out. A negative colorSpace keeps the texture's own value, as both dither masks do.
void NameBuiltinTexture(Texture& texture, BuiltinTextureSlot slot, int colorSpace)
{
    if (colorSpace >= 0)
        texture.SetStoredColorSpaceNoDirtyNoApply(static_cast<TextureColorSpace>(colorSpace));
    texture.SetName(kBuiltinTextureNames[slot]);
    texture.GetSettings().m_Aniso = 0;
}

enum BuiltinUpload { kUploadKeepMips, kUploadRebuildMips };

// The writer fills level 0 only, so a texture created with a mip chain needs kUploadRebuildMips to
// derive its smaller levels. The writer's byte count must match the format's texel size.
Texture2D* MakeBuiltin2D(BuiltinTextureSlot slot, int width, int height, TextureFormat format, int colorSpace,
                         TexelWriter2D writer, int flags = 0, BuiltinUpload upload = kUploadKeepMips)
{
    Texture2D* texture = ProduceBuiltinTexture<Texture2D>(slot);
    texture->InitTexture(width, height, format, flags, 1, -1, 0);
    NameBuiltinTexture(*texture, slot, colorSpace);
    FillTexture2D(*texture, writer);
    if (upload == kUploadRebuildMips)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

Cubemap* MakeBuiltinCube(BuiltinTextureSlot slot, TexelWriter2D writer)
{
    Cubemap* cube = ProduceBuiltinTexture<Cubemap>(slot);
    cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, -1, 0);
    NameBuiltinTexture(*cube, slot, kTexColorSpaceSRGB);
    FillCubemapFaces(*cube, writer);
    cube->UpdateImageDataDontTouchMipmap();
    cube->SetWrapMode(kWrapClamp);
    return cube;
}

Texture3D* MakeBuiltin3D(BuiltinTextureSlot slot, int width, int height, int depth, TextureFormat format,
                         int colorSpace, TexelWriter3D writer)
{
    Texture3D* texture = ProduceBuiltinTexture<Texture3D>(slot);
    texture->InitTexture(width, height, depth, format, false);
    NameBuiltinTexture(*texture, slot, colorSpace);
    FillTexture3D(*texture, writer);
    texture->Apply(false);
    return texture;
}

// The rotation noise draws from its own generator, started as a seed of 0, one value per texel.
Rand gBuiltinRotationRandom;

void FillRandomRotationTexel(uint8_t* texel, int, int, int, int)
{
    // Each call draws one number, so the visiting order decides which texel gets which angle. The
    // bytes hold a 2 x 2 rotation matrix (cos, -sin, sin, cos) moved from -1..1 to 0..1: an angle
    // of 0 gives 1, 0.5, 0.5, 1 before the conversion to bytes.
    const float angle = Rand::GetFloatFromInt(gBuiltinRotationRandom.Get()) * 6.2831855f;
    const float c = std::cos(angle), s = std::sin(angle);
    texel[0] = static_cast<uint8_t>(NormalizedToByte(c * 0.5f + 0.5f));
    texel[1] = static_cast<uint8_t>(NormalizedToByte(0.5f - s * 0.5f));
    texel[2] = static_cast<uint8_t>(NormalizedToByte(s * 0.5f + 0.5f));
    texel[3] = static_cast<uint8_t>(NormalizedToByte(c * 0.5f + 0.5f));
}

void FillDefaultGrey3DTexel(uint8_t* texel, int x, int y, int, int width, int height, int)
{
    FillDefaultGreyTexel(texel, x, y, width, height);
}

// The 3D mask holds the 2D mask's 256 bytes: slice z is pattern z.
void FillDitherMask3DTexel(uint8_t* texel, int x, int y, int z, int width, int height, int)
{
    // The slice becomes a row offset into the stacked patterns: with a height of 4, z = 3 and y =
    // 2 give row 14, the third row of pattern 3.
    FillDitherMaskTexel(texel, x, z * height + y, width, height);
}

void MakeDefaultTexEnvs()
{
    BuiltinTextureSet& set = GetBuiltinTextureSet();
    const Texture* defaults[] = {BuiltinTextureAt(kSlotDefault2D), BuiltinTextureAt(kSlotDefault3D),
                                 BuiltinTextureAt(kSlotDefaultCube)};
    // The array follows the dimension numbers (2D, 3D, cube), which is why i can be added to
    // kTexDim2D. A 3D default that was not made is recorded as 0.
    for (int i = 0; i < 3; i++)
        set.defaultTextureIDs[kTexDim2D + i] = defaults[i] != nullptr ? defaults[i]->GetTextureID() : 0;
    for (int dimension = 0; dimension < kBuiltinDimensionCount; dimension++)
        set.defaultTexEnvs[dimension] = BuiltinTexEnv{set.defaultTextureIDs[dimension], dimension, dimension, -1};
    // The value for "any" is made before its table entry is filled, so it carries no texture.
    set.defaultTextureIDs[kBuiltinDimensionAny] = set.defaultTextureIDs[kTexDim2D];
}

void CreateBuiltinTextures()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool sixteenBit = caps.SupportsTextureFormat(kTexFormatR16);
    // One flag picks both the format and the writers of the two lookup tables, because a 16-bit
    // writer would overrun one-byte texels.
    const TextureFormat tableFormat = sixteenBit ? kTexFormatR16 : kTexFormatAlpha8;
    const int linear = kTexColorSpaceLinear, srgb = kTexColorSpaceSRGB, notSet = -1;

    MakeBuiltin2D(kSlotNormalMap, 4, 4, kTexFormatRGBA32, linear, FillNormalMapTexel);
    MakeBuiltin2D(kSlotWhite, 4, 4, kTexFormatRGBA32, srgb, FillWhiteTexel);
    MakeBuiltin2D(kSlotBlack, 4, 4, kTexFormatRGBA32, srgb, FillBlackTexel);
    // Restarting the generator gives the same noise whenever the textures are made again after a
    // cleanup.
    gBuiltinRotationRandom = Rand(0);
    MakeBuiltin2D(kSlotRandomRotation, 16, 16, kTexFormatRGBA32, linear, FillRandomRotationTexel);
    MakeBuiltin2D(kSlotRed, 4, 4, kTexFormatRGBA32, srgb, FillRedTexel, Texture2D::kMipmapFlag, kUploadRebuildMips);
    MakeBuiltin2D(kSlotGrey, 4, 4, kTexFormatRGBA32, srgb, FillGreyTexel);
    MakeBuiltin2D(kSlotGrayscaleRamp, 256, 2, kTexFormatRGBA32, linear, FillGreyRampTexel)->SetWrapMode(kWrapClamp);
    MakeBuiltin2D(kSlotHalo, 64, 64, kTexFormatAlpha8, linear, FillHaloTexel)->SetWrapMode(kWrapClamp);
    MakeBuiltin2D(kSlotAttenuation, 1024, 1, tableFormat, linear,
                  sixteenBit ? FillAttenuationTexel16 : FillAttenuationTexel8)->SetWrapMode(kWrapClamp);
    MakeBuiltinCube(kSlotBlackCube, FillBlackTexel);
    MakeBuiltin2D(kSlotDefault2D, 16, 16, kTexFormatRGBA32, srgb, FillDefaultGreyTexel);
    // Without 3D support the slot keeps ID 0, and lookups, defaults and bindings treat the texture
    // as missing.
    if (caps.has3DTexture)
        MakeBuiltin3D(kSlotDefault3D, 1, 1, 1, kTexFormatRGBA32, srgb, FillDefaultGrey3DTexel);
    MakeBuiltinCube(kSlotDefaultCube, FillDefaultGreyTexel);
    // Built step by step instead of through MakeBuiltin2D, so that point filtering is set before
    // the upload. Linear filtering would blend the edge rows of neighbouring patterns.
    Texture2D* dither = ProduceBuiltinTexture<Texture2D>(kSlotDitherMask2D);
    dither->InitTexture(4, 64, kTexFormatAlpha8, 0, 1, -1, 0);
    NameBuiltinTexture(*dither, kSlotDitherMask2D, notSet);
    FillTexture2D(*dither, FillDitherMaskTexel);
    dither->SetFilterMode(kFilterPoint);
    dither->UpdateImageData();
    if (caps.has3DTexture)
        MakeBuiltin3D(kSlotDitherMask3D, 4, 4, 16, kTexFormatAlpha8, notSet, FillDitherMask3DTexel)->SetFilterMode(kFilterPoint);
    MakeBuiltin2D(kSlotNHxRoughness, 256, 64, tableFormat, linear,
                  sixteenBit ? FillNHxRoughnessTexel16 : FillNHxRoughnessTexel8)->SetWrapMode(kWrapClamp);
    MakeDefaultTexEnvs();
}

void InitializeBuiltinTexturesAtStartup()
{
    InitializeBuiltinTextures();
}

void RegisterBuiltinTextureCallbacks(void*)
{
    GlobalCallbacks::Get().engineInitialized.Register(&InitializeBuiltinTexturesAtStartup);
    GlobalCallbacks::Get().engineShutdown.Register(&CleanupBuiltinTextures);
}

void UnregisterBuiltinTextureCallbacks(void*)
{
    GlobalCallbacks::Get().engineInitialized.Unregister(&InitializeBuiltinTexturesAtStartup);
    GlobalCallbacks::Get().engineShutdown.Unregister(&CleanupBuiltinTextures);
}

// Its constructor hands over both functions during static initialisation, which is what ties this
// code to engine start and shutdown.
InitCleanupRegistration gBuiltinTextureCallbacks(&RegisterBuiltinTextureCallbacks, &UnregisterBuiltinTextureCallbacks);
}

void InitializeBuiltinTextures()
{
    BuiltinTextureSet& set = GetBuiltinTextureSet();
    if (set.initialized)
        return;
    // Set before anything is created, so a call made during creation returns instead of making a
    // second set.
    set.initialized = true;
    CreateBuiltinTextures();
    SetBuiltinShaderTextures();
}

// Can be called on its own to bind existing textures again; a repeated InitializeBuiltinTextures
// returns before reaching this step.
void SetBuiltinShaderTextures()
{
    if (!IsGfxDevice())
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (const BuiltinPropertyTexture& entry : kBuiltinPropertyTextures)
    {
        int index = -1;
        if (!IsBuiltinTexEnvParam(entry.property, &index))
            continue;
        const Texture* texture = BuiltinTextureAt(entry.slot);
        // Starting from the current value preserves the fields other than texture and dimension. A
        // missing texture writes 0 to both.
        BuiltinTexEnv env = values.GetTexEnvParam(index);
        env.texture = texture != nullptr ? texture->GetTextureID() : 0;
        env.dimension = texture != nullptr ? texture->GetDimension() : 0;
        values.SetTexEnvParam(index, env);
    }
}

void CleanupBuiltinTextures()
{
    BuiltinTextureSet& set = GetBuiltinTextureSet();
    for (int slot = 0; slot < kSlotCount; slot++)
    {
        // Resolving the ID here, with no stored pointer, lets a slot whose object can no longer be
        // found be skipped.
        if (Object* texture = set.instanceIDs[slot] != 0 ? Object::IDToPointer(set.instanceIDs[slot]) : nullptr)
            DestroySingleObject(texture);
    }
    // Resets the IDs, the defaults and the initialized flag together, so the next initialisation
    // creates everything anew.
    set = BuiltinTextureSet();
}

// The static casts in these getters rely on CreateBuiltinTextures filling each slot with the
// matching type. Null passes through unchanged.
Texture2D* GetBuiltinWhiteTexture()         { return static_cast<Texture2D*>(BuiltinTextureAt(kSlotWhite)); }
Texture2D* GetBuiltinBlackTexture()         { return static_cast<Texture2D*>(BuiltinTextureAt(kSlotBlack)); }
Texture2D* GetBuiltinAttenuationTexture()   { return static_cast<Texture2D*>(BuiltinTextureAt(kSlotAttenuation)); }
Texture2D* GetBuiltinHaloTexture()          { return static_cast<Texture2D*>(BuiltinTextureAt(kSlotHalo)); }
Cubemap*   GetBlackCubeTexture()            { return static_cast<Cubemap*>(BuiltinTextureAt(kSlotBlackCube)); }

Texture* FindBuiltinTexture(const char* name)
{
    // A known name whose texture was not made also ends in null, just like an unknown one. The
    // name itself must not be null, since strcmp reads it.
    for (int slot = 0; slot < kSlotCount; slot++)
        if (std::strcmp(kBuiltinTextureNames[slot], name) == 0)
            return BuiltinTextureAt(static_cast<BuiltinTextureSlot>(slot));
    return nullptr;
}

TextureID GetBuiltinBlackTextureID()
{
    const Texture* texture = BuiltinTextureAt(kSlotBlack);
    return texture != nullptr ? texture->GetTextureID() : 0;
}

TextureID GetBuiltinBlackCubeTextureID()
{
    const Texture* texture = BuiltinTextureAt(kSlotBlackCube);
    return texture != nullptr ? texture->GetTextureID() : 0;
}

TextureID GetDefaultTextureIDForDimension(int dimension)
{
    return dimension >= 0 && dimension < kBuiltinDimensionCount ? GetBuiltinTextureSet().defaultTextureIDs[dimension] : 0;
}

const BuiltinTexEnv& GetDefaultTexEnvForDimension(int dimension)
{
    // Shared by all out-of-range dimensions, and static because the result is a reference.
    // In-range results refer into the shared set, so their contents change on creation and
    // cleanup.
    static const BuiltinTexEnv kNone = {0, 0, 0, -1};
    return dimension >= 0 && dimension < kBuiltinDimensionCount ? GetBuiltinTextureSet().defaultTexEnvs[dimension] : kNone;
}
