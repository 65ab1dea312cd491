/*
 * Checks the capability pass against a fake GL driver whose strings, integers and extensions are
 * set by each test. Most of the work is table-driven: a case describes a driver, the pass runs
 * through InitCapsGLES or ApiGLES::Init, and the shared records from GetGraphicsCaps and
 * GetGraphicsCapsGLES are compared with the expected values. Because those records and the
 * command-line switches outlive a case, the fake and the switches must be set before the pass
 * runs, and the results read before the next one.
 */
#include "Runtime/GfxDevice/opengl/GLESCapabilities.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>

using GLESCapabilitiesTest = FakeGLTest;

// Covers GetEffectiveGLContextLevel and GetShaderCapsForGLContextLevel through the full pass, so
// it also proves that the lowered level reaches the caller, the GL record and the shader model.
TEST_F(GLESCapabilitiesTest, CoreLevelsFollowTheDriversVersion)
{
    struct Case { int requested, major, minor, level, shaderCaps; };
    // Columns are requested level, driver major and minor, expected level, expected shader model.
    // The last row group holds levels 1 to 5, which stay put whatever the version; { 7, 4, 5, 7,
    // 40 } shows that a newer driver does not raise a request.
    const Case cases[] =
    {
        { 13, 3, 2, 6, 40 }, { 13, 3, 3, 7, 40 }, { 13, 4, 0, 8, 40 }, { 13, 4, 1, 9, 41 }, { 13, 4, 2, 10, 41 },
        { 13, 4, 3, 11, 50 }, { 13, 4, 6, 13, 50 }, { 7, 4, 5, 7, 40 }, { 13, 5, 0, 13, 50 }, { 13, 2, 1, 13, 50 },
        { 1, 3, 2, 1, 30 }, { 2, 3, 2, 2, 40 }, { 3, 3, 2, 3, 50 }, { 4, 3, 2, 4, 50 }, { 5, 2, 1, 5, 30 },
    };
    for (const Case& c : cases)
    {
        // Replaces the whole integer table, so other limits set by an earlier case do not linger.
        m_Fake.integers = { { GL_MAJOR_VERSION, c.major }, { GL_MINOR_VERSION, c.minor } };
        m_Api.Load(c.requested, FakeGL::Resolve);
        // A fresh copy per case, because InitCapsGLES overwrites its argument with the effective
        // level.
        int level = c.requested;
        InitCapsGLES(m_Api, GetGraphicsCaps(), GetGraphicsCapsGLES(), level);
        EXPECT_EQ(level, c.level) << c.requested << " on " << c.major << "." << c.minor;
        EXPECT_EQ(GetGraphicsCapsGLES().level, c.level);
        EXPECT_EQ(GetGraphicsCaps().shaderCaps, c.shaderCaps) << c.requested << " on " << c.major << "." << c.minor;
    }
}

// Exercises ParseGLVersionString: the split into words, the ES major, the driver library and the
// "OpenGL " prefix.
TEST_F(GLESCapabilitiesTest, TheVersionStringGivesTheESVersionAndTheDriverLibrary)
{
    struct Case { const char* version; int esVersion; const char* library; const char* fixed; };
    // The rows include repeated blanks, a desktop string without the prefix, "OpenGLES" written as
    // one word, and an empty string, which must neither match the ES form nor read past its end.
    const Case cases[] =
    {
        { "OpenGL ES 3.0 build 123 extra", 3, "build 123 extra", "OpenGL ES 3.0 build 123 extra" },
        { "OpenGL ES 3.2 Mesa 22.3.6", 3, "Mesa 22.3.6", "OpenGL ES 3.2 Mesa 22.3.6" },
        { "OpenGL  ES   2.0", 2, "n/a", "OpenGL  ES   2.0" },
        { "3.2.0 NVIDIA 390.1", 0, "n/a", "OpenGL 3.2.0 NVIDIA 390.1" },
        { "4.5 (Core Profile) Mesa 22.3.6", 0, "n/a", "OpenGL 4.5 (Core Profile) Mesa 22.3.6" },
        { "OpenGL 4.1 Metal", 0, "n/a", "OpenGL 4.1 Metal" },
        { "OpenGLES 2.0 x", 0, "n/a", "OpenGL OpenGLES 2.0 x" },
        { "", 0, "n/a", "OpenGL " },
    };
    for (const Case& c : cases)
    {
        m_Fake.version = c.version;
        m_Api.Load(2, FakeGL::Resolve);
        // Level 2 passes through unchanged and skips the ES 2.0 branch, so the version string is
        // the one thing that varies between cases.
        int level = 2;
        InitCapsGLES(m_Api, GetGraphicsCaps(), GetGraphicsCapsGLES(), level);
        EXPECT_EQ(GetGraphicsCapsGLES().esVersionFromString, c.esVersion) << c.version;
        EXPECT_EQ(GetGraphicsCaps().driverLibraryString, c.library) << c.version;
        EXPECT_EQ(GetGraphicsCaps().fixedVersionString, c.fixed) << c.version;
        // The raw string must survive untouched next to the prefixed copy in fixedVersionString.
        EXPECT_EQ(GetGraphicsCaps().driverVersionString, c.version);
    }
}

