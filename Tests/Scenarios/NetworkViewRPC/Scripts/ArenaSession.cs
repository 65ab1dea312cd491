using System;
using TolvaEngine;

// One game, two roles: the server (the default) waits for a player and calls "Hit" on it through
// the arena's network view; the client (NETWORK_SCENARIO_ROLE=client) connects, logs what arrives
// and answers. Both meet on 127.0.0.1 at the port NETWORK_SCENARIO_PORT names.
public class ArenaSession : MonoBehaviour
{
    bool isServerRole;
    int port;
    int attempts;
    float retryAt = -1.0f;
    NetworkView view;
    Transform ball;
    ScoreKeeper keeper;
    Rigidbody crate;
    bool gotHit;
    bool sawBall;
    bool acked;
    string relayed;
    Ping ping;
    bool quitting;

    void Start()
    {
        isServerRole = Environment.GetEnvironmentVariable("NETWORK_SCENARIO_ROLE") != "client";
        port = int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_PORT") ?? "25001");
        view = GetComponent<NetworkView>();
        ball = GameObject.Find("Ball").transform;
        keeper = GameObject.Find("Keeper").GetComponent<ScoreKeeper>();
        crate = GameObject.Find("Crate").GetComponent<Rigidbody>();
        Debug.Log("view " + view.viewID + " group " + view.group + " synchronization " + view.stateSynchronization);
        view.group = 32;
        Debug.Log("group after 32: " + view.group);
        view.RPC("Hit", RPCMode.Others, 3, "ouch", 2.5f, new Vector3(1, 2, 3));
        if (isServerRole)
        {
            NetworkConnectionError started = Network.InitializeServer(8, port, false);
            Debug.Log("server start " + started + ", peer " + Network.peerType + ", server " + Network.isServer);
            ping = new Ping("127.0.0.1");
            Debug.Log("pinging " + ping.ip + ", done " + ping.isDone + ", time " + ping.time);
            // Kept by the server for every player who joins later.
            view.RPC("Welcome", RPCMode.AllBuffered, "hello");
        }
        else
        {
            TryConnect();
        }
    }

    void TryConnect()
    {
        ++attempts;
        NetworkConnectionError connecting = Network.Connect("127.0.0.1", port);
        if (attempts == 1)
            Debug.Log("connecting " + connecting);
    }

    void Update()
    {
        // The server quits once the client has answered and its ping has come back.
        if (isServerRole && quitting && ping.isDone)
        {
            Debug.Log("ping of " + ping.ip + " answered, round trip not negative: " + (ping.time >= 0));
            ping.DestroyPing();
            Debug.Log("destroyed ping done " + ping.isDone + ", time " + ping.time);
            quitting = false;
            Network.Disconnect();
            Application.Quit();
        }
        if (!isServerRole && !sawBall && ball.position == new Vector3(4, 5, 6))
        {
            sawBall = true;
            Debug.Log("ball arrived at " + ball.position);
            view.RPC("BallSeen", RPCMode.Server, ball.position);
        }
        if (!isServerRole && gotHit && relayed != null && !acked && ball.position == new Vector3(7, 8, 9) && keeper.score == 5 && crate.position == new Vector3(-1, 0.5f, 2))
        {
            acked = true;
            Debug.Log("ball moved to " + ball.position);
            Debug.Log("kept stream: " + keeper.UseKeptStream());
            Debug.Log("relayed whisper: " + relayed);
            Debug.Log("crate at " + crate.position);
            view.RPC("Ack", RPCMode.Server, "got it", new Quaternion(0, 0, 0, 1), true);
        }
        if (retryAt >= 0.0f && Time.realtimeSinceStartup >= retryAt)
        {
            retryAt = -1.0f;
            TryConnect();
        }
    }

    // The server may start after the client's first attempts.
    void OnFailedToConnect(NetworkConnectionError error)
    {
        if (attempts < 20)
            retryAt = Time.realtimeSinceStartup + 0.5f;
        else
            Debug.Log("gave up connecting: " + error);
    }

    void OnServerInitialized(NetworkPlayer player)
    {
        Debug.Log("server initialized as player " + player);
    }

    void OnConnectedToServer()
    {
        Debug.Log("connected as player " + Network.player + ", client " + Network.isClient);
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        Debug.Log("player " + player + " connected from " + player.ipAddress);
        view.RPC("Hit", RPCMode.Others, 3.0f, "ouch", 2.5f, new Vector3(1, 2, 3));
        view.RPC("Hit", RPCMode.Others, 3);
        view.RPC("Hit", RPCMode.Others, 3, null, 2.5f, new Vector3(1, 2, 3));
        view.RPC("Hit", RPCMode.Others, 3, "ouch", 2.5f, new Vector3(1, 2, 3));
        view.RPC("Scores", RPCMode.All, (object)new float[] { 10, 20, 30 });
        view.RPC("Scores", RPCMode.All, new int[] { 10, 20, 30 });
        view.RPC("Whisper", player, "just you");
        NetworkView ballView = ball.GetComponent<NetworkView>();
        Debug.Log("ball in scope of player " + player + ": " + ballView.SetScope(player, true) + ", of nobody: " + ballView.SetScope(NetworkPlayer.unassigned, true));
        view.RPC("Names", RPCMode.Others, (object)new string[] { "a", "b" });
        view.RPC("Missing", RPCMode.Others);
        // The ball's view keeps its transform in step on the client: first its initial state,
        // then what changed once the client has seen it.
        ball.position = new Vector3(4, 5, 6);
        keeper.score = 5;
        // The crate's view keeps its rigid body in step, unreliably.
        crate.position = new Vector3(-1, 0.5f, 2);
    }

    [RPC]
    void BallSeen(Vector3 at, NetworkMessageInfo info)
    {
        Debug.Log("player " + info.sender + " saw the ball at " + at);
        ball.position = new Vector3(7, 8, 9);
    }

    [RPC]
    void Hit(int damage, string cry, float force, Vector3 where, NetworkMessageInfo info)
    {
        Debug.Log("Hit " + damage + " " + cry + " " + force + " " + where + " from player " + info.sender + " on view " + info.networkView.viewID);
        gotHit = true;
        // This client is no player of its own table: the server passes the call back to it.
        view.RPC("Whisper", Network.player, "via the server");
    }

    [RPC]
    void Welcome(string text, NetworkMessageInfo info)
    {
        Debug.Log("welcome " + text + " from player " + info.sender);
    }

    [RPC]
    void Whisper(string text, NetworkMessageInfo info)
    {
        if (text == "via the server")
            relayed = text + " from player " + info.sender;
        else
            Debug.Log("whisper " + text + " from player " + info.sender);
    }

    [RPC]
    void Scores(int[] points, NetworkMessageInfo info)
    {
        Debug.Log("scores " + string.Join(",", Array.ConvertAll(points, p => p.ToString())) + " from player " + info.sender);
    }

    [RPC]
    void Names(string[] names)
    {
        Debug.Log("names arrived");
    }

    [RPC]
    void Ack(string text, Quaternion turn, bool flag, NetworkMessageInfo info)
    {
        Debug.Log("Ack " + text + " " + turn + " " + flag + " from player " + info.sender);
        quitting = true;
    }

    void OnDisconnectedFromServer(NetworkDisconnection reason)
    {
        Debug.Log("disconnected: " + reason);
        if (!isServerRole)
            Application.Quit();
    }
}
