/*
 * Places a text's characters as textured quads, line by line, in a space where y points down and x
 * = 0 is the alignment edge. Prepare has to succeed first: it reads the markup, has the font cache
 * the glyphs and sizes the arrays. Generate then walks the characters; tags, tabs, line breaks and
 * the first glyph after them take single steps, and LayOutPlainRun handles the plain characters
 * that follow. Both paths share the pen, line and word state, which BreakLine and WrapLine use to
 * align a finished line and start the next.
 */
#include "Runtime/TextRendering/TextLayout.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/RichTextMarkup.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <xmmintrin.h>

namespace
{
// Gives the byte order wanted by devices whose caps ask for swizzled vertex colours; green and
// alpha keep their places.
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
    // The earlier value is put back rather than false, so that such scopes can nest.
    ~ImmediateDestructionDisabled() { SetDisableImmediateDestruction(m_Previous); }

private:
    bool m_Previous;
};
}

// The text is copied, but the quads go straight into the caller's vector, which must stay alive
// and keep its size while the layout runs.
TextLayoutContext::TextLayoutContext(const char16_t* text, int length, Font& font, const TextLayoutSettings& settings,
                                     std::vector<UIVertex>& vertices)
    : m_Text(text != nullptr && length > 0 ? std::u16string(text, size_t(length)) : std::u16string()),
      m_Font(font),
      m_Settings(settings),
      m_Vertices(vertices),
      m_SwizzleColors(GetGraphicsCaps().needsToSwizzleVertexColors)
{
    // A size of 0 stands for the font's own size. Rounding then gets a best-fit probe back from
    // its ratio: 20 × 0.85 gives 17 even if the product falls a little short.
    const int size = m_Settings.fontSize != 0 ? m_Settings.fontSize : m_Font.GetFontSize();
    m_BaseSize = int(std::floor(float(size) * m_Settings.sizeRatio + 0.5f));
    TextFormat base;
    base.style = m_Settings.fontStyle;
    base.color = m_Settings.color;
    base.size = m_BaseSize;
    base.material = 0;
    // This entry holds the settings' format and stays at the bottom of the stack, so Top() has
    // something to return throughout the layout.
    m_FormatStack.push_back(base);
    // Snapping divides by the pixel scale; a power of two divides exactly by multiplying with its inverse.
    int exponent = 0;
    // frexp returns a fraction of exactly 0.5 for a power of two (4 is 0.5 × 2^3). The bounds on
    // the exponent keep the inverse an ordinary finite number.
    if (m_Settings.pixelScale != 0.0f && std::fabs(std::frexp(m_Settings.pixelScale, &exponent)) == 0.5f && exponent > -100 && exponent < 100)
    {
        m_SnapByInverse = true;
        m_SnapInverse = 1.0f / m_Settings.pixelScale;
    }
}

// Rounds to the nearest step of 1 / pixelScale, halves upwards: at scale 2, 1.3 becomes floor(3.1)
// / 2 = 1.5. With snapping off or a scale of 0 the value comes back as it is.
float TextLayoutContext::Snap(float value) const
{
    if (!m_Settings.pixelSnap || m_Settings.pixelScale == 0.0f)
        return value;
    const float steps = std::floor(value * m_Settings.pixelScale + 0.5f);
    return m_SnapByInverse ? steps * m_SnapInverse : steps / m_Settings.pixelScale;
}

// Scales the font's line spacing with the size: a spacing of 18 at font size 16 makes 36 at size
// 32. Sizes above kMaxFontSize count as that size, and a size of 0 on either side gives the plain
// spacing.
float TextLayoutContext::LineHeightFor(int size) const
{
    const int fontSize = m_Font.GetFontSize();
    if (size == 0 || fontSize == 0)
        return m_Font.GetLineSpacing();
    return m_Font.GetLineSpacing() * float(std::min(size, int(Font::kMaxFontSize))) / float(fontSize);
}

// The distance from a line's top to its baseline, the ascent scaled as the line height is to the
// spacing: with spacing 20 and ascent 15, a line of 40 has its baseline at 30.
float TextLayoutContext::BaselineOffset(float lineHeight) const
{
    const float spacing = m_Font.GetLineSpacing();
    return Snap(spacing != 0.0f ? lineHeight / spacing * m_Font.GetAscent() : m_Font.GetAscent());
}

