/*
 * Answers layout questions about a style and a content: which font and state apply, how large the
 * result is, and where a character sits. The size and cursor functions lay the text out through
 * GetGeneratedText, read the generated rectangle or ask the text module about it, then work in the
 * image, the padding and the fixed sizes. The padding is taken off by GetContentRect before layout
 * and added back to measured sizes. Fonts come from GetResolvedFont, which reads the default font
 * shared through gDefaultFont. A missing font, generator or text module gives zero results, except
 * in CalcMinMaxWidth, which then builds on the caller's values.
 */
#include "Runtime/IMGUI/GUIStyleMeasures.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Overlays/GUITexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIContentPlacement.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/TextMeshSettings.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <algorithm>

namespace
{
// Read by GetResolvedFont on each call, so a change applies to the next measure. When it converts
// to null, the built-in font is used.
PPtr<Font> gDefaultFont;

// ID 0 means no font. The cast also gives null for an ID that resolves to nothing or to an object
// of another type, so the caller can simply try the next font.
Font* FontOfID(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<Font*>(Object::IDToPointer(instanceID)) : nullptr;
}

// The ID must resolve to a texture at this moment; a nonzero ID that resolves to nothing counts as
// no background.
bool HasBackground(const GUIStyleState& state)
{
    return state.background.instanceID != 0 && dynamic_cast<Texture*>(Object::IDToPointer(state.background.instanceID)) != nullptr;
}

// A null generator measures as zero, so callers can add the result without testing for it.
Vector2f GeneratedSize(const TextMeshGenerator* generator)
{
    return generator != nullptr ? Vector2f(generator->GetRect().width, generator->GetRect().height) : Vector2f(0.0f, 0.0f);
}

// The image's data size when the content has one the style shows.
Vector2f ImageSize(const GUIStyle& style, const GUIContent& content, bool& resolves)
{
    Vector2f size(0.0f, 0.0f);
    // Set before the text-only test: CalcSizeWithConstraints needs to know that an image exists
    // even when the style does not show it.
    resolves = GetGUITextureSize(content.m_Image, size);
    if (!resolves || style.m_ImagePosition == kGUITextOnly)
        return Vector2f(0.0f, 0.0f);
    return size;
}
} // namespace

