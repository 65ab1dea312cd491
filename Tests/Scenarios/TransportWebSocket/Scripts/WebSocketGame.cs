using System;
using System.Text;
using TolvaEngine;
using TolvaEngine.Networking;

// A game with a web-socket host: a browser client's frames arrive as data events on the channel
// of their first byte; the game echoes each message on its channel and ends when the client
// leaves.
public class WebSocketGame : MonoBehaviour
{
    readonly byte[] m_Buffer = new byte[1024];
    int m_Host = -1;

    void Start()
    {
        NetworkTransport.Init();
        ConnectionConfig config = new ConnectionConfig();
        config.AddChannel(QosType.Reliable);
        HostTopology topology = new HostTopology(config, 4);
        int port = int.Parse(Environment.GetEnvironmentVariable("TRANSPORT_WS_PORT"));
        m_Host = NetworkTransport.AddWebSocketHost(topology, port, "127.0.0.1");
        Debug.Log("web socket host " + m_Host);
        Debug.Log("second web socket host " + NetworkTransport.AddWebSocketHost(topology, port, "127.0.0.1"));
    }

    void Update()
    {
        if (Time.realtimeSinceStartup > 100)
        {
            Debug.Log("gave up");
            Finish();
            return;
        }
        int connection, channel, size;
        byte error;
        for (;;)
        {
            NetworkEventType type = NetworkTransport.ReceiveFromHost(m_Host, out connection, out channel, m_Buffer, m_Buffer.Length, out size, out error);
            if (type == NetworkEventType.Nothing)
                return;
            if (type == NetworkEventType.ConnectEvent)
                Debug.Log("browser client " + connection + " connected");
            else if (type == NetworkEventType.DataEvent)
            {
                Debug.Log("received " + size + " bytes on channel " + channel + ": " + BitConverter.ToString(m_Buffer, 0, size).Replace('-', ' '));
                NetworkTransport.Send(m_Host, connection, channel, m_Buffer, size, out error);
            }
            else if (type == NetworkEventType.DisconnectEvent)
            {
                Debug.Log("browser client " + connection + " left");
                Finish();
                return;
            }
        }
    }

    void Finish()
    {
        Debug.Log("removed " + NetworkTransport.RemoveHost(m_Host));
        NetworkTransport.Shutdown();
        enabled = false;
        Application.Quit();
    }
}
