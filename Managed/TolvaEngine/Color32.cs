using System;
using System.Globalization;

namespace TolvaEngine
{
    // A colour of byte channels, 0 to 255, in the order r, g, b, a.
    public partial struct Color32 : IEquatable<Color32>
    {
        public Color32(byte r, byte g, byte b, byte a) { this.r = r; this.g = g; this.b = b; this.a = a; }

        // Each channel clamped to 0 to 1 and scaled to the nearest byte, halves up (0.5 gives 128).
        public static implicit operator Color32(Color c)
        {
            return new Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        }

        public static implicit operator Color(Color32 c) { return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f); }

        static byte ToByte(float channel)
        {
            if (channel < 0f)
                channel = 0f;
            else if (channel > 1f)
                channel = 1f;
            float scaled = channel * 255f;
            float rounded = scaled + 0.5f;
            return float.IsNaN(rounded) ? (byte)0 : (byte)rounded;
        }

        // Channel by channel, t clamped to 0 to 1, each result truncated to a whole number.
        public static Color32 Lerp(Color32 a, Color32 b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
        public static Color32 LerpUnclamped(Color32 a, Color32 b, float t)
        {
            return new Color32(LerpChannel(a.r, b.r, t), LerpChannel(a.g, b.g, t), LerpChannel(a.b, b.b, t), LerpChannel(a.a, b.a, t));
        }

        // Beyond 0 to 255 the channel wraps around, as a byte does.
        static byte LerpChannel(byte a, byte b, float t) { return unchecked((byte)(int)(a + (b - a) * t)); }

        public override bool Equals(object other) { return other is Color32 && Equals((Color32)other); }
        public bool Equals(Color32 other) { return r == other.r && g == other.g && b == other.b && a == other.a; }
        public override int GetHashCode() { return r | (g << 8) | (b << 16) | (a << 24); }

        public override string ToString() { return ToString(null); }
        public string ToString(string format)
        {
            CultureInfo invariant = CultureInfo.InvariantCulture;
            return "RGBA(" + r.ToString(format, invariant) + ", " + g.ToString(format, invariant) + ", " + b.ToString(format, invariant) + ", " + a.ToString(format, invariant) + ")";
        }
    }
}
