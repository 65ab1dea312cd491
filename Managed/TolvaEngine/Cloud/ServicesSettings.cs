using System.Runtime.CompilerServices;

namespace TolvaEngine.Advertisements
{
    // The project's advertising settings. This platform shows no ads.
    public static class TolvaAdsManager
    {
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public static extern bool initializeOnStartup
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public static extern bool testMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsPlatformEnabled(int platform);
        // Only iOS and Android have the switch; other platforms are left as they are.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetPlatformEnabled(int platform, bool value);
        // "Invalid Game Id" (and an error in the log) for a platform without one.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetGameId(int platform);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetGameId(int platform, string gameId);
    }

    // The engine's side of the advertising library; inert on this platform.
    internal static class TolvaAdsInternal
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RegisterNative();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Init(string gameId, bool testModeEnabled, string gameObjectName, string tolvaVersion);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool Show(string zoneId, string gamerSid);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool CanShowAds(string zoneId);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetLogLevel(int logLevel);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetCampaignDataURL(string url);
    }
}

namespace TolvaEngine.Analytics
{
    // What the analytics library asks of the device.
    public static class TolvaAnalyticsManager
    {
        // The advertising identifier; this platform has none (empty).
        public static extern string tolvaAdsId { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool tolvaAdsTrackingEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string deviceUniqueIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}

namespace TolvaEngine.Connect
{
    // The project's purchasing switches.
    public static class TolvaPurchasingSettings
    {
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public static extern bool testMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }

    // The project's analytics switches and its test endpoints.
    public static class TolvaAnalyticsSettings
    {
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public static extern bool initializeOnStartup
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public static extern bool testMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public static extern string testEventUrl
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public static extern string testConfigUrl
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
