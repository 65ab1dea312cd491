/*
 * Computes the constants with which a shader decodes a texel, one branch for each group of usage
 * modes. The plain call is the intensity call with 1, so both share one switch. Outside linear
 * space, the branches that use intensity pass it through GammaToLinearSpace; plain normal maps and
 * unlisted modes get constants.
 */
#include "Runtime/Graphics/Textures/TextureDecodeValues.h"

#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Math/FloatConversion.h"

#include <cmath>

namespace
{
const float kLightmapRGBMMax = 5.0f;
const float gammaRamp = 2.2f;
const float dLDRMultiplierGamma = 2.0f;
const float kNoExponent = 0.01f;

// 5 to the gamma ramp, in double precision with the single-precision ramp as exponent.
float RGBMMaxInGamma()
{
    return static_cast<float>(std::pow(static_cast<double>(kLightmapRGBMMax), static_cast<double>(gammaRamp)));
}
}

Vector4f GetTextureDecodeValues(int usageMode, int colorSpace)
{
    return GetTextureDecodeValuesWithIntensity(usageMode, colorSpace, 1.0f);
}

Vector4f GetTextureDecodeValuesWithIntensity(int usageMode, int colorSpace, float intensity)
{
    const bool linear = colorSpace == kTexColorSpaceLinear;
    switch (usageMode)
    {
    case kTexUsageNone:
        return Vector4f(linear ? intensity : GammaToLinearSpace(intensity), kNoExponent, 0, 0);
    case kTexUsageLightmapDoubleLDR:
    case kTexUsageDoubleLDR:
    {
        const float scaled = static_cast<float>(static_cast<double>(intensity) * dLDRMultiplierGamma);
        return Vector4f(linear ? scaled : GammaToLinearSpace(scaled), kNoExponent, 0, 0);
    }
    case kTexUsageLightmapRGBM:
    case kTexUsageRGBMEncoded:
        if (linear)
            return Vector4f(static_cast<float>(static_cast<double>(intensity) * kLightmapRGBMMax), 1.0f, 0, 0);
        // Only intensity is converted; the range 5 is raised to the power 2.2 instead. Intensity 1
        // thus gives about 34.49 with exponent 2.2, against 5 with exponent 1 in linear space.
        return Vector4f(GammaToLinearSpace(intensity) * RGBMMaxInGamma(), gammaRamp, 0, 0);
    case kTexUsageNormalmapPlain:
        return Vector4f(dLDRMultiplierGamma, kNoExponent, -1.0f, 0);
    default:
        return Vector4f(1.0f, kNoExponent, 0, 0);
    }
}
