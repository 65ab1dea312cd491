#pragma once

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <vector>

// A cube texture (class ID 89): six square power-of-two faces of one size, the six images of a
// 2D texture's pixel block in the order +X, -X, +Y, -Y, +Z, -Z, each with the same mip chain.
// It uploads as one device cube texture, always clamped, and can blend its texels across the
// seams between faces.
class Cubemap : public Texture2D
{
    TOLVA_DECLARE_OBJECT_CLASS(Cubemap, Texture2D, 89, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum { kFaceCount = 6 };

    Cubemap(MemLabelId label, ObjectCreationMode mode);

    TextureDimension GetDimension() const override          { return kTexDimCube; }
    // Refuses a cube whose faces are not square or not six.
    void      UploadTexture(bool dontUseSubImage) override;
    // Logs "Texture has non-power of two size" or "Cubemap faces must be square" and fails; the
    // image count is always 6.
    bool      InitTexture(int width, int height, TextureFormat format, int flags, int imageCount = 6, int mipCount = -1,
                          intptr_t nativeTexture = 0) override;
    void      RebuildMipMap() override;
    // One unit of all six faces, at the GL size, clamped (the cube's own wrap mode becomes clamp).
    void      UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction) override;

    // Blends each mip level's texels edgeWidth texels deep across the seams between faces (in
    // linear space), with the three texels at each cube corner made equal. Changes the CPU
    // pixels only; nothing happens without mips or with a width of 0.
    void      SmoothEdges(int edgeWidth);

    const std::vector<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Cubemap() override;

private:
    std::vector<PPtr<Texture2D>> m_SourceTextures;  // the 2D textures the faces were made from
};
