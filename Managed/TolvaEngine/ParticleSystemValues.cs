using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // How a particle setting varies: one value, a curve over time, a random value between two
    // curves, or a random value between two constants.
    public enum ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 }

    // How a particle colour varies: one colour, a gradient over time, a random colour between two,
    // or a random colour between two gradients.
    public enum ParticleSystemGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3 }

    public sealed partial class ParticleSystem
    {
        // A particle setting: a constant, a curve times a multiplier, or a random value between
        // two curves or two constants. Settings read back from a system carry their value only
        // in the constant modes; in the others only the mode is read (and an error is logged).
        [StructLayout(LayoutKind.Sequential)]
        public struct MinMaxCurve
        {
            ParticleSystemCurveMode m_Mode;
            float m_CurveScalar;
            AnimationCurve m_CurveMin;
            AnimationCurve m_CurveMax;
            float m_ConstantMin;
            float m_ConstantMax;

            public MinMaxCurve(float constant)
            {
                m_Mode = ParticleSystemCurveMode.Constant;
                m_CurveScalar = 0;
                m_CurveMin = null;
                m_CurveMax = null;
                m_ConstantMin = 0;
                m_ConstantMax = constant;
            }

            public MinMaxCurve(float multiplier, AnimationCurve curve)
            {
                m_Mode = ParticleSystemCurveMode.Curve;
                m_CurveScalar = multiplier;
                m_CurveMin = null;
                m_CurveMax = curve;
                m_ConstantMin = 0;
                m_ConstantMax = 0;
            }

            public MinMaxCurve(float multiplier, AnimationCurve min, AnimationCurve max)
            {
                m_Mode = ParticleSystemCurveMode.TwoCurves;
                m_CurveScalar = multiplier;
                m_CurveMin = min;
                m_CurveMax = max;
                m_ConstantMin = 0;
                m_ConstantMax = 0;
            }

            public MinMaxCurve(float min, float max)
            {
                m_Mode = ParticleSystemCurveMode.TwoConstants;
                m_CurveScalar = 0;
                m_CurveMin = null;
                m_CurveMax = null;
                m_ConstantMin = min;
                m_ConstantMax = max;
            }

            public ParticleSystemCurveMode mode { get { return m_Mode; } set { m_Mode = value; } }
            public float curveScalar { get { return m_CurveScalar; } set { m_CurveScalar = value; } }
            public AnimationCurve curveMin { get { return m_CurveMin; } set { m_CurveMin = value; } }
            public AnimationCurve curveMax { get { return m_CurveMax; } set { m_CurveMax = value; } }
            public AnimationCurve curve { get { return m_CurveMax; } set { m_CurveMax = value; } }
            public float constantMin { get { return m_ConstantMin; } set { m_ConstantMin = value; } }
            public float constantMax { get { return m_ConstantMax; } set { m_ConstantMax = value; } }
            public float constant { get { return m_ConstantMax; } set { m_ConstantMax = value; } }

            public static implicit operator MinMaxCurve(float constant) { return new MinMaxCurve(constant); }

            public override string ToString()
            {
                if (m_Mode == ParticleSystemCurveMode.Constant)
                    return m_ConstantMax.ToString();
                if (m_Mode == ParticleSystemCurveMode.TwoConstants)
                    return "(" + m_ConstantMin + ", " + m_ConstantMax + ")";
                return m_Mode.ToString();
            }
        }

        // A particle colour: one colour, a gradient, or a random choice between two colours or two
        // gradients. Colours are stored in bytes (each channel clamped to 0..1); read back from a
        // system only the colour modes carry their colours.
        [StructLayout(LayoutKind.Sequential)]
        public struct MinMaxGradient
        {
            ParticleSystemGradientMode m_Mode;
            Gradient m_GradientMin;
            Gradient m_GradientMax;
            Color m_ColorMin;
            Color m_ColorMax;

            public MinMaxGradient(Color color)
            {
                m_Mode = ParticleSystemGradientMode.Color;
                m_GradientMin = null;
                m_GradientMax = null;
                m_ColorMin = Color.black;
                m_ColorMax = color;
            }

            public MinMaxGradient(Gradient gradient)
            {
                m_Mode = ParticleSystemGradientMode.Gradient;
                m_GradientMin = null;
                m_GradientMax = gradient;
                m_ColorMin = Color.black;
                m_ColorMax = Color.black;
            }

            public MinMaxGradient(Color min, Color max)
            {
                m_Mode = ParticleSystemGradientMode.TwoColors;
                m_GradientMin = null;
                m_GradientMax = null;
                m_ColorMin = min;
                m_ColorMax = max;
            }

            public MinMaxGradient(Gradient min, Gradient max)
            {
                m_Mode = ParticleSystemGradientMode.TwoGradients;
                m_GradientMin = min;
                m_GradientMax = max;
                m_ColorMin = Color.black;
                m_ColorMax = Color.black;
            }

            public ParticleSystemGradientMode mode { get { return m_Mode; } set { m_Mode = value; } }
            public Gradient gradientMin { get { return m_GradientMin; } set { m_GradientMin = value; } }
            public Gradient gradientMax { get { return m_GradientMax; } set { m_GradientMax = value; } }
            public Gradient gradient { get { return m_GradientMax; } set { m_GradientMax = value; } }
            public Color colorMin { get { return m_ColorMin; } set { m_ColorMin = value; } }
            public Color colorMax { get { return m_ColorMax; } set { m_ColorMax = value; } }
            public Color color { get { return m_ColorMax; } set { m_ColorMax = value; } }

            public static implicit operator MinMaxGradient(Color color) { return new MinMaxGradient(color); }
            public static implicit operator MinMaxGradient(Gradient gradient) { return new MinMaxGradient(gradient); }
        }

        // A burst of the emission module: between minCount and maxCount particles at time seconds
        // into each cycle.
        [StructLayout(LayoutKind.Sequential)]
        public struct Burst
        {
            float m_Time;
            ushort m_MinCount;
            ushort m_MaxCount;

            public Burst(float time, short count) { m_Time = time; m_MinCount = (ushort)count; m_MaxCount = (ushort)count; }
            public Burst(float time, short minCount, short maxCount) { m_Time = time; m_MinCount = (ushort)minCount; m_MaxCount = (ushort)maxCount; }

            public float time { get { return m_Time; } set { m_Time = value; } }
            public short minCount { get { return (short)m_MinCount; } set { m_MinCount = (ushort)value; } }
            public short maxCount { get { return (short)m_MaxCount; } set { m_MaxCount = (ushort)value; } }
        }
    }
}
