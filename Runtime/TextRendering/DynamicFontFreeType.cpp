/*
 * Finds a FreeType face for a character and renders its glyph to 8-bit grey at a requested size.
 * Font::SetupDynamicFont puts a font's embedded data into its FaceCache and measures it;
 * Font::GetCharacterBitmap then asks that cache for a face, sets size and transform, loads,
 * renders and, where needed, converts the bitmap. The caches share one FreeType library, so
 * InitializeDynamicFonts has to run before faces can be opened. The conversion bitmap and the last
 * render setting are shared by all fonts too, which ties this code to one thread.
 */
#include "Runtime/TextRendering/DynamicFontFreeType.h"

#include "PlatformDependent/Win/RegistryReaders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FreeTypeMemory.h"
#include "Runtime/TextRendering/GetFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cmath>

namespace
{
FT_Library gLibrary = nullptr;
bool gLibraryStarted = false;
FT_Bitmap gConversionBitmap;
bool gConversionBitmapCreated = false;
bool gFontSmoothingRead = false;
bool gFontSmoothingOn = true;

int EngineStyleOfFace(FT_Face face)
{
    return ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 1 : 0) | ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? 2 : 0);
}

// The character's glyph index in the face, 0 when it has none.
unsigned GlyphOf(FT_Face face, unsigned code)
{
    return face != nullptr ? unsigned(FT_Get_Char_Index(face, FT_ULong(code))) : 0u;
}

// The size and transform last set on a face for rendering, so that glyph after glyph of one
// size does not set them again. Forgotten whenever a face's size is set otherwise or faces close.
struct RenderSetting
{
    FT_Face     face = nullptr;
    FT_F26Dot6  height = 0;
    FT_Matrix   matrix = {0, 0, 0, 0};
};
RenderSetting gRenderSetting;

void ForgetRenderSetting()
{
    gRenderSetting = RenderSetting();
}

// Matching face and height skip the costly size change, and the transform is replaced just when it
// differs. On failure the setting stays forgotten, so the next call sets everything again instead
// of relying on a half-applied size.
bool SetRenderSize(FT_Face face, FT_F26Dot6 height, const FT_Matrix& matrix)
{
    RenderSetting& last = gRenderSetting;
    if (last.face == face && last.height == height)
    {
        if (last.matrix.xx != matrix.xx || last.matrix.xy != matrix.xy || last.matrix.yx != matrix.yx || last.matrix.yy != matrix.yy)
        {
            FT_Matrix transform = matrix;
            FT_Set_Transform(face, &transform, nullptr);
            last.matrix = matrix;
        }
        return true;
    }
    // FT_Set_Transform copies the matrix but takes a non-const pointer, hence the local copy.
    FT_Matrix transform = matrix;
    FT_Set_Transform(face, &transform, nullptr);
    ForgetRenderSetting();
    // At 72 dpi a point is a pixel, so height is the pixel size in 26.6 form: 16 pixels is 1024.
    // The zero width means the same as the height.
    if (FT_Set_Char_Size(face, 0, height, 72, 72) != 0)
        return false;
    last.face = face;
    last.height = height;
    last.matrix = matrix;
    return true;
}

// Removes the first occurrence of word; true when there was one.
bool RemoveFirst(TolvaStr& name, const char* word)
{
    const size_t at = name.find(word);
    if (at == TolvaStr::npos)
        return false;
    name.erase(at, std::char_traits<char>::length(word));
    return true;
}
}

FaceCache::~FaceCache()
{
    // A later face could be allocated at the address of one closed here and would then wrongly
    // match the remembered setting.
    ForgetRenderSetting();
    // A library that is gone has closed its faces itself.
    if (gLibrary == nullptr)
        return;
    for (const auto& entry : m_Faces)
        if (entry.second != nullptr)
            FT_Done_Face(entry.second);
}

FT_Face FaceCache::Find(const FontRef& key, bool& found) const
{
    const auto entry = m_Faces.find(key);
    found = entry != m_Faces.end();
    return found ? entry->second : nullptr;
}

