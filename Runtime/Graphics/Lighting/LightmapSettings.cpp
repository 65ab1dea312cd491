/*
 * Holds the lightmap list that renderers index, and keeps the list, the scene ranges and the
 * renderers' indices in step as scenes come and go. MergeAdditiveLightmapSettings notes the active
 * list sizes, appends the loaded scene's lightmaps and GI systems, then moves the loaded
 * renderers' indices by those sizes. RemoveSceneLightmaps does the reverse for the list and
 * returns a first index and delta in the form RenumberLightmapIndices takes. The resolved texture
 * pairs are a copy parallel to the lightmaps, so they are rebuilt after a load and after each edit
 * of the list.
 */
#include "Runtime/Graphics/Lighting/LightmapSettings.h"

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Textures/TextureDecodeValues.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
void AddLightmapSettingsRegistration(void*)
{
    AddCoreClassRegistration(&LightmapSettings::RegisterClassCallbacks);
}

InitCleanupRegistration gLightmapSettingsRegistration(AddLightmapSettingsRegistration, nullptr);

// 1/2.2 as the float 0x3EE8BA2F.
const float kInverseGamma = 0.454545468f;

// A 16-bit index moved by delta, wrapping.
uint16_t Moved(uint16_t index, int delta)
{
    // Added as int and then cut to 16 bits: 5 moved by -3 is 2, but 2 moved by -3 is 65535, a
    // reserved value. Callers test the index before the move, not the result.
    return static_cast<uint16_t>(static_cast<int>(index) + delta);
}
}

template<class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BounceScale, "m_BounceScale");
    transfer.Transfer(m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(m_AlbedoBoost, "m_AlbedoBoost");
    transfer.Transfer(m_TemporalCoherenceThreshold, "m_TemporalCoherenceThreshold");
    transfer.Transfer(m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    transfer.Transfer(m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    transfer.Align();
    // Version 1 stored a flag in place of the mode: true becomes mode 0 and false mode 1. This
    // follows the mode's own transfer so that the converted value is the one that stays.
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(1))
    {
        bool dynamicEnvironment = true;
        transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
        m_EnvironmentLightingMode = dynamicEnvironment ? 0 : 1;
    }
}

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_LightmapTextures(kMemDynamicArray), m_Lightmaps(kMemDynamicArray),
      m_SceneRanges(kMemDynamicArray), m_LegacyFormat(1), m_LightmapsMode(1), m_RuntimeCPUUsage(25)
{
}

LightmapSettings::~LightmapSettings()
{
    // Settings of an additively loaded scene can be destroyed while another manager is active;
    // without the comparison that would empty the active manager's slot.
    if (GetManagerFromContext(ManagerContext::kLightmapSettings) == this)
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, nullptr);
}

void LightmapSettings::Reset()
{
    Super::Reset();
    m_LightmapsMode = 1;
    m_RuntimeCPUUsage = 25;
    m_GISettings = GISettings();
}

void LightmapSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Transfer fills in only the references, so the texture IDs must be looked up after the read.
    ResolveLightmapTextures();
}

void LightmapSettings::ResolveLightmapTextures()
{
    m_LightmapTextures.clear();
    // Starting again from zeros keeps entry i of both lists the same lightmap, and leaves 0 where
    // a texture is absent. The IDs are a snapshot: a texture that gets another ID later is not
    // noticed until the next call.
    m_LightmapTextures.resize_initialized(m_Lightmaps.size(), LightmapTexturePair());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        if (const Texture2D* lightmap = m_Lightmaps[i].m_Lightmap)
            m_LightmapTextures[i].lightmap = lightmap->GetTextureID();
        if (const Texture2D* indirect = m_Lightmaps[i].m_IndirectLightmap)
            m_LightmapTextures[i].indirect = indirect->GetTextureID();
    }
}

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    // The old ranges describe slices of the replaced list; if kept, a later RemoveSceneLightmaps
    // would erase entries of the new one.
    m_SceneRanges.clear();
    ResolveLightmapTextures();
}

bool LightmapSettings::AppendLightmaps(int sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    // No range is recorded for a scene without lightmaps, so removing it later finds nothing and
    // reports (-1, 0).
    if (lightmaps.empty())
        return true;
    const size_t count = m_Lightmaps.size() + lightmaps.size();
    // The limit is 65533 entries, so the highest index is 65532. With 65530 present, 3 more fit
    // and 4 are refused.
    if (count >= static_cast<size_t>(kMaxLightmaps) + 1)
    {
        ErrorString(Format("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", static_cast<int>(lightmaps.size()),
                           static_cast<int>(kMaxLightmaps))
                        .c_str());
        return false;
    }
    // Recorded before the insert, while the list's size is still the index of the first new entry:
    // 4 present and 3 appended gives the range (4, 3).
    AppendSceneRange(sceneHandle, static_cast<int>(m_Lightmaps.size()), static_cast<int>(lightmaps.size()), m_SceneRanges);
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    ResolveLightmapTextures();
    return true;
}

