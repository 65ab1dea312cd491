#pragma once

// The unified GL device's textures: one record per texture identifier with its GL name and
// target, full uploads of 2D, cube and 3D textures with the format substitutions the driver
// needs, sub-rectangle uploads and deletion. The uploaded bytes are reported to the memory
// profiler under the texture identifier. Render thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <cstdint>
#include <unordered_map>

class ApiGLES;

struct TextureGLES
{
    GLuint      name = 0;               // 0 until made
    uint64_t    lastWrite = 0;          // the GPU write that a texture-update barrier waits for
    int         target = kTexDim2D;     // 2 two-dimensional, 3 three-dimensional, 4 cube
    int         renderTextureFormat = -1;   // the render-texture format of a render surface's texture
};

// The format a texture of the format is uploaded as on the current context.
int  GetUploadFormatGLES(int textureFormat);
// Bytes of one width x height image of the format (blocks rounded up); 0 for an unknown format.
int  GetTextureImageSizeGLES(int textureFormat, int width, int height);
// Converts a width x height image between two of the uncompressed byte layouts the upload
// substitution uses (1, 2, 3, 4, 5, 8, 13, 14); false (nothing written) for any other pair.
bool ConvertTextureImageGLES(int sourceFormat, const uint8_t* source, int destinationFormat, uint8_t* destination, int width, int height);

class TexturesGLES
{
public:
    explicit TexturesGLES(ApiGLES& api) : m_Api(api) {}
    ~TexturesGLES() { DeleteAll(); }
    TexturesGLES(const TexturesGLES&) = delete;
    TexturesGLES& operator=(const TexturesGLES&) = delete;

    // The record of the identifier, made with a GL name for the target when it has none.
    TextureGLES&        Make(TextureID textureID, int target);
    const TextureGLES*  Find(TextureID textureID) const;
    GLuint              GetName(TextureID textureID) const;     // 0 for an unknown identifier
    GLenum              GetGLTarget(TextureID textureID) const;

    // A full upload: faces (1, or 6 for a cube, in +X, -X, +Y, -Y, +Z, -Z order, each faceSize
    // bytes) of mipCount levels of width x height x depth texels; answers the bytes uploaded, 0
    // when the format cannot be uploaded here (logged).
    int                 Upload(TextureID textureID, int target, const uint8_t* data, size_t dataSize, size_t faceSize, int width,
                               int height, int depth, int textureFormat, int mipCount, bool sRGB);
    // Replaces a width x height rectangle at (x, y) of a 2D texture's mip level, converted when the
    // context uploads the format as another; false (logged when the data is wrong) for a texture
    // without a GL name, a compressed format or data of the wrong size.
    bool                UploadSubRect(TextureID textureID, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y, int width,
                                      int height, int textureFormat, bool sRGB);
    // A 2D texture with sparse storage whose tiles are committed one by one; answers the tile size
    // the driver reports, false (with no entry) when the storage cannot be made.
    bool                CreateSparse(TextureID textureID, int width, int height, int textureFormat, int mipCount, bool sRGB,
                                     int& tileWidth, int& tileHeight);
    // Commits one tile of a level and fills it from dataSize bytes of rows rowPitch bytes apart (0:
    // tightly packed), clipped to the level; null data releases the tile.
    void                UploadSparseTile(TextureID textureID, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                                         int rowPitch);
    // A GL texture made elsewhere stands under the identifier (a known identifier keeps its
    // own); Unregister forgets it without deleting the GL texture.
    void                Register(TextureID textureID, GLuint name, int target);
    void                Unregister(TextureID textureID);
    // Unbinds the texture from every unit, deletes it and forgets the record and its report.
    void                Delete(TextureID textureID);
    void                DeleteAll();
    // The GL textures are gone with their context: the records are forgotten without GL calls.
    void                ForgetAll();

private:
    static void         Publish(TextureID textureID, GLuint name);
    void                Report(TextureID textureID, size_t bytes);
    void                Withdraw(TextureID textureID);

    ApiGLES&            m_Api;
    std::unordered_map<TextureID, TextureGLES> m_Textures;
    std::unordered_map<TextureID, size_t>      m_Reported;
    struct SparseGLES { int width, height, mipCount, tileWidth, tileHeight, formatRow, textureFormat; };
    std::unordered_map<TextureID, SparseGLES>  m_Sparse;
};