// Sets up everything Generate reads. On false there is nothing to generate: either the vertex
// array cannot hold a line or the height limit is below one.
bool TextLayoutContext::Prepare()
{
    // Without rich text the record list stays empty, tags are laid out as ordinary characters, and
    // the shortcuts for plain text below apply.
    if (m_Settings.richText)
        ParseRichTextTags(m_Text.data(), int(m_Text.size()), m_FormatChanges);
    m_MaterialCount = 1;
    for (TextFormatChange& change : m_FormatChanges)
    {
        // Sizes are made final here because the same records go to the font's cache call below;
        // the glyphs cached and the glyphs looked up later must agree in size. A tag of 30 at tag
        // scale 2 and ratio 0.5 gives 30.
        if ((change.flags & TextFormatChange::kSize) != 0)
            change.size = change.size != 0 ? int(m_Settings.sizeTagScale * float(change.size) * m_Settings.sizeRatio)
                                           : int(float(m_BaseSize) * m_Settings.sizeTagScale);
        if ((change.flags & (TextFormatChange::kMaterial | TextFormatChange::kQuad)) != 0)
        {
            // An index out of range falls back to material 0, with a warning, so that it cannot
            // pick a list outside m_Indices.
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
        // The space is cached on its own, since the tab width is measured from it even when the
        // text has none.
        m_Font.CacheFontForText(&space, 1, m_BaseSize, m_Settings.pixelScale, unsigned(m_Settings.fontStyle), TextFormatChanges());
        m_Font.CacheFontForText(m_Text.data(), int(m_Text.size()), m_BaseSize, m_Settings.pixelScale, unsigned(m_Settings.fontStyle),
                                TextFormatChanges(m_FormatChanges));
    }

    float spaceWidth = m_Font.GetCharacterAdvance(u' ', m_BaseSize, unsigned(m_Settings.fontStyle));
    // A font that gives the space no width would put the tab stops on top of each other, so 4 is
    // taken instead.
    if (spaceWidth == 0.0f)
        spaceWidth = 4.0f;
    // Tab stops lie at whole units: four spaces of 3.3 make 13.2, cut to 13.
    m_TabSize = float(int(float(m_Settings.tabSize) * spaceWidth));

    m_BaseLineHeight = LineHeightFor(m_BaseSize);
    // Without markup every line has the base height, so the baseline is known now and is added as
    // each quad is written. With markup a later character can still raise the line, so the quads
    // are moved down once the line is complete.
    m_BaselineAhead = m_FormatChanges.empty();
    m_Baseline = m_BaselineAhead ? BaselineOffset(m_BaseLineHeight) : 0.0f;
    m_LineMaxHeight = m_BaseLineHeight;
    // The part of the line spacing beyond one line: 1.5 adds half a base line, and a value below 1
    // is negative and draws the lines together.
    m_ExtraLineSpacing = (m_Settings.lineSpacing - 1.0f) * m_BaseLineHeight;
    m_Pen = Vector3f(0, 0, 0);

    if (m_Vertices.size() < 4)
    {
        ErrorString("The vertex array of a text layout holds no room for a line.");
        m_Fits = false;
        return false;
    }
    // Four vertices are kept back for the closing line break. With 12 vertices there is room for
    // (12 - 4) / 4 = 2 characters; a longer text is cut to what fits.
    m_CharacterCount = int(std::min((m_Vertices.size() - 4) / 4, m_Text.size()));
    // Indices have 16 bits, so the vertices, closing quad included, may number 65535 at most:
    // 16382 characters need 65532, one more would need 65536.
    if (m_CharacterCount * 4 + 4 > 0xFFFF)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        m_CharacterCount = kMaxCharacters;
    }
    // Every entry is written as its character is laid out, or cut off.
    m_CursorPositions.resize(size_t(m_CharacterCount) + 1);
    m_Advances.resize(size_t(m_CharacterCount) + 1);
    // Each entry is written by the character's own step before anything reads it.
    m_LineHeights.resize_uninitialized(size_t(m_CharacterCount) + 1);
    m_VertexCount = 0;
    m_VertexData = m_Vertices.data();
    m_TopLineHeight = LineHeightFor(Top().size);
    m_GlyphTable.resize(256);
    // An entry counts only while its generation equals m_GlyphGeneration, so after this reset a
    // glyph is placed at its first use.
    for (PlacedGlyph& glyph : m_GlyphTable)
        glyph.generation = 0;
    m_GlyphSize = Top().size;
    m_GlyphStyle = Top().style;

    // If not even one line of the base size fits, the whole layout is given up here.
    m_Fits = m_Settings.heightLimit >= Snap(m_BaseLineHeight);
    if (!m_Fits)
    {
        // Nothing is laid out: the characters sit at the origin with no advance.
        std::fill(m_CursorPositions.begin(), m_CursorPositions.end(), Vector2f(0, 0));
        std::fill(m_Advances.begin(), m_Advances.end(), 0.0f);
    }
    return m_Fits;
}

// The index lists are sized for the whole text while it is laid out; here they are cut to what was
// written, also after a layout that stopped early.
bool TextLayoutContext::Generate()
{
    const bool fits = LayOutCharacters();
    for (int material = 0; material < kMaxMaterials; ++material)
        m_Indices[material].resize(m_IndexCounts[material]);
    return fits;
}

bool TextLayoutContext::LayOutCharacters()
{
    // The pass at m_CharacterCount lays out a line break that is not in the text. It closes the
    // last line, so even an empty text yields one line.
    for (m_Index = 0; m_Index <= m_CharacterCount; ++m_Index)
    {
        if (m_NextFormatChange < m_FormatChanges.size() && m_FormatChanges[m_NextFormatChange].position <= m_Index)
        {
            if (!ApplyFormatChanges())
                return false;
        }
        else
        {
            m_LineHeights[size_t(m_Index)] = m_TopLineHeight;
        }
        const char16_t c = m_Index < m_CharacterCount ? m_Text[size_t(m_Index)] : u'\n';
        // Stored before the step moves the pen or applies kerning. AlignLine and WrapLine shift
        // the entry later together with its quad.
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
        // Reached only when the step succeeded; on failure CutCharacters has already set a lower
        // count, which must stand.
        m_VertexCount = (m_Index + 1) * 4;
        // The run leaves m_Index on the last character it laid out, and the loop's increment goes
        // on from there.
        if (!LayOutPlainRun())
            return false;
    }
    // Can be false even though everything was laid out, for instance when a word had to be broken.
    // Best fit then tries a smaller size.
    return m_Fits;
}

