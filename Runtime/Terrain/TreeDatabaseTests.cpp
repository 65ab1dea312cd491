// The tree database over real prefabs, shaders and materials: validation of the planted trees
// (clamped positions, trees of dropped prototypes removed and reported once per index), adding
// trees on the ground, removing them in a circle, the records built from mesh and LOD-group
// prefabs with their measurements, material copies and warnings, rebuilding without leaking the
// old copies, the prefab-scale upgrade question and the tree matrix; the billboard tree built and
// culled over the database's trees.

#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Terrain/BillboardTree.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/Billboards/BillboardRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainHideFlags.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeBillboardNode.h"
#include "Runtime/Terrain/TreeLODWind.h"
#include "Runtime/Terrain/TreeSceneNode.h"
#include "Runtime/Terrain/TreeLODTrees.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingFilters.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/IntermediateRenderers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using Tolva::Material;

// Declares the colour and the _HalfOverCutoff value that SetupMaterial writes once the imposter
// copy has been switched to this shader.
const char kBillboardShader[] = "Shader \"Tests/TreeBillboard\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1)"
                                " _HalfOverCutoff (\"h\", Float) = 1 } SubShader { Pass { PROGRAMS } } }";
// The dependency has to match the name of the shader above, which SetUp adds to the script mapper.
// Having _Color and _Cutoff makes the records read both values instead of taking their defaults.
const char kTreeShader[] = "Shader \"Tests/TreeLeaves\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1)"
                           " _Cutoff (\"a\", Float) = 0.5 } SubShader { Pass { PROGRAMS } }"
                           " Dependency \"BillboardShader\" = \"Tests/TreeBillboard\" }";
// Has no dependency, no _Color and no _Cutoff, so a mesh tree using it gets the shader warning.
// The LOD-group trees use it too, as SetLODGroup only asks that materials exist.
const char kPlainShader[] = "Shader \"Tests/Plain\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { PROGRAMS } } }";

// Gives each test a terrain asset of its own, with helpers that build prefabs in code. Tests fill
// the instance list directly through GetTreeInstances, which skips validation, and then call the
// operation they are about.
class TreeDatabaseTest : public RenderLoopTests::RenderLoopTest
{
protected:
    static void SetUpTestSuite()
    {
        RenderLoopTest::SetUpTestSuite();
        // The class may have been registered already by another suite in the same process, so it
        // is looked up first and registered once.
        if (Object::ClassIDToRTTI(TerrainData::GetClassIDStatic()) == nullptr)
        {
            TerrainData::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        m_Mapper = RendererTests::ProduceObject<ScriptMapper>();
        m_Mapper->Reset();
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
        m_Mapper->AddShader(ShaderOf(kBillboardShader));
        m_Data = RendererTests::ProduceObject<TerrainData>();
        m_Data->Reset();
        // 33 samples over 32 units puts one sample at each whole unit. A normalised 0.5 is 16
        // along x and z and 5 in height, which is how the world positions in the tests come about.
        m_Data->GetHeightmap().SetResolution(33);
        m_Data->GetHeightmap().SetSize(Vector3f(32.0f, 10.0f, 32.0f));
    }
    void TearDown() override
    {
        // The terrain's clean-up destroys the records' material copies, so it runs before the
        // asset itself goes. The mapper is taken out of the manager context before it is
        // destroyed, so that the context does not keep a pointer to a dead object.
        m_Data->MainThreadCleanup();
        DestroySingleObject(m_Data);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        DestroySingleObject(m_Mapper);
        RenderLoopTest::TearDown();
    }

    TreeDatabase& Trees() { return m_Data->GetTreeDatabase(); }

    template<class T>
    T& Add(Tolva::GameObject& go)
    {
        T* component = RendererTests::ProduceObject<T>();
        component->Reset();
        Tolva::GameObject::AddComponentInternal(go, *component);
        return *component;
    }
    Tolva::GameObject& Prefab(const char* name, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        Tolva::GameObject* go = RendererTests::ProduceObject<Tolva::GameObject>();
        go->Reset();
        go->SetName(name);
        objects.push_back(go);
        // The transform holds the scale that the database reads from the prefab, so it is set here
        // rather than on the trees.
        Add<Transform>(*go).SetLocalTRS(Vector3f(0, 0, 0), Quaternionf::identity(), scale);
        return *go;
    }
    // The mesh has a box and no vertices. That is enough for the records, which take their
    // measurements from the box alone.
    Mesh& MeshWithBounds(const AABB& bounds)
    {
        Mesh* mesh = RendererTests::ProduceObject<Mesh>();
        mesh->Reset();
        mesh->SetLocalAABB(bounds);
        m_Assets.push_back(mesh);
        return *mesh;
    }
    Material& LeafMaterial(float cutoff, const ColorRGBAf& color)
    {
        Material& material = MaterialOf(ShaderOf(kTreeShader));
        material.SetFloat(Tintforge::FastPropertyName("_Cutoff"), cutoff);
        material.SetColor(Tintforge::FastPropertyName("_Color"), color);
        return material;
    }
    // A prefab of one mesh renderer with the materials.
    Tolva::GameObject& MeshTree(const char* name, const AABB& bounds, std::vector<Material*> materials,
                                const Vector3f& scale = Vector3f(1, 1, 1))
    {
        // An empty material list gives a renderer without slots, and a null entry gives a slot
        // that does not resolve. The tests of rejected prefabs rely on both.
        Tolva::GameObject& go = Prefab(name, scale);
        Add<MeshFilter>(go).SetSharedMesh(PPtr<Mesh>(&MeshWithBounds(bounds)));
        MeshRenderer& renderer = Add<MeshRenderer>(go);
        renderer.SetMaterialCount(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterial(PPtr<Material>(materials[i]), int(i));
        return go;
    }
    void UsePrototypes(std::initializer_list<Tolva::GameObject*> prefabs)
    {
        std::vector<TreePrototype> prototypes;
        for (Tolva::GameObject* prefab : prefabs)
        {
            TreePrototype prototype;
            prototype.prefab = PPtr<Tolva::GameObject>(prefab);
            // Differs from TreePrototype's default of 1 and from the record's default of 0, so a
            // test can tell whether the value was carried over.
            prototype.bendFactor = 0.75f;
            prototypes.push_back(prototype);
        }
        // Goes through the full path: trees already in the list are validated against the new
        // prototypes and the records are rebuilt.
        Trees().SetTreePrototypes(prototypes);
    }
    static TreeInstance Tree(float x, float y, float z, int index)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, y, z);
        tree.index = index;
        return tree;
    }
    // Messages of one type in the order they were logged. The list grows over the whole test, so
    // tests clear s_Callbacks right before the step they are checking.
    static std::vector<std::string> Messages(LogType type)
    {
        std::vector<std::string> messages;
        for (const Callback& callback : s_Callbacks)
            if (callback.type == type)
                messages.push_back(callback.message.c_str());
        return messages;
    }

    // Made and destroyed by the fixture, not through the asset list. Shaders named as dependencies
    // are found through it.
    ScriptMapper* m_Mapper = nullptr;
    TerrainData* m_Data = nullptr;
};

TEST_F(TreeDatabaseTest, ValidationClampsPositionsAndReportsEachDroppedPrototypeOnceInOrder)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak, &oak, &oak});
    // Written straight into the list with three prototypes in place, so the out-of-range positions
    // and the index -1 are still there when the prototypes shrink.
    Trees().GetTreeInstances() = {Tree(1.5f, -0.2f, 0.5f, 0), Tree(0.1f, 0.1f, 0.1f, 2), Tree(0.2f, 0.2f, 0.2f, 1),
                                  Tree(0.3f, 0.3f, 0.3f, 2), Tree(0.4f, 0.4f, 0.4f, -1), Tree(0.6f, 0.6f, 0.6f, 0)};
    s_Callbacks.clear();
    // Only index 0 is valid from here on, so four of the six trees go. The first survivor's x of
    // 1.5 is clamped to 1 and its y of -0.2 to 0.
    UsePrototypes({&oak});

    const std::vector<TreeInstance>& trees = Trees().GetTreeInstances();
    ASSERT_EQ(2u, trees.size());
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.5f), trees[0].position);
    EXPECT_EQ(Vector3f(0.6f, 0.6f, 0.6f), trees[1].position);
    // The dropped trees stood in the order 2, 1, 2, -1. The report is sorted and names 2 once.
    EXPECT_EQ((std::vector<std::string>{"Tree removed: invalid prototype -1", "Tree removed: invalid prototype 1",
                                        "Tree removed: invalid prototype 2"}),
              Errors());
}

TEST_F(TreeDatabaseTest, AddTreeStandsOnTheGroundAndRefusesTheIndexPastTheLastPrototype)
{
    // Half-height ground everywhere: a sample of 16383 of 32766.
    const std::vector<float> heights(33 * 33, 16383.0f / 32766.0f);
    m_Data->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), heights.size(), false);
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak, &oak});
    s_Callbacks.clear();

    // With two prototypes, 2 is the first index past the end. The refused tree must not be left in
    // the list.
    EXPECT_FALSE(Trees().AddTree(Tree(0.5f, 0.0f, 0.5f, 2)));
    EXPECT_EQ((std::vector<std::string>{"Cannot add tree instance: invalid prototype index 2"}), Errors());
    EXPECT_TRUE(Trees().GetTreeInstances().empty());

    // The y of 0.9 is there to be replaced by the ground, and the z of 1.25 to be clamped to 1. On
    // level ground the sampled height is the same wherever the lookup lands.
    EXPECT_TRUE(Trees().AddTree(Tree(0.25f, 0.9f, 1.25f, 1)));
    ASSERT_EQ(1u, Trees().GetTreeInstances().size());
    const TreeInstance& planted = Trees().GetTreeInstances()[0];
    // The ground is at 5 of 10. The tolerance covers the rounding of heights stored as samples.
    EXPECT_NEAR(0.5f, planted.position.y, 1e-4f);
    EXPECT_EQ(0.25f, planted.position.x);
    EXPECT_EQ(1.0f, planted.position.z);
}

TEST_F(TreeDatabaseTest, RemoveTreesTakesTheCircleInclusiveAndOnlyTheNamedPrototype)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak, &oak});
    // The x positions and the radius 0.25 are exact in binary, so the case on the rim of the
    // circle tests the comparison itself and not a rounding error.
    struct Case
    {
        float radius;
        int prototype;
        int removed;
        std::vector<float> keptX;
    };
    // Trees at x 0.5 (prototype 0), 0.75 (exactly 0.25 away, prototype 1), 0.875 (prototype 0).
    const Case cases[] = {
        {0.1f, -1, 1, {0.75f, 0.875f}},
        {0.25f, -1, 2, {0.875f}},
        {0.25f, 1, 1, {0.5f, 0.875f}},
        {0.5f, 0, 2, {0.75f}},
        {0.24f, 1, 0, {0.5f, 0.75f, 0.875f}},
    };
    for (const Case& c : cases)
    {
        // Planted afresh for each case, since the call before has removed some. For radius 0.5 and
        // prototype 0 the distances 0 and 0.375 are both inside, and the tree at 0.75 stays
        // because it is of prototype 1.
        Trees().GetTreeInstances() = {Tree(0.5f, 0, 0.5f, 0), Tree(0.75f, 0, 0.5f, 1), Tree(0.875f, 0, 0.5f, 0)};
        EXPECT_EQ(c.removed, Trees().RemoveTrees(Vector2f(0.5f, 0.5f), c.radius, c.prototype)) << c.radius << " " << c.prototype;
        std::vector<float> kept;
        for (const TreeInstance& tree : Trees().GetTreeInstances())
            kept.push_back(tree.position.x);
        EXPECT_EQ(c.keptX, kept) << c.radius << " " << c.prototype;
    }
}

