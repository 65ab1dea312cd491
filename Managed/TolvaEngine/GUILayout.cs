namespace TolvaEngine
{
    // The GUI's controls placed by the automatic layout: one after the other down the screen, or
    // across inside BeginHorizontal, each as big as its content unless options say otherwise.
    public class GUILayout
    {
        public static void Label(string text, params GUILayoutOption[] options) { Label(GUIContent.Temp(text), GUI.skin.label, options); }
        public static void Label(Texture image, params GUILayoutOption[] options) { Label(GUIContent.Temp(image), GUI.skin.label, options); }
        public static void Label(GUIContent content, params GUILayoutOption[] options) { Label(content, GUI.skin.label, options); }
        public static void Label(string text, GUIStyle style, params GUILayoutOption[] options) { Label(GUIContent.Temp(text), style, options); }
        public static void Label(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUI.Label(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static void Box(string text, params GUILayoutOption[] options) { Box(GUIContent.Temp(text), GUI.skin.box, options); }
        public static void Box(GUIContent content, params GUILayoutOption[] options) { Box(content, GUI.skin.box, options); }
        public static void Box(string text, GUIStyle style, params GUILayoutOption[] options) { Box(GUIContent.Temp(text), style, options); }
        public static void Box(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUI.Box(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static bool Button(string text, params GUILayoutOption[] options) { return Button(GUIContent.Temp(text), GUI.skin.button, options); }
        public static bool Button(Texture image, params GUILayoutOption[] options) { return Button(GUIContent.Temp(image), GUI.skin.button, options); }
        public static bool Button(GUIContent content, params GUILayoutOption[] options) { return Button(content, GUI.skin.button, options); }
        public static bool Button(string text, GUIStyle style, params GUILayoutOption[] options) { return Button(GUIContent.Temp(text), style, options); }
        public static bool Button(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.Button(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static bool Toggle(bool value, string text, params GUILayoutOption[] options) { return Toggle(value, GUIContent.Temp(text), GUI.skin.toggle, options); }
        public static bool Toggle(bool value, GUIContent content, params GUILayoutOption[] options) { return Toggle(value, content, GUI.skin.toggle, options); }
        public static bool Toggle(bool value, string text, GUIStyle style, params GUILayoutOption[] options) { return Toggle(value, GUIContent.Temp(text), style, options); }
        public static bool Toggle(bool value, GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.Toggle(GUILayoutUtility.GetRect(content, style, options), value, content, style);
        }

        // A slider or scroll bar as long as the room allows and as thick as its style (see GUI).
        public static float HorizontalSlider(float value, float leftValue, float rightValue, params GUILayoutOption[] options)
        {
            return HorizontalSlider(value, leftValue, rightValue, GUI.skin.horizontalSlider, GUI.skin.horizontalSliderThumb, options);
        }

        public static float HorizontalSlider(float value, float leftValue, float rightValue, GUIStyle slider, GUIStyle thumb, params GUILayoutOption[] options)
        {
            return GUI.HorizontalSlider(GUILayoutUtility.GetRect(GUIContent.Temp("mmmm"), slider, options), value, leftValue, rightValue, slider, thumb);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, params GUILayoutOption[] options)
        {
            return VerticalSlider(value, topValue, bottomValue, GUI.skin.verticalSlider, GUI.skin.verticalSliderThumb, options);
        }

        public static float VerticalSlider(float value, float topValue, float bottomValue, GUIStyle slider, GUIStyle thumb, params GUILayoutOption[] options)
        {
            return GUI.VerticalSlider(GUILayoutUtility.GetRect(GUIContent.Temp("\n\n\n\n\n"), slider, options), value, topValue, bottomValue, slider, thumb);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, params GUILayoutOption[] options)
        {
            return HorizontalScrollbar(value, size, leftValue, rightValue, GUI.skin.horizontalScrollbar, options);
        }

        public static float HorizontalScrollbar(float value, float size, float leftValue, float rightValue, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.HorizontalScrollbar(GUILayoutUtility.GetRect(GUIContent.Temp("mmmm"), style, options), value, size, leftValue, rightValue, style);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, params GUILayoutOption[] options)
        {
            return VerticalScrollbar(value, size, topValue, bottomValue, GUI.skin.verticalScrollbar, options);
        }

        public static float VerticalScrollbar(float value, float size, float topValue, float bottomValue, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.VerticalScrollbar(GUILayoutUtility.GetRect(GUIContent.Temp("\n\n\n\n\n"), style, options), value, size, topValue, bottomValue, style);
        }

        // A button that answers true while held (see GUI.RepeatButton).
        public static bool RepeatButton(string text, params GUILayoutOption[] options) { return RepeatButton(GUIContent.Temp(text), GUI.skin.button, options); }
        public static bool RepeatButton(Texture image, params GUILayoutOption[] options) { return RepeatButton(GUIContent.Temp(image), GUI.skin.button, options); }
        public static bool RepeatButton(GUIContent content, params GUILayoutOption[] options) { return RepeatButton(content, GUI.skin.button, options); }
        public static bool RepeatButton(string text, GUIStyle style, params GUILayoutOption[] options) { return RepeatButton(GUIContent.Temp(text), style, options); }
        public static bool RepeatButton(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.RepeatButton(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        // A gap of the given pixels along the open group.
        public static void Space(float pixels) { GUILayoutUtility.Space(pixels, false); }
        // A gap that takes the room left over in the open group (shared with other stretching things).
        public static void FlexibleSpace() { GUILayoutUtility.Space(0f, true); }

        // Until EndHorizontal, the controls are placed across; with a style, its background is drawn behind them.
        public static void BeginHorizontal(params GUILayoutOption[] options) { BeginGroup(false, GUIContent.none, GUIStyle.none, options); }
        public static void BeginHorizontal(GUIStyle style, params GUILayoutOption[] options) { BeginGroup(false, GUIContent.none, style, options); }
        public static void BeginHorizontal(string text, GUIStyle style, params GUILayoutOption[] options) { BeginGroup(false, GUIContent.Temp(text), style, options); }
        public static void BeginHorizontal(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { BeginGroup(false, content, style, options); }
        public static void EndHorizontal() { GUILayoutUtility.EndGroup("EndHorizontal"); }

        // Until EndVertical, the controls are placed down.
        public static void BeginVertical(params GUILayoutOption[] options) { BeginGroup(true, GUIContent.none, GUIStyle.none, options); }
        public static void BeginVertical(GUIStyle style, params GUILayoutOption[] options) { BeginGroup(true, GUIContent.none, style, options); }
        public static void BeginVertical(string text, GUIStyle style, params GUILayoutOption[] options) { BeginGroup(true, GUIContent.Temp(text), style, options); }
        public static void BeginVertical(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { BeginGroup(true, content, style, options); }
        public static void EndVertical() { GUILayoutUtility.EndGroup("EndVertical"); }

        // Until EndArea, the controls are laid out inside the rectangle, in its coordinates.
        public static void BeginArea(Rect screenRect) { BeginArea(screenRect, GUIContent.none, GUIStyle.none); }
        public static void BeginArea(Rect screenRect, string text) { BeginArea(screenRect, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginArea(Rect screenRect, GUIStyle style) { BeginArea(screenRect, GUIContent.none, style); }
        public static void BeginArea(Rect screenRect, string text, GUIStyle style) { BeginArea(screenRect, GUIContent.Temp(text), style); }
        public static void BeginArea(Rect screenRect, GUIContent content, GUIStyle style)
        {
            GUI.BeginGroup(screenRect, content, style);
            GUILayoutUtility.BeginArea(screenRect, style);
        }

        public static void EndArea()
        {
            if (GUILayoutUtility.EndArea("EndArea"))
                GUI.EndGroup();
        }

        // A text field as big as its text (see GUI.TextField).
        public static string TextField(string text, params GUILayoutOption[] options) { return TextField(text, -1, GUI.skin.textField, options); }
        public static string TextField(string text, int maxLength, params GUILayoutOption[] options) { return TextField(text, maxLength, GUI.skin.textField, options); }
        public static string TextField(string text, GUIStyle style, params GUILayoutOption[] options) { return TextField(text, -1, style, options); }
        public static string TextField(string text, int maxLength, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.TextField(GUILayoutUtility.GetRect(GUIContent.Temp(text), style, options), text, maxLength, style);
        }

        // A multi-line text field (see GUI.TextArea).
        public static string TextArea(string text, params GUILayoutOption[] options) { return TextArea(text, -1, GUI.skin.textArea, options); }
        public static string TextArea(string text, int maxLength, GUIStyle style, params GUILayoutOption[] options)
        {
            return GUI.TextArea(GUILayoutUtility.GetRect(GUIContent.Temp(text), style, options), text, maxLength, style);
        }

        // Until EndScrollView, the controls are laid out inside a view that takes the room left
        // over and shows them moved by the scroll position (see GUI.BeginScrollView; without bars).
        public static Vector2 BeginScrollView(Vector2 scrollPosition, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, GUIStyle.none, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, GUIStyle style, params GUILayoutOption[] options)
        {
            Rect place;
            Vector2 contentSize;
            if (!GUILayoutUtility.BeginScrollView(style, options, out place, out contentSize))
                return scrollPosition;
            // The content is laid out to the view's own size, so no bar takes room from it.
            Vector2 held = GUI.BeginScrollView(place, scrollPosition, new Rect(0, 0, contentSize.x, contentSize.y), false, false, GUIStyle.none,
                                               GUIStyle.none, GUIStyle.none);
            // The Layout event does not know the sizes yet, so it keeps the position as asked.
            return Event.current.type == EventType.Layout ? scrollPosition : held;
        }

        public static void EndScrollView()
        {
            if (GUILayoutUtility.EndArea("EndScrollView"))
                GUI.EndScrollView();
        }

        // A fixed width or height: the control neither grows nor shrinks from it.
        public static GUILayoutOption Width(float width) { return new GUILayoutOption(GUILayoutOption.Type.FixedWidth, width); }
        public static GUILayoutOption Height(float height) { return new GUILayoutOption(GUILayoutOption.Type.FixedHeight, height); }
        public static GUILayoutOption MinWidth(float minWidth) { return new GUILayoutOption(GUILayoutOption.Type.MinWidth, minWidth); }
        public static GUILayoutOption MaxWidth(float maxWidth) { return new GUILayoutOption(GUILayoutOption.Type.MaxWidth, maxWidth); }
        public static GUILayoutOption MinHeight(float minHeight) { return new GUILayoutOption(GUILayoutOption.Type.MinHeight, minHeight); }
        public static GUILayoutOption MaxHeight(float maxHeight) { return new GUILayoutOption(GUILayoutOption.Type.MaxHeight, maxHeight); }
        // Whether the control takes a share of the room left over.
        public static GUILayoutOption ExpandWidth(bool expand) { return new GUILayoutOption(GUILayoutOption.Type.StretchWidth, expand ? 1f : 0f); }
        public static GUILayoutOption ExpandHeight(bool expand) { return new GUILayoutOption(GUILayoutOption.Type.StretchHeight, expand ? 1f : 0f); }

        static void BeginGroup(bool vertical, GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUILayoutGroup group = GUILayoutUtility.BeginGroup(vertical, content, style, options);
            if (group != null && style != null && style != GUIStyle.none)
                GUI.Box(group.rect, content, style);
        }
    }
}
