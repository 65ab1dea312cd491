/*
 * Lays text out into a hidden Mesh once and shares the result among callers through one global
 * list. FindOrCreate brings the request to a common form, then asks Matches of the cached
 * generators; a miss runs BuildMesh for the layout and FillMesh to copy it into the mesh. Offset
 * and cursor queries then work from the rectangle and cursor positions kept from that pass. The
 * list owns the generators: a request stamps the rendered frame, and CollectUnusedGenerators
 * deletes by that stamp, so callers hold borrowed pointers.
 */
#include "Runtime/TextRendering/TextMeshGenerator.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLayout.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
const ProfilerInformation gTextCleanupMarker("TextRendering.Cleanup", kProfilerRender);
const int kMaxUnusedFrames = 5;
const int kTextMeshHideFlags = 61;
// The header writes the mask as plain bit numbers. This ties them to the shader channel enum, so
// renumbering a channel stops the build instead of filling the wrong one.
static_assert(kTextMeshChannelMask == ((1 << kShaderChannelVertex) | (1 << kShaderChannelColor) | (1 << kShaderChannelTexCoord0)),
              "position, colour and uv0");

std::vector<TextMeshGenerator*>* gGenerators = nullptr;

void CreateGeneratorList(void*)
{
    gGenerators = new std::vector<TextMeshGenerator*>();
}

void FreeGeneratorList(void*)
{
    // The list holds raw pointers, so the generators must be deleted before the vector that lists
    // them.
    TextMeshGenerator::DestroyAllGenerators();
    delete gGenerators;
    gGenerators = nullptr;
}

const InitCleanupRegistration gGeneratorListRegistration(&CreateGeneratorList, &FreeGeneratorList);

std::vector<TextMeshGenerator*>& Generators()
{
    if (gGenerators == nullptr)
        CreateGeneratorList(nullptr);
    return *gGenerators;
}

int RenderedFrame()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetRenderFrameCount() : 0;
}

bool SameColor(ColorRGBA32 a, ColorRGBA32 b)
{
    return a.GetPacked() == b.GetPacked();
}
}

Font* GetDefaultTextFont()
{
    static PPtr<Font> font;
    // A lookup that ended in null is tried again on the next call; dynamic_cast also turns a
    // resource of another type into null.
    if (static_cast<Font*>(font) == nullptr)
        font = dynamic_cast<Font*>(GetBuiltinResources().GetResource(Font::GetClassIDStatic(), "Arial.ttf"));
    return font;
}

bool TextsEqual(const UTF16String& a, const UTF16String& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    if (b.GetText() == nullptr || a.GetLength() == 0)
        return true;
    return a.GetText() != nullptr && std::memcmp(a.GetText(), b.GetText(), size_t(a.GetLength()) * sizeof(char16_t)) == 0;
}

TextMeshGenerator::TextMeshGenerator(const UTF16String& text, Font& font, const TextMeshSettings& settings)
    : m_Mesh(nullptr), m_Font(&font), m_Rect(0, 0, 0, 0), m_Settings(settings), m_Text(text), m_LastUsedFrame(0)
{
}

TextMeshGenerator::~TextMeshGenerator()
{
    DestroySingleObject(m_Mesh);
}

TextMeshGenerator* TextMeshGenerator::FindOrCreate(const UTF16String& text, Font* font, const TextMeshSettings& requested)
{
    // Resolved before the search, so that a null font and an explicit request for the built-in one
    // share a generator.
    if (font == nullptr)
        font = GetDefaultTextFont();
    if (font == nullptr)
    {
        ErrorString("No font to lay text out with: the built-in font \"Arial.ttf\" is missing.");
        return nullptr;
    }
    TextMeshSettings settings = requested;
    bool overridden = false;
    // Size and style are normalised before the search, so requests with the same outcome do not
    // create duplicates. A size of 20 on a font that is not dynamic is both looked up and stored
    // as 0.
    if (font->IsDynamic())
        settings.fontSize = std::min(settings.fontSize, int(Font::kMaxFontSize));
    else
    {
        overridden = settings.fontSize != 0 || settings.fontStyle != 0;
        settings.fontSize = 0;
        settings.fontStyle = 0;
    }
    // Alignment 3 takes the anchor's column: anchor 5 gives 5 % 3 = 2. Anchors outside 0 to 8
    // leave it at 3.
    if (settings.alignment == 3 && settings.anchor >= 0 && settings.anchor <= 8)
        settings.alignment = settings.anchor % 3;

    for (TextMeshGenerator* generator : Generators())
    {
        if (generator->Matches(text, *font, settings))
        {
            generator->m_LastUsedFrame = RenderedFrame();
            return generator;
        }
    }

    // Comes after the search, so a repeated request that hits the cache does not warn again.
    if (overridden)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    // Anchor 9 is a wildcard in Matches and has to survive until the search has failed; a stored
    // generator needs a definite anchor and gets 0.
    if (settings.anchor == 9)
        settings.anchor = 0;
    TextMeshGenerator* generator = new TextMeshGenerator(text, *font, settings);
    generator->BuildMesh();
    generator->m_LastUsedFrame = RenderedFrame();
    Generators().push_back(generator);
    return generator;
}

