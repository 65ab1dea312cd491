namespace TolvaEngine
{
    // Draws one sprite, tinted and optionally mirrored.
    public sealed class SpriteRenderer : Renderer
    {
    }
}
