// The detail grid of a terrain data asset: resolutions and their patches, counts written and read
// across patch edges (kept to a byte), layers that appear and vanish with their counts, the
// prototypes a rectangle reaches, and the refusals (no grid, bad prototype index, short buffer).

#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class DetailDatabaseTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        if (Object::ClassIDToRTTI(TerrainData::GetClassIDStatic()) == nullptr)
            TerrainData::RegisterClassA();
        if (Object::ClassIDToRTTI(::Texture2D::GetClassIDStatic()) == nullptr)
            ::Texture2D::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        SetGfxDevice(&m_Device);
        m_Data = Produce<TerrainData>();
        m_Data->Reset();
    }
    void TearDown() override
    {
        DestroySingleObject(m_Data);
        SetGfxDevice(nullptr);
        ObjectTest::TearDown();
    }
    DetailDatabase& Details() { return m_Data->GetDetailDatabase(); }
    // A grid of 4 × 4 patches of 8 cells and the given number of prototypes.
    void MakeGrid(size_t prototypes)
    {
        ASSERT_TRUE(Details().SetDetailResolution(32, 8));
        Details().GetDetailPrototypes().assign(prototypes, DetailPrototype());
    }
    std::vector<int> Read(int x, int y, int w, int h, int layer)
    {
        std::vector<int> values(size_t(w * h), -1);
        Details().GetLayers(x, y, w, h, layer, values.data(), values.size());
        return values;
    }

    RecordingGfxDevice m_Device;
    TerrainData* m_Data = nullptr;
};

TEST_F(DetailDatabaseTest, ResolutionsGiveTheirPatches)
{
    struct Case { int resolution, perPatch, patches, samples; };
    // (1024, 4): patches of 8 cells, so 1024 / 8 of them; (1024, 2000): one patch would need 1000
    // cells more than asked for, so none.
    const Case cases[] = {{1024, 16, 64, 16}, {1024, 4, 128, 8}, {1024, 2000, 0, 1000}, {100, 8, 12, 8}, {0, 16, 0, 16}, {2048, 1000, 2, 1000}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(Details().SetDetailResolution(c.resolution, c.perPatch));
        EXPECT_EQ(c.patches, Details().GetPatchCount()) << c.resolution << " by " << c.perPatch;
        EXPECT_EQ(c.samples, Details().GetPatchSamples()) << c.resolution << " by " << c.perPatch;
        EXPECT_EQ(size_t(c.patches * c.patches), Details().GetPatches().size());
        EXPECT_EQ(c.patches * c.samples, Details().GetResolution());
    }
    ASSERT_TRUE(Details().SetDetailResolution(64, 16));
    for (int perPatch : {0, -3})
    {
        EXPECT_FALSE(Details().SetDetailResolution(1024, perPatch));
        EXPECT_EQ(4, Details().GetPatchCount());
        EXPECT_EQ(16, Details().GetPatchSamples());
    }
    EXPECT_EQ(2u, ConsoleLinesContaining("Detail resolution per patch must be positive"));
    // 12000 patches of 8 a side would be cut to 10000 a side, far more than a terrain keeps.
    EXPECT_FALSE(Details().SetDetailResolution(96000, 8));
    EXPECT_EQ(1u, ConsoleLinesContaining("Detail resolution 96000 by 8 needs 10000 x 10000 patches"));
    EXPECT_EQ(4, Details().GetPatchCount());
}

TEST_F(DetailDatabaseTest, WithoutPatchesTheRectangleCallsReportZeroResolution)
{
    Details().GetDetailPrototypes().assign(1, DetailPrototype());
    ASSERT_TRUE(Details().SetDetailResolution(1024, 2000));
    const int values[4] = {1, 1, 1, 1};
    int out[4] = {};
    EXPECT_FALSE(Details().SetLayers(0, 0, 2, 2, 0, values, 4));
    EXPECT_FALSE(Details().GetLayers(0, 0, 2, 2, 0, out, 4));
    EXPECT_EQ(0, Details().GetSupportedLayers(0, 0, 2, 2, nullptr));
    EXPECT_EQ(3u, ConsoleLinesContaining("Terrain has zero detail resolution"));
}

