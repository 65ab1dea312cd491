// The Terrain component and the terrain manager over real cameras, shaders and materials: the
// defaults of a new terrain, renderer sets per camera (kept by the camera's instance ID, refused
// to a camera that does not see the layer, dropped after more than 100 frames without use or at
// the next flush after a wholesale change), lightmap indices and scale-offsets as the renderers
// get them, the manager's list, height samples at the terrain's corners, the shift of lightmap
// indices, the splat materials' passes and shaders, a camera's cull queueing the patches and the
// mesh trees, and delayed heights putting the trees back on the ground.

#include "Runtime/Terrain/Terrain.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInterfaces.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Geometry is queue 2000, so this first pass draws at 1900. The Dependency line is how the add
// pass is found: the name material type 0 has for it,
// Hidden/TerrainEngine/Splatmap/Standard-AddPass, is not among the shaders the fixture adds. The
// properties are the ones PassMaterialsTakeTheirLayers reads back from the material.
const char kFirstPassShader[] =
    "Shader \"Nature/Terrain/Standard\" { Properties { _Control (\"c\", 2D) = \"red\" {} _Splat0 (\"s\", 2D) = \"white\" {}"
    " _Splat1 (\"s\", 2D) = \"white\" {} _Normal0 (\"n\", 2D) = \"bump\" {} _Normal1 (\"n\", 2D) = \"bump\" {}"
    " _Metallic0 (\"m\", Float) = 0 _Metallic1 (\"m\", Float) = 0 _Smoothness0 (\"g\", Float) = 0 _Smoothness1 (\"g\", Float) = 0"
    " _Specular1 (\"p\", Color) = (1, 1, 1, 1) _SpecColor (\"c\", Color) = (1, 1, 1, 1) _Shininess (\"h\", Float) = 0.5"
    " _MainTex (\"t\", 2D) = \"white\" {} }"
    " SubShader { Tags { \"Queue\" = \"Geometry-100\" } Pass { Tags { \"LightMode\" = \"ForwardBase\" } PROGRAMS } }"
    " Dependency \"AddPassShader\" = \"Tests/AddPass\" }";
// Geometry-99 is queue 1901. A pass adds its own number to that, so pass 1 is expected at 1902 and
// pass 2 at 1903.
const char kAddPassShader[] =
    "Shader \"Tests/AddPass\" { Properties { _Control (\"c\", 2D) = \"red\" {} } SubShader { Tags { \"Queue\" = \"Geometry-99\" }"
    " Pass { PROGRAMS } } }";
// Serves twice: as the base-map shader of material type 0, and as the fallback when the first-pass
// shader cannot be found.
const char kDiffuseShader[] = "Shader \"Diffuse\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { PROGRAMS } } }";

// Gives a test the terrain manager, a script mapper without shaders and a flat 32 × 10 × 32
// TerrainData. Terrains are made by the tests through NewTerrain, after any shaders and prototypes
// they must find at their creation.
class TerrainTest : public RenderLoopTests::RenderLoopTest
{
protected:
    // gtest runs this once per fixture class, and DetailRenderTest inherits it. The classes may
    // therefore be registered already, which the RTTI of Terrain tells.
    static void SetUpTestSuite()
    {
        RenderLoopTest::SetUpTestSuite();
        if (Object::ClassIDToRTTI(Terrain::GetClassIDStatic()) == nullptr)
        {
            TerrainData::RegisterClassA();
            Terrain::RegisterClassA();
            ScriptMapper::RegisterClassA();
            if (Object::ClassIDToRTTI(::Texture2D::GetClassIDStatic()) == nullptr)
                ::Texture2D::RegisterClassA();
            // Has to follow the registrations above, since it initialises the classes registered
            // by then.
            Object::InitializeAllClasses();
        }
        Terrain::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // In place before a test makes a terrain, because an enabled terrain enters itself in the
        // manager's list.
        SetITerrainManager(&GetTerrainManager());
        m_Mapper = RendererTests::ProduceObject<ScriptMapper>();
        m_Mapper->Reset();
        SetManagerPtrInContext(ManagerContext::kScriptMapper, m_Mapper);
        m_Data = RendererTests::ProduceObject<TerrainData>();
        m_Data->Reset();
        // 33 samples over 32 units put one sample at every whole unit, and 33 a side is a single
        // heightmap patch, on which the counts of queued renderers rest.
        m_Data->GetHeightmap().SetResolution(33);
        m_Data->GetHeightmap().SetSize(Vector3f(32.0f, 10.0f, 32.0f));
    }
    void TearDown() override
    {
        // The terrains go first, while the data they are users of, the mapper and the manager they
        // are listed in still exist.
        for (int id : m_Terrains)
            DestroyObjectHighLevel(Object::IDToPointer(id), true);
        m_Terrains.clear();
        DestroySingleObject(m_Data);
        SetManagerPtrInContext(ManagerContext::kScriptMapper, nullptr);
        DestroySingleObject(m_Mapper);
        SetITerrainManager(nullptr);
        RenderLoopTest::TearDown();
    }
    // The terrain shaders under their names, as the built-in resources give them.
    void AddTerrainShaders()
    {
        // Call this before NewTerrain: a terrain looks for its shaders as it is made, and logs an
        // error if they are missing, as MissingTerrainShadersFallBackToDiffuse shows.
        for (const char* text : {kFirstPassShader, kAddPassShader, kDiffuseShader})
            m_Mapper->AddShader(ShaderOf(text));
    }
    // An active game object with a transform and an enabled terrain over the data.
    Terrain& NewTerrain(TerrainData* data, const Vector3f& position = Vector3f(0, 0, 0), int layer = 0)
    {
        // Layer and position are set before the component is added, so the terrain starts out with
        // both in place.
        Tolva::GameObject& gameObject = CreateGameObject("Terrain", "Transform", nullptr);
        gameObject.SetLayer(layer);
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        // TearDown finds the object again by this ID.
        m_Terrains.push_back(gameObject.GetInstanceID());
        TolvaStr error;
        Terrain* terrain = static_cast<Terrain*>(AddComponent(gameObject, Terrain::GetClassIDStatic(), nullptr, &error));
        EXPECT_NE(nullptr, terrain) << error.c_str();
        // Null is allowed here and leaves the terrain without data, which
        // ANewTerrainHasItsDefaults uses.
        terrain->SetTerrainData(PPtr<TerrainData>(data));
        return *terrain;
    }
    // Takes a raw sample from 0 to 32766 and gives it to the whole map as a fraction of the full
    // height: 16383 becomes 0.5, which is 5 of the terrain's 10. The closing false has the level
    // of detail computed at once, not left for ApplyDelayedHeightmapModification.
    void SetHeights(int sample)
    {
        const std::vector<float> heights(33 * 33, float(sample) / 32766.0f);
        m_Data->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), heights.size(), false);
    }

    // Found by the engine through the manager context under kScriptMapper; a shader added here can
    // be found by its name.
    ScriptMapper* m_Mapper = nullptr;
    TerrainData* m_Data = nullptr;
    // Instance IDs of the game objects TearDown destroys. Tree prefabs are put in as well as
    // terrains.
    std::vector<int> m_Terrains;
};

