namespace TolvaEngine
{
    // How particles are drawn: camera-facing quads, quads drawn out along their velocity, flat or
    // upright quads, or meshes.
    public enum ParticleSystemRenderMode { Billboard = 0, Stretch = 1, HorizontalBillboard = 2, VerticalBillboard = 3, Mesh = 4 }

    // The order particles are drawn in.
    public enum ParticleSystemSortMode { None = 0, Distance = 1, OldestInFront = 2, YoungestInFront = 3 }

    // What billboards face: the view, or the world's axes.
    public enum ParticleSystemRenderSpace { View = 0, World = 1, Local = 2 }

    // Draws the particles of the particle system on its game object. Its settings are stored as
    // given (render and sort modes keep their low 16 bits) and apply from the next frame.
    public sealed partial class ParticleSystemRenderer : Renderer
    {
        ParticleSystemRenderer() {}
    }
}
