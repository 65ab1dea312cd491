#include "Runtime/Graphics/Renderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddRendererRegistration(void*)
{
    AddCoreClassRegistration(&Renderer::RegisterClassCallbacks);
}

InitCleanupRegistration gRendererRegistration(AddRendererRegistration, nullptr);
}

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_Enabled(true)
    , m_CastShadows(1)
    , m_ReceiveShadows(true)
    , m_LightmapIndex(0xFFFF)
    , m_LightmapIndexDynamic(0xFFFF)
    , m_LightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f)
    , m_LightmapTilingOffsetDynamic(1.0f, 1.0f, 0.0f, 0.0f)
    , m_Materials(kMemBaseObject)
    , m_SubsetIndices(kMemBaseObject)
    , m_LightProbeUsage(1)
    , m_ReflectionProbeUsage(1)
    , m_SortingLayerID(0)
    , m_SortingOrder(0)
{
}

void Renderer::SmartReset()
{
    Super::SmartReset();
    SetMaterialCount(1);
}

void Renderer::UpdateTransformInfo()
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    m_TransformInfo.worldMatrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    m_TransformInfo.localAABB = AABB::zero;
    m_TransformInfo.worldAABB = AABB::zero;
}

void Renderer::MarkDependencies(GarbageCollectorThreadState& state) const
{
    for (const PPtr<Tolva::Material>& material : m_Materials)
        MarkInstanceIDAsRoot(material.GetInstanceID(), state);
    MarkInstanceIDAsRoot(m_ProbeAnchor.GetInstanceID(), state);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Renderer)