// Made without data, so nothing but the component's own initial values can show.
TEST_F(TerrainTest, ANewTerrainHasItsDefaults)
{
    Terrain& terrain = NewTerrain(nullptr);
    // The values are held as double so that floats, counts and flags share one table, and a
    // failure names its row. A double holds 0xFFFFFFFF exactly.
    const struct { const char* name; double got, expected; } values[] = {
        {"pixel error", terrain.m_HeightmapPixelError, 5},
        {"maximum LOD", double(terrain.m_HeightmapMaximumLOD), 0},
        {"splat-map distance", terrain.m_SplatMapDistance, 1000},
        {"tree distance", terrain.m_TreeDistance, 5000},
        {"billboard distance", terrain.m_TreeBillboardDistance, 50},
        {"cross-fade length", terrain.m_TreeCrossFadeLength, 5},
        {"full-LOD count", double(terrain.m_TreeMaximumFullLODCount), 50},
        {"detail distance", terrain.m_DetailObjectDistance, 80},
        {"detail density", terrain.m_DetailObjectDensity, 1},
        {"editor render flags", double(terrain.m_EditorRenderFlags), 7},
        {"reflection-probe usage", double(terrain.m_ReflectionProbeUsage), 1},
        {"material type", double(terrain.GetMaterialType()), 0},
        {"lightmap indices", double(terrain.GetLightmapIndices()), double(0xFFFFFFFFu)},
    };
    for (const auto& value : values)
        EXPECT_EQ(value.expected, value.got) << value.name;
    EXPECT_TRUE(terrain.m_DrawHeightmap && terrain.m_DrawTreesAndFoliage && terrain.m_CastShadows);
    // 0 is the baked lightmap and 1 the realtime one. Scale 1 and offset 0 leave the coordinates
    // as they are.
    for (int which = 0; which < 2; ++which)
    {
        const Vector4f& st = terrain.GetLightmapScaleOffset(which);
        EXPECT_TRUE(st.x == 1 && st.y == 1 && st.z == 0 && st.w == 0) << which;
    }
}

// The terrain stands on layer 3, and the third camera's mask has every bit but bit 3.
TEST_F(TerrainTest, EachCameraThatSeesTheLayerGetsItsOwnSet)
{
    Terrain& terrain = NewTerrain(m_Data, Vector3f(0, 0, 0), 3);
    Camera& eye = world->MakeCamera();
    Camera& other = world->MakeCamera();
    Camera& blind = world->MakeCamera();
    blind.SetCullingMask(~(1u << 3));

    // With false the call is a pure lookup: no set exists yet, and none is made.
    EXPECT_EQ(nullptr, terrain.GetRenderer(eye, false));
    Terrain::RendererSet* first = terrain.GetRenderer(eye, true);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(eye.GetInstanceID(), first->camera);
    EXPECT_EQ(first, terrain.GetRenderer(eye, false));
    ASSERT_NE(nullptr, terrain.GetRenderer(other, true));
    // Being asked to create makes no difference to a camera that cannot see layer 3, so the count
    // below stays at the two sets of the other cameras.
    EXPECT_EQ(nullptr, terrain.GetRenderer(blind, true));
    EXPECT_EQ(2u, terrain.GetRendererSetCount());

    // Without data there is nothing to draw: no set, and a flush drops the old ones.
    terrain.SetTerrainData(PPtr<TerrainData>());
    // The sets are gone as soon as the data is taken away; no cull or FlushDirty is needed in
    // between.
    EXPECT_EQ(0u, terrain.GetRendererSetCount());
    EXPECT_EQ(nullptr, terrain.GetRenderer(eye, true));
}

// A set is dropped when the frame given is more than 100 past its last use. Exactly 100 still
// keeps it.
TEST_F(TerrainTest, ASetLivesAHundredFramesWithoutUse)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& eye = world->MakeCamera();
    ASSERT_NE(nullptr, terrain.GetRenderer(eye, true));
    // Read from the set because the age counts from the frame in which GetRenderer made it. The
    // collections below pass later frame numbers, so no real frames have to run.
    const uint32_t used = terrain.GetRendererSet(0).lastUsed;
    const struct { uint32_t now; size_t sets; } frames[] = {{used, 1}, {used + 50, 1}, {used + 100, 1}, {used + 101, 0}};
    for (const auto& frame : frames)
    {
        // Collecting does not count as use: the ages stay 0, 50, 100 and 101 from the same start,
        // and the last one drops the set.
        terrain.GarbageCollectRenderers(frame.now);
        EXPECT_EQ(frame.sets, terrain.GetRendererSetCount()) << frame.now - used;
    }
    // The frame count wraps: 0xFFFFFFF0 to 0x54 is 100 frames.
    ASSERT_NE(nullptr, terrain.GetRenderer(eye, true));
    // The age is an unsigned difference: 0x54 - 0xFFFFFFF0 is 0x64, or 100, and 0x55 gives 101. A
    // signed or plain "greater than" comparison of the two frame numbers would get the age wrong
    // across the wrap. The cast is needed since GetRendererSet gives a const set.
    const_cast<Terrain::RendererSet&>(terrain.GetRendererSet(0)).lastUsed = 0xFFFFFFF0u;
    terrain.GarbageCollectRenderers(0x54u);
    EXPECT_EQ(1u, terrain.GetRendererSetCount());
    terrain.GarbageCollectRenderers(0x55u);
    EXPECT_EQ(0u, terrain.GetRendererSetCount());
}

// Flush moves the live sets to a second list instead of destroying them, because patches already
// queued with a camera still point at their renderers. A collection in a later frame empties that
// list.
TEST_F(TerrainTest, FlushedSetsLiveUntilALaterFramesCollection)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& eye = world->MakeCamera();
    Terrain::RendererSet* set = terrain.GetRenderer(eye, true);
    ASSERT_NE(nullptr, set);
    const uint32_t now = set->lastUsed;
    // A script takes the data away while the camera draws: the renderers stay for this frame.
    const struct
    {
        bool flush;
        uint32_t collectAt;
        // The number of flushed sets after the step. Two flushes in one frame add up to 2, a
        // collection in the same frame keeps both, and one a frame later drops both.
        size_t flushed;
    } steps[] = {{true, now, 1}, {true, now, 2}, {false, now, 2}, {false, now + 1, 0}};
    for (const auto& step : steps)
    {
        if (step.flush)
        {
            // Makes a fresh set each time, as the flush before it left no live one. Without it the
            // second flush would have nothing to add.
            ASSERT_NE(nullptr, terrain.GetRenderer(eye, true));
            terrain.Flush();
            EXPECT_EQ(0u, terrain.GetRendererSetCount());
        }
        terrain.GarbageCollectRenderers(step.collectAt);
        EXPECT_EQ(step.flushed, terrain.GetFlushedRendererSetCount()) << step.collectAt - now;
    }
}

// The set's camera is changed to an ID far from the real one, which stands in for a destroyed
// camera.
TEST_F(TerrainTest, ASetWhoseCameraIsGoneIsDropped)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& eye = world->MakeCamera();
    ASSERT_NE(nullptr, terrain.GetRenderer(eye, true));
    const_cast<Terrain::RendererSet&>(terrain.GetRendererSet(0)).camera = eye.GetInstanceID() + 1000000;
    // Collected at the very frame of its last use: the age is 0, so the missing camera is the one
    // reason left to drop it.
    terrain.GarbageCollectRenderers(terrain.GetRendererSet(0).lastUsed);
    EXPECT_EQ(0u, terrain.GetRendererSetCount());
}

// A change told by the data is noted as pending flags, and FlushDirty acts on them. What it does
// depends on the flags: a rebuild drops the sets, new heights are handed to the renderers that
// exist.
TEST_F(TerrainTest, AWholesaleChangeWaitsForTheNextFlush)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& eye = world->MakeCamera();
    ASSERT_NE(nullptr, terrain.GetRenderer(eye, true));
    // The data says everything changed (as a script's prototype change does while a camera draws):
    // the patches queued with the camera keep their renderer until the next flush.
    m_Data->NotifyUsers(TerrainData::kChangedRebuildAll);
    EXPECT_EQ(1u, terrain.GetRendererSetCount());
    EXPECT_EQ(TerrainData::kChangedRebuildAll, terrain.GetPendingChangeFlags());
    terrain.FlushDirty();
    EXPECT_EQ(0u, terrain.GetRendererSetCount());
    EXPECT_EQ(0, terrain.GetPendingChangeFlags());

    // Heights changed: the set stays and its renderer takes the new heights.
    TerrainRenderer& renderer = *terrain.GetRenderer(eye, true)->terrain;
    SetHeights(2000);
    // Equality, not a test of one bit: a change of heights must not bring other flags with it, or
    // the flush could drop the set.
    EXPECT_EQ(TerrainData::kChangedHeights, terrain.GetPendingChangeFlags());
    terrain.FlushDirty();
    // Looked up with false, so a dropped set would show as null and not be quietly replaced by a
    // new one.
    EXPECT_EQ(&renderer, terrain.GetRenderer(eye, false)->terrain.get());
    EXPECT_EQ(0, terrain.GetPendingChangeFlags());
}