// Corners go from upper left to upper right, lower right and lower left. The methods that move or
// align quads rely on this order.
void TextLayoutContext::SetQuad(int character, float left, float top, float right, float bottom, ColorRGBA32 color)
{
    const float z = m_Pen.z;
    UIVertex* quad = m_VertexData + size_t(character) * 4;
    quad[0].position = Vector3f(left, top, z);
    quad[1].position = Vector3f(right, top, z);
    quad[2].position = Vector3f(right, bottom, z);
    quad[3].position = Vector3f(left, bottom, z);
    quad[0].color = color;
    quad[1].color = color;
    quad[2].color = color;
    quad[3].color = color;
}

// A quad without height for a character that shows nothing. It keeps character k at vertices 4k to
// 4k + 3, which the indexing throughout the layout depends on.
void TextLayoutContext::SetDegenerate(int character, float width)
{
    const float y = m_BaselineAhead ? m_Pen.y + m_Baseline : m_Pen.y;
    SetQuad(character, m_Pen.x, y, m_Pen.x + width, y, Top().color);
}

void TextLayoutContext::AddTriangles(int character, int material)
{
    const int m = std::max(0, std::min(material, int(kMaxMaterials) - 1));
    IndexList& list = m_Indices[m];
    const size_t count = m_IndexCounts[m];
    // The first use of a material makes room for the whole text, so later calls seldom have to
    // grow the list.
    if (list.size() < count + 6)
        list.resize(std::max(count + 6, (size_t(m_CharacterCount) + 1) * 6));
    // Character 3 has b = 12 and gets 13, 14, 12 and 14, 15, 12.
    const uint16_t b = uint16_t(character * 4);
    uint16_t* out = list.data() + count;
    out[0] = uint16_t(b + 1);
    out[1] = uint16_t(b + 2);
    out[2] = b;
    out[3] = uint16_t(b + 2);
    out[4] = uint16_t(b + 3);
    out[5] = b;
    m_IndexCounts[m] = count + 6;
}

// Moves the quads and cursors of first to end, end included, so that the two stay together; a
// range with end before first moves nothing.
void TextLayoutContext::MoveCharacters(int first, int end, float dx, float dy)
{
    // Every quad is upright: corners 0 and 3 share their x, 1 and 2 theirs; 0 and 1 their y, 2 and 3 theirs.
    UIVertex* vertex = m_VertexData + size_t(first) * 4;
    Vector2f* cursor = m_CursorPositions.data();
    for (int k = first; k <= end; ++k, vertex += 4)
    {
        const float left = vertex[0].position.x + dx, right = vertex[1].position.x + dx;
        const float top = vertex[0].position.y + dy, bottom = vertex[2].position.y + dy;
        vertex[0].position.x = vertex[3].position.x = left;
        vertex[1].position.x = vertex[2].position.x = right;
        vertex[0].position.y = vertex[1].position.y = top;
        vertex[2].position.y = vertex[3].position.y = bottom;
        cursor[k].x += dx;
        cursor[k].y += dy;
    }
}

// Lowers the quads from the line's top to its baseline. The cursors stay behind on purpose: they
// mark the top of the line.
void TextLayoutContext::MoveVerticesDown(int first, int end, float dy)
{
    UIVertex* vertex = m_VertexData + size_t(first) * 4;
    for (int k = first; k <= end; ++k, vertex += 4)
    {
        const float top = vertex[0].position.y + dy, bottom = vertex[2].position.y + dy;
        vertex[0].position.y = vertex[1].position.y = top;
        vertex[2].position.y = vertex[3].position.y = bottom;
    }
}

void TextLayoutContext::SetCornerHeights(int character, float top, float bottom)
{
    UIVertex* quad = m_VertexData + size_t(character) * 4;
    quad[0].position.y = quad[1].position.y = top;
    quad[2].position.y = quad[3].position.y = bottom;
}

void TextLayoutContext::CutCharacters(int first)
{
    // What is cut is not drawn either: the triangles of its characters leave the lists (each
    // quad's six indices end with its first vertex, and quads are listed in character order).
    for (int material = 0; material < kMaxMaterials; ++material)
    {
        // The last index of a list is the first vertex of its last quad. Cutting at character 5
        // drops quads from the end while that vertex is 20 or more.
        size_t& count = m_IndexCounts[material];
        while (count >= 6 && int(m_Indices[material][count - 1]) >= first * 4)
            count -= 6;
    }
    m_VertexCount = first * 4;
    m_CursorPositions.resize(size_t(first));
    m_Advances.resize(size_t(first));
}

