// Terrain colliders on the recording kit: the height field they are built on, their place in the
// heightmap's list, the terrain data's messages, and the tree grid (cells, prototype colliders,
// prototype indices). (Rays and a rolling ball on a terrain are a game's: the TerrainCollisions
// scenario.)

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInterfaces.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// What the physics module's interface does for the terrain: height fields from the kit.
class KitHeightFields : public IPhysics
{
public:
    // The interface is untyped, so the cast is right only while callers pass a KitHeightFieldDesc;
    // ModifyHeightField below relies on the same for its block.
    void* CreateHeightField(const void* description) override
    {
        return GetPhysicsManager().GetDynamicsSDK().CreateHeightField(*static_cast<const KitHeightFieldDesc*>(description));
    }
    bool ModifyHeightField(void* field, int startColumn, int startRow, const void* block, bool shrinkBounds) override
    {
        return GetPhysicsManager().GetDynamicsSDK().ModifyHeightField(*static_cast<KitMesh*>(field), startColumn, startRow,
                                                                      *static_cast<const KitHeightFieldDesc*>(block), shrinkBounds);
    }
    void ReleaseKitObject(void* object) override { GetPhysicsManager().GetDynamicsSDK().ReleaseMesh(*static_cast<KitMesh*>(object)); }
};

// The terrain classes and modules' interfaces over a collider fixture of either kit.
template<class Base>
class TerrainTestBase : public Base
{
protected:
    static void SetUpTestSuite()
    {
        // Registration comes in the first callback and initialisation in the second. Without
        // InitializeClass the terrain-changed message would have no handler, and the destruction
        // test would keep its shape.
        Base::SetUpClasses(
            [] {
                TerrainData::RegisterClassA();
                TerrainCollider::RegisterClassA();
            },
            [] { TerrainCollider::InitializeClass(); });
    }
    void SetUp() override
    {
        Base::SetUp();
        // Both interfaces have to be in place before a test builds a terrain: without the terrain
        // manager, Create returns early and leaves no shape.
        SetIPhysics(&m_Physics);
        SetITerrainManager(&GetTerrainManager());
    }
    void TearDown() override
    {
        // The base goes first, while both interfaces are still set, so that terrain objects
        // destroyed there can still hand their height fields back through IPhysics.
        Base::TearDown();
        SetITerrainManager(nullptr);
        SetIPhysics(nullptr);
    }

    // 33 × 33 samples over 20 × 20 m (0.625 m apart), stored height 100 of a full 20 m.
    TerrainData& NewData()
    {
        TerrainData* data = static_cast<TerrainData*>(Object::Produce(TerrainData::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        data->Reset();
        data->AwakeFromLoad(kDefaultAwakeFromLoad);
        // Has to precede SetAllHeights, which always writes a 33 × 33 block and needs a grid that
        // large.
        data->GetHeightmap().SetResolution(33);
        data->GetHeightmap().SetSize(Vector3f(20.0f, 20.0f, 20.0f));
        SetAllHeights(*data, 100);
        this->Keep(*data);
        return *data;
    }
    static bool SetAllHeights(TerrainData& data, int sample)
    {
        // SetHeights takes fractions of the full height, so dividing by 32766 makes the stored
        // sample come out as the given number: 300 goes in as about 0.00916 and is kept as 300.
        const std::vector<float> heights(33 * 33, float(sample) / 32766.0f);
        return data.GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), heights.size(), false);
    }
    TerrainCollider& NewTerrain(TerrainData& data, const Vector3f& at = Vector3f(0, 0, 0))
    {
        Tolva::GameObject& object = this->NewGameObject("Terrain", at);
        TerrainCollider& collider = this->template Add<TerrainCollider>(object);
        // This call is what builds the collision, so trees have to be planted in the data before
        // NewTerrain; planted later, they would wait for another build.
        collider.SetTerrainData(PPtr<TerrainData>(&data));
        return collider;
    }
    // A prefab with a sphere collider of radius 0.5, far from the terrain.
    Tolva::GameObject& NewPrefab()
    {
        // At (500, 0, 500) the prefab's own sphere lies well outside the 20 m terrain, so a test
        // ray cannot meet it in place of a tree.
        Tolva::GameObject& prefab = this->NewGameObject("Tree", Vector3f(500, 0, 500));
        this->template Add<SphereCollider>(prefab);
        return prefab;
    }
    static void PlantTrees(TerrainData& data, Tolva::GameObject& prefab, const std::vector<TreeInstance>& trees)
    {
        TreePrototype prototype;
        prototype.prefab = PPtr<Tolva::GameObject>(&prefab);
        // The list is replaced by a single prototype, which makes 0 the one valid tree index.
        data.GetTreeDatabase().GetTreePrototypes() = {prototype};
        data.GetTreeDatabase().GetTreeInstances() = trees;
    }
    // count trees spread over the terrain, 8 to a row.
    static std::vector<TreeInstance> Trees(int count, int index = 0)
    {
        std::vector<TreeInstance> trees(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            // The 0.01 keeps trees off the cell borders. There are 64 places, so tree 64 lands on
            // tree 0's, and 65 trees still reach all four cells of a 2 × 2 grid: tree 4 is at x =
            // 0.51, in the second column.
            trees[size_t(i)].position = Vector3f(float(i % 8) / 8.0f + 0.01f, 0.0f, float(i / 8 % 8) / 8.0f + 0.01f);
            trees[size_t(i)].index = index;
        }
        return trees;
    }

