/*
 * Keeps a renderer's entry in the renderer scene in step with its state, and holds its materials,
 * sub-set indices, sorting, lightmap and transform data. Leaving the scene happens at once, while
 * joining is queued: SetVisible or UpdateManagerState links the renderer into a shared pending
 * list, and UpdateAllRenderersInternal later walks that list and lets UpdateRenderer decide
 * afresh. The lists link to the renderers themselves, so deactivation, clean-up and destruction
 * unlink them. Changes to placement or sub-sets mark cached data dirty, and UpdateTransformInfo
 * recomputes it.
 */
#include "Runtime/Graphics/Renderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/RendererSceneHooks.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>

namespace
{
void AddRendererRegistration(void*)
{
    AddCoreClassRegistration(&Renderer::RegisterClassCallbacks);
}

InitCleanupRegistration gRendererRegistration(AddRendererRegistration, nullptr);

// Renderers whose scene membership must be looked at again, and those queued again while the
// pending list was being walked.
List<ListNode<Renderer>>& PendingRenderers()
{
    // Built on first use, so the list exists however early in start-up a renderer is queued.
    static List<ListNode<Renderer>> list;
    return list;
}

List<ListNode<Renderer>>& DeferredRenderers()
{
    static List<ListNode<Renderer>> list;
    return list;
}

// Moves every element of from to the end of to, in order.
void AppendAll(List<ListNode<Renderer>>& from, List<ListNode<Renderer>>& to)
{
    while (!from.empty())
    {
        ListNode<Renderer>& node = from.front();
        // A node sits in one list at a time, so it leaves the first list before it joins the
        // second. This also brings the next element to the front and ends the loop.
        node.RemoveFromList();
        to.push_back(node);
    }
}

// The first value is bit 4, or 16, in a game object's mask of supported messages; the other two
// are event numbers passed to InvokeEvent.
enum { kSupportsWillRenderObjectBit = 1 << 4, kEventBecameVisible = 0, kEventBecameInvisible = 1 };

// The hidden transform that positions a static batch whose root is gone: identity placement. It
// is kept by instance ID, since the engine's clean-up of all objects may have destroyed it before
// the class is cleaned up.
int gStaticBatchFallbackTransformID = 0;
Transform* GetStaticBatchFallbackTransform()
{
    if (Object* existing = gStaticBatchFallbackTransformID != 0 ? Object::IDToPointer(gStaticBatchFallbackTransformID) : nullptr)
        return static_cast<Transform*>(existing);
    Transform* transform = static_cast<Transform*>(Object::Produce(Transform::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    transform->Reset();
    transform->SetHideFlags(61);
    gStaticBatchFallbackTransformID = transform->GetInstanceID();
    return transform;
}
}

// A scene handle of -1 means not registered. The renderer starts enabled and visible, yet enters
// no scene until an update walk reaches it.
Renderer::Renderer(MemLabelId label, ObjectCreationMode mode, RendererType type)
    : Tolva::Component(label, mode)
    , BaseRenderer(type)
    , m_SceneHandle(-1)
    , m_Materials(label)
    , m_SubsetIndices(label)
    , m_RenderersListNode(this)
    , m_Enabled(true)
    , m_Visible(true)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
    , m_SortingLayer(0)
{
    m_LightProbeMode = kLightProbeModeBlend;
    m_ReflectionProbeUsage = kReflectionProbeUsageBlendProbes;
}

Renderer::~Renderer()
{
    // A renderer destroyed without being deactivated leaves no entry pointing at it.
    if (IsInScene())
        GetIRendererScene()->RemoveRenderer(m_SceneHandle);
    UnlinkFromUpdateLists();
}

void Renderer::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kLayerChanged, OnLayerChanged, kNoParameter);
    RegisterRendererAnimationBindings();
}

void Renderer::CleanupClass()
{
    UnregisterRendererAnimationBindings();
    if (Object* transform = gStaticBatchFallbackTransformID != 0 ? Object::IDToPointer(gStaticBatchFallbackTransformID) : nullptr)
        DestroySingleObject(transform);
    // With the ID back at 0, the next request builds a new transform.
    gStaticBatchFallbackTransformID = 0;
}

