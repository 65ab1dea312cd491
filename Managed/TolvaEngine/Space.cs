namespace TolvaEngine
{
    // The frame a translation or rotation is given in: the transform's own axes, or the world's.
    public enum Space
    {
        World = 0,
        Self = 1
    }
}
