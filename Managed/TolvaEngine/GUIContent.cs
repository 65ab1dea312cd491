using System;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // What a control shows: a text, an image and a tooltip.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public class GUIContent
    {
        [SerializeField] string m_Text = string.Empty;
        [SerializeField] Texture m_Image;
        [SerializeField] string m_Tooltip = string.Empty;

        // Empty content; controls draw it as nothing but their background.
        public static readonly GUIContent none = new GUIContent("");

        public GUIContent() {}
        public GUIContent(string text) : this(text, null, "") {}
        public GUIContent(Texture image) : this("", image, "") {}
        public GUIContent(string text, Texture image) : this(text, image, "") {}
        public GUIContent(string text, string tooltip) : this(text, null, tooltip) {}
        public GUIContent(Texture image, string tooltip) : this("", image, tooltip) {}
        public GUIContent(string text, Texture image, string tooltip)
        {
            this.text = text;
            this.image = image;
            this.tooltip = tooltip;
        }
        public GUIContent(GUIContent src) : this(src.m_Text, src.m_Image, src.m_Tooltip) {}

        public string text { get { return m_Text; } set { m_Text = value ?? string.Empty; } }
        public Texture image { get { return m_Image; } set { m_Image = value; } }
        public string tooltip { get { return m_Tooltip; } set { m_Tooltip = value ?? string.Empty; } }

        static readonly GUIContent s_Text = new GUIContent();
        static readonly GUIContent s_Image = new GUIContent();

        // Shared temporaries the GUI functions wrap plain strings and images in.
        internal static GUIContent Temp(string text)
        {
            s_Text.m_Text = text ?? string.Empty;
            s_Text.m_Tooltip = string.Empty;
            return s_Text;
        }

        internal static GUIContent Temp(Texture image)
        {
            s_Image.m_Image = image;
            s_Image.m_Tooltip = string.Empty;
            return s_Image;
        }
    }
}
