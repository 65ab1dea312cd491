// The texture of a dynamic font: glyphs rendered as texts ask for them, packed block by block
// into an Alpha8 texture, uploaded, and recorded as the font's characters. A full texture keeps
// only the glyphs of the current text and frame, grows when they are most of what it held, and
// starts again.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontNotifications.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
const ProfilerInformation gCacheFontForTextMarker("Font.CacheFontForText", kProfilerRender);

const unsigned kMaxFontTextureSize = 4096;
const int kAlpha8Format = 1;

// Rounds up: 100 gives 128, and 0 and 1 both give 1. The second condition ends the loop at the top
// bit, since one more shift would make power 0 and the loop endless for larger values.
unsigned FontNextPowerOfTwo(unsigned value)
{
    unsigned power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power;
}

// ResetCachedTexture creates the texture anew on these renderers, even when its size has not
// changed.
bool IsUnifiedGLOrMetal(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore ||
           int(renderer) == 16;
}

GfxDevice* CurrentDevice()
{
    return GetGfxDevicePointer();
}
}

// The origin is the one candidate of an empty block. m_PackIndex is not told: it notices the
// shorter list at its next query, and AddCharacterToTexture makes one before it records a
// rectangle.
void Font::ResetPacking()
{
    m_PackedRects.clear();
    m_Candidates.assign(1, FontPackPosition{0, 0});
    m_NextCandidate = 0;
}

// Keeps the candidates sorted and free of duplicates, which the binary search relies on. With the
// next one to try at 3, inserting at 3 moves it to 4, so it still names the same position.
void Font::InsertCandidate(const FontPackPosition& position)
{
    const FontPackPositionLess less;
    const PackCandidates::iterator at = std::lower_bound(m_Candidates.begin(), m_Candidates.end(), position, less);
    if (at != m_Candidates.end() && !less(position, *at))
        return;
    // A position before the next one to try moves that one along.
    if (size_t(at - m_Candidates.begin()) <= m_NextCandidate)
        ++m_NextCandidate;
    m_Candidates.insert(at, position);
}

// Coordinates are relative to the current block, and a rectangle has to lie wholly inside it. The
// sums are 64-bit so that they cannot wrap past the test.
bool Font::IsRectFree(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || (long long)x + width > (long long)m_BlockSize || (long long)y + height > (long long)m_BlockSize)
        return false;
    return !m_PackIndex.Overlaps(x, y, width, height, m_PackedRects, m_BlockSize);
}

// Doubles the shorter side, or the height when both are equal: 256 x 256 becomes 256 x 512, then
// 512 x 512. The size limit is left to ResetCachedTexture, which has to follow.
void Font::GrowTexture(int largestSize)
{
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    // A largest size of 40 asks for blocks of 160, rounded up to 256, within the texture's width.
    // It is 0 when the characters seen used the font's own size, and the blocks then stay as they
    // are.
    if (largestSize > 0)
        m_BlockSize = std::min(m_TextureWidth, std::max(m_BlockSize, FontNextPowerOfTwo(unsigned(largestSize) * 4u)));
}

bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    // The records go first, even if a later step fails, because their rectangles refer to texels
    // about to be wiped. Whoever wants to keep glyphs must collect them before this call.
    m_CharacterRects.clear();
    RebuildCharacterLookup();

    const unsigned maxSize = std::min(unsigned(std::max(GetGraphicsCaps().maxTextureSize, 0)), kMaxFontTextureSize);
    if (m_TextureWidth > maxSize || m_TextureHeight > maxSize)
    {
        ErrorString(Format("Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single texture (max "
                           "size %i). Try using less text or a smaller font size.",
                           GetName(), int(maxSize))
                        .c_str());
        // Brought back to the limit, so that a later attempt starts from a size that is allowed.
        m_TextureWidth = m_TextureHeight = maxSize;
        return false;
    }
    Texture2D* texture = dynamic_cast<Texture2D*>(static_cast<Texture*>(m_Texture));
    if (texture == nullptr)
        return false;
    texture->SetIsReadable(false);

    GfxDevice* device = CurrentDevice();
    const bool recreate = (device != nullptr && IsUnifiedGLOrMetal(device->GetRenderer())) || texture->GetDataWidth() != int(m_TextureWidth) ||
                          texture->GetDataHeight() != int(m_TextureHeight) || !texture->GetIsUploaded();
    if (recreate)
    {
        if (!texture->InitTexture(int(m_TextureWidth), int(m_TextureHeight), TextureFormat(kAlpha8Format), 0, 1, -1, 0))
            return false;
        texture->UpdateImageData();
    }

    // A glyph's upload covers its bitmap but not the padding and spacing around it, so old texels
    // would show there unless the whole texture is zeroed.
    const size_t bytes = size_t(m_TextureWidth) * size_t(m_TextureHeight);
    if (device != nullptr)
    {
        uint8_t stackBuffer[2000];
        // Small textures use the stack: 32 x 32 is 1024 bytes and fits, 64 x 64 is 4096 and is
        // allocated.
        uint8_t* zeros = bytes + 15 < sizeof(stackBuffer) ? stackBuffer : static_cast<uint8_t*>(TOLVA_MALLOC(kMemTempAlloc, bytes));
        std::memset(zeros, 0, bytes);
        device->UploadTextureSubData2D(texture->GetTextureID(), zeros, int(bytes), 0, 0, 0, int(m_TextureWidth), int(m_TextureHeight),
                                       kAlpha8Format, int(texture->GetActiveTextureColorSpace()));
        if (zeros != stackBuffer)
            TOLVA_FREE(kMemTempAlloc, zeros);
    }
    ResetPacking();
    m_BlockIndex = 0;
    // Eight times the font size, rounded up: size 16 gives blocks of 128. A block that is already
    // larger stays, as long as the texture is wide enough.
    m_BlockSize = std::min(m_TextureWidth, std::max(m_BlockSize, FontNextPowerOfTwo(unsigned(std::max(m_FontSize, 0)) * 8u)));
    return true;
}

