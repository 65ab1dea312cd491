/*
 * Implements a texture of six square faces on top of Texture2D, storing each face as one image
 * with its own mip chain. InitTexture fixes the shape, and the mip rebuild, edge smoothing and
 * upload rely on it. Code that writes pixels first makes the shared data private, so that other
 * textures using it do not change. The upload holds its own reference to the data for the duration
 * of the device call and may drop the CPU copy afterwards.
 */
#include "Runtime/Graphics/Textures/Cubemap.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Images/PixelAccess.h"
#include "Runtime/Graphics/Textures/CubemapEdgeFixup.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
void AddCubemapRegistration(void*)
{
    AddCoreClassRegistration(&Cubemap::RegisterClassCallbacks);
}

// Its constructor runs during static initialisation and files the callback above; there is no
// cleanup counterpart.
InitCleanupRegistration gCubemapRegistration(AddCubemapRegistration, nullptr);

const int kSmoothEdgesMode = 2;

bool IsCubemapSizePowerOfTwo(int value)
{
    // A power of two has a single bit set: 64 & 63 is 0, while 96 & 95 is 64. The first test rules
    // out 0, which would pass the second.
    return value > 0 && (value & (value - 1)) == 0;
}

// The piecewise-linear stand-in for the sRGB curve of colour space 2.
float PiecewiseGammaToLinear(float x)
{
    // The segments meet at their ends, so there is no jump: 0.25 maps to 0.0625, 0.375 to 0.125,
    // 0.75 to 0.5 and 1 to 1. An input of 0.5 falls in the third and gives 0.5 - 0.375 + 0.125 =
    // 0.25. Above 1 a power curve takes over.
    if (x < 0.0f)
        return 0.0f;
    if (x < 0.25f)
        return x * 0.25f;
    if (x < 0.375f)
        return (x - 0.25f) * 0.5f + 0.0625f;
    if (x < 0.75f)
        return x - 0.375f + 0.125f;
    if (x < 1.0f)
        return (x - 0.75f) * 2.0f + 0.5f;
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

float PiecewiseLinearToGamma(float y)
{
    if (y < 0.0f)
        return 0.0f;
    if (y < 0.0625f)
        return y * 4.0f;
    if (y < 0.125f)
        return (y - 0.0625f) * 2.0f + 0.25f;
    if (y < 0.5f)
        return y - 0.125f + 0.375f;
    if (y < 1.0f)
        return (y - 0.5f) * 0.5f + 0.75f;
    if (y == 1.0f)
        return 1.0f;
    return std::pow(y, 1.0f / 2.2f);
}

// Other colour spaces pass through unchanged here and in ToGamma, so the two stay a matching pair.
float ToLinear(float value, TextureColorSpace space)
{
    if (space == kTexColorSpaceSRGB)
        return GammaToLinearSpace(value);
    if (space == kTexColorSpaceSRGBPiecewise)
        return PiecewiseGammaToLinear(value);
    return value;
}

float ToGamma(float value, TextureColorSpace space)
{
    if (space == kTexColorSpaceSRGB)
        return LinearToGammaSpace(value);
    if (space == kTexColorSpaceSRGBPiecewise)
        return PiecewiseLinearToGamma(value);
    return value;
}
}

Cubemap::Cubemap(MemLabelId label, ObjectCreationMode mode)
    : Texture2D(label, mode)
    , m_SourceTextures(kFaceCount)
{
}

Cubemap::~Cubemap() = default;

// The image count argument is unnamed and ignored, as a cubemap has six images whatever the caller
// asks. The shape is checked before the base class is called, so a refused size does not touch the
// existing data. 64x128 passes the first test and fails the second.
bool Cubemap::InitTexture(int width, int height, TextureFormat format, int flags, int, int mipCount, intptr_t nativeTexture)
{
    if (!IsCubemapSizePowerOfTwo(width) || !IsCubemapSizePowerOfTwo(height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, kFaceCount, mipCount, nativeTexture))
        return false;
    // Set only after the base class has succeeded, so a failed call leaves the dimension as it
    // was.
    SetTextureDimensionField(kTexDimCube);
    return true;
}

