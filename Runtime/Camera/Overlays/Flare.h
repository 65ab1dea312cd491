#pragma once

// The lens flare asset: textured quads strung along the line from a source through the view
// centre, cut from one texture by a layout of cells.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <vector>

class Texture;

struct FlareElement
{
    uint32_t   m_ImageIndex;            // cell of the texture layout
    float      m_Position;              // 0 at the source, 1 at the view centre
    float      m_Size;
    ColorRGBAf m_Color;
    bool       m_UseLightColor;         // times the source's colour
    bool       m_Rotate;                // turned with the source's direction from the view centre
    bool       m_Zoom;                  // scaled by the source's visibility
    bool       m_Fade;                  // coloured by the source's visibility with the source's colour

    static const char* GetTypeString()  { return "FlareElement"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A cell of a texture layout as the rectangle from (uA, vA) to (uB, vB), before the flip in v.
struct FlareCell
{
    float uA, vA, uB, vB;
};

// The cell of image index in the layout; halfTexel is half the flare texture's texel size.
FlareCell GetFlareLayoutCell(int layout, uint32_t index, const Vector2f& halfTexel);

class Flare : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Flare, NamedObject, 121, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Flare(MemLabelId label, ObjectCreationMode mode);

    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    void  SetElements(const std::vector<FlareElement>& elements) { m_Elements = elements; }
    Texture* GetTexture() const;
    void  SetTexture(Texture* texture);
    int   GetTextureLayout() const              { return m_TextureLayout; }
    void  SetTextureLayout(int layout)          { m_TextureLayout = layout; }
    bool  GetUseFog() const                     { return m_UseFog; }

    void  Reset() override;                     // one element (0, 0, 0.5, (1, 1, 1, 0), light colour, zoom, fade), layout 0, fog

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Flare() override {}

private:
    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout;
    bool    m_UseFog;
};

template<class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", TransferMetaFlags(0x800));
    transfer.Transfer(m_Position, "m_Position", TransferMetaFlags(0x800));
    transfer.Transfer(m_Size, "m_Size", TransferMetaFlags(0x800));
    transfer.Transfer(m_Color, "m_Color", TransferMetaFlags(0x800));
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
    transfer.Align();
}

template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", TransferMetaFlags(0x800));
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", TransferMetaFlags(0x800));
    transfer.Transfer(m_Elements, "m_Elements", TransferMetaFlags(0x800));
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}
