#pragma once

// The text layout engine: one UTF-16 string, a font and its settings become glyph quads (four
// vertices for every character, visible or not, so character k owns vertices 4k to 4k + 3), up to
// eight per-material lists of 16-bit indices, a cursor position and advance per character and a
// record per line. It applies markup, kerning, tab stops, wrapping at a width limit, a height
// limit, line spacing, alignment and pixel snapping.
//
// Layout space: x to the right, y down from the top of the first line. Left-aligned lines start at
// x = 0, centred ones are centred on it and right-aligned ones end at it.
//
// A context lives for one pass on the caller's stack: construct, Prepare, Generate when Prepare
// succeeded, read the results. Main thread only.

#include "Runtime/Math/Rect.h"
#include "Runtime/TextRendering/TextFormatChange.h"
#include "Runtime/TextRendering/TextLayoutRecords.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Font;

// Placements round halves up: floor(value + 0.5).
inline float RoundHalfUp(float value)
{
    return std::floor(value + 0.5f);
}

struct TextLayoutSettings
{
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);   // of unformatted text
    int   fontSize = 0;                 // 0 for the font's own size
    float sizeTagScale = 1.0f;          // multiplies sizes given by markup
    float widthLimit = 0.0f;            // lines wrap only when it is above 0
    float heightLimit = 0.0f;
    bool  richText = true;
    int   fontStyle = 0;                // 1 bold, 2 italic
    float lineSpacing = 1.0f;           // 1 is the font's own spacing
    int   alignment = 0;                // 0 left, 1 centre, 2 right; others leave lines unshifted
    int   tabSize = 4;                  // tab stops apart, in space widths
    bool  pixelSnap = false;
    float pixelScale = 1.0f;            // pixels per unit of the snapping grid
    float sizeRatio = 1.0f;             // best fit's ratio on the font size and markup sizes
    bool  deviceColors = false;         // glyph colours in the device's byte order
    bool  keepOverflowingText = false;  // lay out lines past the height limit too
    bool  alignByGlyphEdges = false;    // align by the glyphs' edges, not by cursor positions
};

class TextLayoutContext
{
public:
    enum { kMaxMaterials = 8, kMaxCharacters = 16382 };
    // Grows without zeroing what the layout then writes.
    template<class T>
    struct UninitializedAllocator : std::allocator<T>
    {
        template<class U>
        struct rebind
        {
            typedef UninitializedAllocator<U> other;
        };
        UninitializedAllocator() = default;
        template<class U>
        UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
        template<class U>
        void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
        template<class U, class... Arguments>
        void construct(U* at, Arguments&&... arguments) { ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...); }
    };
    typedef std::vector<uint16_t, UninitializedAllocator<uint16_t>> IndexList;
    typedef std::vector<Vector2f, UninitializedAllocator<Vector2f>> CursorList;
    typedef std::vector<float, UninitializedAllocator<float>>       AdvanceList;

    // vertices must hold 4 × (text length + 1) entries before Prepare; fewer lay out fewer characters.
    TextLayoutContext(const char16_t* text, int length, Font& font, const TextLayoutSettings& settings,
                      std::vector<UIVertex>& vertices);

    // False when not even one line fits below the height limit; then Generate is not called.
    bool Prepare();
    // The fit result: false when a word had to be broken or a line was cut at the height limit.
    bool Generate();

    Rectf GetTextRect() const;
    int   GetGeneratedVertexCount() const                   { return m_VertexCount; }
    int   GetCharacterCount() const                         { return m_CharacterCount; }
    int   GetMaterialCount() const                          { return m_MaterialCount; }
    const IndexList& GetIndices(int material) const         { return m_Indices[material]; }
    const CursorList& GetCursorPositions() const            { return m_CursorPositions; }
    const AdvanceList& GetAdvances() const                  { return m_Advances; }
    const std::vector<UILineInfo>& GetLines() const         { return m_Lines; }
    float GetLineMaxHeight() const                          { return m_LineMaxHeight; }
    bool  Fits() const                                      { return m_Fits; }
    const TextFormatChanges& GetFormatChanges() const       { return m_FormatChanges; }

