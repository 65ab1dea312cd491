/*
 * Keeps the realtime GI solver in step with the loaded scene and brings its results back as atlas
 * textures and probe coefficients. A scene load reads the wanted systems and probe sets, compares
 * them with what the kit holds and schedules their materials. PostUpdate then sends materials,
 * environment, lights and solver state to the update manager, runs it and uploads the atlases
 * marked as pending. The solver works through pointers into loaded data, atlas images and the
 * coefficient array, so a flush comes before data is removed or the coefficients move. Entries
 * leave the kit before their data is purged.
 */
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "External/Enlighten/EnlightenMaterials.h"
#include "External/Enlighten/GeoRGBXTexture.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/Camera/Lighting/GIEnvironmentFill.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/GI/Enlighten/FastAlbedoUpdates.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/GI/HashFile/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/SceneGIDataFolder.h"
#include "Runtime/GI/Enlighten/TolvaGPUTexture.h"
#include "Runtime/GI/InputHelpers/GIInputHelpers.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/SpookyHash.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const ProfilerInformation gPostUpdate("EnlightenRuntimeManager.PostUpdate", kProfilerGI);
const ProfilerInformation gUpdateMaterialsScheduled("EnlightenRuntimeManager.UpdateMaterialsScheduled", kProfilerGI);
const ProfilerInformation gUpdateMaterialsForSystem("EnlightenRuntimeManager.UpdateMaterialsForSystem", kProfilerGI);
const ProfilerInformation gUpdateGpuTexture("EnlightenRuntimeManager.UpdateGpuTexture", kProfilerGI);
const ProfilerInformation gUpdateSystems("EnlightenRuntimeManager.UpdateSystems", kProfilerGI);
const ProfilerInformation gUpdateLights("EnlightenRuntimeManager.UpdateLights", kProfilerGI);
const ProfilerInformation gUpdateLightsRemove("EnlightenRuntimeManager.UpdateLights.Remove", kProfilerGI);
const ProfilerInformation gUpdateLightsAdd("EnlightenRuntimeManager.UpdateLights.Add", kProfilerGI);
const ProfilerInformation gUpdateLightsEnqueue("EnlightenRuntimeManager.UpdateLights.Enqueue", kProfilerGI);
const ProfilerInformation gUpdateEnvironment("EnlightenRuntimeManager.UpdateEnvironmentLighting", kProfilerGI);
const ProfilerInformation gApplyAlbedoData("EnlightenRuntimeManager.ApplyAlbedoData", kProfilerGI);
const ProfilerInformation gFastUpdateEmissive("EnlightenRuntimeManager.FastUpdateEmissive", kProfilerGI);
const ProfilerInformation gPatchLightmaps("PatchLightmapsOnLightmapSettings", kProfilerGI);

const int kRGBMUsage = 2;
const int kPlainUsage = 0;
const int32_t kUpdaterConstant = 5;
// Percentage used when there are no LightmapSettings; on 8 processors it gives 2 workers.
const int kDefaultCPUUsage = 25;

EnlightenRuntimeManager* gRuntimeManager = nullptr;

// Pairs the hash of a probe set's data with the index of its first probe in the coefficient array.
typedef std::vector<std::pair<Hash128, int>> ProbeSetMap;

struct LightOfGuid
{
    Hash128 guid;
    Light*  light;
};

// Keeps the list sorted and free of duplicates, so a system asked for several times between two
// updates is handled once.
void InsertSorted(std::vector<Hash128>& list, const Hash128& guid)
{
    auto it = std::lower_bound(list.begin(), list.end(), guid, SortedHashOrder());
    if (it == list.end() || *it != guid)
        list.insert(it, guid);
}

// Returns -1 for an unknown set, which callers must test before they use the result as an index.
int FindOffset(const ProbeSetMap& map, const Hash128& hash)
{
    for (const auto& entry : map)
        if (entry.first == hash)
            return entry.second;
    return -1;
}

// Without light probes the map is empty, so each lookup in it gives -1 and no probe set finds a
// place.
ProbeSetMap CopyProbeSetMap(const LightProbes* probes)
{
    ProbeSetMap map;
    if (probes == nullptr)
        return map;
    for (const ProbeSetIndex& set : probes->GetData().m_ProbeSets)
        map.emplace_back(set.m_Hash, probes->GetProbeSetOffset(set.m_Hash));
    return map;
}

const EnlightenSystemInformation* FindMappedSystem(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash)
{
    for (const EnlightenSystemInformation& system : mapping.GetSystems())
        if (system.inputSystemHash == inputSystemHash)
            return &system;
    return nullptr;
}

// The pointer leads into the current LightmapSettings and is null without them; callers fetch it
// anew rather than keep it.
const EnlightenSceneMapping* GetSceneMapping()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

// This function and the three after it are passed to the kit as commands and run on the object
// whose GUID goes with them. A command carries two 64-bit values, so a GUID travels as two halves
// and a pointer as an integer.
void SetSystemEnvironmentGuid(Enlighten::CpuSystem& system, uint64_t low, uint64_t high)
{
    system.SetEnvironmentGuid(low, high);
}

void SetProbeSetEnvironmentGuid(Enlighten::CpuProbeSet& probeSet, uint64_t low, uint64_t high)
{
    probeSet.SetEnvironmentGuid(low, high);
}

void SetProbeSetDestination(Enlighten::CpuProbeSet& probeSet, uint64_t destination, uint64_t)
{
    probeSet.SetDestination(reinterpret_cast<float*>(static_cast<uintptr_t>(destination)));
}

// Only addresses are handed over, so both buffers have to stay alive while the system may still
// read them.
void HandAlbedoToSystem(Enlighten::CpuSystem& system, uint64_t albedo, uint64_t emissive)
{
    system.SetMaterialBuffers(reinterpret_cast<const Enlighten::AlbedoBuffer*>(static_cast<uintptr_t>(albedo)),
                              reinterpret_cast<const Enlighten::EmissiveBuffer*>(static_cast<uintptr_t>(emissive)));
}

// Together with High, splits a GUID into the two values a command can carry. Copying bytes avoids
// any demand on the alignment of the array.
uint64_t Low(const Hash128& guid)
{
    uint64_t value;
    std::memcpy(&value, guid.bytes, 8);
    return value;
}

uint64_t High(const Hash128& guid)
{
    uint64_t value;
    std::memcpy(&value, guid.bytes + 8, 8);
    return value;
}

// Valid for entries 2 to 14 only, as the table holds 13 samples: entry 2 reads the first, entry 14
// the last. The distances are fractions of the light's range and fall as the entry rises.
float GetFalloffSampleDistance(int entry)
{
    static const float kSamples[13] = {0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f, 0.2857143f, 0.25f,
                                       0.21821789f, 0.18898223f, 0.1611646f,  0.13363062f, 0.10482848f, 0.07142857f};
    return kSamples[entry - 2];
}
}

