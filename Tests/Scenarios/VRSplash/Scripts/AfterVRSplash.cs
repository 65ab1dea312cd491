using System.Diagnostics;
using System.Runtime.InteropServices;
using TolvaEngine;
using TolvaEngine.VR;
using Debug = TolvaEngine.Debug;

// The first scene's script: the headset's splash showed while the scene loaded behind it, in
// frame after frame the headset was given, and went when the scene came in.
public class AfterVRSplash : MonoBehaviour
{
    [DllImport("OVRPlugin")] static extern int fakeheadset_CallCount(string name);
    int m_Frames;
    int m_Remade;

    void Awake()
    {
        Debug.Log("first scene awake after more than ten frames " + (Time.frameCount > 10)
                  + ", of them at the headset " + (fakeheadset_CallCount("ovrp_BeginFrame") > 10 && fakeheadset_CallCount("ovrp_EndEye") > 20)
                  + ", shown for its whole time " + ((System.DateTime.Now - Process.GetCurrentProcess().StartTime).TotalSeconds >= 4.5));
    }

    void Start()
    {
        Debug.Log("device " + VRSettings.loadedDevice + " enabled " + VRSettings.enabled + ", splash showing " + Application.isShowingSplashScreen);
        Debug.Log("cameras " + Camera.allCamerasCount + ", splash root left " + (GameObject.Find("SplashRootObject") != null)
                  + ", splash camera left " + (GameObject.Find("camera") != null));
    }

    // Then the quality level's anti-aliasing changes: the headset's eye textures are made again
    // at the next frame's start, and not when it is set to what it already is.
    void Update()
    {
        ++m_Frames;
        if (m_Frames == 1 || m_Frames == 4)
        {
            m_Remade = fakeheadset_CallCount("ovrp_RecreateEyeTexture");
            if (m_Frames == 1)
                QualitySettings.antiAliasing = QualitySettings.antiAliasing == 4 ? 2 : 4;
            else
                QualitySettings.antiAliasing = QualitySettings.antiAliasing;
        }
        else if (m_Frames == 3 || m_Frames == 6)
            Debug.Log((m_Frames == 3 ? "anti-aliasing changed" : "anti-aliasing unchanged") + ", eye textures made again "
                      + (fakeheadset_CallCount("ovrp_RecreateEyeTexture") > m_Remade));
        else if (m_Frames == 7)
            Application.Quit();
    }
}
