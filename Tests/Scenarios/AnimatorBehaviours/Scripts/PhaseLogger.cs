using TolvaEngine;

// Logs its state's enter and exit, and its first update, with its label and the frame.
public class PhaseLogger : StateMachineBehaviour
{
    public string label = "";
    bool updated;

    public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        Debug.Log(label + " enter at frame " + FrameCounter.frame + " on " + animator.name);
    }

    public override void OnStateUpdate(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        if (updated)
            return;
        updated = true;
        Debug.Log(label + " first update at frame " + FrameCounter.frame);
    }

    public override void OnStateExit(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        Debug.Log(label + " exit at frame " + FrameCounter.frame);
    }
}
