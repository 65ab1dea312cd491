/*
 * Turns engine texture data into GL textures and keeps one record per texture identifier. A full
 * upload first picks the format the context takes, then decodes or reorders the data on the CPU
 * when that differs, and hands it to the shared ApiGLES object level by level. Records, reported
 * byte counts and sparse layouts sit in three maps keyed by the same identifier, and Delete clears
 * the identifier from all three. A sub-rectangle needs a 2D record that already exists, and a
 * sparse tile needs a successful CreateSparse before it. GL names are also published to the
 * process-wide identifier map when there is one.
 */
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SoftwareTextureDecompression.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Formats 28 and 29 count as compressed although GetBlockLayout has no size for them, so
// GetTextureImageSizeGLES answers 0 and Upload refuses them.
bool IsCompressedFormat(int format)
{
    return (format >= 10 && format <= 12) || (format >= 28 && format <= 36) || (format >= 41 && format <= 59);
}

// Bytes per texel of the uncompressed formats 0 to 21 (0: not an uploadable layout).
const int kBytesPerTexel[] = { 0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 2, 4, 8, 4, 8, 16, 2 };

// Block width, height and bytes of the compressed formats.
bool GetBlockLayout(int format, int& blockWidth, int& blockHeight, int& blockBytes)
{
    // The 4x4 default serves the formats in the switch, and the range below it overwrites the
    // sides. The PVRTC formats 30 to 33 answer false here because their size follows another rule,
    // kept in GetTextureImageSizeGLES.
    blockWidth = blockHeight = 4;
    switch (format)
    {
        case 10: case 34: case 35: case 41: case 42: case 45: case 46:  blockBytes = 8; return true;
        case 11: case 12: case 36: case 43: case 44: case 47:           blockBytes = 16; return true;
        default: break;
    }
    if (format >= 48 && format <= 59)
    {
        // Formats 48 to 53 and 54 to 59 are two runs over the same six square block sizes, hence
        // the modulo: 49 gives index 1, a 5x5 block, and 54 wraps back to index 0, a 4x4 block.
        // The block is 16 bytes whatever its side.
        static const int kSides[] = { 4, 5, 6, 8, 10, 12 };
        blockWidth = blockHeight = kSides[(format - 48) % 6];
        blockBytes = 16;
        return true;
    }
    return false;
}

// Byte order of the layouts ConvertTextureImageGLES reorders: the source byte of each of the
// red, green, blue and alpha channels (-1: the channel is absent).
struct ByteLayout { int format, bytes, red, green, blue, alpha; };
// Formats 2 and 13 have no row because their channels are four bits wide and cannot be moved as
// whole bytes; ConvertARGB4444 handles that pair.
const ByteLayout kByteLayouts[] =
{
    { 1, 1, -1, -1, -1, 0 }, { 3, 3, 0, 1, 2, -1 }, { 4, 4, 0, 1, 2, 3 }, { 5, 4, 1, 2, 3, 0 },
    { 8, 3, 2, 1, 0, -1 }, { 14, 4, 2, 1, 0, 3 },
};

// Null means that the format cannot be reordered byte by byte, which ConvertTextureImageGLES turns
// into its false answer.
const ByteLayout* FindByteLayout(int format)
{
    for (const ByteLayout& layout : kByteLayouts)
    {
        if (layout.format == format)
            return &layout;
    }
    return nullptr;
}

// ARGB4444 (a in bits 12-15) into RGBA4444 (a in bits 0-3).
void ConvertARGB4444(const uint8_t* source, uint8_t* destination, size_t texels)
{
    for (size_t i = 0; i < texels; ++i)
    {
        // The value is put together from its low byte first, so the result does not depend on the
        // byte order of the CPU.
        const uint16_t value = static_cast<uint16_t>(source[2 * i] | (source[2 * i + 1] << 8));
        // A rotation left by four bits moves alpha from the top to the bottom and keeps red, green
        // and blue in order: 0x1234 becomes 0x2341. The cast drops the bits shifted above 16.
        const uint16_t converted = static_cast<uint16_t>((value << 4) | (value >> 12));
        destination[2 * i] = static_cast<uint8_t>(converted & 0xFF);
        destination[2 * i + 1] = static_cast<uint8_t>(converted >> 8);
    }
}

