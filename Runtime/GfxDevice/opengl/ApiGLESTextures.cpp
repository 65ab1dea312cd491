/*
 * Creates textures and samplers, allocates and fills their storage, and sets their sampling state.
 * Where direct state access exists, much of this addresses the texture by name; elsewhere GL works
 * on whatever the active unit has bound. Some methods bind the texture for the duration of the
 * call and put the old binding back, while the parameter and upload methods expect the caller to
 * have bound it. Format rows supply the GL formats and the flags that choose between compressed,
 * immutable and ordinary image calls.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "PlatformDependent/Win/GLContextLevels.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GLNames.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

#include <algorithm>

namespace
{
// The side below which a block format has no levels of its own (see CreateTextureStorage).
int GetSmallestBlockLevelSide(int formatRow, const GLFormatRow& row, GLenum target)
{
    switch (formatRow)
    {
        case 39: case 40: case 43: case 44:     return 16;     // 2-bit PVRTC
        // For these rows a plain 2D texture goes down to side 8; other targets stop at 16.
        case 41: case 42: case 45: case 46:     return target == GL_TEXTURE_2D ? 8 : 16;
        default:                                return (row.flags & kGLFormatDropsSmallBlocks) != 0 ? 4 : 1;
    }
}

// Counts the halvings down to 1, rounding down: 8, 4, 2, 1 gives 4 and 5, 2, 1 gives 3. A side of
// 1 or less gives 1.
int GetMipCount(int largestSide)
{
    int count = 1;
    while (largestSide > 1)
    {
        largestSide >>= 1;
        ++count;
    }
    return count;
}

// GL numbers the six face targets consecutively from positive X, so face must be 0 to 5.
GLenum GetCubeFaceTarget(int face)
{
    return GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
}
}

void ApiGLES::SetTexture(int unit, GLuint texture, GLenum target)
{
    // The unit has to be chosen first, because BindTexture acts on the active one.
    ActivateTextureUnit(unit);
    BindTexture(texture, target);
}

GLuint ApiGLES::GenTexture(GLenum target)
{
    GLuint texture = 0;
    // glCreateTextures makes a complete object that can be used by name at once. A name from
    // glGenTextures becomes a texture only at its first bind, which also fixes its target.
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
        gl.glCreateTextures(target, 1, &texture);
    else
        gl.glGenTextures(1, &texture);
    return texture;
}

GLuint ApiGLES::CreateTexture(GLenum target, int formatRow, int levels, int width, int height, int depth)
{
    const GLuint texture = GenTexture(target);
    CreateTextureStorage(texture, target, formatRow, levels, width, height, depth);
    return texture;
}

// Returns the texture the active unit held and stores its target in heldTarget. The caller must
// pass both to BindTexture when done, without changing the active unit in between.
GLuint ApiGLES::BindTemporarily(GLuint texture, GLenum target, GLenum& heldTarget)
{
    const GLuint held = m_Textures[m_ActiveTextureUnit];
    heldTarget = m_TextureTargets[m_ActiveTextureUnit];
    BindTexture(texture, target);
    return held;
}

// Without direct state access the texture argument is unused and the value goes to the texture
// bound to target, so that must be the right one.
void ApiGLES::SetTextureParameter(GLuint texture, GLenum target, GLenum name, GLint value)
{
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
        gl.glTextureParameteri(texture, name, value);
    else
        gl.glTexParameteri(target, name, value);
}

// Works on the texture bound to target. Immutable formats get all levels in one call; the others
// get level 0, for each face of a cube map.
void ApiGLES::AllocateTextureLevels(GLenum target, const GLFormatRow& row, int levels, int width, int height, int depth)
{
    if ((row.flags & kGLFormatImmutable) != 0)
    {
        if (target == GL_TEXTURE_3D)
            gl.glTexStorage3D(target, levels, row.internalFormat, width, height, depth);
        else
            gl.glTexStorage2D(target, levels, row.internalFormat, width, height);
        return;
    }
    const int faces = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    // ES 2.0 requires the internal format of an image to equal its external format, so the
    // external one is passed twice.
    const GLint internalFormat = static_cast<GLint>(m_Level == kGLContextLevelES20 ? row.externalFormat : row.internalFormat);
    for (int face = 0; face < faces; ++face)
    {
        const GLenum faceTarget = faces == 6 ? GetCubeFaceTarget(face) : target;
        if ((row.flags & kGLFormatCompressed) != 0)
            gl.glCompressedTexImage2D(faceTarget, 0, row.internalFormat, width, height, 0, 0, nullptr);
        else if (target == GL_TEXTURE_3D)
            gl.glTexImage3D(faceTarget, 0, internalFormat, width, height, depth, 0, row.externalFormat, row.type, nullptr);
        else
            gl.glTexImage2D(faceTarget, 0, internalFormat, width, height, 0, row.externalFormat, row.type, nullptr);
    }
    // Only level 0 exists at this point; generating mipmaps defines the remaining levels.
    if (levels > 1)
        gl.glGenerateMipmap(target);
}

// Returns the level count it settled on, which can be lower than requested, so later uploads
// should go by the result.
int ApiGLES::CreateTextureStorage(GLuint texture, GLenum target, int formatRow, int levels, int width, int height, int depth)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const GLFormatRow& row = formats.GetRow(formatRow);
    if (levels > 1)
    {
        // Levels below the smallest block side are left out. For a 256 texture with 9 levels, side
        // 4 and depth 1, GetMipCount(4) is 3, so 2 are dropped and 7 remain, the last one 4 wide.
        // At least one level is kept.
        const int side = GetSmallestBlockLevelSide(formatRow, row, target);
        const int dropped = GetMipCount(std::max(side, depth)) - 1;
        levels = levels > dropped ? levels - dropped : 1;
    }
    const bool named = gles.hasDirectStateAccess;
    GLenum heldTarget = target;
    // The named path never touches the bindings, so it has nothing to hold or restore.
    const GLuint held = named ? 0 : BindTemporarily(texture, target, heldTarget);
    if (gles.hasTextureStorage)
    {
        GLint immutable = 0;
        if (named)
            gl.glGetTextureParameteriv(texture, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        else
            gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        // Immutable storage cannot be allocated twice, so a texture that already has it is left as
        // it is, after restoring the binding.
        if (immutable != 0)
        {
            if (!named)
                BindTexture(held, heldTarget);
            return levels;
        }
    }
    // A single level needs a filter without mipmaps: GL's default minification filter expects a
    // full chain and would leave the texture incomplete.
    SetTextureParameter(texture, target, GL_TEXTURE_MIN_FILTER, levels == 1 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    SetTextureParameter(texture, target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (gles.hasTextureBaseLevel)
        SetTextureParameter(texture, target, GL_TEXTURE_BASE_LEVEL, 0);
    // The highest level is an index, one less than the count. It keeps GL from expecting the
    // levels that were dropped.
    if (gles.hasMipMaxLevel)
        SetTextureParameter(texture, target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    if (named)
    {
        if (target == GL_TEXTURE_3D)
            gl.glTextureStorage3D(texture, levels, row.internalFormat, width, height, depth);
        else
            gl.glTextureStorage2D(texture, levels, row.internalFormat, width, height);
        return levels;
    }
    AllocateTextureLevels(target, row, levels, width, height, depth);
    BindTexture(held, heldTarget);
    return levels;
}

// Without direct state access the texture must already be bound to target on the active unit.
void ApiGLES::SetTextureSampling(GLuint texture, GLenum target, const GLTextureSampling& s)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const GLint wrap = static_cast<GLint>(gles::GetWrapMode(s.wrap));
    SetTextureParameter(texture, target, GL_TEXTURE_WRAP_S, wrap);
    SetTextureParameter(texture, target, GL_TEXTURE_WRAP_T, wrap);
    if (caps.has3DTexture)
        SetTextureParameter(texture, target, GL_TEXTURE_WRAP_R, wrap);
    SetTextureParameter(texture, target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(gles::GetMagnificationFilter(s.filter)));
    SetTextureParameter(texture, target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(gles::GetMinificationFilter(s.filter, s.hasMipmaps)));
    // An anisotropy of 0 or less leaves the texture's value alone; larger requests are capped at
    // the device maximum.
    if (caps.hasAnisoFilter && s.anisotropy > 0)
        SetTextureParameter(texture, target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(s.anisotropy, caps.maxAnisoLevel));
    if (caps.hasMipLevelBias)
    {
        if (gles.hasDirectStateAccess)
            gl.glTextureParameterf(texture, GL_TEXTURE_LOD_BIAS, s.lodBias);
        else
            gl.glTexParameterf(target, GL_TEXTURE_LOD_BIAS, s.lodBias);
    }
    // Zero turns depth comparison on with less-or-equal, 1 turns it off, and other values leave
    // the texture's setting unchanged.
    if (caps.hasShadowSamplers && (s.shadowCompare == 0 || s.shadowCompare == 1))
    {
        SetTextureParameter(texture, target, GL_TEXTURE_COMPARE_MODE, s.shadowCompare == 1 ? GL_NONE : GL_COMPARE_REF_TO_TEXTURE);
        if (s.shadowCompare == 0)
            SetTextureParameter(texture, target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    // Zero decodes sRGB on sampling and 1 skips it; other values change nothing.
    if (gles.hasSRGBDecode && (s.sRGBDecode == 0 || s.sRGBDecode == 1))
        SetTextureParameter(texture, target, GL_TEXTURE_SRGB_DECODE_EXT, s.sRGBDecode == 0 ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
}

void ApiGLES::SetTextureSwizzle(GLuint texture, GLenum target, int swizzleRow)
{
    const GLenum* sources = GetGLSwizzleRow(swizzleRow);
    const GLenum names[] = { GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A };
    // Channels are set one at a time because ES has no combined RGBA swizzle parameter.
    for (int channel = 0; channel < 4; ++channel)
        SetTextureParameter(texture, target, names[channel], static_cast<GLint>(sources[channel]));
}

// Fills one whole level. A negative face means the target is not a cube map, and imageSize is used
// only for compressed formats.
void ApiGLES::UploadTextureImage(GLuint texture, GLenum target, int face, int formatRow, int level, int width, int height,
                                 int depth, GLsizei imageSize, const void* data)
{
    const GLFormatRow& row = formats.GetRow(formatRow);
    const bool compressed = (row.flags & kGLFormatCompressed) != 0;
    // The named 2D upload has no argument for a cube face, so cube maps take the bound path even
    // here and must be bound by the caller.
    if (GetGraphicsCapsGLES().hasDirectStateAccess && target != GL_TEXTURE_CUBE_MAP)
    {
        if (compressed)
            gl.glCompressedTextureSubImage2D(texture, level, 0, 0, width, height, row.internalFormat, imageSize, data);
        else if (target == GL_TEXTURE_3D)
            gl.glTextureSubImage3D(texture, level, 0, 0, 0, width, height, depth, row.externalFormat, row.type, data);
        else
            gl.glTextureSubImage2D(texture, level, 0, 0, width, height, row.externalFormat, row.type, data);
        return;
    }
    const GLenum bound = face >= 0 ? GetCubeFaceTarget(face) : target;
    // Immutable storage can only be filled, not redefined, hence the sub-image calls. Below this
    // branch each call defines the level and fills it in one step.
    if ((row.flags & kGLFormatImmutable) != 0)
    {
        if (compressed)
            gl.glCompressedTexSubImage2D(bound, level, 0, 0, width, height, row.internalFormat, imageSize, data);
        else if (target == GL_TEXTURE_3D)
            gl.glTexSubImage3D(bound, level, 0, 0, 0, width, height, depth, row.externalFormat, row.type, data);
        else
            gl.glTexSubImage2D(bound, level, 0, 0, width, height, row.externalFormat, row.type, data);
        return;
    }
    const GLint internalFormat = static_cast<GLint>(m_Level == kGLContextLevelES20 ? row.externalFormat : row.internalFormat);
    if (compressed)
        gl.glCompressedTexImage2D(bound, level, row.internalFormat, width, height, 0, imageSize, data);
    else if (target == GL_TEXTURE_3D)
        gl.glTexImage3D(bound, level, internalFormat, width, height, depth, 0, row.externalFormat, row.type, data);
    else
        gl.glTexImage2D(bound, level, internalFormat, width, height, 0, row.externalFormat, row.type, data);
}

// Updates a region by binding the texture for the duration of the call, so the caller need not
// have it bound. The z offset and depth count only for uncompressed 3D textures.
void ApiGLES::TexSubImage(GLuint texture, GLenum target, int formatRow, int level, int x, int y, int z, int width, int height,
                          int depth, GLsizei imageSize, const void* data)
{
    const GLFormatRow& row = formats.GetRow(formatRow);
    GLenum heldTarget = target;
    const GLuint held = BindTemporarily(texture, target, heldTarget);
    if ((row.flags & kGLFormatCompressed) != 0)
        gl.glCompressedTexSubImage2D(target, level, x, y, width, height, row.internalFormat, imageSize, data);
    else if (target == GL_TEXTURE_3D)
        gl.glTexSubImage3D(target, level, x, y, z, width, height, depth, row.externalFormat, row.type, data);
    else
        gl.glTexSubImage2D(target, level, x, y, width, height, row.externalFormat, row.type, data);
    BindTexture(held, heldTarget);
}

void ApiGLES::GenerateMipmap(GLuint texture, GLenum target)
{
    GLenum heldTarget = target;
    // The old binding is held because glGenerateMipmap works on the bound texture.
    const GLuint held = BindTemporarily(texture, target, heldTarget);
    gl.glGenerateMipmap(target);
    BindTexture(held, heldTarget);
}

GLuint ApiGLES::CreateSampler(int filter, int wrap, int anisotropy)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    const GLint wrapMode = static_cast<GLint>(gles::GetWrapMode(wrap));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrapMode);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrapMode);
    if (caps.has3DTexture)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrapMode);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(gles::GetMagnificationFilter(filter)));
    // The sampler is always given the minification filter for textures without mipmaps.
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(gles::GetMinificationFilter(filter, false)));
    if (caps.hasAnisoFilter && anisotropy > 0)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, caps.maxAnisoLevel));
    return sampler;
}

// Sampler units are separate from the active texture unit, so nothing has to be activated first.
// Reset calls this while the mirror is untrusted to force the binds through.
void ApiGLES::BindSampler(int unit, GLuint sampler)
{
    if (m_Trusted && m_Samplers[unit] == sampler)
        return;
    m_Samplers[unit] = sampler;
    gl.glBindSampler(static_cast<GLuint>(unit), sampler);
}

void ApiGLES::DeleteSampler(GLuint& sampler)
{
    if (!IsDeletableGLName(sampler))
        return;
    // GL itself returns units that hold a deleted sampler to 0, so only the records are changed
    // here. A stale one could hide the bind of a new sampler that reuses the name.
    for (GLuint& bound : m_Samplers)
    {
        if (bound == sampler)
            bound = 0;
    }
    gl.glDeleteSamplers(1, &sampler);
    sampler = kGLDeletedName;
}