void LightmapSettings::RemoveSceneLightmaps(int sceneHandle, int& firstIndexAfter, int& delta)
{
    // Set first, so that both early returns below report that no index has to move.
    firstIndexAfter = -1;
    delta = 0;
    const int found = FindSceneRange(m_SceneRanges, sceneHandle);
    if (found < 0)
        return;
    // A copy, because the entry is erased below and its numbers are needed afterwards.
    const SceneRange range = m_SceneRanges[static_cast<size_t>(found)];
    // The range is clamped to the list, so one that no longer fits can't erase past the end: first
    // 2 and count 5 in a list of 4 erases entries 2 and 3.
    const size_t start = std::min(static_cast<size_t>(std::max(range.first, 0)), m_Lightmaps.size());
    const size_t end = std::min(start + static_cast<size_t>(std::max(range.count, 0)), m_Lightmaps.size());
    // Decided before the erase, which shrinks the list that end is compared with.
    const bool last = end >= m_Lightmaps.size();
    m_Lightmaps.erase(m_Lightmaps.begin() + start, m_Lightmaps.begin() + end);
    m_SceneRanges.erase(m_SceneRanges.begin() + found);
    // With ranges (0, 3), (3, 2) and (5, 1), removing the middle one moves the last to (3, 1) and
    // leaves the first alone.
    for (SceneRange& later : m_SceneRanges)
        if (later.first > range.first)
            later.first -= range.count;
    ResolveLightmapTextures();
    if (last)
        return;
    // In the numbering from before the erase, which the renderers still hold. In the example above
    // this is 5 with delta -2.
    firstIndexAfter = range.first + range.count;
    delta = -range.count;
}

void LightmapSettings::SetSceneLightmapsOwner(int sceneHandle)
{
    // Call this before other scenes are appended: it drops their ranges, and their lightmaps would
    // then count as this scene's.
    m_SceneRanges.clear();
    AppendSceneRange(sceneHandle, 0, static_cast<int>(m_Lightmaps.size()), m_SceneRanges);
    m_EnlightenSceneMapping.ResetSceneRanges(sceneHandle);
}

LightmapTexturePair LightmapSettings::GetLightmapTextures(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_LightmapTextures.size())
        return LightmapTexturePair();
    return m_LightmapTextures[static_cast<size_t>(index)];
}

