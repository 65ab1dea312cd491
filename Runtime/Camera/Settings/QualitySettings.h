#pragma once

// The game's named quality levels and the one in force. Everything that scales its cost with
// quality reads the current level anew each time (the list may be replaced by loading or
// Reset). The player's choice is kept in the preference "TolvaGraphicsQuality". Main thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <vector>

struct QualitySetting
{
    TolvaStr name;
    int32_t  pixelLightCount = 0;
    int32_t  shadows = 0;                       // 0 .. 2
    int32_t  shadowResolution = 0;              // 0 .. 3
    int32_t  shadowProjection = 1;              // 0 .. 1
    int32_t  shadowCascades = 1;                // 1, 2 or 4
    float    shadowDistance = 15.0f;
    float    shadowNearPlaneOffset = 2.0f;
    float    shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split = Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
    int32_t  blendWeights = 1;                  // 1, 2 or 4
    int32_t  textureQuality = 1;                // mip levels skipped, 0 .. 10
    int32_t  anisotropicTextures = 0;           // 0 .. 2
    int32_t  antiAliasing = 0;                  // 0, 2, 4 or 8 samples
    int32_t  vSyncCount = 0;                    // 0 .. 2
    bool     softParticles = false;
    bool     softVegetation = false;
    bool     realtimeReflectionProbes = false;
    bool     billboardsFaceCameraPosition = false;
    float    lodBias = 0.3f;                    // above 0
    int32_t  maximumLODLevel = 0;               // 0 .. 7
    int32_t  particleRaycastBudget = 4;
    int32_t  asyncUploadTimeSlice = 2;          // 1 .. 33
    int32_t  asyncUploadBufferSize = 4;         // 2 .. 512

    void CheckConsistency();                    // every field into its valid range

    static const char* GetTypeString()          { return "QualitySetting"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class QualitySettings : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager, 47, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    enum { kDefaultLevelCount = 6, kGoodLevel = 3 };
    static const float kMinimumLODBias;         // lodBias is kept at least this

    QualitySettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    static void DefaultLevels(std::vector<QualitySetting>& levels);   // "Fastest" .. "Fantastic"

    void Reset() override;                      // the six default levels, "Fantastic" current
    void CheckConsistency() override;           // at least one level, every level and the index in range
    // Takes the preference (the stored index as its default), clamps it and applies the
    // level's texture settings; writes nothing.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The same choice of the level again, for a preference written after loading (the command
    // line's, the launcher's): takes it (the current level its default), clamps and applies it.
    void ApplyPreferredLevel();

    int  GetCurrentIndex() const                { return m_CurrentQuality; }
    // Clamps, stores, writes the preference and applies, even when the index is unchanged.
    void SetCurrentIndex(int index, bool applyExpensiveChanges);
    void ApplySettings(int previousIndex, bool applyExpensiveChanges);
    void ApplyExpensiveChanges();               // renews the screen resolution (anti-aliasing, vertical sync)
    std::vector<TolvaStr> GetNames() const;
    int  GetLevelCount() const                  { return int(m_Levels.size()); }
    const QualitySetting& GetCurrent() const    { return m_Levels[size_t(m_CurrentQuality)]; }
    const std::vector<QualitySetting>& GetLevels() const { return m_Levels; }

    float GetShadowDistance() const             { return GetCurrent().shadowDistance; }
    // The maximum LOD level in force: the level's, raised to the one the data was built with
    // while the world plays.
    int  GetMaximumLODLevel() const;

    // Setters of the current level. Those with a range clamp into it; the rest store as given.
    void SetPixelLightCount(int count)          { Current().pixelLightCount = count; }
    void SetShadowDistance(float distance);     // not below 0
    void SetShadowCascades(int cascades);       // 1 .. 4, 3 becomes 2
    void SetShadowProjection(int projection);   // 0 .. 1
    void SetShadowNearPlaneOffset(float offset); // not below 0
    void SetShadowCascade2Split(float split);   // 0 .. 1
    void SetShadowCascade4Split(const Vector3f& splits); // each 0 .. 1
    void SetSoftVegetation(bool on)             { Current().softVegetation = on; }
    void SetRealtimeReflectionProbes(bool on)   { Current().realtimeReflectionProbes = on; }
    void SetBillboardsFaceCameraPosition(bool on) { Current().billboardsFaceCameraPosition = on; }
    void SetAsyncUploadTimeSlice(int milliseconds); // 1 .. 33
    void SetAsyncUploadBufferSize(int megabytes);   // 2 .. 512
    void SetAntiAliasing(int samples);          // then the consistency check and the expensive changes
    void SetVSyncCount(int count);              // the same
    void SetMasterTextureLimit(int limit);      // then the consistency check and the texture settings
    void SetAnisotropicTextures(int mode);
    void SetLODBias(float bias);
    void SetSoftParticles(bool on)              { Current().softParticles = on; }
    void SetBlendWeights(int weights);
    void SetMaximumLODLevel(int level);
    void SetParticleRaycastBudget(int budget);
    void SetStrippedMaximumLODLevel(int level)  { m_StrippedMaximumLODLevel = level; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~QualitySettings() override {}

private:
    QualitySetting& Current()                   { return m_Levels[size_t(m_CurrentQuality)]; }
    // Stores through the member when it differs, then the check and either the cheap or the
    // expensive application.
    template<class T>
    void SetApplied(T QualitySetting::*field, T value, bool expensive);

    std::vector<QualitySetting> m_Levels;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
};

QualitySettings& GetQualitySettings();          // slot 11; must exist
QualitySettings* GetQualitySettingsPtr();       // null before the managers load

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", TransferMetaFlags(0x800));
    transfer.Transfer(pixelLightCount, "pixelLightCount", TransferMetaFlags(0x800));
    transfer.Transfer(shadows, "shadows", TransferMetaFlags(0x800));
    transfer.Transfer(shadowResolution, "shadowResolution", TransferMetaFlags(0x800));
    transfer.Transfer(shadowProjection, "shadowProjection", TransferMetaFlags(0x800));
    transfer.Transfer(shadowCascades, "shadowCascades", TransferMetaFlags(0x800));
    transfer.Transfer(shadowDistance, "shadowDistance", TransferMetaFlags(0x800));
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset", TransferMetaFlags(0x800));
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", TransferMetaFlags(0x800));
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", TransferMetaFlags(0x800));
    transfer.Transfer(blendWeights, "blendWeights", TransferMetaFlags(0x800));
    transfer.Transfer(textureQuality, "textureQuality", TransferMetaFlags(0x800));
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", TransferMetaFlags(0x800));
    transfer.Transfer(antiAliasing, "antiAliasing", TransferMetaFlags(0x800));
    transfer.Transfer(softParticles, "softParticles", TransferMetaFlags(0x800));
    transfer.Transfer(softVegetation, "softVegetation", TransferMetaFlags(0x801));
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", TransferMetaFlags(0x800));
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", TransferMetaFlags(0x800));
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", TransferMetaFlags(0x800));
    transfer.Transfer(lodBias, "lodBias", TransferMetaFlags(0x800));
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", TransferMetaFlags(0x800));
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", TransferMetaFlags(0x800));
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice", TransferMetaFlags(0x800));
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize", TransferMetaFlags(0x800));
    transfer.Align();
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(1))
    {
        bool syncToVBL = false;
        transfer.Transfer(syncToVBL, "syncToVBL");
        vSyncCount = syncToVBL ? 1 : 0;
    }
}
