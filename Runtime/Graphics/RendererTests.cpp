/*
 * Exercises a mesh renderer and the render nodes made from it. The first tests change the renderer
 * through its setters and read back what was stored, repaired or refused. The later ones pass it
 * to FlattenToRenderQueue and examine the node together with the materials and subset indices the
 * queue keeps for it. Reference-counted property blocks link the two halves, since the renderer
 * and its nodes share them. Classes are registered once for the suite, each test gets a fresh
 * renderer, and captured log lines are counted to check warnings and errors.
 */
#include "Runtime/Graphics/Renderer.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Tolva::Material;

// The object is made from T's own class ID, which is what the unchecked cast relies on. The caller
// has to destroy it; Make does so through its list.
template<class T>
T* ProduceObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
}

// A mesh renderer of its own per test, and the objects a test makes, destroyed after it.
class RendererComponent : public LogCapture
{
protected:
    MeshRenderer* renderer = nullptr;
    std::vector<Object*> made;

    // The classes the tests produce, and the mesh renderer's base class, are all registered before
    // InitializeAllClasses runs.
    static void SetUpTestSuite()
    {
        Renderer::RegisterClassA();
        MeshRenderer::RegisterClassA();
        Material::RegisterClassA();
        Transform::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        LogCapture::SetUp();
        renderer = ProduceObject<MeshRenderer>();
    }
    // The renderer goes first, while the materials and the transform it may refer to still exist.
    void TearDown() override
    {
        DestroySingleObject(renderer);
        for (Object* object : made)
            DestroySingleObject(object);
        LogCapture::TearDown();
    }
    template<class T>
    T* Make()
    {
        T* object = ProduceObject<T>();
        made.push_back(object);
        return object;
    }
    // Copied into a standard vector so that a test can compare the whole list with a literal one.
    std::vector<uint32_t> Subsets() const
    {
        return std::vector<uint32_t>(renderer->GetSubsetIndices().begin(), renderer->GetSubsetIndices().end());
    }
};

TEST_F(RendererComponent, StartsAsTheComponentsOfItsKindStart)
{
    EXPECT_EQ(kRendererMesh, renderer->GetRendererType());
    EXPECT_TRUE(renderer->IsRenderer());
    EXPECT_FALSE(renderer->IsIntermediateRenderer());
    EXPECT_EQ(kShadowCastingOn, renderer->GetShadowCastingMode());
    EXPECT_TRUE(renderer->GetReceiveShadows());
    EXPECT_EQ(1, renderer->GetLightProbeMode());
    EXPECT_EQ(1, renderer->GetReflectionProbeUsage());
    // "No lightmap" reads as -1 from the int getter and as 0xFFFF from the 16-bit one.
    EXPECT_EQ(-1, renderer->GetLightmapIndexInt(kStaticLightmap));
    EXPECT_EQ(0xFFFF, renderer->GetLightmapIndex(kDynamicLightmap));
    EXPECT_EQ(0x80008000u, renderer->GetGlobalLayeringData());
    EXPECT_EQ(-1, renderer->GetSceneHandle());
    EXPECT_TRUE(renderer->GetEnabled());
    EXPECT_TRUE(renderer->GetVisible());
    EXPECT_EQ(0u, renderer->GetCustomPropertiesHash());
}

TEST_F(RendererComponent, GrowingTheMaterialsHealsTheSubsetIndices)
{
    dynamic_array<PPtr<Material>> materials(kMemTempAlloc);
    // The material references stay null; only their number matters here.
    materials.resize_initialized(2);
    dynamic_array<uint32_t> subsets(kMemTempAlloc);
    subsets.push_back(7);
    subsets.push_back(8);
    renderer->SetMaterialArray(materials, subsets);
    renderer->SetMaterialCount(3);
    // The new slot 2 gets its own number as its subset index, while 7 and 8 are kept. Shrinking
    // afterwards cuts the list from the end.
    EXPECT_EQ((std::vector<uint32_t>{7, 8, 2}), Subsets());
    renderer->SetMaterialCount(1);
    EXPECT_EQ((std::vector<uint32_t>{7}), Subsets());
}

TEST_F(RendererComponent, ASetMaterialArrayOfUnequalLengthsIsHealed)
{
    dynamic_array<PPtr<Material>> materials(kMemTempAlloc);
    materials.resize_initialized(4);
    dynamic_array<uint32_t> subsets(kMemTempAlloc);
    subsets.push_back(5);
    // Four materials come with one subset index. The given 5 stays with slot 0, and slots 1 to 3
    // are filled with their own numbers.
    renderer->SetMaterialArray(materials, subsets);
    EXPECT_EQ((std::vector<uint32_t>{5, 1, 2, 3}), Subsets());
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(slot == 0 ? 5 : slot, renderer->GetSubsetIndex(slot));
}

