using System;
using System.Globalization;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The kinds of log entry, as the engine's log files them.
    public enum LogType
    {
        Error = 0,
        Assert = 1,
        Warning = 2,
        Log = 3,
        Exception = 4
    }

    // Puts script messages and exceptions into the engine's log; any thread.
    internal static class DebugLogHandler
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Log(LogType level, string message, Object context);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LogException(Exception exception, Object context);
    }

    // Messages from scripts to the engine's log, the development console and the build's flags.
    public static class Debug
    {
        public static void Log(object message)                         { DebugLogHandler.Internal_Log(LogType.Log, Text(message), null); }
        public static void Log(object message, Object context)         { DebugLogHandler.Internal_Log(LogType.Log, Text(message), context); }
        public static void LogWarning(object message)                  { DebugLogHandler.Internal_Log(LogType.Warning, Text(message), null); }
        public static void LogWarning(object message, Object context)  { DebugLogHandler.Internal_Log(LogType.Warning, Text(message), context); }
        public static void LogError(object message)                    { DebugLogHandler.Internal_Log(LogType.Error, Text(message), null); }
        public static void LogError(object message, Object context)    { DebugLogHandler.Internal_Log(LogType.Error, Text(message), context); }
        // The message is the format filled with the arguments (invariant culture); a null format raises.
        public static void LogFormat(string format, params object[] args)                         { DebugLogHandler.Internal_Log(LogType.Log, Formatted(format, args), null); }
        public static void LogFormat(Object context, string format, params object[] args)         { DebugLogHandler.Internal_Log(LogType.Log, Formatted(format, args), context); }
        public static void LogWarningFormat(string format, params object[] args)                  { DebugLogHandler.Internal_Log(LogType.Warning, Formatted(format, args), null); }
        public static void LogWarningFormat(Object context, string format, params object[] args)  { DebugLogHandler.Internal_Log(LogType.Warning, Formatted(format, args), context); }
        public static void LogErrorFormat(string format, params object[] args)                    { DebugLogHandler.Internal_Log(LogType.Error, Formatted(format, args), null); }
        public static void LogErrorFormat(Object context, string format, params object[] args)    { DebugLogHandler.Internal_Log(LogType.Error, Formatted(format, args), context); }

        public static void LogException(Exception exception)                 { DebugLogHandler.Internal_LogException(exception, null); }
        public static void LogException(Exception exception, Object context) { DebugLogHandler.Internal_LogException(exception, context); }

        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color, duration, depthTest);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Break();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DebugBreak();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearDeveloperConsole();
        public static extern bool developerConsoleVisible { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool isDebugBuild { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void OpenConsoleFile();

        static string Formatted(string format, object[] args)
        {
            return string.Format(CultureInfo.InvariantCulture, format, args);
        }

        static string Text(object message)
        {
            return message != null ? message.ToString() : "Null";
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color, float duration, bool depthTest);
    }
}