// Rounds the share down, then keeps it between one and the processor count. For 6 processors, 25
// percent is 1.5 and gives 1 worker; 0 percent still gives 1, and 150 percent gives 6.
int CalculateGIWorkerThreadCount(int cpuUsagePercent, int processorCount)
{
    const double fraction = std::min(1.0, std::max(0.0, cpuUsagePercent / 100.0));
    const int workers = static_cast<int>(processorCount * fraction);
    return std::max(1, std::min(workers, processorCount));
}

// Takes the squared distance as a fraction of the squared range. Up to 0.64, which is 80 percent
// of the range, the curve is plain; from there a linear factor brings it to zero at 1 without a
// step. At 0.82 the factor is 1 - 0.18 / 0.36 = 0.5, so 1 / 21.5 becomes about 0.023.
float GIAttenuation(float x)
{
    if (x > 1.0f)
        return 0.0f;
    const float value = 1.0f / (1.0f + 25.0f * x);
    return x < 0.64f ? value : value * (1.0f - (x - 0.64f) / 0.36f);
}

// Built on the first call and shared from then on, so callers must copy it and not keep changes in
// it. Entry 8, for example, samples distance 0.25: squared that is 0.0625, and 1 / (1 + 25 *
// 0.0625) gives about 0.39.
const float* GetLightFalloffTable()
{
    static const Enlighten::LightRecord kTable = [] {
        Enlighten::LightRecord record = Enlighten::MakeDefaultLight(Enlighten::kPointLight);
        record.m_Falloff[0] = record.m_Falloff[1] = 0.0f;
        for (int i = 2; i <= 14; ++i)
        {
            const float s = GetFalloffSampleDistance(i);
            record.m_Falloff[i] = GIAttenuation(s * s);
        }
        return record;
    }();
    return kTable.m_Falloff;
}

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return gRuntimeManager;
}

// Only stores the pointer: the manager set before is not destroyed here, and ownership stays with
// the caller.
void SetEnlightenRuntimeManager(EnlightenRuntimeManager* manager)
{
    gRuntimeManager = manager;
}

EnlightenRuntimeManager::EnlightenRuntimeManager(int processorCount)
    : m_ProbeCoefficients(kMemDynamicArray), m_ProcessorCount(std::max(1, processorCount))
{
    // The upper half of the environment's GUID carries the resolution, so the identity follows the
    // size of the cube. Systems and probe sets are given this same GUID when they are added, which
    // ties them to what UpdateEnvironmentLighting sends.
    const uint64_t high = uint64_t(m_EnvironmentResolution);
    std::memcpy(m_EnvironmentGuid.bytes + 8, &high, 8);
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    // The light probes hold a pointer to m_ProbeCoefficients, which dies with this object, so it
    // is taken back first.
    if (LightProbes* probes = GetCurrentLightProbes())
        probes->SetRealtimeCoefficients(nullptr);
    ClearRealtimeGI();
}

// Takes everything down in dependency order. Systems and probe sets are dropped first, and the
// update and flush let the kit finish with them, so that their atlas references can be gone when
// the atlases are released. Pending material work is discarded because it names systems that no
// longer exist. The manager goes last.
void EnlightenRuntimeManager::ClearRealtimeGI()
{
    RemoveAllSystems(true);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Update();
        m_UpdateManager->Flush();
    }
    m_ScheduledMaterialUpdates.clear();
    m_AlbedoUpdatesToApply.clear();
    ReleaseAtlasTextures();
    ForgetLightsInKit();
    ReleaseUpdateManager();
}

// The manager was created with the thread group, so the worker is stopped and the manager released
// before the group. Both pointers are cleared, which makes a second call do nothing.
void EnlightenRuntimeManager::ReleaseUpdateManager()
{
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->Flush();
        m_UpdateManager->StopWorker();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    if (m_ThreadGroup != nullptr)
    {
        m_ThreadGroup->Release();
        m_ThreadGroup = nullptr;
    }
}

// Goes from the solver's GUID to the data hash and from there to the data. Only systems now in the
// kit have a GUID entry, so data that is loaded but not in the kit is not found this way.
RadiosityData* EnlightenRuntimeManager::FindSystemData(const Hash128& systemGuid)
{
    auto it = m_GuidToDataHash.find(systemGuid);
    return it != m_GuidToDataHash.end() ? m_Data.GetRadiosityData(it->second) : nullptr;
}

// Only notes the system; the work is done in the next PostUpdate that gets past its busy check.
void EnlightenRuntimeManager::ScheduleMaterialUpdate(const Hash128& systemGuid)
{
    InsertSorted(m_ScheduledMaterialUpdates, systemGuid);
}

// ---------------------------------------------------------------------------------------------
// IEnlighten

bool EnlightenRuntimeManager::SetEmissive(int rendererInstanceID, const ColorRGBAf& colour)
{
    ProfilerAutoSample sample(&gFastUpdateEmissive);
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    if (mapping == nullptr)
        return false;
    const Hash128 systemGuid = mapping->GetRendererSystemInputHash(rendererInstanceID);
    RadiosityData* data = systemGuid != Hash128() ? FindSystemData(systemGuid) : nullptr;
    // The colour is written straight into the system's material data, so the system skips the
    // scheduled rebuild and goes directly to the list of updates to apply. False tells the caller
    // that nothing was changed or queued.
    if (data == nullptr || !FastAlbedoUpdates::SetEmissiveColour(mapping->GetRendererInstanceHash(rendererInstanceID), *data, colour))
        return false;
    InsertSorted(m_AlbedoUpdatesToApply, systemGuid);
    return true;
}

// Schedules the whole system the renderer belongs to, not just the renderer. A renderer that is in
// no system gives false.
bool EnlightenRuntimeManager::UpdateMaterialsForRenderer(int rendererInstanceID)
{
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    const Hash128 systemGuid = mapping != nullptr ? mapping->GetRendererSystemInputHash(rendererInstanceID) : Hash128();
    if (systemGuid == Hash128())
        return false;
    ScheduleMaterialUpdate(systemGuid);
    return true;
}

bool EnlightenRuntimeManager::UpdateMaterialsForTerrain(int terrainInstanceID, float x, float y, float width, float height)
{
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    if (mapping == nullptr)
        return false;
    const EnlightenRendererInformation* record = mapping->GetRendererInformation(terrainInstanceID);
    const EnlightenTerrainChunksInformation* grid = nullptr;
    // A terrain may be split into chunks with a system for each. Its grid is recognised by having
    // the same first system as the terrain's own record.
    if (record != nullptr)
        for (const EnlightenTerrainChunksInformation& chunks : mapping->GetTerrainChunks())
            if (chunks.firstSystemId == record->systemId)
                grid = &chunks;
    // A terrain without a grid is treated like an ordinary renderer with one system.
    if (grid == nullptr)
        return UpdateMaterialsForRenderer(terrainInstanceID);
    const int cols = grid->numChunksInX, rows = grid->numChunksInY;
    auto clampTo = [](double v, int limit) { return std::max(0, std::min(limit, static_cast<int>(v))); };
    // The rectangle is given as fractions of the terrain and widened to whole chunks. With 4
    // columns, x 0.3 and width 0.3 run from floor(1.2) = 1 up to ceil(2.4) = 3, so columns 1 and 2
    // are updated. Clamping keeps a rectangle that reaches over the edge inside the grid.
    const int x0 = clampTo(std::floor(x * cols), cols), x1 = clampTo(std::ceil((x + width) * cols), cols);
    const int y0 = clampTo(std::floor(y * rows), rows), y1 = clampTo(std::ceil((y + height) * rows), rows);
    const auto& systems = mapping->GetSystems();
    for (int cy = y0; cy < y1; ++cy)
        for (int cx = x0; cx < x1; ++cx)
        {
            // The systems of a grid lie one after another, row by row. With first system 10 and 4
            // columns, the chunk in column 2 of row 1 is system 10 + 4 + 2 = 16.
            const size_t index = size_t(grid->firstSystemId) + size_t(cy) * size_t(cols) + size_t(cx);
            if (index < systems.size())
                ScheduleMaterialUpdate(systems[index].inputSystemHash);
        }
    return true;
}

