using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    public enum ImagePosition { ImageLeft = 0, ImageAbove = 1, ImageOnly = 2, TextOnly = 3 }

    public enum TextClipping { Overflow = 0, Clip = 1 }

    // A GUI style: the first field points at the native style, created by the constructor and freed
    // by the finalizer. Script fields of this class are stored as the native style. Its states and
    // rectangle offsets are views into the style itself: changing one changes the style.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        internal IntPtr m_Ptr;
        readonly GUIStyleState[] m_States = new GUIStyleState[8];
        readonly RectOffset[] m_Offsets = new RectOffset[4];

        public GUIStyle() { m_Ptr = Init(); }

        // A style with every field of the other, its name included; later changes to either leave
        // the other alone.
        public GUIStyle(GUIStyle other) { m_Ptr = InitCopy(other); }

        ~GUIStyle() { Cleanup(m_Ptr); }

        // A style that draws nothing and measures nothing but its content.
        public static GUIStyle none { get { return s_None ?? (s_None = new GUIStyle()); } }
        static GUIStyle s_None;

        public extern string name { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public GUIStyleState normal { get { return GetState(0); } set { AssignStyleState(0, value); } }
        public GUIStyleState hover { get { return GetState(1); } set { AssignStyleState(1, value); } }
        public GUIStyleState active { get { return GetState(2); } set { AssignStyleState(2, value); } }
        public GUIStyleState focused { get { return GetState(3); } set { AssignStyleState(3, value); } }
        public GUIStyleState onNormal { get { return GetState(4); } set { AssignStyleState(4, value); } }
        public GUIStyleState onHover { get { return GetState(5); } set { AssignStyleState(5, value); } }
        public GUIStyleState onActive { get { return GetState(6); } set { AssignStyleState(6, value); } }
        public GUIStyleState onFocused { get { return GetState(7); } set { AssignStyleState(7, value); } }

        // Nine-slice borders of the backgrounds, space outside, space inside, and how far the
        // background reaches beyond the control.
        // Setting one copies the four values in.
        public RectOffset border { get { return GetOffset(0); } set { AssignRectOffset(0, value); } }
        public RectOffset margin { get { return GetOffset(1); } set { AssignRectOffset(1, value); } }
        public RectOffset padding { get { return GetOffset(2); } set { AssignRectOffset(2, value); } }
        public RectOffset overflow { get { return GetOffset(3); } set { AssignRectOffset(3, value); } }

        public Font font { get { return GetFontInternal(); } set { SetFontInternal(value); } }
        public extern ImagePosition imagePosition { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern TextAnchor alignment { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern TextClipping clipping { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern FontStyle fontStyle { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int fontSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool wordWrap { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool richText { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float fixedWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float fixedHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool stretchWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool stretchHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector2 contentOffset
        {
            get { Vector2 value; INTERNAL_get_contentOffset(out value); return value; }
            set { INTERNAL_set_contentOffset(ref value); }
        }

        // The offset a text field scrolls its text by while it draws it (see TextEditor.scrollOffset).
        internal Vector2 Internal_clipOffset
        {
            get { Vector2 value; INTERNAL_get_Internal_clipOffset(out value); return value; }
            set { INTERNAL_set_Internal_clipOffset(ref value); }
        }

        // The height of one line of the style's font at its size.
        public float lineHeight { get { return Internal_GetLineHeight(m_Ptr); } }

        // Draws the style for the current event's repaint; nothing on other events.
        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Draw(position, GUIContent.none, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, string text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Draw(position, GUIContent.Temp(text), isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            if (Event.current != null && Event.current.type == EventType.Repaint)
                INTERNAL_CALL_Internal_Draw(m_Ptr, ref position, content, isHover, isActive, on, hasKeyboardFocus);
        }

        // Draws the style as the control of an ID draws: hovered, active and focused from the
        // GUI's own state.
        public void Draw(Rect position, GUIContent content, int controlID) { Draw(position, content, controlID, false); }

        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            if (Event.current != null && Event.current.type == EventType.Repaint)
                INTERNAL_CALL_Internal_Draw2(m_Ptr, ref position, content, controlID, on);
        }

        // Draws a label before a control as the control's states are (repaint only).
        public void DrawPrefixLabel(Rect position, GUIContent content, int controlID)
        {
            if (Event.current != null && Event.current.type == EventType.Repaint)
                INTERNAL_CALL_Internal_DrawPrefixLabel(m_Ptr, ref position, content, controlID, false);
        }

        // Draws a one-pixel text cursor before the character at the index (repaint only).
        public void DrawCursor(Rect position, GUIContent content, int controlID, int character)
        {
            if (Event.current == null || Event.current.type != EventType.Repaint)
                return;
            Color cursorColor = GUI.skin.settings.cursorColor;
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content, character, ref cursorColor);
        }

        // Draws the style as a text field: with the keyboard focus, the cursor (first equal to
        // last) or the selection between the two character indices goes under the text.
        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        internal void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter,
                                            bool drawSelectionAsComposition)
        {
            Event current = Event.current;
            if (current == null || current.type != EventType.Repaint)
                return;
            GUISettings settings = GUI.skin.settings;
            StyleDrawWithTextSelectionArguments arguments = new StyleDrawWithTextSelectionArguments();
            arguments.target = m_Ptr;
            arguments.position = position;
            arguments.firstSelected = firstSelectedCharacter;
            arguments.lastSelected = lastSelectedCharacter;
            arguments.cursorColor = GUIUtility.keyboardControl == controlID && settings.CursorVisible() ? settings.cursorColor : Color.clear;
            arguments.selectionColor = settings.selectionColor;
            arguments.isHover = position.Contains(current.mousePosition) && (GUIUtility.hotControl == 0 || GUIUtility.hotControl == controlID) ? 1 : 0;
            arguments.isActive = GUIUtility.hotControl == controlID ? 1 : 0;
            arguments.hasKeyboardFocus = GUIUtility.keyboardControl == controlID ? 1 : 0;
            arguments.compositionFlag = drawSelectionAsComposition ? 1 : 0;
            Internal_DrawWithTextSelection(content, ref arguments);
        }

        // Where the cursor before the character at the index sits, and the index nearest a point.
        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Vector2 place;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content, cursorStringIndex, out place);
            return place;
        }

        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content, ref cursorPixelPosition);
        }

        public Vector2 CalcSize(GUIContent content) { Vector2 size; Internal_CalcSize(m_Ptr, content, out size); return size; }
        // The size of the content, an image shrunk, keeping its aspect, to stay within the limits
        // (0 for no limit on a side); the text keeps its size.
        public Vector2 CalcSizeWithConstraints(GUIContent content, Vector2 constraints)
        {
            Vector2 size;
            INTERNAL_CALL_Internal_CalcSizeWithConstraints(m_Ptr, content, ref constraints, out size);
            return size;
        }

        // How many characters of the text, from its start, fit on one line of the width, padding
        // included.
        public int GetNumCharactersThatFitWithinWidth(string text, float width)
        {
            return Internal_GetNumCharactersThatFitWithinWidth(m_Ptr, text, width);
        }

        public float CalcHeight(GUIContent content, float width) { return Internal_CalcHeight(m_Ptr, content, width); }
        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content, out minWidth, out maxWidth);
        }

        public override string ToString() { return string.Format("GUIStyle '{0}'", name); }

        GUIStyleState GetState(int index)
        {
            return m_States[index] ?? (m_States[index] = new GUIStyleState(this, GetStyleStatePtr(index)));
        }

        RectOffset GetOffset(int index)
        {
            return m_Offsets[index] ?? (m_Offsets[index] = new RectOffset(this, GetRectOffsetPtr(index)));
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr Init();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr InitCopy(GUIStyle other);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Cleanup(IntPtr value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern IntPtr GetStyleStatePtr(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] extern IntPtr GetRectOffsetPtr(int index);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void AssignStyleState(int index, GUIStyleState state);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void AssignRectOffset(int index, RectOffset offset);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_contentOffset(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_contentOffset(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_Internal_clipOffset(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_Internal_clipOffset(ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetFontInternal(Font value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern Font GetFontInternal();
        // The font only when it is in memory already; the loading thread may ask.
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern Font GetFontInternalDuringLoadingThread();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetDefaultFont(Font font);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetLineHeight(IntPtr target);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Draw(IntPtr target, ref Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Draw2(IntPtr target, ref Rect position, GUIContent content, int controlID, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawPrefixLabel(IntPtr target, ref Rect position, GUIContent content, int controlID, bool on);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern float Internal_GetCursorFlashOffset();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content, int position2, ref Color cursorColor);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawWithTextSelection(GUIContent content, ref StyleDrawWithTextSelectionArguments arguments);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, GUIContent content, int index, out Vector2 place);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, GUIContent content, ref Vector2 point);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_CalcSize(IntPtr target, GUIContent content, out Vector2 size);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_CalcSizeWithConstraints(IntPtr target, GUIContent content, ref Vector2 constraints, out Vector2 size);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetNumCharactersThatFitWithinWidth(IntPtr target, string text, float width);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_CalcHeight(IntPtr target, GUIContent content, float width);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcMinMaxWidth(IntPtr target, GUIContent content, out float minWidth, out float maxWidth);
    }

    // What a text field hands the engine to draw; the engine's record of the same name has this layout.
    [StructLayout(LayoutKind.Sequential)]
    internal struct StyleDrawWithTextSelectionArguments
    {
        public IntPtr target;
        public Rect position;
        public int firstSelected;
        public int lastSelected;
        public Color cursorColor;
        public Color selectionColor;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
        public int compositionFlag;
    }

    // How a style looks in one state: its background and its text colour. A state made with new
    // owns its values; one read from a style is a view into that style.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleState
    {
        internal IntPtr m_Ptr;
        readonly GUIStyle m_SourceStyle;

        public GUIStyleState() { m_Ptr = Init(); }

        internal GUIStyleState(GUIStyle sourceStyle, IntPtr pointer)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = pointer;
        }

        ~GUIStyleState()
        {
            if (m_SourceStyle == null)
                Cleanup(m_Ptr);
        }

        public Texture2D background { get { return GetBackgroundInternal(); } set { SetBackgroundInternal(value); } }

        public Color textColor
        {
            get { Color value; INTERNAL_get_textColor(out value); return value; }
            set { INTERNAL_set_textColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern IntPtr Init();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Cleanup(IntPtr value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetBackgroundInternal(Texture2D value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern Texture2D GetBackgroundInternal();
        // The background only when it is in memory already; the loading thread may ask.
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern Texture2D GetBackgroundInternalFromDeserialization();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_textColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_textColor(ref Color value);
    }
}