// Tree positions are fractions of the terrain's size. A tree on ground of half the full height
// therefore has a y of 0.5, not 5.
TEST_F(TerrainTest, DelayedHeightsPutTheTreesBackOnTheGroundWhenTheyApply)
{
    Terrain& terrain = NewTerrain(m_Data);
    TreeDatabase& trees = m_Data->GetTreeDatabase();
    // One prototype, so that the tree's default index 0 names one that exists.
    trees.GetTreePrototypes().resize(1);
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    trees.GetTreeInstances() = {tree};
    // Half the terrain's height everywhere, its level of detail left for later.
    const std::vector<float> heights(33 * 33, 16383.0f / 32766.0f);
    // The closing true delays the level of detail, and with it the trees: the tree's y is still 0
    // right after the call although the samples have changed.
    m_Data->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), heights.size(), true);
    EXPECT_EQ(0.0f, trees.GetTreeInstances()[0].position.y);

    terrain.ApplyDelayedHeightmapModification();

    EXPECT_NEAR(0.5f, trees.GetTreeInstances()[0].position.y, 1e-4f);
}

// The two indices share 32 bits, the baked one in the low half and the realtime one in the high
// half. 0xFFFF means none, and 65534 is the highest index accepted.
TEST_F(TerrainTest, LightmapIndicesOutOfRangeAreNone)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& eye = world->MakeCamera();
    TerrainRenderer& renderer = *terrain.GetRenderer(eye, true)->terrain;
    // The cases run in order on one terrain, and a case leaves the other half as it was: 7 for the
    // realtime half gives 0x0007FFFF because 70000 has just cleared the baked half. -1 and 65535
    // are accepted ways to say none. 70000 and -2 also end as none, but with a message.
    const struct { int value, which; uint32_t pair; bool message; } cases[] = {
        {5, 0, 0xFFFF0005u, false}, {70000, 0, 0xFFFFFFFFu, true}, {7, 1, 0x0007FFFFu, false},
        {-1, 1, 0xFFFFFFFFu, false}, {65535, 0, 0xFFFFFFFFu, false}, {-2, 0, 0xFFFFFFFFu, true}, {65534, 1, 0xFFFEFFFFu, false},
    };
    for (const auto& c : cases)
    {
        // Console lines pile up over the cases, so the count before the call is what the count
        // after it is compared with.
        const size_t messages = ConsoleLinesContaining("Lightmap index must be less than 65535");
        terrain.SetLightmapIndex(c.value, c.which);
        EXPECT_EQ(c.pair, terrain.GetLightmapIndices()) << c.value;
        EXPECT_EQ(messages + (c.message ? 1 : 0), ConsoleLinesContaining("Lightmap index must be less than 65535")) << c.value;
        // The renderer was made before the loop and still has the new index at once: setting an
        // index passes it on to the existing sets.
        EXPECT_EQ(c.pair & 0xFFFFu, renderer.GetLightmapIndex(kStaticLightmap)) << c.value;
        EXPECT_EQ(c.pair >> 16, renderer.GetLightmapIndex(kDynamicLightmap)) << c.value;
    }
}

// The realtime coordinates go through the dynamic UVST first and the scale-offset second: (u × 2 +
// 0.5) × 0.5 + 0.1 is u × 1 + 0.35. The baked scale-offset reaches the renderer as it was given.
TEST_F(TerrainTest, TheRealtimeScaleOffsetGoesThroughTheDynamicUVST)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& eye = world->MakeCamera();
    // Everything is set before the camera has a renderer, so the values have to arrive when the
    // renderer is made.
    terrain.SetDynamicUVST(Vector4f(2.0f, 2.0f, 0.5f, 0.5f));
    terrain.SetLightmapScaleOffset(Vector4f(0.5f, 0.25f, 0.1f, 0.2f), 1);
    terrain.SetLightmapScaleOffset(Vector4f(3.0f, 4.0f, 5.0f, 6.0f), 0);
    TerrainRenderer& renderer = *terrain.GetRenderer(eye, true)->terrain;
    // (2 × 0.5, 2 × 0.25, 0.5 × 0.5 + 0.1, 0.5 × 0.25 + 0.2).
    const Vector4f& realtime = renderer.GetLightmapST(kDynamicLightmap);
    EXPECT_FLOAT_EQ(1.0f, realtime.x);
    EXPECT_FLOAT_EQ(0.5f, realtime.y);
    EXPECT_FLOAT_EQ(0.35f, realtime.z);
    EXPECT_FLOAT_EQ(0.325f, realtime.w);
    const Vector4f& baked = renderer.GetLightmapST(kStaticLightmap);
    EXPECT_TRUE(baked.x == 3.0f && baked.y == 4.0f && baked.z == 5.0f && baked.w == 6.0f);
}

// The active terrain is the first in the list, and the list follows the order in which terrains
// were enabled.
TEST_F(TerrainTest, TheManagerListsEnabledTerrainsInTheirOrder)
{
    ITerrainManager& manager = GetTerrainManager();
    Terrain& first = NewTerrain(m_Data);
    Terrain& second = NewTerrain(m_Data);
    ASSERT_EQ(2u, manager.GetActiveTerrains().size());
    EXPECT_EQ(&first, manager.GetActiveTerrain());
    // Adding a terrain that is listed already changes nothing; a second entry would have it culled
    // and drawn twice.
    manager.AddTerrain(first);
    EXPECT_EQ(2u, manager.GetActiveTerrains().size());

    first.SetEnabled(false);
    EXPECT_EQ(&second, manager.GetActiveTerrain());
    EXPECT_FALSE(first.IsRegistered());
    // Disabling has already taken the terrain out, and removing it again must leave the other one
    // alone.
    manager.RemoveTerrain(first);
    EXPECT_EQ(1u, manager.GetActiveTerrains().size());
    first.SetEnabled(true);
    // Enabling puts a terrain at the end of the list and not back in its old place, so the second
    // one stays active.
    EXPECT_EQ(&second, manager.GetActiveTerrain());
    EXPECT_EQ(&first, manager.GetActiveTerrains()[1]);
    // The data knows its users by game object, not by component. After being switched off and on,
    // the terrain must again be told of changes.
    EXPECT_TRUE(m_Data->HasUser(&first.GetGameObject()));
}

// The terrain covers x from 10 to 42 and z from 20 to 52, both ends included. A point outside is
// refused.
TEST_F(TerrainTest, HeightsAreSampledUpToTheTerrainsEdges)
{
    // Sample 16383 of a full 10: 5.0002 high everywhere, the terrain standing 2 up at (10, 2, 20).
    SetHeights(16383);
    // 163830 / 32766 is 5, so a point inside is expected at 5 + 2 = 7 through the manager, which
    // adds the height the terrain stands at.
    const float height = 16383.0f * 10.0f / 32766.0f;
    const ITerrainManager& manager = GetTerrainManager();
    const Vector3f at(10.0f, 2.0f, 20.0f);
    const struct { float x, z; bool inside; } points[] = {
        {10.0f, 20.0f, true}, {42.0f, 52.0f, true}, {26.0f, 36.0f, true}, {9.99f, 30.0f, false}, {20.0f, 52.01f, false}, {42.01f, 20.0f, false},
    };
    for (const auto& point : points)
    {
        // A height no sample can give: if it is still there after the call, a refused point left
        // the output alone.
        float sampled = -100.0f;
        // The y of 100 has no part in the result; x and z pick the sample.
        EXPECT_EQ(point.inside, manager.SampleHeightAtPosition(m_Data, at, Vector3f(point.x, 100.0f, point.z), sampled)) << point.x;
        EXPECT_FLOAT_EQ(point.inside ? height + 2.0f : -100.0f, sampled) << point.x << ", " << point.z;
    }
    float untouched = -100.0f;
    EXPECT_FALSE(manager.SampleHeightAtPosition(nullptr, at, at, untouched));
    // The data comes in as a plain object, so one of another class has to be refused like null.
    EXPECT_FALSE(manager.SampleHeightAtPosition(m_Mapper, at, at, untouched));
    EXPECT_EQ(-100.0f, untouched);

    // The component's own sample leaves the terrain's height out; without data it is 0 and said.
    Terrain& terrain = NewTerrain(m_Data, at);
    // The same ground gives 5 here and not 7. A caller that needs a world height has to add the
    // terrain's y itself.
    EXPECT_FLOAT_EQ(height, terrain.SampleHeight(Vector3f(20.0f, 0.0f, 30.0f)));
    terrain.SetTerrainData(PPtr<TerrainData>());
    EXPECT_EQ(0.0f, terrain.SampleHeight(Vector3f(20.0f, 0.0f, 30.0f)));
    EXPECT_EQ(1u, ConsoleLinesContaining("Terrain has no valid TerrainData!"));
}