// Goes through the systems in the kit, so loaded data that never became a system is left out.
void EnlightenRuntimeManager::UpdateAllMaterials()
{
    for (const KitEntry& entry : m_SystemsInKit)
        ScheduleMaterialUpdate(entry.guid);
}

// The solver has been given the addresses of material buffers, so it must be idle before they are
// freed. Scheduling all materials afterwards has their contents made again.
void EnlightenRuntimeManager::FreeAllDynamicBuffers()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    m_Data.FreeAllDynamicBuffers();
    UpdateAllMaterials();
}

// Forces the next UpdateEnvironmentLighting to send or clear the environment. A default Hash128
// would not do, because that key stands for having no environment and would match when there is
// none.
void EnlightenRuntimeManager::ResetEnvironmentCache()
{
    std::memset(m_LastEnvironmentKey.bytes, 0xFF, sizeof(m_LastEnvironmentKey.bytes));
}

void EnlightenRuntimeManager::OnSceneLoaded(int sceneHandle)
{
    const TolvaScene* scene = GetRuntimeSceneManager().GetScene(sceneHandle);
    if (scene == nullptr)
        return;
    TolvaStr path = scene->m_Path;
    // A scene from the build takes its path from the build settings; a scene with index -1 uses
    // its own path.
    if (scene->m_BuildIndex != -1)
    {
        const BuildSettings* build = GetBuildSettings();
        path = build != nullptr ? build->GetScenePathAtIndex(scene->m_BuildIndex) : TolvaStr();
    }
    // An empty path is passed on as it is: nothing is read from disk then, but systems that are no
    // longer wanted are still removed.
    UpdateSceneSystems(path.empty() ? path : GetSceneGIDataFolder(path));
}

// ---------------------------------------------------------------------------------------------
// Scene systems

void EnlightenRuntimeManager::UpdateSceneSystems(const TolvaStr& folder)
{
    // The solver may be working on data that is about to be exchanged, so it is brought to rest
    // before anything is touched.
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Flush();
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    SortedHashArray wantedSystems(kMemTempAlloc);
    // Without settings the list stays empty, and the steps below then remove all systems.
    if (settings != nullptr)
        for (const EnlightenSystemInformation& system : settings->GetEnlightenSceneMapping().GetSystems())
            wantedSystems.push_back(system.radiositySystemHash);
    LightProbes* probes = GetCurrentLightProbes();
    SortedHashArray wantedProbeSets(kMemTempAlloc);
    if (probes != nullptr)
    {
        for (const ProbeSetIndex& set : probes->GetData().m_ProbeSets)
            wantedProbeSets.push_back(set.m_Hash);
        probes->RebuildProbeSetMap();
    }

    if (!folder.empty())
    {
        for (const Hash128& hash : wantedSystems)
        {
            // Data shared with what was loaded before is kept and not read again.
            if (m_Data.GetRadiosityData(hash) != nullptr)
                continue;
            // The four parts are read independently, so one failure does not stop the others. A
            // failure is only reported here; UpdateSystems later refuses a system whose core is
            // absent.
            const bool input = m_Data.AddInputWorkspace(folder, hash);
            const bool visibility = m_Data.AddVisibilityData(folder, hash);
            const bool radiosity = m_Data.AddRadiosityData(folder, hash);
            const bool albedo = m_Data.AddAlbedoData(folder, hash);
            if (!(input && visibility && radiosity && albedo))
                ErrorString(Format("Failed loading system data for hash: 0x%s", Hash128ToString(hash).c_str()).c_str());
        }
        for (const Hash128& hash : wantedProbeSets)
            if (m_Data.GetProbeSetData(hash) == nullptr)
                m_Data.AddProbeSetData(folder, hash);
    }

    const size_t probeCount = probes != nullptr ? size_t(probes->GetProbeCount()) : 0;
    // The array is rebuilt when the number of probes or the group of probe sets differs. Otherwise
    // the old coefficients stay, and the probes keep their light until the next solve.
    if (probeCount != m_ProbeCoefficients.size() || wantedProbeSets.GetHash() != m_Data.GetLoadedProbeSets().GetHash())
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->Flush();
        // Resizing can move the array, so the light probes give up their pointer first; they get
        // it back once all probe sets write to the new place.
        if (probes != nullptr)
            probes->SetRealtimeCoefficients(nullptr);
        m_ProbeCoefficients.clear();
        m_ProbeCoefficients.resize_initialized(probeCount, SphericalHarmonicsL1());
        for (SphericalHarmonicsL1& probe : m_ProbeCoefficients)
            probe.SetZero();
    }
    const ProbeSetMap probeSetMap = CopyProbeSetMap(probes);

    if (m_UpdateManager == nullptr)
        RebuildUpdateManager();
    // Entries leave the kit here before the purge below deletes their data. The probe sets need
    // the map to find their part of the coefficients, which already has its final size.
    UpdateSystems(wantedSystems, true);
    UpdateProbeSets(wantedProbeSets, true, probeSetMap);
    m_Data.CommitAdded();
    m_Data.PurgeSystems(wantedSystems);
    m_Data.PurgeProbeSets(wantedProbeSets);
    {
        ProfilerAutoSample sample(&gUpdateSystems);
        if (m_UpdateManager == nullptr)
            RebuildUpdateManager();
        // Brings the kit in line with what is really loaded after the purge. If the two already
        // agree, the comparison finds no difference and the calls return at once.
        UpdateSystems(m_Data.GetLoadedSystems(), true);
        UpdateProbeSets(m_Data.GetLoadedProbeSets(), true, probeSetMap);
    }
    // The coefficients may have moved and the probe sets' offsets changed: every probe set that
    // stayed in the kit writes to its place in the current array from the next solve on.
    RepointProbeSets(probeSetMap);
    if (probes != nullptr)
        probes->SetRealtimeCoefficients(&m_ProbeCoefficients);
    // Materials and environment are sent again in full, since systems may be new to the solver.
    if (GetGISettings().m_EnableRealtimeLightmaps)
    {
        UpdateAllMaterials();
        ResetEnvironmentCache();
    }
    PatchLightmapsOnLightmapSettings();
}

