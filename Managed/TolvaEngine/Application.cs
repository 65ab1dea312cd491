using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The running player: quitting, its identity and folders, the command line, frame pacing and
    // the system it runs on.
    public static class Application
    {
        // Asks the player to quit; it closes in order at the end of the frame.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Quit();
        // Takes back a quit asked for in the same frame.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CancelQuit();

        public static extern int levelCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isEditor { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int platform { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool runInBackground { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool isBatchmode { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isHumanControllingUs { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Whether the command line holds "-name", and the first value after it ("" without one).
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool HasARGV(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string GetValueForARGV(string name);

        public static extern string dataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string streamingAssetsPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string persistentDataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string temporaryCachePath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string version { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string bundleIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string productName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string companyName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool webSecurityEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string webSecurityHostUrl { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Opens an http, https or mailto address with the desktop's handler; others are refused.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void OpenURL(string url);
        // 0: a null-pointer write; 1: a fatal error; 2: an abort.
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void ForceCrash(int mode);

        public static extern int targetFrameRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern int systemLanguage { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int internetReachability { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A message of the engine's log: its text, its stack trace and its type.
        public delegate void LogCallback(string condition, string stackTrace, LogType type);

        static LogCallback s_LogCallbackHandler;
        static LogCallback s_LogCallbackHandlerThreaded;
        static readonly object s_LogCallbackLock = new object();

        // The messages logged on the main thread.
        public static event LogCallback logMessageReceived
        {
            add { lock (s_LogCallbackLock) { s_LogCallbackHandler += value; UpdateLogCallbackDefined(); } }
            remove { lock (s_LogCallbackLock) { s_LogCallbackHandler -= value; UpdateLogCallbackDefined(); } }
        }

        // Every message, on the thread that logs it.
        public static event LogCallback logMessageReceivedThreaded
        {
            add { lock (s_LogCallbackLock) { s_LogCallbackHandlerThreaded += value; UpdateLogCallbackDefined(); } }
            remove { lock (s_LogCallbackLock) { s_LogCallbackHandlerThreaded -= value; UpdateLogCallbackDefined(); } }
        }

        static void UpdateLogCallbackDefined()
        {
            SetLogCallbackDefined(s_LogCallbackHandler != null || s_LogCallbackHandlerThreaded != null);
        }

        // Called by the engine for every logged message, on the thread that logged it.
        static void CallLogCallback(string condition, string stackTrace, LogType type, bool invokedOnMainThread)
        {
            if (invokedOnMainThread)
            {
                LogCallback handler = s_LogCallbackHandler;
                if (handler != null)
                    handler(condition, stackTrace, type);
            }
            LogCallback threaded = s_LogCallbackHandlerThreaded;
            if (threaded != null)
                threaded(condition, stackTrace, type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetLogCallbackDefined(bool defined);
    }
}