// The arguments are the baked start and offset, then the realtime start and offset. An index at or
// above its start moves by the offset.
TEST_F(TerrainTest, LightmapIndicesShiftFromTheirStart)
{
    ITerrainManager& manager = GetTerrainManager();
    Terrain& terrain = NewTerrain(m_Data);
    // With start 2 and offset 1, the indices 0 and 1 stay and 2 becomes 3. 0xFFFE and 0xFFFF stay
    // as they are although they lie past the start; moving 0xFFFF would turn "none" into a real
    // index.
    const struct { int before, after; } indices[] = {{0, 0}, {1, 1}, {2, 3}, {0xFFFE, 0xFFFE}, {0xFFFF, 0xFFFF}};
    for (const auto& index : indices)
    {
        // The realtime half holds 5 throughout. It is past its start of 0, but its offset is 0, so
        // a change there would mean the halves were mixed up.
        terrain.SetLightmapIndices(uint32_t(index.before) | 0x00050000u);
        manager.ShiftLightmapIndices(2, 1, 0, 0);
        EXPECT_EQ(uint32_t(index.after) | 0x00050000u, terrain.GetLightmapIndices()) << index.before;
    }
    // The realtime half moves by its own start and offset, modulo 65536.
    terrain.SetLightmapIndices(0xFFFD0004u);
    // The baked 4 is below its start of 10 and stays. The realtime 0xFFFD is at its start, and
    // 0xFFFD + 3 is 0x10000, of which 16 bits keep 0. The carry must not reach the other half.
    manager.ShiftLightmapIndices(10, 1, 0xFFFD, 3);
    EXPECT_EQ(0x00000004u, terrain.GetLightmapIndices());
}

// An alphamap holds four layers, so the passes are the layers divided by four and rounded up, at
// least 1 and at most 8: 3 layers give 1, 5 give 2, 12 give 3, 40 would need 10 and get 8, and no
// layers still give the first pass.
TEST_F(TerrainTest, EveryAlphamapIsAPassUpToEight)
{
    AddTerrainShaders();
    Terrain& terrain = NewTerrain(m_Data);
    const struct { int layers; size_t passes; } cases[] = {{3, 1}, {12, 3}, {5, 2}, {40, 8}, {0, 1}};
    for (const auto& c : cases)
    {
        m_Data->GetSplatDatabase().SetSplatPrototypes(std::vector<SplatPrototype>(size_t(c.layers)));
        // The new prototypes are only a pending change until this call, which brings the materials
        // up to date.
        terrain.FlushDirty();
        std::vector<Tolva::Material*> passes;
        terrain.GetSplatMaterials()->GetSplatMaterials(passes);
        ASSERT_EQ(c.passes, passes.size()) << c.layers;
        EXPECT_EQ("Nature/Terrain/Standard", std::string(passes[0]->GetShader()->GetDeclaredName().c_str()));
        for (size_t i = 0; i < passes.size(); ++i)
        {
            // Pass i draws after pass i - 1, each with its own alphamap.
            EXPECT_EQ((i == 0 ? 1900 : 1901) + int(i), passes[i]->GetActualRenderQueue()) << c.layers << " " << i;
            if (i > 0)
            {
                EXPECT_EQ("Tests/AddPass", std::string(passes[i]->GetShader()->GetDeclaredName().c_str()));
            }
        }
    }
    ASSERT_NE(nullptr, terrain.GetBasemapMaterial());
    EXPECT_EQ("Diffuse", std::string(terrain.GetBasemapMaterial()->GetShader()->GetDeclaredName().c_str()));
    EXPECT_EQ(0u, ConsoleLinesContaining("Unable to find shaders used for the terrain engine"));
}

