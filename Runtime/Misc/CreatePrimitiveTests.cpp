#include "Runtime/Misc/CreatePrimitive.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/BaseClasses/TestFixtures/StandInClass.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Preload/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Tolva::Component;
using Tolva::GameObject;
using Tolva::Material;

// The physics module's colliders as far as primitives use them: a collider records when it is
// fitted to its game object, and whether the mesh filter had its mesh by then.
class Collider : public Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Collider, Component, 56, kObjectClassNoFlags)
    Collider(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

    // Counts each fitting but overwrites sawMesh, so the flag describes the latest one. A fitting
    // during creation finds no mesh; one after SetSharedMesh finds it.
    void SmartReset() override
    {
        ++fitted;
        const MeshFilter* filter = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<MeshFilter>() : nullptr;
        sawMesh = filter != nullptr && filter->GetSharedMesh().GetInstanceID() != 0;
    }

    int fitted = 0;
    bool sawMesh = false;
    // Starts at 1, so a value of 2 proves that the physics interface was called and 1 that it was
    // not.
    float height = 1.0f;

protected:
    ~Collider() override {}
};
// The four names are those in the primitive table, and all derive from Collider, so a query for
// class 56 finds whichever one a primitive has.
TOLVA_TEST_STAND_IN_CLASS(SphereCollider, Collider, 135)
TOLVA_TEST_STAND_IN_CLASS(CapsuleCollider, Collider, 136)
TOLVA_TEST_STAND_IN_CLASS(BoxCollider, Collider, 65)
TOLVA_TEST_STAND_IN_CLASS(MeshCollider, Collider, 64)

class FakePhysics : public IPhysics
{
public:
    void CapsuleColliderSetHeight(Component& capsule, float height) override { static_cast<Collider&>(capsule).height = height; }
};

struct MeshEntry
{
    const char* name;
    int64_t localIdentifier;
};
// The names must match the primitive table's mesh names, since the resources are looked up by
// name.
const MeshEntry kBuiltinMeshes[] = {{"New-Sphere.fbx", 10207}, {"New-Capsule.fbx", 10208}, {"New-Cylinder.fbx", 10206},
                                    {"Cube.fbx", 10202},       {"New-Plane.fbx", 10209},   {"Quad.fbx", 10210}};

class CreatePrimitiveTest : public LogCapture
{
protected:
    TempDirectory m_Folder;
    PathNamePersistentManager* m_Persistent = nullptr;
    FakePhysics m_Physics;

    static void SetUpTestSuite()
    {
        InitializeMemory();
        ExecuteInitializations();
        for (ClassCallbackFunction registration :
             {&Collider::RegisterClassCallbacks, &SphereCollider::RegisterClassCallbacks, &CapsuleCollider::RegisterClassCallbacks,
              &BoxCollider::RegisterClassCallbacks, &MeshCollider::RegisterClassCallbacks})
            AddCoreClassRegistration(registration);
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        GameObject::InitializeMessageIdentifiers();
        GetManagerContext().InitializeClassIDs();
        Object::CallInitializeClass();
        GameObject::InitializeMessageHandlers();
    }

    void SetUp() override
    {
        LogCapture::SetUp();
        CreateAsyncReadManager();
        m_Persistent = new PathNamePersistentManager(m_Folder.Root());
        // Sends reads of the built-in resources path to the temporary file that WriteBuiltinMeshes
        // creates later.
        m_Persistent->SetPathRemap(kBuiltinResourcesPath, m_Folder.Path("builtin"));
        SetIPhysics(&m_Physics);
    }
    // Undoes SetUp in reverse around the object clean-up: objects go while the persistent manager
    // still exists, and that manager goes before the async reader it was created after.
    void TearDown() override
    {
        // The interface points at a member of this fixture, so it must not stay set once the test
        // ends.
        SetIPhysics(nullptr);
        dynamic_array<int> left(kMemTempAlloc);
        Object::FindInstanceIDsOfType(GameObject::GetClassIDStatic(), left);
        // Works on IDs rather than pointers, because destroying one object can take others with
        // it; an ID already gone looks up as null and is skipped.
        for (int instanceID : left)
        {
            Object* object = Object::IDToPointer(instanceID);
            // Roots alone are destroyed here, since a child goes with its hierarchy.
            if (object != nullptr && static_cast<GameObject*>(object)->QueryComponentTransform()->GetParent() == nullptr)
                DestroyObjectHighLevel(object, true);
        }
        GetBuiltinResources().DestroyAll();
        left.clear();
        // The second sweep asks for the base class, so it catches whatever is left, such as loose
        // meshes and materials the tests made.
        Object::FindInstanceIDsOfType(Object::GetClassIDStatic(), left);
        for (int instanceID : left)
        {
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        }
        delete m_Persistent;
        DestroyAsyncReadManager();
        LogCapture::TearDown();
    }

