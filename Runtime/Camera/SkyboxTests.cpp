// The skybox: its two meshes, the camera's choice of skybox material and clear, and the drawing
// of a six-pass material as a box and of any other as a sphere, on the recording device.

#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/SkyboxGeometry.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/TestFixtures/IdleVRDevice.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using Tolva::Material;

// Checks exact floats, since box coordinates are only -1 or 1 and texture coordinates only 0 or 1.
// The order of the faces matters as much as their shape: a six-pass material draws six vertices
// per pass, so pass 2 takes the face that starts at vertex 12.
TEST(SkyboxGeometryTest, TheBoxHoldsSixFacesOfTwoWhiteTrianglesInFaceOrder)
{
    SkyboxBoxVertex box[kSkyboxBoxVertexCount];
    BuildSkyboxBoxVertices(box);
    // The sizes fix the vertex layouts: three position floats, a four-byte colour and two texture
    // floats make 24 bytes, and a third texture float makes 28 for the sphere. The upload size of
    // 864 bytes expected further down rests on the first of these.
    EXPECT_EQ(24u, sizeof(SkyboxBoxVertex));
    EXPECT_EQ(28u, sizeof(SkyboxSphereVertex));
    // The outward axis of each face, and its first and third corners with their u, v.
    struct Face { float axis[3]; float first[5]; float third[5]; };
    // Rows are in face order, so the row index is also the index of the face's block of vertices.
    // Each corner is x, y, z, u, v; the first is at u 0, v 1 and the third, diagonally opposite,
    // at u 1, v 0.
    const Face faces[kSkyboxFaceCount] = {
        {{0, 0, 1}, {-1, 1, 1, 0, 1}, {1, -1, 1, 1, 0}},
        {{0, 0, -1}, {1, 1, -1, 0, 1}, {-1, -1, -1, 1, 0}},
        {{1, 0, 0}, {1, 1, 1, 0, 1}, {1, -1, -1, 1, 0}},
        {{-1, 0, 0}, {-1, 1, -1, 0, 1}, {-1, -1, 1, 1, 0}},
        {{0, 1, 0}, {-1, 1, -1, 0, 1}, {1, 1, 1, 1, 0}},
        {{0, -1, 0}, {-1, -1, 1, 0, 1}, {1, -1, -1, 1, 0}},
    };
    for (int f = 0; f < kSkyboxFaceCount; ++f)
    {
        // A face is six unindexed vertices, its corners in the order 1, 2, 3, 1, 3, 4. Index 0 and
        // 3 are therefore corner 1, and index 2 and 4 are corner 3.
        const SkyboxBoxVertex* v = box + f * 6;
        // Triangles (1, 2, 3) and (1, 3, 4): corner 1 and corner 3 are shared.
        EXPECT_EQ(v[0].x, v[3].x); EXPECT_EQ(v[0].y, v[3].y); EXPECT_EQ(v[0].z, v[3].z);
        EXPECT_EQ(v[2].x, v[4].x); EXPECT_EQ(v[2].y, v[4].y); EXPECT_EQ(v[2].z, v[4].z);
        const SkyboxBoxVertex& first = v[0];
        const SkyboxBoxVertex& third = v[2];
        EXPECT_EQ(faces[f].first[0], first.x) << f;
        EXPECT_EQ(faces[f].first[1], first.y) << f;
        EXPECT_EQ(faces[f].first[2], first.z) << f;
        EXPECT_EQ(faces[f].first[3], first.u) << f;
        EXPECT_EQ(faces[f].first[4], first.v) << f;
        EXPECT_EQ(faces[f].third[0], third.x) << f;
        EXPECT_EQ(faces[f].third[1], third.y) << f;
        EXPECT_EQ(faces[f].third[2], third.z) << f;
        EXPECT_EQ(faces[f].third[3], third.u) << f;
        EXPECT_EQ(faces[f].third[4], third.v) << f;
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(0xFFFFFFFFu, v[i].color);
            // The dot product with the outward axis is the distance of the vertex along it, which
            // is 1 for each vertex in the face's plane. For face 2, axis (1, 0, 0) and corner (1,
            // -1, -1) give 1; a vertex of the opposite face would give -1.
            const float along = v[i].x * faces[f].axis[0] + v[i].y * faces[f].axis[1] + v[i].z * faces[f].axis[2];
            EXPECT_EQ(1.0f, along) << "face " << f << " vertex " << i;
        }
    }
}

