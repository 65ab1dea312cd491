using System;
using System.Net;
using System.Text;
using TolvaEngine;
using TolvaEngine.Networking;
using TolvaEngine.Networking.Types;

// A server host and two client hosts of one game on the loopback interface, with every setting
// of the configurations given: one client connects to an end point, the other through the
// connection simulator. Once both are in, the server multicasts one message to both; each client
// logs it, and the server reads its connections' statistics and addresses before it finishes.
// The calls a game gets wrong are refused with a clear message.
public class TransportCallsGame : MonoBehaviour
{
    int m_Server, m_Direct, m_Simulated, m_Mismatched;
    bool m_Refused;
    int m_DirectPort;
    int m_ToServerDirect, m_ToServerSimulated;
    int m_ServerConnections;
    int[] m_Accepted = new int[2];
    int m_Multicasts;
    byte m_Channel;
    ConnectionSimulatorConfig m_Simulator;
    readonly byte[] m_Buffer = new byte[2048];

    static void Refusal(string what, Action action)
    {
        try
        {
            action();
            Debug.Log(what + ": accepted");
        }
        catch (Exception e)
        {
            Debug.Log(what + ": " + e.GetType().Name + " [" + e.Message + "]");
        }
    }

    // A host on the first free port of a small range, so that other games on the machine do not matter.
    static int AddHost(HostTopology topology, int first, out int port)
    {
        int host = -1;
        for (port = first; host < 0 && port < first + 32; ++port)
            host = NetworkTransport.AddHost(topology, port, "127.0.0.1");
        --port;
        return host;
    }

    void Start()
    {
        GlobalConfig global = new GlobalConfig();
        global.ReactorMaximumReceivedMessages = 512;
        global.ReactorMaximumSentMessages = 512;
        NetworkTransport.Init(global);

        ConnectionConfig config = new ConnectionConfig();
        config.IsAcksLong = true;
        config.AckDelay = 10;
        config.MinUpdateTimeout = 5;
        config.PingTimeout = 100;
        config.DisconnectTimeout = 5000;
        config.MaxCombinedReliableMessageCount = 4;
        m_Channel = config.AddChannel(QosType.Reliable);
        HostTopology topology = new HostTopology(config, 4);
        ConnectionConfig special = new ConnectionConfig();
        special.AddChannel(QosType.Unreliable);
        Debug.Log("special configurations " + topology.AddSpecialConnectionConfig(special));
        topology.ReceivedMessagePoolSize = 256;
        topology.SentMessagePoolSize = 256;

        int serverPort, simulatedPort;
        m_Server = AddHost(topology, 47400, out serverPort);
        m_Direct = AddHost(topology, serverPort + 1, out m_DirectPort);
        simulatedPort = m_DirectPort + 1;
        m_Simulated = -1;
        for (; m_Simulated < 0 && simulatedPort < m_DirectPort + 33; ++simulatedPort)
            m_Simulated = NetworkTransport.AddHostWithSimulator(topology, 5, 20, simulatedPort, "127.0.0.1");
        // A client whose ping time-out differs: the server refuses its connection.
        config.PingTimeout = 150;
        int mismatchedPort;
        m_Mismatched = AddHost(new HostTopology(config, 1), simulatedPort + 1, out mismatchedPort);
        Debug.Log("hosts " + m_Server + " " + m_Direct + " " + m_Simulated + " " + m_Mismatched);
        Debug.Log("asset id [" + NetworkTransport.GetAssetId(gameObject) + "]");

        Refusal("negative delay", () => new ConnectionSimulatorConfig(-1, 10, 10, 10, 0));
        Refusal("loss of 101 percent", () => new ConnectionSimulatorConfig(10, 10, 10, 10, 101));
        byte error;
        Refusal("no simulator", () => NetworkTransport.ConnectWithSimulator(m_Simulated, "127.0.0.1", serverPort, 0, out error, null));

        m_ToServerDirect = NetworkTransport.ConnectEndPoint(m_Direct, new IPEndPoint(IPAddress.Loopback, serverPort), 0, out error);
        Debug.Log("end point connection " + m_ToServerDirect + " error " + (NetworkError)error);
        NetworkTransport.ConnectEndPoint(m_Direct, new IPEndPoint(IPAddress.IPv6Loopback, serverPort), 0, out error);
        Debug.Log("IPv6 end point from an IPv4 host: error " + (NetworkError)error);
        m_Simulator = new ConnectionSimulatorConfig(5, 10, 5, 10, 0);
        m_ToServerSimulated = NetworkTransport.ConnectWithSimulator(m_Simulated, "127.0.0.1", serverPort, 0, out error, m_Simulator);
        Debug.Log("simulated connection " + m_ToServerSimulated + " error " + (NetworkError)error);
        NetworkTransport.Connect(m_Mismatched, "127.0.0.1", serverPort, 0, out error);

        bool started = NetworkTransport.StartSendMulticast(m_Server, m_Channel, new byte[4], 5, out error);
        Debug.Log("multicast beyond the array: " + started + " error " + (NetworkError)error);
        NetworkTransport.GetCurrentRtt(m_Server, 70000, out error);
        Debug.Log("rtt of connection 70000: error " + (NetworkError)error);
        NetworkTransport.GetCurrentRtt(m_Server, 3, out error);
        Debug.Log("rtt of connection 3: error " + (NetworkError)error);
        NetworkTransport.GetPacketSentRate(9, 1, out error);
        Debug.Log("sent rate of host 9: error " + (NetworkError)error);
        Debug.Log("relay event before any: " + NetworkTransport.ReceiveRelayEventFromHost(m_Server, out error) + " error " + (NetworkError)error);

        // A relay that does not answer: registering and connecting through it are only queued.
        int relayPort = mismatchedPort + 1;
        NetworkTransport.ConnectAsNetworkHost(m_Server, "127.0.0.1", relayPort, (NetworkID)5, (SourceID)6, (NodeID)1, out error);
        Debug.Log("relay registration error " + (NetworkError)error);
        NetworkTransport.DisconnectNetworkHost(m_Server, out error);
        Debug.Log("relay leave error " + (NetworkError)error);
        int peer = NetworkTransport.ConnectToNetworkPeer(m_Direct, "127.0.0.1", relayPort, 0, 0, (NetworkID)5, (SourceID)7, (NodeID)1, out error);
        Debug.Log("relayed connection " + (peer > 0) + " error " + (NetworkError)error);
        NetworkTransport.ConnectToNetworkPeer(m_Direct, "127.0.0.1", 70000, 0, 0, (NetworkID)5, (SourceID)7, (NodeID)1, out error);
        Debug.Log("relay port 70000: error " + (NetworkError)error);
    }

