using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A point or direction in the left-handed world: x right, y up, z forward.
    public partial struct Vector3 : IEquatable<Vector3>
    {
        // Lengths up to this are too short to give a direction.
        public const float kEpsilon = 1e-5f;
        // Products of squared lengths below this make an angle undefined.
        public const float kEpsilonNormalSqrt = 1e-15f;

        public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
        public Vector3(float x, float y) { this.x = x; this.y = y; z = 0f; }

        public static Vector3 zero { get { return new Vector3(0f, 0f, 0f); } }
        public static Vector3 one { get { return new Vector3(1f, 1f, 1f); } }
        public static Vector3 up { get { return new Vector3(0f, 1f, 0f); } }
        public static Vector3 down { get { return new Vector3(0f, -1f, 0f); } }
        public static Vector3 left { get { return new Vector3(-1f, 0f, 0f); } }
        public static Vector3 right { get { return new Vector3(1f, 0f, 0f); } }
        public static Vector3 forward { get { return new Vector3(0f, 0f, 1f); } }
        public static Vector3 back { get { return new Vector3(0f, 0f, -1f); } }
        public static Vector3 positiveInfinity { get { return new Vector3(float.PositiveInfinity, float.PositiveInfinity, float.PositiveInfinity); } }
        public static Vector3 negativeInfinity { get { return new Vector3(float.NegativeInfinity, float.NegativeInfinity, float.NegativeInfinity); } }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    case 2: return z;
                    default: throw new IndexOutOfRangeException("Invalid Vector3 index " + index + ": it must be 0, 1 or 2.");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    case 2: z = value; break;
                    default: throw new IndexOutOfRangeException("Invalid Vector3 index " + index + ": it must be 0, 1 or 2.");
                }
            }
        }

        public void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }

        public float magnitude { get { return (float)Math.Sqrt(x * x + y * y + z * z); } }
        public float sqrMagnitude { get { return x * x + y * y + z * z; } }
        public Vector3 normalized { get { return Normalize(this); } }
        public void Normalize() { this = Normalize(this); }

        public static float Magnitude(Vector3 vector) { return vector.magnitude; }
        public static float SqrMagnitude(Vector3 vector) { return vector.sqrMagnitude; }

        // The unit vector of the same direction; a vector not longer than kEpsilon gives zero.
        public static Vector3 Normalize(Vector3 value)
        {
            float length = value.magnitude;
            return length > kEpsilon ? value / length : zero;
        }

        public static float Dot(Vector3 lhs, Vector3 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z; }

        public static Vector3 Cross(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x);
        }

        public static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude; }

        public static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf.Clamp01(t)); }
        public static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t)
        {
            return new Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
        }

        // Moves current toward target by at most maxDistanceDelta; within reach it is the target.
        public static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
        {
            Vector3 delta = target - current;
            float squared = delta.sqrMagnitude;
            if (squared <= maxDistanceDelta * maxDistanceDelta)
                return target;
            float length = (float)Math.Sqrt(squared);
            return length > kEpsilon ? current + delta / length * maxDistanceDelta : current;
        }

        public static Vector3 SmoothDamp(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static Vector3 SmoothDamp(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime, float maxSpeed)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        // A critically damped spring toward target that reaches it in about smoothTime seconds,
        // never faster than maxSpeed and never past the target.
        public static Vector3 SmoothDamp(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
        {
            smoothTime = Math.Max(0.0001f, smoothTime);
            float omega = 2f / smoothTime;
            float decay = Mathf.SpringDecay(omega * deltaTime);
            Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
            Vector3 reachable = current - change;
            Vector3 temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * decay;
            Vector3 output = reachable + (change + temp) * decay;
            if (Dot(target - current, output - target) > 0f)
            {
                output = target;
                currentVelocity = zero;
            }
            return output;
        }

        public static Vector3 Scale(Vector3 a, Vector3 b) { return new Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
        public void Scale(Vector3 scale) { x *= scale.x; y *= scale.y; z *= scale.z; }

        // The angle between the two directions in degrees, 0 to 180; 0 when either is zero.
        public static float Angle(Vector3 from, Vector3 to)
        {
            float denominator = (float)Math.Sqrt(from.sqrMagnitude * to.sqrMagnitude);
            if (denominator < kEpsilonNormalSqrt)
                return 0f;
            float cosine = Mathf.Clamp(Dot(from, to) / denominator, -1f, 1f);
            return (float)Math.Acos(cosine) * Mathf.Rad2Deg;
        }

        // Angle with the sign of Dot(axis, Cross(from, to)): which way the turn goes about axis.
        public static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis)
        {
            float angle = Angle(from, to);
            return Dot(axis, Cross(from, to)) < 0f ? -angle : angle;
        }

        public static Vector3 ClampMagnitude(Vector3 vector, float maxLength)
        {
            float squared = vector.sqrMagnitude;
            if (squared <= maxLength * maxLength)
                return vector;
            return vector / (float)Math.Sqrt(squared) * maxLength;
        }

        public static Vector3 Min(Vector3 a, Vector3 b) { return new Vector3(Math.Min(a.x, b.x), Math.Min(a.y, b.y), Math.Min(a.z, b.z)); }
        public static Vector3 Max(Vector3 a, Vector3 b) { return new Vector3(Math.Max(a.x, b.x), Math.Max(a.y, b.y), Math.Max(a.z, b.z)); }

        public static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal) { return inDirection - 2f * Dot(inNormal, inDirection) * inNormal; }

        public static Vector3 Project(Vector3 vector, Vector3 onNormal)
        {
            float squared = onNormal.sqrMagnitude;
            if (squared < Mathf.Epsilon)
                return zero;
            return onNormal * (Dot(vector, onNormal) / squared);
        }

        public static Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal) { return vector - Project(vector, planeNormal); }

        public static Vector3 Slerp(Vector3 a, Vector3 b, float t) { Vector3 value; INTERNAL_CALL_Slerp(ref a, ref b, t, out value); return value; }
        public static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t) { Vector3 value; INTERNAL_CALL_SlerpUnclamped(ref a, ref b, t, out value); return value; }
        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent) { INTERNAL_CALL_Internal_OrthoNormalize2(ref normal, ref tangent); }
        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal) { INTERNAL_CALL_Internal_OrthoNormalize3(ref normal, ref tangent, ref binormal); }
        // Turns current's direction toward target's by exactly maxRadiansDelta in the plane of the two
        // (reaching target's direction when it is nearer; a negative delta turns away, at most to the
        // opposite direction) and moves its length toward target's by at most maxMagnitudeDelta. A
        // vector not longer than kEpsilon only moves toward the other by maxMagnitudeDelta.
        public static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
        {
            double currentLength = Math.Sqrt((double)current.x * current.x + (double)current.y * current.y + (double)current.z * current.z);
            double targetLength = Math.Sqrt((double)target.x * target.x + (double)target.y * target.y + (double)target.z * target.z);
            if (currentLength <= kEpsilon || targetLength <= kEpsilon)
                return MoveTowards(current, target, maxMagnitudeDelta);
            double[] from = { current.x / currentLength, current.y / currentLength, current.z / currentLength };
            double[] to = { target.x / targetLength, target.y / targetLength, target.z / targetLength };
            double difference = 0.0, sum = 0.0;
            for (int i = 0; i < 3; ++i)
            {
                difference += (from[i] - to[i]) * (from[i] - to[i]);
                sum += (from[i] + to[i]) * (from[i] + to[i]);
            }
            double angle = 2.0 * Math.Atan2(Math.Sqrt(difference), Math.Sqrt(sum));
            double step = Math.Max(Math.Min(maxRadiansDelta, angle), angle - Math.PI);
            double sine = Math.Sin(angle);
            double[] toward = to;
            if (sine < 1e-9)
            {
                // Opposite or equal directions span no plane: the turn is about a perpendicular axis.
                double[] axis = Math.Abs(from[2]) > 0.7071067811865476 ? new double[] { 0.0, -from[2], from[1] } : new double[] { -from[1], from[0], 0.0 };
                double axisLength = Math.Sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
                toward = new double[] { (axis[1] * from[2] - axis[2] * from[1]) / axisLength, (axis[2] * from[0] - axis[0] * from[2]) / axisLength,
                                        (axis[0] * from[1] - axis[1] * from[0]) / axisLength };
                double dot = from[0] * to[0] + from[1] * to[1] + from[2] * to[2];
                angle = Math.PI / 2.0;
                sine = 1.0;
                if (dot > 0.0 && step > 0.0)
                    step = 0.0;
            }
            double wa = Math.Sin(angle - step) / sine, wb = Math.Sin(step) / sine;
            double lengthDelta = targetLength - currentLength;
            double length = lengthDelta > 0.0 ? currentLength + Math.Min(lengthDelta, maxMagnitudeDelta) : currentLength - Math.Min(-lengthDelta, maxMagnitudeDelta);
            return new Vector3((float)((wa * from[0] + wb * toward[0]) * length), (float)((wa * from[1] + wb * toward[1]) * length),
                               (float)((wa * from[2] + wb * toward[2]) * length));
        }

        public static Vector3 operator +(Vector3 a, Vector3 b) { return new Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
        public static Vector3 operator -(Vector3 a, Vector3 b) { return new Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
        public static Vector3 operator -(Vector3 a) { return new Vector3(-a.x, -a.y, -a.z); }
        public static Vector3 operator *(Vector3 a, float d) { return new Vector3(a.x * d, a.y * d, a.z * d); }
        public static Vector3 operator *(float d, Vector3 a) { return new Vector3(a.x * d, a.y * d, a.z * d); }
        public static Vector3 operator /(Vector3 a, float d) { return new Vector3(a.x / d, a.y / d, a.z / d); }

        // Equal when closer than kEpsilon: the squared distance is below kEpsilon squared.
        public static bool operator ==(Vector3 lhs, Vector3 rhs) { return (lhs - rhs).sqrMagnitude < kEpsilon * kEpsilon; }
        public static bool operator !=(Vector3 lhs, Vector3 rhs) { return !(lhs == rhs); }

        public static implicit operator Vector3(Vector2 v) { return new Vector3(v.x, v.y, 0f); }
        public static implicit operator Vector2(Vector3 v) { return new Vector2(v.x, v.y); }

        // Equals is exact, component by component, so that equal values hash alike.
        public override bool Equals(object other) { return other is Vector3 && Equals((Vector3)other); }
        public bool Equals(Vector3 other) { return x.Equals(other.x) && y.Equals(other.y) && z.Equals(other.z); }
        public override int GetHashCode() { return ValueFormat.Hash(x, y, z); }

        public override string ToString() { return ValueFormat.Join(null, x, y, z); }
        public string ToString(string format) { return ValueFormat.Join(format, x, y, z); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Slerp(ref Vector3 a, ref Vector3 b, float t, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SlerpUnclamped(ref Vector3 a, ref Vector3 b, float t, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_OrthoNormalize2(ref Vector3 a, ref Vector3 b);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_OrthoNormalize3(ref Vector3 a, ref Vector3 b, ref Vector3 c);
    }
}