TEST_F(TreeDatabaseTest, AMeshTreeMeasuresItsUnscaledBoundsAndScalesItsBox)
{
    Material& leaves = LeafMaterial(0.25f, ColorRGBAf(0.5f, 0.25f, 1, 1));
    // The scale of 2 should show up in the box and nowhere in the measurements, which describe the
    // mesh as it was made.
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 5, 0), Vector3f(2, 5, 1)), {&leaves}, Vector3f(2, 2, 2));
    UsePrototypes({&oak});

    ASSERT_EQ(1u, Trees().GetPrototypes().size());
    const TreeDatabase::Prototype& record = Trees().GetPrototypes()[0];
    EXPECT_EQ(TreeDatabase::Prototype::kMeshTree, record.type);
    // Twice the half-height of 5. The box stands on the pivot, so its top is at 10 as well. The
    // width is 1.9 x 2 = 3.8 and the ratio 3.8 / 10.
    EXPECT_FLOAT_EQ(10.0f, record.treeHeight);
    EXPECT_FLOAT_EQ(10.0f, record.treeVisibleHeight);
    EXPECT_FLOAT_EQ(3.8f, record.treeWidth);
    EXPECT_FLOAT_EQ(0.38f, record.treeAspectRatio);
    EXPECT_FLOAT_EQ(0.75f, record.bendFactor);
    // The unscaled centre (0, 5, 0) and extent (2, 5, 1), each doubled.
    EXPECT_EQ(Vector3f(0, 10, 0), record.bounds.GetCenter());
    EXPECT_EQ(Vector3f(4, 10, 2), record.bounds.GetExtent());

    ASSERT_EQ(1u, record.imposterMaterials.size());
    // 0.5 divided by the cutoff of 0.25.
    EXPECT_FLOAT_EQ(2.0f, record.halfOverCutoff[0]);
    EXPECT_EQ(ColorRGBAf(0.5f, 0.25f, 1, 1), record.originalMaterialColors[0]);
    Material* copy = record.materials[0];
    Material* imposter = record.imposterMaterials[0];
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(nullptr, imposter);
    // The record must work on copies: changing the prefab's own material would alter the asset.
    EXPECT_NE(&leaves, copy);
    EXPECT_EQ(kTerrainHideFlags, copy->GetHideFlags());
    EXPECT_EQ(kTerrainHideFlags, imposter->GetHideFlags());
    // The plain copy keeps the source's shader, and only the imposter copy is switched to the
    // dependency.
    EXPECT_EQ("Tests/TreeLeaves", std::string(copy->GetShader()->GetDeclaredName().c_str()));
    EXPECT_EQ("Tests/TreeBillboard", std::string(imposter->GetShader()->GetDeclaredName().c_str()));
    EXPECT_FLOAT_EQ(2.0f, imposter->GetFloat(Tintforge::FastPropertyName("_HalfOverCutoff")));
    EXPECT_TRUE(Messages(LogType_Warning).empty());
}

TEST_F(TreeDatabaseTest, PrefabsThatCannotBeTreesLeaveTheirRecordUnset)
{
    Material& plain = MaterialOf(ShaderOf(kPlainShader));
    Tolva::GameObject& noBillboard = MeshTree("Bush", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&plain});
    Tolva::GameObject& noMaterial = MeshTree("Bare", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {});
    Tolva::GameObject& missing = MeshTree("Gap", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {nullptr});
    Tolva::GameObject& empty = Prefab("Empty");
    s_Callbacks.clear();
    // The prototype list is written directly and then refreshed, so this covers a rebuild without
    // SetTreePrototypes. The last entry has no prefab at all.
    Trees().GetTreePrototypes() = {TreePrototype{PPtr<Tolva::GameObject>(&noBillboard), 1}, TreePrototype{PPtr<Tolva::GameObject>(&noMaterial), 1},
                                   TreePrototype{PPtr<Tolva::GameObject>(&missing), 1}, TreePrototype{PPtr<Tolva::GameObject>(&empty), 1},
                                   TreePrototype{PPtr<Tolva::GameObject>(), 1}};
    Trees().RefreshPrototypes();

    const std::vector<TreeDatabase::Prototype>& records = Trees().GetPrototypes();
    ASSERT_EQ(5u, records.size());
    // Bush is still a mesh tree: lacking a billboard shader brings a warning but no refusal. The
    // rejected prefabs keep their records, so the list is as long as the prototypes.
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 0}),
              (std::vector<int>{records[0].type, records[1].type, records[2].type, records[3].type, records[4].type}));
    EXPECT_EQ((std::vector<std::string>{
                  "The tree Bush must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not work correctly.",
                  "The tree Bare couldn't be instanced because it has no material.",
                  "The tree Gap couldn't be instanced because one of the materials is missing.",
                  "The tree Empty couldn't be instanced because the prefab contains no valid mesh renderer."}),
              Messages(LogType_Warning));
    // A missing prefab has no name to put in a warning, so it is reported as an error against the
    // terrain asset.
    EXPECT_EQ((std::vector<std::string>{"A tree couldn't be loaded because the prefab is missing."}), Errors());
}

TEST_F(TreeDatabaseTest, ABillboardOnlyEndsALODGroup)
{
    Material& leaves = LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1));
    BillboardAsset* asset = RendererTests::ProduceObject<BillboardAsset>();
    asset->Reset();
    // With the bottom at -1 and a height of 12 the billboard reaches higher and lower than the
    // meshes, and half its width of 6 reaches further to the sides, so its box decides the group's
    // bounds.
    asset->SetWidth(6.0f);
    asset->SetHeight(12.0f);
    asset->SetBottom(-1.0f);
    m_Assets.push_back(asset);
    struct Case
    {
        int billboardLevel;
        int type;
        size_t warnings;
    };
    // Of three levels, a billboard in level 1 has a mesh level after it and is refused, while one
    // in level 2 ends the group.
    for (const Case c : {Case{1, 0, 1}, Case{2, 2, 0}})
    {
        Tolva::GameObject& pine = Prefab("Pine");
        std::vector<LOD> lods(3);
        for (int level = 0; level < 3; ++level)
        {
            Tolva::GameObject& part = Prefab("Part");
            Renderer* renderer = nullptr;
            if (level == c.billboardLevel)
            {
                BillboardRenderer& billboard = Add<BillboardRenderer>(part);
                billboard.SetBillboard(PPtr<BillboardAsset>(asset));
                renderer = &billboard;
            }
            else
            {
                Add<MeshFilter>(part).SetSharedMesh(PPtr<Mesh>(&MeshWithBounds(AABB(Vector3f(0, 4, 0), Vector3f(1, 4, 1)))));
                MeshRenderer& mesh = Add<MeshRenderer>(part);
                mesh.SetMaterialCount(1);
                mesh.SetMaterial(PPtr<Material>(&leaves), 0);
                renderer = &mesh;
            }
            // One renderer per level, each on an object of its own at the origin, so the boxes
            // combine without any offset.
            lods[size_t(level)].renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
        }
        Add<LODGroup>(pine).SetLODs(lods);
        s_Callbacks.clear();
        UsePrototypes({&pine});

        const TreeDatabase::Prototype& record = Trees().GetPrototypes()[0];
        EXPECT_EQ(c.type, record.type) << c.billboardLevel;
        const std::vector<std::string> warnings = Messages(LogType_Warning);
        ASSERT_EQ(c.warnings, warnings.size()) << c.billboardLevel;
        if (c.warnings != 0)
        {
            EXPECT_EQ("The tree Pine couldn't be instanced because billboard can only appear as the last LOD.", warnings[0]);
        }
        if (c.type == 2)
        {
            EXPECT_NE(0, record.billboardRenderer.GetInstanceID());
            // The prototype asked for 0.75, but a LOD group takes no bend factor and the record
            // keeps its default.
            EXPECT_EQ(0.0f, record.bendFactor);
            // The meshes reach 0..8 and 1 across; the billboard -1..11 and 3 across.
            EXPECT_EQ(Vector3f(0, 5, 0), record.bounds.GetCenter());
            // The union runs from -1 to 11 in height, so its centre is at 5 and it reaches 6
            // either way.
            EXPECT_EQ(Vector3f(3, 6, 3), record.bounds.GetExtent());
        }
    }
}

TEST_F(TreeDatabaseTest, RebuildingDestroysTheOldRecordsMaterialCopies)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak});
    // The IDs have to be taken now: the rebuild replaces the records. Looking an ID up afterwards
    // gives null once the object has been destroyed, without touching a dead pointer.
    const int copy = Trees().GetPrototypes()[0].materials[0].GetInstanceID();
    const int imposter = Trees().GetPrototypes()[0].imposterMaterials[0].GetInstanceID();
    ASSERT_NE(nullptr, Object::IDToPointer(copy));
    ASSERT_NE(nullptr, Object::IDToPointer(imposter));

    // The prefab has not changed, yet the copies are replaced rather than reused.
    Trees().RefreshPrototypes();

    EXPECT_EQ(nullptr, Object::IDToPointer(copy));
    EXPECT_EQ(nullptr, Object::IDToPointer(imposter));
    const int rebuilt = Trees().GetPrototypes()[0].materials[0].GetInstanceID();
    EXPECT_NE(nullptr, Object::IDToPointer(rebuilt));

    // The asset's clean-up takes the current copies with it.
    m_Data->MainThreadCleanup();
    EXPECT_EQ(nullptr, Object::IDToPointer(rebuilt));
}

TEST_F(TreeDatabaseTest, TheAssetsConsistencyCheckDropsTreesOfUnknownPrototypes)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak});
    Trees().GetTreeInstances() = {Tree(0.5f, 2.0f, 0.5f, 0), Tree(0.5f, 0.5f, 0.5f, 1)};
    s_Callbacks.clear();

    // The asset's own check must reach the tree validation: the y of 2 comes down to 1, and the
    // tree of prototype 1 is removed and reported.
    m_Data->CheckConsistency();

    ASSERT_EQ(1u, Trees().GetTreeInstances().size());
    EXPECT_EQ(Vector3f(0.5f, 1.0f, 0.5f), Trees().GetTreeInstances()[0].position);
    EXPECT_EQ((std::vector<std::string>{"Tree removed: invalid prototype 1"}), Errors());
}

TEST_F(TreeDatabaseTest, OnlyAPrefabScaleAwayFromOneAsksForTheUpgrade)
{
    struct Case
    {
        bool flag;
        Vector3f scale;
        bool expected;
    };
    // 1.000001 is about 0.000001 away from 1, inside the allowance of 0.00001, and 1.1 is far
    // outside it. Without the flag even 1.1 asks for nothing.
    const Case cases[] = {
        {true, Vector3f(1, 1, 1.000001f), false},
        {true, Vector3f(1, 1, 1.1f), true},
        {false, Vector3f(1, 1, 1.1f), false},
    };
    for (const Case& c : cases)
    {
        Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))}, c.scale);
        // Set before the prototypes, because the records read the flag while they are being built.
        Trees().SetNeedsScaledPrototypeUpgrade(c.flag);
        UsePrototypes({&oak});
        EXPECT_EQ(c.expected, Trees().NeedUpgradeScaledPrototypes()) << c.scale.z << " " << c.flag;
        // While the flag is set the prefab's scale is ignored.
        EXPECT_EQ(c.flag ? Vector3f(1, 1, 1) : c.scale, Trees().GetPrototypes()[0].scale);
    }
}

TEST_F(TreeDatabaseTest, OnlyLODGroupTreesTurnAndWidthScalesXAndZ)
{
    TreeDatabase::Prototype record;
    // Filled by hand without a prefab, since the matrix depends only on the record's type and
    // scale and on the instance.
    record.scale = Vector3f(2, 3, 4);
    TreeInstance tree;
    tree.widthScale = 0.5f;
    tree.heightScale = 2.0f;
    // Given in both cases, so the mesh tree shows that it ignores the rotation. Half a turn takes
    // x from 10 + 1 to 10 - 1 and z from 30 + 2 to 30 - 2, while y stays at 20 + 6.
    tree.rotation = 3.14159265f;
    const Vector3f at(10, 20, 30);
    struct Case
    {
        int type;
        float turn;     // +1 unturned, -1 half a turn about y
    };
    for (const Case c : {Case{TreeDatabase::Prototype::kMeshTree, 1.0f}, Case{TreeDatabase::Prototype::kLODGroupTree, -1.0f}})
    {
        record.type = c.type;
        const Matrix4x4f m = record.GetTreeMatrix(at, tree);
        // (1, 1, 1) scaled to (1, 6, 2), turned, then moved.
        const Vector3f p = m.MultiplyPoint3(Vector3f(1, 1, 1));
        EXPECT_NEAR(10 + c.turn * 1.0f, p.x, 1e-5f) << c.type;
        EXPECT_NEAR(26.0f, p.y, 1e-5f) << c.type;
        EXPECT_NEAR(30 + c.turn * 2.0f, p.z, 1e-5f) << c.type;
    }
}


// Adds a LOD-group prefab and the steps a camera's culling takes over a TreeLODTrees. With one
// material per renderer a birch has three nodes in a fixed order, crown, trunk and billboard, so
// tree t's nodes start at 3t.
class TreeLODTest : public TreeDatabaseTest
{
protected:
    // The trees' nodes that the camera's culling keeps by layer and LOD level: the nodes are
    // collected with the camera's LOD sets as a camera's cull collects them, then passed through
    // culling's own layer and LOD test.
    std::vector<IntermediateRenderer*> SeenNodes(TreeLODTrees& trees, const CullingParameters& view, const void* camera, int layer)
    {
        dynamic_array<SceneNode> nodes(kMemTempAlloc);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        // One entry per slot of the LOD group manager. The count is read here, after the trees
        // have been made, so that it takes in their collection's slot.
        std::vector<LODDataArray> sets(static_cast<size_t>(GetLODGroupManagerSlotCount()));
        trees.CollectNodes(view, camera, layer, nodes, bounds, sets.data(), sets.size());
        // Nodes and boxes are parallel lists, and the loop below reads both with one index.
        EXPECT_EQ(nodes.size(), bounds.size());
        SceneCullingParameters parameters;
        static_cast<CullingParameters&>(parameters) = view;
        // The collection filled these sets for the given view, and the visibility test reads each
        // node's level from them. Without them a node in a LOD group could not be judged.
        parameters.lodDataArray = sets.data();
        parameters.lodDataArrayCount = int32_t(sets.size());
        std::vector<IntermediateRenderer*> seen;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (IsNodeVisibleByLayerAndLOD(nodes[i], parameters))
            {
                seen.push_back(static_cast<IntermediateRenderer*>(nodes[i].renderer));
                EXPECT_EQ(bounds[i].GetCenter(), seen.back()->GetTransformInfo().worldAABB.GetCenter());
            }
        return seen;
    }