// Pins which string each vendor is searched in. An NVIDIA name in the renderer with another vendor
// must not set the flag, and a GeForce from "NVIDIA Corporation" must.
TEST_F(GLESCapabilitiesTest, VendorsAreDetectedFromTheRendererAndNVIDIAFromTheVendor)
{
    struct Case
    {
        const char* vendor; const char* renderer;
        bool powerVR, mali, adreno, tegra, intel, amd, vivante, nvidia, tiled;
    };
    // The final row uses lower-case "mali" to hold the search to exact case. The Tegra row expects
    // two vendor flags at once and no tiling.
    const Case cases[] =
    {
        { "Mesa/X.org", "llvmpipe (LLVM 15.0.6, 256 bits)", false, false, false, false, false, false, false, false, false },
        { "Imagination Technologies", "PowerVR Rogue GE8320", true, false, false, false, false, false, false, false, true },
        { "ARM", "Mali-G76", false, true, false, false, false, false, false, false, true },
        { "Qualcomm", "Adreno (TM) 640", false, false, true, false, false, false, false, false, true },
        { "NVIDIA Corporation", "NVIDIA Tegra X1", false, false, false, true, false, false, false, true, false },
        { "Intel", "Intel(R) HD Graphics 4000", false, false, false, false, true, false, false, false, false },
        { "ATI Technologies Inc.", "ATI Radeon HD 5770", false, false, false, false, false, true, false, false, false },
        { "X", "AMD Radeon RX 580", false, false, false, false, false, true, false, false, false },
        { "Vivante Corporation", "Vivante GC2000", false, false, false, false, false, false, true, false, true },
        { "Some Vendor", "NVIDIA GeForce GTX 1080", false, false, false, false, false, false, false, false, false },
        { "NVIDIA Corporation", "GeForce GTX 1080", false, false, false, false, false, false, false, true, false },
        { "x", "mali", false, false, false, false, false, false, false, false, false },
    };
    for (const Case& c : cases)
    {
        m_Fake.vendor = c.vendor;
        m_Fake.renderer = c.renderer;
        m_Api.Load(2, FakeGL::Resolve);
        int level = 2;
        InitCapsGLES(m_Api, GetGraphicsCaps(), GetGraphicsCapsGLES(), level);
        const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
        EXPECT_EQ(gles.isPowerVR, c.powerVR) << c.renderer;
        EXPECT_EQ(gles.isMali, c.mali) << c.renderer;
        EXPECT_EQ(gles.isAdreno, c.adreno) << c.renderer;
        EXPECT_EQ(gles.isTegra, c.tegra) << c.renderer;
        EXPECT_EQ(gles.isIntel, c.intel) << c.renderer;
        EXPECT_EQ(gles.isAMD, c.amd) << c.renderer;
        EXPECT_EQ(gles.isVivante, c.vivante) << c.renderer;
        EXPECT_EQ(gles.isNVIDIA, c.nvidia) << c.renderer;
        EXPECT_EQ(gles.hasTiledGPU, c.tiled) << c.renderer;
        // These expectations are derived from the vendor columns, so a change to how InitCapsGLES
        // uses a vendor flag fails here even if detection itself still works.
        EXPECT_EQ(GetGraphicsCaps().requiresFullClears, c.tiled) << c.renderer;
        EXPECT_EQ(gles.hasHiddenSurfaceRemovalGPU, c.powerVR) << c.renderer;
        EXPECT_EQ(gles.invalidateFramebufferOnBind, c.adreno) << c.renderer;
        EXPECT_EQ(gles.clearFramebufferOnBind, c.powerVR || c.mali) << c.renderer;
        EXPECT_EQ(gles.useOwnTargetForBufferUpdates, c.mali) << c.renderer;
        EXPECT_EQ(GetGraphicsCaps().rendererString, c.renderer);
        EXPECT_EQ(GetGraphicsCaps().vendorString, c.vendor);
    }
}

