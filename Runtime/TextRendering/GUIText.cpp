/*
 * Draws a text label from a cached mesh and works out the screen rectangle it covers. Both jobs
 * request the mesh by text, font and settings, take its anchor offset and the transform's
 * position, then branch on m_PixelCorrect: whole pixels plus the pixel offset, or fractions of the
 * screen scaled by the font and the transform. The placement formulas therefore stand twice, as a
 * matrix in RenderGUIElement and as a rectangle in GetScreenRect, and have to be changed together.
 */
#include "Runtime/TextRendering/GUIText.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/TextRendering/TextLayout.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include <cmath>

namespace
{
const ProfilerInformation gGUITextRenderMarker("GUIText.Render", kProfilerRender);

// The transform's world position and lossy scale; zero without one.
void Placement(const GUIText& text, Vector3f& position, Vector3f& scale)
{
    const Tolva::GameObject* gameObject = text.GetGameObjectPtr();
    // The zero scale that follows from a missing transform gives scaled text no size.
    // Pixel-correct text ignores the scale and lands at the pixel offset.
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f::zero;
}
}

GUIText::GUIText(MemLabelId label, ObjectCreationMode mode)
    : GUIElement(label, mode),
      m_Alignment(0),
      m_Anchor(0),
      m_LineSpacing(1.0f),
      m_TabSize(4.0f),
      m_PixelCorrect(true),
      m_RichText(true),
      m_PixelOffset(0, 0),
      m_FontSize(0),
      m_FontStyle(0),
      m_Color(255, 255, 255, 255)
{
}

// Restores layout settings only: text, font, material, colour, rich text, font size and font style
// keep what they hold.
void GUIText::Reset()
{
    Super::Reset();
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_Alignment = 0;
    m_Anchor = 0;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0, 0);
}

Font* GUIText::GetFont() const
{
    Font* font = m_Font;
    return font != nullptr ? font : GetDefaultTextFont();
}

void GUIText::SetMaterial(Tolva::Material* material)
{
    m_Material = material;
}

// Fills in font and material separately: a font without a material is paired with the built-in
// font's material, and a set material can go with the built-in font. Once either is missing, the
// built-in font must have a material, even if only the font was needed.
std::pair<Font*, Tolva::Material*> GUIText::GetFontAndMaterial()
{
    Font* font = m_Font;
    Tolva::Material* material = m_Material;
    if (font != nullptr && material == nullptr)
        material = font->GetMaterial();
    if (font != nullptr && material != nullptr)
        return {font, material};
    Font* builtin = GetDefaultTextFont();
    if (builtin == nullptr)
    {
        ErrorString("Couldn't load default font!");
        return {nullptr, nullptr};
    }
    if (builtin->GetMaterial() == nullptr)
    {
        ErrorString("Couldn't load default font material!");
        return {nullptr, nullptr};
    }
    return {font != nullptr ? font : builtin, material != nullptr ? material : builtin->GetMaterial()};
}

// Text, font and these settings together select the mesh, so a property that affects the layout
// has to be copied here for a change to reach it. The result can be null, which both callers
// check.
TextMeshGenerator* GUIText::RequestTextMesh(Font& font)
{
    TextMeshSettings settings;
    settings.anchor = m_Anchor;
    settings.alignment = m_Alignment;
    settings.tabSize = m_TabSize;
    settings.lineSpacing = m_LineSpacing;
    settings.richText = m_RichText;
    settings.pixelCorrect = m_PixelCorrect;
    settings.color = m_Color;
    settings.fontSize = m_FontSize;
    settings.fontStyle = m_FontStyle;
    return TextMeshGenerator::FindOrCreate(UTF16String(m_Text.c_str()), &font, settings);
}