void Renderer::OnTransformChanged(void* receiver, int, MessageData&)
{
    // Renderer has more than one base class, so the void pointer goes back to Component first; the
    // second cast then applies whatever offset lies between the two.
    Renderer& self = *static_cast<Renderer*>(static_cast<Tolva::Component*>(receiver));
    self.SetTransformDirty();
    self.SetBoundsDirty();
    if (self.IsInScene())
        GetIRendererScene()->SetRendererAABBDirty(self.m_SceneHandle);
}

void Renderer::OnLayerChanged(void* receiver, int, MessageData&)
{
    Renderer& self = *static_cast<Renderer*>(static_cast<Tolva::Component*>(receiver));
    // Outside the scene nothing is lost, since UpdateSceneHandle passes the layer on when the
    // renderer joins.
    if (self.IsInScene())
        GetIRendererScene()->SetRendererLayer(self.m_SceneHandle, self.GetLayer());
}

// For changes that affect the box but not the placement. Callers that change the placement as well
// call SetTransformDirty themselves.
void Renderer::BoundsChanged()
{
    SetBoundsDirty();
    if (IsInScene())
        GetIRendererScene()->SetRendererAABBDirty(m_SceneHandle);
}

// ---- Scene and visibility ------------------------------------------------------------------

bool Renderer::ShouldBeInScene() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    return m_Enabled && m_Visible && gameObject != nullptr && gameObject->IsActive();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passing the unchanged visibility makes SetVisible weigh the new enabled state, so both
    // setters share one path.
    SetVisible(m_Visible);
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool shouldBeInScene = ShouldBeInScene();
    // A renderer that was queued and then disabled before the walk leaves here and stays queued;
    // UpdateRenderer tests again and keeps it out.
    if (shouldBeInScene == IsInScene())
        return;
    if (!shouldBeInScene)
    {
        RemoveFromScene();
        // Comes after the removal, so that an entry queued by a handler during the removal is
        // dropped too.
        UnlinkFromUpdateLists();
        InvokeEvent(kEventBecameInvisible);
        return;
    }
    // The test covers whichever list holds the node, so a renderer waiting in the deferred list or
    // in a running walk is not linked a second time.
    if (!m_RenderersListNode.IsInList())
        PendingRenderers().push_front(m_RenderersListNode);
}

// Goes by the state at the time of the walk, not at the time of queueing. Adding comes first
// because the scene values are set through the handle; for a renderer already in the scene only
// the second step has an effect.
void Renderer::UpdateRenderer()
{
    if (ShouldBeInScene())
    {
        AddToScene();
        UpdateSceneHandle();
    }
    else
        RemoveFromScene();
}

void Renderer::AddToScene()
{
    IRendererScene* scene = GetIRendererScene();
    // The test for -1 keeps a repeated call from registering the renderer twice.
    if (m_SceneHandle == -1 && scene != nullptr)
        m_SceneHandle = scene->AddRenderer(*this);
}

void Renderer::RemoveFromScene()
{
    if (!IsInScene())
        return;
    // Read before the removal, while the handle still names the scene entry. The notice goes out
    // after the handle is cleared, so handlers see a renderer that has already left.
    const bool wasVisible = IsVisibleInScene();
    GetIRendererScene()->RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    if (wasVisible)
        RendererBecameInvisible();
}

void Renderer::UpdateSceneHandle()
{
    if (!IsInScene())
        return;
    IRendererScene& scene = *GetIRendererScene();
    AABB bounds;
    GetWorldAABB(bounds);
    scene.SetRendererBounds(m_SceneHandle, bounds);
    // UpdateRenderer comes here only after ShouldBeInScene has found a game object, so the
    // reference can be taken. Later changes of the mask arrive through SupportedMessagesDidChange.
    scene.SetRendererNeedsCullCallback(m_SceneHandle, (GetGameObject().GetSupportedMessages() & kSupportsWillRenderObjectBit) != 0);
    scene.SetRendererLayer(m_SceneHandle, GetLayer());
    scene.SetRendererLOD(m_SceneHandle, 0, 0);
}

// Unlike SetVisible, this queues a renderer that is already in the scene. That is how a reloaded
// renderer gets its bounds, layer and cull callback flag sent again.
void Renderer::UpdateManagerState(bool needsUpdate)
{
    if (!needsUpdate)
    {
        UnlinkFromUpdateLists();
        return;
    }
    if (!m_RenderersListNode.IsInList())
        PendingRenderers().push_front(m_RenderersListNode);
}

