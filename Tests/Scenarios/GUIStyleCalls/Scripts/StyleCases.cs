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

        int first = GUIUtility.GetControlID(FocusType.Passive);
        Debug.Log("control IDs outside OnGUI count on: " + (GUIUtility.GetControlID(FocusType.Keyboard) == first + 1));
        Debug.Log("cursor blinks " + F(new GUISettings().cursorFlashSpeed) + " a second");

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
        SetPointer(freed, IntPtr.Zero);
        Application.Quit();
    }
}