FT_Face FaceCache::LoadOSFace(const FontRef& key)
{
    TolvaStr path;
    int faceIndex = 0;
    GetOSFontPath(key, path, faceIndex);
    if (path.empty())
        return nullptr;
    // The entry is made before the open, so a file that fails to open leaves a null face behind
    // and is not tried again.
    FT_Face& face = m_Faces[key];
    face = nullptr;
    if (gLibrary != nullptr && FT_New_Face(gLibrary, path.c_str(), faceIndex, &face) != 0)
        face = nullptr;
    return face;
}

FT_Face FaceCache::GetFace(const FontRef& key, const std::vector<PPtr<Font>>& fallbacks)
{
    bool found = false;
    FT_Face face = Find(key, found);
    if (found)
        return face;
    for (const PPtr<Font>& reference : fallbacks)
    {
        Font* fallback = reference;
        if (fallback == nullptr)
            continue;
        // A fallback's face is returned without being added here, so it stays owned by one cache
        // and is closed once. A null entry also counts as found and ends the search.
        face = fallback->GetFaceCache().Find(key, found);
        if (found)
            return face;
    }
    return LoadOSFace(key);
}

FT_Face FaceCache::GetFaceForCharacter(const FontRef& key, const std::vector<PPtr<Font>>& fallbacks, unsigned code, unsigned* glyph)
{
    FT_Face face = GetFace(key, fallbacks);
    unsigned index = GlyphOf(face, code);
    // Glyph index 0 is FreeType's missing glyph. The regular face may still have the character,
    // and the caller can imitate the style by transform.
    if (index == 0 && key.style != 0)
    {
        face = GetFace(FontRef(key.family, 0), fallbacks);
        index = GlyphOf(face, code);
    }
    if (index == 0)
        return nullptr;
    if (glyph != nullptr)
        *glyph = index;
    return face;
}

FT_Face FaceCache::FindFaceForCharacter(const std::vector<TolvaStr>& names, const std::vector<PPtr<Font>>& fallbacks, int style,
                                        unsigned code, unsigned* glyph)
{
    for (const TolvaStr& name : names)
    {
        if (FT_Face face = GetFaceForCharacter(FontRef(name, style), fallbacks, code, glyph))
            return face;
        // Style words in the name become style bits: "Foo Bold" asked for with style 2 is searched
        // as family "Foo" with style 3.
        TolvaStr family = name;
        int familyStyle = style;
        if (RemoveFirst(family, " Bold"))
            familyStyle |= Font::kStyleBold;
        if (RemoveFirst(family, " Italic"))
            familyStyle |= Font::kStyleItalic;
        if (FT_Face face = GetFaceForCharacter(FontRef(family, familyStyle), fallbacks, code, glyph))
            return face;
    }
    for (const TolvaStr& family : GetOSFallbacks())
        if (FT_Face face = GetFaceForCharacter(FontRef(family, style), fallbacks, code, glyph))
            return face;
    return nullptr;
}

void InitializeDynamicFonts()
{
    InitializeOSFontLookup();
    FT_MemoryRec_ memory;
    memory.user = nullptr;
    memory.alloc = &FreeTypeAlloc;
    memory.free = &FreeTypeFree;
    memory.realloc = &FreeTypeRealloc;
    if (InitFreeTypeOverEngineMemory(&gLibrary, memory) != 0)
        ErrorString("Could not initialize FreeType");
    gLibraryStarted = true;
    RegisterAllowNameConversion("CharacterInfo", "width", "advance");
}

void CleanupDynamicFonts()
{
    // Freeing the bitmap needs the library, so this comes before the library is stopped.
    if (gConversionBitmapCreated)
        FT_Bitmap_Done(gLibrary, &gConversionBitmap);
    gConversionBitmapCreated = false;
    ForgetRenderSetting();
    if (gLibraryStarted)
        DoneFreeTypeOverEngineMemory(gLibrary);
    // Null tells the destructors of caches that outlive the library not to close their faces a
    // second time.
    gLibrary = nullptr;
    gLibraryStarted = false;
    CleanupOSFontLookup();
}

FT_Library GetFreeTypeLibrary()
{
    return gLibrary;
}

