/*
 * Runs ApiGLES against a real GL context and compares what it reports with what the driver itself
 * answers. A test creates a master context for a level, calls Init with GetGLProcAddress, and then
 * reads the global capability structures or asks GL directly. The context must exist before Init,
 * which resolves entries and queries the driver. Tests that walk through several levels reset the
 * context profile before each creation and destroy the context after each round. Init also changes
 * gGL and both capability structures, so the fixture saves and restores them.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "External/Win32/GLContextSDL.h"
#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

#include <string>
#include <vector>

// The GL layer on the machine's real driver: Mesa's software renderer through EGL.
class ApiGLESMesaTest : public OffscreenGLTest
{
protected:
    // The base fixture is set up first and torn down last, so the globals are saved and put back
    // while its environment is in place.
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        // Both getters return references to global structures, so plain assignment takes a full
        // copy here and writes it back in TearDown.
        m_SavedCaps = GetGraphicsCaps();
        m_SavedCapsGLES = GetGraphicsCapsGLES();
        m_SavedActive = gGL;
    }
    void TearDown() override
    {
        // Init points gGL at an ApiGLES that is local to the test body and already destroyed by
        // now. Putting the old pointer back keeps later tests from reaching it.
        gGL = m_SavedActive;
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }

private:
    GraphicsCaps     m_SavedCaps;
    GraphicsCapsGLES m_SavedCapsGLES;
    ApiGLES*         m_SavedActive = nullptr;
};

TEST_F(ApiGLESMesaTest, TheEntryTableAndCapabilitiesComeFromTheRealDriver)
{
    // ASSERT, because every expectation below is about level 13 and would mean nothing on a
    // context of another level.
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    ApiGLES api;
    api.Init(13, GetGLProcAddress);
    EXPECT_EQ(gGL, &api);
#define TOLVA_TEST_EXPECT_LOADED(type, name) EXPECT_NE(api.gl.name, nullptr) << #name;
    TOLVA_GL_ENTRIES_BASE(TOLVA_TEST_EXPECT_LOADED)
    TOLVA_GL_ENTRIES_ES3(TOLVA_TEST_EXPECT_LOADED)
    TOLVA_GL_ENTRIES_SEPARATE(TOLVA_TEST_EXPECT_LOADED)
    TOLVA_GL_ENTRIES_DSA(TOLVA_TEST_EXPECT_LOADED)
#undef TOLVA_TEST_EXPECT_LOADED

    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    EXPECT_EQ(gles.level, 13);
    EXPECT_EQ(gles.majorVersion, 4);
    EXPECT_EQ(gles.minorVersion, 5);
    EXPECT_EQ(caps.vendorString, "Mesa/X.org");
    // These strings are compared in full, so they tie the test to one Mesa and LLVM build and to
    // the vector width llvmpipe picks on the machine. Another driver package or processor needs
    // new values here.
    EXPECT_EQ(caps.rendererString, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(caps.driverVersionString, "4.5 (Core Profile) Mesa 22.3.6");
    // On a desktop context the fixed string is the driver's version with "OpenGL " put in front.
    // ES drivers already begin with "OpenGL ES", and there both strings are equal.
    EXPECT_EQ(caps.fixedVersionString, "OpenGL 4.5 (Core Profile) Mesa 22.3.6");
    EXPECT_EQ(caps.driverLibraryString, "n/a");
    EXPECT_EQ(caps.shaderCaps, 50);
    EXPECT_TRUE(gles.hasDirectStateAccess);
    EXPECT_TRUE(gles.hasComputeShader);
    EXPECT_TRUE(gles.hasDebugKHR);
    EXPECT_FALSE(gles.hasTiledGPU);
    EXPECT_TRUE(caps.hasMultiSample);
    EXPECT_TRUE(caps.hasS3TCCompression);
    EXPECT_GE(caps.maxTextureSize, 8192);
    EXPECT_EQ(caps.maxMRTs, 8);
    EXPECT_TRUE(api.QueryExtension("GL_ARB_direct_state_access"));
    // This is a prefix of the extension found just above, so it shows that only whole names match.
    EXPECT_FALSE(api.QueryExtension("GL_ARB_direct_state"));
    EXPECT_NE(api.GetExtensionString().find(" GL_KHR_debug"), TolvaStr::npos);

    // The state the mirror was reset to is the driver's state.
    EXPECT_EQ(api.gl.glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(api.gl.glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_EQ(api.gl.glIsEnabled(GL_DITHER), GL_TRUE);
    // GL itself starts with GL_LESS, GL_CCW and an unpack alignment of 4. Reading other values
    // back shows that the reset was really sent to the driver and not just noted in the mirror.
    EXPECT_EQ(api.GetInteger(GL_DEPTH_FUNC), GL_NEVER);
    EXPECT_EQ(api.GetInteger(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(api.GetInteger(GL_UNPACK_ALIGNMENT), 1);
    // After the reset, single changes made through the layer must reach the driver too.
    api.Enable(kGLBlend);
    EXPECT_EQ(api.gl.glIsEnabled(GL_BLEND), GL_TRUE);
    api.SetCullMode(kGLCullFront);
    EXPECT_EQ(api.GetInteger(GL_CULL_FACE_MODE), GL_FRONT);
}

TEST_F(ApiGLESMesaTest, AShaderThatDoesNotCompileIsDeleted)
{
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    ApiGLES api;
    api.Init(13, GetGLProcAddress);
    GLuint shader = api.gl.glCreateShader(GL_FRAGMENT_SHADER);
    const char* source = "#version 330\nvoid main() { undeclared = 1.0; }\n";
    api.gl.glShaderSource(shader, 1, &source, nullptr);
    api.gl.glCompileShader(shader);
    // CheckShader takes the name by reference and overwrites it with -1 on failure, so the
    // original is kept for the query below.
    const GLuint created = shader;
    EXPECT_FALSE(api.CheckShader(shader));
    EXPECT_EQ(shader, static_cast<GLuint>(-1));
    GLint deleteStatus = -1;
    // The query is made for its error, not for deleteStatus. A shader that is attached to no
    // program is gone as soon as it is deleted, and GL answers an unknown name with
    // GL_INVALID_VALUE.
    api.gl.glGetShaderiv(created, GL_DELETE_STATUS, &deleteStatus);
    EXPECT_EQ(api.gl.glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));

    // The counterpart: a shader that compiles passes the check and keeps its name, so the test
    // still has to delete it.
    GLuint good = api.gl.glCreateShader(GL_FRAGMENT_SHADER);
    const char* fine = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    api.gl.glShaderSource(good, 1, &fine, nullptr);
    api.gl.glCompileShader(good);
    EXPECT_TRUE(api.CheckShader(good));
    api.gl.glDeleteShader(good);
}

TEST_F(ApiGLESMesaTest, EveryCoreLevelRunsAtItsLevelOnMesa)
{
    // Mesa reports version 4.5 at each of these levels, yet the level in the capabilities must
    // remain the requested one. It therefore cannot be derived from the version string.
    for (int level = 6; level <= 13; ++level)
    {
        ResetGLContextProfileForTests();
        ASSERT_EQ(CreateMasterGLContext(level, 0), level);
        ApiGLES api;
        api.Init(level, GetGLProcAddress);
        EXPECT_EQ(GetGraphicsCapsGLES().level, level);
        EXPECT_EQ(GetGraphicsCaps().driverVersionString, "4.5 (Core Profile) Mesa 22.3.6") << level;
        EXPECT_STREQ(GetGraphicsCapsGLES().shaderPlatformTag, "glcore ");
        DestroyMasterGLContext();
    }
}

TEST_F(ApiGLESMesaTest, EveryESLevelGetsMesasES32Context)
{
    for (int level = 1; level <= 4; ++level)
    {
        ResetGLContextProfileForTests();
        ASSERT_EQ(CreateMasterGLContext(level, 0), level);
        ApiGLES api;
        api.Init(level, GetGLProcAddress);
        const GraphicsCaps& caps = GetGraphicsCaps();
        const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
        EXPECT_EQ(gles.level, level);
        EXPECT_EQ(caps.driverVersionString, "OpenGL ES 3.2 Mesa 22.3.6") << level;
        // The number is parsed from "OpenGL ES 3.2", so it is 3 even when level 1 was asked for.
        EXPECT_EQ(gles.esVersionFromString, 3) << level;
        EXPECT_EQ(caps.driverLibraryString, "Mesa 22.3.6") << level;
        EXPECT_EQ(caps.fixedVersionString, "OpenGL ES 3.2 Mesa 22.3.6") << level;
        EXPECT_TRUE(gles.isGLES);
        EXPECT_FALSE(gles.isDesktopContext);
        DestroyMasterGLContext();
    }
}

TEST_F(ApiGLESMesaTest, TheDesktopSwitchGivesACompatibilityContext)
{
    // The first element stands in the place of the program name, as in argv. Static storage keeps
    // the array valid after the test returns.
    static const char* const kDesktop[] = { "player", "-force-desktop-glcontext" };
    SetupArgv(2, kDesktop);
    // The switch has to be in place and the profile reset before the context is created, since
    // that is when the kind of context is decided.
    ResetGLContextProfileForTests();
    ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
    ApiGLES api;
    api.Init(13, GetGLProcAddress);
    EXPECT_EQ(GetGraphicsCaps().driverVersionString, "4.5 (Compatibility Profile) Mesa 22.3.6");
    EXPECT_TRUE(GetGraphicsCapsGLES().isDesktopContext);
    EXPECT_EQ(GetGraphicsCapsGLES().level, 13);
}

TEST_F(ApiGLESMesaTest, RenderTextureFormatsAreProbedOnTheDriver)
{
    struct Case { int level; std::vector<int> supported; std::vector<int> unsupported; };
    // The numbers index supportsRenderTextureFormat. A format in neither list is not checked, such
    // as 7 and 9 at level 13.
    const Case cases[] =
    {
        { 13, { 0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19 }, { 10 } },
        // ES 2.0 rules on Mesa's ES context: no integer targets at that level, and an unsized
        // RGBA float texture is not a colour target.
        { 1, { 0, 4, 5, 6, 16 }, { 10, 11, 17, 18, 19 } },
    };
    for (const Case& c : cases)
    {
        ResetGLContextProfileForTests();
        ASSERT_EQ(CreateMasterGLContext(c.level, 0), c.level);
        // Clears the flags left by the previous level. Otherwise format 17, found at level 13,
        // could still read as supported at level 1.
        GetGraphicsCaps() = GraphicsCaps();
        ApiGLES api;
        api.Init(c.level, GetGLProcAddress);
        for (int format : c.supported)
            EXPECT_TRUE(GetGraphicsCaps().supportsRenderTextureFormat[format]) << c.level << ": " << format;
        for (int format : c.unsupported)
            EXPECT_FALSE(GetGraphicsCaps().supportsRenderTextureFormat[format]) << c.level << ": " << format;
        // Probing tries formats the driver may refuse, and none of those attempts may leave an
        // error behind for later code to find.
        EXPECT_EQ(api.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.level;
        DestroyMasterGLContext();
    }
}
