// The legacy GL capability pass over invented driver profiles: the version and vendor rules, the
// capabilities the extension string gives, the log block and the driver workarounds with the
// switch that turns them off.

#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogCapture.h"

#include <cstdlib>
#include <string>

namespace
{
// GL names of the limits the pass reads.
const unsigned kMaxTextureSize = 0x0D33, kMaxVertexAttribs = 0x8869, kMaxTextureImageUnits = 0x8872, kMaxTextureUnits = 0x84E2;
const unsigned kMaxDrawBuffers = 0x8824, kMaxSamples = 0x8D57;

// A capable driver of 2010: everything the pass looks for but sparse textures.
GLDriverProfile CapableProfile()
{
    GLDriverProfile profile;
    profile.version = "3.3.0 Vendor 1.2";
    profile.renderer = "Invented GPU 9000";
    profile.vendor = "Invented Graphics";
    // Adjacent literals are joined by the compiler, so the space that ends each of the first three
    // pieces keeps the last name of one from running into the first name of the next. Later tests
    // cut single names out of this text.
    profile.extensions = "GL_ARB_multisample GL_EXT_framebuffer_multisample GL_EXT_framebuffer_object GL_ARB_depth_texture "
                         "GL_ARB_draw_buffers GL_EXT_blend_func_separate GL_EXT_blend_equation_separate GL_EXT_blend_subtract "
                         "GL_EXT_blend_minmax GL_EXT_texture_compression_s3tc GL_ARB_texture_rg GL_ARB_half_float_pixel "
                         "GL_ARB_color_buffer_float GL_EXT_packed_depth_stencil GL_EXT_framebuffer_blit GL_ARB_map_buffer_range";
    // Several values lie outside what the pass lets through, so the clamps show: 32 attributes
    // become 16, 40 image units become 32, 12 draw buffers become 8, and 0 texture units become 1.
    // The texture coordinate limit is left out to exercise the path for a value that was not
    // reported.
    profile.integers = { { kMaxTextureSize, 8192 }, { kMaxVertexAttribs, 32 }, { kMaxTextureImageUnits, 40 }, { kMaxTextureUnits, 0 },
                         { kMaxDrawBuffers, 12 }, { kMaxSamples, 8 } };
    profile.compressedFormats = { 0x83F0, 0x83F1, 0x83F2, 0x83F3 };
    profile.videoMemoryMB = 512.0f;
    profile.videoMemorySource = "registry";
    return profile;
}

// Runs the pass on a made-up profile, so no GL context is needed. The environment switch is
// cleared before and after each test because the environment belongs to the whole process, and a
// value left over would change which workarounds run.
class GraphicsCapsGLTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        // A value inherited from the shell that started the tests would otherwise turn the
        // workarounds off in tests that expect them.
        unsetenv(kSwitch);
    }
    void TearDown() override
    {
        unsetenv(kSwitch);
        LogCapture::TearDown();
    }
    void Run(const GLDriverProfile& profile)
    {
        // The shared record starts fresh on each run, while m_GL is carried over from the previous
        // one. A table that expects a legacy flag back at false, as the vendor cases do, therefore
        // depends on the pass writing that flag itself.
        m_Caps = GraphicsCaps();
        // Console checks count lines and compare them by index, so lines from an earlier run in
        // the same test must be gone.
        s_Console.clear();
        InitGLCaps(m_Caps, m_GL, profile);
    }
    // Has to be the very name the pass looks up; with any other, the cases that set it would still
    // see the workarounds applied.
    static constexpr const char* kSwitch = "TOLVA_DISABLE_GRAPHICS_DRIVER_WORKAROUNDS";
    GraphicsCaps m_Caps;
    GraphicsCapsGL m_GL;
};
}

