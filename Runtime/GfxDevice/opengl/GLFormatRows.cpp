/*
 * Maps engine format numbers to GL formats in two steps. The lookups first turn a texture,
 * render-texture or depth format into a row number, using fixed tables that are the same for every
 * context. GetRow then returns that row's GL enums, flags and swizzle index as GLFormatTable::Init
 * chose them from the context's capabilities and level. Init therefore has to run before GetRow or
 * GetVertexType gives useful values, while the row numbers themselves don't depend on it. A row's
 * swizzle index is meant for GetGLSwizzleRow.
 */
#include "Runtime/GfxDevice/opengl/GLFormatRows.h"

#include "PlatformDependent/Win/GLContextLevels.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/TranslateGLES.h"

#include <iterator>

#ifndef GL_ALPHA
// Fallback for GL headers without this name, which the swizzle rows and row 13 of the format table
// both use.
#define GL_ALPHA 0x1906
#endif

namespace
{
const GLenum kNoGLFormat = kGLNoEquivalent;

// Indexed by GLFormatRow::swizzle. Row 7 makes a one-channel texture read as alpha with zero
// colour, and rows 5 and 6 exchange red and blue.
const GLenum kGLSwizzleRows[kGLSwizzleRowCount][4] =
{
    { GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE }, { GL_RED, GL_ZERO, GL_ZERO, GL_ONE }, { GL_RED, GL_GREEN, GL_ZERO, GL_ONE },
    { GL_RED, GL_GREEN, GL_BLUE, GL_ONE }, { GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA }, { GL_BLUE, GL_GREEN, GL_RED, GL_ONE },
    { GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA }, { GL_ZERO, GL_ZERO, GL_ZERO, GL_RED }, { GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE },
};

// Engine texture format -> row; numbers not listed have no row.
int LookUpGLTextureFormatRow(int format)
{
    // Searched by value, so the order is free and gaps are allowed. Several formats may share a
    // row: 48 and 54 both give 61. Where a row has an sRGB partner, list the linear one here,
    // because GetSRGBFormatRow only goes from linear to sRGB.
    static const int kRows[][2] =
    {
        { 1, 13 }, { 2, 18 }, { 3, 1 }, { 4, 3 }, { 5, 9 }, { 6, 25 }, { 7, 15 }, { 8, 5 }, { 9, 14 }, { 10, 33 },
        { 11, 35 }, { 12, 37 }, { 13, 17 }, { 14, 7 }, { 15, 19 }, { 16, 20 }, { 17, 21 }, { 18, 22 }, { 19, 23 },
        { 20, 25 }, { 23, 24 }, { 30, 39 }, { 31, 43 }, { 32, 41 }, { 33, 45 }, { 34, 49 }, { 35, 47 }, { 36, 48 },
        { 41, 57 }, { 42, 58 }, { 43, 59 }, { 44, 60 }, { 45, 51 }, { 46, 53 }, { 47, 55 }, { 48, 61 }, { 49, 63 },
        { 50, 65 }, { 51, 67 }, { 52, 69 }, { 53, 71 }, { 54, 61 }, { 55, 63 }, { 56, 65 }, { 57, 67 }, { 58, 69 },
        { 59, 71 },
    };
    for (const auto& entry : kRows)
    {
        if (entry[0] == format)
            return entry[1];
    }
    return 0;
}

// Render-texture format (0 to 21) -> row.
const int kGLRenderTextureFormatRows[] = { 3, 0, 21, 0, 15, 17, 16, 0, 11, 0, 0, 25, 23, 20, 22, 19, 12, 28, 27, 26, 7, -1 };
}

const GLenum* GetGLSwizzleRow(int row)
{
    // A number out of range falls back to row 0, which reads as opaque black.
    return kGLSwizzleRows[row >= 0 && row < kGLSwizzleRowCount ? row : 0];
}

// No partner is itself a key, so applying this twice changes nothing more: 3 gives 4, and 4 stays
// 4. Rows such as 25, and the empty row 0, come back as they are.
int GetSRGBFormatRow(int row)
{
    static const int kPartners[][2] =
    {
        { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 }, { 9, 10 }, { 33, 34 }, { 35, 36 }, { 37, 38 }, { 39, 40 }, { 41, 42 },
        { 43, 44 }, { 45, 46 }, { 49, 50 }, { 51, 52 }, { 53, 54 }, { 55, 56 }, { 61, 62 }, { 63, 64 }, { 65, 66 },
        { 67, 68 }, { 69, 70 }, { 71, 72 },
    };
    for (const auto& partner : kPartners)
    {
        if (partner[0] == row)
            return partner[1];
    }
    return row;
}