// Diffuse is the one shader in the mapper, so the Standard first pass of material type 0 cannot be
// found.
TEST_F(TerrainTest, MissingTerrainShadersFallBackToDiffuse)
{
    m_Mapper->AddShader(ShaderOf(kDiffuseShader));
    Terrain& terrain = NewTerrain(m_Data);
    // One message for the whole terrain, logged while it is being made and before a material has
    // been asked for.
    EXPECT_EQ(1u, ConsoleLinesContaining("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                                         "shader in Graphics settings."));
    ASSERT_NE(nullptr, terrain.GetSplatMaterials()->GetPassMaterial(0));
    EXPECT_EQ("Diffuse", std::string(terrain.GetSplatMaterials()->GetPassMaterial(0)->GetShader()->GetDeclaredName().c_str()));
}

// Six layers make two alphamaps and so two pass materials; a patch is queued once for each. The
// layers are set before the terrains are made, which saves a flush.
TEST_F(TerrainTest, ACameraCullQueuesTheTerrainsItSees)
{
    AddTerrainShaders();
    m_Data->GetSplatDatabase().SetSplatPrototypes(std::vector<SplatPrototype>(6));
    NewTerrain(m_Data, Vector3f(0, 0, 0), 0);
    NewTerrain(m_Data, Vector3f(100, 0, 0), 4);
    Camera& eye = world->MakeCamera(Vector3f(16, 20, -30));
    CullingParameters parameters;
    // The mask is taken from the parameters of the cull, which leave out layer 4 here.
    parameters.cullingMask = 1u << 0;
    GetTerrainManager().CullAllTerrains(eye, parameters);
    // The layer-0 terrain is one patch near the camera: once per pass material (two alphamaps).
    IntermediateRenderers& queued = eye.GetIntermediateRenderers();
    ASSERT_EQ(2u, queued.GetCount());
    for (size_t i = 0; i < queued.GetCount(); ++i)
        EXPECT_NE(nullptr, dynamic_cast<QuadTreeNodeRenderer*>(queued.GetRenderer(i)));
    // Culls add to the camera's queue. If it were not emptied, the next count would be 2 + 4 = 6.
    queued.ClearAll();

    // Seeing both layers, the second terrain joins: 33 samples a side are one patch each.
    parameters.cullingMask = (1u << 0) | (1u << 4);
    GetTerrainManager().CullAllTerrains(eye, parameters);
    // Two terrains of one patch with two materials each: 2 × 1 × 2.
    EXPECT_EQ(4u, queued.GetCount());
    queued.ClearAll();
}
}

namespace
{
// The mesh trees' scene nodes that the camera's culling receives after the terrains' cull.
std::vector<MeshIntermediateRenderer*> CollectMeshTrees(Camera& eye, const CullingParameters& parameters)
{
    // Both arrays are filled in step, so node i belongs to box i. A CullAllTerrains for the same
    // camera has to come first, as this collection hands over what that cull found.
    dynamic_array<SceneNode> nodes(kMemTempAlloc);
    dynamic_array<AABB> bounds(kMemTempAlloc);
    GetTerrainManager().CollectTreeRenderers(eye, parameters, nodes, bounds, nullptr, 0);
    std::vector<MeshIntermediateRenderer*> trees;
    // Nodes of other renderers are passed over. The checks on box and layer run here for every
    // test that collects trees.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (MeshIntermediateRenderer* tree = dynamic_cast<MeshIntermediateRenderer*>(nodes[i].renderer))
        {
            EXPECT_EQ(bounds[i].GetCenter(), tree->GetTransformInfoDoNotUpdate().worldAABB.GetCenter()) << i;
            EXPECT_EQ(tree->GetLayer(), nodes[i].layer) << i;
            trees.push_back(tree);
        }
    return trees;
}

// A tree is a mesh while its horizontal distance is below the billboard distance of 40. Each
// material of its mesh is a scene node of its own.
TEST_F(TerrainTest, ACameraCullQueuesTheMeshTreesNearerThanTheBillboardDistance)
{
    // A prefab of one mesh renderer with two materials: a tree is two scene nodes.
    Tolva::GameObject& oak = CreateGameObject("Oak", "Transform", nullptr);
    // The prefab is no terrain, but TearDown destroys what this list names.
    m_Terrains.push_back(oak.GetInstanceID());
    Mesh* mesh = RendererTests::ProduceObject<Mesh>();
    mesh->Reset();
    // A box from the ground up to 2, half a unit to each side. The extents checked at the end are
    // derived from it.
    mesh->SetLocalAABB(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));
    TolvaStr error;
    static_cast<MeshFilter*>(AddComponent(oak, MeshFilter::GetClassIDStatic(), nullptr, &error))->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(oak, MeshRenderer::GetClassIDStatic(), nullptr, &error));
    Tolva::Material& bark = MaterialOf(ShaderOf(kDiffuseShader));
    // Both slots get the same material. The database makes a copy per slot, which is how the nodes
    // can still be told apart below.
    renderer.SetMaterialCount(2);
    renderer.SetMaterial(PPtr<Tolva::Material>(&bark), 0);
    renderer.SetMaterial(PPtr<Tolva::Material>(&bark), 1);
    TreePrototype prototype;
    prototype.prefab = PPtr<Tolva::GameObject>(&oak);
    m_Data->GetTreeDatabase().SetTreePrototypes({prototype});
    // Over the 32 x 32 terrain, horizontally from the camera at (16, 5, -10): 26, 40 and 42 away,
    // and 26 away twice as wide.
    const Vector3f positions[] = {Vector3f(0.5f, 0, 0.5f), Vector3f(0.5f, 0, 0.9375f), Vector3f(0.5f, 0, 1), Vector3f(0.25f, 0, 0.5f)};
    std::vector<TreeInstance> trees;
    for (const Vector3f& position : positions)
    {
        TreeInstance tree;
        tree.position = position;
        trees.push_back(tree);
    }
    trees.back().widthScale = 2.0f;
    // The wide tree ends up at x 0.1875 × 32 = 6, ten units to the side of the camera. With 26
    // along z it is about 27.9 away, still under 40.
    trees.back().position.x = 0.5f - 10.0f / 32.0f;
    m_Data->GetTreeDatabase().GetTreeInstances() = trees;

    Terrain& terrain = NewTerrain(m_Data, Vector3f(0, 0, 0), 3);
    terrain.m_TreeBillboardDistance = 40.0f;
    Camera& eye = world->MakeCamera(Vector3f(16, 5, -10));
    CullingParameters parameters;
    parameters.cullingMask = 1u << 3;
    // The camera is 5 above the ground. Were its height counted, the distances would no longer be
    // the round numbers this test relies on.
    GetTerrainManager().CullAllTerrains(eye, parameters);

    // The tree at exactly the billboard distance and the one beyond are not drawn.
    IntermediateRenderers& queued = eye.GetIntermediateRenderers();
    std::vector<MeshIntermediateRenderer*> drawn = CollectMeshTrees(eye, parameters);
    // Two trees with two materials each, in the order of the tree list and then of the slots.
    ASSERT_EQ(4u, drawn.size());
    const Vector3f expected[] = {Vector3f(16, 0, 16), Vector3f(16, 0, 16), Vector3f(6, 0, 16), Vector3f(6, 0, 16)};
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const TransformInfo& info = drawn[i]->GetTransformInfoDoNotUpdate();
        EXPECT_EQ(expected[i], info.worldMatrix.GetPosition()) << i;
        EXPECT_EQ(3, drawn[i]->GetLayer());
        // Each draws one of the prototype's material copies, in slot order.
        EXPECT_EQ(m_Data->GetTreeDatabase().GetPrototypes()[0].materials[i % 2], drawn[i]->GetMaterial(0)) << i;
        // The box is the mesh's, twice as wide for the wide tree.
        EXPECT_EQ(i < 2 ? Vector3f(0.5f, 1, 0.5f) : Vector3f(1, 1, 1), info.localAABB.GetExtent()) << i;
        ASSERT_NE(nullptr, drawn[i]->GetCustomProperties());
        Vector4f scale;
        // The shader gets the scale as width, height, width, 1. It travels in a property sheet per
        // tree, so trees of different size can share a material.
        ASSERT_TRUE(drawn[i]->GetCustomProperties()->GetSheet().GetVector(GetFastPropertyNameID("_TreeInstanceScale"), scale));
        EXPECT_EQ(i < 2 ? Vector4f(1, 1, 1, 1) : Vector4f(2, 1, 2, 1), scale) << i;
    }
    // The frame's mesh trees go to one collection: another without a terrain cull gets none.
    EXPECT_TRUE(CollectMeshTrees(eye, parameters).empty());
    queued.ClearAll();

    // A new list of trees is culled from the next frame on: four trees 42 away and, fifth, one 18
    // away, after a dropped prototype index the database removes.
    TreeInstance near;
    near.position = Vector3f(0.5f, 0, 0.25f);
    TreeInstance far;
    far.position = Vector3f(0.5f, 0, 1);
    TreeInstance dropped = near;
    // There is one prototype, with index 0, so index 3 names none.
    dropped.index = 3;
    m_Data->GetTreeDatabase().GetTreeInstances() = {dropped, far, far, far, far, near};
    // The list was replaced behind the database's back. This call drops the tree with the unknown
    // prototype and tells the renderers. The near tree then has index 4, past the end of the four
    // trees culled before, so a renderer still working from the old list would miss it.
    m_Data->GetTreeDatabase().UpdateTreeInstances();
    GetTerrainManager().CullAllTerrains(eye, parameters);
    std::vector<Vector3f> replaced;
    for (MeshIntermediateRenderer* tree : CollectMeshTrees(eye, parameters))
        replaced.push_back(tree->GetTransformInfoDoNotUpdate().worldMatrix.GetPosition());
    // The near tree stands at z 0.25 × 32 = 8, which is 18 from the camera. It appears twice, once
    // per material; the four trees 42 away do not appear.
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(16, 0, 8), Vector3f(16, 0, 8)}), replaced);
    queued.ClearAll();

    // Trees switched off draw nothing.
    terrain.m_DrawTreesAndFoliage = false;
    GetTerrainManager().CullAllTerrains(eye, parameters);
    EXPECT_TRUE(CollectMeshTrees(eye, parameters).empty());
    // The heightmap's patches may still be queued, so the queue is searched for trees and not
    // expected to be empty.
    for (size_t i = 0; i < queued.GetCount(); ++i)
        EXPECT_EQ(nullptr, dynamic_cast<MeshIntermediateRenderer*>(queued.GetRenderer(i)));
    queued.ClearAll();
    // The mesh was made by hand and is not in the list TearDown works through.
    DestroySingleObject(mesh);
}