void EnlightenRuntimeManager::RepointProbeSets(const ProbeSetMap& probeSetMap)
{
    if (m_UpdateManager == nullptr)
        return;
    for (const KitEntry& entry : m_ProbeSetsInKit)
    {
        const int offset = FindOffset(probeSetMap, entry.dataHash);
        auto it = m_GuidToProbeSet.find(entry.guid);
        if (it == m_GuidToProbeSet.end())
            continue;
        // A probe set gets a destination only if all its probes fit. With 100 coefficients, a set
        // of 12 probes at offset 90 would end at 102, so it is given null instead of an address
        // past the end.
        const bool fits = offset >= 0 && size_t(offset) + size_t(it->second->GetProbeCount()) <= m_ProbeCoefficients.size();
        float* destination = fits ? m_ProbeCoefficients[size_t(offset)].sh : nullptr;
        m_UpdateManager->EnqueueCommand<Enlighten::CallOnProbeSetCommand>(entry.guid, &SetProbeSetDestination,
                                                                          uint64_t(reinterpret_cast<uintptr_t>(destination)), uint64_t(0));
    }
    // After this wait the commands have been carried out, so no probe set still aims at the former
    // array.
    m_UpdateManager->Flush();
}

// Compares with an empty wanted list, so each entry in the kit counts as surplus. With purge false
// the loaded data survives, which is how RebuildUpdateManager can add the same systems to a new
// manager.
void EnlightenRuntimeManager::RemoveAllSystems(bool purge)
{
    SortedHashArray none(kMemTempAlloc);
    UpdateSystems(none, purge);
    UpdateProbeSets(none, purge, ProbeSetMap());
}

// Compares by data hash, since that is what the wanted lists hold; the solver's GUIDs play no
// part. Zero means the kit already matches and the caller has nothing to do.
int EnlightenRuntimeManager::DiffKitEntries(const std::vector<KitEntry>& inKit, SortedHashArray& wanted, HashListChangeSet& changes)
{
    SortedHashArray current(kMemTempAlloc);
    for (const KitEntry& entry : inKit)
        current.push_back(entry.dataHash);
    return ComputeHashListDifference(current, wanted, changes);
}

// Fills the gap with the last entry, so removal is cheap but the order of the list is not kept. An
// unknown hash gives a default GUID and leaves the list alone.
Hash128 EnlightenRuntimeManager::TakeKitEntry(std::vector<KitEntry>& inKit, const Hash128& dataHash)
{
    auto it = std::find_if(inKit.begin(), inKit.end(), [&](const KitEntry& e) { return e.dataHash == dataHash; });
    if (it == inKit.end())
        return Hash128();
    const Hash128 guid = it->guid;
    *it = inKit.back();
    inKit.pop_back();
    return guid;
}

// Last step of both update methods. Data is deleted only after the kit was told to drop its user,
// and the flush before each deletion makes sure that order has been carried out. The member
// pointer chooses between system and probe set data.
void EnlightenRuntimeManager::FinishChangeSet(const HashListChangeSet& changes, bool purge, void (RadiosityDataManager::*remove)(const Hash128&))
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->Invalidate(-1);
    if (!purge)
        return;
    for (const Hash128& dataHash : changes.onlyInCurrent)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->Flush();
        (m_Data.*remove)(dataHash);
    }
}

// Removes what is no longer wanted, then adds what is missing. A system that cannot be added is
// reported and left out of m_SystemsInKit, so the next comparison finds it missing and tries
// again.
void EnlightenRuntimeManager::UpdateSystems(SortedHashArray& wanted, bool purge)
{
    HashListChangeSet changes(kMemTempAlloc);
    if (DiffKitEntries(m_SystemsInKit, wanted, changes) == 0)
        return;
    for (const Hash128& dataHash : changes.onlyInCurrent)
    {
        const Hash128 guid = TakeKitEntry(m_SystemsInKit, dataHash);
        if (m_UpdateManager != nullptr)
            m_UpdateManager->RemoveSystem(guid, 0);
        // Both maps go together with the kit entry; otherwise FindSystemData or the synchronous
        // loop could still reach a removed system.
        m_GuidToDataHash.erase(guid);
        m_GuidToSystem.erase(guid);
    }
    for (const Hash128& dataHash : changes.onlyInWanted)
    {
        RadiosityData* data = m_Data.GetRadiosityData(dataHash);
        if (data == nullptr || data->radSystemCore == nullptr)
        {
            ErrorString("Error adding system: Data not available.");
            continue;
        }
        if (m_UpdateManager == nullptr)
            continue;
        Enlighten::CpuSystem* system = m_UpdateManager->CreateSystem(data->radSystemCore, data->inputWorkspace, data->visibilityData, 1);
        if (system == nullptr)
        {
            ErrorString("Error adding system: Failed to allocate system.");
            continue;
        }
        // The GUID is read before the system is handed over, because the later steps address it by
        // GUID through commands.
        const Hash128 guid = system->GetGuid();
        if (!m_UpdateManager->AddSystem(system))
        {
            // A system the manager did not accept still belongs to this method and has to be
            // released here.
            m_UpdateManager->ReleaseSystem(system);
            ErrorString("Error adding system: Failed to add system to manager.");
            continue;
        }
        m_UpdateManager->EnqueueCommand<Enlighten::CallOnSystemCommand>(guid, &SetSystemEnvironmentGuid, Low(m_EnvironmentGuid),
                                                                        High(m_EnvironmentGuid));
        m_SystemsInKit.push_back(KitEntry{dataHash, guid});
        m_GuidToSystem[guid] = system;
        m_GuidToDataHash[guid] = dataHash;
        // A new system has no albedo or emission from this manager yet, so its materials are
        // queued at once.
        ScheduleMaterialUpdate(guid);
    }
    FinishChangeSet(changes, purge, &RadiosityDataManager::RemoveSystem);
}

// Works like UpdateSystems, except that each set also needs its place in the coefficient array,
// which comes from the map.
void EnlightenRuntimeManager::UpdateProbeSets(SortedHashArray& wanted, bool purge, const ProbeSetMap& probeSetMap)
{
    HashListChangeSet changes(kMemTempAlloc);
    if (DiffKitEntries(m_ProbeSetsInKit, wanted, changes) == 0)
        return;
    for (const Hash128& dataHash : changes.onlyInCurrent)
    {
        const Hash128 guid = TakeKitEntry(m_ProbeSetsInKit, dataHash);
        if (m_UpdateManager != nullptr)
            m_UpdateManager->RemoveProbeSet(guid, 0);
        m_GuidToDataHash.erase(guid);
        m_GuidToProbeSet.erase(guid);
    }
    for (const Hash128& dataHash : changes.onlyInWanted)
    {
        ProbeSetData* data = m_Data.GetProbeSetData(dataHash);
        if (data == nullptr)
        {
            ErrorString("Error adding system: Data not available.");
            continue;
        }
        Hash128 guid;
        // The entry is recorded only on success, so a refused set is tried again at the next
        // comparison.
        if (m_UpdateManager != nullptr && AddProbeSet(dataHash, *data, probeSetMap, guid))
            m_ProbeSetsInKit.push_back(KitEntry{dataHash, guid});
    }
    FinishChangeSet(changes, purge, &RadiosityDataManager::RemoveProbeSet);
}