    KitHeightFields m_Physics;
};

class TerrainColliderTest : public TerrainTestBase<RecordedColliderTest>
{
protected:
    size_t CallsStarting(const std::string& prefix) const
    {
        const std::vector<std::string>& calls = m_Kit->Calls();
        // rfind from position 0 can match only at the start, so this is a prefix test that does
        // not scan the rest of the call.
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }
    size_t HeightFieldShapes() const
    {
        const std::vector<std::string>& calls = m_Kit->Calls();
        return size_t(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            // Tree shapes are logged as CreateShape as well, so the geometry's name is needed to
            // tell the height field apart.
            return call.rfind("CreateShape", 0) == 0 && call.find("heightfield") != std::string::npos;
        }));
    }
};

class BulletTerrainTest : public TerrainTestBase<BulletColliderTest>
{
protected:
    // What a ray straight down at (x, z) meets first: its height, -1 for nothing.
    float HeightAt(float x, float z, const Collider** collider = nullptr)
    {
        // The ray runs from y = 10 to y = -10. With no room for touches, the buffer yields just
        // the blocking hit, the nearest one.
        KitHitBuffer hits(nullptr, 0);
        KitFilterData data;
        if (!m_Kit->SceneRaycast(*m_Kit->GetScene(), Vector3f(x, 10.0f, z), Vector3f(0.0f, -1.0f, 0.0f), 20.0f, hits,
                                 kKitHitPosition | kKitHitDistance, data, kKitQueryStatic, nullptr))
            return -1.0f;
        // Reads back the user data that AddTreeShapes copies from the terrain's shape. On a miss
        // the method has already returned, and the caller's pointer keeps its former value.
        if (collider != nullptr)
            *collider = static_cast<const Collider*>(m_Kit->GetShapeUserData(*hits.block.shape));
        return hits.block.position.y;
    }
};

TEST_F(TerrainColliderTest, TheHeightFieldTakesTheHeightmapsSamplesAndScale)
{
    TerrainData& data = NewData();
    // Cleared after the data is complete, yet one CreateHeightField is expected below: the kit's
    // field is made when a collider first asks for it, not when heights are set.
    m_Kit->ClearCalls();
    TerrainCollider& collider = NewTerrain(data);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_EQ(1u, CallsStarting("CreateHeightField 33 x 33 tess 1 thickness -1 edge 4"));
    // height per unit 20 / 32766
    EXPECT_EQ(1u, HeightFieldShapes());
    const KitGeometry geometry = m_Kit->GetGeometry(*collider.GetShape());
    EXPECT_EQ(kKitGeometryHeightField, geometry.type);
    // 33 samples have 32 gaps between them, and 20 m / 32 is 0.625.
    EXPECT_FLOAT_EQ(0.625f, geometry.meshScale.x);
    EXPECT_FLOAT_EQ(20.0f / 32766.0f, geometry.meshScale.y);
    EXPECT_FLOAT_EQ(0.625f, geometry.meshScale.z);
    // size (20, 20, 20)
    EXPECT_FLOAT_EQ(0.05f, collider.GetCachedInvSize().x);
    // Being in this list is what brings the collider a rebuild when heights change.
    EXPECT_EQ(1u, data.GetHeightmap().GetColliders().size());
}