// Applies the records that start at m_Index and steps over their tags, so that m_Index ends on the
// character the caller lays out next. Tags that follow one another directly are taken in the same
// call. False means that an inline quad found no room on a new line.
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
            // The base entry is kept, so a closing record too many changes nothing.
            if (m_FormatStack.size() > 1)
                m_FormatStack.pop_back();
        }
        else
        {
            m_FormatStack.push_back(FormatAfterChange(Top(), change));
            if ((change.flags & TextFormatChange::kQuad) != 0 && !PlaceQuad(change))
                return false;
        }
        // The end was taken before PlaceQuad, which uses up one unit itself: for a quad tag of 8
        // units at 3, the quad is character 3 and this loop covers 4 to 10. The units get no width
        // and no height, so they neither show nor raise the line.
        for (; m_Index < end && m_Index < m_CharacterCount; ++m_Index)
        {
            SetDegenerate(m_Index, 0.0f);
            m_LineHeights[size_t(m_Index)] = 0.0f;
            m_CursorPositions[size_t(m_Index)] = Vector2f(m_Pen.x, m_Pen.y);
            m_Advances[size_t(m_Index)] = 0.0f;
            m_VertexCount = (m_Index + 1) * 4;
        }
        ++m_NextFormatChange;
    }
    // The character after the tags is laid out in this same step, so its height is stored here
    // rather than by the caller.
    m_TopLineHeight = LineHeightFor(Top().size);
    m_LineHeights[size_t(m_Index)] = m_TopLineHeight;
    return true;
}

// Lays an inline quad out as a character as high as the format's size, with a width that keeps the
// texture rectangle's shape: 0.5 × 0.25 at size 20 is 40 wide. Since there is markup, the baseline
// is added when the line ends.
bool TextLayoutContext::PlaceQuad(const TextFormatChange& change)
{
    const TextFormat& format = Top();
    float s = Snap(float(format.size));
    if (s == 0.0f)
        s = Snap(m_Font.GetFontSize() != 0 ? float(m_Font.GetFontSize()) : m_Font.GetAscent());
    // What the font size has beyond the ascent: the quad hangs that far below the baseline.
    const float d = Snap(float(m_Font.GetFontSize()) - m_Font.GetAscent());
    // A quad of no height has no shape to keep: it takes no room.
    const float w = change.height != 0.0f ? Snap(change.width / change.height * s) : 0.0f;
    const int i = m_Index;
    m_CursorPositions[size_t(i)] = Vector2f(m_Pen.x, m_Pen.y);
    SetQuad(i, m_Pen.x, m_Pen.y + d - s, m_Pen.x + w, m_Pen.y + d, m_SwizzleColors ? SwapRedBlue(format.color) : format.color);
    UIVertex* quad = m_VertexData + size_t(i) * 4;
    // Texture y points up while layout y points down, so the upper corners take the larger y.
    quad[0].uv0 = Vector2f(change.x, change.y + change.height);
    quad[1].uv0 = Vector2f(change.x + change.width, change.y + change.height);
    quad[2].uv0 = Vector2f(change.x + change.width, change.y);
    quad[3].uv0 = Vector2f(change.x, change.y);
    AddTriangles(i, format.material);
    const float lineHeight = LineHeightFor(int(s));
    m_LineMaxHeight = std::max(m_LineMaxHeight, lineHeight);
    m_LineHeights[size_t(i)] = lineHeight;
    m_Advances[size_t(i)] = w;
    // The first thing after spaces starts a new word; a later wrap would move the text from here
    // on.
    if (m_SpaceRun != 0)
    {
        m_WordStartX = m_Pen.x;
        m_SpaceRun = 0;
        m_WordStart = i;
    }
    // Must come before m_Index and the pen advance: WrapLine moves characters up to m_Index and
    // moves the pen back with them, and the width is then added on the new line.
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

// Works out a glyph's corners relative to the pen, with y = 0 on the baseline, so that one result
// serves wherever the character occurs in the same format. A character the font does not find gets
// no size and no advance.
void TextLayoutContext::PlaceGlyph(char16_t c, PlacedGlyph& glyph) const
{
    const TextFormat& format = Top();
    Rectf vert(0, 0, 0, 0), uv(0, 0, 0, 0);
    bool flipped = false;
    float advance = 0.0f;
    if (const CharacterInfo* info = m_Font.FindGlyph(c, format.size, unsigned(format.style)))
    {
        vert = info->vert;
        uv = info->uv;
        flipped = info->flipped;
        advance = info->advance * m_Font.GetTracking();
    }
    glyph.advance = Snap(advance);
    // A glyph without a picture becomes a flat quad as wide as its advance.
    if (vert.width == 0.0f)
    {
        vert.height = 0.0f;
        vert.width = glyph.advance;
    }
    // The font's y points up, hence the signs. Edges are snapped one by one, so both sides of a
    // glyph land on whole steps.
    const float top = Snap(-vert.y), bottom = Snap(-(vert.y + vert.height));
    const float left = Snap(vert.x), right = Snap(vert.x + vert.width);
    const float corners[8] = {left, top, right, top, right, bottom, left, bottom};
    std::memcpy(glyph.corners, corners, sizeof(corners));
    glyph.uv[1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
    glyph.uv[3] = Vector2f(uv.x, uv.y);
    // A flipped glyph lies transposed in the texture: corners 0 and 2 trade coordinates, while 1
    // and 3 keep theirs.
    glyph.uv[0] = flipped ? Vector2f(uv.x + uv.width, uv.y) : Vector2f(uv.x, uv.y + uv.height);
    glyph.uv[2] = flipped ? Vector2f(uv.x, uv.y + uv.height) : Vector2f(uv.x + uv.width, uv.y);
}

// Raising the generation makes the table's entries stale at once, without clearing them. Returning
// to an earlier format therefore places its glyphs anew.
void TextLayoutContext::MatchGlyphTableToFormat()
{
    const TextFormat& format = Top();
    if (format.size != m_GlyphSize || format.style != m_GlyphStyle)
    {
        m_GlyphSize = format.size;
        m_GlyphStyle = format.style;
        ++m_GlyphGeneration;
    }
}

inline void TextLayoutContext::WriteGlyphQuad(UIVertex* quad, const PlacedGlyph& glyph, float x, float y, float z, ColorRGBA32 color,
                                              bool baselineAhead, float baseline)
{
    // Two corners at a time: the pen added to each corner's offset, then the halves stored.
    const __m128 pen = _mm_setr_ps(x, y, x, y);
    __m128 upper = _mm_add_ps(_mm_loadu_ps(glyph.corners), pen);
    __m128 lower = _mm_add_ps(_mm_loadu_ps(glyph.corners + 4), pen);
    if (baselineAhead)
    {
        // Added as a second step, the baseline rounds just as the later shift by MoveVerticesDown
        // would.
        const __m128 down = _mm_setr_ps(0.0f, baseline, 0.0f, baseline);
        upper = _mm_add_ps(upper, down);
        lower = _mm_add_ps(lower, down);
    }
    _mm_storel_pi(reinterpret_cast<__m64*>(&quad[0].position.x), upper);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&quad[1].position.x), upper);
    _mm_storel_pi(reinterpret_cast<__m64*>(&quad[2].position.x), lower);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&quad[3].position.x), lower);
    const __m128 uvUpper = _mm_loadu_ps(&glyph.uv[0].x);
    const __m128 uvLower = _mm_loadu_ps(&glyph.uv[2].x);
    _mm_storel_pi(reinterpret_cast<__m64*>(&quad[0].uv0.x), uvUpper);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&quad[1].uv0.x), uvUpper);
    _mm_storel_pi(reinterpret_cast<__m64*>(&quad[2].uv0.x), uvLower);
    _mm_storeh_pi(reinterpret_cast<__m64*>(&quad[3].uv0.x), uvLower);
    quad[0].position.z = z;
    quad[1].position.z = z;
    quad[2].position.z = z;
    quad[3].position.z = z;
    quad[0].color = color;
    quad[1].color = color;
    quad[2].color = color;
    quad[3].color = color;
}

