using TolvaEngine;
using TolvaEngine.Experimental.Director;

// A script playable that logs its callbacks with the frame's update id and time.
public class LoggingNode : Playable
{
    readonly string label;

    public LoggingNode(string label) { this.label = label; }

    public override void PrepareFrame(FrameData info)
    {
        Debug.Log("prepare " + label + " " + info.updateId + " at " + info.time + " scale " + info.timeScale);
    }

    public override void ProcessFrame(FrameData info, object playerData)
    {
        Debug.Log("process " + label + " " + info.updateId + " " + (playerData == null ? "no data" : playerData) +
                  " advanced " + (info.time > info.lastTime));
    }
}

// An animator plays a script-made graph: the root, its inputs a and b, and below a an input of
// weight 0. The graph is prepared when it is bound, then each frame after the scripts' Update it
// is prepared and processed; setting the player's time moves the graph's clock; a stop ends it.
public class DirectorCases : MonoBehaviour
{
    Animator animator;
    int frame;

    void Update()
    {
        frame++;
        Debug.Log("update " + frame);
        if (frame == 1)
        {
            animator = gameObject.AddComponent<Animator>();
            Debug.Log("never played time " + animator.GetTime() + " mode " + animator.GetTimeUpdateMode());
            LoggingNode root = new LoggingNode("root"), a = new LoggingNode("a"), b = new LoggingNode("b");
            LoggingNode silent = new LoggingNode("silent");
            Playable.Connect(a, root);
            Playable.Connect(b, root);
            Playable.Connect(silent, a);
            a.SetInputWeight(0, 0f);
            animator.Play(root, "data");
            Debug.Log("played time " + animator.GetTime() + " root feeds " + (root.GetOutput(0) == null ? "the player" : "a playable"));
        }
        else if (frame == 2)
            animator.SetTime(10);
        else if (frame == 3)
        {
            animator.Stop();
            Debug.Log("stopped time " + animator.GetTime());
        }
        else
            Application.Quit();
    }
}