    // A birch whose first two levels share a mesh renderer standing one unit along +x of the
    // pivot, whose second level adds a trunk at the pivot and whose third is a billboard. The
    // group's size is 1; the levels hold while the tree is taller than 0.5, 0.1 and 0.01 of the
    // view.
    Tolva::GameObject& Birch()
    {
        // Each call makes new objects and points the members at them, so after a second call
        // m_Crown, m_Trunk and the billboard members belong to the newest birch. Crown and trunk
        // share this one material.
        Material& leaves = MaterialOf(ShaderOf(kPlainShader));
        m_Billboard = RendererTests::ProduceObject<BillboardAsset>();
        m_Billboard->Reset();
        m_Billboard->SetWidth(2.0f);
        m_Billboard->SetHeight(2.0f);
        m_BillboardMaterial = &MaterialOf(ShaderOf(kPlainShader));
        m_Billboard->SetMaterial(PPtr<Material>(m_BillboardMaterial));
        m_Assets.push_back(m_Billboard);
        Tolva::GameObject& birch = Prefab("Birch");
        Tolva::GameObject& crown = Prefab("Crown");
        // The offset makes turning and scaling visible: a crown that lost it would sit on the
        // trunk.
        crown.QueryComponent<Transform>()->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
        m_Crown = &MeshPart(crown, leaves);
        Tolva::GameObject& trunk = Prefab("Trunk");
        m_Trunk = &MeshPart(trunk, leaves);
        Tolva::GameObject& far = Prefab("Far");
        BillboardRenderer& billboard = Add<BillboardRenderer>(far);
        billboard.SetBillboard(PPtr<BillboardAsset>(m_Billboard));
        std::vector<LOD> lods(3);
        lods[0].screenRelativeHeight = 0.5f;
        lods[0].renderers = {LODRenderer{PPtr<Renderer>(m_Crown)}};
        lods[1].screenRelativeHeight = 0.1f;
        // The same crown renderer as in level 0, which makes it one renderer held by two levels.
        lods[1].renderers = {LODRenderer{PPtr<Renderer>(m_Crown)}, LODRenderer{PPtr<Renderer>(m_Trunk)}};
        lods[2].screenRelativeHeight = 0.01f;
        lods[2].renderers = {LODRenderer{PPtr<Renderer>(&billboard)}};
        Add<LODGroup>(birch).SetLODs(lods);
        return birch;
    }
    MeshRenderer& MeshPart(Tolva::GameObject& go, Material& material)
    {
        // The half-height of 1 means that a node's world box reaches exactly the tree's scale in
        // y.
        Add<MeshFilter>(go).SetSharedMesh(PPtr<Mesh>(&MeshWithBounds(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)))));
        MeshRenderer& renderer = Add<MeshRenderer>(go);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Material>(&material), 0);
        return renderer;
    }
    SpeedTreeWindAsset& WindAsset()
    {
        SpeedTreeWindAsset* asset = RendererTests::ProduceObject<SpeedTreeWindAsset>();
        asset->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Assets.insert(m_Assets.begin(), asset);
        return *asset;
    }
    static void SetWindQuality(Material& material, float quality)
    {
        // The plain shader declares no such property, so the value goes straight into the
        // material's saved ones, where the wind code is expected to find it.
        material.GetSavedProperties().floats[Tintforge::FastPropertyName("_WindQuality")] = quality;
    }
    // A directional zone that blows, with the frame's wind step the player loop runs before the
    // frame is drawn.
    WindZone& Blow()
    {
        // The caller has to deactivate the returned zone before the test ends, or it would go on
        // blowing.
        Tolva::GameObject& blowing = Prefab("Zone");
        blowing.SetActiveBitInternal(true);
        WindZone& zone = Add<WindZone>(blowing);
        zone.SetMode(WindZone::kDirectional);
        zone.SetWindPulseMagnitude(0.0f);
        zone.AwakeFromLoad(kDefaultAwakeFromLoad);
        SpeedTreeWindManager& manager = GetSpeedTreeWindManager();
        // Steps half a second on from wherever the manager's clock stands, so the update has time
        // to work with whatever earlier tests have done to it.
        manager.Update(manager.GetLastUpdateTime() + 0.5f);
        return zone;
    }
    // A tree of prototype 0 on the ground plane with equal width and height scales. With a group
    // size of 1 the scale is also the tree's size for choosing a level.
    static TreeInstance Scaled(float x, float z, float scale, float rotation = 0.0f)
    {
        TreeInstance tree = Tree(x, 0, z, 0);
        tree.widthScale = scale;
        tree.heightScale = scale;
        tree.rotation = rotation;
        return tree;
    }

    // These refer to the parts of the last birch made. The assets are destroyed through m_Assets,
    // so a test that destroys one has to take it out of that list.
    BillboardAsset* m_Billboard = nullptr;
    Material* m_BillboardMaterial = nullptr;
    MeshRenderer* m_Crown = nullptr;
    MeshRenderer* m_Trunk = nullptr;
};

TEST_F(TreeLODTest, EachMeshRendererOfTheGroupIsListedOnceWithTheLevelsThatHoldIt)
{
    Tolva::GameObject& birch = Birch();
    const std::vector<TreeLODTrees::LODRendererEntry> entries = TreeLODTrees::CollectLODRenderers(*birch.QueryComponent<LODGroup>());
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(m_Crown->GetInstanceID(), entries[0].renderer.GetInstanceID());
    // The mask has one bit per level: levels 0 and 1 give 1 + 2 = 3 for the crown, and level 1
    // alone gives 2 for the trunk. The billboard is not a mesh renderer and is not listed.
    EXPECT_EQ(3u, entries[0].lodMask);
    // The placement is relative to the group, so it can be combined with a tree's matrix later.
    EXPECT_EQ(Vector3f(1, 0, 0), entries[0].local.GetPosition());
    EXPECT_EQ(m_Trunk->GetInstanceID(), entries[1].renderer.GetInstanceID());
    EXPECT_EQ(2u, entries[1].lodMask);
    EXPECT_EQ(Vector3f(0, 0, 0), entries[1].local.GetPosition());
}

TEST_F(TreeLODTest, EveryTreeIsAGroupAtItsPositionSizedByItsLargerScale)
{
    UsePrototypes({&Birch()});
    // Different width and height scales show which one sets the size: 2 wide and 1.5 high counts
    // as 2.
    TreeInstance wide = Scaled(0.25f, 0.5f, 2.0f);
    wide.heightScale = 1.5f;
    Trees().GetTreeInstances() = {wide, Scaled(0.75f, 0.125f, 0.5f)};
    // The space has its own origin, so the expected points hold it too: 100 + 0.25 x 32 = 108 and
    // 200 + 0.5 x 32 = 216 for the first tree, 124 and 204 for the second.
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(100, 0, 200), Vector3f(32, 10, 32)});
    trees.Reload();
    ASSERT_TRUE(trees.HasTrees());
    const struct
    {
        Vector3f at;
        float size;     // the group's 1 times the larger of width and height scale
    } expected[] = {{Vector3f(108, 0, 216), 2.0f}, {Vector3f(124, 0, 204), 0.5f}};
    for (int i = 0; i < 2; ++i)
    {
        const int group = trees.GetGroupIndex(i);
        // Index 0 stands for no group, so a real one is above it.
        ASSERT_GT(group, 0) << i;
        const LODSelectionData& record = trees.GetCollection().GetRecord(group);
        EXPECT_EQ(expected[i].at, record.worldReferencePoint) << i;
        EXPECT_FLOAT_EQ(expected[i].size, record.worldSize) << i;
        EXPECT_EQ(3, record.lodCount) << i;
    }
    // A tree index past the list is answered with no group instead of being an error.
    EXPECT_EQ(0, trees.GetGroupIndex(2));
}

TEST_F(TreeLODTest, TheCameraSeesTheLevelItsViewPicksPerTreeAtTheTreeMatrixTimesTheRenderersOwn)
{
    UsePrototypes({&Birch()});
    // An orthographic view 10 units high: a tree of size s shows level 0 above 5, level 1 above 1,
    // the billboard above 0.1 and nothing below.
    struct Case
    {
        float scale, rotation;
        size_t crowns, trunks, billboards;
        Vector3f crownAt;   // the crown's pivot: the tree's position plus its turned, scaled (1, 0, 0)
    };
    const float pi = 3.14159265f;
    // The sizes over the view's 10 are 0.8, 0.3, 0.3, 0.05 and 0.005, against limits of 0.5, 0.1
    // and 0.01. A quarter turn takes the crown's offset from (3, 0, 0) to (0, 0, -3).
    const Case cases[] = {
        {8.0f, 0.0f, 1, 0, 0, Vector3f(16 + 8, 0, 16)},
        {3.0f, pi, 1, 1, 0, Vector3f(16 - 3, 0, 16)},
        {3.0f, pi / 2, 1, 1, 0, Vector3f(16, 0, 16 - 3)},
        {0.5f, 0.0f, 0, 0, 1, Vector3f()},
        {0.05f, 0.0f, 0, 0, 0, Vector3f()},
    };
    for (const Case& c : cases)
    {
        Trees().GetTreeInstances() = {Scaled(0.5f, 0.5f, c.scale, c.rotation)};
        TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
        trees.Reload();
        Camera& camera = MakeCamera();
        CullingParameters parameters;
        parameters.isOrthographic = true;
        // Half the view's height, so the view is 10 units high and a tree's share of it does not
        // depend on its distance.
        parameters.orthoSize = 5.0f;
        parameters.lodPosition = Vector3f(16, 50, 16);
        const std::vector<IntermediateRenderer*> seen = SeenNodes(trees, parameters, &camera, 3);

        size_t crowns = 0, trunks = 0, billboards = 0;
        for (IntermediateRenderer* seenNode : seen)
        {
            IntermediateRenderer& node = *seenNode;
            EXPECT_EQ(3, node.GetLayer());
            const Vector3f at = node.GetTransformInfo().worldMatrix.GetPosition();
            // The billboard is told apart by its type first, since it stands at the pivot just
            // like the trunk. Of the mesh nodes, one at the pivot is the trunk and one away from
            // it is the crown, which is at least 3 off in the cases that show meshes.
            if (auto* billboard = dynamic_cast<TerrainTreeBillboardRenderer*>(&node))
            {
                ++billboards;
                EXPECT_EQ(Vector3f(16, 0, 16), at);
                EXPECT_FLOAT_EQ(c.scale, billboard->GetWidth());
                EXPECT_FLOAT_EQ(c.scale, billboard->GetHeight());
            }
            else if (std::fabs(at.x - 16) + std::fabs(at.z - 16) < 1e-4f)
                ++trunks;
            else
            {
                ++crowns;
                EXPECT_NEAR(c.crownAt.x, at.x, 1e-4f) << c.scale << " " << c.rotation;
                EXPECT_NEAR(c.crownAt.z, at.z, 1e-4f) << c.scale << " " << c.rotation;
                // The crown keeps its own offset after the tree is scaled: its unit box is s wide.
                EXPECT_NEAR(c.scale, node.GetTransformInfo().worldAABB.GetExtent().y, 1e-4f);
            }
        }
        EXPECT_EQ(c.crowns, crowns) << c.scale;
        EXPECT_EQ(c.trunks, trunks) << c.scale;
        EXPECT_EQ(c.billboards, billboards) << c.scale;
    }
}

TEST_F(TreeLODTest, AnAppendedTreeGetsItsGroupAndOnlyTreesOfTheGroupsPrototypeDo)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&Birch(), &oak});
    // One birch is loaded by Reload; the two trees after it arrive one at a time through
    // InjectTree, which is called after each one is appended.
    Trees().GetTreeInstances() = {Scaled(0.5f, 0.5f, 2.0f)};
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
    trees.Reload();
    TreeInstance mesh = Scaled(0.25f, 0.25f, 1.0f);
    mesh.index = 1;
    Trees().GetTreeInstances().push_back(mesh);
    trees.InjectTree();
    Trees().GetTreeInstances().push_back(Scaled(0.75f, 0.25f, 3.0f));
    trees.InjectTree();
    EXPECT_EQ(1, trees.GetGroupIndex(0));
    // The oak has no LOD group, so it gets none here either and uses up no index: the next birch
    // gets 2, not 3.
    EXPECT_EQ(0, trees.GetGroupIndex(1));
    EXPECT_EQ(1u, trees.GetMeshNodeCount()) << "the mesh tree's node, one material";
    ASSERT_EQ(2, trees.GetGroupIndex(2));
    const LODSelectionData& record = trees.GetCollection().GetRecord(2);
    // 0.75 x 32 = 24 and 0.25 x 32 = 8.
    EXPECT_EQ(Vector3f(24, 0, 8), record.worldReferencePoint);
    EXPECT_FLOAT_EQ(3.0f, record.worldSize);
}

