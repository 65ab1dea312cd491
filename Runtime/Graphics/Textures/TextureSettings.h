#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The sampler state every texture carries, saved as "GLTextureSettings".
enum TextureFilterMode
{
    kTexFilterNearest = 0,      // no filtering
    kTexFilterBilinear = 1,     // linear within a mip, nearest between mips
    kTexFilterTrilinear = 2,    // linear within and between mips
};

// The colour space a texture's texels are stored in.
enum TextureColorSpace
{
    kTexColorSpaceLinear = 0,
    kTexColorSpaceSRGB = 1,
    kTexColorSpaceSRGBPiecewise = 2,    // a piecewise-linear approximation of the sRGB curve
};

// Whether shaders compare depth when they sample the texture; only render textures compare.
enum ShadowSamplingMode
{
    kShadowSamplingCompareDepths = 0,
    kShadowSamplingRawDepth = 1,
    kShadowSamplingNone = 2,
};

struct TextureSettings
{
    int   m_FilterMode;
    int   m_Aniso;          // requested anisotropic level; 0 turns anisotropic filtering off
    float m_MipBias;
    int   m_WrapMode;       // TextureWrapMode: 0 repeat, 1 clamp

    TextureSettings() { Reset(); }
    void Reset();           // bilinear, aniso 1, bias 0, repeat

    // 1 when anisotropy is off or the filter is nearest, else the level clamped into the
    // process-wide range.
    int  GetEffectiveAnisoLevel() const;
    // Sends the state to the real device for one texture.
    void Apply(TextureID textureID, TextureDimension dim, bool hasMipMap, TextureColorSpace colorSpace, ShadowSamplingMode shadowMode) const;

    static const char* GetTypeString()  { return "GLTextureSettings"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

// The range every texture's anisotropic level is clamped into (initially 1 .. 16). A minimum
// below 1 logs "gUserMinAniso < 1" and a maximum above 16 "gUserMaxAniso > 16"; both are stored
// as given.
void SetUserAnisoLimits(int minAniso, int maxAniso);
void GetUserAnisoLimits(int& minAniso, int& maxAniso);
