#pragma once

// The component that names the mesh drawn for its game object. It owns no geometry: it holds a
// reference to a mesh and passes it to the game object's mesh renderer and legacy mesh particle
// emitter whenever it changes, when the filter is loaded and when a component is added to the game
// object.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Meshes/Mesh.h"

// How the filter reaches the legacy mesh particle emitter, whose particles module registers above
// this one: the emitter's class and the reading and writing of its mesh. A null getter leaves
// emitters alone.
typedef PPtr<Mesh> (*MeshFilterEmitterMeshGetter)(Tolva::Component& emitter);
typedef void (*MeshFilterEmitterMeshSetter)(Tolva::Component& emitter, PPtr<Mesh> mesh);
void SetMeshFilterEmitterAccess(int emitterClassID, MeshFilterEmitterMeshGetter getter, MeshFilterEmitterMeshSetter setter);

class MeshFilter : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(MeshFilter, Tolva::Component, 33, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    MeshFilter(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

    PPtr<Mesh> GetSharedMesh() const            { return m_Mesh; }
    // Stores the mesh and gives it to the game object's mesh renderer (exactly that class) and
    // its first legacy mesh particle emitter (that class or one derived from it).
    void SetSharedMesh(PPtr<Mesh> mesh);
    // Stores the mesh (none for null) and gives it to the renderer and the emitter.
    void SetInstantiatedMesh(Mesh* mesh);
    // The filter's own copy of its mesh, made on first use; taking a new copy gives it to the
    // renderer and the emitter.
    Mesh* GetInstantiatedMesh();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Gives the mesh to the renderer and to the emitter, each only when it holds another.
    void AssignMeshToRenderer();

    // The unused-asset collector's fast path: the mesh.
    static void MarkMeshFilterDependencies(Object& object, GarbageCollectorThreadState& state);
    // The old field name, the component-added handler and the collector's fast path.
    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh", TransferMetaFlags(0x800));
    }

protected:
    ~MeshFilter() override {}

private:
    PPtr<Mesh> m_Mesh;
};
