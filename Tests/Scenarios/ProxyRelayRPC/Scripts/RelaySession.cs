using System;
using TolvaEngine;

// One game, two roles and a relay proxy on 127.0.0.1: the server (the default) asks the proxy for
// the relay service; the client (NETWORK_SCENARIO_ROLE=client) reaches it through the proxy, first
// with a wrong password, then with the right one. The server calls "Hit" on the client, which
// answers; both calls travel through the proxy.
public class RelaySession : MonoBehaviour
{
    const string kPassword = "raft";
    bool isServerRole;
    int port;
    bool joined;
    bool refused;
    float retryAt = -1.0f;

    void Start()
    {
        isServerRole = Environment.GetEnvironmentVariable("NETWORK_SCENARIO_ROLE") != "client";
        port = int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_PORT") ?? "25001");
        int proxyPort = int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_PROXY_PORT") ?? "10746");
        Network.logLevel = NetworkLogLevel.Informational;
        Debug.Log("proxy at first " + Network.proxyIP + ":" + Network.proxyPort + ", on " + Network.useProxy);
        Network.proxyIP = "not an address";
        Network.proxyPort = -1;
        Network.proxyIP = "127.0.0.1";
        Network.proxyPort = proxyPort;
        Network.proxyPassword = "ferry";
        Network.useProxy = true;
        Debug.Log("proxy at " + Network.proxyIP + ", port as set " + (Network.proxyPort == proxyPort) + ", password " +
                  Network.proxyPassword + ", on " + Network.useProxy);
        if (isServerRole)
        {
            Network.incomingPassword = kPassword;
            Debug.Log("server start: " + Network.InitializeServer(4, port, false));
        }
        else
        {
            Connect("wrong");
        }
    }

    void Connect(string password)
    {
        NetworkConnectionError connecting = Network.Connect("127.0.0.1", port, password);
        if (connecting != NetworkConnectionError.NoError)
            Debug.Log("connecting: " + connecting);
    }

    void Update()
    {
        if (retryAt >= 0.0f && Time.realtimeSinceStartup >= retryAt)
        {
            retryAt = -1.0f;
            Connect(refused ? kPassword : "wrong");
        }
    }

    void OnServerInitialized(NetworkPlayer player)
    {
        Debug.Log("server initialized behind the proxy as player " + player);
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        Debug.Log("player " + player + " joined through the proxy");
        GetComponent<NetworkView>().RPC("Hit", RPCMode.Others, 3);
    }

    void OnFailedToConnect(NetworkConnectionError error)
    {
        if (error == NetworkConnectionError.InvalidPassword && !refused)
        {
            refused = true;
            Debug.Log("refused with the wrong password: " + error);
        }
        retryAt = Time.realtimeSinceStartup + 0.5f;
    }

    // The proxy turns a client away until the server has its relay service.
    void OnDisconnectedFromServer(NetworkDisconnection reason)
    {
        if (isServerRole)
            return;
        if (joined)
        {
            Application.Quit();
            return;
        }
        retryAt = Time.realtimeSinceStartup + 0.5f;
    }

    void OnConnectedToServer()
    {
        joined = true;
        Debug.Log("connected through the proxy as player " + Network.player);
    }

    [RPC]
    void Hit(int damage, NetworkMessageInfo info)
    {
        Debug.Log("Hit " + damage + " from player " + info.sender);
        GetComponent<NetworkView>().RPC("Ack", RPCMode.Server, "got it");
    }

    [RPC]
    void Ack(string text, NetworkMessageInfo info)
    {
        Debug.Log("Ack " + text + " from player " + info.sender);
        Network.Disconnect();
        Application.Quit();
    }
}
