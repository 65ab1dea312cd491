#pragma once

// The font asset (class 128): a bitmap font whose glyphs are stored with it and point into a
// prepared texture, or a dynamic font (m_ConvertCase kDynamicFont) whose glyphs FreeType renders
// on demand, from font data stored in the asset or from the system's fonts, into a texture the
// font owns and packs. Loaded on the loading thread; used on the main thread only.
//
// The character queries are in FontCharacters.cpp, the dynamic texture in FontTexture.cpp and
// the FreeType side in DynamicFontFreeType.cpp.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/TextRendering/CharacterInfo.h"
#include "Runtime/TextRendering/FontPackIndex.h"
#include "Runtime/TextRendering/TextFormatChange.h"
#include "Runtime/Utilities/TolvaString.h"

#include <map>
#include <utility>
#include <vector>

class FaceCache;
class Texture;
class Texture2D;
namespace Tolva { class Material; }

// A position in a packing block; candidates are ordered by x + y, then by x.
struct FontPackPosition
{
    int x, y;
};

struct FontPackPositionLess
{
    bool operator()(const FontPackPosition& a, const FontPackPosition& b) const
    {
        const int sumA = a.x + a.y, sumB = b.x + b.y;
        return sumA != sumB ? sumA < sumB : a.x < b.x;
    }
};

