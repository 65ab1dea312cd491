/*
 * Builds a primitive in one pass: the type indexes a table row, and that row's strings and
 * finishing step drive the creation. The game object is made with its components first, then the
 * filter gets its mesh, then the collider is finished, and last the renderer gets the default
 * material. Physics is reached through class names, class numbers and the module interface, so no
 * collider type is needed here.
 */
#include "Runtime/Misc/CreatePrimitive.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Shaders/Material.h"

using Tolva::Component;
using Tolva::GameObject;

namespace
{
enum { kColliderClassID = 56, kCapsuleColliderClassID = 136 };

enum Finishing
{
    kNoFinishing,
    kCapsuleHeight,     // the capsule collider is two units high
    kResetCollider,     // the collider fits itself to the mesh
};

// One row of the table: the default object name, the two lookup names and the step that completes
// the collider.
struct PrimitiveKind
{
    const char* name;
    const char* collider;
    const char* mesh;
    Finishing finishing;
};

// Indexed by PrimitiveType, so the rows must keep that enum's order: type 2 gives the cylinder
// row, with a capsule collider and New-Cylinder.fbx.
const PrimitiveKind kPrimitiveKinds[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx", kNoFinishing},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx", kCapsuleHeight},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx", kCapsuleHeight},
    {"Cube", "BoxCollider", "Cube.fbx", kResetCollider},
    {"Plane", "MeshCollider", "New-Plane.fbx", kResetCollider},
    {"Quad", "MeshCollider", "Quad.fbx", kResetCollider},
};
const int kPrimitiveKindCount = static_cast<int>(sizeof(kPrimitiveKinds) / sizeof(kPrimitiveKinds[0]));

void Finish(GameObject& gameObject, Finishing finishing)
{
    if (finishing == kCapsuleHeight)
    {
        // Null when the game object was made without a collider; the height is then left alone, as
        // it is without the physics interface.
        Component* capsule = gameObject.QueryComponentExactTypeImplementation(kCapsuleColliderClassID);
        IPhysics* physics = GetIPhysics();
        if (capsule != nullptr && physics != nullptr)
            physics->CapsuleColliderSetHeight(*capsule, 2.0f);
    }
    else if (finishing == kResetCollider)
    {
        // The collider's own reset fits it to the mesh now set.
        if (Component* collider = gameObject.QueryComponentImplementation(kColliderClassID))
            SmartResetObject(*collider);
    }
}
}

GameObject* CreatePrimitiveWithName(const char* name, int type)
{
    if (type < 0 || type >= kPrimitiveKindCount)
        return nullptr;
    const PrimitiveKind& kind = kPrimitiveKinds[type];
    // Without the physics module its collider classes are not registered.
    const char* collider = Object::StringToClassID(kind.collider) != -1 ? kind.collider : nullptr;
    // A null ends the list of component names, so a missing collider needs its own call: passed in
    // the middle, it would cut off MeshRenderer.
    GameObject& gameObject = collider != nullptr
                                 ? CreateGameObject(name, "MeshFilter", collider, "MeshRenderer", static_cast<const char*>(nullptr))
                                 : CreateGameObject(name, "MeshFilter", "MeshRenderer", static_cast<const char*>(nullptr));

    if (MeshFilter* filter = gameObject.QueryComponent<MeshFilter>())
    {
        // A mesh that can't be loaded becomes instance ID 0, an empty reference, and the primitive
        // is still returned.
        Object* mesh = GetBuiltinResources().GetResource(Mesh::GetClassIDStatic(), kind.mesh);
        filter->SetSharedMesh(PPtr<Mesh>(mesh != nullptr ? mesh->GetInstanceID() : 0));
    }
    // Must follow SetSharedMesh, or a reset collider would be fitted to an empty filter.
    Finish(gameObject, kind.finishing);
    if (Renderer* renderer = gameObject.QueryComponent<Renderer>())
    {
        if (renderer->GetMaterialCount() > 0)
            renderer->SetMaterial(PPtr<Tolva::Material>(Tolva::Material::GetDefaultDiffuseMaterial()), 0);
    }
    return &gameObject;
}

GameObject* CreatePrimitive(int type)
{
    // Checked here too, because the name is read from the table before the other function can
    // reject the type.
    if (type < 0 || type >= kPrimitiveKindCount)
        return nullptr;
    return CreatePrimitiveWithName(kPrimitiveKinds[type].name, type);
}