GLenum GetTextureTarget(int target)
{
    return target == kTexDimCube ? GL_TEXTURE_CUBE_MAP : target == kTexDim3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
}

// Sides below 1 count as 1, so the answer is at least 4: 0 gives 4, 4 stays 4 and 5 gives 8.
int RoundUpToBlock(int side)
{
    return (std::max(side, 1) + 3) & ~3;
}

// One level decoded into the block-padded buffer, then its width x height RGBA32 pixels packed
// into the upload buffer.
bool DecompressLevel(const SoftwareTextureDecompression& decompression, int format, const uint8_t* source, int width, int height,
                     std::vector<uint8_t>& decoded, std::vector<uint8_t>& packed)
{
    // The decoder writes whole 4x4 blocks, so it gets a buffer with both sides rounded up. Upload
    // sizes that buffer for level 0, and smaller levels reuse it.
    const int paddedWidth = RoundUpToBlock(width), paddedHeight = RoundUpToBlock(height);
    if (!decompression.decompress(format, width, height, source, paddedWidth, paddedHeight, decoded.data()))
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Rows lie paddedWidth * 4 bytes apart in the decoded buffer but must be adjacent for GL. For
    // a level 2 texels wide the source advances 16 bytes a row while 8 are copied.
    for (int y = 0; y < height; ++y)
        std::memcpy(packed.data() + rowBytes * static_cast<size_t>(y), decoded.data() + static_cast<size_t>(paddedWidth) * 4 * static_cast<size_t>(y),
                    rowBytes);
    return true;
}
}

// Upload and UploadSubRect both compare the answer with the format they were given: a different
// one means that the data must be converted first. The answer depends on the capabilities of the
// current context, so it must not be kept across a change of context.
int GetUploadFormatGLES(int format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // This comes before the switch so that an unsupported compressed format turns into 4, the
    // RGBA32 layout that DecompressLevel produces.
    if (IsCompressedFormat(format) && !caps.SupportsTextureFormat(format))
        return 4;
    switch (format)
    {
        // Format 1 holds alpha alone. A core context can keep it as one channel when swizzle mode
        // 2 is there to route it; otherwise it is widened to four bytes a texel.
        case 1:  return GetGraphicsCapsGLES().isCoreContext && GetGraphicsCapsGLES().textureSwizzleMode != 2 ? 4 : 1;
        case 2:  return 13;
        case 5:  return 4;
        case 6:  return caps.SupportsTextureFormat(6) ? 6 : 4;
        case 8:  return 3;
        case 14: return caps.SupportsTextureFormat(14) ? 14 : 4;
        default: return format;
    }
}

int GetTextureImageSizeGLES(int format, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    if (format >= 30 && format <= 33)
    {
        // PVRTC: 2 or 4 bits a texel over at least 16x8 or 8x8 texels.
        const bool twoBits = format <= 31;
        // Small images are raised to the minimum size before the bits are counted: a 4x4 image of
        // format 31 is counted as 16x8 at 2 bits, which is 32 bytes.
        return std::max(width, twoBits ? 16 : 8) * std::max(height, 8) * (twoBits ? 2 : 4) / 8;
    }
    int blockWidth = 0, blockHeight = 0, blockBytes = 0;
    // Partial blocks count as whole ones: a 6x6 image in 5x5 blocks needs 2x2 blocks of 16 bytes,
    // 64 in all.
    if (GetBlockLayout(format, blockWidth, blockHeight, blockBytes))
        return ((width + blockWidth - 1) / blockWidth) * ((height + blockHeight - 1) / blockHeight) * blockBytes;
    // The table ends at format 21, so larger numbers without a block layout give 0. The zero
    // entries inside the table give 0 as well, and the callers take 0 as a refusal.
    if (format < 0 || format >= static_cast<int>(std::size(kBytesPerTexel)))
        return 0;
    return width * height * kBytesPerTexel[format];
}