ColorRGBAf MultiplyGUIColors(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

Font* GetGUIBuiltinFont()
{
    Font* font = GetDefaultTextFont();
    // The null is still returned after the log, so callers have to handle having no font at all.
    if (font == nullptr)
        LogString("Couldn't load default font or font material!");
    return font;
}

void SetGUIStyleDefaultFont(Font* font)
{
    gDefaultFont = font;
}

Font* GetResolvedFont(const GUIStyle& style)
{
    if (Font* font = FontOfID(style.m_Font.instanceID))
        return font;
    if (Font* font = gDefaultFont)
        return font;
    return GetGUIBuiltinFont();
}

float GetLineHeight(const GUIStyle& style)
{
    // With no font at all the height is 0, and callers that step or divide by it must allow for
    // that.
    const Font* font = GetResolvedFont(style);
    if (font == nullptr)
        return 0.0f;
    // A style size of 0 means the font's own size. A font size of 0 has no ratio to scale by and
    // would divide by zero, so both cases use the plain spacing.
    if (style.m_FontSize != 0 && font->GetFontSize() != 0)
    {
        // The size is capped before scaling. With spacing 14 at font size 12, style size 24 gives
        // 14 * 24 / 12 = 28.
        const int size = std::min<int>(style.m_FontSize, Font::kMaxFontSize);
        return font->GetLineSpacing() * static_cast<float>(size) / static_cast<float>(font->GetFontSize());
    }
    return font->GetLineSpacing();
}

// Later tests override earlier ones: hover, then focus, then active, then disabled. The choice is
// a pointer into the style, so the returned reference lives only as long as the style does.
const GUIStyleState& GetGUIStyleState(const GUIStyle& style, const GUIState& state, bool isHover, bool isActive, bool on,
                                      bool hasKeyboardFocus)
{
    // States 0-3 are normal, hover, active and focused; 4-7 are the same four for a control that
    // is on.
    const int base = on ? 4 : 0;
    const GUIStyleState& normal = style.GetState(base + 0);
    const GUIStyleState& hover = style.GetState(base + 1);
    const GUIStyleState& active = style.GetState(base + 2);
    const GUIStyleState& focused = style.GetState(base + 3);
    const bool enabled = state.GetOnGUIState().enabled != 0;

    const GUIStyleState* chosen = nullptr;
    if (isHover && HasBackground(hover))
        chosen = &hover;
    if (hasKeyboardFocus)
    {
        // Focus without a background of its own borrows the hover one, even when the mouse is
        // elsewhere.
        if (HasBackground(focused))
            chosen = &focused;
        else if (HasBackground(hover))
            chosen = &hover;
    }
    // Tested after focus, so a pressed control shows active even while focused. Once the mouse
    // slides off it, active no longer applies.
    if (isActive && isHover && HasBackground(active))
        chosen = &active;
    if (!enabled)
        chosen = &style.GetState(0);

    // An off control falls back on state 0 whether or not that has a background, so there is
    // always a state to return.
    if (!on)
        return chosen != nullptr && HasBackground(*chosen) ? *chosen : style.GetState(0);
    // A disabled control that is on skips its chosen state and takes on-normal, or state 0 when
    // on-normal has no background.
    if (chosen != nullptr && HasBackground(*chosen) && enabled)
        return *chosen;
    return HasBackground(normal) ? normal : style.GetState(0);
}

// A rectangle (10, 20, 100, 40) with left 2, right 3, top 4 and bottom 5 becomes (12, 24, 95, 31).
// The size is not clamped, so a rectangle smaller than its padding gives a negative one.
Rectf GetContentRect(const GUIStyle& style, const Rectf& rect)
{
    const RectOffset& padding = style.m_Padding;
    return Rectf(rect.x + padding.left, rect.y + padding.top, rect.width - padding.left - padding.right,
                 rect.height - padding.top - padding.bottom);
}

TextMeshGenerator* GetGeneratedTextForMeasuring(const GUIStyle& style, const GUIState& state, const Rectf& rect, const GUIContent& content)
{
    const GUIOnGUIState& onGUI = state.GetOnGUIState();
    ColorRGBAf color = MultiplyGUIColors(MultiplyGUIColors(style.GetState(0).textColor, onGUI.color), onGUI.contentColor);
    // Disabled controls get half the alpha, so 0.8 becomes 0.4.
    if (onGUI.enabled == 0)
        color.a *= 0.5f;
    return GetGeneratedText(style, state, GetContentRect(style, rect), content, GUIColorToBytes(color));
}

// The result can be null, so each caller either tests it or passes it to GeneratedSize.
TextMeshGenerator* GetGeneratedText(const GUIStyle& style, const GUIState& state, const Rectf& contentRect, const GUIContent& content,
                                    const ColorRGBA32& color)
{
    return GetGUITextGenerator(contentRect, content, GetResolvedFont(style), style.m_Alignment, style.m_WordWrap, style.m_RichText, color,
                               state.pixelsPerPoint, style.m_FontSize, style.m_FontStyle, style.m_ImagePosition);
}

Vector2f CalcSizeWithConstraints(const GUIStyle& style, const GUIState& state, const GUIContent& content, const Vector2f& maxSize)
{
    // With both sizes fixed the content cannot matter, so no text is laid out.
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);

    Vector2f text(0.0f, 0.0f);
    if (content.HasText() && style.m_ImagePosition != kGUIImageOnly)
        text = GeneratedSize(GetGeneratedTextForMeasuring(style, state, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content));
    bool imageResolves = false;
    Vector2f image = ImageSize(style, content, imageResolves);

    const float mw = maxSize.x, mh = maxSize.y;
    Vector2f size(0.0f, 0.0f);
    switch (style.m_ImagePosition)
    {
    case kGUIImageLeft:
        // Skips a missing image, and keeps the divisions by its width below from dividing by zero.
        if (image.x > 0.0f)
        {
            const bool heightOver = mh > 0.0f && image.y > mh;
            const bool widthOver = mw > 0.0f && text.x + image.x > mw;
            bool fitWidth = widthOver;
            // When both limits are exceeded, the one needing the smaller scale wins. For a 200 x
            // 200 image without text under limits of 100 x 50, the ratios are 0.5 and 0.25, so the
            // height decides.
            if (heightOver && widthOver)
                fitWidth = mw / image.x <= mh / image.y;
            if (fitWidth)
            {
                // The text keeps its width and the image gets the rest: text 50 wide under a limit
                // of 100 leaves a 100 x 100 image 50 x 50. The height must be scaled first, while
                // image.x still holds the old width.
                const float n = mw - text.x;
                image.y = image.y * n / image.x;
                image.x = n;
            }
            else if (heightOver)
            {
                image.x = image.x * mh / image.y;
                image.y = mh;
            }
        }
        size = Vector2f(text.x + image.x, std::max(image.y, text.y));
        break;
    case kGUIImageAbove:
        if (image.y > 0.0f)
        {
            // Here the text uses up height instead of width, so it counts against the height limit
            // only.
            const bool heightOver = mh > 0.0f && text.y + image.y > mh;
            const bool widthOver = mw > 0.0f && image.x > mw;
            bool fitWidth = widthOver;
            if (heightOver && widthOver)
                fitWidth = mw / image.x <= mh / image.y;
            if (fitWidth)
            {
                image.y = image.y * mw / image.x;
                image.x = mw;
            }
            else if (heightOver)
            {
                // Text 12 high under a limit of 32 leaves 20, so a 40 x 40 image becomes 20 x 20
                // and the total is 32 high.
                const float n = mh - text.y;
                image.x = image.x * n / image.y;
                image.y = n;
            }
        }
        size = Vector2f(std::max(image.x, text.x), text.y + image.y);
        break;
    case kGUIImageOnly:
        size = image;
        break;
    case kGUITextOnly:
        size = text;
        break;
    default:
        break;
    }
    // Keeps an empty control one line high, so that an empty field does not collapse to its
    // padding.
    if (!content.HasText() && !imageResolves && style.m_ImagePosition != kGUIImageOnly)
        size.y = GetLineHeight(style);

    const RectOffset& padding = style.m_Padding;
    // A fixed size replaces the padded size on its axis. The limits above bound the content alone:
    // content held to 100 with 5 of padding comes out 105 wide.
    size.x = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : static_cast<float>(padding.left + padding.right) + size.x;
    size.y = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : static_cast<float>(padding.top + padding.bottom) + size.y;
    return size;
}