// Expects settings already normalised by FindOrCreate. The test is one-sided: anchor 9 in the
// request skips both anchor and alignment, while a stored generator never has 9. Floats are
// compared exactly, without tolerance.
bool TextMeshGenerator::Matches(const UTF16String& text, const Font& font, const TextMeshSettings& settings) const
{
    const TextMeshSettings& own = m_Settings;
    return m_Font.GetInstanceID() == font.GetInstanceID() &&
           (settings.anchor == 9 || (own.anchor == settings.anchor && own.alignment == settings.alignment)) &&
           own.wrapWidth == settings.wrapWidth && own.tabSize == settings.tabSize && own.lineSpacing == settings.lineSpacing &&
           TextsEqual(m_Text, text) && own.fontSize == settings.fontSize && own.pixelScale == settings.pixelScale &&
           own.fontStyle == settings.fontStyle && own.richText == settings.richText && own.pixelCorrect == settings.pixelCorrect &&
           SameColor(own.color, settings.color);
}

void TextMeshGenerator::BuildMesh()
{
    Font* font = m_Font;
    if (font == nullptr)
        return;
    // Four vertices per UTF-16 unit and one quad more: "ab" gets 2 * 4 + 4 = 12.
    std::vector<UIVertex> vertices(size_t(m_Text.GetLength()) * 4 + 4, UIVertex::Default());
    TextLayoutSettings layout;
    layout.color = m_Settings.color;
    layout.fontSize = m_Settings.fontSize;
    layout.widthLimit = m_Settings.wrapWidth;
    layout.heightLimit = FLT_MAX;
    layout.richText = m_Settings.richText;
    layout.fontStyle = m_Settings.fontStyle;
    layout.lineSpacing = m_Settings.lineSpacing;
    layout.alignment = m_Settings.alignment;
    layout.tabSize = int(m_Settings.tabSize);
    layout.pixelSnap = m_Settings.pixelCorrect;
    layout.pixelScale = m_Settings.pixelScale;
    layout.deviceColors = true;
    TextLayoutContext context(m_Text.GetText(), m_Text.GetLength(), *font, layout, vertices);
    // When Prepare returns false nothing is generated, but the rectangle is still read and
    // FillMesh still runs, so the generator gets a mesh either way.
    if (context.Prepare())
        context.Generate();
    m_Rect = context.GetTextRect();
    FillMesh(context, vertices);
}

void TextMeshGenerator::FillMesh(const TextLayoutContext& context, const std::vector<UIVertex>& vertices)
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Mesh->Reset();
        m_Mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Mesh->SetHideFlags(kTextMeshHideFlags);
        m_Mesh->SetHideFromRuntimeStats(true);
    }
    else
        m_Mesh->Clear(true);

    // 0xFFFC is 65532, the largest multiple of four below 65536, so the cap never splits a quad.
    const size_t count = std::min(size_t(context.GetGeneratedVertexCount()), size_t(0xFFFC));
    m_Mesh->ResizeVertices(uint32_t(count), kTextMeshChannelMask);
    m_Mesh->SetVertexColorsSwizzled(GetGraphicsCaps().needsToSwizzleVertexColors);
    std::vector<Vector3f> positions(count);
    std::vector<ColorRGBA32> colors(count);
    std::vector<Vector2f> uvs(count);
    for (size_t k = 0; k < count; ++k)
    {
        positions[k] = vertices[k].position;
        colors[k] = vertices[k].color;
        uvs[k] = vertices[k].uv0;
    }
    m_Mesh->SetVertices(positions.data(), count);
    m_Mesh->SetColors(colors.data(), count);
    m_Mesh->SetUv(0, uvs.data(), count);
    m_Mesh->SetSubMeshCount(size_t(context.GetMaterialCount()), false);
    for (int material = 0; material < context.GetMaterialCount(); ++material)
    {
        const TextLayoutContext::IndexList& indices = context.GetIndices(material);
        // A material without indices keeps its empty submesh, so the later materials still match
        // their submesh numbers.
        if (!indices.empty())
            m_Mesh->SetIndices(indices.data(), indices.size(), material, kPrimitiveTriangles);
    }
    m_Mesh->SetBounds(AABB(Vector3f(m_Rect.x + m_Rect.width * 0.5f, m_Rect.y + m_Rect.height * 0.5f, 0.0f),
                           Vector3f(m_Rect.width * 0.5f, m_Rect.height * 0.5f, 0.0f)));
    m_Mesh->SetChannelsDirty(kTextMeshChannelMask, true);
    m_CursorPositions.assign(context.GetCursorPositions().begin(), context.GetCursorPositions().end());
}

