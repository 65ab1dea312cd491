// Lightmap settings: the lightmap list's limit, the scenes' slices taken out again, the renderer
// index rules around the two reserved values, the decode values and the stored layouts.

#include "Runtime/Graphics/Lighting/LightmapSettings.h"

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
bool RunningNativeTests() { return true; }
bool NoSettings(int&) { return false; }
// The first callback answers true and the second returns false without writing its int, so nothing
// is read from a settings object. Only the decode test installs the pair, and TearDown takes it
// out again.
const ActiveColorSpaceQueries kForcedColorSpace = {RunningNativeTests, NoSettings};

// The manager's fields as a layout of an older version stored them: version, lightmaps mode and,
// in version 1, GI settings without the environment mode but with "m_DynamicEnv" off.
struct StoredOldLightmapSettings
{
    int version = 3;
    static const char* GetTypeString() { return "LightmapSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The caller picks the outer version, so one record serves both the version 3 and the
        // version 1 case; the nested GI settings stay at version 1 in both.
        transfer.SetVersion(version);
        // Stored as 2 because the test expects 1 after the read: a mode carried over unchanged
        // would fail.
        int mode = 2;
        transfer.Transfer(mode, "m_LightmapsMode");
        StoredOldGISettings gi;
        transfer.Transfer(gi, "m_GISettings");
    }
    struct StoredOldGISettings
    {
        static const char* GetTypeString() { return "GISettings"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            float scale = 3.0f;
            bool dynamicEnvironment = false;
            // Stored on in both cases. The version 1 case still expects it off after reading, so
            // that result has to come from the outer version and not from this value.
            bool realtime = true;
            transfer.Transfer(scale, "m_IndirectOutputScale");
            transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
            transfer.Transfer(realtime, "m_EnableRealtimeLightmaps");
            // The float and the two bools take 6 bytes, so the record is padded to the next 4-byte
            // boundary, 8.
            transfer.Align();
        }
    };
};

class LightmapSettingsTest : public ManagerFixture<LightmapSettings>
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite. The base class Renderer is registered ahead of
        // MeshRenderer, and InitializeAllClasses comes last so that it sees all three
        // registrations.
        LightmapSettings::RegisterClassA();
        Renderer::RegisterClassA();
        MeshRenderer::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        // The queries and the cached colour space are set through free functions and would outlive
        // the fixture, so they are put back here, even after a failed assertion. The -1 is neither
        // of the values 0 and 1 that the decode test caches.
        SetActiveColorSpaceQueries(nullptr);
        SetCachedActiveColorSpace(-1);
        ManagerFixture<LightmapSettings>::TearDown();
    }
    // Builds a list of default entries in temporary memory. The tests look only at how many
    // lightmaps there are and where a slice begins, so the entries need no content; a count of 0
    // gives an empty list.
    static dynamic_array<LightmapData> Lightmaps(size_t count)
    {
        dynamic_array<LightmapData> lightmaps(kMemTempAlloc);
        lightmaps.resize_initialized(count, LightmapData());
        return lightmaps;
    }
    // Counts console lines, not occurrences: a line holding the text twice adds one. The kind of
    // line is not looked at, and lines pile up until s_Console is cleared, so callers clear it
    // before each case.
    int ErrorsContaining(const char* text) const
    {
        int found = 0;
        for (const Line& line : s_Console)
            if (std::string(line.text.c_str()).find(text) != std::string::npos)
                ++found;
        return found;
    }
};

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLimitOf65533Lightmaps)
{
    // The limit is inclusive and an append is all or nothing: 65532 + 1 = 65533 fits, while 0 +
    // 65534 leaves the list at 0 instead of filling it up to the limit. With 65533 lightmaps the
    // highest index is 65532 (0xFFFC), which stays below the reserved 0xFFFE and 0xFFFF.
    const struct
    {
        size_t before;
        size_t appended;
        size_t after;
        int errors;
    } cases[] = {
        {65532, 1, 65533, 0},
        {65533, 1, 65533, 1},
        {0, 65533, 65533, 0},
        {0, 65534, 0, 1},
        {10, 0, 10, 0},
    };
    for (const auto& c : cases)
    {
        s_Console.clear();
        // SetLightmaps replaces the whole list, so a case starts from its own count whatever the
        // one before it left.
        manager->SetLightmaps(Lightmaps(c.before));
        manager->AppendLightmaps(7, Lightmaps(c.appended));
        EXPECT_EQ(c.after, manager->GetLightmaps().size()) << c.before << " + " << c.appended;
        EXPECT_EQ(c.errors, ErrorsContaining("since that would exceed the 65533 lightmaps limit. ")) << c.before << " + " << c.appended;
    }
    s_Console.clear();
    manager->SetLightmaps(Lightmaps(65533));
    manager->AppendLightmaps(7, Lightmaps(2));
    // The message gives the number of lightmaps refused, 2, and not the total of 65535 they would
    // have made.
    EXPECT_EQ(1, ErrorsContaining("Can't append 2 lightmaps, since that would exceed the 65533 lightmaps limit. "));
}

