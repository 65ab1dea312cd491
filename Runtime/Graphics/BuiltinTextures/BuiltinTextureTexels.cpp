/*
 * Generates the texels of built-in textures from formulas. The Fill functions for 2D, cube and 3D
 * textures walk over the texels of a level and call a writer for each one, passing its position
 * and the level's size; the writers further down produce flat colours, ramps, light falloff, a
 * highlight table and dither patterns. A writer knows nothing of the texture's format, so the
 * caller must pair each one with a format of matching texel size.
 */
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextureTexels.h"

#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Start and length add up to 1, so the fade below reaches exactly zero at t = 1.
const float kAttenuationFadeStart = 0.64000005f;
const float kAttenuationFadeLength = 0.35999995f;
const float kTwoPi = 6.2831855f;
const float kLn2 = 0.6931472f;
const float kNHxRoughnessLowRoughness = 0.05f;

// The dither threshold of each position of a 4 x 4 pattern, row by row.
const uint8_t kDitherThresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};

void WriteTexel4(uint8_t* texel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    texel[0] = r;
    texel[1] = g;
    texel[2] = b;
    texel[3] = a;
}

// Expects a value from 0 to 1; adding 0.5 rounds to nearest, so 0.5 is stored as 32768. The bytes
// are copied because the texel pointer need not be aligned for 16 bits.
void WriteTexel16(uint8_t* texel, float value)
{
    const uint16_t stored = static_cast<uint16_t>(value * 65535.0f + 0.5f);
    std::memcpy(texel, &stored, sizeof(stored));
}

uint8_t ToTexel8(float value)
{
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Rows follow each other without padding. The step comes from the format, so a writer that stores
// four bytes needs a format at least that wide.
void FillLevel2D(uint8_t* data, int width, int height, int format, TexelWriter2D writer)
{
    const int step = GetBytesFromTextureFormat(format);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++, data += step)
            writer(data, x, y, width, height);
}
}

void FillTexture2D(Texture2D& texture, TexelWriter2D writer)
{
    uint8_t* data = texture.GetWritableImageData(0);
    if (data != nullptr)
        FillLevel2D(data, texture.GetDataWidth(), texture.GetDataHeight(), texture.GetTextureFormat(), writer);
}

// Each face gets the same picture, since the writer is not told which face it fills. Faces without
// data are skipped.
void FillCubemapFaces(Cubemap& cubemap, TexelWriter2D writer)
{
    for (int face = 0; face < Cubemap::kFaceCount && face < cubemap.GetImageCount(); face++)
    {
        uint8_t* data = cubemap.GetWritableImageData(face);
        if (data != nullptr)
            FillLevel2D(data, cubemap.GetDataWidth(), cubemap.GetDataHeight(), cubemap.GetTextureFormat(), writer);
    }
}

void FillTexture3D(Texture3D& texture, TexelWriter3D writer)
{
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight(), depth = texture.GetDepth();
    if (texture.GetImageData() == nullptr || width <= 0 || height <= 0 || depth <= 0)
        return;
    // The writers work on the texture's own format; the level goes in through its RGBA32 form.
    const int step = GetBytesFromTextureFormat(texture.GetTextureFormat());
    // Casting the width first makes the whole product size_t, so a large volume does not overflow
    // int.
    std::vector<uint8_t> level(static_cast<size_t>(width) * height * depth * step);
    uint8_t* texel = level.data();
    for (int z = 0; z < depth; z++)
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++, texel += step)
                writer(texel, x, y, z, width, height, depth);
    std::vector<ColorRGBA32> colors(static_cast<size_t>(width) * height * depth);
    for (size_t i = 0; i < colors.size(); i++)
    {
        const uint8_t* source = &level[i * step];
        // A one-byte texel is taken as alpha over white; anything else is read as four bytes in
        // the order R, G, B, A.
        colors[i] = step == 1 ? ColorRGBA32(255, 255, 255, source[0]) : ColorRGBA32(source[0], source[1], source[2], source[3]);
    }
    texture.SetPixels32(colors.data(), static_cast<int>(colors.size()), 0);
}

// Falls from 1 at t = 0 and is pulled down further from 0.64 on. At t = 0.82 the curve gives 1 /
// 21.5 = 0.0465 and the fade halves it to 0.0233; without the fade, t = 1 would still leave 1 /
// 26.
float CalculateLightAttenuation(float t)
{
    if (t > 1.0f)
        return 0.0f;
    float value = 1.0f / (1.0f + 25.0f * t);
    if (t >= kAttenuationFadeStart)
        value *= 1.0f - (t - kAttenuationFadeStart) / kAttenuationFadeLength;
    return value;
}

