// The Tree component's wind in its renderer's property block: the plain wind-zone force in the
// tree's own space, the tree wind when the asset and the material ask for it, and what switching
// it off or destroying the tree clears.

#include "Runtime/Terrain/Tree.h"

#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Misc/TestFixtures/WindZoneWorld.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A turn of 90 degrees about y, so its inverse takes world +z to local -x; the expected (-2, 0, 0)
// in the first test rests on this.
const Quaternionf kTreeQuarterTurn(0.0f, 0.70710677f, 0.0f, 0.70710677f);     // local +z is world +x

class TreeTest : public testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so m_World and the trees in it still exist
    // while the assets go. The order is that of m_Assets: wind assets first, then materials.
    void TearDown() override
    {
        for (Object* object : m_Assets)
            DestroySingleObject(object);
    }

    // A tree with a mesh renderer (no mesh: its box is its position) of one material; with an
    // asset, a new one unless it is given.
    Tree& MakeTree(const Vector3f& position, const Quaternionf& rotation, float windQuality, bool withAsset,
                   SpeedTreeWindAsset* shared = nullptr)
    {
        Transform& transform = m_World.MakeTransform(position, rotation);
        Tolva::GameObject& go = transform.GetGameObject();
        MeshRenderer* renderer = WindZoneWorld::Produce<MeshRenderer>();
        Tolva::GameObject::AddComponentInternal(go, *renderer);
        renderer->SmartReset();
        Tolva::Material* material = WindZoneWorld::Produce<Tolva::Material>();
        m_Assets.push_back(material);
        // Written straight into the saved properties. The tests use 3 for a material that asks for
        // tree wind and 0 for one that does not.
        material->GetSavedProperties().floats[Tintforge::FastPropertyName("_WindQuality")] = windQuality;
        renderer->SetMaterial(PPtr<Tolva::Material>(material->GetInstanceID()), 0);
        Tree* tree = WindZoneWorld::Produce<Tree>();
        Tolva::GameObject::AddComponentInternal(go, *tree);
        if (withAsset)
        {
            SpeedTreeWindAsset* asset = shared;
            if (asset == nullptr)
            {
                asset = WindZoneWorld::Produce<SpeedTreeWindAsset>();
                // Put at the front so that TearDown destroys it before the materials. A shared
                // asset is not entered again, since its first tree already did so and a second
                // entry would destroy it twice.
                m_Assets.insert(m_Assets.begin(), asset);
                asset->AwakeFromLoad(kDefaultAwakeFromLoad);
            }
            tree->SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset>(asset->GetInstanceID()));
        }
        return *tree;
    }

    static MeshRenderer& RendererOf(Tree& tree) { return *tree.GetGameObject().QueryComponent<MeshRenderer>(); }

    // The -9 values show through when the block or "_Wind" is missing, so the caller's comparison
    // fails too. The checks are EXPECT, not ASSERT, because a fatal assertion cannot be used in a
    // function that returns a value.
    static Vector4f WindOf(Tree& tree)
    {
        SharedPropertySheet* block = RendererOf(tree).GetCustomProperties();
        Vector4f wind(-9, -9, -9, -9);
        EXPECT_NE(nullptr, block);
        if (block != nullptr)
        {
            EXPECT_TRUE(block->GetSheet().GetVector(GetFastPropertyNameID("_Wind"), wind));
        }
        return wind;
    }

    WindZoneWorld m_World;
    // Raw pointers to the materials and wind assets MakeTree produced; TearDown destroys them.
    std::vector<Object*> m_Assets;
};

// Compares with a tolerance because turning the force into the tree's space leaves rounding
// errors.
void ExpectVector(const Vector4f& expected, const Vector4f& actual)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "component " << i;
}

