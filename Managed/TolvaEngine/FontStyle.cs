namespace TolvaEngine
{
    // The style of text: bold and italic may be combined.
    public enum FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 }
}