// Compares mean areas per band of height instead of single triangles, so the test fixes the trend
// of the refinement and not the exact way triangles are split.
TEST(SkyboxGeometryTest, TheSphereIsUnitAndFinerNearTheHorizon)
{
    std::vector<SkyboxSphereVertex> sphere;
    BuildSkyboxSphereVertices(sphere);
    // Must stop the test on failure, because the loop below reads three vertices at a time and
    // would run past the end of an incomplete triangle.
    ASSERT_EQ(0u, sphere.size() % 3);
    // Three rounds of subdivision make 512 triangles; the horizon refinement adds more.
    EXPECT_GT(sphere.size() / 3, 512u);
    // Mean triangle areas by the largest height of the corners.
    double area[3] = {0, 0, 0};
    int count[3] = {0, 0, 0};
    for (size_t t = 0; t < sphere.size(); t += 3)
    {
        float height = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            const SkyboxSphereVertex& a = sphere[t + i];
            EXPECT_NEAR(1.0f, std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), 1e-5f);
            // The texture coordinate is the direction from the centre, which on a unit sphere is
            // the position itself; it is a copy, so it is compared exactly while the length gets a
            // tolerance for rounding.
            EXPECT_EQ(a.x, a.s); EXPECT_EQ(a.y, a.t); EXPECT_EQ(a.z, a.r);
            EXPECT_EQ(0xFFFFFFFFu, a.color);
            // The absolute value puts triangles below the horizon in the same bands as those above
            // it.
            height = std::max(height, std::fabs(a.y));
        }
        const SkyboxSphereVertex& a = sphere[t];
        const SkyboxSphereVertex& b = sphere[t + 1];
        const SkyboxSphereVertex& c = sphere[t + 2];
        const Vector3f ab(b.x - a.x, b.y - a.y, b.z - a.z), ac(c.x - a.x, c.y - a.y, c.z - a.z);
        // A triangle belongs to the band of its highest corner: heights 0.1, 0.2 and 0.3 give 0.3,
        // which is over 0.25 and so band 1. Band 0 holds just the triangles that lie wholly within
        // 0.25 of the horizon.
        const int band = height <= 0.25f ? 0 : height <= 0.5f ? 1 : 2;
        // Half the length of the cross product of two edges is the triangle's area.
        area[band] += 0.5 * Magnitude(Cross(ab, ac));
        ++count[band];
    }
    // An empty band would make the means below divide by zero, so each count is required first.
    ASSERT_GT(count[0], 0);
    ASSERT_GT(count[1], 0);
    ASSERT_GT(count[2], 0);
    EXPECT_LT(area[0] / count[0], area[1] / count[1]);
    EXPECT_LT(area[1] / count[1], area[2] / count[2]);
}