private:
    // A glyph as the layout places it at one size and style: its snapped quad edges from the pen,
    // its snapped advance and the texture coordinates of its four corners.
    struct PlacedGlyph
    {
        float    corners[8];                    // x, y of corners 0 to 3 from the pen: left top, right top, right bottom, left bottom
        Vector2f uv[4];
        float    advance;
        uint32_t generation;                    // the cache is valid for the glyph while it is current
    };
    // The glyph's quad with the pen at (x, y, z): positions, texture coordinates and colour; the
    // line's baseline offset is added to the y of each corner when it is known ahead.
    static void WriteGlyphQuad(UIVertex* quad, const PlacedGlyph& glyph, float x, float y, float z, ColorRGBA32 color,
                               bool baselineAhead, float baseline);
    // Corner y of the character k laid out at pen y, before any move: a glyph's top and bottom, or
    // y for a space or tab.
    void  CornerHeights(int k, float y, float& top, float& bottom) const;

    float Snap(float value) const;
    float LineHeightFor(int size) const;
    float BaselineOffset(float lineHeight) const;
    const TextFormat& Top() const                           { return m_FormatStack.back(); }
    void  SetQuad(int character, float left, float top, float right, float bottom, ColorRGBA32 color);
    void  SetDegenerate(int character, float width);
    void  AddTriangles(int character, int material);
    void  MoveCharacters(int first, int end, float dx, float dy);
    void  MoveVerticesDown(int first, int end, float dy);
    void  CutCharacters(int first);
    void  SetCornerHeights(int character, float top, float bottom);
    // The glyph of c at the top format's size and style: from the per-pass table for codes below
    // 256, worked out again for the others.
    const PlacedGlyph& Glyph(char16_t c);
    void  MatchGlyphTableToFormat();
    void  PlaceGlyph(char16_t c, PlacedGlyph& glyph) const;

    bool  LayOutCharacters();
    bool  LayOutPlainRun();
    bool  ApplyFormatChanges();
    bool  PlaceQuad(const TextFormatChange& change);
    bool  EmitGlyph(char16_t c);
    void  EmitSpace();
    bool  EmitTab();
    bool  BreakLine();
    bool  WrapLine();
    void  AlignLine(int first, int last, int end);

    std::u16string      m_Text;
    Font&               m_Font;
    TextLayoutSettings  m_Settings;
    std::vector<UIVertex>& m_Vertices;
    bool                m_SwizzleColors;
    bool                m_SnapByInverse = false;    // the pixel scale is a power of two: its inverse is exact
    float               m_SnapInverse = 1.0f;
    UIVertex*           m_VertexData = nullptr;

    TextFormatChanges   m_FormatChanges;
    std::vector<TextFormat> m_FormatStack;
    size_t  m_NextFormatChange = 0;
    int     m_Index = 0;
    int     m_PreviousCharacter = -1;
    int     m_WordStart = 0;
    int     m_LineStart = 0;
    int     m_LastWordEnd = 0;
    int     m_CharacterCount = 0;
    int     m_MaterialCount = 1;
    int     m_BaseSize = 0;
    int     m_VertexCount = 0;
    float   m_TabSize = 0.0f;
    float   m_BaseLineHeight = 0.0f;
    float   m_ExtraLineSpacing = 0.0f;
    float   m_LineMaxHeight = 0.0f;
    float   m_LineWidth = 0.0f;
    float   m_WordWidth = 0.0f;
    float   m_WordStartX = 0.0f;
    int     m_SpaceRun = 0;
    float   m_MaxLineWidth = 0.0f;
    Vector3f m_Pen = Vector3f(0, 0, 0);
    bool    m_Fits = false;

    CursorList              m_CursorPositions;
    AdvanceList             m_Advances;
    dynamic_array<float>    m_LineHeights = dynamic_array<float>(kMemFont);
    std::vector<UILineInfo> m_Lines;
    IndexList               m_Indices[kMaxMaterials];      // sized ahead while laying out, trimmed after
    size_t                  m_IndexCounts[kMaxMaterials] = {};
    float                   m_TopLineHeight = 0.0f;     // of the top format's size
    // Without markup every line has the base height, so its baseline offset is known before the
    // line ends and is written with the quads instead of moving them afterwards.
    bool                    m_BaselineAhead = false;
    float                   m_Baseline = 0.0f;
    std::vector<PlacedGlyph, UninitializedAllocator<PlacedGlyph>> m_GlyphTable;      // codes below 256 at the size and style below
    PlacedGlyph             m_OtherGlyph;
    uint32_t                m_GlyphGeneration = 1;
    int                     m_GlyphSize = 0;
    int                     m_GlyphStyle = 0;
};
