using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // What a navigation query found: the point, its normal where there is one, its distance from
    // the query's start and the area mask of its polygon. A query that finds nothing leaves an
    // infinite position and distance and hit false.
    [StructLayout(LayoutKind.Sequential)]
    public struct NavMeshHit
    {
        Vector3 m_Position;
        Vector3 m_Normal;
        float m_Distance;
        int m_Mask;
        int m_Hit;

        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public int mask { get { return m_Mask; } set { m_Mask = value; } }
        public bool hit { get { return m_Hit != 0; } set { m_Hit = value ? 1 : 0; } }
    }

    // One off-mesh link as an agent meets it; valid false when it describes none.
    [StructLayout(LayoutKind.Sequential)]
    public struct OffMeshLinkData
    {
        int m_Valid;
        int m_Activated;
        int m_InstanceID;
        OffMeshLinkType m_LinkType;
        Vector3 m_StartPos;
        Vector3 m_EndPos;

        public bool valid { get { return m_Valid != 0; } }
        public bool activated { get { return m_Activated != 0; } }
        public OffMeshLinkType linkType { get { return m_LinkType; } }
        public Vector3 startPos { get { return m_StartPos; } }
        public Vector3 endPos { get { return m_EndPos; } }
        // The instance ID of the component that made the link; 0 for a baked one.
        public int ownerInstanceID { get { return m_InstanceID; } }
        // The component that made the link; null for a baked or generated one.
        public OffMeshLink offMeshLink { get { return GetOffMeshLinkInternal(m_InstanceID); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern OffMeshLink GetOffMeshLinkInternal(int instanceID);
    }

    // How a link was made.
    public enum OffMeshLinkType
    {
        LinkTypeManual = 0,
        LinkTypeDropDown = 1,
        LinkTypeJumpAcross = 2,
    }

    // The whole navigation mesh as triangles, a fan for each polygon.
    [StructLayout(LayoutKind.Sequential)]
    public struct NavMeshTriangulation
    {
        public Vector3[] vertices;
        public int[] indices;       // three a triangle
        public int[] areas;         // one a triangle: its polygon's area
    }
}