// Programs that take the position, the colour and the first texture coordinate.
class SkyGpuProgram : public GpuProgram
{
public:
    SkyGpuProgram() { m_ImplType = 6; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};

// Lets shaders made from plain text produce usable programs without a real compiler: whatever the
// program's bytes are, the same vertex inputs are reported.
class SkyDevice : public RecordingGfxDevice
{
public:
    SkyDevice() : RecordingGfxDevice("glcore45") {}
    GpuProgram* CreateGpuProgram(int, const uint8_t*, size_t, CreateGpuProgramOutput& output) override
    {
        output.CreateParams();
        ChannelAssigns& channels = output.CreateChannelAssigns();
        // The bound numbers 0, 2 and 3, taken as bits, are 1 + 4 + 8 = 13. That is the 0000000D at
        // the end of the box draws expected below, so changing a binding here changes those
        // strings.
        channels.Bind(0, 0);
        channels.Bind(2, 2);
        channels.Bind(3, 3);
        return new SkyGpuProgram();
    }
};

// LIGHTMODE is a placeholder that ShaderText replaces in its copy of each pass; it must stay in
// the text, as the replacement does not check that it was found.
const char* const kPass = "Pass { Cull Off ZWrite Off LIGHTMODE Program \"vp\" { SubProgram \"glcore \" { \"v\" } } "
                          "Program \"fp\" { SubProgram \"glcore \" { \"f\" } } }\n";

// Builds a one-subshader shader with the given number of identical passes. A null light mode or
// geometry leaves that tag out altogether, which is how the tests get the default behaviour.
std::string ShaderText(int passes, const char* lightMode, const char* geometry = nullptr)
{
    std::string text = "Shader \"Tests/Sky\" { SubShader { Tags { \"Queue\" = \"Background\"";
    if (geometry != nullptr)
        text += std::string(" \"SkyboxGeometry\" = \"") + geometry + "\"";
    text += " }\n";
    for (int i = 0; i < passes; ++i)
    {
        std::string pass = kPass;
        // The 9 is the length of LIGHTMODE. The search is case-sensitive, so the LightMode tag put
        // in its place is a different word.
        pass.replace(pass.find("LIGHTMODE"), 9, lightMode != nullptr ? std::string("Tags { \"LightMode\" = \"") + lightMode + "\" }" : "");
        text += pass;
    }
    return text + "} }";
}

class SkyboxTest : public LogCapture
{
protected:
    // The four classes are registered before CameraWorld::RegisterClasses, because that call ends
    // its own registrations by initializing all classes.
    static void SetUpTestSuite()
    {
        Skybox::RegisterClassA();
        RenderSettings::RegisterClassA();
        Material::RegisterClassA();
        Shader::RegisterClassA();
        CameraWorld::RegisterClasses();
        RenderSettings::InitializeClass();
        InitializeShaderTags();
    }
    static void TearDownTestSuite() { RenderSettings::CleanupClass(); }
    void SetUp() override
    {
        LogCapture::SetUp();
        SetScreenManager(new SizedScreen());
        SetGfxDevice(&device);
        world.reset(new CameraWorld());
        settings = CameraWorld::Produce<RenderSettings>();
        settings->Reset();
        SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    }
    void TearDown() override
    {
        // The sky's buffers outlast a single draw and belong to the current device, so they are
        // released while this fixture's device is still set.
        ReleaseSkyboxGeometry();
        // The world goes before the materials: its destructor destroys the cameras' components,
        // including skyboxes that refer to materials in the made list.
        world.reset();
        // The context lets go of the settings before they are destroyed, so it is not left
        // pointing at a dead object.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        DestroySingleObject(settings);
        for (Object* object : made)
            DestroySingleObject(object);
        SetGfxDevice(nullptr);
        DestroyScreenManager();
        LogCapture::TearDown();
    }
    // Each call makes a new shader and material, both owned by the fixture, so tests may pass the
    // result straight to a draw without keeping it.
    Material& SkyMaterial(int passes, const char* lightMode = nullptr, const char* geometry = nullptr)
    {
        Shader* shader = CameraWorld::Produce<Shader>();
        EXPECT_TRUE(shader->SetScriptText(TolvaStr(ShaderText(passes, lightMode, geometry).c_str())));
        Material* material = Material::CreateMaterial(*shader, 0);
        // The material is listed before its shader, and TearDown destroys in list order, so no
        // material outlives the shader it uses.
        made.push_back(material);
        made.push_back(shader);
        return *material;
    }
    // The skybox is not added to the made list: as a component of the camera's game object it is
    // destroyed by CameraWorld, and listing it would destroy it twice.
    Skybox& AddSkybox(Camera& camera, Material* material)
    {
        Skybox* skybox = CameraWorld::Produce<Skybox>();
        Tolva::GameObject::AddComponentInternal(camera.GetGameObject(), *skybox);
        skybox->SetMaterial(material);
        return *skybox;
    }
    // The first vertex and count of each skybox draw, from the recorded ranges.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        // Cuts each call at its first bracket, leaving text such as "[0 0 0 0 6 6 0], 0,
        // 0000000D)". The fifth number is the first vertex and the sixth the vertex count.
        for (const std::string& call : device.CallsNamed("DrawBuffers"))
            draws.push_back(call.substr(call.find('[')));
        return draws;
    }

