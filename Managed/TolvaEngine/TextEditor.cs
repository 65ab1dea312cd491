using System;

namespace TolvaEngine
{
    // The editing state of the text field that has the keyboard focus: its text, the cursor and the
    // other end of the selection (character indices; equal when nothing is selected), and the keys
    // that move and edit them.
    public class TextEditor
    {
        string m_Text = string.Empty;
        int m_CursorIndex;
        int m_SelectIndex;

        public int controlID;
        public GUIStyle style = GUIStyle.none;
        public Rect position;
        public bool multiline;
        // How far the text is scrolled inside a clipping field, so that the cursor stays in view.
        public Vector2 scrollOffset;

        public string text
        {
            get { return m_Text; }
            set
            {
                m_Text = value ?? string.Empty;
                m_CursorIndex = Math.Min(m_CursorIndex, m_Text.Length);
                m_SelectIndex = Math.Min(m_SelectIndex, m_Text.Length);
            }
        }

        public int cursorIndex { get { return m_CursorIndex; } set { m_CursorIndex = Clamped(value); } }
        public int selectIndex { get { return m_SelectIndex; } set { m_SelectIndex = Clamped(value); } }
        public bool hasSelection { get { return m_CursorIndex != m_SelectIndex; } }

        public string SelectedText
        {
            get
            {
                int start = Math.Min(m_CursorIndex, m_SelectIndex);
                return m_Text.Substring(start, Math.Abs(m_CursorIndex - m_SelectIndex));
            }
        }

        int Clamped(int index) { return Math.Max(0, Math.Min(index, m_Text.Length)); }

        // Taking the focus selects the whole text.
        public void OnFocus() { SelectAll(); }

        public void SelectAll()
        {
            m_SelectIndex = 0;
            m_CursorIndex = m_Text.Length;
        }

        public void SelectNone() { m_SelectIndex = m_CursorIndex; }

        // Selects the word at the cursor: letters, digits and underscores, or else the run of
        // spaces or of other characters there. The character before the cursor counts when the
        // one after it is no word character, so a point just past a word's end still takes it.
        public void SelectCurrentWord()
        {
            if (m_Text.Length == 0)
                return;
            int at = Math.Min(m_CursorIndex, m_Text.Length - 1);
            if (!IsWordCharacter(m_Text[at]) && m_CursorIndex > 0 && IsWordCharacter(m_Text[m_CursorIndex - 1]))
                at = m_CursorIndex - 1;
            int kind = CharacterKind(m_Text[at]);
            int start = at, end = at + 1;
            while (start > 0 && CharacterKind(m_Text[start - 1]) == kind)
                --start;
            while (end < m_Text.Length && CharacterKind(m_Text[end]) == kind)
                ++end;
            m_SelectIndex = start;
            m_CursorIndex = end;
        }

        static bool IsWordCharacter(char c) { return char.IsLetterOrDigit(c) || c == '_'; }

        // 0 a word character, 1 white space, 2 anything else.
        static int CharacterKind(char c) { return IsWordCharacter(c) ? 0 : char.IsWhiteSpace(c) ? 1 : 2; }

        // Removes the selection; false when there was none.
        public bool DeleteSelection()
        {
            if (!hasSelection)
                return false;
            int start = Math.Min(m_CursorIndex, m_SelectIndex);
            m_Text = m_Text.Remove(start, Math.Abs(m_CursorIndex - m_SelectIndex));
            m_CursorIndex = m_SelectIndex = start;
            return true;
        }

        // Puts the text in place of the selection, the cursor after it.
        public void ReplaceSelection(string replacement)
        {
            DeleteSelection();
            m_Text = m_Text.Insert(m_CursorIndex, replacement ?? string.Empty);
            m_CursorIndex = m_SelectIndex = m_CursorIndex + (replacement ?? string.Empty).Length;
        }

        public void Insert(char c) { ReplaceSelection(c.ToString()); }

