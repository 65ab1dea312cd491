// The projector: its settings' clamping, the queue it draws at, its matrices against values
// worked by hand from the projection, and which visible renderers it draws over.

#include "Runtime/Camera/Lighting/Projector.h"

#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/TestFixtures/TextShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A renderer of a layer and materials that records the subsets it is drawn with.
class RecordingRenderer : public BaseRenderer
{
public:
    RecordingRenderer(int layer, std::vector<Tolva::Material*> materials) : BaseRenderer(kRendererMesh), m_Layer(layer), m_Materials(materials) {}
    void Render(int subset, const ChannelAssigns&) override { drawn.push_back(subset); }
    int  GetLayer() const override { return m_Layer; }
    int  GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Tolva::Material> GetMaterial(int slot) const override { return PPtr<Tolva::Material>(m_Materials[size_t(slot)]); }

    std::vector<int> drawn;

protected:
    void UpdateTransformInfo() override {}

private:
    int m_Layer;
    std::vector<Tolva::Material*> m_Materials;
};

// A shader of passes (programs the recording device takes) with the sub-shader tags given.
std::string FlatShader(const char* name, const char* tags, int passes)
{
    std::string text = std::string("Shader \"") + name + "\" { SubShader { Tags { " + tags + " }\n";
    for (int i = 0; i < passes; ++i)
        text += "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } }\n";
    return text + "} }";
}

class ProjectorTest : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        TextShaders::RegisterClasses();
        CameraTest::SetUpTestSuite();
        Projector::RegisterClassA();
        Tolva::Material::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        for (Object* object : m_Made)
            DestroySingleObject(object);
        m_Shaders.reset();
        CameraTest::TearDown();
    }
    // A projector on a camera's game object at the position (looking along +z), in the manager.
    Projector& MakeProjector(const Vector3f& position, Tolva::Material* material)
    {
        Camera& holder = MakeCamera(position);
        Projector* projector = Produce<Projector>();
        projector->Reset();
        projector->SetMaterial(material);
        Tolva::GameObject::AddComponentInternal(holder.GetGameObject(), *projector);
        projector->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *projector;
    }
    Tolva::Material& MakeMaterial(const char* tags, int passes = 1)
    {
        Shader& shader = m_Shaders->New(FlatShader("Tests/Flat", tags, passes));
        Tolva::Material* material = Tolva::Material::CreateMaterial(shader, 0);
        m_Made.push_back(material);
        return *material;
    }

    std::unique_ptr<TextShaders> m_Shaders = std::make_unique<TextShaders>();
    std::vector<Object*> m_Made;
};

// The point p of projector space through the matrix, divided by w where asked.
Vector3f Apply(const Matrix4x4f& m, const Vector3f& p, bool divide)
{
    const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
    const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
    const float z = m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3);
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    return divide ? Vector3f(x / w, y / w, z / w) : Vector3f(x, y, z);
}
}

TEST_F(ProjectorTest, TheConsistencyCheckKeepsThePlanesApartAndTheAnglesAwayFromZero)
{
    Projector* projector = Produce<Projector>();
    struct Case { const char* what; bool ortho; float nearIn, farIn, fovIn; float nearOut, farOut, fovOut; };
    const Case cases[] = {
        {"orthographic near = far", true, 2, 2, 60, 2, 2.01f, 60},
        {"orthographic far just below near", true, 2, 1.995f, 60, 2, 1.99f, 60},
        {"orthographic far well apart", true, 0, 5, 60, 0, 5, 60},
        {"perspective near 0", false, 0, 100, 60, 0.01f, 100, 60},
        {"perspective far below near", false, 1, 0.5f, 60, 1, 1.01f, 60},
        {"field of view 0", false, 0.1f, 100, 0, 0.1f, 100, 1e-8f},
        {"field of view -1e-9", false, 0.1f, 100, -1e-9f, 0.1f, 100, -1e-8f},
        {"field of view -2 kept", false, 0.1f, 100, -2, 0.1f, 100, -2},
    };
    for (const Case& c : cases)
    {
        projector->Reset();
        projector->SetOrthographic(c.ortho);
        projector->SetNearClipPlane(c.nearIn);
        projector->SetFarClipPlane(c.farIn);
        projector->SetFieldOfView(c.fovIn);
        projector->SetAspectRatio(0.0f);
        projector->SetOrthographicSize(-0.0f);
        projector->CheckConsistency();
        EXPECT_FLOAT_EQ(c.nearOut, projector->GetNearClipPlane()) << c.what;
        EXPECT_FLOAT_EQ(c.farOut, projector->GetFarClipPlane()) << c.what;
        EXPECT_FLOAT_EQ(c.fovOut, projector->GetFieldOfView()) << c.what;
        EXPECT_FLOAT_EQ(1e-8f, projector->GetAspectRatio()) << c.what;
        EXPECT_FLOAT_EQ(1e-8f, projector->GetOrthographicSize()) << c.what;
    }
    DestroySingleObject(projector);
}