TEST_F(TreeLODTest, ABillboardWhoseMaterialIsGoneIsNotDrawn)
{
    UsePrototypes({&Birch()});
    // Size 0.5 of 10 is 0.05, which is in the billboard's range, so the billboard is the one node
    // to be seen.
    Trees().GetTreeInstances() = {Scaled(0.5f, 0.5f, 0.5f)};
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
    trees.Reload();
    CullingParameters parameters;
    parameters.isOrthographic = true;
    parameters.orthoSize = 5.0f;
    for (const bool materialKept : {true, false})
    {
        if (!materialKept)
        {
            // Taken off the list before it is destroyed, or the fixture would destroy it again.
            // The trees are not reloaded, so the existing node has to notice by itself that its
            // material is gone.
            m_Assets.erase(std::find(m_Assets.begin(), m_Assets.end(), m_BillboardMaterial));
            DestroySingleObject(m_BillboardMaterial);
        }
        Camera& camera = MakeCamera();
        EXPECT_EQ(materialKept ? 1u : 0u, SeenNodes(trees, parameters, &camera, 0).size()) << materialKept;
    }
}

TEST_F(TreeLODTest, ATreeScaledToNothingKeepsItsGroupButShowsNothing)
{
    UsePrototypes({&Birch()});
    TreeInstance flat = Scaled(0.5f, 0.5f, 8.0f);
    // Only the width is nothing. The height of 8 alone would pick level 0, so an empty result
    // comes from the flat width and not from a small size.
    flat.widthScale = 0.0f;
    Trees().GetTreeInstances() = {flat};
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
    trees.Reload();
    EXPECT_GT(trees.GetGroupIndex(0), 0);
    Camera& camera = MakeCamera();
    CullingParameters parameters;
    parameters.isOrthographic = true;
    parameters.orthoSize = 5.0f;
    EXPECT_EQ(0u, SeenNodes(trees, parameters, &camera, 0).size());
    // Grown back, the same nodes show again.
    Trees().GetTreeInstances()[0].widthScale = 8.0f;
    trees.UpdateTreeInstance(0);
    // Back at 8 of 10 the tree is in level 0, which holds only the crown. No reload was needed, so
    // the nodes must have been kept while they were hidden.
    EXPECT_EQ(1u, SeenNodes(trees, parameters, &camera, 0).size());
}

TEST_F(TreeLODTest, AnOverwrittenTreeMovesItsNodesKeepingEachRenderersOwnOffset)
{
    UsePrototypes({&Birch()});
    Trees().GetTreeInstances() = {Scaled(0.5f, 0.5f, 3.0f)};
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
    trees.Reload();
    // Turned half round and moved to (8, 0, 24): the crown's (1, 0, 0) scaled by 3 points along -x.
    TreeInstance& tree = Trees().GetTreeInstances()[0];
    tree.position = Vector3f(0.25f, 0, 0.75f);
    tree.rotation = 3.14159265f;
    tree.color = ColorRGBA32(10, 20, 30, 255);
    // Rewrites the tree's group and nodes from the instance as it now stands in the list. The
    // change above does nothing until this call.
    trees.UpdateTreeInstance(0);
    // 0.25 x 32 = 8 and 0.75 x 32 = 24.
    EXPECT_EQ(Vector3f(8, 0, 24), trees.GetCollection().GetRecord(trees.GetGroupIndex(0)).worldReferencePoint);
    const struct
    {
        const Renderer* source;     // null: the billboard
        Vector3f at;
    } expected[] = {{m_Crown, Vector3f(8 - 3, 0, 24)}, {m_Trunk, Vector3f(8, 0, 24)}, {nullptr, Vector3f(8, 0, 24)}};
    ASSERT_EQ(3u, trees.GetNodeCount());
    for (size_t i = 0; i < 3; ++i)
    {
        IntermediateRenderer& node = static_cast<IntermediateRenderer&>(*trees.GetNode(i).renderer);
        const Vector3f at = node.GetTransformInfo().worldMatrix.GetPosition();
        EXPECT_NEAR(expected[i].at.x, at.x, 1e-4f) << i;
        EXPECT_NEAR(expected[i].at.z, at.z, 1e-4f) << i;
        // The separate list of boxes has to follow the move, because culling reads it rather than
        // the nodes.
        EXPECT_EQ(node.GetTransformInfo().worldAABB.GetCenter(), trees.GetNodeBounds(i).GetCenter()) << i;
        if (expected[i].source != nullptr)
        {
            EXPECT_EQ(expected[i].source->GetMaterial(0), node.GetMaterial(0)) << i;
        }
    }
    // Grown to 5: the billboard is drawn 5 wide and high (prototype scale 1), turned as the tree.
    tree.widthScale = 5.0f;
    tree.heightScale = 5.0f;
    trees.UpdateTreeInstance(0);
    const auto& billboard = static_cast<const TerrainTreeBillboardRenderer&>(*trees.GetNode(2).renderer);
    EXPECT_FLOAT_EQ(5.0f, billboard.GetWidth());
    EXPECT_FLOAT_EQ(5.0f, billboard.GetHeight());
    EXPECT_FLOAT_EQ(3.14159265f, billboard.GetRotation());
}

TEST_F(TreeLODTest, NodesTakeTheTerrainsBakedProbesOrBlendTheScenesAndPrefabRenderersWithoutProbesStayWithout)
{
    Tolva::GameObject& birch = Birch();
    // Switched off on the prefab before the prototypes are set, so the trunk's nodes are built
    // without probes and must ignore the calls below.
    m_Trunk->SetUseLightProbes(false);
    UsePrototypes({&birch});
    Trees().GetTreeInstances() = {Scaled(0.25f, 0.5f, 3.0f), Scaled(0.5f, 0.5f, 3.0f), Scaled(0.75f, 0.5f, 3.0f)};
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
    trees.Reload();
    ASSERT_EQ(9u, trees.GetNodeCount());
    const struct
    {
        // The baked probes are the run of count indices from first, handed out by tree: with 10
        // and 2, trees 0 and 1 take 10 and 11 and tree 2 falls back to blending. A count of 0
        // leaves all three blending.
        int first, count;
        int mode[3];        // per tree: crown and billboard (the trunk keeps none)
        int probe[3];
    } cases[] = {
        {-1, 0, {kLightProbeModeBlend, kLightProbeModeBlend, kLightProbeModeBlend}, {-1, -1, -1}},
        {10, 2, {kLightProbeModeSpecified, kLightProbeModeSpecified, kLightProbeModeBlend}, {10, 11, -1}},
        {0, 3, {kLightProbeModeSpecified, kLightProbeModeSpecified, kLightProbeModeSpecified}, {0, 1, 2}},
    };
    for (const auto& c : cases)
    {
        // The same nodes are set again for each case, so the later ones also show a change from
        // blending to a fixed probe.
        trees.SetTreeLightProbes(c.first, c.count);
        for (size_t n = 0; n < trees.GetNodeCount(); ++n)
        {
            const BaseRenderer& node = *trees.GetNode(n).renderer;
            // The nodes must stand on 16-byte boundaries wherever they are stored.
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(&node) % 16) << n;
            const size_t tree = n / 3;
            // Three nodes per tree, with the trunk second: nodes 1, 4 and 7.
            const bool trunk = n % 3 == 1;
            EXPECT_EQ(trunk ? int(kLightProbeModeOff) : c.mode[tree], node.GetLightProbeMode()) << c.first << " node " << n;
            if (!trunk)
            {
                EXPECT_EQ(c.probe[tree], node.GetSpecifiedLightProbeIndex()) << c.first << " node " << n;
            }
        }
    }
}

TEST_F(TreeLODTest, AVisibleNodeIsPreparedOnceUntilTheNextCollection)
{
    UsePrototypes({&Birch()});
    Trees().GetTreeInstances() = {Scaled(0.5f, 0.5f, 3.0f)};
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
    trees.Reload();
    CullingParameters parameters;
    Camera& camera = MakeCamera();
    // A collection starts a new round in which no node has been prepared yet.
    SeenNodes(trees, parameters, &camera, 0);
    const struct
    {
        std::vector<int32_t> visible;
        bool collectFirst;
        size_t prepared;
    } passes[] = {{{0, 1, 0}, false, 2}, {{1, 2}, false, 1}, {{0, 2}, false, 0}, {{1, 7, -1}, false, 0}, {{0, 1}, true, 2}};
    for (const auto& pass : passes)
    {
        if (pass.collectFirst)
            SeenNodes(trees, parameters, &camera, 0);
        EXPECT_EQ(pass.prepared, trees.PrepareNodesForRender(pass.visible.data(), pass.visible.size())) << pass.visible.size();
    }
}

TEST_F(TreeLODTest, NodesOfTreesTheListNoLongerHoldsAreNotHandedOutUntilTheReload)
{
    UsePrototypes({&Birch()});
    // At size 8 both trees are in level 0, so each shows just its crown.
    Trees().GetTreeInstances() = {Scaled(0.25f, 0.5f, 8.0f), Scaled(0.75f, 0.5f, 8.0f)};
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
    trees.Reload();
    CullingParameters parameters;
    parameters.isOrthographic = true;
    parameters.orthoSize = 5.0f;
    Camera& camera = MakeCamera();
    EXPECT_EQ(2u, SeenNodes(trees, parameters, &camera, 0).size());
    // The list shrinks without the trees being told. Even the first tree's nodes are held back
    // then, as the count no longer matches what was loaded.
    Trees().GetTreeInstances().pop_back();
    EXPECT_EQ(0u, SeenNodes(trees, parameters, &camera, 0).size());
    // The first tree, now of another kind, asks for the reload rather than being placed.
    Trees().GetTreeInstances()[0].index = 5;
    // False asks the caller to reload: nodes built for one prototype cannot be moved over to
    // another.
    EXPECT_FALSE(trees.UpdateTreeInstance(0));
    // Put back before the reload, which would otherwise meet a prototype that does not exist.
    Trees().GetTreeInstances()[0].index = 0;
    trees.Reload();
    EXPECT_EQ(1u, SeenNodes(trees, parameters, &camera, 0).size());
}

TEST_F(TreeLODTest, TheWindAssetIsTheOneOfTheFirstTreeComponentMetLevelByLevel)
{
    // The crown is level 0's only renderer and level 1's first; the trunk is level 1's second.
    const struct
    {
        bool crownTree, crownAsset, trunkAsset;
        const char* found;      // "crown", "trunk" or ""
    } cases[] = {
        {true, true, true, "crown"},
        {true, false, true, ""},        // the crown's tree decides levels 0 and 1: no asset
        {false, false, true, "trunk"},  // no tree on the crown: the trunk's decides level 1
    };
    for (const auto& c : cases)
    {
        // A new birch for each case, since a tree component added to a part stays on it.
        Tolva::GameObject& birch = Birch();
        SpeedTreeWindAsset* crownAsset = nullptr;
        SpeedTreeWindAsset* trunkAsset = nullptr;
        // The leading colons pick the component class; plain Tree is the fixture's helper for
        // making instances.
        if (c.crownTree)
        {
            ::Tree& tree = Add<::Tree>(m_Crown->GetGameObject());
            if (c.crownAsset)
                tree.SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset>(crownAsset = &WindAsset()));
        }
        if (c.trunkAsset)
            Add<::Tree>(m_Trunk->GetGameObject()).SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset>(trunkAsset = &WindAsset()));
        const std::string found = c.found;
        const int expected = found == "crown" ? crownAsset->GetInstanceID() : found == "trunk" ? trunkAsset->GetInstanceID() : 0;
        EXPECT_EQ(expected, TreeLODWind::FindPrototypeWindAsset(*birch.QueryComponent<LODGroup>()).GetInstanceID()) << found;
    }
}

