using System;

namespace TolvaEngine
{
    // A rectangle from its minimum corner (x, y) and its size. Contains takes the minimum edges
    // as inside and the maximum edges as outside.
    public partial struct Rect : IEquatable<Rect>
    {
        public Rect(float x, float y, float width, float height) { m_XMin = x; m_YMin = y; m_Width = width; m_Height = height; }
        public Rect(Vector2 position, Vector2 size) { m_XMin = position.x; m_YMin = position.y; m_Width = size.x; m_Height = size.y; }
        public Rect(Rect source) { this = source; }

        public static Rect zero { get { return new Rect(0f, 0f, 0f, 0f); } }

        public static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return new Rect(xmin, ymin, xmax - xmin, ymax - ymin); }

        public void Set(float x, float y, float width, float height) { m_XMin = x; m_YMin = y; m_Width = width; m_Height = height; }

        public float x { get { return m_XMin; } set { m_XMin = value; } }
        public float y { get { return m_YMin; } set { m_YMin = value; } }
        public float width { get { return m_Width; } set { m_Width = value; } }
        public float height { get { return m_Height; } set { m_Height = value; } }
        public Vector2 position { get { return new Vector2(m_XMin, m_YMin); } set { m_XMin = value.x; m_YMin = value.y; } }
        public Vector2 size { get { return new Vector2(m_Width, m_Height); } set { m_Width = value.x; m_Height = value.y; } }

        // Setting the centre moves the rectangle and keeps its size.
        public Vector2 center
        {
            get { return new Vector2(m_XMin + m_Width / 2f, m_YMin + m_Height / 2f); }
            set { m_XMin = value.x - m_Width / 2f; m_YMin = value.y - m_Height / 2f; }
        }

        // Setting a minimum or maximum edge moves that edge only.
        public float xMin { get { return m_XMin; } set { float oldMax = xMax; m_XMin = value; m_Width = oldMax - m_XMin; } }
        public float yMin { get { return m_YMin; } set { float oldMax = yMax; m_YMin = value; m_Height = oldMax - m_YMin; } }
        public float xMax { get { return m_Width + m_XMin; } set { m_Width = value - m_XMin; } }
        public float yMax { get { return m_Height + m_YMin; } set { m_Height = value - m_YMin; } }
        public Vector2 min { get { return new Vector2(xMin, yMin); } set { xMin = value.x; yMin = value.y; } }
        public Vector2 max { get { return new Vector2(xMax, yMax); } set { xMax = value.x; yMax = value.y; } }

        public bool Contains(Vector2 point) { return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax; }
        public bool Contains(Vector3 point) { return Contains((Vector2)point); }

        // With allowInverse, a rectangle of negative width or height counts as its mirror image.
        public bool Contains(Vector3 point, bool allowInverse) { return (allowInverse ? OrderedMinMax(this) : this).Contains(point); }

        public bool Overlaps(Rect other) { return other.xMax > xMin && other.xMin < xMax && other.yMax > yMin && other.yMin < yMax; }
        public bool Overlaps(Rect other, bool allowInverse)
        {
            return allowInverse ? OrderedMinMax(this).Overlaps(OrderedMinMax(other)) : Overlaps(other);
        }

        static Rect OrderedMinMax(Rect rect)
        {
            if (rect.m_Width < 0f)
            {
                rect.m_XMin += rect.m_Width;
                rect.m_Width = -rect.m_Width;
            }
            if (rect.m_Height < 0f)
            {
                rect.m_YMin += rect.m_Height;
                rect.m_Height = -rect.m_Height;
            }
            return rect;
        }

        // Equal when the four values are exactly equal.
        public static bool operator ==(Rect lhs, Rect rhs) { return lhs.Equals(rhs); }
        public static bool operator !=(Rect lhs, Rect rhs) { return !lhs.Equals(rhs); }

        public override bool Equals(object other) { return other is Rect && Equals((Rect)other); }
        public bool Equals(Rect other)
        {
            return m_XMin.Equals(other.m_XMin) && m_YMin.Equals(other.m_YMin) && m_Width.Equals(other.m_Width) && m_Height.Equals(other.m_Height);
        }
        public override int GetHashCode() { return ValueFormat.Hash(m_XMin, m_YMin, m_Width, m_Height); }

        public override string ToString() { return ToString(null); }
        public string ToString(string format)
        {
            return "(x:" + ValueFormat.Component(m_XMin, format) + ", y:" + ValueFormat.Component(m_YMin, format)
                + ", width:" + ValueFormat.Component(m_Width, format) + ", height:" + ValueFormat.Component(m_Height, format) + ")";
        }
    }
}
