using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    public enum CursorLockMode
    {
        None = 0,
        Locked = 1,
        Confined = 2
    }

    public enum CursorMode
    {
        Auto = 0,
        ForceSoftware = 1
    }

    // The mouse pointer over the player's window.
    public sealed class Cursor
    {
        public static extern bool visible { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern CursorLockMode lockState { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // A null texture restores the default cursor.
        public static void SetCursor(Texture2D texture, Vector2 hotspot, CursorMode cursorMode)
        {
            INTERNAL_CALL_SetCursor(texture, ref hotspot, cursorMode);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetCursor(Texture2D texture, ref Vector2 hotspot, CursorMode cursorMode);
    }
}
