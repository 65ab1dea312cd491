using System.Globalization;

namespace TolvaEngine
{
    // The text of the value types: components in the invariant culture, one decimal unless the
    // caller gives a format, joined by ", ".
    static class ValueFormat
    {
        internal const string kDefault = "F1";

        internal static string Component(float value, string format)
        {
            return value.ToString(format ?? kDefault, CultureInfo.InvariantCulture);
        }

        internal static string Join(string format, float a, float b)
        {
            return "(" + Component(a, format) + ", " + Component(b, format) + ")";
        }

        internal static string Join(string format, float a, float b, float c)
        {
            return "(" + Component(a, format) + ", " + Component(b, format) + ", " + Component(c, format) + ")";
        }

        internal static string Join(string format, float a, float b, float c, float d)
        {
            return "(" + Component(a, format) + ", " + Component(b, format) + ", " + Component(c, format) + ", " + Component(d, format) + ")";
        }

        internal static int Hash(float a, float b) { return a.GetHashCode() ^ (b.GetHashCode() << 2); }
        internal static int Hash(float a, float b, float c) { return Hash(a, b) ^ (c.GetHashCode() >> 2); }
        internal static int Hash(float a, float b, float c, float d) { return Hash(a, b, c) ^ (d.GetHashCode() >> 1); }
    }
}
