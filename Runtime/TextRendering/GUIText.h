#pragma once

// A screen-space text label: a GUI element placed by its transform's position read as fractions
// of the camera's rectangle (in whole pixels, with a pixel offset, when pixel-correct), drawn from
// a cached text mesh with the passes of its material or of the font's. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Overlays/GUIElement.h"
#include "Runtime/Math/Color.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <utility>

class TextMeshGenerator;
namespace Tolva { class Material; }

class GUIText : public GUIElement
{
    TOLVA_DECLARE_OBJECT_CLASS(GUIText, GUIElement, 132, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    GUIText(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void  RenderGUIElement(const Rectf& cameraRect) override;
    // In pixels of the screen (the camera rectangle when there is no screen manager).
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    Font* GetFont() const;                          // m_Font, else the built-in "Arial.ttf"
    void  SetFont(PPtr<Font> font)                  { m_Font = font; }
    // The font and the material to draw with (the font's when none is set), both null when the
    // built-in font or its material is missing.
    std::pair<Font*, Tolva::Material*> GetFontAndMaterial();
    Tolva::Material* GetMaterial()                  { return GetFontAndMaterial().second; }
    void  SetMaterial(Tolva::Material* material);

    const TolvaStr& GetText() const                 { return m_Text; }
    void  SetText(const TolvaStr& text)             { m_Text = text; }
    int   GetAlignment() const                      { return m_Alignment; }
    void  SetAlignment(int alignment)               { m_Alignment = int16_t(alignment); }
    int   GetAnchor() const                         { return m_Anchor; }
    void  SetAnchor(int anchor)                     { m_Anchor = int16_t(anchor); }
    float GetLineSpacing() const                    { return m_LineSpacing; }
    void  SetLineSpacing(float spacing)             { m_LineSpacing = spacing; }
    float GetTabSize() const                        { return m_TabSize; }
    void  SetTabSize(float size)                    { m_TabSize = size; }
    bool  GetPixelCorrect() const                   { return m_PixelCorrect; }
    void  SetPixelCorrect(bool correct)             { m_PixelCorrect = correct; }
    bool  GetRichText() const                       { return m_RichText; }
    void  SetRichText(bool richText)                { m_RichText = richText; }
    Vector2f GetPixelOffset() const                 { return m_PixelOffset; }
    void  SetPixelOffset(const Vector2f& offset)    { m_PixelOffset = offset; }
    int   GetFontSize() const                       { return m_FontSize; }
    void  SetFontSize(int size)                     { m_FontSize = size; }
    int   GetFontStyle() const                      { return m_FontStyle; }
    void  SetFontStyle(int style)                   { m_FontStyle = style; }
    ColorRGBA32 GetColor() const                    { return m_Color; }
    void  SetColor(ColorRGBA32 color)               { m_Color = color; }

protected:
    ~GUIText() override {}

private:
    TextMeshGenerator* RequestTextMesh(Font& font);
    // Where the text's origin goes relative to its position: the anchor point of the block at 0.
    Vector2f TextOrigin(const TextMeshGenerator& generator) const;

    TolvaStr    m_Text;
    int16_t     m_Alignment;
    int16_t     m_Anchor;
    float       m_LineSpacing;
    float       m_TabSize;
    bool        m_PixelCorrect;
    bool        m_RichText;
    Vector2f    m_PixelOffset;
    int         m_FontSize;
    int         m_FontStyle;
    ColorRGBA32 m_Color;
    PPtr<Font>  m_Font;
    PPtr<Tolva::Material> m_Material;
};

template<class TransferFunction>
void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", TransferMetaFlags(0x800));
    transfer.Transfer(m_Anchor, "m_Anchor", TransferMetaFlags(0x800));
    transfer.Transfer(m_Alignment, "m_Alignment", TransferMetaFlags(0x800));
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    transfer.Transfer(m_RichText, "m_RichText");
}