// A 3 × 2 rectangle from cell (6, 7) spans patches (0, 0), (1, 0), (0, 1) and (1, 1).
TEST_F(DetailDatabaseTest, CountsCrossPatchEdgesAndStayBytes)
{
    MakeGrid(2);
    const std::vector<int> values = {1, 300, -5, 4, 5, 6};
    ASSERT_TRUE(Details().SetLayers(6, 7, 3, 2, 1, values.data(), values.size()));
    // Cell (8, 7) reads back untouched: its patch has no layer left (below).
    EXPECT_EQ((std::vector<int>{1, 255, -1, 4, 5, 6}), Read(6, 7, 3, 2, 1));
    // Cell (7, 7) is local (7, 7) of patch 0; cell (8, 8) local (0, 0) of patch (1, 1).
    const DetailPatch& first = Details().GetPatches()[0];
    ASSERT_EQ((std::vector<uint8_t>{1}), first.layerIndices);
    EXPECT_EQ(255, first.numberOfObjects[7 + 7 * 8]);
    const DetailPatch& diagonal = Details().GetPatches()[1 + 1 * 4];
    ASSERT_EQ(64u, diagonal.numberOfObjects.size());
    EXPECT_EQ(6, diagonal.numberOfObjects[0]);
    // Patch (1, 0) got only cell (8, 7), whose count -5 became 0: its layer went again.
    EXPECT_TRUE(Details().PatchIsEmpty(1, 0));
    EXPECT_FALSE(Details().PatchIsEmpty(0, 1));
    for (int p = 0; p < 16; ++p)
        EXPECT_FALSE(Details().PatchIsDirty(p % 4, p / 4));
    // Another prototype's layer stays zeros where it has none; a read of prototype 0 leaves the buffer.
    EXPECT_EQ(std::vector<int>(6, -1), Read(6, 7, 3, 2, 0));
}

TEST_F(DetailDatabaseTest, ALayerWrittenToZeroLeavesThePatch)
{
    MakeGrid(3);
    const std::vector<int> ones(64, 1), zeros(64, 0);
    ASSERT_TRUE(Details().SetLayers(8, 0, 8, 8, 2, ones.data(), ones.size()));
    ASSERT_TRUE(Details().SetLayers(8, 0, 8, 8, 0, ones.data(), ones.size()));
    EXPECT_EQ((std::vector<uint8_t>{2, 0}), Details().GetPatches()[1].layerIndices);
    ASSERT_TRUE(Details().SetLayers(8, 0, 8, 8, 2, zeros.data(), zeros.size()));
    const DetailPatch& patch = Details().GetPatches()[1];
    EXPECT_EQ((std::vector<uint8_t>{0}), patch.layerIndices);
    EXPECT_EQ(ones.size(), patch.numberOfObjects.size());
    EXPECT_EQ(ones, Read(8, 0, 8, 8, 0));
}

TEST_F(DetailDatabaseTest, SupportedLayersAreThePrototypesOfTouchedPatches)
{
    MakeGrid(4);
    const int one = 1;
    ASSERT_TRUE(Details().SetLayers(0, 0, 1, 1, 3, &one, 1));    // patch (0, 0)
    ASSERT_TRUE(Details().SetLayers(9, 1, 1, 1, 1, &one, 1));    // patch (1, 0)
    ASSERT_TRUE(Details().SetLayers(30, 30, 1, 1, 2, &one, 1));  // patch (3, 3)
    // A rectangle of cells (4..9, 4..5) touches patches (0, 0) and (1, 0) only; prototype 3 counts
    // though its cell lies outside the rectangle.
    int layers[4] = {};
    ASSERT_EQ(2, Details().GetSupportedLayers(4, 4, 6, 2, nullptr));
    ASSERT_EQ(2, Details().GetSupportedLayers(4, 4, 6, 2, layers));
    EXPECT_EQ(1, layers[0]);
    EXPECT_EQ(3, layers[1]);
    EXPECT_EQ(3, Details().GetSupportedLayers(0, 0, 32, 32, nullptr));
}

