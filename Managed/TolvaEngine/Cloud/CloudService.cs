using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine.Cloud.Service
{
    // The kinds of online service; each has its own folders and upload queue.
    public enum CloudServiceType
    {
        Unknown = 0,
        Analytics = 1,
        EditorAnalytics = 2,
    }

    // How the dispatcher uploads a service's sessions.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class CloudServiceConfig
    {
        // Events posted in one request; 0 posts every queued event of a session at once.
        public int maxNumberOfEventInGroup = 1;
        // Archived sessions older than this are dropped unsent; 0 keeps them however old.
        public int archivedSessionExpiryTimeInSec = 2592000;
        // Requests posted back to back before a pause; 0 means no limit.
        public int maxContinuousRequest = 20;
        // The length of that pause; 0 means none.
        public int maxContinuousRequestTimeoutInSec = 60;
        // JSON names of the session header and of the events in a posted block; an empty events
        // name posts each event alone to the endpoint (with "/" and the group for a grouped session).
        public string sessionHeaderName = "header";
        public string eventsHeaderName = "events";
        // The URL the sessions are posted to.
        public string eventsEndPoint = "";
        // The waits between failed posts; the last one repeats. Empty waits 60 seconds.
        public int[] networkFailureRetryTimeoutInSec = new int[0];
    }

    // One online service of the project: events queued with QueueEvent are gathered into sessions,
    // kept on disk under the persistent-data path and posted to the event endpoint, also by later
    // runs when this one could not. Files of the service live in its own folder:
    //
    //     var service = new CloudService(CloudServiceType.Analytics);
    //     service.Initialize(projectId);
    //     service.StartEventHandler("{\"sessionid\":1}", 10, 30);
    //     service.StartEventDispatcher(new CloudServiceConfig { eventsEndPoint = url }, null);
    //     service.QueueEvent("{\"type\":\"custom\"}", CloudEventFlags.None);
    //
    // Services of one type share one native handler; it lives while any object or the engine holds it.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class CloudService : IDisposable
    {
        internal IntPtr m_Ptr;

        public CloudService(CloudServiceType serviceType) { InternalCreate((int)serviceType); }

        ~CloudService() { InternalDestroy(); }

        public void Dispose()
        {
            InternalDestroy();
            GC.SuppressFinalize(this);
        }

        // Starts the dispatcher with the configuration; headers are added to every post.
        public bool StartEventDispatcher(CloudServiceConfig serviceConfig, Dictionary<string, string> headers)
        {
            return InternalStartEventDispatcher(serviceConfig, HeaderPairs(headers));
        }

        public bool QueueEvent(string eventData, CloudEventFlags flags) { return QueueEvent(eventData, (int)flags); }

        // Fetches the URL into the service folder's file of that name; then calls target's method
        // methodName(string fileName, string entityTag, bool changed, int responseCode). Send the
        // stored tag as "If-None-Match" to learn whether the file changed.
        public bool SaveFileFromServer(string fileName, string url, Dictionary<string, string> headers, object target, string methodName)
        {
            return InternalSaveFileFromServer(fileName, url, HeaderPairs(headers), target, methodName);
        }

        // Names and values in turn, as the engine takes headers.
        static string[] HeaderPairs(Dictionary<string, string> headers)
        {
            var pairs = new List<string>();
            if (headers != null)
            {
                foreach (var header in headers)
                {
                    pairs.Add(header.Key);
                    pairs.Add(header.Value);
                }
            }
            return pairs.ToArray();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalCreate(int serviceType);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InternalDestroy();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool Initialize(string projectId);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool StartEventHandler(string sessionInfo, int maxNumberOfEventInQueue, int maxEventTimeoutInSec);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool PauseEventHandler(bool flushEvents);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool StopEventHandler();
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool InternalStartEventDispatcher(CloudServiceConfig serviceConfig, string[] headers);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool PauseEventDispatcher();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool StopEventDispatcher();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ResetNetworkRetryIndex();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool QueueEvent(string eventData, int flags);
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool InternalSaveFileFromServer(string fileName, string url, string[] headers, object target, string methodName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool SaveFile(string fileName, string data);
        // The file's content; null when it is missing or empty.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string RestoreFile(string fileName);
        // The service's folder (its full path).
        public extern string serviceFolderName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    [Flags]
    public enum CloudEventFlags
    {
        None = 0,
        // The session is complete once this event is in.
        HighPriority = 1,
        // The session is written to disk at once.
        CacheImmediately = 2,
    }
}
