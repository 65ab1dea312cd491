using System;
using TolvaEngine;

// Throws from every message it takes; the behaviours after it still get theirs.
public class ThrowingPhase : StateMachineBehaviour
{
    public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        throw new InvalidOperationException("enter refused");
    }

    public override void OnStateExit(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
    {
        throw new InvalidOperationException("exit refused");
    }
}