        // The selection onto the system clipboard; false when nothing is selected.
        public bool Copy()
        {
            if (!hasSelection)
                return false;
            GUIUtility.systemCopyBuffer = SelectedText;
            return true;
        }

        // The selection onto the clipboard and out of the text.
        public bool Cut()
        {
            return Copy() && DeleteSelection();
        }

        // The clipboard's text in place of the selection; a single-line field takes it up to its
        // first line break. False when the clipboard holds no text.
        public bool Paste() { return Paste(-1); }

        // The same with at most maxLength characters in the text afterwards (none below 0).
        internal bool Paste(int maxLength)
        {
            string pasted = (GUIUtility.systemCopyBuffer ?? string.Empty).Replace("\r\n", "\n").Replace('\r', '\n');
            if (!multiline)
            {
                int lineBreak = pasted.IndexOf('\n');
                if (lineBreak >= 0)
                    pasted = pasted.Substring(0, lineBreak);
            }
            if (pasted.Length == 0)
                return false;
            if (maxLength >= 0)
            {
                int room = Math.Max(0, maxLength - (m_Text.Length - SelectedText.Length));
                if (pasted.Length > room)
                    pasted = pasted.Substring(0, room);
            }
            ReplaceSelection(pasted);
            return true;
        }

        // The selection, or the character before the cursor; false when nothing was removed.
        public bool Backspace()
        {
            if (DeleteSelection())
                return true;
            if (m_CursorIndex == 0)
                return false;
            m_Text = m_Text.Remove(--m_CursorIndex, 1);
            m_SelectIndex = m_CursorIndex;
            return true;
        }

        // The selection, or the character after the cursor.
        public bool Delete()
        {
            if (DeleteSelection())
                return true;
            if (m_CursorIndex >= m_Text.Length)
                return false;
            m_Text = m_Text.Remove(m_CursorIndex, 1);
            return true;
        }

        // Moves the cursor; with select the other end of the selection stays, without it the
        // selection collapses to the cursor.
        void MoveTo(int index, bool select)
        {
            m_CursorIndex = Clamped(index);
            if (!select)
                m_SelectIndex = m_CursorIndex;
        }

        public void MoveLeft() { MoveTo(hasSelection ? Math.Min(m_CursorIndex, m_SelectIndex) : m_CursorIndex - 1, false); }
        public void MoveRight() { MoveTo(hasSelection ? Math.Max(m_CursorIndex, m_SelectIndex) : m_CursorIndex + 1, false); }
        public void SelectLeft() { MoveTo(m_CursorIndex - 1, true); }
        public void SelectRight() { MoveTo(m_CursorIndex + 1, true); }
        public void MoveLineStart() { MoveTo(LineStart(m_CursorIndex), false); }
        public void MoveLineEnd() { MoveTo(LineEnd(m_CursorIndex), false); }
        public void SelectLineStart() { MoveTo(LineStart(m_CursorIndex), true); }
        public void SelectLineEnd() { MoveTo(LineEnd(m_CursorIndex), true); }
        public void MoveTextStart() { MoveTo(0, false); }
        public void MoveTextEnd() { MoveTo(m_Text.Length, false); }

        int LineStart(int index)
        {
            if (!multiline)
                return 0;
            int newline = index > 0 ? m_Text.LastIndexOf('\n', index - 1) : -1;
            return newline + 1;
        }

        int LineEnd(int index)
        {
            if (!multiline)
                return m_Text.Length;
            int newline = m_Text.IndexOf('\n', index);
            return newline < 0 ? m_Text.Length : newline;
        }

        // A line up or down in a multi-line field, at the same distance across as far as it goes.
        void MoveVertically(int lines, bool select)
        {
            GUIContent content = new GUIContent(m_Text);
            Vector2 at = style.GetCursorPixelPosition(position, content, m_CursorIndex);
            at.y += lines * style.lineHeight + 1f;
            MoveTo(style.GetCursorStringIndex(position, content, at), select);
        }

