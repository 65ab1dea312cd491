#pragma once

// The settings a cached text mesh is laid out with and found by, besides its text and font: what
// GUIText, TextMesh and the immediate-mode GUI ask the text module for (ITextRendering).

#include "Runtime/Math/Color.h"

struct TextMeshSettings
{
    int         anchor = 0;             // 0-8 row-major, rows upper, middle, lower; 9 matches any placement
    int         alignment = 0;          // 0 left, 1 centre, 2 right; 3 the anchor's column
    float       wrapWidth = 0.0f;       // 0 for none
    float       tabSize = 4.0f;         // in space widths
    float       lineSpacing = 1.0f;
    bool        richText = true;
    bool        pixelCorrect = false;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    float       pixelScale = 1.0f;
    int         fontSize = 0;           // 0 for the font's own size
    int         fontStyle = 0;          // 1 bold, 2 italic
};
