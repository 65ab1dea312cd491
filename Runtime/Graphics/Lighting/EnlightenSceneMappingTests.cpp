// The GI scene mapping's run-time lookups: renderers by instance ID, systems by hash, terrain
// chunks, and the scene ranges that splice additively loaded scenes in and out.

#include "Runtime/Graphics/Lighting/EnlightenSceneMapping.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"

#include <gtest/gtest.h>

namespace
{
// Only byte 0 is set, so two test hashes differ exactly when their values do. The argument is a
// uint8_t: callers cast sums to it, and a sum above 255 would wrap round onto a hash already in
// use.
Hash128 HashOf(uint8_t value)
{
    Hash128 hash;
    hash.bytes[0] = value;
    return hash;
}

// A scene of systemCount systems, each with rendererPerSystem renderers and its own atlas; renderer
// IDs start at firstID, system s has input hash firstHash + s and radiosity hash 100 + that.
struct SceneRecords
{
    // The four arrays are open to the tests: one that needs an unusual record, such as a duplicate
    // ID or a terrain chunk entry, edits them first and then calls Mapping().
    dynamic_array<EnlightenRendererInformation> renderers{kMemTempAlloc};
    dynamic_array<EnlightenSystemInformation> systems{kMemTempAlloc};
    dynamic_array<EnlightenSystemAtlasInformation> atlases{kMemTempAlloc};
    dynamic_array<EnlightenTerrainChunksInformation> terrainChunks{kMemTempAlloc};

    // With (3, 2, 10, 1), system 2 gets rendererIndex 4, input hash 3 and radiosity hash 103, and
    // its renderers are records 4 and 5 with IDs 14 and 15.
    SceneRecords(int systemCount, int renderersPerSystem, int firstID, uint8_t firstHash)
    {
        for (int s = 0; s < systemCount; ++s)
        {
            EnlightenSystemInformation system;
            // Taken before this system's renderers are pushed, so it is the index of the first of
            // them. Filling the renderers first would make it point past them.
            system.rendererIndex = uint32_t(renderers.size());
            system.rendererSize = uint32_t(renderersPerSystem);
            system.atlasIndex = s;
            system.inputSystemHash = HashOf(uint8_t(firstHash + s));
            system.radiositySystemHash = HashOf(uint8_t(100 + firstHash + s));
            systems.push_back(system);
            EnlightenSystemAtlasInformation atlas;
            atlas.firstSystemId = s;
            atlas.atlasSize = 64;
            atlases.push_back(atlas);
            for (int r = 0; r < renderersPerSystem; ++r)
            {
                EnlightenRendererInformation renderer;
                // The size before the push is the record's own index i over all systems, which
                // gives ID firstID + i and instance hash 200 + i. Indices up to 55 fit in the
                // hash's byte.
                renderer.renderer = PPtr<Object>(firstID + int(renderers.size()));
                renderer.systemId = s;
                renderer.instanceHash = HashOf(uint8_t(200 + renderers.size()));
                renderers.push_back(renderer);
            }
        }
    }
    EnlightenSceneMapping Mapping() const
    {
        EnlightenSceneMapping mapping;
        mapping.SetRecords(renderers, systems, atlases, terrainChunks);
        return mapping;
    }
};

TEST(EnlightenSceneMapping, RenderersAreFoundByInstanceIDTheLowerRecordFirst)
{
    SceneRecords scene(2, 2, 10, 1);           // renderers 10, 11 in system 0; 12, 13 in system 1
    // Record 3 held ID 13, which no record has now; records 1 and 3 share ID 11 but keep their own
    // systems and instance hashes, so the assertions can tell which was found.
    scene.renderers[3].renderer = PPtr<Object>(11);   // a second record of renderer 11
    const EnlightenSceneMapping mapping = scene.Mapping();

    const EnlightenRendererInformation* found = mapping.GetRendererInformation(11);
    ASSERT_NE(nullptr, found);
    // Addresses are compared, not contents, so this proves that the lookup points into the
    // mapping's own array at record 1.
    EXPECT_EQ(&mapping.GetRenderers()[1], found) << "the lower of the two records";
    // Record 1 has hash 200 + 1; the duplicate at record 3 would give 203.
    EXPECT_EQ(HashOf(201), mapping.GetRendererInstanceHash(11));
    // Renderer 12 is record 2, in system 1, whose input hash is 1 + 1 = 2.
    EXPECT_EQ(HashOf(2), mapping.GetRendererSystemInputHash(12));
    EXPECT_EQ(nullptr, mapping.GetRendererInformation(99));
    // A miss gives a default hash, so a caller of the hash getters can't tell an unknown renderer
    // from one whose stored hash is the default.
    EXPECT_EQ(Hash128(), mapping.GetRendererInstanceHash(99));
    EXPECT_EQ(Hash128(), mapping.GetRendererSystemInputHash(99));

    // Without a static batch the record's own scale-offset.
    EnlightenRendererInformation record = *found;
    record.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.1f, 0.2f);
    const Vector4f st = EnlightenSceneMapping::GetRendererUVScaleOffset(record, nullptr);
    EXPECT_EQ(0.25f, st.y);
    EXPECT_EQ(0.2f, st.w);
}

