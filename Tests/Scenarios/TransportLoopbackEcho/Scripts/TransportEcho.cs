using System;
using System.Text;
using TolvaEngine;
using TolvaEngine.Networking;

// A server host and a client host of one game on the loopback interface: the client connects,
// sends a line on a reliable channel and, once it came back, a longer one on a fragmented
// channel; the server logs each and echoes it back, the client logs the echoes and disconnects. Refusals are logged too.
public class TransportEcho : MonoBehaviour
{
    int m_Server, m_Client, m_ToServer;
    int m_Echoes;
    int m_Frames;
    byte m_Reliable, m_Fragmented;
    readonly byte[] m_Buffer = new byte[4096];
    string m_Long;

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

    void Start()
    {
        Refusal("before init", () => NetworkTransport.GetMaxPacketSize());
        NetworkTransport.Init();
        Debug.Log("started " + NetworkTransport.IsStarted + " max packet " + NetworkTransport.GetMaxPacketSize());
        string fromWorker = null;
        System.Threading.Thread worker = new System.Threading.Thread(() =>
        {
            try
            {
                int h, c, ch, s;
                byte e;
                NetworkTransport.Receive(out h, out c, out ch, new byte[16], 16, out s, out e);
                fromWorker = "accepted";
            }
            catch (Exception ex)
            {
                fromWorker = ex.GetType().Name;
            }
        });
        worker.Start();
        worker.Join();
        Debug.Log("receive on a worker: " + fromWorker);
        Debug.Log("scene ids " + NetworkTransport.GetNextSceneId() + " " + NetworkTransport.GetNextSceneId());
        NetworkTransport.AddSceneId(10);
        Debug.Log("after scene id 10: " + NetworkTransport.GetNextSceneId());

        ConnectionConfig config = new ConnectionConfig();
        m_Reliable = config.AddChannel(QosType.Reliable);
        m_Fragmented = config.AddChannel(QosType.ReliableFragmented);
        Debug.Log("channels " + config.ChannelCount + " first " + config.GetChannel(0));
        Refusal("channel 2", () => config.GetChannel(2));
        HostTopology topology = new HostTopology(config, 4);
        // The first free port of a small range, so that other games on the machine do not matter.
        int port = 47231;
        m_Server = -1;
        for (; m_Server < 0 && port < 47263; ++port)
            m_Server = NetworkTransport.AddHost(topology, port, "127.0.0.1");
        --port;
        m_Client = NetworkTransport.AddHost(topology, 0, "127.0.0.1");
        Debug.Log("hosts " + m_Server + " " + m_Client);

        byte error;
        m_ToServer = NetworkTransport.Connect(m_Client, "127.0.0.1", port, 0, out error);
        Debug.Log("connect " + m_ToServer + " error " + (NetworkError)error);

        byte[] four = new byte[4];
        bool sent = NetworkTransport.Send(m_Client, m_ToServer, m_Reliable, four, 5, out error);
        Debug.Log("size beyond the array: sent " + sent + " error " + (NetworkError)error);

        bool started = NetworkTransport.StartBroadcastDiscovery(m_Server, 65535, 1, 1, 1, four, 4, 1000, out error);
        Debug.Log("broadcast port 65535: " + started + " error " + (NetworkError)error);
        int received;
        NetworkTransport.GetBroadcastConnectionMessage(m_Server, four, 4, out received, out error);
        Debug.Log("broadcast message before any: " + received + " error " + (NetworkError)error);

        StringBuilder text = new StringBuilder();
        for (int i = 0; i < 1200; ++i)
            text.Append((char)('a' + i % 26));
        m_Long = text.ToString();
    }

    void Update()
    {
        if (++m_Frames > 3000)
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
            string who = host == m_Server ? "server" : "client";
            if (type == NetworkEventType.ConnectEvent)
            {
                if (host == m_Client)
                {
                    Debug.Log("client connected");
                    Send(m_Client, m_ToServer, m_Reliable, "hello over the loopback");
                }
            }
            else if (type == NetworkEventType.DataEvent)
            {
                string message = Encoding.ASCII.GetString(m_Buffer, 0, size);
                Debug.Log(who + " received " + size + " bytes on channel " + channel + ": " + (message.Length > 40 ? message.Substring(0, 26) + "..." + message.Substring(message.Length - 4) : message));
                if (host == m_Server)
                    Send(m_Server, connection, channel, message);
                else if (++m_Echoes == 1)
                    Send(m_Client, m_ToServer, m_Fragmented, m_Long);
                else
                    NetworkTransport.Disconnect(m_Client, m_ToServer, out error);
            }
            else if (type == NetworkEventType.DisconnectEvent)
            {
                if (host == m_Server)
                {
                    Debug.Log("server disconnected error " + (NetworkError)error);
                    Debug.Log("messages out " + NetworkTransport.GetCurrentOutgoingMessageAmount() + " in " + NetworkTransport.GetCurrentIncomingMessageAmount());
                    Finish();
                    return;
                }
            }
        }
    }

    static void Send(int host, int connection, int channel, string message)
    {
        byte[] bytes = Encoding.ASCII.GetBytes(message);
        byte error;
        bool sent = NetworkTransport.Send(host, connection, channel, bytes, bytes.Length, out error);
        if (!sent)
            Debug.Log("send failed " + (NetworkError)error);
    }

    void Finish()
    {
        Debug.Log("removed " + NetworkTransport.RemoveHost(m_Client) + " " + NetworkTransport.RemoveHost(m_Server));
        NetworkTransport.Shutdown();
        Debug.Log("started after shutdown " + NetworkTransport.IsStarted);
        enabled = false;
        Application.Quit();
    }
}
