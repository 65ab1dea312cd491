namespace TolvaEngine
{
    // A 2D image cut from a texture, drawn by sprite renderers.
    public sealed class Sprite : Object
    {
        Sprite() {}
    }
}