TEST_F(TreeLODTest, TreesOfAPrefabWithWindSwayEachWithOneSheetPerLayoutSharedByItsNodes)
{
    ASSERT_NE(nullptr, GetSpeedTreeWindManagerPtr());
    Tolva::GameObject& birch = Birch();
    Add<::Tree>(m_Crown->GetGameObject()).SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset>(&WindAsset()));
    // Crown and trunk share one material, so this turns wind on for both. The billboard has its
    // own and is set separately.
    SetWindQuality(*static_cast<Material*>(m_Crown->GetMaterial(0)), 3.0f);
    SetWindQuality(*m_BillboardMaterial, 1.0f);
    UsePrototypes({&birch});
    Trees().GetTreeInstances() = {Scaled(0.25f, 0.5f, 3.0f), Scaled(0.75f, 0.5f, 3.0f)};
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
    trees.Reload();
    // One wind record per tree, not per prefab or node.
    ASSERT_EQ(2u, trees.GetWind().GetRecordCount());
    ASSERT_EQ(6u, trees.GetNodeCount());

    // A directional zone blows: the trees' winds are on.
    WindZone& zone = Blow();

    CullingParameters parameters;
    Camera& camera = MakeCamera();
    SeenNodes(trees, parameters, &camera, 0);
    const int32_t all[] = {0, 1, 2, 3, 4, 5};
    // Every node of both trees, whatever level is in view: preparing works on the indices it is
    // given.
    EXPECT_EQ(6u, trees.PrepareNodesForRender(all, 6));
    const Tintforge::FastPropertyName enabled("_WindEnabled");
    for (size_t tree = 0; tree < 2; ++tree)
    {
        auto& crown = static_cast<TerrainTreeLODMeshRenderer&>(*trees.GetNode(3 * tree).renderer);
        auto& trunk = static_cast<TerrainTreeLODMeshRenderer&>(*trees.GetNode(3 * tree + 1).renderer);
        auto& billboard = static_cast<TerrainTreeBillboardRenderer&>(*trees.GetNode(3 * tree + 2).renderer);
        ASSERT_NE(nullptr, crown.GetCustomProperties());
        // Compares addresses: both mesh nodes have to hold the very same sheet, so the wind is
        // written once per tree.
        EXPECT_EQ(crown.GetCustomProperties(), trunk.GetCustomProperties()) << "one full sheet per tree";
        // Full layout: "_WindEnabled" and fifteen vectors; billboard: "_WindEnabled" and three.
        EXPECT_EQ(16, crown.GetCustomProperties()->GetSheet().GetPropertyCount());
        ASSERT_NE(nullptr, billboard.GetCustomProperties());
        // The billboard has a smaller sheet of its own, which its material's wind shaders read
        // instead of the full one.
        EXPECT_EQ(4, billboard.GetCustomProperties()->GetSheet().GetPropertyCount());
        float on = 0.0f;
        EXPECT_TRUE(crown.GetCustomProperties()->GetSheet().GetFloat(enabled.index, on));
        EXPECT_EQ(1.0f, on);
        EXPECT_TRUE(crown.IsWindEnabled());
        EXPECT_FALSE(crown.AllowsBatching()) << "a swaying tree is drawn alone";
    }
    // Node 3 is the second tree's crown. A sheet shared between trees would make them sway in
    // step.
    EXPECT_NE(trees.GetNode(0).renderer->GetCustomProperties(), trees.GetNode(3).renderer->GetCustomProperties()) << "each tree has its own";
    // Ends the wind here, so that later tests do not start with a zone still blowing.
    zone.Deactivate(Tolva::kNormalDeactivate);
}

TEST_F(TreeLODTest, OnlyNodesWhoseFirstMaterialAsksForWindLookUpTheTreesWind)
{
    ASSERT_NE(nullptr, GetSpeedTreeWindManagerPtr());
    // (crown's first, crown's second, trunk's, billboard's "_WindQuality"; -1: not saved) and
    // whether the crown's two nodes, the trunk's node and the billboard sway.
    struct Case { float crownFirst, crownSecond, trunk, billboard; bool crownSways, trunkSways, billboardSways; };
    // In the first case the crown's first material says 0 and its second 2, and neither crown node
    // sways: the first material decides for the whole renderer. A value that was never saved
    // counts like 0, as the second case shows with the positions swapped.
    const Case cases[] = {
        {0.0f, 2.0f, 2.0f, -1.0f, false, true, false},
        {-1.0f, 4.0f, 0.0f, 0.0f, false, false, false},
        {1.0f, 0.0f, -1.0f, 2.0f, true, false, true},
    };
    for (const Case& c : cases)
    {
        Tolva::GameObject& birch = Birch();
        Add<::Tree>(m_Crown->GetGameObject()).SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset>(&WindAsset()));
        Material& crownFirst = MaterialOf(ShaderOf(kPlainShader));
        Material& crownSecond = MaterialOf(ShaderOf(kPlainShader));
        Material& trunk = MaterialOf(ShaderOf(kPlainShader));
        const std::pair<Material*, float> qualities[] = {
            {&crownFirst, c.crownFirst}, {&crownSecond, c.crownSecond}, {&trunk, c.trunk}, {m_BillboardMaterial, c.billboard}};
        // A negative entry means the property is left unsaved, which is not the same as saving 0.
        for (const auto& quality : qualities)
            if (quality.second >= 0.0f)
                SetWindQuality(*quality.first, quality.second);
        // The second slot gives the crown two nodes, so the tree has four: crown 0 and 1, trunk 2,
        // billboard 3.
        m_Crown->SetMaterialCount(2);
        m_Crown->SetMaterial(PPtr<Material>(&crownFirst), 0);
        m_Crown->SetMaterial(PPtr<Material>(&crownSecond), 1);
        m_Trunk->SetMaterial(PPtr<Material>(&trunk), 0);
        UsePrototypes({&birch});
        Trees().GetTreeInstances() = {Scaled(0.5f, 0.5f, 3.0f)};
        TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
        trees.Reload();
        // The record exists in all three cases, because it comes from the prefab's wind asset.
        // Whether a node uses it is up to its material.
        ASSERT_EQ(1u, trees.GetWind().GetRecordCount());
        ASSERT_EQ(4u, trees.GetNodeCount());
        WindZone& zone = Blow();
        CullingParameters parameters;
        SeenNodes(trees, parameters, &MakeCamera(), 0);
        const int32_t all[] = {0, 1, 2, 3};
        EXPECT_EQ(4u, trees.PrepareNodesForRender(all, 4));
        // Indexed by node: both crown nodes follow the same answer.
        const bool sways[] = {c.crownSways, c.crownSways, c.trunkSways};
        for (size_t n = 0; n < 3; ++n)
        {
            auto& node = static_cast<TerrainTreeLODMeshRenderer&>(*trees.GetNode(n).renderer);
            // All three signs have to agree: the node knows it has no wind, carries no sheet and
            // does not report wind as on.
            EXPECT_EQ(!sways[n], node.HasNoWind()) << c.crownFirst << " node " << n;
            EXPECT_EQ(sways[n], node.GetCustomProperties() != nullptr) << c.crownFirst << " node " << n;
            EXPECT_EQ(sways[n], node.IsWindEnabled()) << c.crownFirst << " node " << n;
        }
        auto& billboard = static_cast<TerrainTreeBillboardRenderer&>(*trees.GetNode(3).renderer);
        EXPECT_EQ(!c.billboardSways, billboard.HasNoWind()) << c.crownFirst;
        EXPECT_EQ(c.billboardSways, billboard.GetCustomProperties() != nullptr) << c.crownFirst;
        if (!c.billboardSways)
        {
            // Without wind the billboard's vertex value has to stay at 0 too, since it is drawn
            // from the node and not from a sheet.
            EXPECT_EQ(0.0f, billboard.GetWindTime()) << c.crownFirst;
        }
        zone.Deactivate(Tolva::kNormalDeactivate);
    }
}

TEST_F(TreeLODTest, TreesFollowThePrefabsNewBillboardAndWindAssets)
{
    Tolva::GameObject& birch = Birch();
    ::Tree& tree = Add<::Tree>(m_Crown->GetGameObject());
    tree.SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset>(&WindAsset()));
    UsePrototypes({&birch});
    Trees().GetTreeInstances() = {Scaled(0.5f, 0.5f, 3.0f)};
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
    trees.Reload();
    ASSERT_EQ(3u, trees.GetNodeCount());
    // Remembered before the prefab is changed, to show that a refresh without changes leaves the
    // node alone.
    const BillboardAsset* old = m_Billboard;
    // The prefab's billboard renderer and tree take new assets.
    BillboardAsset* renamed = RendererTests::ProduceObject<BillboardAsset>();
    renamed->Reset();
    Material& material = MaterialOf(ShaderOf(kPlainShader));
    renamed->SetMaterial(PPtr<Material>(&material));
    m_Assets.push_back(renamed);
    // Made but not yet given to the tree, so the first refresh still finds the old assets.
    SpeedTreeWindAsset& gust = WindAsset();
    trees.RefreshAssets();
    auto& billboard = static_cast<TerrainTreeBillboardRenderer&>(*trees.GetNode(2).renderer);
    EXPECT_EQ(old->GetInstanceID(), billboard.GetBillboard().GetInstanceID()) << "nothing changed yet";
    // Reaches the billboard renderer by way of the group's last level, as the fixture keeps only
    // the billboard's asset and not its renderer.
    birch.QueryComponent<LODGroup>()->GetLOD(2).renderers[0].renderer->GetGameObject().QueryComponent<BillboardRenderer>()->SetBillboard(
        PPtr<BillboardAsset>(renamed));
    tree.SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset>(&gust));
    // Updates the existing nodes in place. The reference to the billboard node taken earlier stays
    // valid, and there is no reload in between.
    trees.RefreshAssets();
    EXPECT_EQ(renamed->GetInstanceID(), billboard.GetBillboard().GetInstanceID());
    // The node's material comes from the billboard asset, so a new asset has to bring its own
    // along.
    EXPECT_EQ(&material, static_cast<Material*>(billboard.GetMaterial(0)));
    EXPECT_EQ(gust.GetInstanceID(), trees.GetWind().GetAsset(0).GetInstanceID());
}

TEST_F(TreeLODTest, TreesOfAPrefabWithoutWindGetNoWindSheet)
{
    UsePrototypes({&Birch()});
    Trees().GetTreeInstances() = {Scaled(0.5f, 0.5f, 3.0f)};
    TreeLODTrees trees(Trees(), TreeSpace{Vector3f(0, 0, 0), Vector3f(32, 10, 32)});
    trees.Reload();
    // No tree component on the prefab, so there is no wind asset and no record to keep.
    EXPECT_EQ(0u, trees.GetWind().GetRecordCount());
    CullingParameters parameters;
    Camera& camera = MakeCamera();
    SeenNodes(trees, parameters, &camera, 0);
    const int32_t all[] = {0, 1, 2};
    // Nodes without wind are still prepared and counted; they just get no sheet.
    EXPECT_EQ(3u, trees.PrepareNodesForRender(all, 3));
    for (size_t n = 0; n < 3; ++n)
        EXPECT_EQ(nullptr, trees.GetNode(n).renderer->GetCustomProperties()) << n;
    // The counterpart of the swaying tree: with no sheet of its own a node may join a batch.
    EXPECT_TRUE(static_cast<TerrainTreeLODMeshRenderer&>(*trees.GetNode(0).renderer).AllowsBatching());
}

TEST_F(TreeDatabaseTest, AMeshTreesSquashPlaneNarrowsWithThePitchOfTheImposterPictures)
{
    m_Mapper->AddShader(ShaderOf("Shader \"Hidden/TerrainEngine/BillboardTree\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} }"
                                 " SubShader { Pass { PROGRAMS } } }"));
    // The tree is 1.9 x 1 wide (its box reaches 1 from the pivot) and planted twice as wide: the
    // plane lies half of 3.8 from the pivot, times the squash scale of the pictures' pitch
    // d: 0.1 below 40 degrees, else s = (d - 40) / 50 smoothed to 3s^2 - 2s^3 (at least 0.1).
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak});
    TreeInstance tree = Tree(0.5f, 0.0f, 0.75f, 0);
    // Twice as wide as the prefab, so the plane's distance shows that the instance's scale is
    // counted: 1.9 x 2 / 2 = 1.9.
    tree.widthScale = 2.0f;
    Trees().GetTreeInstances() = {tree};
    const struct
    {
        bool renderTextures;
        float pitch;        // degrees, looking down
        float planeDistance;
    } cases[] = {{true, 65.0f, 1.9f * 0.5f}, {true, 30.0f, 1.9f * 0.1f}, {true, 90.0f, 1.9f}, {false, 65.0f, 1.9f}};
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are shared by the whole process, so the value is put back at the end.
    const bool saved = caps.hasRenderToTexture;
    const Tintforge::FastPropertyName plane("_SquashPlaneNormal");
    for (const auto& c : cases)
    {
        caps.hasRenderToTexture = c.renderTextures;
        Camera& camera = MakeCamera();
        Transform& view = *camera.GetGameObject().QueryComponentTransform();
        view.SetPosition(Vector3f(16, 20, 16));
        view.SetRotation(EulerToQuaternion(Vector3f(c.pitch * 3.14159265f / 180.0f, 0, 0), math::kDefaultRotationOrder));
        {
            TreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
            // The plane is worked out while rendering for this camera, so the nodes are collected
            // afterwards.
            renderer.Render(camera, {}, 100.0f, 50.0f, 5.0f, 0);
            // The mesh tree is a scene node that culling keeps: in no LOD group, on the layer.
            CullingParameters view;
            // Bit 0 stands for layer 0, the layer passed to Render. A mask without it would hide
            // the tree.
            view.cullingMask = 1u;
            dynamic_array<SceneNode> nodes(kMemTempAlloc);
            dynamic_array<AABB> bounds(kMemTempAlloc);
            // The set list is empty: there is no LOD-group tree here, and a node in no group is
            // judged without one.
            renderer.CollectTreeRenderers(view, &camera, 0, nodes, bounds, nullptr, 0);
            SceneCullingParameters culling;
            static_cast<CullingParameters&>(culling) = view;
            size_t meshes = 0;
            for (size_t i = 0; i < nodes.size(); ++i)
            {
                if (!IsNodeVisibleByLayerAndLOD(nodes[i], culling))
                    continue;
                const SharedPropertySheet* custom = nodes[i].renderer->GetCustomProperties();
                Vector4f value;
                // Nodes that carry no squash plane are passed over, so the count below covers the
                // mesh tree's node alone.
                if (custom == nullptr || !custom->GetSheet().GetVector(plane.index, value))
                    continue;
                ++meshes;
                EXPECT_NEAR(c.planeDistance, value.w, 1e-4f) << c.pitch << " " << c.renderTextures;
            }
            EXPECT_EQ(1u, meshes) << c.pitch << " " << c.renderTextures;
            // Cleared while the renderer that queued them is still alive.
            camera.GetIntermediateRenderers().Clear(0);
        }
    }
    caps.hasRenderToTexture = saved;
}

