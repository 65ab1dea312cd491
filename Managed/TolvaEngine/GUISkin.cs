using System;

namespace TolvaEngine
{
    // The styles of a look: what the controls draw with when no style is given.
    [Serializable]
    public sealed class GUISkin : ScriptableObject
    {
        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_box;
        [SerializeField] GUIStyle m_button;
        [SerializeField] GUIStyle m_toggle;
        [SerializeField] GUIStyle m_label;
        [SerializeField] GUIStyle m_window;
        [SerializeField] GUIStyle m_textField;
        [SerializeField] GUIStyle m_textArea;
        [SerializeField] GUIStyle m_horizontalSlider;
        [SerializeField] GUIStyle m_horizontalSliderThumb;
        [SerializeField] GUIStyle m_verticalSlider;
        [SerializeField] GUIStyle m_verticalSliderThumb;
        [SerializeField] GUIStyle m_horizontalScrollbar;
        [SerializeField] GUIStyle m_horizontalScrollbarThumb;
        [SerializeField] GUIStyle m_horizontalScrollbarLeftButton;
        [SerializeField] GUIStyle m_horizontalScrollbarRightButton;
        [SerializeField] GUIStyle m_verticalScrollbar;
        [SerializeField] GUIStyle m_verticalScrollbarThumb;
        [SerializeField] GUIStyle m_verticalScrollbarUpButton;
        [SerializeField] GUIStyle m_verticalScrollbarDownButton;
        [SerializeField] GUIStyle m_scrollView;
        [SerializeField] GUISettings m_Settings = new GUISettings();

        public Font font { get { return m_Font; } set { m_Font = value; } }
        public GUIStyle box { get { return m_box ?? (m_box = new GUIStyle()); } set { m_box = value; } }
        public GUIStyle button { get { return m_button ?? (m_button = new GUIStyle()); } set { m_button = value; } }
        public GUIStyle toggle { get { return m_toggle ?? (m_toggle = new GUIStyle()); } set { m_toggle = value; } }
        public GUIStyle label { get { return m_label ?? (m_label = new GUIStyle()); } set { m_label = value; } }
        public GUIStyle window { get { return m_window ?? (m_window = new GUIStyle()); } set { m_window = value; } }
        public GUIStyle textField { get { return m_textField ?? (m_textField = new GUIStyle()); } set { m_textField = value; } }
        public GUIStyle textArea { get { return m_textArea ?? (m_textArea = new GUIStyle()); } set { m_textArea = value; } }
        public GUIStyle horizontalSlider { get { return m_horizontalSlider ?? (m_horizontalSlider = new GUIStyle()); } set { m_horizontalSlider = value; } }
        public GUIStyle horizontalSliderThumb { get { return m_horizontalSliderThumb ?? (m_horizontalSliderThumb = new GUIStyle()); } set { m_horizontalSliderThumb = value; } }
        public GUIStyle verticalSlider { get { return m_verticalSlider ?? (m_verticalSlider = new GUIStyle()); } set { m_verticalSlider = value; } }
        public GUIStyle verticalSliderThumb { get { return m_verticalSliderThumb ?? (m_verticalSliderThumb = new GUIStyle()); } set { m_verticalSliderThumb = value; } }
        public GUIStyle horizontalScrollbar { get { return m_horizontalScrollbar ?? (m_horizontalScrollbar = new GUIStyle()); } set { m_horizontalScrollbar = value; } }
        public GUIStyle horizontalScrollbarThumb { get { return m_horizontalScrollbarThumb ?? (m_horizontalScrollbarThumb = new GUIStyle()); } set { m_horizontalScrollbarThumb = value; } }
        public GUIStyle horizontalScrollbarLeftButton { get { return m_horizontalScrollbarLeftButton ?? (m_horizontalScrollbarLeftButton = new GUIStyle()); } set { m_horizontalScrollbarLeftButton = value; } }
        public GUIStyle horizontalScrollbarRightButton { get { return m_horizontalScrollbarRightButton ?? (m_horizontalScrollbarRightButton = new GUIStyle()); } set { m_horizontalScrollbarRightButton = value; } }
        public GUIStyle verticalScrollbar { get { return m_verticalScrollbar ?? (m_verticalScrollbar = new GUIStyle()); } set { m_verticalScrollbar = value; } }
        public GUIStyle verticalScrollbarThumb { get { return m_verticalScrollbarThumb ?? (m_verticalScrollbarThumb = new GUIStyle()); } set { m_verticalScrollbarThumb = value; } }
        public GUIStyle verticalScrollbarUpButton { get { return m_verticalScrollbarUpButton ?? (m_verticalScrollbarUpButton = new GUIStyle()); } set { m_verticalScrollbarUpButton = value; } }
        public GUIStyle verticalScrollbarDownButton { get { return m_verticalScrollbarDownButton ?? (m_verticalScrollbarDownButton = new GUIStyle()); } set { m_verticalScrollbarDownButton = value; } }
        public GUIStyle scrollView { get { return m_scrollView ?? (m_scrollView = new GUIStyle()); } set { m_scrollView = value; } }

        // Every style of the skin, in a fixed order.
        GUIStyle[] AllStyles()
        {
            return new[] { box, button, toggle, label, window, textField, textArea, horizontalSlider, horizontalSliderThumb, verticalSlider,
                           verticalSliderThumb, horizontalScrollbar, horizontalScrollbarThumb, horizontalScrollbarLeftButton,
                           horizontalScrollbarRightButton, verticalScrollbar, verticalScrollbarThumb, verticalScrollbarUpButton,
                           verticalScrollbarDownButton, scrollView };
        }

        // The skin's style of the name (letter case aside), or null.
        public GUIStyle FindStyle(string styleName)
        {
            if (string.IsNullOrEmpty(styleName))
                return null;
            foreach (GUIStyle style in AllStyles())
            {
                if (string.Equals(style.name, styleName, StringComparison.OrdinalIgnoreCase))
                    return style;
            }
            return null;
        }

        // The same, logging a warning when the skin has none.
        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle style = FindStyle(styleName);
            if (style == null)
                Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + name + "'");
            return style ?? GUIStyle.none;
        }
        public GUISettings settings { get { return m_Settings ?? (m_Settings = new GUISettings()); } }
    }
}
