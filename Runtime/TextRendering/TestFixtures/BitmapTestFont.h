#pragma once

// A small bitmap font whose metrics make every laid-out position easy to work out by hand: size
// 10, line spacing 12, ascent 8; every glyph stands on the baseline, 8 pixels tall, its texture
// rectangle at (code / 256, 0.25) sized (0.125, 0.5). "V" followed by "a" kerns by -2. Tests only.

#include "Runtime/TextRendering/TestFixtures/FontTestSupport.h"

struct BitmapTestGlyph
{
    char16_t code;
    float x, width, advance;
};

// a: 5 wide, advance 6; b: 6, 7; V: 7, 8; c: 4.7 from 0.3, advance 5.3; space: advance 3.
inline const std::vector<BitmapTestGlyph>& BitmapTestGlyphs()
{
    static const std::vector<BitmapTestGlyph> glyphs = {{'a', 0, 5, 6}, {'b', 0, 6, 7}, {'V', 0, 7, 8}, {'c', 0.3f, 4.7f, 5.3f}, {' ', 0, 0, 3}};
    return glyphs;
}

inline FontPtr NewBitmapTestFont()
{
    FontPtr font = NewFont("bitmap");
    font->SetFontSize(10);
    font->SetLineSpacing(12.0f);
    font->SetAscent(8.0f);
    Font::CharacterInfos infos;
    for (const BitmapTestGlyph& glyph : BitmapTestGlyphs())
    {
        CharacterInfo info;
        info.index = glyph.code;
        info.vert = Rectf(glyph.x, 8.0f, glyph.width, -8.0f);
        info.uv = Rectf(float(glyph.code) / 256.0f, 0.25f, 0.125f, 0.5f);
        info.advance = glyph.advance;
        infos.push_back(info);
    }
    font->SetCharacterInfos(infos);
    font->SetKerningValues({{{'V', 'a'}, -2.0f}});
    return font;
}