// Both trees' materials have wind quality 3, so it is the lack of an asset alone that selects the
// plain wind.
TEST_F(TreeTest, ATreeWithoutAnAssetGetsThePlainWindInItsOwnSpace)
{
    Tree& turned = MakeTree(Vector3f(0, 0, 0), kTreeQuarterTurn, 3.0f, false);
    Tree& near = MakeTree(Vector3f(10, 0, 0), Quaternionf::identity(), 3.0f, false);
    turned.OnWillRenderObject();
    ExpectVector(Vector4f(0, 0, 0, 0), WindOf(turned));
    // The block exists even without a zone and holds nothing but "_Wind": none of the tree wind's
    // values are written on this path.
    EXPECT_EQ(1, RendererOf(turned).GetCustomProperties()->GetSheet().GetPropertyCount());

    // Along world +z with main 2 and turbulence 0.5: world +z is the turned tree's -x.
    WindZone& directional = m_World.MakeZone(WindZone::kDirectional);
    directional.SetWindMain(2.0f);
    directional.SetWindTurbulence(0.5f);
    turned.OnWillRenderObject();
    // Main 2 along world +z becomes -2 on local x, while w carries the turbulence 0.5, which has
    // no direction and is not turned.
    ExpectVector(Vector4f(-2, 0, 0, 0.5f), WindOf(turned));
    EXPECT_FALSE(RendererOf(turned).GetTreeWind());
    EXPECT_TRUE(RendererOf(turned).AllowsBatching());

    // A sphere of 20 half its radius away: the force falls to 1 - 100 / 400.
    directional.SetEnabled(false);
    // With the directional zone off, the sphere is the one source of force. It pushes the tree at
    // x = 10 away along +x, and the factor 0.75 scales both the force and the turbulence in w.
    m_World.MakeZone(WindZone::kSpherical);
    near.OnWillRenderObject();
    ExpectVector(Vector4f(0.75f, 0, 0, 0.75f), WindOf(near));
}

TEST_F(TreeTest, ATreeWithAnAssetAndAWindMaterialGetsTheTreeWindOncePerTime)
{
    m_World.MakeZone(WindZone::kDirectional);
    Tree& tree = MakeTree(Vector3f(0, 0, 0), Quaternionf::identity(), 3.0f, true);
    // -1 marks a tree whose wind was never computed; 0 could not, as it is a valid time and the
    // one expected below.
    EXPECT_EQ(-1.0f, tree.GetLastWindUpdateTime());
    tree.OnWillRenderObject();
    MeshRenderer& renderer = RendererOf(tree);
    ASSERT_NE(nullptr, renderer.GetCustomProperties());
    const ShaderPropertySheet& sheet = renderer.GetCustomProperties()->GetSheet();
    // The exact size of the tree wind's block: writing one more or one fewer property on this path
    // changes this number.
    EXPECT_EQ(16, sheet.GetPropertyCount());
    float enabled = 0;
    EXPECT_TRUE(sheet.GetFloat(GetFastPropertyNameID("_WindEnabled"), enabled));
    EXPECT_EQ(1.0f, enabled);
    EXPECT_TRUE(renderer.GetTreeWind());
    EXPECT_FALSE(renderer.AllowsBatching()) << "a renderer with tree wind is not batched";
    EXPECT_EQ(0.0f, tree.GetLastWindUpdateTime()) << "no time manager: time 0";

    // The same time again reuses the values: a value changed in the block stays.
    renderer.GetCustomPropertiesRememberToUpdateHash().GetSheet().SetFloat(GetFastPropertyNameID("_WindEnabled"), 1.0f);
    // The 7s are the marker: computing the wind again would overwrite them. "_WindEnabled" above
    // is set to the value it already has.
    renderer.GetCustomPropertiesRememberToUpdateHash().GetSheet().SetVector(GetFastPropertyNameID("_ST_WindVector"), Vector4f(7, 7, 7, 7), false);
    tree.OnWillRenderObject();
    Vector4f vector;
    EXPECT_TRUE(renderer.GetCustomProperties()->GetSheet().GetVector(GetFastPropertyNameID("_ST_WindVector"), vector));
    EXPECT_EQ(7.0f, vector.x);
}

