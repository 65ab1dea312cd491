// The real-time GI environment filled from a six-sided sky drawn on the OpenGL core device on
// Mesa and read back: each face gets the colour of the pass that draws it (pass 2, 3, 4, 5, 0, 1
// for +X, -X, +Y, -Y, +Z, -Z), and a white sky projected into the ambient probe gives the
// constant term 0.282095 * 0.28209478 * 4 pi = 0.99999 in every channel.

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/Camera/Lighting/GIEnvironmentFill.h"
#include "Runtime/Camera/Lighting/SkyboxAmbientProbe.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/SkyboxGeometry.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/TestFixtures/TextShaders.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Shaders/Material.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A six-pass sky, pass i drawing its face in colours[i] (gamma-space bytes / 255).
std::string SixColourSky(const float colours[6][3])
{
    // The shader is put together as text because the colours are written into the fragment
    // programs as constants, which leaves no material properties to set.
    std::ostringstream text;
    text << "Shader \"Tests/SixColourSky\" { SubShader { Tags { \"Queue\" = \"Background\" }\n";
    for (int pass = 0; pass < 6; ++pass)
    {
        std::ostringstream program;
        // One source holds both stages, separated by the VERTEX and FRAGMENT defines. The version
        // directive follows the opening quote directly because GLSL wants it before other code.
        program << "\"#version 150\n#ifdef VERTEX\nuniform mat4 glstate_matrix_mvp;\nin vec4 in_POSITION0;\n"
                << "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
                << "#ifdef FRAGMENT\nout vec4 tolva_FragColor;\nvoid main() { tolva_FragColor = vec4(" << colours[pass][0] << ", "
                << colours[pass][1] << ", " << colours[pass][2] << ", 1.0); }\n#endif\n\"";
        // Cull Off draws a face whichever way its triangles wind, and ZWrite Off leaves the depth
        // buffer alone. The same source goes into the vertex and the fragment program.
        text << "Pass { ZWrite Off Cull Off\n"
             << "Program \"vp\" { SubProgram \"glcore \" { Bind \"vertex\" Vertex\n" << program.str() << " } }\n"
             << "Program \"fp\" { SubProgram \"glcore \" {\n" << program.str() << " } }\n}\n";
    }
    // Closes the SubShader and the Shader opened by the first line.
    text << "} }";
    return text.str();
}

// The player's view of an image for the GL device's read-backs.
bool ViewImage(ImageReference& image, GLImageView& view)
{
    // The order follows the fields of GLImageView: format, width, height, row bytes, data. The
    // result tells the caller whether there are pixels to use.
    view = {image.GetFormat(), image.GetWidth(), image.GetHeight(), image.GetRowBytes(), image.GetImageData()};
    return image.HasPixels();
}

// Sets up a GL device, a 32 by 32 screen and render settings for each test, and puts the global
// state it replaced back afterwards. A test calls Sky to install its material, then fills the
// environment.
class GIEnvironmentFillGLTest : public OffscreenGLTest
{
protected:
    static void SetUpTestSuite()
    {
        // The classes have to be registered before SetUp and Sky create objects of them.
        TextShaders::RegisterClasses();
        RenderSettings::RegisterClassA();
        RenderTexture::RegisterClassA();
        Tolva::Material::RegisterClassA();
        CameraWorld::RegisterClasses();
    }
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        // Read-backs reach image memory through this function, so it is installed before a test
        // draws.
        SetImageViewAccessGLES(ViewImage);
        m_Device.reset(CreateGfxDeviceGLES(13));
        ASSERT_NE(nullptr, m_Device);
        SetGfxDevice(m_Device.get());
        // Handed to the screen manager slot and not deleted by the fixture; TearDown removes it
        // with DestroyScreenManager.
        m_Screen = new SizedScreen();
        m_Screen->width = 32;
        m_Screen->height = 32;
        SetScreenManager(m_Screen);
        m_World.reset(new CameraWorld());
        m_Settings = CameraWorld::Produce<RenderSettings>();
        m_Settings->Reset();
        // FillGIEnvironment takes no settings argument and finds them through this slot.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    }
    void TearDown() override
    {
        // The slot is emptied first so that it does not point at a destroyed object.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        DestroySingleObject(m_Settings);
        // Null when the test did not call Sky.
        if (m_Sky != nullptr)
            DestroySingleObject(m_Sky);
        m_Shaders.reset();
        GetRenderBufferManager().Cleanup();                         // its textures and the sky's buffers
        ReleaseSkyboxGeometry();                                    // live on this device
        m_World.reset();
        DestroyScreenManager();
        // The global pointer is cleared before the device goes. By now the shaders, buffers and
        // sky geometry that used it have been released.
        SetGfxDevice(nullptr);
        m_Device.reset();
        // The getters return references, so these assignments overwrite the global capabilities
        // with the copies taken before the device was created.
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        SetImageViewAccessGLES(m_SavedAccess);
        OffscreenGLTest::TearDown();
    }
    // Meant for one call per test: m_Sky remembers a single material, so TearDown would not
    // destroy an earlier one.
    Tolva::Material& Sky(const float colours[6][3])
    {
        Shader& shader = m_Shaders->New(SixColourSky(colours));
        m_Sky = Tolva::Material::CreateMaterial(shader, 0);
        m_Settings->SetSkyboxMaterial(m_Sky);
        m_Settings->SetAmbientMode(RenderSettings::kAmbientSkybox);
        // At intensity 1 the expected values are just the linearised pass colours.
        m_Settings->SetAmbientIntensity(1.0f);
        return *m_Sky;
    }

