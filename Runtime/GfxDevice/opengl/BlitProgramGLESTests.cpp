/*
 * Tests the blit program at three depths: the generated sources and rectangle arithmetic as plain
 * values, the failure paths of Build against a fake GL that records calls, and a real copy read
 * back from an offscreen context. The last one creates a device for each level, so its fixture
 * saves and restores the global capabilities.
 */
#include "Runtime/GfxDevice/opengl/BlitProgramGLES.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>

TEST(BlitProgramGLES, TheSourcesFollowTheLevel)
{
    TolvaStr vertex, fragment;
    GetBlitProgramSourcesGLES(1, 1, false, vertex, fragment);
    // A find result of 0 means the source starts with this text. Level 1 has an empty version, so
    // the first character is the newline that ends the version line.
    EXPECT_EQ(vertex.find("\n#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n"), 0u);
    // The empty version line, the definitions and the empty line of the template before the code.
    EXPECT_NE(vertex.find("#define SAMPLE_TEXTURE_2D texture2D\n\nprecision highp float;\n"), TolvaStr::npos);
    EXPECT_EQ(fragment.find("\n#define ATTRIBUTE_IN attribute\n"), 0u);
    EXPECT_NE(fragment.find("FRAG_COLOR = c;\n"), TolvaStr::npos);

    // The last field says whether the LinearToSRGB definition must be present; it should appear
    // exactly when the output calls it.
    struct Case { int level; int alphaMode; bool sRGB; const char* version; const char* output; bool function; };
    const Case cases[] =
    {
        { 13, 0, false, "#version 150\n#define ATTRIBUTE_IN in\n", "FRAG_COLOR = vec4(c.rgb, 1.0);\n", false },
        { 6, 1, false, "#version 150\n#define", "FRAG_COLOR = c;\n", false },
        { 2, 0, true, "#version 300 es\n#define", "FRAG_COLOR = vec4(LinearToSRGB(c.rgb), 1.0);\n", true },
        { 4, 1, true, "#version 300 es\n#define", "FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);\n", true },
    };
    for (const Case& c : cases)
    {
        GetBlitProgramSourcesGLES(c.level, c.alphaMode, c.sRGB, vertex, fragment);
        EXPECT_EQ(vertex.find(c.version), 0u) << c.level;
        EXPECT_EQ(fragment.find(c.version), 0u) << c.level;
        EXPECT_NE(fragment.find(c.output), TolvaStr::npos) << c.level;
        EXPECT_EQ(fragment.find("vec3 LinearToSRGB(vec3 c)\n") != TolvaStr::npos, c.function) << c.level;
    }
}

TEST(BlitProgramGLES, ARectangleBecomesItsTextureCoordinateOffsetAndScale)
{
    float uv[4] = {};
    GetBlitUVOffsetAndScaleGLES(256, 128, 64, 32, 128, 64, uv);
    // 64/256, 32/128, 128/256 and 64/128 are exact in binary, so comparing floats for equality
    // works here.
    EXPECT_EQ(std::vector<float>(uv, uv + 4), (std::vector<float>{ 0.25f, 0.25f, 0.5f, 0.5f }));
}

using BlitProgramFakeTest = FakeGLTest;

namespace
{
// Matches the GL entry point's signature so that it can be put in the function table. The name
// goes to texts, separately from the numeric arguments.
void BindAttribLocationOnTheFake(GLuint program, GLuint index, const GLchar* name)
{
    FakeGL::Record("glBindAttribLocation", program, index);
    FakeGL::s_Current->texts.push_back(name);
}
}

TEST_F(BlitProgramFakeTest, AFailedCompileOrLinkBuildsNothing)
{
    struct Case { const char* what; GLint compile; GLint link; };
    // Each case fails one step and passes the other, so both failure returns of Build are reached.
    const Case cases[] = { { "compile", 0, 1 }, { "link", 1, 0 } };
    for (const Case& c : cases)
    {
        Start(13);
        m_Fake.compileStatus = c.compile;
        m_Fake.linkStatus = c.link;
        // Build calls through this pointer before linking, so the link case needs it set.
        m_Api.gl.glBindAttribLocation = &BindAttribLocationOnTheFake;
        NullGfxDevice device;
        BlitProgramGLES blit;
        EXPECT_FALSE(blit.Build(m_Api, device, 1, false)) << c.what;
        EXPECT_FALSE(blit.IsBuilt()) << c.what;
        // Buffers can be made through either entry point, so both call lists must be empty.
        EXPECT_TRUE(m_Fake.CallsOf("glGenBuffers").empty() && m_Fake.CallsOf("glCreateBuffers").empty()) << c.what;
        EXPECT_FALSE(Errors().empty()) << c.what;
    }
}