TEST_F(TreeTest, AMaterialWithoutWindQualityClearsTheBlockAndLetsTheRendererBatch)
{
    m_World.MakeZone(WindZone::kDirectional);
    Tree& tree = MakeTree(Vector3f(0, 0, 0), Quaternionf::identity(), 0.0f, true);
    MeshRenderer& renderer = RendererOf(tree);
    // An unrelated property and the wind flag are set by hand first, so there is something to
    // clear. The null block afterwards shows that the whole block is dropped, not just the wind
    // values.
    renderer.GetCustomPropertiesRememberToUpdateHash().GetSheet().SetFloat(GetFastPropertyNameID("_Other"), 1.0f);
    renderer.SetTreeWind(true);
    tree.OnWillRenderObject();
    EXPECT_EQ(nullptr, renderer.GetCustomProperties());
    EXPECT_FALSE(renderer.GetTreeWind());
    EXPECT_EQ(-1.0f, tree.GetLastWindUpdateTime());
}

TEST_F(TreeTest, DestroyingTheTreeClearsItsRenderersWind)
{
    m_World.MakeZone(WindZone::kDirectional);
    Tree& tree = MakeTree(Vector3f(0, 0, 0), Quaternionf::identity(), 3.0f, true);
    tree.OnWillRenderObject();
    MeshRenderer& renderer = RendererOf(tree);
    // Makes sure there is wind to clear; otherwise the checks after the destruction would pass
    // without proving anything.
    ASSERT_TRUE(renderer.GetTreeWind());
    // Called directly, so the game object and its renderer stay alive and can be examined
    // afterwards.
    tree.WillDestroyComponent();
    EXPECT_EQ(nullptr, renderer.GetCustomProperties());
    EXPECT_FALSE(renderer.GetTreeWind());
}

TEST_F(TreeTest, TheRenderersOfALODGroupShareTheFirstMeshRenderersWind)
{
    m_World.MakeZone(WindZone::kDirectional);
    Tree& near = MakeTree(Vector3f(0, 0, 0), Quaternionf::identity(), 3.0f, true);
    SpeedTreeWindAsset* asset = near.GetSpeedTreeWindAsset();
    Tree& far = MakeTree(Vector3f(0, 0, 0), Quaternionf::identity(), 3.0f, true, asset);
    Transform& root = m_World.MakeTransform();
    LODGroup* group = WindZoneWorld::Produce<LODGroup>();
    Tolva::GameObject::AddComponentInternal(root.GetGameObject(), *group);
    std::vector<LOD> lods(2);
    lods[0].screenRelativeHeight = 0.5f;
    // The near tree's renderer is the first of the first level, which makes its tree the owner of
    // the group's wind.
    lods[0].renderers.push_back(LODRenderer{PPtr<Renderer>(&RendererOf(near))});
    lods[1].screenRelativeHeight = 0.1f;
    lods[1].renderers.push_back(LODRenderer{PPtr<Renderer>(&RendererOf(far))});
    group->SetLODs(lods);
    group->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The sharing depends on the group having claimed the far renderer, so the test stops here if
    // it has not.
    ASSERT_EQ(group, LODGroup::GetClaimingGroup(RendererOf(far)));

    // The far level is drawn first: the near tree owns the wind and computes it, the far one copies it.
    far.OnWillRenderObject();
    EXPECT_EQ(0.0f, near.GetLastWindUpdateTime());
    EXPECT_EQ(-1.0f, far.GetLastWindUpdateTime());
    ASSERT_NE(nullptr, RendererOf(near).GetCustomProperties());
    ASSERT_NE(nullptr, RendererOf(far).GetCustomProperties());
    const ShaderPropertySheet& owned = RendererOf(near).GetCustomProperties()->GetSheet();
    const ShaderPropertySheet& copied = RendererOf(far).GetCustomProperties()->GetSheet();
    // Equal sizes are asserted first because memcmp reads that many bytes from both sheets.
    ASSERT_EQ(owned.GetValueSize(), copied.GetValueSize());
    EXPECT_EQ(0, std::memcmp(owned.GetValueData(), copied.GetValueData(), owned.GetValueSize()));
    EXPECT_TRUE(RendererOf(far).GetTreeWind());
    // The near level at the same time reuses what was computed.
    const SpeedTreeWindInstance before = near.GetWindInstance();
    near.OnWillRenderObject();
    EXPECT_EQ(before.lastUpdateTime, near.GetWindInstance().lastUpdateTime);
    // Done by hand while the grouped renderers still exist; m_World is destroyed after the test
    // body.
    group->Deactivate(Tolva::kWillDestroyGameObjectDeactivate);
}
}