// One system in one atlas, its one renderer record naming instance ID rendererID.
EnlightenSceneMapping OneSystemMapping(int rendererID)
{
    dynamic_array<EnlightenRendererInformation> renderers(kMemTempAlloc);
    renderers.resize_initialized(1);
    renderers[0].renderer = PPtr<Object>(rendererID);
    dynamic_array<EnlightenSystemInformation> systems(kMemTempAlloc);
    systems.resize_initialized(1);
    // Only the size is set. The start index and the atlas index keep their initial values, which
    // lets the merge test see both move to 1 behind another one-system mapping.
    systems[0].rendererSize = 1;
    dynamic_array<EnlightenSystemAtlasInformation> atlases(kMemTempAlloc);
    atlases.resize_initialized(1);
    EnlightenSceneMapping mapping;
    mapping.SetRecords(renderers, systems, atlases, dynamic_array<EnlightenTerrainChunksInformation>(kMemTempAlloc));
    return mapping;
}

TEST_F(LightmapSettingsTest, AnAdditiveLoadOffsetsItsRenderersOnlyByLightmapsItAppended)
{
    const struct
    {
        size_t activeLightmaps;
        uint16_t bakedAfter;        // the loaded renderer had baked index 1, real-time index 0
        int errors;
    } cases[] = {
        {3, 4, 0},                  // appended at 3..4: index 1 becomes 4
        {65532, 1, 1},              // 65532 + 2 passes 65533: refused, the index stays
    };
    for (const auto& c : cases)
    {
        s_Console.clear();
        manager->SetLightmaps(Lightmaps(c.activeLightmaps));
        // The active mapping names ID 1000 while the loaded one names the real renderer, so the
        // lookup by the renderer's ID further down can succeed only through the merged record.
        manager->GetEnlightenSceneMapping() = OneSystemMapping(1000);
        // Assigns the lightmaps already in the list to scene 1, so that they are a slice of their
        // own beside the one merged for scene 2.
        manager->SetSceneLightmapsOwner(1);
        LightmapSettings* loaded = Produce<LightmapSettings>();
        loaded->SetLightmaps(Lightmaps(2));
        MeshRenderer* renderer = Produce<MeshRenderer>();
        loaded->GetEnlightenSceneMapping() = OneSystemMapping(renderer->GetInstanceID());
        LightmapIndices indices = renderer->GetLightmapIndices();
        indices.index[kStaticLightmap] = 1;
        indices.index[kDynamicLightmap] = 0;
        renderer->SetLightmapIndices(indices);
        AwakeFromLoadQueue queue(kMemTempAlloc);
        // The renderer is not an argument of the merge; it is reachable through this queue, and
        // its instance ID stands in the loaded mapping.
        queue.Add(*renderer);
        queue.Add(*loaded);

        // The two indices move independently. The baked one moves by the count of lightmaps before
        // the append, 1 + 3 = 4, and only if the append succeeded. The real-time one moves by the
        // active scene's atlas count, 0 + 1 = 1, also when the lightmaps were refused, because the
        // mapping is merged in both cases.
        MergeAdditiveLightmapSettings(*manager, *loaded, 2, queue);
        EXPECT_EQ(c.bakedAfter, renderer->GetLightmapIndex(kStaticLightmap)) << c.activeLightmaps;
        EXPECT_EQ(1, renderer->GetLightmapIndex(kDynamicLightmap)) << "after the active scene's one atlas";
        EXPECT_EQ(c.errors, ErrorsContaining("lightmaps limit")) << c.activeLightmaps;
        const EnlightenSceneMapping& mapping = manager->GetEnlightenSceneMapping();
        // Fatal on mismatch, since the next checks index the second system.
        ASSERT_EQ(2, mapping.GetSystemCount());
        // The loaded system's renderer range started at 0 in its own mapping; one record of the
        // active scene now precedes it.
        EXPECT_EQ(1u, mapping.GetSystems()[1].rendererIndex);
        EXPECT_EQ(1, mapping.GetSystems()[1].atlasIndex);
        ASSERT_NE(nullptr, mapping.GetRendererInformation(renderer->GetInstanceID()));
        EXPECT_EQ(1, mapping.GetRendererInformation(renderer->GetInstanceID())->systemId);
        EXPECT_EQ(1, mapping.FindSceneRange(2));
        DestroySingleObject(renderer);
        DestroySingleObject(loaded);
    }
}

