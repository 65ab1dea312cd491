// The navigation manager over data assets baked in the test: data shared by scenes loads once and
// stays until the last of them unloads, further data must match the first one's bake settings,
// a refused tile takes the tiles loaded before it back out, and the state without data brings
// the crowd settings back to their defaults.

#include "Runtime/AI/Internal/NavMeshManager.h"

#include "Runtime/AI/HeightMeshQuery.h"
#include "Runtime/AI/Internal/CrowdManager.h"
#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshAlloc.h"
#include "Runtime/AI/NavMeshData.h"
#include "Runtime/AI/NavMeshSettings.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const NavMeshParams kBakeSettings = {10.0f, 2.0f, 0.5f, 0.4f, 0.1f};

class NavMeshManagerTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        if (Object::ClassIDToRTTI(NavMeshSettings::GetClassIDStatic()) == nullptr)
        {
            NavMeshData::RegisterClassA();
            NavMeshSettings::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        CreateNavMeshManager();
        manager = GetNavMeshManagerPtr();
    }
    void TearDown() override
    {
        for (NavMeshData* data : made)
            DestroySingleObject(data);
        DestroyNavMeshManager();
        ObjectTest::TearDown();
    }

    // Data of 2 x 2 cells a tile at tiles (0, 0), (1, 0) ...; a tile listed in broken is baked in
    // format version 15.
    NavMeshData& Data(int tiles = 1, const NavMeshParams& params = kBakeSettings, std::vector<int> broken = {})
    {
        NavMeshData* data = Produce<NavMeshData>();
        made.push_back(data);
        data->SetNavMeshParams(params);
        for (int x = 0; x < tiles; ++x)
        {
            NavMeshBakeTile tile = MakeGridTile(x, 0, params.tileSize, 2);
            if (std::find(broken.begin(), broken.end(), x) != broken.end())
                tile.version = 15;
            NavMeshTileData block;
            for (uint8_t b : BakeNavMeshTile(tile))
                block.m_MeshData.push_back(b);
            data->GetNavMeshTiles().push_back(std::move(block));
        }
        return *data;
    }
    static void ClearLog()
    {
        s_Console.clear();
        s_Printed.clear();
        s_Callbacks.clear();
    }
    int TilesAt(int x) const
    {
        const NavMeshTile* tiles[8];
        return manager->GetNavMesh() != nullptr ? manager->GetNavMesh()->GetTilesAt(x, 0, tiles, 8) : 0;
    }

    NavMeshManager* manager = nullptr;
    std::vector<NavMeshData*> made;
};

TEST_F(NavMeshManagerTest, DataSharedByTwoScenesLoadsOnceAndStaysUntilBothUnload)
{
    NavMeshData& shared = Data(2);
    manager->AddNavMeshData(1, &shared);
    manager->AddNavMeshData(2, &shared);
    EXPECT_EQ(1, manager->GetLoadedNavMeshDataCount());
    EXPECT_EQ(shared.GetInstanceID(), manager->GetLoadedNavMeshData(0));
    EXPECT_EQ(1, TilesAt(0));
    EXPECT_EQ(1, TilesAt(1));
    manager->UnloadScene(1);
    EXPECT_EQ(1, manager->GetLoadedNavMeshDataCount());
    EXPECT_EQ(1, TilesAt(1));
    manager->UnloadScene(2);
    EXPECT_EQ(0, manager->GetLoadedNavMeshDataCount());
    EXPECT_EQ(nullptr, manager->GetNavMesh());
    EXPECT_EQ(nullptr, manager->GetNavMeshQuery());
    EXPECT_EQ(nullptr, manager->GetHeightMeshQuery());
    EXPECT_NE(nullptr, manager->GetCrowdManager()) << "the crowd outlives the data";
    EXPECT_TRUE(Errors().empty());
}