int GetLoadFlags(int, int renderingMode)
{
    switch (renderingMode)
    {
        case 0: return FT_LOAD_NO_HINTING;
        case 1: return FT_LOAD_DEFAULT;
        case 2: return FT_LOAD_TARGET_MONO;
        case 3:
            if (!gFontSmoothingRead)
            {
                gFontSmoothingOn = ReadRegistryStringUtf8("Control Panel\\Desktop", "FontSmoothing", "2", false) == "2";
                gFontSmoothingRead = true;
            }
            // With smoothing on, the result 0 equals FT_LOAD_DEFAULT, the flags of mode 1.
            return gFontSmoothingOn ? 0 : FT_LOAD_TARGET_MONO;
        default:
            ErrorString("Unknown font rendering mode.");
            return FT_LOAD_NO_HINTING;
    }
}

bool GetFontMetrics(FaceCache& cache, const std::vector<TolvaStr>& names, int pixelSize, const std::vector<PPtr<Font>>& fallbacks,
                    float& ascent, float& lineHeight)
{
    for (const TolvaStr& name : names)
    {
        FT_Face face = cache.GetFace(FontRef(name, 0), fallbacks);
        if (face == nullptr)
            continue;
        if (pixelSize > 0)
        {
            // The size is about to change without SetRenderSize knowing, so a remembered setting
            // for this face would be stale.
            ForgetRenderSetting();
            FT_Set_Pixel_Sizes(face, FT_UInt(pixelSize), 0);
        }
        const float ppem = face->size != nullptr ? float(face->size->metrics.y_ppem) : 0.0f;
        // A face without outlines has no design units; its metrics are then its pixel size.
        const float unitsPerEM = face->units_per_EM != 0 ? float(face->units_per_EM) : 0.0f;
        // Design units scale by pixels per em: at 16 ppem, an ascender of 1536 in a 2048-unit face
        // gives 12 pixels.
        ascent = unitsPerEM != 0.0f ? ppem * float(face->ascender) / unitsPerEM : ppem;
        lineHeight = unitsPerEM != 0.0f ? ppem * float(face->height) / unitsPerEM : ppem;
        return true;
    }
    return false;
}

