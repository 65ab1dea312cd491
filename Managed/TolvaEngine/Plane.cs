using System;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // The points p with Dot(normal, p) + distance = 0; the normal is a unit vector and points to
    // the plane's positive side.
    [StructLayout(LayoutKind.Sequential)]
    public struct Plane
    {
        Vector3 m_Normal;
        float m_Distance;

        public Plane(Vector3 inNormal, Vector3 inPoint) { m_Normal = inNormal.normalized; m_Distance = -Vector3.Dot(m_Normal, inPoint); }
        public Plane(Vector3 inNormal, float d) { m_Normal = inNormal.normalized; m_Distance = d; }

        // The plane through three points, its normal by the left-hand rule from a through b to c.
        public Plane(Vector3 a, Vector3 b, Vector3 c)
        {
            m_Normal = Vector3.Cross(b - a, c - a).normalized;
            m_Distance = -Vector3.Dot(m_Normal, a);
        }

        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public Plane flipped { get { return new Plane(-m_Normal, -m_Distance); } }

        public void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { this = new Plane(inNormal, inPoint); }
        public void Set3Points(Vector3 a, Vector3 b, Vector3 c) { this = new Plane(a, b, c); }
        public void Flip() { this = flipped; }

        public void Translate(Vector3 translation) { m_Distance -= Vector3.Dot(m_Normal, translation); }
        public static Plane Translate(Plane plane, Vector3 translation) { plane.Translate(translation); return plane; }

        // Signed: positive on the side the normal points to.
        public float GetDistanceToPoint(Vector3 point) { return Vector3.Dot(m_Normal, point) + m_Distance; }
        public bool GetSide(Vector3 point) { return GetDistanceToPoint(point) > 0f; }
        public bool SameSide(Vector3 inPt0, Vector3 inPt1) { return GetSide(inPt0) == GetSide(inPt1); }
        public Vector3 ClosestPointOnPlane(Vector3 point) { return point - m_Normal * GetDistanceToPoint(point); }

        // True when the ray meets the plane ahead of its origin. enter is the distance along the
        // ray, negative when the plane lies behind; a ray parallel to the plane (within 1e-6)
        // gives false and 0.
        public bool Raycast(Ray ray, out float enter)
        {
            float along = Vector3.Dot(m_Normal, ray.m_Direction);
            if (Math.Abs(along) <= 1e-6f)
            {
                enter = 0f;
                return false;
            }
            enter = (-Vector3.Dot(m_Normal, ray.m_Origin) - m_Distance) / along;
            return enter > 0f;
        }

        public override string ToString() { return ToString(null); }
        public string ToString(string format) { return "(normal:" + m_Normal.ToString(format) + ", distance:" + ValueFormat.Component(m_Distance, format) + ")"; }
    }
}