// Returns the text followed by the glyphs used in this frame. The two arrays run parallel to the
// codes: -1 marks the text's own positions, whose size and style come from the formatting, and the
// kept glyphs carry theirs. Three characters and one kept glyph give sizes of -1, -1, -1 and that
// glyph's size.
std::vector<char16_t> Font::CollectCharactersToKeep(const char16_t* text, int length, std::vector<int>& sizes,
                                                    std::vector<int>& styles) const
{
    const int frame = GetCurrentFrame();
    std::vector<char16_t> codes(text, text + length);
    sizes.assign(size_t(length), -1);
    styles.assign(size_t(length), -1);
    const CharacterInfos* lookups[] = {&m_AsciiTable, &m_SortedCharacters};
    for (const CharacterInfos* lookup : lookups)
        for (const CharacterInfo& info : *lookup)
            if (info.lastUsedInFrame == frame && info.index != 0xFFFFFFFFu)
            {
                // Kept glyphs are re-rendered by code: the start offset is added back to the index.
                codes.push_back(char16_t(info.index + unsigned(m_AsciiStartOffset)));
                sizes.push_back(info.size);
                styles.push_back(info.style);
            }
    return codes;
}

// Makes passes over the text until one places every glyph. The first failure rebuilds the texture
// for the text and this frame's glyphs, and later failures enlarge it. The loop ends because
// ResetCachedTexture returns false once the size limit is passed.
bool Font::CacheFontForText(const char16_t* text, int length, int size, float scale, unsigned style,
                            const TextFormatChanges& formatChanges)
{
    if (!IsDynamic())
        return true;
    ProfilerAutoSample sample(&gCacheFontForTextMarker);
    Texture2D* texture = dynamic_cast<Texture2D*>(static_cast<Texture*>(m_Texture));
    if (texture == nullptr && !ResetCachedTexture())
        return false;

    std::vector<char16_t> collected;
    std::vector<int> collectedSizes, collectedStyles;
    bool usingCollected = false, failedBefore = false;
    int largestSize = 0;
    bool again = true;
    while (again)
    {
        again = false;
        // Markup is replayed from the start in each pass, so the stack of formats begins again
        // with the caller's style and size.
        std::vector<TextFormat> formats(1);
        formats[0].style = int(style);
        formats[0].size = size;
        size_t nextChange = 0;
        const char16_t* codes = usingCollected ? collected.data() : text;
        const int count = usingCollected ? int(collected.size()) : length;
        for (int i = 0; i < count; ++i)
        {
            // Markup applies where it starts; the tag's own characters are not cached. (Only the
            // text's own positions carry markup; the kept glyphs after it do not.)
            while (nextChange < formatChanges.size() && formatChanges[nextChange].position <= i)
            {
                const TextFormatChange& change = formatChanges[nextChange++];
                // A tag of 3 characters at position 1 moves i to 4, the first character after it.
                // The loop then looks again, as another tag may start there.
                i += std::max(change.length, 0);
                if ((change.flags & TextFormatChange::kClosing) != 0)
                {
                    // The base format stays on the stack, so a closing tag without an opening one
                    // cannot empty it.
                    if (formats.size() > 1)
                        formats.pop_back();
                    continue;
                }
                formats.push_back(FormatAfterChange(formats.back(), change));
            }
            // Markup at the end of the text can carry i past the last character.
            if (i >= count)
                break;
            int characterSize = formats.back().size;
            unsigned characterStyle = unsigned(formats.back().style);
            if (usingCollected && collectedSizes[size_t(i)] != -1)
            {
                characterSize = collectedSizes[size_t(i)];
                characterStyle = unsigned(collectedStyles[size_t(i)]);
            }
            // Records hold 0 for the font's own size, so the size is brought to that form before
            // the lookup; otherwise the same glyph would be missed and added twice.
            if (characterSize == m_FontSize)
                characterSize = 0;
            else if (characterSize > kMaxFontSize)
                characterSize = kMaxFontSize;
            largestSize = std::max(largestSize, characterSize);

            const unsigned code = codes[i];
            // Codes below 32 get no glyph.
            if (code < 32 || HasCharacterInTexture(code, characterSize, characterStyle))
                continue;
            if (AddCharacterToTexture(code, characterSize, scale, characterStyle, texture))
                continue;

            if (!failedBefore)
            {
                // Has to precede ResetCachedTexture, which empties the lookups this reads.
                std::vector<char16_t> keep = CollectCharactersToKeep(codes, count, collectedSizes, collectedStyles);
                collected.swap(keep);
                usingCollected = true;
                // With 100 records held, 85 to keep is more than 80 and the texture grows; with
                // 70, starting again at the same size is tried first.
                if (float(m_CharacterRects.size()) * 0.8f < float(collected.size()))
                    GrowTexture(largestSize);
            }
            else
            {
                GrowTexture(largestSize);
            }
            failedBefore = true;
            if (!ResetCachedTexture())
                return false;
            texture = dynamic_cast<Texture2D*>(static_cast<Texture*>(m_Texture));
            // The reset dropped the glyphs placed so far too, so the pass starts over from the
            // first character.
            again = true;
            break;
        }
    }

    // Sent once, after the last pass, when the new rectangles are final.
    if (usingCollected)
        NotifyFontTextureRebuilt(*this);
    return true;
}