TEST(EnlightenSceneMapping, SystemsAreFoundByHashAndIndexChecked)
{
    const EnlightenSceneMapping mapping = SceneRecords(3, 1, 10, 1).Mapping();
    // Hashes start at 1, so system s has hash s + 1: hash 2 is system 1, and hash 9 belongs to
    // none of the three.
    EXPECT_EQ(1, mapping.GetSystemIndex(HashOf(2)));
    EXPECT_EQ(-1, mapping.GetSystemIndex(HashOf(9)));
    EXPECT_EQ(nullptr, mapping.GetSystemInformation(HashOf(9)));
    ASSERT_NE(nullptr, mapping.GetSystemAtlasByHash(HashOf(3)));
    EXPECT_EQ(2, mapping.GetSystemAtlasByHash(HashOf(3))->firstSystemId);
    // A null system is accepted and gives a null atlas, so the result of a failed
    // GetSystemInformation can be passed straight on.
    EXPECT_EQ(nullptr, mapping.GetSystemAtlas(nullptr));
    EXPECT_EQ(12, mapping.GetSystemRenderer(2)->renderer.GetInstanceID());
    // The two indices next to the valid range 0 to 2: one below it, and one equal to the system
    // count.
    for (int outside : {-1, 3})
    {
        EXPECT_EQ(nullptr, mapping.GetSystemRenderer(outside)) << outside;
        EXPECT_EQ(0u, mapping.GetSystemRendererCount(outside)) << outside;
    }
    EXPECT_EQ(1u, mapping.GetSystemRendererCount(0));
    std::vector<Hash128> radiosity;
    mapping.GetRadiositySystemHashes(radiosity);
    ASSERT_EQ(3u, radiosity.size());
    // The hashes come out in system order: the last is 100 + 1 + 2.
    EXPECT_EQ(HashOf(103), radiosity[2]);
}

TEST(EnlightenSceneMapping, ATerrainsChunksRunAlongXFirst)
{
    // A terrain (ID 50) cut into 3 x 2 chunks, one system each, the first system's renderer the
    // terrain; another renderer's system after them.
    SceneRecords scene(7, 1, 50, 1);
    // Records 0 to 5 now all name renderer 50, one per chunk, as record 0 did from the start.
    // Record 6 keeps ID 56 and is the renderer that is not a terrain.
    for (int s = 1; s < 6; ++s)
        scene.renderers[size_t(s)].renderer = PPtr<Object>(50);
    EnlightenTerrainChunksInformation chunks;
    chunks.firstSystemId = 0;
    chunks.numChunksInX = 3;
    chunks.numChunksInY = 2;
    scene.terrainChunks.push_back(chunks);
    const EnlightenSceneMapping mapping = scene.Mapping();

    // Chunk j = 4 (system hash 5) is column 1, row 1: (1/3, 1/2, 1/3, 1/2).
    Vector4f st;
    // Hash 5 is system 4, so j = 4 - 0: column 4 % 3 = 1 and row 4 / 3 = 1. Chunks running along Y
    // first would give column 2 and row 0, hence the offset (2/3, 0), so this chunk tells the two
    // orders apart.
    ASSERT_TRUE(mapping.GetTerrainChunkUVScaleOffset(st, 50, HashOf(5)));
    EXPECT_FLOAT_EQ(1.0f / 3.0f, st.x);
    EXPECT_FLOAT_EQ(0.5f, st.y);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, st.z);
    EXPECT_FLOAT_EQ(0.5f, st.w);
    EXPECT_FALSE(mapping.GetTerrainChunkUVScaleOffset(st, 50, HashOf(7))) << "system 6 is not a chunk";
    // Renderer 56 exists but starts no chunk entry, so the ID must match as well as the system
    // hash.
    EXPECT_FALSE(mapping.GetTerrainChunkUVScaleOffset(st, 56, HashOf(5))) << "not the terrain";

    int first = -1, x = 0, y = 0;
    // The count pointers are optional. With null for the second one y stays 0, so the 2 checked
    // further down can only come from GetTerrainChunkCounts.
    ASSERT_TRUE(mapping.FindTerrainChunks(50, first, &x, nullptr));
    EXPECT_EQ(0, first);
    EXPECT_EQ(3, x);
    EXPECT_FALSE(mapping.FindTerrainChunks(56, first, nullptr, nullptr));
    ASSERT_TRUE(mapping.GetTerrainChunkCounts(x, y, HashOf(1)));
    EXPECT_EQ(2, y);
    EXPECT_FALSE(mapping.GetTerrainChunkCounts(x, y, HashOf(2))) << "only the first chunk's system is compared";
    // All six chunk records have ID 50; the hash is that of the first, record 0.
    EXPECT_EQ(HashOf(200), mapping.GetTerrainInstanceHash(50));
    EXPECT_EQ(HashOf(206), mapping.GetTerrainInstanceHash(56)) << "a renderer's own record";
}

