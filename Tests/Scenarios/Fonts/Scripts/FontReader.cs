using System;
using TolvaEngine;

// Asks a bitmap font, a font embedded in the game's data and a font of the system's for their
// characters, as a game laying out text does.
public class FontReader : MonoBehaviour
{
    public Font bitmapFont;
    public Font embeddedFont;

    static string Describe(CharacterInfo info)
    {
        return "index " + info.index + " width " + info.width + " size " + info.size + " style " + info.style + " flipped " + info.flipped
               + " vert " + info.vert.x + " " + info.vert.y + " " + info.vert.width + " " + info.vert.height;
    }

    void Start()
    {
        CharacterInfo info;
        Debug.Log("bitmap " + bitmapFont.name + " dynamic " + bitmapFont.dynamic + " size " + bitmapFont.fontSize + " line " + bitmapFont.lineHeight
                  + " A " + bitmapFont.HasCharacter('A') + " B " + bitmapFont.HasCharacter('B'));
        bitmapFont.GetCharacterInfo('A', out info);
        Debug.Log("bitmap A " + Describe(info));
        Debug.Log("bitmap glyphs " + bitmapFont.characterInfo.Length);

        Debug.Log("embedded " + embeddedFont.name + " dynamic " + embeddedFont.dynamic + " size " + embeddedFont.fontSize
                  + " names " + string.Join(",", embeddedFont.fontNames) + " shader " + embeddedFont.material.shader.name);
        bool before = embeddedFont.GetCharacterInfo('W', out info);
        embeddedFont.RequestCharactersInTexture("Wig\t");
        bool after = embeddedFont.GetCharacterInfo('W', out info);
        Debug.Log("embedded W before " + before + " after " + after + " " + Describe(info));
        Debug.Log("embedded glyphs " + embeddedFont.characterInfo.Length + " has tab " + embeddedFont.HasCharacter('\t'));

        Debug.Log("installed " + string.Join(",", Font.GetOSInstalledFontNames()));
        Font system = Font.CreateDynamicFontFromOSFont("DejaVu Sans", 800);
        Debug.Log("system " + system.name + " size " + system.fontSize + " ascent " + system.ascent + " line " + system.lineHeight);
        system.RequestCharactersInTexture("H", 32, FontStyle.Bold);
        system.GetCharacterInfo('H', out info, 32, FontStyle.Bold);
        Debug.Log("system H " + Describe(info));
        Application.Quit();
    }
}
