using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    public static class ColorUtility
    {
        // "#" and 3, 4, 6 or 8 hexadecimal digits, or a colour name; opaque white when not a colour.
        public static bool TryParseHtmlString(string htmlString, out Color32 color)
        {
            return DoTryParseHtmlColor(htmlString, out color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool DoTryParseHtmlColor(string htmlString, out Color32 color);
    }
}