TEST_F(TerrainColliderTest, NewHeightsRebuildEachColliderOnce)
{
    TerrainData& data = NewData();
    TerrainCollider& first = NewTerrain(data);
    TerrainCollider& second = NewTerrain(data, Vector3f(100, 0, 0));
    m_Kit->ClearCalls();
    ASSERT_TRUE(SetAllHeights(data, 300));
    // Two shapes but a single ModifyHeightField: both colliders stand on the same kit field, and
    // each makes its own shape over it again.
    EXPECT_EQ(2u, HeightFieldShapes());
    EXPECT_EQ(0u, CallsStarting("CreateHeightField")) << "the kit's field takes the new samples in place";
    EXPECT_EQ(1u, CallsStarting("ModifyHeightField mesh#1 row 0 column 0 33 x 33 shrink 0 300 300"));
    EXPECT_NE(nullptr, first.GetShape());
    EXPECT_NE(nullptr, second.GetShape());
    EXPECT_EQ(2u, data.GetHeightmap().GetColliders().size());
    // a rectangle past the grid changes nothing
    m_Kit->ClearCalls();
    const std::vector<float> heights(4, 0.5f);
    // Two samples from 32 on would need index 33, while the grid ends at 32. The whole block is
    // refused, not cut to fit.
    EXPECT_FALSE(data.GetHeightmap().SetHeights(32, 0, 2, 2, heights.data(), heights.size(), false));
    EXPECT_EQ(0u, HeightFieldShapes());
    EXPECT_EQ(0u, CallsStarting("ModifyHeightField"));
}

TEST_F(TerrainColliderTest, SameDataKeepsTheShapeAndNullTakesItAway)
{
    TerrainData& data = NewData();
    TerrainCollider& collider = NewTerrain(data);
    m_Kit->ClearCalls();
    collider.SetTerrainData(PPtr<TerrainData>(&data));
    EXPECT_EQ(0u, HeightFieldShapes());
    // Null differs from the current data, so it passes the early return and reaches Create, where
    // Cleanup takes the shape away.
    collider.SetTerrainData(PPtr<TerrainData>());
    EXPECT_EQ(nullptr, collider.GetShape());
    EXPECT_TRUE(data.GetHeightmap().GetColliders().empty());
}

TEST_F(TerrainColliderTest, OnlyTheDestructionMessageRemovesTheShape)
{
    TerrainData& data = NewData();
    TerrainCollider& collider = NewTerrain(data);
    MessageData trees;
    trees.SetInt(TerrainData::kTreeInstancesChanged);
    // Sent through the game object, so the handler's registration is tested along with its answer.
    // A change of trees leaves the shape alone.
    collider.GetGameObject().SendMessageAny(kTerrainChanged, trees);
    EXPECT_NE(nullptr, collider.GetShape());
    MessageData destroyed;
    destroyed.SetInt(TerrainData::kWillBeDestroyed);
    collider.GetGameObject().SendMessageAny(kTerrainChanged, destroyed);
    EXPECT_EQ(nullptr, collider.GetShape());
    // Had the collider stayed in the list, a later change of heights would still reach it.
    EXPECT_TRUE(data.GetHeightmap().GetColliders().empty());
}

TEST_F(TerrainColliderTest, ItStaysSolidAndFollowsOnlyThePosition)
{
    TerrainData& data = NewData();
    TerrainCollider& collider = NewTerrain(data, Vector3f(1, 2, 3));
    // The console may already hold this line from an earlier test, so the increase is checked and
    // not the total.
    const size_t warned = ConsoleLinesContaining("TerrainColliders can no longer act as triggers since Tolva 5.0");
    collider.SetIsTrigger(true);
    EXPECT_EQ(warned + 1, ConsoleLinesContaining("TerrainColliders can no longer act as triggers since Tolva 5.0"));
    EXPECT_FALSE(collider.GetIsTrigger());
    Transform& transform = *collider.GetGameObject().QueryComponent<Transform>();
    // A quarter turn about y. Had it reached the actor, q.w would be 0.7071 and not the 1 expected
    // below.
    transform.SetRotation(Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));
    transform.SetPosition(Vector3f(4, 5, 6));
    const KitPose pose = m_Kit->GetGlobalPose(*m_Kit->GetShapeActor(*collider.GetShape()));
    EXPECT_EQ(Vector3f(4, 5, 6), pose.p);
    EXPECT_EQ(1.0f, pose.q.w);
}