TEST_F(GraphicsCapsGLTest, TheVersionTextGivesVersionShaderLevelAndTheVersionOnlyFeatures)
{
    struct Case { const char* version; int parsed; int shaderCaps; bool mipBias; bool has3D; };
    // One minor digit counts, so "12.34" gives 12 * 10 + 3 = 123, and the text after the number is
    // ignored. 1.5 still has shader level 20 but already has mip bias and 3D textures, while 1.1
    // has neither.
    const Case cases[] = { { "1.1.0", 11, 20, false, false }, { "1.5.0", 15, 20, true, true }, { "2.1", 21, 30, true, true },
                           { "2.1.2 NVIDIA 180.0", 21, 30, true, true }, { "4.5.0", 45, 30, true, true },
                           { "4.5 (Compatibility Profile) Mesa 22.3.6", 45, 30, true, true }, { "12.34", 123, 30, true, true } };
    for (const Case& c : cases)
    {
        // The extension text stays empty, so a feature reported here can only come from the
        // version.
        GLDriverProfile profile;
        profile.version = c.version;
        Run(profile);
        EXPECT_EQ(m_GL.glVersion, c.parsed) << c.version;
        EXPECT_EQ(m_Caps.shaderCaps, c.shaderCaps) << c.version;
        EXPECT_EQ(m_Caps.hasMipLevelBias, c.mipBias) << c.version;
        EXPECT_EQ(m_Caps.has3DTexture, c.has3D) << c.version;
    }
}

TEST_F(GraphicsCapsGLTest, VendorTextsSetTheVendorFlagsAndTheUniformCacheFollowsATI)
{
    struct Case { const char* vendor; const char* renderer; bool nvidia, ati, intel; };
    // The vendor match covers different spellings and cases. An Intel GPU is also recognised by
    // its renderer when the vendor text says something else, and "X.Org R300 Project" counts as
    // ATI while "Mesa/X.org" with llvmpipe sets no flag.
    const Case cases[] = { { "NVIDIA Corporation", "GeForce", true, false, false }, { "Nvidia", "x", true, false, false },
                           { "ATI Technologies Inc.", "Radeon", false, true, false },
                           { "Advanced Micro Devices, Inc.", "Radeon", false, true, false },
                           { "X.Org R300 Project", "R300", false, true, false }, { "Intel Open Source", "x", false, false, true },
                           { "Tungsten", "Mesa DRI Intel(R) 945G", false, false, true }, { "Mesa/X.org", "llvmpipe", false, false, false } };
    for (const Case& c : cases)
    {
        GLDriverProfile profile;
        profile.version = "2.1";
        profile.vendor = c.vendor;
        profile.renderer = c.renderer;
        Run(profile);
        EXPECT_EQ(m_GL.isNVIDIA, c.nvidia) << c.vendor;
        EXPECT_EQ(m_GL.isATI, c.ati) << c.vendor;
        EXPECT_EQ(m_GL.isIntel, c.intel) << c.vendor;
        // The cache is disabled for every vendor but ATI, including the row that matches no vendor
        // at all.
        EXPECT_EQ(m_GL.disableUniformCache, !c.ati) << c.vendor;
    }
}

TEST_F(GraphicsCapsGLTest, ACapableDriversExtensionsAndLimitsBecomeCapabilities)
{
    Run(CapableProfile());
    EXPECT_EQ(m_Caps.maxTextureSize, 8192);
    EXPECT_EQ(m_Caps.maxRenderTextureSize, 8192);
    EXPECT_EQ(m_GL.maxVertexAttribs, 16);       // at most 16
    EXPECT_EQ(m_Caps.maxTexImageUnits, 32);     // at most 32
    EXPECT_EQ(m_Caps.maxTexCoords, 1);          // not reported
    EXPECT_EQ(m_Caps.maxTexUnits, 1);           // at least 1
    EXPECT_EQ(m_Caps.maxMRTs, 8);               // at most 8
    EXPECT_TRUE(m_Caps.hasMultiSample);
    EXPECT_EQ(m_GL.maxAASamples, 8);
    EXPECT_TRUE(m_Caps.hasSeparateAlphaBlend);
    EXPECT_TRUE(m_Caps.hasBlendSub);
    EXPECT_TRUE(m_Caps.hasBlendMinMax);
    EXPECT_TRUE(m_Caps.hasS3TCCompression);
    EXPECT_TRUE(m_Caps.hasRenderToTexture);
    EXPECT_TRUE(m_Caps.hasStencilInDepthTexture);
    EXPECT_TRUE(m_GL.hasFramebufferBlit);
    EXPECT_TRUE(m_GL.hasMapBufferRange);
    EXPECT_FALSE(m_GL.hasInvalidateSubdata);
    EXPECT_FALSE(m_Caps.hasTimerQuery);
    EXPECT_EQ(m_Caps.sparseTextures, 0);
    EXPECT_EQ(m_GL.vertexChannelMask, 0x82u);
    EXPECT_TRUE(m_Caps.hasNativeQuad);
    // Every render-texture format the rule allows with these extensions.
    const bool expected[] = { true, true, true, true, true, true, true, true, true, false, false,
                              true, true, true, true, true, true };
    // The index is the format number. Format 10 is the only one checked as unsupported; the false
    // at 9 is never compared and just keeps the entries after it aligned with their numbers.
    for (int format = 0; format <= 16; ++format)
    {
        if (format != 9)   // left as it was
        {
            EXPECT_EQ(m_Caps.supportsRenderTextureFormat[format], expected[format]) << format;
        }
    }
    for (int format = 0; format <= 21; ++format)
        EXPECT_TRUE(m_Caps.supportsTextureFormat[format]) << format;
}