bool Font::AddCharacterToTexture(unsigned code, int size, float scale, unsigned style)
{
    return AddCharacterToTexture(code, size, scale, style, dynamic_cast<Texture2D*>(static_cast<Texture*>(m_Texture)));
}

// Renders one glyph, finds it a place, uploads it and records it. The result is false when no
// block has room, which the caller answers with a reset.
bool Font::AddCharacterToTexture(unsigned code, int size, float scale, unsigned style, Texture2D* texture)
{
    unsigned width = 0, height = 0;
    int pitch = 0;
    Rectf vert;
    float advance = 0.0f;
    const uint8_t* bitmap = GetCharacterBitmap(width, height, pitch, vert, advance, code, size, scale, style | m_DefaultStyle);
    // A size without a bitmap is a failed rendering and becomes an empty glyph with no advance. A
    // glyph of no extent keeps its advance.
    if (bitmap == nullptr && width * height != 0)
    {
        width = height = 0;
        advance = 0.0f;
    }

    // Wide glyphs are stored a quarter turn rotated, so that the blocks fill in columns; others
    // are copied only when their rows are not tight.
    std::vector<uint8_t>& copy = m_GlyphScratch;
    bool flipped = false;
    if (bitmap != nullptr && width > height)
    {
        copy.resize(size_t(width) * height);
        // A 3 x 2 bitmap becomes 2 x 3 with its texels in reverse along both axes: the first goes
        // to 2 x 2 + 1 = 5, the last to 0. Width and height are swapped afterwards, as the loop
        // needs the old ones.
        for (unsigned j = 0; j < height; ++j)
            for (unsigned i = 0; i < width; ++i)
                copy[size_t(width - 1 - i) * height + (height - 1 - j)] = bitmap[size_t(j) * size_t(pitch) + i];
        std::swap(width, height);
        pitch = int(width);
        flipped = true;
        bitmap = copy.data();
    }
    else if (bitmap != nullptr && unsigned(pitch) > width)
    {
        copy.resize(size_t(width) * height);
        for (unsigned j = 0; j < height; ++j)
            std::memcpy(&copy[size_t(j) * width], bitmap + size_t(j) * size_t(pitch), width);
        pitch = int(width);
        bitmap = copy.data();
    }
    else if (bitmap == nullptr && width > height)
    {
        std::swap(width, height);
        flipped = true;
    }

    const int padding = m_CharacterPadding;
    // The quad grows by the padding on all sides. Its height is negative, so subtracting enlarges
    // it: with padding 1, 8 x -12 becomes 10 x -14.
    vert = Rectf(vert.x - float(padding), vert.y + float(padding), vert.width + float(2 * padding), vert.height - float(2 * padding));
    // Spacing is added once, to the right and below, and keeps neighbours apart; the texture
    // coordinates leave it out.
    const int rectWidth = int(width) + m_CharacterSpacing + 2 * padding;
    const int rectHeight = int(height) + m_CharacterSpacing + 2 * padding;

    // The first free candidate from where the last search stopped, wrapping round once; then the
    // next block.
    const unsigned blocks = m_BlockSize != 0 ? (m_TextureHeight / m_BlockSize) * (m_TextureWidth / m_BlockSize) : 0;
    size_t found = 0;
    for (;;)
    {
        found = m_Candidates.size();
        // A block counts as full only after a search that began at the first candidate; one that
        // began later wraps round first.
        const bool fromFirst = m_NextCandidate == 0 && !m_Candidates.empty();
        for (size_t k = m_NextCandidate; k < m_Candidates.size(); ++k)
            if (IsRectFree(m_Candidates[k].x, m_Candidates[k].y, rectWidth, rectHeight))
            {
                found = k;
                break;
            }
        if (found != m_Candidates.size())
            break;
        if (fromFirst)
        {
            if (m_BlockIndex + 1 >= blocks)
                return false;
            ++m_BlockIndex;
            ResetPacking();
        }
        else
        {
            m_NextCandidate = 0;
        }
    }

    int x = m_Candidates[found].x, y = m_Candidates[found].y;
    // Slides the glyph left and then up to close gaps, one texel at a time until something is in
    // the way. It does not slide into column 0 or row 0.
    while (x - 1 >= 1 && IsRectFree(x - 1, y, rectWidth, rectHeight))
        --x;
    while (y - 1 >= 1 && IsRectFree(x, y - 1, rectWidth, rectHeight))
        --y;
    m_PackedRects.push_back(FontPackRect{x, y, rectWidth, rectHeight});
    // The next search resumes at the candidate that followed the one used; the two new
    // positions are found when it wraps round.
    m_Candidates.erase(m_Candidates.begin() + std::ptrdiff_t(found));
    // Set before the two insertions, which move it along when they land at or before it.
    m_NextCandidate = found;
    InsertCandidate(FontPackPosition{x + rectWidth, y});
    InsertCandidate(FontPackPosition{x, y + rectHeight});

    // Blocks are numbered along the width and then downwards: in a texture 512 wide with blocks of
    // 128, block 5 starts at 640, which is x = 128 and y = 128.
    const unsigned blockStart = m_BlockIndex * m_BlockSize;
    const int textureX = x + int(blockStart % m_TextureWidth);
    const int textureY = y + int(m_BlockSize * (blockStart / m_TextureWidth));

    GfxDevice* device = CurrentDevice();
    if (bitmap != nullptr && texture != nullptr && device != nullptr)
        device->UploadTextureSubData2D(texture->GetTextureID(), bitmap, int(width * height), 0, textureX + padding, textureY + padding,
                                       int(width), int(height), kAlpha8Format, int(texture->GetActiveTextureColorSpace()));

    const float textureWidth = float(m_TextureWidth), textureHeight = float(m_TextureHeight);
    CharacterInfo info;
    // The inverse of what CollectCharactersToKeep does when it turns an index back into a code.
    info.index = code - unsigned(m_AsciiStartOffset);
    // Starts at the far edge and has a negative height: y = 10, height 12 and padding 1 run from
    // 24 back to 10, divided by the texture's height.
    info.uv = Rectf(float(textureX) / textureWidth, float(textureY + int(height) + 2 * padding) / textureHeight,
                    float(int(width) + 2 * padding) / textureWidth, -float(int(height) + 2 * padding) / textureHeight);
    info.vert = vert;
    info.advance = advance;
    info.size = size == m_FontSize ? 0 : size;
    // The style as asked for, without m_DefaultStyle, since lookups use the caller's style.
    info.style = int(style);
    info.lastUsedInFrame = GetCurrentFrame();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    // The lookup is updated along with the list, so that the next occurrence in the same text is
    // found.
    InsertCharacterIntoLookup(info);
    return true;
}

void ResetAllDynamicFontTextures()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfType(Font::GetClassIDStatic(), fonts);
    for (Object* object : fonts)
        static_cast<Font*>(object)->ResetCachedTexture();
    // Runs after all the fonts are reset: a mesh rebuilt earlier could lose its glyphs again to a
    // later reset.
    RegenerateTextMeshes();
}