bool ConvertTextureImageGLES(int sourceFormat, const uint8_t* source, int destinationFormat, uint8_t* destination, int width, int height)
{
    const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (sourceFormat == 2 && destinationFormat == 13)
    {
        ConvertARGB4444(source, destination, texels);
        return true;
    }
    const ByteLayout* from = FindByteLayout(sourceFormat);
    const ByteLayout* to = FindByteLayout(destinationFormat);
    if (from == nullptr || to == nullptr)
        return false;
    // Both layouts are laid out in red, green, blue, alpha order, so one index names the same
    // channel on both sides.
    const int fromChannels[] = { from->red, from->green, from->blue, from->alpha };
    const int toChannels[] = { to->red, to->green, to->blue, to->alpha };
    for (size_t i = 0; i < texels; ++i)
    {
        const uint8_t* in = source + i * static_cast<size_t>(from->bytes);
        uint8_t* out = destination + i * static_cast<size_t>(to->bytes);
        for (int channel = 0; channel < 4; ++channel)
        {
            if (toChannels[channel] < 0)
                continue;
            // An absent colour channel reads as white when only alpha is there, alpha as opaque.
            const uint8_t fallback = 255;
            // A texel 9 of format 1 becomes 255, 255, 255, 9 in format 4, and an RGB texel gets
            // alpha 255.
            out[toChannels[channel]] = fromChannels[channel] >= 0 ? in[fromChannels[channel]] : fallback;
        }
    }
    return true;
}

// A record that already has a name is returned as it is, so the target passed in counts only on
// the first call. The operator[] lookup creates an empty record, whose name 0 marks it as not yet
// made.
TextureGLES& TexturesGLES::Make(TextureID textureID, int target)
{
    TextureGLES& texture = m_Textures[textureID];
    if (texture.name == 0)
    {
        texture.target = target;
        texture.name = m_Api.GenTexture(GetTextureTarget(target));
        Publish(textureID, texture.name);
    }
    return texture;
}

const TextureGLES* TexturesGLES::Find(TextureID textureID) const
{
    auto found = m_Textures.find(textureID);
    return found != m_Textures.end() ? &found->second : nullptr;
}

// Delegates to Find, which does not insert, so asking about an unknown identifier leaves no empty
// record behind.
GLuint TexturesGLES::GetName(TextureID textureID) const
{
    const TextureGLES* texture = Find(textureID);
    return texture != nullptr ? texture->name : 0;
}

// An unknown identifier answers the 2D target, so a valid target does not prove that the texture
// exists.
GLenum TexturesGLES::GetGLTarget(TextureID textureID) const
{
    const TextureGLES* texture = Find(textureID);
    return GetTextureTarget(texture != nullptr ? texture->target : kTexDim2D);
}

