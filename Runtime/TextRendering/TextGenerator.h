#pragma once

// The text generator of scripts and the canvas UI: lays a text out in a box of given extents with
// best-fit sizing, wrap or overflow in each direction, a 3 × 3 anchor and a pivot, and keeps the
// last result (vertices, characters, lines) until the next Populate. Output y points up, with the
// origin at the box's pivot. Main thread only.

#include "Runtime/Math/Vector2.h"
#include "Runtime/TextRendering/TextLayoutRecords.h"

#include <vector>

class Font;

struct TextGenerationSettings
{
    Font*       font = nullptr;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int         fontSize = 0;
    float       scaleFactor = 1.0f;
    float       lineSpacing = 1.0f;
    int         fontStyle = 0;
    bool        richText = true;
    bool        resizeTextForBestFit = false;
    int         resizeTextMinSize = 10;
    int         resizeTextMaxSize = 40;
    int         verticalOverflow = 0;           // 0 truncate, 1 overflow
    int         horizontalOverflow = 0;         // 0 wrap, 1 overflow
    bool        fitBoxToText = false;           // the box takes the text's size where it overflows
    int         textAnchor = 0;                 // 0-8, rows upper, middle, lower; columns left, centre, right
    Vector2f    generationExtents = Vector2f(0, 0);
    Vector2f    pivot = Vector2f(0, 0);
    bool        keepOverflowingText = false;
    bool        alignByGlyphEdges = false;
};

enum { kTextVerticalTruncate = 0, kTextVerticalOverflow = 1 };
enum { kTextHorizontalWrap = 0, kTextHorizontalOverflow = 1 };

// The probe after a best-fit pass at current: a fitting size raises the lower bound, one that does
// not fit lowers the upper bound below it; the next size halves what is left.
int NextBestFitSize(int current, bool fits, int& minimum, int& maximum);

class TextGenerator
{
public:
    // Lays the UTF-8 text out; without a font nothing changes but IsValid turns false.
    void Populate(const char* text, const TextGenerationSettings& settings);

    bool IsValid() const                                    { return m_Valid; }
    const std::vector<UIVertex>& GetVertices() const        { return m_Vertices; }
    const std::vector<UICharInfo>& GetCharacters() const    { return m_Characters; }
    const std::vector<UILineInfo>& GetLines() const         { return m_Lines; }
    Vector2f GetExtents() const                             { return m_Extents; }
    int  GetVertexCount() const                             { return m_VertexCount; }
    int  GetFontSizeUsedForBestFit() const                  { return m_FontSizeUsedForBestFit; }

private:
    std::vector<UIVertex>   m_Vertices;
    std::vector<UICharInfo> m_Characters;
    std::vector<UILineInfo> m_Lines;
    bool     m_Valid = false;
    Vector2f m_Extents = Vector2f(0, 0);
    int      m_VertexCount = 0;
    int      m_FontSizeUsedForBestFit = 0;
};