// Rewrites all rows and vertex types, so gles must already hold the capabilities of the context at
// this level.
void GLFormatTable::Init(const GraphicsCapsGLES& gles, int level)
{
    const bool es20 = level == kGLContextLevelES20;
    // ES 2.0 takes unsized internal formats in glTexImage2D, but glTexStorage2D accepts only sized
    // ones. So ES 2.0 uses sized enums just when texture storage is there.
    const bool sized = !es20 || gles.hasTextureStorage;
    const bool core = IsGLCoreLevel(level, kGLContextLevelCore32);
    const uint32_t T = gles.hasTextureStorage ? kGLFormatImmutable : 0;
    const uint32_t stencil = kGLFormatStencil;      // the GL back end always has stencil
    // The OES extension's half-float enum has a different value from the core one, so the two
    // can't be interchanged.
    const GLenum half = es20 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const GLenum ub = GL_UNSIGNED_BYTE;
    const auto pick = [](bool condition, GLenum yes, GLenum no) { return condition ? yes : no; };
    const GLenum none = kNoGLFormat;

    // Without sRGB textures the sRGB rows hold the linear formats, so callers still get a usable
    // row but no sRGB decoding.
    GLFormatRow srgbRGB = { pick(sized, GL_RGB8, GL_RGB), GL_RGB, ub, T, 3 };
    GLFormatRow srgbRGBA = { pick(sized, GL_RGBA8, GL_RGBA), GL_RGBA, ub, T, 4 };
    if (gles.hasSRGBTextures)
    {
        // With unsized formats, ES 2.0 wants the external format to equal the internal one, hence
        // the sRGB enum in both places.
        srgbRGB = { pick(sized, GL_SRGB8, GL_SRGB_EXT), pick(sized, GL_RGB, GL_SRGB_EXT), ub, T, 3 };
        srgbRGBA = { pick(sized, GL_SRGB8_ALPHA8, GL_SRGB_ALPHA_EXT), pick(sized, GL_RGBA, GL_SRGB_ALPHA_EXT), ub, T, 4 };
    }
    // Unless mode 1 replaces this row, the data is described to GL as RGBA, and swizzle row 6
    // names the exchange of red and blue.
    GLFormatRow bgra = { pick(sized, GL_RGBA8, GL_RGBA), GL_RGBA, ub, T, 6 };
    // Mode 1 uploads BGRA directly. Desktop GL has no BGRA internal format, so core levels store
    // RGBA8; elsewhere the internal format is BGRA too, sized only when storage is available.
    if (gles.textureSwizzleMode == 1)
        bgra = { pick(core, GL_RGBA8, pick(gles.hasTextureStorage, GL_BGRA8_EXT, GL_BGRA_EXT)), GL_BGRA_EXT, ub, T, 6 };
    const GLenum depth16 = gles.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    // Row 30 starts at 16 bits and is replaced by the best format on offer. Packed depth and
    // stencil is tested first, so it wins even where plain 24-bit depth exists as well.
    GLFormatRow depth24 = { depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, T | kGLFormatDepth | stencil, 4 };
    if (gles.hasPackedDepthStencil)
        depth24 = { GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, T | kGLFormatDepth | stencil, 4 };
    else if (gles.hasDepth24)
        depth24 = { GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, ub, T | kGLFormatDepth | stencil, 4 };
    const bool swizzled = gles.textureSwizzleMode == 2;
    // Only row 13 uses these flags instead of T. On ES 2.0 it can hold the unsized GL_ALPHA, which
    // glTexStorage2D rejects, so there it stays mutable even when the other rows are immutable.
    const uint32_t alphaFlags = !es20 && gles.hasTextureStorage && gles.textureSwizzleMode != 0 ? kGLFormatImmutable : 0;
    // Compressed uploads pass only an internal format, so the external format and type are left as
    // kGLNoEquivalent.
    auto compressed = [&](GLenum format, uint32_t extra, int swizzle) { return GLFormatRow{ format, none, none, T | kGLFormatCompressed | extra, swizzle }; };
    // Without the sRGB variant the linear enum is used, which makes row 34 equal to row 33; pvrtc
    // does the same under its own capability.
    auto dxt = [&](GLenum linear, GLenum srgb) { return gles.hasSRGBDXT ? srgb : linear; };
    auto pvrtc = [&](GLenum linear, GLenum srgb) { return gles.hasSRGBPVRTC ? srgb : linear; };
    const uint32_t etc = kGLFormatDropsSmallBlocks;

    // The position is the row number, and the numbers in comments are only labels. The lookup
    // tables, the partner list and GetDepthFormatRow hold these numbers as literals, so inserting
    // or moving a row means changing them too. A missing entry still compiles and leaves a zeroed
    // row at the end. Rows 49 and 50 use ETC1 on ES 2.0 and ETC2 elsewhere, since ETC2 decoders
    // also read ETC1 data.
    const GLFormatRow rows[kGLFormatRowCount] =
    {
        /* 0 */ { none, none, none, 0, 0 },
        /* 1 */ { GL_RGB8, GL_RGB, ub, T, 3 },
        /* 2 */ srgbRGB,
        /* 3 */ { GL_RGBA8, GL_RGBA, ub, T, 4 },
        /* 4 */ srgbRGBA,
        /* 5 */ { GL_RGB8, GL_RGB, ub, T, 5 },
        /* 6 */ { srgbRGB.internalFormat, srgbRGB.externalFormat, ub, T, 5 },
        /* 7 */ bgra,
        /* 8 */ { srgbRGBA.internalFormat, bgra.externalFormat, ub, T, 6 },
        /* 9 */ { GL_RGBA8, GL_RGBA, ub, T, 8 },
        /* 10 */ { pick(sized, GL_SRGB8_ALPHA8, GL_SRGB_ALPHA_EXT), GL_RGBA, ub, T, 8 },
        /* 11 */ { GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, T, 4 },
        /* 12 */ { GL_R8, GL_RED, ub, T, 1 },
        /* 13 */ { pick(swizzled, GL_R8, GL_ALPHA), pick(swizzled, GL_RED, GL_ALPHA), ub, alphaFlags, 7 },
        /* 14 */ { GL_R16, GL_RED, GL_UNSIGNED_SHORT, T, 7 },
        /* 15 */ { GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, T, 3 },
        /* 16 */ { GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, T, 4 },
        /* 17 */ { GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, T, 4 },
        /* 18 */ { GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, T, 6 },
        /* 19 */ { GL_R16F, GL_RED, half, T | kGLFormatHalf, 1 },
        /* 20 */ { GL_RG16F, GL_RG, half, T | kGLFormatHalf, 2 },
        /* 21 */ { GL_RGBA16F, GL_RGBA, half, T | kGLFormatHalf, 4 },
        /* 22 */ { GL_R32F, GL_RED, GL_FLOAT, T | kGLFormatFloat, 1 },
        /* 23 */ { GL_RG32F, GL_RG, GL_FLOAT, T | kGLFormatFloat, 2 },
        /* 24 */ { GL_RGB32F, GL_RGB, GL_FLOAT, T | kGLFormatFloat, 3 },
        /* 25 */ { GL_RGBA32F, GL_RGBA, GL_FLOAT, T | kGLFormatFloat, 4 },
        /* 26 */ { GL_R32I, GL_RED_INTEGER, GL_INT, T | kGLFormatInteger, 1 },
        /* 27 */ { GL_RG32I, GL_RG_INTEGER, GL_INT, T | kGLFormatInteger, 2 },
        /* 28 */ { GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, T | kGLFormatInteger, 4 },
        /* 29 */ { depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, T | kGLFormatDepth, 4 },
        /* 30 */ depth24,
        /* 31 */ { GL_STENCIL_INDEX8, none, none, T | stencil, 4 },
        /* 32 */ { GL_COVERAGE_COMPONENT4_NV, none, none, T, 4 },
        /* 33 */ compressed(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 3),
        /* 34 */ compressed(dxt(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT), 0, 3),
        /* 35 */ compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 4),
        /* 36 */ compressed(dxt(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT), 0, 4),
        /* 37 */ compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 4),
        /* 38 */ compressed(dxt(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT), 0, 4),
        /* 39 */ compressed(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 3),
        /* 40 */ compressed(pvrtc(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT), 0, 3),
        /* 41 */ compressed(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 3),
        /* 42 */ compressed(pvrtc(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT), 0, 3),
        /* 43 */ compressed(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 4),
        /* 44 */ compressed(pvrtc(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT), 0, 4),
        /* 45 */ compressed(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 4),
        /* 46 */ compressed(pvrtc(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT), 0, 4),
        /* 47 */ compressed(GL_ATC_RGB_AMD, 0, 3),
        /* 48 */ compressed(GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 4),
        /* 49 */ compressed(pick(es20, GL_ETC1_RGB8_OES, GL_COMPRESSED_RGB8_ETC2), etc, 3),
        /* 50 */ compressed(pick(es20, GL_ETC1_RGB8_OES, GL_COMPRESSED_SRGB8_ETC2), etc, 3),
        /* 51 */ compressed(GL_COMPRESSED_RGB8_ETC2, etc, 3),
        /* 52 */ compressed(GL_COMPRESSED_SRGB8_ETC2, etc, 3),
        /* 53 */ compressed(GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, etc, 4),
        /* 54 */ compressed(GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, etc, 4),
        /* 55 */ compressed(GL_COMPRESSED_RGBA8_ETC2_EAC, etc, 4),
        /* 56 */ compressed(GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, etc, 4),
        /* 57 */ compressed(GL_COMPRESSED_R11_EAC, etc, 1),
        /* 58 */ compressed(GL_COMPRESSED_SIGNED_R11_EAC, etc, 1),
        /* 59 */ compressed(GL_COMPRESSED_RG11_EAC, etc, 2),
        /* 60 */ compressed(GL_COMPRESSED_SIGNED_RG11_EAC, etc, 2),
        /* 61 */ compressed(GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 0, 4),
        /* 62 */ compressed(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 0, 4),
        /* 63 */ compressed(GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 0, 4),
        /* 64 */ compressed(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 0, 4),
        /* 65 */ compressed(GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 0, 4),
        /* 66 */ compressed(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 0, 4),
        /* 67 */ compressed(GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 0, 4),
        /* 68 */ compressed(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 0, 4),
        /* 69 */ compressed(GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 0, 4),
        /* 70 */ compressed(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 0, 4),
        /* 71 */ compressed(GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 4),
        /* 72 */ compressed(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 0, 4),
    };
    std::copy(std::begin(rows), std::end(rows), m_Rows);

    // Indexed by the engine's vertex format, so the order matters; the count has to fit
    // m_VertexTypes.
    const GLenum vertexTypes[] = { GL_FLOAT, half, GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_INT };
    std::copy(std::begin(vertexTypes), std::end(vertexTypes), m_VertexTypes);
}