// Tile size, walkable height, radius and climb must match within 1e-5; the cell size may differ.
TEST_F(NavMeshManagerTest, FurtherDataMustShareTheBakeSettings)
{
    manager->AddNavMeshData(1, &Data());
    struct Case { const char* name; NavMeshParams params; bool loads; } cases[] = {
        {"climb", {10.0f, 2.0f, 0.5f, 0.40002f, 0.1f}, false},
        {"radius", {10.0f, 2.0f, 0.6f, 0.4f, 0.1f}, false},
        {"height", {10.0f, 2.5f, 0.5f, 0.4f, 0.1f}, false},
        {"tile size", {20.0f, 2.0f, 0.5f, 0.4f, 0.1f}, false},
        {"climb within 1e-5", {10.0f, 2.0f, 0.5f, 0.400005f, 0.1f}, true},
        {"cell size", {10.0f, 2.0f, 0.5f, 0.4f, 0.3f}, true},
    };
    int loaded = 1;
    for (const Case& c : cases)
    {
        ClearLog();
        manager->AddNavMeshData(2, &Data(1, c.params));
        loaded += c.loads ? 1 : 0;
        EXPECT_EQ(loaded, manager->GetLoadedNavMeshDataCount()) << c.name;
        EXPECT_EQ(c.loads ? 0u : 1u,
                  ConsoleLinesContaining("Loading additional NavMesh failed. NavMeshes must be baked using identical bake settings."))
            << c.name;
        EXPECT_EQ(loaded, TilesAt(0)) << c.name << ": the refused data adds nothing";
    }
    EXPECT_EQ(10.0f, manager->GetNavMeshParams().tileSize);
    EXPECT_EQ(Vector3f(0.5f, 2.0f, 0.5f), manager->GetQueryExtents());
}

TEST_F(NavMeshManagerTest, DataWithoutTilesMakesNoMesh)
{
    manager->AddNavMeshData(1, &Data(0));
    EXPECT_EQ(nullptr, manager->GetNavMesh());
    EXPECT_EQ(0, manager->GetLoadedNavMeshDataCount());
    manager->AddNavMeshData(1, nullptr);
    manager->AddNavMeshData(1, &Data(1));
    EXPECT_NE(nullptr, manager->GetNavMesh());
    EXPECT_EQ(1, manager->GetLoadedNavMeshDataCount());
}

// Data whose tile 1 of 3 has format version 15: the load stops there with the format error and
// removes tile 0 again, though the first data keeps the mesh alive (the store does not own the
// blocks, so a tile left behind would outlive its asset). A truncated block is another failure:
// its index and the status (failure, invalid parameter) are named.
TEST_F(NavMeshManagerTest, ARefusedTileTakesTheEarlierTilesBackOut)
{
    manager->AddNavMeshData(1, &Data(1));
    NavMeshData& broken = Data(3, kBakeSettings, {1});
    EXPECT_EQ(0, manager->LoadNavMeshData(broken));
    EXPECT_EQ((std::vector<std::string>{"Loading NavMesh failed - wrong format. Please rebake the NavMesh."}), Errors());
    EXPECT_EQ(1, TilesAt(0)) << "only the first data's tile";
    EXPECT_EQ(0, TilesAt(1));
    EXPECT_EQ(1, manager->GetLoadedNavMeshDataCount());

    ClearLog();
    NavMeshData& truncated = Data(2);
    truncated.GetNavMeshTiles()[1].m_MeshData.resize_uninitialized(40);
    EXPECT_EQ(0, manager->LoadNavMeshData(truncated));
    EXPECT_EQ((std::vector<std::string>{"Loading NavMesh tile #1 failed. Error code: 80000008"}), Errors());
    EXPECT_EQ(1, TilesAt(0));
}

TEST_F(NavMeshManagerTest, AFailedFirstLoadCleansUp)
{
    manager->AddNavMeshData(1, &Data(2, kBakeSettings, {0}));
    EXPECT_EQ(nullptr, manager->GetNavMesh());
    EXPECT_EQ(0, manager->GetLoadedNavMeshDataCount());
    EXPECT_EQ(1u, ConsoleLinesContaining("Loading NavMesh failed - wrong format. Please rebake the NavMesh."));
}