    // The built-in resources file with the primitives' meshes, each named after its entry.
    void WriteBuiltinMeshes(bool withCube = true)
    {
        SerializedFileWriter::File file;
        file.storeTypeTrees = false;
        SerializedFileWriter::Type type;
        type.typeID = Mesh::GetClassIDStatic();
        file.types.push_back(type);
        std::vector<MeshEntry> meshes(std::begin(kBuiltinMeshes), std::end(kBuiltinMeshes));
        // Puts the objects in ascending identifier order, which differs from the table's: Cube
        // 10202 comes first, then Cylinder 10206, Sphere 10207 and so on up to Quad 10210.
        std::sort(meshes.begin(), meshes.end(), [](const MeshEntry& a, const MeshEntry& b) { return a.localIdentifier < b.localIdentifier; });
        for (const MeshEntry& mesh : meshes)
        {
            // Leaves the cube out of the file altogether, so that its lookup fails while the other
            // five still work.
            if (!withCube && std::string(mesh.name) == "Cube.fbx")
                continue;
            SerializedFileWriter::Object object;
            object.localIdentifierInFile = mesh.localIdentifier;
            object.typeID = Mesh::GetClassIDStatic();
            object.classID = Mesh::GetClassIDStatic();
            // The name is the whole of the object's data: these meshes carry no geometry, and the
            // tests compare names and instance IDs.
            object.data = PlayerDataFolder::ObjectData().String(mesh.name).Bytes();
            file.objects.push_back(object);
        }
        const std::vector<uint8_t> bytes = SerializedFileWriter::Write(file);
        TempDirectory::WriteFile(m_Folder.Path("builtin"), TolvaStr(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // Comes after the write, since the file has to be in place when the resources are
        // initialised.
        GetBuiltinResources().Initialize();
    }

    // Class names in component order, so comparing the result checks the order as well as the set.
    static std::vector<std::string> ComponentClasses(const GameObject& go)
    {
        std::vector<std::string> classes;
        for (int i = 0; i < go.GetComponentCount(); ++i)
            classes.push_back(go.GetComponentAtIndex(i).GetClassNameA());
        return classes;
    }
    // A loose object attached to nothing; unless a test references it, the collector has no reason
    // to keep it.
    static Object* Make(int classID) { return Object::Produce(classID, 0, kMemBaseObject, kObjectCreateDefault); }
};

// Runs all six kinds through the same checks, each compared with its own row of expected values.
TEST_F(CreatePrimitiveTest, EachKindHasItsNameComponentsMeshMaterialAndFittedCollider)
{
    WriteBuiltinMeshes();
    struct Case
    {
        int type;
        const char* name;
        const char* collider;
        const char* mesh;
        float height;       // the collider's height after creation
        int fitted;         // times the collider was fitted to the game object
    };
    // Every collider is fitted once while the game object is made. Cube, plane and quad get a
    // second fitting from the finishing step, hence 2; capsule and cylinder get a height of 2
    // instead and stay at one fitting.
    const Case cases[] = {
        {kPrimitiveSphere, "Sphere", "SphereCollider", "New-Sphere.fbx", 1.0f, 1},
        {kPrimitiveCapsule, "Capsule", "CapsuleCollider", "New-Capsule.fbx", 2.0f, 1},
        {kPrimitiveCylinder, "Cylinder", "CapsuleCollider", "New-Cylinder.fbx", 2.0f, 1},
        {kPrimitiveCube, "Cube", "BoxCollider", "Cube.fbx", 1.0f, 2},
        {kPrimitivePlane, "Plane", "MeshCollider", "New-Plane.fbx", 1.0f, 2},
        {kPrimitiveQuad, "Quad", "MeshCollider", "Quad.fbx", 1.0f, 2},
    };
    // Holds the previous case's material. It is null for the sphere, so the comparison starts with
    // the capsule.
    Material* material = nullptr;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = CreatePrimitive(c.type);
        ASSERT_NE(nullptr, go);
        EXPECT_STREQ(c.name, go->GetName());
        EXPECT_TRUE(go->IsActive());
        // Transform leads the list although CreatePrimitive never names it: creating a game object
        // supplies it.
        EXPECT_EQ((std::vector<std::string>{"Transform", "MeshFilter", c.collider, "MeshRenderer"}), ComponentClasses(*go));

        const Mesh* mesh = go->QueryComponent<MeshFilter>()->GetSharedMesh();
        ASSERT_NE(nullptr, mesh);
        EXPECT_STREQ(c.mesh, mesh->GetName());
        MeshRenderer& renderer = *go->QueryComponent<MeshRenderer>();
        EXPECT_EQ(mesh->GetInstanceID(), renderer.GetSharedMesh().GetInstanceID()) << "the filter passes its mesh on";
        ASSERT_EQ(1, renderer.GetMaterialCount());
        Material* slot = renderer.GetMaterial(0);
        ASSERT_NE(nullptr, slot);
        if (material != nullptr)
        {
            EXPECT_EQ(material, slot) << "every primitive shares the default material";
        }
        material = slot;

        // 56 is the base class, so this one query serves all the collider kinds.
        const Collider& collider = *static_cast<Collider*>(go->QueryComponentImplementation(56));
        EXPECT_FLOAT_EQ(c.height, collider.height);
        EXPECT_EQ(c.fitted, collider.fitted);
        // sawMesh reflects the last fitting, so with two of them it tells that the second came
        // after SetSharedMesh.
        if (c.fitted == 2)
        {
            EXPECT_TRUE(collider.sawMesh) << "refitted after the mesh was set";
        }
    }
    EXPECT_EQ(Material::GetDefaultDiffuseMaterial(), material);
    EXPECT_TRUE(material->TestHideFlag(32)) << "kept by the unused-asset collector";
}

TEST_F(CreatePrimitiveTest, ANameOfOurOwnAndNoPhysicsModule)
{
    WriteBuiltinMeshes();
    // Clears the interface while the collider classes stay registered. The cylinder therefore
    // still gets its capsule collider, but the height step is skipped and the height stays at 1.
    SetIPhysics(nullptr);
    GameObject* go = CreatePrimitiveWithName("Pillar", kPrimitiveCylinder);
    ASSERT_NE(nullptr, go);
    EXPECT_STREQ("Pillar", go->GetName());
    EXPECT_FLOAT_EQ(1.0f, static_cast<Collider*>(go->QueryComponentImplementation(136))->height) << "nothing sets the height";
}

// Tries both sides of the range 0 to 5, with 6 as the first value past the end. The unchanged
// object count shows that the check comes before anything is created, and the empty console that
// the refusal is silent.
TEST_F(CreatePrimitiveTest, UnknownKindsMakeNothing)
{
    WriteBuiltinMeshes();
    const int before = Object::GetLoadedObjectCount();
    for (int type : {-1, 6, 100})
    {
        EXPECT_EQ(nullptr, CreatePrimitive(type)) << type;
        EXPECT_EQ(nullptr, CreatePrimitiveWithName("X", type)) << type;
    }
    EXPECT_EQ(before, Object::GetLoadedObjectCount());
    EXPECT_TRUE(s_Console.empty());
}

// A missing mesh is not fatal: the cube is still returned with its renderer and material slot, the
// filter refers to instance ID 0, and the failure is logged exactly once.
TEST_F(CreatePrimitiveTest, AMissingBuiltinMeshLeavesTheFilterEmpty)
{
    WriteBuiltinMeshes(false);
    GameObject* go = CreatePrimitive(kPrimitiveCube);
    ASSERT_NE(nullptr, go);
    EXPECT_EQ(0, go->QueryComponent<MeshFilter>()->GetSharedMesh().GetInstanceID());
    EXPECT_EQ(1, go->QueryComponent<MeshRenderer>()->GetMaterialCount());
    size_t errors = 0;
    for (const Line& line : s_Console)
        errors += line.text.find("The resource Cube.fbx could not be loaded from the resource file!") != TolvaStr::npos ? 1 : 0;
    EXPECT_EQ(1u, errors);
}

// Builds a small reference graph from one live game object: filter to mesh, renderer to vertex
// streams and material, material to texture and shader. Beside it stand objects that nothing live
// refers to, which the collector must destroy.
TEST_F(CreatePrimitiveTest, TheCollectorKeepsWhatRenderersAndFiltersReference)
{
    WriteBuiltinMeshes();
    GameObject* go = CreatePrimitive(kPrimitiveCube);
    ASSERT_NE(nullptr, go);
    Mesh& ownMesh = *static_cast<Mesh*>(Make(Mesh::GetClassIDStatic()));
    Mesh& streams = *static_cast<Mesh*>(Make(Mesh::GetClassIDStatic()));
    Mesh& unusedMesh = *static_cast<Mesh*>(Make(Mesh::GetClassIDStatic()));
    Material& ownMaterial = *static_cast<Material*>(Make(Material::GetClassIDStatic()));
    Material& unusedMaterial = *static_cast<Material*>(Make(Material::GetClassIDStatic()));
    Mesh& texture = *static_cast<Mesh*>(Make(Mesh::GetClassIDStatic()));      // any object a texture slot names
    Mesh& shader = *static_cast<Mesh*>(Make(Mesh::GetClassIDStatic()));
    Mesh& onlyInUnusedMaterial = *static_cast<Mesh*>(Make(Mesh::GetClassIDStatic()));
    ownMaterial.SetTexture("_MainTex", PPtr<Object>(texture.GetInstanceID()));
    ownMaterial.SetShaderReference(PPtr<Object>(shader.GetInstanceID()));
    // A reference held by an unused material must not keep its target alive, so both are expected
    // to go.
    unusedMaterial.SetTexture("_MainTex", PPtr<Object>(onlyInUnusedMaterial.GetInstanceID()));
    go->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(ownMesh.GetInstanceID()));
    MeshRenderer& renderer = *go->QueryComponent<MeshRenderer>();
    renderer.SetAdditionalVertexStreams(PPtr<Mesh>(streams.GetInstanceID()));
    // Replaces the default material in slot 0, so this renderer no longer keeps it alive.
    renderer.SetMaterial(PPtr<Material>(ownMaterial.GetInstanceID()), 0);
    const int defaultMaterial = Material::GetDefaultDiffuseMaterial()->GetInstanceID();

