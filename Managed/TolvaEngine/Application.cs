using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The running player.
    public static class Application
    {
        // Asks the player to quit; it closes in order at the end of the frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();
    }
}
