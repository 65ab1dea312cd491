using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // One tree planted on a terrain. Its position is normalised to the terrain: x and z from 0 to
    // 1 across its width and length, y from 0 to 1 of its height.
    [StructLayout(LayoutKind.Sequential)]
    public struct TreeInstance
    {
        public Vector3 position;
        // Scale of the prototype across (x and z) and upwards (y).
        public float widthScale;
        public float heightScale;
        // Turn about the vertical axis in radians; trees of LOD-group prototypes follow it.
        public float rotation;
        public Color32 color;
        public Color32 lightmapColor;
        // Index of the tree's prototype in TerrainData.treePrototypes.
        public int prototypeIndex;
        // Written by the tree renderer while it culls.
        internal float temporaryDistance;
    }
}