TEST_F(TreeDatabaseTest, FarBillboardsAreWrittenAgainInTheNewColourSpaceWhenItChanges)
{
    m_Mapper->AddShader(ShaderOf("Shader \"Hidden/TerrainEngine/BillboardTree\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} }"
                                 " SubShader { Pass { PROGRAMS } } }"));
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak});
    // Tint 200/255, 100/255 x 128/255, 0, alpha 255 x 51: in gamma space (200, 50, 0, 51); in
    // linear space red ((0.784 + 0.055) / 1.055)^2.4 = 0.578 -> 147, green 0.032 -> 8.
    TreeInstance tree = Tree(0.5f, 0.0f, 0.5f, 0);
    tree.color = ColorRGBA32(200, 100, 50, 255);
    tree.lightmapColor = ColorRGBA32(255, 128, 0, 51);
    Trees().GetTreeInstances() = {tree};
    // Static, so that the address handed to the colour-space code stays valid as long as it is in
    // use.
    static const ActiveColorSpaceQueries kForced = {[] { return true; }, [](int&) { return false; }};
    const int savedSpace = GetCachedActiveColorSpace();
    SetActiveColorSpaceQueries(&kForced);
    // Starts in gamma space. The frames below switch between 0 for gamma and 1 for linear.
    SetCachedActiveColorSpace(0);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasRenderToTexture;
    caps.hasRenderToTexture = true;
    {
        // 80 along +x of the tree, looking back at it: beyond the meshes' 55, within the trees' 100.
        Camera& camera = MakeCamera();
        Transform& view = *camera.GetGameObject().QueryComponentTransform();
        // 96 - 16 = 80 from the tree. The distance is past the range of the meshes, so the tree is
        // drawn as part of a leaf's batch and has vertex colours to look at.
        view.SetPosition(Vector3f(96, 1, 16));
        view.SetRotation(EulerToQuaternion(Vector3f(0, -3.14159265f / 2.0f, 0), math::kDefaultRotationOrder));
        TreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
        // The frame's far leaf batch: its mesh and its first vertex's colour.
        auto frame = [&](ColorRGBA32& color) -> Mesh* {
            // Drops the renderers queued by the frame before, so that the count below is this
            // frame's.
            camera.GetIntermediateRenderers().Clear(0);
            renderer.Render(camera, {}, 100.0f, 50.0f, 5.0f, 0);
            EXPECT_EQ(1u, camera.GetIntermediateRenderers().GetCount());
            // The checks above do not end the lambda when they fail, so it returns null itself and
            // the caller's assertion ends the test.
            if (camera.GetIntermediateRenderers().GetCount() != 1)
                return nullptr;
            Mesh* mesh = camera.GetIntermediateRenderers().GetRenderer(0)->GetBatchMesh();
            EXPECT_NE(nullptr, mesh);
            // One billboard has four vertices, and the colour array below has room for exactly
            // that many.
            if (mesh == nullptr || mesh->GetVertexCount() != 4)
                return nullptr;
            std::vector<ColorRGBA32> colors(4);
            mesh->ExtractColorArray(colors.data());
            color = colors[0];
            return mesh;
        };
        const struct
        {
            int colorSpace;
            ColorRGBA32 expected;
            bool sameMesh;
        } frames[] = {
            {0, ColorRGBA32(200, 50, 0, 51), false},
            {0, ColorRGBA32(200, 50, 0, 51), true},     // kept while the leaf stays in view
            {1, ColorRGBA32(147, 8, 0, 51), false},
            {1, ColorRGBA32(147, 8, 0, 51), true},
            {0, ColorRGBA32(200, 50, 0, 51), false},
        };
        // No mesh has been seen yet. 0 matches no batch, so the first frame counts as a new mesh
        // and the check for a destroyed one is skipped.
        int lastMesh = 0;
        for (const auto& f : frames)
        {
            SetCachedActiveColorSpace(f.colorSpace);
            ColorRGBA32 color(0, 0, 0, 0);
            Mesh* mesh = frame(color);
            ASSERT_NE(nullptr, mesh) << f.colorSpace;
            EXPECT_EQ(f.expected.GetPacked(), color.GetPacked()) << f.colorSpace;
            // An unchanged colour space must reuse the batch, while a change in either direction
            // must build another. Meshes are compared by ID, because a new one could be given the
            // old one's address.
            EXPECT_EQ(f.sameMesh, mesh->GetInstanceID() == lastMesh) << f.colorSpace;
            if (!f.sameMesh && lastMesh != 0)
            {
                EXPECT_EQ(nullptr, Object::IDToPointer(lastMesh)) << "the old batch is destroyed";
            }
            lastMesh = mesh->GetInstanceID();
        }
        camera.GetIntermediateRenderers().Clear(0);
    }
    caps.hasRenderToTexture = saved;
    // The forced answers are taken away first and the saved colour space is put back after, so
    // later tests find both as they were.
    SetActiveColorSpaceQueries(nullptr);
    SetCachedActiveColorSpace(savedSpace);
}

// Two oaks on one line along x, 16 apart: (16, 0, 16) and (0, 0, 16), each reaching 1 to either
// side, so that their leaf spans x -1 to 17. Seen along -x from eye x, with T = 100, B = 50, F = 5
// (meshes to 55, squared 3025): the frame's billboard renderers on layer 3.
class TreeBillboardQueueTest : public TreeDatabaseTest
{
protected:
    void SetUp() override
    {
        TreeDatabaseTest::SetUp();
        m_SavedRenderTextures = GetGraphicsCaps().hasRenderToTexture;
        // Without render textures there are no billboard pictures and nothing would be queued.
        // Tests may turn this off midway, since TearDown restores the value.
        GetGraphicsCaps().hasRenderToTexture = true;
    }
    void TearDown() override
    {
        GetGraphicsCaps().hasRenderToTexture = m_SavedRenderTextures;
        TreeDatabaseTest::TearDown();
    }
    void PlantTwoOaks()
    {
        Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
        UsePrototypes({&oak});
        // The first tree is the nearer one to a camera further along +x. 0.5 x 32 puts it at x =
        // 16, and the second stands at 0.
        Trees().GetTreeInstances() = {Tree(0.5f, 0.0f, 0.5f, 0), Tree(0.0f, 0.0f, 0.5f, 0)};
    }
    Camera& CameraAt(float x)
    {
        Camera& camera = MakeCamera();
        Transform& view = *camera.GetGameObject().QueryComponentTransform();
        view.SetPosition(Vector3f(x, 1, 16));
        // A quarter turn to the left, from looking along +z to looking along -x, which is where
        // the trees are.
        view.SetRotation(EulerToQuaternion(Vector3f(0, -3.14159265f / 2.0f, 0), math::kDefaultRotationOrder));
        return camera;
    }
    static std::vector<IntermediateRenderer*> Frame(TreeRenderer& renderer, Camera& camera)
    {
        // The renderers left from the last frame go first, so the returned list is what this frame
        // queued. Its pointers hold until the next clear.
        camera.GetIntermediateRenderers().Clear(0);
        renderer.Render(camera, {}, 100.0f, 50.0f, 5.0f, 3);
        std::vector<IntermediateRenderer*> queued;
        for (size_t i = 0; i < camera.GetIntermediateRenderers().GetCount(); ++i)
            queued.push_back(camera.GetIntermediateRenderers().GetRenderer(i));
        return queued;
    }
    static std::string ShaderName(const IntermediateRenderer& queued)
    {
        Material* material = queued.GetMaterial(0);
        return material != nullptr && material->GetShader() != nullptr ? material->GetShader()->GetDeclaredName().c_str() : "";
    }
    // Counts matches instead of comparing the whole list, so errors on other matters do not
    // disturb the result.
    size_t ErrorsContaining(const std::string& text)
    {
        const std::vector<std::string> errors = Errors();
        return size_t(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != std::string::npos; }));
    }

    bool m_SavedRenderTextures = false;
};

const char kMissingTerrainShaders[] =
    "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.";
const char kDiffuseShader[] = "Shader \"Diffuse\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { PROGRAMS } } }";

TEST_F(TreeBillboardQueueTest, BillboardsAreQueuedOnTheLayerWithTheBillboardMaterialCastingAndReceivingShadows)
{
    m_Mapper->AddShader(ShaderOf("Shader \"Hidden/TerrainEngine/BillboardTree\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} }"
                                 " SubShader { Pass { PROGRAMS } } }"));
    PlantTwoOaks();
    // From 96 the leaf is past the mesh range as a whole, so its two trees go into one batch of 2
    // x 4 vertices. From 70 it is not, and the trees are sorted singly: 54 squared is 2916, inside
    // 3025, and 70 squared is 4900, outside. One loose billboard is left, with 4 vertices.
    const struct
    {
        float eye;
        unsigned vertices;
    } cases[] = {
        // The leaf's nearest side 79 away (6241 > 3025): one batch of both trees.
        {96.0f, 8},
        // The leaf 53 away (2809 <= 3025): the oak 54 away is a mesh, the one 70 away a loose billboard.
        {70.0f, 4},
    };
    for (const auto& c : cases)
    {
        Camera& camera = CameraAt(c.eye);
        // A new renderer for each distance, so that no batch is carried over from the case before.
        TreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
        const std::vector<IntermediateRenderer*> queued = Frame(renderer, camera);
        ASSERT_EQ(1u, queued.size()) << c.eye;
        const IntermediateRenderer& billboards = *queued[0];
        EXPECT_EQ(kShadowCastingOn, billboards.GetShadowCastingMode()) << c.eye;
        EXPECT_TRUE(billboards.GetReceiveShadows()) << c.eye;
        EXPECT_EQ(3, billboards.GetLayer()) << c.eye;
        EXPECT_EQ("Hidden/TerrainEngine/BillboardTree", ShaderName(billboards)) << c.eye;
        ASSERT_NE(nullptr, billboards.GetBatchMesh()) << c.eye;
        EXPECT_EQ(c.vertices, billboards.GetBatchMesh()->GetVertexCount()) << c.eye;
        camera.GetIntermediateRenderers().Clear(0);
    }
    // With the billboard shader in the mapper the missing-shader error must not appear for either
    // distance.
    EXPECT_EQ(0u, ErrorsContaining("Unable to find shaders"));
}

TEST_F(TreeBillboardQueueTest, WithoutTheBillboardShaderBillboardsAreDrawnWithDiffuseAfterOneError)
{
    // Only the fallback is added to the mapper; the billboard shader is left out.
    m_Mapper->AddShader(ShaderOf(kDiffuseShader));
    PlantTwoOaks();
    Camera& camera = CameraAt(96.0f);
    s_Callbacks.clear();
    TreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    // Checked before any frame is drawn, which ties the error to making the renderer.
    EXPECT_EQ(1u, ErrorsContaining(kMissingTerrainShaders)) << "as the renderer is made";
    // Frames with render textures, without (no billboards) and with them again (a new imposter).
    const bool renderTextures[] = {true, true, false, true, true};
    for (bool supported : renderTextures)
    {
        GetGraphicsCaps().hasRenderToTexture = supported;
        const std::vector<IntermediateRenderer*> queued = Frame(renderer, camera);
        if (!supported)
        {
            EXPECT_TRUE(queued.empty());
            continue;
        }
        ASSERT_EQ(1u, queued.size());
        const IntermediateRenderer& billboards = *queued[0];
        EXPECT_EQ("Diffuse", ShaderName(billboards));
        EXPECT_EQ(kShadowCastingOn, billboards.GetShadowCastingMode());
        EXPECT_TRUE(billboards.GetReceiveShadows());
        ASSERT_NE(nullptr, billboards.GetBatchMesh());
        EXPECT_EQ(8u, billboards.GetBatchMesh()->GetVertexCount());
        // The fallback shows the pictures of the frame's imposter texture.
        ASSERT_NE(nullptr, renderer.GetImposter());
        ASSERT_NE(nullptr, renderer.GetImposter()->GetTexture());
        Material* material = billboards.GetMaterial(0);
        ASSERT_NE(nullptr, material);
        // Looked up anew in each frame, since the imposter is not the same one after the gap.
        EXPECT_EQ(static_cast<Object*>(renderer.GetImposter()->GetTexture()), material->GetTexture(Tintforge::FastPropertyName("_MainTex")));
    }
    camera.GetIntermediateRenderers().Clear(0);
    EXPECT_EQ(1u, ErrorsContaining(kMissingTerrainShaders)) << "once for the renderer's life";
}

TEST_F(TreeBillboardQueueTest, WithNeitherTheBillboardShaderNorDiffuseTheFarTreesAreNotDrawn)
{
    PlantTwoOaks();
    Camera& camera = CameraAt(96.0f);
    s_Callbacks.clear();
    TreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    for (int frame = 0; frame < 2; ++frame)
    {
        // The trees are in range and would be billboards, so the empty list comes from having no
        // material to draw them with. The second frame shows that the error is not repeated.
        EXPECT_TRUE(Frame(renderer, camera).empty()) << frame;
        EXPECT_FALSE(renderer.HasBillboards()) << frame;
    }
    EXPECT_EQ(1u, ErrorsContaining(kMissingTerrainShaders));
}

