using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // How a kind of detail object is drawn: a textured quad turned towards the camera, a mesh lit
    // with its own normals, or a mesh lit with the terrain's normal that waves like grass.
    public enum DetailRenderMode { GrassBillboard = 0, VertexLit = 1, Grass = 2 }

    // A kind of detail object a terrain scatters: grass from a texture or small things from a
    // prefab's mesh, sized and tinted per instance between its two ends by a noise over the ground.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DetailPrototype
    {
        internal GameObject m_Prototype;
        internal Texture2D m_PrototypeTexture;
        internal Color m_HealthyColor = new Color(67f / 255f, 249f / 255f, 42f / 255f, 1f);
        internal Color m_DryColor = new Color(205f / 255f, 188f / 255f, 26f / 255f, 1f);
        internal float m_MinWidth = 1f;
        internal float m_MaxWidth = 2f;
        internal float m_MinHeight = 1f;
        internal float m_MaxHeight = 2f;
        internal float m_NoiseSpread = 10f;
        internal float m_BendFactor = 1f;
        internal int m_RenderMode = (int)DetailRenderMode.Grass;
        internal int m_UsePrototypeMesh;

        public GameObject prototype { get { return m_Prototype; } set { m_Prototype = value; } }
        public Texture2D prototypeTexture { get { return m_PrototypeTexture; } set { m_PrototypeTexture = value; } }
        public Color healthyColor { get { return m_HealthyColor; } set { m_HealthyColor = value; } }
        public Color dryColor { get { return m_DryColor; } set { m_DryColor = value; } }
        public float minWidth { get { return m_MinWidth; } set { m_MinWidth = value; } }
        public float maxWidth { get { return m_MaxWidth; } set { m_MaxWidth = value; } }
        public float minHeight { get { return m_MinHeight; } set { m_MinHeight = value; } }
        public float maxHeight { get { return m_MaxHeight; } set { m_MaxHeight = value; } }
        // How quickly the noise between dry and healthy changes across the ground.
        public float noiseSpread { get { return m_NoiseSpread; } set { m_NoiseSpread = value; } }
        public float bendFactor { get { return m_BendFactor; } set { m_BendFactor = value; } }
        public DetailRenderMode renderMode { get { return (DetailRenderMode)m_RenderMode; } set { m_RenderMode = (int)value; } }
        // Whether the mesh of prototype is drawn rather than a quad of prototypeTexture.
        public bool usePrototypeMesh { get { return m_UsePrototypeMesh != 0; } set { m_UsePrototypeMesh = value ? 1 : 0; } }
    }
}
