using System;
using System.Threading;
using TolvaEngine;

// A light probe group loaded from a scene as a script meets it: enabled, holding no positions of
// its own whatever a script gives it, and refusing the calls off the main thread.
public class ProbeCalls : MonoBehaviour
{
    void Start()
    {
        LightProbeGroup group = GetComponent<LightProbeGroup>();
        Debug.Log("group " + (group != null) + " enabled " + group.enabled + " positions " + group.probePositions.Length);
        group.probePositions = new Vector3[] { new Vector3(1, 2, 3), new Vector3(0, 0, 0) };
        Debug.Log("after setting two " + group.probePositions.Length);
        group.enabled = false;
        group.enabled = true;
        string offThread = "none";
        Thread worker = new Thread(() => {
            try { Vector3[] positions = group.probePositions; offThread = "gave " + positions.Length; }
            catch (ArgumentException) { offThread = "ArgumentException"; }
        });
        worker.Start();
        worker.Join();
        Debug.Log("off the main thread " + offThread);
        Application.Quit();
    }
}