// Both cameras have their sets before there is a tree, so the changes have to reach renderers that
// exist already.
TEST_F(TerrainTest, TreesAddedAndRemovedThroughTheTerrainShowInEveryCamerasNextCull)
{
    Tolva::GameObject& oak = CreateGameObject("Oak", "Transform", nullptr);
    m_Terrains.push_back(oak.GetInstanceID());
    Mesh* mesh = RendererTests::ProduceObject<Mesh>();
    mesh->Reset();
    mesh->SetLocalAABB(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));
    TolvaStr error;
    static_cast<MeshFilter*>(AddComponent(oak, MeshFilter::GetClassIDStatic(), nullptr, &error))->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(oak, MeshRenderer::GetClassIDStatic(), nullptr, &error));
    // One material, so a tree is one scene node and the lists below name it once.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Tolva::Material>(&MaterialOf(ShaderOf(kDiffuseShader))), 0);
    TreePrototype prototype;
    prototype.prefab = PPtr<Tolva::GameObject>(&oak);
    m_Data->GetTreeDatabase().SetTreePrototypes({prototype});
    Terrain& terrain = NewTerrain(m_Data, Vector3f(0, 0, 0), 3);
    terrain.m_TreeBillboardDistance = 40.0f;
    // Two cameras, each with its renderer set, at (16, 5, -10) and (12, 5, -10): every tree below
    // is nearer than 40 to both.
    Camera* eyes[] = {&world->MakeCamera(Vector3f(16, 5, -10)), &world->MakeCamera(Vector3f(12, 5, -10))};
    CullingParameters parameters;
    parameters.cullingMask = 1u << 3;
    // The mesh trees each camera's next cull shows, at their world positions (the same for both).
    auto shown = [&]() {
        std::vector<Vector3f> seen[2];
        for (int e = 0; e < 2; ++e)
        {
            GetTerrainManager().CullAllTerrains(*eyes[e], parameters);
            for (MeshIntermediateRenderer* tree : CollectMeshTrees(*eyes[e], parameters))
                seen[e].push_back(tree->GetTransformInfoDoNotUpdate().worldMatrix.GetPosition());
            eyes[e]->GetIntermediateRenderers().ClearAll();
        }
        EXPECT_EQ(seen[0], seen[1]);
        return seen[0];
    };
    auto at = [](float x, float z) {
        TreeInstance tree;
        tree.position = Vector3f(x, 0, z);
        return tree;
    };
    // This first cull makes the two renderer sets, while the tree list is still empty.
    EXPECT_TRUE(shown().empty());
    ASSERT_EQ(2u, terrain.GetRendererSetCount());

    // The first tree gives each set a renderer for it, the next joins the one it has.
    terrain.AddTreeInstance(at(0.5f, 0.5f));
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(16, 0, 16)}), shown());
    terrain.AddTreeInstance(at(0.25f, 0.5f));
    // Two trees are added without a cull in between, and both must show in the next one, in the
    // order they were added.
    terrain.AddTreeInstance(at(0.75f, 0.25f));
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(16, 0, 16), Vector3f(8, 0, 16), Vector3f(24, 0, 8)}), shown());
    // A tree of a prototype the data does not have is refused.
    TreeInstance unknown = at(0.5f, 0.25f);
    // The data has prototype 0 and no other, so the tree is not stored and the count stays at 3.
    unknown.index = 1;
    terrain.AddTreeInstance(unknown);
    EXPECT_EQ(3u, m_Data->GetTreeDatabase().GetTreeInstances().size());
    EXPECT_EQ(3u, shown().size());
    // Still the same number of sets as before the first tree.
    ASSERT_EQ(2u, terrain.GetRendererSetCount());

    // Removing: a circle in normalised x and z, its edge included, of the prototype or of any.
    const struct
    {
        Vector2f position;
        float radius;
        int prototype;
        std::vector<Vector3f> left;
    } removals[] = {
        {Vector2f(0.5f, 0.5f), 0.2f, 1, {Vector3f(16, 0, 16), Vector3f(8, 0, 16), Vector3f(24, 0, 8)}},   // another prototype's
        {Vector2f(0.5f, 0.75f), 0.2f, 0, {Vector3f(16, 0, 16), Vector3f(8, 0, 16), Vector3f(24, 0, 8)}},  // none within
        {Vector2f(0.5f, 0.5f), 0.25f, 0, {Vector3f(24, 0, 8)}},                                            // 0.25 away goes too
        {Vector2f(0.0f, 0.0f), 1.0f, -1, {}},
    };
    for (const auto& r : removals)
    {
        terrain.RemoveTrees(r.position, r.radius, r.prototype);
        EXPECT_EQ(r.left, shown()) << r.position.x << " " << r.position.y << " " << r.radius << " " << r.prototype;
    }
    DestroySingleObject(mesh);
}

// Types 3 and 7 get the names of type 1, so a value without a row of its own still gives usable
// shaders. Type 2 is the one with its own base map.
TEST_F(TerrainTest, TheMaterialTypeChoosesTheShaderNames)
{
    const struct { int type; const char* firstPass; const char* addPass; const char* baseMap; } cases[] = {
        {0, "Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Diffuse"},
        {1, "Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Diffuse"},
        {2, "Nature/Terrain/Specular", "Hidden/TerrainEngine/Splatmap/Specular-AddPass", "Hidden/TerrainEngine/Splatmap/Specular-Base"},
        {3, "Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Diffuse"},
        {7, "Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Diffuse"},
    };
    for (const auto& c : cases)
    {
        // The lookup is static and needs neither a terrain nor shaders in the mapper.
        const SplatMaterials::ShaderNames& names = SplatMaterials::GetShaderNames(c.type);
        EXPECT_STREQ(c.firstPass, names.firstPass) << c.type;
        EXPECT_STREQ(c.addPass, names.addPass) << c.type;
        EXPECT_STREQ(c.baseMap, names.baseMap) << c.type;
    }
}

// Setting the data a terrain already has is no change: throwing the sets away would cost a rebuild
// for nothing.
TEST_F(TerrainTest, OnlyAnotherTerrainDataDropsTheSets)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& eye = world->MakeCamera();
    ASSERT_NE(nullptr, terrain.GetRenderer(eye, true));
    terrain.SetTerrainData(PPtr<TerrainData>(m_Data));
    EXPECT_EQ(1u, terrain.GetRendererSetCount());

    TerrainData* other = RendererTests::ProduceObject<TerrainData>();
    other->Reset();
    terrain.SetTerrainData(PPtr<TerrainData>(other));
    EXPECT_EQ(0u, terrain.GetRendererSetCount());
    // The game object moves from the old data's users to the new one's. If it stayed with the old
    // data, the terrain would go on hearing of changes that are not its own.
    EXPECT_TRUE(other->HasUser(&terrain.GetGameObject()));
    EXPECT_FALSE(m_Data->HasUser(&terrain.GetGameObject()));
    // Put back before the other data is destroyed, so the terrain does not keep a reference to it.
    terrain.SetTerrainData(PPtr<TerrainData>(m_Data));
    DestroySingleObject(other);
}

// A renderer holds the position it was made with. The cull after the move therefore has to end
// with a renderer at the new one.
TEST_F(TerrainTest, MovingATerrainRemakesItsSetsAtTheNextCull)
{
    Terrain& terrain = NewTerrain(m_Data);
    Camera& eye = world->MakeCamera(Vector3f(16, 20, -30));
    CullingParameters parameters;
    GetTerrainManager().CullAllTerrains(eye, parameters);
    ASSERT_EQ(1u, terrain.GetRendererSetCount());
    const TerrainRenderer* before = terrain.GetRendererSet(0).terrain.get();
    // Checked before the move. The pointer must not be used after the next cull, which replaces
    // the renderer.
    EXPECT_EQ(Vector3f(0, 0, 0), before->GetPosition());
    eye.GetIntermediateRenderers().ClearAll();

    terrain.GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(5, 1, 2));
    GetTerrainManager().CullAllTerrains(eye, parameters);
    ASSERT_EQ(1u, terrain.GetRendererSetCount());
    EXPECT_EQ(Vector3f(5, 1, 2), terrain.GetRendererSet(0).terrain->GetPosition());
    eye.GetIntermediateRenderers().ClearAll();

    // The bounds follow the position and ignore the transform's rotation and scale.
    terrain.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(3, 3, 3));
    const AABB bounds = GetTerrainManager().GetTerrainBounds(terrain);
    const AABB local = m_Data->GetHeightmap().GetBounds();
    // The centre is the data's own shifted by (5, 1, 2). With the scale of 3 applied, the extents
    // would be three times as large.
    EXPECT_EQ(local.GetCenter() + Vector3f(5, 1, 2), bounds.GetCenter());
    EXPECT_EQ(local.GetExtent(), bounds.GetExtent());
}

