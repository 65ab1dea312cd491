using System;
using System.Collections.Generic;

namespace TolvaEngine
{
    // A size asked of the automatic layout for one control or group: a fixed, least or greatest
    // width or height, or whether it takes the space left over.
    public sealed class GUILayoutOption
    {
        internal enum Type { FixedWidth, FixedHeight, MinWidth, MaxWidth, MinHeight, MaxHeight, StretchWidth, StretchHeight }

        internal readonly Type type;
        internal readonly float value;

        internal GUILayoutOption(Type type, float value)
        {
            this.type = type;
            this.value = value;
        }

        // The axis the option is about: 0 across, 1 down.
        internal int axis
        {
            get { return type == Type.FixedHeight || type == Type.MinHeight || type == Type.MaxHeight || type == Type.StretchHeight ? 1 : 0; }
        }
    }

    // One thing the layout places: its least and greatest size on each axis (0 across, 1 down),
    // whether it takes the space left over, the margins it keeps from its neighbours and, once the
    // layout ran, where it is.
    internal class GUILayoutEntry
    {
        internal readonly float[] minSize = new float[2];
        internal readonly float[] maxSize = new float[2];
        internal readonly bool[] stretch = new bool[2];
        // Whether the greatest size also holds for an entry that stretches (an option gave it).
        internal readonly bool[] limited = new bool[2];
        internal readonly int[] marginStart = new int[2];
        internal readonly int[] marginEnd = new int[2];
        internal Rect rect = new Rect(0, 0, 1, 1);
        internal readonly GUIStyle style;
        readonly GUILayoutOption[] m_Options;

        internal GUILayoutEntry(GUIStyle style, GUILayoutOption[] options)
        {
            this.style = style;
            m_Options = options;
            if (style != null)
                SplitOffset(style.margin, marginStart, marginEnd);
        }

        // An offset's left and top as the starts of the two axes, its right and bottom as the ends.
        protected static void SplitOffset(RectOffset offset, int[] start, int[] end)
        {
            start[0] = offset.left;
            end[0] = offset.right;
            start[1] = offset.top;
            end[1] = offset.bottom;
        }

        // An entry of the given size on both axes; stretching as the style says unless it is fixed.
        internal GUILayoutEntry(float width, float height, GUIStyle style, GUILayoutOption[] options) : this(style, options)
        {
            SetNaturalSize(0, width, style != null ? style.fixedWidth : 0f, style != null && style.stretchWidth);
            SetNaturalSize(1, height, style != null ? style.fixedHeight : 0f, style != null && style.stretchHeight);
        }

        void SetNaturalSize(int axis, float size, float fixedSize, bool stretches)
        {
            minSize[axis] = maxSize[axis] = fixedSize != 0f ? fixedSize : size;
            stretch[axis] = fixedSize == 0f && stretches;
        }

        // Works out the least and greatest size on the axis; the options have the last word.
        internal virtual void CalcSize(int axis) { ApplyOptions(axis); }

        // Places the entry on the axis.
        internal virtual void SetPlace(int axis, float position, float size)
        {
            if (axis == 0)
            {
                rect.x = position;
                rect.width = size;
            }
            else
            {
                rect.y = position;
                rect.height = size;
            }
        }

        protected void ApplyOptions(int axis)
        {
            if (m_Options == null)
                return;
            foreach (GUILayoutOption option in m_Options)
            {
                if (option == null || option.axis != axis)
                    continue;
                switch (option.type)
                {
                    case GUILayoutOption.Type.FixedWidth:
                    case GUILayoutOption.Type.FixedHeight:
                        minSize[axis] = maxSize[axis] = option.value;
                        stretch[axis] = false;
                        limited[axis] = true;
                        break;
                    case GUILayoutOption.Type.MinWidth:
                    case GUILayoutOption.Type.MinHeight:
                        minSize[axis] = option.value;
                        maxSize[axis] = Math.Max(maxSize[axis], option.value);
                        break;
                    case GUILayoutOption.Type.MaxWidth:
                    case GUILayoutOption.Type.MaxHeight:
                        maxSize[axis] = option.value;
                        minSize[axis] = Math.Min(minSize[axis], option.value);
                        limited[axis] = true;
                        break;
                    default:
                        stretch[axis] = option.value != 0f;
                        break;
                }
            }
        }

        // The size the entry takes of the room it is given on an axis its group does not stack on.
        internal float SizeIn(int axis, float room)
        {
            float size = stretch[axis] ? room : Math.Min(room, maxSize[axis]);
            if (limited[axis])
                size = Math.Min(size, maxSize[axis]);
            return Math.Max(size, minSize[axis]);
        }
    }

    // A control whose text wraps: its height follows the width the layout gave it.
    internal sealed class GUIWrappedEntry : GUILayoutEntry
    {
        readonly GUIContent m_Content;

        internal GUIWrappedEntry(GUIContent content, Vector2 size, GUIStyle style, GUILayoutOption[] options)
            : base(size.x, size.y, style, options)
        {
            m_Content = new GUIContent(content);
        }

