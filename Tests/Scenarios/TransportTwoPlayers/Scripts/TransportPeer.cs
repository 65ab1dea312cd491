using System;
using System.Text;
using TolvaEngine;
using TolvaEngine.Networking;

// One game, two players on 127.0.0.1. Started with "-transport-port <port>" it is the host: it
// listens on that port, logs every message with its channel and size and answers it on the same
// channel. With "-transport-client" as well it is the client: it connects to that port, sends its
// messages one at a time (each once the previous one was answered) on a reliable and an
// unreliable sequenced channel, logs the answers and disconnects after the last. Each quits once
// its connection is closed.
public class TransportPeer : MonoBehaviour
{
    const string kBye = "bye";

    struct Message
    {
        public byte channel;
        public byte[] bytes;
    }

    bool m_IsClient;
    int m_Host = -1;
    int m_Connection;
    bool m_Connected;
    int m_Next;
    Message[] m_Messages;
    ConnectionConfig m_Config;
    readonly byte[] m_Buffer = new byte[2048];

    void Start()
    {
        string[] arguments = Environment.GetCommandLineArgs();
        int portAt = Array.IndexOf(arguments, "-transport-port");
        int port;
        if (portAt < 0 || portAt + 1 >= arguments.Length || !int.TryParse(arguments[portAt + 1], out port))
        {
            Debug.LogError("no port: start the game with -transport-port <port>");
            Finish();
            return;
        }
        m_IsClient = Array.IndexOf(arguments, "-transport-client") >= 0;

        NetworkTransport.Init();
        // Both players use the same configuration (a peer of another one is refused). The client
        // tries for a minute, as the host may start well after it on a loaded machine, and a
        // connection outlives a player that is not scheduled for a few seconds.
        m_Config = new ConnectionConfig();
        byte reliable = m_Config.AddChannel(QosType.Reliable);
        byte sequenced = m_Config.AddChannel(QosType.UnreliableSequenced);
        m_Config.ConnectTimeout = 500;
        m_Config.MaxConnectionAttempt = 120;
        m_Config.DisconnectTimeout = 10000;
        HostTopology topology = new HostTopology(m_Config, 1);

        if (!m_IsClient)
        {
            m_Host = NetworkTransport.AddHost(topology, port, "127.0.0.1");
            Debug.Log("host " + m_Host + " listening on port " + port);
            if (m_Host < 0)
                Finish();
            return;
        }

        byte[] pattern = new byte[1024];
        for (int i = 0; i < pattern.Length; ++i)
            pattern[i] = (byte)i;
        m_Messages = new[]
        {
            Text(reliable, "hello from the client"),
            Text(sequenced, "move 1"),
            Text(sequenced, "move 2"),
            new Message { channel = reliable, bytes = pattern },
            Text(reliable, kBye),
        };
        m_Host = NetworkTransport.AddHost(topology, 0, "127.0.0.1");
        byte error;
        m_Connection = NetworkTransport.Connect(m_Host, "127.0.0.1", port, 0, out error);
        Debug.Log("client host " + m_Host + " connecting to 127.0.0.1 port " + port + ": connection " + m_Connection + " error " + (NetworkError)error);
    }

    static Message Text(byte channel, string text)
    {
        return new Message { channel = channel, bytes = Encoding.ASCII.GetBytes(text) };
    }

    void Update()
    {
        int host, connection, channel, size;
        byte error;
        for (;;)
        {
            NetworkEventType type = NetworkTransport.Receive(out host, out connection, out channel, m_Buffer, m_Buffer.Length, out size, out error);
            if (type == NetworkEventType.Nothing)
                return;
            if (type == NetworkEventType.ConnectEvent)
                OnConnected(connection);
            else if (type == NetworkEventType.DataEvent)
                OnData(connection, channel, size);
            else if (type == NetworkEventType.DisconnectEvent)
            {
                OnDisconnected(connection, (NetworkError)error);
                return;
            }
        }
    }

    void OnConnected(int connection)
    {
        if (!m_IsClient)
        {
            string address;
            int port;
            TolvaEngine.Networking.Types.NetworkID network;
            TolvaEngine.Networking.Types.NodeID node;
            byte error;
            NetworkTransport.GetConnectionInfo(m_Host, connection, out address, out port, out network, out node, out error);
            Debug.Log("client connection " + connection + " from " + address + ", error " + (NetworkError)error);
            return;
        }
        m_Connected = true;
        Debug.Log("connected to the host as connection " + connection);
        SendNext();
    }

    void OnData(int connection, int channel, int size)
    {
        string on = "channel " + channel + " (" + m_Config.GetChannel((byte)channel) + ")";
        if (m_IsClient)
        {
            Debug.Log("answer on " + on + ": " + Encoding.ASCII.GetString(m_Buffer, 0, size));
            if (m_Next < m_Messages.Length)
                SendNext();
            else
            {
                byte error;
                bool disconnecting = NetworkTransport.Disconnect(m_Host, m_Connection, out error);
                Debug.Log("disconnecting " + disconnecting + " error " + (NetworkError)error);
            }
            return;
        }
        Debug.Log("received " + size + " bytes on " + on + ": " + Describe(size));
        string text = Encoding.ASCII.GetString(m_Buffer, 0, size);
        Send(connection, channel, text == kBye ? "see you" : size + " bytes arrived");
    }

    // A text as it is; other bytes by their first and last values and their sum, and whether byte
    // i is i mod 256 throughout.
    string Describe(int size)
    {
        bool isText = size > 0;
        bool isPattern = true;
        long sum = 0;
        for (int i = 0; i < size; ++i)
        {
            isText &= m_Buffer[i] >= 32 && m_Buffer[i] < 127;
            isPattern &= m_Buffer[i] == (byte)i;
            sum += m_Buffer[i];
        }
        if (isText)
            return Encoding.ASCII.GetString(m_Buffer, 0, size);
        return "first " + m_Buffer[0] + " last " + m_Buffer[size - 1] + " sum " + sum + ", byte i is i mod 256: " + isPattern;
    }

    void SendNext()
    {
        Message message = m_Messages[m_Next++];
        byte error;
        bool sent = NetworkTransport.Send(m_Host, m_Connection, message.channel, message.bytes, message.bytes.Length, out error);
        Debug.Log("sent " + message.bytes.Length + " bytes on channel " + message.channel + ": " + sent + " error " + (NetworkError)error);
    }

    void Send(int connection, int channel, string text)
    {
        byte[] bytes = Encoding.ASCII.GetBytes(text);
        byte error;
        bool sent = NetworkTransport.Send(m_Host, connection, channel, bytes, bytes.Length, out error);
        if (!sent)
            Debug.Log("answer not sent, error " + (NetworkError)error);
    }

    void OnDisconnected(int connection, NetworkError error)
    {
        if (m_IsClient && !m_Connected)
            Debug.Log("could not connect: " + error);
        else
            Debug.Log((m_IsClient ? "own connection " : "client connection ") + connection + " closed, error " + error);
        Finish();
    }

    void Finish()
    {
        if (NetworkTransport.IsStarted)
        {
            Debug.Log("host removed " + NetworkTransport.RemoveHost(m_Host));
            NetworkTransport.Shutdown();
        }
        enabled = false;
        Application.Quit();
    }
}
