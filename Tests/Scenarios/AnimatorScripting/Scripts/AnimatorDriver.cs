using System;
using System.Threading;
using TolvaEngine;

// Drives the animator from a script: parameters by name and by hash, the layer and state queries,
// a condition and a trigger that move the state machine on, CrossFade and Play by name, and a call
// from another thread. Each LateUpdate sees the animator's evaluation of its own frame.
public class AnimatorDriver : MonoBehaviour
{
    Animator animator;
    int frame;

    void Awake()
    {
        Time.captureFramerate = 30;
        animator = GetComponent<Animator>();
    }

    static string F(float value) { return value.ToString("F4"); }

    void LogState(string label)
    {
        AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
        Debug.Log(label + " frame " + frame + " Idle " + info.IsName("Idle") + " Base.Idle " + info.IsName("Base.Idle") + " Walk " + info.IsName("Walk") +
                  " Hop " + info.IsName("Hop") + " full " + info.fullPathHash + " short " + info.shortNameHash + " time " + F(info.normalizedTime) +
                  " length " + F(info.length) + " transition " + animator.IsInTransition(0));
    }

    void FirstFrame()
    {
        Debug.Log("hash Speed " + Animator.StringToHash("Speed") + " Base.Idle " + Animator.StringToHash("Base.Idle") +
                  " wide " + Animator.StringToHash("Gr\u00F6\u00DFe") + " empty " + Animator.StringToHash(""));
        foreach (AnimatorControllerParameter p in animator.parameters)
            Debug.Log("parameter " + p.name + " " + p.type + " " + p.defaultFloat + " " + p.defaultInt + " " + p.defaultBool + " hash " + p.nameHash);
        Debug.Log("parameterCount " + animator.parameterCount + " layers " + animator.layerCount + " " + animator.GetLayerName(0) +
                  " index " + animator.GetLayerIndex("Base") + " " + animator.GetLayerIndex("None") + " weight " + animator.GetLayerWeight(0));

        int speed = Animator.StringToHash("Speed");
        int count = Animator.StringToHash("Count");
        int flag = Animator.StringToHash("Flag");
        Debug.Log("defaults " + animator.GetFloat(speed) + " " + animator.GetInteger("Count") + " " + animator.GetBool(flag));
        animator.SetFloat("Speed", 0.25f);
        animator.SetInteger(count, 7);
        animator.SetBool("Flag", false);
        Debug.Log("set " + animator.GetFloat(speed) + " " + animator.GetInteger("Count") + " " + animator.GetBool(flag));
        // Damped: 0.25 + (0.5 - 0.25) * 0.1 / (0.1 + 0.4) = 0.3
        animator.SetFloat(speed, 0.5f, 0.4f, 0.1f);
        Debug.Log("damped " + F(animator.GetFloat("Speed")));
        animator.SetFloat(speed, 0.25f);

        animator.SetFloat(Animator.StringToHash("Missing"), 1.0f);
        Debug.Log("missing " + animator.GetFloat("Missing"));
        Debug.Log("mismatch " + animator.GetInteger("Speed"));
        animator.logWarnings = false;
        animator.SetFloat("Quiet", 1.0f);
        animator.logWarnings = true;
        Debug.Log("avatar human " + animator.isHuman + " root motion " + animator.hasRootMotion + " scale " + animator.humanScale +
                  " feet " + animator.leftFeetBottomHeight + " " + animator.rightFeetBottomHeight);
        Debug.Log("has Walk " + animator.HasState(0, Animator.StringToHash("Walk")) + " has Run " + animator.HasState(0, Animator.StringToHash("Run")));
        LogState("state");
    }

    void LateUpdate()
    {
        if (frame == 0)
            FirstFrame();
        else if (frame == 9)
        {
            LogState("state");
            animator.SetFloat(Animator.StringToHash("Speed"), 1.0f);
        }
        else if (frame == 10 || frame == 12)
            LogState("state");
        else if (frame == 15)
            animator.SetTrigger("Jump");
        else if (frame == 16)
        {
            LogState("state");
            Debug.Log("trigger after " + animator.GetBool("Jump"));
        }
        else if (frame == 20)
            animator.CrossFade("Idle", 0.5f);
        else if (frame == 21)
        {
            LogState("state");
            AnimatorStateInfo next = animator.GetNextAnimatorStateInfo(0);
            Debug.Log("next Idle " + next.IsName("Idle") + " " + next.fullPathHash);
        }
        else if (frame == 40)
            animator.Play("Walk", 0, 0.5f);
        else if (frame == 41)
            LogState("played");
        else if (frame == 42)
            OffThread();
        else if (frame == 43)
            Application.Quit();
        frame++;
    }

    void OffThread()
    {
        string message = "no exception";
        int hash = 0;
        Thread thread = new Thread(() =>
        {
            hash = Animator.StringToHash("Speed");
            try
            {
                animator.GetFloat("Speed");
            }
            catch (ArgumentException e)
            {
                message = e.Message.Split('\n')[0];
            }
        });
        thread.Start();
        thread.Join();
        Debug.Log("thread hash " + hash + " says " + message);
    }
}