// Creates a probe set that writes straight into the coefficient array. A set without an offset in
// the map is refused without a message; other failures are reported. The GUID is filled in as soon
// as the set exists, so it counts only if the result is true.
bool EnlightenRuntimeManager::AddProbeSet(const Hash128& dataHash, ProbeSetData& data, const ProbeSetMap& probeSetMap, Hash128& guid)
{
    const int offset = FindOffset(probeSetMap, dataHash);
    if (offset < 0 || data.radProbeSetCore == nullptr)
        return false;
    const uint32_t probes = Enlighten::GetHeader(*data.radProbeSetCore).probes;
    // A probe set that would write past the coefficients is refused: its records have no place.
    if (size_t(offset) + probes > m_ProbeCoefficients.size() || data.positions == nullptr || data.positions->positions.size() < probes)
    {
        ErrorString("Error adding probe set: Failed to allocate probe set.");
        return false;
    }
    // An empty set may have an offset equal to the array's size, where there is no element to
    // index, so it gets null pointers.
    float* destination = probes > 0 ? m_ProbeCoefficients[size_t(offset)].sh : nullptr;
    const float* positions = probes > 0 ? reinterpret_cast<const float*>(data.positions->positions.data()) : nullptr;
    Enlighten::CpuProbeSet* probeSet = m_UpdateManager->CreateProbeSet(data.radProbeSetCore, 0, positions, 4, destination);
    if (probeSet == nullptr)
    {
        ErrorString("Error adding probe set: Failed to allocate probe set.");
        return false;
    }
    guid = probeSet->GetGuid();
    if (!m_UpdateManager->AddProbeSet(probeSet))
    {
        m_UpdateManager->ReleaseProbeSet(probeSet);
        ErrorString("Error adding probe set: Failed to add probe set to manager.");
        return false;
    }
    m_UpdateManager->EnqueueCommand<Enlighten::CallOnProbeSetCommand>(guid, &SetProbeSetEnvironmentGuid, Low(m_EnvironmentGuid),
                                                                      High(m_EnvironmentGuid));
    m_GuidToProbeSet[guid] = probeSet;
    m_GuidToDataHash[guid] = dataHash;
    return true;
}

// Replaces the manager and its threads while keeping the loaded data. Systems and probe sets leave
// the old manager without a purge and are added to the new one from that data. If creation fails,
// the manager stays null and PostUpdate does nothing.
void EnlightenRuntimeManager::RebuildUpdateManager()
{
    RemoveAllSystems(false);
    ReleaseUpdateManager();
    // The new manager knows no lights. With the records emptied, the next UpdateLights sees all
    // lights as additions and sends them again.
    ForgetLightsInKit();
    // The default key means no environment, which is the state of a new manager; a real
    // environment has another key and is sent at the next update.
    m_LastEnvironmentKey = Hash128();

    const LightmapSettings* settings = GetLightmapSettingsPtr();
    m_WorkerThreadCount = CalculateGIWorkerThreadCount(settings != nullptr ? settings->GetRuntimeCPUUsage() : kDefaultCPUUsage, m_ProcessorCount);
    m_ThreadGroup = HLRTThreadGroup::Create(m_WorkerThreadCount);
    Enlighten::UpdateManagerProperties properties;
    properties.m_TextureAllocator = &m_TextureAllocator;
    properties.m_ThreadGroup = m_ThreadGroup;
    m_UpdateManager = HLRTManager::Create(properties, *this);
    if (m_UpdateManager == nullptr)
        return;
    // Forced, because the cached state may equal the settings although this manager has never been
    // told of it.
    UpdateGlobalSolverState(true);

    ProfilerAutoSample sample(&gUpdateSystems);
    const ProbeSetMap probeSetMap = CopyProbeSetMap(GetCurrentLightProbes());
    UpdateSystems(m_Data.GetLoadedSystems(), true);
    UpdateProbeSets(m_Data.GetLoadedProbeSets(), true, probeSetMap);
}

// Sends the solver's global settings when one of them differs from the last state sent, or when
// forced. Without LightmapSettings the scales and the threshold are 1. Invalidating afterwards
// keeps results solved under the former state from being taken as current.
void EnlightenRuntimeManager::UpdateGlobalSolverState(bool force)
{
    if (m_UpdateManager == nullptr)
        return;
    const GISettings& gi = GetGISettings();
    const bool hasSettings = GetLightmapSettingsPtr() != nullptr;
    const float bounce = hasSettings ? gi.m_BounceScale : 1.0f;
    const float indirect = hasSettings ? gi.m_IndirectOutputScale : 1.0f;
    const float threshold = hasSettings ? gi.m_TemporalCoherenceThreshold : 1.0f;
    if (!force && m_GlobalState.m_Mode == 2 && !m_GlobalState.m_Reset && m_GlobalState.m_BounceScale == bounce &&
        m_GlobalState.m_IndirectOutputScale == indirect && m_GlobalState.m_TemporalCoherenceThreshold == threshold)
        return;
    Enlighten::GlobalState state;
    state.m_Mode = 2;
    state.m_IndirectOutputScale = indirect;
    state.m_BounceScale = bounce;
    state.m_TemporalCoherenceThreshold = threshold;
    state.m_ProbeThreshold = 0.2f;
    m_GlobalState = state;
    m_UpdateManager->SetGlobalState(state);
    m_UpdateManager->Invalidate(-1);
}

// ---------------------------------------------------------------------------------------------
// Per frame

void EnlightenRuntimeManager::PostUpdate()
{
    if (!GetGISettings().m_EnableRealtimeLightmaps)
        return;
    ProfilerAutoSample sample(&gPostUpdate);
    if (m_UpdateManager == nullptr)
        return;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    // The CPU usage setting can change while running. A different worker count needs a new thread
    // group, and so a new manager.
    if (CalculateGIWorkerThreadCount(settings != nullptr ? settings->GetRuntimeCPUUsage() : kDefaultCPUUsage, m_ProcessorCount) != m_WorkerThreadCount)
        RebuildUpdateManager();
    // The pointer is tested again because the rebuild can fail. If the solver is still busy, the
    // frame is skipped and the pending lists stay as they are for a later one; synchronous mode
    // carries on and waits instead.
    if (m_UpdateManager == nullptr || (m_UpdateManager->IsBusy() && !m_SynchronousMode))
        return;
    // Must come before the list below is applied, because it adds the systems whose materials were
    // rebuilt.
    UpdateMaterialsScheduled();
    UpdateEnvironmentLighting();
    UpdateLights();
    UpdateGlobalSolverState(false);
    if (!m_AlbedoUpdatesToApply.empty())
    {
        // A failed system is reported and dropped with the rest of the list; it comes back only
        // when its materials are scheduled or changed again.
        for (const Hash128& guid : m_AlbedoUpdatesToApply)
            if (!ApplyAlbedoData(guid))
                ErrorString("Failed to issue albedo update.");
        ++m_AlbedoApplyCounter;
        m_AlbedoUpdatesToApply.clear();
    }
    if (m_SynchronousMode)
    {
        // Asks each system for one solve and then updates until none has any left, so the results
        // are complete when this call returns. The body runs at least once, even with no systems.
        for (const auto& entry : m_GuidToSystem)
            entry.second->SetSolvesOutstanding(1);
        bool outstanding;
        do
        {
            m_UpdateManager->Update();
            ++m_UpdateCount;
            outstanding = false;
            for (const auto& entry : m_GuidToSystem)
                outstanding = outstanding || entry.second->GetSolvesOutstanding() > 0;
        } while (outstanding);
    }
    else if (!m_SystemsInKit.empty() || !m_ProbeSetsInKit.empty())
    {
        m_UpdateManager->Update();
        ++m_UpdateCount;
    }
    else
    {
        // Nothing to solve or publish: only wait for what was handed to the kit, as an update
        // would, so that systems it was told to drop are gone before their atlases are released.
        m_UpdateManager->Flush();
    }
    UploadAtlasTextures();
    // Comes after the update or flush, when systems dropped earlier can have given up their
    // outputs.
    ReleaseUnusedAtlases();
}

