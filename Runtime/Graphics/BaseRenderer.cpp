/*
 * Builds the render queue's nodes from renderers and manages what those nodes hold.
 * FlattenToRenderQueue copies a renderer's state into a new node and puts its materials and subset
 * indices into the queue's shared byte array, which the node refers to by offset. Each node with a
 * property block also owns a counted reference to it, which Clear gives back. Nodes and their data
 * therefore live and end together.
 */
#include "Runtime/Graphics/BaseRenderer.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

// Both dirty flags start set, so the first GetTransformInfo computes the real values; the
// constructor cannot, as UpdateTransformInfo is pure virtual here. The layering value 0x80008000
// is sorting layer 0 and order 0, each stored with 0x8000 added.
BaseRenderer::BaseRenderer(RendererType type)
    : m_LightmapIndices{{kNoLightmap, kNoLightmap}}
    , m_RendererType(static_cast<uint8_t>(type))
    , m_CastShadows(kShadowCastingOn)
    , m_ReceiveShadows(true)
    , m_IsVisibleInScene(false)
    , m_ReflectionProbeUsage(kReflectionProbeUsageOff)
    , m_TransformDirty(true)
    , m_BoundsDirty(true)
    , m_TransformInfo{Matrix4x4f::identity, AABB::zero, AABB::zero, kNoScaleTransform}
    , m_WorldToObject(Matrix4x4f::identity)
    , m_CustomProperties(nullptr)
    , m_GlobalLayeringData(0x80008000u)
    , m_LightProbeMode(kLightProbeModeOff)
    , m_LastLightProbeTetIndex(-1)
{
    // Scale 1 and offset 0 leave lightmap coordinates unchanged.
    for (Vector4f& st : m_LightmapST)
        st = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}

BaseRenderer::~BaseRenderer()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
}

uint32_t BaseRenderer::GetCustomPropertiesHash() const
{
    return m_CustomProperties != nullptr ? m_CustomProperties->GetHash() : 0;
}

void BaseRenderer::SetLightmapIndexIntNoDirty(int index, LightmapType type)
{
    if (index == -1)
    {
        m_LightmapIndices.index[type] = kNoLightmap;
        return;
    }
    // The cast turns other negative values into huge ones, -2 into 0xFFFFFFFE, so one comparison
    // catches both ends. 65535 passes but equals kNoLightmap, so it reads back as -1.
    if (static_cast<uint32_t>(index) > 0xFFFFu)
    {
        ErrorString(Format("Lightmap index must be less than %d", 65535).c_str());
        m_LightmapIndices.index[type] = kNoLightmap;
        return;
    }
    m_LightmapIndices.index[type] = static_cast<uint16_t>(index);
}

uint32_t BaseRenderer::AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag)
{
    return FlattenToRenderQueue(queue, *this, listIndex, listItemIndex, overrideTag);
}

namespace
{
// The slot's material, the default material when the slot is empty or does not load.
Tolva::Material* ResolveMaterial(PPtr<Tolva::Material> slot, bool& isDefault)
{
    Tolva::Material* material = static_cast<Tolva::Material*>(slot);
    isDefault = material == nullptr;
    return isDefault ? Tolva::Material::GetDefaultDiffuseMaterial() : material;
}
}

