/*
 * Loads, stores and sets up fonts, whether their glyphs are stored with them or made at run time.
 * Transfer reads the fields, converting older layouts, and AwakeFromLoad finishes the work: it
 * turns grid fonts into pixel units, rebuilds the character lookup and, for a dynamic font, opens
 * faces and resets the cached texture. CreateDynamicFontFromOSFont takes the same last steps for a
 * font made in code. The kerning lookup is derived from m_KerningValues and has to be rebuilt
 * whenever they change.
 */
#include "Runtime/TextRendering/Font.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/DynamicFontFreeType.h"
#include "Runtime/TextRendering/FontNotifications.h"

#include <cmath>
#include <limits>

namespace
{
const TransferMetaFlags kHidden = kTransferHideInEditor;

// A stored float size as the integer field holds it: truncated towards zero; values no integer
// holds read as 0.
int TruncatedFontSize(float size)
{
    // The negated test also catches NaN. 12.9 reads as 12 and -3.7 as -3.
    if (!(std::fabs(size) < float(std::numeric_limits<int>::max())))
        return 0;
    return int(size);
}
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Font)

Font::Font(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_LineSpacing(0.1f),
      m_FontSize(0),
      m_Tracking(1.0f),
      m_CharacterSpacing(1),
      m_CharacterPadding(0),
      m_AsciiStartOffset(0),
      m_ConvertCase(0),
      m_PixelScale(0.1f),
      m_AsciiTable(256),
      m_FontData(kMemFont),
      m_TextureWidth(256),
      m_TextureHeight(256),
      m_BlockSize(1),
      m_BlockIndex(0),
      m_DefaultStyle(0),
      m_Ascent(0.0f),
      m_FontRenderingMode(0),
      m_FaceCache(TOLVA_NEW(FaceCache, kMemFont)())
{
    ResetPacking();
}

Font::~Font()
{
    // Faces opened from memory read m_FontData while they exist, so they are closed here, before
    // the members are destroyed.
    TOLVA_DELETE(m_FaceCache, kMemFont);
    m_FaceCache = nullptr;
}

void Font::InitializeClass()
{
    InitializeDynamicFonts();
}

void Font::CleanupClass()
{
    CleanupDynamicFonts();
}

void Font::Reset()
{
    Super::Reset();
    m_Tracking = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

// Builds one character per cell of an old grid font. Sizes stay in cell units here, because the
// texture that gives the pixel size is looked up later, in ConvertGridFont.
template<class TransferFunction>
void Font::TransferGridFont(TransferFunction& transfer)
{
    bool gridFont = false;
    transfer.Transfer(gridFont, "m_GridFont");
    if (!gridFont)
        return;
    int countX = 0, countY = 0;
    transfer.Transfer(countX, "m_FontCountX");
    transfer.Transfer(countY, "m_FontCountY");
    std::vector<std::pair<int, float>> perCharacterKerning;
    transfer.Transfer(perCharacterKerning, "m_PerCharacterKerning");
    // A damaged grid (no cells, or more than a 16-bit cell index reaches) converts to nothing.
    if (countX <= 0 || countY <= 0 || countX > 0xFFFF || countY > 0xFFFF || (long long)countX * countY > 0x10000)
    {
        ErrorString("Font grid size is out of range.");
        return;
    }
    // The negative sign marks the font as unconverted for AwakeFromLoad, and the magnitude carries
    // the column count there.
    m_PixelScale = -float(countX);
    const int cells = countX * countY;
    for (int i = 0; i < cells; ++i)
    {
        const uint16_t column = uint16_t(i % countX), row = uint16_t(i / countX);
        CharacterInfo info;
        info.index = uint32_t(i);
        // Cells run left to right from the top row, while v grows upwards. In a 16 by 16 grid,
        // cell 17 is column 1, row 1, with u 0.0625 and v 1 - 0.0625 - 0.0625 = 0.875.
        info.uv = Rectf(float(column) / float(countX), 1.0f - float(row) / float(countY) - 1.0f / float(countY), 1.0f / float(countX),
                        1.0f / float(countY));
        info.vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        info.advance = 1.0f;
        // Kerning is keyed by character code: with start offset 32, code 65 sets the advance of
        // cell 33. The last of several entries for one code wins.
        for (const std::pair<int, float>& kerning : perCharacterKerning)
            if (kerning.first - m_AsciiStartOffset == i)
                info.advance = kerning.second;
        m_CharacterRects.push_back(info);
    }
}

template<class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Tracking, "m_Tracking");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    // Version 1 held line spacing less one, so a stored 0.1 becomes 1.1.
    if (transfer.IsOldVersion(1))
        m_LineSpacing += 1.0f;
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // A dynamic font's glyphs are made at run time: read and dropped, written empty.
    if (IsDynamic())
    {
        CharacterInfos dropped;
        transfer.Transfer(dropped, "m_CharacterRects");
    }
    else
    {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    transfer.Transfer(m_Texture, "m_Texture", kHidden);
    transfer.Transfer(m_KerningValues, "m_KerningValues", kHidden);
    if (transfer.IsReading())
        RebuildKerningLookup();
    transfer.Transfer(m_PixelScale, "m_PixelScale", kHidden);
    transfer.Align();
    // The grid fields sit between the pixel scale and the font data, so they have to be read at
    // this point.
    if (transfer.IsVersionSmallerOrEqual(3))
        TransferGridFont(transfer);
    transfer.Transfer(m_FontData, "m_FontData", kHidden);
    transfer.Align();
    // The size is stored as a float but kept as an integer, so it passes through a local.
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", kHidden);
    if (transfer.IsReading())
        m_FontSize = TruncatedFontSize(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", kHidden);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", kHidden);
    transfer.Transfer(m_FontNames, "m_FontNames", kHidden);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", kHidden);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

void Font::SetKerningValues(const KerningValues& values)
{
    m_KerningValues = values;
    RebuildKerningLookup();
}

// Builds a packed list of pairs, a bit set of first characters, and start and count for first
// characters below 256. The ranges rely on pairs with the same first character following one
// another in m_KerningValues.
void Font::RebuildKerningLookup()
{
    m_KerningList.clear();
    m_KerningFirsts.clear();
    m_KerningRanges.clear();
    if (m_KerningValues.empty())
        return;
    m_KerningList.reserve(m_KerningValues.size());
    m_KerningFirsts.assign(0x10000 / 64, 0);
    m_KerningRanges.assign(256, KerningRange{0, 0});
    for (const KerningValues::value_type& pair : m_KerningValues)
    {
        const uint16_t first = pair.first.first;
        if (first < 256)
        {
            if (m_KerningRanges[first].count == 0)
                m_KerningRanges[first].start = uint32_t(m_KerningList.size());
            ++m_KerningRanges[first].count;
        }
        // The key holds the first character in the high half and the second in the low: 65 and 86
        // give 0x00410056.
        m_KerningList.push_back(KerningEntry{(uint32_t(first) << 16) | pair.first.second, pair.second});
        // One bit per 16-bit character in 1024 words: character 65 is bit 1 of word 1.
        m_KerningFirsts[first >> 6] |= uint64_t(1) << (first & 63);
    }
}

void Font::ConvertGridFont()
{
    const Texture* texture = GetTexture();
    // With 16 columns on a texture 256 wide, m_PixelScale is -16 and scale is 0.0625, so a cell's
    // quad is 16 pixels and an advance of 1 becomes 16. The stored scale is now positive, which
    // keeps a later awake from converting again.
    const float scale = texture != nullptr && texture->GetDataWidth() > 0 ? -m_PixelScale / float(texture->GetDataWidth()) : 1.0f;
    m_PixelScale = scale;
    for (CharacterInfo& info : m_CharacterRects)
    {
        info.vert = Rectf(0.0f, 0.0f, 1.0f / scale, -1.0f / scale);
        info.advance /= scale;
    }
    m_LineSpacing /= scale;
}

void Font::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_PixelScale < 0.0f)
        ConvertGridFont();
    RebuildCharacterLookup();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        SetupDynamicFont();
        ResetCachedTexture();
        if (mode == kDefaultAwakeFromLoad || (mode & 1) != 0)
            NotifyFontTextureRebuilt(*this);
    }
}