class Font : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Font, NamedObject, 128, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum { kDynamicFont = -2 };
    enum { kMaxFontSize = 500 };
    enum { kStyleBold = 1, kStyleItalic = 2 };

    typedef std::pair<uint16_t, uint16_t>          KerningPair;
    typedef std::map<KerningPair, float>           KerningValues;     // adjustment by (first, second)
    typedef std::vector<CharacterInfo>             CharacterInfos;
    typedef std::vector<FontPackPosition>          PackCandidates;    // kept in FontPackPositionLess order, no repeats

    Font(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();                  // FreeType and the system font lookup
    static void CleanupClass();

    void Reset() override;                          // tracking 1, line spacing 0.1, offset 0, no case
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    static bool MightContainPPtr()                  { return true; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // --- the asset ---
    bool  IsDynamic() const                         { return m_ConvertCase == kDynamicFont; }
    // m_Texture when it resolves, else the material's "_MainTex", else null.
    Texture* GetTexture() const;
    Tolva::Material* GetMaterial() const;           // null when the reference does not resolve
    void  SetMaterial(Tolva::Material* material);
    void  SetTexture(Texture* texture);
    // Dynamic fonts only (else logs "Font.names can only be set for dynamic fonts."); a changed
    // list resets the texture.
    void  SetFontNames(const std::vector<TolvaStr>& names);
    const std::vector<TolvaStr>& GetFontNames() const { return m_FontNames; }
    const std::vector<PPtr<Font>>& GetFallbackFonts() const { return m_FallbackFonts; }
    void  SetFallbackFonts(const std::vector<PPtr<Font>>& fonts) { m_FallbackFonts = fonts; }
    // A new dynamic font over the system's fonts of those families, with its own texture and
    // material; the size above 500 becomes 500.
    static Font* CreateDynamicFontFromOSFont(const std::vector<TolvaStr>& names, int size);

    float GetLineSpacing() const                    { return m_LineSpacing; }
    void  SetLineSpacing(float spacing)             { m_LineSpacing = spacing; }
    int   GetFontSize() const                       { return m_FontSize; }
    void  SetFontSize(int size)                     { m_FontSize = size; }
    float GetAscent() const                         { return m_Ascent; }
    void  SetAscent(float ascent)                   { m_Ascent = ascent; }
    float GetTracking() const                       { return m_Tracking; }
    void  SetTracking(float tracking)               { m_Tracking = tracking; }
    float GetPixelScale() const                     { return m_PixelScale; }
    int   GetAsciiStartOffset() const               { return m_AsciiStartOffset; }
    void  SetAsciiStartOffset(int offset)           { m_AsciiStartOffset = offset; }
    int   GetConvertCase() const                    { return m_ConvertCase; }
    void  SetConvertCase(int convertCase)           { m_ConvertCase = convertCase; }
    int   GetCharacterSpacing() const               { return m_CharacterSpacing; }
    void  SetCharacterSpacing(int spacing)          { m_CharacterSpacing = spacing; }
    int   GetCharacterPadding() const               { return m_CharacterPadding; }
    void  SetCharacterPadding(int padding)          { m_CharacterPadding = padding; }
    unsigned GetDefaultStyle() const                { return m_DefaultStyle; }
    void  SetDefaultStyle(unsigned style)           { m_DefaultStyle = style; }
    int   GetFontRenderingMode() const              { return m_FontRenderingMode; }
    void  SetFontRenderingMode(int mode)            { m_FontRenderingMode = mode; }
    const dynamic_array<char>& GetFontData() const  { return m_FontData; }
    void  SetFontData(const uint8_t* data, size_t size);
    const KerningValues& GetKerningValues() const   { return m_KerningValues; }
    void  SetKerningValues(const KerningValues& values);
    // The kerning pairs as a flat list sorted by first, then second character, with a bit for each
    // character that begins a pair; valid until the font's kerning values change.
    struct KerningEntry
    {
        uint32_t pair;                              // first character in the high half
        float    value;
    };
    struct KerningRange
    {
        uint32_t start, count;                      // the pairs of one first character
    };
    struct KerningTable
    {
        const uint64_t*     firsts = nullptr;
        const KerningRange* ranges = nullptr;       // by first character below 256
        const KerningEntry* pairs = nullptr;
        size_t              count = 0;
        // The adjustment of the pair by binary search; false when the font does not kern it.
        bool Find(unsigned first, unsigned second, float& value) const;
    };
    KerningTable GetKerningTable() const;
    bool  HasKerning() const                        { return !m_KerningList.empty(); }
    bool  FindKerningPair(unsigned first, unsigned second, float& value) const { return GetKerningTable().Find(first, second, value); }
    FaceCache& GetFaceCache()                       { return *m_FaceCache; }

    // --- character queries (FontCharacters.cpp) ---
    const CharacterInfos& GetCharacterInfos() const { return m_CharacterRects; }
    // Replaces the stored glyphs and rebuilds the lookups.
    void  SetCharacterInfos(const CharacterInfos& infos);
    void  RebuildCharacterLookup();                 // both lookups from m_CharacterRects
    // Quad and texture rectangle of the glyph, all zero and not flipped when it is absent.
    void  GetCharacterRenderInfo(unsigned code, int size, unsigned style, Rectf& vert, Rectf& uv, bool& flipped) const;
    // The glyph is present; marks it used in the current frame.
    bool  HasCharacterInTexture(unsigned code, int size, unsigned style);
    // Dynamic fonts: every code of 32 or more; others: the glyph is present.
    bool  HasCharacter(unsigned code, int size, unsigned style);
    float GetCharacterAdvance(unsigned code, int size, unsigned style) const;   // times tracking; 0 when absent
    // The record both queries above read (after the normalisation of code, size and style), or
    // null when the glyph is absent. Its advance is not yet multiplied by the tracking.
    const CharacterInfo* FindGlyph(unsigned code, int size, unsigned style) const;
    // Leading characters whose advances fit in width; -1 when one of them has no advance.
    int   GetNumCharactersThatFit(const char16_t* text, int count, float width, int size, unsigned style);

    // --- the dynamic texture (FontTexture.cpp) ---
    // Packs every character of the text not yet in the texture at its size and style; false
    // when the texture is missing or cannot hold them. True at once for bitmap fonts.
    bool  CacheFontForText(const char16_t* text, int length, int size, float scale, unsigned style,
                           const TextFormatChanges& formatChanges);
    // Renders, packs, uploads and records one glyph; false when no block has room.
    bool  AddCharacterToTexture(unsigned code, int size, float scale, unsigned style);
    // Clears the texture and every glyph; false when the texture is missing or too large.
    bool  ResetCachedTexture();
    void  GrowTexture(int largestSize);             // doubles one side, enlarges the block
    bool  IsRectFree(int x, int y, int width, int height) const;
    void  ResetPacking();
    unsigned GetTextureWidth() const                { return m_TextureWidth; }
    unsigned GetTextureHeight() const               { return m_TextureHeight; }
    void  SetTextureSize(unsigned width, unsigned height) { m_TextureWidth = width; m_TextureHeight = height; }
    unsigned GetBlockSize() const                   { return m_BlockSize; }
    unsigned GetBlockIndex() const                  { return m_BlockIndex; }
    const std::vector<FontPackRect>& GetPackedRects() const { return m_PackedRects; }

    // --- FreeType (DynamicFontFreeType.cpp) ---
    // Opens the embedded face once and computes missing metrics.
    void  SetupDynamicFont();
    // 8-bit coverage of the glyph at size * scale (rows pitch bytes apart), or null (also for an
    // empty glyph, whose outputs are still set); vert and advance in size units.
    const uint8_t* GetCharacterBitmap(unsigned& width, unsigned& height, int& pitch, Rectf& vert, float& advance,
                                      unsigned code, int size, float scale, unsigned style);

protected:
    ~Font() override;

private:
    static int GetCurrentFrame();                   // the time manager's frame count, 0 without one
    // The lookup key of a query: index after case conversion and start offset, size and style
    // normalised (a bitmap font's overrides are refused once with a message).
    void  NormalizeQuery(unsigned& code, int& size, unsigned& style) const;
    const CharacterInfo* FindCharacter(unsigned index, int size, unsigned style) const;
    CharacterInfo* FindCharacter(unsigned index, int size, unsigned style);
    void  InsertCharacterIntoLookup(const CharacterInfo& info);
    void  InsertCandidate(const FontPackPosition& position);   // in order, unless it is there
    // AddCharacterToTexture with the font texture resolved by the caller.
    bool  AddCharacterToTexture(unsigned code, int size, float scale, unsigned style, Texture2D* texture);
    // The text followed by the glyphs used in the current frame, with their sizes and styles
    // (-1 for the text's own characters).
    std::vector<char16_t> CollectCharactersToKeep(const char16_t* text, int length, std::vector<int>& sizes,
                                                  std::vector<int>& styles) const;
    template<class TransferFunction>
    void  TransferGridFont(TransferFunction& transfer);
    void  ConvertGridFont();                        // the negative pixel scale of a converted grid font
    void  RebuildKerningLookup();                   // m_KerningList and m_KerningFirsts from m_KerningValues

    float           m_LineSpacing;
    int             m_FontSize;
    PPtr<Tolva::Material> m_DefaultMaterial;
    PPtr<Texture>   m_Texture;
    KerningValues   m_KerningValues;
    std::vector<KerningEntry> m_KerningList;    // m_KerningValues in key order
    std::vector<uint64_t> m_KerningFirsts;      // a bit for each character that begins a pair
    std::vector<KerningRange> m_KerningRanges;  // where the pairs of each first character below 256 are
    float           m_Tracking;
    int             m_CharacterSpacing;
    int             m_CharacterPadding;
    int             m_AsciiStartOffset;
    int             m_ConvertCase;
    float           m_PixelScale;
    CharacterInfos  m_CharacterRects;
    CharacterInfos  m_SortedCharacters;
    CharacterInfos  m_AsciiTable;               // 256 records by index
    dynamic_array<char> m_FontData;
    std::vector<TolvaStr> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    std::vector<FontPackRect> m_PackedRects;
    mutable FontPackIndex m_PackIndex;          // where m_PackedRects lie, for IsRectFree
    std::vector<uint8_t> m_GlyphScratch;        // a glyph's texels turned or tightened for upload
    PackCandidates  m_Candidates;
    size_t          m_NextCandidate;            // where the next search starts; the size when past the last
    unsigned        m_TextureWidth;
    unsigned        m_TextureHeight;
    unsigned        m_BlockSize;
    unsigned        m_BlockIndex;
    unsigned        m_DefaultStyle;
    float           m_Ascent;
    int             m_FontRenderingMode;
    FaceCache*      m_FaceCache;
};

inline Font::KerningTable Font::GetKerningTable() const
{
    KerningTable table;
    if (!m_KerningList.empty())
    {
        table.firsts = m_KerningFirsts.data();
        table.ranges = m_KerningRanges.data();
        table.pairs = m_KerningList.data();
        table.count = m_KerningList.size();
    }
    return table;
}

inline bool Font::KerningTable::Find(unsigned first, unsigned second, float& value) const
{
    if (count == 0 || first > 0xFFFF || second > 0xFFFF || (firsts[first >> 6] & (uint64_t(1) << (first & 63))) == 0)
        return false;
    const uint32_t key = (uint32_t(first) << 16) | uint32_t(second);
    size_t low = 0, high = count;
    if (first < 256)
    {
        low = ranges[first].start;
        high = low + ranges[first].count;
    }
    while (low < high)
    {
        const size_t middle = (low + high) / 2;
        if (pairs[middle].pair < key)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == count || pairs[low].pair != key)
        return false;
    value = pairs[low].value;
    return true;
}

// Resets the texture of every loaded font, then regenerates the text meshes (RegenerateTextMeshes).
void ResetAllDynamicFontTextures();
