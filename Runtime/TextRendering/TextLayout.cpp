#include "Runtime/TextRendering/TextLayout.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/RichTextMarkup.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
ColorRGBA32 SwapRedBlue(ColorRGBA32 color)
{
    return ColorRGBA32(color.b, color.g, color.r, color.a);
}

// Turns immediate object destruction off for a scope; a font texture rebuilt while glyphs are
// cached must not destroy what the caller still draws.
class ImmediateDestructionDisabled
{
public:
    ImmediateDestructionDisabled() : m_Previous(GetDisableImmediateDestruction()) { SetDisableImmediateDestruction(true); }
    ~ImmediateDestructionDisabled() { SetDisableImmediateDestruction(m_Previous); }

private:
    bool m_Previous;
};
}

TextLayoutContext::TextLayoutContext(const char16_t* text, int length, Font& font, const TextLayoutSettings& settings,
                                     std::vector<UIVertex>& vertices)
    : m_Text(text != nullptr && length > 0 ? std::u16string(text, size_t(length)) : std::u16string()),
      m_Font(font),
      m_Settings(settings),
      m_Vertices(vertices),
      m_SwizzleColors(GetGraphicsCaps().needsToSwizzleVertexColors)
{
    const int size = m_Settings.fontSize != 0 ? m_Settings.fontSize : m_Font.GetFontSize();
    m_BaseSize = int(std::floor(float(size) * m_Settings.sizeRatio + 0.5f));
    TextFormat base;
    base.style = m_Settings.fontStyle;
    base.color = m_Settings.color;
    base.size = m_BaseSize;
    base.material = 0;
    m_FormatStack.push_back(base);
}

float TextLayoutContext::Snap(float value) const
{
    if (!m_Settings.pixelSnap || m_Settings.pixelScale == 0.0f)
        return value;
    return std::floor(value * m_Settings.pixelScale + 0.5f) / m_Settings.pixelScale;
}

float TextLayoutContext::LineHeightFor(int size) const
{
    const int fontSize = m_Font.GetFontSize();
    if (size == 0 || fontSize == 0)
        return m_Font.GetLineSpacing();
    return m_Font.GetLineSpacing() * float(std::min(size, int(Font::kMaxFontSize))) / float(fontSize);
}

float TextLayoutContext::BaselineOffset(float lineHeight) const
{
    const float spacing = m_Font.GetLineSpacing();
    return Snap(spacing != 0.0f ? lineHeight / spacing * m_Font.GetAscent() : m_Font.GetAscent());
}