TEST_F(TreeDatabaseTest, TheFirstFourLightsGiveTheTreeShadersTheirDirectionsAndColours)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak});
    Trees().GetTreeInstances() = {Tree(0.5f, 0.0f, 0.5f, 0)};
    const float quarter = 3.14159265f / 2.0f;
    // Angles are in radians. A turn about y swings the light's z axis through the ground plane,
    // and a turn about x tips it up or down.
    auto turned = [](float x, float y) { return EulerToQuaternion(Vector3f(x, y, 0), math::kDefaultRotationOrder); };
    // Each light's direction is minus its z axis; its colour, colour x intensity (gamma space).
    struct Made { ColorRGBAf color; float intensity; Quaternionf rotation; Vector4f direction, shown; };
    // The last two columns are what the shader should get. For the first light the intensity of
    // 0.8 scales all four colour channels, alpha included: (1, 0.5, 0.25, 1) becomes (0.8, 0.4,
    // 0.2, 0.8).
    const Made made[] = {
        {ColorRGBAf(1, 0.5f, 0.25f, 1), 0.8f, Quaternionf::identity(), Vector4f(0, 0, -1, 0), Vector4f(0.8f, 0.4f, 0.2f, 0.8f)},
        {ColorRGBAf(0.2f, 0.4f, 1, 1), 1.0f, turned(0, quarter), Vector4f(-1, 0, 0, 0), Vector4f(0.2f, 0.4f, 1, 1)},
        {ColorRGBAf(1, 1, 1, 1), 0.5f, turned(quarter, 0), Vector4f(0, 1, 0, 0), Vector4f(0.5f, 0.5f, 0.5f, 0.5f)},
        {ColorRGBAf(0, 1, 0, 1), 2.0f, turned(0, 2 * quarter), Vector4f(0, 0, 1, 0), Vector4f(0, 2, 0, 2)},
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 1), 1.0f, turned(0, -quarter), Vector4f(1, 0, 0, 0), Vector4f(0.5f, 0.5f, 0.5f, 1)},
        {ColorRGBAf(0.1f, 0.2f, 0.3f, 1), 1.0f, turned(-quarter, 0), Vector4f(0, -1, 0, 0), Vector4f(0.1f, 0.2f, 0.3f, 1)},
    };
    // All six are made up front, and each frame then hands over its own choice, in its own order.
    std::vector<Light*> lights;
    for (const Made& m : made)
        lights.push_back(&MakeLight(kLightDirectional, m.color, m.intensity, Vector3f(0, 0, 0), m.rotation));
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasRenderToTexture;
    // Keeps the imposter pictures out of this test, which is about the light values alone.
    caps.hasRenderToTexture = false;
    Camera& camera = MakeCamera();
    TreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    // The values are global to the shaders and outlast a frame, which is what lets a slot hold on
    // to an old direction.
    const ShaderPropertySheet& globals = GetDefaultPassContext().properties;
    const Vector4f none(0, 0, 0, 0);
    // The lights of each frame, and what each of the four slots then holds (the index into made
    // of its direction and of its colour, -1 for a colour of 0).
    const struct
    {
        std::vector<int> lights;
        int direction[4];
        int color[4];
    } frames[] = {
        {{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3}, {0, 1, 2, 3}},   // six lights: the first four count
        {{5}, {5, 1, 2, 3}, {5, -1, -1, -1}},               // the slots past the last keep their direction
        {{}, {5, 1, 2, 3}, {-1, -1, -1, -1}},
        {{4, 2}, {4, 2, 2, 3}, {4, 2, -1, -1}},
    };
    for (const auto& f : frames)
    {
        std::vector<Light*> frameLights;
        for (int light : f.lights)
            frameLights.push_back(lights[size_t(light)]);
        renderer.Render(camera, frameLights, 100.0f, 50.0f, 5.0f, 0);
        for (int slot = 0; slot < 4; ++slot)
        {
            Vector4f direction, color;
            ASSERT_TRUE(globals.GetVector(Tintforge::FastPropertyName(("_TerrainTreeLightDirections" + std::to_string(slot)).c_str()).index, direction));
            ASSERT_TRUE(globals.GetVector(Tintforge::FastPropertyName(("_TerrainTreeLightColors" + std::to_string(slot)).c_str()).index, color));
            const Vector4f& wantedDirection = made[f.direction[slot]].direction;
            // -1 stands for black in all four channels.
            const Vector4f& wantedColor = f.color[slot] >= 0 ? made[f.color[slot]].shown : none;
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_NEAR(wantedDirection[i], direction[i], 1e-5f) << f.lights.size() << " lights, slot " << slot << " " << i;
                EXPECT_NEAR(wantedColor[i], color[i], 1e-5f) << f.lights.size() << " lights, slot " << slot << " " << i;
            }
        }
        camera.GetIntermediateRenderers().Clear(0);
    }
    caps.hasRenderToTexture = saved;
}

TEST_F(TreeLODTest, MeshTreesKeepTheirNodesWhichCullingGetsAheadOfTheLODTreesOnTheFramesTheyShow)
{
    // Two oaks of two materials 8 apart and a birch between them, seen from 20 above the first oak.
    Material& leaves = LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1));
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&leaves, &leaves});
    UsePrototypes({&Birch(), &oak});
    TreeInstance first = Tree(0.5f, 0.0f, 0.5f, 1);
    TreeInstance second = Tree(0.75f, 0.0f, 0.5f, 1);
    // The birch is between the oaks in the list, so the order found below comes from the kind of
    // tree and not from the order of planting.
    Trees().GetTreeInstances() = {first, Scaled(0.25f, 0.5f, 1.0f), second};
    Camera& camera = MakeCamera();
    Transform& view = *camera.GetGameObject().QueryComponentTransform();
    // Looking straight down from 20 above the first oak: the second oak is 8 to the side and also
    // well inside the mesh range.
    view.SetPosition(Vector3f(16, 20, 16));
    view.SetRotation(EulerToQuaternion(Vector3f(3.14159265f / 2.0f, 0, 0), math::kDefaultRotationOrder));
    TreeRenderer renderer(Trees(), Vector3f(0, 0, 0));
    CullingParameters culling;
    // Only layer 3 is let through, and the frame below draws the trees on that layer.
    culling.cullingMask = 1u << 3;
    auto frame = [&](dynamic_array<SceneNode>& nodes) {
        // Rendering decides which mesh trees show, and the collection then hands out their nodes,
        // so the two run in this order.
        renderer.Render(camera, {}, 100.0f, 50.0f, 5.0f, 3);
        dynamic_array<AABB> bounds(kMemTempAlloc);
        renderer.CollectTreeRenderers(culling, &camera, 3, nodes, bounds, nullptr, 0);
        EXPECT_EQ(nodes.size(), bounds.size());
    };

    dynamic_array<SceneNode> nodes(kMemTempAlloc);
    frame(nodes);
    // Each oak's materials in slot order, then the birch's crown, trunk and billboard.
    ASSERT_EQ(7u, nodes.size());
    const Vector3f at[] = {Vector3f(16, 0, 16), Vector3f(16, 0, 16), Vector3f(24, 0, 16), Vector3f(24, 0, 16)};
    for (size_t i = 0; i < 4; ++i)
    {
        const auto* tree = dynamic_cast<const TerrainTreeMeshRenderer*>(nodes[i].renderer);
        ASSERT_NE(nullptr, tree) << i;
        EXPECT_EQ(at[i], tree->GetTransformInfoDoNotUpdate().worldMatrix.GetPosition()) << i;
        // The nodes use the record's copies, not the prefab's materials. Slot 0 and slot 1
        // alternate within each oak.
        EXPECT_EQ(Trees().GetPrototypes()[1].materials[i % 2], tree->GetMaterial(0)) << i;
        EXPECT_EQ(3, nodes[i].layer) << i;
        EXPECT_EQ(0u, nodes[i].lodIndexMask) << "in no LOD group";
        ASSERT_NE(nullptr, tree->GetCustomProperties()) << i;
    }
    for (size_t i = 4; i < 7; ++i)
        EXPECT_EQ(nullptr, dynamic_cast<const TerrainTreeMeshRenderer*>(nodes[i].renderer)) << i;

    // The visible indices count from the first collected node: 4 and 5 are the birch's meshes.
    const int32_t meshes[] = {4, 5};
    // The indices cover both groups of nodes, so the four mesh-tree nodes in front have to be
    // subtracted before the LOD trees see them: 4 and 5 become 0 and 1.
    EXPECT_EQ(2u, renderer.PrepareNodesForRender(meshes, 2));
    const int32_t all[] = {0, 1, 2, 3, 4, 5, 6};
    // The oaks' four nodes are not part of the count and the birch's two meshes are already
    // prepared, so node 6 is the only one left.
    EXPECT_EQ(1u, renderer.PrepareNodesForRender(all, 7)) << "only the billboard was left";

    // The next frame draws the same nodes; an overwritten oak's nodes move in place.
    Trees().GetTreeInstances()[2].position.x = 0.625f;
    // Told about the change at instance 2, the second oak, which owns nodes 2 and 3.
    renderer.UpdateTreeInstance(2);
    dynamic_array<SceneNode> next(kMemTempAlloc);
    frame(next);
    ASSERT_EQ(7u, next.size());
    // The same addresses as in the first frame: nodes are kept from frame to frame and moved, not
    // made again.
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(nodes[i].renderer, next[i].renderer) << i;
    // 0.625 x 32 = 20.
    EXPECT_EQ(Vector3f(20, 0, 16), static_cast<const TerrainTreeMeshRenderer*>(next[2].renderer)->GetTransformInfoDoNotUpdate().worldMatrix.GetPosition());
}

using BillboardTreeTest = TreeDatabaseTest;

// The leaves under a node, left before right.
void CollectLeaves(const BillboardTreeNode& node, std::vector<const BillboardTreeNode*>& leaves)
{
    // A node that is not a leaf has both children, so they are followed without a check.
    if (node.IsLeaf())
    {
        leaves.push_back(&node);
        return;
    }
    CollectLeaves(*node.left, leaves);
    CollectLeaves(*node.right, leaves);
}

TEST_F(BillboardTreeTest, SpreadTreesSplitOnTheWiderAxisThroughTheCentreIntoLeavesOfAtMostTheCapacity)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak});
    // 1,200 trees on a 40 x 30 grid over x 0..1 and z 0..0.5 of the 32 x 32 terrain at (100, 0, 200):
    // positions span 32 along x and 16 along z, so the root splits on x at 100 + 16.
    std::vector<TreeInstance> trees;
    // i % 40 runs along x and i / 40 along z. Dividing by 39 and 29 puts the outer rows exactly on
    // the edges of the range.
    for (int i = 0; i < 1200; ++i)
        trees.push_back(Tree(float(i % 40) / 39.0f, 0.0f, float(i / 40) / 29.0f * 0.5f, 0));
    Trees().GetTreeInstances() = trees;
    const TreeSpace space{Vector3f(100, 0, 200), Vector3f(32, 10, 32)};
    const std::unique_ptr<BillboardTreeNode> root = BuildBillboardTree(Trees().GetTreeInstances(), Trees().GetPrototypes(), space, kTreeLeafCapacity);
    ASSERT_NE(nullptr, root);
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_EQ(Vector3f(1, 0, 0), root->normal);
    // The plane is the set of points where normal and point multiply to 116, so its distance is
    // stored as -116.
    EXPECT_FLOAT_EQ(-116.0f, root->distance);
    // The root bounds every tree's box: positions grown by the unit box one up.
    EXPECT_EQ(Vector3f(99, 0, 199), root->bounds.GetMin());
    EXPECT_EQ(Vector3f(133, 2, 217), root->bounds.GetMax());
    // The left child is the side the normal points to, so its trees lie beyond the plane.
    for (int index : root->left->instances)
        EXPECT_GT(100.0f + trees[size_t(index)].position.x * 32.0f, 116.0f);

    std::vector<const BillboardTreeNode*> leaves;
    CollectLeaves(*root, leaves);
    // Counts how often each tree turns up. All ones means that splitting neither lost a tree nor
    // put one into two leaves.
    std::vector<int> seen(trees.size(), 0);
    for (const BillboardTreeNode* leaf : leaves)
    {
        EXPECT_LE(leaf->instances.size(), size_t(kTreeLeafCapacity));
        EXPECT_FALSE(leaf->instances.empty());
        for (int index : leaf->instances)
            ++seen[size_t(index)];
    }
    EXPECT_EQ(std::vector<int>(trees.size(), 1), seen);
}

