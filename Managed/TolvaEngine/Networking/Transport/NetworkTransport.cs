using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine.Networking
{
    // The message transport over UDP: hosts on local ports, connections between hosts, channels
    // of a connection. Call Init once before anything else and Shutdown at the end; events
    // (connections made and lost, data) are collected by Receive or ReceiveFromHost.
    public static class NetworkTransport
    {
        public static void Init() { InitWithNoParameters(); }

        public static void Init(GlobalConfig config)
        {
            if (config == null)
                throw new ArgumentNullException("config");
            using (GlobalConfigInternal native = new GlobalConfigInternal(config))
                InitWithParameters(native);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Shutdown();
        public static extern bool IsStarted { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A host id, or -1 when the host cannot be made (the log says why). ip null: every
        // interface; port 0: any free port.
        public static int AddHost(HostTopology topology, int port = 0, string ip = null)
        {
            return AddHostWithSimulator(topology, 0, 0, port, ip);
        }

        // A host whose connections are delayed between the two times (milliseconds).
        public static int AddHostWithSimulator(HostTopology topology, int minTimeout, int maxTimeout, int port = 0, string ip = null)
        {
            if (topology == null)
                throw new NullReferenceException("topology is not defined");
            using (HostTopologyInternal native = new HostTopologyInternal(topology))
            {
                if (ip == null)
                    return AddHostWrapperWithoutIp(native, port, minTimeout, maxTimeout);
                return AddHostWrapper(native, ip, port, minTimeout, maxTimeout);
            }
        }

        // The web-socket host for browser clients (its id 65534; one a game), or -1. Every message
        // is one binary frame: the channel id, then the payload.
        public static int AddWebSocketHost(HostTopology topology, int port, string ip = null)
        {
            if (topology == null)
                throw new NullReferenceException("topology is not defined");
            using (HostTopologyInternal native = new HostTopologyInternal(topology))
            {
                if (ip == null)
                    return AddWsHostWrapperWithoutIp(native, port);
                return AddWsHostWrapper(native, ip, port);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool RemoveHost(int hostId);

        // The new connection's id; the connect event arrives once the peer answered.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int Connect(int hostId, string address, int port, int exeptionConnectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool Disconnect(int hostId, int connectionId, out byte error);

        // Queues the first size bytes of the buffer on the channel.
        public static bool Send(int hostId, int connectionId, int channelId, byte[] buffer, int size, out byte error)
        {
            if (buffer == null)
                throw new ArgumentNullException("buffer");
            return SendWrapper(hostId, connectionId, channelId, buffer, size, out error);
        }

        // The next event of any host (ReceiveFromHost: of one); a data event's payload is copied into
        // the buffer (too small: error MessageToLong with the needed size, the event kept for the next call).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern NetworkEventType Receive(out int hostId, out int connectionId, out int channelId, byte[] buffer, int bufferSize, out int receivedSize, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern NetworkEventType ReceiveFromHost(int hostId, out int connectionId, out int channelId, byte[] buffer, int bufferSize, out int receivedSize, out byte error);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetMaxPacketSize();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetCurrentIncomingMessageAmount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetCurrentOutgoingMessageAmount();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetNetIOTimeuS();
        // The transport's clock, milliseconds.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetNetworkTimestamp();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetPacketStat(int direction, int packetStatId, int numMsgs, int numBytes);

        // Announces the host on the machine's local networks every timeout milliseconds at the
        // port; listeners with the same key, version and subversion get a BroadcastEvent.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version, int subversion, byte[] buffer, int size, int timeout, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StopBroadcastDiscovery();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsBroadcastDiscoveryRunning();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetBroadcastCredentials(int hostId, int key, int version, int subversion, out byte error);
        // The address and announced port of the last announcement the host heard.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetBroadcastConnectionInfo(int hostId, out int port, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void GetBroadcastConnectionMessage(int hostId, byte[] buffer, int bufferSize, out int receivedSize, out byte error);

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void AddSceneId(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetNextSceneId();

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void InitWithNoParameters();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void InitWithParameters(GlobalConfigInternal config);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int AddHostWrapper(HostTopologyInternal topology, string ip, int port, int minTimeout, int maxTimeout);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int AddHostWrapperWithoutIp(HostTopologyInternal topology, int port, int minTimeout, int maxTimeout);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int AddWsHostWrapper(HostTopologyInternal topology, string ip, int port);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int AddWsHostWrapperWithoutIp(HostTopologyInternal topology, int port);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool SendWrapper(int hostId, int connectionId, int channelId, byte[] buffer, int size, out byte error);
    }
}