// Moves systems from the scheduled list to the list of updates to apply. One whose albedo update
// returns false is not applied and does not stay scheduled either.
void EnlightenRuntimeManager::UpdateMaterialsScheduled()
{
    ProfilerAutoSample sample(&gUpdateMaterialsScheduled);
    for (const Hash128& guid : m_ScheduledMaterialUpdates)
    {
        ProfilerAutoSample systemSample(&gUpdateMaterialsForSystem);
        if (UpdateAlbedo(guid))
            InsertSorted(m_AlbedoUpdatesToApply, guid);
    }
    m_ScheduledMaterialUpdates.clear();
}

bool EnlightenRuntimeManager::UpdateAlbedo(const Hash128& systemGuid)
{
    RadiosityData* data = FindSystemData(systemGuid);
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    return data != nullptr && mapping != nullptr && FastAlbedoUpdates::UpdateAlbedo(systemGuid, *mapping, *data, true);
}

// Fills the albedo and emission buffers from the material workspace first and only then queues the
// command that hands them over. The solver receives addresses, not copies. False means that a
// needed part is missing or the command was not accepted.
bool EnlightenRuntimeManager::ApplyAlbedoData(const Hash128& systemGuid)
{
    ProfilerAutoSample sample(&gApplyAlbedoData);
    RadiosityData* data = FindSystemData(systemGuid);
    if (data == nullptr || data->albedoBuffer == nullptr || data->emissiveBuffer == nullptr || data->dynamicMaterialWorkspace == nullptr ||
        data->albedoWorkspace == nullptr || m_UpdateManager == nullptr)
        return false;
    Enlighten::UpdateAlbedoBuffer(data->dynamicMaterialWorkspace, *data->albedoWorkspace, data->albedoBuffer);
    Enlighten::UpdateEmissiveBuffer(data->dynamicMaterialWorkspace, *data->albedoWorkspace, data->emissiveBuffer);
    return m_UpdateManager->EnqueueCommand<Enlighten::CallOnSystemCommand>(systemGuid, &HandAlbedoToSystem,
                                                                           uint64_t(reinterpret_cast<uintptr_t>(data->albedoBuffer)),
                                                                           uint64_t(reinterpret_cast<uintptr_t>(data->emissiveBuffer)));
}

void EnlightenRuntimeManager::UpdateEnvironmentLighting()
{
    ProfilerAutoSample sample(&gUpdateEnvironment);
    const GISettings& gi = GetGISettings();
    // The default key covers both a mode other than 0 and realtime GI being off; either way the
    // environment is cleared below.
    const Hash128 key = gi.m_EnvironmentLightingMode != 0 || !gi.m_EnableRealtimeLightmaps ? Hash128() : ComputeEnvironmentHash();
    if (key == m_LastEnvironmentKey)
        return;
    bool sent = false;
    if (key != Hash128())
    {
        // Six square faces with four floats per texel: a resolution of 8 needs 8 * 8 * 6 * 4 =
        // 1536 floats.
        const size_t floats = size_t(m_EnvironmentResolution) * size_t(m_EnvironmentResolution) * 6 * 4;
        if (m_EnvironmentBuffer.size() != floats)
            m_EnvironmentBuffer.assign(floats, 0.0f);
        if (FillGIEnvironment(m_EnvironmentResolution, m_EnvironmentBuffer.data()))
        {
            m_UpdateManager->SetEnvironment(m_EnvironmentGuid, m_EnvironmentResolution, m_EnvironmentBuffer.data());
            sent = true;
        }
    }
    // Also reached when the fill failed, so the solver does not go on using the former
    // environment.
    if (!sent)
        m_UpdateManager->ClearEnvironment(m_EnvironmentGuid);
    m_UpdateManager->EnvironmentChanged();
    ++m_EnvironmentSendCount;
    // Stored even after a failed fill, so the next attempt waits until the key changes or is
    // reset.
    m_LastEnvironmentKey = key;
}

// A light is known by a hash computed from it, so one whose hash changes appears as a removal and
// an addition; there is no separate path for updates. If the hashes match those of the last call,
// nothing is sent.
void EnlightenRuntimeManager::UpdateLights()
{
    ProfilerAutoSample sample(&gUpdateLights);
    std::vector<Light*> lights;
    CollectGILights(lights, GetGISettings().m_EnableRealtimeLightmaps ? 4 : 0, false);
    SortedHashArray wanted(kMemTempAlloc);
    dynamic_array<LightOfGuid> byGuid(kMemTempAlloc);
    byGuid.reserve(lights.size());
    for (Light* light : lights)
    {
        const Hash128 guid = ComputeLightHash(*light);
        wanted.push_back(guid);
        byGuid.push_back(LightOfGuid{guid, light});
    }
    HashListChangeSet changes(kMemTempAlloc);
    if (ComputeHashListDifference(m_LightGuidsInKit, wanted, changes) == 0)
        return;
    for (const Hash128& guid : changes.onlyInCurrent)
    {
        ProfilerAutoSample removeSample(&gUpdateLightsRemove);
        // Removals are queued before additions, so a changed light leaves under its former GUID
        // before its new version arrives.
        m_UpdateManager->RemoveLight(guid);
    }
    if (!changes.onlyInCurrent.empty())
    {
        // One pass over the records, whatever the number removed; the rest keep their order.
        const Hash128* removedBegin = changes.onlyInCurrent.begin();
        const Hash128* removedEnd = changes.onlyInCurrent.end();
        // The binary search relies on the removed hashes being sorted, as the difference delivers
        // them.
        m_Lights.erase(std::remove_if(m_Lights.begin(), m_Lights.end(),
                                      [&](const LightEntry& e) { return std::binary_search(removedBegin, removedEnd, e.guid, SortedHashOrder()); }),
                       m_Lights.end());
    }
    if (!changes.onlyInWanted.empty())
    {
        // Of lights of one GUID, the first collected stands for them all.
        std::stable_sort(byGuid.begin(), byGuid.end(), [](const LightOfGuid& a, const LightOfGuid& b) { return SortedHashLess(a.guid, b.guid); });
        for (const Hash128& guid : changes.onlyInWanted)
        {
            ProfilerAutoSample addSample(&gUpdateLightsAdd);
            // The search always finds an entry, because the wanted hashes were collected from this
            // same array. It returns the first of equal ones, and the stable sort has kept those
            // in the order of collection.
            const Light* light = std::lower_bound(byGuid.begin(), byGuid.end(), guid, [](const LightOfGuid& a, const Hash128& b) {
                                     return SortedHashLess(a.guid, b);
                                 })->light;
            // The record is made even if EnqueueLightUpdate then sends nothing, so that the light
            // is not taken as new in the next frame.
            m_Lights.push_back(LightEntry{guid, light->GetInstanceID()});
            EnqueueLightUpdate(guid, *light);
        }
    }
    // The records' GUIDs are now the wanted set, sorted and hashed by the difference.
    m_LightGuidsInKit = wanted;
}

