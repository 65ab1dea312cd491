/*
 * Keeps the renderer's two mesh references and connects the class to registration, garbage
 * collection and bounds. A static registration object adds the class callbacks, and
 * InitializeClass then installs the mark function for the collector.
 */
#include "Runtime/Graphics/MeshRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddMeshRendererRegistration(void*)
{
    AddCoreClassRegistration(&MeshRenderer::RegisterClassCallbacks);
}

InitCleanupRegistration gMeshRendererRegistration(AddMeshRendererRegistration, nullptr);
}

void MeshRenderer::MarkMeshRendererDependencies(Object& object, GarbageCollectorThreadState& state)
{
    const MeshRenderer& renderer = static_cast<const MeshRenderer&>(object);
    renderer.MarkDependencies(state);
    // The additional streams belong to this class, so the inherited marking above is followed by
    // their instance ID; otherwise the collector could treat that mesh as unused.
    MarkInstanceIDAsRoot(renderer.m_AdditionalVertexStreams.GetInstanceID(), state);
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    // The local box is derived from the mesh, so it must be recomputed after the change.
    BoundsChanged();
}

void MeshRenderer::UpdateLocalAABB()
{
    const Mesh* mesh = static_cast<const Mesh*>(m_Mesh);
    m_TransformInfo.localAABB = mesh != nullptr ? mesh->GetLocalAABB() : AABB::zero;
}

void MeshRenderer::InitializeClass()
{
    RegisterCollectorMarkFunction(GetClassIDStatic(), MarkMeshRendererDependencies);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)
