using System;
using TolvaEngine;

// One game, two roles, a master server and a NAT facilitator on 127.0.0.1: the server (the
// default) starts with NAT on, so it keeps a connection to the facilitator, and registers its
// game; the client (NETWORK_SCENARIO_ROLE=client) lists the hosts of the game type until the
// server is listed and connects to the listed host, which is by its GUID alone for a host with NAT
// on, the facilitator naming its address. The
// server quits once the player has joined and left.
public class GuidLobby : MonoBehaviour
{
    const string kGameType = "TolvaRafts";
    bool isServerRole;
    float askAt = -1.0f;
    bool connecting;

    void Start()
    {
        isServerRole = Environment.GetEnvironmentVariable("NETWORK_SCENARIO_ROLE") != "client";
        Network.logLevel = NetworkLogLevel.Informational;
        MasterServer.ipAddress = "127.0.0.1";
        MasterServer.port = int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_MASTER_PORT") ?? "23466");
        int facilitatorPort = int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_FACILITATOR_PORT") ?? "50005");
        Network.natFacilitatorIP = "127.0.0.1";
        Network.natFacilitatorPort = facilitatorPort;
        Debug.Log("facilitator at " + Network.natFacilitatorIP + ", port as set " + (Network.natFacilitatorPort == facilitatorPort));
        Network.natFacilitatorPort = 70000;
        Debug.Log("port after an impossible one " + (Network.natFacilitatorPort == facilitatorPort));
        if (isServerRole)
        {
            Debug.Log("server start: " + Network.InitializeServer(4, int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_PORT") ?? "25001"), true));
            Network.incomingPassword = "raft";
            MasterServer.RegisterHost(kGameType, "Lagoon", "bring a paddle");
        }
        else
        {
            Debug.Log("connect by a malformed GUID: " + Network.Connect("not-a-guid"));
            askAt = 0.0f;
        }
    }

    void Update()
    {
        if (askAt >= 0.0f && Time.realtimeSinceStartup >= askAt)
        {
            askAt = Time.realtimeSinceStartup + 0.5f;
            MasterServer.RequestHostList(kGameType);
        }
    }

    void OnMasterServerEvent(MasterServerEvent happened)
    {
        if (isServerRole || happened != MasterServerEvent.HostListReceived || connecting)
            return;
        HostData[] hosts = MasterServer.PollHostList();
        if (hosts.Length == 0)
            return;
        HostData host = hosts[0];
        Debug.Log("listed " + host.gameName + ", NAT " + host.useNat + ", password " + host.passwordProtected);
        connecting = true;
        askAt = -1.0f;
        Debug.Log("connect to no host: " + Network.Connect((HostData)null));
        Debug.Log("connect by GUID: " + Network.Connect(host, "raft"));
    }

    void OnFailedToConnect(NetworkConnectionError error)
    {
        Debug.Log("failed to connect: " + error);
        Application.Quit();
    }

    void OnConnectedToServer()
    {
        Debug.Log("connected by GUID as player " + Network.player + ", server port as listed " +
                  (Network.connections[0].port == int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_PORT") ?? "25001")));
        Network.Disconnect();
        Application.Quit();
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        Debug.Log("player " + player + " joined by GUID");
    }

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        MasterServer.UnregisterHost();
        Network.Disconnect();
        Application.Quit();
    }
}
