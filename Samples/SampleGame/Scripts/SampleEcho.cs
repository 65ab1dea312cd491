using System.Text;
using TolvaEngine;
using TolvaEngine.Networking;

// A server host and a client host of the game's transport on the loopback interface: the client
// connects and sends a line on a reliable channel, the server sends it back, and the client
// compares what came back with what it sent, then both hosts go.
public class SampleEcho : MonoBehaviour
{
    const string kPart = "SampleEcho";
    const string kMessage = "hello over the loopback";
    const int kFirstPort = 61000;
    const int kPortSpan = 4000;
    const int kTries = 32;
    const int kMaximumFrames = 3000;
    readonly byte[] m_Buffer = new byte[1024];
    int m_Server = -1, m_Client = -1, m_ToServer;
    byte m_Channel;
    int m_Frames;

    void Awake()
    {
        SampleProgress.Expect(kPart);
    }

    void Start()
    {
        NetworkTransport.Init();
        ConnectionConfig config = new ConnectionConfig();
        m_Channel = config.AddChannel(QosType.Reliable);
        HostTopology topology = new HostTopology(config, 2);
        // The first free port from one that the process's own number picks, above the ports the
        // system hands out by itself and those servers are usually given, so that other games
        // running on the machine, this one among them, seldom meet a port taken: a taken port is
        // an error, and an error opens the development console over the game.
        int first = kFirstPort + System.Diagnostics.Process.GetCurrentProcess().Id % kPortSpan;
        int port = first;
        for (; m_Server < 0 && port < first + kTries; ++port)
            m_Server = NetworkTransport.AddHost(topology, port, "127.0.0.1");
        m_Client = NetworkTransport.AddHost(topology, 0, "127.0.0.1");
        byte error;
        if (m_Server >= 0 && m_Client >= 0)
            m_ToServer = NetworkTransport.Connect(m_Client, "127.0.0.1", port - 1, 0, out error);
        else
            Finish("no loopback host could be made");
    }

    void Update()
    {
        if (++m_Frames > kMaximumFrames)
        {
            Finish("no echo came back");
            return;
        }
        int host, connection, channel, size;
        byte error;
        NetworkEventType type;
        while (enabled && (type = NetworkTransport.Receive(out host, out connection, out channel, m_Buffer, m_Buffer.Length, out size, out error)) != NetworkEventType.Nothing)
        {
            if (type == NetworkEventType.ConnectEvent && host == m_Client)
                Send(m_Client, m_ToServer, Encoding.ASCII.GetBytes(kMessage), kMessage.Length);
            else if (type == NetworkEventType.DataEvent && host == m_Server)
                Send(m_Server, connection, m_Buffer, size);
            else if (type == NetworkEventType.DataEvent && host == m_Client)
                Finish("the server sent back " + size + " bytes, the same as sent " + (Encoding.ASCII.GetString(m_Buffer, 0, size) == kMessage));
        }
    }

    void Send(int host, int connection, byte[] bytes, int size)
    {
        byte error;
        if (!NetworkTransport.Send(host, connection, m_Channel, bytes, size, out error))
            Finish("a send failed: " + (NetworkError)error);
    }

    void Finish(string fact)
    {
        if (m_Client >= 0)
            NetworkTransport.RemoveHost(m_Client);
        if (m_Server >= 0)
            NetworkTransport.RemoveHost(m_Server);
        NetworkTransport.Shutdown();
        SampleProgress.Report(kPart, fact);
        enabled = false;
    }
}