// Updates each renderer queued before the walk. If A and B are pending and A's update queues C,
// the walk handles A and B, and C goes to the deferred list until a call with takeDeferred set. A
// renderer that queues itself on each update therefore cannot keep the walk going for ever.
void Renderer::UpdateAllRenderersInternal(bool takeDeferred)
{
    List<ListNode<Renderer>>& pending = PendingRenderers();
    List<ListNode<Renderer>>& deferred = DeferredRenderers();
    if (takeDeferred)
        AppendAll(deferred, pending);

    // Renderers queued while the walk runs land in front of the walk's remaining elements (the
    // pending list is prepended to), so the walk takes a snapshot: it moves the current list aside first.
    List<ListNode<Renderer>> walking;
    AppendAll(pending, walking);
    while (!walking.empty())
    {
        ListNode<Renderer>& node = walking.front();
        // Unlinked before its update, so the update can queue the same renderer again. Taking the
        // front afresh each round also copes with an update that unlinks other renderers.
        node.RemoveFromList();
        node.GetData()->UpdateRenderer();
    }
    AppendAll(pending, deferred);
}

// Includes the deferred renderers, so the count can be above 0 right after a walk.
size_t Renderer::GetPendingUpdateCount()
{
    return PendingRenderers().size() + DeferredRenderers().size();
}

void Renderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    InvokeEvent(kEventBecameVisible);
    SendMessage(kBecameVisible);
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    // The message goes out before the event here, the reverse of RendererBecameVisible.
    SendMessage(kBecameInvisible);
    InvokeEvent(kEventBecameInvisible);
}

int Renderer::GetLayer() const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

uint32_t Renderer::CalculateSupportedMessages()
{
    return kSupportsTransformChanged;
}

void Renderer::SupportedMessagesDidChange(int mask)
{
    if (IsInScene())
        GetIRendererScene()->SetRendererNeedsCullCallback(m_SceneHandle, (mask & kSupportsWillRenderObjectBit) != 0);
}

// ---- Materials and sub-sets -----------------------------------------------------------------

PPtr<Tolva::Material> Renderer::GetMaterial(int slot) const
{
    // A slot out of range gives an empty reference without an error, unlike SetMaterial.
    // GetAndAssignInstantiatedMaterial uses this for slots past the end.
    if (slot < 0 || static_cast<size_t>(slot) >= m_Materials.size())
        return PPtr<Tolva::Material>();
    return m_Materials[static_cast<size_t>(slot)];
}

int Renderer::GetSubsetIndex(int slot) const
{
    // Without a list, slot n means sub-mesh n. With the list {4, 5}, slot 1 gives 5, and slot 2,
    // past its end, gives 2.
    if (m_SubsetIndices.empty() || slot < 0 || static_cast<size_t>(slot) >= m_SubsetIndices.size())
        return slot;
    return static_cast<int>(m_SubsetIndices[static_cast<size_t>(slot)]);
}

void Renderer::SetMaterial(PPtr<Tolva::Material> material, int slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_Materials.size())
    {
        ErrorStringObject(Format("Material index %d is out of bounds (the renderer has %d materials)", slot, GetMaterialCount()).c_str(),
                          GetInstanceID());
        return;
    }
    m_Materials[static_cast<size_t>(slot)] = material;
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0)
        count = 0;
    if (static_cast<size_t>(count) == m_Materials.size())
        return;
    m_Materials.resize_initialized(static_cast<size_t>(count));
    // Has to follow the resize, because it fits the indices to the current number of materials.
    HealSubsetIndices();
    BoundsChanged();
}

Tolva::Material* Renderer::GetAndAssignInstantiatedMaterial(int slot, bool allowInEditMode)
{
    Tolva::Material* material = GetMaterial(slot);
    Tolva::Material* instance = Tolva::Material::GetInstantiatedMaterial(material, *this, allowInEditMode);
    // The call may hand back the material it was given, and then nothing is stored.
    if (instance != material && slot >= 0)
    {
        // SetMaterial refuses a slot past the end, so the array grows first: slot 2 on a renderer
        // with one material makes three slots.
        if (slot >= GetMaterialCount())
            SetMaterialCount(slot + 1);
        SetMaterial(PPtr<Tolva::Material>(instance), slot);
    }
    return instance;
}

void Renderer::SetMaterialArray(const dynamic_array<PPtr<Tolva::Material>>& materials, const dynamic_array<uint32_t>& subsetIndices)
{
    m_Materials.assign(materials.begin(), materials.end());
    m_SubsetIndices.assign(subsetIndices.begin(), subsetIndices.end());
    // The two arrays may differ in length. Three materials with the indices {7} end up with {7, 1,
    // 2}, surplus indices are cut off, and an empty index array stays empty.
    HealSubsetIndices();
}

