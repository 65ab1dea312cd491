// The character queries of a font: the table of the 256 plain glyphs, the sorted list of every
// other glyph, and the normalisation of code, size and style that every query applies first.

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/TextRendering/Font.h"

#include <algorithm>

namespace
{
// Answers glyph queries from two stores filled from m_CharacterRects: a table read directly by
// index, and a vector kept in key order for binary search. This one test picks the store both when
// a glyph is inserted and when it is looked up, so a change to it moves both sides together.
// NormalizeQuery must run before it, since a font's own size only counts as size 0 afterwards.
// Marks of last use go to the records in these stores, not to m_CharacterRects.
bool IsTableEntry(uint32_t index, int size, unsigned style)
{
    return index < 256 && size == 0 && style == 0;
}
}

int Font::GetCurrentFrame()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

void Font::SetCharacterInfos(const CharacterInfos& infos)
{
    m_CharacterRects = infos;
    RebuildCharacterLookup();
}

void Font::InsertCharacterIntoLookup(const CharacterInfo& info)
{
    if (IsTableEntry(info.index, info.size, unsigned(info.style)))
    {
        m_AsciiTable[info.index] = info;
        return;
    }
    const CharacterInfos::iterator at = std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), info, CharacterInfoKeyLess);
    // On a repeated key the first record stays here, whereas in the table above the last one wins.
    if (at == m_SortedCharacters.end() || !CharacterInfoKeyEqual(*at, info))
        m_SortedCharacters.insert(at, info);
}

void Font::RebuildCharacterLookup()
{
    // Readers index the table without a bounds check, so it must hold all 256 records; those
    // without a glyph keep default values.
    m_AsciiTable.assign(256, CharacterInfo());
    m_SortedCharacters.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // The index is written back into m_CharacterRects, so a later rebuild sees the assigned
        // number, not the marker.
        if (info.index == 0xFFFFFFFFu)
            info.index = uint32_t(i);
        InsertCharacterIntoLookup(info);
    }
}

// With case conversion 1 and a start offset of 32, 'a' (97) becomes 65 and then index 33.
void Font::NormalizeQuery(unsigned& code, int& size, unsigned& style) const
{
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        // The low byte as a signed value: codes above 255 fold onto it, bytes of 0x80 and up go negative.
        int byte = int(int8_t(uint8_t(code & 0xFF)));
        if (m_ConvertCase == 1 && byte >= 'a' && byte <= 'z')
            byte -= 32;
        else if (m_ConvertCase == 2 && byte >= 'A' && byte <= 'Z')
            byte += 32;
        code = unsigned(byte);
    }
    // Unsigned arithmetic: a code below a positive offset wraps to a huge index, which misses the
    // table and goes to the sorted list.
    code -= unsigned(m_AsciiStartOffset);
    // Tested before the limit and the bitmap check, so a bitmap font of size 16 accepts a query at
    // 16 silently, while 20 logs the message and is answered with the plain glyph.
    if (size == m_FontSize)
        size = 0;
    else if (size > kMaxFontSize)
        size = kMaxFontSize;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
}

const CharacterInfo* Font::FindCharacter(unsigned index, int size, unsigned style) const
{
    CharacterInfo key;
    key.index = index;
    key.size = size;
    key.style = int(style);
    const CharacterInfos::const_iterator at =
        std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), key, CharacterInfoKeyLess);
    return at != m_SortedCharacters.end() && CharacterInfoKeyEqual(*at, key) ? &*at : nullptr;
}

CharacterInfo* Font::FindCharacter(unsigned index, int size, unsigned style)
{
    return const_cast<CharacterInfo*>(static_cast<const Font*>(this)->FindCharacter(index, size, style));
}

const CharacterInfo* Font::FindGlyph(unsigned code, int size, unsigned style) const
{
    NormalizeQuery(code, size, style);
    // A code below 256 at size 0 and style 0 never yields null: without a glyph it gives the
    // table's default record.
    return IsTableEntry(code, size, style) ? &m_AsciiTable[code] : FindCharacter(code, size, style);
}

void Font::GetCharacterRenderInfo(unsigned code, int size, unsigned style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    const CharacterInfo* info = FindGlyph(code, size, style);
    if (info == nullptr)
    {
        vert = Rectf(0, 0, 0, 0);
        uv = Rectf(0, 0, 0, 0);
        flipped = false;
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

bool Font::HasCharacterInTexture(unsigned code, int size, unsigned style)
{
    NormalizeQuery(code, size, style);
    CharacterInfo* info = nullptr;
    // A zero advance marks an empty table slot. The search that follows then finds nothing,
    // because such keys are never put in the sorted list, and the glyph counts as absent.
    if (IsTableEntry(code, size, style) && m_AsciiTable[code].advance != 0.0f)
        info = &m_AsciiTable[code];
    else
        info = FindCharacter(code, size, style);
    if (info == nullptr)
        return false;
    info->lastUsedInFrame = GetCurrentFrame();
    return true;
}

bool Font::HasCharacter(unsigned code, int size, unsigned style)
{
    if (IsDynamic())
        return code >= 32;
    return HasCharacterInTexture(code, size, style);
}

float Font::GetCharacterAdvance(unsigned code, int size, unsigned style) const
{
    // The lookup of FindGlyph written out: this query runs once a character in most text loops.
    NormalizeQuery(code, size, style);
    const CharacterInfo* info = IsTableEntry(code, size, style) ? &m_AsciiTable[code] : FindCharacter(code, size, style);
    return info != nullptr ? info->advance * m_Tracking : 0.0f;
}

int Font::GetNumCharactersThatFit(const char16_t* text, int count, float width, int size, unsigned style)
{
    // The glyphs are measured at the size and style asked, so a dynamic font caches them there.
    CacheFontForText(text, count, size, 1.0f, style, TextFormatChanges());
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style);
        // Checked before the width, so -1 comes only from a character reached while the text still
        // fits.
        if (advance == 0.0f)
            return -1;
        sum += advance;
        // A sum equal to the width still fits. With advances of 6 and a width of 20 the sums run
        // 6, 12, 18, 24, and the fourth character stops the loop with 3.
        if (sum > width)
            return i;
    }
    return count;
}
