using System;
using TolvaEngine;

// One game, two roles, a master server on 127.0.0.1 at NETWORK_SCENARIO_MASTER_PORT: the server
// (the default) registers its game; the client (NETWORK_SCENARIO_ROLE=client) asks for the hosts
// of the game type until the server is listed, then connects to the listed host. The server also
// tests its connectivity with the connection tester at NETWORK_SCENARIO_TESTER_PORT: a NAT test,
// then a test of its address, once the player has joined; it quits once both have answered and
// the player has left.
public class Lobby : MonoBehaviour
{
    const string kGameType = "TolvaTanks";
    bool isServerRole;
    float askAt = -1.0f;
    bool connecting;
    int testPhase;
    bool playerLeft;

    void Start()
    {
        isServerRole = Environment.GetEnvironmentVariable("NETWORK_SCENARIO_ROLE") != "client";
        MasterServer.ipAddress = "127.0.0.1";
        MasterServer.port = int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_MASTER_PORT") ?? "23466");
        Debug.Log("master server " + MasterServer.ipAddress + ", update rate " + MasterServer.updateRate + ", dedicated " + MasterServer.dedicatedServer);
        if (isServerRole)
        {
            MasterServer.RegisterHost("TolvaTanks", "Arena", "all welcome");
            Network.InitializeServer(4, int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_PORT") ?? "25001"), false);
            MasterServer.RegisterHost("", "Arena", "all welcome");
            MasterServer.RegisterHost(kGameType, "Arena", "all welcome");
            int testerPort = int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_TESTER_PORT") ?? "10737");
            Network.connectionTesterIP = "127.0.0.1";
            Network.connectionTesterPort = testerPort;
            Debug.Log("tester at " + Network.connectionTesterIP + ", port as set " + (Network.connectionTesterPort == testerPort));
        }
        else
        {
            askAt = 0.0f;
        }
    }

    void Update()
    {
        if (testPhase == 1 && Network.TestConnectionNAT() != ConnectionTesterStatus.Undetermined)
        {
            Debug.Log("NAT test: " + Network.TestConnectionNAT());
            Debug.Log("address test started: " + Network.TestConnection(true));
            testPhase = 2;
        }
        else if (testPhase == 2 && Network.TestConnection() != ConnectionTesterStatus.Undetermined)
        {
            Debug.Log("address test: " + Network.TestConnection());
            testPhase = 3;
        }
        if (testPhase == 3 && playerLeft)
        {
            testPhase = 4;
            MasterServer.UnregisterHost();
            Network.Disconnect();
            Application.Quit();
        }
        if (askAt >= 0.0f && Time.realtimeSinceStartup >= askAt)
        {
            askAt = Time.realtimeSinceStartup + 0.5f;
            MasterServer.RequestHostList(kGameType);
        }
    }

    void OnMasterServerEvent(MasterServerEvent happened)
    {
        Debug.Log("master server event " + happened);
        if (isServerRole || happened != MasterServerEvent.HostListReceived || connecting)
            return;
        HostData[] hosts = MasterServer.PollHostList();
        if (hosts.Length == 0)
            return;
        HostData host = hosts[0];
        Debug.Log("listed " + host.gameName + " of " + host.gameType + ": " + host.connectedPlayers + " of " + host.playerLimit +
                  " players, " + host.comment + ", password " + host.passwordProtected + ", NAT " + host.useNat +
                  ", addresses " + (host.ip.Length > 0) + ", guid " + (host.guid.Length > 0));
        connecting = true;
        askAt = -1.0f;
        MasterServer.ClearHostList();
        Debug.Log("hosts after clearing: " + MasterServer.PollHostList().Length);
        Network.Connect(host.ip, host.port);
    }

    void OnFailedToConnectToMasterServer(NetworkConnectionError error)
    {
        Debug.Log("failed to reach the master server: " + error);
    }

    void OnConnectedToServer()
    {
        Debug.Log("connected to the listed host as player " + Network.player);
        Network.Disconnect();
        Application.Quit();
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        Debug.Log("player " + player + " joined through the list");
        Debug.Log("NAT test started: " + Network.TestConnectionNAT(true) + ", again " + Network.TestConnectionNAT());
        testPhase = 1;
    }

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        playerLeft = true;
    }
}
