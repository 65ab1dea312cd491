/*
 * Checks the format table through contexts initialised on a fake GL, whose extensions and version
 * numbers stand in for a driver. One test compares whole rows across levels and extension sets,
 * and another checks the mapping from engine formats to row numbers and the flag queries. The last
 * two cover the swizzle rows and a second context at another level. The fake has to be set up
 * before the context is initialised, because the rows are fixed at that point.
 */
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>

#ifndef GL_ALPHA
#define GL_ALPHA 0x1906
#endif

using GLFormatRowsTest = FakeGLTest;

namespace
{
// One context and the row expected from it. The row's swizzle index has no field here, so this
// table doesn't check it.
struct GLFormatRowCase
{
    const char*                 what;
    int                         level;
    std::vector<std::string>    extensions;
    int                         row;
    GLenum                      internalFormat, externalFormat, type;
    uint32_t                    flags;
};
}

// Many cases come in groups that ask for the same row under different capabilities, so that each
// branch in GLFormatTable::Init shows up as a different result. Row 30, for instance, is requested
// with packed depth and stencil, with 24-bit depth alone and with neither.
TEST_F(GLFormatRowsTest, RowsFollowTheContextsCapabilities)
{
    const GLenum none = kGLNoEquivalent;
    // Levels are plain numbers: 1 takes the ES 2.0 path in Init and 13 is the core 4.5 level.
    // Compressed rows expect none for the external format and type. Row 73 is one past the last
    // row, 72, so it has to read like row 0.
    const GLFormatRowCase cases[] =
    {
        { "sRGB RGBA with storage", 13, {}, 4, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, kGLFormatImmutable },
        { "RGBA for sRGB without sRGB textures", 1, { "GL_EXT_texture_storage", "GL_APPLE_texture_max_level" }, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, kGLFormatImmutable },
        { "unsized sRGB on ES 2.0", 1, { "GL_EXT_sRGB" }, 4, GL_SRGB_ALPHA_EXT, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, 0 },
        { "unsized RGB on ES 2.0 without sRGB", 1, {}, 2, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 0 },
        { "packed depth and stencil", 13, {}, 30, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, kGLFormatImmutable | kGLFormatDepth | kGLFormatStencil },
        { "24-bit depth without packing", 1, { "GL_OES_depth24" }, 30, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, kGLFormatDepth | kGLFormatStencil },
        { "16-bit depth for lack of both", 1, {}, 30, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGLFormatDepth | kGLFormatStencil },
        { "nonlinear 16-bit depth", 1, { "GL_NV_depth_nonlinear" }, 29, GL_DEPTH_COMPONENT16_NONLINEAR_NV, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kGLFormatDepth },
        { "alpha through swizzling", 13, {}, 13, GL_R8, GL_RED, GL_UNSIGNED_BYTE, kGLFormatImmutable },
        { "alpha without swizzling", 1, {}, 13, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0 },
        { "BGRA uploaded natively on core 3.2", 6, {}, 7, GL_RGBA8, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0 },
        { "BGRA uploaded natively on ES 2.0", 1, { "GL_EXT_texture_format_BGRA8888" }, 7, GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0 },
        { "BGRA with storage on ES 2.0", 1, { "GL_EXT_texture_format_BGRA8888", "GL_EXT_texture_storage", "GL_APPLE_texture_max_level" }, 7, GL_BGRA8_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, kGLFormatImmutable },
        { "BGRA swizzled on core 4.5", 13, {}, 7, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, kGLFormatImmutable },
        { "half floats on ES 2.0", 1, {}, 21, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT_OES, kGLFormatHalf },
        { "half floats on core", 13, {}, 19, GL_R16F, GL_RED, GL_HALF_FLOAT, kGLFormatImmutable | kGLFormatHalf },
        { "ETC1 on ES 2.0", 1, {}, 49, GL_ETC1_RGB8_OES, none, none, kGLFormatCompressed | kGLFormatDropsSmallBlocks },
        { "ETC2 elsewhere", 2, {}, 50, GL_COMPRESSED_SRGB8_ETC2, none, none, kGLFormatImmutable | kGLFormatCompressed | kGLFormatDropsSmallBlocks },
        { "sRGB DXT1 with S3TC on core", 13, { "GL_EXT_texture_compression_s3tc" }, 34, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, none, none, kGLFormatImmutable | kGLFormatCompressed },
        { "linear DXT1 for sRGB without S3TC", 13, {}, 34, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, none, none, kGLFormatImmutable | kGLFormatCompressed },
        { "sRGB PVRTC on ES", 2, { "GL_EXT_pvrtc_sRGB" }, 46, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, none, none, kGLFormatImmutable | kGLFormatCompressed },
        { "ASTC 12x12 sRGB", 13, {}, 72, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, none, none, kGLFormatImmutable | kGLFormatCompressed },
        { "integer RGBA", 13, {}, 28, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, kGLFormatImmutable | kGLFormatInteger },
        { "10-10-10-2", 13, {}, 11, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, kGLFormatImmutable },
        { "no row", 13, {}, 0, none, none, none, 0 },
        { "out of range reads as no row", 13, {}, 73, none, none, none, 0 },
    };
    for (const GLFormatRowCase& c : cases)
    {
        // A new fake and a new context for each case keep one case's extensions from reaching the
        // next.
        FakeGL fake;
        fake.extensions = c.extensions;
        // The reported version is the same in all cases, ES ones included, so differences in the
        // rows come from the level and the extensions.
        fake.integers = { { GL_MAJOR_VERSION, 4 }, { GL_MINOR_VERSION, 5 } };
        ApiGLES api;
        api.Init(c.level, FakeGL::Resolve);
        const GLFormatRow& row = api.formats.GetRow(c.row);
        // These checks don't stop the loop, so one run reports every failing case, and the text of
        // the case tells them apart.
        EXPECT_EQ(row.internalFormat, c.internalFormat) << c.what;
        EXPECT_EQ(row.externalFormat, c.externalFormat) << c.what;
        EXPECT_EQ(row.type, c.type) << c.what;
        EXPECT_EQ(row.flags, c.flags) << c.what;
    }
}

