/*
 * Produces the real-time lightmaps of the active scene. A startup registration creates the one
 * SceneGIOutput and hooks it to the scene-loaded and shutdown callbacks. On a scene load, Update
 * reads the GI data of the mapped systems, drops what is no longer used, solves each system into
 * its rectangle of an atlas and gives the texture IDs to the lightmap settings; without real-time
 * lightmaps or systems, Clear runs instead. Update must load, commit and purge in that order
 * before it solves.
 */
#include "Runtime/GI/Enlighten/SceneGIOutput.h"

#include "External/Enlighten/EnlightenSolve.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/GI/Enlighten/TolvaGPUTexture.h"
#include "Runtime/GI/InputHelpers/GIInputHelpers.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const int kRGBMUsage = 2;
const int32_t kUpdaterConstant = 5;

// Owned here: made at registration, deleted at shutdown and null outside that span, which
// OnSceneLoaded checks for.
SceneGIOutput* gSceneGIOutput = nullptr;

// The GI data folder of the active scene: its own path, or the build settings' path of its index.
TolvaStr ActiveSceneGIDataFolder()
{
    const TolvaScene* scene = GetActiveScene();
    if (scene == nullptr)
        return TolvaStr();
    TolvaStr path = scene->m_Path;
    // A build index other than -1 replaces the scene's own path, with an empty one when there are
    // no build settings.
    if (scene->m_BuildIndex != -1)
    {
        const BuildSettings* build = GetBuildSettings();
        path = build != nullptr ? build->GetScenePathAtIndex(scene->m_BuildIndex) : TolvaStr();
    }
    return path.empty() ? path : GetSceneGIDataFolder(path);
}

void OnSceneLoaded()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr || gSceneGIOutput == nullptr)
        return;
    if (!settings->GetGISettings().m_EnableRealtimeLightmaps || settings->GetEnlightenSceneMapping().GetSystems().empty())
    {
        // Drops the previous scene's data and atlases, which the lightmap settings would otherwise
        // go on using.
        gSceneGIOutput->Clear();
        return;
    }
    gSceneGIOutput->Update(*settings, ActiveSceneGIDataFolder());
}

void OnEngineShutdown()
{
    delete gSceneGIOutput;
    gSceneGIOutput = nullptr;
}

void RegisterSceneGIOutput(void*)
{
    gSceneGIOutput = new SceneGIOutput();
    GlobalCallbacks::Get().sceneLoaded.Register(OnSceneLoaded);
    GlobalCallbacks::Get().engineShutdown.Register(OnEngineShutdown);
}

InitCleanupRegistration gSceneGIOutputRegistration(RegisterSceneGIOutput, nullptr);

bool LoadSystem(RadiosityDataManager& data, const TolvaStr& folder, const Hash128& hash)
{
    // Systems shared with the previous scene are still held, so their files are not read again.
    if (data.GetRadiosityData(hash) != nullptr)
        return true;
    // All four adds run even when one fails. What did load stays in the manager until Update
    // purges it, because the hash is then not wanted.
    const bool input = data.AddInputWorkspace(folder, hash);
    const bool visibility = data.AddVisibilityData(folder, hash);
    const bool radiosity = data.AddRadiosityData(folder, hash);
    const bool albedo = data.AddAlbedoData(folder, hash);
    if (input && visibility && radiosity && albedo)
        return true;
    ErrorString(Format("Failed loading system data for hash: 0x%s", Hash128ToString(hash).c_str()).c_str());
    return false;
}
}

TolvaStr GetSceneGIDataFolder(const TolvaStr& scenePath)
{
    return AppendPathComponent(AppendPathComponent(DeleteLastPathNameComponent(scenePath), "GI"),
                               StripPathNameExtension(GetPathNameLastComponent(scenePath)));
}

SceneGIOutput::~SceneGIOutput()
{
    Clear();
}

void SceneGIOutput::DestroyAtlases()
{
    for (Texture2D* texture : m_Atlases)
        if (texture != nullptr)
            DestroySingleObject(texture);
    m_Atlases.clear();
}