// The device is a member so that TearDown can delete it when an ASSERT leaves the test body early.
class BlitProgramMesaTest : public OffscreenGLTest
{
protected:
    void TearDown() override
    {
        delete m_Device;
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }
    GfxDeviceGLES* m_Device = nullptr;
    // Copied when the fixture is constructed, before the test makes a device, so TearDown can put
    // back the earlier values.
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    GraphicsCapsGLES m_SavedCapsGLES = GetGraphicsCapsGLES();
};

TEST_F(BlitProgramMesaTest, TheProgramBuildsAndCopiesATextureRectangle)
{
    struct Case { int level; bool sRGB; };
    // Levels 13, 2 and 1 cover the three version choices: desktop core, ES 3 and ES 2.
    for (const Case& c : { Case{ 13, false }, Case{ 13, true }, Case{ 2, false }, Case{ 1, false } })
    {
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(c.level));
        ASSERT_NE(m_Device, nullptr) << c.level;
        ApiGLES& api = m_Device->GetApi();
        BlitProgramGLES blit;
        ASSERT_TRUE(blit.Build(api, *m_Device, 1, c.sRGB)) << c.level;
        EXPECT_TRUE(blit.IsBuilt());
        // The second call takes the early return for a program already built.
        EXPECT_TRUE(blit.Build(api, *m_Device, 1, c.sRGB));

        // A 2x1 texture, red then green; its right half copied over the whole back buffer.
        const uint8_t texels[8] = { 255, 0, 0, 255, 0, 255, 0, 255 };
        GLuint texture = 0;
        api.gl.glGenTextures(1, &texture);
        api.SetTexture(0, texture, GL_TEXTURE_2D);
        api.gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // The default minifying filter needs mipmaps, which this texture lacks. Nearest sampling
        // also keeps red from mixing into green.
        api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        api.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The map is shut down at the end only if this test started it.
        const bool ownMap = TextureIdMap::GetBucketCount() == 0;
        if (ownMap)
            TextureIdMap::Initialize();
        const TextureID id = m_Device->CreateTextureID();
        // Draw looks up the GL name through this map, so the id must be registered before Blit.
        TextureIdMap::UpdateTexture(id, texture);
        const RectInt viewport = m_Device->GetViewport();
        // A one-pixel scissor would keep the copy away from the centre pixel read below, so the
        // green result also shows that Blit turned it off.
        m_Device->SetScissorRect(RectInt(0, 0, 1, 1));
        // The offset is 1/2 and the scale 1/2 in u, so the centre of the target samples 0.5 * 0.5
        // + 0.5 = 0.75, inside the green texel.
        blit.Blit(api, *m_Device, 2, 1, id, 1, 0, 1, 1, 0, 0, viewport.width, viewport.height);
        EXPECT_TRUE(m_Device->IsScissorEnabled());
        EXPECT_EQ(m_Device->GetScissorRect(), RectInt(0, 0, 1, 1));
        EXPECT_EQ(m_Device->GetViewport(), viewport);
        std::vector<uint8_t> rgba(4);
        ASSERT_TRUE(m_Device->CaptureScreenshot(viewport.width / 2, viewport.height / 2, 1, 1, rgba.data()));
        // The sRGB curve maps 0 to 0 and 1 to 1, so one expected colour serves both kinds of case.
        EXPECT_EQ(rgba, (std::vector<uint8_t>{ 0, 255, 0, 255 })) << c.level;
        EXPECT_EQ(api.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.level;

        TextureIdMap::RemoveTexture(id);
        if (ownMap)
            TextureIdMap::Uninitialize();
        // api refers into the device, so the GL objects are deleted before the device is.
        api.DeleteTexture(texture);
        blit.Release(api);
        EXPECT_FALSE(blit.IsBuilt());
        delete m_Device;
        // Cleared so that TearDown does not delete the device a second time.
        m_Device = nullptr;
    }
}
