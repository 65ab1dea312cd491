#pragma once

// The component that turns its text into a mesh in its game object's local space, drawn by a
// MeshRenderer on the same game object with the font's material. The component owns its mesh: a
// copy of the cached text mesh scaled by the character size and the font's pixel scale, placed by
// the anchor, its y flipped and moved to the z offset. Every setter that changes a value rebuilds
// it. Main thread only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

class Mesh;

class TextMesh : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(TextMesh, Tolva::Component, 102, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    TextMesh(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    static void InitializeClass();                  // the component-added handler

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Mesh* GetMesh();                                // made on first use, hidden and not saved
    Font* GetFont() const;                          // m_Font, else the built-in "Arial.ttf"
    void  RebuildMesh();
    // Gives the game object's MeshRenderer the mesh and, when its first slot is empty, the
    // font's material.
    void  AttachToMeshRenderer();

    const TolvaStr& GetText() const                 { return m_Text; }
    void  SetText(const TolvaStr& text);
    PPtr<Font> GetFontReference() const             { return m_Font; }
    void  SetFont(PPtr<Font> font);
    int   GetFontSize() const                       { return m_FontSize; }
    void  SetFontSize(int size);
    int   GetFontStyle() const                      { return m_FontStyle; }
    void  SetFontStyle(int style);
    int   GetAlignment() const                      { return m_Alignment; }
    void  SetAlignment(int alignment);
    int   GetAnchor() const                         { return m_Anchor; }
    void  SetAnchor(int anchor);
    float GetOffsetZ() const                        { return m_OffsetZ; }
    void  SetOffsetZ(float offset);
    float GetCharacterSize() const                  { return m_CharacterSize; }
    void  SetCharacterSize(float size);
    float GetLineSpacing() const                    { return m_LineSpacing; }
    void  SetLineSpacing(float spacing);
    float GetTabSize() const                        { return m_TabSize; }
    void  SetTabSize(float size);
    bool  GetRichText() const                       { return m_RichText; }
    void  SetRichText(bool richText);
    ColorRGBA32 GetColor() const                    { return m_Color; }
    void  SetColor(ColorRGBA32 color);

protected:
    ~TextMesh() override;

private:
    TolvaStr    m_Text;
    PPtr<Font>  m_Font;
    float       m_OffsetZ;
    int16_t     m_Alignment;
    int16_t     m_Anchor;
    float       m_CharacterSize;
    float       m_LineSpacing;
    float       m_TabSize;
    int         m_FontSize;
    int         m_FontStyle;
    ColorRGBA32 m_Color;
    bool        m_RichText;
    Mesh*       m_Mesh;
};

template<class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

// Destroys every cached text mesh and rebuilds the mesh of every TextMesh: their glyphs moved.
void RegenerateTextMeshes();
