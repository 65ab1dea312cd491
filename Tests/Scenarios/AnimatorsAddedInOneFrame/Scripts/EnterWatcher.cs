using TolvaEngine;

// Notes its rig's entering the state, in the order the messages come, and its first update.
public class EnterWatcher : StateMachineBehaviour
{
    bool updated;

    public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        Spawner.enters += " " + animator.name.Substring(3) + "@" + Spawner.frame;
    }

    public override void OnStateUpdate(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        if (updated)
            return;
        updated = true;
        Spawner.firstUpdates += " " + animator.name.Substring(3) + "@" + Spawner.frame;
    }
}
