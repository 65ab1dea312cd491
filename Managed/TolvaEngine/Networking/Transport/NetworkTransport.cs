using System;
using System.Net;
using System.Runtime.CompilerServices;
using TolvaEngine.Networking.Types;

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

        // A connection to an IPv4 or IPv6 end point.
        public static int ConnectEndPoint(int hostId, EndPoint endPoint, int exceptionConnectionId, out byte error)
        {
            if (endPoint == null)
                throw new ArgumentNullException("endPoint");
            SocketAddress address = endPoint.Serialize();
            byte[] bytes = new byte[address.Size];
            for (int i = 0; i < bytes.Length; ++i)
                bytes[i] = address[i];
            return Internal_ConnectEndPoint(hostId, bytes, bytes.Length, exceptionConnectionId, out error);
        }

        // A connection whose packets go through the simulator's delays and loss.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int ConnectWithSimulator(int hostId, string address, int port, int exeptionConnectionId, out byte error, ConnectionSimulatorConfig conf);

        // A connection to another host of the network through the relay server at the address.
        public static int ConnectToNetworkPeer(int hostId, string address, int port, int exceptionConnectionId, int relaySlotId, NetworkID netId, SourceID sourceId, NodeID nodeId, out byte error)
        {
            return ConnectToNetworkPeer(hostId, address, port, exceptionConnectionId, relaySlotId, netId, sourceId, nodeId, 0, 0, out error);
        }
        // The same, sending at most bytesPerSec with bursts of bucketSizeFactor times that.
        public static int ConnectToNetworkPeer(int hostId, string address, int port, int exceptionConnectionId, int relaySlotId, NetworkID netId, SourceID sourceId, NodeID nodeId, int bytesPerSec, float bucketSizeFactor, out byte error)
        {
            return ConnectToNetworkPeer(hostId, address, port, exceptionConnectionId, relaySlotId, (ulong)netId, (ulong)sourceId, (ushort)nodeId, bytesPerSec, bucketSizeFactor, out error);
        }

        // Registers the host with the relay server as the network's host; its events come through
        // ReceiveRelayEventFromHost.
        public static void ConnectAsNetworkHost(int hostId, string address, int port, NetworkID network, SourceID source, NodeID node, out byte error)
        {
            ConnectAsNetworkHost(hostId, address, port, (ulong)network, (ulong)source, (ushort)node, out error);
        }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DisconnectNetworkHost(int hostId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern NetworkEventType ReceiveRelayEventFromHost(int hostId, out byte error);

        // One message to several connections of the host: start with the message, send it to each
        // connection, then finish (Send and Receive on the host wait for the finish).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool StartSendMulticast(int hostId, int channelId, byte[] buffer, int size, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool SendMulticast(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool FinishSendMulticast(int hostId, out byte error);

        // A connected connection's statistics: round trip (ms), packets lost, packets a second
        // sent, received and received by the peer, and the age (ms) of a peer's timestamp.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetCurrentRtt(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetNetworkLostPacketNum(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetPacketSentRate(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetPacketReceivedRate(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetRemotePacketReceivedRate(int hostId, int connectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, out byte error);

        // The peer's address and port, and for a relayed connection its network and node.
        public static void GetConnectionInfo(int hostId, int connectionId, out string address, out int port, out NetworkID network, out NodeID dstNode, out byte error)
        {
            ulong networkId;
            ushort node;
            address = GetConnectionInfo(hostId, connectionId, out port, out networkId, out node, out error);
            network = (NetworkID)networkId;
            dstNode = (NodeID)node;
        }

        // The game object's asset id as the high-level networking knows it; empty in a player.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string GetAssetId(GameObject go);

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
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_ConnectEndPoint(int hostId, byte[] address, int size, int exceptionConnectionId, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int ConnectToNetworkPeer(int hostId, string address, int port, int exceptionConnectionId, int relaySlotId, ulong netId, ulong sourceId, ushort nodeId, int bytesPerSec, float bucketSizeFactor, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ConnectAsNetworkHost(int hostId, string address, int port, ulong network, ulong source, ushort node, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetConnectionInfo(int hostId, int connectionId, out int port, out ulong network, out ushort dstNode, out byte error);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool SendWrapper(int hostId, int connectionId, int channelId, byte[] buffer, int size, out byte error);
    }
}