TEST_F(RendererComponent, ASubsetIndexForASlotOutOfRangeCreatesTheIdentityAndIsIgnored)
{
    renderer->SetMaterialCount(2);
    // Slot 5 does not exist, so the value 2 is dropped, but the call still creates the missing
    // list as {0, 1}. Code that only tests for the presence of subset indices sees a difference
    // after such a call.
    renderer->SetSubsetIndex(5, 2);
    EXPECT_EQ((std::vector<uint32_t>{0, 1}), Subsets());
    renderer->SetSubsetIndex(1, 9);
    EXPECT_EQ((std::vector<uint32_t>{0, 9}), Subsets());
    EXPECT_TRUE(renderer->IsPartOfStaticBatch());
    renderer->ClearSubsetIndices();
    EXPECT_FALSE(renderer->HasSubsetIndices());
}

TEST_F(RendererComponent, SlotsOutOfRangeReadAsEmptyAndRefuseWrites)
{
    Material* material = Make<Material>();
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(material, 1);
    EXPECT_EQ(material->GetInstanceID(), renderer->GetMaterial(1).GetInstanceID());
    // One slot below the range, the first one past it and one far past it.
    for (int slot : {-1, 2, 1000})
    {
        // Cleared for each slot, so the single line expected below stands for the two reads and
        // the write together.
        s_Console.clear();
        EXPECT_TRUE(renderer->GetMaterial(slot).IsNull()) << slot;
        // Without a list of subset indices a slot's index is the slot number itself, even out of
        // range.
        EXPECT_EQ(slot, renderer->GetSubsetIndex(slot)) << slot;
        renderer->SetMaterial(material, slot);
        EXPECT_EQ(1u, ConsoleLinesContaining("out of bounds")) << slot;
        EXPECT_EQ(2, renderer->GetMaterialCount());
    }
}

TEST_F(RendererComponent, LayeringDataPacksSortingLayerAndOrder)
{
    struct Case { int16_t order; uint32_t layering; };
    // The order fills the low half, offset by 0x8000 so that unsigned comparison keeps the signed
    // order: -32768 becomes 0, -1 becomes 0x7FFF, 0 becomes 0x8000 and 32767 becomes 0xFFFF. The
    // high half stays at 0x8000 for the default sorting layer.
    const Case cases[] = {{0, 0x80008000u}, {-32768, 0x80000000u}, {32767, 0x8000FFFFu}, {-1, 0x80007FFFu}};
    for (const Case& c : cases)
    {
        renderer->SetSortingOrder(c.order);
        EXPECT_EQ(c.layering, renderer->GetGlobalLayeringData()) << c.order;
    }
    // Without a tag manager no sorting layer ID but the default is known.
    renderer->SetSortingLayerID(17);
    EXPECT_EQ(1u, ConsoleLinesContaining("Invalid layer id"));
    EXPECT_EQ(0, renderer->GetSortingLayerID());
}

TEST_F(RendererComponent, LightmapIndicesAbove0xFFFFAreStoredAsNoneWithAnError)
{
    struct Case { int index; uint16_t stored; bool error; };
    // -1 and 65535 both mean none and pass silently. Cut to 16 bits, 65536 would turn into
    // lightmap 0 and -2 into 65534, so these two are stored as none with an error instead.
    const Case cases[] = {{7, 7, false}, {-1, 0xFFFF, false}, {65535, 0xFFFF, false}, {65534, 0xFFFE, false},
                          {65536, 0xFFFF, true}, {-2, 0xFFFF, true}};
    for (const Case& c : cases)
    {
        s_Console.clear();
        // A fresh renderer already reads 0xFFFF, so a valid index is stored first; otherwise a
        // setter that did nothing would pass the cases that expect none.
        renderer->SetLightmapIndexInt(0, kStaticLightmap);
        renderer->SetLightmapIndexInt(c.index, kStaticLightmap);
        EXPECT_EQ(c.stored, renderer->GetLightmapIndex(kStaticLightmap)) << c.index;
        EXPECT_EQ(c.error ? 1u : 0u, ConsoleLinesContaining("Lightmap index must be less than 65535")) << c.index;
    }
}

TEST_F(RendererComponent, ALightmapOffsetOnAStaticBatchWarnsButIsStored)
{
    renderer->SetMaterialCount(1);
    renderer->SetLightmapST(Vector4f(2, 2, 0, 0), kStaticLightmap);
    EXPECT_EQ(0u, ConsoleLinesContaining("static batch"));
    // Index 0 for slot 0 changes nothing about what is drawn from, yet having a list at all makes
    // the renderer part of a static batch.
    renderer->SetSubsetIndex(0, 0);
    renderer->SetLightmapST(Vector4f(2, 2, 0, 0), kStaticLightmap);
    EXPECT_EQ(0u, ConsoleLinesContaining("static batch"));   // unchanged: nothing
    renderer->SetLightmapST(Vector4f(3, 3, 0.5f, 0), kStaticLightmap);
    EXPECT_EQ(1u, ConsoleLinesContaining("is a part of a static batch"));
    EXPECT_EQ(3.0f, renderer->GetLightmapST(kStaticLightmap).x);
    EXPECT_EQ(0.5f, renderer->GetLightmapST(kStaticLightmap).z);
}

