/*
 * Keeps a game object's mesh renderer and legacy particle emitter on the filter's mesh. Setting
 * the mesh passes it on at once, while loading the filter or adding a component goes through a
 * comparison that touches only a receiver holding another mesh. The emitter is reached through
 * function pointers in one file-wide record, which SetMeshFilterEmitterAccess must fill before
 * emitters are served.
 */
#include "Runtime/Graphics/Meshes/MeshFilter.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddMeshFilterRegistration(void*)
{
    AddCoreClassRegistration(&MeshFilter::RegisterClassCallbacks);
}

InitCleanupRegistration gMeshFilterRegistration(AddMeshFilterRegistration, nullptr);

MeshRenderer* RendererOf(MeshFilter& filter)
{
    Tolva::GameObject* gameObject = filter.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    // The query matches the exact class, so the cast holds and a missing renderer comes back as
    // null.
    return static_cast<MeshRenderer*>(gameObject->QueryComponentExactTypeImplementation(MeshRenderer::GetClassIDStatic()));
}

struct EmitterAccess
{
    int classID = 0;
    MeshFilterEmitterMeshGetter getter = nullptr;
    MeshFilterEmitterMeshSetter setter = nullptr;
};
EmitterAccess gEmitterAccess;

Tolva::Component* EmitterOf(MeshFilter& filter)
{
    Tolva::GameObject* gameObject = filter.GetGameObjectPtr();
    // The getter doubles as the switch: while it is null, no emitter is looked up.
    if (gameObject == nullptr || gEmitterAccess.getter == nullptr)
        return nullptr;
    return gameObject->QueryComponentImplementation(gEmitterAccess.classID);
}

void OnDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}
}

void SetMeshFilterEmitterAccess(int emitterClassID, MeshFilterEmitterMeshGetter getter, MeshFilterEmitterMeshSetter setter)
{
    gEmitterAccess.classID = emitterClassID;
    // The getter is kept only when both functions are given, so code that got an emitter may call
    // the setter without checking it.
    gEmitterAccess.getter = getter != nullptr && setter != nullptr ? getter : nullptr;
    gEmitterAccess.setter = setter;
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Stored first, because both receivers below are given the member.
    m_Mesh = mesh;
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetSharedMesh(m_Mesh);
    if (Tolva::Component* emitter = EmitterOf(*this))
        gEmitterAccess.setter(*emitter, m_Mesh);
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(PPtr<Mesh>(mesh));
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* copy = Mesh::GetInstantiatedMesh(static_cast<Mesh*>(m_Mesh), *this);
    // A difference means a new copy was made. On later calls the filter already holds its own
    // copy, so nothing is passed on again.
    if (PPtr<Mesh>(copy) != m_Mesh)
        SetSharedMesh(PPtr<Mesh>(copy));
    return copy;
}

void MeshFilter::AssignMeshToRenderer()
{
    MeshRenderer* renderer = RendererOf(*this);
    if (renderer != nullptr && renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
    Tolva::Component* emitter = EmitterOf(*this);
    if (emitter != nullptr && gEmitterAccess.getter(*emitter) != m_Mesh)
        gEmitterAccess.setter(*emitter, m_Mesh);
}

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::MarkMeshFilterDependencies(Object& object, GarbageCollectorThreadState& state)
{
    MarkInstanceIDAsRoot(static_cast<MeshFilter&>(object).m_Mesh.GetInstanceID(), state);
}

void MeshFilter::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_LodMesh", "m_Mesh");
    // Covers a renderer or emitter added after the filter got its mesh, which SetSharedMesh could
    // not reach.
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, OnDidAddComponent, 0);
    RegisterCollectorMarkFunction(GetClassIDStatic(), MarkMeshFilterDependencies);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)