TEST_F(LightmapSettingsTest, RemovingAScenesSliceShiftsTheLaterSlicesAndNamesWhatToRenumber)
{
    manager->SetLightmaps(Lightmaps(4));
    manager->SetSceneLightmapsOwner(1);         // 0..3
    manager->AppendLightmaps(2, Lightmaps(3));  // 4..6
    manager->AppendLightmaps(3, Lightmaps(2));  // 7..8
    int first = 0, delta = 0;

    // A scene without a slice removes nothing. Both outputs start at 0, so reading -1 shows that
    // the call writes them even when there is nothing to renumber.
    manager->RemoveSceneLightmaps(9, first, delta);
    EXPECT_EQ(-1, first);
    EXPECT_EQ(0, delta);
    EXPECT_EQ(9u, manager->GetLightmaps().size());

    manager->RemoveSceneLightmaps(2, first, delta);
    // The first index is given in the numbering from before the removal: lightmap 7 was the first
    // one behind slice 4..6, and adding -3 takes it to 4.
    EXPECT_EQ(7, first);
    EXPECT_EQ(-3, delta);
    EXPECT_EQ(6u, manager->GetLightmaps().size());

    // Scene 3 now holds 4..5, the last slice: nothing after it to renumber.
    manager->RemoveSceneLightmaps(3, first, delta);
    // The -1 also has to replace the 7 left by the previous call, or renderers would be renumbered
    // by stale values.
    EXPECT_EQ(-1, first);
    EXPECT_EQ(0, delta);
    EXPECT_EQ(4u, manager->GetLightmaps().size());

    manager->RemoveSceneLightmaps(1, first, delta);
    EXPECT_EQ(-1, first);
    EXPECT_EQ(0u, manager->GetLightmaps().size());
}

TEST_F(LightmapSettingsTest, ASecondSliceRemovedFirstShiftsOnlyTheSliceAfterIt)
{
    manager->SetLightmaps(Lightmaps(0));
    manager->AppendLightmaps(1, Lightmaps(2));  // 0..1
    manager->AppendLightmaps(2, Lightmaps(2));  // 2..3
    manager->AppendLightmaps(3, Lightmaps(1));  // 4
    int first = 0, delta = 0;
    manager->RemoveSceneLightmaps(1, first, delta);
    // Removing 0..1 moves scene 2 from 2..3 to 0..1 and scene 3 from 4 to 2. The stored slice
    // starts must follow, because the next removal looks scene 2 up by its new place.
    EXPECT_EQ(2, first);
    EXPECT_EQ(-2, delta);
    // Scene 3's slice moved from 4 to 2; taking out scene 2 (0..1) now renumbers from 2.
    manager->RemoveSceneLightmaps(2, first, delta);
    EXPECT_EQ(2, first);
    EXPECT_EQ(-2, delta);
    EXPECT_EQ(1u, manager->GetLightmaps().size());
}