TEST_F(RendererComponent, ASharedPropertyBlockIsCopiedBeforeItChanges)
{
    // The block is created on first request, and the renderer holds its only reference. While that
    // is so, asking again returns the same block.
    SharedPropertySheet& own = renderer->GetCustomPropertiesRememberToUpdateHash();
    EXPECT_EQ(1, own.GetRefCount());
    EXPECT_EQ(&own, &renderer->GetCustomPropertiesRememberToUpdateHash());
    own.AddRef();  // shared with a node
    // With two references the renderer makes a copy for itself and lets go of the old block, whose
    // count drops from 2 to 1. The holder of the other reference keeps seeing unchanged values.
    SharedPropertySheet& copy = renderer->GetCustomPropertiesRememberToUpdateHash();
    EXPECT_NE(&own, &copy);
    EXPECT_EQ(1, own.GetRefCount());
    EXPECT_EQ(1, copy.GetRefCount());
    // Gives back the reference the test took; the old block must not be touched after this.
    own.Release();
    renderer->ClearCustomProperties();
    // This getter does not create a block, so null shows that clearing removed it and did not just
    // empty it.
    EXPECT_EQ(nullptr, renderer->GetCustomProperties());
}

// ---- Render nodes ---------------------------------------------------------------------------

TEST_F(RendererComponent, ANodeSnapshotsTheRendererWithDefaultMaterialsForEmptySlots)
{
    Material* material = Make<Material>();
    renderer->SetMaterialCount(2);
    renderer->SetMaterial(material, 0);
    // Slot 1 is left without a material. Setting its subset index also creates the entry for slot
    // 0, hence the 0 and 4 expected at the end.
    renderer->SetSubsetIndex(1, 4);
    renderer->SetLightmapIndexInt(3, kStaticLightmap);
    renderer->SetLightmapST(Vector4f(0.5f, 0.5f, 0.25f, 0), kStaticLightmap);
    renderer->SetShadowCastingMode(kShadowCastingTwoSided);
    renderer->SetReceiveShadows(false);

    RenderNodeQueue queue;
    const uint32_t index = BaseRenderer::FlattenToRenderQueue(queue, *renderer, 1, 42, 0);
    ASSERT_EQ(0u, index);
    const RenderNode& node = queue.GetNode(index);
    EXPECT_EQ(1, node.listIndex);
    EXPECT_EQ(42, node.listItemIndex);
    EXPECT_EQ(2, node.materialCount);
    EXPECT_EQ(kRendererMesh, node.rendererType);
    EXPECT_EQ(static_cast<BaseRenderer*>(renderer), node.renderer);
    EXPECT_EQ(3, node.lightmapIndices.index[kStaticLightmap]);
    EXPECT_EQ(0.25f, node.lightmapST[kStaticLightmap].z);
    // The comparison is exact, so a stray flag, for example from switching off received shadows,
    // would fail it.
    EXPECT_EQ(uint32_t(kRenderNodeAllowsBatching | kRenderNodeTwoSidedShadows), node.flags);   // mesh renderers batch
    EXPECT_EQ(-1, node.customDataOffset);
    EXPECT_EQ(-1, node.anchorReflectionProbeIndex);
    EXPECT_EQ(nullptr, node.renderCallback);
    const RenderNodeMaterial* materials = queue.GetMaterials(node);
    EXPECT_EQ(material, materials[0].material);
    // The empty slot is filled with the default diffuse material, so the node holds no null
    // material for it.
    EXPECT_EQ(Material::GetDefaultDiffuseMaterial(), materials[1].material);
    EXPECT_EQ(-1, materials[1].overrideTagValue);
    EXPECT_EQ(0, queue.GetSubsetIndices(node)[0]);
    EXPECT_EQ(4, queue.GetSubsetIndices(node)[1]);
}

