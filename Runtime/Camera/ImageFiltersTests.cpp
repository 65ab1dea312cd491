// The image-filter chain's order of filters and the blit's passes, errors and device state.

#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

using namespace RenderLoopTests;

namespace
{
// The ordering test stores these two empty callbacks and compares them by address; it doesn't call
// them.
void FilterA(Object*, RenderTexture*, RenderTexture*) {}
void FilterB(Object*, RenderTexture*, RenderTexture*) {}

// Counts the quads drawn, keeps the texture coordinates of the last one and holds the matrices
// it is given.
class QuadCountingDevice : public PositionReadingDevice
{
public:
    // Holding the three matrices as plain values lets a test set them, run a blit that replaces
    // them, and read back what the blit left behind.
    void SetWorldMatrix(const Matrix4x4f& matrix) override { m_World = matrix; }
    void SetViewMatrix(const Matrix4x4f& matrix) override { m_View = matrix; }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override { m_Projection = matrix; }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    // Adds one entry per call, so a quad leaves its corners here in drawing order. The z
    // coordinate is passed on to the base but not kept.
    void ImmediateTexCoordAll(float x, float y, float z) override
    {
        texCoords.push_back(Vector2f(x, y));
        PositionReadingDevice::ImmediateTexCoordAll(x, y, z);
    }
    void ImmediateBegin(GfxPrimitiveType type, const ChannelAssigns* channels) override
    {
        // Emptying the list at the start of a quad means that after several passes only the last
        // quad's coordinates remain, rather than four per pass.
        texCoords.clear();
        PositionReadingDevice::ImmediateBegin(type, channels);
    }
    void ImmediateEnd() override
    {
        // Nothing here sets the count back, so a test that blits more than once must zero it
        // before each blit.
        ++quads;
        PositionReadingDevice::ImmediateEnd();
    }
    int quads = 0;
    std::vector<Vector2f> texCoords;

private:
    Matrix4x4f m_World = Matrix4x4f::identity;
    Matrix4x4f m_View = Matrix4x4f::identity;
    Matrix4x4f m_Projection = Matrix4x4f::identity;
};

class ImageFiltersTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        // Done after the base set-up, so that what follows draws into the counting device.
        SetGfxDevice(&quadDevice);
    }
    void TearDown() override
    {
        // The base fixture's device goes back first: the base tear-down then runs with it, and the
        // current device no longer points at a member that dies with this fixture.
        SetGfxDevice(&device);
        RenderLoopTest::TearDown();
    }
    // Reduces each filter to its component and callback, because ImageFilter has no equality
    // operator while vectors of pairs compare directly. The two flags are dropped.
    static std::vector<std::pair<Object*, ImageFilterCallback>> Order(const std::vector<ImageFilter>& list)
    {
        std::vector<std::pair<Object*, ImageFilterCallback>> order;
        for (const ImageFilter& filter : list)
            order.emplace_back(filter.component, filter.callback);
        return order;
    }

    QuadCountingDevice quadDevice;
};

// Two passes tell "every pass" (2 quads) apart from "one pass" (1 quad).
const char* const kTwoPasses = "Shader \"Tests/TwoPasses\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } } }";

