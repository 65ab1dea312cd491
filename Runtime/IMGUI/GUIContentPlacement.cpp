/*
 * Works out where a style's image and text go in a rectangle, and asks the text module for the
 * laid-out text. Placement runs in two passes over the image position: the first shrinks the image
 * and sums up the content size, the second aligns that block and sets the pieces inside it. The
 * text generator has to settle its wrap width before any text size is known, so it scales the
 * image by a rule of its own.
 */
#include "Runtime/IMGUI/GUIContentPlacement.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/TextMeshSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
// The alignment's share of the free space, column then row.
Vector2f AlignmentFactors(int alignment)
{
    if (alignment < 0 || alignment > 8)
        return Vector2f(0.0f, 0.0f);
    // The remainder picks the column and the quotient the row: 5 gives (1.0, 0.5), the right edge
    // at middle height.
    return Vector2f(0.5f * static_cast<float>(alignment % 3), 0.5f * static_cast<float>(alignment / 3));
}
} // namespace

float GUIRound(float value)
{
    // std::round would take halves away from zero; here -2.5 becomes -2, so positions on both
    // sides of 0 round in the same direction.
    return std::floor(value + 0.5f);
}

GUIContentPlacement PlaceContent(const Rectf& rect, float iw, float ih, float tw, float th, int imagePosition, int alignment,
                                 const Vector2f& offset)
{
    GUIContentPlacement placement;
    placement.imageRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    placement.textRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    Vector2f content(0.0f, 0.0f);
    switch (imagePosition)
    {
    case kGUIImageLeft:
        if (iw > 0.0f && ih > 0.0f)
        {
            // The text keeps its full width and the image gets what remains. That can be negative
            // when the text is too wide, hence the lower bound of 0.
            const float t = std::min(std::max(std::min(rect.height / ih, (rect.width - tw) / iw), 0.0f), 1.0f);
            iw = GUIRound(t * iw);
            ih = GUIRound(t * ih);
        }
        content = Vector2f(tw + iw, std::max(th, ih));
        break;
    case kGUIImageAbove:
        if (iw > 0.0f && ih > 0.0f)
        {
            const float t = std::min(std::max(std::min(rect.width / iw, (rect.height - th) / ih), 0.0f), 1.0f);
            iw = GUIRound(t * iw);
            ih = GUIRound(t * ih);
        }
        content = Vector2f(std::max(tw, iw), th + ih);
        break;
    case kGUIImageOnly:
        if (iw > 0.0f && ih > 0.0f)
        {
            const float t = std::min(std::min(rect.width / iw, rect.height / ih), 1.0f);
            iw = GUIRound(t * iw);
            ih = GUIRound(t * ih);
        }
        content = Vector2f(iw, ih);
        break;
    case kGUITextOnly:
        content = Vector2f(tw, th);
        break;
    default:
        break;
    }
    placement.contentSize = content;

    const Vector2f factors = AlignmentFactors(alignment);
    // The offset goes in before the rounding, so a fractional offset still ends on a whole pixel.
    const float x0 = GUIRound((rect.width - content.x) * factors.x + rect.x + offset.x);
    const float y0 = GUIRound((rect.height - content.y) * factors.y + rect.y + offset.y);
    Rectf image(0.0f, 0.0f, 0.0f, 0.0f);
    Rectf text(0.0f, 0.0f, 0.0f, 0.0f);
    switch (imagePosition)
    {
    case kGUIImageLeft:
        image = Rectf(x0, y0 + (content.y - ih) * 0.5f, iw, ih);
        // The pixel between image and text is not part of the content size: an image of 20 and a
        // text of 100 count as 120, yet the text ends at 121.
        text = Rectf(iw > 0.0f ? x0 + iw + 1.0f : x0, y0 + (content.y - th) * 0.5f, tw, th);
        break;
    case kGUIImageAbove:
        image = Rectf(GUIRound(x0 + (content.x - iw) * 0.5f), y0, iw, ih);
        text = Rectf(GUIRound(x0 + (content.x - tw) * 0.5f), y0 + ih, tw, th);
        break;
    case kGUIImageOnly:
        image = Rectf(GUIRound(x0 + (content.x - iw) * 0.5f), y0, iw, ih);
        break;
    case kGUITextOnly:
        text = Rectf(x0, y0, tw, th);
        break;
    default:
        break;
    }
    // A piece without width stays all zero, so callers don't get a position for something that is
    // not placed.
    if (image.width > 0.0f)
        placement.imageRect = image;
    if (text.width > 0.0f)
        placement.textRect = text;
    return placement;
}

bool GetGUITextureSize(int instanceID, Vector2f& size)
{
    // The ID may name an object of another type, which the cast turns into null.
    const Texture* texture = instanceID != 0 ? dynamic_cast<Texture*>(Object::IDToPointer(instanceID)) : nullptr;
    if (texture == nullptr)
        return false;
    size = Vector2f(static_cast<float>(texture->GetDataWidth()), static_cast<float>(texture->GetDataHeight()));
    return true;
}

TextMeshGenerator* GetGUITextGenerator(const Rectf& contentRect, const GUIContent& content, Font* font, int alignment, bool wordWrap,
                                       bool richText, const ColorRGBA32& color, float pixelsPerPoint, int fontSize, int fontStyle,
                                       int imagePosition)
{
    ITextRendering* textRendering = GetITextRendering();
    if (textRendering == nullptr)
        return nullptr;
    float wrapWidth = 0.0f;
    if (wordWrap)
    {
        if (imagePosition == kGUIImageOnly)
            return nullptr;
        wrapWidth = contentRect.width;
        Vector2f image;
        if (imagePosition == kGUIImageLeft && GetGUITextureSize(content.m_Image, image) && image.x > 0.0f && image.y > 0.0f)
        {
            // The text's width depends on this result, so unlike in PlaceContent it is not
            // subtracted. A 64 x 64 image in 120 x 32 gives t = 0.5, takes 32 and leaves 88 for
            // wrapping.
            const float t = std::min(std::max(std::min(contentRect.height / image.y, contentRect.width / image.x), 0.0f), 1.0f);
            wrapWidth -= GUIRound(t * image.x);
        }
    }
    TextMeshSettings settings;
    settings.anchor = alignment;
    settings.alignment = 3;
    settings.wrapWidth = wrapWidth;
    settings.tabSize = 16.0f;
    settings.lineSpacing = 1.0f;
    settings.richText = richText;
    settings.pixelCorrect = true;
    settings.color = color;
    settings.pixelScale = pixelsPerPoint;
    settings.fontSize = fontSize;
    settings.fontStyle = fontStyle;
    return textRendering->GetTextMeshGenerator(content.m_Text, font, settings);
}
