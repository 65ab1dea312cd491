/*
 * Ties each group's levels to the manager's records and to the scene entries of its renderers.
 * Registration takes a record index, lists the group in a shared set, then claims renderers in a
 * shared map, where the first group to list a renderer keeps it. Unregistering undoes this from
 * the cached claims, not from the levels, so the levels may be replaced beforehand. Index -1 means
 * unregistered, 0 registered but disabled, and 1 or more a live record. When the manager moves a
 * record, a callback brings the new index back to the group and its renderers' entries.
 */
#include "Runtime/Camera/LOD/LODGroup.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererSceneHooks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/JoinOrderedSet.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace
{
enum { kBillboardRendererClassID = 227 };

// Renderer instance ID -> the group that claimed it; every registered group.
std::unordered_map<int, LODGroup*>& Claims()
{
    static std::unordered_map<int, LODGroup*> claims;
    return claims;
}

// Holds raw pointers, disabled groups included. Register adds a group and Unregister takes it out,
// so a group must unregister before it dies.
JoinOrderedSet<LODGroup>& RegisteredGroups()
{
    static JoinOrderedSet<LODGroup> groups;
    return groups;
}

// Claims are kept as instance IDs, so a destroyed renderer comes back as null here instead of as a
// dangling pointer. The class test guards the cast in case the ID belongs to some other kind of
// object.
Renderer* ResolveClaimedRenderer(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom(Renderer::GetClassIDStatic()) ? static_cast<Renderer*>(object) : nullptr;
}

// The manager calls this when a record changes its index. Without it the group would go on
// updating and removing by the old index, and its renderers' entries would point at the wrong
// record.
void OnRecordMoved(LODGroup* group, int index)
{
    if (group != nullptr)
        group->SetLODGroupIndex(index);
}

void AddLODGroupRegistration(void*)
{
    AddCoreClassRegistration(&LODGroup::RegisterClassCallbacks);
    LODGroupManager::SetIndexChangedCallback(OnRecordMoved);
}

InitCleanupRegistration gLODGroupRegistration(AddLODGroupRegistration, nullptr);
}

LODGroup::LODGroup(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalReferencePoint(0.0f, 0.0f, 0.0f), m_Size(1.0f), m_FadeMode(kLODFadeModeNone),
      m_AnimateCrossFading(false), m_LODGroupIndex(-1), m_Enabled(true), m_CachedRenderers(kMemRenderer)
{
}

// The claim map and the set of registered groups both point at this object, so a registration
// still held must go before the memory does.
LODGroup::~LODGroup()
{
    if (m_LODGroupIndex != -1)
        Unregister();
}

// Touches only the fields. A registration that is held keeps its record and claims until the group
// next registers.
void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_LODs.clear();
}

void LODGroup::SmartReset()
{
    Super::SmartReset();
    // The levels are appended, so exactly three result only when the list is empty, as Reset
    // leaves it.
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.push_back(lod);
    }
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Trimming drops the least detailed levels, since they stand last.
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
}

void LODGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading may have replaced the levels and settings of a group that is already registered. The
    // old claims can still be released because they are cached by ID.
    if (m_LODGroupIndex != -1)
        Unregister();
    if (GetGameObjectPtr() != nullptr && IsActive())
        Register();
    Reregister();
}

void LODGroup::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (m_LODGroupIndex != -1)
        Unregister();
}

uint32_t LODGroup::CalculateSupportedMessages()
{
    // Goes with the handler that InitializeClass registers for the same message.
    return kSupportsTransformChanged;
}

void LODGroup::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
}