namespace
{
// One invented driver and what the capability pass makes of it.
struct GLDriverProfileCase
{
    const char*                 name;
    // The level handed to ApiGLES::Init; the level field further down is what should remain after
    // the driver's version is applied.
    int                         requested;
    const char*                 vendor;
    const char*                 renderer;
    const char*                 version;
    // Answers to the integer version queries. The ES 2.0 rows give 0, 0 because at level 1 the
    // pass does not ask.
    int                         major, minor;
    std::vector<std::string>    extensions;
    std::vector<const char*>    switches;
    // expected
    int     level;
    // The tables fill these by position and they share one type, so a swapped or inserted field
    // would compile and shift the expectations of each row.
    bool    multiSample, instancing, s3tc, dsa, avoidDSABlit, programBinary, uniformBufferForConstants, timerQuery;
    bool    has3D, depth24, shadowSamplers, vertexArrays, textureStorage;
    // Expected values as the records hold them: npot is 2 or 1, swizzleMode 0 to 2, and
    // copyBufferMode is 2 with copy buffers and 1 without.
    int     npot, swizzleMode, copyBufferMode;
    const char* tag;
};

// Used by two cases at level 1, one plain and one clamped, so the difference between their
// expectations is the effect of force-clamped alone.
const std::vector<std::string> kEveryES2Extension =
{
    "GL_OES_texture_npot", "GL_EXT_draw_instanced", "GL_EXT_texture_compression_s3tc", "GL_IMG_texture_compression_pvrtc",
    "GL_OES_texture_3D", "GL_OES_depth24", "GL_EXT_shadow_samplers", "GL_OES_vertex_array_object",
    "GL_EXT_texture_storage", "GL_APPLE_texture_max_level", "GL_EXT_texture_swizzle", "GL_ARB_copy_buffer",
    "GL_OES_get_program_binary", "GL_EXT_disjoint_timer_query", "GL_EXT_multisampled_render_to_texture",
};
}

