namespace TolvaEngine
{
    // How a run of vertices or indices makes primitives.
    public enum MeshTopology
    {
        Triangles = 0,
        Quads = 2,
        Lines = 3,
        LineStrip = 4,
        Points = 5,
    }
}
