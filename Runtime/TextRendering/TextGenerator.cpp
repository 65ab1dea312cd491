/*
 * Lays a text out in a box and leaves its quads, characters and lines in the generator's members,
 * with y pointing up from the pivot. Populate scales the sizes, then runs a fresh
 * TextLayoutContext over the text, once or, for best fit, at one size after another picked by
 * NextBestFitSize. The passes share m_Vertices, so what remains is the work of the last one. Its
 * results are then shifted for anchor and pivot, flipped in y and copied out.
 */
#include "Runtime/TextRendering/TextGenerator.h"

#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLayout.h"
#include "Runtime/Utilities/UTF16String.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{
// Rounds down and caps at kMaxFontSize: 15 at scale 1.5 is 22.5 and gives 22.
int ScaledSize(float size, float scale)
{
    return std::min(int(std::floor(size * scale)), int(Font::kMaxFontSize));
}
}

// Rounding the half up is what lets the search end: for [17, 18] it probes 18, where rounding down
// would try 17 again for ever. If the minimum itself fails, maximum falls below it and the result
// is the minimum.
int NextBestFitSize(int current, bool fits, int& minimum, int& maximum)
{
    if (fits)
        minimum = current;
    else
        maximum = current - 1;
    return minimum + int(std::ceil(float(maximum - minimum) * 0.5f));
}

void TextGenerator::Populate(const char* text, const TextGenerationSettings& settings)
{
    m_Valid = false;
    if (settings.font == nullptr)
        return;
    if (text == nullptr)
        text = "";
    // An anchor outside 0 to 8 counts as upper left. Anchor 7 gives column 1 and row 2.
    const int anchor = settings.textAnchor >= 0 && settings.textAnchor <= 8 ? settings.textAnchor : 0;
    const int column = anchor % 3;
    int row = anchor / 3;

    // The small surplus keeps a text exactly as large as the box from failing by a rounding error,
    // and keeps the width limit above 0, which the layout would take as no limit.
    const Vector2f box(settings.generationExtents.x * settings.scaleFactor + 0.0001f,
                       settings.generationExtents.y * settings.scaleFactor + 0.0001f);
    const bool overflowX = settings.horizontalOverflow == kTextHorizontalOverflow;
    const bool overflowY = settings.verticalOverflow == kTextVerticalOverflow;
    const bool bestFit = settings.resizeTextForBestFit && !(overflowX && overflowY);

    TextLayoutSettings layout;
    layout.color = settings.color;
    layout.sizeTagScale = settings.scaleFactor;
    layout.widthLimit = overflowX ? FLT_MAX : box.x;
    layout.heightLimit = overflowY ? FLT_MAX : box.y;
    layout.richText = settings.richText;
    layout.fontStyle = settings.fontStyle;
    layout.lineSpacing = settings.lineSpacing;
    layout.alignment = column;
    layout.tabSize = 4;
    layout.pixelSnap = true;
    layout.pixelScale = 1.0f;
    layout.keepOverflowingText = settings.keepOverflowingText;
    layout.alignByGlyphEdges = settings.alignByGlyphEdges;

    int size = ScaledSize(float(settings.fontSize), settings.scaleFactor);
    int minimum = ScaledSize(float(settings.resizeTextMinSize), settings.scaleFactor);
    int maximum = ScaledSize(float(std::max(settings.resizeTextMinSize, settings.resizeTextMaxSize)), settings.scaleFactor);
    if (bestFit)
        size = std::max(minimum, std::min(size, maximum));
    layout.fontSize = size;

    UTF16String utf16(text);
    // Four vertices for each UTF-16 unit and four for the closing line break. UTF-8 needs at least
    // one byte per unit, so the byte count is enough.
    const size_t vertexRoom = std::strlen(text) * 4 + 4;
    std::optional<TextLayoutContext> context;
    bool prepared = false;
    int current = size;
    for (;;)
    {
        if (m_Vertices.size() < vertexRoom)
            m_Vertices.resize(vertexRoom, UIVertex::Default());
        // The probe goes in as a ratio to the first size, so that size tags shrink along with the
        // base size.
        layout.sizeRatio = size != 0 ? float(current) / float(size) : 1.0f;
        context.emplace(utf16.GetText(), utf16.GetLength(), *settings.font, layout, m_Vertices);
        prepared = context->Prepare();
        const bool fits = prepared && context->Generate();
        // Tested after the pass, so once the range has closed the chosen size is still laid out.
        if (!bestFit || maximum <= minimum)
            break;
        current = NextBestFitSize(current, fits, minimum, maximum);
    }
    m_FontSizeUsedForBestFit = current;

    if (context->GetLineMaxHeight() > layout.heightLimit)
        row = 0;
    const Rectf rect = context->GetTextRect();
    m_Extents = box;
    if (settings.fitBoxToText && overflowX)
        m_Extents.x = rect.width;
    if (settings.fitBoxToText && overflowY)
        m_Extents.y = rect.height;

    // The layout puts x = 0 at each line's left edge, centre or right edge, so the column adds
    // nothing, half the width or all of it.
    const float columnX[3] = {0.0f, RoundHalfUp(m_Extents.x * 0.5f), RoundHalfUp(m_Extents.x)};
    const float slack = m_Extents.y - rect.height;
    const float rowY[3] = {0.0f, RoundHalfUp(slack * 0.5f), RoundHalfUp(slack)};
    const float offsetX = columnX[column] - m_Extents.x * settings.pivot.x;
    const float offsetY = rowY[row] - (1.0f - settings.pivot.y) * m_Extents.y;

    m_VertexCount = context->GetGeneratedVertexCount();
    m_Vertices.resize(size_t(m_VertexCount));
    for (UIVertex& vertex : m_Vertices)
    {
        vertex.position.x += offsetX;
        vertex.position.y = -(vertex.position.y + offsetY);
    }

    m_Characters.clear();
    m_Lines.clear();
    // In a box lower than one line Prepare fails, and the lists stay empty though the result
    // counts as valid.
    if (prepared)
    {
        const TextLayoutContext::CursorList& cursors = context->GetCursorPositions();
        const TextLayoutContext::AdvanceList& advances = context->GetAdvances();
        for (size_t k = 0; k < cursors.size(); ++k)
            m_Characters.push_back(UICharInfo{Vector2f(cursors[k].x + offsetX, -(cursors[k].y + offsetY)), advances[k]});
        for (const UILineInfo& line : context->GetLines())
            m_Lines.push_back(UILineInfo{line.startCharIdx, line.height, -(line.topY + offsetY)});
    }
    m_Valid = true;
}
