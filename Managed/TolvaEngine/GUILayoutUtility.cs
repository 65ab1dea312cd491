using System;
using System.Collections.Generic;

namespace TolvaEngine
{
    // The automatic layout behind GUILayout. The Layout event that comes before every other event
    // records what OnGUI asks for; at its end the layout places everything on the screen. Every
    // later event of the frame then hands out the places in the same order, so OnGUI must make the
    // same layout calls for all of its events. Each behaviour and each window keeps its own layout.
    public partial class GUILayoutUtility
    {
        // One behaviour's (or window's) layout: its top group, its areas, and the groups open now.
        sealed class LayoutCache
        {
            internal GUILayoutGroup topLevel = new GUILayoutGroup(true, null, null, null);
            internal readonly List<GUILayoutGroup> areas = new List<GUILayoutGroup>();
            internal readonly List<Rect> areaRects = new List<Rect>();
            internal int areaCursor;
            internal readonly Stack<GUILayoutGroup> open = new Stack<GUILayoutGroup>();
            internal bool reported;
        }

        static readonly Dictionary<int, LayoutCache> s_Behaviours = new Dictionary<int, LayoutCache>();
        static readonly Dictionary<int, LayoutCache> s_Windows = new Dictionary<int, LayoutCache>();
        static readonly Rect s_LayoutRect = new Rect(0, 0, 1, 1);
        static LayoutCache s_Current;
        static Rect s_LastRect = s_LayoutRect;

        static bool IsLayoutEvent { get { return Event.current != null && Event.current.type == EventType.Layout; } }

        // The place of the next control of the given content and style. In the Layout event it is a
        // stand-in (0, 0, 1, 1).
        public static Rect GetRect(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            if (content == null)
                throw new ArgumentNullException("content");
            if (style == null)
                throw new ArgumentNullException("style");
            LayoutCache cache;
            if (!Recording(out cache))
                return Replay(cache);
            Vector2 size = style.CalcSize(content);
            Add(cache, style.wordWrap ? new GUIWrappedEntry(content, size, style, options) : new GUILayoutEntry(size.x, size.y, style, options));
            return s_LayoutRect;
        }

        // The place of the next control of the given size (the style's margins around it).
        public static Rect GetRect(float width, float height, params GUILayoutOption[] options) { return GetRect(width, height, GUIStyle.none, options); }
        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutOption[] options)
        {
            if (style == null)
                throw new ArgumentNullException("style");
            LayoutCache cache;
            if (!Recording(out cache))
                return Replay(cache);
            Add(cache, new GUILayoutEntry(width, height, style, options));
            return s_LayoutRect;
        }

        // The place the last layout call handed out.
        public static Rect GetLastRect() { return s_LastRect; }

        // A gap of the given size along the open group, or one that takes what is left over.
        internal static void Space(float pixels, bool flexible)
        {
            LayoutCache cache;
            if (!Recording(out cache))
            {
                Replay(cache);
                return;
            }
            GUILayoutGroup group = cache.open.Peek();
            GUILayoutEntry entry = new GUILayoutEntry(0f, 0f, null, null);
            entry.minSize[group.stackAxis] = entry.maxSize[group.stackAxis] = pixels;
            entry.stretch[group.stackAxis] = flexible;
            Add(cache, entry);
        }

        internal static GUILayoutGroup BeginGroup(bool vertical, GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            LayoutCache cache = Current();
            if (cache == null)
                return null;
            GUILayoutGroup group;
            if (IsLayoutEvent)
            {
                group = new GUILayoutGroup(vertical, content, style, options);
                Add(cache, group);
            }
            else
            {
                group = cache.open.Peek().Next() as GUILayoutGroup;
                if (group == null)
                {
                    ReportMismatch(cache);
                    group = new GUILayoutGroup(vertical, content, style, options);
                }
                group.ResetCursor();
                s_LastRect = group.rect;
            }
            cache.open.Push(group);
            return group;
        }

        internal static void EndGroup(string caller)
        {
            LayoutCache cache = Current();
            if (cache == null)
                return;
            if (cache.open.Count < 2 || cache.open.Peek().isArea)
            {
                Debug.LogError("GUILayout: " + caller + " without a group of its own to end");
                return;
            }
            s_LastRect = cache.open.Pop().rect;
        }

        // An area of its own at a fixed place: its contents are laid out inside it, apart from the rest.
        internal static void BeginArea(Rect screenRect, GUIStyle style) { BeginArea(screenRect, style, null); }

        // A scroll view: a place in the open group that stretches both ways, and its contents, laid
        // out apart at least as big as the place. Gives the place and the contents' size; false
        // outside a layout.
        internal static bool BeginScrollView(GUIStyle style, GUILayoutOption[] options, out Rect place, out Vector2 contentSize)
        {
            contentSize = Vector2.zero;
            place = Rect.zero;
            LayoutCache cache = Current();
            if (cache == null)
                return false;
            GUILayoutEntry viewport = null;
            place = s_LayoutRect;
            if (IsLayoutEvent)
            {
                viewport = new GUILayoutEntry(0f, 0f, style, options);
                viewport.stretch[0] = viewport.stretch[1] = true;
                Add(cache, viewport);
            }
            else
                place = Replay(cache);
            contentSize = BeginArea(place, null, viewport).rect.size;
            return true;
        }