Vector2f TextMeshGenerator::GetTextOffset(const Rectf& rect) const
{
    const int anchor = m_Settings.anchor;
    if (anchor < 0 || anchor > 8)
        return Vector2f(0, 0);
    const float textHeight = m_Rect.height;
    // Anchors 0 to 8 number a 3 by 3 grid row by row. For the rectangle (10, 20, 100, 50) and a
    // text 12 high, anchor 4 picks the middle column, x = 60, and the middle row, y = (70 + 20 -
    // 12) / 2 = 39.
    const float columns[3] = {rect.x, rect.x + rect.width * 0.5f, rect.x + rect.width};
    const float rows[3] = {rect.y, ((rect.y + rect.height) + rect.y - textHeight) * 0.5f, (rect.y + rect.height) - textHeight};
    Vector2f offset(columns[anchor % 3], rows[anchor / 3]);
    if (m_Settings.pixelCorrect)
        offset = Vector2f(RoundHalfUp(offset.x), RoundHalfUp(offset.y));
    return offset;
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& rect, int index) const
{
    if (m_CursorPositions.empty())
        return GetTextOffset(rect);
    index = std::max(0, std::min(index, m_Text.GetLength()));
    // True from index 16383 on, where the character's quad would pass the vertex cap in FillMesh.
    // The next clamp keeps the replacement index inside the stored positions.
    if (4 * index + 4 > 0xFFFF)
        index = TextLayoutContext::kMaxCharacters;
    index = std::min(index, int(m_CursorPositions.size()) - 1);
    const Vector2f offset = GetTextOffset(rect);
    return Vector2f(m_CursorPositions[size_t(index)].x + offset.x, m_CursorPositions[size_t(index)].y + offset.y);
}

int TextMeshGenerator::GetCursorIndexAt(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f offset = GetTextOffset(rect);
    const Vector2f p(point.x - offset.x, point.y - offset.y);
    const Font* font = m_Font;
    float lineHeight = 0.0f;
    if (font != nullptr)
    {
        const int size = m_Settings.fontSize;
        // Scales the font's line spacing to the requested size; size 0 uses it unscaled. Testing
        // GetFontSize prevents a division by zero.
        lineHeight = size != 0 && font->GetFontSize() != 0
                         ? font->GetLineSpacing() * float(std::min(size, int(Font::kMaxFontSize))) / float(font->GetFontSize())
                         : font->GetLineSpacing();
    }
    if (m_Settings.pixelCorrect)
        lineHeight = RoundHalfUp(lineHeight);
    if (m_CursorPositions.empty())
        return 0;
    const int last = int(m_CursorPositions.size()) - 1;
    int low = 0, high = last;
    // Binary search that settles the line by y first, then the place in it by x, so the cursors
    // must be in reading order. A cursor owns the span between the midpoints to its neighbours:
    // with cursors at x 0, 6 and 13 on one line, p.x = 4 lies between 3 and 9.5 and gives index 1.
    while (low <= high)
    {
        const int middle = (low + high) / 2;
        const Vector2f& cursor = m_CursorPositions[size_t(middle)];
        if (cursor.y <= p.y - lineHeight)
        {
            low = middle + 1;
            continue;
        }
        if (cursor.y > p.y)
        {
            high = middle - 1;
            continue;
        }
        const Vector2f& next = m_CursorPositions[size_t(std::min(middle + 1, last))];
        // A neighbour on another line gives no useful midpoint. The far value, here and for
        // previousX, stretches a line's end cursors outwards.
        const float nextX = next.y == cursor.y ? next.x : 10000.0f;
        if (p.x > (cursor.x + nextX) * 0.5f)
        {
            low = middle + 1;
            continue;
        }
        const Vector2f& previous = m_CursorPositions[size_t(std::max(middle - 1, 0))];
        const float previousX = previous.y == cursor.y ? previous.x : -10000.0f;
        if (p.x >= (previousX + cursor.x) * 0.5f)
            return middle;
        high = middle - 1;
    }
    // Reached when no cursor's span holds the point. Below the last line high is still last; above
    // the first line it has fallen to -1 and is raised to 0.
    return std::max(high, 0);
}

void TextMeshGenerator::DestroyAt(size_t index)
{
    std::vector<TextMeshGenerator*>& generators = Generators();
    delete generators[index];
    generators.erase(generators.begin() + std::ptrdiff_t(index));
}

void TextMeshGenerator::CollectUnusedGenerators()
{
    const int frame = RenderedFrame();
    std::vector<TextMeshGenerator*>& generators = Generators();
    // Runs from the end because DestroyAt shifts the entries behind k, which have been visited by
    // then.
    for (size_t k = generators.size(); k-- > 0;)
    {
        // A generator stamped in frame 10 stays in frame 15, at age 5, and goes in frame 16. The
        // unsigned difference stays correct when the counter wraps.
        if (unsigned(frame) - unsigned(generators[k]->m_LastUsedFrame) > unsigned(kMaxUnusedFrames))
        {
            ProfilerAutoSample sample(&gTextCleanupMarker);
            DestroyAt(k);
        }
    }
}

void TextMeshGenerator::DestroyAllGenerators()
{
    if (gGenerators == nullptr)
        return;
    for (size_t k = gGenerators->size(); k-- > 0;)
        DestroyAt(k);
}

size_t TextMeshGenerator::GetGeneratorCount()
{
    return gGenerators != nullptr ? gGenerators->size() : 0;
}