void LODGroup::OnTransformChanged(void* receiver, int, MessageData& data)
{
    // The receiver arrives as an untyped component pointer, so it is cast back to Component first
    // and only then down to LODGroup.
    LODGroup& group = *static_cast<LODGroup*>(static_cast<Tolva::Component*>(receiver));
    // Neither an unregistered group (-1) nor a disabled one (0) has a record to update.
    if (group.m_LODGroupIndex < 1)
        return;
    LODGroupManager& manager = GetLODGroupManager();
    // Only a scale change alters the world size, so it rebuilds all parameters. Moving or rotating
    // shifts just the reference point, which takes the cheaper call.
    if ((data.GetInt() & kScaleChanged) != 0)
        manager.UpdateLODGroupParameters(group.m_LODGroupIndex, &group, group.Describe(), group.GetWorldReferencePoint(),
                                         group.GetWorldSpaceSize());
    else
        manager.SetWorldReferencePoint(group.m_LODGroupIndex, group.GetWorldReferencePoint());
}

LODGroupDescription LODGroup::Describe() const
{
    LODGroupDescription description;
    description.lodCount = static_cast<int>(std::min<size_t>(m_LODs.size(), kMaximumLODLevels));
    for (int i = 0; i < description.lodCount; ++i)
    {
        description.screenRelativeHeights[i] = m_LODs[size_t(i)].screenRelativeHeight;
        description.fadeTransitionWidths[i] = m_LODs[size_t(i)].fadeTransitionWidth;
    }
    description.fadeMode = m_FadeMode;
    description.animateCrossFading = m_AnimateCrossFading;
    description.instanceID = GetInstanceID();
    // The flag is set only when the last level lists exactly one renderer and that one is a
    // billboard. An empty last level, or a billboard among other renderers, leaves it at its
    // default.
    if (description.lodCount > 0)
    {
        const std::vector<LODRenderer>& last = m_LODs[size_t(description.lodCount - 1)].renderers;
        if (last.size() == 1)
        {
            const Object* object = Object::IDToPointer(last[0].renderer.GetInstanceID());
            description.endsInBillboard = object != nullptr && object->IsDerivedFrom(kBillboardRendererClassID);
        }
    }
    return description;
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    // Without a transform the local point is taken as the world point, just as GetWorldSpaceSize
    // then returns the unscaled size.
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::GetWorldSpaceSize() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    if (transform == nullptr)
        return m_Size;
    const Vector3f scale = transform->GetWorldScaleLossy();
    // Absolute values keep a mirrored group's size positive: scale (2, -3, 1) with size 1.5 gives
    // 3 * 1.5 = 4.5.
    return std::max(std::max(std::fabs(scale.x), std::fabs(scale.y)), std::fabs(scale.z)) * m_Size;
}

// Writes the group's index and the renderer's level bits into its scene entry, or zeros for both
// on release. A renderer that is gone or not in the scene is passed over; ApplyToRendererScene
// writes the entry once the renderer is there.
void LODGroup::WriteRendererEntry(const CachedRenderer& cached, bool release) const
{
    Renderer* renderer = ResolveClaimedRenderer(cached.instanceID);
    IRendererScene* scene = GetIRendererScene();
    if (renderer == nullptr || scene == nullptr || !renderer->IsInScene())
        return;
    if (release)
        scene->SetRendererLOD(renderer->GetSceneHandle(), 0, 0);
    else
        scene->SetRendererLOD(renderer->GetSceneHandle(), static_cast<uint16_t>(m_LODGroupIndex), cached.mask);
}

// Expects the group to be unregistered. The index must be set before ClaimRenderers runs, because
// claiming writes it into the scene entries.
void LODGroup::Register()
{
    m_LODGroupIndex = m_Enabled ? GetLODGroupManager().AddLODGroup(this, Describe(), GetWorldReferencePoint(), GetWorldSpaceSize()) : 0;
    RegisteredGroups().PushBack(this);
    ClaimRenderers();
}