// Runs complete driver descriptions through Init, which catches interactions between level, vendor
// and extensions that single-rule tests would miss.
TEST_F(GLESCapabilitiesTest, DriverProfilesGiveTheirCapabilities)
{
    // Worth tracing is "Intel below 3.2": 3.1 lowers 13 to level 6, which still counts as core and
    // grants instancing, yet 31 is under 32, so multisampling is refused. Level 6 also explains
    // swizzle mode 1 and the missing timer query. The clamped ES 2.0 row keeps 3D textures, 24-bit
    // depth, shadow samplers and vertex arrays, because those rules query their extensions without
    // the clamp.
    const GLDriverProfileCase cases[] =
    {
        { "llvmpipe", 13, "Mesa/X.org", "llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Core Profile) Mesa 22.3.6", 4, 5,
          { "GL_EXT_texture_compression_s3tc", "GL_ARB_timer_query" }, {},
          13, true, true, true, true, false, true, true, true, true, true, true, true, true, 2, 2, 2, "glcore " },
        { "Intel below 3.2", 13, "Intel", "Intel(R) HD Graphics 3000", "3.1 Build 9.17", 3, 1,
          {}, {},
          6, false, true, false, false, false, false, true, false, true, true, true, true, false, 2, 1, 2, "glcore " },
        { "AMD at 4.5", 13, "ATI Technologies Inc.", "AMD Radeon RX 580", "4.5.13399 Compatibility Profile", 4, 5,
          {}, {},
          13, true, true, false, true, true, true, true, true, true, true, true, true, true, 2, 2, 2, "glcore " },
        { "Adreno", 2, "Qualcomm", "Adreno (TM) 530", "OpenGL ES 3.2 V@269.0", 3, 2,
          { "GL_EXT_disjoint_timer_query" }, {},
          2, true, true, false, false, false, true, false, false, true, true, true, false, true, 2, 2, 2, "gles3 " },
        { "Mali", 3, "ARM", "Mali-G72", "OpenGL ES 3.2 v1.r12p0", 3, 2,
          {}, {},
          3, true, true, false, false, false, true, true, false, true, true, true, true, true, 2, 2, 2, "gles3 " },
        { "PowerVR", 1, "Imagination Technologies", "PowerVR SGX 544MP", "OpenGL ES 2.0 build 1.9", 0, 0,
          { "GL_OES_texture_npot", "GL_OES_vertex_array_object", "GL_IMG_multisampled_render_to_texture" }, {},
          1, true, false, false, false, false, false, false, false, false, false, false, true, false, 2, 0, 1, "gles " },
        { "Vivante", 2, "Vivante Corporation", "Vivante GC7000", "OpenGL ES 3.0 V6.2", 3, 0,
          { "GL_OES_get_program_binary" }, {},
          2, true, true, false, false, false, false, true, false, true, true, true, false, true, 2, 2, 2, "gles3 " },
        { "ES 2.0 with every extension", 1, "V", "R", "OpenGL ES 2.0 R", 0, 0,
          kEveryES2Extension, {},
          1, true, true, true, false, false, true, false, true, true, true, true, true, true, 2, 2, 2, "gles " },
        { "ES 2.0 force-clamped", 1, "V", "R", "OpenGL ES 2.0 R", 0, 0,
          kEveryES2Extension, { "-force-clamped" },
          1, false, false, false, false, false, false, false, false, true, true, true, true, false, 1, 0, 1, "gles " },
        { "empty extension list", 13, "V", "R", "4.5 R", 4, 5,
          {}, {},
          13, true, true, false, true, false, true, true, true, true, true, true, true, true, 2, 2, 2, "glcore " },
    };
    for (const GLDriverProfileCase& c : cases)
    {
        // A new fake for each case keeps strings and extensions from carrying over, but the
        // capability records read below are still shared.
        FakeGL fake;
        fake.vendor = c.vendor;
        fake.renderer = c.renderer;
        fake.version = c.version;
        fake.extensions = c.extensions;
        // Both limits on the second line lie above the engine's caps, so 48 units must come back
        // as 32 and 16 attributes as 11.
        fake.integers = { { GL_MAJOR_VERSION, c.major }, { GL_MINOR_VERSION, c.minor }, { GL_MAX_COLOR_ATTACHMENTS, 8 },
                          { GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 48 }, { GL_MAX_VERTEX_ATTRIBS, 16 } };
        // Set before Init, since the pass reads force-clamped while it runs; cases without
        // switches hand over an empty list.
        SetSwitches(c.switches);
        ApiGLES api;
        api.Init(c.requested, FakeGL::Resolve);
        const GraphicsCaps& caps = GetGraphicsCaps();
        const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
        EXPECT_EQ(gles.level, c.level) << c.name;
        EXPECT_EQ(caps.hasMultiSample, c.multiSample) << c.name;
        EXPECT_EQ(gles.hasInstancing, c.instancing) << c.name;
        EXPECT_EQ(caps.hasS3TCCompression, c.s3tc) << c.name;
        EXPECT_EQ(gles.hasDirectStateAccess, c.dsa) << c.name;
        EXPECT_EQ(gles.avoidDirectStateAccessBlit, c.avoidDSABlit) << c.name;
        EXPECT_EQ(gles.hasProgramBinary, c.programBinary) << c.name;
        EXPECT_EQ(gles.useUniformBufferForConstants, c.uniformBufferForConstants) << c.name;
        EXPECT_EQ(caps.hasTimerQuery, c.timerQuery) << c.name;
        EXPECT_EQ(caps.has3DTexture, c.has3D) << c.name;
        EXPECT_EQ(gles.hasDepth24, c.depth24) << c.name;
        EXPECT_EQ(caps.hasShadowSamplers, c.shadowSamplers) << c.name;
        EXPECT_EQ(gles.hasVertexArrayObject, c.vertexArrays) << c.name;
        EXPECT_EQ(gles.hasTextureStorage, c.textureStorage) << c.name;
        EXPECT_EQ(caps.npot, c.npot) << c.name;
        EXPECT_EQ(gles.textureSwizzleMode, c.swizzleMode) << c.name;
        EXPECT_EQ(gles.copyBufferMode, c.copyBufferMode) << c.name;
        EXPECT_STREQ(gles.shaderPlatformTag, c.tag) << c.name;
        // None of the level 1 cases lists a draw-buffers extension, so they fall back to one
        // target, while the others get the 8 attachments reported by the fake.
        EXPECT_EQ(caps.maxMRTs, c.level == 1 ? 1 : 8) << c.name;
        EXPECT_EQ(caps.maxTexUnits, 32) << c.name;
        EXPECT_EQ(gles.maxVertexAttribs, 11) << c.name;
    }
}

