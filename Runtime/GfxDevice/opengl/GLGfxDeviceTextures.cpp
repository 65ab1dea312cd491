/*
 * Creates, binds, fills and frees the textures of the legacy OpenGL device. A texture identifier
 * leads through TextureIdMap to a heap record with the GL name, dimension and ownership flag, and
 * gTextures lists the same records so that they can be freed together. The 2D and cube uploads
 * decide whether the data must be decompressed, bind the texture on unit 0, walk its mip levels
 * and register the uploaded byte count; the 3D upload does the same without decompression. Binding
 * goes through SetTextures, which skips GL calls by comparing with m_State, so that cache has to
 * be corrected whenever a name is deleted.
 */
#include "Runtime/GfxDevice/opengl/GLGfxDevice.h"

#include <GL/glew.h>

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/GfxDevice/opengl/SparseTexturesGL.h"
#include "Runtime/GfxDevice/opengl/TexturesGL.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
// Indexed directly by texture format number, so the order of the rows is fixed. The columns are
// linear internal format, sRGB internal format, pixel format and pixel type. Row 0 is all zeros
// and answers for unknown formats; the DXT rows 10 to 12 hold ~0u as format and type, because
// compressed uploads pass neither to GL.
const TextureFormatGL kFormats[] = {
    { 0, 0, 0, 0 },
    { GL_ALPHA, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE },
    { GL_RGBA4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV },
    { GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE },
    { GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE },
    { GL_RGBA8, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8 },
    { GL_RGBA32F, GL_SRGB_ALPHA, GL_RGBA, GL_FLOAT },
    { GL_RGB5, GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5 },
    { GL_RGB8, GL_SRGB8, GL_BGR, GL_UNSIGNED_BYTE },
    { GL_ALPHA16, GL_ALPHA16, GL_ALPHA, GL_UNSIGNED_SHORT },
    { GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, ~0u, ~0u },
    { GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, ~0u, ~0u },
    { GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, ~0u, ~0u },
    { GL_RGBA4, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4 },
    { GL_RGBA8, GL_SRGB8, GL_BGRA, GL_UNSIGNED_BYTE },
    { GL_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT },
    { GL_RG16F, GL_RG16F, GL_RG, GL_HALF_FLOAT },
    { GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT },
    { GL_R32F, GL_R32F, GL_RED, GL_FLOAT },
    { GL_RG32F, GL_RG32F, GL_RG, GL_FLOAT },
    { GL_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT },
};
// The row of kFormats in which decompressed levels are uploaded.
const int kRGBA32 = 4;

// While this is null, PrepareLevel refuses each level that needs decompression.
TextureDecompressorGL gDecompressor = nullptr;
// Every live record by identifier, so that none outlives the device.
std::map<TextureID, TextureGL*> gTextures;

// Enters the record in both maps, which FreeRecord undoes together. Callers first check that the
// identifier has no record, since a second one would replace the first in gTextures without
// freeing it. A native record holds a GL name made elsewhere, which DeleteAllTexturesGL leaves
// alone.
TextureGL* NewRecord(TextureID textureID, unsigned name, int dimension, bool native)
{
    TextureGL* texture = TOLVA_NEW(TextureGL, kMemGfxDevice)();
    texture->m_Texture = name;
    texture->m_Dimension = dimension;
    texture->m_Native = native;
    // The map stores the address of the record, not the GL name; FindTextureGL casts it back.
    TextureIdMap::UpdateTexture(textureID, reinterpret_cast<intptr_t>(texture));
    gTextures[textureID] = texture;
    return texture;
}

// Frees the bookkeeping only; deleting the GL name is up to the caller. The identifier is taken by
// value, which DeleteAllTexturesGL needs, as it passes the key of the map node erased here.
void FreeRecord(TextureID textureID, TextureGL* texture)
{
    TextureIdMap::RemoveTexture(textureID);
    gTextures.erase(textureID);
    TOLVA_DELETE(texture, kMemGfxDevice);
}

bool IsDXT(int format) { return format >= 10 && format <= 12; }

// Replaces the tracked size instead of adding to it, so uploading a texture again does not count
// it twice.
void Register(TextureID textureID, size_t bytes)
{
    unregister_external_allocation(TextureMemoryOwner(textureID));
    register_external_allocation(TextureMemoryOwner(textureID), bytes, nullptr, __FILE__, __LINE__);
}