float CalcHeight(const GUIStyle& style, const GUIState& state, const GUIContent& content, float width)
{
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    Vector2f image(0.0f, 0.0f);
    GetGUITextureSize(content.m_Image, image);
    // The width matters because the text may wrap: 25 less 5 of padding lays the text out at 20.
    // The image counts at its data size and is not shrunk to the width.
    const float textHeight = GeneratedSize(GetGeneratedTextForMeasuring(style, state, Rectf(0.0f, 0.0f, width, 1000.0f), content)).y;
    float height = 0.0f;
    switch (style.m_ImagePosition)
    {
    case kGUIImageLeft: height = std::max(image.y, textHeight); break;
    case kGUIImageAbove: height = image.y + textHeight; break;
    case kGUIImageOnly: height = image.y; break;
    case kGUITextOnly: height = textHeight; break;
    default: break;
    }
    return static_cast<float>(style.m_Padding.top) + height + static_cast<float>(style.m_Padding.bottom);
}

void CalcMinMaxWidth(const GUIStyle& style, const GUIState& state, const GUIContent& content, float& minWidth, float& maxWidth)
{
    if (style.m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.m_FixedWidth;
        return;
    }
    // Without the text module the values passed in stay as the starting point for the image and
    // padding, so the caller must have set them.
    if (ITextRendering* textRendering = GetITextRendering())
    {
        TextMeshSettings settings;
        settings.anchor = style.m_Alignment;
        settings.alignment = 3;
        // The text is measured at its full width even when the style wraps; wrapping only lowers
        // the minimum below.
        settings.wrapWidth = 0.0f;
        settings.tabSize = 16.0f;
        settings.lineSpacing = 1.0f;
        settings.richText = style.m_RichText;
        settings.pixelCorrect = true;
        settings.color = ColorRGBA32(255, 255, 255, 255);
        settings.pixelScale = state.pixelsPerPoint;
        settings.fontSize = style.m_FontSize;
        settings.fontStyle = style.m_FontStyle;
        const float width = GeneratedSize(textRendering->GetTextMeshGenerator(content.m_Text, GetResolvedFont(style), settings)).x;
        maxWidth = width;
        // Wrapping text may shrink to 32 but never grows to it: 200 gives a minimum of 32, while
        // 13 stays 13.
        minWidth = style.m_WordWrap ? std::min(width, 32.0f) : width;
    }
    Vector2f image(0.0f, 0.0f);
    if (GetGUITextureSize(content.m_Image, image))
    {
        switch (style.m_ImagePosition)
        {
        case kGUIImageLeft:
            // Beside the text the image widens both ends of the range, above it only sets a floor,
            // and alone it replaces the text widths.
            minWidth += image.x;
            maxWidth += image.x;
            break;
        case kGUIImageAbove:
            minWidth = std::max(minWidth, image.x);
            maxWidth = std::max(maxWidth, image.x);
            break;
        case kGUIImageOnly:
            minWidth = maxWidth = image.x;
            break;
        default:
            break;
        }
    }
    const float padding = static_cast<float>(style.m_Padding.left + style.m_Padding.right);
    minWidth += padding;
    maxWidth += padding;
}