// Walks the levels from most to least detailed and gathers one mask per renderer. One listed in
// levels 0 and 1 is first cached with mask 1, then gets bit 2 added and ends with mask 3.
void LODGroup::ClaimRenderers()
{
    std::unordered_map<int, LODGroup*>& claims = Claims();
    const size_t levels = std::min<size_t>(m_LODs.size(), kMaximumLODLevels);
    for (size_t level = 0; level < levels; ++level)
    {
        const uint32_t bit = 1u << level;
        for (const LODRenderer& entry : m_LODs[level].renderers)
        {
            if (entry.renderer.IsNull())
                continue;
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr)
                continue;
            const int id = renderer->GetInstanceID();
            std::unordered_map<int, LODGroup*>::iterator claim = claims.find(id);
            if (claim == claims.end())
            {
                claims[id] = this;
                m_CachedRenderers.push_back(CachedRenderer{id, bit});
                WriteRendererEntry(m_CachedRenderers.back(), false);
            }
            else if (claim->second == this)
            {
                // The renderer is already this group's, from an earlier level or a repeat in the
                // same one. Its mask grows and the entry is rewritten, so no second cache record
                // appears.
                for (CachedRenderer& cached : m_CachedRenderers)
                    if (cached.instanceID == id)
                    {
                        cached.mask |= bit;
                        WriteRendererEntry(cached, false);
                    }
            }
            else
                DebugStringToFile(Format("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').", renderer->GetName(),
                                         GetName(), claim->second->GetName())
                                      .c_str(),
                                  0, __FILE__, __LINE__, kLogModeWarning, id);
        }
    }
}

// Works from the cached claims alone. A renderer released here does not pass to another group that
// lists it; that group can claim it only when it next registers.
void LODGroup::Unregister()
{
    std::unordered_map<int, LODGroup*>& claims = Claims();
    for (const CachedRenderer& cached : m_CachedRenderers)
    {
        claims.erase(cached.instanceID);
        WriteRendererEntry(cached, true);
    }
    m_CachedRenderers.clear();
    // The index is still needed to remove the record, so it is reset to -1 only at the end. A
    // disabled group has no record to remove.
    if (m_LODGroupIndex >= 1)
        GetLODGroupManager().RemoveLODGroup(m_LODGroupIndex);
    RegisteredGroups().Remove(this);
    m_LODGroupIndex = -1;
}

// Rebuilds the record and all claims from the current fields, so the index may differ afterwards.
// An unregistered group stays unregistered.
void LODGroup::Reregister()
{
    if (m_LODGroupIndex == -1)
        return;
    Unregister();
    Register();
}

void LODGroup::SetLODs(const std::vector<LOD>& lods)
{
    m_LODs = lods;
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
    Reregister();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    Reregister();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    Reregister();
}

void LODGroup::SetFadeMode(int mode)
{
    if (mode == m_FadeMode)
        return;
    m_FadeMode = mode;
    // The record is updated in place, so index and claims stay. A group without a record just
    // keeps the value, and Describe picks it up at the next registration.
    if (m_LODGroupIndex >= 1)
        GetLODGroupManager().UpdateLODGroupParameters(m_LODGroupIndex, this, Describe(), GetWorldReferencePoint(), GetWorldSpaceSize());
}

void LODGroup::SetAnimateCrossFading(bool animate)
{
    if (animate == m_AnimateCrossFading)
        return;
    m_AnimateCrossFading = animate;
    if (m_LODGroupIndex >= 1)
        GetLODGroupManager().UpdateLODGroupParameters(m_LODGroupIndex, this, Describe(), GetWorldReferencePoint(), GetWorldSpaceSize());
}

void LODGroup::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    // Switching moves the group between index 0 and a real record, which takes a fresh
    // registration. Unregister goes by the index and not by m_Enabled, so changing the flag first
    // does no harm.
    if (m_LODGroupIndex != -1)
        Unregister();
    if (GetGameObjectPtr() != nullptr && IsActive())
        Register();
}

void LODGroup::ForceLOD(int index)
{
    if (index >= GetLODCount() || m_LODGroupIndex == -1)
    {
        WarningString("SetLODs: Attempting to force a LOD outside the number available LODs");
        return;
    }
    if (m_LODGroupIndex == 0)
        return;
    // The mask has a single bit for the forced level: index 2 gives 4. Any negative index gives 0,
    // which returns the choice to the manager.
    GetLODGroupManager().SetForceLODMask(m_LODGroupIndex, index < 0 ? 0u : 1u << index);
}