        // The cursor to the character nearest the point; with select it extends the selection.
        // The point is on the field as drawn, so the scroll offset is added back.
        public void MoveCursorToPosition(Vector2 point) { MoveTo(style.GetCursorStringIndex(position, new GUIContent(m_Text), point + scrollOffset), false); }
        public void SelectToPosition(Vector2 point) { MoveTo(style.GetCursorStringIndex(position, new GUIContent(m_Text), point + scrollOffset), true); }

        // Scrolls a clipping field just far enough that the cursor (one pixel wide, a line high)
        // lies inside its content rectangle, and no further than the text reaches; a field that
        // does not clip never scrolls.
        public void UpdateScrollOffset()
        {
            if (style.clipping != TextClipping.Clip)
            {
                scrollOffset = Vector2.zero;
                return;
            }
            Rect content = style.padding.Remove(position);
            GUIContent whole = new GUIContent(m_Text);
            Vector2 cursor = style.GetCursorPixelPosition(position, whole, m_CursorIndex);
            Vector2 textSize = style.CalcSize(whole);
            float textRight = position.x + textSize.x - style.padding.right;
            float lineHeight = style.lineHeight;
            Vector2 scroll = scrollOffset;
            // Text that no longer reaches the right edge comes back from the left.
            scroll.x = Math.Min(scroll.x, textRight + 1f - content.xMax);
            if (cursor.x + 1f - scroll.x > content.xMax)
                scroll.x = cursor.x + 1f - content.xMax;
            if (cursor.x - scroll.x < content.x)
                scroll.x = cursor.x - content.x;
            if (multiline)
            {
                if (cursor.y + lineHeight - scroll.y > content.yMax)
                    scroll.y = cursor.y + lineHeight - content.yMax;
                if (cursor.y - scroll.y < content.y)
                    scroll.y = cursor.y - content.y;
            }
            else
                scroll.y = 0f;
            scroll.x = Math.Max(0f, scroll.x);
            scroll.y = Math.Max(0f, scroll.y);
            scrollOffset = scroll;
        }

        // Handles a key that moves or edits (not a typed character); true when it was one.
        public bool HandleKeyEvent(Event e)
        {
            return HandleKeyEvent(e, -1);
        }

        // The same; a paste keeps the text within maxLength characters (none below 0).
        internal bool HandleKeyEvent(Event e, int maxLength)
        {
            bool shift = e.shift;
            switch (e.keyCode)
            {
                case KeyCode.LeftArrow: if (shift) SelectLeft(); else MoveLeft(); return true;
                case KeyCode.RightArrow: if (shift) SelectRight(); else MoveRight(); return true;
                case KeyCode.Home: if (shift) SelectLineStart(); else MoveLineStart(); return true;
                case KeyCode.End: if (shift) SelectLineEnd(); else MoveLineEnd(); return true;
                case KeyCode.UpArrow:
                    if (multiline) MoveVertically(-1, shift); else if (shift) SelectLineStart(); else MoveTextStart();
                    return true;
                case KeyCode.DownArrow:
                    if (multiline) MoveVertically(1, shift); else if (shift) SelectLineEnd(); else MoveTextEnd();
                    return true;
                case KeyCode.Backspace: Backspace(); return true;
                case KeyCode.Delete: Delete(); return true;
                case KeyCode.A:
                    if (!e.control && !e.command)
                        return false;
                    SelectAll();
                    return true;
                case KeyCode.C:
                    if (!e.control && !e.command)
                        return false;
                    Copy();
                    return true;
                case KeyCode.X:
                    if (!e.control && !e.command)
                        return false;
                    Cut();
                    return true;
                case KeyCode.V:
                    if (!e.control && !e.command)
                        return false;
                    Paste(maxLength);
                    return true;
                default:
                    return false;
            }
        }
    }
}
