using TolvaEngine;

// A crate made on every player by Network.Instantiate: it tells the session where and from whom
// it came, and when it goes.
public class CrateScript : MonoBehaviour
{
    public NetworkViewID id;

    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        NetworkView view = GetComponent<NetworkView>();
        id = view.viewID;
        Debug.Log((Network.isServer ? "server" : "client") + " instantiated " + name + " at " + transform.position + " from player " +
                  info.sender + ", view " + view.viewID + ", mine " + view.viewID.isMine + ", info view " + info.networkView.viewID);
        InstantiateSession.Instance.CrateArrived(this, info.sender);
    }

    void OnDestroy()
    {
        Debug.Log((Network.isServer ? "server" : "client") + " destroys the crate of view " + id);
        if (InstantiateSession.Instance != null)
            InstantiateSession.Instance.CrateGone(this);
    }
}