// Colour spaces 1 and 2 both take the sRGB column: format 4 becomes GL_SRGB8_ALPHA8 there and
// GL_RGBA8 in colour space 0. Formats such as GL_RGBA4 repeat the linear value in that column.
unsigned ChooseInternal(const TextureFormatGL& row, int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2 ? row.sRGBInternalFormat : row.internalFormat;
}

// One level of the upload: the caller's bytes, or (decompressing) an RGBA32 image of whole blocks
// with the level's texels at its start.
struct LevelSource
{
    // Not owned: points into the caller's data or into decoded, and is valid only as long as that
    // storage.
    const uint8_t* data;
    std::vector<uint8_t> decoded;
};

// Points level.data at texels ready for GL. On false the callers upload neither this level nor the
// smaller ones after it.
bool PrepareLevel(LevelSource& level, bool decompress, int format, int width, int height, const uint8_t* source)
{
    level.data = source;
    if (!decompress)
        return true;
    // DXT stores blocks of 4x4 texels, so both sides round up to multiples of four: a 6x2 level
    // decodes into an 8x4 image of 128 bytes.
    const int blockWidth = std::max(4, (width + 3) & ~3), blockHeight = std::max(4, (height + 3) & ~3);
    level.decoded.assign(static_cast<size_t>(blockWidth) * blockHeight * 4, 0);
    if (gDecompressor == nullptr || !gDecompressor(format, width, height, source, blockWidth, blockHeight, level.decoded.data()))
    {
        ErrorString("OpenGL: a compressed texture could not be decompressed");
        return false;
    }
    // The level's rows, packed to its own width.
    for (int y = 1; y < height; ++y)
        std::copy_n(level.decoded.data() + static_cast<size_t>(y) * blockWidth * 4, static_cast<size_t>(width) * 4,
                    level.decoded.data() + static_cast<size_t>(y) * width * 4);
    // The rows had to move in ascending order, each towards the start, so that none was
    // overwritten before it was read. For the 6x2 level in an 8x4 image, row 1 moves from byte 32
    // to byte 24.
    level.data = level.decoded.data();
    return true;
}
}

void SetTextureDecompressorGL(TextureDecompressorGL decompressor) { gDecompressor = decompressor; }

// Numbers outside the table give row 0, which callers can recognise by a format or internalFormat
// of 0.
TextureFormatGL GetTextureFormatGL(int textureFormat)
{
    if (textureFormat < 0 || textureFormat >= static_cast<int>(std::size(kFormats)))
        return kFormats[0];
    return kFormats[textureFormat];
}

// Gives 0, which is no GL texture target, for a dimension it does not know.
unsigned GetTextureTargetGL(int dimension)
{
    switch (dimension)
    {
        case 1: return GL_TEXTURE_1D;
        case kTexDim2D: return GL_TEXTURE_2D;
        case kTexDim3D: return GL_TEXTURE_3D;
        case kTexDimCube: return GL_TEXTURE_CUBE_MAP;
        default: return 0;
    }
}

TextureGL* FindTextureGL(TextureID textureID)
{
    return reinterpret_cast<TextureGL*>(TextureIdMap::QueryNativeTexture(textureID));
}

// The dimension counts only when the record is created; an existing record keeps its own.
TextureGL& GetOrCreateGLTexture(TextureID textureID, int dimension)
{
    if (TextureGL* texture = FindTextureGL(textureID))
        return *texture;
    GLuint name = 0;
    glGenTextures(1, &name);
    return *NewRecord(textureID, name, dimension, false);
}

// Takes the first entry until none is left, because FreeRecord erases from the map being walked
// and would invalidate a running iterator.
void DeleteAllTexturesGL()
{
    while (!gTextures.empty())
    {
        const auto first = gTextures.begin();
        unregister_external_allocation(TextureMemoryOwner(first->first));
        if (!first->second->m_Native && first->second->m_Texture != 0)
            glDeleteTextures(1, &first->second->m_Texture);
        FreeRecord(first->first, first->second);
    }
}