    void Update()
    {
        // Frames in batch mode come as fast as the machine runs them: the limit is in seconds.
        if (Time.realtimeSinceStartup > 60)
        {
            Debug.Log("gave up");
            Finish();
            return;
        }
        int host, connection, channel, size;
        byte error;
        for (;;)
        {
            NetworkEventType type = NetworkTransport.Receive(out host, out connection, out channel, m_Buffer, m_Buffer.Length, out size, out error);
            if (type == NetworkEventType.Nothing)
                return;
            if (type == NetworkEventType.ConnectEvent && host == m_Server)
            {
                m_Accepted[m_ServerConnections++] = connection;
                if (m_ServerConnections == 2)
                    Multicast();
            }
            else if (type == NetworkEventType.DisconnectEvent && host == m_Mismatched)
            {
                Debug.Log("the client of another configuration was refused: " + (NetworkError)error);
                m_Refused = true;
            }
            else if (type == NetworkEventType.DataEvent && host != m_Server)
            {
                Debug.Log((host == m_Direct ? "direct" : "simulated") + " client received " + size + " bytes: " + Encoding.ASCII.GetString(m_Buffer, 0, size));
                if (++m_Multicasts == 2)
                    ReadConnections();
            }
            if (m_Multicasts == 2 && m_Refused)
            {
                Finish();
                return;
            }
        }
    }

    void Multicast()
    {
        byte[] message = Encoding.ASCII.GetBytes("one message for every client");
        byte error;
        bool started = NetworkTransport.StartSendMulticast(m_Server, m_Channel, message, message.Length, out error);
        bool first = NetworkTransport.SendMulticast(m_Server, m_Accepted[0], out error);
        bool second = NetworkTransport.SendMulticast(m_Server, m_Accepted[1], out error);
        bool finished = NetworkTransport.FinishSendMulticast(m_Server, out error);
        Debug.Log("multicast " + started + " " + first + " " + second + " " + finished + " error " + (NetworkError)error);
    }

    void ReadConnections()
    {
        byte error;
        foreach (int connection in m_Accepted)
        {
            string address;
            int port;
            NetworkID network;
            NodeID node;
            NetworkTransport.GetConnectionInfo(m_Server, connection, out address, out port, out network, out node, out error);
            if (port == m_DirectPort)
                Debug.Log("the end point client is " + address + " on its host's port, network " + (ulong)network + " node " + (ushort)node + " error " + (NetworkError)error);
        }
        int rtt = NetworkTransport.GetCurrentRtt(m_Direct, m_ToServerDirect, out error);
        Debug.Log("direct rtt below a second " + (rtt < 1000) + " error " + (NetworkError)error);
        int lost = NetworkTransport.GetNetworkLostPacketNum(m_Simulated, m_ToServerSimulated, out error);
        Debug.Log("simulated lost packets counted " + (lost >= 0) + " error " + (NetworkError)error);
        NetworkTransport.GetPacketReceivedRate(m_Simulated, m_ToServerSimulated, out error);
        Debug.Log("simulated received rate error " + (NetworkError)error);
        NetworkTransport.GetRemotePacketReceivedRate(m_Simulated, m_ToServerSimulated, out error);
        Debug.Log("simulated remote received rate error " + (NetworkError)error);
    }

    void Finish()
    {
        m_Simulator.Dispose();
        NetworkTransport.RemoveHost(m_Mismatched);
        NetworkTransport.RemoveHost(m_Simulated);
        NetworkTransport.RemoveHost(m_Direct);
        NetworkTransport.RemoveHost(m_Server);
        NetworkTransport.Shutdown();
        enabled = false;
        Application.Quit();
    }
}
