using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // What a TextGenerator lays a text out with: the font and its size, style and colour, the
    // box (generationExtents, its pivot and anchor), wrapping, best fit and markup.
    public struct TextGenerationSettings
    {
        public Font font;
        public Color color;
        public int fontSize;
        public float lineSpacing;
        public bool richText;
        // Pixels per unit of the box; sizes and extents are multiplied by it.
        public float scaleFactor;
        public FontStyle fontStyle;
        public TextAnchor textAnchor;
        // Lines align by their glyphs' edges instead of by their cursor positions.
        public bool alignByGeometry;
        // The largest size from resizeTextMinSize to resizeTextMaxSize at which the text fits.
        public bool resizeTextForBestFit;
        public int resizeTextMinSize;
        public int resizeTextMaxSize;
        // The box takes the text's size in each direction that overflows.
        public bool updateBounds;
        public VerticalWrapMode verticalOverflow;
        public HorizontalWrapMode horizontalOverflow;
        public Vector2 generationExtents;
        public Vector2 pivot;
        // Lines past the bottom of the box are laid out too.
        public bool generateOutOfBounds;

        // Equal in every setting, colours and vectors to within a millionth.
        public bool Equals(TextGenerationSettings other)
        {
            return CompareColors(color, other.color) && fontSize == other.fontSize && Mathf.Approximately(scaleFactor, other.scaleFactor)
                   && resizeTextMinSize == other.resizeTextMinSize && resizeTextMaxSize == other.resizeTextMaxSize
                   && Mathf.Approximately(lineSpacing, other.lineSpacing) && fontStyle == other.fontStyle && richText == other.richText
                   && textAnchor == other.textAnchor && alignByGeometry == other.alignByGeometry
                   && resizeTextForBestFit == other.resizeTextForBestFit && updateBounds == other.updateBounds
                   && horizontalOverflow == other.horizontalOverflow && verticalOverflow == other.verticalOverflow
                   && CompareVectors(generationExtents, other.generationExtents) && CompareVectors(pivot, other.pivot)
                   && font == other.font && generateOutOfBounds == other.generateOutOfBounds;
        }

        static bool CompareColors(Color a, Color b)
        {
            return Math.Abs(a.r - b.r) <= 1e-6f && Math.Abs(a.g - b.g) <= 1e-6f && Math.Abs(a.b - b.b) <= 1e-6f && Math.Abs(a.a - b.a) <= 1e-6f;
        }

        static bool CompareVectors(Vector2 a, Vector2 b)
        {
            return Math.Abs(a.x - b.x) <= 1e-6f && Math.Abs(a.y - b.y) <= 1e-6f;
        }
    }

    // Lays text out into quads, characters and lines for UI geometry; the result stays until the
    // next Populate. Output y points up from the box's pivot. Dispose it when done (the collector
    // does it otherwise).
    public sealed class TextGenerator : IDisposable
    {
        internal IntPtr m_Ptr;
        string m_LastString;
        TextGenerationSettings m_LastSettings;
        bool m_HasGenerated;
        bool m_LastValid;
        readonly List<UIVertex> m_Verts;
        readonly List<UICharInfo> m_Characters;
        readonly List<UILineInfo> m_Lines;
        bool m_CachedVerts;
        bool m_CachedCharacters;
        bool m_CachedLines;

        public TextGenerator() : this(50) {}

        // Room for about that many characters before the lists grow.
        public TextGenerator(int initialCapacity)
        {
            m_Verts = new List<UIVertex>((initialCapacity + 1) * 4);
            m_Characters = new List<UICharInfo>(initialCapacity + 1);
            m_Lines = new List<UILineInfo>(20);
            Init();
        }

        ~TextGenerator() { Dispose_cpp(); }

        public void Dispose()
        {
            Dispose_cpp();
            GC.SuppressFinalize(this);
        }

        // The text's size at these settings' scale, without keeping the layout apart from this
        // generator's own.
        public float GetPreferredWidth(string str, TextGenerationSettings settings)
        {
            settings.horizontalOverflow = HorizontalWrapMode.Overflow;
            settings.verticalOverflow = VerticalWrapMode.Overflow;
            settings.updateBounds = true;
            Populate(str, settings);
            return rectExtents.width;
        }

        public float GetPreferredHeight(string str, TextGenerationSettings settings)
        {
            settings.verticalOverflow = VerticalWrapMode.Overflow;
            settings.updateBounds = true;
            Populate(str, settings);
            return rectExtents.height;
        }

        // Lays the text out unless it and the settings are those of the last layout; false when
        // there was nothing to lay it out with (no font).
        public bool Populate(string str, TextGenerationSettings settings)
        {
            if (m_HasGenerated && str == m_LastString && settings.Equals(m_LastSettings))
                return m_LastValid;
            m_LastValid = PopulateAlways(str, settings);
            return m_LastValid;
        }

        bool PopulateAlways(string str, TextGenerationSettings settings)
        {
            m_LastString = str;
            m_HasGenerated = true;
            m_CachedVerts = false;
            m_CachedCharacters = false;
            m_CachedLines = false;
            m_LastSettings = settings;
            Color color = settings.color;
            return INTERNAL_CALL_Populate_Internal_cpp(this, str, settings.font, ref color, settings.fontSize, settings.scaleFactor,
                                                       settings.lineSpacing, (int)settings.fontStyle, settings.richText,
                                                       settings.resizeTextForBestFit, settings.resizeTextMinSize, settings.resizeTextMaxSize,
                                                       (int)settings.verticalOverflow, (int)settings.horizontalOverflow, settings.updateBounds,
                                                       (int)settings.textAnchor, settings.generationExtents.x, settings.generationExtents.y,
                                                       settings.pivot.x, settings.pivot.y, settings.generateOutOfBounds, settings.alignByGeometry);
        }

        // The next Populate lays the text out again.
        public void Invalidate() { m_HasGenerated = false; }

        public IList<UIVertex> verts
        {
            get
            {
                if (!m_CachedVerts) { GetVertices(m_Verts); m_CachedVerts = true; }
                return m_Verts;
            }
        }

        public IList<UICharInfo> characters
        {
            get
            {
                if (!m_CachedCharacters) { GetCharacters(m_Characters); m_CachedCharacters = true; }
                return m_Characters;
            }
        }

        public IList<UILineInfo> lines
        {
            get
            {
                if (!m_CachedLines) { GetLines(m_Lines); m_CachedLines = true; }
                return m_Lines;
            }
        }

        public void GetVertices(List<UIVertex> vertices) { GetVerticesInternal(vertices); }
        public void GetCharacters(List<UICharInfo> characters) { GetCharactersInternal(characters); }
        public void GetLines(List<UILineInfo> lines) { GetLinesInternal(lines); }

        // (0, 0) and the box the text was placed in.
        public Rect rectExtents { get { Rect v; INTERNAL_get_rectExtents(out v); return v; } }
        public extern int vertexCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // One more than the characters: the position after the last one.
        public extern int characterCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public int characterCountVisible { get { return Math.Max(0, characterCount - 1); } }
        public extern int lineCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The size best fit chose (the font size times the scale without best fit).
        public extern int fontSizeUsedForBestFit { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern UIVertex[] GetVerticesArray();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern UICharInfo[] GetCharactersArray();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern UILineInfo[] GetLinesArray();

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Dispose_cpp();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_rectExtents(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetVerticesInternal(object vertices);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetCharactersInternal(object characters);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetLinesInternal(object lines);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Populate_Internal_cpp(TextGenerator self, string str, Font font, ref Color color, int fontSize,
                                                               float scaleFactor, float lineSpacing, int style, bool richText,
                                                               bool resizeTextForBestFit, int resizeTextMinSize, int resizeTextMaxSize,
                                                               int verticalOverFlow, int horizontalOverflow, bool updateBounds, int anchor,
                                                               float extentsX, float extentsY, float pivotX, float pivotY,
                                                               bool generateOutOfBounds, bool alignByGeometry);
    }
}