// Fills isCompressed with what GL will receive, not with what the source holds: it is true only
// for DXT data that is uploaded as it is. With S3TC support, format 12 stays compressed in colour
// space 1 but is decompressed in colour space 2 or with usage mode 2. The non-DXT ranges below are
// decompressed whatever the capabilities say.
void DecideTextureConversion(int textureFormat, int& usageMode, int colorSpace, bool& isCompressed, bool& mustDecompress)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    isCompressed = IsDXT(textureFormat);
    // RGBM data stays encoded only on drivers that decode it in shaders; no legacy context does.
    if (usageMode != 2)
        usageMode = 0;
    if (IsDXT(textureFormat))
        mustDecompress = !caps.hasS3TCCompression || usageMode == 2 || colorSpace == 2;
    else
        mustDecompress = (textureFormat >= 30 && textureFormat <= 36) || (textureFormat >= 45 && textureFormat <= 59);
    if (mustDecompress)
        isCompressed = false;
}

// Entries with no record, no GL name or a unit out of range are skipped, which leaves that unit's
// previous binding in place.
void GLGfxDevice::SetTextures(const int* units, const TextureID* textures, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const TextureGL* texture = FindTextureGL(textures[i]);
        const int unit = units[i];
        if (texture == nullptr || texture->m_Texture == 0 || unit < 0 || unit >= DeviceStateGL::kTextureUnits)
            continue;
        // The unit is made active even when the texture turns out to be bound already. The uploads
        // rely on this, since glTexParameteri and glTexImage2D act on the active unit.
        if (m_State.activeTextureUnit != unit)
        {
            glActiveTextureARB(GL_TEXTURE0 + unit);
            m_State.activeTextureUnit = unit;
        }
        if (m_State.textures[unit] != static_cast<int>(texture->m_Texture))
        {
            glBindTexture(GetTextureTargetGL(texture->m_Dimension), texture->m_Texture);
            m_State.textures[unit] = static_cast<int>(texture->m_Texture);
        }
        m_Stats.AddUsedTexture(textures[i]);
    }
}

// Creates the record first, because SetTextures skips identifiers that have none. Afterwards unit
// 0 is active with this texture bound, as the GL calls of the callers require.
void GLGfxDevice::BindTextureUnit0(TextureID textureID, int dimension)
{
    GetOrCreateGLTexture(textureID, dimension);
    const int unit = 0;
    SetTextures(&unit, &textureID, 1);
}

void GLGfxDevice::SetTextureParams(TextureID textureID, TextureDimension dim, int filter, int wrap, int anisoLevel, float mipBias,
                                   bool hasMipMap, int, int shadowSamplingMode)
{
    BindTextureUnit0(textureID, dim);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Taken from the record rather than from dim, since a texture that already existed keeps the
    // dimension it was made with.
    const GLenum target = GetTextureTargetGL(GetOrCreateGLTexture(textureID, dim).m_Dimension);
    if (caps.hasAnisoFilter && target != GL_TEXTURE_3D)
        glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisoLevel, caps.maxAnisoLevel));
    const GLint wrapMode = wrap == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (target == GL_TEXTURE_3D || target == GL_TEXTURE_CUBE_MAP)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);
    // Trilinear filtering needs mip levels. Filter 2 gives GL_LINEAR_MIPMAP_LINEAR for
    // minification with them and plain GL_LINEAR without.
    if (!hasMipMap && filter == 2)
        filter = 1;
    const GLint mag = filter == 0 ? GL_NEAREST : GL_LINEAR;
    const GLint mipFilters[] = { GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR };
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, hasMipMap ? mipFilters[std::clamp(filter, 0, 2)] : mag);
    if (caps.hasMipLevelBias)
        glTexParameterf(target, GL_TEXTURE_LOD_BIAS, mipBias);
    // Modes other than 0 and 1 leave the compare mode as it was.
    if (shadowSamplingMode == 0)
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    else if (shadowSamplingMode == 1)
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
}

