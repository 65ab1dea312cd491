using System.Runtime.InteropServices;
using TolvaEngine;

// One game on every node of a cluster. Only the master steps its clock by a capture frame rate,
// seeds the random generator, turns a dial (a cluster input the game sets) and, through its
// native plug-in, clicks into its window at frame 3; every node logs what it sees each frame, so
// a slave that takes the master's frame state logs the same lines.
public class ClusterLockStepGame : MonoBehaviour
{
    const int kFrames = 8;
    bool m_Master;

    [DllImport("GUIClicks")] static extern int GUIClicksClickAt(int x, int y);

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
        Vector3 mouse = Input.mousePosition;
        Debug.Log(string.Format("frame {0} time {1:F2} random {2:F4} {3} dial {4:F1} mouse {5} {6} click {7} {8}", frame, Time.time, value, range,
                                ClusterInput.GetAxis("Dial"), mouse.x, mouse.y, Input.GetMouseButtonDown(0), Input.GetMouseButtonUp(0)));
        if (m_Master)
            ClusterInput.SetAxis("Dial", frame * 0.5f);
        if (m_Master && frame == 3 && GUIClicksClickAt(60, 50) != 1)
            Debug.Log("no window to click into");
        if (frame >= kFrames)
            Application.Quit();
    }
}
