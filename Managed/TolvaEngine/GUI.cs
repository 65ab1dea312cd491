using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How a control takes the keyboard focus: Keyboard controls are reached with Tab, Passive ones
    // never take it.
    public enum FocusType { Native = 0, Keyboard = 1, Passive = 2 }

    // The immediate-mode GUI's controls, drawn and handled inside OnGUI: each call handles the
    // current event (a click, a key, a repaint) for its control.
    public partial class GUI
    {
        static readonly int s_BoxHash = "Box".GetHashCode();
        static readonly int s_ToggleHash = "Toggle".GetHashCode();
        static readonly int s_GroupHash = "BeginGroup".GetHashCode();
        static GUISkin s_Skin;

        // The skin the controls without a style of their own draw with; set back to the default
        // skin before every OnGUI.
        public static GUISkin skin
        {
            get { return s_Skin != null ? s_Skin : GUIUtility.GetDefaultSkin(); }
            set { s_Skin = value; }
        }

        // Tints everything drawn after it is set; backgroundColor tints the backgrounds only,
        // contentColor the texts and images only.
        public static Color color { get { Color c; INTERNAL_get_color(out c); return c; } set { INTERNAL_set_color(ref value); } }
        public static Color backgroundColor { get { Color c; INTERNAL_get_backgroundColor(out c); return c; } set { INTERNAL_set_backgroundColor(ref value); } }
        public static Color contentColor { get { Color c; INTERNAL_get_contentColor(out c); return c; } set { INTERNAL_set_contentColor(ref value); } }

        // Whether a control changed its value in this OnGUI call.
        public static extern bool changed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether the controls take input; disabled ones are drawn faded.
        public static extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The behaviour's place in the order: lower depths are drawn on top and get events first.
        public static extern int depth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public static string tooltip
        {
            get { return Internal_GetTooltip() ?? string.Empty; }
            set { Internal_SetTooltip(value); }
        }

        // Transforms everything drawn afterwards; must have an inverse.
        public static Matrix4x4 matrix { get { return GUIClip.GetMatrix(); } set { GUIClip.SetMatrix(value); } }

        public static void Label(Rect position, string text) { Label(position, GUIContent.Temp(text), skin.label); }
        public static void Label(Rect position, Texture image) { Label(position, GUIContent.Temp(image), skin.label); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, skin.label); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.Temp(text), style); }
        public static void Label(Rect position, GUIContent content, GUIStyle style) { DoLabel(position, content, style); }

        public static void Box(Rect position, string text) { Box(position, GUIContent.Temp(text), skin.box); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, skin.box); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.Temp(text), style); }
        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_BoxHash, FocusType.Passive);
            if (Event.current != null && Event.current.type == EventType.Repaint)
                CheckedStyle(style).Draw(position, content, id);
        }

        // True on the event that completes a click (or a space press on the focused button).
        public static bool Button(Rect position, string text) { return Button(position, GUIContent.Temp(text), skin.button); }
        public static bool Button(Rect position, Texture image) { return Button(position, GUIContent.Temp(image), skin.button); }
        public static bool Button(Rect position, GUIContent content) { return Button(position, content, skin.button); }
        public static bool Button(Rect position, string text, GUIStyle style) { return Button(position, GUIContent.Temp(text), style); }
        // Every event runs every button: this one goes straight to the engine.
        public static bool Button(Rect position, GUIContent content, GUIStyle style)
        {
            if (style == null)
                throw new ArgumentNullException("style");
            return INTERNAL_CALL_DoButton(ref position, content, style.m_Ptr);
        }

        // The value, turned over on the event that completes a click.
        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, GUIContent.Temp(text), skin.toggle); }
        public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, skin.toggle); }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(text), style); }
        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_ToggleHash, FocusType.Native, position);
            return DoToggle(position, id, value, content, style);
        }

        // Everything until the matching EndGroup is placed relative to the group and cut at its edges.
        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(s_GroupHash, FocusType.Passive);
            if (Event.current != null && Event.current.type == EventType.Repaint && (content != GUIContent.none || style != GUIStyle.none))
                CheckedStyle(style).Draw(position, content, id);
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        }

        public static void EndGroup() { GUIClip.Pop(); }

        // What a window draws inside itself, in the window's coordinates.
        public delegate void WindowFunction(int id);

        // A floating window of the display: kept between frames while OnGUI asks for it, brought to
        // the front by a click. Returns where the window is now (dragging may have moved it).
        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text)
        {
            return Window(id, clientRect, func, GUIContent.Temp(text), skin.window);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent content) { return Window(id, clientRect, func, content, skin.window); }
        public static Rect Window(int id, Rect clientRect, WindowFunction func, string text, GUIStyle style)
        {
            return Window(id, clientRect, func, GUIContent.Temp(text), style);
        }

        public static Rect Window(int id, Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style)
        {
            if (func == null)
                throw new ArgumentNullException("func");
            Rect rect;
            INTERNAL_CALL_DoWindow(id, ref clientRect, func, title, CheckedStyle(style), skin, true, out rect);
            return rect;
        }

        // A window that takes every event until it closes; only one at a time.
        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, string text)
        {
            return ModalWindow(id, clientRect, func, GUIContent.Temp(text), skin.window);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style)
        {
            if (func == null)
                throw new ArgumentNullException("func");
            Rect rect;
            INTERNAL_CALL_DoModalWindow(id, ref clientRect, func, content, CheckedStyle(style), skin, out rect);
            return rect;
        }

        // From a window function: dragging inside the region moves the window; without one, the
        // whole window drags.
        public static void DragWindow(Rect position) { INTERNAL_CALL_DragWindow(ref position); }
        public static void DragWindow() { DragWindow(new Rect(0, 0, 10000, 10000)); }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void BringWindowToFront(int windowID);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void BringWindowToBack(int windowID);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void FocusWindow(int windowID);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UnfocusWindow();

        // Windows drawn between these two calls are placed in the behaviour's own order.
        public static void BeginWindows() { Internal_BeginWindows(); }
        public static void EndWindows() { Internal_EndWindows(); }

        // Called by the engine to run a window's function with the skin it was opened with.
        static void CallWindowDelegate(WindowFunction func, int id, GUISkin windowSkin, int forceRect, float width, float height, GUIStyle style)
        {
            GUISkin saved = s_Skin;
            s_Skin = windowSkin;
            object savedLayout = GUILayoutUtility.BeginWindow(id, style);
            try
            {
                func(id);
                // Front to back, the window that takes an event is the last one called for it.
                GUIUtility.SetDidGUIWindowsEatLastEvent(Event.current != null && Event.current.type == EventType.Used);
            }
            finally
            {
                GUILayoutUtility.EndWindow(savedLayout, width, height);
                s_Skin = saved;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetNextControlName(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetNameOfFocusedControl();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void FocusControl(string name);

        internal static void DoLabel(Rect position, GUIContent content, GUIStyle style)
        {
            INTERNAL_CALL_DoLabel(ref position, content, CheckedStyle(style).m_Ptr);
        }

        internal static bool DoButton(Rect position, GUIContent content, GUIStyle style)
        {
            return INTERNAL_CALL_DoButton(ref position, content, CheckedStyle(style).m_Ptr);
        }

        internal static bool DoToggle(Rect position, int id, bool value, GUIContent content, GUIStyle style)
        {
            return INTERNAL_CALL_DoToggle(ref position, id, value, content, CheckedStyle(style).m_Ptr);
        }

        static GUIStyle CheckedStyle(GUIStyle style)
        {
            if (style == null)
                throw new ArgumentNullException("style");
            return style;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_color(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_color(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_backgroundColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_backgroundColor(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_contentColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_set_contentColor(ref Color value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetTooltip();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetTooltip(string value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string Internal_GetMouseTooltip();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent title, GUIStyle style, GUISkin skin,
                                                  bool forceRectOnLayout, out Rect rect);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoModalWindow(int id, ref Rect clientRect, WindowFunction func, GUIContent content, GUIStyle style,
                                                       GUISkin skin, out Rect rect);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_DragWindow(ref Rect position);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_BeginWindows();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_EndWindows();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void InitializeGUIClipTexture();
        internal static extern Material blitMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal static extern Material blendMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Whether a click on a scroll bar's track pages by the thumb's size (else the thumb jumps there).
        internal static extern bool usePageScrollbars { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Asks an editor window to paint again; the player has none.
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void InternalRepaintEditorWindow();
    }

    // Thrown to leave OnGUI at once; the GUI ends the call quietly.
    public sealed class ExitGUIException : Exception {}

    // The GUI's control IDs, the controls that hold the mouse and the keyboard, and the set-up the
    // engine runs around every OnGUI.
    public partial class GUIUtility
    {
        static GUISkin s_DefaultSkin;
        static int s_SkinMode;

        public static int GetControlID(FocusType focus) { return GetControlID(0, focus); }
        public static int GetControlID(int hint, FocusType focus) { return GetControlID(hint, (int)focus); }
        public static int GetControlID(FocusType focus, Rect position) { return GetControlID(0, focus, position); }
        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, (int)focus, ref position);
        }

        // The control that holds the mouse (0 for none), the one with the keyboard focus.
        public static int hotControl { get { return Internal_GetHotControl(); } set { Internal_SetHotControl(value); } }
        public static extern int keyboardControl { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Screen point to the current group's coordinates and back.
        public static Vector2 GUIToScreenPoint(Vector2 guiPoint) { return GUIClip.Unclip(guiPoint); }
        public static Vector2 ScreenToGUIPoint(Vector2 screenPoint) { return GUIClip.Clip(screenPoint); }

        // Leaves the OnGUI call at once; the GUI ends it quietly.
        public static void ExitGUI()
        {
            Internal_ExitGUI();
            throw new ExitGUIException();
        }

        // Whether a modal window is open on the display.
        public static extern bool hasModalWindow { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal static extern bool mouseUsed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        internal static extern bool textFieldInput { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The system clipboard's text ("" when it holds none); text fields copy, cut and paste through it.
        public static extern string systemCopyBuffer { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // The player's built-in skin, the built-in resource "GameSkin/GameSkin.guiskin". Without
        // it (built-in resources from before it was stored), an error and a skin of plain styles,
        // which draw nothing but their content.
        internal static GUISkin GetDefaultSkin()
        {
            if (s_DefaultSkin == null)
                s_DefaultSkin = Internal_GetDefaultSkin(s_SkinMode) as GUISkin;
            if (s_DefaultSkin == null)
            {
                Debug.LogError("The built-in resources hold no game skin (GameSkin/GameSkin.guiskin): the GUI draws with plain styles");
                s_DefaultSkin = ScriptableObject.CreateInstance<GUISkin>();
            }
            return s_DefaultSkin;
        }

        // Called by the engine around every OnGUI.
        internal static void BeginGUI(int skinMode, int instanceID, int layoutMode)
        {
            s_SkinMode = skinMode;
            GUI.skin = null;
            if (layoutMode != 0)
                GUILayoutUtility.BeginBehaviour(instanceID);
            else
                GUILayoutUtility.Abandon();
        }

        internal static void EndGUI(int layoutMode) { GUILayoutUtility.EndBehaviour(); }

        // Whether the exception that left OnGUI was the GUI's own way out.
        internal static bool EndGUIFromException(Exception exception)
        {
            GUILayoutUtility.Abandon();
            return exception is ExitGUIException;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetPermanentControlID();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetControlID(int hint, int focus);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focus, ref Rect position);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetHotControl();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetHotControl(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int Internal_GetGUIDepth();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern float Internal_GetPixelsPerPoint();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void SetDidGUIWindowsEatLastEvent(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Object Internal_GetDefaultSkin(int skinMode);
        // The built-in skin of the index; the player has one, index 0.
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Object Internal_GetBuiltinSkin(int skin);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ExitGUI();
        // Names the undo step of a text change in an editor; the player keeps no undo history.
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void UpdateUndoName();
    }

    // Where the display's windows are.
    public partial class GUILayoutUtility
    {
        // The window's rectangle; zeros for no such window.
        public static Rect GetWindowRect(int windowID) { Rect r; INTERNAL_CALL_Internal_GetWindowRect(windowID, out r); return r; }
        // Moves the window; the next window call returns the new rectangle.
        public static void MoveWindow(int windowID, Rect r) { INTERNAL_CALL_Internal_MoveWindow(windowID, ref r); }
        // The rectangle around every window of the display.
        public static Rect windowsBounds { get { Rect r; INTERNAL_CALL_GetWindowsBounds(out r); return r; } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_GetWindowRect(int windowID, out Rect r);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetWindowsBounds(out Rect r);
    }

    // The clip stack of the display being handled: groups push a clip, everything inside is placed
    // relative to it and cut at its edges.
    internal sealed class GUIClip
    {
        internal static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
        {
            INTERNAL_CALL_Push(ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        internal static Matrix4x4 GetMatrix() { Matrix4x4 m; INTERNAL_CALL_GetMatrix(out m); return m; }
        internal static void SetMatrix(Matrix4x4 m) { INTERNAL_CALL_SetMatrix(ref m); }
        internal static Rect topmostRect { get { Rect r; INTERNAL_get_topmostRect(out r); return r; } }
        internal static Rect visibleRect { get { Rect r; INTERNAL_get_visibleRect(out r); return r; } }
        internal static Rect GetTopRect() { Rect r; INTERNAL_CALL_GetTopRect(out r); return r; }
        internal static Vector2 Unclip(Vector2 pos) { INTERNAL_CALL_Unclip_Vector2(ref pos); return pos; }
        internal static Vector2 Clip(Vector2 absolutePos) { INTERNAL_CALL_Clip_Vector2(ref absolutePos); return absolutePos; }
        internal static Rect Unclip(Rect rect) { INTERNAL_CALL_Unclip_Rect(ref rect); return rect; }
        internal static Rect Clip(Rect absoluteRect) { INTERNAL_CALL_Internal_Clip_Rect(ref absoluteRect); return absoluteRect; }
        internal static Vector2 GetAbsoluteMousePosition() { Vector2 v; Internal_GetAbsoluteMousePosition(out v); return v; }

        internal static extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Pop();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Reapply();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Push(ref Rect screenRect, ref Vector2 scrollOffset, ref Vector2 renderOffset, bool resetOffset);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetMatrix(out Matrix4x4 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetMatrix(ref Matrix4x4 m);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_topmostRect(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_get_visibleRect(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetTopRect(out Rect value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Unclip_Vector2(ref Vector2 pos);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Clip_Vector2(ref Vector2 absolutePos);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Unclip_Rect(ref Rect rect);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_Clip_Rect(ref Rect absoluteRect);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetAbsoluteMousePosition(out Vector2 output);
    }

    // Names the displays a behaviour's OnGUI draws on (bit d for display d); without it, display 0.
    [AttributeUsage(AttributeTargets.Method)]
    public class GUITargetAttribute : Attribute
    {
        internal int displayMask;

        public GUITargetAttribute() { displayMask = -1; }
        public GUITargetAttribute(int displayIndex) { displayMask = 1 << displayIndex; }
        public GUITargetAttribute(int displayIndex, int displayIndex1) { displayMask = (1 << displayIndex) | (1 << displayIndex1); }
        public GUITargetAttribute(int displayIndex, int displayIndex1, params int[] displayIndexList)
        {
            displayMask = (1 << displayIndex) | (1 << displayIndex1);
            foreach (int index in displayIndexList)
                displayMask |= 1 << index;
        }

        // The mask of the method's attribute; -1 when the method or its attribute is missing.
        internal static int GetGUITargetAttrValue(Type klass, string methodName)
        {
            const System.Reflection.BindingFlags flags = System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.Public |
                System.Reflection.BindingFlags.NonPublic;
            System.Reflection.MethodInfo method = klass.GetMethod(methodName, flags);
            if (method == null)
                return -1;
            object[] attributes = method.GetCustomAttributes(typeof(GUITargetAttribute), true);
            return attributes.Length > 0 ? ((GUITargetAttribute)attributes[0]).displayMask : -1;
        }
    }
}

namespace TolvaEngine
{
    // The GUI's behaviour settings of a skin: how text fields draw their cursor and selection.
    [Serializable]
    public sealed class GUISettings
    {
        [SerializeField] Color m_CursorColor = Color.white;
        [SerializeField] float m_CursorFlashSpeed = -1f;
        [SerializeField] Color m_SelectionColor = new Color(0.5f, 0.5f, 1f, 1f);

        public Color cursorColor { get { return m_CursorColor; } set { m_CursorColor = value; } }
        public Color selectionColor { get { return m_SelectionColor; } set { m_SelectionColor = value; } }

        // How many times a second a text field's cursor blinks: the system's blink rate until set;
        // 0 keeps the cursor on.
        public float cursorFlashSpeed
        {
            get { return m_CursorFlashSpeed >= 0f ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed(); }
            set { m_CursorFlashSpeed = value; }
        }

        // Whether the blinking cursor shows now: the first half of every blink from the last input.
        internal bool CursorVisible()
        {
            float speed = cursorFlashSpeed;
            if (speed <= 0f)
                return true;
            return (Time.realtimeSinceStartup - GUIStyle.Internal_GetCursorFlashOffset()) * speed % 1f < 0.5f;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern float Internal_GetCursorFlashSpeed();
    }
}