    GraphicsCapsRestorer caps;
    SkyDevice device;
    std::unique_ptr<CameraWorld> world;
    RenderSettings* settings = nullptr;
    std::vector<Object*> made;
};

TEST_F(SkyboxTest, TheCameraTakesAnEnabledSkyboxsMaterialElseTheRenderSettings)
{
    Material& scene = SkyMaterial(1);
    Material& own = SkyMaterial(1);
    Camera& camera = world->MakeCamera();
    Camera& other = world->MakeCamera();
    EXPECT_EQ(nullptr, camera.GetSkyboxMaterial());
    settings->SetSkyboxMaterial(&scene);
    EXPECT_EQ(&scene, camera.GetSkyboxMaterial());
    Skybox& skybox = AddSkybox(camera, nullptr);
    EXPECT_EQ(&scene, camera.GetSkyboxMaterial());      // without a material
    skybox.SetMaterial(&own);
    EXPECT_EQ(&own, camera.GetSkyboxMaterial());
    EXPECT_EQ(&scene, other.GetSkyboxMaterial());       // for that camera only
    // Disabling must bring back the scene's material although the component still holds its own.
    skybox.SetEnabled(false);
    EXPECT_EQ(&scene, camera.GetSkyboxMaterial());
    skybox.SetEnabled(true);
    // With no material in the settings, the result can come only from the component, so the
    // camera's own material does not depend on the scene having one.
    settings->SetSkyboxMaterial(nullptr);
    EXPECT_EQ(&own, camera.GetSkyboxMaterial());
}

TEST_F(SkyboxTest, TheSkyboxClearKeepsColourOnlyUnderASkybox)
{
    Camera& camera = world->MakeCamera();
    camera.SetClearFlags(Camera::kSkybox);
    // A device that requires full clears clears colour under a skybox too, and still draws it.
    struct Case { bool material; Camera::ClearMode mode; bool fullClears; const char* clear; bool sky; };
    // The clear flags are compared as numbers: 7 includes colour and 6 is the same without the
    // colour bit, 1. A skybox camera with no material must fall back to 7, as nothing else would
    // fill the background.
    const Case cases[] = {
        {true, Camera::kSkybox, false, "Clear(6,", true},
        {false, Camera::kSkybox, false, "Clear(7,", false},
        {true, Camera::kSolidColor, false, "Clear(7,", false},
        {true, Camera::kDepthOnly, false, "Clear(6,", false},
        {true, Camera::kSkybox, true, "Clear(7,", true},
        {true, Camera::kDepthOnly, true, "Clear(6,", false},
    };
    Material& material = SkyMaterial(1);
    for (const Case& c : cases)
    {
        GetGraphicsCaps().requiresFullClears = c.fullClears;
        settings->SetSkyboxMaterial(c.material ? &material : nullptr);
        camera.SetClearFlags(c.mode);
        // Dropping the earlier calls makes the counts below belong to this case's single clear.
        device.calls.clear();
        camera.Clear();
        const std::vector<std::string> clears = device.CallsNamed("Clear");
        ASSERT_EQ(1u, clears.size());
        EXPECT_EQ(0u, clears[0].find(c.clear)) << clears[0];
        const std::vector<std::string> events = device.CallsNamed("BeginProfileEvent");
        const bool sky = std::find(events.begin(), events.end(), "BeginProfileEvent(Camera.RenderSkybox)") != events.end();
        EXPECT_EQ(c.sky, sky) << c.clear;
        // The material has one pass, so a drawn sky is exactly one draw; looking at the draws as
        // well as the profile event shows that the event was not empty.
        EXPECT_EQ(c.sky ? 1u : 0u, device.CallsNamed("DrawBuffers").size());
    }
}

