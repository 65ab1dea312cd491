using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A font: a bitmap font whose glyphs come with it, or a dynamic font whose glyphs are
    // rendered into its texture as text asks for them (RequestCharactersInTexture). A dynamic
    // font's texture may be rebuilt at any request; glyph records read before are then stale,
    // and textureRebuilt tells of it.
    public sealed class Font : Object
    {
        public Font() { Internal_CreateFont(this, null); }
        public Font(string name) { Internal_CreateFont(this, name); }
        Font(string[] names, int size) { Internal_CreateDynamicFont(this, names, size); }

        // A dynamic font over the system's fonts of that family, or of the first of those
        // families that has a glyph; sizes above 500 are 500.
        public static Font CreateDynamicFontFromOSFont(string fontname, int size) { return new Font(new string[] { fontname }, size); }
        public static Font CreateDynamicFontFromOSFont(string[] fontnames, int size) { return new Font(fontnames, size); }

        // The system's font families, each with its style (" Bold", " Italic", " Bold Italic").
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] GetOSInstalledFontNames();

        public static event Action<Font> textureRebuilt;

        public extern Material material { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The families a dynamic font searches, first one first; only dynamic fonts take new ones.
        public extern string[] fontNames { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The glyphs the font holds now.
        public extern CharacterInfo[] characterInfo { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool dynamic { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Pixels at the font's own size.
        public extern int ascent { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int lineHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int fontSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A dynamic font has every printable character (it renders what it can when asked);
        // a bitmap font those it holds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasCharacter(char c);

        // Puts the characters into a dynamic font's texture at the size (0 for its own) and style.
        public void RequestCharactersInTexture(string characters) { RequestCharactersInTexture(characters, 0, FontStyle.Normal); }
        public void RequestCharactersInTexture(string characters, int size) { RequestCharactersInTexture(characters, size, FontStyle.Normal); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RequestCharactersInTexture(string characters, int size, FontStyle style);

        // The glyph of the character in the texture now; false when the font does not hold it
        // (request it first for a dynamic font).
        public bool GetCharacterInfo(char ch, out CharacterInfo info) { return GetCharacterInfo(ch, out info, 0, FontStyle.Normal); }
        public bool GetCharacterInfo(char ch, out CharacterInfo info, int size) { return GetCharacterInfo(ch, out info, size, FontStyle.Normal); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetCharacterInfo(char ch, out CharacterInfo info, int size, FontStyle style);

        static void InvokeTextureRebuilt_Internal(Font font)
        {
            Action<Font> rebuilt = textureRebuilt;
            if (rebuilt != null)
                rebuilt(font);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateFont(Font self, string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateDynamicFont(Font self, string[] names, int size);
    }
}