TEST_F(BillboardTreeTest, TreesOnOneVerticalLineStayOneLeafAndOnlyMeshPrototypesJoin)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    Tolva::GameObject& empty = Prefab("Empty");
    UsePrototypes({&oak, &empty});
    std::vector<TreeInstance> trees;
    // The trees differ in height alone. Splitting goes by x and z, where there is no spread, so
    // the leaf has to stay whole whatever its size.
    for (int i = 0; i < 600; ++i)
        trees.push_back(Tree(0.25f, float(i) / 600.0f, 0.75f, 0));
    // Its prefab has no mesh, so its record is not set up and it must stay out of the tree: 600
    // are found, not 601.
    trees.push_back(Tree(0.5f, 0.0f, 0.5f, 1));
    Trees().GetTreeInstances() = trees;
    const TreeSpace space{Vector3f(0, 0, 0), Vector3f(32, 10, 32)};
    const std::unique_ptr<BillboardTreeNode> root = BuildBillboardTree(Trees().GetTreeInstances(), Trees().GetPrototypes(), space, kTreeLeafCapacity);
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(root->IsLeaf());
    ASSERT_EQ(600u, root->instances.size());
    EXPECT_EQ(0, root->instances.front());
    EXPECT_EQ(599, root->instances.back());

    Trees().GetTreeInstances() = {Tree(0.5f, 0.0f, 0.5f, 1)};
    // With no tree to hold there is no root at all, which callers have to allow for.
    EXPECT_EQ(nullptr, BuildBillboardTree(Trees().GetTreeInstances(), Trees().GetPrototypes(), space, kTreeLeafCapacity));
}

TEST_F(BillboardTreeTest, ANewTreeJoinsTheLeafItFallsInUnlessThatLeafHoldsTwiceTheCapacity)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak});
    const TreeSpace space{Vector3f(0, 0, 0), Vector3f(32, 10, 32)};
    // Trees on one vertical line cannot be split: the root leaf holds them all.
    for (const size_t held : {size_t(999), size_t(1000)})
    {
        std::vector<TreeInstance> trees;
        for (size_t i = 0; i < held; ++i)
            trees.push_back(Tree(0.25f, float(i) / 1000.0f, 0.75f, 0));
        Trees().GetTreeInstances() = trees;
        const std::unique_ptr<BillboardTreeNode> root = BuildBillboardTree(Trees().GetTreeInstances(), Trees().GetPrototypes(), space, kTreeLeafCapacity);
        ASSERT_TRUE(root != nullptr && root->IsLeaf() && root->instances.size() == held);
        // The new tree is appended first, as the insertion takes the last one in the list. Its
        // index is therefore the old count.
        Trees().GetTreeInstances().push_back(Tree(0.25f, 0.5f, 0.75f, 0));
        BillboardTreeNode* leaf = InsertIntoBillboardTree(*root, Trees().GetTreeInstances(), Trees().GetPrototypes(), space, kTreeLeafCapacity);
        if (held < 2 * kTreeLeafCapacity)
        {
            EXPECT_EQ(root.get(), leaf);
            EXPECT_EQ(int(held), root->instances.back());
        }
        else
        {
            // A null result tells the caller that the tree was not added, and the leaf must be
            // left as it was.
            EXPECT_EQ(nullptr, leaf);
            EXPECT_EQ(held, root->instances.size());
        }
    }

    // Two leaves split along x at 16: a tree at x = 28 goes to the positive side and widens the
    // boxes it passes, up to its own box (28 +- 1, 0..2, 8 +- 1).
    std::vector<TreeInstance> spread;
    // 300 trees at x = 8 and 300 at x = 24, all at z = 16, so the split falls halfway at 16.
    for (int i = 0; i < 600; ++i)
        spread.push_back(Tree(i < 300 ? 0.25f : 0.75f, 0.0f, 0.5f, 0));
    Trees().GetTreeInstances() = spread;
    const std::unique_ptr<BillboardTreeNode> root = BuildBillboardTree(Trees().GetTreeInstances(), Trees().GetPrototypes(), space, kTreeLeafCapacity);
    ASSERT_FALSE(root->IsLeaf());
    // 0.875 x 32 = 28 along x and 0.25 x 32 = 8 along z, outside the boxes built so far.
    Trees().GetTreeInstances().push_back(Tree(0.875f, 0.0f, 0.25f, 0));
    BillboardTreeNode* leaf = InsertIntoBillboardTree(*root, Trees().GetTreeInstances(), Trees().GetPrototypes(), space, kTreeLeafCapacity);
    ASSERT_EQ(root->left.get(), leaf);
    EXPECT_EQ(301u, leaf->instances.size());
    EXPECT_EQ(600, leaf->instances.back());
    // The leaf's box ended at (25, 2, 17). Only x grows, to 28 + 1. At the lower corner z drops
    // from 15 to 8 - 1 = 7 and x stays at 23.
    EXPECT_EQ(Vector3f(29, 2, 17), leaf->bounds.GetMax());
    EXPECT_EQ(Vector3f(23, 0, 7), leaf->bounds.GetMin());
    // The root's box widens as well, or culling would discard the new tree together with it. The
    // other leaf is not on the way and keeps its 300.
    EXPECT_EQ(Vector3f(7, 0, 7), root->bounds.GetMin());
    EXPECT_EQ(300u, root->right->instances.size());
}

TEST_F(BillboardTreeTest, CullingSortsTreesIntoMeshesLooseBillboardsAndFarLeafBatches)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak});
    // A 100 x 100 terrain at the origin with the eye at (0, 5, 0), leaf capacity 4: the leaves are
    // the trees at x = 10, 25, 35 (box from 9 away), the one at 45 (box from 44 away) and the far
    // group of four (box corner nearest the eye at (59, 29), about 66 away).
    std::vector<TreeInstance> trees = {Tree(0.10f, 0, 0.00f, 0), Tree(0.25f, 0, 0.00f, 0), Tree(0.35f, 0, 0.00f, 0),
                                       Tree(0.45f, 0, 0.00f, 0), Tree(0.60f, 0, 0.30f, 0), Tree(0.60f, 0, 0.32f, 0),
                                       Tree(0.62f, 0, 0.30f, 0), Tree(0.62f, 0, 0.32f, 0)};
    Trees().GetTreeInstances() = trees;
    const TreeSpace space{Vector3f(0, 0, 0), Vector3f(100, 10, 100)};
    // A capacity of 4 in place of the usual constant splits eight trees into several leaves, so
    // leaves at different distances can be tested with few trees.
    const std::unique_ptr<BillboardTreeNode> root = BuildBillboardTree(Trees().GetTreeInstances(), Trees().GetPrototypes(), space, 4);
    ASSERT_NE(nullptr, root);
    ASSERT_FALSE(root->IsLeaf());
    const Vector3f eye(0, 5, 0);
    // Everything in front of z = -0.5 is in view but the tree at x = 35 (clipped by x < 30 or x > 40).
    const Plane all[6] = {Plane(Vector3f(0, 0, 1), 0.5f), Plane(Vector3f(0, 0, 1), 0.5f), Plane(Vector3f(0, 0, 1), 0.5f),
                          Plane(Vector3f(0, 0, 1), 0.5f), Plane(Vector3f(0, 0, 1), 0.5f), Plane(Vector3f(0, 0, 1), 0.5f)};
    // The last plane lets through x up to 30, which cuts off the box of the tree at 35.
    const Plane notAt35[6] = {Plane(Vector3f(0, 0, 1), 0.5f), Plane(Vector3f(0, 0, 1), 0.5f), Plane(Vector3f(0, 0, 1), 0.5f),
                              Plane(Vector3f(0, 0, 1), 0.5f), Plane(Vector3f(0, 0, 1), 0.5f), Plane(Vector3f(-1, 0, 0), 30.0f)};
    struct Case
    {
        const char* name;
        const Plane* planes;
        float meshEnd, treeDistance;
        std::vector<int> meshes, loose;
        size_t batches;
    };
    // With meshes to 20 and trees to 40, the tree at 10 is a mesh and those at 25 and 35 are loose
    // billboards; the leaves from 44 on are dropped whole. When the tree at 35 is out of view it
    // is listed with the meshes instead. With 30 and 100, the leaves 44 and 66 away lie wholly
    // past the meshes and are batched. With 5, even the nearest leaf, 9 away, is too far.
    const Case cases[] = {
        {"band", all, 20, 40, {0}, {1, 2}, 0},
        {"band, one out of view", notAt35, 20, 40, {0, 2}, {1}, 0},
        {"far leaves batched", all, 30, 100, {0, 1}, {2}, 2},
        {"meshes to the end", all, 100, 100, {0, 1, 2, 3, 4, 5, 6, 7}, {}, 0},
        {"tree distance before every leaf", all, 5, 5, {}, {}, 0},
    };
    for (const Case& c : cases)
    {
        BillboardTreeCulling out;
        // Distances are passed squared, matching the squared distance stored on each tree.
        CullBillboardTree(*root, c.planes, eye, c.meshEnd * c.meshEnd, c.treeDistance * c.treeDistance, Trees().GetTreeInstances(), Trees().GetPrototypes(), space, out);
        // Sorted copies, since the order in which the tree is walked is not what is being tested.
        std::vector<int> meshes = out.meshTrees, loose = out.looseBillboards;
        std::sort(meshes.begin(), meshes.end());
        std::sort(loose.begin(), loose.end());
        EXPECT_EQ(c.meshes, meshes) << c.name;
        EXPECT_EQ(c.loose, loose) << c.name;
        EXPECT_EQ(c.batches, out.leafBatches.size()) << c.name;
    }
    // 25 squared, although the eye is 5 above the ground: the height difference is not counted.
    // Culling writes this value into the instances.
    EXPECT_FLOAT_EQ(25.0f * 25.0f, Trees().GetTreeInstances()[1].temporaryDistance);

    // Trees dropped after the build are passed over.
    Trees().GetTreeInstances().resize(2);
    BillboardTreeCulling out;
    CullBillboardTree(*root, all, eye, 100 * 100, 100 * 100, Trees().GetTreeInstances(), Trees().GetPrototypes(), space, out);
    std::sort(out.meshTrees.begin(), out.meshTrees.end());
    EXPECT_EQ((std::vector<int>{0, 1}), out.meshTrees);
}

// The imposter texture pictures the prototypes side by side at their aspect ratios (a wide one and
// one below 0.3: a total of 256 a + 1 texels each, below 336 and so nearer 256 than 512); it is the object's own and goes with it. On a
// device without render textures there is neither texture nor layout.
TEST_F(TreeDatabaseTest, TheImposterTextureHoldsOneStripPerPrototypeUnlessTheDeviceCannotRenderToTextures)
{
    Tolva::GameObject& oak = MeshTree("Oak", AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    Tolva::GameObject& fir = MeshTree("Fir", AABB(Vector3f(0, 2, 0), Vector3f(0.5f, 2, 0.5f)), {&LeafMaterial(0.5f, ColorRGBAf(1, 1, 1, 1))});
    UsePrototypes({&oak, &fir});
    // The oak is 1.9 x 1 wide and 2 high, a ratio of 0.95. The fir is 1.9 x 0.5 = 0.95 wide and 4
    // high, which gives 0.2375.
    const double wide = std::min(Trees().GetPrototypes()[0].treeAspectRatio, 1.0f);
    const double a = Trees().GetPrototypes()[1].treeAspectRatio;
    ASSERT_LT(a, 0.3);
    // 243.2 + 1 + 60.8 + 1 = 306 texels.
    const double total = 256.0 * wide + 1.0 + 256.0 * a + 1.0;

    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasRenderToTexture;
    caps.hasRenderToTexture = true;
    int textureID = 0;
    {
        ImposterRenderTexture imposter(Trees());
        ASSERT_TRUE(imposter.IsSupported());
        ASSERT_NE(nullptr, imposter.GetTexture());
        // The ID is kept because the texture is looked up again after the imposter has gone out of
        // scope.
        textureID = imposter.GetTexture()->GetInstanceID();
        EXPECT_EQ(256, imposter.GetTexture()->GetWidth());
        EXPECT_EQ(256, imposter.GetTexture()->GetHeight());
        EXPECT_STREQ("Tree Imposter Texture", imposter.GetTexture()->GetName());
        ASSERT_EQ(2u, imposter.GetAreas().size());
        // Each strip is drawn in by one texel of 256 on both sides, so that neighbouring pictures
        // do not bleed into one another. The oak's is 243.2 / 306 - 2 / 256, about 0.787 wide, and
        // the fir's starts at about 0.799 and is about 0.191 wide.
        EXPECT_NEAR(1.0 / 256.0, imposter.GetAreas()[0].x, 1e-6);
        EXPECT_NEAR(256.0 * wide / total - 2.0 / 256.0, imposter.GetAreas()[0].width, 1e-6);
        EXPECT_NEAR(256.0 * wide / total + 1.0 / 256.0, imposter.GetAreas()[1].x, 1e-6);
        EXPECT_NEAR(256.0 * a / total - 2.0 / 256.0, imposter.GetAreas()[1].width, 1e-6);
    }
    EXPECT_EQ(nullptr, Object::IDToPointer(textureID));

    caps.hasRenderToTexture = false;
    // Made after the capability is switched off, since support is decided for the object being
    // built. Callers find no texture and an empty list of areas, so both need checking before use.
    ImposterRenderTexture without(Trees());
    EXPECT_FALSE(without.IsSupported());
    EXPECT_EQ(nullptr, without.GetTexture());
    EXPECT_TRUE(without.GetAreas().empty());
    caps.hasRenderToTexture = saved;
}
}