TEST_F(ProjectorTest, ItDrawsAtItsMaterialsQueueWithTheGeometryQueueMovedAfterTheOpaqueObjects)
{
    struct Case { const char* what; const char* tags; int queue; };
    const Case cases[] = {{"geometry", "\"Queue\" = \"Geometry\"", 2501}, {"transparent", "\"Queue\" = \"Transparent\"", 3000},
                          {"overlay", "\"Queue\" = \"Overlay\"", 4000}};
    // Other renderables of the process (the halos) may share a queue: counted from before.
    const auto listedAt = [](int queue) { return GetRenderManager().GetRenderables().count(queue); };
    for (const Case& c : cases)
    {
        const size_t before = listedAt(c.queue);
        Projector& projector = MakeProjector(Vector3f(0, 0, 0), &MakeMaterial(c.tags));
        EXPECT_EQ(c.queue, projector.GetRenderQueue()) << c.what;
        ASSERT_EQ(before + 1, listedAt(c.queue)) << c.what;
        projector.SetEnabled(false);
        EXPECT_EQ(before, listedAt(c.queue)) << c.what;
    }
    const size_t before = listedAt(2501);
    Projector& bare = MakeProjector(Vector3f(0, 0, 0), nullptr);
    EXPECT_EQ(2501, bare.GetRenderQueue());
    bare.AddToManager();                                            // registered again, never twice
    EXPECT_EQ(before + 1, listedAt(2501));
    bare.SetEnabled(false);
}

// A projector's memory may be freed on the deletion thread while the main thread walks the render
// manager's list: the main-thread cleanup takes the projector off it.
TEST_F(ProjectorTest, TheMainThreadCleanupTakesTheProjectorOffTheRenderManagersList)
{
    // Other renderables of the process may share the queue: counted from before.
    const auto listedAt = [](int queue) { return GetRenderManager().GetRenderables().count(queue); };
    const size_t before = listedAt(2501);
    Projector& projector = MakeProjector(Vector3f(0, 0, 0), nullptr);
    ASSERT_EQ(before + 1, listedAt(2501));

    projector.MainThreadCleanup();

    EXPECT_EQ(before, listedAt(2501));
}