// The quad mesh is made on the first request and kept; Reset destroys it, and the next request
// makes another.
TEST_F(TerrainTest, ResetKeepsTheDataAndRemakesTheQuadMesh)
{
    Terrain& terrain = NewTerrain(m_Data);
    Mesh* quad = terrain.GetQuadMesh();
    ASSERT_NE(nullptr, quad);
    EXPECT_EQ(quad, terrain.GetQuadMesh());
    // The ID is taken while the mesh exists. Afterwards the old pointer must not be used, and a
    // lookup that finds nothing shows that the mesh was destroyed and not merely forgotten.
    const int quadID = quad->GetInstanceID();
    terrain.m_HeightmapPixelError = 20.0f;
    terrain.Reset();
    EXPECT_EQ(m_Data, terrain.GetTerrainData());
    // 20 has gone back to the default of 5, while the data, which is a reference and not a
    // setting, is still there.
    EXPECT_EQ(5.0f, terrain.m_HeightmapPixelError);
    EXPECT_EQ(nullptr, Object::IDToPointer(quadID));
    EXPECT_NE(nullptr, terrain.GetQuadMesh());
}

// The object comes back complete: named, with its component, its data and its place in the
// manager's list.
TEST_F(TerrainTest, ATerrainGameObjectComesWithItsTerrain)
{
    Tolva::GameObject* made = GetTerrainManager().CreateTerrainGameObject(m_Data);
    ASSERT_NE(nullptr, made);
    // The manager does not keep the object for the caller, so the test hands it to TearDown.
    m_Terrains.push_back(made->GetInstanceID());
    EXPECT_STREQ("Terrain", made->GetName());
    Terrain* terrain = made->QueryComponent<Terrain>();
    ASSERT_NE(nullptr, terrain);
    EXPECT_EQ(m_Data, terrain->GetTerrainData());
    EXPECT_TRUE(terrain->IsRegistered());

    // Without data the object and its terrain component are made all the same, and the terrain has
    // no data.
    Tolva::GameObject* empty = GetTerrainManager().CreateTerrainGameObject(nullptr);
    ASSERT_NE(nullptr, empty);
    m_Terrains.push_back(empty->GetInstanceID());
    ASSERT_NE(nullptr, empty->QueryComponent<Terrain>());
    EXPECT_EQ(nullptr, empty->QueryComponent<Terrain>()->GetTerrainData());
}
}

namespace
{
// Layer i of a pass fills the properties whose names end in i, and the alphamap goes to _Control.
// The prototypes are in the data before the terrain is made, so its first materials have them.
TEST_F(TerrainTest, PassMaterialsTakeTheirLayers)
{
    AddTerrainShaders();
    ::Texture2D* opaque = RendererTests::ProduceObject<::Texture2D>();
    opaque->Reset();
    // The formats are the point of the two textures: RGB24 has no alpha channel and RGBA32 has
    // one.
    ASSERT_TRUE(opaque->InitTexture(4, 4, kTexFormatRGB24, 0, 1, -1, 0));
    ::Texture2D* withAlpha = RendererTests::ProduceObject<::Texture2D>();
    withAlpha->Reset();
    ASSERT_TRUE(withAlpha->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    std::vector<SplatPrototype> layers(2);
    layers[0].texture = PPtr<::Texture2D>(opaque);
    layers[0].normalMap = PPtr<::Texture2D>(withAlpha);
    layers[0].tileSize = Vector2f(8.0f, 4.0f);
    layers[0].tileOffset = Vector2f(2.0f, 1.0f);
    layers[0].specularMetallic = Vector4f(0.1f, 0.2f, 0.3f, 0.75f);
    layers[0].smoothness = 0.25f;
    layers[1].texture = PPtr<::Texture2D>(withAlpha);
    layers[1].specularMetallic = Vector4f(0.5f, 0.6f, 0.7f, 0.0f);
    // The same smoothness as layer 0, so that the difference expected below can come from the
    // textures alone.
    layers[1].smoothness = 0.25f;
    m_Data->GetSplatDatabase().SetSplatPrototypes(layers);
    Terrain& terrain = NewTerrain(m_Data);
    // 51 / 255 is 0.2 and 153 / 255 is 0.6, the red and blue expected in _SpecColor.
    terrain.SetLegacySpecular(ColorRGBA32(51, 102, 153, 255));
    terrain.SetLegacyShininess(0.5f);
    Tolva::Material& pass = *terrain.GetSplatMaterials()->GetPassMaterial(0);

    using Tintforge::FastPropertyName;
    EXPECT_EQ(m_Data->GetSplatDatabase().GetAlphamapTexture(0), pass.GetTexture(FastPropertyName("_Control")));
    EXPECT_EQ(opaque, pass.GetTexture(FastPropertyName("_Splat0")));
    // The 32 × 32 terrain holds 32 / 8 by 32 / 4 tiles, shifted by 2 / 32 and 1 / 32 of it in tiles.
    const Vector4f st = pass.GetTextureScaleAndOffset(FastPropertyName("_Splat0"));
    EXPECT_FLOAT_EQ(4.0f, st.x);
    EXPECT_FLOAT_EQ(8.0f, st.y);
    // The offset is a fraction of the terrain times its tiles: 2 / 32 × 4 and 1 / 32 × 8, both
    // 0.25.
    EXPECT_FLOAT_EQ(2.0f / 32.0f * 4.0f, st.z);
    EXPECT_FLOAT_EQ(1.0f / 32.0f * 8.0f, st.w);
    // The metallic value is the fourth component of specularMetallic: 0.75 for layer 0 and 0 for
    // layer 1. The first three are the specular colour.
    EXPECT_FLOAT_EQ(0.75f, pass.GetFloat(FastPropertyName("_Metallic0")));
    EXPECT_FLOAT_EQ(0.0f, pass.GetFloat(FastPropertyName("_Metallic1")));
    const ColorRGBAf specular = pass.GetColor(FastPropertyName("_Specular1"));
    EXPECT_TRUE(specular.r == 0.5f && specular.g == 0.6f && specular.b == 0.7f && specular.a == 0.0f);
    // An opaque layer texture keeps its smoothness; one with alpha carries smoothness 1 in it.
    EXPECT_FLOAT_EQ(0.25f, pass.GetFloat(FastPropertyName("_Smoothness0")));
    EXPECT_FLOAT_EQ(1.0f, pass.GetFloat(FastPropertyName("_Smoothness1")));
    // One layer with a normal map is enough to switch the keyword on for the whole pass; layer 1
    // has none.
    EXPECT_TRUE(pass.IsKeywordEnabled("_TERRAIN_NORMAL_MAP"));
    const ColorRGBAf legacy = pass.GetColor(FastPropertyName("_SpecColor"));
    EXPECT_FLOAT_EQ(0.2f, legacy.r);
    EXPECT_FLOAT_EQ(0.6f, legacy.b);
    EXPECT_FLOAT_EQ(0.5f, pass.GetFloat(FastPropertyName("_Shininess")));

    // Without normal maps the keyword goes off again at the next update.
    layers[0].normalMap = PPtr<::Texture2D>();
    m_Data->GetSplatDatabase().SetSplatPrototypes(layers);
    terrain.FlushDirty();
    EXPECT_FALSE(terrain.GetSplatMaterials()->GetPassMaterial(0)->IsKeywordEnabled("_TERRAIN_NORMAL_MAP"));
    DestroySingleObject(opaque);
    DestroySingleObject(withAlpha);
}
}

namespace
{
// The name is the one thing to fill in, as the detail shaders differ in nothing else here.
const char kDetailShaderFormat[] = "Shader \"%s\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { PROGRAMS } } }";

// A 128 × 128 terrain whose details are 16 × 16 patches of 8 one-metre cells: grass billboards in
// patch (0, 0) and patch (15, 15). A camera at (4, 5, -2) looking along +z with a detail distance
// of 10 has patches 0 to 4 across and 0 to 3 deep in its window: it meets patch (0, 0) only. One
// at (124, 5, 118) has patches 12 to 15 both ways and meets patch (15, 15) only.
class DetailRenderTest : public TerrainTest
{
protected:
    // The base goes first, since it makes the mapper and the data that are added to below.
    void SetUp() override
    {
        TerrainTest::SetUp();
        AddTerrainShaders();
        for (const char* name : {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
                                 "Hidden/TerrainEngine/Details/WavingDoublePass"})
        {
            char text[512];
            std::snprintf(text, sizeof(text), kDetailShaderFormat, name);
            m_Mapper->AddShader(ShaderOf(text));
        }
        // The map keeps its 33 samples, so they now lie 4 units apart. The ground is still flat at
        // 0.
        m_Data->GetHeightmap().SetSize(Vector3f(128.0f, 10.0f, 128.0f));
        m_Texture = RendererTests::ProduceObject<::Texture2D>();
        m_Texture->Reset();
        m_Texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0);
        DetailPrototype grass;
        grass.prototypeTexture = PPtr<::Texture2D>(m_Texture);
        grass.renderMode = kDetailModeBillboard;
        DetailDatabase& details = m_Data->GetDetailDatabase();
        details.SetDetailPrototypes({grass});
        // 128 cells in patches of 8 make 16 patches a side.
        ASSERT_TRUE(details.SetDetailResolution(128, 8));
        // One billboard in each of the 8 × 8 cells of a patch.
        const std::vector<int> ones(64, 1);
        ASSERT_TRUE(details.SetLayers(0, 0, 8, 8, 0, ones.data(), ones.size()));
        // Cell 120 / 8 is patch 15, the last one in both directions. The patches between the two
        // corners stay empty.
        ASSERT_TRUE(details.SetLayers(120, 120, 8, 8, 0, ones.data(), ones.size()));
    }
    void TearDown() override
    {
        DestroySingleObject(m_Texture);
        TerrainTest::TearDown();
    }
    Terrain& DetailTerrain()
    {
        Terrain& terrain = NewTerrain(m_Data);
        // Without the heightmap's patches the queue holds detail draws alone, so a count of 1
        // means one patch of grass.
        terrain.m_DrawHeightmap = false;
        terrain.m_DetailObjectDistance = 10.0f;
        return terrain;
    }
    // The patches of the billboard cache of the camera's set.
    static std::vector<uint32_t> CachedPatches(Terrain& terrain, Camera& camera)
    {
        std::vector<uint32_t> keys;
        // Looked up with false: a camera that has no set gives an empty list, and asking does not
        // make one.
        Terrain::RendererSet* set = terrain.GetRenderer(camera, false);
        if (set != nullptr)
            for (const auto& entry : set->details->GetCache(kDetailModeBillboard))
                keys.push_back(entry.first);
        return keys;
    }
    size_t CullAndCount(Camera& camera)
    {
        CullingParameters parameters;
        // Bit 0 is the layer NewTerrain puts a terrain on by default.
        parameters.cullingMask = 1u;
        GetTerrainManager().CullAllTerrains(camera, parameters);
        const size_t count = camera.GetIntermediateRenderers().GetCount();
        // Emptied after counting, so that the next count starts from nothing.
        camera.GetIntermediateRenderers().ClearAll();
        return count;
    }