    struct Case
    {
        const char* what;
        int instanceID;
        bool survives;
    };
    // The IDs are read before the collection, because the references to the unused objects no
    // longer name live objects after it.
    const Case cases[] = {
        {"the filter's mesh", ownMesh.GetInstanceID(), true},
        {"the additional vertex streams", streams.GetInstanceID(), true},
        {"the renderer's material", ownMaterial.GetInstanceID(), true},
        {"the material's texture", texture.GetInstanceID(), true},
        {"the material's shader", shader.GetInstanceID(), true},
        {"the default material, no longer used", defaultMaterial, true},
        {"an unused mesh", unusedMesh.GetInstanceID(), false},
        {"an unused material", unusedMaterial.GetInstanceID(), false},
        {"a texture of an unused material", onlyInUnusedMaterial.GetInstanceID(), false},
    };
    GarbageCollectSharedAssets(false);
    // Looks each object up by ID, which gives null for a destroyed one.
    for (const Case& c : cases)
        EXPECT_EQ(c.survives, Object::IDToPointer(c.instanceID) != nullptr) << c.what;
}
}

namespace
{
// Covers the order opposite to CreatePrimitive's: the filter already has its mesh when the
// renderer arrives, so the mesh must be handed over as the renderer is added.
TEST_F(CreatePrimitiveTest, ARendererAddedAfterTheFilterGetsTheFiltersMesh)
{
    GameObject& go = CreateGameObject("Late", "MeshFilter", static_cast<const char*>(nullptr));
    Mesh& mesh = *static_cast<Mesh*>(Make(Mesh::GetClassIDStatic()));
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh.GetInstanceID()));
    TolvaStr error;
    Component* renderer = AddComponentByName(go, "MeshRenderer", &error);
    ASSERT_NE(nullptr, renderer) << error.c_str();
    EXPECT_EQ(mesh.GetInstanceID(), static_cast<MeshRenderer*>(renderer)->GetSharedMesh().GetInstanceID());
}
}