int TexturesGLES::Upload(TextureID textureID, int target, const uint8_t* data, size_t dataSize, size_t faceSize, int width, int height,
                         int depth, int textureFormat, int mipCount, bool sRGB)
{
    const int uploadFormat = GetUploadFormatGLES(textureFormat);
    const bool convert = uploadFormat != textureFormat;
    // Compressed data the context cannot sample is decoded on the CPU, when the texture code can.
    const SoftwareTextureDecompression* decompression = GetSoftwareTextureDecompression();
    const bool decompress = convert && IsCompressedFormat(textureFormat) && decompression != nullptr;
    // Without a decoder a compressed format cannot be converted, and format 6 has no byte layout
    // to convert from. The refusal comes before Make, so no record or GL name is created for it.
    if (convert && !decompress && (IsCompressedFormat(textureFormat) || uploadFormat == 6 || textureFormat == 6))
    {
        ErrorString(Format("OpenGL: texture format %d is not supported by this context and cannot be converted", textureFormat).c_str());
        return 0;
    }
    const int formatRow = m_Api.formats.GetTextureFormatRow(uploadFormat, sRGB);
    if (formatRow <= 0 || GetTextureImageSizeGLES(textureFormat, width, height) <= 0 || mipCount < 1 || depth < 1)
    {
        ErrorString(Format("OpenGL: cannot upload a %dx%d texture of format %d", width, height, textureFormat).c_str());
        return 0;
    }
    const int faces = target == kTexDimCube ? 6 : 1;
    TextureGLES& texture = Make(textureID, target);
    const GLenum glTarget = GetTextureTarget(target);
    // The texture is bound to its target here because glTexParameteri near the end acts on the
    // bound texture, not on a name.
    m_Api.SetTexture(0, texture.name, glTarget);
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (gles.textureSwizzleMode == 2 && (textureFormat == 1 || textureFormat == 8 || textureFormat == 9 || textureFormat == 14))
        m_Api.SetTextureSwizzle(texture.name, glTarget, m_Api.formats.GetRow(formatRow).swizzle);

    std::vector<uint8_t> converted, decoded;
    // Sized once for level 0 with its full depth, the largest image of the chain, so the loop
    // below does not reallocate.
    if (convert)
        converted.resize(static_cast<size_t>(GetTextureImageSizeGLES(uploadFormat, width, height)) * static_cast<size_t>(depth));
    if (decompress)
    {
        decompression->warn(textureFormat);
        decoded.resize(static_cast<size_t>(RoundUpToBlock(width)) * static_cast<size_t>(RoundUpToBlock(height)) * 4);
    }
    const GLFormatRow& row = m_Api.formats.GetRow(formatRow);
    // Immutable storage must be allocated with its levels before any image is written to it. The
    // count that comes back replaces mipCount and so limits the loops below.
    if ((row.flags & kGLFormatImmutable) != 0)
        mipCount = m_Api.CreateTextureStorage(texture.name, glTarget, formatRow, mipCount, width, height, depth);

    size_t uploaded = 0;
    const uint8_t* faceData = data;
    // Each face starts faceSize bytes after the one before, however many levels were uploaded, so
    // skipped levels do not shift the next face.
    for (int face = 0; face < faces; ++face, faceData += faceSize)
    {
        const uint8_t* level = faceData;
        for (int mip = 0; mip < mipCount; ++mip)
        {
            // Sides stop at 1: level 2 of an 8x2 texture is 2x1, since 2 >> 2 is 0.
            const int w = std::max(width >> mip, 1), h = std::max(height >> mip, 1), d = std::max(depth >> mip, 1);
            const size_t sourceSize = static_cast<size_t>(GetTextureImageSizeGLES(textureFormat, w, h)) * static_cast<size_t>(d);
            // The end of the level is measured from the start of the whole data, not of the face.
            // With 266 bytes for an 8x8 RGBA32 texture, level 0 ends at 256 and level 1 would end
            // at 320, so the loop stops there. The break leaves the level loop, and a following
            // face is still tried.
            if (static_cast<size_t>(level - data) + sourceSize > dataSize)
            {
                ErrorString(Format("OpenGL: texture data of %zu bytes ends inside mip level %d", dataSize, mip).c_str());
                break;
            }
            const uint8_t* pixels = level;
            size_t size = sourceSize;
            if (decompress)
            {
                if (!DecompressLevel(*decompression, textureFormat, level, w, h, decoded, converted))
                {
                    ErrorString(Format("OpenGL: texture format %d is not supported by this context and cannot be decompressed", textureFormat).c_str());
                    break;
                }
                pixels = converted.data();
                size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
            }
            else if (convert)
            {
                // The slices of a 3D level follow one another without gaps, so they are converted
                // as one image h * d rows high.
                ConvertTextureImageGLES(textureFormat, level, uploadFormat, converted.data(), w, h * d);
                pixels = converted.data();
                size = static_cast<size_t>(GetTextureImageSizeGLES(uploadFormat, w, h)) * static_cast<size_t>(d);
            }
            // The size is that of the converted pixels. A face of -1 tells the call that the
            // texture is not a cube.
            m_Api.UploadTextureImage(texture.name, glTarget, faces == 6 ? face : -1, formatRow, mip, w, h, d, static_cast<GLsizei>(size), pixels);
            uploaded += size;
            // The source advances by its own size, not by the converted one: an 8x8 level of
            // format 10 is 32 bytes in the data but 256 once decoded, and the sum of uploaded
            // bytes counts the 256.
            level += sourceSize;
        }
    }
    // GL expects a chain down to 1x1 unless told otherwise, and a mipmapped texture with fewer
    // levels would be incomplete. Two levels give a maximum level of 1. Immutable storage already
    // knows its level count.
    if (gles.hasMipMaxLevel && (row.flags & kGLFormatImmutable) == 0)
        m_Api.gl.glTexParameteri(glTarget, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    Report(textureID, uploaded);
    return static_cast<int>(uploaded);
}

bool TexturesGLES::UploadSubRect(TextureID textureID, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y, int width,
                                 int height, int textureFormat, bool sRGB)
{
    const TextureGLES* texture = Find(textureID);
    // This returns false without a log line, unlike the refusal of bad arguments below.
    if (texture == nullptr || texture->name == 0 || texture->target != kTexDim2D)
        return false;
    const int uploadFormat = GetUploadFormatGLES(textureFormat);
    const int sourceSize = GetTextureImageSizeGLES(textureFormat, width, height);
    // The size must match exactly, not just suffice: a 4x4 rectangle of format 4 takes 64 bytes.
    // The sizes are checked before the conversion, which reads the source without a bound of its
    // own.
    if (IsCompressedFormat(textureFormat) || IsCompressedFormat(uploadFormat) || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        mipLevel < 0 || data == nullptr || sourceSize <= 0 || static_cast<size_t>(sourceSize) != dataSize)
    {
        ErrorString(Format("OpenGL: refused a %dx%d sub-rectangle upload of %zu bytes in format %d for texture %d", width, height, dataSize,
                           textureFormat, textureID).c_str());
        return false;
    }
    const int formatRow = m_Api.formats.GetTextureFormatRow(uploadFormat, sRGB);
    if (formatRow <= 0)
        return false;
    std::vector<uint8_t> converted;
    const uint8_t* pixels = data;
    if (uploadFormat != textureFormat)
    {
        converted.resize(static_cast<size_t>(GetTextureImageSizeGLES(uploadFormat, width, height)));
        // Format 6 fails here on a context without it, since it has no byte layout.
        if (!ConvertTextureImageGLES(textureFormat, data, uploadFormat, converted.data(), width, height))
        {
            ErrorString(Format("OpenGL: texture format %d is not supported by this context and cannot be converted", textureFormat).c_str());
            return false;
        }
        pixels = converted.data();
    }
    m_Api.SetTexture(0, texture->name, GL_TEXTURE_2D);
    // The call gets the size in the upload format, which may differ from dataSize. The bytes
    // reported for the texture stay as the last full upload left them.
    m_Api.TexSubImage(texture->name, GL_TEXTURE_2D, formatRow, mipLevel, x, y, 0, width, height, 1,
                      static_cast<GLsizei>(GetTextureImageSizeGLES(uploadFormat, width, height)), pixels);
    return true;
}

bool TexturesGLES::CreateSparse(TextureID textureID, int width, int height, int textureFormat, int mipCount, bool sRGB, int& tileWidth,
                                int& tileHeight)
{
    // Dropping the old entry first means that a failure below leaves no stale layout for
    // UploadSparseTile to use.
    m_Sparse.erase(textureID);
    // The format is looked up as given, without the substitution of GetUploadFormatGLES, because
    // UploadSparseTile passes its data on unconverted.
    const int formatRow = m_Api.formats.GetTextureFormatRow(textureFormat, sRGB);
    if (formatRow <= 0 || IsCompressedFormat(textureFormat) || width <= 0 || height <= 0 || mipCount < 1)
    {
        ErrorString(Format("OpenGL: a sparse texture cannot be made of format %d", textureFormat).c_str());
        return false;
    }
    TextureGLES& texture = Make(textureID, kTexDim2D);
    m_Api.SetTexture(0, texture.name, GL_TEXTURE_2D);
    int pageX = 0, pageY = 0;
    // The page size is known only after this call. On failure the record from Make stays but gets
    // no sparse entry, and the caller's tile sizes are left untouched.
    if (!m_Api.CreateSparseTextureStorage(texture.name, GL_TEXTURE_2D, formatRow, mipCount, width, height, pageX, pageY))
        return false;
    m_Sparse[textureID] = { width, height, mipCount, pageX, pageY, formatRow, textureFormat };
    tileWidth = pageX;
    tileHeight = pageY;
    return true;
}

void TexturesGLES::UploadSparseTile(TextureID textureID, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                                    int rowPitch)
{
    const auto found = m_Sparse.find(textureID);
    const TextureGLES* texture = Find(textureID);
    if (found == m_Sparse.end() || texture == nullptr || mipLevel < 0 || mipLevel >= found->second.mipCount || tileX < 0 || tileY < 0)
        return;
    const SparseGLES& sparse = found->second;
    // Tile numbers become texel offsets: with 64x32 pages, tile (1, 1) starts at (64, 32).
    const int x = tileX * sparse.tileWidth, y = tileY * sparse.tileHeight;
    const int levelWidth = std::max(sparse.width >> mipLevel, 1), levelHeight = std::max(sparse.height >> mipLevel, 1);
    if (x >= levelWidth || y >= levelHeight)
        return;
    // Pages are committed before the data is written, since GL discards writes to uncommitted
    // pages. The full tile size is passed even where the level is smaller; the upload below is
    // clipped.
    m_Api.CommitTexturePages(texture->name, GL_TEXTURE_2D, mipLevel, x, y, sparse.tileWidth, sparse.tileHeight, data != nullptr);
    if (data == nullptr)
        return;
    const int width = std::min(sparse.tileWidth, levelWidth - x), height = std::min(sparse.tileHeight, levelHeight - y);
    const int texelBytes = GetTextureImageSizeGLES(sparse.textureFormat, 1, 1);
    const int pitch = rowPitch > 0 ? rowPitch : width * texelBytes;
    // GL counts the row length in texels, so the pitch must be a whole number of them. The last
    // row needs just its own texels: 32 rows of 64 RGBA32 texels with a pitch of 256 need 31 * 256
    // + 256 = 8192 bytes.
    if (texelBytes <= 0 || pitch % texelBytes != 0 || pitch < width * texelBytes ||
        static_cast<long long>(pitch) * (height - 1) + static_cast<long long>(width) * texelBytes > dataSize)
    {
        ErrorString(Format("OpenGL: sparse tile data of %d bytes does not hold %dx%d texels of rows %d bytes apart", dataSize, width, height,
                           pitch).c_str());
        return;
    }
    m_Api.gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / texelBytes);
    m_Api.gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_Api.TexSubImage(texture->name, GL_TEXTURE_2D, sparse.formatRow, mipLevel, x, y, 0, width, height, 1, dataSize, data);
    // The row length is global GL state; left set, it would make later tightly packed uploads read
    // the wrong rows.
    m_Api.gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void TexturesGLES::Register(TextureID textureID, GLuint name, int target)
{
    if (m_Textures.count(textureID) != 0 || name == 0)
        return;
    // No bytes are reported for a registered texture. Delete and DeleteAll treat its record like
    // any other and delete the GL texture too, so an outside owner that keeps the texture must
    // call Unregister first.
    TextureGLES& texture = m_Textures[textureID];
    texture.name = name;
    texture.target = target;
    Publish(textureID, name);
}

void TexturesGLES::Unregister(TextureID textureID)
{
    Withdraw(textureID);
    TextureIdMap::RemoveTexture(textureID);
    m_Textures.erase(textureID);
}

void TexturesGLES::Delete(TextureID textureID)
{
    m_Sparse.erase(textureID);
    auto found = m_Textures.find(textureID);
    // The report is withdrawn before the lookup is tested, so it goes even when there is no
    // record.
    Withdraw(textureID);
    if (found == m_Textures.end())
        return;
    m_Api.DeleteTexture(found->second.name);
    TextureIdMap::RemoveTexture(textureID);
    m_Textures.erase(found);
}

void TexturesGLES::DeleteAll()
{
    // Delete erases the record it is given, so the loop takes the first one afresh each time
    // instead of holding an iterator across the call.
    while (!m_Textures.empty())
        Delete(m_Textures.begin()->first);
}

void TexturesGLES::ForgetAll()
{
    // Withdraw cannot be used in this loop because it erases from the map being walked.
    for (auto& reported : m_Reported)
        unregister_external_allocation(TextureMemoryOwner(reported.first));
    m_Reported.clear();
    for (const auto& texture : m_Textures)
        TextureIdMap::RemoveTexture(texture.first);
    m_Textures.clear();
    m_Sparse.clear();
}

void TexturesGLES::Publish(TextureID textureID, GLuint name)
{
    // The process-wide map exists when the player made the device; programs and plug-ins find
    // the texture through it.
    if (TextureIdMap::GetBucketCount() != 0)
        TextureIdMap::UpdateTexture(textureID, static_cast<intptr_t>(name));
}

void TexturesGLES::Report(TextureID textureID, size_t bytes)
{
    // A repeated upload replaces the earlier report, so the profiler holds one entry for the
    // texture and not a sum.
    Withdraw(textureID);
    register_external_allocation(TextureMemoryOwner(textureID), bytes, nullptr, __FILE__, __LINE__);
    m_Reported[textureID] = bytes;
}

void TexturesGLES::Withdraw(TextureID textureID)
{
    // The erase count tells whether a report existed, so an allocation that was never registered
    // is not unregistered.
    if (m_Reported.erase(textureID) != 0)
        unregister_external_allocation(TextureMemoryOwner(textureID));
}