TEST_F(GraphicsCapsGLTest, ExtensionsThatAreMissingTakeTheirCapabilitiesAway)
{
    // A pointer to member lets one loop check a different flag per row. An extension that carries
    // two capabilities, such as GL_EXT_blend_equation_separate, takes two rows.
    struct Case { const char* removed; bool GraphicsCaps::*field; };
    const Case cases[] = { { "GL_EXT_framebuffer_object", &GraphicsCaps::hasRenderToTexture },
                           { "GL_EXT_framebuffer_multisample", &GraphicsCaps::hasMultiSample },
                           { "GL_EXT_texture_compression_s3tc", &GraphicsCaps::hasS3TCCompression },
                           { "GL_EXT_blend_equation_separate", &GraphicsCaps::hasBlendSub },
                           { "GL_EXT_blend_equation_separate", &GraphicsCaps::hasBlendMinMax },
                           { "GL_EXT_packed_depth_stencil", &GraphicsCaps::hasStencilInDepthTexture } };
    for (const Case& c : cases)
    {
        GLDriverProfile profile = CapableProfile();
        const size_t at = profile.extensions.find(c.removed);
        // Stops the test if the name is not in the profile: erase at npos would throw, and a row
        // that removed nothing would prove nothing.
        ASSERT_NE(at, std::string::npos);
        // Only the name goes and both spaces around it stay, which does not matter to a substring
        // search.
        profile.extensions.erase(at, std::string(c.removed).size());
        Run(profile);
        EXPECT_FALSE(m_Caps.*c.field) << c.removed;
    }
    // Without framebuffer objects only the formats that need none stay.
    GLDriverProfile profile = CapableProfile();
    // 25 is the length of "GL_EXT_framebuffer_object", so exactly that name is removed; the two
    // have to change together.
    profile.extensions.erase(profile.extensions.find("GL_EXT_framebuffer_object"), 25);
    Run(profile);
    for (int format : { 0, 2, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16 })
        EXPECT_FALSE(m_Caps.supportsRenderTextureFormat[format]) << format;
    EXPECT_TRUE(m_Caps.supportsRenderTextureFormat[8]);
    // S3TC needs all three formats among the compressed ones, the extension alone is not enough.
    profile = CapableProfile();
    // The extension text still names S3TC here, so the capability can only be lost through the
    // shortened format list.
    profile.compressedFormats = { 0x83F0, 0x83F3 };
    Run(profile);
    EXPECT_FALSE(m_Caps.hasS3TCCompression);
}

TEST_F(GraphicsCapsGLTest, SparseTexturesNeedAllThreeExtensionsFromTheString)
{
    struct Case { const char* extensions; int sparse; };
    const Case cases[] = { { "GL_ARB_texture_storage GL_ARB_sparse_texture GL_ARB_internalformat_query", 1 },
                           { "GL_ARB_texture_storage GL_ARB_internalformat_query", 0 },
                           { "GL_ARB_sparse_texture GL_ARB_internalformat_query", 0 } };
    for (const Case& c : cases)
    {
        GLDriverProfile profile;
        // The version is the same high one in each row, so the rows expecting 0 show that the
        // version alone does not grant sparse textures.
        profile.version = "4.5";
        profile.extensions = c.extensions;
        Run(profile);
        EXPECT_EQ(m_Caps.sparseTextures, c.sparse) << c.extensions;
    }
}

