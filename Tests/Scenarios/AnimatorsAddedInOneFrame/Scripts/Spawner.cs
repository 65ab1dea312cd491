using TolvaEngine;

// A crowd of 48 rigs made in code, each a cube below its root at x -1; frame 2's Update adds an
// Animator playing the controller to every rig, in the rigs' order. Logs, frame by frame up to
// frame 5, the state enters the rigs' behaviours took and in which order, how many took their
// first update, and where the cubes stand once the frame's animators have run.
public class Spawner : MonoBehaviour
{
    public const int rigCount = 48;
    public RuntimeAnimatorController controller;
    public static string enters = "";
    public static string firstUpdates = "";
    public static int frame;
    GameObject[] rigs = new GameObject[rigCount];

    void Awake()
    {
        Time.captureFramerate = 30;
        for (int i = 0; i < rigCount; ++i)
        {
            rigs[i] = new GameObject("Rig" + i);
            GameObject cube = new GameObject("Cube");
            cube.transform.SetParent(rigs[i].transform, false);
            cube.transform.localPosition = new Vector3(-1f, 0f, 0f);
        }
    }

    void Update()
    {
        if (frame != 2)
            return;
        int playing = 0;
        foreach (GameObject rig in rigs)
        {
            Animator animator = rig.AddComponent<Animator>();
            animator.runtimeAnimatorController = controller;
            if (animator.runtimeAnimatorController == controller)
                playing++;
        }
        Debug.Log("frame 2 added " + playing + " animators playing the controller");
    }

    void LateUpdate()
    {
        if (frame >= 1)
        {
            Vector3 first = rigs[0].transform.GetChild(0).localPosition;
            int alike = 0;
            foreach (GameObject rig in rigs)
                if (rig.transform.GetChild(0).localPosition == first)
                    alike++;
            Debug.Log("frame " + frame + " cubes at x " + first.x.ToString("F4") + " alike " + alike + " of " + rigCount);
        }
        if (frame == 5)
        {
            Debug.Log("enters" + enters);
            Debug.Log("first updates" + firstUpdates);
            Application.Quit();
        }
        frame++;
    }
}
