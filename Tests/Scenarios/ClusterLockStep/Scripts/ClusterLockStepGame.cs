using TolvaEngine;

// One game on every node of a cluster. Only the master steps its clock by a capture frame rate,
// seeds the random generator and turns a dial (a cluster input the game sets); every node logs
// what it sees each frame, so a slave that takes the master's frame state logs the same lines.
public class ClusterLockStepGame : MonoBehaviour
{
    const int kFrames = 8;
    bool m_Master;

    void Awake()
    {
        m_Master = ClusterNetwork.isMasterOfCluster;
        Debug.Log("node " + ClusterNetwork.nodeIndex + " master " + m_Master + " disconnected " + ClusterNetwork.isDisconnected);
        if (!m_Master)
            return;
        Time.captureFramerate = 50;
        Random.InitState(4242);
        ClusterInput.AddInput("Dial", "", "", 0, ClusterInputType.CustomProvidedInput);
    }

    void Update()
    {
        int frame = Time.frameCount;
        float value = Random.value;
        int range = Random.Range(0, 1000000);
        Debug.Log(string.Format("frame {0} time {1:F2} random {2:F4} {3} dial {4:F1}", frame, Time.time, value, range, ClusterInput.GetAxis("Dial")));
        if (m_Master)
            ClusterInput.SetAxis("Dial", frame * 0.5f);
        if (frame >= kFrames)
            Application.Quit();
    }
}