// Bit 2 of uploadFlags selects defining each level's storage anew over updating it in place. Once
// set inside the loop it stays set for the remaining levels.
void GLGfxDevice::UploadTexture2D(TextureID textureID, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                                  int textureFormat, int mipCount, uint32_t uploadFlags, int, int colorSpace)
{
    if (dim != kTexDim2D)
    {
        ErrorString("Incorrect texture dimension!");
        return;
    }
    int usage = 0;
    bool compressed = false, decompress = false;
    DecideTextureConversion(textureFormat, usage, colorSpace, compressed, decompress);
    const int uploadFormat = decompress ? kRGBA32 : textureFormat;
    const bool compressedUpload = IsDXT(uploadFormat);
    // A new texture has no storage to update. The test has to come before BindTextureUnit0, which
    // creates the record.
    if (FindTextureGL(textureID) == nullptr)
        uploadFlags |= 2;
    unregister_external_allocation(TextureMemoryOwner(textureID));
    BindTextureUnit0(textureID, kTexDim2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit GL expects a chain down to 1x1 and treats a texture with fewer levels as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows are tightly packed. GL's default alignment of 4 would read a 3-texel RGB row as 12
    // bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const TextureFormatGL row = GetTextureFormatGL(uploadFormat);
    const unsigned internal = ChooseInternal(row, colorSpace);
    size_t uploaded = 0;
    const uint8_t* source = data;
    const uint8_t* end = data + std::max(dataSize, 0);
    for (int level = 0; level < mipCount; ++level)
    {
        // sourceSize steps through the caller's data, while uploadSize is what GL receives and
        // what is counted. They differ when decompressing: an 8x8 level of format 12 takes 64
        // bytes in and 256 out.
        const int sourceSize = GetTextureImageSizeGLES(textureFormat, width, height);
        const int uploadSize = GetTextureImageSizeGLES(uploadFormat, width, height);
        if (source + sourceSize > end)
        {
            ErrorString("OpenGL: texture data is shorter than its levels");
            break;
        }
        LevelSource levelSource;
        if (!PrepareLevel(levelSource, decompress, textureFormat, width, height, source))
            break;
        // Levels smaller than a block are defined in full. Updating an 8x8 DXT texture thus
        // replaces 8x8 and 4x4 in place and defines 2x2 and 1x1 anew.
        if (compressedUpload && (width < 4 || height < 4))
            uploadFlags |= 2;
        if (uploadFlags & 2)
        {
            if (compressedUpload)
                glCompressedTexImage2DARB(GL_TEXTURE_2D, level, internal, width, height, 0, uploadSize, levelSource.data);
            else
                glTexImage2D(GL_TEXTURE_2D, level, internal, width, height, 0, row.format, row.type, levelSource.data);
        }
        else if (compressedUpload)
            glCompressedTexSubImage2DARB(GL_TEXTURE_2D, level, 0, 0, width, height, internal, uploadSize, levelSource.data);
        else
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, row.format, row.type, levelSource.data);
        uploaded += static_cast<size_t>(uploadSize);
        source += sourceSize;
        // Each side halves on its own and stops at 1: 8x2, 4x1, 2x1, 1x1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    // Also reached after a break, so the count covers just the levels that were uploaded.
    Register(textureID, uploaded);
}

void GLGfxDevice::UploadTextureSubData2D(TextureID textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                         int height, int textureFormat, int)
{
    const TextureGL* texture = FindTextureGL(textureID);
    if (texture == nullptr || texture->m_Texture == 0)
        return;
    const TextureFormatGL row = GetTextureFormatGL(textureFormat);
    // GL reads as many bytes as the size and format imply and is given no length, so dataSize has
    // to match exactly. Compressed formats and those without a row are refused as well.
    if (IsDXT(textureFormat) || row.format == 0 || row.format == static_cast<unsigned>(-1) || data == nullptr || width <= 0 ||
        height <= 0 || dataSize != GetTextureImageSizeGLES(textureFormat, width, height))
    {
        ErrorString(Format("OpenGL: refused a %dx%d sub-rectangle upload of %d bytes in format %d", width, height, dataSize, textureFormat).c_str());
        return;
    }
    BindTextureUnit0(textureID, kTexDim2D);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.format, row.type, data);
}