// Drops the records without telling the solver, so it fits only where the manager itself is being
// replaced or released.
void EnlightenRuntimeManager::ForgetLightsInKit()
{
    m_Lights.clear();
    m_LightGuidsInKit = SortedHashArray();
}

// Turns a light into the solver's record and queues it. Lights of other types, and those with a
// bounce intensity of zero, add nothing to the indirect light and are left out.
void EnlightenRuntimeManager::EnqueueLightUpdate(const Hash128& guid, const Light& light)
{
    ProfilerAutoSample sample(&gUpdateLightsEnqueue);
    const LightType type = light.GetType();
    if ((type != kLightSpot && type != kLightPoint && type != kLightDirectional) || light.GetBounceIntensity() == 0.0f)
        return;
    const Enlighten::LightKind kind = type == kLightSpot ? Enlighten::kSpotLight : type == kLightPoint ? Enlighten::kPointLight : Enlighten::kDirectionalLight;
    Enlighten::LightRecord record = Enlighten::MakeDefaultLight(kind);
    const float scale = light.GetIntensity() * light.GetBounceIntensity();
    const ColorRGBAf& colour = light.GetColor();
    // Intensity and bounce intensity are multiplied in before the conversion, so they act on the
    // gamma value. Alpha is scaled but not converted.
    record.m_Colour[0] = GammaToLinearSpace(colour.r * scale);
    record.m_Colour[1] = GammaToLinearSpace(colour.g * scale);
    record.m_Colour[2] = GammaToLinearSpace(colour.b * scale);
    record.m_Colour[3] = colour.a * scale;
    const Matrix4x4f& localToWorld = light.GetLocalToWorldMatrix();
    for (int k = 0; k < 3; ++k)
    {
        // Column 3 of the matrix is the light's position, column 2 its forward axis.
        record.m_Position[k] = localToWorld.Get(k, 3);
        record.m_Direction[k] = localToWorld.Get(k, 2);
    }
    const float length = std::sqrt(record.m_Direction[0] * record.m_Direction[0] + record.m_Direction[1] * record.m_Direction[1] +
                                   record.m_Direction[2] * record.m_Direction[2]);
    // A scaled transform lengthens the axis, so it is brought back to length 1; a zero axis is
    // left alone to avoid dividing by zero.
    if (length > 0.0f)
        for (int k = 0; k < 3; ++k)
            record.m_Direction[k] /= length;
    record.m_Position[3] = 1.0f;
    record.m_Direction[3] = 0.0f;
    record.m_Range = light.GetRange();
    // Narrows the cone by scaling the tangent of its half angle, with the result in radians. A 60
    // degree spot has tan 30 = 0.577, times 0.71875 is 0.415, and twice its arctangent is about 45
    // degrees or 0.787.
    record.m_SpotAngle = type == kLightSpot ? 2.0f * std::atan(0.71875f * std::tan(light.GetSpotAngle() * 0.5f * 3.14159265f / 180.0f)) : 0.0f;
    // Directional lights do not fade with distance and keep the falloff of the default record.
    if (kind != Enlighten::kDirectionalLight)
        std::memcpy(record.m_Falloff, GetLightFalloffTable(), sizeof(record.m_Falloff));
    m_UpdateManager->EnqueueAddLight(guid, record, kind == Enlighten::kDirectionalLight, true, 0, 1);
    ++m_LightQueueCount;
}

// ---------------------------------------------------------------------------------------------
// Atlas textures

TolvaGPUTexture* EnlightenRuntimeManager::CreateSystemAtlasOutput(const Hash128& systemGuid, int kind, uintptr_t owner,
                                                                  SystemAtlasRecord*& atlasOut)
{
    // Finds the system's place through the scene mapping, makes sure the shared atlas exists and
    // returns an output that writes into the system's rectangle. Each failure returns null with
    // atlasOut untouched and no reference counted.
    const EnlightenSceneMapping* mapping = GetSceneMapping();
    const EnlightenSystemInformation* system = mapping != nullptr ? FindMappedSystem(*mapping, systemGuid) : nullptr;
    if (system == nullptr || system->atlasIndex < 0 || system->atlasIndex >= mapping->GetSystemAtlasCount())
        return nullptr;
    const EnlightenSystemAtlasInformation& atlas = mapping->GetSystemAtlases()[size_t(system->atlasIndex)];
    RadiosityData* data = m_Data.GetRadiosityData(system->radiositySystemHash);
    if (data == nullptr || data->radSystemCore == nullptr)
        return nullptr;
    const Enlighten::RadSystemCoreHeader header = Enlighten::GetHeader(*data->radSystemCore);
    const int size = atlas.atlasSize;
    // Without this test the solver would write outside the atlas image. In an atlas of 512, a
    // system 64 wide at offset 480 would end at 544 and is refused. The sum is made in 64 bits so
    // that it cannot overflow.
    if (size <= 0 || system->atlasOffsetX < 0 || system->atlasOffsetY < 0 || int64_t(system->atlasOffsetX) + header.outputWidth > size ||
        int64_t(system->atlasOffsetY) + header.outputHeight > size)
    {
        ErrorString(Format("GI system %s does not fit its atlas.", Hash128ToString(systemGuid).c_str()).c_str());
        return nullptr;
    }
    // A reference to the map's own slot: a new atlas starts as null and is filled in just below,
    // while further systems of the same atlas find the existing record. If a later step fails, the
    // record stays with no references and ReleaseUnusedAtlases collects it.
    SystemAtlasRecord*& record = m_Atlases[atlas.atlasHash];
    if (record == nullptr)
    {
        record = TOLVA_NEW(SystemAtlasRecord, kMemGI)();
        record->referenceCount.store(0);
    }
    const int slot = kind == Enlighten::kDirectionalOutput ? SystemAtlasRecord::kDirectional : SystemAtlasRecord::kIrradiance;
    Texture2D* texture = record->textures[slot];
    if (texture == nullptr)
    {
        texture = CreateGITexture2D(size, size, kTexFormatRGBA32, kRGBMUsage, kGISystemTextureRGBMName);
        if (texture == nullptr)
            return nullptr;
        record->textures[slot] = texture;
        // Marked at once, so that the new texture is uploaded even before a solve has written to
        // it.
        record->uploadPending[slot] = 1;
    }
    if (kind == Enlighten::kDirectionalOutput)
    {
        Texture2D* directionality = record->textures[SystemAtlasRecord::kDirectionality];
        if (directionality == nullptr &&
            (directionality = CreateGITexture2D(size, size, kTexFormatRGBA32, kPlainUsage, kGISystemTextureDirectionalityName)) != nullptr)
            record->textures[SystemAtlasRecord::kDirectionality] = directionality;
        const Geo::GeoRGBXTexture* rgbx = data->rgbxTexture;
        // The directionality texels come from the loaded data and not from the solver, so they are
        // copied in here. A missing or oversized image skips the copy, but the directional output
        // is still made.
        if (directionality != nullptr && rgbx != nullptr && system->atlasOffsetX + rgbx->GetWidth() <= size &&
            system->atlasOffsetY + rgbx->GetHeight() <= size)
        {
            uint8_t* pixels = directionality->GetWritableImageData(0);
            for (int y = 0; y < rgbx->GetHeight(); ++y)
                std::memcpy(pixels + 4 * (size_t(system->atlasOffsetY + y) * size_t(size) + size_t(system->atlasOffsetX)),
                            rgbx->GetTexels() + 4 * size_t(y) * size_t(rgbx->GetWidth()), 4 * size_t(rgbx->GetWidth()));
            record->uploadPending[SystemAtlasRecord::kDirectionality] = 1;
        }
    }
    // First byte of the system's rectangle. In an atlas of 256 with offsets x 16 and y 2 that is 4
    // * 16 + 4 * 256 * 2 = 2112. The updater is also given the length of a full atlas row, which
    // it needs to step from one row to the next.
    uint8_t* start = texture->GetWritableImageData(0) + 4 * size_t(system->atlasOffsetX) + 4 * size_t(size) * size_t(system->atlasOffsetY);
    TolvaGPUTexture* output = CreateTolvaGPUTexture(CreateTolvaGPUTextureUpdater(owner, 4 * size, start, int32_t(header.outputWidth),
                                                                                 int32_t(header.outputHeight), GetActiveColorSpace(),
                                                                                 kUpdaterConstant, kind));
    if (output == nullptr)
        return nullptr;
    // Counted last, when nothing can fail any more: one reference for each output that exists.
    record->referenceCount.fetch_add(1);
    atlasOut = record;
    return output;
}

