using System;
using TolvaEngine;

namespace TolvaTests
{
    // State-machine behaviours that log the messages they receive.
    public class FirstStateLogger : StateMachineBehaviour
    {
        public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            CallLog.Add("first " + stateInfo.fullPathHash + " " + layerIndex + " " + (animator == null ? "none" : "animator"));
        }
        public override void OnStateMachineEnter(Animator animator, int stateMachinePathHash)
        {
            CallLog.Add("first machine " + stateMachinePathHash);
        }
    }

    public class ThrowingStateLogger : StateMachineBehaviour
    {
        public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            throw new InvalidOperationException("state entry refused");
        }
    }

    public class SecondStateLogger : StateMachineBehaviour
    {
        public override void OnStateEnter(Animator animator, AnimatorStateInfo stateInfo, int layerIndex)
        {
            CallLog.Add("second " + stateInfo.fullPathHash + " " + layerIndex);
        }
    }
}