// The font's own texture comes first, then the material's main texture; null when neither is a
// Texture.
Texture* Font::GetTexture() const
{
    if (Texture* texture = m_Texture)
        return texture;
    if (Tolva::Material* material = m_DefaultMaterial)
        return dynamic_cast<Texture*>(static_cast<Object*>(material->GetTexture("_MainTex")));
    return nullptr;
}

Tolva::Material* Font::GetMaterial() const
{
    return m_DefaultMaterial;
}

void Font::SetMaterial(Tolva::Material* material)
{
    m_DefaultMaterial = material;
}

void Font::SetTexture(Texture* texture)
{
    m_Texture = texture;
}

void Font::SetFontData(const uint8_t* data, size_t size)
{
    m_FontData.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
}

void Font::SetFontNames(const std::vector<TolvaStr>& names)
{
    if (!IsDynamic())
    {
        ErrorString("Font.names can only be set for dynamic fonts.");
        return;
    }
    // Unchanged names keep the glyphs already made; new ones may lead to other faces, so the
    // cached texture is reset below.
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    ResetCachedTexture();
}

Font* Font::CreateDynamicFontFromOSFont(const std::vector<TolvaStr>& names, int size)
{
    Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    Tolva::Material* material =
        static_cast<Tolva::Material*>(Object::Produce(Tolva::Material::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    SmartResetObject(*font);
    SmartResetObject(*texture);
    SmartResetObject(*material);
    if (!names.empty())
    {
        font->SetName(names.front().c_str());
        texture->SetName(names.front().c_str());
        material->SetName(names.front().c_str());
    }
    // Has to come before SetFontNames, which refuses names for a font that is not dynamic.
    font->m_ConvertCase = kDynamicFont;
    font->SetFontNames(names);
    font->m_Texture = texture;
    font->m_DefaultMaterial = material;
    // The size is limited from above and set before SetupDynamicFont, which measures the ascent
    // and line spacing at it.
    font->m_FontSize = size > kMaxFontSize ? int(kMaxFontSize) : size;
    font->SetupDynamicFont();
    font->ResetCachedTexture();
    // Without the built-in shader the material keeps the one it has, and the font is still
    // returned.
    if (Shader* shader = dynamic_cast<Shader*>(GetBuiltinResources().GetResource(Shader::GetClassIDStatic(), "Font.shader")))
        material->SetShader(shader);
    material->SetTexture("_MainTex", PPtr<Object>(texture));
    return font;
}