TEST_F(ProjectorTest, TheMatricesTakeAPointToTheProjectorsTextureSpaceDistanceAndClipRange)
{
    // Projector at (1, 2, 3) looking along +z, 90 degrees, aspect 1, near 1, far 11. A point 6 in
    // front and 3 to the right is at u = (0.5 * 3 + 0.5 * 6) / 6 = 0.75, v = 0.5; its distance is
    // 6 / 11, its clip value (6 - 1) / (11 - 1) = 0.5. The right edge at 6 in front (x = 6) has u = 1.
    Projector& projector = MakeProjector(Vector3f(1, 2, 3), nullptr);
    projector.SetFieldOfView(90);
    projector.SetNearClipPlane(1);
    projector.SetFarClipPlane(11);
    Tolva::Material& material = MakeMaterial("\"Queue\" = \"Geometry\"", 2);
    ProjectorRenderData data;
    projector.SetupProjectorMatrices(material, data);
    const Vector3f point(1 + 3, 2, 3 + 6);
    const Vector3f uv = Apply(data.projector, point, true);
    EXPECT_NEAR(0.75f, uv.x, 1e-5f);
    EXPECT_NEAR(0.5f, uv.y, 1e-5f);
    EXPECT_NEAR(1.0f, Apply(data.projector, Vector3f(1 + 6, 2, 3 + 6), true).x, 1e-5f);
    EXPECT_NEAR(0.0f, Apply(data.projector, Vector3f(1, 2 - 6, 3 + 6), true).y, 1e-5f);
    EXPECT_NEAR(6.0f / 11.0f, Apply(data.distance, point, false).x, 1e-6f);
    EXPECT_NEAR(0.5f, Apply(data.clip, point, false).x, 1e-6f);
    EXPECT_NEAR(0.0f, Apply(data.clip, Vector3f(1, 2, 3 + 1), false).x, 1e-6f);
    EXPECT_NEAR(1.0f, Apply(data.clip, Vector3f(1, 2, 3 + 11), false).x, 1e-6f);
    EXPECT_EQ(2, data.passCount);
    EXPECT_EQ(0, data.subShaderIndex);

    // Orthographic, size 2, aspect 0.5: x spans -1..1, y -2..2 across the texture.
    projector.SetOrthographic(true);
    projector.SetOrthographicSize(2);
    projector.SetAspectRatio(0.5f);
    projector.SetupProjectorMatrices(material, data);
    const Vector3f corner = Apply(data.projector, Vector3f(1 + 1, 2 - 2, 3 + 5), true);
    EXPECT_NEAR(1.0f, corner.x, 1e-5f);
    EXPECT_NEAR(0.0f, corner.y, 1e-5f);
}

TEST_F(ProjectorTest, OnlyRenderersInsideTheFrustumOutsideTheIgnoredLayersAndSlotsNotIgnoringProjectorsAreDrawnAgain)
{
    Tolva::Material& pattern = MakeMaterial("\"Queue\" = \"Transparent\"");
    Tolva::Material& plain = MakeMaterial("\"Queue\" = \"Geometry\"");
    Tolva::Material& ignoring = MakeMaterial("\"Queue\" = \"Geometry\" \"IgnoreProjector\" = \"True\"");
    Projector& projector = MakeProjector(Vector3f(0, 0, 0), &pattern);
    projector.SetIgnoreLayers(1u << 9);
    Camera& eye = MakeCamera();
    GetRenderManager().SetCurrentCamera(&eye);

    RecordingRenderer inside(0, {&plain, &ignoring, nullptr});
    RecordingRenderer behind(0, {&plain});
    RecordingRenderer ignoredLayer(9, {&plain});
    CullResults results;
    const auto visible = [](BaseRenderer& renderer, const Vector3f& centre) {
        VisibleNode node = {};
        node.transformInfo.worldMatrix = Matrix4x4f::identity;
        node.transformInfo.worldAABB = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
        node.renderer = &renderer;
        return node;
    };
    results.visibleNodes.push_back(visible(inside, Vector3f(0, 0, 10)));
    results.visibleNodes.push_back(visible(behind, Vector3f(0, 0, -10)));
    results.visibleNodes.push_back(visible(ignoredLayer, Vector3f(0, 0, 10)));
    projector.RenderCallback(results, GetDefaultPassContext());
    EXPECT_EQ(std::vector<int>({0, 2}), inside.drawn);             // the slot whose shader ignores projectors is left out
    EXPECT_TRUE(behind.drawn.empty());
    EXPECT_TRUE(ignoredLayer.drawn.empty());

    // A camera that does not see the projector's layer gets nothing.
    inside.drawn.clear();
    eye.SetCullingMask(~projector.GetGameObject().GetLayerMask());
    projector.RenderCallback(results, GetDefaultPassContext());
    EXPECT_TRUE(inside.drawn.empty());
    GetRenderManager().SetCurrentCamera(nullptr);
    projector.SetEnabled(false);
}
