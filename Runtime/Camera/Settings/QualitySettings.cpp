/*
 * Keeps the list of quality levels valid and pushes the current one into textures, LOD groups, the
 * screen and a VR headset. Loading checks the list first, then picks the level from the player's
 * preference and applies only its cheap settings. Later changes come in by index or through
 * single-field setters; some of these only store, while others store, check and apply.
 * Anti-aliasing and vertical sync are the expensive part, because they request the screen
 * resolution again. The code relies on a non-empty list and an index inside it, which
 * CheckConsistency establishes.
 */
#include "Runtime/Camera/Settings/QualitySettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Settings/PlayerPrefs.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>

namespace
{
const char* const kQualityPreference = "TolvaGraphicsQuality";
// Besides naming the default levels, these strings are the field names under which data up to
// version 3 stored each level, so changing one breaks the reading of that data. Their order is the
// level index.
const char* const kDefaultLevelNames[QualitySettings::kDefaultLevelCount] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

void AddQualitySettingsRegistration(void*)
{
    AddCoreClassRegistration(&QualitySettings::RegisterClassCallbacks);
}

// Its construction during static initialisation hands in the function above, which in turn adds
// the class registration; no other code here calls that function.
InitCleanupRegistration gQualitySettingsRegistration(AddQualitySettingsRegistration, nullptr);

// Clamps first and then turns the unsupported 3 into 2: 0 gives 1, 3 gives 2, 7 gives 4.
int ClampedShadowCascades(int cascades)
{
    cascades = std::clamp(cascades, 1, 4);
    return cascades == 3 ? 2 : cascades;
}
}

const float QualitySettings::kMinimumLODBias = 0.0001f;

// Runs for every level after loading and after each setter that goes through SetApplied, so
// repeating it must not change valid values. The test on lodBias is written negated so that a NaN,
// for which every comparison is false, also ends at the minimum.
void QualitySetting::CheckConsistency()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = ClampedShadowCascades(shadowCascades);
    // Rounds down to a supported sample count: 1 and negative values give 0, 3 gives 2, 7 gives 4
    // and 16 gives 8.
    if (antiAliasing < 2)
        antiAliasing = 0;
    else if (antiAliasing < 4)
        antiAliasing = 2;
    else if (antiAliasing < 8)
        antiAliasing = 4;
    else
        antiAliasing = 8;
    shadowDistance = std::max(shadowDistance, 0.0f);
    shadowNearPlaneOffset = std::max(shadowNearPlaneOffset, 0.0f);
    blendWeights = std::clamp(blendWeights, 1, 4);
    if (blendWeights == 3)
        blendWeights = 2;
    textureQuality = std::clamp(textureQuality, 0, 10);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 2);
    vSyncCount = std::clamp(vSyncCount, 0, 2);
    // A bias of 0 would divide the LOD distances by zero and cull every LOD group.
    if (!(lodBias > QualitySettings::kMinimumLODBias))
        lodBias = QualitySettings::kMinimumLODBias;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}

void QualitySettings::DefaultLevels(std::vector<QualitySetting>& levels)
{
    // Drops whatever the list held and starts each level from the member initialisers. Fields
    // without a column below keep those, for instance shadowProjection 1 and maximumLODLevel 0.
    levels.assign(kDefaultLevelCount, QualitySetting());
    struct Row
    {
        int pixelLights, shadows, shadowResolution, cascades;
        float shadowDistance;
        int blendWeights, textureQuality, anisotropic, antiAliasing, vSync;
        bool softParticles, softVegetation, reflectionProbes, billboards;
        float lodBias;
        int raycastBudget;
    };
    // The values are matched to Row by position, so a new column has to be added at the same place
    // in the struct and in all six rows. The fourth row, "Good", has 2 pixel lights, 2 cascades
    // and a shadow distance of 40.
    const Row rows[kDefaultLevelCount] = {
        {0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4},
        {0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16},
        {1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, false, false, 0.7f, 64},
        {2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256},
        {3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024},
        {4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096},
    };
    for (int i = 0; i < kDefaultLevelCount; ++i)
    {
        QualitySetting& level = levels[size_t(i)];
        const Row& row = rows[i];
        level.name = kDefaultLevelNames[i];
        level.pixelLightCount = row.pixelLights;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        level.shadowCascades = row.cascades;
        level.shadowDistance = row.shadowDistance;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.anisotropic;
        level.antiAliasing = row.antiAliasing;
        level.vSyncCount = row.vSync;
        level.softParticles = row.softParticles;
        level.softVegetation = row.softVegetation;
        level.realtimeReflectionProbes = row.reflectionProbes;
        level.billboardsFaceCameraPosition = row.billboards;
        level.lodBias = row.lodBias;
        level.particleRaycastBudget = row.raycastBudget;
    }
}