TEST(EnlightenSceneMapping, ScenesAreAppendedAndRemovedWithTheirIndicesShifted)
{
    EnlightenSceneMapping empty;
    // A mapping without systems records no range for the scene, so looking for its handle gives
    // -1.
    empty.ResetSceneRanges(1);
    EXPECT_TRUE(empty.GetSceneRanges().empty());
    EXPECT_EQ(-1, empty.FindSceneRange(1));

    // Scene A: 3 systems of 2 renderers (IDs 10..15); scene B: 2 systems of 1 renderer (20, 21),
    // with a terrain-chunk entry on its second system.
    EnlightenSceneMapping mapping = SceneRecords(3, 2, 10, 1).Mapping();
    // Makes the three systems already there scene 1's range. It has to come before Append, or A
    // would have no range and B's would be at index 0.
    mapping.ResetSceneRanges(1);
    SceneRecords b(2, 1, 20, 50);
    EnlightenTerrainChunksInformation chunks;
    chunks.firstSystemId = 1;
    chunks.numChunksInX = 1;
    chunks.numChunksInY = 1;
    b.terrainChunks.push_back(chunks);
    mapping.Append(2, b.Mapping());

    ASSERT_EQ(2u, mapping.GetSceneRanges().size());
    // Ranges count systems, not renderers: B starts after A's 3 systems and has 2.
    EXPECT_EQ(3, mapping.GetSceneRanges()[1].first);
    EXPECT_EQ(2, mapping.GetSceneRanges()[1].count);
    ASSERT_EQ(5, mapping.GetSystemCount());
    EXPECT_EQ(6u, mapping.GetSystems()[3].rendererIndex) << "after A's 6 renderers";
    EXPECT_EQ(7u, mapping.GetSystems()[4].rendererIndex);
    EXPECT_EQ(4, mapping.GetSystems()[4].atlasIndex) << "after A's 3 atlases";
    EXPECT_EQ(4, mapping.GetSystemAtlases()[4].firstSystemId);
    EXPECT_EQ(4, mapping.GetTerrainChunks()[0].firstSystemId);
    // Renderer 21 is B's second record: its system 1 became 1 + 3 = 4. The hash lookup below goes
    // through that shifted index, while the hashes themselves stay as they were.
    EXPECT_EQ(4, mapping.GetRendererInformation(21)->systemId);
    EXPECT_EQ(HashOf(51), mapping.GetRendererSystemInputHash(21));

    // Taking A out: B's systems start at 0 again; atlases from A's last (2) + 1 = 3 move by
    // 0 - 2 - 1 = -3.
    int firstAtlas = 0, shift = 0;
    // The first argument is a position in GetSceneRanges(), not a scene handle: A has handle 1 but
    // is at position 0. The two outputs tell which real-time atlas indices the remaining renderers
    // must move, and by how much.
    mapping.RemoveSceneRange(0, firstAtlas, shift);
    EXPECT_EQ(3, firstAtlas);
    EXPECT_EQ(-3, shift);
    ASSERT_EQ(1u, mapping.GetSceneRanges().size());
    EXPECT_EQ(0, mapping.GetSceneRanges()[0].first);
    ASSERT_EQ(2, mapping.GetSystemCount());
    EXPECT_EQ(1u, mapping.GetSystems()[1].rendererIndex);
    EXPECT_EQ(1, mapping.GetSystems()[1].atlasIndex);
    EXPECT_EQ(1, mapping.GetSystemAtlases()[1].firstSystemId);
    EXPECT_EQ(1, mapping.GetTerrainChunks()[0].firstSystemId);
    EXPECT_EQ(1, mapping.GetRendererInformation(21)->systemId);
    EXPECT_EQ(nullptr, mapping.GetRendererInformation(10));

    // The last (here the only) range: nothing after it to shift.
    mapping.RemoveSceneRange(0, firstAtlas, shift);
    EXPECT_EQ(-1, firstAtlas);
    EXPECT_EQ(0, shift);
    EXPECT_EQ(0, mapping.GetSystemCount());
    EXPECT_TRUE(mapping.GetRenderers().empty());
    EXPECT_TRUE(mapping.GetSystemAtlases().empty());
    EXPECT_TRUE(mapping.GetTerrainChunks().empty());
    // No range is left, so position 0 is out of bounds; the call must cope with that and report
    // nothing to shift.
    mapping.RemoveSceneRange(0, firstAtlas, shift);
    EXPECT_EQ(-1, firstAtlas);
}