        internal override void CalcSize(int axis)
        {
            if (axis == 1 && style.fixedHeight == 0f)
                minSize[1] = maxSize[1] = style.CalcHeight(m_Content, rect.width);
            base.CalcSize(axis);
        }
    }

    // Entries placed one after the other down (a vertical group) or across (a horizontal one),
    // inside the group style's padding. Neighbours keep the greater of their two margins apart;
    // the space left over goes in equal parts to the entries that stretch.
    internal sealed class GUILayoutGroup : GUILayoutEntry
    {
        internal readonly List<GUILayoutEntry> entries = new List<GUILayoutEntry>();
        // The axis the entries follow each other along.
        internal readonly int stackAxis;
        internal readonly GUIContent content;
        // Whether the group is an area of its own (BeginArea or a scroll view's contents), closed
        // only by EndArea or EndScrollView.
        internal bool isArea;
        // For a scroll view's contents, the place in the parent it is seen through.
        internal GUILayoutEntry viewport;
        readonly int[] m_PaddingStart = new int[2];
        readonly int[] m_PaddingEnd = new int[2];
        // The next entry handed out when the laid-out group is gone through again.
        int m_Cursor;

        internal GUILayoutGroup(bool vertical, GUIContent content, GUIStyle style, GUILayoutOption[] options) : base(style, options)
        {
            stackAxis = vertical ? 1 : 0;
            this.content = content != null ? new GUIContent(content) : GUIContent.none;
            if (style != null)
                SplitOffset(style.padding, m_PaddingStart, m_PaddingEnd);
        }

        internal void Add(GUILayoutEntry entry) { entries.Add(entry); }

        internal void ResetCursor() { m_Cursor = 0; }

        // The next entry of the group, or null when the calls asked for more than the layout saw.
        internal GUILayoutEntry Next()
        {
            return m_Cursor < entries.Count ? entries[m_Cursor++] : null;
        }

        // The space between entry i and the one before it (the group's edge for the first).
        float GapBefore(int axis, int i)
        {
            return i == 0 ? entries[0].marginStart[axis] : Math.Max(entries[i - 1].marginEnd[axis], entries[i].marginStart[axis]);
        }

        float TotalGaps(int axis)
        {
            float gaps = entries.Count > 0 ? entries[entries.Count - 1].marginEnd[axis] : 0f;
            for (int i = 0; i < entries.Count; ++i)
                gaps += GapBefore(axis, i);
            return gaps;
        }

        internal override void CalcSize(int axis)
        {
            float least = 0f, greatest = 0f;
            bool stretches = false;
            foreach (GUILayoutEntry entry in entries)
            {
                entry.CalcSize(axis);
                stretches |= entry.stretch[axis];
                if (axis == stackAxis)
                {
                    least += entry.minSize[axis];
                    greatest += entry.maxSize[axis];
                }
                else
                {
                    float margins = entry.marginStart[axis] + entry.marginEnd[axis];
                    least = Math.Max(least, entry.minSize[axis] + margins);
                    greatest = Math.Max(greatest, entry.maxSize[axis] + margins);
                }
            }
            float extra = m_PaddingStart[axis] + m_PaddingEnd[axis] + (axis == stackAxis ? TotalGaps(axis) : 0f);
            minSize[axis] = least + extra;
            maxSize[axis] = greatest + extra;
            stretch[axis] = stretches;
            ApplyOptions(axis);
        }

        internal override void SetPlace(int axis, float position, float size)
        {
            base.SetPlace(axis, position, size);
            float start = position + m_PaddingStart[axis];
            float room = size - m_PaddingStart[axis] - m_PaddingEnd[axis];
            if (axis != stackAxis)
            {
                foreach (GUILayoutEntry entry in entries)
                    entry.SetPlace(axis, start + entry.marginStart[axis],
                                   entry.SizeIn(axis, room - entry.marginStart[axis] - entry.marginEnd[axis]));
                return;
            }
            float left = room - TotalGaps(axis);
            int stretching = 0;
            foreach (GUILayoutEntry entry in entries)
            {
                left -= entry.minSize[axis];
                if (entry.stretch[axis])
                    ++stretching;
            }
            float share = stretching > 0 && left > 0f ? left / stretching : 0f;
            float at = start;
            for (int i = 0; i < entries.Count; ++i)
            {
                GUILayoutEntry entry = entries[i];
                float entrySize = entry.minSize[axis];
                if (entry.stretch[axis])
                {
                    entrySize += share;
                    if (entry.limited[axis])
                        entrySize = Math.Min(entrySize, Math.Max(entry.maxSize[axis], entry.minSize[axis]));
                }
                at += GapBefore(axis, i);
                entry.SetPlace(axis, at, entrySize);
                at += entrySize;
            }
        }

        // Lays the group out in the rectangle: across first, since wrapped texts need their width to
        // know their height. With grow, the group takes more room where its contents need it.
        internal void LayOut(Rect area, bool grow)
        {
            CalcSize(0);
            SetPlace(0, area.x, grow ? Math.Max(area.width, minSize[0]) : area.width);
            CalcSize(1);
            SetPlace(1, area.y, grow ? Math.Max(area.height, minSize[1]) : area.height);
        }
    }
}