TEST_F(RendererComponent, ARendererWithoutMaterialsGivesEmptyRanges)
{
    RenderNodeQueue queue;
    // This first node puts data into the queue, so that the offsets of the empty node are checked
    // against an end other than zero.
    renderer->SetMaterialCount(1);
    BaseRenderer::FlattenToRenderQueue(queue, *renderer, -1, -1, 0);
    renderer->SetMaterialCount(0);
    const RenderNode& node = queue.GetNode(BaseRenderer::FlattenToRenderQueue(queue, *renderer, -1, -1, 0));
    EXPECT_EQ(0, node.materialCount);
    // An empty range starts at the current end of the node data; the material count of 0 is what
    // tells that nothing is there.
    EXPECT_EQ(queue.m_NodeData.size(), node.materialsOffset);
    EXPECT_EQ(queue.m_NodeData.size(), node.subsetIndicesOffset);
}

TEST_F(RendererComponent, EachNodeHoldsItsOwnPropertyBlockReference)
{
    SharedPropertySheet& block = renderer->GetCustomPropertiesRememberToUpdateHash();
    {
        RenderNodeQueue queue;
        BaseRenderer::FlattenToRenderQueue(queue, *renderer, -1, -1, 0);
        BaseRenderer::FlattenToRenderQueue(queue, *renderer, -1, -1, 0);
        // One reference is the renderer's and two belong to the nodes, although both came from the
        // same renderer.
        EXPECT_EQ(3, block.GetRefCount());
        EXPECT_EQ(&block, queue.GetNode(1).customProperties);
        queue.Cleanup();
        EXPECT_EQ(1, block.GetRefCount());
        EXPECT_EQ(0u, queue.GetNodeCount());
        // Nodes of a queue destroyed without a clean-up are released too.
        BaseRenderer::FlattenToRenderQueue(queue, *renderer, -1, -1, 0);
        EXPECT_EQ(2, block.GetRefCount());
    }
    // The queue's destructor gave back the last node's reference, leaving the renderer's own.
    EXPECT_EQ(1, block.GetRefCount());
}

// The callback is a plain function without state of its own, so it counts in a global that is
// reset before each clearing.
int gCleanedNodes = 0;
void CountCleanup(RenderNodeQueue&, uint32_t)
{
    ++gCleanedNodes;
}

// Clearing a queue for its next frame keeps its storage; a clean-up frees it. Both run the nodes'
// clean-ups and let go of their property blocks.
TEST_F(RendererComponent, ClearingAQueueRunsEveryNodesCleanup)
{
    SharedPropertySheet& block = renderer->GetCustomPropertiesRememberToUpdateHash();
    renderer->SetMaterialCount(2);     // each node has node data
    for (const bool keepStorage : {true, false})
    {
        RenderNodeQueue queue;
        // The middle node has no callback, so two calls are expected for three nodes. Its property
        // block must be released all the same.
        for (int i = 0; i < 3; ++i)
            queue.GetNode(BaseRenderer::FlattenToRenderQueue(queue, *renderer, -1, -1, 0)).cleanupCallback = i == 1 ? nullptr : CountCleanup;
        // Three nodes and the renderer itself.
        EXPECT_EQ(4, block.GetRefCount());
        gCleanedNodes = 0;
        if (keepStorage)
            queue.Clear();
        else
            queue.Cleanup();
        EXPECT_EQ(2, gCleanedNodes) << keepStorage;
        EXPECT_EQ(1, block.GetRefCount()) << keepStorage;
        EXPECT_EQ(0u, queue.GetNodeCount()) << keepStorage;
        EXPECT_EQ(0u, queue.m_NodeData.size()) << keepStorage;
        // Capacity tells the two ways apart, as the sizes are zero after both.
        EXPECT_EQ(keepStorage, queue.m_Nodes.capacity() >= 3) << keepStorage;
        EXPECT_EQ(keepStorage, queue.m_NodeData.capacity() > 0) << keepStorage;
    }
}

TEST_F(RendererComponent, AProbeAnchorRecentresTheNodesBounds)
{
    Transform* anchor = Make<Transform>();
    anchor->Reset();
    // The anchor has no parent, so its local position is also its world position.
    anchor->SetLocalTRS(Vector3f(3, 4, 5), Quaternionf::identity(), Vector3f(1, 1, 1));
    renderer->SetProbeAnchor(anchor);
    RenderNodeQueue queue;
    const RenderNode& node = queue.GetNode(BaseRenderer::FlattenToRenderQueue(queue, *renderer, -1, -1, 0));
    EXPECT_EQ(Vector3f(3, 4, 5), node.worldAABB.GetCenter());
    EXPECT_EQ(Vector3f(3, 4, 5), renderer->GetLightProbeInterpolationPosition());
    // An anchor that no longer resolves is ignored.
    renderer->SetProbeAnchor(PPtr<Transform>());
    // With a null anchor the bounds keep their own centre, which is the origin for this renderer.
    const RenderNode& plain = queue.GetNode(BaseRenderer::FlattenToRenderQueue(queue, *renderer, -1, -1, 0));
    EXPECT_EQ(Vector3f::zero, plain.worldAABB.GetCenter());
}
}