// Guards against driver text being used as a format string, and fixes the order and wording of the
// five console entries.
TEST_F(GLESCapabilitiesTest, TheDriverIsDescribedOnTheConsoleWithItsTextAsArguments)
{
    // The percent sequences would be expanded, or would write to memory in the case of %n, if the
    // renderer name were used as the format.
    m_Fake.renderer = "R %s %n";
    m_Fake.vendor = "V";
    m_Fake.version = "OpenGL ES 3.0 x";
    m_Fake.extensions = { "GL_A", "GL_B" };
    m_Api.Init(2, FakeGL::Resolve);
    // The extension line starts with a blank, as the joined list puts one before each name.
    const std::vector<std::string> expected = { "Renderer: R %s %n\n", "Vendor:   V\n", "Version:  OpenGL ES 3.0 x\n", "GLES:     3\n", " GL_A GL_B\n" };
    std::vector<std::string> printed;
    for (const LogCapture::Line& line : s_Console)
    {
        printed.push_back(line.text.c_str());
        // A percent sign in the recorded format shows that the text went in as an argument; a line
        // printed directly would carry none.
        EXPECT_NE(line.format.find('%'), TolvaStr::npos) << line.text.c_str();
    }
    EXPECT_EQ(printed, expected);
    // Emptied so that the second run's lines are counted from zero and index 4 is its extension
    // line.
    s_Console.clear();

    m_Fake.extensions.clear();
    m_Api.Init(2, FakeGL::Resolve);
    // A fatal assertion, because the next statement indexes the fifth line and must not run on a
    // shorter capture.
    ASSERT_EQ(s_Console.size(), 5u);
    EXPECT_EQ(s_Console[4].text, "glGetString(GL_EXTENSIONS) - failure\n");
}

// Checks SetGLTextureFormatSupport through Init, with formats that must be present and formats
// that must be absent for each driver.
TEST_F(GLESCapabilitiesTest, TextureFormatsFollowTheLevelAndTheExtensions)
{
    struct Case
    {
        const char* what; int level; const char* renderer; std::vector<std::string> extensions; std::vector<const char*> switches;
        // Lists name the formats of interest, not the complete set; a format in neither list is
        // not checked.
        std::vector<int> supported, unsupported;
    };
    // The pair of clamped rows shows the exception for ASTC: formats 48 and up vanish at level 1
    // but stay at level 4. In the last row the swizzle mode of ES 3.0 is 2, so the norm16
    // extension enables format 9, and the DXT1 extension enables 10 without 11 or 12.
    const Case cases[] =
    {
        { "core 4.5 with S3TC and ASTC", 13, "llvmpipe", { "GL_EXT_texture_compression_s3tc", "GL_KHR_texture_compression_astc_ldr" }, {},
          { 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 34, 41, 47, 48, 59 }, { 2, 5, 6, 30, 35 } },
        { "AMD has no ETC2", 13, "AMD Radeon", {}, {}, { 8 }, { 34, 41, 47, 48 } },
        { "ES 2.0 without extensions", 1, "R", {}, {}, { 7 }, { 8, 9, 10, 14, 15, 17, 18, 20, 30, 34, 41, 48 } },
        { "ES 2.0 mobile formats", 1, "PowerVR", { "GL_IMG_texture_compression_pvrtc", "GL_OES_compressed_ETC1_RGB8_texture", "GL_OES_texture_half_float", "GL_EXT_texture_rg" }, {},
          { 15, 16, 17, 30, 33, 34 }, { 18, 20, 35, 41 } },
        { "ES 2.0 clamped", 1, "PowerVR", { "GL_IMG_texture_compression_pvrtc", "GL_OES_compressed_ETC1_RGB8_texture", "GL_KHR_texture_compression_astc_ldr" }, { "-force-clamped" },
          { 7 }, { 30, 34, 48 } },
        { "ES 3.1 with the extension pack keeps ASTC when clamped", 4, "Mali-G72", { "GL_KHR_texture_compression_astc_ldr" }, { "-force-clamped" },
          { 41, 48, 59, 15, 20 }, { 8, 9 } },
        { "ES 3.0 with 16-bit norm textures", 2, "Adreno", { "GL_EXT_texture_norm16", "GL_ANGLE_texture_compression_dxt1" }, {},
          { 9, 10 }, { 11, 12 } },
    };
    for (const Case& c : cases)
    {
        FakeGL fake;
        fake.renderer = c.renderer;
        fake.extensions = c.extensions;
        // Version 4.5 lets the level 13 rows keep their level; the ES rows are unaffected by it.
        fake.integers = { { GL_MAJOR_VERSION, 4 }, { GL_MINOR_VERSION, 5 } };
        SetSwitches(c.switches);
        // Starts from a default record, because the pass leaves some format entries unwritten and
        // the record is shared between cases.
        GetGraphicsCaps() = GraphicsCaps();
        ApiGLES api;
        api.Init(c.level, FakeGL::Resolve);
        for (int format : c.supported)
            EXPECT_TRUE(GetGraphicsCaps().SupportsTextureFormat(format)) << c.what << ": " << format;
        for (int format : c.unsupported)
            EXPECT_FALSE(GetGraphicsCaps().SupportsTextureFormat(format)) << c.what << ": " << format;
    }
}
