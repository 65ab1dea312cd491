using System;
using TolvaEngine;

// One game, two roles on 127.0.0.1 at the port NETWORK_SCENARIO_PORT names: the server (the
// default) instantiates a crate for the player who joins and moves it; the client
// (NETWORK_SCENARIO_ROLE=client) sees it arrive and move, instantiates its own crate, tries to
// destroy the server's and destroys all of its own objects. The server then makes a second crate
// and destroys both of its crates; the client answers once the second is gone.
public class InstantiateSession : MonoBehaviour
{
    public static InstantiateSession Instance;
    public GameObject prefab;

    bool isServerRole;
    int port;
    int attempts;
    float retryAt = -1.0f;
    NetworkView view;
    CrateScript serverCrate;
    CrateScript secondCrate;
    CrateScript clientCrate;
    bool sawMove;
    bool clientCrateGone;
    int serverCrates;
    NetworkPlayer serverPlayer;

    void Awake()
    {
        Instance = this;
    }

    void Start()
    {
        isServerRole = Environment.GetEnvironmentVariable("NETWORK_SCENARIO_ROLE") != "client";
        port = int.Parse(Environment.GetEnvironmentVariable("NETWORK_SCENARIO_PORT") ?? "25001");
        view = GetComponent<NetworkView>();
        Debug.Log("prefab " + prefab.name + " with a view: " + (prefab.GetComponent<NetworkView>() != null));
        if (isServerRole)
        {
            Debug.Log("instantiated before starting: " + (Network.Instantiate(prefab, Vector3.zero, Quaternion.identity, 0) != null));
            Network.InitializeServer(4, port, false);
            Debug.Log("instantiated a scene object: " + (Network.Instantiate(gameObject, Vector3.zero, Quaternion.identity, 0) != null));
        }
        else
        {
            TryConnect();
        }
    }

    void TryConnect()
    {
        ++attempts;
        Network.Connect("127.0.0.1", port);
    }

    void OnFailedToConnect(NetworkConnectionError error)
    {
        if (attempts < 20)
            retryAt = Time.realtimeSinceStartup + 0.5f;
        else
            Debug.Log("gave up connecting: " + error);
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        GameObject crate = (GameObject)Network.Instantiate(prefab, new Vector3(1, 2, 3), Quaternion.identity, 0);
        Debug.Log("server made " + crate.name + " for player " + player);
        crate.transform.position = new Vector3(4, 5, 6);
    }

    public void CrateArrived(CrateScript crate, NetworkPlayer sender)
    {
        // The server's crates are the first and the second made; the client's is its own.
        bool fromServer = crate.id.isMine == isServerRole;
        if (!fromServer)
            clientCrate = crate;
        else if (++serverCrates == 1)
        {
            serverCrate = crate;
            serverPlayer = sender;
        }
        else
            secondCrate = crate;
    }

    public void CrateGone(CrateScript crate)
    {
        if (isServerRole && clientCrate != null && crate.id == clientCrate.id)
            clientCrateGone = true;
        if (!isServerRole && secondCrate != null && crate.id == secondCrate.id)
        {
            Debug.Log("client: the server's second crate is gone");
            secondCrate = null;
            view.RPC("Done", RPCMode.Server);
        }
    }

    void Update()
    {
        if (clientCrateGone)
        {
            clientCrateGone = false;
            Debug.Log("server: the player's crate is gone, the server's still here: " + (serverCrate != null));
            Network.Instantiate(prefab, new Vector3(0, 1, 0), Quaternion.identity, 0);
            Network.Destroy(serverCrate.gameObject);
            Network.Destroy(secondCrate.GetComponent<NetworkView>().viewID);
        }
        if (retryAt >= 0.0f && Time.realtimeSinceStartup >= retryAt)
        {
            retryAt = -1.0f;
            TryConnect();
        }
        if (!isServerRole && !sawMove && serverCrate != null && serverCrate.transform.position == new Vector3(4, 5, 6))
        {
            sawMove = true;
            Debug.Log("client: the server's crate moved to " + serverCrate.transform.position);
            GameObject own = (GameObject)Network.Instantiate(prefab, new Vector3(7, 8, 9), Quaternion.identity, 0);
            Debug.Log("client made " + own.name);
            // Not this client's to destroy: the server keeps it.
            Network.Destroy(serverCrate.gameObject);
            Network.DestroyPlayerObjects(serverPlayer);
            Network.DestroyPlayerObjects(Network.player);
        }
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
        if (!isServerRole)
            Application.Quit();
    }
}
