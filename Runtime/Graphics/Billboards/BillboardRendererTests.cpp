/*
 * Exercises billboard assets and their renderers against the recorded draws of the strip fixture's
 * device. MakeAsset builds one known quad asset and MakeBillboard binds a renderer to it at a
 * chosen transform, so the expected boxes, angles and index counts follow from the same few
 * numbers. Asset changes are followed through to the renderer's dirty flag and bounds, nodes go
 * through a queue into RenderMultiple, and StoredBillboardAsset supplies serialized bytes in two
 * versions for the loading test. A test that fills a queue cleans it up itself, while the fixture
 * destroys the assets.
 */
#include "Runtime/Graphics/Billboards/BillboardRenderer.h"

#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/Billboards/BillboardBatchManager.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Graphics/TestFixtures/RenderNodeRunSupport.h"
#include "Runtime/Graphics/TestFixtures/StripRendererTestFixture.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <gtest/gtest.h>

namespace
{
// A billboard asset as another writer stores it: version 2, or version 1 with a "rotated" flag per
// image after the atlas.
struct StoredBillboardAsset
{
    int version = 2;
    TolvaStr name = "stored";
    float width = 2, bottom = 1, height = 4;
    std::vector<Vector4f> imageTexCoords{Vector4f(0, 0, 0.25f, 0.5f), Vector4f(0.25f, 0, 0.25f, 0.5f), Vector4f(0.5f, 0, 0.25f, 0.5f)};
    // Flags the third image alone, so a reader that applied a flag to the wrong image would show
    // up in the images before it. Version 2 never writes this array.
    dynamic_array<bool> rotated = Flags({false, false, true});
    std::vector<Vector2f> vertices{Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    std::vector<uint16_t> indices{0, 1, 2, 0, 2, 3};

    // Builds the array element by element in the default memory label, which lets the member
    // initializer above give its flags as a plain list.
    static dynamic_array<bool> Flags(std::initializer_list<bool> values)
    {
        dynamic_array<bool> flags(kMemDefault);
        for (bool value : values)
            flags.push_back(value);
        return flags;
    }
    // Carries the asset's own type name, not the struct's, so the stored root is described as a
    // BillboardAsset.
    static const char* GetTypeString() { return "BillboardAsset"; }
    static bool MightContainPPtr() { return false; }
    // The names and order here are the stored layout: the type tree and the bytes both come from
    // this one function, so they agree with each other for either version.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(width, "width");
        transfer.Transfer(bottom, "bottom");
        transfer.Transfer(height, "height");
        transfer.Transfer(imageTexCoords, "imageTexCoords");
        if (version == 1)
            transfer.Transfer(rotated, "rotated");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Align();
    }
};

// Owns the assets but not the renderers, which come from the base fixture's MakeRenderer. The test
// parameter is 0 or 4, so each test body runs twice.
class BillboardRendererTest : public StripRendererTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base sets up first, and both billboard classes are registered before
        // InitializeAllClasses runs, so that the call covers them.
        StripRendererTest::SetUpTestSuite();
        BillboardAsset::RegisterClassA();
        BillboardRenderer::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        // The base is torn down before the assets are destroyed, because a renderer keeps a plain
        // pointer to its resolved asset.
        StripRendererTest::TearDown();
        for (BillboardAsset* asset : m_Assets)
            DestroySingleObject(asset);
        m_Assets.clear();
    }
    // Every expected number in the tests starts from this asset: width 2, height 4, bottom 1, and
    // a unit quad of four vertices and six indices with no images. A refused shape is reported
    // without stopping, so the asset is still recorded for TearDown.
    BillboardAsset& MakeAsset()
    {
        BillboardAsset* asset = Produce<BillboardAsset>();
        asset->Reset();
        asset->SetWidth(2);
        asset->SetHeight(4);
        asset->SetBottom(1);
        EXPECT_TRUE(asset->SetShape({Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)}, {0, 1, 2, 0, 2, 3}, {}));
        m_Assets.push_back(asset);
        return *asset;
    }
    // Takes the full transform because MakeRenderer is given only the position. The transform is
    // in place before the billboard is assigned.
    BillboardRenderer& MakeBillboard(BillboardAsset& asset, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
    {
        BillboardRenderer& renderer = MakeRenderer<BillboardRenderer>(position);
        renderer.GetGameObject().QueryComponentTransform()->SetLocalTRS(position, rotation, scale);
        renderer.SetBillboard(&asset);
        return renderer;
    }
    std::vector<BillboardAsset*> m_Assets;
};

// The centre's height is bottom + height / 2 = 1 + 4 / 2 = 3. The extent is half the width in both
// x and z, and half the height in y: (1, 2, 1).
TEST_P(BillboardRendererTest, TheAssetsBoundsStandOnItsBottom)
{
    BillboardAsset& asset = MakeAsset();
    EXPECT_EQ(Vector3f(0, 3, 0), asset.GetBounds().GetCenter());
    EXPECT_EQ(Vector3f(1, 2, 1), asset.GetBounds().GetExtent());
}