// Read as a normal, 127 is close to 0 and 255 is 1, so this is a flat surface facing along z.
void FillNormalMapTexel(uint8_t* texel, int, int, int, int)   { WriteTexel4(texel, 127, 127, 255, 127); }
void FillWhiteTexel(uint8_t* texel, int, int, int, int)       { WriteTexel4(texel, 255, 255, 255, 255); }
void FillBlackTexel(uint8_t* texel, int, int, int, int)       { WriteTexel4(texel, 0, 0, 0, 0); }
void FillRedTexel(uint8_t* texel, int, int, int, int)         { WriteTexel4(texel, 255, 0, 0, 0); }
void FillGreyTexel(uint8_t* texel, int, int, int, int)        { WriteTexel4(texel, 127, 127, 127, 127); }
void FillDefaultGreyTexel(uint8_t* texel, int, int, int, int) { WriteTexel4(texel, 128, 128, 128, 128); }

// The column number is the value, so a texture 256 wide holds each grey once; wider ones start
// again from 0.
void FillGreyRampTexel(uint8_t* texel, int x, int, int, int)
{
    const uint8_t value = static_cast<uint8_t>(x);
    WriteTexel4(texel, value, value, value, value);
}

void FillHaloTexel(uint8_t* texel, int x, int y, int width, int height)
{
    const float halfWidth = width * 0.5f, halfHeight = height * 0.5f;
    // Measured from texel centres, which keeps the halo symmetric: at width 4 the columns lie at
    // -0.75, -0.25, 0.25 and 0.75.
    const float dx = ((x - halfWidth) + 0.5f) / halfWidth;
    const float dy = ((y - halfHeight) + 0.5f) / halfHeight;
    // Squared distance from the centre, capped at 1 so that the corners become 0 and not negative.
    const float d = std::min(dx * dx + dy * dy, 1.0f);
    *texel = static_cast<uint8_t>(static_cast<int>((1.0f - d) * 255.0f + 0.5f));
}

// Column x stands for t = x / width, so t = 1 itself is never reached. At width 256, column 128
// has t = 0.5 and stores 19.
void FillAttenuationTexel8(uint8_t* texel, int x, int, int width, int)
{
    *texel = ToTexel8(CalculateLightAttenuation(static_cast<float>(x) / width));
}

void FillAttenuationTexel16(uint8_t* texel, int x, int, int width, int)
{
    WriteTexel16(texel, CalculateLightAttenuation(static_cast<float>(x) / width));
}

// Each row is a roughness and each column a highlight angle term. The width must be above 1,
// because the column is divided by width - 1.
float NHxRoughnessValue(int x, int y, int width, int height)
{
    const float roughness = static_cast<float>(y) / (height - 0.5f);
    // Keeps s between 0.03 and 0.998. It never reaches 1, so its logarithm is never zero and the
    // division below holds.
    const float s = (1.0f - roughness) * 0.968f + 0.03f;
    const float log2s = static_cast<float>(std::log(static_cast<double>(s)) / kLn2);
    const float tenOverLog = 10.0f / log2s;
    // The highlight exponent: about 3 million in row 0, falling to nearly 1 in the last row of a
    // tall table.
    const float n = tenOverLog * tenOverLog * 0.25f;
    const double base = std::pow(static_cast<double>(static_cast<float>(x) / (width - 1)), 0.25);
    // A power highlight with the usual (n + 2) / 2π normalisation, which grows with the exponent;
    // the next two lines scale it down and clamp it to the storable range.
    float value = static_cast<float>(std::pow(base, static_cast<double>(n)) * (n + 2.0f) / kTwoPi);
    value = value / GammaToLinearSpace(16.0f);
    value = LinearToGammaSpace(std::min(std::max(value, 0.0f), 1.0f));
    // In the last column the base is 1, so the power does not fall off however large the exponent
    // is. This fades that column to 0 as roughness nears 0: at height 256, row 6 has roughness
    // 0.0235 and keeps 0.47 of its value.
    if (roughness <= kNHxRoughnessLowRoughness && x >= width - 1)
        value = (roughness / kNHxRoughnessLowRoughness) * value;
    return value;
}

void FillNHxRoughnessTexel8(uint8_t* texel, int x, int y, int width, int height)
{
    *texel = ToTexel8(NHxRoughnessValue(x, y, width, height));
}

void FillNHxRoughnessTexel16(uint8_t* texel, int x, int y, int width, int height)
{
    WriteTexel16(texel, NHxRoughnessValue(x, y, width, height));
}

void FillDitherMaskTexel(uint8_t* texel, int x, int y, int, int)
{
    // Each pattern covers four rows, and the sixteen patterns repeat after 64 rows.
    const int pattern = (y / 4) & 15;
    const uint8_t threshold = kDitherThresholds[(y & 3) * 4 + (x & 3)];
    // Patterns 0 to 7 set as many texels as their number, since the eight 9s never pass. From 8 on
    // the 9s always pass and pattern p sets p + 1 texels: 9 for pattern 8, all 16 for pattern 15.
    const bool set = pattern < 8 ? threshold < pattern : threshold >= 15 - pattern;
    *texel = set ? 255 : 0;
}
