using TolvaEngine;

// Static methods the sample game's initialize-on-load list names: the player runs them once,
// before and after the objects of the first scene awake. The game runs at most 60 frames a second,
// also in batch mode, where nothing else paces its frames.
public static class SampleStartup
{
    static void BeforeFirstScene()
    {
        Application.targetFrameRate = 60;
        Debug.Log("SampleStartup before the first scene");
    }

    static void AfterFirstScene()
    {
        Debug.Log("SampleStartup after the first scene");
    }
}