// Carries each renderer's local box into the group's space and joins them all. Renderers without a
// game object or a computable box are left out.
void LODGroup::RecalculateBounds()
{
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f minimum(inf, inf, inf);
    Vector3f maximum(-inf, -inf, -inf);
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* groupTransform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Matrix4x4f worldToLocal = groupTransform != nullptr ? groupTransform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    for (const LOD& lod : m_LODs)
        for (const LODRenderer& entry : lod.renderers)
        {
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr || renderer->GetGameObjectPtr() == nullptr)
                continue;
            AABB local;
            if (!CalculateLocalAABB(renderer->GetGameObject(), &local))
                continue;
            const Transform* transform = renderer->GetGameObject().QueryComponentTransform();
            // A renderer without a transform has its box treated as lying in world space already.
            Matrix4x4f toGroup = worldToLocal;
            if (transform != nullptr)
            {
                const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();
                MultiplyMatrices4x4(&worldToLocal, &localToWorld, &toGroup);
            }
            AABB inGroup;
            TransformAABBSlow(local, toGroup, inGroup);
            minimum = Min(minimum, inGroup.GetCenter() - inGroup.GetExtent());
            maximum = Max(maximum, inGroup.GetCenter() + inGroup.GetExtent());
        }
    // The bounds start inverted at infinity, so they stay that way only when no box was added.
    if (minimum != Vector3f(inf, inf, inf) && maximum != Vector3f(-inf, -inf, -inf))
    {
        SetLocalReferencePoint((minimum + maximum) * 0.5f);
        // The size is the longest full edge, not the half. If x is the widest axis and runs from
        // -1 to 3, the centre is 1, the half is 2 and the size is 4.
        const Vector3f half = (maximum - minimum) * 0.5f;
        SetSize(std::max(std::max(half.x, half.y), half.z) * 2.0f);
    }
    else
    {
        SetLocalReferencePoint(Vector3f(0.0f, 0.0f, 0.0f));
        SetSize(1.0f);
    }
}

// Reads the level lists and not the claims, so bits are reported even if another group claimed the
// renderer. Being listed in levels 0 and 2 gives mask 5, and not being listed gives 0.
void LODGroup::GetRendererLODInfo(const Renderer& renderer, int& groupIndex, uint32_t& mask) const
{
    groupIndex = m_LODGroupIndex;
    mask = 0;
    const int id = renderer.GetInstanceID();
    for (size_t level = 0; level < m_LODs.size() && level < kMaximumLODLevels; ++level)
        for (const LODRenderer& entry : m_LODs[level].renderers)
            if (entry.renderer.GetInstanceID() == id)
                mask |= 1u << level;
}

void LODGroup::SetLODGroupIndex(int index)
{
    m_LODGroupIndex = index;
    // The entries carry the index themselves, so each claimed one is rewritten with its unchanged
    // mask.
    for (const CachedRenderer& cached : m_CachedRenderers)
        WriteRendererEntry(cached, false);
}

// The caller keeps index between 0 and GetCachedRendererCount() - 1.
Renderer* LODGroup::GetCachedRenderer(int index) const
{
    return ResolveClaimedRenderer(m_CachedRenderers[size_t(index)].instanceID);
}

LODGroup* LODGroup::GetClaimingGroup(const Renderer& renderer)
{
    std::unordered_map<int, LODGroup*>::const_iterator claim = Claims().find(renderer.GetInstanceID());
    return claim != Claims().end() ? claim->second : nullptr;
}

void LODGroup::ApplyToRendererScene(IRendererScene& scene)
{
    // Disabled groups are in the set too, so their renderers get index 0 along with their level
    // bits.
    for (const LODGroup* group : RegisteredGroups())
        for (const CachedRenderer& cached : group->m_CachedRenderers)
        {
            Renderer* renderer = ResolveClaimedRenderer(cached.instanceID);
            if (renderer != nullptr && renderer->IsInScene())
                scene.SetRendererLOD(renderer->GetSceneHandle(), static_cast<uint16_t>(group->m_LODGroupIndex), cached.mask);
        }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(LODGroup)