// Covers both effects of a setter: renderers hear of a real change only, and data that someone
// else still holds is left as it was.
TEST_P(BillboardRendererTest, AChangedAssetTellsItsRenderersAndStopsSharingItsData)
{
    BillboardAsset& asset = MakeAsset();
    BillboardRenderer& renderer = MakeBillboard(asset, Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
    AABB box;
    // Asking for the world box brings the bounds up to date, which gives the dirty flag a known
    // starting state.
    renderer.GetWorldAABB(box);
    EXPECT_FALSE(renderer.IsBoundsDirty());
    asset.SetWidth(2);                          // the same value: no news
    EXPECT_FALSE(renderer.IsBoundsDirty());
    SharedBillboardData& shared = asset.GetData();
    // With this second reference the asset may not write in place. SetWidth(6) has to move it to a
    // block of its own, while the held block keeps width 2.
    shared.Retain();                            // as a copy of the asset or a running job holds it
    asset.SetWidth(6);
    EXPECT_TRUE(renderer.IsBoundsDirty());
    EXPECT_NE(&shared, &asset.GetData());
    EXPECT_EQ(2.0f, shared.width);
    // One reference is left, the one taken above, which shows that the asset let go of its own
    // when it moved to new data.
    EXPECT_EQ(1, shared.GetRefCount());
    // Gives up the last reference, so the block must not be read after this line.
    shared.Release();
    renderer.GetWorldAABB(box);
    // Half of the new width 6 in x and z, and half of the unchanged height 4 in y.
    EXPECT_EQ(Vector3f(3, 2, 3), box.GetExtent());
}

// The quaternion is a turn of -90 degrees about y. Brought into [0, 2π) that is 3π/2, about 4.712,
// hence the expected 3 * 1.5707964.
TEST_P(BillboardRendererTest, TheTransformGivesScaleAndTheAngleAboutTheVerticalAxis)
{
    BillboardAsset& asset = MakeAsset();
    BillboardRenderer& renderer =
        MakeBillboard(asset, Vector3f(5, 0, 0), Quaternionf(0, -0.70710678f, 0, 0.70710678f), Vector3f(2, 3, 4));
    AABB box;
    renderer.GetWorldAABB(box);
    EXPECT_NEAR(3 * 1.5707964f, renderer.GetAngle(), 1e-4f);
    EXPECT_FLOAT_EQ(2.0f, renderer.GetScaleX());
    EXPECT_FLOAT_EQ(3.0f, renderer.GetScaleY());
    // the world box is the asset's scaled by (x, y, x) at the position, not turned
    const Vector3f centre(5, 9, 0), extent(2, 6, 2);
    // The asset's centre (0, 3, 0) and extent (1, 2, 1) are scaled by (2, 3, 2) and moved by x =
    // 5: centre y is 3 * 3 = 9 and extent y is 2 * 3 = 6. The transform's z scale of 4 has no part
    // in the box.
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_NEAR(centre[a], box.GetCenter()[a], 1e-4f) << a;
        EXPECT_NEAR(extent[a], box.GetExtent()[a], 1e-4f) << a;
    }
}

TEST_P(BillboardRendererTest, ARunOfNodesIsOneBatchAndADeletedAssetDrawsNothing)
{
    BillboardAsset& asset = MakeAsset();
    std::vector<BillboardRenderer*> renderers;
    for (int i = 0; i < 3; ++i)
        renderers.push_back(&MakeBillboard(asset, Vector3f(float(i), 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1)));
    RenderNodeQueue queue;
    std::vector<uint32_t> nodes;
    for (BillboardRenderer* renderer : renderers)
        nodes.push_back(renderer->AddAsRenderNode(queue, -1, -1, 0));
    // The queue node carries the batch function that is then called directly, so the test takes
    // the same entry point as a render loop would through the node.
    ASSERT_EQ(&BillboardRenderer::RenderMultiple, queue.GetNode(nodes[0]).renderMultipleCallback);
    BillboardRenderer::RenderMultiple(queue, TestNodeRun(nodes).run, m_Channels);
    ASSERT_EQ(1u, m_Device.draws.size());
    // Three billboards of six indices each in a single range.
    EXPECT_EQ(18u, m_Device.draws[0].ranges[0].indexCount);
    EXPECT_EQ(3u, asset.GetUserCount());
    queue.Cleanup();

    // Only the cleanup step is run here; the object itself lives on until TearDown. Renderers must
    // drop their resolved pointer at this point, before the asset's memory can go.
    asset.MainThreadCleanup();
    EXPECT_EQ(nullptr, renderers[0]->GetResolvedBillboard());
    EXPECT_FALSE(renderers[0]->AllowsBatching());
    EXPECT_EQ(0, renderers[0]->GetMaterialCount());
    // Without an asset this call has to return without drawing, so the count below stays at the
    // one batch drawn earlier.
    renderers[0]->Render(0, m_Channels);
    EXPECT_EQ(1u, m_Device.draws.size());
}

