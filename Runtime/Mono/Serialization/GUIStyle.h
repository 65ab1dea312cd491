#pragma once

// The native GUI style that script fields of the GUI's managed style class hold through their
// wrapper objects: a name, the eight per-state backgrounds and text colours, the four rectangle
// offsets, the font and the layout settings. Its transfers move the members in their stored order
// (which differs from the member order below) and are the stored form of a script's style field.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/Serialization/RectOffset.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

// A reference to an engine object held as its instance ID, stored under the reference type name
// of its class (e.g. "PPtr<Texture2D>").
template<const char* (*TypeName)()>
struct GUIObjectReference
{
    int32_t instanceID = 0;

    bool operator==(const GUIObjectReference& other) const { return instanceID == other.instanceID; }
    static const char* GetTypeString()  { return TypeName(); }
    static bool MightContainPPtr()      { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(instanceID); }
};

inline const char* Texture2DReferenceTypeName() { return "PPtr<Texture2D>"; }
inline const char* FontReferenceTypeName()      { return "PPtr<Font>"; }
typedef GUIObjectReference<&Texture2DReferenceTypeName> TextureReference;
typedef GUIObjectReference<&FontReferenceTypeName> FontReference;

// How a style looks in one state: its background and text colour (opaque black by default).
struct GUIStyleState
{
    TextureReference background;
    ColorRGBAf textColor = ColorRGBAf(0, 0, 0, 1);

    bool operator==(const GUIStyleState& other) const { return background == other.background && textColor == other.textColor; }
    static const char* GetTypeString()  { return "GUIStyleState"; }
    static bool MightContainPPtr()      { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(background, "m_Background");
        transfer.TransferWithTypeString(textColor, "m_TextColor", "ColorRGBA");
    }
};

class GUIStyle
{
public:
    enum { kStateCount = 8 };

    static const char* GetTypeString()  { return "GUIStyle"; }
    static bool MightContainPPtr()      { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool operator==(const GUIStyle& other) const;

    // The eight states, in stored order: normal, hover, active, focused and their "on" forms.
    GUIStyleState& GetState(int index)  { return m_States[index]; }
    const GUIStyleState& GetState(int index) const { return m_States[index]; }

    TolvaStr      m_Name;
    GUIStyleState m_States[kStateCount];
    RectOffset    m_Border;
    RectOffset    m_Margin;
    RectOffset    m_Padding;
    RectOffset    m_Overflow;
    FontReference m_Font;
    int32_t       m_Alignment = 0;
    bool          m_WordWrap = false;
    bool          m_RichText = true;
    int32_t       m_TextClipping = 0;
    int32_t       m_ImagePosition = 0;
    Vector2f      m_ContentOffset = Vector2f(0, 0);
    Vector2f      m_ClipOffset = Vector2f(0, 0);     // set while drawing; never stored
    float         m_FixedWidth = 0;
    float         m_FixedHeight = 0;
    int32_t       m_FontSize = 0;
    int32_t       m_FontStyle = 0;
    bool          m_StretchWidth = true;
    bool          m_StretchHeight = false;
};

inline bool GUIStyle::operator==(const GUIStyle& other) const
{
    for (int i = 0; i < kStateCount; ++i)
        if (!(m_States[i] == other.m_States[i]))
            return false;
    return m_Name == other.m_Name && m_Border == other.m_Border && m_Margin == other.m_Margin && m_Padding == other.m_Padding &&
        m_Overflow == other.m_Overflow && m_Font == other.m_Font && m_Alignment == other.m_Alignment && m_WordWrap == other.m_WordWrap &&
        m_RichText == other.m_RichText && m_TextClipping == other.m_TextClipping && m_ImagePosition == other.m_ImagePosition &&
        m_ContentOffset == other.m_ContentOffset && m_ClipOffset == other.m_ClipOffset && m_FixedWidth == other.m_FixedWidth &&
        m_FixedHeight == other.m_FixedHeight && m_FontSize == other.m_FontSize && m_FontStyle == other.m_FontStyle &&
        m_StretchWidth == other.m_StretchWidth && m_StretchHeight == other.m_StretchHeight;
}

template<class TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    static const char* const kStateNames[kStateCount] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                          "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    for (int i = 0; i < kStateCount; ++i)
        transfer.Transfer(m_States[i], kStateNames[i]);
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset");
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}