    std::unique_ptr<GfxDevice> m_Device;
    SizedScreen* m_Screen = nullptr;
    std::unique_ptr<CameraWorld> m_World;
    // Holds the shaders made by Sky, and is released while the device still exists.
    std::unique_ptr<TextShaders> m_Shaders = std::make_unique<TextShaders>();
    RenderSettings* m_Settings = nullptr;
    Tolva::Material* m_Sky = nullptr;
    // Member initialisers run when the fixture is constructed, ahead of SetUp, so these three hold
    // the state from before the test's device.
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    GraphicsCapsGLES m_SavedCapsGLES = GetGraphicsCapsGLES();
    ImageViewAccessGLES m_SavedAccess = GetImageViewAccessGLES();
};

TEST_F(GIEnvironmentFillGLTest, EachFaceOfTheEnvironmentHoldsTheSkyPassThatDrawsIt)
{
    // Passes: +Z front, -Z back, +X left, -X right, +Y up, -Y down. Values are exact in gamma space
    // (0, 0.5, 1) so that s2l gives 0, 0.2140411 and 1.
    const float colours[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0.5f, 0}};
    Sky(colours);
    const int resolution = 8;
    const int facePasses[6] = {2, 3, 4, 5, 0, 1};
    // Starts at -1, a value no sky colour gives, so a texel that was not written fails the
    // comparison.
    std::vector<float> buffer(size_t(resolution * resolution * 4 * 6), -1.0f);
    ASSERT_TRUE(FillGIEnvironment(resolution, buffer.data()));
    // Knows just the values used in colours: 0.5 is translated, while 0 and 1 are the same in both
    // spaces.
    const auto linear = [](float gamma) { return gamma == 0.5f ? 0.2140411f : gamma; };
    for (int face = 0; face < 6; ++face)
    {
        // For example face 5, -Z, is drawn by pass 1 and must be green.
        const float* expected = colours[facePasses[face]];
        for (int texel = 0; texel < resolution * resolution; ++texel)
        {
            const float* got = &buffer[size_t((face * resolution * resolution + texel) * 4)];
            // The tolerance leaves room for byte rounding: 0.5 kept as 128 linearises to 0.21586,
            // about 0.0018 above the expected 0.21404.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(linear(expected[c]), got[c], 2e-3f) << "face " << face << " texel " << texel << " channel " << c;
            // Compared exactly, since the conversion writes the constant 1 and ignores the alpha
            // it reads.
            EXPECT_EQ(1.0f, got[3]) << "face " << face << " texel " << texel;
        }
    }
}

TEST_F(GIEnvironmentFillGLTest, AWhiteSkyFillsWhiteAndProjectsToAConstantTermOfOne)
{
    // The same colour on each face makes the sky uniform, so the face order has no influence here.
    const float white[6][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    Tolva::Material& sky = Sky(white);
    std::vector<float> buffer(size_t(8 * 8 * 4 * 6), -1.0f);
    ASSERT_TRUE(FillGIEnvironment(8, buffer.data()));
    // Alpha is included in this loop, as it is 1 as well.
    for (size_t i = 0; i < buffer.size(); ++i)
        ASSERT_NEAR(1.0f, buffer[i], 1e-3f) << i;

    // The same material now goes through the ambient probe's own path, which does not use the
    // buffer above.
    SphericalHarmonicsL2 probe;
    ASSERT_TRUE(ComputeAmbientProbeFromSkybox(&sky, probe, 1.0f));
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(0.282095f * 0.28209478f * 4.0f * 3.14159265f, probe.GetCoefficient(c, 0), 1e-3f) << c;
        // A uniform sky has no direction, so the eight higher coefficients integrate to zero over
        // the sphere.
        for (int k = 1; k < 9; ++k)
            EXPECT_NEAR(0.0f, probe.GetCoefficient(c, k), 1e-3f) << c << " " << k;
    }
}
}
