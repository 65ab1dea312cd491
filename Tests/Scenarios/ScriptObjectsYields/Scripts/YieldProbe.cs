using System;
using System.Collections;
using TolvaEngine;

// Waits for a condition (WaitUntil, WaitWhile, a yield instruction of the game's own), for the
// end of the frame and for the next fixed step.
public class YieldProbe : MonoBehaviour
{
    int m_Updates;
    int m_FixedUpdates;
    int m_LastLateUpdateFrame = -1;
    // What each coroutine saw, logged in this order once all have finished (their relative order
    // depends on how many fixed steps a frame holds).
    string[] m_Results = new string[4];
    int m_Finished;

    // Waits the given number of frames after the one it is yielded in.
    class WaitFrames : CustomYieldInstruction
    {
        readonly int m_Until;
        public WaitFrames(int frames) { m_Until = Time.frameCount + frames; }
        public override bool keepWaiting { get { return Time.frameCount < m_Until; } }
    }

    void Update()
    {
        ++m_Updates;
        if (m_Finished != 4)
            return;
        foreach (string result in m_Results)
            Debug.Log(result);
        Application.Quit();
    }

    void FixedUpdate() { ++m_FixedUpdates; }
    void LateUpdate() { m_LastLateUpdateFrame = Time.frameCount; }

    IEnumerator Start()
    {
        try { new WaitUntil(null); }
        catch (ArgumentNullException e) { Debug.Log("WaitUntil(null): " + e.GetType().Name + " " + e.ParamName); }
        try { new WaitWhile(null); }
        catch (ArgumentNullException e) { Debug.Log("WaitWhile(null): " + e.GetType().Name + " " + e.ParamName); }

        StartCoroutine(EndOfFrame());
        StartCoroutine(FixedStep());
        StartCoroutine(OwnInstruction());

        int asked = 0;
        yield return new WaitUntil(() => { ++asked; return m_Updates >= 3; });
        string until = "until: updates " + m_Updates + " asked more than once " + (asked > 1);
        yield return new WaitWhile(() => m_Updates < 5);
        string whileResult = "while: updates " + m_Updates;
        int frame = Time.frameCount;
        yield return new WaitUntil(() => true);
        m_Results[0] = until + "; " + whileResult + "; already true: resumed " + (Time.frameCount - frame) + " frame later";
        ++m_Finished;
    }

    IEnumerator EndOfFrame()
    {
        yield return new WaitForEndOfFrame();
        string first = "end of frame: after this frame's late update " + (m_LastLateUpdateFrame == Time.frameCount);
        int frame = Time.frameCount;
        yield return new WaitForEndOfFrame();
        m_Results[1] = first + "; again: next frame " + (Time.frameCount == frame + 1) + " after its late update " + (m_LastLateUpdateFrame == Time.frameCount);
        ++m_Finished;
    }

    IEnumerator FixedStep()
    {
        int before = m_FixedUpdates;
        yield return new WaitForFixedUpdate();
        m_Results[2] = "fixed step: after a fixed update " + (m_FixedUpdates > before);
        ++m_Finished;
    }

    IEnumerator OwnInstruction()
    {
        int frame = Time.frameCount;
        yield return new WaitFrames(2);
        m_Results[3] = "own instruction: frames later " + (Time.frameCount - frame);
        ++m_Finished;
    }
}
