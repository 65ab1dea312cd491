using TolvaEngine;
using TolvaEngine.VR;

// A game reads and changes the VR settings of the split device, then asks for a device family
// the player has none for: the switch happens at the next frame and leaves the game without VR.
public class SettingsProbe : MonoBehaviour
{
    int m_Frame;

    static void Report(string when)
    {
        Debug.Log(when + ": device " + VRSettings.loadedDevice + " family " + VRDevice.family + " model '" + VRDevice.model +
                  "' present " + VRDevice.isPresent + " enabled " + VRSettings.enabled + " native " + (VRDevice.GetNativePtr() == System.IntPtr.Zero ? "none" : "some"));
    }

    void Start()
    {
        Report("start");
        Debug.Log("head " + InputTracking.GetLocalPosition(VRNode.Head) + " " + InputTracking.GetLocalRotation(VRNode.Head));
        Debug.Log("node 4 " + InputTracking.GetLocalPosition((VRNode)4) + " " + InputTracking.GetLocalRotation((VRNode)4));
        VRSettings.renderScale = 1.0000005f;
        Debug.Log("render scale within a millionth: " + (VRSettings.renderScale == 1.0f));
        VRSettings.renderScale = 0.5f;
        Debug.Log("render scale " + VRSettings.renderScale);
        VRSettings.showDeviceView = false;
        Debug.Log("show device view " + VRSettings.showDeviceView);
        VRSettings.loadedDevice = VRDeviceType.Split;
        VRSettings.loadedDevice = (VRDeviceType)6;
    }

    void Update()
    {
        m_Frame++;
        if (m_Frame == 2)
        {
            Report("same and out of range");
            VRSettings.loadedDevice = VRDeviceType.PlayStationVR;
            Report("requested");
        }
        else if (m_Frame == 3)
        {
            Report("switched");
            Application.Quit();
        }
    }
}