void EnlightenRuntimeManager::UploadAtlasTextures()
{
    ProfilerAutoSample sample(&gUpdateGpuTexture);
    bool uploaded = false;
    for (const auto& entry : m_Atlases)
        for (int slot = 0; slot < SystemAtlasRecord::kTextureCount; ++slot)
        {
            if (!entry.second->uploadPending[slot])
                continue;
            // Cleared before the upload, so that a mark set again meanwhile survives and leads to
            // another upload.
            entry.second->uploadPending[slot] = 0;
            uploaded = true;
            if (Texture2D* texture = entry.second->textures[slot])
                texture->Apply(false, false);
        }
    // Counts passes, not textures: one pass that uploads three atlases adds one.
    if (uploaded)
        ++m_OutputUploadCounter;
}

// Destroys the textures and the record, but only without references, since outputs hold addresses
// inside these images. After true the pointer is dead and the caller must erase its map entry;
// after false the entry has to stay.
bool EnlightenRuntimeManager::ReleaseSystemAtlasRecord(SystemAtlasRecord* record)
{
    if (record->referenceCount.load() > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return false;
    }
    for (PPtr<Texture2D>& texture : record->textures)
        if (Texture2D* object = texture)
            DestroySingleObject(object);
    TOLVA_DELETE(record, kMemGI);
    return true;
}

void EnlightenRuntimeManager::ReleaseUnusedAtlases()
{
    for (auto it = m_Atlases.begin(); it != m_Atlases.end();)
    {
        // Testing the counts first keeps an atlas in use from raising the error that
        // ReleaseSystemAtlasRecord gives.
        if (it->second->referenceCount.load() == 0 && it->second->secondCount == 0 && ReleaseSystemAtlasRecord(it->second))
            it = m_Atlases.erase(it);
        else
            ++it;
    }
}

// Used when everything is taken down: it ignores secondCount, and an atlas that still has
// references is reported and stays in the map.
void EnlightenRuntimeManager::ReleaseAtlasTextures()
{
    for (auto it = m_Atlases.begin(); it != m_Atlases.end();)
    {
        if (ReleaseSystemAtlasRecord(it->second))
            it = m_Atlases.erase(it);
        else
            ++it;
    }
}

// Here kind is a slot of the atlas record, and one outside its range gives null. So does a system
// that is not in the kit or has no atlas record.
Texture2D* EnlightenRuntimeManager::GetSystemOutputTexture(const Hash128& dataHash, int kind) const
{
    auto entry = std::find_if(m_SystemsInKit.begin(), m_SystemsInKit.end(), [&](const KitEntry& e) { return e.dataHash == dataHash; });
    if (entry == m_SystemsInKit.end() || kind < 0 || kind >= SystemAtlasRecord::kTextureCount)
        return nullptr;
    auto system = m_GuidToSystem.find(entry->guid);
    const SystemAtlasRecord* record = system != m_GuidToSystem.end() ? static_cast<AtlasedSystem*>(system->second)->GetAtlasRecord() : nullptr;
    return record != nullptr ? static_cast<Texture2D*>(record->textures[kind]) : nullptr;
}

// Gives the settings one texture ID per atlas, in the order of the mapping's atlas list, so that a
// system's atlasIndex picks the right one.
void EnlightenRuntimeManager::PatchLightmapsOnLightmapSettings()
{
    ProfilerAutoSample sample(&gPatchLightmaps);
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    dynamic_array<TextureID> textures(kMemGI);
    for (const EnlightenSystemAtlasInformation& atlas : mapping.GetSystemAtlases())
    {
        Texture2D* irradiance = nullptr;
        // Tests the index, since an atlas may name no valid first system.
        if (atlas.firstSystemId >= 0 && atlas.firstSystemId < mapping.GetSystemCount())
        {
            const EnlightenSystemInformation& first = mapping.GetSystems()[size_t(atlas.firstSystemId)];
            irradiance = GetSystemOutputTexture(first.radiositySystemHash, SystemAtlasRecord::kIrradiance);
            if (irradiance == nullptr)
                WarningString(Format("GI output for inputsystem: %s (%s) is missing.", Hash128ToString(first.inputSystemHash).c_str(),
                                     Hash128ToString(first.radiositySystemHash).c_str()).c_str());
        }
        // The atlas texture is shared: the other systems of the atlas still show in it when the
        // first one is missing.
        auto record = m_Atlases.find(atlas.atlasHash);
        if (irradiance == nullptr && record != m_Atlases.end())
            irradiance = record->second->textures[SystemAtlasRecord::kIrradiance];
        // A missing atlas still takes its place, with ID 0; leaving it out would shift the ones
        // after it.
        textures.push_back(irradiance != nullptr ? irradiance->GetTextureID() : 0);
    }
    settings->SetRealtimeLightmapTextures(textures);
}