// Each run of billboards whose renderers hold equal property sheets draws at once with its sheet;
// one with another sheet starts the next draw.
TEST_P(BillboardRendererTest, ARunSplitsWhereTheRenderersPropertiesDiffer)
{
    BillboardAsset& asset = MakeAsset();
    // The first two renderers hold equal sheets and the third differs, which gives a draw of 2 * 6
    // = 12 indices and then one of 6.
    const int32_t textures[] = {5, 5, 9};
    std::vector<uint32_t> nodes;
    RenderNodeQueue queue;
    for (int i = 0; i < 3; ++i)
    {
        BillboardRenderer& renderer = MakeBillboard(asset, Vector3f(float(i), 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
        ShaderPropertySheet& sheet = renderer.GetCustomPropertiesRememberToUpdateHash().GetSheet();
        sheet.SetTextureValue(GetFastPropertyNameID("_MainTex"), textures[i], kTexDim2D);
        // The hash is computed after the value is set and before the node is added, so the node
        // never sees a sheet with an outdated hash.
        sheet.ComputeHash();
        nodes.push_back(renderer.AddAsRenderNode(queue, -1, -1, 0));
    }
    BillboardRenderer::RenderMultiple(queue, TestNodeRun(nodes).run, m_Channels);
    ASSERT_EQ(2u, m_Device.draws.size());
    EXPECT_EQ(std::vector<int32_t>{5}, m_Device.draws[0].textures);
    EXPECT_EQ(12u, m_Device.draws[0].ranges[0].indexCount) << "two billboards of six indices";
    EXPECT_EQ(std::vector<int32_t>{9}, m_Device.draws[1].textures);
    EXPECT_EQ(6u, m_Device.draws[1].ranges[0].indexCount);
    queue.Cleanup();
}

TEST_P(BillboardRendererTest, UnsafeShapesAreRefusedWhenSetAndWhenLoaded)
{
    BillboardAsset& asset = MakeAsset();
    // Three vertices allow indices 0 to 2, so index 3 is out of range.
    EXPECT_FALSE(asset.SetShape({Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1)}, {0, 1, 3}, {}));
    // The indices are valid here; the 17 images are one more than the limit of 16.
    EXPECT_FALSE(asset.SetShape({Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1)}, {0, 1, 2}, std::vector<Vector4f>(17)));
    // A refused shape changes nothing: the four vertices from MakeAsset are still there.
    EXPECT_EQ(4, asset.GetVertexCount());
    // data read from a file is checked when the asset wakes
    asset.GetData().indices.push_back(9);
    // Index 9 was written straight into the data, past SetShape, and points beyond the four
    // vertices. Waking the asset drops the whole shape, vertices as well as indices.
    asset.AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    EXPECT_EQ(0, asset.GetVertexCount());
    EXPECT_EQ(0, asset.GetIndexCount());
    // One error for each of the two refused calls and one for the load.
    EXPECT_EQ(3u, Errors().size());
}

// A rotated image is told by negative sizes: version 1 turns the third image's (0.25, 0.5) into
// (-0.25, -0.5) and keeps its offset. Version 2 has no flags, so its sizes come through as stored.
TEST_P(BillboardRendererTest, AVersionOneAssetMarksItsRotatedImagesByTheSign)
{
    struct Case
    {
        int version;
        Vector4f third;     // the third image once read
    };
    const Case cases[] = {
        {1, Vector4f(0.5f, 0, -0.25f, -0.5f)},
        {2, Vector4f(0.5f, 0, 0.25f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        StoredBillboardAsset stored;
        stored.version = c.version;
        TypeTree tree;
        // The tree is built from the stored struct and not from the asset, so it describes the
        // layout of the version at hand, with "rotated" present for version 1 only.
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.Transfer(stored, "Base");
        const dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);

        // This asset starts without images, so the three found after the read can only come from
        // the stored bytes.
        BillboardAsset& asset = MakeAsset();
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
        asset.VirtualRedirectTransfer(reader);
        const std::vector<Vector4f>& images = asset.GetData().imageTexCoords;
        ASSERT_EQ(3u, images.size()) << c.version;
        EXPECT_EQ(Vector4f(0, 0, 0.25f, 0.5f), images[0]) << c.version;
        EXPECT_EQ(Vector4f(0.25f, 0, 0.25f, 0.5f), images[1]) << c.version;
        EXPECT_EQ(c.third, images[2]) << c.version;
        EXPECT_EQ(4, asset.GetVertexCount()) << c.version;
        EXPECT_EQ(2.0f, asset.GetWidth()) << c.version;
    }
    EXPECT_TRUE(Errors().empty());
}

// Runs the whole suite once with 0 and once with 4 as the fixture's parameter.
INSTANTIATE_TEST_SUITE_P(Workers, BillboardRendererTest, testing::Values(0u, 4u));
}