uint32_t BaseRenderer::FlattenToRenderQueue(RenderNodeQueue& queue, BaseRenderer& renderer, int listIndex, int listItemIndex,
                                            int overrideTag)
{
    const uint32_t nodeIndex = static_cast<uint32_t>(queue.m_Nodes.size());
    // The reference stays good to the end of the function because only m_NodeData grows after
    // this, not m_Nodes.
    RenderNode& node = queue.m_Nodes.push_back(RenderNode());
    // Must come before GetWorldToObjectMatrix below, which returns the cached inverse without
    // refreshing it.
    const TransformInfo& info = renderer.GetTransformInfo();

    const int materialCount = renderer.GetMaterialCount();
    node.materialCount = materialCount;
    node.rendererType = renderer.m_RendererType;
    node.renderer = &renderer;
    node.listIndex = listIndex;
    node.listItemIndex = listItemIndex;
    node.meshIDSmall = 0;
    node.staticBatchIndex = 0;
    node.customPropertiesHash = renderer.GetCustomPropertiesHash();
    node.worldMatrix = info.worldMatrix;
    node.worldToObject = renderer.GetWorldToObjectMatrix();
    node.transformType = info.transformType;
    node.worldAABB = info.worldAABB;
    node.reflectionProbeUsage = renderer.m_ReflectionProbeUsage;

    // A probe anchor moves the bounds' centre to the anchor, the extent stays.
    node.anchorReflectionProbeIndex = -1;
    node.anchorReflectionProbeImportance = -1;
    if (const Transform* anchor = static_cast<const Transform*>(renderer.m_ProbeAnchor))
        node.worldAABB.m_Center = anchor->GetPosition();

    node.lightmapST[kStaticLightmap] = renderer.m_LightmapST[kStaticLightmap];
    node.lightmapST[kDynamicLightmap] = renderer.m_LightmapST[kDynamicLightmap];
    node.lightmapIndices = renderer.m_LightmapIndices;
    node.flags = (renderer.AllowsBatching() ? uint32_t(kRenderNodeAllowsBatching) : 0u) |
                 (renderer.m_CastShadows == kShadowCastingTwoSided ? uint32_t(kRenderNodeTwoSidedShadows) : 0u) |
                 (renderer.m_ReceiveShadows ? uint32_t(kRenderNodeReceiveShadows) : 0u);

    const uint32_t count = materialCount > 0 ? static_cast<uint32_t>(materialCount) : 0u;
    // Reserving may move the byte array, so the node keeps offsets and the addresses are worked
    // out only after both reservations. A pointer taken between the two could dangle.
    node.materialsOffset = queue.ReserveNodeData(count * sizeof(RenderNodeMaterial));
    node.subsetIndicesOffset = queue.ReserveNodeData(count * sizeof(int32_t));
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        bool isDefault = false;
        RenderNodeMaterial entry;
        entry.material = ResolveMaterial(renderer.GetMaterial(static_cast<int>(slot)), isDefault);
        // The default material stands in for a missing one and is not asked for its tag; -1 is
        // stored instead.
        entry.overrideTagValue = isDefault ? -1 : entry.material->GetOverrideTag(overrideTag);
        const int32_t subset = renderer.GetSubsetIndex(static_cast<int>(slot));
        std::memcpy(queue.m_NodeData.data() + node.materialsOffset + slot * sizeof(RenderNodeMaterial), &entry, sizeof(entry));
        std::memcpy(queue.m_NodeData.data() + node.subsetIndicesOffset + slot * sizeof(int32_t), &subset, sizeof(subset));
    }

    node.customDataOffset = -1;
    node.renderCallback = nullptr;
    node.renderMultipleCallback = nullptr;
    node.cleanupCallback = nullptr;
    node.isRenderable = 0;
    node.customProperties = renderer.m_CustomProperties;
    // The node's own reference, which keeps the block alive if the renderer goes away before the
    // queue is cleared.
    if (node.customProperties != nullptr)
        node.customProperties->AddRef();
    return nodeIndex;
}

RenderNodeQueue::RenderNodeQueue() : m_Nodes(kMemRenderer), m_NodeData(kMemRenderer) {}

RenderNodeQueue::~RenderNodeQueue()
{
    Cleanup();
}

uint32_t RenderNodeQueue::ReserveNodeData(uint32_t byteCount)
{
    // Entries hold pointers: every range starts 8-byte aligned.
    const size_t offset = (m_NodeData.size() + 7u) & ~size_t(7);
    // With 20 bytes in use and 12 asked for, the range starts at 24 and the array ends at 36.
    const size_t needed = offset + byteCount;
    // Growth at least doubles the capacity, so adding many small ranges does not reallocate each
    // time: from 64, a need of 72 reserves 128 and a need of 200 reserves 200.
    if (needed > m_NodeData.capacity())
        m_NodeData.reserve(needed > m_NodeData.capacity() * 2 ? needed : m_NodeData.capacity() * 2);
    // The new bytes are not initialised, and the caller must fill its range before anything reads
    // it.
    m_NodeData.resize_uninitialized(needed);
    return static_cast<uint32_t>(offset);
}

void RenderNodeQueue::Clear()
{
    for (uint32_t i = 0; i < m_Nodes.size(); ++i)
    {
        RenderNode& node = m_Nodes[i];
        // Runs before the node's property block is released and while the queue's node data is
        // still in place, so the callback can use both.
        if (node.cleanupCallback != nullptr)
            node.cleanupCallback(*this, i);
        if (node.customProperties != nullptr)
            node.customProperties->Release();
        node.customProperties = nullptr;
    }
    m_Nodes.resize_uninitialized(0);
    m_NodeData.resize_uninitialized(0);
    m_LastMeshDraw.Forget();
}

void RenderNodeQueue::Cleanup()
{
    Clear();
    // Clear has to run first, as the swap alone would drop the nodes without calling their
    // callbacks or releasing their property blocks. The temporary takes over the old storage and
    // frees it at the end of the statement.
    dynamic_array<RenderNode>(kMemRenderer).swap(m_Nodes);
    dynamic_array<uint8_t>(kMemRenderer).swap(m_NodeData);
}
