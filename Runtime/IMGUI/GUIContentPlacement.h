#pragma once

// Where a content's image and text go inside a rectangle, and the laid-out text the GUI draws and
// measures, asked of the text-rendering module.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Font;
class TextMeshGenerator;
struct GUIContent;

// Image positions of a style.
enum GUIImagePosition
{
    kGUIImageLeft = 0,
    kGUIImageAbove = 1,
    kGUIImageOnly = 2,
    kGUITextOnly = 3,
};

struct GUIContentPlacement
{
    Rectf    imageRect;                 // width 0 when no image is placed
    Rectf    textRect;                  // width 0 when no text is placed
    Vector2f contentSize;
};

// Halves round up: floor(value + 0.5).
float GUIRound(float value);

// The image (scaled down to fit, never up, but for an image alone) and the text placed by the
// alignment (0-8, upper left first) and moved by the offset; positions rounded to whole pixels.
GUIContentPlacement PlaceContent(const Rectf& rect, float imageWidth, float imageHeight, float textWidth, float textHeight,
                                 int imagePosition, int alignment, const Vector2f& offset);

// The text module's cached generator for the content's text in the content rectangle; null without
// the module, and for a wrapped style that shows only its image.
TextMeshGenerator* GetGUITextGenerator(const Rectf& contentRect, const GUIContent& content, Font* font, int alignment, bool wordWrap,
                                       bool richText, const ColorRGBA32& color, float pixelsPerPoint, int fontSize, int fontStyle,
                                       int imagePosition);

// The data size of the texture of an instance ID; false when it names no texture.
bool GetGUITextureSize(int instanceID, Vector2f& size);
