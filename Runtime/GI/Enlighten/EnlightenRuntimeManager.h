#pragma once

// Real-time GI in the player: keeps the GI kit supplied with the GI systems and probe sets of the
// lightmap settings' scene mapping, the lights that take part in GI, the ambient environment, the
// systems' albedo and emission and the solver's global values, has the kit solve once a frame
// (outside synchronous mode only while it holds a system or a probe set), and takes its results
// back: irradiance into the system atlas textures that renderers sample as real-time lightmaps,
// probe coefficients into the light probes' real-time coefficients. Everything here runs on the
// main thread; the kit solves on its worker and the "EnlightenWorker" threads.

#include "External/Enlighten/EnlightenUpdateManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/IEnlighten.h"
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"
#include "Runtime/GI/Enlighten/TolvaGPUTexture.h"
#include "Runtime/Math/SphericalHarmonics.h"

#include <map>
#include <vector>

class Light;
class Texture2D;
class HLRTThreadGroup;
struct RectFloat;

// max(1, min(n, trunc(n x clamp(cpuUsagePercent / 100, 0, 1)))), in double precision.
int CalculateGIWorkerThreadCount(int cpuUsagePercent, int processorCount);
// The kit's falloff table with entries 0 and 1 zero and 2 to 14 the engine's attenuation
// 1 / (1 + 25 x) (tapered to 0 from x = 0.64 to 1) of the squared sample distances.
const float* GetLightFalloffTable();
float        GIAttenuation(float squaredDistance);

class EnlightenRuntimeManager : public IEnlighten
{
public:
    struct LightEntry
    {
        Hash128 guid;
        int     instanceID;
    };

    explicit EnlightenRuntimeManager(int processorCount);
    ~EnlightenRuntimeManager() override;
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;

    bool SetEmissive(int rendererInstanceID, const ColorRGBAf& colour) override;
    bool UpdateMaterialsForRenderer(int rendererInstanceID) override;
    void UpdateSceneSystems(const TolvaStr& folder) override;
    void OnSceneLoaded(int sceneHandle) override;
    void UpdateAllMaterials() override;
    // The systems of the terrain's chunk grid under the rectangle (x, y, width, height in the
    // terrain's normalised coordinates) are scheduled; without a grid as a renderer.
    bool UpdateMaterialsForTerrain(int terrainInstanceID, float x, float y, float width, float height);

    void PostUpdate();
    void ResetEnvironmentCache();
    // Every system's dynamic material buffers are freed once the kit's worker is done with them
    // (made again on demand), and every system's materials scheduled.
    void FreeAllDynamicBuffers();
    bool GetSynchronousMode() const                         { return m_SynchronousMode; }
    void SetSynchronousMode(bool on)                        { m_SynchronousMode = on; }

    // The output of kind for the system from its system atlas (made on first use), or null
    // without an atlas; atlas receives the record. Called by the kit while it creates a system.
    TolvaGPUTexture* CreateSystemAtlasOutput(const Hash128& systemGuid, int kind, uintptr_t owner, SystemAtlasRecord*& atlas);

    // The GI debug views of a system (texture types 1 albedo, 2 emission, 3 irradiance, 4
    // directional, 7 input lighting): their key, which changes whenever the view would, and
    // the view as a new texture (null when it cannot be made).
    Hash128     GetGIDebugTextureHash(const Hash128& systemGuid, int type) const;
    Texture2D*  CreateGIDebugTexture(const Hash128& systemGuid, int type);

    RadiosityDataManager&   GetRadiosityDataManager()       { return m_Data; }
    HLRTManager*            GetUpdateManager()              { return m_UpdateManager; }
    int                     GetWorkerThreadCount() const    { return m_WorkerThreadCount; }
    const dynamic_array<SphericalHarmonicsL1>& GetProbeCoefficients() const { return m_ProbeCoefficients; }
    const std::vector<LightEntry>& GetLightsInKit() const   { return m_Lights; }
    size_t                  GetSystemCountInKit() const     { return m_SystemsInKit.size(); }
    size_t                  GetProbeSetCountInKit() const   { return m_ProbeSetsInKit.size(); }
    const std::vector<Hash128>& GetScheduledMaterialUpdates() const { return m_ScheduledMaterialUpdates; }
    uint64_t                GetUpdateCount() const          { return m_UpdateCount; }
    int                     GetLightQueueCount() const      { return m_LightQueueCount; }
    int                     GetEnvironmentSendCount() const { return m_EnvironmentSendCount; }
    // The atlas texture of kind 0, 1 or 2 of the system with this data hash, or null.
    Texture2D*              GetSystemOutputTexture(const Hash128& dataHash, int kind) const;
    const std::map<Hash128, SystemAtlasRecord*, Enlighten::Hash128Less>& GetAtlasRecords() const { return m_Atlases; }

private:
    struct KitEntry
    {
        Hash128 dataHash;
        Hash128 guid;
    };

