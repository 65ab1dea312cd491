using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How much of the stack a logged message carries.
    public enum StackTraceLogType
    {
        None = 0,
        ScriptOnly = 1,
        Full = 2,
    }

    // The priority of the thread that loads in the background.
    public enum ThreadPriority
    {
        Low = 0,
        BelowNormal = 1,
        Normal = 2,
        High = 4,
    }

    // What a game may ask the user to allow: a bit set.
    public enum UserAuthorization
    {
        WebCam = 1,
        Microphone = 2,
    }

    // The running player: quitting, its identity and folders, the command line, frame pacing, the
    // scenes of the build, screenshots, the user's permissions and the system it runs on.
    public static class Application
    {
        // Asks the player to quit; it closes in order at the end of the frame.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Quit();
        // Takes back a quit asked for in the same frame.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CancelQuit();

        public static extern bool isLoadingLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int levelCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Every scene of the build is in the data folder: the progress is 1 for a scene of the
        // build and 0 for an index outside it.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetStreamProgressForLevel(int levelIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetStreamProgressForLevelByName(string levelName);
        public static float GetStreamProgressForLevel(string levelName) { return GetStreamProgressForLevelByName(levelName); }
        public static extern int streamedBytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool CanStreamedLevelBeLoaded(int levelIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool CanStreamedLevelBeLoadedByName(string levelName);
        public static bool CanStreamedLevelBeLoaded(string levelName) { return CanStreamedLevelBeLoadedByName(levelName); }

        public static extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isEditor { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        internal static extern bool isSitebox { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int platform { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool runInBackground { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool isBatchmode { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isHumanControllingUs { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isRunningUnitTests { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Writes a PNG of the screen at the end of the frame, superSize times larger each way
        // (0 .. 16); a later request in the same frame replaces it.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CaptureScreenshot(string filename, int superSize);
        public static void CaptureScreenshot(string filename) { CaptureScreenshot(filename, 0); }

        // The older name of Object.DontDestroyOnLoad.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DontDestroyOnLoad(Object target);

        // Whether the command line holds "-name", and the first value after it ("" without one).
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool HasARGV(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string GetValueForARGV(string name);

        public static extern string dataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string streamingAssetsPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string persistentDataPath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string temporaryCachePath { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string srcValue { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string absoluteURL { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // No page embeds this player: the script text is only logged.
        public static void ExternalEval(string script) { Internal_ExternalCall(script); }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_ExternalCall(string script);

        // The engine's version, the version of the engine that built the data (packed) and the
        // packed form of a version text.
        public static extern string tolvaVersion { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int GetBuildTolvaVersion();
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int GetNumericTolvaVersion(string version);

        public static extern string version { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string bundleIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int installMode { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int sandboxType { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string productName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string companyName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string cloudProjectId { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The advertising identifier, its tracking flag and an error text; this player has none,
        // so the request answers false and the delegate is never called.
        public delegate void AdvertisingIdentifierCallback(string advertisingId, bool trackingEnabled, string errorMsg);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback delegateMethod);

        public static extern bool webSecurityEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string webSecurityHostUrl { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Opens an http, https or mailto address with the desktop's handler; others are refused.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void OpenURL(string url);
        // 0: a null-pointer write; 1: a fatal error; 2: an abort.
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void ForceCrash(int mode);

        public static extern int targetFrameRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern int systemLanguage { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern StackTraceLogType stackTraceLogType { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern ThreadPriority backgroundLoadingPriority { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern int internetReachability { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Asks the user to allow the modes; the operation completes with the answer (at once when
        // they are allowed already).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AsyncOperation RequestUserAuthorization(UserAuthorization mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool HasUserAuthorization(UserAuthorization mode);
        // The answer of the permission dialog.
        [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetUserAuthorizationRequestMode_Internal();
        internal static UserAuthorization GetUserAuthorizationRequestMode() { return (UserAuthorization)GetUserAuthorizationRequestMode_Internal(); }

        public static extern bool submitAnalytics { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isShowingSplashScreen { [MethodImpl(MethodImplOptions.InternalCall)] get; }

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