Vector2f GetCursorPixelPosition(const GUIStyle& style, const GUIState& state, const Rectf& position, const GUIContent& content, int cursorIndex)
{
    TextMeshGenerator* generator = GetGeneratedTextForMeasuring(style, state, position, content);
    ITextRendering* textRendering = GetITextRendering();
    if (generator == nullptr || textRendering == nullptr)
        return Vector2f(0.0f, 0.0f);
    // Both offsets are added here and taken off again in GetCursorStringIndex, so a change to one
    // function needs the same change in the other.
    return textRendering->GetCursorPosition(*generator, GetContentRect(style, position), cursorIndex) + style.m_ContentOffset +
        style.m_ClipOffset;
}

int GetCursorStringIndex(const GUIStyle& style, const GUIState& state, const Rectf& position, const GUIContent& content, const Vector2f& point)
{
    TextMeshGenerator* generator = GetGeneratedTextForMeasuring(style, state, position, content);
    ITextRendering* textRendering = GetITextRendering();
    if (generator == nullptr || textRendering == nullptr)
        return 0;
    // The offsets come off the point first, since the text module works from the unshifted content
    // rectangle.
    return textRendering->GetCursorIndex(*generator, GetContentRect(style, position), point - (style.m_ContentOffset + style.m_ClipOffset));
}

int GetNumCharactersThatFitWithinWidth(const GUIStyle& style, const UTF16String& text, float width)
{
    ITextRendering* textRendering = GetITextRendering();
    Font* font = GetResolvedFont(style);
    if (textRendering == nullptr || font == nullptr)
        return 0;
    // The width is that of the whole control: 18 less 5 of padding leaves 13, room for two
    // characters 6 wide.
    return textRendering->GetNumCharactersThatFit(*font, text, width - static_cast<float>(style.m_Padding.left + style.m_Padding.right),
                                                  style.m_FontSize, style.m_FontStyle);
}
