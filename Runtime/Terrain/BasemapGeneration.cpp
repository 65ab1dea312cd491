// The base maps of a splat database, made on the CPU from the layers' textures, their tiling and
// the alphamaps (BasemapBlend.h holds the blend itself).

#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Terrain/BasemapBlend.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainHideFlags.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

const ProfilerInformation gGenerateBasemapMarker("Terrain.GenerateBasemap", kProfilerOther);

// The texture, made or resized to size² RGBA32 with mips; false when that fails.
bool PrepareBasemapTexture(Texture2D*& texture, int size)
{
    if (texture == nullptr)
    {
        // The parameter is a reference to the caller's pointer, so the new object lands directly
        // in the database's member.
        texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        if (texture == nullptr)
            return false;
        texture->Reset();
        return texture->InitTexture(size, size, kTexFormatRGBA32, Texture2D::kMipmapFlag, 1, -1, 0);
    }
    // A texture that already fits is reused as it is; otherwise the same object is resized, so
    // pointers to it stay good.
    if (texture->GetDataWidth() != size || texture->GetDataHeight() != size || texture->GetTextureFormat() != kTexFormatRGBA32 ||
        !texture->HasMipMap())
        return texture->ResizeWithFormat(size, size, kTexFormatRGBA32, true);
    return true;
}

// A format of -1 is treated as ARGB32, so the format queries in ReadLayer get a real format.
int FormatOf(const Texture2D& texture)
{
    const int format = texture.GetTextureFormat();
    return format == -1 ? int(kTexFormatARGB32) : format;
}

// Tiles across the terrain for a tile size; a tile size of 0 (or less, or not finite) is one tile.
float TilesAcross(float terrainSize, float tileSize)
{
    const float tiles = tileSize > 0.0f ? terrainSize / tileSize : 1.0f;
    // Catches what the first test lets through: an infinite tile size, or a terrain size of 0,
    // gives 0 tiles. The result is always finite and above 0, so ReadLayer can divide by it.
    return std::isfinite(tiles) && tiles > 0.0f ? tiles : 1.0f;
}

// Owns the memory a sampler points into. It must outlive the blend, and pixels must not be resized
// once the sampler is made.
struct LayerPixels
{
    std::vector<ColorRGBA32> pixels;
    std::vector<ColorRGBAf> linear;
    int width = 1, height = 1;
    bool srgb = false;
};

void ReadLayer(const SplatPrototype& splat, int layer, int resolution, const Vector3f& size, bool smoothness, int owner,
               LayerPixels& out, BasemapLayerSampler& sampler)
{
    Texture2D* texture = splat.texture;
    if (texture == nullptr)
    {
        ErrorStringObject(Format("TerrainData is missing splat texture %d.", layer).c_str(), owner);
        out.pixels.assign(1, ColorRGBA32(255, 255, 255, 255));
        // A default sampler has zero steps and masks, so every base-map pixel reads the one white
        // texel. The error is logged but the other layers still blend.
        sampler = BasemapLayerSampler();
        sampler.pixels = out.pixels.data();
        return;
    }
    out.srgb = texture->GetStoredColorSpace() != kTexColorSpaceLinear;
    const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
    // The tile size has two components; its y runs along the terrain's z.
    const float tilesX = TilesAcross(size.x, splat.tileSize.x), tilesZ = TilesAcross(size.z, splat.tileSize.y);
    // Base-map pixels covered by one tile: 1024 over 8 tiles is 128. The 1e9 cap keeps the float
    // within int range when tiles is tiny, and the floor of 1 keeps the ratio's divisor above 0.
    const int pixelsX = std::max(1, int(std::min(float(resolution) / tilesX, 1e9f)));
    const int pixelsZ = std::max(1, int(std::min(float(resolution) / tilesZ, 1e9f)));
    // Turns a world offset into tiles: 5 units on a terrain of 100 with 10 tiles is 0.5.
    const float offsetX = size.x != 0.0f ? splat.tileOffset.x / size.x * tilesX : 0.0f;
    const float offsetZ = size.z != 0.0f ? splat.tileOffset.y / size.z * tilesZ : 0.0f;
    // About one texel per base-map pixel; a ratio of 0 (a texture smaller than its share) is mip 0.
    const int64_t ratio = (int64_t(w) * h) / (int64_t(pixelsX) * pixelsZ);
    // Half the base-2 logarithm, because each mip has a quarter of the texels. A 512 × 512 texture
    // over 100 × 100 pixels has ratio 26, which gives 2.35 and so mip 2.
    int mip = ratio > 0 ? int(0.5 * std::log(double(ratio)) / 0.6931472) : 0;
    mip = std::max(0, std::min(mip, texture->CountDataMipmaps() - 1));
    const int minimum = GetMinimumTextureMipSizeForFormat(FormatOf(*texture));
    // A mip smaller than the format's minimum is read at that minimum: with a minimum of 4, a 2 ×
    // 2 mip needs room for 4 × 4. The sampler must use these same sizes, or its rows would not
    // line up.
    out.width = std::max(std::max(w >> mip, 1), minimum);
    out.height = std::max(std::max(h >> mip, 1), minimum);
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    if (!texture->GetPixels32(mip, out.pixels.data(), int(out.pixels.size())))
    {
        // A failed read leaves the layer as transparent black, so it adds nothing to the sums, and
        // generation goes on.
        std::fill(out.pixels.begin(), out.pixels.end(), ColorRGBA32(0, 0, 0, 0));
        ErrorStringObject("Failed to get pixels of splat texture", owner);
    }
    if (smoothness && !HasAlphaTextureFormat(FormatOf(*texture)))
    {
        // Clamped and then truncated, so 0.5 becomes 127. This only replaces alpha that the
        // texture's format doesn't carry.
        const uint8_t alpha = uint8_t(std::min(std::max(splat.smoothness, 0.0f), 1.0f) * 255.0f);
        for (ColorRGBA32& pixel : out.pixels)
            pixel.a = alpha;
    }
    sampler = MakeBasemapLayerSampler(out.pixels.data(), out.width, out.height, tilesX, tilesZ, offsetX, offsetZ, resolution);
}

