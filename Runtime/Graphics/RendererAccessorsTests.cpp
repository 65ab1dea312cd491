// The small accessors that culling, the render loops and lighting read renderers through.

#include "Runtime/Graphics/BaseRenderer.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

namespace
{
// A renderer of a given kind and layer that counts its transform refreshes.
class CountingRenderer : public BaseRenderer
{
public:
    // The layer is fixed at construction, and the material overrides report no slots, so a test
    // controls everything this renderer answers.
    explicit CountingRenderer(RendererType type, int layer = 0) : BaseRenderer(type), m_Layer(layer) {}
    void Render(int, const ChannelAssigns&) override {}
    int  GetLayer() const override { return m_Layer; }
    int  GetMaterialCount() const override { return 0; }
    PPtr<Tolva::Material> GetMaterial(int) const override { return PPtr<Tolva::Material>(); }

    int refreshes = 0;

protected:
    // Only counts and clears no dirty flag, so the counts expected below hold only if
    // GetTransformInfo resets the flags itself.
    void UpdateTransformInfo() override { ++refreshes; }

private:
    int m_Layer;
};

TEST(RendererAccessors, TheKindSplitsComponentsFromIntermediateRenderers)
{
    const struct
    {
        RendererType type;
        bool component;
    } cases[] = {{kRendererMesh, true}, {kRendererSprite, true}, {kRendererBillboard, true}, {kRendererIntermediate, false}};
    // The two predicates must be exact opposites for each kind, so one expected value serves both
    // checks.
    for (const auto& c : cases)
    {
        const CountingRenderer renderer(c.type);
        EXPECT_EQ(c.type, renderer.GetRendererType());
        EXPECT_EQ(c.component, renderer.IsRenderer()) << c.type;
        EXPECT_EQ(!c.component, renderer.IsIntermediateRenderer()) << c.type;
    }
}

TEST(RendererAccessors, TheLayerMaskIsOneBitOfTheLayerModulo32)
{
    // The mask is 1 shifted by the layer modulo 32: layer 8 gives 256, layer 31 the top bit, which
    // needs an unsigned type, and layer 33 wraps to bit 1, giving 2.
    const struct
    {
        int layer;
        uint32_t mask;
    } cases[] = {{0, 1u}, {8, 256u}, {31, 0x80000000u}, {33, 2u}};
    for (const auto& c : cases)
        EXPECT_EQ(c.mask, CountingRenderer(kRendererMesh, c.layer).GetLayerMask()) << "layer " << c.layer;
}

TEST(RendererAccessors, TheTransformInfoIsRefreshedOnceAfterEachChange)
{
    CountingRenderer renderer(kRendererMesh);
    renderer.GetTransformInfo();
    renderer.GetTransformInfo();
    // The transform and bounds flags are both set at the start, yet one refresh serves them
    // together, and the second call finds nothing left to do.
    EXPECT_EQ(1, renderer.refreshes) << "both flags start set";
    renderer.SetTransformDirty();
    renderer.GetTransformInfo();
    renderer.GetTransformInfo();
    EXPECT_EQ(2, renderer.refreshes);
    // A dirty bounds flag alone is enough for a refresh. GetTransformInfoDoNotUpdate leaves it
    // pending, so the count stays at 2 until the next GetTransformInfo makes it 3.
    renderer.SetBoundsDirty();
    renderer.GetTransformInfoDoNotUpdate();
    EXPECT_EQ(2, renderer.refreshes) << "the record without refreshing";
    renderer.GetTransformInfo();
    EXPECT_EQ(3, renderer.refreshes);
}

TEST(RendererAccessors, LightmapAndVisibilityStateIsStoredAsGiven)
{
    CountingRenderer renderer(kRendererMesh);
    EXPECT_EQ(kNoLightmap, renderer.GetLightmapIndex(kStaticLightmap));
    // The initializer is in index order, static then dynamic, so 3 and 9 also catch swapped
    // entries.
    renderer.SetLightmapIndices(LightmapIndices{{3, 9}});
    EXPECT_EQ(3, renderer.GetLightmapIndex(kStaticLightmap));
    EXPECT_EQ(9, renderer.GetLightmapIndex(kDynamicLightmap));
    // Writes the dynamic entry only; the static one must keep its default of (1, 1, 0, 0).
    renderer.SetLightmapSTNoDirty(Vector4f(2, 3, 4, 5), kDynamicLightmap);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), renderer.GetLightmapSTArray()[0]) << "baked first";
    EXPECT_EQ(Vector4f(2, 3, 4, 5), renderer.GetLightmapSTArray()[1]);
    EXPECT_EQ(0u, renderer.GetCustomPropertiesHash()) << "no property block";
    EXPECT_FALSE(renderer.IsVisibleInScene());
    renderer.RendererBecameVisible();
    EXPECT_TRUE(renderer.IsVisibleInScene());
    renderer.RendererBecameInvisible();
    EXPECT_FALSE(renderer.IsVisibleInScene());
}

// Fixture for tests that need a real component, produced through the object system and never
// attached to a game object.
class RendererComponentAccessors : public LogCapture
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the first test of the suite: the classes are registered, then
        // initialized together, and only after that does SetUp produce an object.
        Renderer::RegisterClassA();
        MeshRenderer::RegisterClassA();
        Tolva::Material::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        LogCapture::SetUp();
        renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
    void TearDown() override
    {
        // Reverse order of SetUp, so the renderer is destroyed while log capture is still running.
        DestroySingleObject(renderer);
        LogCapture::TearDown();
    }
    MeshRenderer* renderer = nullptr;
};

TEST_F(RendererComponentAccessors, ASubsetIndexIsTheSlotUntilTheRendererHasSubsetIndices)
{
    // The slots must exist first, because SetSubsetIndex ignores a slot out of range.
    renderer->SetMaterialCount(3);
    EXPECT_EQ(2, renderer->GetSubsetIndex(2));
    EXPECT_FALSE(renderer->IsPartOfStaticBatch());
    // Stores 5, 7 and 9. None equals its slot number, so reading 9 for slot 2 proves that the
    // stored index is used instead of the fallback.
    for (int slot = 0; slot < 3; ++slot)
        renderer->SetSubsetIndex(slot, 5 + 2 * slot);
    EXPECT_EQ(9, renderer->GetSubsetIndex(2));
    EXPECT_TRUE(renderer->HasSubsetIndices());
}

TEST_F(RendererComponentAccessors, ANewRendererIsNotInTheSceneAndSettersStoreTheirFields)
{
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_EQ(-1, renderer->GetSceneHandle());
    EXPECT_FALSE(renderer->ShouldBeInScene()) << "not attached to a game object";
    renderer->SetUseLightProbes(true);
    // The plain 1 and 0 pin the numeric values of the blend and off modes that the setter chooses
    // between.
    EXPECT_EQ(1, renderer->GetLightProbeMode());
    renderer->SetUseLightProbes(false);
    EXPECT_EQ(0, renderer->GetLightProbeMode());
    renderer->SetShadowCastingMode(kShadowCastingTwoSided);
    EXPECT_EQ(kShadowCastingTwoSided, renderer->GetShadowCastingMode());
    renderer->SetReceiveShadows(false);
    EXPECT_FALSE(renderer->GetReceiveShadows());
    renderer->SetReflectionProbeUsage(3);
    EXPECT_EQ(3, renderer->GetReflectionProbeUsage());
    EXPECT_STREQ("Renderer", Renderer::GetClassStringStatic());
}
}
