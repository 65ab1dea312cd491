using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The kinds of GUI input event. Values past Used pass through unchanged.
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        Ignore = 11,
        Used = 12,
    }

    [Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        Numeric = 16,
        CapsLock = 32,
        FunctionKey = 64,
    }

    // One mouse, keyboard, scroll, repaint or layout event of the immediate-mode GUI. The type as
    // read here is filtered by the GUI's state: with the GUI disabled everything but repaint, layout
    // and used reads Ignore; rawType is the stored type. An event whose display lies outside 0 to
    // 7 reads Ignore.
    public sealed class Event
    {
        internal IntPtr m_Ptr;
        static Event s_Current;

        public Event() { Init(0); }

        public Event(int displayIndex) { Init(displayIndex); }

        public Event(Event other)
        {
            if (other == null)
                throw new ArgumentException("Event to copy from is null.");
            InitCopy(other);
        }

        // A view of a display's own event, which the GUI dispatches; it owns nothing.
        Event(IntPtr nativeEvent) { m_Ptr = nativeEvent; }

        ~Event() { Cleanup(); }

        static readonly Event[] s_MasterEvents = new Event[8];

        // Called by the engine before it dispatches an event of the display.
        static void Internal_MakeMasterEventCurrent(int displayIndex)
        {
            if (displayIndex < 0 || displayIndex >= s_MasterEvents.Length)
                return;
            if (s_MasterEvents[displayIndex] == null)
                s_MasterEvents[displayIndex] = new Event(Internal_GetMasterEvent(displayIndex));
            s_Current = s_MasterEvents[displayIndex];
        }

        // The event the GUI is handling: inside OnGUI the display's event being dispatched; a script may
        // set its own. Null until the first dispatch or assignment.
        public static Event current
        {
            get { return s_Current; }
            set
            {
                s_Current = value;
                if (value != null)
                    Internal_SetNativeEvent(value.m_Ptr);
            }
        }

        public extern EventType rawType { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern EventType type { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern EventType GetTypeForControl(int controlID);

        public Vector2 mousePosition
        {
            get { Vector2 value; Internal_GetMousePosition(out value); return value; }
            set { INTERNAL_CALL_Internal_SetMousePosition(this, ref value); }
        }

        public Vector2 delta
        {
            get { Vector2 value; Internal_GetMouseDelta(out value); return value; }
            set { INTERNAL_CALL_Internal_SetMouseDelta(this, ref value); }
        }

        public extern int button { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern EventModifiers modifiers { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float pressure { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int clickCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern char character { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string commandName { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern KeyCode keyCode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int displayIndex { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public bool shift { get { return HasModifier(EventModifiers.Shift); } set { SetModifier(EventModifiers.Shift, value); } }
        public bool control { get { return HasModifier(EventModifiers.Control); } set { SetModifier(EventModifiers.Control, value); } }
        public bool alt { get { return HasModifier(EventModifiers.Alt); } set { SetModifier(EventModifiers.Alt, value); } }
        public bool command { get { return HasModifier(EventModifiers.Command); } set { SetModifier(EventModifiers.Command, value); } }
        public bool capsLock { get { return HasModifier(EventModifiers.CapsLock); } set { SetModifier(EventModifiers.CapsLock, value); } }
        public bool functionKey { get { return HasModifier(EventModifiers.FunctionKey); } }

        public bool isMouse
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseMove || t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseDrag;
            }
        }

        public bool isKey
        {
            get { EventType t = type; return t == EventType.KeyDown || t == EventType.KeyUp; }
        }

        // Marks the event as handled: later controls read it as Used.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Use();

        // Moves the oldest queued input event into outEvent; false, leaving it as it was, when none is queued.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PopEvent(Event outEvent);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetEventCount();

        public override string ToString()
        {
            return string.Format("Event:{0} Raw:{1} mouse {2} delta {3} button {4} modifiers {5} key {6} character {7}",
                                 type, rawType, mousePosition, delta, button, modifiers, keyCode, (int)character);
        }

        bool HasModifier(EventModifiers flag) { return (modifiers & flag) != 0; }

        void SetModifier(EventModifiers flag, bool on)
        {
            modifiers = on ? modifiers | flag : modifiers & ~flag;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init(int displayIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitCopy(Event other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMousePosition(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetMousePosition(Event self, ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMouseDelta(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetMouseDelta(Event self, ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetNativeEvent(IntPtr pointer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr Internal_GetMasterEvent(int displayIndex);
    }
}