TEST_F(GraphicsCapsGLTest, TheLogBlockNamesTheDriverAdapterAndMemory)
{
    GLDriverProfile profile = CapableProfile();
    // The four hex digits after VEN_ and DEV_ become the numeric identifiers, here 0x10DE and
    // 0x0DE1. The doubled backslash is a single one in the text.
    profile.primaryDeviceID = "PCI\\VEN_10DE&DEV_0DE1&SUBSYS_00000000";
    profile.hasDriver = true;
    profile.driverLibrary = "nvoglv32";
    // Each 32-bit half packs two parts of the file version, the first in its upper 16 bits. 8 and
    // 17 here with 12 and 9573 below print as 8.17.12.9573.
    profile.driverVersion[0] = (8u << 16) | 17u;
    profile.driverVersion[1] = (12u << 16) | 9573u;
    Run(profile);
    EXPECT_EQ(m_Caps.vendorID, 0x10DE);
    EXPECT_EQ(m_Caps.rendererID, 0x0DE1);
    EXPECT_STREQ(m_Caps.fixedVersionString.c_str(), "OpenGL 3.3 [3.3.0 Vendor 1.2]");
    EXPECT_STREQ(m_Caps.driverLibraryString.c_str(), "nvoglv32 8.17.12.9573");
    const char* const lines[] = { "OpenGL:\n", "    Version:  OpenGL 3.3 [3.3.0 Vendor 1.2]\n", "    Renderer: Invented GPU 9000\n",
                                  "    Vendor:   Invented Graphics\n", "    Driver:   nvoglv32 8.17.12.9573\n",
                                  "    VRAM:     512 MB (via registry)\n" };
    // Guards the indexing below. The pass may log more after the block, but the block has to come
    // first and in this order.
    ASSERT_GE(s_Console.size(), std::size(lines));
    for (size_t i = 0; i < std::size(lines); ++i)
        EXPECT_EQ(s_Console[i].text, lines[i]) << i;
    // Without a primary adapter or driver data the identifiers are 0 and the library "n/a".
    Run(CapableProfile());
    EXPECT_EQ(m_Caps.vendorID, 0);
    EXPECT_EQ(m_Caps.rendererID, 0);
    EXPECT_STREQ(m_Caps.driverLibraryString.c_str(), "n/a");
    // Without driver data the line is left out of the log altogether, although the record still
    // holds "n/a".
    EXPECT_EQ(ConsoleLinesContaining("Driver:"), 0u);
}

TEST_F(GraphicsCapsGLTest, DriverWorkaroundsApplyUnlessTheSwitchSaysYes)
{
    // An Intel 965 driver at 2.1 with 16 MB: render textures and shadows go, the memory becomes 32.
    struct Case { const char* value; bool disabled; };
    // The whole value must be "yes" in any case, so neither "1" nor "yes please" turns the
    // workarounds off. A null value stands for an unset variable.
    const Case cases[] = { { nullptr, false }, { "YES", true }, { "yes", true }, { "Yes", true }, { "no", false }, { "1", false },
                           { "yes please", false } };
    for (const Case& c : cases)
    {
        if (c.value != nullptr)
            setenv(kSwitch, c.value, 1);
        else
            unsetenv(kSwitch);
        GLDriverProfile profile = CapableProfile();
        // Lowers the 3.3 of the capable profile, since the Intel workarounds no longer apply at
        // 3.1.
        profile.version = "2.1";
        profile.vendor = "Intel";
        profile.renderer = "Intel 965/963 Graphics Media Accelerator";
        profile.videoMemoryMB = 16.0f;
        Run(profile);
        // Building a string from a null pointer is undefined, so the unset case gets a label of
        // its own.
        const std::string label = c.value != nullptr ? c.value : "(unset)";
        EXPECT_EQ(GLDriverWorkaroundsDisabled(), c.disabled) << label;
        // The profile names every extension render textures need, so a false here comes from the
        // workaround and not from the driver.
        EXPECT_EQ(m_Caps.hasRenderToTexture, c.disabled) << label;
        EXPECT_EQ(m_Caps.supportsRenderTextureFormat[1], c.disabled) << label;
        // With the workarounds off, the reported 12 draw buffers are only clamped to 8; with them
        // on, losing render textures leaves a single target.
        EXPECT_EQ(m_Caps.maxMRTs, c.disabled ? 8 : 1) << label;
        EXPECT_EQ(m_Caps.hasAutoMipMapGeneration, c.disabled) << label;
        EXPECT_FLOAT_EQ(m_Caps.videoMemoryMB, c.disabled ? 16.0f : 32.0f) << label;
        EXPECT_EQ(m_GL.needsColorBufferForDepthOnlyFBO, !c.disabled) << label;
        EXPECT_EQ(m_GL.disableGPUProfiling, !c.disabled) << label;
        EXPECT_EQ(ConsoleLinesContaining("GL: Disabling render to texture on Intel card (buggy)\n"), c.disabled ? 0u : 1u) << label;
        EXPECT_EQ(ConsoleLinesContaining("GL: disabling shadows on Intel 9xx (buggy)\n"), c.disabled ? 0u : 1u) << label;
        EXPECT_EQ(ConsoleLinesContaining("GL: VRAM amount suspiciously low"), c.disabled ? 0u : 1u) << label;
        EXPECT_EQ(ConsoleLinesContaining("GL: Detected "), c.disabled ? 0u : 1u) << label;
        // Each of the two workaround steps reports the switch.
        EXPECT_EQ(ConsoleLinesContaining("GL: disabling graphics workarounds\n"), c.disabled ? 2u : 0u) << label;
    }
}