void Renderer::SetSubsetIndex(int slot, int subMeshIndex)
{
    if (m_SubsetIndices.empty())
    {
        // joining a static batch: the batch's root places the renderer from now on
        SetTransformDirty();
        // The new entries hold no values yet, so the loop gives each slot its own number. Setting
        // slot 1 to 9 on three materials thus gives {0, 9, 2}.
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = static_cast<uint32_t>(i);
    }
    if (slot >= 0 && static_cast<size_t>(slot) < m_SubsetIndices.size())
        m_SubsetIndices[static_cast<size_t>(slot)] = static_cast<uint32_t>(subMeshIndex);
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    // The swap hands the old storage to the temporary, which frees it at the end of the statement.
    // The array is left empty, which means no remapping.
    dynamic_array<uint32_t>(GetMemoryLabel()).swap(m_SubsetIndices);
    // The batch root no longer places the renderer, so the cached world matrix is stale.
    SetTransformDirty();
    BoundsChanged();
}

void Renderer::HealSubsetIndices()
{
    // An empty list is a state of its own and not a wrong length, so it is left alone.
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t oldSize = m_SubsetIndices.size();
    m_SubsetIndices.resize_uninitialized(m_Materials.size());
    for (size_t i = oldSize; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = static_cast<uint32_t>(i);
    BoundsChanged();
}

// ---- Sorting --------------------------------------------------------------------------------

void Renderer::UpdateLayeringData()
{
    // Adding 0x8000 shifts the signed 16-bit range to 0 .. 0xFFFF, so that unsigned comparison
    // keeps the signed order. The layer fills the upper half and outweighs the order: layer 1 with
    // order -1 packs to 0x80017FFF, above layer 0 with order 0 at 0x80008000.
    const uint32_t layer = static_cast<uint32_t>(static_cast<int32_t>(m_SortingLayer) + 0x8000) & 0xFFFFu;
    const uint32_t order = static_cast<uint32_t>(static_cast<int32_t>(m_SortingOrder) + 0x8000) & 0xFFFFu;
    SetGlobalLayeringData((layer << 16) | order);
}

void Renderer::SetupSortingOverride()
{
    UpdateLayeringData();
}

void Renderer::SetSortingLayerID(int id)
{
    if (id == m_SortingLayerID)
        return;
    const TagManager* tags = GetTagManager();
    // An unknown ID leaves the old layer in place.
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(static_cast<uint32_t>(id)))
    {
        ErrorString("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).");
        return;
    }
    m_SortingLayerID = id;
    // The sort value is derived from the ID, and AwakeFromLoad derives it again.
    // UpdateLayeringData packs this value, not the ID, so it runs last.
    m_SortingLayer = static_cast<int16_t>(tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(id)));
    UpdateLayeringData();
}

void Renderer::SetSortingLayerName(const TolvaStr& name)
{
    const TagManager* tags = GetTagManager();
    // Without a tag manager the ID is 0, which SetSortingLayerID passes over when it is already
    // set and otherwise refuses with an error.
    SetSortingLayerID(tags != nullptr ? static_cast<int>(tags->GetSortingLayerUniqueIDFromName(name)) : 0);
}

TolvaStr Renderer::GetSortingLayerName() const
{
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->GetSortingLayerNameFromUniqueID(static_cast<uint32_t>(m_SortingLayerID)) : TolvaStr("Default");
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateLayeringData();
}

// ---- Lightmaps, probes, property block --------------------------------------------------------

