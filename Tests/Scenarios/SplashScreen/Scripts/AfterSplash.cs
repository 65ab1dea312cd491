using System.Diagnostics;
using TolvaEngine;
using Debug = TolvaEngine.Debug;

// The first scene's script: it runs only once the splash screen has been shown to its end.
public class AfterSplash : MonoBehaviour
{
    int m_Frames;

    void Start()
    {
        Debug.Log("first scene started, splash showing " + Application.isShowingSplashScreen
                  + ", shown for its whole time " + ((System.DateTime.Now - Process.GetCurrentProcess().StartTime).TotalSeconds >= 4.5));
    }

    void Update()
    {
        if (++m_Frames == 3)
            Application.Quit();
    }
}
