using System;

namespace TolvaEngine
{
    // Text fields and scroll views of the immediate-mode GUI.
    public partial class GUI
    {
        static readonly int s_TextFieldHash = "TextField".GetHashCode();
        static readonly int s_ScrollViewHash = "ScrollView".GetHashCode();
        // Pixels a scroll-wheel step moves a scroll view.
        const float kScrollStep = 20f;
        // The editor of the field with the keyboard focus; a field taking the focus gets a new one.
        static TextEditor s_Editor;

        // The text as the user edits it: a click or Tab gives the field the keyboard focus (a double
        // click selects the word there), typed
        // characters go in at the cursor, the arrow keys, Home and End move it (with shift they
        // select), Backspace and Delete remove; Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste through
        // the system clipboard. A field that clips its text scrolls it to keep the cursor in view. At
        // most maxLength characters (none below 0).
        public static string TextField(Rect position, string text) { return TextField(position, text, -1, skin.textField); }
        public static string TextField(Rect position, string text, int maxLength) { return TextField(position, text, maxLength, skin.textField); }
        public static string TextField(Rect position, string text, GUIStyle style) { return TextField(position, text, -1, style); }
        public static string TextField(Rect position, string text, int maxLength, GUIStyle style)
        {
            return DoTextField(position, text, maxLength, false, style);
        }

        // A text field whose Return starts a new line.
        public static string TextArea(Rect position, string text) { return TextArea(position, text, -1, skin.textArea); }
        public static string TextArea(Rect position, string text, int maxLength) { return TextArea(position, text, maxLength, skin.textArea); }
        public static string TextArea(Rect position, string text, GUIStyle style) { return TextArea(position, text, -1, style); }
        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style)
        {
            return DoTextField(position, text, maxLength, true, style);
        }

        // The editor of the field, when it has the keyboard focus.
        internal static TextEditor EditorOf(int id, string text, Rect position, bool multiline, GUIStyle style)
        {
            if (GUIUtility.keyboardControl != id)
                return null;
            if (s_Editor == null || s_Editor.controlID != id)
            {
                s_Editor = new TextEditor();
                s_Editor.controlID = id;
                s_Editor.text = text;
                s_Editor.OnFocus();
            }
            s_Editor.position = position;
            s_Editor.style = style;
            s_Editor.multiline = multiline;
            return s_Editor;
        }

        static string DoTextField(Rect position, string text, int maxLength, bool multiline, GUIStyle style)
        {
            CheckedStyle(style);
            text = text ?? string.Empty;
            int id = GUIUtility.GetControlID(s_TextFieldHash, FocusType.Keyboard, position);
            Event e = Event.current;
            if (e == null)
                return text;
            TextEditor editor = EditorOf(id, text, position, multiline, style);
            if (editor != null && editor.text != text)
                editor.text = text;
            switch (e.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (!position.Contains(e.mousePosition) || e.button != 0)
                        break;
                    GUIUtility.hotControl = id;
                    GUIUtility.keyboardControl = id;
                    editor = EditorOf(id, text, position, multiline, style);
                    if (e.shift)
                        editor.SelectToPosition(e.mousePosition);
                    else
                        editor.MoveCursorToPosition(e.mousePosition);
                    if (e.clickCount == 2 && !e.shift)
                        editor.SelectCurrentWord();
                    e.Use();
                    break;
                case EventType.MouseDrag:
                    if (GUIUtility.hotControl != id || editor == null)
                        break;
                    editor.SelectToPosition(e.mousePosition);
                    e.Use();
                    break;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        break;
                    GUIUtility.hotControl = 0;
                    e.Use();
                    break;
                case EventType.KeyDown:
                    if (editor == null || !HandleTextKey(editor, e, maxLength))
                        break;
                    e.Use();
                    if (editor.text != text)
                    {
                        GUI.changed = true;
                        GUIUtility.UpdateUndoName();
                        text = editor.text;
                    }
                    break;
                case EventType.Repaint:
                    GUIContent content = GUIContent.Temp(editor != null ? editor.text : text);
                    if (editor != null)
                        DrawScrolled(editor, position, content, id, style);
                    else
                        style.Draw(position, content, id, false);
                    break;
            }
            if (editor != null)
                editor.UpdateScrollOffset();
            return text;
        }