bool TextLayoutContext::Prepare()
{
    if (m_Settings.richText)
        ParseRichTextTags(m_Text.data(), int(m_Text.size()), m_FormatChanges);
    m_MaterialCount = 1;
    for (TextFormatChange& change : m_FormatChanges)
    {
        if ((change.flags & TextFormatChange::kSize) != 0)
            change.size = change.size != 0 ? int(m_Settings.sizeTagScale * float(change.size) * m_Settings.sizeRatio)
                                           : int(float(m_BaseSize) * m_Settings.sizeTagScale);
        if ((change.flags & (TextFormatChange::kMaterial | TextFormatChange::kQuad)) != 0)
        {
            if (change.material < 0 || change.material >= kMaxMaterials)
            {
                WarningString(Format("Only %d materials are allowed per TextMesh.", int(kMaxMaterials)).c_str());
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    {
        ImmediateDestructionDisabled noImmediateDestruction;
        const char16_t space = u' ';
        m_Font.CacheFontForText(&space, 1, m_BaseSize, m_Settings.pixelScale, unsigned(m_Settings.fontStyle), TextFormatChanges());
        m_Font.CacheFontForText(m_Text.data(), int(m_Text.size()), m_BaseSize, m_Settings.pixelScale, unsigned(m_Settings.fontStyle),
                                TextFormatChanges(m_FormatChanges));
    }

    float spaceWidth = m_Font.GetCharacterAdvance(u' ', m_BaseSize, unsigned(m_Settings.fontStyle));
    if (spaceWidth == 0.0f)
        spaceWidth = 4.0f;
    m_TabSize = float(int(float(m_Settings.tabSize) * spaceWidth));

    m_BaseLineHeight = LineHeightFor(m_BaseSize);
    m_LineMaxHeight = m_BaseLineHeight;
    m_ExtraLineSpacing = (m_Settings.lineSpacing - 1.0f) * m_BaseLineHeight;
    m_LineHeights.clear();
    m_Pen = Vector3f(0, 0, 0);

    if (m_Vertices.size() < 4)
    {
        ErrorString("The vertex array of a text layout holds no room for a line.");
        m_Fits = false;
        return false;
    }
    m_CharacterCount = int(std::min((m_Vertices.size() - 4) / 4, m_Text.size()));
    if (m_CharacterCount * 4 + 4 > 0xFFFF)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_CharacterCount = kMaxCharacters;
    }
    m_CursorPositions.assign(size_t(m_CharacterCount) + 1, Vector2f(0, 0));
    m_Advances.assign(size_t(m_CharacterCount) + 1, 0.0f);
    m_LineHeights.reserve(size_t(m_CharacterCount) + 1);
    m_Indices[0].reserve(size_t(m_CharacterCount) * 6);
    m_VertexCount = 0;

    // Most characters begin no kerning pair: only those that do are looked up.
    m_KernedFirsts.assign(m_Font.GetKerningValues().empty() ? 0 : 0x10000, false);
    for (const Font::KerningValues::value_type& pair : m_Font.GetKerningValues())
        m_KernedFirsts[pair.first.first] = true;

    m_Fits = m_Settings.heightLimit >= Snap(m_BaseLineHeight);
    return m_Fits;
}

bool TextLayoutContext::Generate()
{
    for (m_Index = 0; m_Index <= m_CharacterCount; ++m_Index)
    {
        if (!ApplyFormatChanges())
            return false;
        const char16_t c = m_Index < m_CharacterCount ? m_Text[size_t(m_Index)] : u'\n';
        m_CursorPositions[size_t(m_Index)] = Vector2f(m_Pen.x, m_Pen.y);
        bool done = true;
        switch (c)
        {
        case u'\t': done = EmitTab(); break;
        case u'\n':
            if (!BreakLine())
            {
                // The line was cut at the height limit: what it held is lost, whichever line it was.
                m_Fits = false;
                if (!m_Settings.keepOverflowingText)
                    return false;
            }
            break;
        case u' ': EmitSpace(); break;
        default: done = EmitGlyph(c); break;
        }
        if (!done)
            return false;
        m_VertexCount = (m_Index + 1) * 4;
    }
    return m_Fits;
}

void TextLayoutContext::SetQuad(int character, float left, float top, float right, float bottom, ColorRGBA32 color)
{
    const float z = m_Pen.z;
    Vertex(character, 0).position = Vector3f(left, top, z);
    Vertex(character, 1).position = Vector3f(right, top, z);
    Vertex(character, 2).position = Vector3f(right, bottom, z);
    Vertex(character, 3).position = Vector3f(left, bottom, z);
    for (int corner = 0; corner < 4; ++corner)
        Vertex(character, corner).color = color;
}

void TextLayoutContext::SetDegenerate(int character, float width)
{
    SetQuad(character, m_Pen.x, m_Pen.y, m_Pen.x + width, m_Pen.y, Top().color);
}

void TextLayoutContext::AddTriangles(int character, int material)
{
    const uint16_t b = uint16_t(character * 4);
    const uint16_t indices[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
    IndexList& list = m_Indices[std::max(0, std::min(material, int(kMaxMaterials) - 1))];
    list.insert(list.end(), indices, indices + 6);
}

void TextLayoutContext::MoveCharacters(int first, int end, float dx, float dy)
{
    for (int k = first; k <= end; ++k)
    {
        for (int corner = 0; corner < 4; ++corner)
        {
            Vertex(k, corner).position.x += dx;
            Vertex(k, corner).position.y += dy;
        }
        m_CursorPositions[size_t(k)].x += dx;
        m_CursorPositions[size_t(k)].y += dy;
    }
}

void TextLayoutContext::MoveVerticesDown(int first, int end, float dy)
{
    for (int k = first; k <= end; ++k)
        for (int corner = 0; corner < 4; ++corner)
            Vertex(k, corner).position.y += dy;
}

void TextLayoutContext::CutCharacters(int first)
{
    m_VertexCount = first * 4;
    m_CursorPositions.resize(size_t(first));
    m_Advances.resize(size_t(first));
    m_LineHeights.resize(size_t(first), 0.0f);
}

bool TextLayoutContext::ApplyFormatChanges()
{
    // Records at or past the last laid-out character belong to text that was cut off.
    while (m_NextFormatChange < m_FormatChanges.size() && m_FormatChanges[m_NextFormatChange].position <= m_Index &&
           m_FormatChanges[m_NextFormatChange].position < m_CharacterCount)
    {
        const TextFormatChange& change = m_FormatChanges[m_NextFormatChange];
        const int end = m_Index + change.length;
        if ((change.flags & TextFormatChange::kClosing) != 0)
        {
            if (m_FormatStack.size() > 1)
                m_FormatStack.pop_back();
        }
        else
        {
            m_FormatStack.push_back(FormatAfterChange(Top(), change));
            if ((change.flags & TextFormatChange::kQuad) != 0 && !PlaceQuad(change))
                return false;
        }
        for (; m_Index < end && m_Index < m_CharacterCount; ++m_Index)
        {
            SetDegenerate(m_Index, 0.0f);
            m_LineHeights.push_back(0.0f);
            m_CursorPositions[size_t(m_Index)] = Vector2f(m_Pen.x, m_Pen.y);
            m_Advances[size_t(m_Index)] = 0.0f;
            m_VertexCount = (m_Index + 1) * 4;
        }
        ++m_NextFormatChange;
    }
    m_LineHeights.push_back(LineHeightFor(Top().size));
    return true;
}

bool TextLayoutContext::PlaceQuad(const TextFormatChange& change)
{
    const TextFormat& format = Top();
    float s = Snap(float(format.size));
    if (s == 0.0f)
        s = Snap(m_Font.GetFontSize() != 0 ? float(m_Font.GetFontSize()) : m_Font.GetAscent());
    const float d = Snap(float(m_Font.GetFontSize()) - m_Font.GetAscent());
    // A quad of no height has no shape to keep: it takes no room.
    const float w = change.height != 0.0f ? Snap(change.width / change.height * s) : 0.0f;
    const int i = m_Index;
    m_CursorPositions[size_t(i)] = Vector2f(m_Pen.x, m_Pen.y);
    SetQuad(i, m_Pen.x, m_Pen.y + d - s, m_Pen.x + w, m_Pen.y + d, m_SwizzleColors ? SwapRedBlue(format.color) : format.color);
    Vertex(i, 0).uv0 = Vector2f(change.x, change.y + change.height);
    Vertex(i, 1).uv0 = Vector2f(change.x + change.width, change.y + change.height);
    Vertex(i, 2).uv0 = Vector2f(change.x + change.width, change.y);
    Vertex(i, 3).uv0 = Vector2f(change.x, change.y);
    AddTriangles(i, format.material);
    const float lineHeight = LineHeightFor(int(s));
    m_LineMaxHeight = std::max(m_LineMaxHeight, lineHeight);
    m_LineHeights.push_back(lineHeight);
    m_Advances[size_t(i)] = w;
    if (m_SpaceRun != 0)
    {
        m_WordStartX = m_Pen.x;
        m_SpaceRun = 0;
        m_WordStart = i;
    }
    if (m_Settings.widthLimit > 0.0f && m_Pen.x + w > m_Settings.widthLimit && !WrapLine())
        return false;
    m_VertexCount = (i + 1) * 4;
    ++m_Index;
    m_WordWidth += w;
    m_Pen.x += w;
    m_LineWidth += w;
    m_PreviousCharacter = 0;
    return true;
}

bool TextLayoutContext::EmitGlyph(char16_t c)
{
    const TextFormat& format = Top();
    const int i = m_Index;
    Rectf vert, uv;
    bool flipped = false;
    m_Font.GetCharacterRenderInfo(c, format.size, unsigned(format.style), vert, uv, flipped);
    const float advance = Snap(m_Font.GetCharacterAdvance(c, format.size, unsigned(format.style)));
    m_Advances[size_t(i)] = advance;
    if (vert.width == 0.0f)
    {
        vert.height = 0.0f;
        vert.width = advance;
    }
    const float top = Snap(-vert.y);
    const float bottom = Snap(-(vert.y + vert.height));
    const float left = Snap(vert.x);
    const float right = Snap(vert.x + vert.width);

    const Font::KerningValues& kerning = m_Font.GetKerningValues();
    if (!kerning.empty() && m_PreviousCharacter != -1 && m_KernedFirsts[size_t(uint16_t(m_PreviousCharacter))])
    {
        const Font::KerningValues::const_iterator pair = kerning.find(Font::KerningPair(uint16_t(m_PreviousCharacter), uint16_t(c)));
        if (pair != kerning.end())
        {
            float k = pair->second;
            if (m_BaseSize != 0 && m_Font.GetFontSize() != 0)
                k *= float(format.size) / float(m_Font.GetFontSize());
            k = Snap(k);
            m_Pen.x += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }

    const bool swap = m_Settings.deviceColors && m_SwizzleColors;
    SetQuad(i, m_Pen.x + left, m_Pen.y + top, m_Pen.x + right, m_Pen.y + bottom, swap ? SwapRedBlue(format.color) : format.color);
    Vertex(i, 1).uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
    Vertex(i, 3).uv0 = Vector2f(uv.x, uv.y);
    Vertex(i, 0).uv0 = flipped ? Vector2f(uv.x + uv.width, uv.y) : Vector2f(uv.x, uv.y + uv.height);
    Vertex(i, 2).uv0 = flipped ? Vector2f(uv.x, uv.y + uv.height) : Vector2f(uv.x + uv.width, uv.y);
    AddTriangles(i, format.material);

    m_LineMaxHeight = std::max(m_LineMaxHeight, m_LineHeights[size_t(i)]);
    if (m_SpaceRun != 0)
    {
        m_SpaceRun = 0;
        m_WordStartX = m_Pen.x;
        m_WordStart = i;
    }
    if (m_Settings.widthLimit > 0.0f && m_Pen.x + advance > m_Settings.widthLimit && !WrapLine())
        return false;
    m_WordWidth += advance;
    m_Pen.x += advance;
    m_LineWidth += advance;
    m_PreviousCharacter = c;
    return true;
}

void TextLayoutContext::EmitSpace()
{
    const TextFormat& format = Top();
    const float advance = Snap(m_Font.GetCharacterAdvance(u' ', format.size, unsigned(format.style)));
    SetDegenerate(m_Index, advance);
    m_Advances[size_t(m_Index)] = advance;
    if (m_SpaceRun++ == 0)
        m_LastWordEnd = m_Index - 1;
    m_LineWidth += advance;
    m_WordWidth = 0.0f;
    m_Pen.x += advance;
}

bool TextLayoutContext::EmitTab()
{
    if (m_SpaceRun++ == 0)
        m_LastWordEnd = m_Index;
    const float start = m_Pen.x;
    const float n = m_TabSize != 0.0f ? std::floor(m_Pen.x / m_TabSize) : 0.0f;
    const float stop = m_TabSize * (n + 1.0f);
    m_Pen.x = Snap(stop);
    m_LineWidth = m_Pen.x;
    // The tab's width is how far it moved the pen, as alignment and the script generator read it.
    m_Advances[size_t(m_Index)] = m_Pen.x - start;
    SetDegenerate(m_Index, 0.0f);
    m_WordWidth = 0.0f;
    if (m_Settings.widthLimit > 0.0f && stop > m_Settings.widthLimit)
        return WrapLine();
    return true;
}

bool TextLayoutContext::BreakLine()
{
    const int i = m_Index;
    SetDegenerate(i, 0.0f);
    m_Advances[size_t(i)] = 0.0f;
    AlignLine(m_LineStart, i - 1, i);
    MoveVerticesDown(m_LineStart, i, BaselineOffset(m_LineMaxHeight));
    m_Lines.push_back(UILineInfo{m_LineStart, int(m_LineMaxHeight), m_Pen.y});
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    if (m_Settings.heightLimit < m_Pen.y + Snap(m_LineMaxHeight) && !m_Settings.keepOverflowingText)
    {
        CutCharacters(m_LineStart);
        return false;
    }
    m_Pen.y += Snap(m_ExtraLineSpacing) + Snap(m_LineMaxHeight);
    m_LineMaxHeight = m_BaseLineHeight;
    m_LineStart = m_WordStart = m_LastWordEnd = i + 1;
    m_Pen.x = 0.0f;
    m_LineWidth = 0.0f;
    m_SpaceRun = 0;
    return true;
}

bool TextLayoutContext::WrapLine()
{
    const int i = m_Index;
    if (m_WordStart == m_LineStart)
    {
        // One word longer than the line: it is broken before this character.
        m_WordStartX = m_Pen.x;
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_LastWordEnd = i - 1;
        m_Fits = false;
    }
    float height = m_LineHeights[size_t(m_LineStart)];
    for (int k = m_LineStart; k < m_WordStart; ++k)
        height = std::max(height, m_LineHeights[size_t(k)]);
    m_LineMaxHeight = m_BaseLineHeight;
    for (int k = m_WordStart; k <= i; ++k)
        m_LineMaxHeight = std::max(m_LineMaxHeight, m_LineHeights[size_t(k)]);

    MoveVerticesDown(m_LineStart, m_WordStart - 1, BaselineOffset(height));
    m_Lines.push_back(UILineInfo{m_LineStart, int(height), m_Pen.y});
    AlignLine(m_LineStart, m_LastWordEnd, m_WordStart - 1);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
    const float lineAdvance = Snap(m_ExtraLineSpacing) + Snap(height);
    m_Pen.y += lineAdvance;
    if (m_Settings.heightLimit < Snap(m_LineMaxHeight) + m_Pen.y)
    {
        m_Fits = false;
        if (!m_Settings.keepOverflowingText)
        {
            CutCharacters(m_WordStart);
            return false;
        }
    }
    MoveCharacters(m_WordStart, i, -m_WordStartX, lineAdvance);
    m_LineWidth = m_WordWidth;
    m_Pen.x -= m_WordStartX;
    m_LineStart = m_LastWordEnd = m_WordStart;
    m_WordStartX = 0.0f;
    return true;
}

void TextLayoutContext::AlignLine(int first, int last, int end)
{
    if (first > last)
        return;
    float left = m_CursorPositions[size_t(first)].x;
    float right = m_CursorPositions[size_t(last)].x + m_Advances[size_t(last)];
    if (m_Settings.alignByGlyphEdges)
    {
        left = Vertex(first, 0).position.x;
        right = Vertex(last, 1).position.x;
    }
    float shift;
    switch (m_Settings.alignment)
    {
    case 0: shift = left; break;
    case 1: shift = (left + right) * 0.5f; break;
    case 2: shift = right; break;
    default: return;
    }
    const float dx = -Snap(shift);
    if (dx != 0.0f)
        MoveCharacters(first, end, dx, 0.0f);
}

Rectf TextLayoutContext::GetTextRect() const
{
    Rectf rect(0, 0, 0, m_Pen.y - Snap(m_ExtraLineSpacing));
    switch (m_Settings.alignment)
    {
    case 0: rect.width = Snap(m_MaxLineWidth); break;
    case 1:
        rect.x = -Snap(m_MaxLineWidth * 0.5f);
        rect.width = Snap(m_MaxLineWidth);
        break;
    case 2:
        rect.x = -Snap(m_MaxLineWidth);
        rect.width = std::fabs(rect.x);
        break;
    default: break;
    }
    return rect;
}
