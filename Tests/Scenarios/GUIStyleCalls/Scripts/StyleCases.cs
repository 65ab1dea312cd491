using System;
using System.Globalization;
using System.Reflection;
using TolvaEngine;

// GUI styles as a script makes, copies, measures and misuses them outside OnGUI.
public class StyleCases : MonoBehaviour
{
    static string F(float v) { return v.ToString("F2", CultureInfo.InvariantCulture); }

    static string Raised(Func<object> call)
    {
        try { return "gives " + call(); }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    static void SetPointer(GUIStyle style, IntPtr pointer)
    {
        typeof(GUIStyle).GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(style, pointer);
    }

    static string Size(Vector2 size) { return F(size.x) + " x " + F(size.y); }

    static string Named(string name)
    {
        GUIStyle style = new GUIStyle();
        style.name = name;
        return style.name;
    }

    static string States(GUIStyle style)
    {
        string reds = "";
        foreach (GUIStyleState state in new[] { style.normal, style.hover, style.active, style.focused, style.onNormal, style.onHover, style.onActive, style.onFocused })
            reds += " " + F(state.textColor.r);
        return reds;
    }

    static string Offsets(RectOffset offset) { return offset.left + " " + offset.right + " " + offset.top + " " + offset.bottom; }

    // A copy keeps every field of its source; changing the source afterwards leaves the copy alone.
    static void CopyKeepsEveryField(Texture2D image)
    {
        Font font = Resources.GetBuiltinResource<Font>("Arial.ttf");
        GUIStyle source = new GUIStyle();
        source.name = "source";
        GUIStyleState[] states = { source.normal, source.hover, source.active, source.focused, source.onNormal, source.onHover, source.onActive, source.onFocused };
        for (int i = 0; i < states.Length; ++i)
            states[i].textColor = new Color(0.125f * (i + 1), 0, 0, 1);
        source.hover.background = image;
        source.border = new RectOffset(1, 2, 3, 4);
        source.margin = new RectOffset(5, 6, 7, 8);
        source.padding = new RectOffset(9, 10, 11, 12);
        source.overflow = new RectOffset(13, 14, 15, 16);
        source.font = font;
        source.alignment = TextAnchor.MiddleRight;
        source.wordWrap = true;
        source.richText = false;
        source.clipping = TextClipping.Clip;
        source.imagePosition = ImagePosition.TextOnly;
        source.contentOffset = new Vector2(3.5f, -2f);
        source.fixedWidth = 40f;
        source.fixedHeight = 20f;
        source.fontSize = 17;
        source.fontStyle = FontStyle.BoldAndItalic;
        source.stretchWidth = false;
        source.stretchHeight = true;

        GUIStyle copy = new GUIStyle(source);
        source.name = "changed";
        source.normal.textColor = Color.white;
        source.margin.left = 99;
        source.fontSize = 3;
        source.hover.background = null;
        Debug.Log("copy " + copy.name + " states" + States(copy) + " hover image " + (copy.hover.background == image));
        Debug.Log("copy offsets " + Offsets(copy.border) + " / " + Offsets(copy.margin) + " / " + Offsets(copy.padding) + " / " + Offsets(copy.overflow));
        Debug.Log("copy font " + (font != null && copy.font == font) + " " + copy.alignment + " wrap " + copy.wordWrap + " rich " + copy.richText + " " + copy.clipping
                  + " " + copy.imagePosition + " offset " + F(copy.contentOffset.x) + " " + F(copy.contentOffset.y) + " fixed " + F(copy.fixedWidth) + " x "
                  + F(copy.fixedHeight) + " size " + copy.fontSize + " " + copy.fontStyle + " stretch " + copy.stretchWidth + " " + copy.stretchHeight);
        Debug.Log("source after the copy " + source.name + " " + source.fontSize + " margin " + source.margin.left + " hover image " + (source.hover.background != null));

        // What is in memory already, as the loading thread would ask for it.
        BindingFlags internalInstance = BindingFlags.Instance | BindingFlags.NonPublic;
        object loadedImage = typeof(GUIStyleState).GetMethod("GetBackgroundInternalFromDeserialization", internalInstance).Invoke(copy.hover, null);
        object loadedFont = typeof(GUIStyle).GetMethod("GetFontInternalDuringLoadingThread", internalInstance).Invoke(copy, null);
        Debug.Log("in memory: image " + ((object)image == loadedImage) + " font " + ((object)font == loadedFont) + " no image "
                  + (typeof(GUIStyleState).GetMethod("GetBackgroundInternalFromDeserialization", internalInstance).Invoke(copy.normal, null) == null));
    }

    void Start()
    {
        GUIStyle style = new GUIStyle();
        style.name = "panel";
        style.alignment = TextAnchor.LowerRight;
        style.imagePosition = ImagePosition.ImageOnly;
        style.wordWrap = true;
        style.fontSize = 20;
        style.fixedWidth = 7.5f;
        style.contentOffset = new Vector2(1, 2);
        style.padding = new RectOffset(2, 3, 4, 5);
        Debug.Log("fields " + style.name + " " + style.alignment + " " + style.imagePosition + " wrap " + style.wordWrap + " size " + style.fontSize
                  + " fixed " + F(style.fixedWidth) + " offset " + F(style.contentOffset.y) + " padding " + style.padding.left + " " + style.padding.bottom
                  + " rich text " + style.richText + " stretch " + style.stretchWidth + " " + style.stretchHeight);

        // A state read from the style is a view into it; a state of its own is copied in.
        GUIStyleState normal = style.normal;
        normal.textColor = new Color(0, 1, 0, 1);
        GUIStyleState own = new GUIStyleState();
        own.textColor = new Color(1, 0, 0, 1);
        style.hover = own;
        own.textColor = new Color(0, 0, 1, 1);
        Debug.Log("views: normal green " + (style.normal.textColor == new Color(0, 1, 0, 1)) + " hover red " + (style.hover.textColor == new Color(1, 0, 0, 1)));

        GUIStyle copy = new GUIStyle(style);
        style.padding.left = 9;
        Debug.Log("copy " + copy.name + " padding " + copy.padding.left + " " + copy.padding.right + " normal green " + (copy.normal.textColor == new Color(0, 1, 0, 1))
                  + " source padding " + style.padding.left);

        // An image alone, 64 x 32, inside the padding; a fixed size wins over everything.
        Texture2D image = new Texture2D(64, 32, 4, false);
        style.fixedWidth = 0;
        Vector2 size = style.CalcSize(new GUIContent(image));
        copy.fixedWidth = 50;
        copy.fixedHeight = 10;
        Vector2 fixedSize = copy.CalcSize(new GUIContent("anything"));
        Debug.Log("image size " + F(size.x) + " x " + F(size.y) + " fixed " + F(fixedSize.x) + " x " + F(fixedSize.y) + " height " + F(copy.CalcHeight(GUIContent.none, 100)));

        // The same image under limits (image left of no text, padding 12 x 9): 48 wide scales it
        // by 48 / 64 to 48 x 24; 48 x 12 is tighter in height (12 / 32 < 48 / 64), so 24 x 12;
        // 16 high alone gives 32 x 16; above the text, 32 wide gives 32 x 16.
        style.imagePosition = ImagePosition.ImageLeft;
        GUIContent picture = new GUIContent(image);
        Debug.Log("under limits " + Size(style.CalcSizeWithConstraints(picture, new Vector2(48, 0))) + ", "
                  + Size(style.CalcSizeWithConstraints(picture, new Vector2(48, 12))) + ", " + Size(style.CalcSizeWithConstraints(picture, new Vector2(0, 16)))
                  + ", none " + Size(style.CalcSizeWithConstraints(picture, Vector2.zero)));
        style.imagePosition = ImagePosition.ImageAbove;
        Debug.Log("above the text under 32 wide " + Size(style.CalcSizeWithConstraints(picture, new Vector2(32, 0))));

        CopyKeepsEveryField(image);

        int first = GUIUtility.GetControlID(FocusType.Passive);
        Debug.Log("control IDs outside OnGUI count on: " + (GUIUtility.GetControlID(FocusType.Keyboard) == first + 1));
        Debug.Log("cursor blinks " + F(new GUISettings().cursorFlashSpeed) + " a second");

        Debug.Log("copy of no style: " + Raised(() => new GUIStyle(null)));
        GUIStyle unset = new GUIStyle();
        SetPointer(unset, IntPtr.Zero);
        Debug.Log("copy of a style without its native style: " + Raised(() => new GUIStyle(unset)));
        Debug.Log("no offsets: " + Raised(() => { style.margin = null; return style.margin.left; }));
        Debug.Log("no name: [" + Named(null) + "] " + Named("panel"));

        BindingFlags internalStatic = BindingFlags.Static | BindingFlags.NonPublic;
        MethodInfo builtinSkin = typeof(GUIUtility).GetMethod("Internal_GetBuiltinSkin", internalStatic);
        Debug.Log("built-in skin 1: " + (builtinSkin.Invoke(null, new object[] { 1 }) == null ? "null" : "a skin") + ", default skin button "
                  + GUI.skin.button.name + ", pages scroll bars " + typeof(GUI).GetProperty("usePageScrollbars", internalStatic).GetValue(null, null));
        GUISkin skin = GUI.skin;
        RectOffset border = skin.button.border;
        Debug.Log("default skin " + skin.name + ", built-in skin 0 is it: " + ReferenceEquals(builtinSkin.Invoke(null, new object[] { 0 }), skin)
                  + ", button border " + border.left + " " + border.right + " " + border.top + " " + border.bottom + " on hover "
                  + skin.button.onHover.background.name + " text " + F(skin.button.normal.textColor.r) + ", thumb "
                  + F(skin.horizontalSliderThumb.fixedWidth) + " x " + F(skin.horizontalSliderThumb.fixedHeight) + ", text area wraps "
                  + skin.textArea.wordWrap + " " + skin.textArea.clipping + ", styles " + skin.FindStyle("VerticalScrollbarThumb").name);
        Debug.Log("leaving the GUI: " + Raised(() => { GUIUtility.ExitGUI(); return 0; }));

        GUIStyle broken = new GUIStyle();
        SetPointer(broken, new IntPtr(0x1234));
        Debug.Log("a pointer that is no style: " + Raised(() => broken.fontSize));
        Debug.Log("drawing through it: " + Raised(() => broken.CalcSize(GUIContent.none)));
        SetPointer(broken, IntPtr.Zero);
        Debug.Log("no style: " + Raised(() => broken.wordWrap));

        // A style just used, then freed as its finalizer would free it: the next call through its
        // stale pointer is refused.
        GUIStyle freed = new GUIStyle();
        freed.fontSize = 3;
        Debug.Log("a live style: " + Raised(() => freed.fontSize));
        IntPtr pointer = (IntPtr)typeof(GUIStyle).GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(freed);
        typeof(GUIStyle).GetMethod("Cleanup", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, new object[] { pointer });
        Debug.Log("the same style once freed: " + Raised(() => freed.fontSize));
        Debug.Log("a copy of it: " + Raised(() => new GUIStyle(freed)));
        SetPointer(freed, IntPtr.Zero);
        Application.Quit();
    }
}