TEST_F(ImageFiltersTest, FiltersFollowTheirComponentsOrderAndRemovalTakesEveryDuplicate)
{
    // A light's game object: its transform is component 0, the light component 1.
    Light& light = MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f(0, 0, 0));
    Object* second = &light;
    Object* first = light.GetGameObject().GetComponentPtrAtIndex(0);
    Object* loose = &MaterialOf(ShaderOf(kTwoPasses));       // no game object: index -1

    ImageFilters filters;
    filters.Add(ImageFilter{second, FilterA, false, false});
    filters.Add(ImageFilter{first, FilterA, false, false});
    filters.Add(ImageFilter{second, FilterB, false, false});
    filters.Add(ImageFilter{loose, FilterA, false, false});
    // The same component and callback as the first filter, but flagged after-opaque, so it must
    // land in the other list and leave the regular order alone.
    filters.Add(ImageFilter{second, FilterA, false, true});
    typedef std::vector<std::pair<Object*, ImageFilterCallback>> Order_;
    // Traced by component index: second (1) starts the list, first (0) goes to the front, second
    // with FilterB goes after the last index not above 1, and loose (-1) goes before them all.
    EXPECT_EQ((Order_{{loose, FilterA}, {first, FilterA}, {second, FilterA}, {second, FilterB}}), Order(filters.GetRegular()));
    EXPECT_EQ((Order_{{second, FilterA}}), Order(filters.GetAfterOpaque()));

    // Makes a duplicate behind FilterB. The removal must then take both regular copies and the
    // after-opaque one, yet keep second with FilterB and first with FilterA, which each match in
    // one half only.
    filters.Add(ImageFilter{second, FilterA, false, false});
    filters.Remove(second, FilterA);
    EXPECT_EQ((Order_{{loose, FilterA}, {first, FilterA}, {second, FilterB}}), Order(filters.GetRegular()));
    EXPECT_TRUE(filters.GetAfterOpaque().empty());
}

TEST_F(ImageFiltersTest, BlitDrawsOneQuadPerPassOrTheGivenPassAndRefusesOthers)
{
    Tolva::Material& material = MaterialOf(ShaderOf(kTwoPasses));
    material.SetName("Two");
    struct Case { int pass; int quads; const char* error; };
    // With two passes the valid indices are 0 and 1, and -1 stands for both. 2 is the first index
    // past the end, and -2 shows that other negative numbers don't mean "every pass".
    const Case cases[] = {
        {-1, 2, nullptr},
        {0, 1, nullptr},
        {1, 1, nullptr},
        {2, 0, "Invalid pass number (2) for Graphics.Blit. Material=Two, npasses=2"},
        {-2, 0, "Invalid pass number (-2) for Graphics.Blit. Material=Two, npasses=2"},
    };
    for (const Case& c : cases)
    {
        s_Callbacks.clear();
        quadDevice.quads = 0;
        ImageFiltersBlit::Blit(nullptr, nullptr, &material, c.pass, false);
        EXPECT_EQ(c.quads, quadDevice.quads) << c.pass;
        // A valid pass is compared with an empty list, so an unexpected error fails the case too.
        EXPECT_EQ(c.error != nullptr ? std::vector<std::string>{c.error} : std::vector<std::string>{}, Errors()) << c.pass;
    }
}

TEST_F(ImageFiltersTest, BlitCoversTheUnitSquareAndRestoresTheDeviceMatrices)
{
    Tolva::Material& material = MaterialOf(ShaderOf(kTwoPasses));
    // Three different matrices, so that one restored into another's place would show as well as
    // one not restored.
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1, 2, 3));
    view.SetTranslate(Vector3f(-4, 5, 6));
    projection.SetOrtho(-2, 2, -3, 3, 0.5f, 50.0f);
    quadDevice.SetWorldMatrix(world);
    quadDevice.SetViewMatrix(view);
    quadDevice.SetProjectionMatrix(projection);
    ImageFiltersBlit::Blit(nullptr, nullptr, &material, 0, false);
    // One pass draws one quad, and the default scale of 1 and offset of 0 leave its corner
    // coordinates unchanged.
    EXPECT_EQ((std::vector<Vector2f>{Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)}), quadDevice.texCoords);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(world.m_Data[i], quadDevice.GetWorldMatrix().m_Data[i]) << i;
        EXPECT_EQ(view.m_Data[i], quadDevice.GetViewMatrix().m_Data[i]) << i;
        EXPECT_EQ(projection.m_Data[i], quadDevice.GetProjectionMatrix().m_Data[i]) << i;
    }
}
}