// Surface IDs count from 1; tiles link only within their surface, so two data over the same
// cells stand side by side. The state without data starts the count again.
TEST_F(NavMeshManagerTest, SurfacesCountFromOneAgain)
{
    NavMeshData& a = Data();
    NavMeshData& b = Data();
    manager->AddNavMeshData(1, &a);
    manager->AddNavMeshData(1, &b);
    ASSERT_NE(nullptr, manager->GetNavMesh()->GetTileAt(1, 0, 0));
    ASSERT_NE(nullptr, manager->GetNavMesh()->GetTileAt(2, 0, 0));
    manager->UnloadScene(1);
    manager->AddNavMeshData(3, &b);
    EXPECT_NE(nullptr, manager->GetNavMesh()->GetTileAt(1, 0, 0));
    EXPECT_EQ(nullptr, manager->GetNavMesh()->GetTileAt(2, 0, 0));
}

// Automatic links become off-mesh connections (flag 1 << area) of their surface and go with it;
// a link of an area past the 32 is refused.
TEST_F(NavMeshManagerTest, AutomaticLinksComeAndGoWithTheirSurface)
{
    manager->AddNavMeshData(1, &Data(2));
    NavMeshData& linked = Data(2);
    AutoOffMeshLinkData link;
    link.m_Start = Vector3f(1, 0, 1);
    link.m_End = Vector3f(15, 0, 9);
    link.m_Radius = 0.5f;
    link.m_Area = 3;
    link.m_LinkDirection = 1;
    linked.GetOffMeshLinks().push_back(link);
    link.m_Area = 40;
    linked.GetOffMeshLinks().push_back(link);
    const int surface = manager->LoadNavMeshData(linked);
    ASSERT_EQ(2, surface);
    EXPECT_EQ((std::vector<std::string>{"Loading NavMesh off-mesh link #1 failed: area 40 is not one of the 32 areas."}), Errors());
    // The first connection slot of a fresh pool: index 0, type 1 (bit 16), salt 1 (bit 48).
    const NavMeshPolyRef ref = (NavMeshPolyRef(1) << 48) | (NavMeshPolyRef(1) << 16);
    const OffMeshConnection* connection = manager->GetNavMesh()->GetOffMeshConnectionByRef(ref);
    ASSERT_NE(nullptr, connection);
    EXPECT_EQ(8u, connection->flags);
    EXPECT_EQ(3, connection->area);
    EXPECT_EQ(-1.0f, connection->costModifier);
    manager->RemoveSurface(surface);
    EXPECT_EQ(nullptr, manager->GetNavMesh()->GetOffMeshConnectionByRef(ref));
    EXPECT_EQ(1, TilesAt(0));
}

// Scripts' settings: negatives stored as 0 and passed to the crowd; the state without data
// brings 2 s and 100 iterations back, whatever was set.
TEST_F(NavMeshManagerTest, CrowdSettingsReturnToTheirDefaultsWithoutData)
{
    manager->AddNavMeshData(1, &Data());
    manager->SetAvoidancePredictionTime(-1.0f);
    manager->SetPathfindingIterationsPerFrame(-5);
    EXPECT_EQ(0.0f, manager->GetAvoidancePredictionTime());
    EXPECT_EQ(0, manager->GetPathfindingIterationsPerFrame());
    manager->SetAvoidancePredictionTime(5.0f);
    manager->SetPathfindingIterationsPerFrame(7);
    manager->UnloadScene(1);
    EXPECT_EQ(2.0f, manager->GetAvoidancePredictionTime());
    EXPECT_EQ(100, manager->GetPathfindingIterationsPerFrame());
}

