using TolvaEngine;
using TolvaEngine.VR;

// A headset keeps the player running in the background: a game cannot switch that off while one
// is in use. In a project without VR support the game may turn VR off but not on again.
public class BackgroundProbe : MonoBehaviour
{
    void Start()
    {
        Application.runInBackground = false;
        Debug.Log("runInBackground set");
        VRSettings.enabled = false;
        Debug.Log("VR off: enabled " + VRSettings.enabled);
        VRSettings.enabled = true;
        Debug.Log("VR on asked: enabled " + VRSettings.enabled);
        Application.Quit();
    }
}