TEST_F(LightmapSettingsTest, RendererIndicesMoveExceptTheReservedValues)
{
    // Each index is tested for the reserved values on its own: in {5, 0xFFFF} the baked index
    // becomes 5 + 3 = 8 while the real-time one stays. The test is on the value before the sum, so
    // 0xFFFD still moves.
    const struct
    {
        uint16_t baked, realtime;
        int lightmapOffset, atlasOffset;
        uint16_t expectedBaked, expectedRealtime;
    } offsets[] = {
        {0, 0, 3, 2, 3, 2},
        {5, 0xFFFF, 3, 2, 8, 0xFFFF},
        {0xFFFE, 1, 3, 2, 0xFFFE, 3},
        {0xFFFF, 0xFFFE, 3, 2, 0xFFFF, 0xFFFE},
        {0xFFFD, 0, 1, 0, 0xFFFE, 0},       // a 16-bit sum, as stored
        {4, 4, 0, 0, 4, 4},
    };
    for (const auto& c : offsets)
    {
        LightmapIndices indices = {{c.baked, c.realtime}};
        OffsetLightmapIndices(indices, c.lightmapOffset, c.atlasOffset);
        EXPECT_EQ(c.expectedBaked, indices.index[kStaticLightmap]) << c.baked;
        EXPECT_EQ(c.expectedRealtime, indices.index[kDynamicLightmap]) << c.realtime;
    }

    // An index at or above its first index moves by the delta: with first 7 and delta -3, 7
    // becomes 4 and 6 stays. A first index of -1 switches the step off, so 9 stays although it is
    // greater than -1, whereas 0 is a real start and turns 9 into 8 with delta -1. Reserved values
    // stay in either case.
    const struct
    {
        uint16_t baked, realtime;
        int firstIndex, delta, firstAtlas, atlasDelta;
        uint16_t expectedBaked, expectedRealtime;
    } renumbered[] = {
        {7, 0, 7, -3, -1, 0, 4, 0},
        {6, 0, 7, -3, -1, 0, 6, 0},
        {0xFFFE, 0, 7, -3, -1, 0, 0xFFFE, 0},
        {0xFFFF, 9, 7, -3, 5, -2, 0xFFFF, 7},
        {9, 0xFFFE, -1, -3, 0, -1, 9, 0xFFFE},
        {9, 4, 0, -1, 5, -2, 8, 4},
    };
    for (const auto& c : renumbered)
    {
        LightmapIndices indices = {{c.baked, c.realtime}};
        // The first index and delta have the form that RemoveSceneLightmaps returns, including -1
        // for nothing to renumber; the atlas pair follows the same rule.
        RenumberLightmapIndices(indices, c.firstIndex, c.delta, c.firstAtlas, c.atlasDelta);
        EXPECT_EQ(c.expectedBaked, indices.index[kStaticLightmap]) << c.baked << " from " << c.firstIndex;
        EXPECT_EQ(c.expectedRealtime, indices.index[kDynamicLightmap]) << c.realtime << " from " << c.firstAtlas;
    }
}

TEST_F(LightmapSettingsTest, DecodeValuesWithoutLightmapsAndOfTheRealtimeLightmaps)
{
    // Installed before the first decode call, so that the colour space question is answered by the
    // stub callbacks.
    SetActiveColorSpaceQueries(&kForcedColorSpace);
    const Vector4f none = manager->GetLightmapDecodeValues();
    EXPECT_FLOAT_EQ(1.0f, none.x);
    EXPECT_FLOAT_EQ(0.01f, none.y);
    EXPECT_FLOAT_EQ(0.0f, none.z);

    SetCachedActiveColorSpace(0);
    const Vector4f gamma = LightmapSettings::GetRealtimeLightmapDecodeValues();
    uint32_t bits = 0;
    // Copies the bits out so that the float can be compared exactly; memcpy does this without
    // breaking the aliasing rules.
    std::memcpy(&bits, &gamma.y, sizeof(bits));
    EXPECT_EQ(5.0f, gamma.x);
    EXPECT_EQ(0x3EE8BA2Fu, bits);
    SetCachedActiveColorSpace(1);
    const Vector4f linear = LightmapSettings::GetRealtimeLightmapDecodeValues();
    EXPECT_EQ(5.0f, linear.x);
    EXPECT_EQ(1.0f, linear.y);
    EXPECT_EQ(0.0f, linear.w);
}