class EnlightenStaticBatchTest : public ObjectTests::ObjectTest
{
protected:
    // GoogleTest runs this once, before the fixture's first test. The classes are registered
    // before InitializeAllClasses, and both steps come before Produce makes the first object.
    static void SetUpTestSuite()
    {
        Renderer::RegisterClassA();
        MeshRenderer::RegisterClassA();
        Mesh::RegisterClassA();
        Object::InitializeAllClasses();
    }
};

// A statically batched mesh renderer's own real-time scale-offset is undone: with the record's
// (0.25, 0.125, 0.3, 0.4) and the renderer's (0.5, 0.25, 0.1, 0.2) the result is
// (0.25 / 0.5, 0.125 / 0.25, 0.3 - 0.1 * 0.5, 0.4 - 0.2 * 0.5) = (0.5, 0.5, 0.25, 0.3).
TEST_F(EnlightenStaticBatchTest, AStaticallyBatchedRendererHasItsOwnScaleOffsetUndone)
{
    MeshRenderer* renderer = Produce<MeshRenderer>();
    Mesh* mesh = Produce<Mesh>();
    renderer->SetSharedMesh(PPtr<Mesh>(mesh));
    renderer->SetLightmapSTNoDirty(Vector4f(0.5f, 0.25f, 0.1f, 0.2f), kDynamicLightmap);
    EnlightenRendererInformation record;
    record.dynamicLightmapSTInSystem = Vector4f(0.25f, 0.125f, 0.3f, 0.4f);

    // The renderer has a mesh and a scale-offset of its own but is in no batch yet, so neither may
    // affect the result.
    Vector4f st = EnlightenSceneMapping::GetRendererUVScaleOffset(record, renderer);
    EXPECT_EQ(0.25f, st.x) << "not in a static batch: the record's own";
    EXPECT_EQ(0.4f, st.w);

    // Giving material slot 0 a subset index is what makes the renderer part of a static batch
    // here; the assertion after it stops the test if that setup did not take.
    renderer->SetMaterialCount(1);
    renderer->SetSubsetIndex(0, 0);
    ASSERT_TRUE(renderer->IsPartOfStaticBatch());
    st = EnlightenSceneMapping::GetRendererUVScaleOffset(record, renderer);
    // The undone values come from divisions and a subtraction of rounded floats, so they are
    // compared with a tolerance of a few units in the last place.
    EXPECT_FLOAT_EQ(0.5f, st.x);
    EXPECT_FLOAT_EQ(0.5f, st.y);
    EXPECT_FLOAT_EQ(0.25f, st.z);
    EXPECT_FLOAT_EQ(0.3f, st.w);
    DestroySingleObject(renderer);
    DestroySingleObject(mesh);
}
}