// side = the least whole number not below sqrt(n / 64): 64 trees give one cell, 65 four.
TEST_F(TerrainColliderTest, TreesShareOneActorPerCell)
{
    Tolva::GameObject& prefab = NewPrefab();
    struct Case
    {
        int trees, actors;
    };
    // 64 and 65 sit on either side of the step from side 1 to side 2. With 0 trees the prototype
    // still has a usable collider, so the empty grid itself is what gets tested.
    const Case cases[] = {{0, 0}, {1, 1}, {64, 1}, {65, 4}};
    for (const Case& c : cases)
    {
        TerrainData& data = NewData();
        PlantTrees(data, prefab, Trees(c.trees));
        TerrainCollider& collider = NewTerrain(data);
        EXPECT_EQ(c.actors, collider.GetTreeActorCount()) << c.trees << " trees";
    }
}

// A tree whose prototype index names no prototype is skipped, not read past the list.
TEST_F(TerrainColliderTest, TreesOfNoPrototypeAreSkipped)
{
    Tolva::GameObject& prefab = NewPrefab();
    TerrainData& data = NewData();
    std::vector<TreeInstance> trees = Trees(3);
    // One past the end of the single-entry list, and the next line goes below zero, so both halves
    // of the bounds check are met.
    trees[1].index = 1;
    trees[2].index = -7;
    PlantTrees(data, prefab, trees);
    m_Kit->ClearCalls();
    TerrainCollider& collider = NewTerrain(data);
    // The skipped trees still count towards the grid's size, but three trees give just one cell.
    EXPECT_EQ(1, collider.GetTreeActorCount());
    // the height field's shape and one sphere
    EXPECT_EQ(2u, CallsStarting("CreateShape"));
}

TEST_F(TerrainColliderTest, UnsupportedPrototypeCollidersAreNamedAndGiveNoTrees)
{
    Tolva::GameObject& prefab = NewGameObject("Rock", Vector3f(500, 0, 500));
    // A box is a supported class, so only its being disabled keeps it out; it brings no warning.
    // The mesh collider is enabled and is refused for its class.
    Add<BoxCollider>(prefab).SetEnabled(false);
    Add<MeshCollider>(prefab);
    TerrainData& data = NewData();
    PlantTrees(data, prefab, Trees(4));
    const size_t warned = ConsoleLinesContaining("TerrainCollider: MeshCollider is not supported on terrain at the moment.");
    TerrainCollider& collider = NewTerrain(data);
    // One warning for four trees, because colliders are gathered once per prototype and not once
    // per tree.
    EXPECT_EQ(warned + 1, ConsoleLinesContaining("TerrainCollider: MeshCollider is not supported on terrain at the moment."));
    EXPECT_EQ(0, collider.GetTreeActorCount());
    // Having no usable tree colliders ends only the tree step; the terrain itself stays solid.
    EXPECT_NE(nullptr, collider.GetShape());
}

// Two trees in the one cell of a terrain at (0, 0, 0) of size 20: at normalised (0.25, 0, 0.25) and
// (0.75, 0, 0.25), spheres of radius 0.5 centred on the terrain's base at (5, 0, 5) and (15, 0, 5).
// A ray down meets each sphere's top at 0.5, above the terrain's 100 × 20 / 32766 = 0.061, and
// between them the terrain; each hit reports the terrain collider.
TEST_F(BulletTerrainTest, TreesInOneCellStandWhereTheyArePlanted)
{
    Tolva::GameObject& prefab = NewPrefab();
    TerrainData& data = NewData();
    std::vector<TreeInstance> trees(2);
    trees[0].position = Vector3f(0.25f, 0.0f, 0.25f);
    trees[1].position = Vector3f(0.75f, 0.0f, 0.25f);
    PlantTrees(data, prefab, trees);
    TerrainCollider& terrain = NewTerrain(data);
    EXPECT_EQ(1, terrain.GetTreeActorCount());
    const Collider* met = nullptr;
    EXPECT_NEAR(HeightAt(5.0f, 5.0f, &met), 0.5f, 1e-3f);
    // Shows that the hit on a tree names the terrain and not the prefab's SphereCollider.
    EXPECT_EQ(&terrain, met);
    EXPECT_NEAR(HeightAt(15.0f, 5.0f, &met), 0.5f, 1e-3f);
    EXPECT_EQ(&terrain, met);
    // At x = 10 each sphere's centre is 5 m away and its radius 0.5, so the ray passes between
    // them to the ground.
    EXPECT_NEAR(HeightAt(10.0f, 5.0f), 100.0f * 20.0f / 32766.0f, 1e-3f);
}
}
