/*
 * Holds a texture's sampler state and sends it to the device, with anisotropy limited by a
 * process-wide range. Changing that range only stores it, so a texture picks it up at its next
 * Apply.
 */
#include "Runtime/Graphics/Textures/TextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
}

void TextureSettings::Reset()
{
    m_FilterMode = kTexFilterBilinear;
    m_Aniso = 1;
    m_MipBias = 0.0f;
    m_WrapMode = kTexWrapRepeat;
}

int TextureSettings::GetEffectiveAnisoLevel() const
{
    // These cases return before the clamp, so a raised user minimum cannot turn anisotropy back
    // on.
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    // With limits 4 and 8, level 1 becomes 4 and 16 becomes 8.
    return std::min(std::max(m_Aniso, gUserMinAniso), gUserMaxAniso);
}

void TextureSettings::Apply(TextureID textureID, TextureDimension dim, bool hasMipMap, TextureColorSpace colorSpace,
                            ShadowSamplingMode shadowMode) const
{
    if (!IsGfxDevice())
        return;
    GetGfxDevice().SetTextureParams(textureID, dim, m_FilterMode, m_WrapMode, GetEffectiveAnisoLevel(), m_MipBias, hasMipMap,
                                        colorSpace, shadowMode);
}

void SetUserAnisoLimits(int minAniso, int maxAniso)
{
    if (minAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
}

void GetUserAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = gUserMinAniso;
    maxAniso = gUserMaxAniso;
}
