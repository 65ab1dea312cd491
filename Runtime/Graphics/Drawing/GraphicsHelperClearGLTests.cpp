// The built-in clear shader's eight passes drawn as clear quads on the OpenGL core device on
// Mesa: each writes the colour and the depth its flags name, and only inside the viewport.

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/TestFixtures/TextShaders.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Draws its quad where the depth is not beyond it, in white: a probe of what the depth holds.
const char* const kDepthProbeProgram = R"("#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
out vec4 tolva_FragColor;
void main() { tolva_FragColor = vec4(1.0); }
#endif
")";

std::string DepthProbeShader()
{
    return std::string("Shader \"Tests/DepthProbe\" { SubShader { Pass { ZTest LEqual ZWrite Off Cull Off\n") +
           "Program \"vp\" { SubProgram \"glcore \" { Bind \"vertex\" Vertex\n" + kDepthProbeProgram + " } }\n" +
           "Program \"fp\" { SubProgram \"glcore \" {\n" + kDepthProbeProgram + " } }\n} } }";
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ClearQuadGLTest : public OffscreenGLTest
{
protected:
    static void SetUpTestSuite() { TextShaders::RegisterClasses(); }
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        m_Device.reset(CreateGfxDeviceGLES(13));
        ASSERT_NE(nullptr, m_Device);
        SetGfxDevice(m_Device.get());
    }
    void TearDown() override
    {
        m_Shaders.reset();
        SetGfxDevice(nullptr);
        m_Device.reset();
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }
    // The back buffer's pixel at (x, y) as RGBA bytes.
    std::vector<uint8_t> Pixel(int x, int y)
    {
        std::vector<uint8_t> rgba(4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, rgba.data()));
        return rgba;
    }

    std::unique_ptr<GfxDevice> m_Device;
    std::unique_ptr<TextShaders> m_Shaders = std::make_unique<TextShaders>();
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    GraphicsCapsGLES m_SavedCapsGLES = GetGraphicsCapsGLES();
};

TEST_F(ClearQuadGLTest, EachPassWritesTheColourAndDepthOfItsFlagsInsideTheViewport)
{
    Shader* clear = &m_Shaders->New(ReadText(TOLVA_BUILTIN_SHADERS_DIR "/Internal-Clear.shader"));
    Shader* probe = &m_Shaders->New(DepthProbeShader());
    ASSERT_NE(nullptr, clear->GetShaderImpl());
    ASSERT_NE(nullptr, probe->GetShaderImpl());
    ShaderPassContext& context = GetDefaultPassContext();

    // The 32 by 32 back buffer in eight cells of 8 by 16, one per pass (flags), over red at depth 0.
    m_Device->BeginFrame();
    m_Device->SetViewport(RectInt(0, 0, 32, 32));
    const float red[4] = {1, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, red, 0.0f, 0);
    for (uint32_t flags = 0; flags < 8; ++flags)
    {
        m_Device->SetViewport(RectInt(int(flags % 4) * 8, int(flags / 4) * 16, 8, 16));
        GraphicsHelper::DrawClearQuadWith(clear, flags, ColorRGBAf(0, 0, 1, 1), context);
    }
    const std::vector<uint8_t> redPixel{255, 0, 0, 255}, blue{0, 0, 255, 255};
    for (uint32_t flags = 0; flags < 8; ++flags)
    {
        const int x = int(flags % 4) * 8, y = int(flags / 4) * 16;
        const std::vector<uint8_t>& colour = (flags & kGfxClearColor) != 0 ? blue : redPixel;
        EXPECT_EQ(colour, Pixel(x, y)) << flags;             // the cell's corners
        EXPECT_EQ(colour, Pixel(x + 7, y + 15)) << flags;
        EXPECT_EQ(colour, Pixel(x + 3, y + 8)) << flags;
    }

    // Over the whole screen, the probe shows where the passes left the depth at the far plane.
    m_Device->SetViewport(RectInt(0, 0, 32, 32));
    const Tintforge::Pass* probePass = probe->GetShaderImpl()->GetSubShader(0).GetPass(0);
    const ChannelAssigns* channels = const_cast<Tintforge::Pass*>(probePass)->ApplyPass(
        0, &probe->GetShaderImpl()->GetDefaultProperties(), context, nullptr);
    ASSERT_NE(nullptr, channels);
    {
        const FullScreenOrthoScope ortho(*m_Device);
        DrawFullscreenQuad(*m_Device, *channels, false, 1, 1);
    }
    const std::vector<uint8_t> white{255, 255, 255, 255};
    for (uint32_t flags = 0; flags < 8; ++flags)
    {
        const int x = int(flags % 4) * 8 + 4, y = int(flags / 4) * 16 + 8;
        if ((flags & kGfxClearDepth) != 0)
            EXPECT_EQ(white, Pixel(x, y)) << flags;
        else
            EXPECT_NE(white, Pixel(x, y)) << flags;
    }
    m_Device->EndFrame();
}
}