// Rounds to nearest, so 0.5 becomes 128.
uint8_t SpecularByte(float value)
{
    return uint8_t(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f);
}

void RegisterAndUpload(Texture2D& texture, bool registerIt)
{
    if (registerIt)
    {
        // Set before AwakeFromLoad so that it runs with the flags and the wrap mode in place.
        texture.SetHideFlags(kTerrainHideFlags);
        texture.SetWrapMode(kTerrainWrapClamp);
    }
    texture.AwakeFromLoad(kDefaultAwakeFromLoad);
}
}

// Unpacks the alphamaps, four layers to a texture, into one run of layer weights per texel. It may
// also change m_AlphamapResolution, so a caller has to read that member afterwards.
void SplatDatabase::GetAlphamapBytes(std::vector<uint8_t>& out)
{
    const int owner = GetOwnerID();
    for (int i = 0; i < GetAlphamapCount(); ++i)
    {
        Texture2D* texture = GetAlphamapTexture(i);
        if (texture == nullptr)
            ErrorStringObject(Format("splatdatabase alphamap %d is null", i).c_str(), owner);
        else if (texture->GetDataWidth() != m_AlphamapResolution && i == 0)
        {
            DebugStringToFile(Format("splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: please resave the "
                                     "terrain asset.", 0).c_str(), 0, __FILE__, __LINE__, kLogModeWarning, owner);
            // The first alphamap decides the resolution; later ones that differ are reported here
            // and skipped below.
            m_AlphamapResolution = texture->GetDataWidth();
        }
        else if (texture->GetDataWidth() != m_AlphamapResolution)
            ErrorStringObject(Format("splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", i).c_str(), owner);
    }
    const int r = std::max(m_AlphamapResolution, 0), n = GetLayerCount();
    // Zero filled, so the layers of a skipped alphamap end up with weight 0.
    out.assign(size_t(r) * size_t(r) * size_t(n), 0);
    std::vector<ColorRGBA32> pixels(size_t(r) * size_t(r));
    for (int t = 0; 4 * t < n; ++t)
    {
        // The last texture may be partly used: with 6 layers, texture 1 supplies only r and g.
        const int k = std::min(4, n - 4 * t);
        Texture2D* texture = GetAlphamapTexture(t);
        if (texture == nullptr || texture->GetDataWidth() != r || texture->GetDataHeight() != r ||
            !texture->GetPixels32(0, pixels.data(), int(pixels.size())))
        {
            ErrorStringObject(Format("splatdatabase alphamap %d is invalid", t).c_str(), owner);
            continue;
        }
        for (size_t p = 0; p < pixels.size(); ++p)
        {
            const uint8_t bytes[4] = {pixels[p].r, pixels[p].g, pixels[p].b, pixels[p].a};
            // Texel 10 of 6 layers, texture 1, channel g goes to 10 × 6 + 4 + 1 = 65, the weight
            // of layer 5.
            for (int c = 0; c < k; ++c)
                out[p * size_t(n) + size_t(4 * t + c)] = bytes[c];
        }
    }
}

