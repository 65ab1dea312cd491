using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A rotation: (x, y, z) the vector part, w the scalar part. Euler angles are in degrees and
    // apply z first, then x, then y; the product a * b rotates by b first, then by a.
    public partial struct Quaternion : IEquatable<Quaternion>
    {
        // Rotations whose dot product exceeds 1 - kEpsilon are equal for ==.
        public const float kEpsilon = 1e-6f;

        public Quaternion(float x, float y, float z, float w) { this.x = x; this.y = y; this.z = z; this.w = w; }

        public static Quaternion identity { get { return new Quaternion(0f, 0f, 0f, 1f); } }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    case 2: return z;
                    case 3: return w;
                    default: throw new IndexOutOfRangeException("Invalid Quaternion index " + index + ": it must be 0 to 3.");
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    case 2: z = value; break;
                    case 3: w = value; break;
                    default: throw new IndexOutOfRangeException("Invalid Quaternion index " + index + ": it must be 0 to 3.");
                }
            }
        }

        public void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

        // Degrees, each wrapped once into about [0, 360).
        public Vector3 eulerAngles
        {
            get { return ToEulerRad(this) * Mathf.Rad2Deg; }
            set { this = Euler(value); }
        }

        public static Quaternion Euler(float x, float y, float z) { return FromEulerRad(new Vector3(x, y, z) * Mathf.Deg2Rad); }
        public static Quaternion Euler(Vector3 euler) { return FromEulerRad(euler * Mathf.Deg2Rad); }

        public Quaternion normalized { get { return Normalize(this); } }
        public void Normalize() { this = Normalize(this); }

        // The unit quaternion of q; a length below Mathf.Epsilon gives the identity.
        public static Quaternion Normalize(Quaternion q)
        {
            float length = (float)Math.Sqrt(Dot(q, q));
            if (length < Mathf.Epsilon)
                return identity;
            return new Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
        }

        public static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

        // The angle between the two rotations in degrees, 0 to 180.
        public static float Angle(Quaternion a, Quaternion b)
        {
            float cosine = Math.Min(Math.Abs(Dot(a, b)), 1f);
            return cosine > 1f - kEpsilon ? 0f : (float)Math.Acos(cosine) * 2f * Mathf.Rad2Deg;
        }

        // Turns from toward to by exactly maxDegreesDelta about the shorter arc, and reaches to when
        // it is nearer than that; a negative delta turns away, at most to the opposite rotation.
        public static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
        {
            double[] a = Unit(from), b = Unit(to);
            double arc = Arc(a, b);
            if (arc == 0.0)
                return to;
            double angle = arc * 2.0 * (180.0 / Math.PI);
            double step = Math.Max(Math.Min(maxDegreesDelta, angle), angle - 180.0);
            return SlerpArc(a, b, arc, step / angle);
        }

        // The spherical interpolation along the shorter arc at a constant rate for every t:
        // below 0 and above 1 it turns on past from and to.
        public static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t)
        {
            double[] from = Unit(a), to = Unit(b);
            return SlerpArc(from, to, Arc(from, to), t);
        }

        // The quaternion as four doubles of unit length; the identity for one shorter than Mathf.Epsilon.
        static double[] Unit(Quaternion q)
        {
            double length = Math.Sqrt((double)q.x * q.x + (double)q.y * q.y + (double)q.z * q.z + (double)q.w * q.w);
            if (length < Mathf.Epsilon)
                return new double[] { 0.0, 0.0, 0.0, 1.0 };
            return new double[] { q.x / length, q.y / length, q.z / length, q.w / length };
        }

        // Half the turn between two unit rotations, in radians (0 to pi / 2), with b moved onto a's
        // side of the sphere: 2 atan(|a - b| / |a + b|) keeps its precision for small turns.
        static double Arc(double[] a, double[] b)
        {
            double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
            if (dot < 0.0)
            {
                for (int i = 0; i < 4; ++i)
                    b[i] = -b[i];
            }
            double difference = 0.0, sum = 0.0;
            for (int i = 0; i < 4; ++i)
            {
                difference += (a[i] - b[i]) * (a[i] - b[i]);
                sum += (a[i] + b[i]) * (a[i] + b[i]);
            }
            return 2.0 * Math.Atan2(Math.Sqrt(difference), Math.Sqrt(sum));
        }

        static Quaternion SlerpArc(double[] a, double[] b, double arc, double t)
        {
            double wa, wb;
            double sine = Math.Sin(arc);
            if (sine < 1e-12)
            {
                wa = 1.0 - t;
                wb = t;
            }
            else
            {
                wa = Math.Sin((1.0 - t) * arc) / sine;
                wb = Math.Sin(t * arc) / sine;
            }
            double x = wa * a[0] + wb * b[0], y = wa * a[1] + wb * b[1], z = wa * a[2] + wb * b[2], w = wa * a[3] + wb * b[3];
            double length = Math.Sqrt(x * x + y * y + z * z + w * w);
            return new Quaternion((float)(x / length), (float)(y / length), (float)(z / length), (float)(w / length));
        }

        // Angle in degrees and the unit axis; the identity gives 0 and (1, 0, 0).
        public void ToAngleAxis(out float angle, out Vector3 axis)
        {
            ToAxisAngleRad(out axis, out angle);
            angle *= Mathf.Rad2Deg;
        }

        public void SetLookRotation(Vector3 view) { this = LookRotation(view); }
        public void SetLookRotation(Vector3 view, Vector3 up) { this = LookRotation(view, up); }
        public void SetFromToRotation(Vector3 fromDirection, Vector3 toDirection) { this = FromToRotation(fromDirection, toDirection); }

        public static Quaternion AngleAxis(float angle, Vector3 axis) { Quaternion value; INTERNAL_CALL_AngleAxis(angle, ref axis, out value); return value; }
        public static Quaternion AxisAngle(Vector3 axis, float angle) { Quaternion value; INTERNAL_CALL_AxisAngle(ref axis, angle, out value); return value; }
        public static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection) { Quaternion value; INTERNAL_CALL_FromToRotation(ref fromDirection, ref toDirection, out value); return value; }
        public static Quaternion LookRotation(Vector3 forward, Vector3 upwards) { Quaternion value; INTERNAL_CALL_LookRotation(ref forward, ref upwards, out value); return value; }
        public static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, Vector3.up); }
        public static Quaternion Slerp(Quaternion a, Quaternion b, float t) { Quaternion value; INTERNAL_CALL_Slerp(ref a, ref b, t, out value); return value; }
        public static Quaternion Lerp(Quaternion a, Quaternion b, float t) { Quaternion value; INTERNAL_CALL_Lerp(ref a, ref b, t, out value); return value; }
        public static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) { Quaternion value; INTERNAL_CALL_LerpUnclamped(ref a, ref b, t, out value); return value; }
        // The conjugate: the inverse of a unit quaternion.
        public static Quaternion Inverse(Quaternion rotation) { Quaternion value; INTERNAL_CALL_Inverse(ref rotation, out value); return value; }
        // Euler angles in radians, z applied first, then x, then y.
        public static Vector3 ToEulerRad(Quaternion rotation) { Vector3 value; INTERNAL_CALL_Internal_ToEulerRad(ref rotation, out value); return value; }
        public static Quaternion FromEulerRad(Vector3 euler) { Quaternion value; INTERNAL_CALL_Internal_FromEulerRad(ref euler, out value); return value; }
        public void ToAxisAngleRad(out Vector3 axis, out float angle) { Quaternion self = this; INTERNAL_CALL_Internal_ToAxisAngleRad(ref self, out axis, out angle); }

        // The Hamilton product: rhs applied first, then lhs.
        public static Quaternion operator *(Quaternion lhs, Quaternion rhs)
        {
            return new Quaternion(
                lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
        }

        // The point rotated by the rotation matrix of the quaternion (taken as unit length).
        public static Vector3 operator *(Quaternion rotation, Vector3 point)
        {
            float x2 = rotation.x * 2f, y2 = rotation.y * 2f, z2 = rotation.z * 2f;
            float xx = rotation.x * x2, yy = rotation.y * y2, zz = rotation.z * z2;
            float xy = rotation.x * y2, xz = rotation.x * z2, yz = rotation.y * z2;
            float wx = rotation.w * x2, wy = rotation.w * y2, wz = rotation.w * z2;
            return new Vector3(
                (1f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
                (xy + wz) * point.x + (1f - (xx + zz)) * point.y + (yz - wx) * point.z,
                (xz - wy) * point.x + (yz + wx) * point.y + (1f - (xx + yy)) * point.z);
        }

        // Equal when they rotate alike: q and -q are the same rotation.
        public static bool operator ==(Quaternion lhs, Quaternion rhs) { return Math.Abs(Dot(lhs, rhs)) > 1f - kEpsilon; }
        public static bool operator !=(Quaternion lhs, Quaternion rhs) { return !(lhs == rhs); }

        public override bool Equals(object other) { return other is Quaternion && Equals((Quaternion)other); }
        public bool Equals(Quaternion other) { return x.Equals(other.x) && y.Equals(other.y) && z.Equals(other.z) && w.Equals(other.w); }
        public override int GetHashCode() { return ValueFormat.Hash(x, y, z, w); }

        public override string ToString() { return ValueFormat.Join(null, x, y, z, w); }
        public string ToString(string format) { return ValueFormat.Join(format, x, y, z, w); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_AngleAxis(float angle, ref Vector3 axis, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_AxisAngle(ref Vector3 axis, float angle, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_FromToRotation(ref Vector3 fromDirection, ref Vector3 toDirection, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_LookRotation(ref Vector3 forward, ref Vector3 upwards, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Slerp(ref Quaternion a, ref Quaternion b, float t, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Lerp(ref Quaternion a, ref Quaternion b, float t, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_LerpUnclamped(ref Quaternion a, ref Quaternion b, float t, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Inverse(ref Quaternion rotation, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_ToEulerRad(ref Quaternion rotation, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_FromEulerRad(ref Vector3 euler, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_ToAxisAngleRad(ref Quaternion q, out Vector3 axis, out float angle);
    }
}
