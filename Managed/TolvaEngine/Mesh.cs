namespace TolvaEngine
{
    // Geometry asset: vertices, sub-meshes of indices and their bounds. Scripts hand meshes to
    // the drawing calls.
    public sealed class Mesh : Object {}
}
