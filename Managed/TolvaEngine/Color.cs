using System;

namespace TolvaEngine
{
    // A colour of float channels, nominally 0 to 1 (brighter values are kept for HDR).
    public partial struct Color : IEquatable<Color>
    {
        public Color(float r, float g, float b, float a) { this.r = r; this.g = g; this.b = b; this.a = a; }
        public Color(float r, float g, float b) { this.r = r; this.g = g; this.b = b; a = 1f; }

        // The colours the engine's colour names give.
        public static Color red { get { return new Color(1f, 0f, 0f, 1f); } }
        public static Color green { get { return new Color(0f, 1f, 0f, 1f); } }
        public static Color blue { get { return new Color(0f, 0f, 1f, 1f); } }
        public static Color white { get { return new Color(1f, 1f, 1f, 1f); } }
        public static Color black { get { return new Color(0f, 0f, 0f, 1f); } }
        public static Color yellow { get { return new Color(1f, 1f, 0f, 1f); } }
        public static Color cyan { get { return new Color(0f, 1f, 1f, 1f); } }
        public static Color magenta { get { return new Color(1f, 0f, 1f, 1f); } }
        public static Color gray { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }
        public static Color grey { get { return new Color(0.5f, 0.5f, 0.5f, 1f); } }
        public static Color clear { get { return new Color(0f, 0f, 0f, 0f); } }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return r;
                    case 1: return g;
                    case 2: return b;
                    case 3: return a;
                    default: throw new IndexOutOfRangeException("Invalid Color index " + index + ": it must be 0 to 3.");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: r = value; break;
                    case 1: g = value; break;
                    case 2: b = value; break;
                    case 3: a = value; break;
                    default: throw new IndexOutOfRangeException("Invalid Color index " + index + ": it must be 0 to 3.");
                }
            }
        }

        // Luminance with the weights 0.299, 0.587 and 0.114.
        public float grayscale { get { return 0.299f * r + 0.587f * g + 0.114f * b; } }
        public float maxColorComponent { get { return Math.Max(Math.Max(r, g), b); } }
        public Color linear { get { return new Color(Mathf.GammaToLinearSpace(r), Mathf.GammaToLinearSpace(g), Mathf.GammaToLinearSpace(b), a); } }
        public Color gamma { get { return new Color(Mathf.LinearToGammaSpace(r), Mathf.LinearToGammaSpace(g), Mathf.LinearToGammaSpace(b), a); } }

        public static Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
        public static Color LerpUnclamped(Color a, Color b, float t)
        {
            return new Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
        }

        // Hue, saturation and value, each 0 to 1, of the colour's red, green and blue.
        public static void RGBToHSV(Color rgbColor, out float H, out float S, out float V)
        {
            float max = rgbColor.maxColorComponent;
            float delta = max - Math.Min(Math.Min(rgbColor.r, rgbColor.g), rgbColor.b);
            V = max;
            S = max > 0f ? delta / max : 0f;
            if (delta <= 0f)
            {
                H = 0f;
                return;
            }
            float sixths;
            if (max == rgbColor.r)
                sixths = (rgbColor.g - rgbColor.b) / delta;
            else if (max == rgbColor.g)
                sixths = 2f + (rgbColor.b - rgbColor.r) / delta;
            else
                sixths = 4f + (rgbColor.r - rgbColor.g) / delta;
            H = sixths / 6f;
            if (H < 0f)
                H += 1f;
        }

        public static Color HSVToRGB(float H, float S, float V) { return HSVToRGB(H, S, V, true); }

        // The opaque colour of hue H (wrapped into 0 to 1), saturation S and value V; without hdr
        // the channels are clamped to 0 to 1.
        public static Color HSVToRGB(float H, float S, float V, bool hdr)
        {
            Color result = new Color(V, V, V, 1f);
            if (S != 0f)
            {
                // Repeat can round up to exactly 1: sector 6 is sector 0 again.
                float sixths = Mathf.Repeat(H, 1f) * 6f;
                int sector = (int)Math.Floor(sixths);
                float fraction = sixths - sector;
                float p = V * (1f - S), q = V * (1f - S * fraction), t = V * (1f - S * (1f - fraction));
                switch (sector % 6)
                {
                    case 0: result = new Color(V, t, p); break;
                    case 1: result = new Color(q, V, p); break;
                    case 2: result = new Color(p, V, t); break;
                    case 3: result = new Color(p, q, V); break;
                    case 4: result = new Color(t, p, V); break;
                    default: result = new Color(V, p, q); break;
                }
            }
            if (!hdr)
            {
                result.r = Mathf.Clamp01(result.r);
                result.g = Mathf.Clamp01(result.g);
                result.b = Mathf.Clamp01(result.b);
            }
            return result;
        }

        public static Color operator +(Color a, Color b) { return new Color(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a); }
        public static Color operator -(Color a, Color b) { return new Color(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a); }
        public static Color operator *(Color a, Color b) { return new Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }
        public static Color operator *(Color a, float d) { return new Color(a.r * d, a.g * d, a.b * d, a.a * d); }
        public static Color operator *(float d, Color a) { return new Color(a.r * d, a.g * d, a.b * d, a.a * d); }
        public static Color operator /(Color a, float d) { return new Color(a.r / d, a.g / d, a.b / d, a.a / d); }

        // Equal when the channels, taken as a Vector4, are closer than 1e-5.
        public static bool operator ==(Color lhs, Color rhs) { return (Vector4)lhs == (Vector4)rhs; }
        public static bool operator !=(Color lhs, Color rhs) { return !(lhs == rhs); }

        public static implicit operator Vector4(Color c) { return new Vector4(c.r, c.g, c.b, c.a); }
        public static implicit operator Color(Vector4 v) { return new Color(v.x, v.y, v.z, v.w); }

        public override bool Equals(object other) { return other is Color && Equals((Color)other); }
        public bool Equals(Color other) { return r.Equals(other.r) && g.Equals(other.g) && b.Equals(other.b) && a.Equals(other.a); }
        public override int GetHashCode() { return ValueFormat.Hash(r, g, b, a); }

        public override string ToString() { return "RGBA" + ValueFormat.Join(null, r, g, b, a); }
        public string ToString(string format) { return "RGBA" + ValueFormat.Join(format, r, g, b, a); }
    }
}
