using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Messages from scripts to the engine's log.
    public static class Debug
    {
        public static void Log(object message)                         { Internal_Log(0, Text(message), null); }
        public static void Log(object message, Object context)         { Internal_Log(0, Text(message), context); }
        public static void LogWarning(object message)                  { Internal_Log(1, Text(message), null); }
        public static void LogWarning(object message, Object context)  { Internal_Log(1, Text(message), context); }
        public static void LogError(object message)                    { Internal_Log(2, Text(message), null); }
        public static void LogError(object message, Object context)    { Internal_Log(2, Text(message), context); }

        static string Text(object message)
        {
            return message != null ? message.ToString() : "Null";
        }

        // Level 0 a plain message, 1 a warning, 2 an error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Log(int level, string message, Object context);
    }
}