// Gives a character's upper and lower edge for a line at y, without the baseline, from its glyph
// instead of from the written quad. It reads the format now in force, which holds for the
// characters behind as well because WrapLine calls it only for texts without markup.
void TextLayoutContext::CornerHeights(int k, float y, float& top, float& bottom) const
{
    const char16_t c = m_Text[size_t(k)];
    if (c == u' ' || c == u'\t')
    {
        top = bottom = y;
        return;
    }
    PlacedGlyph other;
    const PlacedGlyph* glyph = &other;
    if (c < m_GlyphTable.size() && m_GlyphTable[c].generation == m_GlyphGeneration)
        glyph = &m_GlyphTable[c];
    else
        PlaceGlyph(c, other);
    top = y + glyph->corners[1];
    bottom = y + glyph->corners[5];
}

// The result is valid until the next call: characters past the table share m_OtherGlyph, and a
// table entry can be replaced after a change of format.
const TextLayoutContext::PlacedGlyph& TextLayoutContext::Glyph(char16_t c)
{
    if (c >= m_GlyphTable.size())
    {
        PlaceGlyph(c, m_OtherGlyph);
        return m_OtherGlyph;
    }
    MatchGlyphTableToFormat();
    PlacedGlyph& glyph = m_GlyphTable[c];
    if (glyph.generation != m_GlyphGeneration)
    {
        PlaceGlyph(c, glyph);
        glyph.generation = m_GlyphGeneration;
    }
    return glyph;
}

