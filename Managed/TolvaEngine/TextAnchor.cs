namespace TolvaEngine
{
    // Where a text block sits: a 3 × 3 grid, rows upper, middle, lower; columns left, centre, right.
    public enum TextAnchor
    {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
    }

    // How the lines of a text line up with each other.
    public enum TextAlignment
    {
        Left = 0,
        Center = 1,
        Right = 2,
    }

    // Whether text wraps at the width of its box or runs past it.
    public enum HorizontalWrapMode
    {
        Wrap = 0,
        Overflow = 1,
    }

    // Whether lines below the box are cut or kept.
    public enum VerticalWrapMode
    {
        Truncate = 0,
        Overflow = 1,
    }
}