// The data holds six faces of faceDataSize bytes each, every one with its own mip chain from the
// largest level down. Levels are always defined in full here, never updated in place.
void GLGfxDevice::UploadTextureCube(TextureID textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int textureFormat,
                                    int mipCount, uint32_t, int colorSpace)
{
    unregister_external_allocation(TextureMemoryOwner(textureID));
    BindTextureUnit0(textureID, kTexDimCube);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int usage = 0;
    bool compressed = false, decompress = false;
    DecideTextureConversion(textureFormat, usage, colorSpace, compressed, decompress);
    const int uploadFormat = decompress ? kRGBA32 : textureFormat;
    const TextureFormatGL row = GetTextureFormatGL(uploadFormat);
    const unsigned internal = ChooseInternal(row, colorSpace);
    size_t uploaded = 0;
    for (int face = 0; face < 6; ++face)
    {
        // Multiplied in 64 bits, so large faces cannot overflow the comparison.
        if (static_cast<int64_t>(face + 1) * faceDataSize > dataSize)
        {
            ErrorString("OpenGL: cube texture data is shorter than its faces");
            break;
        }
        // Each face starts at its own offset, so a chain that ended early does not shift the faces
        // after it.
        const uint8_t* source = data + static_cast<size_t>(face) * faceDataSize;
        int levelSize = size;
        for (int level = 0; level < mipCount; ++level)
        {
            const int sourceSize = GetTextureImageSizeGLES(textureFormat, levelSize, levelSize);
            const int uploadSize = GetTextureImageSizeGLES(uploadFormat, levelSize, levelSize);
            LevelSource levelSource;
            // A level that does not fit or cannot be decoded ends this face only; the next face is
            // still tried.
            if (source + sourceSize > data + static_cast<size_t>(face + 1) * faceDataSize ||
                !PrepareLevel(levelSource, decompress, textureFormat, levelSize, levelSize, source))
                break;
            // The six face targets are consecutive in GL: +X, -X, +Y, -Y, +Z, -Z.
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
            if (IsDXT(uploadFormat))
                glCompressedTexImage2DARB(target, level, internal, levelSize, levelSize, 0, uploadSize, levelSource.data);
            else
                glTexImage2D(target, level, internal, levelSize, levelSize, 0, row.format, row.type, levelSource.data);
            uploaded += static_cast<size_t>(uploadSize);
            source += sourceSize;
            levelSize = std::max(levelSize / 2, 1);
        }
    }
    Register(textureID, uploaded);
}

void GLGfxDevice::UploadTexture3D(TextureID textureID, const uint8_t* data, int dataSize, int width, int height, int depth,
                                  int textureFormat, int mipCount, uint32_t)
{
    if (!GetGraphicsCaps().has3DTexture)
        return;
    unregister_external_allocation(TextureMemoryOwner(textureID));
    BindTextureUnit0(textureID, kTexDim3D);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const TextureFormatGL row = GetTextureFormatGL(textureFormat);
    size_t uploaded = 0;
    const uint8_t* source = data;
    for (int level = 0; level < mipCount; ++level)
    {
        const size_t levelSize = static_cast<size_t>(GetTextureImageSizeGLES(textureFormat, width, height)) * depth;
        // DXT data and unknown formats stop at the first level, which registers a size of 0.
        if (IsDXT(textureFormat) || row.internalFormat == 0 || source + levelSize > data + std::max(dataSize, 0))
            break;
        glTexImage3D(GL_TEXTURE_3D, level, row.internalFormat, width, height, depth, 0, row.format, row.type, source);
        uploaded += levelSize;
        source += levelSize;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        // Depth shrinks with the other sides: 8x8x2 is followed by 4x4x1.
        depth = std::max(depth / 2, 1);
    }
    Register(textureID, uploaded);
}

void GLGfxDevice::DeleteTexture(TextureID textureID)
{
    TextureGL* texture = FindTextureGL(textureID);
    if (texture == nullptr || texture->m_Texture == 0)
        return;
    ForgetSparseTextureGL(textureID);
    unregister_external_allocation(TextureMemoryOwner(textureID));
    glDeleteTextures(1, &texture->m_Texture);
    // GL may hand out a deleted name again. A unit still cached with it would make SetTextures
    // skip the bind of the new texture.
    for (int& bound : m_State.textures)
        if (bound == static_cast<int>(texture->m_Texture))
            bound = -1;
    // Comes last, because it frees the record whose name the loop above compares.
    FreeRecord(textureID, texture);
}

// A second call for the same identifier is ignored and keeps the first name.
void GLGfxDevice::RegisterNativeTexture(TextureID textureID, intptr_t nativeTexture, TextureDimension dim)
{
    if (FindTextureGL(textureID) != nullptr)
        return;
    NewRecord(textureID, static_cast<unsigned>(nativeTexture), dim, true);
}

// Drops the record without deleting the GL name, which belongs to whoever registered it.
void GLGfxDevice::UnregisterNativeTexture(TextureID textureID)
{
    if (TextureGL* texture = FindTextureGL(textureID))
        FreeRecord(textureID, texture);
}

intptr_t GLGfxDevice::GetNativeTexturePointer(TextureID textureID)
{
    const TextureGL* texture = FindTextureGL(textureID);
    return texture != nullptr ? texture->m_Texture : 0;
}