// Writes one glyph and moves the pen. The quad is written before the width is tested, so that a
// wrap can move it along with the rest of its word. False means the wrap found no room below.
bool TextLayoutContext::EmitGlyph(char16_t c)
{
    const TextFormat& format = Top();
    const int i = m_Index;
    const PlacedGlyph& glyph = Glyph(c);
    const float advance = glyph.advance;
    m_Advances[size_t(i)] = advance;

    float kerning = 0.0f;
    // -1 means that no character came before.
    if (m_PreviousCharacter != -1 && m_Font.FindKerningPair(uint16_t(m_PreviousCharacter), c, kerning))
    {
        // Pairs are given for the font's own size: -1 at size 16 becomes -2 at 32.
        if (m_BaseSize != 0 && m_Font.GetFontSize() != 0)
            kerning *= float(format.size) / float(m_Font.GetFontSize());
        kerning = Snap(kerning);
        m_Pen.x += kerning;
        m_LineWidth += kerning;
        m_WordWidth += kerning;
    }

    const float x = m_Pen.x, y = m_Pen.y, z = m_Pen.z;
    const ColorRGBA32 color = m_Settings.deviceColors && m_SwizzleColors ? SwapRedBlue(format.color) : format.color;
    WriteGlyphQuad(m_VertexData + size_t(i) * 4, glyph, x, y, z, color, m_BaselineAhead, m_Baseline);
    AddTriangles(i, format.material);

    // Only what is drawn raises the line; a space in a large size does not.
    m_LineMaxHeight = std::max(m_LineMaxHeight, m_LineHeights[size_t(i)]);
    if (m_SpaceRun != 0)
    {
        m_SpaceRun = 0;
        m_WordStartX = x;
        m_WordStart = i;
    }
    // The advance is added after this test, so it lands on the pen WrapLine has moved to the new
    // line. A limit of 0 means no wrapping.
    if (m_Settings.widthLimit > 0.0f && x + advance > m_Settings.widthLimit && !WrapLine())
        return false;
    m_WordWidth += advance;
    m_Pen.x += advance;
    m_LineWidth += advance;
    m_PreviousCharacter = c;
    return true;
}