void QualitySettings::Reset()
{
    Super::Reset();
    DefaultLevels(m_Levels);
    m_CurrentQuality = kDefaultLevelCount - 1;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    // An empty list gets the single level "Good". Without it the upper bound of the clamp below
    // would be -1, under its lower bound, and GetCurrent would index an empty vector.
    if (m_Levels.empty())
    {
        std::vector<QualitySetting> defaults;
        DefaultLevels(defaults);
        m_Levels.push_back(defaults[kGoodLevel]);
    }
    for (QualitySetting& level : m_Levels)
        level.CheckConsistency();
    // Done after the list is final: with six levels an index of 9 becomes 5, and -2 becomes 0.
    m_CurrentQuality = std::clamp(m_CurrentQuality, int32_t(0), int32_t(m_Levels.size()) - 1);
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Has to precede ApplyPreferredLevel, which clamps against the level count and then reads the
    // chosen level.
    CheckConsistency();
    ApplyPreferredLevel();
}

void QualitySettings::ApplyPreferredLevel()
{
    // A saved preference wins over the stored index, which only serves as the fallback. A
    // preference of 9 with six levels selects 5, and the preference itself stays 9.
    const int chosen = PlayerPrefs::GetInt(kQualityPreference, m_CurrentQuality);
    m_CurrentQuality = std::clamp(chosen, 0, int(m_Levels.size()) - 1);
    ApplySettings(-1, false);
}

void QualitySettings::SetCurrentIndex(int index, bool applyExpensiveChanges)
{
    const int count = int(m_Levels.size());
    const int chosen = index < 0 ? 0 : std::min(index, count - 1);
    // Taken before the index is overwritten, since ApplySettings compares the old level with the
    // new one.
    const int previous = m_CurrentQuality;
    m_CurrentQuality = chosen;
    // Saves the clamped index, not the argument: a request for 20 with six levels is saved as 5.
    PlayerPrefs::SetInt(kQualityPreference, chosen);
    ApplySettings(previous, applyExpensiveChanges);
}

namespace
{
// A headset's eye textures are made with the level's anti-aliasing: they are made again.
void RequestVREyeTextureRefresh()
{
    // Asks for new textures only when the player settings exist, virtual reality is switched on in
    // them and a headset device is present; otherwise it does nothing.
    const PlayerSettings* settings = GetPlayerSettings();
    IVRDevice* headset = GetIVRDevice();
    if (settings != nullptr && settings->virtualRealitySupported && headset != nullptr)
        headset->RequestEyeTextureRefresh();
}
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensiveChanges)
{
    const QualitySetting& level = GetCurrent();
    Texture::SetAnisoLimit(Texture::AnisotropicFiltering(level.anisotropicTextures));
    Texture::SetMasterTextureLimit(level.textureQuality, true);
    LODGroupManager& lods = GetLODGroupManager();
    lods.SetLODBias(level.lodBias);
    // Goes through the getter instead of the level's own field, so that the stripped level also
    // counts while the world plays.
    lods.SetMaximumLODLevel(GetMaximumLODLevel());
    // A previous index of -1 means there is no level to compare with. The range test also protects
    // the indexing below.
    if (!applyExpensiveChanges || previousIndex < 0 || previousIndex >= int(m_Levels.size()))
        return;
    const QualitySetting& previous = m_Levels[size_t(previousIndex)];
    if (previous.antiAliasing != level.antiAliasing)
        RequestVREyeTextureRefresh();
    // Only these two fields need a new resolution request. Selecting the level already in force
    // compares it with itself, so the cheap settings are applied again but the screen is left
    // alone.
    if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
        ApplyExpensiveChanges();
}

void QualitySettings::ApplyExpensiveChanges()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    // The screen is made again at the size it renders at: a window keeps its own size, which is
    // not the display's.
    const Resolution current = screen->GetCurrentResolution();
    // -1 stands for no pending request, and the screen's present state is used. A pending switch
    // to or from fullscreen is carried over, so that this request does not undo it.
    const int requestedFullscreen = screen->GetRequestedFullscreen();
    const bool fullscreen = requestedFullscreen == -1 ? screen->IsFullscreen() : requestedFullscreen != 0;
    screen->RequestResolution(screen->GetWidth(), screen->GetHeight(), fullscreen, current.refreshRate);
}

std::vector<TolvaStr> QualitySettings::GetNames() const
{
    std::vector<TolvaStr> names;
    for (const QualitySetting& level : m_Levels)
        names.push_back(level.name);
    return names;
}

void QualitySettings::SetShadowDistance(float distance)
{
    // Stored without an apply step, as in the other plain setters around it: the value takes
    // effect when a reader next asks for the current level.
    Current().shadowDistance = std::max(distance, 0.0f);
}

void QualitySettings::SetShadowCascades(int cascades)
{
    Current().shadowCascades = ClampedShadowCascades(cascades);
}

void QualitySettings::SetShadowProjection(int projection)   { Current().shadowProjection = std::clamp(projection, 0, 1); }
void QualitySettings::SetShadowNearPlaneOffset(float offset) { Current().shadowNearPlaneOffset = std::max(offset, 0.0f); }
void QualitySettings::SetShadowCascade2Split(float split)   { Current().shadowCascade2Split = std::clamp(split, 0.0f, 1.0f); }
void QualitySettings::SetAsyncUploadTimeSlice(int milliseconds) { Current().asyncUploadTimeSlice = std::clamp(milliseconds, 1, 33); }
void QualitySettings::SetAsyncUploadBufferSize(int megabytes) { Current().asyncUploadBufferSize = std::clamp(megabytes, 2, 512); }