        // The focused field's text moved by its editor's scroll offset, the cut at its content
        // rectangle staying where it is.
        static void DrawScrolled(TextEditor editor, Rect position, GUIContent content, int id, GUIStyle style)
        {
            editor.UpdateScrollOffset();
            Vector2 savedContent = style.contentOffset, savedClip = style.Internal_clipOffset;
            style.contentOffset = savedContent - editor.scrollOffset;
            style.Internal_clipOffset = savedClip + editor.scrollOffset;
            try
            {
                style.DrawWithTextSelection(position, content, id, editor.cursorIndex, editor.selectIndex);
            }
            finally
            {
                style.contentOffset = savedContent;
                style.Internal_clipOffset = savedClip;
            }
        }

        // A key for the focused field: a move or edit key, or a typed character that fits. Tab is
        // left to move the focus, Return too in a single-line field.
        static bool HandleTextKey(TextEditor editor, Event e, int maxLength)
        {
            // Shortcuts with Ctrl come first: the letter they carry is not typed.
            if ((e.control || e.command) && editor.HandleKeyEvent(e, maxLength))
                return true;
            char c = e.character;
            // Backspace and Delete come as keys; the characters they also type are taken and dropped.
            if (c == '\b' || c == 127)
                return true;
            if (c == '\r')
                c = '\n';
            if (c == '\t' || (c == '\n' && !editor.multiline))
                return false;
            if (c >= ' ' || c == '\n')
            {
                bool fits = maxLength < 0 || editor.text.Length - editor.SelectedText.Length < maxLength;
                if (fits)
                    editor.Insert(c);
                return true;
            }
            return editor.HandleKeyEvent(e, maxLength);
        }

        // Until EndScrollView, what is drawn inside viewRect is shown through position, moved by the
        // scroll position (kept between 0 and how far the view sticks out); the scroll wheel over the
        // view moves it. Where the view sticks out (or always, when asked) a scroll bar along the
        // bottom or the right edge scrolls it, taking its style's fixed height or width of room from
        // the view, which may make the other bar needed too.
        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, skin.horizontalScrollbar, skin.verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, skin.horizontalScrollbar,
                                   skin.verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar,
                                   verticalScrollbar, skin.scrollView);
        }

        // The same with the background drawn behind the view.
        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background)
        {
            CheckedStyle(horizontalScrollbar);
            CheckedStyle(verticalScrollbar);
            CheckedStyle(background);
            int id = GUIUtility.GetControlID(s_ScrollViewHash, FocusType.Passive);
            Event e = Event.current;
            float barHeight = Math.Max(0f, horizontalScrollbar.fixedHeight), barWidth = Math.Max(0f, verticalScrollbar.fixedWidth);
            bool needVertical = barWidth > 0f && (alwaysShowVertical || viewRect.height > position.height);
            bool needHorizontal = barHeight > 0f && (alwaysShowHorizontal || viewRect.width > position.width - (needVertical ? barWidth : 0f));
            if (!needVertical && needHorizontal && barWidth > 0f && viewRect.height > position.height - barHeight)
                needVertical = true;
            Rect clip = new Rect(position.x, position.y, Math.Max(0f, position.width - (needVertical ? barWidth : 0f)),
                                 Math.Max(0f, position.height - (needHorizontal ? barHeight : 0f)));

            if (e != null && e.type == EventType.Repaint && background != GUIStyle.none)
                background.Draw(position, GUIContent.none, id);
            if (e != null && e.type == EventType.ScrollWheel && position.Contains(e.mousePosition))
            {
                scrollPosition += e.delta * kScrollStep;
                e.Use();
            }
            scrollPosition.x = Mathf.Clamp(scrollPosition.x, 0f, Math.Max(0f, viewRect.width - clip.width));
            scrollPosition.y = Mathf.Clamp(scrollPosition.y, 0f, Math.Max(0f, viewRect.height - clip.height));
            if (needHorizontal)
            {
                scrollPosition.x = HorizontalScrollbar(new Rect(position.x, clip.yMax, clip.width, barHeight), scrollPosition.x,
                                                       Math.Min(clip.width, viewRect.width), 0f, viewRect.width, horizontalScrollbar);
            }
            if (needVertical)
            {
                scrollPosition.y = VerticalScrollbar(new Rect(clip.xMax, position.y, barWidth, clip.height), scrollPosition.y,
                                                     Math.Min(clip.height, viewRect.height), 0f, viewRect.height, verticalScrollbar);
            }
            GUIClip.Push(clip, new Vector2(-scrollPosition.x - viewRect.x, -scrollPosition.y - viewRect.y), Vector2.zero, false);
            return scrollPosition;
        }

        public static void EndScrollView() { GUIClip.Pop(); }
    }
}