TEST_F(SkyboxTest, ClearsAddTheirTimeToTheFrameStatisticsOnlyWhileTheyRecord)
{
    Camera& camera = world->MakeCamera();
    camera.SetClearFlags(Camera::kSolidColor);
    GfxDeviceStats& stats = device.GetFrameStats();
    // Recording is stopped before the reset, so the first clear below runs with statistics off and
    // from zero.
    stats.EndClientFrameStats();
    stats.Reset();
    camera.Clear();
    EXPECT_EQ(0, stats.clearTime);
    stats.BeginFrameStats();
    // The tick clock may not move over one quick clear: clear until it has.
    for (int i = 0; i < 100000 && stats.clearTime == 0; ++i)
        camera.Clear();
    // The loop above gives up after 100000 clears, so a clock that never moves fails the next
    // check instead of hanging the test.
    const int64_t total = stats.clearTime;
    EXPECT_GT(total, 0);
    // A camera that does not clear adds nothing.
    camera.SetClearFlags(Camera::kDontClear);
    camera.Clear();
    EXPECT_EQ(total, stats.clearTime);
    // The camera is made to clear again before recording stops; otherwise an unchanged total would
    // prove only that nothing was cleared.
    camera.SetClearFlags(Camera::kSolidColor);
    stats.EndClientFrameStats();
    camera.Clear();
    EXPECT_EQ(total, stats.clearTime);
    stats.Reset();
    EXPECT_EQ(0, stats.clearTime);
}

TEST_F(SkyboxTest, SixPassesDrawTheBoxFaceByFaceAndOthersTheSphereOncePerEligiblePass)
{
    Camera& camera = world->MakeCamera(Vector3f(1, 2, 3));
    camera.SetFar(1000.0f);
    std::vector<SkyboxSphereVertex> sphere;
    BuildSkyboxSphereVertices(sphere);
    // The range a whole-sphere draw records: from vertex 0 for every vertex. It cannot be mistaken
    // for the first box face, which also starts at 0 but counts 6, while the sphere has more than
    // 1536 vertices.
    const std::string sphereRange = "[0 0 0 0 0 " + std::to_string(sphere.size()) + " 0]";

    RenderSkybox(&SkyMaterial(6), camera);
    const std::vector<std::string> box = {"[0 0 0 0 0 6 0], 0, 0000000D)", "[0 0 0 0 6 6 0], 0, 0000000D)",
                                          "[0 0 0 0 12 6 0], 0, 0000000D)", "[0 0 0 0 18 6 0], 0, 0000000D)",
                                          "[0 0 0 0 24 6 0], 0, 0000000D)", "[0 0 0 0 30 6 0], 0, 0000000D)"};
    EXPECT_EQ(box, Draws());
    // All six faces come from one upload of 36 vertices of 24 bytes, 864 in total, and each draw
    // picks its own part of it.
    ASSERT_EQ(1u, device.CallsNamed("UpdateBuffer").size());
    EXPECT_EQ(0u, device.CallsNamed("UpdateBuffer")[0].find("UpdateBuffer(0, 0, 864,"));

    struct Case { int passes; const char* lightMode; size_t draws; };
    // For the sphere, passes with no light mode, Vertex or ForwardBase count and ForwardAdd does
    // not, so two ForwardAdd passes draw nothing.
    const Case cases[] = {{1, nullptr, 1}, {3, "Vertex", 3}, {2, "ForwardBase", 2}, {2, "ForwardAdd", 0}, {6, "ShadowCaster", 6}};
    // Summed over the cases, because just the first sphere draw should upload; the later ones must
    // reuse that buffer.
    size_t sphereUploads = 0;
    for (const Case& c : cases)
    {
        device.calls.clear();
        RenderSkybox(&SkyMaterial(c.passes, c.lightMode), camera);
        // Draws that do not begin with the sphere's range are taken as box draws. Three Vertex
        // passes give 3 - 3 = 0 of them, and six ShadowCaster passes give 6 - 0 = 6.
        const std::vector<std::string> draws = Draws();
        // Six passes always draw the box, whatever their light mode.
        EXPECT_EQ(c.passes == 6 ? c.draws : 0u, draws.size() - std::count_if(draws.begin(), draws.end(), [&](const std::string& d) {
                                                                     return d.find(sphereRange) == 0; })) << c.passes;
        EXPECT_EQ(c.draws, draws.size()) << c.passes << " " << (c.lightMode ? c.lightMode : "");
        sphereUploads += device.CallsNamed("UpdateBuffer").size();
    }
    EXPECT_EQ(1u, sphereUploads);       // the sphere's, once; the box's was made already
}