bool TextLayoutContext::LayOutPlainRun()
{
    // Glyphs and spaces that need no markup, tab or line break, laid out in one loop with the
    // layout state held in locals; each character gets exactly what EmitGlyph and EmitSpace would
    // give it. The run ends before the first character that needs more, which the caller then
    // lays out; false when a wrap found no room below.
    int end = m_CharacterCount;
    if (m_NextFormatChange < m_FormatChanges.size())
        end = std::min(end, m_FormatChanges[m_NextFormatChange].position);
    int i = m_Index + 1;
    // An empty run leaves all state as it was.
    if (i >= end || m_GlyphTable.empty())
        return true;

    // The loop reads the table directly instead of through Glyph, so the table must match the
    // format before it starts.
    MatchGlyphTableToFormat();
    const TextFormat& format = Top();
    const int material = std::max(0, std::min(format.material, int(kMaxMaterials) - 1));
    IndexList& indexList = m_Indices[material];
    // Room for the whole text up front keeps the pointers below valid: nothing in the loop, wraps
    // included, resizes the list.
    const size_t indexCapacity = (size_t(m_CharacterCount) + 1) * 6;
    if (indexList.size() < indexCapacity)
        indexList.resize(indexCapacity);
    uint16_t* const indexStart = indexList.data();
    uint16_t* indices = indexStart + m_IndexCounts[material];
    const ColorRGBA32 glyphColor = m_Settings.deviceColors && m_SwizzleColors ? SwapRedBlue(format.color) : format.color;
    const ColorRGBA32 spaceColor = format.color;
    const bool scaleKerning = m_BaseSize != 0 && m_Font.GetFontSize() != 0;
    const float kerningScale = scaleKerning ? float(format.size) / float(m_Font.GetFontSize()) : 1.0f;
    const Font::KerningTable kerningTable = m_Font.GetKerningTable();
    const float widthLimit = m_Settings.widthLimit;
    const float lineHeight = m_TopLineHeight;
    // Without markup no character's line height is ever read: they all have the base one.
    const bool keepLineHeights = !m_FormatChanges.empty();
    const bool baselineAhead = m_BaselineAhead;
    const float baseline = m_Baseline;
    const float z = m_Pen.z;
    const char16_t* const text = m_Text.data();
    Vector2f* const cursors = m_CursorPositions.data();
    float* const advances = m_Advances.data();
    float* const lineHeights = m_LineHeights.data();
    const PlacedGlyph space = Glyph(u' ');
    // Colours are stored bytes, which may alias any member: what the loop reads is held in locals.
    PlacedGlyph* const glyphs = m_GlyphTable.data();
    const size_t glyphCount = m_GlyphTable.size();
    const uint32_t generation = m_GlyphGeneration;
    UIVertex* const vertices = m_VertexData;

    float penX = m_Pen.x, y = m_Pen.y, lineWidth = m_LineWidth, wordWidth = m_WordWidth, wordStartX = m_WordStartX;
    float lineMaxHeight = m_LineMaxHeight;
    int wordStart = m_WordStart, spaceRun = m_SpaceRun, lastWordEnd = m_LastWordEnd, previous = m_PreviousCharacter;
    for (;;)
    {
        // The glyph that crossed the width limit stops the loop with its quad written; the line is
        // wrapped with the state stored, and the loop goes on from it.
        bool wrap = false;
        float wrapAdvance = 0.0f;
        for (; i < end; ++i)
        {
            const char16_t c = text[i];
            // Characters past the table go through m_OtherGlyph, one step at a time, in the
            // caller.
            if (c >= glyphCount)
                break;
            UIVertex* const quad = vertices + size_t(i) * 4;
            if (c == u' ')
            {
                if (keepLineHeights)
                    lineHeights[i] = lineHeight;
                cursors[i] = Vector2f(penX, y);
                const float advance = space.advance;
                const float spaceY = baselineAhead ? y + baseline : y;
                quad[0].position = Vector3f(penX, spaceY, z);
                quad[1].position = Vector3f(penX + advance, spaceY, z);
                quad[2].position = Vector3f(penX + advance, spaceY, z);
                quad[3].position = Vector3f(penX, spaceY, z);
                quad[0].color = spaceColor;
                quad[1].color = spaceColor;
                quad[2].color = spaceColor;
                quad[3].color = spaceColor;
                advances[i] = advance;
                // Marks the end of the word before the first space of a run, so that a wrap aligns
                // the line without its trailing spaces. Spaces themselves are not tested against
                // the width.
                if (spaceRun++ == 0)
                    lastWordEnd = i - 1;
                lineWidth += advance;
                wordWidth = 0.0f;
                penX += advance;
                continue;
            }

            // Tabs and line breaks are never placed in the table: they end the run.
            PlacedGlyph& glyph = glyphs[c];
            if (glyph.generation != generation)
            {
                if (c == u'\t' || c == u'\n')
                    break;
                PlaceGlyph(c, glyph);
                glyph.generation = generation;
            }
            if (keepLineHeights)
                lineHeights[i] = lineHeight;
            cursors[i] = Vector2f(penX, y);
            const float advance = glyph.advance;
            advances[i] = advance;
            // Most characters begin no pair: their bit is tested before any search.
            const unsigned first = unsigned(previous);
            float kerning = 0.0f;
            if (kerningTable.count != 0 && first <= 0xFFFF && ((kerningTable.firsts[first >> 6] >> (first & 63)) & 1) != 0 &&
                kerningTable.Find(first, c, kerning))
            {
                if (scaleKerning)
                    kerning *= kerningScale;
                kerning = Snap(kerning);
                penX += kerning;
                lineWidth += kerning;
                wordWidth += kerning;
            }
            const float x = penX;
            WriteGlyphQuad(quad, glyph, x, y, z, glyphColor, baselineAhead, baseline);
            // b+1, b+2, b, b+2, b+3, b with b = 4i, as four units and two.
            const uint64_t b = uint64_t(i) * 4;
            // The lowest 16 bits are stored first. For i = 3, b is 12 and the six units are 13,
            // 14, 12, 14, 15, 12; the limit on characters keeps b + 3 within 16 bits, so no unit
            // carries into the next.
            const uint64_t firstFour = 0x0002000000020001ull + b * 0x0001000100010001ull;
            const uint32_t lastTwo = 0x00000003u + uint32_t(b) * 0x00010001u;
            std::memcpy(indices, &firstFour, sizeof(firstFour));
            std::memcpy(indices + 4, &lastTwo, sizeof(lastTwo));
            indices += 6;
            lineMaxHeight = std::max(lineMaxHeight, lineHeight);
            if (spaceRun != 0)
            {
                spaceRun = 0;
                wordStartX = x;
                wordStart = i;
            }
            if (widthLimit > 0.0f && x + advance > widthLimit)
            {
                wrap = true;
                wrapAdvance = advance;
                break;
            }
            wordWidth += advance;
            penX += advance;
            lineWidth += advance;
            previous = c;
        }
        // WrapLine takes m_Index as the last character to move, so on a wrap it must be the glyph
        // that crossed the limit. Otherwise it is the last one finished.
        m_Index = wrap ? i : i - 1;
        m_VertexCount = i * 4;
        m_IndexCounts[material] = size_t(indices - indexStart);
        m_Pen.x = penX;
        m_LineWidth = lineWidth;
        m_WordWidth = wordWidth;
        m_WordStartX = wordStartX;
        m_LineMaxHeight = lineMaxHeight;
        m_WordStart = wordStart;
        m_SpaceRun = spaceRun;
        m_LastWordEnd = lastWordEnd;
        m_PreviousCharacter = previous;
        if (!wrap)
            return true;
        if (!WrapLine())
            return false;
        // The glyph's own advance was held back at the wrap and is added on the new line, as
        // EmitGlyph does. The run of spaces needs no reloading: the glyph has set it to 0 already.
        penX = m_Pen.x + wrapAdvance;
        y = m_Pen.y;
        lineWidth = m_LineWidth + wrapAdvance;
        wordWidth = m_WordWidth + wrapAdvance;
        wordStartX = m_WordStartX;
        lineMaxHeight = m_LineMaxHeight;
        wordStart = m_WordStart;
        lastWordEnd = m_LastWordEnd;
        previous = text[i];
        ++i;
    }
}