// For a 13 × 12 block anchored at its centre, the offset in this mirrored, double-height rectangle
// comes to (-6, 6) when pixel-correct: the left edge lies left of the position and the top edge
// above it.
Vector2f GUIText::TextOrigin(const TextMeshGenerator& generator) const
{
    const Rectf& rect = generator.GetRect();
    return generator.GetTextOffset(Rectf(0, 0, -rect.width, 2.0f * rect.height));
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    if (m_Text.empty())
        return;
    ProfilerAutoSample sample(&gGUITextRenderMarker, GetInstanceID());
    const std::pair<Font*, Tolva::Material*> fontAndMaterial = GetFontAndMaterial();
    if (fontAndMaterial.first == nullptr || fontAndMaterial.second == nullptr)
        return;
    TextMeshGenerator* generator = RequestTextMesh(*fontAndMaterial.first);
    // These cases leave before any device matrix is changed.
    if (generator == nullptr || generator->GetMesh() == nullptr || generator->GetMesh()->GetVertexCount() == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    const DeviceMatricesState savedMatrices(device);
    const float width = generator->GetRect().width;
    Vector2f origin = TextOrigin(*generator);
    // The layout aligned the lines as the generator says (automatic alignment is the anchor's
    // column): the block's anchor point goes to the origin whichever alignment that was.
    const int alignment = generator->GetSettings().alignment;
    // A width of 13 with alignment 1 adds 7 when pixel-correct, moving an origin of -6 to 1.
    // GetScreenRect has no such step, as it places the block's edges and not the mesh's vertices.
    if (alignment == 1)
        origin.x += m_PixelCorrect ? RoundHalfUp(width * 0.5f) : width * 0.5f;
    else if (alignment == 2)
        origin.x += width;

    Vector3f position, scale;
    Placement(*this, position, scale);
    Matrix4x4f world;
    if (!m_PixelCorrect)
    {
        LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f);
        const float pixelScale = fontAndMaterial.first->GetPixelScale();
        // A pixel scale of 0.1 and a transform scale of 1 give 0.005 and -0.005. The negative sy
        // flips the mesh vertically, and it also turns the subtraction of origin.y * sy below into
        // a move upwards.
        const float sx = pixelScale * 0.05f * scale.x, sy = pixelScale * -0.05f * scale.y;
        world.SetTranslate(Vector3f(sx * origin.x + position.x, position.y - origin.y * sy, 0.0f));
        world.Scale(Vector3f(sx, sy, 1.0f));
    }
    else
    {
        const float screenWidth = cameraRect.width, screenHeight = cameraRect.height;
        LoadPixelMatrix(device, Rectf(0, 0, screenWidth, screenHeight), true);
        // The offset is added before rounding, so a fractional one cannot leave the text between
        // pixels. A width of 640, position 0.5 and offset 10 give 330.
        world.SetTranslate(Vector3f(RoundHalfUp(screenWidth * position.x + m_PixelOffset.x),
                                    RoundHalfUp(screenHeight * position.y + m_PixelOffset.y), 0.0f));
        world.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        Matrix4x4f shift;
        // Multiplied in last, the shift acts on the vertices before the flip does, so -origin.y
        // ends up as a move upwards.
        shift.SetTranslate(Vector3f(origin.x, -origin.y, 0.0f));
        world *= shift;
    }
    device.SetWorldMatrix(world);
    Tolva::Material& material = *fontAndMaterial.second;
    for (int pass = 0; pass < material.GetPassCount(); ++pass)
    {
        // A pass that returns no channels is skipped, and the following ones still run.
        const ChannelAssigns* channels = material.SetPassSlow(pass, GetDefaultPassContext(), 0, true);
        if (channels != nullptr)
            DrawUtil::DrawTextMeshRaw(*channels, *generator->GetMesh(), kTextMeshChannelMask);
    }
}

// Asks for the font alone, so a label has a rectangle even when no material can be found for it.
Rectf GUIText::GetScreenRect(const Rectf& cameraRect)
{
    Font* font = GetFont();
    if (m_Text.empty() || font == nullptr)
        return Rectf(0, 0, 0, 0);
    TextMeshGenerator* generator = RequestTextMesh(*font);
    if (generator == nullptr)
        return Rectf(0, 0, 0, 0);
    const ScreenManager* screen = GetScreenManagerPtr();
    const float screenWidth = screen != nullptr ? float(screen->GetWidth()) : cameraRect.width;
    const float screenHeight = screen != nullptr ? float(screen->GetHeight()) : cameraRect.height;
    const float width = generator->GetRect().width, height = generator->GetRect().height;
    const Vector2f origin = TextOrigin(*generator);
    Vector3f position, scale;
    Placement(*this, position, scale);
    Rectf rect;
    if (!m_PixelCorrect)
    {
        const float pixelScale = font->GetPixelScale();
        const float sx = pixelScale * 0.05f * scale.x, sy = pixelScale * -0.05f * scale.y;
        // A 13 × 12 block centred at (0.5, 0.5) with a scale of 0.005 gives x 0.4675, y 0.53,
        // width 0.065 and height -0.06, still in fractions of the screen. On 480 lines the last
        // becomes -28.8 pixels.
        rect = Rectf(sx * origin.x + position.x, -origin.y * sy + position.y, sx * width, sy * height);
        rect.x *= screenWidth;
        rect.width *= screenWidth;
        rect.y *= screenHeight;
        rect.height *= screenHeight;
    }
    else
        rect = Rectf(origin.x + std::floor(screenWidth * position.x + m_PixelOffset.x + 0.5f),
                     origin.y + std::floor(screenHeight * position.y + m_PixelOffset.y + 0.5f), width, -height);
    // Until here y is the top edge and a negative height runs down from it. Swapping to the bottom
    // edge turns y 246 and height -12 into 234 and 12. A negative y scale makes the scaled height
    // positive already, and it is then left alone.
    if (rect.height < 0.0f)
    {
        rect.height = -rect.height;
        rect.y -= rect.height;
    }
    return rect;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(GUIText)
