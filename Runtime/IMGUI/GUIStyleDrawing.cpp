#include "Runtime/IMGUI/GUIStyleDrawing.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Overlays/GUITexture.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIContentPlacement.h"
#include "Runtime/IMGUI/GUIRenderResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleMeasures.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <algorithm>
#include <string>

namespace
{
Texture* TextureOfID(int instanceID)
{
    return instanceID != 0 ? dynamic_cast<Texture*>(Object::IDToPointer(instanceID)) : nullptr;
}

// The colour with its alpha halved while the GUI is disabled.
ColorRGBAf DisabledAware(ColorRGBAf color, const GUIState& state)
{
    if (state.GetOnGUIState().enabled == 0)
        color.a *= 0.5f;
    return color;
}

Rectf Intersection(const Rectf& a, const Rectf& b)
{
    const float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    return Rectf(left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f));
}
} // namespace

void DrawGUIStyle(const GUIStyle& style, GUIState& state, const Rectf& position, const GUIContent& content, bool isHover, bool isActive,
                  bool on, bool hasKeyboardFocus)
{
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : position.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : position.height;
    const float left = GUIRound(position.x), top = GUIRound(position.y);
    const float right = GUIRound(position.x + width), bottom = GUIRound(position.y + height);
    const Rectf rect(left, top, right - left, bottom - top);
    const Rectf& visible = state.GetClip().GetVisibleRect();
    if (bottom < visible.y || top > visible.y + visible.height)
        return;
    const bool hover = isHover && state.GetSharedControls().mouseHoverAllowed;
    const GUIStyleState& styleState = GetGUIStyleState(style, state, hover, isActive, on, hasKeyboardFocus);
    DrawGUIStyleBackground(style, state, rect, styleState);
    DrawGUIStyleContent(style, state, rect, content, styleState);
}

void DrawGUIStyleBackground(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIStyleState& styleState)
{
    GUIClip& clip = state.GetClip();
    clip.SetGUIClipRect(clip.GetVisibleRect());
    Texture* background = TextureOfID(styleState.background.instanceID);
    if (background == nullptr)
        return;
    const GUIOnGUIState& onGUI = state.GetOnGUIState();
    const ColorRGBAf color = DisabledAware(MultiplyGUIColors(onGUI.color, onGUI.backgroundColor), state);
    const RectOffset& overflow = style.m_Overflow;
    const Rectf drawRect(rect.x - overflow.left, rect.y - overflow.top, rect.width + overflow.left + overflow.right,
                         rect.height + overflow.top + overflow.bottom);
    const RectOffset& border = style.m_Border;
    DrawGUITexture(drawRect, background, GUIBorders{border.left, border.right, border.top, border.bottom}, GUIColorToBytes(color),
                   GetGUIClipMaterial());
}

void DrawGUIStyleContent(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& styleState)
{
    const GUIOnGUIState& onGUI = state.GetOnGUIState();
    const ColorRGBAf imageColor = DisabledAware(MultiplyGUIColors(onGUI.color, onGUI.contentColor), state);
    const ColorRGBAf textColor = DisabledAware(MultiplyGUIColors(MultiplyGUIColors(styleState.textColor, onGUI.color), onGUI.contentColor), state);
    const Rectf contentRect = GetContentRect(style, rect);

    TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    if (style.m_ImagePosition != kGUIImageOnly && content.HasText())
    {
        generator = GetGeneratedText(style, state, contentRect, content, GUIColorToBytes(textColor));
        if (generator != nullptr)
            textSize = Vector2f(generator->GetRect().width, generator->GetRect().height);
    }
    Texture* image = style.m_ImagePosition != kGUITextOnly ? TextureOfID(content.m_Image) : nullptr;
    const Vector2f imageSize = image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0.0f, 0.0f);
    const GUIContentPlacement placement = PlaceContent(contentRect, imageSize.x, imageSize.y, textSize.x, textSize.y, style.m_ImagePosition,
                                                       style.m_Alignment, style.m_ContentOffset);

    GUIClip& clip = state.GetClip();
    const Rectf visible = clip.GetVisibleRect();
    const bool clipped = style.m_TextClipping != 0 &&
        (contentRect.width < placement.contentSize.x || contentRect.height < placement.contentSize.y);
    if (clipped)
    {
        const Vector2f shift = style.m_ContentOffset + style.m_ClipOffset;
        const Rectf cut = Intersection(Rectf(contentRect.x + shift.x, contentRect.y + shift.y, contentRect.width, contentRect.height), visible);
        if (cut.width == 0.0f || cut.height == 0.0f)
            return;
        clip.SetGUIClipRect(cut);
    }
    else
        clip.SetGUIClipRect(visible);

    if (placement.textRect.width != 0.0f && generator != nullptr)
        DrawGUITextMesh(style, placement.textRect, *generator);
    if (placement.imageRect.width != 0.0f && image != nullptr)
        DrawGUITextureNoBorders(placement.imageRect, image, GUIColorToBytes(imageColor), GetGUIClipMaterial());
    if (clipped)
        clip.SetGUIClipRect(visible);
}

void DrawGUITextMesh(const GUIStyle& style, const Rectf& rect, TextMeshGenerator& generator)
{
    Tolva::Material* material = GetGUIClipTextMaterial();
    Mesh* mesh = generator.GetMesh();
    GfxDevice* device = GetGfxDevicePointer();
    if (material == nullptr || mesh == nullptr || device == nullptr)
        return;
    static const Tintforge::FastPropertyName kColor("_Color"), kMainTex("_MainTex");
    material->SetColor(kColor, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    if (Font* font = GetResolvedFont(style))
        material->SetTexture(kMainTex, font->GetTexture());
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Vector2f offset = generator.GetTextOffset(rect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device->SetViewMatrix(view);
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const ChannelAssigns* channels = material->SetPassSlow(pass, GetDefaultPassContext(), subShader, true);
        if (channels != nullptr)
            DrawUtil::DrawTextMeshRaw(*channels, *mesh, kTextMeshChannelMask);
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

void DrawGUIStyleForControl(const GUIStyle& style, GUIState& state, const Rectf& rect, const GUIContent& content, int controlID, bool on)
{
    const Vector2f& mouse = state.GetCurrentEvent().mousePosition;
    const bool inRect = rect.Contains(mouse.x, mouse.y);
    const bool overControl = inRect && state.GetClip().IsMouseInside();
    const SharedControlState& shared = state.GetSharedControls();
    const bool enabled = state.GetOnGUIState().enabled != 0;
    bool isHover = false;
    if (overControl)
    {
        state.mouseUsed = 1;
        isHover = shared.hotControl == 0 || shared.hotControl == controlID;
    }
    const bool isActive = shared.hotControl == controlID && enabled && inRect;
    const bool hasKeyboardFocus = state.keyboardControl == controlID && enabled && state.GetOnGUIState().areaHasFocus != 0;
    DrawGUIStyle(style, state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.m_Tooltip.GetLength() > 0)
    {
        const std::u16string tooltip(content.m_Tooltip.GetText(), static_cast<size_t>(content.m_Tooltip.GetLength()));
        if (overControl || isActive || shared.hotControl == controlID)
            state.GetOnGUIState().mouseTooltip = tooltip;
        if (hasKeyboardFocus)
            state.GetOnGUIState().keyboardTooltip = tooltip;
    }
}