void SceneGIOutput::Clear()
{
    DestroyAtlases();
    // An empty wanted set makes both purges remove every committed or partly loaded entry.
    SortedHashArray none;
    m_Data.PurgeSystems(none);
    m_Data.PurgeProbeSets(none);
    if (LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->SetRealtimeLightmapTextures(dynamic_array<TextureID>(kMemGI));
}

void SceneGIOutput::Update(LightmapSettings& settings, const TolvaStr& dataFolder)
{
    const EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    SortedHashArray wanted(kMemTempAlloc);
    for (const EnlightenSystemInformation& system : mapping.GetSystems())
        if (LoadSystem(m_Data, dataFolder, system.radiositySystemHash))
            wanted.push_back(system.radiositySystemHash);
    // Commit comes first: a system whose core loaded but whose albedo workspace did not is on the
    // added list, and the purge would pass over it there.
    m_Data.CommitAdded();
    m_Data.PurgeSystems(wanted);

    DestroyAtlases();
    const ColorRGBAf ambient = GetAmbientSkyColorLinear();
    const float environment[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
    dynamic_array<TextureID> textures(kMemGI);
    // An atlas without a size or texture still takes a slot, null in m_Atlases and 0 in textures,
    // so that atlasIndex fits both arrays.
    for (const EnlightenSystemAtlasInformation& atlas : mapping.GetSystemAtlases())
    {
        const int size = atlas.atlasSize;
        Texture2D* texture = size > 0 ? CreateGITexture2D(size, size, kTexFormatRGBA32, kRGBMUsage, kGISystemTextureRGBMName) : nullptr;
        m_Atlases.push_back(texture);
        textures.push_back(texture != nullptr ? texture->GetTextureID() : 0);
    }
    for (const EnlightenSystemInformation& system : mapping.GetSystems())
    {
        RadiosityData* data = m_Data.GetRadiosityData(system.radiositySystemHash);
        if (data == nullptr || data->radSystemCore == nullptr || system.atlasIndex < 0 || size_t(system.atlasIndex) >= m_Atlases.size() ||
            m_Atlases[size_t(system.atlasIndex)] == nullptr)
            continue;
        Texture2D& atlas = *m_Atlases[size_t(system.atlasIndex)];
        const Enlighten::RadSystemCoreHeader header = Enlighten::GetHeader(*data->radSystemCore);
        const int size = atlas.GetDataWidth();
        // The solver's output goes straight into the atlas memory, so the rectangle must lie
        // inside. The sum is 64-bit to avoid int overflow; in an atlas of 64, offset 48 with width
        // 16 ends at 64 and fits, width 17 does not.
        if (system.atlasOffsetX < 0 || system.atlasOffsetY < 0 || int64_t(system.atlasOffsetX) + header.outputWidth > size ||
            int64_t(system.atlasOffsetY) + header.outputHeight > size)
        {
            ErrorString(Format("GI system %s does not fit its atlas.", Hash128ToString(system.inputSystemHash).c_str()).c_str());
            continue;
        }
        // RGBA32 takes 4 bytes per pixel and a row is 4 * size bytes: with size 64, offset (8, 2)
        // gives 32 + 512 = 544 bytes. The updater below gets the same row length.
        uint8_t* start = atlas.GetWritableImageData(0) + 4 * size_t(system.atlasOffsetX) + 4 * size_t(size) * size_t(system.atlasOffsetY);
        TolvaGPUTexture* output = CreateTolvaGPUTexture(CreateTolvaGPUTextureUpdater(
            reinterpret_cast<uintptr_t>(data), 4 * size, start, int32_t(header.outputWidth), int32_t(header.outputHeight),
            GetActiveColorSpace(), kUpdaterConstant, 0));
        if (output == nullptr)
            continue;
        Enlighten::SolveIrradiance(*data->radSystemCore, environment, *output->GetUpdater());
        output->Release();
    }
    // Applied once per atlas after the solving loop, since several systems can share one.
    for (Texture2D* texture : m_Atlases)
        if (texture != nullptr)
            texture->Apply(false, false);
    settings.SetRealtimeLightmapTextures(textures);
}
