using TolvaEngine;

// Static methods the sample game's initialize-on-load list names: the player runs them once,
// before and after the objects of the first scene awake. On the null graphics device (batch mode)
// nothing is presented, so the vertical sync does not pace the frames: the game asks for 60 a
// second instead of running tens of thousands of frames too short for its fire to burn.
public static class SampleStartup
{
    static void BeforeFirstScene()
    {
        if (SystemInfo.graphicsDeviceType == GraphicsDeviceType.Null)
        {
            QualitySettings.vSyncCount = 0;
            Application.targetFrameRate = 60;
        }
        Debug.Log("SampleStartup before the first scene");
    }

    static void AfterFirstScene()
    {
        Debug.Log("SampleStartup after the first scene");
    }
}
