#pragma once

// The GUI element that draws a texture into its screen rectangle, optionally as a nine-slice with
// pixel borders that keep their size while the middle stretches. Also the engine-wide immediate
// DrawGUITexture that the splash screen and the immediate-mode GUI draw rectangles with.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Overlays/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Texture;
namespace Tolva { class Material; }

// One vertex of GUI geometry: 24 bytes, channels vertex, colour and first texture coordinate.
struct GUIVertex
{
    Vector3f    position;               // z = 0
    ColorRGBA32 color;                  // b, g, r, a where the device asks for swapped colours
    Vector2f    uv;
};

enum
{
    kGUIVertexChannels = 0xD,
    kGUINineSliceVertexCount = 16,
    kGUINineSliceIndexCount = 54,
    kGUIQuadVertexCount = 4,
    kGUIQuadIndexCount = 6,
};

// Pixel borders of a nine-slice, left, right, top and bottom.
struct GUIBorders
{
    int left, right, top, bottom;
    bool IsZero() const                         { return left == 0 && right == 0 && top == 0 && bottom == 0; }
};

// The 16 vertices and 54 indices of a nine-slice over the screen rectangle with the source
// rectangle in texture coordinates of a texture of textureSize pixels. yDown: rows run from the
// rectangle's y + height down to y (immediate drawing); else from y up (GUI elements).
void BuildGUINineSlice(const Rectf& screen, const Rectf& source, const Vector2f& textureSize, const GUIBorders& borders, bool yDown,
                       ColorRGBA32 color, GUIVertex vertices[kGUINineSliceVertexCount], uint16_t indices[kGUINineSliceIndexCount]);
// The 4 vertices and 6 indices of the immediate single quad (rows as yDown above).
void BuildGUIQuad(const Rectf& screen, const Rectf& source, ColorRGBA32 color, GUIVertex vertices[kGUIQuadVertexCount],
                  uint16_t indices[kGUIQuadIndexCount]);
// The "_MainTex" scale of a texture: the used part of a padded device texture for a 2D texture
// with a non-power-of-two size that may not be used so (mip maps shift both sizes by the master
// texture limit), else (1, 1).
Vector2f CalculateGUITextureScale(const Texture& texture);
// Each channel clamped to 0..1, times 255, rounded.
ColorRGBA32 GUIColorToBytes(const ColorRGBAf& color);

// A material (hide flags 61) over a shader of the built-in resources, made on first need and
// remembered by instance ID in materialID; null while the shader is missing or runs on no
// program of the device.
Tolva::Material* GetBuiltinShaderMaterial(const char* shaderResourceName, int& materialID);
// The material of "Internal-GUITexture.shader".
Tolva::Material* GetGUITextureMaterial();

// Draws the texture into the screen rectangle with the current matrices and every pass of the
// material (the GUI texture material when null): a nine-slice when a border is not 0, else one
// quad. A null texture is an error.
void DrawGUITexture(const Rectf& screen, Texture* texture, const Rectf& source, const GUIBorders& borders, ColorRGBA32 color,
                    Tolva::Material* material);
void DrawGUITexture(const Rectf& screen, Texture* texture, const GUIBorders& borders, ColorRGBA32 color, Tolva::Material* material);
void DrawGUITextureNoBorders(const Rectf& screen, Texture* texture, ColorRGBA32 color, Tolva::Material* material);

class GUITexture : public GUIElement
{
    TOLVA_DECLARE_OBJECT_CLASS(GUITexture, GUIElement, 131, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    GUITexture(MemLabelId label, ObjectCreationMode mode);

    Texture* GetTexture() const;
    void  SetTexture(Texture* texture);
    const ColorRGBAf& GetColor() const          { return m_Color; }
    void  SetColor(const ColorRGBAf& color)     { m_Color = color; }
    const Rectf& GetPixelInset() const          { return m_PixelInset; }
    void  SetPixelInset(const Rectf& inset)     { m_PixelInset = inset; }
    const GUIBorders& GetBorders() const        { return m_Borders; }
    void  SetBorders(const GUIBorders& borders) { m_Borders = borders; }

    // (left, bottom, width, height): the transform's position p and lossy scale s in fractions of
    // the camera rectangle's width W and height H, moved by the pixel inset: left = (p.x - s.x/2)W
    // + inset.x, right = (p.x + s.x/2)W + inset.x + inset.width; rows alike with H.
    Rectf GetScreenRect(const Rectf& cameraRect) override;
    // The nine-slice under a pixel matrix of the camera rectangle; nothing without a texture.
    void  RenderGUIElement(const Rectf& cameraRect) override;

    void  Reset() override;                     // borders 0, colour (0.5, 0.5, 0.5, 0.5), inset zero

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~GUITexture() override {}

private:
    PPtr<Texture> m_Texture;
    ColorRGBAf    m_Color;
    Rectf         m_PixelInset;
    GUIBorders    m_Borders;
};

template<class TransferFunction>
void GUITexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Texture, "m_Texture", TransferMetaFlags(0x800));
    transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(0x800));
    transfer.Transfer(m_PixelInset, "m_PixelInset");
    transfer.Transfer(m_Borders.left, "m_LeftBorder");
    transfer.Transfer(m_Borders.right, "m_RightBorder");
    transfer.Transfer(m_Borders.top, "m_TopBorder");
    transfer.Transfer(m_Borders.bottom, "m_BottomBorder");
}