void Renderer::SetLightmapST(const Vector4f& st, LightmapType type)
{
    const Vector4f& current = m_LightmapST[type];
    if (st.x == current.x && st.y == current.y && st.z == current.z && st.w == current.w)
        return;
    // Only a warning: the new value is still stored below. The equality test above keeps repeated
    // identical calls from logging.
    if (IsPartOfStaticBatch())
        DebugStringToFile(Format("The renderer %s is a part of a static batch. Setting the lightmap scale and offset will not affect the "
                                 "rendering. The scale and offset is already burnt into the lightmapping UVs in the static batch.",
                                 GetName()).c_str(),
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    m_LightmapST[type] = st;
}

Vector3f Renderer::GetLightProbeInterpolationPosition()
{
    // An anchor settles the position, and the bounds are then not computed.
    if (const Transform* anchor = static_cast<const Transform*>(m_ProbeAnchor))
        return anchor->GetPosition();
    AABB bounds;
    GetWorldAABB(bounds);
    const float values[6] = {bounds.m_Center.x, bounds.m_Center.y, bounds.m_Center.z,
                             bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z};
    // One infinite or NaN component, in the centre or the extent, turns the whole answer into
    // zero, so callers get finite numbers from the bounds.
    for (float value : values)
        if (!std::isfinite(value))
            return Vector3f::zero;
    return bounds.m_Center;
}

// Gives the caller a sheet it can change: made on first use, and copied when another holder has a
// reference, so that holder keeps the old values. The copy is taken before the release, since the
// old sheet must still exist while it is read.
SharedPropertySheet& Renderer::GetCustomPropertiesRememberToUpdateHash()
{
    if (m_CustomProperties == nullptr)
        m_CustomProperties = new SharedPropertySheet(kMemShader);
    else if (m_CustomProperties->GetRefCount() != 1)
    {
        SharedPropertySheet* copy = new SharedPropertySheet(kMemShader, m_CustomProperties->GetSheet());
        m_CustomProperties->Release();
        m_CustomProperties = copy;
    }
    return *m_CustomProperties;
}

void Renderer::ClearCustomProperties()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    // Other holders keep the old sheet; the next request for a writable one builds a new sheet.
    m_CustomProperties = nullptr;
}

// ---- Transforms -----------------------------------------------------------------------------

void Renderer::SetStaticBatchRoot(PPtr<Transform> root)
{
    // Stored even outside a batch, where GetTransform does not use it. SetSubsetIndex marks the
    // transform dirty on joining, so a root set earlier takes effect then.
    m_StaticBatchRoot = root;
    if (!IsPartOfStaticBatch())
        return;
    SetTransformDirty();
    BoundsChanged();
}

Transform* Renderer::GetTransform()
{
    if (IsPartOfStaticBatch())
    {
        Transform* root = static_cast<Transform*>(m_StaticBatchRoot);
        // A batch member whose root is gone still gets a transform. Null is possible only outside
        // a batch.
        return root != nullptr ? root : GetStaticBatchFallbackTransform();
    }
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

void Renderer::UpdateTransformInfo()
{
    // The order matters: the matrix and the local box are brought up to date before the world box
    // is built from them. That last step runs on each call, whether or not a flag is set.
    if (m_TransformDirty)
    {
        const Transform* transform = GetTransform();
        m_TransformInfo.worldMatrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        m_TransformInfo.transformType = ComputeTransformType(m_TransformInfo.worldMatrix, 0.00001f);
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

// ---- Life cycle -----------------------------------------------------------------------------

void Renderer::SmartReset()
{
    Super::SmartReset();
    SetMaterialCount(1);
}

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // With bit 1 set this step is skipped, but UpdateManagerState below still queues an active
    // renderer.
    if ((mode & 1) == 0)
        SetVisible(m_Visible);
    // Mode bits 1, 4 and 8 each lead to a fresh lookup, which gives 0 without a tag manager.
    // Otherwise the value already held is kept and packed below.
    if ((mode & (1 | 4 | 8)) != 0)
    {
        const TagManager* tags = GetTagManager();
        m_SortingLayer = static_cast<int16_t>(tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(m_SortingLayerID)) : 0);
    }
    UpdateManagerState(IsActive());
    UpdateLayeringData();
}

void Renderer::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    RemoveFromScene();
    // Last, so that an entry queued by handlers during the removal does not outlive the
    // deactivation.
    UnlinkFromUpdateLists();
}

void Renderer::MainThreadCleanup()
{
    // Unlinked before the base class cleans up, so that no later walk reaches this renderer.
    UnlinkFromUpdateLists();
    Super::MainThreadCleanup();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Afterwards the index list is either empty or as long as the material list.
    HealSubsetIndices();
}

void Renderer::MarkDependencies(GarbageCollectorThreadState& state) const
{
    // Marks by instance ID, without turning the references into pointers first.
    for (const PPtr<Tolva::Material>& material : m_Materials)
        MarkInstanceIDAsRoot(material.GetInstanceID(), state);
    MarkInstanceIDAsRoot(m_ProbeAnchor.GetInstanceID(), state);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Renderer)
