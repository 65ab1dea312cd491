using System.Runtime.InteropServices;
using TolvaEngine;
using TolvaEngine.VR;

// A game on a headset (the project supports VR, so the Oculus device is chosen): the head's
// pose is between the eyes the headset reports, the camera follows it from where the scene put
// it, the render scale reaches the headset clamped, and when the headset loses the input focus
// the player pauses, begins no frames, and resumes once the focus is back.
public class HeadProbe : MonoBehaviour
{
    [DllImport("OVRPlugin")] static extern float ovrp_GetFloat(int key);
    [DllImport("OVRPlugin")] static extern int fakeheadset_CallCount(string name);

    const int kRenderScale = 12;
    int m_Frame;
    int m_BegunAtPause = -1;
    bool m_Resumed;

    static string Format(Vector3 v)
    {
        return string.Format("({0:F4}, {1:F4}, {2:F4})", v.x, v.y, v.z);
    }

    static string Format(Quaternion q)
    {
        return string.Format("({0:F4}, {1:F4}, {2:F4}, {3:F4})", q.x, q.y, q.z, q.w);
    }

    void Start()
    {
        Debug.Log("device " + VRSettings.loadedDevice + " family " + VRDevice.family + " model '" + VRDevice.model +
                  "' present " + VRDevice.isPresent + " enabled " + VRSettings.enabled);
        Debug.Log("runInBackground " + Application.runInBackground);
    }

    void Update()
    {
        m_Frame++;
        if (m_Frame == 3)
        {
            Debug.Log("head " + Format(InputTracking.GetLocalPosition(VRNode.Head)) + " " + Format(InputTracking.GetLocalRotation(VRNode.Head)));
            Debug.Log("left eye " + Format(InputTracking.GetLocalPosition(VRNode.LeftEye)));
            Debug.Log("node 4 " + Format(InputTracking.GetLocalPosition((VRNode)4)) + " " + Format(InputTracking.GetLocalRotation((VRNode)4)));
            Debug.Log("camera " + Format(transform.localPosition) + " " + Format(transform.localRotation));
            Debug.Log("frames begun: " + (fakeheadset_CallCount("ovrp_BeginFrame") > 0));
            foreach (float scale in new float[] {10.0f, 0.001f, 1.0f})
            {
                VRSettings.renderScale = scale;
                Debug.Log("render scale " + VRSettings.renderScale.ToString("R") + " at the headset " + ovrp_GetFloat(kRenderScale).ToString("R"));
            }
        }
        if (m_Resumed)
            Application.Quit();
    }

    void OnApplicationPause(bool paused)
    {
        if (paused)
        {
            m_BegunAtPause = fakeheadset_CallCount("ovrp_BeginFrame");
            Debug.Log("paused by the headset");
            return;
        }
        if (m_BegunAtPause < 0)
            return;
        Debug.Log("resumed; frames begun while paused: " + (fakeheadset_CallCount("ovrp_BeginFrame") - m_BegunAtPause));
        m_Resumed = true;
    }
}
