#pragma once

// The text mesh cache: the result of one layout pass kept as a Mesh, with the text's rectangle
// and the cursor position of every character, so that the same text with the same settings is
// laid out once and drawn for as long as someone asks for it. Generators nobody asked for in more
// than five rendered frames are destroyed by the per-frame sweep. GUIText, TextMesh and the
// immediate-mode GUI (through ITextRendering) share the cache. Main thread only.
//
// A generator's mesh is hidden and not saved; it must not be kept beyond the frame that asked for it.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/TextMeshSettings.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/TextRendering/TextLayoutRecords.h"
#include "Runtime/Utilities/UTF16String.h"

#include <vector>

class Font;
class Mesh;
class TextLayoutContext;

// The channels of a text mesh: position, colour, first texture coordinates.
enum { kTextMeshChannelMask = (1 << 0) | (1 << 2) | (1 << 3) };

// The built-in font "Arial.ttf", looked up once; null while the built-in resources lack it.
Font* GetDefaultTextFont();

// Equal lengths and equal units; a second text of the same length without a buffer counts as equal.
bool TextsEqual(const UTF16String& a, const UTF16String& b);

class TextMeshGenerator
{
public:
    // The generator of exactly this text, font (null for the built-in "Arial.ttf") and settings,
    // laid out now when none is cached; null only when there is no font at all.
    static TextMeshGenerator* FindOrCreate(const UTF16String& text, Font* font, const TextMeshSettings& settings);
    // Destroys the generators last asked for more than five rendered frames ago.
    static void CollectUnusedGenerators();
    // Destroys every generator.
    static void DestroyAllGenerators();
    static size_t GetGeneratorCount();

    // Where in the rectangle the text's origin goes, from the anchor.
    Vector2f GetTextOffset(const Rectf& rect) const;
    // The cursor before character index (clamped to the text) in the rectangle's space.
    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    // The character index nearest to the point in the rectangle's space.
    int      GetCursorIndexAt(const Rectf& rect, const Vector2f& point) const;

    Mesh*        GetMesh() const                        { return m_Mesh; }
    Font*        GetFont() const                        { return m_Font; }       // null once destroyed
    const Rectf& GetRect() const                        { return m_Rect; }
    const TextMeshSettings& GetSettings() const         { return m_Settings; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }

private:
    TextMeshGenerator(const UTF16String& text, Font& font, const TextMeshSettings& settings);
    ~TextMeshGenerator();
    TextMeshGenerator(const TextMeshGenerator&) = delete;
    TextMeshGenerator& operator=(const TextMeshGenerator&) = delete;

    bool Matches(const UTF16String& text, const Font& font, const TextMeshSettings& settings) const;
    void BuildMesh();
    void FillMesh(const TextLayoutContext& context, const std::vector<UIVertex>& vertices);
    static void DestroyAt(size_t index);

    Mesh*               m_Mesh;
    PPtr<Font>          m_Font;
    Rectf               m_Rect;
    TextMeshSettings    m_Settings;
    UTF16String         m_Text;
    std::vector<Vector2f> m_CursorPositions;
    int                 m_LastUsedFrame;
};
