// The GI debug views of a system for the GI debug visualisation: its albedo and emission images,
// its irradiance and directional output cut from the atlas, and the light its sample points
// received. Main thread.

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "External/Enlighten/GeoMemory.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
enum DebugType { kDebugAlbedo = 1, kDebugEmission = 2, kDebugIrradiance = 3, kDebugDirectional = 4, kDebugInputLighting = 7 };
const int kPointFilter = 0;

// Chains one number into the key: the key's sixteen bytes serve as the two hash seeds and then
// receive the result. The outcome depends on the order of the folds, so the order in
// GetGIDebugTextureHash has to stay fixed.
void Fold(Hash128& key, int32_t value)
{
    uint64_t words[2];
    std::memcpy(words, key.bytes, 16);
    SpookyHash::Hash128(&value, sizeof(value), &words[0], &words[1]);
    std::memcpy(key.bytes, words, 16);
}
}

// Makes a key that changes when the picture could have changed, so keys can be compared without
// building the texture. The counters belong to the manager, not to one system: one applied albedo
// batch changes the albedo and emission keys of all systems. A type with no branch here gets a key
// without a counter.
Hash128 EnlightenRuntimeManager::GetGIDebugTextureHash(const Hash128& systemGuid, int type) const
{
    Hash128 key = systemGuid;
    Fold(key, type);
    if (type == kDebugAlbedo || type == kDebugEmission)
        Fold(key, m_AlbedoApplyCounter);
    else if (type == kDebugIrradiance || type == kDebugDirectional || type == kDebugInputLighting)
        Fold(key, m_OutputUploadCounter);
    return key;
}

Texture2D* EnlightenRuntimeManager::CreateGIDebugTexture(const Hash128& systemGuid, int type)
{
    RadiosityData* data = FindSystemData(systemGuid);
    auto system = m_GuidToSystem.find(systemGuid);
    if (data == nullptr || data->radSystemCore == nullptr || system == m_GuidToSystem.end())
        return nullptr;
    const Enlighten::RadSystemCoreHeader header = Enlighten::GetHeader(*data->radSystemCore);
    // The output size serves the two views cut from the atlas; the other views replace it with
    // their own.
    int width = int(header.outputWidth), height = int(header.outputHeight);
    std::vector<uint8_t> pixels;
    if (type == kDebugAlbedo || type == kDebugEmission)
    {
        const uint8_t* image = type == kDebugAlbedo ? data->albedoTextureData : data->emissiveTextureData;
        if (image == nullptr || !data->GetAlbedoTextureSize(width, height))
            return nullptr;
        pixels.assign(image, image + size_t(width) * size_t(height) * 4);
    }
    else if (type == kDebugIrradiance || type == kDebugDirectional)
    {
        const SystemAtlasRecord* record = static_cast<AtlasedSystem*>(system->second)->GetAtlasRecord();
        const Texture2D* atlas = record != nullptr ? static_cast<Texture2D*>(record->textures[type == kDebugIrradiance ? 0 : 1]) : nullptr;
        const int systemIndex = GetLightmapSettingsPtr() != nullptr ? GetLightmapSettingsPtr()->GetEnlightenSceneMapping().GetSystemIndex(systemGuid) : -1;
        if (atlas == nullptr || systemIndex < 0)
            return nullptr;
        const EnlightenSystemInformation& placed = GetLightmapSettingsPtr()->GetEnlightenSceneMapping().GetSystems()[size_t(systemIndex)];
        const int size = atlas->GetDataWidth();
        pixels.resize(size_t(width) * size_t(height) * 4);
        // Cuts the system's rectangle out row by row, since atlas rows are longer than the
        // system's. With a 1024 wide atlas and offsets x 64, y 32, the first row starts at byte 4
        // * (32 * 1024 + 64) = 131328.
        for (int y = 0; y < height; ++y)
            std::memcpy(&pixels[size_t(y) * size_t(width) * 4],
                        atlas->GetImageData() + 4 * (size_t(placed.atlasOffsetY + y) * size_t(size) + size_t(placed.atlasOffsetX)), size_t(width) * 4);
    }
    else if (type == kDebugInputLighting)
    {
        const int points = data->inputWorkspace != nullptr ? int(Enlighten::GetHeader(*data->inputWorkspace).points) : 0;
        if (points <= 0 || m_UpdateManager == nullptr)
            return nullptr;
        // Lays the points out in a near-square grid with room to spare: 10 points give width 3 and
        // height 10 / 3 + 1 = 4, so 12 pixels, the last two staying zero.
        width = std::max(1, int(std::sqrt(double(points))));
        height = points / width + 1;
        pixels.assign(size_t(width) * size_t(height) * 4, 0);
        float* lighting = nullptr;
        m_UpdateManager->EnqueueCommand<Enlighten::CallOnWorkerCommand>(&Enlighten::Worker::CopyInputLighting, systemGuid, &lighting);
        // The worker writes through the address of a local variable, so the flush must finish
        // before the pointer is read and before this method returns. The buffer it leaves there is
        // freed here.
        m_UpdateManager->Flush();
        if (lighting != nullptr)
        {
            for (int p = 0; p < points; ++p)
                for (int c = 0; c < 4; ++c)
                    pixels[size_t(p) * 4 + size_t(c)] = uint8_t(NormalizedToByte(lighting[size_t(p) * 4 + size_t(c)]));
            Geo::AlignedFree(lighting, "inputBuffer");
        }
    }
    else
        return nullptr;
    const int usage = type == kDebugEmission || type == kDebugIrradiance ? 2 : 0;
    Texture2D* texture = CreateGITexture2D(width, height, kTexFormatRGBA32, usage, Format("Tolva GI textype:%d (%dx%d)", type, width, height).c_str());
    if (texture == nullptr)
        return nullptr;
    if (type != kDebugEmission && type != kDebugIrradiance)
        texture->SetStoredColorSpaceNoDirtyNoApply(kTexColorSpaceLinear);
    // Each branch that gets this far has filled exactly width * height * 4 bytes, the size of an
    // RGBA32 image of these dimensions.
    std::memcpy(texture->GetWritableImageData(0), pixels.data(), pixels.size());
    texture->Apply(false, false);
    // One pixel stands for one texel or sample point here, so filtering would mix separate values.
    if (type == kDebugAlbedo || type == kDebugEmission || type == kDebugInputLighting)
        texture->SetFilterMode(kPointFilter);
    return texture;
}