// Moves the pen without a width test, so spaces may pass the limit; the next glyph is what wraps.
void TextLayoutContext::EmitSpace()
{
    const float advance = Glyph(u' ').advance;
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
    // The next stop lies strictly beyond the pen: with stops 16 apart, a pen at 10 goes to 16 and
    // one at 16 goes to 32.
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

// Closes the line at a break or at the end of the text. Its height is final here, so the baseline
// shift and the height test can be made; false means the line passed the limit and was cut.
bool TextLayoutContext::BreakLine()
{
    const int i = m_Index;
    SetDegenerate(i, 0.0f);
    m_Advances[size_t(i)] = 0.0f;
    // The line is aligned with its trailing spaces, unlike a wrapped line. The break itself moves
    // along so that its cursor stays at the line's end.
    AlignLine(m_LineStart, i - 1, i);
    if (!m_BaselineAhead)
        MoveVerticesDown(m_LineStart, i, BaselineOffset(m_LineMaxHeight));
    m_Lines.push_back(UILineInfo{m_LineStart, int(m_LineMaxHeight), m_Pen.y});
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);
    if (m_Settings.heightLimit < m_Pen.y + Snap(m_LineMaxHeight) && !m_Settings.keepOverflowingText)
    {
        CutCharacters(m_LineStart);
        return false;
    }
    // The extra spacing is added after the last line too; GetTextRect takes it off again.
    m_Pen.y += Snap(m_ExtraLineSpacing) + Snap(m_LineMaxHeight);
    m_LineMaxHeight = m_BaseLineHeight;
    m_LineStart = m_WordStart = m_LastWordEnd = i + 1;
    m_Pen.x = 0.0f;
    m_LineWidth = 0.0f;
    m_SpaceRun = 0;
    return true;
}

// Ends the line before the current word and moves that word, up to and including m_Index, to a new
// one. With the word at 60, the pen at 95 and lines of 12, its quads move by -60 and +12 and the
// pen goes to 35. The caller adds the current character's advance afterwards. False means that the
// new line passed the height limit and the word was cut.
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
    // Without markup every character has the base line height (and plain runs do not store it).
    float height = m_BaseLineHeight;
    m_LineMaxHeight = m_BaseLineHeight;
    if (!m_FormatChanges.empty())
    {
        // The heights are gathered again because the word may have raised the old line and now
        // leaves it. The finished line can be lower than the base height if its characters are
        // small; the new one starts at least at the base.
        height = m_LineHeights[size_t(m_LineStart)];
        for (int k = m_LineStart; k < m_WordStart; ++k)
            height = std::max(height, m_LineHeights[size_t(k)]);
        for (int k = m_WordStart; k <= i; ++k)
            m_LineMaxHeight = std::max(m_LineMaxHeight, m_LineHeights[size_t(k)]);
    }

    if (!m_BaselineAhead)
        MoveVerticesDown(m_LineStart, m_WordStart - 1, BaselineOffset(height));
    m_Lines.push_back(UILineInfo{m_LineStart, int(height), m_Pen.y});
    // Measured up to the last word, but the spaces after it move too.
    AlignLine(m_LineStart, m_LastWordEnd, m_WordStart - 1);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
    const float lineAdvance = Snap(m_ExtraLineSpacing) + Snap(height);
    const float wordY = m_Pen.y;
    m_Pen.y += lineAdvance;
    // The new line must fit in full. If it does not, the finished line above stays and just the
    // word is lost.
    if (m_Settings.heightLimit < Snap(m_LineMaxHeight) + m_Pen.y)
    {
        m_Fits = false;
        if (!m_Settings.keepOverflowingText)
        {
            // The cut word is left as it was laid out, without the baseline it never reached.
            if (m_BaselineAhead)
                for (int k = m_WordStart; k <= i; ++k)
                {
                    float top = 0.0f, bottom = 0.0f;
                    CornerHeights(k, wordY, top, bottom);
                    SetCornerHeights(k, top, bottom);
                }
            CutCharacters(m_WordStart);
            return false;
        }
    }
    MoveCharacters(m_WordStart, i, -m_WordStartX, lineAdvance);
    if (m_BaselineAhead)
    {
        // The word's corners as laid out, moved down a line, then given the new line's baseline.
        for (int k = m_WordStart; k <= i; ++k)
        {
            float top = 0.0f, bottom = 0.0f;
            CornerHeights(k, wordY, top, bottom);
            // Built up from the glyph again, replacing the heights MoveCharacters has just
            // written, so that the old baseline is not part of the sum and adds no rounding.
            SetCornerHeights(k, top + lineAdvance + m_Baseline, bottom + lineAdvance + m_Baseline);
        }
    }
    // The word becomes the whole content of the new line; its width does not yet include the
    // current character.
    m_LineWidth = m_WordWidth;
    m_Pen.x -= m_WordStartX;
    m_LineStart = m_LastWordEnd = m_WordStart;
    m_WordStartX = 0.0f;
    return true;
}

// Shifts a line so that x = 0 is its left edge, centre or right edge. The width is measured from
// first to last, and the characters through end are moved. Nothing happens when first lies after
// last, as on an empty line.
void TextLayoutContext::AlignLine(int first, int last, int end)
{
    if (first > last)
        return;
    float left = m_CursorPositions[size_t(first)].x;
    float right = m_CursorPositions[size_t(last)].x + m_Advances[size_t(last)];
    // With glyph edges the drawn quads count instead of cursor and advance, leaving out the blank
    // space at both sides.
    if (m_Settings.alignByGlyphEdges)
    {
        left = m_VertexData[size_t(first) * 4].position.x;
        right = m_VertexData[size_t(last) * 4 + 1].position.x;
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

// The bounds of the laid-out lines in layout space. Two lines of 12 with an extra spacing of 6
// leave the pen at 36, and the height is 30.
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