TEST_F(LightmapSettingsTest, TheStoredFieldsComeInTheirOrder)
{
    const TypeTree tree = TypeTreeOf(*manager);
    const char* const expected[] = {"m_EnlightenSceneMapping", "m_LightProbes", "m_Lightmaps", "m_LightmapsMode", "m_GISettings",
                                    "m_RuntimeCPUUsage"};
    TypeTreeIterator it = tree.Root().Children();
    for (const char* name : expected)
    {
        // Stops at a missing field, since the lines below read and advance the iterator. The check
        // after the loop catches a field too many.
        ASSERT_FALSE(it.IsNull()) << name;
        EXPECT_EQ(std::string(name), it.Name());
        it = it.Next();
    }
    EXPECT_TRUE(it.IsNull());
    EXPECT_EQ(std::string("PPtr<LightProbes>"), Field(tree, "m_LightProbes").Type());
    EXPECT_EQ(6, tree.Root().GetNode().m_Version);
}

TEST_F(LightmapSettingsTest, OlderLayoutsTakeModeOneAndTheirGISettingsConverted)
{
    const struct
    {
        int version;
        bool realtime;
    } cases[] = {{3, true}, {1, false}};
    for (const auto& c : cases)
    {
        // Both rounds read into the same manager, so it goes back to its defaults first and values
        // from the version 3 round cannot make the version 1 round pass.
        manager->Reset();
        StoredOldLightmapSettings stored;
        stored.version = c.version;
        ReadWithTypeTree(stored, *manager);
        EXPECT_EQ(1, manager->GetLightmapsMode()) << c.version;
        EXPECT_EQ(3.0f, manager->GetGISettings().m_IndirectOutputScale);
        EXPECT_EQ(1u, manager->GetGISettings().m_EnvironmentLightingMode) << "m_DynamicEnv off";
        // The old record has no such field, so the value does not come from the stored data.
        EXPECT_TRUE(manager->GetGISettings().m_EnableBakedLightmaps);
        EXPECT_EQ(c.realtime, manager->GetGISettings().m_EnableRealtimeLightmaps) << c.version;
    }
}

TEST_F(LightmapSettingsTest, ResetKeepsTheLightmaps)
{
    manager->SetLightmaps(Lightmaps(2));
    // The mode and the boost get values other than the expected 1 and 1.0, so Reset must really
    // write them.
    manager->SetLightmapsMode(2);
    manager->GetGISettings().m_AlbedoBoost = 4.0f;
    manager->Reset();
    EXPECT_EQ(1, manager->GetLightmapsMode());
    EXPECT_EQ(25, manager->GetRuntimeCPUUsage());
    EXPECT_EQ(1.0f, manager->GetGISettings().m_AlbedoBoost);
    EXPECT_EQ(2u, manager->GetLightmaps().size());
}
}

namespace
{
// A GI system record stored without "atlasOffsetY", as an older layout might have it.
struct StoredSystemWithoutOffsetY
{
    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The stored values are non-zero, so a field that was not read cannot pass for one that
        // was. The second hash is left as constructed.
        uint32_t rendererIndex = 3, rendererSize = 2;
        int32_t atlasIndex = 1, atlasOffsetX = 64;
        Hash128 input = HexStringToHash128("00112233445566778899aabbccddeeff"), radiosity;
        transfer.Transfer(rendererIndex, "rendererIndex");
        transfer.Transfer(rendererSize, "rendererSize");
        transfer.Transfer(atlasIndex, "atlasIndex");
        transfer.Transfer(atlasOffsetX, "atlasOffsetX");
        // The record goes straight from the X offset to the hash. Fields have to be matched by
        // name, since a reader going by the current layout's positions would take bytes of one
        // field for another.
        transfer.Transfer(input, "inputSystemHash");
        transfer.Transfer(radiosity, "radiositySystemHash");
    }
};