        static GUILayoutGroup BeginArea(Rect screenRect, GUIStyle style, GUILayoutEntry viewport)
        {
            LayoutCache cache = Current();
            if (cache == null)
                return null;
            GUILayoutGroup area;
            if (IsLayoutEvent)
            {
                area = new GUILayoutGroup(true, null, style, null);
                area.viewport = viewport;
                cache.areas.Add(area);
                cache.areaRects.Add(screenRect);
            }
            else if (cache.areaCursor < cache.areas.Count)
                area = cache.areas[cache.areaCursor];
            else
            {
                ReportMismatch(cache);
                area = new GUILayoutGroup(true, null, style, null);
            }
            ++cache.areaCursor;
            area.isArea = true;
            area.ResetCursor();
            cache.open.Push(area);
            return area;
        }

        // Whether the open group is an area, which EndArea (or EndScrollView) then closes.
        internal static bool EndArea(string caller)
        {
            LayoutCache cache = Current();
            if (cache == null)
                return false;
            if (cache.open.Count < 2 || !cache.open.Peek().isArea)
            {
                Debug.LogError("GUILayout: " + caller + " without its Begin");
                return false;
            }
            cache.open.Pop();
            return true;
        }

        // Called by the engine before OnGUI of a behaviour that uses the layout.
        internal static void BeginBehaviour(int instanceID) { s_Current = StartPass(s_Behaviours, instanceID, null); }

        // Called by the engine after OnGUI: at the end of the Layout event the layout places everything.
        internal static void EndBehaviour()
        {
            if (s_Current != null && Finish(s_Current, "OnGUI"))
                LayOut(s_Current, new Rect(0, 0, Screen.width, Screen.height));
            s_Current = null;
        }

        // Around a window's function: the window's layout, inside its style's padding.
        internal static object BeginWindow(int windowID, GUIStyle style)
        {
            LayoutCache saved = s_Current;
            s_Current = StartPass(s_Windows, windowID, style);
            return saved;
        }

        internal static void EndWindow(object saved, float width, float height)
        {
            if (s_Current != null && Finish(s_Current, "the window function"))
                LayOut(s_Current, new Rect(0, 0, width, height));
            s_Current = (LayoutCache)saved;
        }

        // Leaves the layout when OnGUI ended by an exception.
        internal static void Abandon() { s_Current = null; }

        static LayoutCache StartPass(Dictionary<int, LayoutCache> caches, int id, GUIStyle style)
        {
            LayoutCache cache;
            if (!caches.TryGetValue(id, out cache))
                caches.Add(id, cache = new LayoutCache());
            cache.open.Clear();
            cache.areaCursor = 0;
            cache.reported = false;
            if (IsLayoutEvent)
            {
                // The top group is kept from frame to frame (no garbage for every Layout event).
                if (cache.topLevel.style == style)
                    cache.topLevel.entries.Clear();
                else
                    cache.topLevel = new GUILayoutGroup(true, null, style, null);
                cache.areas.Clear();
                cache.areaRects.Clear();
            }
            cache.topLevel.ResetCursor();
            cache.open.Push(cache.topLevel);
            return cache;
        }

        // Reports groups left open; true in the Layout event, whose end places everything.
        static bool Finish(LayoutCache cache, string caller)
        {
            if (cache.open.Count != 1)
                Debug.LogError("GUILayout: " + caller + " left " + (cache.open.Count - 1) + " layout group(s) open; end every BeginHorizontal, BeginVertical and BeginArea");
            return IsLayoutEvent;
        }

        static void LayOut(LayoutCache cache, Rect place)
        {
            cache.topLevel.LayOut(place, false);
            for (int i = 0; i < cache.areas.Count; ++i)
            {
                GUILayoutGroup area = cache.areas[i];
                Rect size = area.viewport != null ? area.viewport.rect : cache.areaRects[i];
                area.LayOut(new Rect(0, 0, size.width, size.height), area.viewport != null);
            }
        }

        static LayoutCache Current()
        {
            if (s_Current == null)
                Debug.LogError("GUILayout: layout calls work only inside OnGUI of a behaviour whose useGUILayout is on, or in a window function");
            return s_Current;
        }

        // Whether this is the Layout event (then the call is recorded); the cache is null outside a layout.
        static bool Recording(out LayoutCache cache)
        {
            cache = Current();
            return cache != null && IsLayoutEvent;
        }

        static void Add(LayoutCache cache, GUILayoutEntry entry)
        {
            cache.open.Peek().Add(entry);
            s_LastRect = s_LayoutRect;
        }

        static Rect Replay(LayoutCache cache)
        {
            if (cache == null)
                return Rect.zero;
            GUILayoutEntry entry = cache.open.Peek().Next();
            if (entry == null || entry is GUILayoutGroup)
            {
                ReportMismatch(cache);
                return s_LastRect = Rect.zero;
            }
            return s_LastRect = entry.rect;
        }

        static void ReportMismatch(LayoutCache cache)
        {
            if (cache.reported)
                return;
            cache.reported = true;
            Debug.LogError("GUILayout: " + Event.current.type + " asked for other controls than the Layout event laid out; make the same layout calls for every event");
        }
    }
}