TextureID LightmapSettings::GetRealtimeLightmapTexture(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_RealtimeLightmapTextures.size() ? m_RealtimeLightmapTextures[static_cast<size_t>(index)] : 0;
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    if (!m_Lightmaps.empty())
    {
        // One set of decode values serves the whole list and is read from entry 0 alone, so the
        // other lightmaps are taken to have the same usage and colour space.
        if (const Texture2D* first = m_Lightmaps[0].m_Lightmap)
            return GetTextureDecodeValues(first->GetUsageMode(), first->GetActiveTextureColorSpace());
    }
    return GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues()
{
    return Vector4f(5.0f, GetActiveColorSpace() > 0 ? 1.0f : kInverseGamma, 0.0f, 0.0f);
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");

    const bool typeTreeRead = transfer.IsReadingBackwardsCompatible();
    // Overrides whatever the mode's transfer above read, so it must stay after it.
    if (typeTreeRead && transfer.IsVersionSmallerOrEqual(3))
        m_LightmapsMode = 1;
    // Must follow the transfer of m_GISettings, which would otherwise overwrite the two flags:
    // such a scene has baked lightmaps on and real-time ones off. Setting the marker back to 1
    // keeps a later pass, such as a reference remap, from forcing the flags again because of it.
    if ((transfer.IsReading() || transfer.IsRemapPPtrTransfer()) &&
        ((typeTreeRead && transfer.IsVersionSmallerOrEqual(1)) || m_LegacyFormat == 2))
    {
        m_LegacyFormat = 1;
        m_GISettings.m_EnableBakedLightmaps = true;
        m_GISettings.m_EnableRealtimeLightmaps = false;
    }
}

LightmapSettings* GetLightmapSettingsPtr()
{
    return static_cast<LightmapSettings*>(GetManagerFromContext(ManagerContext::kLightmapSettings));
}

void OffsetLightmapIndices(LightmapIndices& indices, int lightmapOffset, int atlasOffset)
{
    uint16_t& baked = indices.index[kStaticLightmap];
    uint16_t& realtime = indices.index[kDynamicLightmap];
    // The two indices are tested separately, since a renderer may have a real one in one slot and
    // a reserved value in the other. Baked 2 with offset 3 becomes 5; 0xFFFE and 0xFFFF stay.
    if (baked < kFirstReservedLightmapIndex)
        baked = Moved(baked, lightmapOffset);
    if (realtime < kFirstReservedLightmapIndex)
        realtime = Moved(realtime, atlasOffset);
}

void RenumberLightmapIndices(LightmapIndices& indices, int firstIndex, int delta, int firstAtlas, int atlasDelta)
{
    uint16_t& baked = indices.index[kStaticLightmap];
    uint16_t& realtime = indices.index[kDynamicLightmap];
    // The test for a negative firstIndex is needed: each baked index is >= -1, so without it -1
    // would match them all. With firstIndex 5 and delta -2, index 4 stays and 5 becomes 3.
    if (firstIndex >= 0 && baked >= firstIndex && baked < kFirstReservedLightmapIndex)
        baked = Moved(baked, delta);
    if (firstAtlas >= 0 && realtime >= firstAtlas && realtime < kFirstReservedLightmapIndex)
        realtime = Moved(realtime, atlasDelta);
}

void OffsetLoadedLightmapIndices(const AwakeFromLoadQueue& loaded, int lightmapOffset, int atlasOffset)
{
    if (lightmapOffset == 0 && atlasOffset == 0)
        return;
    for (int group = 0; group < AwakeFromLoadQueue::kGroupCount; ++group)
    {
        for (const AwakeFromLoadQueue::Item& item : loaded.GetGroup(group))
        {
            Object* object = Object::IDToPointer(item.instanceID);
            // An ID may no longer have an object, and the queue holds objects of other classes
            // too; the class check is what makes the cast below valid.
            if (object == nullptr || !object->IsDerivedFrom(Renderer::GetClassIDStatic()))
                continue;
            Renderer& renderer = static_cast<Renderer&>(*object);
            LightmapIndices indices = renderer.GetLightmapIndices();
            // The offset is added to whatever the renderer holds now, so a second call for the
            // same load would move the indices twice.
            OffsetLightmapIndices(indices, lightmapOffset, atlasOffset);
            renderer.SetLightmapIndices(indices);
        }
    }
}

LightmapSettings* FindLoadedLightmapSettings(const AwakeFromLoadQueue& loaded)
{
    for (int group = 0; group < AwakeFromLoadQueue::kGroupCount; ++group)
    {
        for (const AwakeFromLoadQueue::Item& item : loaded.GetGroup(group))
        {
            Object* object = Object::IDToPointer(item.instanceID);
            if (object != nullptr && object->IsDerivedFrom(LightmapSettings::GetClassIDStatic()))
                return static_cast<LightmapSettings*>(object);
        }
    }
    return nullptr;
}

void MergeAdditiveLightmapSettings(LightmapSettings& active, LightmapSettings& loaded, int sceneHandle,
                                   const AwakeFromLoadQueue& loadedObjects)
{
    // A scene with neither lightmaps nor GI systems skips all of this, the mode warning included;
    // its light probes are still taken over below.
    if (!loaded.GetLightmaps().empty() || loaded.GetEnlightenSceneMapping().HasSystems())
    {
        if (loaded.GetLightmapsMode() != active.GetLightmapsMode())
            WarningString(Format("The loaded level has a different lightmaps mode than the current one. Current: %d. Loaded: %d. Will use: %d.",
                                 active.GetLightmapsMode(), loaded.GetLightmapsMode(), active.GetLightmapsMode())
                              .c_str());
        // Both sizes are read before the appends, which change them. With 4 lightmaps and 2
        // atlases active, a loaded renderer's baked 0 and real-time 1 become 4 and 3.
        const int lightmapOffset = static_cast<int>(active.GetLightmaps().size());
        const int atlasOffset = active.GetEnlightenSceneMapping().GetSystemAtlasCount();
        // The limit is checked before any renderer moves: refused lightmaps give no offset, or
        // the loaded renderers would index lightmaps that were never appended.
        const bool appended = active.AppendLightmaps(sceneHandle, loaded.GetLightmaps());
        // Done even when the lightmaps were refused: the GI systems don't count towards that
        // limit, so atlasOffset applies in either case.
        if (loaded.GetEnlightenSceneMapping().HasSystems())
            active.GetEnlightenSceneMapping().Append(sceneHandle, loaded.GetEnlightenSceneMapping());
        OffsetLoadedLightmapIndices(loadedObjects, appended ? lightmapOffset : 0, atlasOffset);
    }
    // The ID alone is not enough: when its asset can't be found, the active scene keeps the probes
    // it has.
    if (loaded.GetLightProbesInstanceID() != 0 && static_cast<Object*>(PPtr<Object>(loaded.GetLightProbesInstanceID())) != nullptr)
        active.SetLightProbesInstanceID(loaded.GetLightProbesInstanceID());
}

// These definitions pass concrete transfer types to the one Transfer template, whose body is in
// this file, so a field added there is also written and remapped.
TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(LightmapSettings)
void LightmapSettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }
void LightmapSettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void LightmapSettings::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }
