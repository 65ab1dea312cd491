#pragma once

// A scene's baked lighting: its lightmaps (a lightmap and an indirect lightmap per entry), its
// lightmaps mode, the reference to the scene's light probes, the real-time GI settings and the GI
// scene mapping. The active scene's manager (manager-context slot 25) is the one renderers index:
// additive loads splice their scene's lightmaps into it, unloads take them out again, and the
// renderers' lightmap indices are renumbered to match. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Lighting/EnlightenSceneMapping.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class AwakeFromLoadQueue;
struct LightmapIndices;

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    static const char* GetTypeString()      { return "LightmapData"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

struct GISettings
{
    float    m_BounceScale = 1.0f;
    float    m_IndirectOutputScale = 1.0f;      // the real-time probes' and lightmaps' intensity
    float    m_AlbedoBoost = 1.0f;
    float    m_TemporalCoherenceThreshold = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0;
    bool     m_EnableBakedLightmaps = true;
    bool     m_EnableRealtimeLightmaps = true;

    static const char* GetTypeString()      { return "GISettings"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);  // version 2; version 1 stored "m_DynamicEnv"
};

// The stored reference to the light probes asset (class 258), kept as its instance ID.
struct LightProbesReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString()      { return "PPtr<LightProbes>"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(instanceID); }
};

// The resolved textures of one lightmap entry; 0 where there is none.
struct LightmapTexturePair
{
    TextureID lightmap = 0;
    TextureID indirect = 0;
};

class LightmapSettings : public LevelGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(LightmapSettings, LevelGameManager, 157, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    enum { kMaxLightmaps = 0xFFFD };            // indices stay below the two reserved values

    LightmapSettings(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                      // mode 1, CPU usage 25, GI defaults; the arrays are kept
    void AwakeFromLoad(AwakeFromLoadMode mode) override; // resolves the lightmap textures

    const dynamic_array<LightmapData>& GetLightmaps() const  { return m_Lightmaps; }
    // Replaces the lightmaps; no scene owns any of them any more.
    void SetLightmaps(const dynamic_array<LightmapData>& lightmaps);
    // Appends a loaded scene's lightmaps and records them as the scene's; false, with an error
    // and nothing appended, when the list would pass kMaxLightmaps.
    bool AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    // Takes out the scene's lightmaps: (index of the first one after them, -count), or (-1, 0)
    // when the scene has none or its lightmaps came last.
    void RemoveSceneLightmaps(int sceneHandle, int& firstIndexAfter, int& delta);
    // Records the whole lightmap list and scene mapping as the scene's (the scene this manager
    // came with).
    void SetSceneLightmapsOwner(int sceneHandle);

    // The textures of lightmap index (0 and 0 outside the list).
    LightmapTexturePair GetLightmapTextures(int index) const;
    // The real-time GI output texture of each system atlas, indexed like the renderers' real-time
    // lightmap indices; set by the GI runtime, not stored. 0 outside the list.
    void      SetRealtimeLightmapTextures(const dynamic_array<TextureID>& textures) { m_RealtimeLightmapTextures = textures; }
    TextureID GetRealtimeLightmapTexture(int index) const;
    // A scene stored before real-time GI existed (marker 2, converted when read) keeps its
    // lightmaps non-directional.
    bool ForcesDirectionalLightmapsOff() const  { return m_LegacyFormat == 2; }
    int  GetLightmapsMode() const               { return m_LightmapsMode; }
    void SetLightmapsMode(int mode)             { m_LightmapsMode = mode; }
    const GISettings& GetGISettings() const     { return m_GISettings; }
    GISettings& GetGISettings()                 { return m_GISettings; }
    int  GetRuntimeCPUUsage() const             { return m_RuntimeCPUUsage; }
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    EnlightenSceneMapping& GetEnlightenSceneMapping()             { return m_EnlightenSceneMapping; }

    int  GetLightProbesInstanceID() const       { return m_LightProbes.instanceID; }
    void SetLightProbesInstanceID(int instanceID) { m_LightProbes.instanceID = instanceID; }

    // The decode values of the first lightmap's format (format 0, gamma, without one).
    Vector4f GetLightmapDecodeValues() const;
    // (5, 1/2.2 in gamma or 1 in linear, 0, 0).
    static Vector4f GetRealtimeLightmapDecodeValues();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~LightmapSettings() override;

private:
    void ResolveLightmapTextures();

    dynamic_array<LightmapTexturePair> m_LightmapTextures;
    dynamic_array<TextureID> m_RealtimeLightmapTextures;
    LightProbesReference m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps;
    dynamic_array<SceneRange> m_SceneRanges;    // slices of the lightmaps; not stored
    int32_t m_LegacyFormat;                     // 2: stored before real-time GI existed
    int32_t m_LightmapsMode;                    // 0 to 2
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    int32_t m_RuntimeCPUUsage;
};

// The manager of the manager context (slot 25), null when there is none.
LightmapSettings* GetLightmapSettingsPtr();

// An additive load's renderer: a baked index below 0xFFFE moves by lightmapOffset and a real-time
// one below 0xFFFE by atlasOffset (both with 16-bit wrap).
void OffsetLightmapIndices(LightmapIndices& indices, int lightmapOffset, int atlasOffset);
// After an unload: a baked index from firstIndex up to below 0xFFFE moves by delta; a real-time
// one from firstAtlas up to below 0xFFFE by atlasDelta. A first index of -1 matches nothing.
void RenumberLightmapIndices(LightmapIndices& indices, int firstIndex, int delta, int firstAtlas, int atlasDelta);
// Offsets every renderer among the loaded objects; nothing when both offsets are 0.
void OffsetLoadedLightmapIndices(const AwakeFromLoadQueue& loaded, int lightmapOffset, int atlasOffset);
// The first lightmap settings among the loaded objects, or null.
LightmapSettings* FindLoadedLightmapSettings(const AwakeFromLoadQueue& loaded);
// The active manager takes in an additively loaded scene's lightmaps, scene mapping and probes (a
// warning when the loaded lightmaps mode differs; the active one stays), offsetting the loaded
// renderers. Lightmaps refused for the limit leave the loaded renderers' baked indices as they were.
void MergeAdditiveLightmapSettings(LightmapSettings& active, LightmapSettings& loaded, int sceneHandle,
                                   const AwakeFromLoadQueue& loadedObjects);