void QualitySettings::SetShadowCascade4Split(const Vector3f& splits)
{
    Current().shadowCascade4Split = Vector3f(std::clamp(splits.x, 0.0f, 1.0f), std::clamp(splits.y, 0.0f, 1.0f), std::clamp(splits.z, 0.0f, 1.0f));
}

int QualitySettings::GetMaximumLODLevel() const
{
    const int level = GetCurrent().maximumLODLevel;
    // With a level value of 1 and a stripped value of 2 the answer is 2 while the world plays and
    // 1 otherwise; a level value of 3 stays 3 in both cases.
    return IsWorldPlaying() ? std::max(level, int(m_StrippedMaximumLODLevel)) : level;
}

// The comparison uses the value as given, before any clamping. Asking for 16 samples while 8 are
// stored therefore passes it, is brought back to 8 by the check and still runs the application
// step.
template<class T>
void QualitySettings::SetApplied(T QualitySetting::*field, T value, bool expensive)
{
    if (Current().*field == value)
        return;
    Current().*field = value;
    CheckConsistency();
    if (expensive)
        ApplyExpensiveChanges();
    else
        ApplySettings(-1, false);
}

void QualitySettings::SetAntiAliasing(int samples)
{
    // Remembered so that the comparison after SetApplied sees checked values: 16 over a stored 8
    // ends as 8 and requests no new eye textures.
    const int32_t before = Current().antiAliasing;
    SetApplied(&QualitySetting::antiAliasing, int32_t(samples), true);
    if (Current().antiAliasing != before)
        RequestVREyeTextureRefresh();
}

// The cast makes the value's type match that of the member, since T is deduced from both arguments
// and must come out the same.
void QualitySettings::SetVSyncCount(int count)          { SetApplied(&QualitySetting::vSyncCount, int32_t(count), true); }
void QualitySettings::SetMasterTextureLimit(int limit)  { SetApplied(&QualitySetting::textureQuality, int32_t(limit), false); }
void QualitySettings::SetAnisotropicTextures(int mode)  { SetApplied(&QualitySetting::anisotropicTextures, int32_t(mode), false); }
void QualitySettings::SetLODBias(float bias)            { SetApplied(&QualitySetting::lodBias, bias, false); }
void QualitySettings::SetBlendWeights(int weights)      { SetApplied(&QualitySetting::blendWeights, int32_t(weights), false); }
void QualitySettings::SetMaximumLODLevel(int level)     { SetApplied(&QualitySetting::maximumLODLevel, int32_t(level), false); }
void QualitySettings::SetParticleRaycastBudget(int budget) { SetApplied(&QualitySetting::particleRaycastBudget, int32_t(budget), false); }

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", TransferMetaFlags(0x800));
    transfer.Transfer(m_Levels, "m_QualitySettings", TransferMetaFlags(0x800));
    // The upgrade steps build on each other: version 4 data runs only this one, version 3 also the
    // next, and version 2 or older also resets the shadow projection. The index read here is not
    // clamped yet; AwakeFromLoad does that.
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(4))
    {
        int32_t standalone = kGoodLevel;
        transfer.Transfer(standalone, "m_DefaultStandaloneQuality");
        m_CurrentQuality = standalone;
        // Names are assigned by position, which fits only a list of exactly six levels; a list of
        // another length keeps its names.
        if (m_Levels.size() == kDefaultLevelCount)
        {
            for (int i = 0; i < kDefaultLevelCount; ++i)
                m_Levels[size_t(i)].name = kDefaultLevelNames[i];
        }
    }
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(3))
    {
        // Such data holds one field per level, named after it, instead of a list. Starting from
        // the defaults gives a level that is not found its usual values.
        std::vector<QualitySetting> levels;
        DefaultLevels(levels);
        for (int i = 0; i < kDefaultLevelCount; ++i)
        {
            transfer.Transfer(levels[size_t(i)], kDefaultLevelNames[i]);
            // Set after the transfer, because QualitySetting::Transfer also handles the name and
            // could replace it.
            levels[size_t(i)].name = kDefaultLevelNames[i];
            // Overrides the projection for this older data, where the default would otherwise
            // leave 1.
            if (transfer.IsVersionSmallerOrEqual(2))
                levels[size_t(i)].shadowProjection = 0;
        }
        m_Levels.swap(levels);
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

QualitySettings& GetQualitySettings()
{
    // Dereferences without a check, so code that may run before the managers load has to use the
    // pointer form.
    return *GetQualitySettingsPtr();
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerFromContext(ManagerContext::kQualitySettings));
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(QualitySettings)
void QualitySettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void QualitySettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
// The fields this class adds are numbers, flags and names without object references, so they give
// nothing to remap.
void QualitySettings::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