void Cubemap::RebuildMipMap()
{
    // Nothing to rebuild is not an error, so this returns silently; the cases below log.
    if (m_TexData == nullptr || m_TexData->data == nullptr || !HasMipMap())
        return;
    if (IsAnyCompressedTextureFormat(m_TexData->format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TexData->imageCount != kFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    // Must come before the writable pointers are taken, since unsharing can move the pixels to a
    // new block.
    UnshareTextureData();
    for (int face = 0; face < kFaceCount; ++face)
        CreateMipMap(GetWritableImageData(face), m_TexData->width, m_TexData->width, 1, m_TexData->format);
}

void Cubemap::UploadTexture(bool dontUseSubImage)
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    if (!IsGfxDevice())
        return;
    // The consistency message, then the upload goes on, unless fewer images than six would have
    // the device read past the pixel block.
    if (GetGLWidth() != GetGLHeight() || GetImageCount() != kFaceCount)
        ErrorString("GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
    // Six times the image size is passed on below, which is only valid with at least six images.
    if (GetImageCount() < kFaceCount)
        return;
    UnshareTextureData();
    // This takes a reference, balanced by the Release after the upload on the successful and the
    // failed path alike.
    SharedTextureData* data = AcquireSharedTextureData();
    // Never by pointer (flag 1): the shared pixels may be released before a render thread reads them.
    const uint32_t flags = (dontUseSubImage || !GetIsUploaded()) ? 2u : 0u;
    // Crunch data is one packed stream for all the faces, so imageSize is already the total.
    // Otherwise it is the size of one face: 64x64 RGBA32 without mips has 16384 bytes per face and
    // 98304 in total.
    const uint32_t totalSize = IsCompressedCrunchTextureFormat(data->format) ? data->imageSize : data->imageSize * kFaceCount;
    const TextureColorSpace colorSpace = GetActiveTextureColorSpace();
    GfxDevice& device = GetGfxDevice();
    const bool uploaded = UploadTextureCubeData(device, m_TexID, data->data, totalSize, data->imageSize, GetGLWidth(), CountMipmaps(),
                                                data->format, flags, colorSpace);
    // The device's reference is handed over by the upload (it copies the pixels); a failed one
    // gives it back here all the same.
    data->Release();
    // Leaving here skips MarkUploaded and the release of the CPU copy, so a failure does not
    // discard the pixels.
    if (!uploaded)
    {
        ErrorStringObject("Decrunching failed.", GetInstanceID());
        return;
    }
    TextureIDMapInsert(m_TexID, this);
    // Clamping is forced before ApplySettings so that the settings applied already contain it.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    MarkUploaded();
    device.SetTextureName(m_TexID, GetName());
    // Comes last, because the CPU pixels are the source of the upload.
    if (!GetIsReadable())
        ReleaseTextureData();
}

// The caller must make sure that m_TexData exists, as it is used without a test. All six faces
// travel as one unit, so unitSize is the size of a face times the image count.
void Cubemap::UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction)
{
    instruction.dimension = kTexDimCube;
    instruction.faceSize = m_TexData->imageSize;
    instruction.unitSize = m_TexData->imageSize * uint32_t(m_TexData->imageCount);
    instruction.unitCount = 1;
    instruction.width = GetGLWidth();
    instruction.height = GetGLHeight();
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    instruction.wrapMode = kTexWrapClamp;
}

// Evens out the seams between the faces, level by level. Each level is read into float buffers in
// linear space, run through the edge fixup with all six faces at once, and written back in the
// stored colour space. Without mipmaps, or with an edge width of 0, the pixels stay as they are.
void Cubemap::SmoothEdges(int edgeWidth)
{
    UnshareTextureData();
    if (m_TexData == nullptr || m_TexData->data == nullptr || !HasMipMap() || edgeWidth == 0)
        return;
    const int size = m_TexData->width;
    // Starts as all null so that the cleanup after a failed allocation never meets an
    // uninitialised pointer.
    float* faces[kFaceCount] = {};
    for (float*& face : faces)
    {
        // Sized for level 0 and reused by the smaller levels. A side of 256 needs 256 * 256 * 4
        // floats, or 4 MiB, per face. Starting with size_t keeps the product out of int
        // arithmetic.
        face = static_cast<float*>(TOLVA_MALLOC_NULL(kMemDefault, size_t(size) * size * 4 * sizeof(float)));
        if (face == nullptr)
        {
            ErrorStringObject("Unable to allocate enough memory to process 'Fixup Edge Seemless' operation", GetInstanceID());
            for (float* allocated : faces)
                TOLVA_FREE(kMemDefault, allocated);
            return;
        }
    }
    const TextureColorSpace space = GetStoredColorSpace();
    for (int level = 0; level < m_TexData->mipCount; ++level)
    {
        const int faceSize = std::max(size >> level, 1);
        ImageReference references[kFaceCount];
        bool drawable = true;
        for (int face = 0; face < kFaceCount && drawable; ++face)
        {
            drawable = GetWriteImageReference(&references[face], face, level);
            if (!drawable)
            {
                ErrorStringObject("Can't draw into cubemap", GetInstanceID());
                break;
            }
            const ImageReference& image = references[face];
            for (int y = 0; y < faceSize; ++y)
                for (int x = 0; x < faceSize; ++x)
                {
                    const ColorRGBAf color = GetImagePixel<ColorRGBAf>(image.GetImageData(), faceSize, faceSize, image.GetFormat(), kTexWrapClamp, x, y);
                    // Rows are packed by the side of the current level, not of level 0. At x 3, y
                    // 2 on an 8 pixel level the index is (2 * 8 + 3) * 4 = 76.
                    float* texel = faces[face] + (y * faceSize + x) * 4;
                    texel[0] = ToLinear(color.r, space);
                    texel[1] = ToLinear(color.g, space);
                    texel[2] = ToLinear(color.b, space);
                    // Alpha is not a colour and skips the conversion in both directions.
                    texel[3] = color.a;
                }
        }
        // A level whose faces cannot all be read is left as it was.
        if (!drawable)
            continue;
        // Runs only after all six faces are loaded, since a seam needs the texels on both of its
        // sides.
        FixupCubemapEdges(faces, faceSize, 4, kSmoothEdgesMode, edgeWidth);
        for (int face = 0; face < kFaceCount; ++face)
            for (int y = 0; y < faceSize; ++y)
                for (int x = 0; x < faceSize; ++x)
                {
                    const float* texel = faces[face] + (y * faceSize + x) * 4;
                    SetImagePixel(references[face], x, y, kTexWrapClamp,
                                  ColorRGBAf(ToGamma(texel[0], space), ToGamma(texel[1], space), ToGamma(texel[2], space), texel[3]));
                }
    }
    for (float* face : faces)
        TOLVA_FREE(kMemDefault, face);
}

// The base class goes first, then the source textures, then the alignment. This order is the order
// in which the fields pass through the transfer, so changing it changes the data layout.
template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Cubemap)