    ::Texture2D* m_Texture = nullptr;
};

// The caches belong to the cameras' sets: what one camera has built does not show in the other's.
TEST_F(DetailRenderTest, EachCameraKeepsThePatchesAroundIt)
{
    Terrain& terrain = DetailTerrain();
    Camera& near = world->MakeCamera(Vector3f(4, 5, -2));
    Camera& far = world->MakeCamera(Vector3f(124, 5, 118));
    EXPECT_EQ(1u, CullAndCount(near));
    EXPECT_EQ(1u, CullAndCount(far));
    EXPECT_EQ((std::vector<uint32_t>{0}), CachedPatches(terrain, near));
    EXPECT_EQ((std::vector<uint32_t>{255}), CachedPatches(terrain, far));
    EXPECT_EQ(0u, ConsoleLinesContaining("Unable to find shaders used for the terrain engine"));
    // Without collecting, every patch with details gets its mesh; only the near one is drawn.
    terrain.m_CollectDetailPatches = false;
    EXPECT_EQ(1u, CullAndCount(near));
    EXPECT_EQ((std::vector<uint32_t>{0, 255}), CachedPatches(terrain, near));
    // Collecting again, the far patch leaves the near camera's cache in the same frame.
    terrain.m_CollectDetailPatches = true;
    EXPECT_EQ(1u, CullAndCount(near));
    EXPECT_EQ((std::vector<uint32_t>{0}), CachedPatches(terrain, near));
}

// Detail draws take the terrain's lightmaps: set before the camera's renderers exist and after.
TEST_F(DetailRenderTest, DetailDrawsTakeTheTerrainsLightmapIndicesAndScaleOffsets)
{
    Terrain& terrain = DetailTerrain();
    terrain.SetLightmapIndex(3, 0);
    terrain.SetLightmapScaleOffset(Vector4f(0.5f, 0.25f, 0.125f, 0.0625f), 0);
    Camera& near = world->MakeCamera(Vector3f(4, 5, -2));
    CullingParameters parameters;
    parameters.cullingMask = 1u;
    IntermediateRenderers& queued = near.GetIntermediateRenderers();
    GetTerrainManager().CullAllTerrains(near, parameters);
    ASSERT_EQ(1u, queued.GetCount());
    const IntermediateRenderer& first = *queued.GetRenderer(0);
    // As an int, an index of none comes back as -1 and not as 65535. The realtime half has not
    // been set yet.
    EXPECT_EQ(3, first.GetLightmapIndexInt(kStaticLightmap));
    EXPECT_EQ(-1, first.GetLightmapIndexInt(kDynamicLightmap));
    EXPECT_EQ(0.125f, first.GetLightmapST(kStaticLightmap).z);
    EXPECT_EQ(1.0f, first.GetLightmapST(kDynamicLightmap).x);
    // The reference to the first draw must not be used from here on.
    queued.ClearAll();

    // The camera's set exists by now, so the realtime values have to reach a detail renderer
    // already made. The baked index 3 must survive.
    terrain.SetLightmapIndex(9, 1);
    terrain.SetLightmapScaleOffset(Vector4f(2.0f, 2.0f, 0.5f, 0.5f), 1);
    GetTerrainManager().CullAllTerrains(near, parameters);
    ASSERT_EQ(1u, queued.GetCount());
    const IntermediateRenderer& second = *queued.GetRenderer(0);
    EXPECT_EQ(3, second.GetLightmapIndexInt(kStaticLightmap));
    EXPECT_EQ(9, second.GetLightmapIndexInt(kDynamicLightmap));
    EXPECT_EQ(2.0f, second.GetLightmapST(kDynamicLightmap).x);
    // The dynamic UVST is at its default, so the realtime scale-offset arrives as it was set.
    EXPECT_EQ(0.5f, second.GetLightmapST(kDynamicLightmap).w);
    queued.ClearAll();
}

// Changed counts drop the patch's meshes from every camera at once; the next cull builds them again.
TEST_F(DetailRenderTest, ChangedCountsDropThePatchMeshes)
{
    Terrain& terrain = DetailTerrain();
    Camera& near = world->MakeCamera(Vector3f(4, 5, -2));
    ASSERT_EQ(1u, CullAndCount(near));
    // The key 0 is patch (0, 0). The mesh is looked at now because the change of counts below
    // drops it, and the pointer with it.
    const Mesh* before = terrain.GetRenderer(near, false)->details->GetCache(kDetailModeBillboard).at(0).mesh;
    ASSERT_NE(nullptr, before);
    // 64 cells with one billboard of four vertices each: 256.
    EXPECT_EQ(64u * 4u, before->GetVertexCount());
    const std::vector<int> twos(64, 2);
    ASSERT_TRUE(m_Data->GetDetailDatabase().SetLayers(0, 0, 8, 8, 0, twos.data(), twos.size()));
    // Empty right after SetLayers, without a flush or a cull: a stale mesh must not be drawn with
    // the old counts.
    EXPECT_TRUE(CachedPatches(terrain, near).empty());
    ASSERT_EQ(1u, CullAndCount(near));
    // Two billboards a cell make 128 of them and 512 vertices, which shows that the mesh was built
    // from the new counts.
    EXPECT_EQ(128u * 4u, terrain.GetRenderer(near, false)->details->GetCache(kDetailModeBillboard).at(0).mesh->GetVertexCount());
    // Nothing is drawn without foliage, or beyond a detail distance of 0.001.
    terrain.m_DetailObjectDistance = 0.001f;
    EXPECT_EQ(0u, CullAndCount(near));
}
}