    // The change set from the entries in the kit to the wanted data hashes; its size.
    static int     DiffKitEntries(const std::vector<KitEntry>& inKit, SortedHashArray& wanted, HashListChangeSet& changes);
    // Removes the entry of the data hash; its GUID (zero when absent).
    static Hash128 TakeKitEntry(std::vector<KitEntry>& inKit, const Hash128& dataHash);
    // Invalidates the kit after a change set and, with purge, drops the removed data.
    void FinishChangeSet(const HashListChangeSet& changes, bool purge, void (RadiosityDataManager::*remove)(const Hash128&));
    void RebuildUpdateManager();
    void UpdateGlobalSolverState(bool force);
    void UpdateSystems(SortedHashArray& wanted, bool purge);
    void UpdateProbeSets(SortedHashArray& wanted, bool purge, const std::vector<std::pair<Hash128, int>>& probeSetMap);
    bool AddProbeSet(const Hash128& dataHash, ProbeSetData& data, const std::vector<std::pair<Hash128, int>>& probeSetMap, Hash128& guid);
    void RemoveAllSystems(bool purge);
    void RepointProbeSets(const std::vector<std::pair<Hash128, int>>& probeSetMap);
    void UpdateLights();
    void ForgetLightsInKit();
    void EnqueueLightUpdate(const Hash128& guid, const Light& light);
    void UpdateEnvironmentLighting();
    void UpdateMaterialsScheduled();
    bool UpdateAlbedo(const Hash128& systemGuid);
    bool ApplyAlbedoData(const Hash128& systemGuid);
    void ScheduleMaterialUpdate(const Hash128& systemGuid);
    void UploadAtlasTextures();
    void ReleaseUnusedAtlases();
    bool ReleaseSystemAtlasRecord(SystemAtlasRecord* record);
    void ReleaseAtlasTextures();
    void PatchLightmapsOnLightmapSettings();
    void ClearRealtimeGI();
    void ReleaseUpdateManager();
    RadiosityData* FindSystemData(const Hash128& systemGuid);

    bool                        m_SynchronousMode = false;
    std::vector<Hash128>        m_ScheduledMaterialUpdates;     // sorted, unique
    std::vector<Hash128>        m_AlbedoUpdatesToApply;         // sorted, unique
    int                         m_AlbedoApplyCounter = 0;
    int                         m_OutputUploadCounter = 0;
    RadiosityDataManager        m_Data;
    int                         m_WorkerThreadCount = 1;
    HLRTManager*                m_UpdateManager = nullptr;
    HLRTThreadGroup*            m_ThreadGroup = nullptr;
    TolvaGPUTextureAllocator    m_TextureAllocator;
    Enlighten::GlobalState      m_GlobalState;
    bool                        m_GlobalStateSent = false;
    std::map<Hash128, Hash128, Enlighten::Hash128Less>                      m_GuidToDataHash;
    std::map<Hash128, Enlighten::CpuSystem*, Enlighten::Hash128Less>        m_GuidToSystem;
    std::map<Hash128, SystemAtlasRecord*, Enlighten::Hash128Less>           m_Atlases;
    std::vector<LightEntry>     m_Lights;
    SortedHashArray             m_LightGuidsInKit;              // the GUIDs of m_Lights
    std::map<Hash128, Enlighten::CpuProbeSet*, Enlighten::Hash128Less>      m_GuidToProbeSet;
    dynamic_array<SphericalHarmonicsL1> m_ProbeCoefficients;
    std::vector<KitEntry>       m_SystemsInKit;
    std::vector<KitEntry>       m_ProbeSetsInKit;
    Hash128                     m_LastEnvironmentKey;
    int                         m_EnvironmentResolution = 8;
    std::vector<float>          m_EnvironmentBuffer;
    Hash128                     m_EnvironmentGuid;
    uint64_t                    m_UpdateCount = 0;
    int                         m_ProcessorCount;
    int                         m_LightQueueCount = 0;
    int                         m_EnvironmentSendCount = 0;
};

EnlightenRuntimeManager* GetEnlightenRuntimeManager();          // null before the module set-up
void SetEnlightenRuntimeManager(EnlightenRuntimeManager* manager);