// The crowd of the first data: four avoidance qualities below slot 0's (divisions, rings, levels)
// and the height query offset by 1.05 climbs with the cell size as its radius.
TEST_F(NavMeshManagerTest, TheFirstDataSetsUpTheCrowdAndTheHeights)
{
    NavMeshData& data = Data();
    HeightMeshData mesh;
    for (const Vector3f& v : {Vector3f(0, 0.1f, 0), Vector3f(0, 0.1f, 10), Vector3f(10, 0.1f, 10)})
        mesh.m_Vertices.push_back(v);
    for (int32_t i : {0, 1, 2})
        mesh.m_Indices.push_back(i);
    data.GetHeightMeshes().push_back(mesh);
    manager->AddNavMeshData(1, &data);
    const CrowdManager& crowd = *manager->GetCrowdManager();
    const int expected[5][3] = {{7, 3, 3}, {5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int slot = 0; slot < 5; ++slot)
    {
        const ObstacleAvoidanceParams& params = crowd.GetObstacleAvoidanceParams(slot);
        EXPECT_EQ(expected[slot][0], params.adaptiveDivs) << slot;
        EXPECT_EQ(expected[slot][1], params.adaptiveRings) << slot;
        EXPECT_EQ(expected[slot][2], params.adaptiveDepth) << slot;
        EXPECT_EQ(0.7f, params.velBias) << slot;
    }
    EXPECT_EQ(Vector3f(10.0f, 7.5f, 10.0f), crowd.GetQueryExtents()) << "(2r, 1.5r, 2r) of ten bake radii";
    const HeightMeshQuery& heights = *manager->GetHeightMeshQuery();
    EXPECT_TRUE(heights.HasHeightData());
    EXPECT_FLOAT_EQ(0.42f, heights.GetVerticalOffset());
    EXPECT_FLOAT_EQ(0.1f, heights.GetRadius());
}

// The crowd moves for the agent components registered with the manager; a crowd agent of no
// component stays where it is.
TEST_F(NavMeshManagerTest, TheNavigationUpdateRunsTheCrowdOnlyForRegisteredAgents)
{
    manager->UpdateNavigation(0.1f);
    manager->AddNavMeshData(1, &Data(2));
    CrowdManager& crowd = *manager->GetCrowdManager();
    const CrowdAgentParams params = {0.5f, 2.0f, 8.0f, 3.5f, 0.0f, ~0u, 50, kCrowdAutoBraking, 0, 0};
    const CrowdAgentHandle agent = crowd.AddAgent(Vector3f(1, 0, 1), params);
    ASSERT_GE(agent, 0);
    ASSERT_TRUE(crowd.RequestMoveTarget(agent, Vector3f(19, 0, 1)));
    for (int frame = 0; frame < 10; ++frame)
        manager->UpdateNavigation(0.1f);
    EXPECT_EQ(Vector3f(1, 0, 1), crowd.GetAgent(agent).position);
}

// A data destroyed while loaded is unloaded first, so the store never points into freed blocks.
TEST_F(NavMeshManagerTest, DestroyedDataIsUnloadedFirst)
{
    NavMeshData& data = Data();
    manager->AddNavMeshData(1, &data);
    made.clear();
    DestroySingleObject(&data);
    EXPECT_EQ(0, manager->GetLoadedNavMeshDataCount());
    EXPECT_EQ(nullptr, manager->GetNavMesh());
    manager->UnloadScene(1);
}

// The settings store version 2 with one field, the data reference; they are written into a
// build only when it names data.
TEST_F(NavMeshManagerTest, SettingsStoreTheirDataAndAreBuiltOnlyWithIt)
{
    NavMeshSettings* settings = Produce<NavMeshSettings>();
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    settings->VirtualRedirectTransfer(proxy);
    EXPECT_EQ(2, tree.Root().GetNode().m_Version);
    std::vector<std::string> fields;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        fields.push_back(std::string(it.Name()) + ":" + it.Type());
    EXPECT_EQ((std::vector<std::string>{"m_NavMeshData:PPtr<NavMeshData>"}), fields);
    EXPECT_FALSE(settings->ShouldWriteForBuild());
    settings->SetNavMeshData(&Data());
    EXPECT_TRUE(settings->ShouldWriteForBuild());
    DestroySingleObject(settings);
}

// A block for the store to own, from the navigation allocator as carving makes them.
unsigned char* CarvedBlock(const std::vector<uint8_t>& bytes)
{
    unsigned char* block = static_cast<unsigned char*>(GetNavMeshAllocator().allocate(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Carving's tiles: the baked tiles listed with their bounds, a carved block (one cell for the
// baked four) put in and the baked one put back, a tile removed and restored, and a refused
// block (bad magic) freed with the baked tile kept.
TEST_F(NavMeshManagerTest, CarvingSwapsTilesAndPutsTheBakedOnesBack)
{
    NavMeshData& data = Data(2);
    manager->AddNavMeshData(1, &data);
    std::vector<NavMeshManager::BakedTile> baked;
    manager->GetBakedTiles(baked);
    ASSERT_EQ(2u, baked.size());
    for (int x = 0; x < 2; ++x)
    {
        EXPECT_EQ(x, baked[size_t(x)].x);
        EXPECT_EQ(0, baked[size_t(x)].y);
        EXPECT_EQ(1, baked[size_t(x)].surfaceID);
        EXPECT_EQ(10.0f * float(x), baked[size_t(x)].bounds.m_Min.x);
        EXPECT_EQ(10.0f * float(x + 1), baked[size_t(x)].bounds.m_Max.x);
        EXPECT_EQ(0.0f, baked[size_t(x)].bounds.m_Min.z);
        EXPECT_EQ(10.0f, baked[size_t(x)].bounds.m_Max.z);
    }
    const NavMesh& mesh = *manager->GetNavMesh();
    const unsigned char* bakedBytes = data.GetNavMeshTiles()[1].m_MeshData.data();
    const std::vector<uint8_t> carved = BakeNavMeshTile(MakeGridTile(1, 0, 10.0f, 1));
    ASSERT_TRUE(manager->ReplaceTile(1, 1, 0, CarvedBlock(carved), int(carved.size())));
    EXPECT_EQ(1, mesh.GetTileAt(1, 1, 0)->header->polyCount);
    manager->RestoreTile(1, 1, 0);
    EXPECT_EQ(4, mesh.GetTileAt(1, 1, 0)->header->polyCount);
    EXPECT_EQ(bakedBytes, mesh.GetTileAt(1, 1, 0)->data);
    manager->RestoreTile(1, 1, 0);
    EXPECT_EQ(bakedBytes, mesh.GetTileAt(1, 1, 0)->data) << "already the baked block";
    manager->RemoveTile(1, 1, 0);
    EXPECT_EQ(nullptr, mesh.GetTileAt(1, 1, 0));
    manager->RestoreTile(1, 1, 0);
    EXPECT_EQ(bakedBytes, mesh.GetTileAt(1, 1, 0)->data);

    std::vector<uint8_t> damaged = carved;
    damaged[0] ^= 0xFF;
    EXPECT_FALSE(manager->ReplaceTile(1, 1, 0, CarvedBlock(damaged), int(damaged.size())));
    EXPECT_EQ((std::vector<std::string>{"Replacing NavMesh tile (1, 0) failed. Error code: 80000001"}), Errors());
    EXPECT_EQ(bakedBytes, mesh.GetTileAt(1, 1, 0)->data);
    manager->RemoveSurface(1);
    EXPECT_EQ(nullptr, manager->GetNavMesh());
}

// Without data the crowd holds nothing of the old mesh: agents are refused until the next data.
TEST_F(NavMeshManagerTest, WithoutDataTheCrowdRefusesAgents)
{
    const CrowdAgentParams params = {0.5f, 2.0f, 8.0f, 3.5f, 0.0f, ~0u, 50, kCrowdAutoBraking, 0, 0};
    manager->AddNavMeshData(1, &Data());
    CrowdManager& crowd = *manager->GetCrowdManager();
    manager->UnloadScene(1);
    EXPECT_EQ(-1, crowd.AddAgent(Vector3f(1, 0, 1), params));
    crowd.Update(0.1f);
    manager->AddNavMeshData(2, &Data());
    EXPECT_GE(crowd.AddAgent(Vector3f(1, 0, 1), params), 0);
}

// While unused assets are collected, loaded data counts as reached; data not loaded does not.
TEST_F(NavMeshManagerTest, LoadedDataIsARootOfTheCollection)
{
    NavMeshData& loaded = Data();
    NavMeshData& refused = Data(1, {20.0f, 2.0f, 0.5f, 0.4f, 0.1f});
    manager->AddNavMeshData(1, &loaded);
    manager->AddNavMeshData(1, &refused);
    GarbageCollectorState state(false, false);
    for (NavMeshData* data : {&loaded, &refused})
    {
        state.entries.push_back(GarbageCollectorObjectEntry{data, uint32_t(data->GetClassID())});
        state.mapping.insert(std::make_pair(data->GetInstanceID(), uint32_t(state.entries.size() - 1)));
    }
    GarbageCollectorThreadState thread(state);
    manager->MarkLoadedDataAsRoots(thread);
    EXPECT_TRUE(state.entries[0].IsMarked());
    EXPECT_FALSE(state.entries[1].IsMarked());
}
}
