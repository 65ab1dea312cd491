using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // A texture layer of a terrain: its texture and normal map tiled across the ground, and the
    // surface values the terrain's materials read. Its weight at each point is in the alphamaps.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class SplatPrototype
    {
        internal Texture2D m_Texture;
        internal Texture2D m_NormalMap;
        internal Vector2 m_TileSize = new Vector2(15f, 15f);
        internal Vector2 m_TileOffset;
        internal Vector4 m_SpecularMetallic;
        internal float m_Smoothness;

        public Texture2D texture { get { return m_Texture; } set { m_Texture = value; } }
        public Texture2D normalMap { get { return m_NormalMap; } set { m_NormalMap = value; } }
        // The world size one repeat of the texture covers, and where the repeats start.
        public Vector2 tileSize { get { return m_TileSize; } set { m_TileSize = value; } }
        public Vector2 tileOffset { get { return m_TileOffset; } set { m_TileOffset = value; } }
        public Color specular
        {
            get { return new Color(m_SpecularMetallic.x, m_SpecularMetallic.y, m_SpecularMetallic.z, 1f); }
            set { m_SpecularMetallic = new Vector4(value.r, value.g, value.b, m_SpecularMetallic.w); }
        }
        public float metallic { get { return m_SpecularMetallic.w; } set { m_SpecularMetallic.w = value; } }
        public float smoothness { get { return m_Smoothness; } set { m_Smoothness = value; } }
    }
}