TEST_F(SkyboxTest, SixPassesOfAShaderThatAsksForTheSphereDrawTheSphereOncePerEligiblePass)
{
    Camera& camera = world->MakeCamera(Vector3f(1, 2, 3));
    std::vector<SkyboxSphereVertex> sphere;
    BuildSkyboxSphereVertices(sphere);
    const std::string sphereRange = "[0 0 0 0 0 " + std::to_string(sphere.size()) + " 0]";
    // The tag's value is compared without case; another value keeps the box.
    struct Case { const char* geometry; const char* lightMode; size_t sphereDraws; size_t boxDraws; };
    // The third case shows the difference the tag makes: six ShadowCaster passes drawn as a sphere
    // are filtered by light mode and give no draws, while as a box the same passes give six.
    const Case cases[] = {{"Sphere", nullptr, 6, 0}, {"sphere", "ForwardBase", 6, 0}, {"Sphere", "ShadowCaster", 0, 0}, {"Box", nullptr, 0, 6}};
    for (const Case& c : cases)
    {
        device.calls.clear();
        RenderSkybox(&SkyMaterial(6, c.lightMode, c.geometry), camera);
        const std::vector<std::string> draws = Draws();
        const size_t sphereDraws = std::count_if(draws.begin(), draws.end(), [&](const std::string& d) { return d.find(sphereRange) == 0; });
        EXPECT_EQ(c.sphereDraws, sphereDraws) << c.geometry << " " << (c.lightMode ? c.lightMode : "");
        EXPECT_EQ(c.boxDraws, draws.size() - sphereDraws) << c.geometry;
    }
}

// Setting the near and far planes on the camera must not put them into the sky's projection, which
// has its own near plane and no far limit.
TEST_F(SkyboxTest, TheSkyIsFarAroundTheCameraAndTheMatricesAreRestored)
{
    Camera& camera = world->MakeCamera(Vector3f(1, 2, 3));
    camera.SetFar(1000.0f);
    camera.SetNear(0.5f);
    device.calls.clear();
    RenderSkybox(&SkyMaterial(1), camera);
    const std::vector<std::string> worlds = device.CallsNamed("SetWorldMatrix");
    // Two calls mean one for the sky and one that puts the previous matrix back; the projection is
    // counted the same way.
    ASSERT_EQ(2u, worlds.size());
    // At the camera's position (the device logs the last column).
    EXPECT_EQ("SetWorldMatrix(1 2 3 1)", worlds[0]);
    const std::vector<std::string> projections = device.CallsNamed("SetProjectionMatrix");
    ASSERT_EQ(2u, projections.size());
    // The last column of a projection with its near plane at 0.005 and its far plane at infinity.
    EXPECT_EQ("SetProjectionMatrix(0 0 -0.01 0)", projections[0]);
    // The calls are not cleared first, so the count staying at 2 shows that the null material set
    // no matrix.
    RenderSkybox(nullptr, camera);          // nothing at all for no material
    EXPECT_EQ(2u, device.CallsNamed("SetWorldMatrix").size());
}

// The counts add up over the whole test, as the recorded calls are never cleared.
TEST_F(SkyboxTest, BuffersTheDeviceReleasesAreMadeAgain)
{
    Camera& camera = world->MakeCamera();
    Material& material = SkyMaterial(6);
    RenderSkybox(&material, camera);
    RenderSkybox(&material, camera);
    EXPECT_EQ(1u, device.CallsNamed("UpdateBuffer").size());
    // Stands for the device dropping its dynamic resources. The buffer is deleted once, and the
    // next draw must notice and upload again, which makes the second upload.
    GetReleaseDynamicResourcesCallbacks().Invoke();
    RenderSkybox(&material, camera);
    EXPECT_EQ(1u, device.CallsNamed("DeleteBuffer").size());
    EXPECT_EQ(2u, device.CallsNamed("UpdateBuffer").size());
    // Three draws of the sky with six passes each: 3 x 6 = 18, so the draw after the release is
    // complete too.
    EXPECT_EQ(18u, device.CallsNamed("DrawBuffers").size());
}
}

