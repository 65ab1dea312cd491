using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The game's session: a server that players connect to, or a client of one. Connections,
    // disconnections and failures arrive as the messages OnServerInitialized, OnPlayerConnected,
    // OnConnectedToServer, OnPlayerDisconnected, OnDisconnectedFromServer and OnFailedToConnect.
    public sealed class Network
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern NetworkConnectionError InitializeServer(int connections, int listenPort, bool useNat);
        public static NetworkConnectionError InitializeServer(int connections, int listenPort)
        {
            return (NetworkConnectionError)Internal_InitializeServerDeprecated(connections, listenPort);
        }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void InitializeSecurity();

        public static NetworkConnectionError Connect(string IP, int remotePort) { return Connect(IP, remotePort, ""); }
        public static NetworkConnectionError Connect(string IP, int remotePort, string password)
        {
            return (NetworkConnectionError)Internal_ConnectToSingleIP(IP, remotePort, 0, password);
        }
        // The addresses are pinged; the first to answer is connected to.
        public static NetworkConnectionError Connect(string[] IPs, int remotePort) { return Connect(IPs, remotePort, ""); }
        public static NetworkConnectionError Connect(string[] IPs, int remotePort, string password)
        {
            return (NetworkConnectionError)Internal_ConnectToIPs(IPs, remotePort, 0, password);
        }
        // A server that registered with NAT on, known by its GUID (HostData.guid): the NAT
        // facilitator introduces the two and the connection follows.
        public static NetworkConnectionError Connect(string GUID) { return Connect(GUID, ""); }
        public static NetworkConnectionError Connect(string GUID, string password)
        {
            return (NetworkConnectionError)Internal_ConnectToGuid(GUID, password);
        }
        // A host of the master server's list: by its GUID when it registered with NAT on, else at
        // its addresses.
        public static NetworkConnectionError Connect(HostData hostData) { return Connect(hostData, ""); }
        public static NetworkConnectionError Connect(HostData hostData, string password)
        {
            if (hostData == null)
            {
                Debug.LogError("Network.Connect was given no host.");
                return NetworkConnectionError.EmptyConnectTarget;
            }
            return hostData.useNat ? Connect(hostData.guid, password) : Connect(hostData.ip, hostData.port, password);
        }

        public static void Disconnect() { Disconnect(200); }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Disconnect(int timeout);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CloseConnection(NetworkPlayer target, bool sendDisconnectionNotification);

        public static extern NetworkPlayer[] connections { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static NetworkPlayer player { get { return new NetworkPlayer(Internal_GetPlayer()); } }
        public static extern bool isClient { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool isServer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern NetworkPeerType peerType { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static NetworkViewID AllocateViewID() { NetworkViewID id; Internal_AllocateViewID(out id); return id; }

        // A copy of the prefab (a game object or a component of one) on every peer, players who
        // join later included; its network views take the same new view IDs everywhere and its
        // scripts receive OnNetworkInstantiate. Null when not connected or not a prefab.
        public static Object Instantiate(Object prefab, Vector3 position, Quaternion rotation, int group)
        {
            return INTERNAL_CALL_Instantiate(prefab, ref position, ref rotation, group);
        }
        // Destroys the view's game object here and on the other peers.
        public static void Destroy(NetworkViewID viewID) { INTERNAL_CALL_Destroy(ref viewID); }
        public static void Destroy(GameObject gameObject)
        {
            if (gameObject == null)
                return;
            NetworkView view = gameObject.GetComponent<NetworkView>();
            if (view != null)
                Destroy(view.viewID);
            else
                Debug.LogError("Couldn't destroy game object because no network view is attached to it.", gameObject);
        }
        // Every object whose view the player allocated; a client may name only itself.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void DestroyPlayerObjects(NetworkPlayer playerID);

        // Buffered calls of the player, of a view, or of the groups (bit mask) are dropped.
        public static void RemoveRPCs(NetworkPlayer playerToRemove) { Internal_RemoveRPCs(playerToRemove, NetworkViewID.unassigned, 0xFFFFFFFF); }
        public static void RemoveRPCs(NetworkPlayer playerToRemove, int group) { Internal_RemoveRPCs(playerToRemove, NetworkViewID.unassigned, 1u << group); }
        public static void RemoveRPCs(NetworkViewID viewID) { Internal_RemoveRPCs(NetworkPlayer.unassigned, viewID, 0xFFFFFFFF); }
        public static void RemoveRPCsInGroup(int group) { Internal_RemoveRPCs(NetworkPlayer.unassigned, NetworkViewID.unassigned, 1u << group); }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetLevelPrefix(int prefix);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetLastPing(NetworkPlayer player);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetAveragePing(NetworkPlayer player);
        public static extern float sendRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool isMessageQueueRunning { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetReceivingEnabled(NetworkPlayer player, int group, bool enabled);
        public static void SetSendingEnabled(int group, bool enabled) { Internal_SetSendingGlobal(group, enabled); }
        public static void SetSendingEnabled(NetworkPlayer player, int group, bool enabled) { Internal_SetSendingSpecific(player, group, enabled); }
        // Seconds of the network's clock.
        public static double time { get { double now; Internal_GetTime(out now); return now; } }
        public static extern int minimumAllocatableViewIDs { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool useNat { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern int maxConnections { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern string incomingPassword { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern NetworkLogLevel logLevel { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // What kind of connectivity this machine has, from the connection tester: Undetermined
        // while a test runs; a finished test's answer until a test is forced again.
        public static ConnectionTesterStatus TestConnection() { return TestConnection(false); }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern ConnectionTesterStatus TestConnection(bool forceTest);
        public static ConnectionTesterStatus TestConnectionNAT() { return TestConnectionNAT(false); }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern ConnectionTesterStatus TestConnectionNAT(bool forceTest);
        public static extern string connectionTesterIP { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern int connectionTesterPort { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern string natFacilitatorIP { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern int natFacilitatorPort { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The relay proxy: a server behind it is reached through it, and so are its clients.
        public static extern bool useProxy { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern string proxyIP { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern int proxyPort { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern string proxyPassword { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool HavePublicAddress();

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_InitializeServerDeprecated(int connections, int listenPort);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_ConnectToSingleIP(string IP, int remotePort, int localPort, string password);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_ConnectToIPs(string[] IPs, int remotePort, int localPort, string password);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_ConnectToGuid(string GUID, string password);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Internal_GetPlayer();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_AllocateViewID(out NetworkViewID viewID);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Object INTERNAL_CALL_Instantiate(Object prefab, ref Vector3 position, ref Quaternion rotation, int group);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Destroy(ref NetworkViewID viewID);
        static void Internal_RemoveRPCs(NetworkPlayer playerToRemove, NetworkViewID viewID, uint channelMask)
        {
            INTERNAL_CALL_Internal_RemoveRPCs(playerToRemove, ref viewID, channelMask);
        }
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_RemoveRPCs(NetworkPlayer playerToRemove, ref NetworkViewID viewID, uint channelMask);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetSendingGlobal(int group, bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_SetSendingSpecific(NetworkPlayer player, int group, bool enabled);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_GetTime(out double t);
    }
}