TEST_F(GraphicsCapsGLTest, IntelWorkaroundsStopAtVersion31AndOtherRenderers)
{
    struct Case { const char* version; const char* renderer; bool keepsRenderToTexture; bool keepsShadows; };
    // The render texture workaround is narrower than the shadow one: at 2.1 the 945G loses only
    // shadows, read through format 1, while Broadwater loses both. At 3.1 even a 965 keeps both.
    const Case cases[] = { { "3.1", "Intel 965/963", true, true }, { "2.1", "Intel Broadwater G", false, false },
                           { "2.1", "Intel 945G", true, false } };
    for (const Case& c : cases)
    {
        GLDriverProfile profile = CapableProfile();
        profile.version = c.version;
        profile.vendor = "Intel";
        profile.renderer = c.renderer;
        Run(profile);
        EXPECT_EQ(m_Caps.hasRenderToTexture, c.keepsRenderToTexture) << c.renderer << " " << c.version;
        EXPECT_EQ(m_Caps.supportsRenderTextureFormat[1], c.keepsShadows) << c.renderer << " " << c.version;
    }
}

TEST_F(GraphicsCapsGLTest, AnOldSiSDriverIsTreatedAsVersion11)
{
    struct Case { const char* vendor; const char* renderer; const char* version; const char* fixed; bool disabled; };
    // The vendor text has to be more than a partial match, since "Mesa SiS" keeps its 2.0. A
    // reported 1.5 is left alone, and the brackets show the driver's own text even when the
    // version in front is replaced.
    const Case cases[] = { { "SiS", "SiS 630/730", "2.0", "OpenGL 1.1 [2.0]", false },
                           { "SiS", "Compatible VGA", "3.0", "OpenGL 1.1 [3.0]", false },
                           { "SiS", "SiS 630/730", "1.5", "OpenGL 1.5 [1.5]", false },
                           { "Mesa SiS", "SiS 630/730", "2.0", "OpenGL 2.0 [2.0]", false },
                           { "SiS", "SiS 630/730", "2.0", "OpenGL 2.0 [2.0]", true } };
    for (const Case& c : cases)
    {
        // Nothing in the loop clears the switch again, so a row that sets it must come last;
        // TearDown removes it afterwards.
        if (c.disabled)
            setenv(kSwitch, "yes", 1);
        GLDriverProfile profile;
        profile.vendor = c.vendor;
        profile.renderer = c.renderer;
        profile.version = c.version;
        Run(profile);
        EXPECT_STREQ(m_Caps.fixedVersionString.c_str(), c.fixed) << c.vendor << " " << c.version;
        // The expected count follows from the fixed text: "OpenGL 1.1 [2.0]" contains "1.1 [" and
        // wants one message, "OpenGL 1.5 [1.5]" does not and wants none.
        EXPECT_EQ(ConsoleLinesContaining("GL: Wrong GL version reported, treating as GL 1.1\n"),
                  std::string(c.fixed).find("1.1 [") != std::string::npos ? 1u : 0u);
    }
}

TEST_F(GraphicsCapsGLTest, ExtensionQueriesAreSubstringSearches)
{
    EXPECT_TRUE(QueryGLExtension("GL_ARB_a GL_EXT_texture3D", "GL_EXT_texture3D"));
    // A query can thus succeed on a longer name when the shorter extension itself is not listed,
    // which matters when choosing names to query.
    EXPECT_TRUE(QueryGLExtension("GL_EXT_texture_sRGB_decode", "GL_EXT_texture_sRGB"));   // a prefix matches
    EXPECT_FALSE(QueryGLExtension("GL_ARB_a", "GL_ARB_b"));
    // Null extension text counts as having no extensions, so a caller may pass on a missing GL
    // string unchecked.
    EXPECT_FALSE(QueryGLExtension(nullptr, "GL_ARB_a"));
}
