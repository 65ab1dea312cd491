/*
 * Turns the markup of a UTF-16 text into a flat list of records in one pass from left to right.
 * The pass goes from one "<" to the next, tries the name table there, reads the value or the
 * quad's attributes after a matched name, appends a record and goes on past the tag. The helpers
 * move one position forward between them, and the record's length follows from where it stops. The
 * nesting check runs last, over the finished list, and can empty it. The tag enum, the names and
 * the flags share one index, so their order must stay equal.
 */
#include "Runtime/TextRendering/RichTextMarkup.h"

#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Utilities/StringConversion.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// The values are also what MatchTagName returns, so a tag moved here changes the numbers its
// callers see as well as the two tables below.
enum Tag { kTagBold, kTagItalic, kTagColor, kTagSize, kTagMaterial, kTagQuad, kTagX, kTagY, kTagWidth, kTagHeight, kTagCount };

const char* const kTagNames[kTagCount] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
// The record flags of each tag; the quad's attributes alone are not tags and record only kClosing,
// so that the nesting check refuses them.
const int kTagFlags[kTagCount] = {TextFormatChange::kBold, TextFormatChange::kItalic, TextFormatChange::kColor,
                                  TextFormatChange::kSize, TextFormatChange::kMaterial, TextFormatChange::kQuad,
                                  TextFormatChange::kClosing, TextFormatChange::kClosing, TextFormatChange::kClosing,
                                  TextFormatChange::kClosing};

// The name at position, compared by the low byte of each unit with A-Z folded to lower case;
// returns the index just after it, or -1.
int MatchName(const char16_t* text, int length, int position, const char* name)
{
    for (; *name != '\0'; ++name, ++position)
    {
        if (position >= length)
            return -1;
        char c = char(text[position] & 0xFF);
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != *name)
            return -1;
    }
    return position;
}

// A position below 0 or past the end is a plain mismatch, so callers can look just behind a name
// without a bounds check of their own.
bool IsAt(const char16_t* text, int length, int position, char16_t c)
{
    return position >= 0 && position < length && text[position] == c;
}

// The first '<' at or after start, else length. Four units are tested at a time: one that is '<'
// is zero after the exclusive or, and a word with a zero unit keeps a high bit below.
int NextTagStart(const char16_t* text, int start, int length)
{
    int c = start;
    for (; c + 4 <= length; c += 4)
    {
        uint64_t units = 0;
        // Copied because the text is aligned for 2-byte units, not for a 64-bit load; the loop's
        // bound keeps all eight bytes inside the text.
        std::memcpy(&units, text + c, sizeof(units));
        const uint64_t x = units ^ 0x003C003C003C003Cull;
        // In "ab<c" the third unit becomes 0, and taking 1 from it gives 0xFFFF, whose high bit
        // survives the mask; the loop below then takes the last two steps.
        if (((x - 0x0001000100010001ull) & ~x & 0x8000800080008000ull) != 0)
            break;
    }
    // Finds the exact unit in the word that stopped the loop, and covers the last one to three
    // units, which fill no word.
    while (c < length && text[c] != u'<')
        ++c;
    return c;
}

int MatchAttributeName(const char16_t* text, int length, int& position)
{
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        const int end = MatchName(text, length, position, kTagNames[tag]);
        if (end >= 0 && IsAt(text, length, end, u'='))
        {
            position = end;
            return tag;
        }
    }
    return -1;
}

void ReadFloatAttribute(const char16_t* text, int length, int& position, float& field)
{
    const std::string value = ReadTagValue(text, length, position, true);
    float parsed = 0.0f;
    // A value that is not a number leaves the field as it was: "width=wide" keeps the default of
    // 1.
    if (std::sscanf(value.c_str(), "%f", &parsed) == 1)
        field = parsed;
}

