using TolvaEngine;

// Logs where an animator with an optimised hierarchy puts the root's children: each stands for
// the skeleton node its name (or its skinned mesh's root bone) names, relative to the root.
public class FlatWatcher : MonoBehaviour
{
    int frame;

    static string Show(Transform t) { Vector3 p = t.localPosition; return t.name + " " + p.x.ToString("F3") + " " + p.y.ToString("F3") + " " + p.z.ToString("F3"); }

    void Awake()
    {
        Time.captureFramerate = 30;
    }

    void Start()
    {
        Animator animator = GetComponent<Animator>();
        Debug.Log("has transform hierarchy " + animator.hasTransformHierarchy + ", optimizable " + animator.isOptimizable);
    }

    void LateUpdate()
    {
        if (frame == 14 || frame == 29)
            Debug.Log("frame " + frame + ": " + Show(transform.Find("Arm")) + ", " + Show(transform.Find("Skin")) + ", " + Show(transform.Find("Prop")));
        if (frame == 29)
            Application.Quit();
        frame++;
    }
}