bool SplatDatabase::GenerateBasemap()
{
    ProfilerAutoSample sample(&gGenerateBasemapMarker);
    const int owner = GetOwnerID();
    const int resolution = std::min(std::max(m_BaseMapResolution, kMinResolution), kMaxResolution);
    // A quarter of the base map at most, and no finer than the alphamap: 512 with a base map of
    // 1024 gives 256.
    const int specularSize = std::max(1, std::min(m_AlphamapResolution, resolution / 4));
    if (!PrepareBasemapTexture(m_Basemap, resolution) || !PrepareBasemapTexture(m_SpecularMetallicBasemap, specularSize))
    {
        ErrorStringObject("Unable to create base map", owner);
        // Leaves m_BasemapDirty and m_ColorSpace as they were.
        return false;
    }
    const Vector3f size = m_Owner != nullptr ? m_Owner->GetHeightmap().GetSize() : Vector3f(1.0f, 1.0f, 1.0f);
    const int n = GetLayerCount();
    // Sized once here, because the samplers keep pointers into these elements.
    std::vector<LayerPixels> layers(static_cast<size_t>(n));
    std::vector<BasemapLayerSampler> samplers(static_cast<size_t>(n));
    bool anySRGB = false;
    for (int k = 0; k < n; ++k)
    {
        ReadLayer(m_Splats[size_t(k)], k, resolution, size, m_MaterialRequiresSmoothness, owner, layers[size_t(k)], samplers[size_t(k)]);
        anySRGB = anySRGB || layers[size_t(k)].srgb;
    }
    // One sRGB layer is enough to mark the whole base map as sRGB.
    m_Basemap->SetStoredColorSpaceNoDirtyNoApply(anySRGB ? kTexColorSpaceSRGB : kTexColorSpaceLinear);
    const bool linear = anySRGB && GetActiveColorSpace() == 1;

    std::vector<uint8_t> weights;
    GetAlphamapBytes(weights);
    // Read after GetAlphamapBytes, which may have changed it. At a resolution of 0 this becomes 1
    // while the weights are empty, so the size checks below skip both blends.
    const int alphaResolution = std::max(m_AlphamapResolution, 1);
    std::vector<float> linearWeights;
    if (linear)
    {
        linearWeights.resize(weights.size());
        for (size_t i = 0; i < weights.size(); ++i)
            linearWeights[i] = float(weights[i]) / 255.0f;
        for (size_t k = 0; k < layers.size(); ++k)
        {
            LayerPixels& layer = layers[k];
            // Runs for missing textures too, converting their white texel, since the linear blend
            // reads linearPixels of every layer it blends.
            layer.linear.resize(layer.pixels.size());
            for (size_t p = 0; p < layer.pixels.size(); ++p)
                layer.linear[p] = ColorRGBAf(layer.pixels[p].r / 255.0f, layer.pixels[p].g / 255.0f, layer.pixels[p].b / 255.0f,
                                             layer.pixels[p].a / 255.0f);
            samplers[k].linearPixels = layer.linear.data();
        }
    }

    m_Basemap->UnshareTextureData();
    // Fetched after UnshareTextureData, so the writes go to this texture's own data. The cast
    // relies on the RGBA32 format set up by PrepareBasemapTexture.
    ColorRGBA32* basemap = reinterpret_cast<ColorRGBA32*>(m_Basemap->GetWritableImageData(0));
    if (n == 0)
        std::memset(basemap, 0xFF, size_t(resolution) * size_t(resolution) * sizeof(ColorRGBA32));
    else if (weights.size() >= size_t(alphaResolution) * size_t(alphaResolution) * size_t(n))
        BlendBasemap(basemap, resolution, weights.data(), linear ? linearWeights.data() : nullptr, alphaResolution, samplers.data(), n);

    // Specular-metallic: one colour per layer, each a single white texel weighted as the layers.
    std::vector<ColorRGBA32> colours(static_cast<size_t>(n));
    // Left at their defaults apart from pixels: zero steps and masks keep each one on its single
    // colour.
    std::vector<BasemapLayerSampler> flat(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
    {
        const Vector4f& sm = m_Splats[size_t(k)].specularMetallic;
        // The metallic case repeats w in r, g and b; otherwise x, y and z are the colour. The
        // blend weights alpha along with the rest.
        colours[size_t(k)] = m_MaterialRequiresMetallic ? ColorRGBA32(SpecularByte(sm.w), SpecularByte(sm.w), SpecularByte(sm.w), 255)
                                                        : ColorRGBA32(SpecularByte(sm.x), SpecularByte(sm.y), SpecularByte(sm.z), 255);
        flat[size_t(k)].pixels = &colours[size_t(k)];
    }
    m_SpecularMetallicBasemap->UnshareTextureData();
    ColorRGBA32* specular = reinterpret_cast<ColorRGBA32*>(m_SpecularMetallicBasemap->GetWritableImageData(0));
    // Without layers this map is cleared to zero, whereas the base map is filled with white.
    if (n == 0)
        std::memset(specular, 0, size_t(specularSize) * size_t(specularSize) * sizeof(ColorRGBA32));
    else if (weights.size() >= size_t(alphaResolution) * size_t(alphaResolution) * size_t(n))
        BlendBasemap(specular, specularSize, weights.data(), nullptr, alphaResolution, flat.data(), n);

    // The smaller mips are derived from level 0, so this has to follow the blends and come before
    // AwakeFromLoad.
    m_Basemap->RebuildMipMap();
    m_SpecularMetallicBasemap->RebuildMipMap();
    RegisterAndUpload(*m_Basemap, true);
    RegisterAndUpload(*m_SpecularMetallicBasemap, true);
    m_ColorSpace = GetActiveColorSpace();
    m_BasemapDirty = false;
    return true;
}