// From just after "quad" to its ">" (or the end of the text); position is left there.
void ParseQuadAttributes(const char16_t* text, int length, int& position, TextFormatChange& change)
{
    while (position < length && text[position] != u'>')
    {
        // Every branch moves position on, so the loop ends: a matched name leaves it on the "=", a
        // value on its end, and anything else is stepped over by one unit.
        switch (MatchAttributeName(text, length, position))
        {
        case kTagColor:
            change.flags += TextFormatChange::kColor;
            ParseHtmlColor(ReadTagValue(text, length, position, true).c_str(), change.color);
            break;
        case kTagSize:
            change.flags += TextFormatChange::kSize;
            change.size = StringToInt(ReadTagValue(text, length, position, true).c_str());
            break;
        case kTagMaterial:
            change.flags += TextFormatChange::kMaterial;
            change.material = StringToInt(ReadTagValue(text, length, position, true).c_str());
            break;
        case kTagX: ReadFloatAttribute(text, length, position, change.x); break;
        case kTagY: ReadFloatAttribute(text, length, position, change.y); break;
        case kTagWidth: ReadFloatAttribute(text, length, position, change.width); break;
        case kTagHeight: ReadFloatAttribute(text, length, position, change.height); break;
        case -1: ++position; break;
        default: break;             // b, i and quad carry no value here
        }
    }
}
}

int MatchTagName(const char16_t* text, int length, int& position, bool& closing)
{
    if (!IsAt(text, length, position, u'<') || position + 1 >= length)
        return -1;
    // Set before the name is known, so it may have changed even when the result is -1.
    closing = text[position + 1] == u'/';
    const int start = position + (closing ? 2 : 1);
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        const int end = MatchName(text, length, start, kTagNames[tag]);
        if (end < 0)
            continue;
        // The character after the name tells "<b>" from "<bold>". A "=" counts in an opening tag
        // only and a space after quad only, so "</color=red>" and "<b >" are ordinary text.
        if ((IsAt(text, length, end, u'=') && !closing) || (IsAt(text, length, end, u' ') && tag == kTagQuad) ||
            IsAt(text, length, end, u'>'))
        {
            position = end;
            return tag;
        }
    }
    return -1;
}

std::string ReadTagValue(const char16_t* text, int length, int& position, bool stopAtSpace)
{
    std::string value;
    // A tag without a value, such as "<color>", gives an empty string and leaves position alone.
    if (!IsAt(text, length, position, u'='))
        return value;
    for (++position; position < length; ++position)
    {
        const char16_t c = text[position];
        if (c == u'>' || (stopAtSpace && c == u' '))
            break;
        value += char(c & 0xFF);
    }
    if (value.size() > 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    return value;
}

bool ValidateTagNesting(const TextFormatChanges& changes)
{
    std::vector<int> open;
    for (const TextFormatChange& change : changes)
    {
        if ((change.flags & TextFormatChange::kClosing) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        // Whole flag words are compared, so the closing copy of a quad matches with its attribute
        // flags included. A stray "<x=1>" compares as 0, which no opened tag has.
        if (open.empty() || open.back() != (change.flags & ~TextFormatChange::kClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}

void ParseRichTextTags(const char16_t* text, int length, TextFormatChanges& changes)
{
    changes.clear();
    if (text == nullptr)
        return;
    for (int c = 0; c < length;)
    {
        c = NextTagStart(text, c, length);
        if (c >= length)
            break;
        int position = c;
        bool closing = false;
        const int tag = MatchTagName(text, length, position, closing);
        if (tag < 0)
        {
            // Skips the "<" alone, so that in "<<b>" the second one is still tried.
            ++c;
            continue;
        }
        TextFormatChange change;
        change.position = c;
        change.flags = kTagFlags[tag] | (closing ? int(TextFormatChange::kClosing) : 0);
        if (!closing)
        {
            if (tag == kTagColor)
                ParseHtmlColor(ReadTagValue(text, length, position, false).c_str(), change.color);
            else if (tag == kTagSize)
                change.size = StringToInt(ReadTagValue(text, length, position, false).c_str());
            else if (tag == kTagMaterial)
                change.material = StringToInt(ReadTagValue(text, length, position, false).c_str());
            else if (tag == kTagQuad)
                ParseQuadAttributes(text, length, position, change);
        }
        // Position rests on the ">", hence the 1: "<size=20>" starting at 1 has it at 9 and is 9
        // units long.
        change.length = position - c + 1;
        changes.push_back(change);
        if (tag == kTagQuad && !closing)
        {
            // The quad's closing record repeats its position and covers no text, which lets the
            // nesting check treat the quad as a pair.
            TextFormatChange end = change;
            end.flags |= TextFormatChange::kClosing;
            end.length = 0;
            changes.push_back(end);
        }
        c += change.length;
    }
    if (!ValidateTagNesting(changes))
        changes.clear();
}
