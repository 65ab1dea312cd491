/*
 * Keeps a terrain's alphamap textures in step with its list of layers and moves blocks of weights
 * between a flat float array and the texture channels. Changes to the layers or a resolution
 * rebuild the base maps at once through GenerateBasemap, while painted weights and changed
 * material needs just set m_BasemapDirty, which RecalculateBasemapIfDirty acts on later. Block
 * access first passes IsBlockInside, so the copy loops index without further checks. The alphamaps
 * must exist before the base maps are made, and the functions that do both keep that order.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainHideFlags.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{

// Brings a resolution into the allowed range: 5000 becomes 2048, and 0 or a negative number
// becomes 16.
int ClampResolution(int resolution)
{
    return std::min(std::max(resolution, SplatDatabase::kMinResolution), SplatDatabase::kMaxResolution);
}

// The starting weight of a new or refilled alphamap. Red of the first alphamap is layer 0, so a
// fresh terrain shows that layer at full weight and the weights of a texel still add up to 1.
ColorRGBAf AlphamapFill(bool first)
{
    return first ? ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

// A colour's channels r, g, b, a as an array.
float* Channels(ColorRGBAf& color)
{
    return &color.r;
}

// Writes the colour into every pixel of mip 0; the image data is taken up afterwards.
void FillTexture(const ColorRGBAf& color, Texture2D& texture)
{
    ImageReference image;
    // The reference itself is not used further; getting it tests that mip 0 can be written, and
    // the fill is skipped with a message when it cannot.
    if (!texture.GetWriteImageReference(&image, 0, 0))
    {
        ErrorString("Unable to retrieve image reference");
        return;
    }
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    std::vector<ColorRGBAf> pixels(size_t(width) * size_t(height), color);
    texture.SetPixels(0, 0, width, height, int(pixels.size()), pixels.data(), 0, 0);
    texture.UpdateImageData();
}
}

int SplatDatabase::GetOwnerID() const
{
    // Without an owner the messages carry the ID 0.
    return m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
}

SplatDatabase::~SplatDatabase()
{
    Cleanup();
}

void SplatDatabase::Cleanup()
{
    // The loop runs over the addresses of the two members, so it can null them as well. That makes
    // a second call harmless, such as the destructor's after an explicit Cleanup.
    for (Texture2D** texture : {&m_Basemap, &m_SpecularMetallicBasemap})
    {
        if (*texture != nullptr)
            DestroySingleObject(*texture);
        *texture = nullptr;
    }
}

void SplatDatabase::AwakeFromLoad()
{
    // The alphamaps come first because the base map is blended from their weights.
    InitializeAlphamaps();
    GenerateBasemap();
}

Texture2D* SplatDatabase::GetAlphamapTexture(int index) const
{
    if (index < 0 || index >= GetAlphamapCount())
        return nullptr;
    // The result may still be null here, when the stored reference does not resolve, so callers
    // check it even for an index within the list.
    return m_AlphaTextures[size_t(index)];
}

Texture2D* SplatDatabase::AllocateAlphamap(const ColorRGBAf& color)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    if (texture == nullptr)
    {
        ErrorStringObject("Unable to create the alphamap texture", GetOwnerID());
        return nullptr;
    }
    texture->Reset();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (!texture->ResizeWithFormat(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true))
        ErrorStringObject("Unable to create the alphamap texture", GetOwnerID());
    texture->SetWrapMode(kTerrainWrapClamp);
    FillTexture(color, *texture);
    // When SetSplatPrototypes appends, the list does not hold the new texture yet, so its size is
    // the new index: the second alphamap is named "SplatAlpha 1".
    texture->SetName(Format("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
    return texture;
}

void SplatDatabase::InitializeAlphamaps()
{
    // A stored list shorter than the layers need grows to their count.
    const int expected = GetExpectedAlphamapCount();
    if (GetAlphamapCount() < expected)
        m_AlphaTextures.resize(size_t(expected));
    for (int i = 0; i < expected; ++i)
    {
        // A slot can hold a reference whose texture cannot be found, so both the empty reference
        // and the failed lookup lead to a new texture. Alphamaps that resolve keep their weights.
        if (m_AlphaTextures[size_t(i)].IsNull() || static_cast<Texture2D*>(m_AlphaTextures[size_t(i)]) == nullptr)
        {
            m_AlphaTextures[size_t(i)] = AllocateAlphamap(AlphamapFill(i == 0));
            m_BasemapDirty = true;
        }
    }
}

void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = ClampResolution(resolution);
    for (int i = 0; i < GetAlphamapCount(); ++i)
    {
        Texture2D* texture = GetAlphamapTexture(i);
        // A missing alphamap is passed over, not created; InitializeAlphamaps is what fills such
        // slots.
        if (texture == nullptr)
            continue;
        texture->ResizeWithFormat(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
        FillTexture(AlphamapFill(i == 0), *texture);
    }
    GenerateBasemap();
}

void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = ClampResolution(resolution);
    GenerateBasemap();
}

bool SplatDatabase::IsBlockInside(int x, int y, int width, int height, size_t weightCount) const
{
    // The sizes are tested for being non-negative before the subtractions and the casts to size_t,
    // which keeps both from wrapping. Subtracting also avoids an overflow of x + width: at
    // resolution 16, x = 15 with width 2 fails because 15 > 14. A block of zero width or height
    // within the borders passes.
    if (x >= 0 && y >= 0 && width >= 0 && height >= 0 && x <= m_AlphamapResolution - width && y <= m_AlphamapResolution - height &&
        weightCount >= size_t(width) * size_t(height) * size_t(GetLayerCount()))
        return true;
    ErrorStringObject(Format("The alphamap block (%d, %d) of %d x %d lies outside the %d x %d alphamaps, or %zu weights do not cover "
                             "its %d layers",
                             x, y, width, height, m_AlphamapResolution, m_AlphamapResolution, weightCount, GetLayerCount())
                          .c_str(),
                      GetOwnerID());
    return false;
}

bool SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* out, size_t outCount) const
{
    const int layers = GetLayerCount();
    if (!IsBlockInside(x, y, width, height, outCount))
        return false;
    std::vector<ColorRGBAf> block(size_t(width) * size_t(height));
    for (int t = 0; 4 * t < layers; ++t)
    {
        // The last alphamap may be partly used: with 6 layers, t = 1 has min(4, 6 - 4) = 2
        // channels.
        const int channels = std::min(4, layers - 4 * t);
        Texture2D* texture = GetAlphamapTexture(t);
        const bool read = texture != nullptr && texture->GetPixels(x, y, width, height, 0, block.data());
        if (texture == nullptr)
            ErrorStringObject(Format("splatdatabase alphamap %d is null", t).c_str(), GetOwnerID());
        // The layers of a pixel lie together in the output. With 6 layers, pixel 1 and green of
        // alphamap 1 go to index 1 * 6 + 4 + 1 = 11. An alphamap that is missing or cannot be read
        // yields zeros, so the output is filled completely and the call still returns true.
        for (size_t p = 0; p < block.size(); ++p)
            for (int c = 0; c < channels; ++c)
                out[p * size_t(layers) + size_t(4 * t + c)] = read ? Channels(block[p])[c] : 0.0f;
    }
    return true;
}

bool SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* weights, size_t count)
{
    const int layers = GetLayerCount();
    if (!IsBlockInside(x, y, width, height, count))
        return false;
    std::vector<ColorRGBAf> block(size_t(width) * size_t(height));
    for (int t = 0; 4 * t < layers; ++t)
    {
        Texture2D* texture = GetAlphamapTexture(t);
        if (texture == nullptr)
        {
            ErrorStringObject(Format("splatdatabase alphamap %d is null", t).c_str(), GetOwnerID());
            continue;
        }
        const int channels = std::min(4, layers - 4 * t);
        for (size_t p = 0; p < block.size(); ++p)
        {
            // Channels beyond the last layer are written as 0, so a layer added later in the same
            // alphamap starts without weight in this block.
            block[p] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
            for (int c = 0; c < channels; ++c)
                Channels(block[p])[c] = weights[p * size_t(layers) + size_t(4 * t + c)];
        }
        texture->SetPixels(x, y, width, height, int(block.size()), block.data(), 0, 0);
        texture->UpdateImageData();
    }
    // The blend is left to the next RecalculateBasemapIfDirty, so many brush strokes can share one
    // rebuild. The weights are stored as given, without being normalised.
    m_BasemapDirty = true;
    return true;
}

void SplatDatabase::SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes)
{
    // Rounded up to whole alphamaps: 4 layers need 1, 5 need 2 and 0 need none.
    const size_t needed = (prototypes.size() + 3) / 4;
    while (m_AlphaTextures.size() < needed)
        m_AlphaTextures.push_back(PPtr<Texture2D>(AllocateAlphamap(AlphamapFill(m_AlphaTextures.empty()))));
    // Surplus alphamaps are dropped from the end, so the remaining ones keep their index and
    // painted weights. The texture is destroyed before its reference is popped, since the list is
    // how it is found.
    while (m_AlphaTextures.size() > needed)
    {
        if (Texture2D* texture = m_AlphaTextures.back())
            DestroySingleObject(texture);
        m_AlphaTextures.pop_back();
    }
    // The layers are stored before the rebuild, which has to see the new list together with the
    // matching alphamaps.
    m_Splats = prototypes;
    GenerateBasemap();
}

Texture2D* SplatDatabase::GetBasemap()
{
    // m_ColorSpace starts at -1, so the first request also leads to a rebuild. A dirty flag alone
    // does not; that is the work of RecalculateBasemapIfDirty.
    if (GetActiveColorSpace() != m_ColorSpace)
        GenerateBasemap();
    return m_Basemap != nullptr && m_Basemap->GetInstanceID() != 0 ? m_Basemap : nullptr;
}

Texture2D* SplatDatabase::GetSpecularMetallicBasemap() const
{
    return m_SpecularMetallicBasemap != nullptr && m_SpecularMetallicBasemap->GetInstanceID() != 0 ? m_SpecularMetallicBasemap : nullptr;
}

void SplatDatabase::RecalculateBasemapIfDirty()
{
    if (m_BasemapDirty)
        GenerateBasemap();
}

void SplatDatabase::SetUsesMetallic(bool uses)
{
    // The comparison needs the old value, so it comes before the assignment. A flag that is
    // already dirty stays dirty even when the setting is unchanged.
    m_BasemapDirty = m_BasemapDirty || uses != m_MaterialRequiresMetallic;
    m_MaterialRequiresMetallic = uses;
}

void SplatDatabase::SetUsesSmoothness(bool uses)
{
    m_BasemapDirty = m_BasemapDirty || uses != m_MaterialRequiresSmoothness;
    m_MaterialRequiresSmoothness = uses;
}

bool SplatDatabase::SplatTexturesAreReady() const
{
    // Normal maps are not asked for. With no layers and no alphamaps the answer is true.
    for (const SplatPrototype& splat : m_Splats)
        if (static_cast<Texture2D*>(splat.texture) == nullptr)
            return false;
    for (int i = 0; i < GetAlphamapCount(); ++i)
        if (GetAlphamapTexture(i) == nullptr)
            return false;
    return true;
}