void Font::SetupDynamicFont()
{
    // The empty-cache test keeps a repeated call from opening the embedded data again.
    if (!m_FontData.empty() && m_FaceCache->IsEmpty())
    {
        FT_Face face = nullptr;
        if (gLibrary == nullptr ||
            FT_New_Memory_Face(gLibrary, reinterpret_cast<const FT_Byte*>(m_FontData.data()), FT_Long(m_FontData.size()), 0, &face) != 0)
        {
            ErrorString("Failed to load font from memory");
        }
        else
        {
            const TolvaStr family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            // The embedded family goes to the front of the names, because the character search
            // reaches faces by name and should meet this one first.
            if (m_FontNames.empty() || m_FontNames.front() != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const int style = EngineStyleOfFace(face);
            m_FaceCache->Add(FontRef(family, style), face);
            // A bold or italic file is also entered as the regular face, so that requests for
            // style 0 find it. It is opened a second time because each entry is closed separately
            // by the cache.
            if (style != 0)
            {
                FT_Face regular = nullptr;
                if (FT_New_Memory_Face(gLibrary, reinterpret_cast<const FT_Byte*>(m_FontData.data()), FT_Long(m_FontData.size()), 0,
                                       &regular) == 0)
                    m_FaceCache->Add(FontRef(family, 0), regular);
            }
        }
    }
    // A zero ascent means not yet measured; an ascent loaded with the font is kept.
    if (m_Ascent == 0.0f)
    {
        if (!GetFontMetrics(*m_FaceCache, m_FontNames, m_FontSize, m_FallbackFonts, m_Ascent, m_LineSpacing))
            GetFontMetrics(*m_FaceCache, GetOSFallbacks(), m_FontSize, m_FallbackFonts, m_Ascent, m_LineSpacing);
    }
}

const uint8_t* Font::GetCharacterBitmap(unsigned& width, unsigned& height, int& pitch, Rectf& vert, float& advance, unsigned code,
                                        int size, float scale, unsigned style)
{
    width = height = 0;
    pitch = 0;
    vert = Rectf(0, 0, 0, 0);
    advance = 0.0f;
    if (size == 0)
        size = m_FontSize;
    unsigned glyph = 0;
    FT_Face face = m_FaceCache->FindFaceForCharacter(m_FontNames, m_FallbackFonts, int(style), code, &glyph);
    if (face == nullptr)
    {
        // The last resort is the built-in font with its own names and fallbacks. It is skipped
        // when this font is the built-in one, whose search has just failed.
        Font* builtin = dynamic_cast<Font*>(GetBuiltinResources().GetResource(Font::GetClassIDStatic(), "Arial.ttf"));
        if (builtin != nullptr && builtin != this)
            face = builtin->GetFaceCache().FindFaceForCharacter(builtin->m_FontNames, builtin->m_FallbackFonts, int(style), code, &glyph);
    }
    if (face == nullptr)
        return nullptr;

    FT_Matrix matrix;
    // Style is imitated if the face lacks it. In 16.16 form 0x14000 is 1.25, a quarter wider for
    // bold; 0x4000 is 0.25, a slant for italic that moves a point 8 pixels above the baseline 2
    // pixels right.
    matrix.xx = (face->style_flags & FT_STYLE_FLAG_BOLD) == 0 && (style & kStyleBold) != 0 ? 0x14000 : 0x10000;
    matrix.xy = (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0 && (style & kStyleItalic) != 0 ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;

    // Sizes FreeType cannot take (none, negative or beyond its 26.6 range) render nothing.
    const double height64 = double(float(size) * scale) * 64.0;
    // The range test is written negated so that a NaN height fails it as well. The lower bound of
    // 64 is one whole pixel.
    if (!(height64 >= 64.0 && height64 < double(1 << 30)) || !(scale > 0.0f))
    {
        FT_Set_Transform(face, &matrix, nullptr);
        ForgetRenderSetting();
        return nullptr;
    }
    if (!SetRenderSize(face, FT_F26Dot6(height64), matrix))
        return nullptr;
    const int flags = GetLoadFlags(size, m_FontRenderingMode);
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->glyph;
    // Bits 16 to 19 of the load flags hold the render target, so FT_LOAD_TARGET_MONO renders in
    // monochrome and the other modes in normal grey.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_Render_Mode((flags >> 16) & 15)) != 0)
        return nullptr;

    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!gConversionBitmapCreated)
        {
            FT_Bitmap_Init(&gConversionBitmap);
            gConversionBitmapCreated = true;
        }
        // The 4 aligns each converted row to four bytes, so the pitch can exceed the width.
        if (FT_Bitmap_Convert(gLibrary, bitmap, &gConversionBitmap, 4) != 0)
            return nullptr;
        if (gConversionBitmap.num_grays != 256 && gConversionBitmap.num_grays > 1)
        {
            // Stretches the grey levels to 0..255: monochrome has 2 levels and factor 255, 16
            // levels give factor 17.
            const unsigned factor = 255u / unsigned(gConversionBitmap.num_grays - 1);
            const size_t bytes = size_t(gConversionBitmap.rows) * size_t(std::abs(gConversionBitmap.pitch));
            for (size_t i = 0; i < bytes; ++i)
                gConversionBitmap.buffer[i] = uint8_t(unsigned(gConversionBitmap.buffer[i]) * factor);
        }
        bitmap = &gConversionBitmap;
    }
    // Rows stored bottom-up are not used.
    if (bitmap->pitch < 0)
        return nullptr;

    width = bitmap->width;
    height = bitmap->rows;
    pitch = bitmap->pitch;
    // Dividing by scale returns to unscaled pixels: at scale 2 a bitmap 20 wide gives a quad 10
    // wide.
    vert = Rectf(float(slot->bitmap_left) / scale, float(slot->bitmap_top) / scale, float(width) / scale, -float(height) / scale);
    // The slot's advance is in 64ths of a pixel and is rounded to a whole one: 544 at scale 1 is
    // 8.5 and becomes 9.
    advance = std::floor(float(slot->advance.x) / 64.0f / scale + 0.5f);
    // Null here is not a failure: a blank glyph such as a space has no pixels but its advance is
    // set. The buffer belongs to the glyph slot or the conversion bitmap and is overwritten by
    // later glyphs.
    return width * height != 0 ? bitmap->buffer : nullptr;
}