namespace
{
// A headset in use whose eyes' projections are (or are not) the ones the sky is drawn with.
class SkyProjectionHeadset : public IdleVRDevice
{
public:
    explicit SkyProjectionHeadset(bool usesEyeProjection) : m_UsesEyeProjection(usesEyeProjection) {}
    bool UsesEyeProjectionForSkybox() override { return m_UsesEyeProjection; }

private:
    bool m_UsesEyeProjection;
};

// Keeps every world and projection matrix it is given.
class MatrixKeepingDevice : public RecordingGfxDevice
{
public:
    // Keeps the full matrix because the recorded text has only the last column, and the scale
    // checked below is on the diagonal. Passing the call on keeps the recording device's own
    // behaviour.
    void SetWorldMatrix(const Matrix4x4f& m) override { worlds.push_back(m); RecordingGfxDevice::SetWorldMatrix(m); }
    void SetProjectionMatrix(const Matrix4x4f& m) override { projections.push_back(m); RecordingGfxDevice::SetProjectionMatrix(m); }
    std::vector<Matrix4x4f> worlds, projections;
};

TEST_F(SkyboxTest, AHeadsetWithoutTheSkysProjectionGetsASkyInsideTheFarPlane)
{
    Camera& camera = world->MakeCamera(Vector3f(1, 2, 3));
    camera.SetFar(1000.0f);
    camera.SetNear(0.5f);
    Material& material = SkyMaterial(1);
    // Worked by hand: the box's corners (±1, ±1, ±1) scaled by 990 / sqrt(3) = 571.577 lie 990
    // from the camera, inside its far plane; the projection is the camera's own (far 1000, near
    // 0.5: entry (2, 3) is 2 · 1000 · 0.5 / (0.5 - 1000) = -1.0005). Without a headset, or with
    // one that uses the eye's projection, the sky is ten far planes out at infinity.
    struct Case { bool headset; bool usesEyeProjection; float scale; float projection23; };
    // The first two cases differ only in the headset's answer, and the last has no headset, so its
    // false answer must not matter. The scale 10000 is ten times the far plane of 1000, and -0.01
    // is minus twice a near plane of 0.005.
    const Case cases[] = {{true, false, 571.5768f, -1.0005003f}, {true, true, 10000.0f, -0.01f}, {false, false, 10000.0f, -0.01f}};
    for (const Case& c : cases)
    {
        // The device and the headset live for one case only, so everything that refers to them has
        // to be undone before the end of the loop body.
        MatrixKeepingDevice keeping;
        SetGfxDevice(&keeping);
        SkyProjectionHeadset headset(c.usesEyeProjection);
        SetIVRDevice(c.headset ? &headset : nullptr);
        RenderSkybox(&material, camera);
        SetIVRDevice(nullptr);
        // The sky's buffers were made on this device and go with it.
        ReleaseSkyboxGeometry();
        // The fixture's device is put back before the fatal checks below: one that failed would
        // leave the test at once, with the current device pointing at a destroyed local.
        SetGfxDevice(&device);
        ASSERT_FALSE(keeping.worlds.empty());
        ASSERT_FALSE(keeping.projections.empty());
        // The first matrix kept is the sky's. Its diagonal entries are the scale, and entry (2, 3)
        // is the camera's z of 3, so the sky stays centred on the camera at either size.
        EXPECT_NEAR(c.scale, keeping.worlds[0].Get(0, 0), 1e-2f) << c.headset << c.usesEyeProjection;
        EXPECT_NEAR(c.scale, keeping.worlds[0].Get(2, 2), 1e-2f);
        EXPECT_FLOAT_EQ(3.0f, keeping.worlds[0].Get(2, 3));
        EXPECT_NEAR(c.projection23, keeping.projections[0].Get(2, 3), 1e-5f) << c.headset << c.usesEyeProjection;
    }
}
}