// Accepts any number, including the -1 from GetRenderTextureFormatRow. The reference points into
// this table, so a later Init changes what it shows.
const GLFormatRow& GLFormatTable::GetRow(int row) const
{
    return m_Rows[row >= 0 && row < kGLFormatRowCount ? row : 0];
}

int GLFormatTable::GetTextureFormatRow(int format, bool sRGB) const
{
    // Format 10 gives row 33, or 34 with sRGB. An unknown format gives 0 either way.
    const int row = LookUpGLTextureFormatRow(format);
    return sRGB ? GetSRGBFormatRow(row) : row;
}

int GLFormatTable::GetRenderTextureFormatRow(int format, bool sRGB) const
{
    // Checked first because the format is used directly as an index: 21 is the last entry, and 22
    // returns 0.
    if (format < 0 || format >= static_cast<int>(std::size(kGLRenderTextureFormatRows)))
        return 0;
    const int row = kGLRenderTextureFormatRows[format];
    // Only real rows are looked up for a partner, so 0 and -1 pass through. Format 20 gives row 7,
    // or 8 with sRGB.
    return sRGB && row > 0 ? GetSRGBFormatRow(row) : row;
}

int GLFormatTable::GetDepthFormatRow(int format) const
{
    // Format 0 and unknown formats share the empty row 0.
    return format == 1 ? 29 : format == 2 ? 30 : 0;
}

GLenum GLFormatTable::GetVertexType(int vertexFormat) const
{
    // The bound comes from the member array itself, so 5 already gives kGLNoEquivalent.
    return vertexFormat >= 0 && vertexFormat < static_cast<int>(std::size(m_VertexTypes)) ? m_VertexTypes[vertexFormat] : kGLNoEquivalent;
}
