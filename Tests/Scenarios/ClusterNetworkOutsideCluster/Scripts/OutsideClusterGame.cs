using TolvaEngine;

// A game not built for cluster rendering reads its cluster node: there is none, whatever the
// command line says, and setting the node index changes nothing.
public class OutsideClusterGame : MonoBehaviour
{
    void Start()
    {
        ClusterNetwork.nodeIndex = 3;
        Debug.Log("master " + ClusterNetwork.isMasterOfCluster + " disconnected " + ClusterNetwork.isDisconnected + " index " + ClusterNetwork.nodeIndex);
        Application.Quit();
    }
}
