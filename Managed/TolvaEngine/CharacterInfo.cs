using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // One glyph of a font: its place in the font texture (uv), its quad relative to the pen on
    // the baseline in pixels (vert, y up, height negative downwards) and how far the pen moves.
    [StructLayout(LayoutKind.Sequential)]
    public struct CharacterInfo
    {
        // The character code the glyph is for.
        public int index;
        public Rect uv;
        public Rect vert;
        // The pen advance in pixels.
        public float width;
        // The pixel size it was rendered at; 0 for the font's own size.
        public int size;
        public FontStyle style;
        // The glyph is stored a quarter turn rotated in the texture.
        public bool flipped;
    }
}
