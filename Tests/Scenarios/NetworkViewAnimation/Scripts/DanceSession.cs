using System;
using TolvaEngine;

// One game, two roles: the server (the default) poses the dancer's legacy animation states and
// its network view, which observes the Animation, keeps them in step on the client
// (NETWORK_SCENARIO_ROLE=client). The server's states do not advance (speed 0); the client logs
// what arrives in LateUpdate, after the frame's packets and before its own animation moves them.
public class DanceSession : MonoBehaviour
{
    bool isServerRole;
    int port;
    int attempts;
    float retryAt = -1.0f;
    NetworkView view;
    Animation anim;
    bool sawPose;
    bool sawChange;

    void Start()
    {
        isServerRole = Environment.GetEnvironmentVariable("NETWORK_SCENARIO_ROLE") != "client";
        port = int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_PORT") ?? "25001");
        view = GetComponent<NetworkView>();
        anim = GetComponent<Animation>();
        Debug.Log("view " + view.viewID + " observes " + view.observed.GetType().Name + ", synchronization " + view.stateSynchronization);
        if (isServerRole)
        {
            Pose(anim["Wave"], true, 0.75f, 0.5f);
            Debug.Log("server " + Describe("Wave") + ", " + Describe("Spin"));
            NetworkConnectionError started = Network.InitializeServer(8, port, false);
            Debug.Log("server start " + started);
        }
        else
        {
            Debug.Log("client before " + Describe("Wave") + ", " + Describe("Spin"));
            TryConnect();
        }
    }

    static void Pose(AnimationState state, bool enabled, float weight, float time)
    {
        state.speed = 0;
        state.enabled = enabled;
        state.weight = weight;
        state.time = time;
    }

    string Describe(string name)
    {
        AnimationState state = anim[name];
        return name + " enabled " + state.enabled + " weight " + state.weight.ToString("F3") + " time " + state.time.ToString("F3") +
               " speed " + state.speed.ToString("F1");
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
        if (retryAt >= 0.0f && Time.realtimeSinceStartup >= retryAt)
        {
            retryAt = -1.0f;
            TryConnect();
        }
    }

    void LateUpdate()
    {
        if (isServerRole)
            return;
        AnimationState wave = anim["Wave"];
        AnimationState spin = anim["Spin"];
        if (!sawPose && wave.enabled && wave.weight == 0.75f && wave.time == 0.5f)
        {
            sawPose = true;
            Debug.Log("client got " + Describe("Wave") + ", " + Describe("Spin"));
            view.RPC("SawPose", RPCMode.Server);
        }
        if (sawPose && !sawChange && spin.enabled && wave.time == 1.25f)
        {
            sawChange = true;
            Debug.Log("client got " + Describe("Wave") + ", " + Describe("Spin"));
            view.RPC("Done", RPCMode.Server);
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

    void OnPlayerConnected(NetworkPlayer player)
    {
        Debug.Log("player " + player + " connected");
    }

    // The weight moves by less than its tolerance of 0.01: the client keeps the one it has.
    [RPC]
    void SawPose(NetworkMessageInfo info)
    {
        Debug.Log("player " + info.sender + " saw the pose");
        Pose(anim["Wave"], true, 0.755f, 1.25f);
        Pose(anim["Spin"], true, 0.25f, 0.75f);
        Debug.Log("server " + Describe("Wave") + ", " + Describe("Spin"));
    }

    [RPC]
    void Done(NetworkMessageInfo info)
    {
        Debug.Log("player " + info.sender + " is done");
        Network.Disconnect();
        Application.Quit();
    }

    void OnDisconnectedFromServer(NetworkDisconnection reason)
    {
        Debug.Log("disconnected: " + reason);
        if (!isServerRole)
            Application.Quit();
    }
}