struct StoredMapping
{
    static const char* GetTypeString() { return "LightmapSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // This is the current version, the same number the field order test expects, so only the
        // difference inside the system record is exercised and not the conversion of older
        // settings.
        transfer.SetVersion(6);
        // Two elements, because a wrong stored element size would show only from the second one
        // on.
        std::vector<StoredSystemWithoutOffsetY> systems(2);
        std::vector<Hash128> probesets(1, HexStringToHash128("ffeeddccbbaa99887766554433221100"));
        EnlightenMappingStub stub;
        // The stub borrows the local vectors through pointers; they live until the transfer below
        // has finished.
        stub.systems = &systems;
        stub.probesets = &probesets;
        transfer.Transfer(stub, "m_EnlightenSceneMapping");
    }
    struct EnlightenMappingStub
    {
        std::vector<StoredSystemWithoutOffsetY>* systems;
        std::vector<Hash128>* probesets;
        static const char* GetTypeString() { return "EnlightenSceneMapping"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(*systems, "m_Systems");
            transfer.Transfer(*probesets, "m_Probesets");
        }
    };
};

TEST_F(LightmapSettingsTest, AMappingSystemMissingAFieldKeepsItZeroAndTheOthers)
{
    StoredMapping stored;
    ReadWithTypeTree(stored, *manager);
    const EnlightenSceneMapping& mapping = manager->GetEnlightenSceneMapping();
    ASSERT_EQ(2u, mapping.GetSystems().size());
    EXPECT_TRUE(mapping.GetRenderers().empty());
    EXPECT_TRUE(mapping.GetSystemAtlases().empty());
    // The second system is checked, which also proves that the reader stepped over the first one
    // by its stored size.
    const EnlightenSystemInformation& system = mapping.GetSystems()[1];
    EXPECT_EQ(3u, system.rendererIndex);
    EXPECT_EQ(2u, system.rendererSize);
    EXPECT_EQ(1, system.atlasIndex);
    EXPECT_EQ(64, system.atlasOffsetX);
    EXPECT_EQ(0, system.atlasOffsetY);
    // Hex pairs fill the hash from byte 0 on: the text begins with "00" and ends with "ff".
    EXPECT_EQ(0x00, system.inputSystemHash.bytes[0]);
    EXPECT_EQ(0xff, system.inputSystemHash.bytes[15]);
    ASSERT_EQ(1u, mapping.GetProbesets().size());
    EXPECT_EQ(0xff, mapping.GetProbesets()[0].bytes[0]);
    EXPECT_TRUE(mapping.HasSystems());
}

TEST_F(LightmapSettingsTest, TheStreamedFormRoundTripsTheModeTheProbesAndTheGISettings)
{
    manager->SetLightmapsMode(2);
    manager->SetLightProbesInstanceID(0);
    manager->GetGISettings().m_IndirectOutputScale = 0.5f;
    manager->GetGISettings().m_EnableRealtimeLightmaps = false;
    // Written after the setters above, whose values the copy must show; the copy itself is never
    // set by hand.
    const dynamic_array<uint8_t> bytes = Written(*manager);
    // Five empty mapping arrays (20 bytes), the probes' reference (file and path, 12), no lightmaps
    // (4), the mode (4), seven GI fields in 22 bytes aligned to 24, and the CPU usage (4).
    EXPECT_EQ(68u, bytes.size());
    LightmapSettings* copy = Produce<LightmapSettings>();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(2, copy->GetLightmapsMode());
    EXPECT_EQ(0.5f, copy->GetGISettings().m_IndirectOutputScale);
    EXPECT_FALSE(copy->GetGISettings().m_EnableRealtimeLightmaps);
    EXPECT_TRUE(copy->GetGISettings().m_EnableBakedLightmaps);
    EXPECT_EQ(25, copy->GetRuntimeCPUUsage());
    EXPECT_FALSE(copy->GetEnlightenSceneMapping().HasSystems());
    DestroySingleObject(copy);
}
}