TEST_F(DetailDatabaseTest, RefusedWritesChangeNothing)
{
    MakeGrid(2);
    const std::vector<int> values(4, 7);
    struct Case { int index; size_t count; const char* report; };
    const Case cases[] = {{-1, 4, "Detail index out of bounds in DetailDatabase.SetLayers"},
                          {2, 4, "Detail index out of bounds in DetailDatabase.SetLayers"},
                          {0, 3, "does not fit 3 values"}};
    for (const Case& c : cases)
    {
        const size_t before = ConsoleLinesContaining(c.report);
        EXPECT_FALSE(Details().SetLayers(0, 0, 2, 2, c.index, values.data(), c.count)) << c.index;
        EXPECT_EQ(before + 1, ConsoleLinesContaining(c.report)) << c.index;
    }
    int out[4] = {};
    EXPECT_FALSE(Details().GetLayers(0, 0, 2, 2, 0, out, 3));
    for (int p = 0; p < 16; ++p)
        EXPECT_TRUE(Details().PatchIsEmpty(p % 4, p / 4));
    // Layers keep their prototype in a byte: prototype 256 of 300 is refused, 255 is kept.
    Details().GetDetailPrototypes().assign(300, DetailPrototype());
    EXPECT_FALSE(Details().SetLayers(0, 0, 2, 2, 256, values.data(), values.size()));
    EXPECT_TRUE(Details().PatchIsEmpty(0, 0));
    EXPECT_TRUE(Details().SetLayers(0, 0, 2, 2, 255, values.data(), values.size()));
    EXPECT_EQ((std::vector<uint8_t>{255}), Details().GetPatches()[0].layerIndices);
}

// Fewer prototypes than the layers name: the layers of the missing ones go at once, reported once
// per prototype however many patches held them.
TEST_F(DetailDatabaseTest, DroppedPrototypesTakeTheirLayers)
{
    MakeGrid(3);
    const std::vector<int> ones(64, 1);
    ASSERT_TRUE(Details().SetLayers(0, 0, 16, 4, 2, ones.data(), ones.size()));
    ASSERT_TRUE(Details().SetLayers(0, 0, 16, 4, 0, ones.data(), ones.size()));
    Details().SetDetailPrototypes(std::vector<DetailPrototype>(2));
    EXPECT_EQ(1u, ConsoleLinesContaining("Detail removed: invalid detail layer 2"));
    for (int x = 0; x < 2; ++x)
    {
        EXPECT_EQ((std::vector<uint8_t>{0}), Details().GetPatches()[size_t(x)].layerIndices);
        EXPECT_EQ(64u, Details().GetPatches()[size_t(x)].numberOfObjects.size());
    }
    EXPECT_EQ(std::vector<int>(64, 1), Read(0, 0, 16, 4, 0));
    EXPECT_FALSE(Details().ArePrototypesDirty());
}

// Patches read from a file that do not match their grid are cleared, so no later call reads past them.
TEST_F(DetailDatabaseTest, ALoadedGridOfTheWrongSizeIsCleared)
{
    MakeGrid(1);
    Details().GetPatches().resize(3);
    Details().RemoveInvalidLayers();
    EXPECT_EQ(1u, ConsoleLinesContaining("Detail patches do not match their grid of 4 x 4 patches of 8 samples"));
    EXPECT_EQ(16u, Details().GetPatches().size());
    DetailPatch& patch = Details().GetPatches()[5];
    patch.layerIndices = {0};
    patch.numberOfObjects.assign(10, 1);
    Details().RemoveInvalidLayers();
    EXPECT_TRUE(Details().PatchIsEmpty(1, 1));
    EXPECT_TRUE(patch.numberOfObjects.empty());
}
}