TEST_F(GLFormatRowsTest, EngineFormatsMapToRows)
{
    m_Fake.integers = { { GL_MAJOR_VERSION, 4 }, { GL_MINOR_VERSION, 5 } };
    Start(13);
    const GLFormatTable& formats = m_Api.formats;
    struct Case { int format; bool sRGB; int texture; int renderTexture; };
    // Each number is tried as a texture format and as a render-texture format, which are separate
    // numberings: 4 is row 3 in the first and row 15 in the second. With sRGB, 20 stays at row 25
    // as a texture, which has no partner, but moves from 7 to 8 as a render texture. 21 keeps its
    // -1 with sRGB as well, and 22 is both a gap in the texture list and one past the end of the
    // render-texture list.
    const Case cases[] =
    {
        { 0, false, 0, 3 }, { 1, false, 13, 0 }, { 4, false, 3, 15 }, { 4, true, 4, 15 }, { 10, true, 34, 0 },
        { 20, false, 25, 7 }, { 20, true, 25, 8 }, { 21, false, 0, -1 }, { 21, true, 0, -1 }, { 3, true, 2, 0 },
        { 48, true, 62, 0 }, { 59, false, 71, 0 }, { 61, false, 0, 0 }, { 22, false, 0, 0 },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(formats.GetTextureFormatRow(c.format, c.sRGB), c.texture) << c.format << " " << c.sRGB;
        EXPECT_EQ(formats.GetRenderTextureFormatRow(c.format, c.sRGB), c.renderTexture) << c.format << " " << c.sRGB;
    }
    EXPECT_EQ(formats.GetDepthFormatRow(0), 0);
    EXPECT_EQ(formats.GetDepthFormatRow(1), 29);
    EXPECT_EQ(formats.GetDepthFormatRow(2), 30);
    // The query needs both flags, and row 29 has depth without stencil.
    EXPECT_TRUE(formats.IsDepthStencilRow(30));
    EXPECT_FALSE(formats.IsDepthStencilRow(29));
    // Either flag is enough: row 19 is a half format and row 25 a full float one, while row 26
    // holds integers and has neither.
    EXPECT_TRUE(formats.IsFloatRow(19));
    EXPECT_TRUE(formats.IsFloatRow(25));
    EXPECT_FALSE(formats.IsFloatRow(26));
    EXPECT_TRUE(formats.IsIntegerRow(26));
    // Index 1 is the entry that varies by level; level 13 gives the core enum, not the OES one.
    EXPECT_EQ(formats.GetVertexType(1), static_cast<GLenum>(GL_HALF_FLOAT));
    EXPECT_EQ(formats.GetVertexType(4), static_cast<GLenum>(GL_UNSIGNED_INT));
    // 5 is the first index past the table.
    EXPECT_EQ(formats.GetVertexType(5), static_cast<GLenum>(kGLNoEquivalent));
}

TEST_F(GLFormatRowsTest, SwizzleRowsNameTheirSources)
{
    const GLenum* argb = GetGLSwizzleRow(8);
    // GetGLSwizzleRow returns a bare pointer to four values, so they are copied into a vector to
    // compare contents instead of addresses.
    EXPECT_EQ(std::vector<GLenum>(argb, argb + 4), (std::vector<GLenum>{ GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE }));
    const GLenum* alpha = GetGLSwizzleRow(7);
    EXPECT_EQ(std::vector<GLenum>(alpha, alpha + 4), (std::vector<GLenum>{ GL_ZERO, GL_ZERO, GL_ZERO, GL_RED }));
    const GLenum* bgr = GetGLSwizzleRow(5);
    EXPECT_EQ(std::vector<GLenum>(bgr, bgr + 4), (std::vector<GLenum>{ GL_BLUE, GL_GREEN, GL_RED, GL_ONE }));
}

// The table belongs to its context: row 13 and the half-float vertex type must differ between two
// contexts that exist together.
TEST_F(GLFormatRowsTest, ASecondContextGetsRowsOfItsOwnCapabilities)
{
    m_Fake.integers = { { GL_MAJOR_VERSION, 4 }, { GL_MINOR_VERSION, 5 } };
    Start(13);
    EXPECT_EQ(m_Api.formats.GetRow(13).internalFormat, static_cast<GLenum>(GL_R8));
    ApiGLES second;
    // Only the level changes here. At level 1 without extensions there is no swizzling, so row 13
    // holds GL_ALPHA where the first context had GL_R8.
    second.Init(1, FakeGL::Resolve);
    EXPECT_EQ(second.formats.GetRow(13).internalFormat, static_cast<GLenum>(GL_ALPHA));
    EXPECT_EQ(second.formats.GetVertexType(1), static_cast<GLenum>(GL_HALF_FLOAT_OES));
}
