using System;
using System.Collections.Generic;

namespace TolvaEngine
{
    // Where the drag of a slider or scroll bar thumb began: the pointer along the bar and the value then.
    internal sealed class SliderState
    {
        public float dragStartPos;
        public float dragStartValue;
        public bool isDragging;
    }

    // Sliders, scroll bars and repeat buttons of the immediate-mode GUI.
    public partial class GUI
    {
        static readonly int s_SliderHash = "Slider".GetHashCode();
        static readonly int s_RepeatButtonHash = "repeatButton".GetHashCode();
        // A scroll bar's arrow button moves the value this far, first at the press, then again
        // after the first delay and at every interval while it stays held.
        const float kScrollStepSize = 10f;
        const float kScrollFirstRepeat = 0.25f;
        const float kScrollRepeatInterval = 0.05f;
        static int s_ScrollerHeld;
        static float s_NextScrollStepTime;

        // A value between leftValue and rightValue, set by dragging the thumb or clicking the track.
        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalSlider(position, value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb);
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb)
        {
            return Slider(position, value, 0f, leftValue, rightValue, slider, thumb, true, GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position));
        }

        // The same from topValue at the top to bottomValue at the bottom.
        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalSlider(position, value, topValue, bottomValue, skin.verticalSlider, skin.verticalSliderThumb);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb)
        {
            return Slider(position, value, 0f, topValue, bottomValue, slider, thumb, false, GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position));
        }

        // The bar every slider and scroll bar is: the value runs from start to end less size (size 0
        // for a slider, whose thumb keeps its style's fixed length; a scroll bar's thumb is as long
        // against the track as size is against the range). Dragging the thumb moves the value with
        // the pointer; a press on a slider's track puts the thumb's middle there; one on a scroll
        // bar's track moves the value by size towards the press, again while held.
        public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz, int id)
        {
            SliderBar bar = new SliderBar(position, value, size, start, end, CheckedStyle(slider), CheckedStyle(thumb), horiz);
            return bar.Handle(id);
        }

        // True while the button is held with the pointer over it (at every repaint) and at a
        // release over it.
        public static bool RepeatButton(Rect position, string text) { return DoRepeatButton(position, GUIContent.Temp(text), skin.button, FocusType.Passive); }
        public static bool RepeatButton(Rect position, Texture image) { return DoRepeatButton(position, GUIContent.Temp(image), skin.button, FocusType.Passive); }
        public static bool RepeatButton(Rect position, GUIContent content) { return DoRepeatButton(position, content, skin.button, FocusType.Passive); }
        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return DoRepeatButton(position, GUIContent.Temp(text), style, FocusType.Passive); }
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style) { return DoRepeatButton(position, content, style, FocusType.Passive); }

        static bool DoRepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            CheckedStyle(style);
            int id = GUIUtility.GetControlID(s_RepeatButtonHash, focusType, position);
            Event e = Event.current;
            if (e == null)
                return false;
            switch (e.GetTypeForControl(id))
            {
                case EventType.MouseDown:
                    if (position.Contains(e.mousePosition) && e.button == 0)
                    {
                        GUIUtility.hotControl = id;
                        e.Use();
                    }
                    return false;
                case EventType.MouseUp:
                    if (GUIUtility.hotControl != id)
                        return false;
                    GUIUtility.hotControl = 0;
                    e.Use();
                    return position.Contains(e.mousePosition);
                case EventType.Repaint:
                    style.Draw(position, content, id);
                    return GUIUtility.hotControl == id && position.Contains(e.mousePosition);
            }
            return false;
        }

        // A scroll bar over the range leftValue to rightValue showing size of it: the value is where
        // the shown part starts. Its thumb and arrow buttons are the skin's styles named after the
        // bar's style ("...thumb", "...leftbutton", "...rightbutton"), else the skin's own.
        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue)
        {
            return HorizontalScrollbar(position, value, size, leftValue, rightValue, skin.horizontalScrollbar);
        }

        public static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle style)
        {
            CheckedStyle(style);
            GUISkin s = skin;
            return Scroller(position, value, size, leftValue, rightValue, style, s.FindStyle(style.name + "thumb") ?? s.horizontalScrollbarThumb,
                            s.FindStyle(style.name + "leftbutton") ?? s.horizontalScrollbarLeftButton,
                            s.FindStyle(style.name + "rightbutton") ?? s.horizontalScrollbarRightButton, true);
        }

        // The same from topValue at the top ("...upbutton" and "...downbutton" for its buttons).
        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue)
        {
            return VerticalScrollbar(position, value, size, topValue, bottomValue, skin.verticalScrollbar);
        }

        public static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle style)
        {
            CheckedStyle(style);
            GUISkin s = skin;
            return Scroller(position, value, size, topValue, bottomValue, style, s.FindStyle(style.name + "thumb") ?? s.verticalScrollbarThumb,
                            s.FindStyle(style.name + "upbutton") ?? s.verticalScrollbarUpButton,
                            s.FindStyle(style.name + "downbutton") ?? s.verticalScrollbarDownButton, false);
        }

        // The bar between its two arrow buttons, each as long as its style's fixed width (across)
        // or height (down); a button of length 0 is not there.
        static float Scroller(Rect position, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb, GUIStyle minButton,
                              GUIStyle maxButton, bool horiz)
        {
            int id = GUIUtility.GetControlID(s_SliderHash, FocusType.Passive, position);
            Rect minRect, maxRect, barRect;
            if (horiz)
            {
                float before = Math.Min(minButton.fixedWidth, position.width), after = Math.Min(maxButton.fixedWidth, position.width - before);
                minRect = new Rect(position.x, position.y, before, position.height);
                maxRect = new Rect(position.xMax - after, position.y, after, position.height);
                barRect = new Rect(position.x + before, position.y, position.width - before - after, position.height);
            }
            else
            {
                float before = Math.Min(minButton.fixedHeight, position.height), after = Math.Min(maxButton.fixedHeight, position.height - before);
                minRect = new Rect(position.x, position.y, position.width, before);
                maxRect = new Rect(position.x, position.yMax - after, position.width, after);
                barRect = new Rect(position.x, position.y + before, position.width, position.height - before - after);
            }
            value = Slider(barRect, value, size, start, end, slider, thumb, horiz, id);
            float direction = end >= start ? 1f : -1f;
            float moved = value;
            if (ScrollerStep(id, minRect, minButton))
                moved -= kScrollStepSize * direction;
            if (ScrollerStep(id, maxRect, maxButton))
                moved += kScrollStepSize * direction;
            if (Event.current != null && Event.current.type == EventType.Used && GUIUtility.hotControl == 0)
                s_ScrollerHeld = 0;
            if (moved != value)
            {
                value = SliderBar.ClampValue(moved, size, start, end);
                changed = true;
            }
            return value;
        }

        // Whether a held arrow button of the scroll bar steps now: at once, then at the repeat times.
        static bool ScrollerStep(int scrollerID, Rect position, GUIStyle style)
        {
            if (!DoRepeatButton(position, GUIContent.none, style, FocusType.Passive))
                return false;
            float now = Time.realtimeSinceStartup;
            if (s_ScrollerHeld != scrollerID)
            {
                s_ScrollerHeld = scrollerID;
                s_NextScrollStepTime = now + kScrollFirstRepeat;
                return true;
            }
            if (now < s_NextScrollStepTime)
                return false;
            s_NextScrollStepTime = now + kScrollRepeatInterval;
            return true;
        }

        // One slider or scroll bar of one event: its track, thumb and the value's mapping to them.
        struct SliderBar
        {
            Rect m_Position, m_Track;
            float m_Value, m_Size, m_Start, m_End;
            GUIStyle m_Slider, m_Thumb;
            bool m_Horiz;

            public SliderBar(Rect position, float value, float size, float start, float end, GUIStyle slider, GUIStyle thumb, bool horiz)
            {
                m_Position = position;
                m_Track = slider.padding.Remove(position);
                m_Size = Math.Max(0f, size);
                m_Start = start;
                m_End = end;
                m_Value = ClampValue(value, m_Size, start, end);
                m_Slider = slider;
                m_Thumb = thumb;
                m_Horiz = horiz;
            }

            // The value held between start and end less size (start when size covers the range).
            public static float ClampValue(float value, float size, float start, float end)
            {
                float last = LastValue(Math.Max(0f, size), start, end);
                return Mathf.Clamp(value, Math.Min(start, last), Math.Max(start, last));
            }

            static float LastValue(float size, float start, float end)
            {
                float span = end - start;
                if (size >= Math.Abs(span))
                    return start;
                return end - (span >= 0f ? size : -size);
            }

            float TrackStart { get { return m_Horiz ? m_Track.x : m_Track.y; } }
            float TrackLength { get { return Math.Max(0f, m_Horiz ? m_Track.width : m_Track.height); } }
            float Along(Vector2 point) { return m_Horiz ? point.x : point.y; }

            float ThumbLength
            {
                get
                {
                    float fixedLength = m_Horiz ? m_Thumb.fixedWidth : m_Thumb.fixedHeight;
                    float range = Math.Abs(m_End - m_Start);
                    float length;
                    if (m_Size > 0f && range > 0f)
                        length = Math.Max(TrackLength * Math.Min(1f, m_Size / range), fixedLength > 0f ? fixedLength : (m_Horiz ? m_Thumb.border.horizontal : m_Thumb.border.vertical));
                    else
                        length = fixedLength > 0f ? fixedLength : (m_Horiz ? m_Track.height : m_Track.width);
                    return Math.Min(length, TrackLength);
                }
            }

            // How far the thumb can travel, and the values it covers on the way (signed).
            float Travel { get { return TrackLength - ThumbLength; } }
            float ValueSpan { get { return LastValue(m_Size, m_Start, m_End) - m_Start; } }

            float ThumbStart
            {
                get
                {
                    float span = ValueSpan;
                    float fraction = span != 0f ? (m_Value - m_Start) / span : 0f;
                    return TrackStart + fraction * Travel;
                }
            }

            Rect ThumbRect
            {
                get
                {
                    float at = ThumbStart, length = ThumbLength;
                    return m_Horiz ? new Rect(at, m_Track.y, length, m_Track.height) : new Rect(m_Track.x, at, m_Track.width, length);
                }
            }

            // The value that puts the thumb's start at the point along the track.
            float ValueAtThumbStart(float thumbStart)
            {
                float travel = Travel;
                if (travel <= 0f)
                    return m_Start;
                return ClampValue(m_Start + (thumbStart - TrackStart) / travel * ValueSpan, m_Size, m_Start, m_End);
            }

            public float Handle(int id)
            {
                Event e = Event.current;
                if (e == null)
                    return m_Value;
                SliderState state = (SliderState)GUIUtility.GetStateObject(typeof(SliderState), id);
                float value = m_Value;
                switch (e.GetTypeForControl(id))
                {
                    case EventType.MouseDown:
                        if (!m_Position.Contains(e.mousePosition) || e.button != 0)
                            break;
                        GUIUtility.hotControl = id;
                        e.Use();
                        float at = Along(e.mousePosition);
                        if (ThumbRect.Contains(e.mousePosition))
                            StartDrag(state, at, value);
                        else if (m_Size == 0f || !usePageScrollbars)
                        {
                            value = ValueAtThumbStart(at - ThumbLength * 0.5f);
                            StartDrag(state, at, value);
                        }
                        else
                        {
                            state.isDragging = false;
                            value = PageTowards(at);
                            s_ScrollerHeld = id;
                            s_NextScrollStepTime = Time.realtimeSinceStartup + kScrollFirstRepeat;
                        }
                        break;
                    case EventType.MouseDrag:
                        if (GUIUtility.hotControl != id)
                            break;
                        e.Use();
                        if (state.isDragging && Travel > 0f)
                            value = ClampValue(state.dragStartValue + (Along(e.mousePosition) - state.dragStartPos) / Travel * ValueSpan, m_Size, m_Start, m_End);
                        break;
                    case EventType.MouseUp:
                        if (GUIUtility.hotControl != id)
                            break;
                        GUIUtility.hotControl = 0;
                        state.isDragging = false;
                        e.Use();
                        break;
                    case EventType.Repaint:
                        m_Slider.Draw(m_Position, GUIContent.none, id);
                        m_Thumb.Draw(ThumbRect, GUIContent.none, id);
                        // A press held on a scroll bar's track keeps paging towards the pointer.
                        if (GUIUtility.hotControl == id && !state.isDragging && m_Size > 0f && m_Position.Contains(e.mousePosition) &&
                            !ThumbRect.Contains(e.mousePosition))
                        {
                            InternalRepaintEditorWindow();
                            if (Time.realtimeSinceStartup >= s_NextScrollStepTime)
                            {
                                value = PageTowards(Along(e.mousePosition));
                                s_NextScrollStepTime = Time.realtimeSinceStartup + kScrollRepeatInterval;
                            }
                        }
                        break;
                }
                if (value != m_Value)
                    changed = true;
                return value;
            }

            static void StartDrag(SliderState state, float at, float value)
            {
                state.dragStartPos = at;
                state.dragStartValue = value;
                state.isDragging = true;
            }

            float PageTowards(float at)
            {
                float direction = m_End >= m_Start ? 1f : -1f;
                float step = at < ThumbStart ? -m_Size : m_Size;
                return ClampValue(m_Value + step * direction, m_Size, m_Start, m_End);
            }
        }
    }

    public partial class GUIUtility
    {
        static readonly Dictionary<int, object> s_StateObjects = new Dictionary<int, object>();

        // The object a control keeps between events under its ID, made of the type on first use
        // (or when the ID's object is of another type).
        public static object GetStateObject(Type t, int controlID)
        {
            if (t == null)
                throw new ArgumentNullException("t");
            object state;
            if (!s_StateObjects.TryGetValue(controlID, out state) || state == null || state.GetType() != t)
            {
                state = Activator.CreateInstance(t, true);
                s_StateObjects[controlID] = state;
            }
            return state;
        }

        // The control's object when it is of the type; null otherwise.
        public static object QueryStateObject(Type t, int controlID)
        {
            object state;
            return s_StateObjects.TryGetValue(controlID, out state) && state != null && state.GetType() == t ? state : null;
        }
    }
}
