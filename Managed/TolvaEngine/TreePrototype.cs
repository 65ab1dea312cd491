using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // A kind of tree a terrain plants: a prefab with a mesh renderer, or with a LOD group whose
    // last level may be a billboard, and how far its leaves bend in the wind.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TreePrototype
    {
        internal GameObject m_Prefab;
        internal float m_BendFactor = 1f;

        public GameObject prefab { get { return m_Prefab; } set { m_Prefab = value; } }
        public float bendFactor { get { return m_BendFactor; } set { m_BendFactor = value; } }
    }
}
